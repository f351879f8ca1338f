/*
 * Shows energy, coins and diamonds and keeps them current in two ways. Coins and diamonds follow
 * signals from the GameEventManager and count up after a delay, so that the number rises once the
 * reward icons have flown. Energy is written at once on a change, while Update replaces it with a
 * countdown during unlimited energy or when none is left. A prepare signal comes before a grant
 * and puts the counter back to the old amount, so the change signal that follows has something to
 * count.
 */
#include "game/lobby/top_ui.h"

#include "engine/object.h"
#include "engine/tweens.h"
#include "engine/ui_text.h"
#include "framework/ui/ui_manager.h"
#include "game/lobby/lobby_notice.h"
#include "game/model/game_event_manager.h"
#include "game/model/services/monetisation_services.h"
#include "game/model/zarn_currency_manager.h"
#include "game/model/zarn_manager.h"
#include "game/model/zarn_utils.h"
#include "game/rewards/buy_energy_window.h"
#include "platform/format.h"

namespace game {

namespace {

// Null when there is no ZarnManager, so callers check the result before use.
ZarnCurrencyManager* wallet(const vexa::BaseUI& piece) {
    ZarnManager* zarn = piece.Services().Find<ZarnManager>();
    return zarn ? zarn->Currency() : nullptr;
}

}  // namespace

void TopUI::on_create() {
    _energy_target = engine::Ref<engine::Object>(GetObject().Find("TopUILayout/TopEnergyUI/EnergyIcon"));
    _coin_target = engine::Ref<engine::Object>(GetObject().Find("TopUILayout/TopCoinUI/CoinIcon"));
    _diamond_target = engine::Ref<engine::Object>(GetObject().Find("TopUILayout/TopDiamondsUI/DiamondsIcon"));
    register_button("TopUILayout/TopEnergyUI/TopEnergyBT", [this] { on_energy_clicked(); });
    register_button("TopUILayout/TopCoinUI/TopCoinBT", [this] { log("on_coin_clicked"); });
    register_button("TopUILayout/TopDiamondsUI/TopDiamondsBT", [this] { on_diamond_clicked(); });
    _energy_text = find_component<engine::RichTextLabel>("TopUILayout/TopEnergyUI/__EnergyText");
    _energy_infinite_rt = GetObject().Find("TopUILayout/TopEnergyUI/Infinite");
    _coin_text = find_component<engine::RichTextLabel>("TopUILayout/TopCoinUI/CoinText");
    _diamond_text = find_component<engine::RichTextLabel>("TopUILayout/TopDiamondsUI/DiamondsText");
    _subRect = GetObject().Find("TopUILayout/TopEnergyUI/SubRect");
    _subSign = GetObject().Find("TopUILayout/TopEnergyUI/SubSign");

    if (GameEventManager* hub = Services().Find<GameEventManager>()) {
        // Held as a Ref because the hub may be gone before this piece is destroyed; on_destroy
        // then skips the disconnect.
        _hub = engine::Ref<GameEventManager>(hub);
        _changed_id = hub->OnCurrencyChanged.Connect(
            [this](CurrencyType type, int count, int offset) { on_currency_changed(type, count, offset); });
        _prepare_id = hub->OnPrepareFlyCurrency.Connect(
            [this](CurrencyType type, int count) { on_prepare_currency_fly(type, count); });
    }
    // The first values are written directly, without the delayed count used for later changes.
    write_energy_text();
    if (const ZarnCurrencyManager* money = wallet(*this)) {
        if (_coin_text) _coin_text->SetText(std::to_string(money->Coin()));
        if (_diamond_text) _diamond_text->SetText(std::to_string(money->Diamond()));
    }
}

void TopUI::on_destroy() {
    // The handlers capture this, so they must be disconnected before the piece goes away.
    if (GameEventManager* hub = _hub.Get()) {
        hub->OnCurrencyChanged.Disconnect(_changed_id);
        hub->OnPrepareFlyCurrency.Disconnect(_prepare_id);
    }
    for (engine::TweenHandle* tween : {&_coin_tween, &_diamond_tween})
        if (*tween) (*tween)->Kill();
}

void TopUI::write_energy_text() {
    const bool subscribed = Services().Get<MembershipService>().IsSubscribed();
    if (_subRect) _subRect->SetActive(subscribed);
    if (_subSign) _subSign->SetActive(subscribed);
    const ZarnCurrencyManager* money = wallet(*this);
    if (_energy_text && money)
        _energy_text->SetText(platform::Format("{0}/{1}", money->Energy(), money->MaxEnergy()));
}

// Unlimited energy comes first, then an empty store. With energy in hand the text is left alone
// and changes only through write_energy_text.
void TopUI::Update() {
    const ZarnCurrencyManager* money = wallet(*this);
    if (!money || !_energy_text) return;
    const std::int64_t unlimited = money->GetUnlimitedEnergyTime();
    if (unlimited > 0) {
        if (_energy_infinite_rt) _energy_infinite_rt->SetActive(true);
        // The time is in milliseconds and is cut to whole seconds: 90500 is shown as 90 seconds.
        _energy_text->SetText(ZarnUtils::GetTimeString("%mm:%ss", static_cast<int>(unlimited / 1000)));
        return;
    }
    // The active sign doubles as a memory that unlimited energy was running, so the normal figure
    // is restored once, on the first frame after it ends.
    if (_energy_infinite_rt && _energy_infinite_rt->ActiveSelf()) {
        _energy_infinite_rt->SetActive(false);
        write_energy_text();
    }
    if (money->Energy() <= 0)
        _energy_text->SetText(
            ZarnUtils::GetTimeString("%mm:%ss", static_cast<int>(money->EnergyRecoverLeftTime() / 1000)));
}

// Moves a counter to the value, upwards by animation and downwards at once. Any label other than
// the coin text is handled as diamonds, so only these two may be passed.
void TopUI::count_to(engine::RichTextLabel* text, int value) {
    if (!text) return;
    const bool coins = text == _coin_text;
    engine::TweenHandle& tween = coins ? _coin_tween : _diamond_tween;
    // A newer count replaces one still waiting or running.
    const int generation = ++(coins ? _coin_generation : _diamond_generation);
    // Kill stops a running count; one still waiting is stopped by its outdated generation. With
    // calls at 0 and 0.5 seconds, the first wakes at 1.2, finds generation 2 instead of 1 and
    // gives up, and the second starts at 1.7.
    if (tween) tween->Kill();
    // Comes after the generation is raised, so that even a direct write cancels a waiting count,
    // which would otherwise overwrite it later.
    if (ZarnUtils::ShownNumber(text) >= value) {
        text->SetText(std::to_string(value));
        return;
    }
    delay_call(
        [this, text, value, coins, generation] {
            if ((coins ? _coin_generation : _diamond_generation) != generation) return;
            (coins ? _coin_tween : _diamond_tween) = engine::Tweens::ValueInt(
                ZarnUtils::ShownNumber(text), value, CountSeconds,
                [text](int shown) { text->SetText(std::to_string(shown)); }, &GetObject());
        },
        CountDelaySeconds);
}

void TopUI::on_prepare_currency_fly(CurrencyType type, int count) {
    // The amount before the grant: a counter already past it jumps back and counts up with the icons.
    engine::RichTextLabel* text = type == CurrencyType::Coin      ? _coin_text
                                  : type == CurrencyType::Diamond ? _diamond_text
                                                                  : nullptr;
    if (!text) return;
    // With 150 shown and 100 before the grant, the text goes back to 100, and the change signal
    // for 150 then counts from 100 to 150.
    if (ZarnUtils::ShownNumber(text) > count) {
        if (engine::TweenHandle& tween = type == CurrencyType::Coin ? _coin_tween : _diamond_tween)
            tween->Kill();
        text->SetText(std::to_string(count));
    }
    // After a jump back this only writes the same number again and cancels a waiting count. If the
    // counter was still below the amount, it counts up to it.
    count_to(text, count);
}

// The count is the new total, so it serves directly as the target.
void TopUI::on_currency_changed(CurrencyType type, int count, int) {
    switch (type) {
        case CurrencyType::Coin:
            count_to(_coin_text, count);
            break;
        case CurrencyType::Diamond:
            count_to(_diamond_text, count);
            break;
        case CurrencyType::Energy:
            write_energy_text();
            break;
    }
}

void TopUI::on_energy_clicked() {
    log("on_energy_clicked");
    const ZarnCurrencyManager* money = wallet(*this);
    vexa::UIManager* ui = GetUIManager();
    if (!ui) return;
    // At or above the maximum a notice replaces the purchase: 5 of 5 shows it, 4 of 5 opens the
    // buy window. Without a wallet the buy window opens too.
    if (money && money->Energy() >= money->MaxEnergy()) {
        ShowLobbyNotice(ui, "UI_energy_full", /*confirm_only=*/true);
        return;
    }
    ui->OpenWindow<BuyEnergyWindow>(vexa::UILayer::Common);
}

void TopUI::on_diamond_clicked() {
    // Diamonds are not checked against a maximum, so a tap goes straight to the store, focused on
    // diamonds.
    Services().Get<StoreService>().OpenStoreWindow(RevenuePlacement::TopUI, StorePageType::Breviary,
                                                   StoreFocusType::Diamond);
}

}  // namespace game
