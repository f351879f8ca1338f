#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/liveops/inner_activity_config.h"
#include "game/model/reward_data.h"

namespace vexa {
class ServiceRegistry;
class UIManager;
struct GameConfigGroup;
struct InneractivityConfigGroup;
}  // namespace vexa

namespace game {

class InnerActivity;

// What the mini events share of the game around them, reached through their activity manager.
namespace mini_events {

// The condition code of a local weekday equal to its parameter (7 also Sunday).
inline constexpr std::int32_t kWeekdayCondition = 8;
// The condition code of a highest completed sublevel at least its parameter.
inline constexpr std::int32_t kReachedLevelCondition = 1;

vexa::UIManager* UI(const InnerActivity& activity);
const vexa::InneractivityConfigGroup* ActivityTables(const InnerActivity& activity);
const vexa::GameConfigGroup* GameTables(const InnerActivity& activity);
// The highest completed sublevel of the save, 0 without one.
std::int32_t RealMaxLevel(const InnerActivity& activity);

// The rows of a table of `group`, an empty list without the group or the table.
template <class Group, class Row>
const std::vector<Row>& RowsOf(const Group* group, std::optional<std::vector<Row>> Group::*table) {
    static const std::vector<Row> none;
    return group && group->*table ? *(group->*table) : none;
}

// The rewards of parallel id and count lists (a missing count is 1), each count doubled with
// `doubled`.
std::vector<RewardData> Rewards(const InnerActivity& activity, const std::vector<int>& ids,
                                const std::vector<int>& counts, bool doubled);
// Credits them to the wallet as the activity's own free grant.
void Grant(const InnerActivity& activity, const std::vector<RewardData>& rewards);

// Opens the current world's level window on the level to play: every event window's play button.
void OpenLevelWindow(vexa::ServiceRegistry& services);
// The time left as the event windows' timers write it ("hh:mm:ss" below a day).
std::string TimerText(std::int32_t remaining_seconds);

// The open rule of the weekday events: the first run once the highest completed sublevel is at least
// `unlock_level` (with `first_run_weekdays`, also on a listed weekday only), later runs on any listed
// weekday, with no wait between runs and no cap.
InnerActivityConfig WeekdayRule(std::int32_t id, std::int32_t unlock_level, std::uint64_t duration,
                                const std::vector<std::int32_t>& weekdays, bool first_run_weekdays);

}  // namespace mini_events
}  // namespace game
