/*
 * Shows one pack offer: its price line, a headline reward with up to eight more, a countdown and a
 * buy button. The window keeps only the activity's name and looks the activity up whenever it
 * needs the rung, the time left or a purchase. on_create wires the nodes and buttons but shows no
 * offer, so Refresh has to follow it. The concrete windows differ in activity name, reward
 * template and slot rule.
 */
#include "game/store/offers/event_pack_window.h"

#include "engine/object.h"
#include "engine/rect_transform.h"
#include "framework/gamedata/config_extension.h"
#include "framework/gamedata/game_config_group.h"
#include "game/liveops/inner_activity_manager.h"
#include "game/model/services/activity_names.h"
#include "game/store/offers/event_pack_activity.h"

namespace game {

namespace {

constexpr const char* kRoot = "Root";
// The headline reward and the two slot rows of the others.
constexpr const char* kHeadline = "Root/Diamond";
constexpr const char* kFourSlots = "Root/Reward4";
constexpr const char* kEightSlots = "Root/Reward8";
// One headline plus the eight slots of the larger row.
constexpr std::size_t kMostRewards = 9;
const OfferPriceNodes kPriceNodes{"Root/outless/Discount", "Root/PurchaseButton/Flag/Text",
                                  "Root/PurchaseButton/PriceText"};

}  // namespace

EventPackWindow::EventPackWindow(std::string_view activity_name, std::string_view reward_template,
                                 PackRewardSlots slots)
    : _activity_name(activity_name), _reward_template(reward_template), _slots(slots) {}

// Null when the manager or the activity is missing, or when the activity found under the name is
// not a pack; callers check for it. The cast lets const methods such as remaining_seconds reach
// the services.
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
    // The activity is looked up on each press instead of being captured, so the handler holds no
    // pointer that could go stale.
    register_button("Root/PurchaseButton", [this] {
        if (EventPackActivity* pack = Activity()) pack->Purchase();
    });
    bind_clock("Root/Clock");
    // Any purchase the store reports closes the window, of this pack's products or not.
    close_on_any_purchase();
}

// Old cells go first, or a second Refresh would add its rewards to them. The countdown is set here
// so the clock is right before the first tick.
void EventPackWindow::Refresh() {
    clear_reward_cells();
    fill();
    show_countdown(remaining_seconds());
}

std::int32_t EventPackWindow::remaining_seconds() const {
    EventPackActivity* pack = Activity();
    return pack ? pack->CalculateRemainingSeconds() : -1;
}

void EventPackWindow::fill() {
    EventPackActivity* pack = Activity();
    const PackRung* rung = pack ? pack->ShownRung() : nullptr;
    const vexa::GameConfigGroup* game = game_tables();
    const vexa::ShopConfig* shop =
        rung && game ? vexa::ConfigExtension::GetShopConfig(*game, rung->ShopConfigID) : nullptr;
    const vexa::BundleConfig* bundle =
        rung && game ? vexa::ConfigExtension::GetBundleConfigByShopId(*game, rung->ShopConfigID) : nullptr;
    // Both rows are needed, so a missing run, rung or table also ends here. Refresh has already
    // cleared the reward cells, so none of an earlier offer's remain.
    if (!shop || !bundle) {
        error("no Shop or Bundle row for the rung of {0}: the window shows no offer", _activity_name);
        return;
    }
    show_price_line(*shop, *bundle, kPriceNodes);
    fill_rewards(*bundle);
}

void EventPackWindow::fill_rewards(const vexa::BundleConfig& bundle) {
    const std::vector<int>& ids = bundle.BundleItemList;
    const std::vector<int>& counts = bundle.BundleItemCountList;
    // The two lists are matched by index, so too few counts would be read past the end; surplus
    // counts are ignored.
    if (ids.empty() || counts.size() < ids.size()) {
        error("bundle {0} lists {1} rewards with {2} counts: the window shows none", bundle.ShopItemId,
              ids.size(), counts.size());
        return;
    }
    add_reward_cell(_reward_template, ids[0], counts[0], GetObject().Find(kHeadline));
    if (ids.size() > kMostRewards) return;  // beyond the slots only the headline shows
    // By size, five rewards are a headline plus four and fit the small row; six need the large
    // one.
    const char* row = _slots == PackRewardSlots::AlwaysEight || ids.size() > 5 ? kEightSlots : kFourSlots;
    engine::Object* slots = GetObject().Find(row);
    for (std::size_t i = 1; i < ids.size(); ++i) {
        // Reward 0 is the headline, so reward 1 goes into slot 0.
        const int slot = static_cast<int>(i) - 1;
        // A missing row or slot costs only the reward meant for it: it is logged and the loop goes
        // on.
        if (!slots || slot >= slots->ChildCount()) {
            error("{0} has no slot {1} for bundle {2}'s reward", row, slot, bundle.ShopItemId);
            continue;
        }
        add_reward_cell(_reward_template, ids[i], counts[i], slots->Child(slot));
    }
}

// The time left is asked from the activity each tick instead of being counted down from the frame
// time, so it can't drift.
void EventPackWindow::on_tick(float) { tick_clock(remaining_seconds()); }

SpecialPackWindow::SpecialPackWindow()
    : EventPackWindow(activity_names::kSpecialPack, RewardPrefabPath, PackRewardSlots::BySize) {}
FestivalPackWindow::FestivalPackWindow()
    : EventPackWindow(activity_names::kFestivalPack, RewardPrefabPath, PackRewardSlots::BySize) {}
// Uses the large row at any size, so even three rewards fill its first two slots.
ChristmasPackWindow::ChristmasPackWindow()
    : EventPackWindow(activity_names::kChristmasPack, RewardPrefabPath, PackRewardSlots::AlwaysEight) {}

}  // namespace game
