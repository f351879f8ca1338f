/*
 * Hands each event restaurant's mode manager to the subsystem container as a registration step of
 * its own and passes the container's task straight back, so the caller can place the three among
 * its other subsystems.
 */
#include "game/events/restaurant_modes/registration.h"

#include "game/events/restaurant_modes/event_restaurant_manager.h"

namespace game {

engine::Task RegisterSpecialRestaurantManager(vexa::SubsystemContainer& container) {
    return container.RegisterSubsystem<SpecialRestaurantManager>();
}

engine::Task RegisterFestivalRestaurantManager(vexa::SubsystemContainer& container) {
    return container.RegisterSubsystem<FestivalRestaurantManager>();
}

engine::Task RegisterChristmasRestaurantManager(vexa::SubsystemContainer& container) {
    return container.RegisterSubsystem<ChristmasRestaurantManager>();
}

}  // namespace game
