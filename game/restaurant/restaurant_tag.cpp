#include "game/restaurant/restaurant_tag.h"

#include "engine/object.h"

namespace game {

engine::Component& RestaurantTag::CopyTo(engine::Object& target) const {
    auto& copy = target.AddComponent<RestaurantTag>();
    copy.Tag = Tag;
    return copy;
}

bool RestaurantTag::CompareTag(const engine::Object& node, const char* tag) {
    const RestaurantTag* found = node.GetComponent<RestaurantTag>();
    return found && found->Tag == tag;
}

void RegisterRestaurantComponents() {
    engine::ComponentFactory::Register<RestaurantTag>(
        "RestaurantTag",
        [](RestaurantTag& tag, const engine::TemplateProperties& p) { tag.Tag = p.GetString("tag", ""); });
}

}  // namespace game
