#pragma once
#include <memory>

#include "engine/resource.h"
#include "engine/ui_graphic.h"

namespace engine {

// A sprite drawn in its rect, with a fill amount for bars and radial timers.
class Image : public Graphic {
public:
    const std::shared_ptr<const Sprite>& GetSprite() const { return _sprite; }
    void SetSprite(std::shared_ptr<const Sprite> sprite) { _sprite = std::move(sprite); }
    // The sprite of that name from the atlas of that name, asking the resource layer for an atlas
    // nothing has loaded; false (the sprite left as it was, a warning logged) when there is none.
    bool SetSprite(const std::string& atlas, const std::string& sprite);
    float FillAmount() const { return _fill_amount; }
    void SetFillAmount(float amount);  // clamped to 0..1
    // Sizes the rect to the sprite's pixels; nothing without a sprite or a rect.
    void SetNativeSize();

    static void VisitFields(FieldVisitor<Image> auto& v) {
        InheritFields<Graphic>(v);
        v.Field("fill_amount", &Image::_fill_amount, &Image::SetFillAmount);
        v.Field(&Image::_sprite, &Image::read_sprite);
    }

private:
    // "sprite" names a sprite of the atlas named by "atlas".
    static void read_sprite(Image& image, const TemplateProperties& p);

    std::shared_ptr<const Sprite> _sprite;
    float _fill_amount = 1.f;
};

}  // namespace engine
