#include "engine/ui_image.h"

#include <algorithm>
#include <string>

#include "engine/log.h"
#include "engine/object.h"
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

bool Image::SetSprite(const std::string& atlas_name, const std::string& sprite_name) {
    auto atlas = Resources::RequestAtlas(atlas_name);
    auto sprite = atlas ? atlas->GetSprite(sprite_name) : nullptr;
    if (!sprite) {
        ReportMessage(LogSeverity::Warning, "Image: no sprite '" + sprite_name + "' in atlas '" + atlas_name +
                                                "' for " + GetObject().Name());
        return false;
    }
    _sprite = std::move(sprite);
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
    if (p.Has("sprite")) image.SetSprite(p.GetString("atlas"), p.GetString("sprite"));
}

}  // namespace engine
