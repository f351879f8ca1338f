/*
 * Maps an open-ended run of node ids onto the gift table, draws a reward set per node and claims
 * nodes directly or through a store purchase. Claimed ids, the highest claimed id and the node
 * being bought live in the run's own record; drawn sets live in the cook storage. A free claim
 * goes straight to TryClaimReward. A paid one starts in Purchase, which stores the node, and ends
 * in OnPurchaseSuccess, which claims it. RefreshLoopInfo has to run before GetConfigById is used.
 */
#include "game/events/mini/gift_car_activity.h"

#include <algorithm>

#include "framework/analytics/revenue_param.h"
#include "framework/gamedata/cook_storage.h"
#include "framework/gamedata/game_config_group.h"
#include "framework/gamedata/inneractivity_config_group.h"
#include "framework/ui/ui_manager.h"
#include "game/events/mini/gift_car_window.h"
#include "game/events/mini/mini_event_common.h"
#include "game/liveops/inner_activity_manager.h"
#include "game/model/services/activity_names.h"
#include "game/model/services/game_random.h"
#include "game/model/services/monetisation_services.h"
#include "game/rewards/claim_reward_window.h"

namespace game {

namespace {
constexpr std::int32_t kClaimed = static_cast<std::int32_t>(ActivitySubStatus::Claimed);
}  // namespace

GiftCarActivity::GiftCarActivity() {
    _activity_name = activity_names::kGiftCar;
    ActivityDebugDisplayName = "礼包小汽车";
}

const vexa::InneractivityConfigGroup* GiftCarActivity::ConfigGroup() const {
    return mini_events::ActivityTables(*this);
}

const std::vector<vexa::GiftCarActivityConfig>& GiftCarActivity::Rows() const {
    return mini_events::RowsOf(ConfigGroup(), &vexa::InneractivityConfigGroup::GiftCarActivityConfigList);
}

vexa::CookStorage* GiftCarActivity::cook() const {
    InnerActivityManager* manager = ActivityManager();
    return manager ? manager->Storage().get() : nullptr;
}

engine::Task GiftCarActivity::on_init(vexa::ParamList param_list) {
    // Set before the base initialises: with both bounds still 0, GetConfigById would take node 1
    // as past the table, map it to row 0 and return null.
    RefreshLoopInfo();
    co_await InnerActivity::on_init(std::move(param_list));
}

void GiftCarActivity::RefreshLoopInfo() {
    loopStartIndex = 0;
    loopEndIndex = 0;
    const std::vector<vexa::GiftCarActivityConfig>& rows = Rows();
    const auto loop = std::find_if(rows.begin(), rows.end(), [](const auto& row) { return row.loop == 1; });
    // The bounds are row Ids, not vector positions. GetConfigById subtracts 1 from an Id to index
    // the table, so Ids must count 1, 2, 3 in table order.
    if (loop != rows.end()) loopStartIndex = loop->Id;
    if (!rows.empty()) loopEndIndex = rows.back().Id;
}

std::vector<InnerActivityConfig> GiftCarActivity::create_config_list() {
    if (Rows().empty()) {
        warning("create_config_list: no {0} rows; the event never opens", _activity_name);
        return {};
    }
    // One config opens the whole event, scheduled by the first row alone; the level, duration and
    // weekdays of later rows are not read here.
    const vexa::GiftCarActivityConfig& first = Rows().front();
    InnerActivityConfig config =
        mini_events::WeekdayRule(first.Id, first.UnlockLevel, first.Duration, first.WeeklyOpenDayList, false);
    config.SetOriginConfig(&first);
    return {config};
}

void GiftCarActivity::on_opened() {
    // The loop below overwrites the table's own nodes, but choices for nodes past the table would
    // carry over from the last run, as GetRewardId keeps an entry it finds.
    if (vexa::CookStorage* storage = cook()) storage->CarGiftActivityRewardDict().Clear();
    for (const vexa::GiftCarActivityConfig& row : Rows()) AddRandomReward(row.Id);
}

const vexa::GiftCarActivityConfig* GiftCarActivity::GetConfigById(int id) const {
    const std::vector<vexa::GiftCarActivityConfig>& rows = Rows();
    const int end = loopEndIndex;
    const int start = loopStartIndex;
    int row_id = id;
    if (id > end) {
        // Past the table the nodes cycle through E - S rows: S, S + 1, ... E - 2, then E; row E - 1
        // is not repeated.
        const int r = end == start ? id - end : (id - end) % (end - start);
        // With S = 5 and E = 10, nodes 11 to 14 give r = 1 to 4 and rows 5 to 8, node 15 gives r =
        // 0 and row 10, and node 16 is back at row 5. The end == start case above avoids a modulo
        // by zero.
        row_id = r == 0 ? end : start + r - 1;
    }
    // Catches ids below 1 too. Without a loop row S is 0, so with E = 10 node 11 maps to row 0 and
    // is refused here.
    if (row_id < 1 || row_id > static_cast<int>(rows.size())) {
        error(
            "GetConfigById: node {0} maps to no row of the {1} rows (looping from {2}): nothing is shown for "
            "it",
            id, rows.size(), start);
        return nullptr;
    }
    return &rows[static_cast<std::size_t>(row_id - 1)];
}

void GiftCarActivity::AddRandomReward(int id) {
    const vexa::GiftCarActivityConfig* row = GetConfigById(id);
    vexa::CookStorage* storage = cook();
    if (!row || !storage) return;
    if (row->RewardList.empty()) {
        error("AddRandomReward: row {0} has no reward sets", row->Id);
        return;
    }
    const auto with_zero = std::find_if(row->RewardList.begin(), row->RewardList.end(), [](const auto& set) {
        return std::find(set.begin(), set.end(), 0) != set.end();
    });
    // Sets from the first one containing a 0 onwards stay out of the draw: of {3, 4}, {5, 6}, {0},
    // {7} only the first two count. If the very first set has a 0, set 0 is stored without a draw.
    const int count = static_cast<int>(with_zero - row->RewardList.begin());
    const int choice = count == 0 ? 0 : Services().Get<GameRandom>().Range(0, count);
    // Keyed by node id, not row->Id, so nodes repeating the same row each keep their own choice.
    storage->CarGiftActivityRewardDict().Set(id, choice);
}

int GiftCarActivity::GetRewardId(int id) {
    vexa::CookStorage* storage = cook();
    if (!storage) return -1;
    // An existing choice is not redrawn, so the set a node shows is the one it later grants. The
    // draw may store nothing, hence the separate lookup after it.
    if (!storage->CarGiftActivityRewardDict().ContainsKey(id)) AddRandomReward(id);
    const std::int32_t* choice = storage->CarGiftActivityRewardDict().Find(id);
    return choice ? *choice : -1;
}

bool GiftCarActivity::HasReceive(int id) const {
    const InnerActivityData* run = CurrentActivity();
    if (!run || !run->Storage) return false;
    const std::int32_t* state = run->Storage->SubStatusDict().Find(id);
    return state && *state == kClaimed;
}

void GiftCarActivity::SetStatus(int id) {
    const InnerActivityData* run = CurrentActivity();
    if (!run || !run->Storage) return;
    run->Storage->SubStatusDict().Set(id, kClaimed);
    // Progress is the highest claimed id, not a count: claiming node 4 and then node 2 leaves it
    // at 4.
    if (id > run->Storage->Progress()) run->Storage->SetProgress(id);
}

int GiftCarActivity::GetShowProgress() const {
    const InnerActivityData* run = CurrentActivity();
    // No id above Progress is claimed, so the ids up to Progress + 5 hold at least five open ones,
    // enough for a full train. A fresh run gives 6, that is ids 1 to 5.
    return (run && run->Storage ? run->Storage->Progress() : 0) + 6;
}

std::vector<RewardData> GiftCarActivity::CreateRewardDataList(const vexa::GiftCarActivityConfig& row,
                                                              int configId) {
    const int set = GetRewardId(configId);
    // Covers both the -1 of GetRewardId and a stored index beyond the row's present sets.
    if (set < 0 || set >= static_cast<int>(row.RewardList.size())) {
        error("CreateRewardDataList: node {0} has no reward set", configId);
        return {};
    }
    static const std::vector<int> kNoCounts;
    const auto at = static_cast<std::size_t>(set);
    return mini_events::Rewards(*this, row.RewardList[at],
                                at < row.RewardCountList.size() ? row.RewardCountList[at] : kNoCounts, false);
}

bool GiftCarActivity::TryClaimReward(const vexa::GiftCarActivityConfig& row,
                                     std::vector<RewardData>& reward_list, bool& all_reward_claimed,
                                     int configId) {
    all_reward_claimed = false;
    reward_list = CreateRewardDataList(row, configId);
    mini_events::Grant(*this, reward_list);
    SetStatus(configId);
    return true;
}

void GiftCarActivity::Purchase(int id) {
    const InnerActivityData* run = CurrentActivity();
    const vexa::GiftCarActivityConfig* row = GetConfigById(id);
    if (!run || !run->Storage || !row || row->ShopConfigID == 0 || HasReceive(id)) return;
    // Stored before the store is called, because OnPurchaseSuccess learns the node only from this
    // field.
    run->Storage->SetConfigChooseId(id);
    const vexa::ActivityParam activity(_activity_name, false, "", 0);
    Services().Get<StoreService>().Purchase(
        row->ShopConfigID, MakeRevenueParam(RevenuePlacement::Activity, row->ShopConfigID, &activity));
}

int GiftCarActivity::PendingNode() const {
    const InnerActivityData* run = CurrentActivity();
    return run && run->Storage ? run->Storage->ConfigChooseId() : 0;
}

void GiftCarActivity::OnPurchaseSuccess(const VerifiedPurchase& purchase) {
    const int pending = PendingNode();
    const vexa::GiftCarActivityConfig* row = pending != 0 ? GetConfigById(pending) : nullptr;
    if (!row || row->ShopConfigID != purchase.shop_config.Id || HasReceive(pending)) return;
    // Comes after the node, shop id and claim checks, so a purchase that does not match the
    // pending node is not taken here.
    if (!take_purchase_once(purchase)) return;
    // The run and its storage exist here, since PendingNode gives a non-zero id only when both do.
    CurrentActivity()->Storage->SetConfigChooseId(0);
    std::vector<RewardData> rewards;
    bool all = false;
    TryClaimReward(*row, rewards, all, pending);
    // A connected listener is the open window, which shows the rewards itself; going on would open
    // a second reward window.
    if (!OnNodePurchased.Empty()) {
        OnNodePurchased.Emit(pending, rewards);
        return;
    }
    // Without the window the node is claimed all the same, and its rewards shown.
    vexa::UIManager* ui = mini_events::UI(*this);
    if (auto* window = ui ? ui->OpenWindow<ClaimRewardWindow>(vexa::UILayer::Common) : nullptr)
        window->Init(std::move(rewards), nullptr, nullptr);
}

ActivityWindow* GiftCarActivity::OpenMainWindow() {
    vexa::UIManager* ui = mini_events::UI(*this);
    return ui ? ui->OpenWindow<GiftCarWindow>(vexa::UILayer::Common) : nullptr;
}

bool GiftCarActivity::try_open_notification_window(ActivityWindow*& window) {
    window = nullptr;
    const InnerActivityData* run = CurrentActivity();
    if (!run || !run->Storage) return false;
    if (run->Storage->PopupTimes() == 0) {
        window = OpenMainWindow();
        return window != nullptr;
    }
    return HasReminder && TryPopupMainWindow(window, true);
}

}  // namespace game
