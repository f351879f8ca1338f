#include "engine/ui_image.h"

#include <algorithm>
#include <optional>
#include <string>

#include "engine/log.h"
#include "engine/object.h"
#include "engine/object_template.h"
#include "engine/rect_transform.h"
#include "engine/resources.h"

namespace engine {

float MaterialParameters::GetFloat(const std::string& name) const {
    const auto it = _floats.find(name);
    return it == _floats.end() ? 0.f : it->second;
}

Vector4 MaterialParameters::GetVector(const std::string& name) const {
    const auto it = _vectors.find(name);
    return it == _vectors.end() ? Vector4{} : it->second;
}

void Image::SetSprite(std::shared_ptr<const Sprite> sprite) {
    if (sprite == _sprite) return;  // sprites are never changed in place
    _sprite = std::move(sprite);
    GetObject().LayoutInputsChanged();
}

bool Image::SetSprite(const std::string& atlas_name, const std::string& sprite_name) {
    return set_sprite(Resources::RequestAtlas(atlas_name).get(), atlas_name, sprite_name);
}

bool Image::set_sprite(const SpriteAtlas* atlas, std::string_view atlas_name, std::string_view sprite_name) {
    auto sprite = atlas ? atlas->GetSprite(sprite_name) : nullptr;
    if (!sprite) {
        ReportMessage(LogSeverity::Warning, "Image: no sprite '" + std::string(sprite_name) + "' in atlas '" +
                                                std::string(atlas_name) + "' for " + GetObject().Name());
        return false;
    }
    SetSprite(std::move(sprite));
    return true;
}

void Image::SetFillAmount(float amount) { _fill_amount = std::clamp(amount, 0.f, 1.f); }

void Image::SetNativeSize() {
    auto* rect = GetObject().GetComponent<RectTransform>();
    if (!_sprite || !rect) return;
    rect->SetWidth(_sprite->Width);
    rect->SetHeight(_sprite->Height);
}

void Image::read_sprite(Image& image, const TemplateProperties& p) {
    // Read in the order the build has always read them, so their warnings come in that order. Views of
    // the template's texts: the names are copied only into a message or a request. A sprite that is
    // there but not a text is reported and read as no name.
    const std::optional<std::string_view> sprite = p.Find<std::string_view>("sprite");
    if (!sprite && !p.Has("sprite")) return;
    static const char atlases = 0;
    const std::string_view sprite_name = sprite.value_or(std::string_view{});
    const std::string_view atlas_name = p.Find<std::string_view>("atlas").value_or(std::string_view{});
    const auto atlas = p.LoadOncePerCopy<SpriteAtlas>(&atlases, atlas_name, &Resources::RequestAtlas);
    image.set_sprite(atlas.get(), atlas_name, sprite_name);
}

}  // namespace engine
