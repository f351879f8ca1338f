/*
 * Runs the Apple and the network sign-in through one path. sign_in opens the busy window and sets
 * _signing_in, then passes one result handler to the account manager. The handler clears the flag
 * and either calls the stored callback or records the failure and shows a notice. A result does
 * not close this window.
 */
#include "game/login/save_progress_window.h"

#include <utility>

#include "engine/rect_transform.h"
#include "framework/analytics/analytics_events.h"
#include "framework/ui/ui_manager.h"
#include "game/account/account_manager.h"
#include "game/account/sign_in_notice.h"

namespace game {

void SaveProgressWindow::on_create() {
    if (engine::Object* node = GetObject().Find("Root")) Property().CommonAnimationTransform = node;
    // A tap outside Root's rectangle closes the window, even when it lands inside the window's own
    // larger area.
    Property().CloseWhenClickOutsideWindowRect = find_component<engine::RectTransform>("Root");
    register_button("Root/ButtonGroup/AppleButton", [this] { apple_login_clicked(); });
    register_button("Root/ButtonGroup/FBButton", [this] { facebook_login_clicked(); });
    register_button("Root/TitleGroup/close", [this] { Close(); });
}

void SaveProgressWindow::apple_login_clicked() { sign_in(/*apple=*/true); }

void SaveProgressWindow::facebook_login_clicked() { sign_in(/*apple=*/false); }

void SaveProgressWindow::sign_in(bool apple) {
    AccountManager* account = subsystem<AccountManager>();
    if (_signing_in || !account) return;
    vexa::AnalyticsEvents::AddFTEEvent(apple ? vexa::FTEEvent::FTE_EVENT_LOGIN_TAP_APPLE
                                             : vexa::FTEEvent::FTE_EVENT_LOGIN_TAP_FACEBOOK);
    vexa::UIManager* ui = GetUIManager();
    if (ui) ui->OpenWaitingWindow(0.f);
    _signing_in = true;
    engine::Ref<SaveProgressWindow> self(this);
    engine::Ref<vexa::UIManager> windows(ui);
    // Handles the result whether or not the window still exists: the flag and the callback need
    // the window, but the failure event and the notice need only the captured copies.
    auto on_result = [self, windows, apple](AccountOperationResult result) {
        SaveProgressWindow* window = self.Get();
        if (window) window->_signing_in = false;
        if (result == AccountOperationResult::Success) {
            // The success path enters the game, whose scene change takes the busy window away.
            if (window && window->_login_success_callback) window->_login_success_callback();
            return;
        }
        vexa::AnalyticsEvents::AddFTEEvent(apple ? vexa::FTEEvent::FTE_EVENT_LOGIN_APPLE_FAILED
                                                 : vexa::FTEEvent::FTE_EVENT_LOGIN_FACEBOOK_FAILED,
                                           ToString(result));
        vexa::UIManager* manager = windows.Get();
        if (!manager) return;
        // Pairs with the one OpenWaitingWindow made before the sign-in started.
        manager->CloseWaitingWindow();
        ShowSignInFailure(*manager, apple ? "&key.UI_bind_Apple_fail_authen_error_text"
                                          : "&key.UI_bind_fb_fail_authen_error_text");
    };
    if (apple)
        account->LoginWithApple(std::move(on_result));
    else
        account->LoginWithFacebook(std::move(on_result));
}

}  // namespace game
