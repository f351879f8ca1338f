/*
 * Opens the level window on the Common layer and fills it with a restaurant before handing it out,
 * so a caller gets either a ready window or null.
 */
#include "game/lobby/lobby_level_windows.h"

#include "framework/core/logger.h"
#include "framework/framework.h"
#include "framework/ui/ui_manager.h"
#include "game/lobby/level_choose_ui.h"
#include "game/model/zarn_restaurant.h"

namespace game {

LevelChooseUI* LobbyLevelWindows::Open(ZarnRestaurant& restaurant) {
    vexa::UIManager* ui = _framework->UIManager();
    // A missing manager and a failed open both end as null, so one check covers them.
    LevelChooseUI* window = ui ? ui->OpenWindow<LevelChooseUI>(vexa::UILayer::Common) : nullptr;
    if (!window) {
        vexa::Logger::Error("LobbyLevelWindows: the level window of map {0} cannot be made", restaurant.ID());
        return nullptr;
    }
    window->Init(restaurant);
    return window;
}

void LobbyLevelWindows::FocusLevel(LevelChooseUI& window, ZarnLevel& level) { window.FocusLevel(&level, true); }

}  // namespace game
