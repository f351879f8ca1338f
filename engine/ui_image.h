#pragma once
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/resource.h"
#include "engine/ui_graphic.h"

namespace engine {

// The inputs an image's material takes, set per image by name (a shader's uniforms): what a mask
// with a hole is drawn from. Headless, nothing reads them but the tests.
class MaterialParameters {
public:
    void SetFloat(const std::string& name, float value) { _floats[name] = value; }
    // 0 when never set.
    float GetFloat(const std::string& name) const;
    void SetVector(const std::string& name, Vector4 value) { _vectors[name] = value; }
    // Zero when never set.
    Vector4 GetVector(const std::string& name) const;
    bool HasFloat(const std::string& name) const { return _floats.contains(name); }
    bool HasVector(const std::string& name) const { return _vectors.contains(name); }
    // Named as a container's, so that a copy passes over parameters none of which is set.
    bool empty() const { return _floats.empty() && _vectors.empty(); }

private:
    std::map<std::string, float> _floats;
    std::map<std::string, Vector4> _vectors;
};

// A sprite drawn in its rect, with a fill amount for bars and radial timers.
class Image : public Graphic {
public:
    const std::shared_ptr<const Sprite>& GetSprite() const { return _sprite; }
    // Another sprite is a change for the layouts above (see Object::LayoutInputsChanged).
    void SetSprite(std::shared_ptr<const Sprite> sprite);
    // The sprite of that name from the atlas of that name, asking the resource layer for an atlas
    // nothing has loaded; false (the sprite left as it was, a warning logged) when there is none.
    bool SetSprite(const std::string& atlas, const std::string& sprite);
    float FillAmount() const { return _fill_amount; }
    void SetFillAmount(float amount);  // clamped to 0..1
    // Sizes the rect to the sprite's pixels; nothing without a sprite or a rect.
    void SetNativeSize();
    // The material the image is drawn with (by name, empty for the default one) and its inputs, which
    // belong to this image: a copy of the object starts with the same values and changes its own.
    const std::string& MaterialName() const { return _material_name; }
    MaterialParameters& Material() { return _material; }
    const MaterialParameters& Material() const { return _material; }

    static void VisitFields(FieldVisitor<Image> auto& v) {
        InheritFields<Graphic>(v);
        v.Field("fill_amount", &Image::_fill_amount, &Image::SetFillAmount);
        v.Field(&Image::_sprite, &Image::read_sprite);
        v.Field("material", &Image::_material_name);
        v.State(&Image::_material);
    }

private:
    // "sprite" names a sprite of the atlas named by "atlas".
    static void read_sprite(Image& image, const TemplateProperties& p);
    bool set_sprite(const SpriteAtlas* atlas, std::string_view atlas_name, std::string_view sprite_name);

    std::shared_ptr<const Sprite> _sprite;
    float _fill_amount = 1.f;
    std::string _material_name;
    MaterialParameters _material;
};

}  // namespace engine
