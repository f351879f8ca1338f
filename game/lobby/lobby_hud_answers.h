#pragma once
#include <functional>
#include <vector>

#include "framework/core/service_registry.h"
#include "game/model/services/fly_targets.h"
#include "game/model/services/guide_services.h"

namespace vexa {
class Framework;
class UIManager;
}  // namespace vexa

namespace game {

class LobbyWindows;
class WorldMainUI;

// What other features ask of the lobby's HUD while it is open: where flying rewards land (its
// currency counters, the store button, the candy counter) and what the world-map guides do with its
// candy button and the key window. The program installs it; while no HUD is open the flights have no
// landing and the guides find nothing to press.
class LobbyHudAnswers : public LobbyFlyTargets, public LobbyGuideHooks {
public:
    LobbyHudAnswers(vexa::Framework& framework, LobbyWindows& windows)
        : _framework(&framework), _windows(&windows) {}

    // Installs both interfaces in `services`; the installations leave with the returned list.
    std::vector<vexa::ServiceRegistry::Installation> Install(vexa::ServiceRegistry& services);

    engine::RectTransform* CoinCounter(vexa::UIManager& ui) override;
    engine::RectTransform* DiamondCounter(vexa::UIManager& ui) override;
    engine::RectTransform* EnergyCounter(vexa::UIManager& ui) override;
    engine::RectTransform* StoreButton(vexa::UIManager& ui) override;
    engine::RectTransform* SmallFoodCounter(vexa::UIManager& ui) override;

    bool ShouldShowHourlyBonusIcon() override;
    // Presses the HUD's candy button as the player would; its window (or notice) hands `next` on.
    bool ClickHourlyBonus(std::function<void()> next) override;
    // The store window is the store's own, which watches it (StoreService::WatchStoreWindow).
    bool WatchStoreWindow(std::function<void()> on_close) override;
    bool OpenFindKeyWindow(ZarnRound& round, std::function<void()> on_close) override;

private:
    WorldMainUI* hud(vexa::UIManager& ui) const;
    WorldMainUI* hud() const;

    vexa::Framework* _framework;  // the program's, which outlives this
    LobbyWindows* _windows;       // the program's, beside this
};

}  // namespace game
