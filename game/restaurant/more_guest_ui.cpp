/*
 * Offers a second chance on a failed level and carries out the player's choice. Init stores the
 * level and the boost, picks texts, icons, advert placement and layout from the level's state, and
 * ends in updateButtonState, which shows the free, owned or buy button. Each way of accepting ends
 * in the level's TryUseBoost; success sets _done and closes the window, while a refusal leaves it
 * open. Declining goes through the warning before failure, or straight to the failed window. The
 * button handlers return early while _scene is empty or once _done is set, so Init must run before
 * they have an effect.
 */
#include "game/restaurant/more_guest_ui.h"

#include <string>
#include <vector>

#include "engine/animator.h"
#include "engine/ui_button.h"
#include "engine/ui_text.h"
#include "framework/analytics/item_change_param.h"
#include "framework/gamedata/common_storage.h"
#include "framework/gamedata/config_extension.h"
#include "framework/localize/translator.h"
#include "framework/save/storage_manager.h"
#include "framework/ui/ui_manager.h"
#include "game/model/restaurant_share_data.h"
#include "game/model/zarn_currency_manager.h"
#include "game/model/zarn_manager.h"
#include "game/model/zarn_sublevel.h"
#include "game/restaurant/level_services.h"
#include "game/restaurant/restaurant_scene.h"
#include "platform/format.h"

