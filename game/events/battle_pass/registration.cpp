#include "game/events/battle_pass/registration.h"

#include "game/events/battle_pass/battle_pass_activity.h"
#include "game/events/battle_pass/event_battle_passes.h"
#include "game/liveops/inner_activity_manager.h"
#include "game/model/services/activity_names.h"

namespace game {

namespace {

template <class Kind>
void add_kind(ActivityKindMakers& makers, const char* activity_name) {
    makers.Add(activity_name, [](InnerActivityManager& manager) { return manager.CreateActivity<Kind>(); });
}

}  // namespace

void AddBattlePassKinds(ActivityKindMakers& makers) {
    add_kind<FestivalBattlePassActivity>(makers, activity_names::kFestivalBattlePass);
    add_kind<ChristmasBattlePassActivity>(makers, activity_names::kChristmasBattlePass);
    add_kind<SpecialBattlePassActivity>(makers, activity_names::kSpecialBattlePass);
    add_kind<BattlePassActivity>(makers, activity_names::kBattlePass);
}

}  // namespace game
