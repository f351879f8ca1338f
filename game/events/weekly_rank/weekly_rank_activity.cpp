/*
 * Runs the weekly tournament on the client, from the server's status reply to the payment of its
 * rewards. TryOpenActivity asks the server once, and OnGetServerResponse compares the replied id
 * with the saved one to start, resume or finish a tournament. Level scores go out through
 * SendPlayerInfo, and the board that RefreshPlayerInfo reads back sets the current and the old
 * rank. A finished rank waits in LastWeeklyRank, where 0 means none, a positive number a rank to
 * hand out and -1 one already taken. It must be pinned before the saved id changes, and claims are
 * marked before anything is granted.
 */
#include "game/events/weekly_rank/weekly_rank_activity.h"

#include <algorithm>
#include <charconv>
#include <limits>

#include "framework/analytics/item_change_param.h"
#include "framework/api/enum_extension.h"
#include "framework/api/proto/api/activity.pb.h"
#include "framework/core/utils.h"
#include "framework/framework.h"
#include "framework/gamedata/common_storage.h"
#include "framework/gamedata/cook_storage.h"
#include "framework/gamedata/game_config_group.h"
#include "framework/gamedata/inneractivity_config_group.h"
#include "framework/subsystem_container.h"
#include "framework/ui/ui_manager.h"
#include "game/account/api_manager.h"
#include "game/events/weekly_rank/weekly_button_entry_ui.h"
#include "game/events/weekly_rank/weekly_rank_notice_window.h"
#include "game/events/weekly_rank/weekly_rank_rules.h"
#include "game/events/weekly_rank/weekly_rank_window.h"
#include "game/liveops/activity_entry_ui.h"
#include "game/liveops/inner_activity_manager.h"
#include "game/model/game_event_manager.h"
#include "game/model/services/activity_names.h"
#include "game/model/services/game_random.h"
#include "game/model/zarn_currency_manager.h"
#include "game/model/zarn_manager.h"

namespace game {

namespace {

// Keeps the low 32 bits of a server number: 1 stays 1, and 4294967296 becomes 0.
std::int32_t cut32(std::uint64_t value) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
}

// The map id as a decimal 32-bit number; none when it is not one.
std::optional<std::int32_t> parse_map_id(const std::string& text) {
    std::int32_t value = 0;
    const char* end = text.data() + text.size();
    const auto [at, ec] = std::from_chars(text.data(), end, value);
    // The whole text has to be the number. "12" gives 12, while "12a" stops before the end, an
    // empty text has no digits and 99999999999 is out of range, so these three give none.
    if (text.empty() || ec != std::errc() || at != end) return std::nullopt;
    return value;
}

// The tournament whose result waits in `_lastWeeklyRank`: the one it names, or the saved tournament
// when it names none (as in saves from before the name was kept).
std::string result_owner(const vexa::CookStorage& storage) {
    std::string named = storage.LastWeeklyRankActivityId();
    return named.empty() ? storage.WeeklyRankActivityId() : named;
}

// A result that waits from a tournament before the saved one.
bool earlier_result_waits(const vexa::CookStorage& storage) {
    // With week-2 saved and a slot that names week-1 this is true. A slot without a name counts as
    // the saved tournament's own, so it is false there.
    return storage.LastWeeklyRank() > 0 && result_owner(storage) != storage.WeeklyRankActivityId();
}

// Makes the saved tournament's rank its waiting result, unless a result already waits or was taken,
// and names the tournament it belongs to, so that a new tournament starting afresh leaves it waiting.
void pin_result(vexa::CookStorage& storage) {
    // Rank 7 in week-1 fills an empty slot with 7 and the name week-1; a player without a rank
    // leaves it empty and unnamed. A slot of -1 matches neither branch, which keeps a taken result
    // taken.
    if (storage.LastWeeklyRank() == 0) {
        storage.SetLastWeeklyRank(storage.CurWeeklyRank());
        storage.SetLastWeeklyRankActivityId(storage.LastWeeklyRank() > 0 ? storage.WeeklyRankActivityId()
                                                                         : std::string());
    } else if (storage.LastWeeklyRank() > 0 && storage.LastWeeklyRankActivityId().empty()) {
        // Names a waiting rank that has no owner yet. This has to happen while the saved id is
        // still the one the rank was earned in, or the next tournament would count as its owner.
        storage.SetLastWeeklyRankActivityId(storage.WeeklyRankActivityId());
    }
}

// The waiting result of `owner` was taken: the saved tournament's own is then taken for good (-1); an
// earlier one's gives the slot back to the saved tournament, whose result is still to come (0).
void settle_result(vexa::CookStorage& storage, const std::string& owner) {
    // Makes a second call harmless: a claim settles the slot, and the notice's continuation then
    // settles the same owner again and finds nothing to do. It also protects a result that belongs
    // to another tournament.
    if (storage.LastWeeklyRank() <= 0 || result_owner(storage) != owner) return;
    storage.SetLastWeeklyRank(owner == storage.WeeklyRankActivityId() ? -1 : 0);
    storage.SetLastWeeklyRankActivityId(std::string());
}

// Serves both the rank reward rows and the level reward rows, since both carry RewardList and
// RewardCountList.
template <class Row>
std::vector<RewardData> rewards_of(const Row& row, const vexa::GameConfigGroup* tables) {
    // An empty list that lives for the whole program, so that the reference below stays valid when
    // the tables are absent.
    static const std::vector<vexa::RewardsConfig> none;
    const auto& rewards = tables && tables->RewardsConfigList ? *tables->RewardsConfigList : none;
    return RewardData::CreateList(row.RewardList, row.RewardCountList, rewards, false);
}

}  // namespace

// Gives null when no activity manager is registered, so callers must test the result before they
// use it.
WeeklyRankActivity* FindWeeklyRank(vexa::ServiceRegistry& services) {
    auto* manager = services.Find<InnerActivityManager>();
    return manager ? manager->GetActivity<WeeklyRankActivity>() : nullptr;
}

