/*
 * Registers DailyBonusManager with the given container and hands the container's task back to the
 * caller.
 */
#include "game/features/daily_bonus/registration.h"

#include "framework/subsystem_container.h"
#include "game/features/daily_bonus/daily_bonus_manager.h"

namespace game {

engine::Task RegisterDailyBonusManager(vexa::SubsystemContainer& container) {
    return container.RegisterSubsystem<DailyBonusManager>();
}

}  // namespace game
