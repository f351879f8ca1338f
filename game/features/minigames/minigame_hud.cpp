/*
 * Connects the mini-games' managers to the lobby HUD. Opening a window goes from the manager
 * through its framework to the UI manager, and yields null when either link is absent.
 */
#include "game/features/minigames/minigame_hud.h"

#include "framework/framework.h"
#include "framework/ui/ui_manager.h"
#include "game/features/minigames/coin_spin_manager.h"
#include "game/features/minigames/coin_spin_window.h"
#include "game/features/minigames/tile_match_manager.h"
#include "game/features/minigames/tile_match_window.h"

namespace game {

namespace {

vexa::UIManager* ui_of(const vexa::Subsystem& subsystem) {
    vexa::Framework* framework = subsystem.Framework();
    return framework ? framework->UIManager() : nullptr;
}

}  // namespace

vexa::WindowUI* CoinSpinHud::OpenWindow() {
    vexa::UIManager* ui = ui_of(*_manager);
    return ui ? ui->OpenWindow<CoinSpinWindow>(vexa::UILayer::Common) : nullptr;
}

bool CoinSpinHud::IsUnlocked() { return _manager->IsUnlocked(); }

// Only the first wheel's count decides, and an empty list means no reminder. One counted spin
// turns it off until the count is 0 again.
bool CoinSpinHud::HasReminder() {
    const auto& wheels = _manager->WheelList();
    return !wheels.empty() && wheels.front()->SpinTimes() == 0;
}

// Null when the window is not found under its prefab path, so the caller gets no coin target then.
engine::RectTransform* CoinSpinHud::CoinIcon(vexa::UIManager& ui) {
    const CoinSpinWindow* window =
        ui.FindWindow<CoinSpinWindow>(std::string(CoinSpinWindow::DefaultPrefabPath));
    return window ? window->CoinIconImage() : nullptr;
}

vexa::WindowUI* TileMatchHud::OpenWindow() {
    vexa::UIManager* ui = ui_of(*_manager);
    return ui ? ui->OpenWindow<TileMatchWindow>(vexa::UILayer::Common) : nullptr;
}

}  // namespace game
