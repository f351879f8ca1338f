#include "game/events/battle_pass/registration.h"

#include "game/events/battle_pass/battle_pass_activity.h"
#include "game/events/battle_pass/event_battle_passes.h"
#include "game/liveops/inner_activity_manager.h"

namespace game {

namespace {

template <class Kind>
void add_kind(ActivityKindMakers& makers, const char* activity_name) {
    makers.Add(activity_name, [](InnerActivityManager& manager) { return manager.CreateActivity<Kind>(); });
}

}  // namespace

void AddBattlePassKinds(ActivityKindMakers& makers) {
    add_kind<FestivalBattlePassActivity>(makers, "FestivalBattlePassActivity");
    add_kind<ChristmasBattlePassActivity>(makers, "ChristmasBattlePassActivity");
    add_kind<SpecialBattlePassActivity>(makers, "SpecialBattlePassActivity");
    add_kind<BattlePassActivity>(makers, "BattlePassActivity");
}

}  // namespace game
