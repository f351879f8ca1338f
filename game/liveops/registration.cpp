#include "game/liveops/registration.h"

#include "framework/subsystem_container.h"
#include "game/liveops/inner_activity_manager.h"

namespace game {

engine::Task RegisterInnerActivityManager(vexa::SubsystemContainer& container, ActivityKindList kinds) {
    return container.RegisterSubsystem<InnerActivityManager>({std::move(kinds)});
}

}  // namespace game
