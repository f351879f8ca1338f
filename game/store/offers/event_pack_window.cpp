#include "game/store/offers/event_pack_window.h"

#include <algorithm>

#include "engine/object.h"
#include "engine/rect_transform.h"
#include "engine/time.h"
#include "engine/tween.h"
#include "engine/tweens.h"
#include "engine/ui_image.h"
#include "engine/ui_text.h"
#include "framework/core/utils.h"
#include "framework/gamedata/config_extension.h"
#include "framework/gamedata/game_config_group.h"
#include "game/liveops/inner_activity_manager.h"
#include "game/model/services/activity_names.h"
#include "game/model/services/monetisation_services.h"
#include "game/store/offers/event_pack_activity.h"
#include "game/store/offers/offer_price_texts.h"

namespace game {

namespace {

constexpr const char* kRoot = "Root";
// The headline reward and the two slot rows of the others.
constexpr const char* kHeadline = "Root/Diamond";
constexpr const char* kFourSlots = "Root/Reward4";
constexpr const char* kEightSlots = "Root/Reward8";
constexpr std::size_t kMostRewards = 9;

void set_text(engine::Object& root, const std::string& path, const std::string& value) {
    if (engine::Object* node = root.Find(path))
        if (auto* text = node->GetComponent<engine::RichTextLabel>()) text->SetText(value);
}

}  // namespace

EventPackWindow::EventPackWindow(std::string_view activity_name, std::string_view reward_template,
                                 PackRewardSlots slots)
    : _activity_name(activity_name), _reward_template(reward_template), _slots(slots) {}

EventPackActivity* EventPackWindow::Activity() const {
    auto* manager = const_cast<EventPackWindow*>(this)->Services().Find<InnerActivityManager>();
    return manager ? dynamic_cast<EventPackActivity*>(manager->FindActivity(_activity_name)) : nullptr;
}

void EventPackWindow::on_create() {
    if (engine::Object* root = GetObject().Find(kRoot)) {
        Property().CommonAnimationTransform = root;
        Property().CloseWhenClickOutsideWindowRect = root->GetComponent<engine::RectTransform>();
    }
    register_button("Root/CloseButton", [this] { Close(); });
    register_button("Root/PurchaseButton", [this] {
        if (EventPackActivity* pack = Activity()) pack->Purchase();
    });
    _time_label = find_component<engine::RichTextLabel>("Root/Clock/TimeLabel", nullptr, false);
    _second_hand = GetObject().Find("Root/Clock/Second");
    _hand_moved_at = engine::Time::TimeSinceStart();
    // Any purchase the store reports closes the window, of this pack's products or not.
    if (Services().IsInstalled<StoreService>()) {
        _store = &Services().Get<StoreService>();
        const engine::Ref<EventPackWindow> self(this);
        _purchase_id = _store->OnPurchaseSuccess().Connect([self](const VerifiedPurchase&) {
            if (EventPackWindow* window = self.Get()) window->Close();
        });
    }
}

void EventPackWindow::Refresh() {
    clear_rewards();
    fill();
    refresh_countdown();
}

void EventPackWindow::clear_rewards() {
    for (engine::Ref<vexa::BaseUI>& reward : _rewards)
        if (vexa::BaseUI* cell = reward.Get())
            destroy_ui(cell, /*destroy_object=*/true, /*drop_from_record=*/true);
    _rewards.clear();
}

void EventPackWindow::on_destroy() {
    if (_store && Services().IsInstalled<StoreService>() && &Services().Get<StoreService>() == _store)
        _store->OnPurchaseSuccess().Disconnect(_purchase_id);
    _store = nullptr;
}

void EventPackWindow::fill() {
    EventPackActivity* pack = Activity();
    const PackRung* rung = pack ? pack->ShownRung() : nullptr;
    InnerActivityManager* manager = Services().Find<InnerActivityManager>();
    const vexa::GameConfigGroup* game = manager ? manager->GameConfigGroup() : nullptr;
    const vexa::ShopConfig* shop =
        rung && game ? vexa::ConfigExtension::GetShopConfig(*game, rung->ShopConfigID) : nullptr;
    const vexa::BundleConfig* bundle =
        rung && game ? vexa::ConfigExtension::GetBundleConfigByShopId(*game, rung->ShopConfigID) : nullptr;
    if (!shop || !bundle) {
        error("no Shop or Bundle row for the rung of {0}: the window shows no offer", _activity_name);
        return;
    }
    const OfferPriceTexts prices =
        MakeOfferPriceTexts(Services().Get<StoreService>().GetProductPrice(*shop), bundle->Discount);
    set_text(GetObject(), "Root/outless/Discount", prices.Discount);
    set_text(GetObject(), "Root/PurchaseButton/Flag/Text", prices.Undiscounted);
    set_text(GetObject(), "Root/PurchaseButton/PriceText", prices.Price);
    fill_rewards(*bundle);
}

void EventPackWindow::fill_rewards(const vexa::BundleConfig& bundle) {
    const std::vector<int>& ids = bundle.BundleItemList;
    const std::vector<int>& counts = bundle.BundleItemCountList;
    if (ids.empty() || counts.size() < ids.size()) {
        error("bundle {0} lists {1} rewards with {2} counts: the window shows none", bundle.ShopItemId,
              ids.size(), counts.size());
        return;
    }
    add_reward(ids[0], counts[0], GetObject().Find(kHeadline));
    if (ids.size() > kMostRewards) return;  // beyond the slots only the headline shows
    const char* row = _slots == PackRewardSlots::AlwaysEight || ids.size() > 5 ? kEightSlots : kFourSlots;
    engine::Object* slots = GetObject().Find(row);
    for (std::size_t i = 1; i < ids.size(); ++i) {
        const int slot = static_cast<int>(i) - 1;
        if (!slots || slot >= slots->ChildCount()) {
            error("{0} has no slot {1} for bundle {2}'s reward", row, slot, bundle.ShopItemId);
            continue;
        }
        add_reward(ids[i], counts[i], slots->Child(slot));
    }
}

bool EventPackWindow::add_reward(int reward_id, int count, engine::Object* parent) {
    InnerActivityManager* manager = Services().Find<InnerActivityManager>();
    const vexa::GameConfigGroup* game = manager ? manager->GameConfigGroup() : nullptr;
    const vexa::RewardsConfig* reward = nullptr;
    if (game && game->RewardsConfigList)
        for (const vexa::RewardsConfig& row : *game->RewardsConfigList)
            if (row.Id == reward_id) reward = &row;
    if (!reward) {
        error("no Rewards row {0}: its cell is left out", reward_id);
        return false;
    }
    auto* cell = parent ? create_ui<vexa::BaseUI>(_reward_template, parent) : nullptr;
    if (!cell) return false;
    _rewards.emplace_back(cell);
    if (auto* icon = cell->GetObject().Find("Icon"))
        if (auto* image = icon->GetComponent<engine::Image>()) image->SetSprite("CommonAtlas", reward->Image);
    set_text(cell->GetObject(), "Text", "x" + vexa::ConfigExtension::ToRewardNumberText(reward, count));
    return true;
}

void EventPackWindow::refresh_countdown() {
    EventPackActivity* pack = Activity();
    const std::int32_t seconds = pack ? pack->CalculateRemainingSeconds() : -1;
    if (seconds < 0) return;
    if (engine::RichTextLabel* label = _time_label.Get())
        label->SetText(vexa::Utils::FormatSecondToTimeString(seconds, false));
}

void EventPackWindow::turn_clock_hand() {
    const double now = engine::Time::TimeSinceStart();
    if (now - _hand_moved_at < 1.0) return;
    _hand_moved_at = now;
    _hand_angle -= 90.f;
    if (_hand_angle <= -360.f) _hand_angle += 360.f;
    if (engine::Object* hand = _second_hand.Get())
        engine::Tweens::RotateZBy(*hand, -90.f, 0.5f)->SetEase(engine::Ease::OutBack);
}

void EventPackWindow::on_tick(float) {
    refresh_countdown();
    turn_clock_hand();
}

SpecialPackWindow::SpecialPackWindow()
    : EventPackWindow(activity_names::kSpecialPack, RewardPrefabPath, PackRewardSlots::BySize) {}
FestivalPackWindow::FestivalPackWindow()
    : EventPackWindow(activity_names::kFestivalPack, RewardPrefabPath, PackRewardSlots::BySize) {}
ChristmasPackWindow::ChristmasPackWindow()
    : EventPackWindow(activity_names::kChristmasPack, RewardPrefabPath, PackRewardSlots::AlwaysEight) {}

}  // namespace game
