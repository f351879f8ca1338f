/*
 * Runs a chain of savings banks, one per table row, where each later bank depends on the one
 * before it. A run starts at the row's RewardBegan, AddReward raises the stored progress by a
 * random drop up to RewardEnd, and buying the row's product completes the run. The amount lives in
 * the run's storage record and the limits in the table row, so most methods need both and do
 * nothing without a run. The kind also installs itself as the pay-out window service, through
 * which the reward window is opened.
 */
#include "game/store/offers/piggy_bank_activity.h"

#include <algorithm>

#include "framework/core/utils.h"
#include "framework/gamedata/inneractivity_config_group.h"
#include "framework/ui/ui_manager.h"
#include "game/liveops/inner_activity_manager.h"
#include "game/model/reward_data.h"
#include "game/model/services/activity_names.h"
#include "game/model/services/game_random.h"
#include "game/store/offers/offer_kind.h"
#include "game/store/offers/piggy_bank_entry.h"
#include "game/store/offers/piggy_bank_small_windows.h"
#include "game/store/offers/piggy_bank_window.h"

namespace game {

namespace {

// The open conditions of the chain: the highest passed sublevel, the previous row's run completed
// at least once, and the previous row's latest run succeeded (or was completed long ago).
constexpr std::int32_t kPassedSublevel = 1;
constexpr std::int32_t kCompletedOnce = 9;
constexpr std::int32_t kLatestSucceeded = 11;

}  // namespace

PiggyBankActivity::PiggyBankActivity() {
    _activity_name = activity_names::kPiggyBank;
    ActivityDebugDisplayName = "小猪存钱罐";
}

engine::Task PiggyBankActivity::on_init(vexa::ParamList param_list) {
    // Installed before the base init is awaited, so the service is already there while that init
    // is still under way.
    _payout_installation = Services().Install<PiggyBankPayoutWindow>(*this);
    co_await InnerActivity::on_init(std::move(param_list));
}

// Builds one rule per row, each later one tied to the Id of the row before it, so table order is
// the order of the chain. A table with a single row yields one bank with no completed limit.
std::vector<InnerActivityConfig> PiggyBankActivity::create_config_list() {
    std::vector<InnerActivityConfig> rules;
    const vexa::InneractivityConfigGroup* tables = OfferTables(*this);
    if (!tables || !tables->PiggyBankActivityConfigList) return rules;
    const std::vector<vexa::PiggyBankActivityConfig>& rows = *tables->PiggyBankActivityConfigList;
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const vexa::PiggyBankActivityConfig& row = rows[k];
        InnerActivityConfig rule;
        rule.Id = row.Id;
        rule.OpenDuration = row.Duration;
        rule.OpenInterval = row.OpenInterval;
        rule.EnableReopen = true;
        // The rule points at the row inside the loaded table; rows is a reference for that reason,
        // as a local copy would leave the pointer dangling.
        rule.SetOriginConfig(&row);
        std::vector<std::int32_t> codes{kPassedSublevel};
        rule.OpenParamList = {row.UnlockLevel};
        if (k > 0) {
            const std::int32_t previous = rows[k - 1].Id;
            // The condition codes and their parameters are parallel lists and must grow together.
            // With an UnlockLevel of 30 and a previous row Id of 7, the codes become {1, 9, 11}
            // and the parameters {30, 7, 7}.
            codes.insert(codes.end(), {kCompletedOnce, kLatestSucceeded});
            rule.OpenParamList.insert(rule.OpenParamList.end(), {previous, previous});
            // Reopened unbought, a later row needs its own latest run to have succeeded or to lie a
            // day back.
            rule.ReopenTypeList = std::vector<std::int32_t>{kLatestSucceeded};
            rule.ReopenParamList = {row.Id};
        }
        rule.OpenTypeList = std::move(codes);
        // Each bank is bought once, but the last one again and again.
        rule.CompletedTimesLimit = k + 1 < rows.size() ? 1 : 0;
        rules.push_back(std::move(rule));
    }
    return rules;
}

const vexa::PiggyBankActivityConfig* PiggyBankActivity::CurrentRow() const {
    const InnerActivityData* run = CurrentActivity();
    return run ? run->OriginConfig<vexa::PiggyBankActivityConfig>() : nullptr;
}

// Zero stands both for an empty bank and for no run or record, so callers that must tell them
// apart need CurrentRow.
int PiggyBankActivity::Savings() const {
    const InnerActivityData* run = CurrentActivity();
    return run && run->Storage ? run->Storage->Progress() : 0;
}

bool PiggyBankActivity::IsFull() const {
    const vexa::PiggyBankActivityConfig* row = CurrentRow();
    // Without the row test, a missing run with savings of 0 would have no limit to be compared
    // with.
    return row && Savings() >= row->RewardEnd;
}

