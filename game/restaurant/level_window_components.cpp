#include "game/restaurant/level_window_components.h"

#include "engine/animator.h"
#include "engine/object_template.h"
#include "game/restaurant/start_game_target_ui.h"

namespace game {

void RegisterLevelWindowComponents() {
    // The end of the target window's appear clip allows its close.
    engine::AnimationEvents::Register<StartGameTargetUI>("close", &StartGameTargetUI::close);
}

}  // namespace game
