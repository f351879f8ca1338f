/*
 * Builds the picker's rows under the scroll content and turns a press on a row into a language
 * change. A press runs the row's Select, which checks the row, hands its language to the localize
 * manager and calls back into on_select, where the window unchecks the row chosen before and tells
 * its listener. The row of the language already in use takes the same path while the list is being
 * built, so it becomes the current row without a press.
 */
#include "framework/ui/language_window.h"

#include "engine/rect_transform.h"
#include "engine/ui_text.h"
#include "framework/localize/localize_manager.h"

namespace vexa {

const std::vector<std::pair<std::string, std::string>>& LanguageWindow::LanguageNodeUI::supportedLanguages() {
    static const std::vector<std::pair<std::string, std::string>> languages = {
        {"English", "English"},
        {"French", "Français"},
        {"German", "Deutsch"},
        {"Japanese", "日本語"},
        {"Chinese Traditional", "繁體中文"},
        {"Chinese Simplified", "简体中文"},
        {"Korean", "한국어"},
    };
    return languages;
}

void LanguageWindow::on_create() {
    auto* root = find_component<engine::RectTransform>("Root");
    Property().CloseWhenClickOutsideWindowRect = root;
    if (root) Property().CommonAnimationTransform = &root->GetObject();
    engine::Object* content = GetObject().Find("Root/ScrollView/Viewport/Content");
    if (!content) {
        error("LanguageWindow: not found Root/ScrollView/Viewport/Content in [{0}]", GetObject().Name());
        return;
    }
    _nodes.clear();
    for (const auto& [language, display_name] : LanguageNodeUI::supportedLanguages()) {
        auto* node = create_ui<LanguageNodeUI>(std::string(LanguageItemPath), content);
        if (!node) continue;
        _nodes.push_back(node);
        // For the language in use, Init runs this callback before it returns, so curNode can be
        // set in the middle of the loop.
        node->Init(language, [this](LanguageNodeUI& selected) { on_select(selected); });
    }
}

void LanguageWindow::on_select(LanguageNodeUI& node) {
    // The selected row has already checked itself, so pressing the current row again must not
    // uncheck it here.
    if (curNode && curNode != &node) curNode->SetChecked(false);
    curNode = &node;
    if (_languageSelectCallback) _languageSelectCallback();
}

void LanguageWindow::LanguageNodeUI::on_create() {
    _check = GetObject().Find("check");
    if (!_check) error("LanguageNodeUI: not found check in [{0}]", GetObject().Name());
    _text = find_component<engine::RichTextLabel>("Text");
    register_button([this] { Select(); });
}

void LanguageWindow::LanguageNodeUI::Init(std::string language,
                                          std::function<void(LanguageNodeUI&)> btn_callback) {
    _language = std::move(language);
    _btnCallback = std::move(btn_callback);
    // A language that is not in the table leaves the label's text as it was.
    for (const auto& [name, display_name] : supportedLanguages())
        if (name == _language && _text) _text->SetText(display_name);
    LocalizeManager* localize = _localize_manager();
    // Without a manager or a chosen local name no row counts as current, and curNode stays null
    // until a press.
    const bool current = localize && localize->LocalName() &&
                         LocalizeManager::LanguageToLocalizeName(_language) == *localize->LocalName();
    if (current)
        Select();
    else
        SetChecked(false);
}

void LanguageWindow::LanguageNodeUI::SetChecked(bool checked) {
    if (_check) _check->SetActive(checked);
}

bool LanguageWindow::LanguageNodeUI::IsChecked() const { return _check && _check->ActiveSelf(); }

void LanguageWindow::LanguageNodeUI::Select() {
    SetChecked(true);
    // The language switches before the callback, so a listener that reads it there gets the new
    // one.
    if (LocalizeManager* localize = _localize_manager()) localize->SelectLocalName(_language);
    if (_btnCallback) _btnCallback(*this);
}

}  // namespace vexa
