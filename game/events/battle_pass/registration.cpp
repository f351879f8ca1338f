/*
 * Gives the live-ops engine a maker for each battle pass under its activity name; for the event
 * passes that must be the same name their constructors set, or the two would disagree.
 */
#include "game/events/battle_pass/registration.h"

#include "game/events/battle_pass/battle_pass_activity.h"
#include "game/events/battle_pass/event_battle_passes.h"
#include "game/liveops/inner_activity_manager.h"
#include "game/model/services/activity_names.h"

namespace game {

void AddBattlePassKinds(ActivityKindMakers& makers) {
    makers.Add<FestivalBattlePassActivity>(activity_names::kFestivalBattlePass);
    makers.Add<ChristmasBattlePassActivity>(activity_names::kChristmasBattlePass);
    makers.Add<SpecialBattlePassActivity>(activity_names::kSpecialBattlePass);
    makers.Add<BattlePassActivity>(activity_names::kBattlePass);
}

}  // namespace game
