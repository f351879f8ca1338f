/*
 * Maps an EventRestaurant value to what belongs to it: its constants, mode manager, shown flag and
 * current level. Callers can then share one code path and pass the kind along instead of branching
 * themselves. The functions keep no state of their own beyond the constant fact tables; flags live
 * in the CookStorage and managers in the service registry.
 */
#include "game/events/event_restaurants/event_restaurant.h"

#include "framework/core/service_registry.h"
#include "framework/gamedata/cook_storage.h"
#include "game/events/restaurant_modes/event_restaurant_manager.h"
#include "game/model/services/activity_names.h"
#include "game/model/zarn_festival_level.h"
#include "game/model/zarn_restaurant.h"
#include "game/model/zarn_special_level.h"

namespace game {

// The tables are function-local statics, built once on first use, so the returned reference stays
// valid for callers to keep. Their initialisers are positional and must follow the field order of
// EventRestaurantFacts; five neighbouring fields are string views, so a swapped pair would compile
// unnoticed.
const EventRestaurantFacts& FactsOf(EventRestaurant kind) {
    static const EventRestaurantFacts special{EventRestaurant::Special,
                                              SpecialRestaurantManager::WorldId,
                                              activity_names::kSpecialRestaurant,
                                              activity_names::kSpecialBattlePass,
                                              activity_names::kSpecialPack,
                                              "&key.UI_special_restaurant_unlock_tips",
                                              "&key.UI_special_level"};
    static const EventRestaurantFacts festival{
        EventRestaurant::Festival,           FestivalRestaurantManager::WorldId,
        activity_names::kFestivalRestaurant, activity_names::kFestivalBattlePass,
        activity_names::kFestivalPack,       "&key.UI_festival_halloween_restaurant_unlock_tips",
        "&key.UI_festival_halloween_level"};
    static const EventRestaurantFacts christmas{
        EventRestaurant::Christmas,           ChristmasRestaurantManager::WorldId,
        activity_names::kChristmasRestaurant, activity_names::kChristmasBattlePass,
        activity_names::kChristmasPack,       "&key.UI_festival_christmas_restaurant_unlock_tips",
        "&key.UI_festival_christmas_level"};
    switch (kind) {
        case EventRestaurant::Special:
            return special;
        case EventRestaurant::Festival:
            return festival;
        case EventRestaurant::Christmas:
            // Leaves the switch for the return below it, which gives the function a result on
            // every path while the switch still names each enumerator. The lookups below use the
            // same shape.
            break;
    }
    return christmas;
}

// Each kind is registered under its own manager class, so the lookup needs the concrete type; the
// result is then returned as the common base pointer.
EventRestaurantManager* FindModeManager(vexa::ServiceRegistry& services, EventRestaurant kind) {
    switch (kind) {
        case EventRestaurant::Special:
            return services.Find<SpecialRestaurantManager>();
        case EventRestaurant::Festival:
            return services.Find<FestivalRestaurantManager>();
        case EventRestaurant::Christmas:
            break;
    }
    return services.Find<ChristmasRestaurantManager>();
}

// Asks the concrete managers because the query differs by class: IsSpecialMode for one,
// IsFestivalMode for the other two. Christmas has its own manager, so festival mode being on there
// says nothing about the Festival restaurant.
bool InMode(vexa::ServiceRegistry& services, EventRestaurant kind) {
    switch (kind) {
        case EventRestaurant::Special: {
            const auto* manager = services.Find<SpecialRestaurantManager>();
            return manager && manager->IsSpecialMode();
        }
        case EventRestaurant::Festival: {
            const auto* manager = services.Find<FestivalRestaurantManager>();
            return manager && manager->IsFestivalMode();
        }
        case EventRestaurant::Christmas:
            break;
    }
    const auto* manager = services.Find<ChristmasRestaurantManager>();
    return manager && manager->IsFestivalMode();
}

bool ShownFlag(const vexa::CookStorage& cook, EventRestaurant kind) {
    switch (kind) {
        case EventRestaurant::Special:
            return cook.HasShowSpecialUnlook();
        case EventRestaurant::Festival:
            return cook.HasShowFestivalUnlook();
        case EventRestaurant::Christmas:
            break;
    }
    return cook.HasShowChristmasUnlook();
}

// Must pair each kind with the same flag that ShownFlag reads.
void SetShownFlag(vexa::CookStorage& cook, EventRestaurant kind, bool shown) {
    switch (kind) {
        case EventRestaurant::Special:
            cook.SetHasShowSpecialUnlook(shown);
            return;
        case EventRestaurant::Festival:
            cook.SetHasShowFestivalUnlook(shown);
            return;
        case EventRestaurant::Christmas:
            cook.SetHasShowChristmasUnlook(shown);
            return;
    }
}

// Sets at most one of the two pointers. Christmas takes the festival branch, so a filled Festival
// pointer alone does not tell which of the two events is meant.
CurrentEventLevel FindCurrentEventLevel(ZarnRestaurant& restaurant, EventRestaurant kind) {
    CurrentEventLevel level;
    if (kind == EventRestaurant::Special)
        level.Special = restaurant.GetCurrentSpecialLevel();
    else
        level.Festival = restaurant.GetCurrentFestivalLevel();
    return level;
}

}  // namespace game
