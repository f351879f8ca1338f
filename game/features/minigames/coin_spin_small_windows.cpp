/*
 * Fills and drives three small windows around the coin spin: a help panel, the list of rewards
 * won, and the notice that coins are short. Each finds its nodes and wires its buttons in
 * on_create; the last two take their data afterwards through Init, which uses the nodes found
 * there. Work that finishes later, such as a timer or a video, holds a Ref to its window and does
 * nothing once the window is gone.
 */
#include "game/features/minigames/coin_spin_small_windows.h"

#include <string>
#include <utility>

#include "engine/object.h"
#include "engine/rect_transform.h"
#include "engine/ui_text.h"
#include "framework/ui/ui_manager.h"
#include "game/model/services/monetisation_services.h"
#include "game/model/zarn_manager.h"
#include "game/model/zarn_world.h"

namespace game {

namespace {

// A panel that carries the common animation and closes on a tap outside it.
void close_outside(vexa::WindowUI& window, engine::Object* panel) {
    // Without the panel the window keeps its own settings for the animation and for outside taps.
    if (!panel) return;
    window.Property().CommonAnimationTransform = panel;
    window.Property().CloseWhenClickOutsideWindowRect = panel->GetComponent<engine::RectTransform>();
}

}  // namespace

// ---- how it works ----

void CoinSpinInfoWindow::on_create() {
    close_outside(*this, GetObject().Find("Root"));
    register_button("Root/CloseButton", [this] { Close(); });
}

// ---- a spin's rewards ----

void CoinSpinRewardWindow::on_create() {
    Property().UseCommonAnimation = false;
    Property().PlayOpenCloseSound = false;
    _content_rt = GetObject().Find("CoinSpinReward/RewardGroup/Viewport/Content");
    register_button("CoinSpinReward/CloseButton", [this] { on_close_clicked(); });
}

void CoinSpinRewardWindow::on_close() { clear_cells(); }

void CoinSpinRewardWindow::Init(std::vector<RewardData> reward_data_list) {
    fill_cells(reward_data_list, std::string(CellPrefabPath), _content_rt.Get(), "__item/__itemImage",
               "__item/__itemText");
    // Taps on the close button are ignored until the timer below fires, so it cannot dismiss the
    // rewards in the first second.
    _enable_close = false;
    const engine::Ref<CoinSpinRewardWindow> self(this);
    delay_call(
        [self] {
            if (CoinSpinRewardWindow* me = self.Get()) me->_enable_close = true;
        },
        CloseDelay);
}

void CoinSpinRewardWindow::on_close_clicked() {
    if (!_enable_close || State() != WindowState::Opened) return;
    // Cleared first, so a second tap cannot fly the cells again. The cells fly before Close
    // because on_close clears them.
    _enable_close = false;
    fly_cells();
    Close();
}

// ---- coins short ----

void CoinSpinCoinNotEnoughWindow::on_create() {
    close_outside(*this, GetObject().Find("ROOT"));
    _ads_button = GetObject().Find("ROOT/BttonGroup/ADSLevelButton");
    _ads_count_text = find_component<engine::RichTextLabel>("ROOT/BttonGroup/ADSLevelButton/__NumText");
    register_button("ROOT/BttonGroup/PlayLevelButton", [this] { on_play_level_clicked(); });
    register_button("ROOT/BttonGroup/ADSLevelButton", [this] { on_ads_clicked(); });
    register_button("ROOT/CloseButton", [this] { Close(); });
}

CoinSpinCoinNotEnoughWindow* CoinSpinCoinNotEnoughWindow::Init(int coin_count,
                                                               std::function<void()> ads_success_callback) {
    _ads_success_callback = std::move(ads_success_callback);
    const bool removed_ads = Services().Get<StoreService>().IsRemoveAds();
    // The video is offered only when ads are not removed and one is ready. This is checked once,
    // here, not while the window stays open.
    if (engine::Object* ads = _ads_button.Get())
        ads->SetActive(!removed_ads && Services().Get<AdsService>().IsPlacementReady(
                                           LogicRewardedVideoPlacement::SpinInsteadCoin));
    if (engine::RichTextLabel* count = _ads_count_text.Get()) count->SetText(std::to_string(coin_count));
    return this;
}

void CoinSpinCoinNotEnoughWindow::on_play_level_clicked() {
    if (ZarnManager* zarn = Services().Find<ZarnManager>())
        if (ZarnWorld* world = zarn->CurrentWorld()) world->OpenLevelWindow(/*auto_select=*/true);
    Close();
}

void CoinSpinCoinNotEnoughWindow::on_ads_clicked() {
    const engine::Ref<CoinSpinCoinNotEnoughWindow> self(this);
    Services().Get<AdsService>().QuickShowRewardedVideo(LogicRewardedVideoPlacement::SpinInsteadCoin, [self] {
        CoinSpinCoinNotEnoughWindow* me = self.Get();
        if (!me) return;
        // The callback leaves the member before it runs, so it runs at most once per Init even if
        // a second video succeeds.
        if (auto callback = std::exchange(me->_ads_success_callback, nullptr)) callback();
        me->Close();
    });
}

}  // namespace game
