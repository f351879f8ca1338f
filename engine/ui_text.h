#pragma once
#include <memory>
#include <string>

#include "engine/resource.h"
#include "engine/ui_graphic.h"

namespace engine {

// A plain text label.
class Text : public Graphic, public Copyable {
public:
    const std::string& GetText() const { return _text; }
    void SetText(std::string text) { _text = std::move(text); }
    int FontSize() const { return _font_size; }
    void SetFontSize(int size) { _font_size = size; }
    // Headless estimate: one line of the font size per line of text, at 1.2 line spacing.
    float PreferredHeight() const;

    Component& CopyTo(Object& target) const override;

private:
    std::string _text;
    int _font_size = 14;
};

// A label with markup, drawn with a font asset and a material paired with it; the localisation
// switches both by language.
class RichTextLabel : public Graphic, public Copyable {
public:
    const std::string& GetText() const { return _text; }
    void SetText(std::string text) { _text = std::move(text); }
    float FontSize() const { return _font_size; }
    void SetFontSize(float size) { _font_size = size; }
    const std::shared_ptr<const Font>& GetFont() const { return _font; }
    void SetFont(std::shared_ptr<const Font> font) { _font = std::move(font); }
    const std::shared_ptr<const Material>& SharedMaterial() const { return _material; }
    void SetSharedMaterial(std::shared_ptr<const Material> material) { _material = std::move(material); }
    // Re-applies the font after a change; counted so callers can see it happened.
    void UpdateFontAsset() { ++_font_updates; }
    int FontUpdateCount() const { return _font_updates; }
    float PreferredHeight() const;

    Component& CopyTo(Object& target) const override;

private:
    std::string _text;
    float _font_size = 36.f;
    std::shared_ptr<const Font> _font;
    std::shared_ptr<const Material> _material;
    int _font_updates = 0;
};

}  // namespace engine
