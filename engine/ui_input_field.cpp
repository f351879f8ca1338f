/*
 * Edits a UTF-8 string and tells listeners after each change. Typed bytes are decoded into code
 * points, run one at a time through the optional validator, then encoded again and appended;
 * deletion takes one code point off the end. SetText stores its text as given, without the
 * validator or the interactable check.
 */
#include "engine/ui_input_field.h"

#include <cstdint>
#include <vector>

namespace engine {

namespace {

bool is_scalar_value(char32_t c) { return c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF); }

// The characters of a UTF-8 text; a byte that does not start a well-formed character is skipped.
std::vector<char32_t> decode(std::string_view text) {
    std::vector<char32_t> out;
    size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<std::uint8_t>(text[i]);
        int length = lead < 0x80           ? 1
                     : (lead >> 5) == 0x6  ? 2
                     : (lead >> 4) == 0xE  ? 3
                     : (lead >> 3) == 0x1E ? 4
                                           : 0;
        if (length == 0 || i + static_cast<size_t>(length) > text.size()) {
            ++i;
            continue;
        }
        // The mask keeps the lead byte's payload bits: for C3 A9, 0xC3 & 0x1F is 3, and 3 << 6 |
        // 0x29 gives U+00E9.
        char32_t c = length == 1 ? lead : lead & (0x7F >> length);
        bool ok = true;
        for (int k = 1; k < length; ++k) {
            const auto next = static_cast<std::uint8_t>(text[i + static_cast<size_t>(k)]);
            if ((next & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            c = (c << 6) | (next & 0x3F);
        }
        // Overlong forms and surrogates are not characters either.
        static constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
        if (!ok || c < kLeast[length] || !is_scalar_value(c)) {
            // Only the lead byte is skipped, so a good character after a broken one survives: C3
            // 41 still yields 'A'.
            ++i;
            continue;
        }
        out.push_back(c);
        i += static_cast<size_t>(length);
    }
    return out;
}

void append(std::string& text, char32_t c) {
    if (c < 0x80) {
        text += static_cast<char>(c);
    } else if (c < 0x800) {
        text += static_cast<char>(0xC0 | (c >> 6));
        text += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        text += static_cast<char>(0xE0 | (c >> 12));
        text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | (c >> 18));
        text += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace

void InputField::SetText(std::string text) {
    // Setting the same text again raises nothing, so a listener may write back an unchanged value
    // without recursing.
    if (text == _text) return;
    _text = std::move(text);
    notify();
}

int InputField::TypeText(std::string_view utf8) {
    if (!IsInteractable()) return 0;
    int taken = 0;
    for (char32_t character : decode(utf8)) {
        if (_validator) character = _validator(character);
        // A validator rejects a character by returning 0; surrogates and values above 0x10FFFF are
        // dropped too, since append does not check its input.
        if (character == 0 || !is_scalar_value(character)) continue;
        append(_text, character);
        ++taken;
        // Raised per character, so if a listener rewrites the text, the next character is appended
        // to what it left.
        notify();
    }
    return taken;
}

void InputField::DeleteBackward() {
    if (_text.empty() || !IsInteractable()) return;
    size_t end = _text.size() - 1;
    // Back over the continuation bytes to the first byte of the last character.
    while (end > 0 && (static_cast<std::uint8_t>(_text[end]) & 0xC0) == 0x80) --end;
    _text.erase(end);
    notify();
}

void InputField::notify() {
    // A copy: a listener may change the text while the others still hear this one.
    const std::string text = _text;
    _on_value_changed.Emit(text);
}

}  // namespace engine
