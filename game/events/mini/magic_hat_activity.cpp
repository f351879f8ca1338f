/*
 * Ties a win streak to free boosts and to the windows that show it. While the activity is set up,
 * a MiniEventStreaks object built on it is installed as the game's WinStreakService. The first
 * table row supplies the opening rules, while GetActivateBoostList compares the streak with the
 * rows, filters the reached row's rewards through Candidates and draws one. The windows opened
 * here find the activity again by themselves and read its streak and thresholds. Missing tables
 * arrive as an empty row list, so the methods handle "no rows" instead of null.
 */
#include "game/events/mini/magic_hat_activity.h"

#include <algorithm>

#include "framework/gamedata/game_config_group.h"
#include "framework/gamedata/inneractivity_config_group.h"
#include "framework/gamedata/mapconfig_config_group.h"
#include "framework/ui/ui_manager.h"
#include "game/events/mini/magic_hat_windows.h"
#include "game/events/mini/mini_event_common.h"
#include "game/events/mini/mini_event_streaks.h"
#include "game/liveops/inner_activity_manager.h"
#include "game/model/services/activity_names.h"
#include "game/model/services/game_random.h"
#include "game/model/zarn_level.h"
#include "game/model/zarn_restaurant.h"

namespace game {

namespace {

bool chosen(const std::vector<BoostType>& boosts, BoostType boost) {
    return std::find(boosts.begin(), boosts.end(), boost) != boosts.end();
}

// The level's own row of its restaurant's level table, null when the table has none.
const vexa::LevelConfig* level_row(const ZarnLevel& level) {
    // The level table is optional in two ways, since the restaurant may have no map config and the
    // config may have no level list. Both end as null, which Candidates logs and treats as
    // "nothing fits".
    const vexa::MapconfigConfigGroup* map = level.Restaurant().MapConfig();
    if (!map || !map->LevelConfigList) return nullptr;
    for (const vexa::LevelConfig& row : *map->LevelConfigList)
        if (row.LevelId == level.LevelID()) return &row;
    return nullptr;
}

}  // namespace

MagicHatActivity::MagicHatActivity() {
    _activity_name = activity_names::kMagicHat;
    ActivityDebugDisplayName = "魔法帽连赢";
}

// Defaulted here and not in the header, because the header only forward-declares MiniEventStreaks
// and the unique_ptr needs the complete type to destroy it.
MagicHatActivity::~MagicHatActivity() = default;

engine::Task MagicHatActivity::on_init(vexa::ParamList param_list) {
    // The streak object has to exist before it is installed, since the registry is given a
    // reference to it. Both steps come before the base class starts, so the service is already in
    // place while the base initialises.
    _streaks = std::make_unique<MiniEventStreaks>(*this);
    _installation = Services().Install<WinStreakService>(*_streaks);
    co_await WinStreakActivity::on_init(std::move(param_list));
}

engine::Task MagicHatActivity::on_cleanup() {
    // The reverse of on_init: the installation goes first, so the registry no longer refers to the
    // streak object when it is destroyed. The object itself is kept until the base class has
    // finished its own cleanup.
    _installation = {};
    co_await WinStreakActivity::on_cleanup();
    _streaks.reset();
}

const vexa::InneractivityConfigGroup* MagicHatActivity::ConfigGroup() const {
    return mini_events::ActivityTables(*this);
}

const std::vector<vexa::MagicHatActivityConfig>& MagicHatActivity::Rows() const {
    return mini_events::RowsOf(ConfigGroup(), &vexa::InneractivityConfigGroup::MagicHatActivityConfigList);
}

std::int32_t MagicHatActivity::SmallThreshold() const {
    // Both thresholds need two rows. With a single row the pair 3 and 6 is used together, so a
    // table value is never mixed with a default.
    return Rows().size() < 2 ? kDefaultSmall : Rows()[0].WinCount;
}

std::int32_t MagicHatActivity::LargeThreshold() const {
    return Rows().size() < 2 ? kDefaultLarge : Rows()[1].WinCount;
}

// Builds one config from the first row alone; later rows only add tiers. Type and parameter lists
// are parallel: entry i of one belongs to entry i of the other, so every insertion is made in
// both.
std::vector<InnerActivityConfig> MagicHatActivity::create_config_list() {
    const std::vector<vexa::MagicHatActivityConfig>& rows = Rows();
    if (rows.empty()) {
        warning("create_config_list: no {0} rows; the event never opens", _activity_name);
        return {};
    }
    const vexa::MagicHatActivityConfig& first = rows.front();
    const std::int32_t reached = mini_events::RealMaxLevel(*this);
    // One weekday code for each listed day, which keeps the parallel lists equally long. Days {2,
    // 5} give types {8, 8}.
    const std::vector<std::int32_t> weekday_types(first.WeeklyOpenDayList.size(),
                                                  mini_events::kWeekdayCondition);

    InnerActivityConfig config;
    config.Id = first.Id;
    config.OpenTypeList = first.OpenTypeList;
    config.OpenParamList = first.OpenParamList;
    // A player already past every opening level when the game starts may also open it on a listed
    // weekday; one still below them waits for the levels.
    const bool past_every_level = std::all_of(first.OpenParamList.begin(), first.OpenParamList.end(),
                                              [reached](std::int32_t level) { return level < reached; });
    // The test is strict: with an opening level of 10, a player at 10 is not past it and one at 11
    // is.
    if (past_every_level) {
        config.OpenTypeList->insert(config.OpenTypeList->end(), weekday_types.begin(), weekday_types.end());
        config.OpenParamList.insert(config.OpenParamList.end(), first.WeeklyOpenDayList.begin(),
                                    first.WeeklyOpenDayList.end());
    }
    config.OpenConditionOr = true;
    config.OpenDuration = first.OpenDuration;
    config.EnableReopen = true;
    // Unlike the first opening, reopening takes the weekdays whatever level the player has
    // reached.
    config.ReopenTypeList = first.OpenTypeList;
    config.ReopenTypeList->insert(config.ReopenTypeList->end(), weekday_types.begin(), weekday_types.end());
    config.ReopenParamList = first.OpenParamList;
    config.ReopenParamList.insert(config.ReopenParamList.end(), first.WeeklyOpenDayList.begin(),
                                  first.WeeklyOpenDayList.end());
    config.ReopenConditionOr = true;
    // The address is of the row inside the table, as Rows() returns a reference. A local copy of
    // the row would leave this pointer dangling after the return.
    config.SetOriginConfig(&first);
    return {config};
}

void MagicHatActivity::on_refresh_reminder() {
    // A row counts as waiting only when its state is stored as such, which this event never does.
    const InnerActivityData* run = CurrentActivity();
    bool waiting = false;
    if (run && run->Storage)
        for (const vexa::MagicHatActivityConfig& row : Rows())
            if (const std::int32_t* state = run->Storage->SubStatusDict().Find(row.Id);
                state && *state == static_cast<std::int32_t>(ActivitySubStatus::WaitClaim))
                waiting = true;
    // Assigned on every refresh, so a reminder left from an earlier run is cleared when there is
    // no run.
    HasReminder = waiting;
}

// Resolves each reward id of the tier to its Rewards row and keeps the id if that row's boost
// suits the level and the player's own choices. An id without a row is logged and skipped, and the
// rest still count. The result holds reward row ids, not boost types.
std::vector<int> MagicHatActivity::Candidates(const vexa::MagicHatActivityConfig& tier,
                                              const std::vector<BoostType>& actived_boost_list,
                                              const ZarnLevel& level) const {
    std::vector<int> candidates;
    const vexa::LevelConfig* row = level_row(level);
    if (!row) {
        error("GetActivateBoostList: level {0} has no row in its restaurant's level table", level.LevelID());
        return candidates;
    }
    const std::vector<vexa::RewardsConfig>& rewards =
        mini_events::RowsOf(mini_events::GameTables(*this), &vexa::GameConfigGroup::RewardsConfigList);
    constexpr int kCoinPass = 0;
    // The walk from the end fixes the draw's indices: a list {11, 12, 13} whose rewards all fit
    // becomes {13, 12, 11}.
    for (auto id = tier.RewardList.rbegin(); id != tier.RewardList.rend(); ++id) {
        const auto reward = std::find_if(rewards.begin(), rewards.end(),
                                         [&](const vexa::RewardsConfig& r) { return r.Id == *id; });
        if (reward == rewards.end()) {
            error("GetActivateBoostList: no Rewards row {0}", *id);
            continue;
        }
        bool fits = true;
        switch (static_cast<BoostType>(reward->BoostId)) {
            // The coin boost needs a level whose pass type is 0, and it is withheld when the
            // player already chose DoubleProfit.
            case BoostType::MagicAddCoin:
                fits =
                    row->LevelPassType == kCoinPass && !chosen(actived_boost_list, BoostType::DoubleProfit);
                break;
            case BoostType::MagicAddCustomer:
                // Extra customers are offered only on levels whose Timeout is 0.
                fits = row->Timeout == 0;
                break;
            // This case and the next two withhold a magic boost when the player already chose its
            // ordinary counterpart, so the free one does not double it.
            case BoostType::MagicInstantCook:
                fits = !chosen(actived_boost_list, BoostType::InstantCook);
                break;
            case BoostType::MagicSupperCook:
                fits = !chosen(actived_boost_list, BoostType::SupperCook);
                break;
            case BoostType::MagicAddComboTime:
                fits = !chosen(actived_boost_list, BoostType::AddComboTime);
                break;
            // Boosts not named above carry no condition and always fit.
            default:
                break;
        }
        if (fits) candidates.push_back(*id);
    }
    return candidates;
}

std::vector<int> MagicHatActivity::GetActivateBoostList(const std::vector<BoostType>& actived_boost_list,
                                                        const ZarnLevel* level, GameRandom* random) {
    if (!IsOpen() || !level) return {};
    const std::int32_t streak = Streak();
    // The last row that matches wins, so this relies on the rows being in ascending WinCount
    // order. With rows at 3 and 6, a streak of 7 matches both and ends on 6, a streak of 4 stays
    // on 3, and a streak of 2 leaves null.
    const vexa::MagicHatActivityConfig* tier = nullptr;
    for (const vexa::MagicHatActivityConfig& row : Rows())
        if (row.WinCount <= streak) tier = &row;
    if (!tier) return {};
    const std::vector<int> candidates = Candidates(*tier, actived_boost_list, *level);
    if (candidates.empty()) return {};
    // The draw's upper bound leaves the list's last candidate (the tier's first id) out whenever
    // there are two or more; with one it is the only index.
    const int n = static_cast<int>(candidates.size());
    GameRandom& source = random ? *random : Services().Get<GameRandom>();
    // For candidates {13, 12, 11} the call is Range(0, 2), which yields index 0 or 1, so 13 or 12.
    const int index = n == 1 ? 0 : source.Range(0, n - 1);
    return {candidates[static_cast<std::size_t>(index)]};
}

ActivityWindow* MagicHatActivity::OpenMainWindow() {
    vexa::UIManager* ui = mini_events::UI(*this);
    MagicHatWindow* window = ui ? ui->OpenWindow<MagicHatWindow>(vexa::UILayer::Common) : nullptr;
    if (window) window->Init();
    return window;
}

// Uses the same window class as OpenMainWindow, switched to its warning form by InitWarn. If no
// window can be opened the result is null and neither callback is run.
ActivityWindow* MagicHatActivity::OpenWarning(std::function<void()> exit_callback,
                                              std::function<void()> continue_callback) {
    vexa::UIManager* ui = mini_events::UI(*this);
    MagicHatWindow* window = ui ? ui->OpenWindow<MagicHatWindow>(vexa::UILayer::Common) : nullptr;
    if (window) window->InitWarn(std::move(exit_callback), std::move(continue_callback));
    return window;
}

float MagicHatActivity::SchedulerProgress() {
    if (!CurrentActivity()) return 0.f;
    const auto p = static_cast<float>(Streak());
    const auto small = static_cast<float>(SmallThreshold());
    const auto large = static_cast<float>(LargeThreshold());
    // Up to the small hat the value is the share of the way to it: with a threshold of 3, a streak
    // of 2 gives 2/3 and a streak of 3 gives 1. A threshold of 0 counts as full, which avoids
    // dividing by zero.
    if (p <= small) return small > 0.f ? p / small : 1.f;
    if (p > large) return 1.f;
    return large > 0.f ? (p - small) / large : 1.f;
}

void MagicHatActivity::InitSchedulerUI(const SchedulerUIInit& init_callback) {
    // The scheduler prefab needs no setup from this event, so the function passed along with its
    // path does nothing.
    if (init_callback) init_callback(std::string(MagicHatWindow::SchedulerPrefabPath), [](vexa::BaseUI*) {});
}

}  // namespace game
