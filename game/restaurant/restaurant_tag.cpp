#include "game/restaurant/restaurant_tag.h"

#include "engine/object.h"

namespace game {

bool RestaurantTag::CompareTag(const engine::Object& node, const char* tag) {
    const RestaurantTag* found = node.GetComponent<RestaurantTag>();
    return found && found->Tag == tag;
}

void RegisterRestaurantComponents() { engine::ComponentFactory::Register<RestaurantTag>("RestaurantTag"); }

}  // namespace game
