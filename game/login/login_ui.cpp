/*
 * Carries a sign-in from a button tap to the game. A tap sets _signing_in, hands the account
 * manager a callback and returns; the result comes back through on_play_result or
 * on_facebook_result, which first clears the flag. Success goes on to
 * AccountManager::OnLoginResult, while failure closes the busy window and opens a notice. The
 * callbacks hold Refs and test them before use, because this window may be gone when the result
 * arrives.
 */
#include "game/login/login_ui.h"

#include <utility>

#include "engine/rect_transform.h"
#include "engine/ui_button.h"
#include "framework/analytics/analytics_events.h"
#include "framework/core/service_registry.h"
#include "framework/ui/common_window.h"
#include "framework/ui/ui_manager.h"
#include "game/account/account_manager.h"
#include "game/account/sign_in_notice.h"
#include "game/login/save_progress_window.h"
#include "game/model/services/agreement_services.h"
#include "game/model/services/debug_services.h"
#include "game/model/zarn_manager.h"

namespace game {

void LoginUI::on_create() {
    Property().UseCommonAnimation = false;
    Property().PlayOpenCloseSound = false;
    _button_rt = find_component<engine::RectTransform>("ButtonGroup");
    engine::Object* group = GetObject().Find("ButtonGroup");
    if (group) {
        _login_button = register_button("PlayButton", group, [this] { on_login_clicked(); });
        _facebook_button = register_button("FacebookButton", group, [this] { on_facebook_clicked(); });
        _save_progress_button =
            register_button("SaveProgressButton", group, [this] { on_save_progress_clicked(); });
        // A hidden button is no lock: without the developer tools it has no handler at all.
#if QB_DEBUG_TOOLS
        _debug_button = register_button("DebugButton", group, [this] { on_debug_clicked(); });
#else
        // The node is still looked up here so that it can be hidden below.
        _debug_button = find_component<engine::Button>("DebugButton", group);
#endif
    }
    // Hidden in both builds; refresh_login_button_state does not touch this button, so nothing in
    // this class shows it again.
    if (engine::Button* debug = _debug_button.Get()) debug->GetObject().SetActive(false);
    _account_manager = subsystem<AccountManager>();
    refresh_login_button_state();
    vexa::AnalyticsEvents::AddFTEEvent(vexa::FTEEvent::FTE_EVENT_ENTER_LOGIN_SCREEN);
}

void LoginUI::on_open() { Services().Get<AgreementService>().TryPopupPrivacy(); }

void LoginUI::refresh_login_button_state() {
    if (engine::Button* save = _save_progress_button.Get()) save->GetObject().SetActive(false);
    const AccountManager* account = _account_manager.Get();
    // The button shows unless the account is known to be bound: without an account manager the
    // test is !(false), so it shows, and with a bound account it is !(true), so it hides.
    if (engine::Button* facebook = _facebook_button.Get())
        facebook->GetObject().SetActive(!(account && account->IsBindFacebook()));
}

void LoginUI::show_buttons(bool visible) {
    if (engine::RectTransform* group = _button_rt.Get()) group->GetObject().SetActive(visible);
}

void LoginUI::on_login_clicked() {
    AccountManager* account = _account_manager.Get();
    // A tap during a running sign-in is dropped before the analytics event, so each counted tap
    // stands for one started sign-in.
    if (_signing_in || !account) return;
    vexa::AnalyticsEvents::AddFTEEvent(vexa::FTEEvent::FTE_EVENT_LOGIN_TAP_PLAY);
    // Play hides the whole group, and only the cancel path of on_play_result shows it again; the
    // network sign-in leaves the group visible.
    show_buttons(false);
    // Set before the call, so a result delivered during QuickLogin itself still ends with the flag
    // cleared.
    _signing_in = true;
    engine::Ref<LoginUI> self(this);
    engine::Ref<vexa::UIManager> ui(GetUIManager());
    // The sign-in opens the busy window itself; a result that comes after this window is gone still
    // gives its hold back.
    account->QuickLogin([self, ui](AccountOperationResult result) {
        if (LoginUI* window = self.Get()) {
            window->on_play_result(result);
        } else if (result != AccountOperationResult::Success) {
            if (vexa::UIManager* windows = ui.Get()) windows->CloseWaitingWindow();
        }
    });
}

void LoginUI::on_play_result(AccountOperationResult result) {
    _signing_in = false;
    AccountManager* account = _account_manager.Get();
    if (result == AccountOperationResult::Success) {
        // Entering the game changes the scene, which takes the busy window away with this one.
        if (account) account->OnLoginResult(AccountOperationResult::Success, nullptr);
        return;
    }
    vexa::UIManager* ui = GetUIManager();
    if (!ui) return;
    ui->CloseWaitingWindow();
    vexa::CommonWindow::Data notice;
    notice.Content = "&key.UI_Login_fail";
    notice.ShowClose = false;
    // Confirm plays on without a sign-in (the account tries again later); cancel brings the buttons back.
    vexa::ServiceRegistry* services = &Services();
    // Confirm needs nothing of this window; when no ZarnManager is registered it does not enter
    // the game.
    notice.OnConfirm = [services] {
        if (ZarnManager* zarn = services->Find<ZarnManager>()) zarn->EnterGame();
    };
    engine::Ref<LoginUI> self(this);
    notice.OnCancel = [self] {
        if (LoginUI* window = self.Get()) window->show_buttons(true);
    };
    ui->OpenCommonWindow(std::move(notice));
}

void LoginUI::on_facebook_clicked() {
    AccountManager* account = _account_manager.Get();
    if (_signing_in || !account) return;
    vexa::AnalyticsEvents::AddFTEEvent(vexa::FTEEvent::FTE_EVENT_LOGIN_TAP_FACEBOOK);
    vexa::UIManager* ui = GetUIManager();
    // The busy window is opened here, unlike for QuickLogin, and a failure closes it once: in
    // on_facebook_result, or in the lambda when this window is gone.
    if (ui) ui->OpenWaitingWindow(0.f);
    _signing_in = true;
    engine::Ref<LoginUI> self(this);
    engine::Ref<vexa::UIManager> windows(ui);
    account->LoginWithFacebook([self, windows](AccountOperationResult result) {
        if (LoginUI* window = self.Get()) {
            window->on_facebook_result(result);
        } else if (result != AccountOperationResult::Success) {
            if (vexa::UIManager* manager = windows.Get()) manager->CloseWaitingWindow();
        }
    });
}

void LoginUI::on_facebook_result(AccountOperationResult result) {
    _signing_in = false;
    AccountManager* account = _account_manager.Get();
    if (result == AccountOperationResult::Success) {
        if (account) account->OnLoginResult(AccountOperationResult::Success, nullptr);
        return;
    }
    // The reason goes along as the event's data, and the event is recorded before the window
    // manager check, so a failure counts even when no notice can be shown.
    vexa::AnalyticsEvents::AddFTEEvent(vexa::FTEEvent::FTE_EVENT_LOGIN_FACEBOOK_FAILED, ToString(result));
    vexa::UIManager* ui = GetUIManager();
    if (!ui) return;
    ui->CloseWaitingWindow();
    ShowSignInFailure(*ui, "&key.UI_bind_fb_fail_authen_error_text");
}

void LoginUI::on_save_progress_clicked() {
    vexa::AnalyticsEvents::AddFTEEvent(vexa::FTEEvent::FTE_EVENT_LOGIN_TAP_CONNECT);
    vexa::UIManager* ui = GetUIManager();
    SaveProgressWindow* window = ui ? ui->OpenWindow<SaveProgressWindow>(vexa::UILayer::Common) : nullptr;
    if (!window) return;
    // The callback gets its own copy of the account Ref instead of this, so it does not depend on
    // the login window.
    engine::Ref<AccountManager> account = _account_manager;
    window->Init([account] {
        if (AccountManager* manager = account.Get())
            manager->OnLoginResult(AccountOperationResult::Success, nullptr);
    });
}

#if QB_DEBUG_TOOLS
void LoginUI::on_debug_clicked() { Services().Get<DebugWindowService>().OpenAccountTab(); }
#endif

}  // namespace game
