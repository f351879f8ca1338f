/*
 * Compares a node's tag as an exact string and binds the three restaurant component types to their
 * template names.
 */
#include "game/restaurant/restaurant_tag.h"

#include "engine/object.h"
#include "engine/object_template.h"
#include "game/restaurant/combo_effect_ui.h"
#include "game/restaurant/restaurant_cook_component.h"

namespace game {

bool RestaurantTag::CompareTag(const engine::Object& node, const char* tag) {
    const RestaurantTag* found = node.GetComponent<RestaurantTag>();
    // A node without the component matches no tag, not even an empty one.
    return found && found->Tag == tag;
}

void RegisterRestaurantComponents() {
    using engine::ComponentFactory;
    ComponentFactory::Register<RestaurantTag>("RestaurantTag");
    ComponentFactory::Register<RestaurantCookComponent>("RestaurantCookComponent");
    ComponentFactory::Register<ComboEffectUI>("ComboEffectUI");
}

}  // namespace game
