#include "engine/ui_text.h"

#include <algorithm>

#include "engine/object.h"

namespace engine {

namespace {
float text_height(const std::string& text, float size) {
    if (text.empty()) return 0.f;
    const auto lines = 1 + std::count(text.begin(), text.end(), '\n');
    return static_cast<float>(lines) * size * 1.2f;
}
}  // namespace

float Text::PreferredHeight() const { return text_height(_text, static_cast<float>(_font_size)); }

Component& Text::CopyTo(Object& target) const {
    auto& copy = target.AddComponent<Text>();
    copy_graphic_to(copy);
    copy._text = _text;
    copy._font_size = _font_size;
    return copy;
}

float RichTextLabel::PreferredHeight() const { return text_height(_text, _font_size); }

Component& RichTextLabel::CopyTo(Object& target) const {
    auto& copy = target.AddComponent<RichTextLabel>();
    copy_graphic_to(copy);
    copy._text = _text;
    copy._font_size = _font_size;
    copy._font = _font;
    copy._material = _material;
    return copy;
}

}  // namespace engine