WeeklyRankActivity::WeeklyRankActivity() {
    _activity_name = activity_names::kWeeklyRank;
    ActivityDebugDisplayName = "每周锦标赛";
}

WeeklyRankActivity::~WeeklyRankActivity() = default;

// Turns the server's text id into the integer key of ActivityDataDict. Resuming depends on the
// same id giving the same key each time.
std::int32_t WeeklyRankActivity::StorageKeyOf(const std::string& activity_id) {
    return weekly_rank::StorageKey(std::string_view(activity_id));
}

// ---- start and clean-up ----

engine::Task WeeklyRankActivity::on_init(vexa::ParamList param_list) {
    if (auto* hub = Services().Find<GameEventManager>()) {
        // The handlers look the activity up through this reference at each event, so an event that
        // arrives after it has gone does nothing.
        engine::Ref<WeeklyRankActivity> self(this);
        // The level itself is ignored, so any completed level adds to the win streak while a run
        // is open. Two wins give 1 and 2, and a failed level sets it back to 0.
        _completed_id = hub->OnCompletedLevel.Connect([self](ZarnSublevel*) {
            WeeklyRankActivity* me = self.Get();
            if (!me || !me->CurrentActivity()) return;
            auto& record = *me->CurrentActivity()->Storage;
            record.SetProgress(record.Progress() + 1);
        });
        _failed_id = hub->OnLevelFailed.Connect([self](ZarnSublevel*) {
            WeeklyRankActivity* me = self.Get();
            if (me && me->CurrentActivity()) me->CurrentActivity()->Storage->SetProgress(0);
        });
    } else {
        warning("no event hub: the win streak is not counted");
    }
    // The three services are installed before the base start-up is awaited, so they can already be
    // found while it runs. The returned handles are kept for on_cleanup.
    _installations.push_back(Services().Install<WeeklyRankReporter>(*this));
    _installations.push_back(Services().Install<WeeklyRankLevelRewards>(*this));
    _installations.push_back(Services().Install<WeeklyRankLobby>(*this));
    co_await InnerActivity::on_init(std::move(param_list));
}

engine::Task WeeklyRankActivity::on_cleanup() {
    // The connection ids come from on_init, and both handlers are disconnected before the base
    // clean-up is awaited.
    if (auto* hub = Services().Find<GameEventManager>()) {
        hub->OnCompletedLevel.Disconnect(_completed_id);
        hub->OnLevelFailed.Disconnect(_failed_id);
    }
    _installations.clear();
    co_await InnerActivity::on_cleanup();
}

// Builds a single rule from the first table row. The other rows are not rules of their own:
// init_level pairs them one by one with the map's levels as their reward rows.
std::vector<InnerActivityConfig> WeeklyRankActivity::create_config_list() {
    const vexa::InneractivityConfigGroup* tables = ConfigGroup();
    if (!tables || !tables->WeeklyRankActivityConfigList || tables->WeeklyRankActivityConfigList->empty()) {
        error("no WeeklyRankActivity rows: the tournament has no rule");
        return {};
    }
    const vexa::WeeklyRankActivityConfig& first = tables->WeeklyRankActivityConfigList->front();
    InnerActivityConfig rule;
    rule.Id = first.Id;
    rule.OpenTypeList = std::vector<std::int32_t>{1};
    rule.OpenParamList = {first.UnlockLevel};
    // The end of a real run does not come from this duration: open_tournament writes the server's
    // end time into the run's record.
    rule.OpenDuration = 518'400;
    rule.EnableReopen = true;
    rule.ReopenConditionOr = true;
    rule.SetOriginConfig(&first);
    return {rule};
}

// ---- the activity base ----

vexa::CookStorage* WeeklyRankActivity::cook() const {
    // This and the next three getters look their object up anew at each call and give null while
    // no manager is attached. Callers therefore test the pointer each time instead of keeping it.
    InnerActivityManager* manager = ActivityManager();
    return manager ? manager->Storage().get() : nullptr;
}

vexa::CommonStorage* WeeklyRankActivity::common() const {
    InnerActivityManager* manager = ActivityManager();
    return manager ? manager->CommonStorage().get() : nullptr;
}

APIManager* WeeklyRankActivity::api() const {
    InnerActivityManager* manager = ActivityManager();
    vexa::SubsystemContainer* container = manager ? manager->Container() : nullptr;
    return container ? container->Subsystem<APIManager>() : nullptr;
}

vexa::UIManager* WeeklyRankActivity::ui() const {
    InnerActivityManager* manager = ActivityManager();
    vexa::Framework* framework = manager ? manager->Framework() : nullptr;
    return framework ? framework->UIManager() : nullptr;
}

ZarnManager* WeeklyRankActivity::zarn() const {
    return const_cast<WeeklyRankActivity*>(this)->Services().Find<ZarnManager>();
}

const vexa::InneractivityConfigGroup* WeeklyRankActivity::ConfigGroup() const {
    InnerActivityManager* manager = ActivityManager();
    return manager ? manager->InneractivityConfigGroup() : nullptr;
}

// RestaurantModes is fetched without a null path, so it has to be registered before IsOpen is
// first asked.
bool WeeklyRankActivity::in_blocking_mode() const {
    // Only the special and festival restaurant modes shut the tournament; the Christmas one does not.
    RestaurantModes& modes = const_cast<WeeklyRankActivity*>(this)->Services().Get<RestaurantModes>();
    return modes.IsSpecialMode() || modes.IsFestivalMode();
}

// Looks at the server's flag and not at the clock. Past its end time the tournament still counts
// as open until CheckActivityFinishState clears the flag, while a blocking mode only hides it and
// changes no state.
bool WeeklyRankActivity::IsOpen() { return !in_blocking_mode() && _serverWeeklyRankIsOpen == 1; }

// Refuses the automatic opening. A run opens only from OnGetServerResponse, once the server has
// named the tournament.
bool WeeklyRankActivity::CheckOpen(bool) {
    log("RankActivity: activity auto check will always return false");
    return false;
}

