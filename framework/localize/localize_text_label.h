#pragma once
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "engine/component.h"
#include "engine/component_fields.h"
#include "engine/resource.h"
#include "platform/format.h"

namespace engine {
class RichTextLabel;
}

namespace vexa {

class LocalizeManager;

// A text bound to a localisation key: shows the key's text in the current language and the font
// and material that go with it.
class LocalizeTextLabel : public engine::Behaviour {
public:
    std::string m_Matrial;  // empty: the label keeps its font
    std::string Term;
    bool UseFormat = false;  // filled with values: language changes leave it alone

    static void VisitFields(engine::FieldVisitor<LocalizeTextLabel> auto& v) {
        v.Field("m_Matrial", &LocalizeTextLabel::m_Matrial);
        v.Field("Term", &LocalizeTextLabel::Term);
        v.State(&LocalizeTextLabel::UseFormat);
    }

    const std::string& MaterialName() const { return m_Matrial; }
    // The rich-text component on the same object, or null.
    engine::RichTextLabel* Text() const;

    // Term without surrounding white space.
    std::string GetKey() const;
    void SetLocalizeText(std::string key, LocalizeManager& manager, std::string_view local_name = {});
    void SetLocalizeTextWithFormats(std::string key, LocalizeManager& manager, std::string_view local_name,
                                    std::span<const platform::FormatArg> values);
    // Plain text; the key stays.
    void SetText(std::string text);
    void ClearTerm() { Term.clear(); }
    void RefreshFont(LocalizeManager& manager, std::string_view local_name);
    // True when the font or the material changed.
    bool SetFont(std::shared_ptr<const engine::Font> font, std::shared_ptr<const engine::Material> material);
};

// Lets object templates carry labels as "LocalizeTextLabel" with "m_Matrial" and "Term".
void RegisterLocalizeTextLabelComponent();

}  // namespace vexa
