/*
 * Shows the membership offer, the button that leads to it and the daily reward. The offer window
 * takes its price from the store, starts the purchase, and redraws its buttons when the purchase
 * signal arrives; once subscribed, its other button closes it and asks the membership service for
 * the day's reward. The reward window is opened after the items have been granted: it displays the
 * amounts, plays the flight of the icons, and reports back once through the callback given to
 * Init, whether it was claimed or taken down.
 */
#include "game/store/membership_windows.h"

#include <utility>

#include "build_settings/app_links.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/rect_transform.h"
#include "engine/ui_button.h"
#include "engine/ui_text.h"
#include "framework/core/logger.h"
#include "framework/gamedata/config_extension.h"
#include "framework/gamedata/game_config_group.h"
#include "framework/localize/localize_text_label.h"
#include "framework/localize/translator.h"
#include "framework/ui/ui_manager.h"
#include "game/model/currency_types.h"
#include "game/model/zarn_currency_manager.h"
#include "game/model/zarn_manager.h"
#include "game/rewards/fly_effect_ui_extension.h"
#include "game/store/membership_mgr.h"
#include "game/store/store_manager.h"
#include "platform/format.h"

namespace game {

namespace {

using vexa::Logger;

const vexa::GameConfigGroup* tables_of(const vexa::BaseUI& piece) {
    const ZarnManager* zarn = piece.Services().Find<ZarnManager>();
    return zarn ? zarn->GameConfigGroup() : nullptr;
}

// The first row of the type wins; null means that the table or the type is absent.
const vexa::RewardsConfig* reward_row_of_type(const vexa::GameConfigGroup* tables, RewardType type) {
    if (!tables || !tables->RewardsConfigList) return nullptr;
    for (const vexa::RewardsConfig& row : *tables->RewardsConfigList)
        if (row.Type == static_cast<int>(type)) return &row;
    return nullptr;
}

engine::Vector3 centre_of(const engine::Ref<engine::RectTransform>& rect) {
    const engine::RectTransform* r = rect.Get();
    // A missing icon yields a default point, so the flight still runs and its end callback can
    // close the window.
    if (!r) return {};
    const engine::Vector2 centre = r->WorldRect().Center();
    return {centre.x, centre.y, 0.f};
}

void engine_log(const std::string& line) { engine::CurrentLogSink().Write(engine::LogSeverity::Info, line); }

}  // namespace

// ---- the membership window ----

void MembershipWindow::on_create() {
    if (engine::Object* ui = GetObject().Find("MembershipUI")) {
        Property().CommonAnimationTransform = ui;
        Property().CloseWhenClickOutsideWindowRect = ui->GetComponent<engine::RectTransform>();
    }
    // While a purchase holds the waiting window, a tap outside must not close the window it was
    // bought from.
    Property().ClickOutsideWindowRectCallback = [this] {
        vexa::UIManager* ui = GetUIManager();
        return !ui || !ui->IsOpenWaitingWindow();
    };
    register_button("MembershipUI/close", [this] { Close(); });
    _weeklyButton = register_button("MembershipUI/WeekButton", [this] { on_weekly_clicked(); });
    _weeklyButtonSub = register_button("MembershipUI/WeekSubscribed", [this] { on_subscribed_clicked(); });
    register_button("MembershipUI/TOARButton", [this] { open_page(build_settings::SubscriptionTermsUrl); });
    register_button("MembershipUI/PrivacyButton", [this] { open_page(build_settings::PrivacyPolicyUrl); });
    register_button("MembershipUI/TOSButton", [this] { open_page(build_settings::TermsOfServiceUrl); });
    _weeklyClaimedText = find_component<engine::RichTextLabel>("MembershipUI/WeekSubscribed/Text");
    _priceText = _weeklyClaimedText;
    _infoText = find_component<vexa::LocalizeTextLabel>("MembershipUI/description_2");

    // The price is picked in three steps: the store's own currency and amount, such as "EUR 4.99",
    // then the table's price as "USD 4.99", then FallbackPrice when the shop has no weekly row. A
    // product that lacks either the currency or the amount falls to the second step.
    const StoreManager* store = Services().Find<StoreManager>();
    const vexa::ShopConfig* row = weekly_row();
    const platform::Product* product = store && row ? store->GetProduct(*row) : nullptr;
    if (product && !product->metadata.iso_currency_code.empty() && !product->metadata.localized_price.empty())
        _price = product->metadata.iso_currency_code + " " + product->metadata.localized_price;
    else if (row)
        _price = platform::Format("USD {0}", row->Price);  // what is charged: the table's price in dollars
    else
        _price = std::string(FallbackPrice);
    if (engine::RichTextLabel* price = _priceText.Get()) price->SetText(_price);
    vexa::LocalizeManager* localize = _localize_manager();
    if (vexa::LocalizeTextLabel* info = _infoText.Get(); info && localize) {
        const platform::FormatArg values[] = {platform::FormatArg(_price)};
        info->SetLocalizeTextWithFormats("&key.UI_weekly_desc_price", *localize, {}, values);
    }

    // Kept as a pointer so that on_destroy takes the handler off the same service it was put on.
    _storeMgr = &Services().Get<StoreService>();
    const engine::Ref<MembershipWindow> self(this);
    _purchase_id = _storeMgr->OnPurchaseSuccess().Connect([self](const VerifiedPurchase& purchase) {
        if (MembershipWindow* window = self.Get()) window->on_purchase_success(purchase.shop_config);
    });
}

void MembershipWindow::on_destroy() {
    if (_storeMgr) _storeMgr->OnPurchaseSuccess().Disconnect(_purchase_id);
    _storeMgr = nullptr;
}

// Creation fills in the price and the texts but leaves the buttons' state alone, so call this once
// the window has been made.
void MembershipWindow::Init() { updateButtonState(); }

const vexa::ShopConfig* MembershipWindow::weekly_row() const {
    const StoreManager* store = Services().Find<StoreManager>();
    return store ? store->FindShopConfig(StoreManager::WeeklyMemberShipProductId) : nullptr;
}

void MembershipWindow::updateButtonState() {
    MembershipService& membership = Services().Get<MembershipService>();
    const bool subscribed = membership.IsSubscribed();
    // One flag drives both buttons in opposite senses, so the buying and the claiming button are
    // not offered together.
    if (engine::Button* sub = _weeklyButtonSub.Get()) sub->GetObject().SetActive(subscribed);
    if (engine::Button* weekly = _weeklyButton.Get()) weekly->GetObject().SetActive(!subscribed);
    // False for a non-member as well, whose label then reads as claimed today; it sits on the
    // button that was just hidden.
    const bool can_claim = Services().Get<MembershipPopup>().CanClaimedToday();
    if (engine::RichTextLabel* label = _weeklyClaimedText.Get()) {
        // A localized label is given the key itself; without that component or a localize manager,
        // the translated text is written directly.
        auto* term = label->GetObject().GetComponent<vexa::LocalizeTextLabel>();
        const std::string key = can_claim ? "&key.UI_button_claim_text" : "&key.UI_membership_claimed_today";
        if (vexa::LocalizeManager* localize = _localize_manager(); term && localize)
            term->SetLocalizeText(key, *localize);
        else
            label->SetText(Services().Get<vexa::Translator>().Translate(key, {}));
    }
    // After today's claim the button stays visible to the member but takes no taps.
    if (engine::Button* sub = _weeklyButtonSub.Get()) sub->SetInteractable(can_claim);
}

void MembershipWindow::on_weekly_clicked() {
    const vexa::ShopConfig* row = weekly_row();
    if (!row) {
        error("on_weekly_clicked: the shop sells no weekly membership");
        return;
    }
    // The buttons do not change here: that waits for the purchase signal, which
    // on_purchase_success handles.
    Services().Get<StoreService>().Purchase(row->Id,
                                            MakeRevenueParam(RevenuePlacement::Subscription, row->Id));
}

void MembershipWindow::on_subscribed_clicked() {
    // The window closes before the exchange starts. The finished callback captures nothing of it,
    // so it can still be called when the window is gone.
    Close();
    engine_log("click subscribed....");
    auto finished = [] { engine_log("finished"); };
    // On false the service has not called the callback, so it is called here; either way it runs
    // once.
    if (!Services().Get<MembershipPopup>().RequestClaimDailyMembershipReward(finished)) finished();
}

void MembershipWindow::on_purchase_success(const vexa::ShopConfig& config) {
    // The signal reports other purchases too, and those must not fill the energy.
    if (config.ProductType != StoreManager::MembershipProduct) return;
    Logger::Log("IAP: membership purchase success");
    // The cap is the subscriber's by now: the purchase is in the store's receipt.
    const ZarnManager* zarn = Services().Find<ZarnManager>();
    if (ZarnCurrencyManager* wallet = zarn ? zarn->Currency() : nullptr) wallet->AddFullEnergy();
    updateButtonState();
}

void MembershipWindow::open_page(std::string_view address) {
    // The system browser; the desktop's keeps the address.
    Logger::Log("MembershipWindow: open {0}", address);
    GetEngine().GetApplication().OpenURL(std::string(address));
}

// ---- the subscribe button ----

void SubscribeButtonUI::on_create() {
    // Going through the service rather than the UI manager means that the window is also given its
    // Init.
    register_button("SubscribeButton",
                    [this] { Services().Get<MembershipService>().OpenMembershipWindow(); });
}

// ---- the reward window ----

void MembershipRewardWindow::on_create() {
    if (engine::Object* root = GetObject().Find("MembershipReward"))
        Property().CommonAnimationTransform = root;
    // Only the claim button closes it.
    Property().ClickOutsideWindowRectCallback = [] { return false; };
    _diamond = find_component<engine::RectTransform>("MembershipReward/Reward_1/DiamondIcon");
    _energy = find_component<engine::RectTransform>("MembershipReward/Reward_2/EnergyIcon");
    register_button("MembershipReward/ClaimButton", [this] { on_claim(); });
    show_amounts();
}

void MembershipRewardWindow::show_amounts() {
    // What the day's reward holds, beside its two icons.
    const vexa::GameConfigGroup* tables = tables_of(*this);
    if (!tables || !tables->MembershipConfigList || tables->MembershipConfigList->empty() ||
        !tables->RewardsConfigList)
        return;
    const vexa::MembershipConfig& reward = tables->MembershipConfigList->front();
    // The two lists are paired by position, and a missing count means 1: with items {4, 7} and
    // counts {2}, item 4 is shown with 2 and item 7 with 1.
    for (size_t i = 0; i < reward.MembershipItemList.size(); ++i) {
        const vexa::RewardsConfig* row = nullptr;
        for (const vexa::RewardsConfig& r : *tables->RewardsConfigList)
            if (r.Id == reward.MembershipItemList[i]) row = &r;
        if (!row) continue;
        const int count = i < reward.MembershipItemCountList.size() ? reward.MembershipItemCountList[i] : 1;
        // The window has a place for gems and for infinity energy; a reward of another type gets
        // no path and is not displayed.
        const char* path = row->Type == static_cast<int>(RewardType::Gem) ? "MembershipReward/Reward_1/Count"
                           : row->Type == static_cast<int>(RewardType::InfinityEnergy)
                               ? "MembershipReward/Reward_2/Count"
                               : nullptr;
        if (auto* label = path ? find_component<engine::RichTextLabel>(path, nullptr, false) : nullptr)
            label->SetText(vexa::ConfigExtension::ToRewardNumberText(row, count, "x"));
    }
}

// The callback is owed one call. Both on_claim and on_destroy empty the member as they take it, so
// whichever comes first makes the call.
void MembershipRewardWindow::Init(std::function<void()> closeCallback) {
    _closeCallback = std::move(closeCallback);
}

void MembershipRewardWindow::on_destroy() {
    // Taken down unclaimed (a change of scene): whoever waits on it still hears that it is over.
    if (auto callback = std::exchange(_closeCallback, nullptr)) callback();
}

void MembershipRewardWindow::on_claim() {
    vexa::UIManager* ui = GetUIManager();
    if (_claimed || !ui) return;
    // Set before the flight starts, so a second tap while the icons are in the air does not start
    // another one.
    _claimed = true;
    const vexa::RewardsConfig* energy = reward_row_of_type(tables_of(*this), RewardType::InfinityEnergy);
    FlyEffectUIExtension::FlyDiamonds(*ui, centre_of(_diamond), FlownDiamonds, {}, FlyDuration, nullptr);
    const engine::Ref<MembershipRewardWindow> self(this);
    // The energy flight alone carries the end callback, so its landing closes the window; the
    // diamonds fly without one. If the window has been destroyed meanwhile, on_destroy has already
    // reported the end.
    FlyEffectUIExtension::FlyReward(*ui, centre_of(_energy), energy, 1, {}, FlyDuration, [self] {
        MembershipRewardWindow* window = self.Get();
        if (!window) return;
        // Taken out before Close, so a destruction that Close brings about finds nothing left to
        // call. The local copy then runs after the closing, without touching the window again.
        auto callback = std::exchange(window->_closeCallback, nullptr);
        window->Close();
        if (callback) callback();
    });
}

}  // namespace game
