/*
 * Runs an offer whose two variants are the first two rules of the config list. CheckOpen only
 * answers whether some rule could open; Open then starts the variant the caller picks, without
 * asking those conditions again. A running offer is read back through CurrentRow, which leads to
 * the row's product and from there to its bundle. The same bundle test guards opening, showing and
 * buying, so a product the window cannot fill is refused at each of these steps.
 */
#include "game/store/offers/offer_one_plus_one_activity.h"

#include <algorithm>
#include <any>

#include "framework/core/utils.h"
#include "framework/gamedata/config_extension.h"
#include "framework/gamedata/game_config_group.h"
#include "framework/gamedata/inneractivity_config_group.h"
#include "framework/ui/ui_manager.h"
#include "game/liveops/inner_activity_manager.h"
#include "game/model/services/activity_names.h"
#include "game/store/offers/offer_kind.h"
#include "game/store/offers/offer_one_plus_one_window.h"

namespace game {

OfferOnePlusOneActivity::OfferOnePlusOneActivity() {
    _activity_name = activity_names::kOnePlusOne;
    ActivityDebugDisplayName = "Offer_1+1";
    // CheckOpen refuses only above this number: at 102400 opens it still goes on to the rules, at
    // 102401 it returns false.
    _max_open_times = 102400;
}

std::vector<InnerActivityConfig> OfferOnePlusOneActivity::create_config_list() {
    const vexa::InneractivityConfigGroup* tables = OfferTables(*this);
    return tables ? PassedSublevelRules(tables->OfferOnePlusOneActivityConfigList)
                  : std::vector<InnerActivityConfig>{};
}

// Positions match the table rows because PassedSublevelRules keeps table order; reordering the
// table would swap the two variants.
const InnerActivityConfig* OfferOnePlusOneActivity::bundle_rule(std::size_t position,
                                                                const char* which) const {
    if (position < ConfigList.size()) return &ConfigList[position];
    error("the buy-one-get-one table has no row for the {0} bundle", which);
    return nullptr;
}

const InnerActivityConfig* OfferOnePlusOneActivity::GetSmallerBundle() const {
    return bundle_rule(0, "smaller");
}
const InnerActivityConfig* OfferOnePlusOneActivity::GetBiggerBundle() const {
    return bundle_rule(1, "bigger");
}

bool OfferOnePlusOneActivity::CheckOpen(bool print_log) {
    // A run still going counts as open, so the limits and conditions below are asked only between
    // runs.
    if (CalculateRemainingSeconds() > 0) {
        on_refresh_reminder();
        return true;
    }
    InnerActivityManager* manager = ActivityManager();
    if (!manager || !GroupStorage) return false;
    const auto [latest_end, open_times] = run_totals();
    if (open_times > _max_open_times) return false;
    const std::uint64_t now = vexa::Utils::CurrentTimestamp();
    // The subtraction is unsigned: with latest_end ahead of the clock it would wrap to a huge
    // number and pass every interval. Zero makes a row with a positive interval wait instead.
    const std::uint64_t since_end = now > latest_end ? now - latest_end : 0;
    for (const InnerActivityConfig& rule : ConfigList) {
        const auto* found = GroupStorage->ActivityDataDict().Find(rule.Id);
        const vexa::ActivityDataStorage* record = found ? found->get() : nullptr;
        // A row without a stored record skips both the completed limit and the interval; only its
        // open conditions count.
        if (record) {
            if (rule.CompletedTimesLimit > 0 && record->CompletedTimes() >= rule.CompletedTimesLimit)
                continue;
            // The interval is scaled by 1000 to match the timestamps, so an OpenInterval of 60
            // needs a since_end of at least 60000. The time counts from the one latest_end,
            // whichever rule is being looked at.
            if (since_end < rule.OpenInterval * 1000) continue;
        }
        if (manager->CheckCondition(*this, rule.OpenTypeList, rule.OpenParamList, ActivityDebugDisplayName,
                                    true, rule.OpenConditionOr, print_log))
            return true;
    }
    return false;
}

void OfferOnePlusOneActivity::Open(bool bigger_bundle) {
    const InnerActivityConfig* rule = bigger_bundle ? GetBiggerBundle() : GetSmallerBundle();
    if (!rule) return;
    // A variant whose bundle the window cannot show is not offered at all: no run, no empty window.
    const auto* row = std::any_cast<const vexa::OfferOnePlusOneActivityConfig*>(&rule->OriginConfig);
    // The rule holds a pointer to its row inside a std::any, so the cast gives a pointer to that
    // pointer: null when another type is held, and the held pointer may itself be null.
    if (!row || !*row || !offerable_bundle(**row)) return;
    // A fresh record replaces the row's stored one: its open and completed counts start again.
    open_activity(*rule, nullptr);
}

const vexa::OfferOnePlusOneActivityConfig* OfferOnePlusOneActivity::CurrentRow() const {
    const InnerActivityData* run = CurrentActivity();
    return run ? run->OriginConfig<vexa::OfferOnePlusOneActivityConfig>() : nullptr;
}

const vexa::BundleConfig* OfferOnePlusOneActivity::OfferedBundle() const {
    const vexa::OfferOnePlusOneActivityConfig* row = CurrentRow();
    return row ? offerable_bundle(*row) : nullptr;
}

const vexa::BundleConfig* OfferOnePlusOneActivity::offerable_bundle(
    const vexa::OfferOnePlusOneActivityConfig& row) const {
    InnerActivityManager* manager = ActivityManager();
    const vexa::GameConfigGroup* game = manager ? manager->GameConfigGroup() : nullptr;
    if (!game) return nullptr;
    const vexa::BundleConfig* bundle =
        vexa::ConfigExtension::GetBundleConfigByShopId(*game, row.ShopConfigID);
    if (!bundle) {
        error("no Bundle row for buy-one-get-one product {0}: it is not offered", row.ShopConfigID);
        return nullptr;
    }
    // The window reads rewards 0 to 2 without a bounds check of its own and relies on this one:
    // two items are refused, three or more pass.
    if (bundle->BundleItemList.size() < kShownItems) {
        error(
            "bundle {0} holds {1} items, fewer than the {2} the buy-one-get-one window shows: it is not "
            "offered",
            bundle->ShopItemId, bundle->BundleItemList.size(), kShownItems);
        return nullptr;
    }
    return bundle;
}

ActivityWindow* OfferOnePlusOneActivity::OpenMainWindow() {
    vexa::UIManager* ui = OfferWindowManager(*this);
    auto* window = ui ? ui->OpenWindow<OfferOnePlusOneWindow>(vexa::UILayer::Common) : nullptr;
    if (window) window->Refresh();
    return window;
}

void OfferOnePlusOneActivity::OnPurchaseSuccess(const VerifiedPurchase& purchase) {
    const vexa::OfferOnePlusOneActivityConfig* row = CurrentRow();
    // The report may concern another product, so the ids are compared; without a run the row is
    // null and nothing is completed.
    if (row && row->ShopConfigID == purchase.shop_config.Id) CompleteCurrentActivity(true);
}

void OfferOnePlusOneActivity::Purchase() {
    const vexa::OfferOnePlusOneActivityConfig* row = CurrentRow();
    // The bundle is asked for again here, so a tap buys nothing when the offer could not show what
    // is being sold.
    if (row && OfferedBundle()) BuyOffer(*this, RevenuePlacement::Activity, row->ShopConfigID);
}

ActivityEntryUI* OfferOnePlusOneActivity::CreateEntryUI(vexa::UIManager& ui, const std::string& template_path,
                                                        engine::Object& column) {
    return vexa::BaseUI::Create<OfferOnePlusOneActivityEntry>(template_path, &column, ui, nullptr);
}

}  // namespace game