ActivityWindow* WeeklyRankActivity::OpenMainWindow() {
    vexa::UIManager* windows = ui();
    if (!windows) return nullptr;
    return windows->OpenWindow<WeeklyRankWindow>(vexa::UILayer::Common);
}

float WeeklyRankActivity::SchedulerProgress() { return CurrentActivity() ? 1.f : 0.f; }

void WeeklyRankActivity::InitSchedulerUI(const SchedulerUIInit& init_callback) {
    if (init_callback) init_callback("Activity/WeeklyRank/WeeklyRankScheduler", [](vexa::BaseUI*) {});
}

// Builds the tournament's own button type, whose tap can hand out a result, in place of the
// general entry button.
ActivityEntryUI* WeeklyRankActivity::CreateEntryUI(vexa::UIManager& ui, const std::string& template_path,
                                                   engine::Object& column) {
    return vexa::BaseUI::Create<WeeklyButtonEntryUI>(template_path, &column, ui, nullptr);
}

void WeeklyRankActivity::on_closed(const InnerActivityData&) {
    vexa::CookStorage* storage = cook();
    if (!storage) return;
    // A result already pending or already taken (-1) stays: setting it again would hand the same
    // tournament's reward out a second time.
    pin_result(*storage);
}

// One row with a waiting reward is enough for the reminder. Without a run GetStatus gives None for
// each row, so the result is false.
bool WeeklyRankActivity::check_any_reward_wait_claim() const {
    const vexa::InneractivityConfigGroup* tables = ConfigGroup();
    if (!tables || !tables->WeeklyRankActivityConfigList) return false;
    for (const vexa::WeeklyRankActivityConfig& row : *tables->WeeklyRankActivityConfigList)
        if (GetStatus(row) == ActivitySubStatus::WaitClaim) return true;
    return false;
}

void WeeklyRankActivity::on_refresh_reminder() { HasReminder = check_any_reward_wait_claim(); }

// ---- the server check ----

void WeeklyRankActivity::TryOpenActivity(std::function<void()> callback) {
    if (_server_asked) {
        if (callback) callback();
        return;
    }
    // Set before the client is looked up, so the question is asked at most once per activity
    // object. Later calls run their callback at once, even while the first answer is still on its
    // way.
    _server_asked = true;
    APIManager* client = api();
    if (!client) {
        warning("no API client: the tournament stays unknown");
        if (callback) callback();
        return;
    }
    log("RankActivity: query");
    engine::Ref<WeeklyRankActivity> self(this);
    // Both handlers need the one callback. Held by pointer it can be moved out inside a lambda
    // that is not mutable, which a std::function captured by value would not allow.
    auto shared = std::make_shared<std::function<void()>>(std::move(callback));
    client->Send<CGetActivityStatus, SGetActivityStatus>(
        CGetActivityStatus(),
        [self, shared](const SGetActivityStatus& reply) {
            WeeklyRankActivity* me = self.Get();
            if (!me) return;
            me->log("RankActivity: start_time {0}", reply.start_time());
            me->log("RankActivity: is_open {0}", reply.is_open());
            me->log("RankActivity: group_id {0}", reply.group_id());
            me->log("RankActivity: end_time {0}", reply.end_time());
            me->log("RankActivity: map_id {0}", reply.map_id());
            me->OnGetServerResponse(reply, std::move(*shared));
        },
        [self, shared](ErrorCode code, const std::string& message) {
            if (WeeklyRankActivity* me = self.Get())
                me->warning("RankActivity: status failed: code={0}, msg={1}", static_cast<int>(code),
                            message);
            // Runs even when the activity has gone, so that whoever waits for the answer can go on
            // after a failure.
            if (*shared) (*shared)();
        });
}

// Takes one of four ways: the tournament is closed, no id was saved yet, the saved id differs, or
// it is the same. The server fields are stored first because init_level and open_activity read
// them.
void WeeklyRankActivity::OnGetServerResponse(const SGetActivityStatus& reply,
                                             std::function<void()> callback) {
    vexa::CookStorage* storage = cook();
    // Read before anything is written, since two of the branches below replace the saved id.
    const std::string saved_id = storage ? storage->WeeklyRankActivityId() : std::string();
    _serverPlayerGroupId = reply.group_id();
    _serverWeeklyRankIsOpen = cut32(reply.is_open());
    _serverWeeklyRankStartTime = cut32(reply.start_time());
    _serverWeeklyRankEndTime = cut32(reply.end_time());
    _serverWeeklyRankMapId = reply.map_id();
    _serverWeeklyRankActivityId = reply.id();

    if (reply.is_open() != 1) {
        // hand_out_result looks only at the slot, so the rank has to be pinned before it is
        // called.
        if (storage) pin_result(*storage);
        hand_out_result(std::move(callback));
        close_activity(ActivityStatus::Completed);
        return;
    }
    // Built here from the passed marks and scores in the save. For a new tournament these are
    // still the former one's, and reset_storage builds the levels again after it has cleared them.
    init_level();
    if (!storage) {
        error("no game save: the tournament cannot keep its scores");
        if (callback) callback();
        return;
    }
    if (saved_id.empty()) {
        storage->SetWeeklyRankActivityId(reply.id());
        open_tournament();
        // Clears the per-tournament fields and rebuilds the levels, so a first tournament starts
        // from zero scores too.
        reset_storage();
        if (callback) callback();
    } else if (saved_id != reply.id()) {
        // The finished tournament's rank is pinned under its id before the fields start afresh, so that
        // it still waits when its window closes untaken or the game stops before it is taken.
        pin_result(*storage);
        // With week-1 saved at rank 7 and week-2 in the reply, the slot now holds 7 under week-1.
        // Once the id is week-2, reset_storage recognises an earlier result and leaves it in
        // place.
        storage->SetWeeklyRankActivityId(reply.id());
        hand_out_result(std::move(callback));
        open_tournament();
        reset_storage();
    } else {
        open_tournament();
        // The resumed record may hold level rewards that were earned but not taken, so the
        // reminder is worked out again.
        on_refresh_reminder();
        // An earlier tournament's result left untaken is offered again; the running one's waits for its end.
        if (earlier_result_waits(*storage))
            hand_out_result(std::move(callback));
        else if (callback)
            callback();
    }
}

