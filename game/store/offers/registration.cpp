#include "game/store/offers/registration.h"

#include "game/liveops/activity_kind_makers.h"
#include "game/liveops/inner_activity_manager.h"
#include "game/model/services/activity_names.h"
#include "game/store/offers/event_pack_activity.h"
#include "game/store/offers/offer_one_plus_one_activity.h"
#include "game/store/offers/piggy_bank_activity.h"
#include "game/store/offers/starter_pack_activity.h"
#include "game/store/offers/time_pack_activity.h"

namespace game {

void AddEventPackKinds(ActivityKindMakers& makers) {
    makers.Add<FestivalPackActivity>(activity_names::kFestivalPack);
    makers.Add<ChristmasPackActivity>(activity_names::kChristmasPack);
    makers.Add<SpecialPackActivity>(activity_names::kSpecialPack);
}

void AddOfferKinds(ActivityKindMakers& makers) {
    makers.Add<StarterPackActivity>(activity_names::kStarterPack);
    makers.Add<PiggyBankActivity>(activity_names::kPiggyBank);
    makers.Add<OfferOnePlusOneActivity>(activity_names::kOnePlusOne);
    makers.Add<TimePackActivity>(activity_names::kTimePack);
}

}  // namespace game
