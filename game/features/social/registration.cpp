/*
 * Registers the sharing subsystem with the container and passes the container's task back to the
 * caller.
 */
#include "game/features/social/registration.h"

#include "framework/subsystem_container.h"
#include "game/features/social/share_manager.h"

namespace game {

engine::Task RegisterShareManager(vexa::SubsystemContainer& container) {
    return container.RegisterSubsystem<ShareManager>();
}

}  // namespace game