void PiggyBankActivity::on_opened() {
    const InnerActivityData* run = CurrentActivity();
    const vexa::PiggyBankActivityConfig* row = CurrentRow();
    if (!run || !run->Storage || !row) return;
    // Both values start at RewardBegan, but AddReward later moves only the progress, so the
    // animated value stays behind after a drop.
    run->Storage->SetProgress(row->RewardBegan);
    run->Storage->SetAnimateProgress(row->RewardBegan);
}

void PiggyBankActivity::on_refresh_reminder() { HasReminder = IsFull(); }

// Returns the diamonds actually added, after the cap; 0 means that nothing was stored, whether for
// want of a run, a full bank or an unusable row.
int PiggyBankActivity::AddReward() {
    const InnerActivityData* run = CurrentActivity();
    const vexa::PiggyBankActivityConfig* row = CurrentRow();
    if (!run || !run->Storage || !row) return 0;
    vexa::ActivityDataStorage& record = *run->Storage;
    // The room left caps the drop: with RewardEnd 500 and progress 490, a draw of 25 adds only 10,
    // and the next call returns 0 at once.
    const int room = row->RewardEnd - record.Progress();
    if (room <= 0) return 0;
    if (!row->DropDiamond) {
        error("piggy bank row {0} has no DropDiamond: a won level drops nothing", row->Id);
        return 0;
    }
    const int low = row->DropDiamond->V1;
    const int high = row->DropDiamond->V2;
    // A range upside down, or one that could take diamonds out of the bank, is no drop at all.
    if (low > high || low < 0) {
        error("piggy bank row {0} drops from {1} to {2}, no range of diamonds: a won level drops nothing",
              row->Id, low, high);
        return 0;
    }
    // A draw of its own, from the game's seed, the moment and the bank: the next level plays as it
    // would have without it.
    const std::uint64_t salt =
        vexa::Utils::CurrentTimestamp() * 1'000'003u + static_cast<std::uint64_t>(record.Progress());
    // Equal bounds need no draw, so the random service is asked only for a real range.
    const int drawn = high > low ? Services().Get<GameRandom>().SideRange(salt, low, high) : low;
    const int dropped = std::min(drawn, room);
    record.SetProgress(std::min(record.Progress() + dropped, row->RewardEnd));
    // The reminder depends on IsFull, which reads the progress just stored, so it is renewed after
    // SetProgress and not before.
    on_refresh_reminder();
    return dropped;
}

// False tells the caller that no window came up; the reward is only shown here and the savings are
// not touched.
bool PiggyBankActivity::OpenCollect(int reward) {
    vexa::UIManager* ui = OfferWindowManager(*this);
    auto* window = ui ? ui->OpenWindow<PiggyBankCollectWindow>(vexa::UILayer::Common) : nullptr;
    if (!window) return false;
    window->Init(reward);
    return true;
}

// The bank's window stays open behind the pay-out and is closed by the handler on OnWindowClose.
// That handler captures only the UI manager, so it does not depend on this kind. Null means that
// no window opened and no handler was attached.
vexa::WindowUI* PiggyBankActivity::OpenPayoutWindow(const RewardData& reward) {
    vexa::UIManager* ui = OfferWindowManager(*this);
    auto* window = ui ? ui->OpenWindow<PiggyBankRewardWindow>(vexa::UILayer::Common) : nullptr;
    if (!window) return nullptr;
    window->Init(reward);
    // The bank's window goes with the pay-out: the bank it showed is bought.
    window->OnWindowClose.Connect([ui](vexa::WindowUI&) { ui->TryCloseWindow<PiggyBankWindow>(); });
    return window;
}

ActivityWindow* PiggyBankActivity::OpenMainWindow() {
    vexa::UIManager* ui = OfferWindowManager(*this);
    auto* window = ui ? ui->OpenWindow<PiggyBankWindow>(vexa::UILayer::Common) : nullptr;
    if (window) window->Refresh();
    return window;
}

void PiggyBankActivity::OnPurchaseSuccess(const VerifiedPurchase& purchase) {
    const vexa::PiggyBankActivityConfig* row = CurrentRow();
    // Only the running bank's own product completes it; a purchase of anything else, or one
    // reported without a run, changes nothing here.
    if (row && row->ShopConfigID == purchase.shop_config.Id) CompleteCurrentActivity(true);
}

void PiggyBankActivity::Purchase() {
    // Needs a current run but does not ask IsFull, so this call also buys a bank that still has
    // room.
    if (const vexa::PiggyBankActivityConfig* row = CurrentRow())
        BuyOffer(*this, RevenuePlacement::Activity, row->ShopConfigID);
}

ActivityEntryUI* PiggyBankActivity::CreateEntryUI(vexa::UIManager& ui, const std::string& template_path,
                                                  engine::Object& column) {
    return vexa::BaseUI::Create<PiggyBankActivityEntry>(template_path, &column, ui, nullptr);
}

}  // namespace game