namespace game {

namespace {
// The trailing slash lets node names be appended directly, as in
// "Moreguest/MinUI/BuyAndOk/ButtonOK".
constexpr const char* kBuyAndOk = "Moreguest/MinUI/BuyAndOk/";

void set_active(engine::Object* node, bool active) {
    if (node) node->SetActive(active);
}
void set_active(engine::Button* button, bool active) {
    if (button) button->GetObject().SetActive(active);
}
}  // namespace

// Turns on one node and switches the other two off. The strings must match the template's node
// names letter for letter, "pepole" included; a node that is not found is skipped.
void MoreGuestUI::BoostUI::Refresh(Icon icon) {
    set_active(GetObject().Find("time"), icon == Icon::Time);
    set_active(GetObject().Find("pepole"), icon == Icon::People);
    set_active(GetObject().Find("resurgence"), icon == Icon::Resurgence);
}

// With with_total false the amount is replaced, so 250, 1, true gives "iaptotal = (withheld),
// free_count = 1, _isAdsReady = True".
std::string MoreGuestUI::IapLogLine(std::uint64_t purchase_total, int free_count, bool ads_ready,
                                    bool with_total) {
    return platform::Format("iaptotal: 1, moreguest ui, iaptotal = {0}, free_count = {1}, _isAdsReady = {2}",
                            with_total ? std::to_string(purchase_total) : std::string("(withheld)"),
                            free_count, ads_ready ? "True" : "False");
}

void MoreGuestUI::on_create() {
    if (engine::Object* animated = GetObject().Find("Moreguest"))
        Property().CommonAnimationTransform = animated;
    const std::string base = kBuyAndOk;
    _title = find_component<engine::RichTextLabel>("Moreguest/Title/Title");
    _ok_button = register_button(base + "ButtonOK", [this] { on_ok(); });
    _ok_text = find_component<engine::RichTextLabel>(base + "Text");
    _free_button = register_button(base + "ButtonFree", [this] { on_free(); });
    if (engine::Button* free = _free_button.Get()) _sub_sign = free->GetObject().Find("SubSign");
    set_active(_sub_sign.Get(), false);
    _buy_button = register_button(base + "ButtonBuy", [this] { on_buy(); });
    // "NumberText" is looked up below the buy button, not from the window's root. Without the
    // button the Ref stays empty and set_label skips it.
    if (engine::Button* buy = _buy_button.Get())
        _price_text = find_component<engine::RichTextLabel>("NumberText", &buy->GetObject());
    _count_text = find_component<engine::RichTextLabel>(base + "YouHave_Number/Number");
    _count_label = find_component<engine::RichTextLabel>(base + "YouHave_Number/YouHave");
    _sub_rect = GetObject().Find(base + "SubRect");
    set_active(_sub_rect.Get(), false);
    _buy_icons = create_ui<BoostUI>(base + "Boost");
    _video_icons = create_ui<BoostUI>("Moreguest/MinUI/WatchVideo/Boost");
    _subscribe_ui = GetObject().Find("Moreguest/SubscribeUI");
    // The service puts its button into this node; updateButtonState later shows or hides the node
    // as a whole.
    if (engine::Object* subscribe = _subscribe_ui.Get())
        Services().Get<MembershipService>().CreateSubscribeButton(*this, *subscribe);
    _watch_video = GetObject().Find("Moreguest/MinUI/WatchVideo");
    _video_button = register_button("Moreguest/MinUI/WatchVideo/VideoButton", [this] { on_video(); });
    _video_text = find_component<engine::RichTextLabel>("Moreguest/MinUI/WatchVideo/Text");
    register_button("Moreguest/Title/close", [this] { on_close_clicked(); });
    _animator = GetObject().GetComponent<engine::Animator>();
    _store = &Services().Get<StoreService>();
    // The store may report a purchase after this window has gone, so the handler holds a Ref and
    // checks it instead of capturing this.
    const engine::Ref<MoreGuestUI> self(this);
    _purchase_id = _store->OnPurchaseSuccess().Connect([self](const VerifiedPurchase& purchase) {
        if (MoreGuestUI* me = self.Get()) me->on_purchase(purchase.shop_config);
    });
}

void MoreGuestUI::on_destroy() {
    if (_store) _store->OnPurchaseSuccess().Disconnect(_purchase_id);
    _store = nullptr;
}

void MoreGuestUI::set_label(const engine::Ref<engine::RichTextLabel>& label, const std::string& text) {
    if (engine::RichTextLabel* l = label.Get()) l->SetText(text);
}

// The order matters: the row must be read before the texts, which quote its duration, and the
// placement must be chosen before the advert check that uses it.
void MoreGuestUI::Init(RestaurantScene& scene, BoostType boost) {
    _scene = &scene;
    _type = boost;
    _done = false;
    ZarnManager* zarn = scene.Zarn();
    ZarnCurrencyManager* wallet = zarn ? zarn->Currency() : nullptr;
    _config = wallet ? wallet->GetBoostConfig(static_cast<int>(boost)) : std::nullopt;
    // Without a row the price shows as 0, but on_buy returns while _config is empty, so nothing
    // can be bought for 0.
    _price = _config ? vexa::ConfigExtension::SinglePrice(*_config) : 0;
    if (!_config) error("no Boosts row {0} for the second chance", boost);
    vexa::Translator& translator = Services().Get<vexa::Translator>();
    const RestaurantShareData& data = scene.GetRestaurantShareData();
    BoostUI::Icon icon = BoostUI::Icon::Resurgence;
    // A triggered failure comes first, even in a timed level. Texts and icon follow the level's
    // state, while price and use follow the boost argument, so the caller has to pass the boost
    // that fits the failure.
    if (data.TriggeredFailedType != LevelFailType::None) {
        _placement = LogicRewardedVideoPlacement::MoreChance;
        set_label(_title, translator.Translate("&key.Game_more_secondchance_title", {}));
        set_label(_ok_text, translator.Translate("&key.Game_more_secondchance_tips", {}));
        set_label(_video_text, translator.Translate("&key.Game_more_secondchance_tips", {}));
    } else if (scene.IsTimeType()) {
        _placement = LogicRewardedVideoPlacement::GameBoost;
        icon = BoostUI::Icon::Time;
        const int seconds = _config ? _config->Duration : 0;
        set_label(_title, translator.Translate("&key.Game_more_time_title", {}));
        set_label(_ok_text, translator.Translate("&key.Game_more_time_tips", {std::to_string(seconds)}));
        // The video text quotes a third of the full duration in whole seconds: 30 gives 10 and 20
        // gives 6. This is just the figure shown; what is granted is up to TryUseBoost with
        // from_ad set.
        set_label(_video_text,
                  translator.Translate("&key.Game_more_time_tips", {std::to_string(seconds / 3)}));
    } else {
        _placement = LogicRewardedVideoPlacement::GameBoost;
        icon = BoostUI::Icon::People;
        const int guests = RestaurantConst::AddCustomerCountOnce;
        set_label(_title, translator.Translate("&key.Game_more_customer_title", {}));
        set_label(_ok_text, translator.Translate("&key.Game_more_customer_tips", {std::to_string(guests)}));
        set_label(_video_text,
                  translator.Translate("&key.Game_more_customer_tips", {std::to_string(guests / 3)}));
    }
    if (BoostUI* icons = _buy_icons.Get()) icons->Refresh(icon);
    if (BoostUI* icons = _video_icons.Get()) icons->Refresh(icon);
    _isAdsReady = Services().Get<AdsService>().IsPlacementReady(_placement);

    // The total stays 0 when the manager, framework or storage is absent, and the player is then
    // treated as one without purchases.
    std::uint64_t total = 0;
    vexa::Framework* framework = _ui_manager ? _ui_manager->Framework() : nullptr;
    if (vexa::StorageManager* storage = framework ? framework->StorageManager() : nullptr)
        if (auto common = storage->Storage<vexa::CommonStorage>()) total = common->RevenueUSDCents();
    const int free_count = Services().Get<MembershipService>().GetFreeReviveCountToday();
    log(IapLogLine(total, free_count, _isAdsReady, /*with_total=*/QB_DEBUG_TOOLS != 0));
    // With no advert ready the layout is MoreGuest_One in both branches. With one ready, a past
    // purchase or a free revive gives MoreGuest_Free, otherwise MoreGuest_Two: total 0 and
    // free_count 1 play MoreGuest_Free.
    const char* layout = "MoreGuest_One";
    if (total > 0 || free_count > 0) {
        if (_isAdsReady) layout = "MoreGuest_Free";
        log("iaptotal: 2");
    } else {
        if (_isAdsReady) layout = "MoreGuest_Two";
        log("iaptotal: 3");
    }
    if (engine::Animator* animator = _animator.Get()) animator->Play(layout);
    set_active(_watch_video.Get(), _isAdsReady);
    updateButtonState();
}

// Reads the counts afresh, so it can be called after anything that changes them. Free revives
// outrank owned boosts, which outrank buying, and exactly one of the three flags is true: 2 free
// and 3 owned show the free button with "2", 0 free and 3 owned show OK with "3", and none of
// either shows the price.
void MoreGuestUI::updateButtonState() {
    RestaurantScene* scene = _scene.Get();
    const int owned = scene ? scene->GetBoostCount(_type) : 0;
    MembershipService& membership = Services().Get<MembershipService>();
    set_active(_subscribe_ui.Get(), !membership.IsSubscribed() && membership.IsMembershipUnlocked());
    vexa::Translator& translator = Services().Get<vexa::Translator>();
    const int free_count = membership.GetFreeReviveCountToday();
    const bool free = free_count > 0;
    const bool ok = !free && owned > 0;
    const bool buy = !free && !ok;
    if (free) {
        set_label(_count_label, translator.Translate("&key.UI_desc_total_free", {}));
        set_label(_count_text, std::to_string(free_count));
    } else if (ok) {
        set_label(_count_label, translator.Translate("&key.UI_desc_your_have", {}));
        set_label(_count_text, std::to_string(owned));
    } else {
        set_label(_count_text, std::to_string(owned));
        set_label(_price_text, std::to_string(_price));
    }
    set_active(_free_button.Get(), free);
    set_active(_ok_button.Get(), ok);
    set_active(_buy_button.Get(), buy);
    set_active(_sub_rect.Get(), free);
    set_active(_sub_sign.Get(), free);
}

// The common end of buying, watching and the free revive. _done is set before Close so that a late
// video callback or a second click does nothing.
void MoreGuestUI::used(bool worked) {
    if (worked) {
        _done = true;
        Close();
        return;
    }
    // The level refused: the failed level keeps this window, so the player can choose again or
    // decline; whatever was paid is still in the wallet.
    warning("the level refused second chance {0}; the offer stays", _type);
    // A refused purchase has changed the counts: with no free revives and owned gone from 0 to 1,
    // the buy button gives way to OK.
    updateButtonState();
}

void MoreGuestUI::on_ok() {
    RestaurantScene* scene = _scene.Get();
    if (_done || !scene) return;
    if (scene->TryUseBoost(_type, /*from_ad=*/false, /*from_membership=*/false)) {
        _done = true;
        Close();
    }
}

void MoreGuestUI::on_buy() {
    RestaurantScene* scene = _scene.Get();
    ZarnManager* zarn = scene ? scene->Zarn() : nullptr;
    ZarnCurrencyManager* wallet = zarn ? zarn->Currency() : nullptr;
    if (_done || !scene || !wallet || !_config) return;
    vexa::ItemChangeParam change(vexa::ItemReason::REASON_BUY_IN_LEVEL_BOOST);
    if (ZarnSublevel* sublevel = scene->LevelParam().Sublevel) change.SetLevelID(sublevel->ID());
    change.Currency = "DIAMOND";
    change.CurrencyCount = _price;
    // When the diamonds do not suffice, nothing is granted and the store opens. _done stays false,
    // so the player can press a button here again afterwards.
    if (!wallet->CostDiamond(_price, change, /*notify=*/true)) {
        Services().Get<StoreService>().OpenStoreWindow(RevenuePlacement::Level, StorePageType::Breviary,
                                                       StoreFocusType::GiftBag);
        return;
    }
    // The grant gets a record of its own because the first one carries the currency and the amount
    // paid.
    vexa::ItemChangeParam grant(vexa::ItemReason::REASON_BUY_IN_LEVEL_BOOST);
    if (ZarnSublevel* sublevel = scene->LevelParam().Sublevel) grant.SetLevelID(sublevel->ID());
    // The boost goes into the wallet first and is then used like any owned one, which is why both
    // flags below are false.
    wallet->AddBoostCount(_type, grant, 1, GetWay::Exchanged);
    wallet->AddBoostBuyCount(static_cast<int>(_type), 1);
    used(scene->TryUseBoost(_type, /*from_ad=*/false, /*from_membership=*/false));
}

void MoreGuestUI::on_video() {
    if (_done || !_scene) return;
    const engine::Ref<MoreGuestUI> self(this);
    Services().Get<AdsService>().QuickShowRewardedVideo(_placement, [self] {
        // The callback can run much later. The window may be gone, the level may have ended or
        // another button may have been used, so all three are checked again.
        MoreGuestUI* me = self.Get();
        RestaurantScene* scene = me ? me->_scene.Get() : nullptr;
        if (!me || me->_done || !scene) return;
        me->used(scene->TryUseBoost(me->_type, /*from_ad=*/true, /*from_membership=*/false));
    });
}

void MoreGuestUI::on_free() {
    RestaurantScene* scene = _scene.Get();
    if (_done || !scene) return;
    MembershipService& membership = Services().Get<MembershipService>();
    // The count is read again because it may have changed since the button was shown.
    if (membership.GetFreeReviveCountToday() <= 0) return;
    // Today's free revive is used only once the level took the second chance, so a refused one
    // costs the member nothing.
    const bool worked = scene->TryUseBoost(_type, /*from_ad=*/false, /*from_membership=*/true);
    // If the membership reports nothing to use at this point, the second chance already taken by
    // the level stands.
    if (worked && !membership.FreeRevive()) warning("the membership had no free revive left to use");
    used(worked);
}

// Declines at once. If the failed window cannot open, the result is sent from here, so the failure
// is still reported.
void MoreGuestUI::give_up() {
    RestaurantScene* scene = _scene.Get();
    if (!scene) return;
    scene->StopMusic();
    if (!Services().Get<LevelWindows>().OpenFailedWindow(*scene)) {
        warning("no failed window; the failure is reported without it");
        scene->SendLevelInfo(RestaurantSceneState::Failed);
    }
}

void MoreGuestUI::on_close_clicked() {
    RestaurantScene* scene = _scene.Get();
    if (_done || !scene) return;
    // Set before the warning is tried, so the other buttons are dead from here on.
    _done = true;
    const engine::Ref<RestaurantScene> level(scene);
    const BoostType type = _type;
    vexa::ServiceRegistry* services = &Services();
    // Going back opens a second-chance window anew for the same boost. Both callbacks can outlive
    // this window, so they capture the level's Ref, the type and the registry, and not this.
    auto back = [level, type, services] {
        if (RestaurantScene* s = level.Get()) services->Get<LevelWindows>().OpenSecondChanceWindow(*s, type);
    };
    auto give_up_later = [level, services] {
        RestaurantScene* s = level.Get();
        if (!s) return;
        s->StopMusic();
        if (!services->Get<LevelWindows>().OpenFailedWindow(*s))
            s->SendLevelInfo(RestaurantSceneState::Failed);
    };
    // False means no warning took over the callbacks, so the failure goes ahead now. This window
    // closes in either case.
    if (!scene->TryWarningBeforeFail(back, give_up_later)) give_up();
    Close();
}

// Other products are ignored. A membership may bring free revives, so the buttons are chosen
// again; nothing is used until the player presses one.
void MoreGuestUI::on_purchase(const vexa::ShopConfig& row) {
    if (row.ProductType != MembershipProductType) return;
    log("IAP: membership purchase success");
    updateButtonState();
}

}  // namespace game
