/*
 * Opens the lobby's shared windows on behalf of code that knows just their service interfaces.
 * Each call fetches the UI manager, opens a window on the Common layer or a common notice, fills
 * it, and ties the caller's callback to its end. A false result means that nothing was opened, so
 * a caller waiting on the callback has to continue by itself.
 */
#include "game/lobby/lobby_windows.h"

#include <memory>
#include <utility>

#include "framework/core/logger.h"
#include "framework/framework.h"
#include "framework/ui/common_window.h"
#include "framework/ui/ui_manager.h"
#include "game/lobby/common_notice_windows.h"
#include "game/lobby/find_key_window.h"
#include "game/lobby/world_unlock_ui.h"

namespace game {

// The result tells whether there was a window, not whether a callback was attached: an empty
// `on_close` still gives true.
bool CallOnWindowClose(vexa::WindowUI* window, std::function<void()> on_close) {
    if (!window) return false;
    if (!on_close) return true;
    if (window->State() == vexa::WindowUI::WindowState::Closed) {
        // Closed before anyone could listen: nobody must wait for a close that has passed.
        on_close();
        return true;
    }
    // Connect returns the id only after the handler has been built, so the handler holds a shared
    // cell that is filled in afterwards. It reads the cell when the window closes and disconnects
    // itself before calling on, which keeps the callback to a single run.
    auto id = std::make_shared<engine::Signal<vexa::WindowUI&>::Id>(0);
    *id = window->OnWindowClose.Connect([id, on_close = std::move(on_close)](vexa::WindowUI& closed) {
        closed.OnWindowClose.Disconnect(*id);
        on_close();
    });
    return true;
}

// All four interfaces are served by this one object, so it must stay alive while the returned
// installations do.
std::vector<vexa::ServiceRegistry::Installation> LobbyWindows::Install(vexa::ServiceRegistry& services) {
    std::vector<vexa::ServiceRegistry::Installation> installed;
    installed.push_back(services.Install<FindKeyWindowService>(*this));
    installed.push_back(services.Install<WorldUnlockWindow>(*this));
    installed.push_back(services.Install<ConfirmWindow>(*this));
    installed.push_back(services.Install<InfinityEnergyRewardWindow>(*this));
    return installed;
}

bool LobbyWindows::Open(ZarnRound& round) { return OpenFindKeyWindow(round, nullptr); }

bool LobbyWindows::OpenFindKeyWindow(ZarnRound& round, std::function<void()> on_close) {
    vexa::UIManager* ui = _framework->UIManager();
    FindKeyWindow* window = ui ? ui->OpenWindow<FindKeyWindow>(vexa::UILayer::Common) : nullptr;
    if (!window) {
        vexa::Logger::Error("LobbyWindows: the key window cannot be made");
        return false;
    }
    // Init comes before the close hook; a window that is already closed by then is caught by the
    // state check, and `on_close` runs at once.
    window->Init(round);
    return CallOnWindowClose(window, std::move(on_close));
}

bool LobbyWindows::Open(ZarnWorld& world, ZarnWorld& next, std::function<void()> on_close) {
    vexa::UIManager* ui = _framework->UIManager();
    WorldUnlockUI* window = ui ? ui->OpenWindow<WorldUnlockUI>(vexa::UILayer::Common) : nullptr;
    if (!window) return false;
    window->Init(world, next);
    return CallOnWindowClose(window, std::move(on_close));
}

bool LobbyWindows::Open(const std::string& content, const std::string& confirm_text,
                        std::function<void()> on_confirm, std::function<void()> on_close) {
    vexa::UIManager* ui = _framework->UIManager();
    if (!ui) return false;
    // Both answers end in `on_close`: one of them comes, once, however the notice is left.
    auto closed = std::make_shared<std::function<void()>>(std::move(on_close));
    // Both answers share one stored callback. The exchange empties it before the call, so a second
    // answer, even one arriving from inside the callback, finds nothing to run.
    auto close_once = [closed] {
        if (auto call = std::exchange(*closed, nullptr)) call();
    };
    vexa::CommonWindow::Data data;
    data.Content = content;
    data.Confirm = confirm_text;
    data.OnConfirm = [on_confirm = std::move(on_confirm), close_once] {
        if (on_confirm) on_confirm();
        close_once();
    };
    data.OnCancel = close_once;
    if (!ui->OpenCommonWindow(std::move(data))) {
        vexa::Logger::Error("LobbyWindows: the confirm notice cannot be made");
        return false;
    }
    return true;
}

bool LobbyWindows::Open() {
    vexa::UIManager* ui = _framework->UIManager();
    if (ui && ui->OpenWindow<RewardInfinityEnergyWindow>(vexa::UILayer::Common)) return true;
    vexa::Logger::Error("LobbyWindows: the unlimited-energy reward window cannot be made");
    return false;
}

}  // namespace game
