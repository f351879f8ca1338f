/*
 * Runs a pass from start to grace period: it sums tier costs, turns stored progress into a level,
 * and hands out tier and final box rewards. The run's record is the lasting truth, holding
 * progress, purchase and claims. The level, percent and final box lists are derived from it, so
 * RefreshProgress must run after progress changes before they are read. Reading and claiming go
 * through CurActivity, which may be an ended run, while new experience goes to the current run
 * alone. Derived passes supply the tiers, the reopen state and the level event.
 */
#include "game/events/battle_pass/battle_pass_core.h"

#include <algorithm>

#include "framework/analytics/item_change_param.h"
#include "framework/framework.h"
#include "framework/gamedata/game_config_group.h"
#include "framework/gamedata/inneractivity_config_group.h"
#include "game/liveops/inner_activity_manager.h"
#include "game/model/game_event_manager.h"
#include "game/model/zarn_currency_manager.h"

namespace game {

namespace {

constexpr std::int32_t kNone = static_cast<std::int32_t>(ActivitySubStatus::None);
constexpr std::int32_t kWaitClaim = static_cast<std::int32_t>(ActivitySubStatus::WaitClaim);
constexpr std::int32_t kClaimed = static_cast<std::int32_t>(ActivitySubStatus::Claimed);

// Every status except Unopened and Opening counts as ended, so a status added later would too.
bool is_ended(std::int32_t status) {
    return status != static_cast<std::int32_t>(InnerActivity::ActivityStatus::Unopened) &&
           status != static_cast<std::int32_t>(InnerActivity::ActivityStatus::Opening);
}

}  // namespace

vexa::UIManager* pass_ui_manager(const InnerActivity& activity) {
    InnerActivityManager* manager = activity.ActivityManager();
    vexa::Framework* framework = manager ? manager->Framework() : nullptr;
    return framework ? framework->UIManager() : nullptr;
}

const vexa::InneractivityConfigGroup* BattlePassCore::activity_tables() const {
    InnerActivityManager* manager = ActivityManager();
    return manager ? manager->InneractivityConfigGroup() : nullptr;
}

const vexa::GameConfigGroup* BattlePassCore::game_tables() const {
    InnerActivityManager* manager = ActivityManager();
    return manager ? manager->GameConfigGroup() : nullptr;
}

// ---- start and clean-up ----

bool BattlePassCore::accept_tiers(const std::vector<BattlePassTier>& tiers) const {
    // RefreshProgress starts from the second tier, _tiers[1], so a single row is not enough.
    if (tiers.size() < 2) {
        error("{0}: the table holds {1} tiers, at least 2 are needed; the pass stays shut", _activity_name,
              tiers.size());
        return false;
    }
    // The final tier's cost is the step of the endless loop in RefreshProgress; with 0 that loop
    // would not end.
    if (tiers.back().Experience <= 0) {
        error("{0}: the final tier {1} costs {2} experience, more than 0 is needed; the pass stays shut",
              _activity_name, tiers.back().Id, tiers.back().Experience);
        return false;
    }
    return true;
}

engine::Task BattlePassCore::on_init(vexa::ParamList param_list) {
    // The notice of the ended run was given before this start, so its grace period is over and a
    // new run may begin.
    if (ReopenState() == ReopenBPState::HasNotice) SetReopenState(ReopenBPState::CanReOpen);
    if (auto* hub = Services().Find<GameEventManager>()) {
        _hub = hub;
        _level_event_id = subscribe_level_event(*hub);
    }
    std::vector<BattlePassTier> tiers = build_tiers();
    _tiers = accept_tiers(tiers) ? std::move(tiers) : std::vector<BattlePassTier>{};
    totalExperienceDict.clear();
    std::int32_t sum = 0;
    for (const BattlePassTier& tier : _tiers) {
        sum += tier.Experience;
        // Holds the experience needed from the start of the run, not the tier's own cost: Ids 1,
        // 2, 3 with costs 0, 100, 150 give 0, 100, 250.
        totalExperienceDict[tier.Id] = sum;
    }
    // A refused table leaves the pass without a rule, so it never opens.
    co_await InnerActivity::on_init(std::move(param_list));
    if (_tiers.empty()) ConfigList.clear();
    co_await engine::NextFrame{};  // hands the base start's end to the module start first
    // Has to come before RefreshProgress, which in a grace period reads the ended run found here.
    RefresLastActivity();
    RefreshProgress();
}

engine::Task BattlePassCore::on_cleanup() {
    // Disconnected before the base clean-up, so a level won meanwhile no longer reaches the pass;
    // a hub that is already gone is skipped.
    if (GameEventManager* hub = _hub.Get()) unsubscribe_level_event(*hub, _level_event_id);
    _hub = nullptr;
    co_await InnerActivity::on_cleanup();
}

// ---- runs and the grace period ----

const InnerActivityData* BattlePassCore::CurActivity() const {
    // In a grace period the ended run is the one shown, claimed from and bought for. The pointer
    // leads into LastActivity, which on_closed and RefresLastActivity overwrite, so don't keep it
    // across them.
    if (ReopenState() != ReopenBPState::CanReOpen && LastActivity) return &*LastActivity;
    return CurrentActivity();
}

vexa::ActivityDataStorage* BattlePassCore::shown_record() const {
    const InnerActivityData* run = CurActivity();
    return run ? run->Storage.get() : nullptr;
}

void BattlePassCore::on_opened() {
    curConfig = _tiers.empty() ? nullptr : &_tiers.front();
    // Ends any grace period, so CurActivity turns from the ended run to the new one.
    SetReopenState(ReopenBPState::CanReOpen);
    curExperience = 0;
    curPercent = 0.f;
    level = 0;
}

// The run must have a record; on_closed tests that first. A run without a purchase enters grace
// even with nothing to claim, a bought one only while a reward waits.
bool BattlePassCore::enters_grace(const InnerActivityData& run) {
    return !run.Storage->IsPurchase() || check_any_reward_wait_claim(run);
}

void BattlePassCore::on_closed(const InnerActivityData& data) {
    if (!data.Storage || !enters_grace(data)) return;
    // Stored before the state changes, so that whoever reacts to NeedNotice already finds the
    // ended run through CurActivity.
    LastActivity = data;
    SetReopenState(ReopenBPState::NeedNotice);
}

// Only the reopen state and the records are saved, so after a restart the ended run is put
// together again from them.
void BattlePassCore::RefresLastActivity() {
    if (ReopenState() == ReopenBPState::CanReOpen) return;
    LastActivity.reset();
    if (!GroupStorage) return;
    for (const auto& [id, record] : GroupStorage->ActivityDataDict()) {
        if (!record || !is_ended(record->Status())) continue;
        // A run needs its rule as well as its record, so records whose Id has no rule now are
        // passed over. With a refused table the rule list is empty and no ended run is found.
        const auto rule =
            std::find_if(ConfigList.begin(), ConfigList.end(),
                         [id = id](const InnerActivityConfig& config) { return config.Id == id; });
        if (rule != ConfigList.end()) LastActivity = InnerActivityData{*rule, record};  // the last one wins
    }
}

// ---- tiers ----

std::int32_t BattlePassCore::GetTotalExperience(std::int32_t key) {
    if (const auto it = totalExperienceDict.find(key); it != totalExperienceDict.end()) return it->second;
    const BattlePassTier* final_tier = finalConfig();
    // An Id that the table lacks, at or below the final one, gives 0, which any progress reaches.
    if (!final_tier || key <= final_tier->Id) return 0;
    // Each level past the final tier costs as much as the final tier. With final Id 3, total 250
    // and cost 150, key 5 gives 250 + 150 * 2 = 550. The result is kept in the dictionary, which
    // on_init clears when the tiers are built again.
    const std::int32_t total =
        totalExperienceDict[final_tier->Id] + final_tier->Experience * (key - final_tier->Id);
    totalExperienceDict[key] = total;
    return total;
}

ActivitySubStatus BattlePassCore::GetStatus(const BattlePassTier& config, bool isNormal,
                                            const InnerActivityData* data) {
    // No run given means the one now shown. The call is not a pure query: it writes WaitClaim into
    // the record once a tier is reached.
    if (!data) data = CurActivity();
    if (!data || !data->Storage) return ActivitySubStatus::None;
    // The regular pass pays its final tier through the final box only.
    if (_endless && finalConfig() && config.Id == finalConfig()->Id) return ActivitySubStatus::None;
    vexa::ActivityDataStorage& record = *data->Storage;
    // The free track uses the first dictionary, the paid track the second. The second also holds
    // the final box's levels, keyed by level number from the final Id upwards.
    auto& track = isNormal ? record.SubStatusDict() : record.SubStatusDict2();
    // Tested before progress, so a claimed tier is never offered again.
    if (track.EnsureGetValue(config.Id) == kClaimed) return ActivitySubStatus::Claimed;
    // Progress equal to the total is enough. At 250 with a total of 250 the free reward waits,
    // while the paid one stays None until the purchase and then waits at once.
    const bool reached =
        record.Progress() >= GetTotalExperience(config.Id) && (isNormal || record.IsPurchase());
    if (!reached) return ActivitySubStatus::None;
    track.Set(config.Id, kWaitClaim);
    return ActivitySubStatus::WaitClaim;
}

std::vector<RewardData> BattlePassCore::CreateRewardDataList(const BattlePassTier& config,
                                                             bool isNormal) const {
    const vexa::GameConfigGroup* tables = game_tables();
    // A named empty list lets `rows` refer to the table itself; a temporary here would force a
    // copy.
    static const std::vector<vexa::RewardsConfig> kNoRows;
    const auto& rows = tables && tables->RewardsConfigList ? *tables->RewardsConfigList : kNoRows;
    return isNormal
               ? RewardData::CreateList(config.RewardList, config.RewardCountList, rows, false)
               : RewardData::CreateList(config.BetterRewardList, config.BetterRewardCountList, rows, false);
}

bool BattlePassCore::TryClaimReward(const BattlePassTier& config, std::vector<RewardData>& reward_list,
                                    bool& all_reward_claimed, bool isNormal) {
    reward_list.clear();
    all_reward_claimed = false;
    // WaitClaim is given only for a run with a record, which is why the record below is used
    // without a null check. A second claim of the same tier stops here.
    if (GetStatus(config, isNormal, nullptr) != ActivitySubStatus::WaitClaim) return false;
    reward_list = CreateRewardDataList(config, isNormal);
    // Claimed first: the wallet's listeners may ask the pass again.
    vexa::ActivityDataStorage* record = shown_record();
    (isNormal ? record->SubStatusDict() : record->SubStatusDict2()).Set(config.Id, kClaimed);
    GrantRewards(reward_list);
    // Asked after the claim is stored, so the reminder goes out with the last waiting reward.
    on_refresh_reminder();
    return true;
}

void BattlePassCore::GrantRewards(const std::vector<RewardData>& rewards) {
    if (auto* wallet = Services().Find<ZarnCurrencyManager>())
        wallet->AddRewardList(
            rewards, vexa::ItemChangeParam(vexa::ItemReason::REASON_ACTIVITY, _activity_name), GetWay::Free);
    else
        error("{0}: no wallet, {1} rewards are not granted", _activity_name, rewards.size());
}

bool BattlePassCore::check_any_reward_wait_claim(const InnerActivityData& data) {
    for (const BattlePassTier& tier : _tiers) {
        if (GetStatus(tier, true, &data) == ActivitySubStatus::WaitClaim) return true;
        if (GetStatus(tier, false, &data) == ActivitySubStatus::WaitClaim) return true;
    }
    // GetStatus answers None for the final tier of an endless pass, so what waits in the final box
    // has to be asked for here.
    return !canGetRewardList.empty();
}

bool BattlePassCore::check_any_reward_wait_claim() {
    const InnerActivityData* run = CurActivity();
    if (!run) return !canGetRewardList.empty();
    // A copy: the shown run may change while it is judged (a grace state set by a listener).
    const InnerActivityData shown = *run;
    return check_any_reward_wait_claim(shown);
}

// Gives the first tier in table order with a waiting reward on either track, then the final tier
// if only the box has something, then the tier being climbed, and 0 before there is one.
std::int32_t BattlePassCore::check_any_reward_wait_claim_level() {
    for (const BattlePassTier& tier : _tiers) {
        if (GetStatus(tier, true) == ActivitySubStatus::WaitClaim ||
            GetStatus(tier, false) == ActivitySubStatus::WaitClaim)
            return tier.Id;
    }
    if (!canGetRewardList.empty() && finalConfig()) return finalConfig()->Id;
    return curConfig ? curConfig->Id : 0;
}

void BattlePassCore::on_refresh_reminder() { HasReminder = check_any_reward_wait_claim(); }

// ---- progress ----

void BattlePassCore::RefreshProgress() {
    const InnerActivityData* run = CurActivity();
    if (!run || !run->Storage || _tiers.size() < 2) return;
    const std::int32_t p = run->Storage->Progress();
    curConfig = &_tiers[1];
    for (std::size_t i = 0; i < _tiers.size(); ++i) {
        // The last row is skipped because it has no next tier to climb. Later matches overwrite
        // earlier ones, so the highest reached tier counts. With totals 0, 100, 250 and progress
        // 130, tier 2 is reached, tier 3 is current, and 30 of its 150 are done, or 0.2.
        if (p < GetTotalExperience(_tiers[i].Id) || i + 1 >= _tiers.size()) continue;
        curExperience = p - GetTotalExperience(_tiers[i].Id);
        curConfig = &_tiers[i + 1];
        curPercent = curConfig->Experience > 0
                         ? static_cast<float>(curExperience) / static_cast<float>(curConfig->Experience)
                         : 0.f;
    }
    // The level is the tier being climbed, not the last one reached; CanPopNotice subtracts 1 for
    // that reason.
    level = curConfig->Id;
    const BattlePassTier& final_tier = _tiers.back();
    if (_endless && curConfig == &final_tier) {
        const std::int32_t cost = final_tier.Experience;  // above 0: the table was checked
        // Goes on from the final total in steps of its cost. With total 250, cost 150 and progress
        // 600, it passes 250, 400 and 550, leaving level 6 with 50 of 150. Because of the strict
        // comparison, progress 400 stays on level 4 at 100% instead of starting level 5 at 0.
        for (std::int32_t a = GetTotalExperience(final_tier.Id); a < p; a += cost) {
            curExperience = p - a;
            curPercent = static_cast<float>(p - a) / static_cast<float>(cost);
            ++level;
        }
    }
    // Needs the level worked out above, and the reminder below needs the lists filled here, so the
    // three steps keep this order.
    RefreshCanGetReward(CurActivity());
    on_refresh_reminder();
}

void BattlePassCore::RefreshCanGetReward(const InnerActivityData* data) {
    // The final box belongs to the paid track, so an unbought run collects nothing here.
    if (!data || !data->Storage || !data->Storage->IsPurchase()) return;
    canGetIdList.clear();
    canGetRewardList.clear();
    canGetRewardCountList.clear();
    const BattlePassTier* final_tier = finalConfig();
    if (!final_tier || level < final_tier->Id) return;
    vexa::ActivityDataStorage& record = *data->Storage;
    // Includes the level still being climbed, which the progress test below sorts out. With final
    // Id 3, totals 250, 400, 550, 700 and progress 600, level 6 is current and levels 3, 4 and 5
    // are collected.
    for (std::int32_t k = final_tier->Id; k <= level; ++k) {
        const std::int32_t state = record.SubStatusDict2().EnsureGetValue(k);
        if (state == kClaimed) continue;
        // A level already marked WaitClaim was reached at an earlier refresh, so it skips the test
        // and is collected again.
        if (state == kNone) {
            if (record.Progress() < GetTotalExperience(k)) continue;
            record.SubStatusDict2().Set(k, kWaitClaim);
        }
        // Each level pays the final tier's first paid reward, one entry per level. The three lists
        // grow together, so the same index means the same level in each.
        canGetRewardList.push_back(final_tier->BetterRewardList.empty() ? 0
                                                                        : final_tier->BetterRewardList[0]);
        canGetRewardCountList.push_back(
            final_tier->BetterRewardCountList.empty() ? 1 : final_tier->BetterRewardCountList[0]);
        canGetIdList.push_back(k);
    }
}

std::vector<RewardData> BattlePassCore::GetRewardList() {
    const vexa::GameConfigGroup* tables = game_tables();
    static const std::vector<vexa::RewardsConfig> kNoRows;
    // Built before the lists are cleared, as it reads them. Nothing reaches the wallet here; the
    // caller receives the rewards, already marked as claimed.
    std::vector<RewardData> list = RewardData::CreateList(
        canGetRewardList, canGetRewardCountList,
        tables && tables->RewardsConfigList ? *tables->RewardsConfigList : kNoRows, false);
    canGetRewardList.clear();
    canGetRewardCountList.clear();
    if (vexa::ActivityDataStorage* record = shown_record())
        for (std::int32_t id : canGetIdList) record->SubStatusDict2().Set(id, kClaimed);
    // Comes after the lists are emptied, since a filled list alone keeps the reminder on.
    on_refresh_reminder();
    return list;
}

void BattlePassCore::add_progress(std::int32_t experience) {
    // CurrentActivity on purpose of the rule that an ended run in its grace period gains no more
    // experience.
    const InnerActivityData* run = CurrentActivity();
    if (!run || !run->Storage) return;
    run->Storage->SetProgress(run->Storage->Progress() + experience);
}

// ---- notices, animation and the scheduler slot ----

bool BattlePassCore::CanPopNotice() {
    const InnerActivityData* run = CurrentActivity();
    const BattlePassTier* final_tier = finalConfig();
    if (!run || !run->Storage || !final_tier) return false;
    // Counts only levels already passed, and none beyond the final tier: with final Id 3, level 3
    // gives 2 and level 6 gives 3.
    const std::int32_t m = std::min(level - 1, final_tier->Id);
    if (m < 1) return false;
    const std::vector<std::int32_t> listed = popup_level_list();
    auto& used = run->Storage->PopupStatusList();
    bool added = false;
    // Asking uses the notice up. The loop marks every listed level passed so far instead of
    // stopping at the first, so a jump over several gives one notice, and the next call answers
    // false until another listed level is passed.
    for (std::int32_t i = 1; i <= m; ++i) {
        if (std::find(listed.begin(), listed.end(), i) == listed.end() || used.Contains(i)) continue;
        used.Add(i);
        added = true;
    }
    return added;
}

ActivityEntryUI* BattlePassCore::CreateEntryUI(vexa::UIManager& ui, const std::string& template_path,
                                               engine::Object& column) {
    // A derived pass that sets no maker gets the base entry.
    return _make_entry ? _make_entry(ui, template_path, column)
                       : InnerActivity::CreateEntryUI(ui, template_path, column);
}

float BattlePassCore::SchedulerProgress() {
    RefreshProgress();
    // The percent can pass 1 when progress exceeds the final tier without endless levels, hence
    // the cap. In a grace period without a current run the slot shows 0, although the refresh
    // above worked on the ended run.
    return CurrentActivity() ? std::min(curPercent, 1.f) : 0.f;
}

void BattlePassCore::InitSchedulerUI(const SchedulerUIInit& init_callback) {
    if (init_callback) init_callback(_scheduler_template, [](vexa::BaseUI*) {});
}

}  // namespace game
