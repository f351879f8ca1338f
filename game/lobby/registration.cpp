/*
 * Hands the lobby's two subsystems to the container; each function returns the container's own
 * task, so whoever awaits it waits for that registration.
 */
#include "game/lobby/registration.h"

#include "framework/subsystem_container.h"
#include "game/lobby/hourly_bonus_manager.h"
#include "game/lobby/resource_update_manager.h"

namespace game {

engine::Task RegisterResourceUpdateManager(vexa::SubsystemContainer& container) {
    return container.RegisterSubsystem<ResourceUpdateManager>();
}

engine::Task RegisterHourlyBonusManager(vexa::SubsystemContainer& container) {
    return container.RegisterSubsystem<HourlyBonusManager>();
}

}  // namespace game
