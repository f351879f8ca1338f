/*
 * Runs the component registration of the engine, the framework and the game's own modules from one
 * function, so the program and the bundler share a single list of what a template may carry.
 */
#include "game/template_components.h"

#include "engine/animator.h"
#include "engine/ui_components.h"
#include "framework/localize/localize_text_label.h"
#include "framework/ui/ui_manager.h"
#include "game/events/battle_pass/battle_pass_components.h"
#include "game/events/mini/registration.h"
#include "game/events/weekly_rank/weely_rank_help_window.h"
#include "game/features/daily_tasks/daily_task_window.h"
#include "game/features/minigames/tile_match_small_windows.h"
#include "game/guide/registration.h"
#include "game/lobby/lobby_components.h"
#include "game/restaurant/level_window_components.h"
#include "game/restaurant/restaurant_tag.h"
#include "game/rewards/reward_components.h"
#include "game/view/view_components.h"

namespace game {

// A new component type belongs in its module's own registration function; a new module also needs
// its call added here, or templates that carry its components will find no entry in the table
// unless something else registers them.
void RegisterTemplateComponents() {
    engine::RegisterUiComponents();
    engine::RegisterAnimationComponents();
    vexa::RegisterLocalizeTextLabelComponent();
    vexa::RegisterWindowComponents();
    RegisterViewComponents();
    RegisterRewardComponents();
    RegisterRestaurantComponents();
    RegisterLevelWindowComponents();
    RegisterGuideComponents();
    RegisterLobbyComponents();
    RegisterBattlePassComponents();
    RegisterWeeklyRankComponents();
    RegisterDailyTaskComponents();
    RegisterMinigameComponents();
    RegisterMiniEventComponents();
}

}  // namespace game
