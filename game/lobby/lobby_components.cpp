/*
 * Binds an animation event name to a member function of WorldRestaurantAnimationUI, so a clip can
 * call it by that string.
 */
#include "game/lobby/lobby_components.h"

#include "engine/animator.h"
#include "game/lobby/world_restaurant_ui.h"

namespace game {

void RegisterLobbyComponents() {
    engine::AnimationEvents::Register<WorldRestaurantAnimationUI>("OnRestaurantUnlocked",
                                                                  &WorldRestaurantAnimationUI::OnRestaurantUnlocked);
}

}  // namespace game
