#include "engine/ui_text.h"

#include <algorithm>
#include <bit>
#include <cstdint>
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

namespace rich_text {

namespace {
constexpr std::string_view kNoParse = "<noparse>";
constexpr std::string_view kNoParseEnd = "</noparse>";
}  // namespace

std::string Escape(std::string_view text) {
    // Each "<" alone in a section of its own: a "</noparse>" in the text then cannot end a section
    // early, because its "<" is already inside one.
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '<') {
            out += kNoParse;
            out += '<';
            out += kNoParseEnd;
        } else {
            out += c;
        }
    }
    return out;
}

std::string Shown(std::string_view markup) {
    std::string out;
    size_t i = 0;
    while (i < markup.size()) {
        if (markup[i] != '<') {
            out += markup[i++];
            continue;
        }
        if (markup.substr(i, kNoParse.size()) == kNoParse) {
            i += kNoParse.size();
            const size_t end = markup.find(kNoParseEnd, i);
            const size_t stop = end == std::string_view::npos ? markup.size() : end;
            out += markup.substr(i, stop - i);
            i = end == std::string_view::npos ? markup.size() : end + kNoParseEnd.size();
            continue;
        }
        // A tag runs to the next ">" unless another "<" comes first; an unclosed "<" is shown.
        const size_t close = markup.find_first_of("<>", i + 1);
        if (close == std::string_view::npos || markup[close] == '<') {
            out += markup[i++];
            continue;
        }
        i = close + 1;
    }
    return out;
}

}  // namespace rich_text

void Text::SetText(std::string text) {
    if (text == _text) return;
    _text = std::move(text);
    GetObject().LayoutInputsChanged();
}

void Text::SetFontSize(int size) {
    if (size == _font_size) return;
    _font_size = size;
    GetObject().LayoutInputsChanged();
}

void RichTextLabel::SetText(std::string text) {
    if (text == _text) return;
    _text = std::move(text);
    GetObject().LayoutInputsChanged();
}

void RichTextLabel::SetFontSize(float size) {
    // Bit for bit: a size written over its like is no change, anything else is.
    if (std::bit_cast<std::uint32_t>(size) == std::bit_cast<std::uint32_t>(_font_size)) return;
    _font_size = size;
    GetObject().LayoutInputsChanged();
}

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
