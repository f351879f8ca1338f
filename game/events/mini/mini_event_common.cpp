/*
 * Gives the mini events short routes to the UI, config tables, save, wallet and level window. Most
 * helpers start from the activity's manager and pass a missing link on as null, zero or an empty
 * list, so callers need no checks of their own along the way. WeekdayRule stands apart: it reads
 * no game state and only builds an opening config from its arguments.
 */
#include "game/events/mini/mini_event_common.h"

#include "framework/core/service_registry.h"
#include "framework/core/utils.h"
#include "framework/framework.h"
#include "framework/gamedata/cook_storage.h"
#include "framework/gamedata/game_config_group.h"
#include "framework/gamedata/inneractivity_config_group.h"
#include "framework/ui/ui_manager.h"
#include "game/liveops/inner_activity.h"
#include "game/liveops/inner_activity_manager.h"
#include "game/model/zarn_currency_manager.h"
#include "game/model/zarn_manager.h"
#include "game/model/zarn_world.h"

namespace game::mini_events {

vexa::UIManager* UI(const InnerActivity& activity) {
    InnerActivityManager* manager = activity.ActivityManager();
    vexa::Framework* framework = manager ? manager->Framework() : nullptr;
    return framework ? framework->UIManager() : nullptr;
}

const vexa::InneractivityConfigGroup* ActivityTables(const InnerActivity& activity) {
    InnerActivityManager* manager = activity.ActivityManager();
    return manager ? manager->InneractivityConfigGroup() : nullptr;
}

const vexa::GameConfigGroup* GameTables(const InnerActivity& activity) {
    InnerActivityManager* manager = activity.ActivityManager();
    return manager ? manager->GameConfigGroup() : nullptr;
}

std::int32_t RealMaxLevel(const InnerActivity& activity) {
    InnerActivityManager* manager = activity.ActivityManager();
    const vexa::CookStorage* cook = manager ? manager->Storage().get() : nullptr;
    // Zero also stands for "no manager", and it makes no positive opening level count as passed in
    // MagicHatActivity.
    return cook ? cook->RealMaxLevel() : 0;
}

std::vector<RewardData> Rewards(const InnerActivity& activity, const std::vector<int>& ids,
                                const std::vector<int>& counts, bool doubled) {
    // Without game tables the list is built against an empty set of reward rows, not a null one.
    return RewardData::CreateList(
        ids, counts, RowsOf(GameTables(activity), &vexa::GameConfigGroup::RewardsConfigList), doubled);
}

void Grant(const InnerActivity& activity, const std::vector<RewardData>& rewards) {
    auto* wallet = const_cast<InnerActivity&>(activity).Services().Find<ZarnCurrencyManager>();
    // A missing wallet is only logged: the rewards are not kept for a later try.
    if (!wallet) {
        vexa::Logger::Error("{0}: no wallet, {1} rewards are not granted", activity.ActivityName(),
                            rewards.size());
        return;
    }
    wallet->AddRewardList(rewards,
                          vexa::ItemChangeParam(vexa::ItemReason::REASON_ACTIVITY, activity.ActivityName()),
                          GetWay::Free);
}

void OpenLevelWindow(vexa::ServiceRegistry& services) {
    ZarnManager* zarn = services.Find<ZarnManager>();
    // Does nothing when there is no manager or no current world.
    if (ZarnWorld* world = zarn ? zarn->CurrentWorld() : nullptr) world->OpenLevelWindow(true);
}

std::string TimerText(std::int32_t remaining_seconds) {
    return vexa::Utils::FormatSecondToTimeString(remaining_seconds, false);
}

// For level 20 and weekdays {3, 6}, the first run has types {1} with parameters {20}, and later
// runs have types {8, 8} with parameters {3, 6}. The lists are parallel, hence one weekday code
// per listed day.
InnerActivityConfig WeekdayRule(std::int32_t id, std::int32_t unlock_level, std::uint64_t duration,
                                const std::vector<std::int32_t>& weekdays, bool first_run_weekdays) {
    InnerActivityConfig config;
    config.Id = id;
    config.OpenTypeList = std::vector<std::int32_t>{kReachedLevelCondition};
    config.OpenParamList = {unlock_level};
    config.OpenConditionOr = false;
    config.OpenDuration = duration;
    config.EnableReopen = true;
    if (first_run_weekdays) config.WeekList = weekdays;
    config.ReopenTypeList = std::vector<std::int32_t>(weekdays.size(), kWeekdayCondition);
    config.ReopenParamList = weekdays;
    // Any one listed day must be enough, since two different weekdays can never hold at once.
    config.ReopenConditionOr = true;
    return config;
}

}  // namespace game::mini_events