void WeeklyRankActivity::open_tournament() {
    // The list is empty when the activity tables gave no rule. The function then leaves without a
    // run, and CurrentActivity must still be tested elsewhere.
    if (ConfigList.empty()) {
        error("the tournament has no rule: no run");
        return;
    }
    open_activity(ConfigList.front());
    // open_activity sets the end only on a new record, so a resumed one gets the server's end
    // here. The value is widened before it is multiplied, because 1,700,000,000 seconds in
    // milliseconds do not fit in 32 bits.
    if (CurrentActivity())
        CurrentActivity()->Storage->SetEndTimestamp(static_cast<std::uint64_t>(_serverWeeklyRankEndTime) *
                                                    1000);
    // The levels were built before the run was open, so their opening days are worked out again
    // now that it has its end time.
    refresh_level();
    // Reads the board right away, so that the player's rank can be known before the window is
    // first opened.
    RefreshPlayerInfo(nullptr);
}

// Finds or creates the record of the server's tournament and runs on it. The record is looked up
// by the tournament's id and not by the rule's, so each week gets its own.
void WeeklyRankActivity::open_activity(const InnerActivityConfig& config) {
    if (!GroupStorage) {
        error("no group record: the tournament cannot open");
        return;
    }
    const std::int32_t key = StorageKeyOf(_serverWeeklyRankActivityId);
    std::shared_ptr<vexa::ActivityDataStorage> record;
    if (const auto* found = GroupStorage->ActivityDataDict().Find(key)) record = *found;
    // A key that is stored with a null record is treated like a missing one and gets a new record.
    if (!record) {
        record = std::make_shared<vexa::ActivityDataStorage>();
        record->SetOpenTimes(1);
        record->SetStartTimestamp(vexa::Utils::CurrentTimestamp());
        record->SetStatus(static_cast<std::int32_t>(ActivityStatus::Opening));
        record->SetEndTimestamp(static_cast<std::uint64_t>(_serverWeeklyRankEndTime) * 1000);
        // The save and the run are given the same shared record, which is entered in the
        // dictionary before the run resumes on it.
        GroupStorage->ActivityDataDict().Set(key, record);
    }
    resume_activity(config, record);
    // Reached for a resumed record as well, so listeners hear of the opening each time the run is
    // taken up, not just when the tournament is new.
    if (auto* hub = Services().Find<GameEventManager>(); hub && !hub->OnActivityOpened.Empty())
        hub->OnActivityOpened.Emit(this);
    SendActivityEvent(vexa::ActivityBI::ACTIVITY_EVENT_OPEN, false);
}

void WeeklyRankActivity::reset_storage() {
    log("本次锦标赛随机地图：{0}", _serverWeeklyRankMapId);
    vexa::CookStorage* storage = cook();
    if (!storage) return;
    storage->PassedWeeklyRankLevels().Clear();
    storage->WeeklyRankLevelScores().Clear();
    storage->SetCurWeeklyRankBotAScore(0);
    storage->SetCurWeeklyRankBotBScore(0);
    // A rank still waiting from an earlier tournament survives the reset. Otherwise the slot goes
    // back to 0, which also lifts a -1, so that the new tournament can pin its own result.
    if (!earlier_result_waits(*storage)) {
        storage->SetLastWeeklyRank(0);
        storage->SetLastWeeklyRankActivityId(std::string());
    }
    storage->SetCurWeeklyRank(0);
    storage->SetCurWeeklyRankScore(0);
    storage->SetOldWeeklyRank(0);
    storage->SetOldWeeklyRankScore(0);
    storage->SetBotScoreChangeCountToday(0);
    // A change time of 0 lies far in the past, so the gap test lets the bots move as soon as the
    // new tournament has a changed score.
    storage->SetOldBotScoreChangeTimeStamp(0);
    // The marks and scores are gone from the save by now, so the levels built here start unpassed
    // and with a score of 0.
    init_level();
}

// ---- levels ----

void WeeklyRankActivity::init_level() {
    // Emptied before the tests below, so that an early return leaves no levels instead of those of
    // another map.
    _levels.clear();
    const std::optional<std::int32_t> map = parse_map_id(_serverWeeklyRankMapId);
    if (!map) {
        error("the tournament's map id {0} is not a number: no levels", _serverWeeklyRankMapId);
        return;
    }
    ZarnManager* model = zarn();
    const vexa::GameConfigGroup* game_tables = model ? model->GameConfigGroup() : nullptr;
    const vexa::InneractivityConfigGroup* tables = ConfigGroup();
    if (!model || !game_tables || !game_tables->WeeklyranklevelConfigList || !tables ||
        !tables->WeeklyRankActivityConfigList) {
        error("no tournament tables: no levels");
        return;
    }
    const vexa::CookStorage* storage = cook();
    // Whole days, rounded down: 518,399 seconds are 5 days and not 6.
    const std::int32_t days_left = CalculateRemainingSeconds() / 86'400;
    const auto& activity_rows = *tables->WeeklyRankActivityConfigList;
    // Counts only the rows of this map, so its first level pairs with the first activity row
    // whatever rows of other maps come before it.
    int k = 0;
    for (const vexa::WeeklyranklevelConfig& row : *game_tables->WeeklyranklevelConfigList) {
        if (row.MapId != *map) continue;
        // Each level needs an activity row for its id and reward. When they run out, the levels
        // built so far stay in the list.
        if (k >= static_cast<int>(activity_rows.size())) {
            error("map {0} has more tournament levels than tournament rows: the build stops", *map);
            return;
        }
        const vexa::WeeklyRankActivityConfig& activity_row = activity_rows[static_cast<size_t>(k)];
        bool passed = false;
        std::int32_t score = 0;
        if (storage) {
            // Passed marks and scores are keyed by the activity row's Id and not by the level's
            // position. A missing entry means not passed, and for the score 0.
            if (const bool* p = storage->PassedWeeklyRankLevels().Find(activity_row.Id)) {
                passed = *p;
                log("weeklyRanklevel: {0}, passed = {1}", activity_row.Id, passed);
            }
            if (const std::int32_t* s = storage->WeeklyRankLevelScores().Find(activity_row.Id)) {
                score = *s;
                log("weeklyRanklevel: {0}, score = {1}", activity_row.Id, score);
            }
        }
        _levels.push_back(std::make_shared<ZarnWeeklyRankLevel>(
            *model, weekly_rank::InitDaysUntilOpen(days_left, k), passed, score, row, activity_row));
        ++k;
    }
}

