#pragma once
#include <functional>
#include <vector>

#include "framework/core/service_registry.h"
#include "game/model/services/progression_windows.h"

namespace vexa {
class Framework;
class WindowUI;
}  // namespace vexa

namespace game {

// The lobby's windows as the model, the level list and other features open them: the key window, the
// world unlock window, the common confirm notice and the unlimited-energy reward window. The program
// installs it.
class LobbyWindows : public FindKeyWindowService,
                     public WorldUnlockWindow,
                     public ConfirmWindow,
                     public InfinityEnergyRewardWindow {
public:
    explicit LobbyWindows(vexa::Framework& framework) : _framework(&framework) {}

    // Installs every interface above in `services`; the installations leave with the returned list.
    std::vector<vexa::ServiceRegistry::Installation> Install(vexa::ServiceRegistry& services);

    bool Open(ZarnRound& round) override;
    bool Open(ZarnWorld& world, ZarnWorld& next, std::function<void()> on_close) override;
    // The common notice with the confirm and cancel buttons; `on_close` runs once the notice is
    // answered whichever way (after `on_confirm` on a confirm).
    bool Open(const std::string& content, const std::string& confirm_text, std::function<void()> on_confirm,
              std::function<void()> on_close) override;
    bool Open() override;
    // The key window for `round`, and `on_close` once it has closed; false when it could not open.
    bool OpenFindKeyWindow(ZarnRound& round, std::function<void()> on_close);

private:
    vexa::Framework* _framework;  // the program's, which outlives this
};

// Runs `on_close` once when `window` closes (at once when it is closed already); false without a window.
bool CallOnWindowClose(vexa::WindowUI* window, std::function<void()> on_close);

}  // namespace game
