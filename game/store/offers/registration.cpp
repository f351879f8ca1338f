/*
 * Registers the three event packs with the live-ops makers, each class under its activity name; a
 * pack not added here is not offered through this function.
 */
#include "game/store/offers/registration.h"

#include "game/liveops/activity_kind_makers.h"
#include "game/liveops/inner_activity_manager.h"
#include "game/model/services/activity_names.h"
#include "game/store/offers/event_pack_activity.h"

namespace game {

void AddEventPackKinds(ActivityKindMakers& makers) {
    makers.Add<FestivalPackActivity>(activity_names::kFestivalPack);
    makers.Add<ChristmasPackActivity>(activity_names::kChristmasPack);
    makers.Add<SpecialPackActivity>(activity_names::kSpecialPack);
}

}  // namespace game