// Changes only how many days each level still waits. The level objects stay the same, so their
// scores, their passed marks and the pointers that others hold are kept.
void WeeklyRankActivity::refresh_level() {
    const std::int32_t days_left = CalculateRemainingSeconds() / 86'400;
    for (std::size_t k = 0; k < _levels.size(); ++k)
        _levels[k]->Refresh(weekly_rank::RefreshDaysUntilOpen(days_left, static_cast<int>(k)));
}

std::shared_ptr<ZarnWeeklyRankLevel> WeeklyRankActivity::GetLevel(int id) const {
    // Level ids start at 1: with five levels, id 5 is index 4, while 0 and 6 give null.
    if (id < 1 || id > static_cast<int>(_levels.size())) return nullptr;
    return _levels[static_cast<size_t>(id - 1)];
}

std::pair<WeeklyRankLevelState, std::string> WeeklyRankActivity::GetLevelStatus(int id) const {
    const std::shared_ptr<ZarnWeeklyRankLevel> level = GetLevel(id);
    if (!level) return {WeeklyRankLevelState::Close, std::string()};
    return level->GetState();
}

std::int32_t WeeklyRankActivity::GetScoreByLevelId(int levelId) const {
    const std::shared_ptr<ZarnWeeklyRankLevel> level = GetLevel(levelId);
    return level ? level->GetScore() : 0;
}

std::uint64_t WeeklyRankActivity::GetTotalScore() const {
    std::uint64_t total = 0;
    // Scores of 0 or less are left out, because a negative one would turn into a huge number when
    // cast to unsigned: -1 would become 18446744073709551615.
    for (const auto& level : _levels)
        if (level->GetScore() > 0) total += static_cast<std::uint64_t>(level->GetScore());
    return total;
}

// Searches from the highest id down, stepping over ids without a level, and falls back to 1 when
// nothing is open.
int WeeklyRankActivity::GetLastOpenLevel() const {
    for (int id = kLevelCount; id >= 1; --id)
        if (auto level = GetLevel(id); level && !level->IsClosed()) return id;
    return 1;
}

// Gives 1 as well when each open level is passed, which the result alone does not tell.
// GetRecommendedLevel asks IsAllOpenLevelPassed first for that reason.
int WeeklyRankActivity::GetLastOpenAndUnPassedLevel() const {
    for (int id = kLevelCount; id >= 1; --id)
        if (auto level = GetLevel(id); level && !level->IsClosed() && !level->IsPassed()) return id;
    return 1;
}

bool WeeklyRankActivity::IsAllOpenLevelPassed() const {
    // Closed levels do not count against the answer, and an empty list counts as passed.
    return std::all_of(_levels.begin(), _levels.end(),
                       [](const auto& level) { return level->IsClosed() || level->IsPassed(); });
}

int WeeklyRankActivity::GetRecommendedLevel() const {
    // With levels 1 to 3 open and only 3 passed this gives 2; once all three are passed it gives
    // 3. Without any levels it ends at 1.
    return IsAllOpenLevelPassed() ? GetLastOpenLevel() : GetLastOpenAndUnPassedLevel();
}

// ---- score, leaderboard and bots ----

void WeeklyRankActivity::SendPlayerInfo() {
    vexa::CookStorage* storage = cook();
    APIManager* client = api();
    if (!storage || !client) {
        warning("no save or no API client: the score is not sent");
        return;
    }
    // The total is worked out from the levels at each sending and replaces the score in the save,
    // so the request and the save agree.
    storage->SetCurWeeklyRankScore(GetTotalScore());
    const vexa::CommonStorage* account = common();
    CUpdateRankActivity request;
    request.set_group_id(_serverPlayerGroupId);
    request.set_player_name(account ? account->PlayerName() : std::string());
    request.set_score(storage->CurWeeklyRankScore());
    request.set_avatar_id(account ? account->PlayerPortrait() : std::string());
    request.set_score_a(storage->CurWeeklyRankBotAScore());
    request.set_score_b(storage->CurWeeklyRankBotBScore());
    log(" c.Score :{0} - c.AvatarId {1} - c.GroupId {2} - c.PalyerName {3} - c.ScoreA {4} - c.ScoreB {5}",
        request.score(), request.avatar_id(), request.group_id(), request.player_name(), request.score_a(),
        request.score_b());
    engine::Ref<WeeklyRankActivity> self(this);
    client->Send<CUpdateRankActivity, SUpdateRankActivity>(
        request,
        [self](const SUpdateRankActivity&) {
            if (WeeklyRankActivity* me = self.Get()) {
                me->log("SUpdateRankActivity Success");
                // The board is read again only after the server has taken the score, so the rank
                // that comes back reflects it.
                me->RefreshPlayerInfo(nullptr);
            }
        },
        [self](ErrorCode code, const std::string& message) {
            if (WeeklyRankActivity* me = self.Get())
                me->error("error SUpdateRankActivity rank: msg:{0}, code:{1} ", message,
                          vexa::EnumExtension::CodeName(code));
        });
}

