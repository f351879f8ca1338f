#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "engine/resource.h"
#include "engine/ui_graphic.h"

namespace engine {

// A plain text label.
class Text : public Graphic {
public:
    const std::string& GetText() const { return _text; }
    // A text or size that differs is a change for the layouts above (see Object::LayoutInputsChanged).
    void SetText(std::string text);
    int FontSize() const { return _font_size; }
    void SetFontSize(int size);
    // Headless estimate: one line of the font size per line of text, at 1.2 line spacing.
    float PreferredHeight() const;

    static void VisitFields(FieldVisitor<Text> auto& v) {
        InheritFields<Graphic>(v);
        v.Field("text", &Text::_text);
        v.Field("font_size", &Text::_font_size);
    }

private:
    std::string _text;
    int _font_size = 14;
};

// Rich text markup: a tag in angle brackets ("<b>", "<color=#f00>", "<link=...>", "<sprite name=...>")
// styles what follows it and is not shown itself; a "<noparse>" section shows everything up to
// "</noparse>" as it stands.
namespace rich_text {
// Markup that shows `text` exactly as it stands: no tag in it acts, every character is shown.
std::string Escape(std::string_view text);
// What a label shows of `markup`: the text without its tags (headless, in place of drawing).
std::string Shown(std::string_view markup);
}  // namespace rich_text

// A label with markup, drawn with a font asset and a material paired with it; the localisation
// switches both by language.
class RichTextLabel : public Graphic {
public:
    const std::string& GetText() const { return _text; }
    // A text or size that differs is a change for the layouts above (see Object::LayoutInputsChanged).
    void SetText(std::string text);
    // Shows text from outside the game (a player's, a server's) as it stands, its markup escaped.
    void SetPlainText(std::string_view text) { SetText(rich_text::Escape(text)); }
    // What the label shows: its text without the tags.
    std::string ShownText() const { return rich_text::Shown(_text); }
    float FontSize() const { return _font_size; }
    void SetFontSize(float size);
    const std::shared_ptr<const Font>& GetFont() const { return _font; }
    void SetFont(std::shared_ptr<const Font> font) { _font = std::move(font); }
    const std::shared_ptr<const Material>& SharedMaterial() const { return _material; }
    void SetSharedMaterial(std::shared_ptr<const Material> material) { _material = std::move(material); }
    // Re-applies the font after a change; counted so callers can see it happened.
    void UpdateFontAsset() { ++_font_updates; }
    int FontUpdateCount() const { return _font_updates; }
    float PreferredHeight() const;

    static void VisitFields(FieldVisitor<RichTextLabel> auto& v) {
        InheritFields<Graphic>(v);
        v.Field("text", &RichTextLabel::_text);
        v.Field("font_size", &RichTextLabel::_font_size);
        v.Field(&RichTextLabel::_font, &RichTextLabel::read_font);
        v.Field(&RichTextLabel::_material, &RichTextLabel::read_material);
    }

private:
    // Fonts and materials are known by name ("font", "material"); the localisation swaps them by
    // language later.
    static void read_font(RichTextLabel& label, const TemplateProperties& p);
    static void read_material(RichTextLabel& label, const TemplateProperties& p);

    std::string _text;
    float _font_size = 36.f;
    std::shared_ptr<const Font> _font;
    std::shared_ptr<const Material> _material;
    int _font_updates = 0;
};

}  // namespace engine
