/*
 * Sells energy for diamonds or for a rewarded video, and keeps the countdown and the energy amount
 * current while the window is up. on_create binds the labels and buttons; later steps look the
 * wallet up afresh through currency(), so no balance is stored here. on_tick redraws both values
 * and closes the window once the energy is full, and a successful purchase or a watched video
 * closes it too.
 */
#include "game/rewards/buy_energy_window.h"

#include <string>

#include "engine/rect_transform.h"
#include "engine/ui_button.h"
#include "engine/ui_text.h"
#include "framework/analytics/analytics_enums.h"
#include "framework/analytics/item_change_param.h"
#include "framework/core/service_registry.h"
#include "game/model/services/monetisation_services.h"
#include "game/model/zarn_currency_manager.h"
#include "game/model/zarn_utils.h"

namespace game {

// Null when no wallet is registered; each caller checks for that before using it.
ZarnCurrencyManager* BuyEnergyWindow::currency() const { return Services().Find<ZarnCurrencyManager>(); }

void BuyEnergyWindow::on_create() {
    if (engine::Object* ui = GetObject().Find("BuyEnergy/UI")) Property().CommonAnimationTransform = ui;
    Property().CloseWhenClickOutsideWindowRect = find_component<engine::RectTransform>("BuyEnergy");
    register_button("BuyEnergy/UI/Close", [this] { Close(); });
    _time_text = find_component<engine::RichTextLabel>("BuyEnergy/UI/coin/Text2");
    _current_text = find_component<engine::RichTextLabel>("BuyEnergy/UI/coin/Image/Text");
    _button_watch_ads = register_button("BuyEnergy/UI/ButtonGroup/ButtonVideo", [this] { on_watch_ads(); });
    _button_buy = register_button("BuyEnergy/UI/ButtonGroup/ButtonBuy", [this] { on_buy(); });
    _buy_price_text = find_component<engine::RichTextLabel>("BuyEnergy/UI/ButtonGroup/ButtonBuy/PriceText");
    ZarnCurrencyManager* wallet = currency();
    // Without a wallet the label shows 0. The price is written once here and on_tick does not
    // refresh it.
    if (engine::RichTextLabel* price = _buy_price_text.Get())
        price->SetText(std::to_string(wallet ? wallet->EnergyGemPrice() : 0));
    _subscribe_ui = GetObject().Find("BuyEnergy/UI/SubscribeUI");
    MembershipService& membership = Services().Get<MembershipService>();
    if (engine::Object* subscribe = _subscribe_ui.Get()) {
        membership.CreateSubscribeButton(*this, *subscribe);
        // Shown only to a player without a subscription while membership is unlocked; a running
        // subscription or a locked membership hides it.
        subscribe->SetActive(!membership.IsSubscribed() && membership.IsMembershipUnlocked());
    }
    // Readiness is sampled once, at creation: nothing else in this class shows or hides the
    // button.
    if (engine::Button* video = _button_watch_ads.Get())
        video->GetObject().SetActive(
            Services().Get<AdsService>().IsPlacementReady(LogicRewardedVideoPlacement::AskForEnergy));
    refresh_time();
}

void BuyEnergyWindow::refresh_time() {
    ZarnCurrencyManager* wallet = currency();
    engine::RichTextLabel* label = _time_text.Get();
    if (!wallet || !label) return;
    // Turns milliseconds into whole seconds and drops the rest: 59999 becomes 59, and 999 becomes
    // 0.
    const int seconds = static_cast<int>(wallet->EnergyRecoverLeftTime() / 1000);
    label->SetText(ZarnUtils::GetTimeString("%mm:%ss", seconds));
}

void BuyEnergyWindow::on_tick(float /*elapsed*/) {
    ZarnCurrencyManager* wallet = currency();
    if (!wallet) return;
    engine::RichTextLabel* time = _time_text.Get();
    // With full energy there is no next refill to count down to, so the label goes and the window
    // closes, whatever filled the energy.
    if (wallet->IsEnergyFull()) {
        if (time) time->GetObject().SetActive(false);
        Close();
        return;
    }
    if (time) time->GetObject().SetActive(true);
    refresh_time();
    if (engine::RichTextLabel* current = _current_text.Get())
        current->SetText(std::to_string(wallet->Energy()));
}

void BuyEnergyWindow::on_buy() {
    ZarnCurrencyManager* wallet = currency();
    // A tap while the window is already closing (after a buy) buys nothing more; one while it opens
    // counts.
    const bool closing = State() == WindowState::CloseAnimation || State() == WindowState::Closed;
    // The energy may have filled since the last tick, so it is tested again before any diamonds
    // are spent.
    if (!wallet || wallet->IsEnergyFull() || closing) return;
    vexa::ItemChangeParam param(vexa::ItemReason::REASON_BUY_ENERGY);
    if (wallet->BuyEnergy(param)) {
        Close();
        return;
    }
    // Too few diamonds: the store opens over this window, which stays.
    Services().Get<StoreService>().OpenStoreForDiamonds();
}

void BuyEnergyWindow::on_watch_ads() {
    engine::Ref<BuyEnergyWindow> self(this);
    // The reward is earned even if the window went meanwhile, so the wallet is found through the
    // registry, which lives as long as the game, not through the window.
    vexa::ServiceRegistry* services = &Services();
    services->Get<AdsService>().QuickShowRewardedVideo(
        LogicRewardedVideoPlacement::AskForEnergy, [self, services] {
            if (ZarnCurrencyManager* wallet = services->Find<ZarnCurrencyManager>())
                wallet->AddEnergy(1, vexa::ItemChangeParam(vexa::ItemReason::REASON_ADS), GetWay::Free, true);
            // The reference yields null once the window is gone; only the closing is skipped then,
            // as the energy is handled above either way.
            if (BuyEnergyWindow* window = self.Get()) window->Close();
        });
}

}  // namespace game
