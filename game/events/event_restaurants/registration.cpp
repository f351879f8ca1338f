/*
 * Pairs each of the three event restaurant classes with its own name constant from activity_names,
 * so that the given makers know the class under that name.
 */
#include "game/events/event_restaurants/registration.h"

#include "game/events/event_restaurants/event_restaurant_activity.h"
#include "game/liveops/activity_kind_makers.h"
#include "game/liveops/inner_activity_manager.h"
#include "game/model/services/activity_names.h"

namespace game {

void AddEventRestaurantKinds(ActivityKindMakers& makers) {
    makers.Add<FestivalRestaurantActivity>(activity_names::kFestivalRestaurant);
    makers.Add<ChristmasRestaurantActivity>(activity_names::kChristmasRestaurant);
    makers.Add<SpecialRestaurantActivity>(activity_names::kSpecialRestaurant);
}

}  // namespace game
