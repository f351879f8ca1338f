#include "game/agreement/like_us_window.h"

#include <string>
#include <utility>

#include "build_settings/app_links.h"
#include "engine/engine.h"
#include "engine/rect_transform.h"
#include "framework/core/service_registry.h"
#include "framework/device/native_manager.h"
#include "framework/framework.h"
#include "framework/ui/ui_manager.h"
#include "game/agreement/agreement_manager.h"
#include "game/model/services/progression_windows.h"

namespace game {

void LikeUsWindow::on_create() {
    if (engine::Object* node = GetObject().Find("LikeUs")) Property().CommonAnimationTransform = node;
    Property().CloseWhenClickOutsideWindowRect = find_component<engine::RectTransform>("LikeUs");
    register_button("LikeUs/FirstButton", [this] { on_first_clicked(); });
    register_button("LikeUs/LaterButton", [this] { Close(); });
}

void LikeUsWindow::on_first_clicked() {
    // One reward per visit of the page: taps while it waits do nothing.
    if (_waiting.Get() || State() == WindowState::CloseAnimation || State() == WindowState::Closed) return;
    vexa::UIManager* ui = GetUIManager();
    vexa::NativeManager* native = ui && ui->Framework() ? ui->Framework()->NativeManager() : nullptr;
    const std::string page(build_settings::SocialPageUrl);
    if (native && native->IsFacebookInstalled())
        native->OpenFacebook(page, std::string(build_settings::SocialPageId));
    else
        GetEngine().GetApplication().OpenURL(page);
    if (ui) {
        ui->OpenWaitingWindow(0.f);
        _waiting = ui;
    }
    delay_call([this] { on_reward(); }, RewardDelaySeconds);
}

void LikeUsWindow::on_reward() {
    release_waiting();
    // The reward comes whether or not the page opened; without a reward window the question stays
    // open, so nothing is counted as given that was not.
    if (Services().Get<InfinityEnergyRewardWindow>().Open()) {
        if (AgreementManager* manager = Services().Find<AgreementManager>()) manager->SetLikeUsFinished();
    } else {
        warning("on_reward: no reward window; the like-us question stays open");
    }
    Close();
}

void LikeUsWindow::release_waiting() {
    vexa::UIManager* ui = _waiting.Get();
    _waiting = nullptr;
    if (ui) ui->CloseWaitingWindow();
}

void LikeUsWindow::on_destroy() {
    // Destroyed before the reward (a scene change): the busy window's hold goes with it.
    release_waiting();
}

}  // namespace game