// Reads the group's board and derives the player's ranks from it. `call` runs only after a good
// answer: without a client or after an error nobody is called back.
void WeeklyRankActivity::RefreshPlayerInfo(std::function<void()> call) {
    APIManager* client = api();
    if (!client) {
        warning("no API client: the leaderboard is not read");
        return;
    }
    CListRankActivity request;
    request.set_group_id(_serverPlayerGroupId);
    engine::Ref<WeeklyRankActivity> self(this);
    client->Send<CListRankActivity, SListRankActivity>(
        request,
        [self, call = std::move(call)](const SListRankActivity& reply) {
            WeeklyRankActivity* me = self.Get();
            if (!me) return;
            me->log("收到活动列表接口");
            me->log("s2c.Players.Count：{0}", reply.players_size());
            for (const PlayerRankInfo& p : reply.players())
                me->log(
                    "s2c.Players.Score：{0} - s2c.Players.AvatarId：{1}s2c.Players.AvatarFrameId：{2} - "
                    "s2c.Players.GroupId：{3} - s2c.Players.PlayerId：{4} - s2c.Players.PlayerName：{5} - "
                    "s2c.Players.PlayerGroupId：{6}",
                    p.score(), p.avatar_id(), p.avatar_frame_id(), p.group_id(), p.player_id(),
                    p.player_name(), p.player_group_id());
            std::vector<PlayerRankInfo> fresh(reply.players().begin(), reply.players().end());
            weekly_rank::SortLeaderboard(fresh);
            // The last board becomes the old one for comparison. When there was none, or it was
            // empty, the new board serves as both and no movement shows.
            me->_infoOldList = me->_infoList.empty() ? fresh : me->_infoList;
            me->_infoList = std::move(fresh);
            const vexa::CommonStorage* account = me->common();
            // Player ids are matched against this value; without an account it is 0.
            const std::uint64_t player = account ? account->PlayerID() : 0;
            if (vexa::CookStorage* storage = me->cook()) {
                // A board without the player keeps the rank and entry it had.
                if (const int rank = weekly_rank::PositionOf(me->_infoList, player); rank > 0) {
                    storage->SetCurWeeklyRank(rank);
                    // A copy and not a pointer into `_infoList`, which the next answer replaces.
                    // Ranks start at 1, hence the index one lower.
                    me->_my_info =
                        std::make_unique<PlayerRankInfo>(me->_infoList[static_cast<size_t>(rank - 1)]);
                }
                // If the player was seventh on the last board and is third on this one, the save
                // now holds 3 as current and 7 as old, and the window can show the move.
                if (const int old = weekly_rank::PositionOf(me->_infoOldList, player); old > 0)
                    storage->SetOldWeeklyRank(old);
            }
            if (call) call();
        },
        [self](ErrorCode code, const std::string& message) {
            if (WeeklyRankActivity* me = self.Get())
                me->error("发送活动接口: code={0}, msg={1}", vexa::EnumExtension::CodeName(code), message);
        });
}

// Null until a board that contains the player has arrived.
const PlayerRankInfo* WeeklyRankActivity::MyInfo() const { return _my_info.get(); }

int WeeklyRankActivity::GetRankByScore(std::uint64_t score) const {
    return weekly_rank::RankByScore(_infoList, score);
}

void WeeklyRankActivity::OnWindowOpen() {
    // The test also records the change as made, so when it passes the new bot scores must follow
    // at once. Sending comes last because the request carries them.
    if (!CheckNeedBotScoreChange()) return;
    ChangeBotScore();
    SendPlayerInfo();
}

// Decides whether the bots may move and, if so, uses up one of the day's changes. It is no plain
// query: a second call with the same score gives false.
bool WeeklyRankActivity::CheckNeedBotScoreChange() {
    if (!IsOpen()) {
        log("Rank is not open, no need to update bot.");
        return false;
    }
    vexa::CookStorage* storage = cook();
    if (!storage) return false;
    const std::uint64_t now = vexa::Utils::CurrentTimestamp();
    // Done before the count is read below, so that the first call on a new day has the full number
    // of changes again.
    if (weekly_rank::IsDaySpan(storage->OldBotScoreChangeTimeStamp(), now)) {
        log("跨天");
        storage->SetBotScoreChangeCountToday(0);
    }
    // Compares with the score at the bots' last move and not with the last one sent, so they stay
    // still while the player gains nothing.
    const bool score_changed = storage->OldWeeklyRankScore() != storage->CurWeeklyRankScore();
    // Unsigned on purpose: a clock set back before the last change reads as long ago.
    const bool long_enough = now - storage->OldBotScoreChangeTimeStamp() > kBotChangeGapMs;
    const bool times_left = storage->BotScoreChangeCountToday() < kBotChangesPerDay;
    log("scoreChanged = {0}, changedMoreThan6HoursSince = {1}, timesLessThan2 = {2}",
        score_changed ? "True" : "False", long_enough ? "True" : "False", times_left ? "True" : "False");
    if (!times_left || !score_changed || !long_enough) return false;
    storage->SetBotScoreChangeCountToday(storage->BotScoreChangeCountToday() + 1);
    storage->SetOldBotScoreChangeTimeStamp(now);
    // The score is remembered here as the one the bots have answered, which is what the next call
    // compares with.
    storage->SetOldWeeklyRankScore(storage->CurWeeklyRankScore());
    log("当天变化次数:{0}，本次变化时间{1}，本次变化时玩家分数{2}", storage->BotScoreChangeCountToday(), now,
        storage->CurWeeklyRankScore());
    return true;
}

