/*
 * Binds each subsystem class to the container's registration template, so callers need only the
 * light header; the container's task is returned directly.
 */
#include "game/model/registration.h"

#include "framework/subsystem_container.h"
#include "game/model/game_event_manager.h"
#include "game/model/zarn_manager.h"

namespace game {

engine::Task RegisterGameEventManager(vexa::SubsystemContainer& container) {
    return container.RegisterSubsystem<GameEventManager>();
}

engine::Task RegisterZarnManager(vexa::SubsystemContainer& container) {
    return container.RegisterSubsystem<ZarnManager>();
}

}  // namespace game
