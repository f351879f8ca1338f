#include "engine/ui_text.h"

#include <algorithm>
#include <memory>
#include <string>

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

float RichTextLabel::PreferredHeight() const { return text_height(_text, _font_size); }

void RichTextLabel::read_font(RichTextLabel& label, const TemplateProperties& p) {
    if (auto name = p.Find<std::string>("font")) label.SetFont(std::make_shared<const Font>(*name));
}

void RichTextLabel::read_material(RichTextLabel& label, const TemplateProperties& p) {
    if (auto name = p.Find<std::string>("material"))
        label.SetSharedMaterial(std::make_shared<const Material>(*name));
}

}  // namespace engine
