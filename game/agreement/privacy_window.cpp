/*
 * Connects the two buttons of the consent panel: agreeing has the manager keep the acceptance,
 * closes the window and then runs the callback, while the policy button opens the page and leaves
 * the window standing.
 */
#include "game/agreement/privacy_window.h"

#include <string>
#include <utility>

#include "build_settings/app_links.h"
#include "engine/engine.h"
#include "game/agreement/agreement_manager.h"

namespace game {

void PrivacyWindow::on_create() {
    // No click-outside area: agreeing is the only way on.
    if (engine::Object* node = GetObject().Find("PrivacyPolicy")) Property().CommonAnimationTransform = node;
    register_button("PrivacyPolicy/UI/AgreeButton", [this] { on_agree_clicked(); });
    register_button("PrivacyPolicy/UI/BtnPrivacyPolicy", [this] { on_privacy_clicked(); });
}

void PrivacyWindow::on_agree_clicked() {
    // A second tap while the window closes agrees nothing more.
    if (State() == WindowState::CloseAnimation || State() == WindowState::Closed) return;
    if (AgreementManager* manager = Services().Find<AgreementManager>())
        manager->SetPrivacyAgreed();
    else
        error("on_agree_clicked: no agreement manager to keep the acceptance");
    // Moved into a local before Close, so the callback no longer depends on the member while it
    // runs, and the member is left empty for good.
    std::function<void()> agreed = std::exchange(_agreeCallback, {});
    Close();
    if (agreed) agreed();
}

void PrivacyWindow::on_privacy_clicked() {
    GetEngine().GetApplication().OpenURL(std::string(build_settings::PrivacyPolicyUrl));
}

}  // namespace game
