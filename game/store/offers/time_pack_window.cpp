/*
 * Shows the row that the pack's current run offers and passes the buy button's tap back to the
 * pack. The window keeps no copy of the offer: pack() finds the activity anew for each refresh,
 * tap and tick, and each caller allows for null. Refresh draws the price, the rewards and the
 * first countdown, after which on_tick keeps the clock going.
 */
#include "game/store/offers/time_pack_window.h"

#include "engine/object.h"
#include "engine/ui_layout.h"
#include "framework/gamedata/config_extension.h"
#include "framework/gamedata/game_config_group.h"
#include "framework/gamedata/inneractivity_config_group.h"
#include "game/model/services/activity_names.h"
#include "game/store/offers/time_pack_activity.h"

namespace game {

namespace {

const OfferPriceNodes kPriceNodes{"Root/outless/Discount", "Root/PurchaseButton/Flag/Text",
                                  "Root/PurchaseButton/PriceText"};
// A grid of six items sits closer together than one of any other size.
constexpr float kGridSpacingOfSix = 20.f;
constexpr float kGridSpacing = 50.f;

}  // namespace

// Null when no such kind is found or when it is of another type.
TimePackActivity* TimePackWindow::pack() {
    return dynamic_cast<TimePackActivity*>(find_kind(activity_names::kTimePack));
}

void TimePackWindow::on_create() {
    AnimateAndCloseOutside(*this);
    register_button("Root/CloseButton", [this] { Close(); });
    register_button("Root/PurchaseButton", [this] {
        if (TimePackActivity* offer = pack()) offer->Purchase();
    });
    bind_clock("Root/Clock");
    close_on_any_purchase();
}

void TimePackWindow::Refresh() {
    // Old cells go first, so a repeated Refresh does not add a second set beside them.
    clear_reward_cells();
    TimePackActivity* offer = pack();
    const vexa::TimePackActivityConfig* row = offer ? offer->OfferedRow() : nullptr;
    const vexa::GameConfigGroup* game = game_tables();
    const vexa::ShopConfig* shop =
        row && game ? vexa::ConfigExtension::GetShopConfig(*game, row->ShopConfigID) : nullptr;
    const vexa::BundleConfig* bundle =
        row && game ? vexa::ConfigExtension::GetBundleConfigByShopId(*game, row->ShopConfigID) : nullptr;
    // Both rows are needed, as the price line draws on the two together. The countdown below is
    // shown either way.
    if (!shop || !bundle) {
        error("no Shop or Bundle row for the time pack's offer: the window shows none");
    } else {
        show_price_line(*shop, *bundle, kPriceNodes);
        fill_rewards(*bundle);
    }
    show_countdown(remaining_seconds());
}

void TimePackWindow::fill_rewards(const vexa::BundleConfig& bundle) {
    const std::vector<int>& ids = bundle.BundleItemList;
    const std::vector<int>& counts = bundle.BundleItemCountList;
    const std::size_t items = ids.size();
    const std::string template_path(RewardPrefabPath);
    // Exactly one of places and grid is looked for. The grid serves every count other than 3 and
    // 5.
    engine::Object* places = items == 5   ? GetObject().Find("Root/Reward5")
                             : items == 3 ? GetObject().Find("Root/Reward3")
                                          : nullptr;
    engine::Object* grid = places ? nullptr : GetObject().Find("Root/Reward");
    // Set on each fill, so a bundle of four after one of six gets the wide spacing back.
    if (auto* layout = grid ? grid->GetComponent<engine::GridLayoutGroup>() : nullptr)
        layout->SetSpacing({items == 6 ? kGridSpacingOfSix : kGridSpacing, 0.f});
    for (std::size_t i = 0; i < items; ++i) {
        // A count list that falls short counts the item once.
        const int count = i < counts.size() ? counts[i] : 1;
        engine::Object* parent = grid;
        if (places) {
            // Item i goes into child i; an item beyond the last place is logged and left out while
            // the others are still shown.
            parent =
                static_cast<int>(i) < places->ChildCount() ? places->Child(static_cast<int>(i)) : nullptr;
            if (!parent) error("the time pack window has no place {0} for bundle {1}", i, bundle.ShopItemId);
        }
        if (parent) add_reward_cell(template_path, ids[i], count, parent);
    }
}

std::int32_t TimePackWindow::remaining_seconds() {
    TimePackActivity* offer = pack();
    // Without a pack the clock gets -1, which differs from a run that has just reached 0.
    return offer ? offer->CalculateRemainingSeconds() : -1;
}

void TimePackWindow::on_tick(float) { tick_clock(remaining_seconds()); }

}  // namespace game
