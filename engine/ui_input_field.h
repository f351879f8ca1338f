#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "engine/component_fields.h"
#include "engine/signal.h"
#include "engine/ui_selectable.h"

namespace engine {

// A one-line text input. Its text is UTF-8; what the player types goes in one character at a time
// through the validator, which answers the character to insert or 0 to refuse it. Headless: the
// program's keyboard, or a test, types with TypeText.
class InputField : public Selectable {
public:
    using Validator = std::function<char32_t(char32_t character)>;

    const std::string& GetText() const { return _text; }
    // Raises OnValueChanged only when the text changes; the validator does not see it.
    void SetText(std::string text);
    void SetTextWithoutNotify(std::string text) { _text = std::move(text); }
    // Raised with the new text after every change.
    Signal<const std::string&>& OnValueChanged() { return _on_value_changed; }
    void SetValidator(Validator validator) { _validator = std::move(validator); }

    // Types `utf8` at the end of the text as a keyboard would, each character through the validator,
    // raising OnValueChanged once per character taken; answers how many were taken. Bytes that are
    // not UTF-8 are dropped. Nothing is typed while the field is not interactable.
    int TypeText(std::string_view utf8);
    // Removes the last character, as the keyboard's backspace.
    void DeleteBackward();
    // Whether the player is typing into the field now: the keyboard (or a test) says so when it
    // opens on the field and when it closes, so code that refreshes a field can leave it alone.
    bool IsEditing() const { return _editing; }
    void SetEditing(bool editing) { _editing = editing; }

    static void VisitFields(FieldVisitor<InputField> auto& v) {
        InheritFields<Selectable>(v);
        v.Field("text", &InputField::_text);
    }

private:
    void notify();

    std::string _text;
    Validator _validator;
    bool _editing = false;
    Signal<const std::string&> _on_value_changed;
};

}  // namespace engine
