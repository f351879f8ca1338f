#include "game/lobby/lobby_windows.h"

#include "framework/framework.h"
#include "framework/ui/ui_manager.h"
#include "game/lobby/find_key_window.h"
#include "game/lobby/world_unlock_ui.h"

namespace game {

bool LobbyWindows::Open(ZarnRound& round) {
    vexa::UIManager* ui = _framework->UIManager();
    FindKeyWindow* window = ui ? ui->OpenWindow<FindKeyWindow>(vexa::UILayer::Common) : nullptr;
    if (!window) return false;
    window->Init(round);
    return true;
}

bool LobbyWindows::Open(ZarnWorld& world, ZarnWorld& next, std::function<void()> on_close) {
    vexa::UIManager* ui = _framework->UIManager();
    WorldUnlockUI* window = ui ? ui->OpenWindow<WorldUnlockUI>(vexa::UILayer::Common) : nullptr;
    if (!window) return false;
    window->Init(world, next);
    if (on_close) {
        auto id = std::make_shared<engine::Signal<vexa::WindowUI&>::Id>(0);
        *id = window->OnWindowClose.Connect([id, on_close = std::move(on_close)](vexa::WindowUI& closed) {
            closed.OnWindowClose.Disconnect(*id);
            on_close();
        });
    }
    return true;
}

}  // namespace game
