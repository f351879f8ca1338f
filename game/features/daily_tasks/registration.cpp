/*
 * Registers DailyTaskManager with the container and returns the registration's task for the caller
 * to wait on.
 */
#include "game/features/daily_tasks/registration.h"

#include "framework/subsystem_container.h"
#include "game/features/daily_tasks/daily_task_manager.h"

namespace game {

engine::Task RegisterDailyTaskManager(vexa::SubsystemContainer& container) {
    return container.RegisterSubsystem<DailyTaskManager>();
}

}  // namespace game
