/*
 * Registers the achievement manager as a subsystem of the given container and returns the
 * container's task.
 */
#include "game/features/achievements/registration.h"

#include "framework/subsystem_container.h"
#include "game/features/achievements/achievement_manager.h"

namespace game {

engine::Task RegisterAchievementManager(vexa::SubsystemContainer& container) {
    return container.RegisterSubsystem<AchievementManager>();
}

}  // namespace game
