/*
 * Opens timed runs of a pack, fixes at the opening which table row the player is offered, and
 * completes the run when a product of the table is bought. CheckOpen weighs the highest passed
 * sublevel against the open conditions and a stored list of used levels. Once a run starts,
 * on_opened writes the position found by chosen_row into its record. OfferedRow reads that
 * position back for the window and for Purchase, so the offer stays the same for the length of the
 * run.
 */
#include "game/store/offers/time_pack_activity.h"

#include <algorithm>

#include "framework/gamedata/common_storage.h"
#include "framework/gamedata/cook_storage.h"
#include "framework/gamedata/inneractivity_config_group.h"
#include "framework/ui/ui_manager.h"
#include "game/liveops/inner_activity_manager.h"
#include "game/model/services/activity_names.h"
#include "game/store/offers/offer_kind.h"
#include "game/store/offers/time_pack_window.h"

namespace game {

TimePackActivity::TimePackActivity() {
    _activity_name = activity_names::kTimePack;
    ActivityDebugDisplayName = "限时礼包";
}

// Points into the loaded tables and owns nothing; null when the tables or this list are absent.
// Callers fetch it anew each time and do not keep it.
const std::vector<vexa::TimePackActivityConfig>* TimePackActivity::rows() const {
    const vexa::InneractivityConfigGroup* tables = OfferTables(*this);
    return tables && tables->TimePackActivityConfigList ? &*tables->TimePackActivityConfigList : nullptr;
}

// An empty result leaves no rule to open by, and CheckOpen then answers false.
std::vector<InnerActivityConfig> TimePackActivity::create_config_list() {
    const std::vector<vexa::TimePackActivityConfig>* table = rows();
    if (!table || table->empty()) return {};
    // One rule from the first row, under which every run is kept: any listed condition opens it, and
    // the same conditions open it again with no pause and no limit.
    const vexa::TimePackActivityConfig& first = table->front();
    InnerActivityConfig rule;
    rule.Id = first.Id;
    rule.OpenTypeList = first.OpenTypeList;
    rule.OpenParamList = first.OpenParamList;
    rule.OpenConditionOr = true;
    rule.ReopenTypeList = first.OpenTypeList;
    rule.ReopenParamList = first.OpenParamList;
    rule.ReopenConditionOr = true;
    rule.OpenDuration = first.OpenDuration;
    rule.EnableReopen = true;
    rule.SetOriginConfig(&first);
    return {rule};
}

// Answers whether a run is on after the call, opening one if it can. The check for remaining time
// comes first, so levels passed during a run are not used up by it.
bool TimePackActivity::CheckOpen(bool print_log) {
    if (CalculateRemainingSeconds() > 0) {
        on_refresh_reminder();
        return true;
    }
    InnerActivityManager* manager = ActivityManager();
    const vexa::CookStorage* cook = manager ? manager->Storage().get() : nullptr;
    if (!manager || !cook || !GroupStorage || ConfigList.empty()) return false;
    const std::int32_t level = cook->RealMaxLevel();
    auto& used = GroupStorage->TimePackLevelList();
    const InnerActivityConfig rule = ConfigList.front();
    std::shared_ptr<vexa::ActivityDataStorage> record;
    if (const auto* found = GroupStorage->ActivityDataDict().Find(rule.Id)) record = *found;
    // The two branches differ in when the level is marked. Once a record exists it is marked
    // before the conditions are tested, so a failed test still spends it; before the first run it
    // is marked only after they hold. With 1031 and 2031 listed, 1021 leaves no trace at the
    // start, but 1032 is spent after a first run.
    if (record) {
        if (used.Contains(level)) return false;
        // From here on this level value is used up, whether or not the pack opens at it.
        used.Add(level);
        if (!manager->CheckCondition(*this, rule.ReopenTypeList, rule.ReopenParamList,
                                     ActivityDebugDisplayName, true, rule.ReopenConditionOr, print_log))
            return false;
        open_activity(rule, record);
        return true;
    }
    if (!manager->CheckCondition(*this, rule.OpenTypeList, rule.OpenParamList, ActivityDebugDisplayName, true,
                                 rule.OpenConditionOr, print_log))
        return false;
    // The list is stored apart from the records, so it can hold this level even when there is no
    // record.
    if (used.Contains(level)) return false;
    used.Add(level);
    open_activity(rule, nullptr);
    return true;
}

// The result may lie past the end of the table, since only the middle row is tested here.
// OfferedRow does the final range check.
int TimePackActivity::chosen_row() const {
    const std::vector<vexa::TimePackActivityConfig>* table = rows();
    InnerActivityManager* manager = ActivityManager();
    if (!table || table->empty() || !manager) return 0;
    // The three of the level reached: the last listing of the highest completed level, else the first.
    const std::vector<std::int32_t>& listed = table->front().OpenParamList;
    const std::int32_t level = manager->Storage() ? manager->Storage()->MaxLevel() : 0;
    // Searching from the back finds the last listing. For {1031, 2031} and level 2031, rend - last
    // is 2, so three is 1; for 1031 the distance is 1 and three is 0.
    const auto last = std::find(listed.rbegin(), listed.rend(), level);
    const int three = last == listed.rend() ? 0 : static_cast<int>(listed.rend() - last) - 1;
    const std::uint64_t paid = manager->CommonStorage() ? manager->CommonStorage()->RevenueUSDCents() : 0;
    if (paid == 0) return 3 * three;
    const std::size_t middle = static_cast<std::size_t>(3 * three + 1);
    if (middle >= table->size()) {
        error("the time pack table has no row {0} for a paying player's threshold", middle);
        return static_cast<int>(middle);
    }
    // A threshold below 0 is one no total stays under.
    const std::int32_t threshold = (*table)[middle].money;
    // The sign is tested before the cast, because a negative threshold turned unsigned would
    // become huge and put every payer below it. A total equal to the threshold counts as reached:
    // with 500, a total of 499 stays on the middle row and 500 moves to the next.
    const bool below = threshold > 0 && paid < static_cast<std::uint64_t>(threshold);
    return static_cast<int>(middle) + (below ? 0 : 1);
}

void TimePackActivity::on_opened() {
    const InnerActivityData* run = CurrentActivity();
    if (!run || !run->Storage) return;
    const int row = chosen_row();
    // Kept in the run's record, so money spent or levels completed later do not change the offer.
    run->Storage->SetConfigChooseId(row);
    log("time pack offers row {0}", row);
}

const vexa::TimePackActivityConfig* TimePackActivity::OfferedRow() const {
    const InnerActivityData* run = CurrentActivity();
    const std::vector<vexa::TimePackActivityConfig>* table = rows();
    if (!run || !run->Storage || !table) return nullptr;
    const std::int32_t position = run->Storage->ConfigChooseId();
    // The sign is tested first, as the cast would turn a negative position into a very large
    // index.
    if (position < 0 || static_cast<std::size_t>(position) >= table->size()) {
        error("the time pack table has no row {0} to offer", position);
        return nullptr;
    }
    return &(*table)[static_cast<std::size_t>(position)];
}

ActivityWindow* TimePackActivity::OpenMainWindow() {
    vexa::UIManager* ui = OfferWindowManager(*this);
    TimePackWindow* window = ui ? ui->OpenWindow<TimePackWindow>(vexa::UILayer::Common) : nullptr;
    // The window draws nothing of the run by itself on creation, so it is filled here right after
    // opening.
    if (window) window->Refresh();
    return window;
}

void TimePackActivity::OnPurchaseSuccess(const VerifiedPurchase& purchase) {
    const std::vector<vexa::TimePackActivityConfig>* table = rows();
    if (!CurrentActivity() || !table) return;
    const int id = purchase.shop_config.Id;
    // Matched against every row and not just the offered one, so a product of another three also
    // ends the run.
    if (std::any_of(table->begin(), table->end(),
                    [id](const vexa::TimePackActivityConfig& row) { return row.ShopConfigID == id; }))
        CompleteCurrentActivity(true);
}

void TimePackActivity::Purchase() {
    if (const vexa::TimePackActivityConfig* row = OfferedRow())
        BuyOffer(*this, RevenuePlacement::Activity, row->ShopConfigID);
}

}  // namespace game
