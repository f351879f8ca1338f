/*
 * Ties a key to the rich text label on the same object. Setting a key stores it in Term, fetches
 * the text from the manager and then refreshes font and material. UseFormat records whether values
 * were filled in, which LocalizeManager::LocalizeUI reads to decide if it may translate the label
 * again.
 */
#include "framework/localize/localize_text_label.h"

#include "engine/log.h"
#include "engine/object.h"
#include "engine/ui_text.h"
#include "framework/localize/localize_manager.h"

namespace vexa {

void RegisterLocalizeTextLabelComponent() {
    engine::ComponentFactory::Register<LocalizeTextLabel>("LocalizeTextLabel");
}

engine::RichTextLabel* LocalizeTextLabel::Text() const {
    // Looked up on each call rather than stored; the callers here handle null by doing nothing.
    return GetObject().GetComponent<engine::RichTextLabel>();
}

std::string LocalizeTextLabel::GetKey() const {
    constexpr std::string_view blanks = " \t\r\n\v\f";
    size_t first = Term.find_first_not_of(blanks);
    if (first == std::string::npos) return {};
    size_t last = Term.find_last_not_of(blanks);
    // "  shop_title\n" has first = 2 and last = 11, so 10 characters remain. A blank Term gives an
    // empty key.
    return Term.substr(first, last - first + 1);
}

void LocalizeTextLabel::SetLocalizeText(std::string key, LocalizeManager& manager,
                                        std::string_view local_name) {
    Term = std::move(key);
    std::string trimmed = GetKey();
    // A blank key is still stored in Term, but the shown text, the font and UseFormat stay as they
    // were.
    if (trimmed.empty()) return;
    SetText(manager.GetLocalString(trimmed, local_name));
    RefreshFont(manager, local_name);
    UseFormat = false;
}

void LocalizeTextLabel::SetLocalizeTextWithFormats(std::string key, LocalizeManager& manager,
                                                   std::string_view local_name,
                                                   std::span<const platform::FormatArg> values) {
    Term = std::move(key);
    std::string trimmed = GetKey();
    if (trimmed.empty()) return;
    SetText(manager.GetLocalStringWithFormats(trimmed, local_name, values));
    RefreshFont(manager, local_name);
    // Keeps a language change from overwriting the filled text; whoever supplied the values has to
    // set it again.
    UseFormat = true;
}

void LocalizeTextLabel::SetText(std::string text) {
    if (engine::RichTextLabel* label = Text()) label->SetText(std::move(text));
}

void LocalizeTextLabel::RefreshFont(LocalizeManager& manager, std::string_view local_name) {
    engine::RichTextLabel* label = Text();
    // An empty m_Matrial opts the label out of the font change too, not just the material.
    if (!label || m_Matrial.empty()) return;
    std::shared_ptr<const engine::Font> font;
    std::shared_ptr<const engine::Material> material;
    if (manager.TryGetLocalizeResource(label->GetFont(), local_name, m_Matrial, font, material))
        SetFont(std::move(font), std::move(material));
    else
        engine::ReportMessage(engine::LogSeverity::Warning, "RefreshFont: TryGetLocalizeResource Failed");
}

bool LocalizeTextLabel::SetFont(std::shared_ptr<const engine::Font> font,
                                std::shared_ptr<const engine::Material> material) {
    engine::RichTextLabel* label = Text();
    if (!label) return false;
    bool changed = false;
    if (font != label->GetFont()) {
        label->SetFont(std::move(font));
        changed = true;
    }
    // A null material means none was asked for, so the label keeps its own.
    if (material && material != label->SharedMaterial()) {
        label->SetSharedMaterial(std::move(material));
        changed = true;
    }
    // The font asset is updated once, after both changes, and not at all when nothing differs.
    if (changed) label->UpdateFontAsset();
    return changed;
}

}  // namespace vexa
