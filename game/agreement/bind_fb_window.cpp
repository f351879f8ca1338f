/*
 * Runs the offer to connect the social account. The connect button hands the binding to the
 * account subsystem, while the later button only reports the choice and closes. The busy window is
 * held open while a binding waits, and the result releases it and marks the offer finished through
 * the agreement manager. That result is handled by the window if it still exists, otherwise by the
 * callback itself.
 */
#include "game/agreement/bind_fb_window.h"

#include <memory>
#include <utility>

#include "engine/rect_transform.h"
#include "framework/analytics/analytics_events.h"
#include "framework/core/service_registry.h"
#include "framework/ui/ui_manager.h"
#include "game/account/account_manager.h"
#include "game/account/sign_in_notice.h"
#include "game/agreement/agreement_manager.h"

namespace game {

void BindFBWindow::on_create() {
    if (engine::Object* node = GetObject().Find("Root")) Property().CommonAnimationTransform = node;
    Property().CloseWhenClickOutsideWindowRect = find_component<engine::RectTransform>("Root");
    register_button("Root/FirstButton", [this] { on_first_clicked(); });
    register_button("Root/LaterButton", [this] { on_later_clicked(); });
    vexa::AnalyticsEvents::AddFTEEvent(vexa::FTEEvent::FTE_EVENT_CONNECT_FB_POP);
}

// Leaves the pop-up record alone, so putting the offer off does not finish it.
void BindFBWindow::on_later_clicked() {
    vexa::AnalyticsEvents::AddGameEvent(vexa::GameEventBI::GAME_EVENT_BINDFACEBOOK_LATER, /*is_auto=*/false);
    Close();
}

void BindFBWindow::on_first_clicked() {
    // One binding at a time: a second tap would start a second social sign-in.
    if (_binding || State() == WindowState::CloseAnimation || State() == WindowState::Closed) return;
    AccountManager* account = Services().Find<AccountManager>();
    if (!account) {
        error("on_first_clicked: no account subsystem to bind with");
        // _binding is still false here, so the handler leaves the busy window alone, but it still
        // finishes the offer and shows the failure.
        on_bind_result(AccountOperationResult::Failed);
        return;
    }
    // Set before BindFacebook is called, so that even a result delivered at once finds the flag
    // and releases the busy window.
    _binding = true;
    if (vexa::UIManager* ui = GetUIManager()) ui->OpenWaitingWindow(0.f);
    // The result may come after this window is gone (a scene change): the busy window's hold and the
    // pop-up record are still settled then, through the registry, which outlives every window.
    engine::Ref<BindFBWindow> self(this);
    engine::Ref<vexa::UIManager> ui(GetUIManager());
    vexa::ServiceRegistry* services = &Services();
    account->BindFacebook([self, ui, services](AccountOperationResult result) {
        if (BindFBWindow* window = self.Get()) {
            window->on_bind_result(result);
            return;
        }
        if (vexa::UIManager* windows = ui.Get()) windows->CloseWaitingWindow();
        if (AgreementManager* manager = services->Find<AgreementManager>())
            manager->SetBindFacebookFinished();
    });
}

void BindFBWindow::on_bind_result(AccountOperationResult result) {
    // Reads and clears the flag in one step: the busy window's hold is released only for a binding
    // that was started, and after a failure the window stays open with its button ready for
    // another try.
    const bool was_binding = std::exchange(_binding, false);
    vexa::UIManager* ui = GetUIManager();
    if (was_binding && ui) ui->CloseWaitingWindow();
    if (AgreementManager* manager = Services().Find<AgreementManager>()) manager->SetBindFacebookFinished();
    if (result == AccountOperationResult::Success) {
        vexa::AnalyticsEvents::AddGameEvent(vexa::GameEventBI::GAME_EVENT_BINDFACEBOOK_SUCCESS, false);
        Close();
        return;
    }
    vexa::AnalyticsEvents::AddGameEvent(vexa::GameEventBI::GAME_EVENT_BINDFACEBOOK_FAILED, false,
                                        ToString(result));
    if (!ui) return;
    ShowSignInFailure(*ui, "&key.UI_bind_fb_fail_authen_error_text");
}

}  // namespace game