void WeeklyRankActivity::ChangeBotScore() {
    vexa::CookStorage* storage = cook();
    if (!storage) return;
    // Draws both bot scores around the player's. At 1000 points, with low former bot scores and a
    // small first-level score, bot A falls between 900 and 1030 and bot B between 1001 and 1100.
    const float x = static_cast<float>(storage->CurWeeklyRankScore());
    const auto times = [x](float factor) { return static_cast<std::uint64_t>(x * factor); };

    const std::uint64_t a_floor = times(0.9f);
    // A bot's score does not go back: a bot A that had 950 starts at 951. If it had 1050, the
    // minimum of 1051 lies above the maximum of 1030, and GetSafeRange lifts the top to meet it.
    const std::uint64_t a_min =
        storage->CurWeeklyRankBotAScore() <= a_floor ? a_floor : storage->CurWeeklyRankBotAScore() + 1;
    std::uint64_t a_max = times(1.03f);
    std::uint64_t a = GetSafeRange(a_min, a_max);
    // The rank is taken from the last board read. A bot that would lead is drawn again with a
    // lower top, 1010 for 1000 points, and one in tenth place or lower is drawn again in the same
    // range. The second draw is final.
    if (const int rank = GetRankByScore(a); rank == 1) {
        a_max = times(1.01f);
        a = GetSafeRange(a_min, a_max);
    } else if (rank >= 10) {
        a = GetSafeRange(a_min, a_max);
    }
    log("botA: [min:{0},max:{1}]:{2}", a_min, a_max, a);

    // Bot B starts one point above the player, where bot A may also fall below.
    const auto b_floor = static_cast<std::uint64_t>(x + 1.f);
    const std::uint64_t b_min =
        storage->CurWeeklyRankBotBScore() <= b_floor ? b_floor : storage->CurWeeklyRankBotBScore() + 1;
    std::uint64_t b_max = times(1.1f);
    std::uint64_t b = GetSafeRange(b_min, b_max);
    if (const int rank = GetRankByScore(b); rank == 1) {
        b_max = times(1.01f);
        b = GetSafeRange(b_min, b_max);
    } else if (rank >= 10) {
        // For a low place the top comes down too, from 1100 to 1030 at 1000 points, so the new
        // draw lands closer to the player.
        b_max = times(1.03f);
        b = GetSafeRange(b_min, b_max);
    }
    log("botB: [min:{0},max:{1}]:{2}", b_min, b_max, b);
    // Stored only now, after both draws; SendPlayerInfo reads them from the save as score_a and
    // score_b.
    storage->SetCurWeeklyRankBotAScore(a);
    storage->SetCurWeeklyRankBotBScore(b);
}

std::uint64_t WeeklyRankActivity::GetSafeRange(std::uint64_t min, std::uint64_t max) {
    const std::shared_ptr<ZarnWeeklyRankLevel> first = GetLevel(1);
    // The first level's configured score is the least a bot may get. Without a level it is 0 and
    // sets no floor.
    const std::uint64_t c = first ? first->GetConfigScore() : 0;
    const std::uint64_t lo = std::max(min, c);
    // Keeps the range at least ten wide above that score: with 500 configured and a player at 0,
    // the draw runs from 500 to 510.
    std::uint64_t hi = std::max(max, c + 10);
    if (hi < lo) hi = lo;
    const float drawn = Services().Get<GameRandom>().Range(static_cast<float>(lo), static_cast<float>(hi));
    // The fraction is dropped, and the test keeps a negative float from being cast to unsigned,
    // which has no defined result.
    return drawn <= 0.f ? 0 : static_cast<std::uint64_t>(drawn);
}

// ---- the end and the rank reward ----

bool WeeklyRankActivity::CheckActivityFinishState(std::function<void()> callback) {
    // True at most once for a tournament, since the flag is cleared below and IsOpen then fails.
    // `callback` is used only on that path; on false the caller goes on by itself.
    if (!IsOpen()) return false;
    if (vexa::Utils::CurrentTimestamp() < static_cast<std::uint64_t>(_serverWeeklyRankEndTime) * 1000)
        return false;
    // Cleared before the notice opens, so that anything the hand-out sets off already finds the
    // tournament closed.
    _serverWeeklyRankIsOpen = 0;
    if (vexa::CookStorage* storage = cook()) pin_result(*storage);
    hand_out_result(std::move(callback));
    return true;
}

// Offers the waiting rank in a notice window. With nothing to offer `callback` runs at once,
// otherwise when the notice goes on.
void WeeklyRankActivity::hand_out_result(std::function<void()> callback) {
    vexa::CookStorage* storage = cook();
    if (!storage || storage->LastWeeklyRank() <= 0) {
        if (callback) callback();
        return;
    }
    const std::string finished_id = result_owner(*storage);
    // The claim record is kept per tournament id and guards against a second payment even when the
    // slot still holds a rank. The slot is then settled without a window.
    if (const bool* taken = storage->WeeklyRankRewardClaimDictionary().Find(finished_id); taken && *taken) {
        log("the rank reward of tournament {0} was taken already", finished_id);
        settle_result(*storage, finished_id);
        if (callback) callback();
        return;
    }
    vexa::UIManager* windows = ui();
    auto* window = windows ? windows->OpenWindow<WeeklyRankNoticeWindow>(vexa::UILayer::Common) : nullptr;
    // The slot is left as it is, so the rank can be offered again later.
    if (!window) {
        error("no rank reward window: the result waits for the next hand-out");
        if (callback) callback();
        return;
    }
    // TryClaimReward takes the tournament from this field, so it has to be set before Init gives
    // the notice its rank.
    _claiming_tournament_id = finished_id;
    engine::Ref<WeeklyRankActivity> self(this);
    window->Init(storage->LastWeeklyRank(), [self, finished_id, callback = std::move(callback)] {
        if (WeeklyRankActivity* me = self.Get()) {
            if (vexa::CookStorage* saved = me->cook()) {
                // Also enters a tournament whose notice went on without a claim, such as a rank
                // with no rewards, so that it is not offered again.
                saved->WeeklyRankRewardClaimDictionary().EnsureGetValue(finished_id, [] { return true; });
                settle_result(*saved, finished_id);
            }
            // From here on a late claim finds no tournament being handed out and is refused.
            me->_claiming_tournament_id.clear();
        }
        if (callback) callback();
    });
}

