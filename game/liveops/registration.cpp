/*
 * Both overloads register InnerActivityManager with the container and return the registration's
 * task to the caller; the second also moves the makers into it.
 */
#include "game/liveops/registration.h"

#include "framework/subsystem_container.h"
#include "game/liveops/inner_activity_manager.h"

namespace game {

engine::Task RegisterInnerActivityManager(vexa::SubsystemContainer& container) {
    return container.RegisterSubsystem<InnerActivityManager>();
}

engine::Task RegisterInnerActivityManager(vexa::SubsystemContainer& container, ActivityKindMakers makers) {
    return container.RegisterSubsystem<InnerActivityManager>({std::move(makers)});
}

}  // namespace game
