/*
 * Registers the agreement manager with the container and passes the container's task back to the
 * caller.
 */
#include "game/agreement/registration.h"

#include "framework/subsystem_container.h"
#include "game/agreement/agreement_manager.h"

namespace game {

engine::Task RegisterAgreementManager(vexa::SubsystemContainer& container) {
    return container.RegisterSubsystem<AgreementManager>();
}

}  // namespace game