const vexa::WeeklyRankRewardConfig* WeeklyRankActivity::RankRewardRow(int rank) const {
    ZarnManager* model = zarn();
    const vexa::GameConfigGroup* tables = model ? model->GameConfigGroup() : nullptr;
    if (!tables || !tables->WeeklyRankRewardConfigList) return nullptr;
    // A negative index means that no row fits the rank, which becomes null. Otherwise the result
    // points into the tables and is not the caller's to free.
    const int index = weekly_rank::RankRewardRowIndex(*tables->WeeklyRankRewardConfigList, rank);
    return index < 0 ? nullptr : &(*tables->WeeklyRankRewardConfigList)[static_cast<size_t>(index)];
}

std::vector<RewardData> WeeklyRankActivity::CreateRewardDataList(
    const vexa::WeeklyRankRewardConfig& config) const {
    ZarnManager* model = zarn();
    return rewards_of(config, model ? model->GameConfigGroup() : nullptr);
}

bool WeeklyRankActivity::TryClaimReward(const vexa::WeeklyRankRewardConfig& config,
                                        std::vector<RewardData>& reward_list) {
    // Emptied first, so that each refusal leaves the caller with an empty list.
    reward_list.clear();
    vexa::CookStorage* storage = cook();
    ZarnManager* model = zarn();
    if (!storage || !model || !model->Currency()) return false;
    // A copy, because the notice's continuation clears the field and could do so while this
    // function is still running.
    const std::string id = _claiming_tournament_id;
    if (id.empty()) {
        warning("no finished tournament is being handed out: no rank reward");
        return false;
    }
    auto& claimed = storage->WeeklyRankRewardClaimDictionary();
    if (const bool* taken = claimed.Find(id); taken && *taken) {
        warning("the rank reward of tournament {0} was taken already", id);
        return false;
    }
    // Marked before the grant: a second tap, or a call from the grant's own listeners, finds it taken.
    claimed.Set(id, true);
    // The slot is settled before the grant as well, so the save no longer shows a waiting rank
    // when listeners run.
    settle_result(*storage, id);
    reward_list = CreateRewardDataList(config);
    model->Currency()->AddRewardList(
        reward_list, vexa::ItemChangeParam(vexa::ItemReason::REASON_ACTIVITY, activity_names::kWeeklyRank),
        GetWay::Free);
    return true;
}

// ---- level first-clear rewards ----

ActivitySubStatus WeeklyRankActivity::GetStatus(const vexa::WeeklyRankActivityConfig& config) const {
    // Without a run, or without an entry for the row, the state is None, which no claim accepts.
    const InnerActivityData* run = CurrentActivity();
    if (!run) return ActivitySubStatus::None;
    const std::int32_t* state = run->Storage->SubStatusDict().Find(config.Id);
    return state ? static_cast<ActivitySubStatus>(*state) : ActivitySubStatus::None;
}

ActivitySubStatus WeeklyRankActivity::GetClaimState(const vexa::WeeklyRankActivityConfig& config) {
    return GetStatus(config);
}

void WeeklyRankActivity::UpdateRewardClaimState(const vexa::WeeklyRankActivityConfig& config,
                                                ActivitySubStatus state) {
    const InnerActivityData* run = CurrentActivity();
    if (!run) {
        warning("no tournament run: the reward state of row {0} is not kept", config.Id);
        return;
    }
    // Kept in the run's own record under the row's Id, so a new tournament with its new record
    // starts with no states.
    run->Storage->SubStatusDict().Set(config.Id, static_cast<std::int32_t>(state));
}

std::vector<RewardData> WeeklyRankActivity::CreateRewardDataList(
    const vexa::WeeklyRankActivityConfig& config) const {
    ZarnManager* model = zarn();
    return rewards_of(config, model ? model->GameConfigGroup() : nullptr);
}

bool WeeklyRankActivity::TryClaimReward(const vexa::WeeklyRankActivityConfig& config,
                                        std::vector<RewardData>& reward_list, bool& all_reward_claimed) {
    all_reward_claimed = false;
    reward_list.clear();
    // Only a waiting reward is paid: a level not yet earned and one already claimed both end here.
    if (GetStatus(config) != ActivitySubStatus::WaitClaim) return false;
    ZarnManager* model = zarn();
    if (!model || !model->Currency()) return false;
    // Claimed first, so that nothing the grant sets off can pay the row twice.
    UpdateRewardClaimState(config, ActivitySubStatus::Claimed);
    reward_list = CreateRewardDataList(config);
    model->Currency()->AddRewardList(
        reward_list, vexa::ItemChangeParam(vexa::ItemReason::REASON_ACTIVITY, activity_names::kWeeklyRank),
        GetWay::Free);
    // This may have been the last waiting reward, so the reminder is worked out again after the
    // state has changed.
    on_refresh_reminder();
    return true;
}

bool WeeklyRankActivity::TryClaimReward(const vexa::WeeklyRankActivityConfig& config,
                                        std::vector<RewardData>& rewards) {
    bool all_claimed = false;
    return TryClaimReward(config, rewards, all_claimed);
}

// ---- the lobby after a level ----

bool WeeklyRankActivity::TryReopenAfterLevel(std::function<void(bool)> on_close) {
    vexa::CookStorage* storage = cook();
    if (!IsOpen() || !storage || !storage->IsPlayWeeklyRank()) return false;
    // Cleared before the window is opened, so one played level brings the window back at most
    // once, even if it fails to open.
    storage->SetIsPlayWeeklyRank(false);
    ActivityWindow* window = OpenMainWindow();
    if (!window) return false;
    // Connected only when the window did open and someone wants to know. `on_close` gets true when
    // the player left through the play button, as far as ClickedPlay tells, and false for any
    // other closing.
    if (on_close)
        window->OnWindowClose.Connect([on_close = std::move(on_close)](vexa::WindowUI& closed) {
            const auto* main_window = dynamic_cast<const ActivityWindow*>(&closed);
            on_close(main_window && main_window->ClickedPlay);
        });
    return true;
}

// ---- win streak ----

void WeeklyRankActivity::ClearProgress() {
    // Resets the same counter that the handlers from on_init raise and clear; without a run there
    // is nothing to reset.
    if (const InnerActivityData* run = CurrentActivity()) run->Storage->SetProgress(0);
}

}  // namespace game
