/*
 * Fills the gift's window once, when it is created: the run's points give the tier, the tier's row
 * gives a shop id, and that id leads to the shop and bundle rows for price and contents. After
 * that, ticks update only the clock. A lookup that fails leaves out its own part, and the rest is
 * still filled in.
 */
#include "game/events/mini/magic_gift_window.h"

#include <string>

#include "engine/object.h"
#include "engine/skeleton_animation.h"
#include "engine/ui_image.h"
#include "engine/ui_text.h"
#include "framework/gamedata/config_extension.h"
#include "framework/gamedata/game_config_group.h"
#include "framework/gamedata/inneractivity_config_group.h"
#include "game/events/mini/magic_gift_activity.h"
#include "game/events/mini/mini_event_panels.h"
#include "game/liveops/inner_activity_manager.h"

namespace game {

namespace {

const OfferPriceNodes kPriceNodes{"Root/InfoBg/Discount/Text", "Root/InfoBg/PurchaseButton/Flag/Text",
                                  "Root/InfoBg/PurchaseButton/Text"};
constexpr const char* kRewardRow = "Root/InfoBg/rewardBg/Reward";
constexpr const char* kThreeSlots = "Root/InfoBg/rewardBg/Reward3";

void set_text(engine::Object& root, const char* path, const std::string& value) {
    if (engine::Object* node = root.Find(path))
        if (auto* label = node->GetComponent<engine::RichTextLabel>()) label->SetText(value);
}

}  // namespace

MagicGiftActivity* MagicGiftWindow::Activity() const {
    auto* manager = const_cast<MagicGiftWindow*>(this)->Services().Find<InnerActivityManager>();
    return manager ? manager->GetActivity<MagicGiftActivity>() : nullptr;
}

void MagicGiftWindow::on_create() {
    mini_events::BindRoot(*this);
    register_button("Root/CloseButton", [this] { Close(); });
    register_button("Root/InfoBg/PurchaseButton", [this] {
        // Passes no tier: Purchase works it out again from the run's points when the button is
        // tapped.
        if (MagicGiftActivity* gift = Activity()) gift->Purchase();
    });
    bind_clock("Root/ClockBg/Clock");
    MagicGiftActivity* gift = Activity();
    const MagicGiftProgress progress = gift ? gift->GetCurProgress() : MagicGiftProgress{};
    // Tiers count from 1 and rows from 0. A missing activity or an empty table leaves the tier at
    // 1 and the row null, and then neither bundle nor shop is looked up.
    const auto at = static_cast<std::size_t>(progress.tier - 1);
    const vexa::MagicGiftActivityConfig* tier =
        gift && at < gift->Rows().size() ? &gift->Rows()[at] : nullptr;
    const vexa::GameConfigGroup* game = game_tables();
    const vexa::BundleConfig* bundle =
        tier && game ? vexa::ConfigExtension::GetBundleConfigByShopId(*game, tier->ShopConfigID) : nullptr;
    const vexa::ShopConfig* shop =
        tier && game ? vexa::ConfigExtension::GetShopConfig(*game, tier->ShopConfigID) : nullptr;
    if (bundle && shop) {
        fill_items(*bundle);
        show_price_line(*shop, *bundle, kPriceNodes);
    } else {
        error("no Shop or Bundle row for the magic gift's tier {0}: the window shows no pack", progress.tier);
    }
    if (auto* figure = find_component<engine::SkeletonAnimation>("Root/GiftFigure", nullptr, false)) {
        // The tier number ends the animation's name, so tier 2 needs one ending in 2. Update(0)
        // then applies the pose at once, without advancing time.
        figure->SetAnimation(0, std::string(GiftAnimation) + std::to_string(progress.tier), true);
        figure->Update(0.f);
    }
    set_text(GetObject(), "Root/InfoBg/Diamond/Text", "x" + std::to_string(tier ? tier->DiamondCount : 0));
    // The target is 0 when there is no activity or table, or when the tier's own count is 0.
    // Testing it here also keeps a zero divisor out of the bar's fraction.
    const bool max = progress.target == 0;
    set_text(
        GetObject(), "Root/Table/Current/Text",
        max ? std::string("max") : std::to_string(progress.current) + "/" + std::to_string(progress.target));
    if (auto* bar = find_component<engine::Image>("Root/Table/ProgressBg/ProgressBar", nullptr, false))
        bar->SetFillAmount(max ? 1.f
                               : static_cast<float>(progress.current) / static_cast<float>(progress.target));
    show_countdown(gift ? gift->CalculateRemainingSeconds() : -1);
    if (engine::Object* badges = GetObject().Find("Root/InfoBg/GemAmountImage"))
        for (int i = 0; i < badges->ChildCount(); ++i) badges->Child(i)->SetActive(i == progress.tier - 1);
    // Any purchase closes it; the run, told first by the engine, is already complete by then.
    close_on_any_purchase();
}

void MagicGiftWindow::fill_items(const vexa::BundleConfig& bundle) {
    const std::vector<int>& ids = bundle.BundleItemList;
    const std::vector<int>& counts = bundle.BundleItemCountList;
    const std::string cell(RewardPrefabPath);
    // Four entries are taken as the diamonds plus three items, for the layout with fixed slots;
    // any other number goes cell by cell into the common row.
    const bool three_slots = ids.size() == 4;
    engine::Object* row = GetObject().Find(three_slots ? kThreeSlots : kRewardRow);
    for (std::size_t k = 0; k < ids.size(); ++k) {
        // Diamonds get no cell, since on_create writes their amount into a label of its own.
        if (ids[k] == kDiamondReward) continue;
        // When the count list is shorter than the item list, the remaining items get a count of 1.
        const int count = k < counts.size() ? counts[k] : 1;
        if (!three_slots) {
            add_reward_cell(cell, ids[k], count, row);
            continue;
        }
        // The three slots hold the items after the diamonds, which a pack of four must lead with.
        const int slot = static_cast<int>(k) - 1;
        // With the diamonds at k = 0, items 1 to 3 go to slots 0 to 2. If the diamonds stood at k
        // = 1, item 0 would get slot -1 and be reported instead of placed.
        if (!row || slot < 0 || slot >= row->ChildCount()) {
            error("bundle {0}: item {1} has no slot of the three (a pack of four leads with reward {2})",
                  bundle.ShopItemId, k, kDiamondReward);
            continue;
        }
        add_reward_cell(cell, ids[k], count, row->Child(slot));
    }
}

void MagicGiftWindow::on_tick(float) {
    MagicGiftActivity* gift = Activity();
    tick_clock(gift ? gift->CalculateRemainingSeconds() : -1);
}

}  // namespace game
