#pragma once
#include "game/lobby/lobby_hud_features.h"
#include "game/model/services/fly_targets.h"

namespace game {

class CoinSpinManager;
class TileMatchManager;

// The coin spin's part of the lobby's HUD: its button opens the wheel and shows a reminder while no
// spin was counted since the reset; and while the wheel is open, coins fly to its coin icon.
class CoinSpinHud : public LobbyHudFeatureRegistry::Entry, public CoinSpinFlyTargets {
public:
    explicit CoinSpinHud(CoinSpinManager& manager) : _manager(&manager) {}

    vexa::WindowUI* OpenWindow() override;
    bool IsUnlocked() override;
    bool HasReminder() override;
    engine::RectTransform* CoinIcon(vexa::UIManager& ui) override;

private:
    CoinSpinManager* _manager;  // owns this
};

// The tile match's part of the lobby's HUD: its button opens the game; it shows no reminder.
class TileMatchHud : public LobbyHudFeatureRegistry::Entry {
public:
    explicit TileMatchHud(TileMatchManager& manager) : _manager(&manager) {}

    vexa::WindowUI* OpenWindow() override;

private:
    TileMatchManager* _manager;  // owns this
};

}  // namespace game
