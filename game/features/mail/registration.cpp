/*
 * Registers the mail manager with the subsystem container and hands back the container's task.
 */
#include "game/features/mail/registration.h"

#include "framework/subsystem_container.h"
#include "game/features/mail/mail_manager.h"

namespace game {

engine::Task RegisterMailManager(vexa::SubsystemContainer& container) {
    return container.RegisterSubsystem<MailManager>();
}

}  // namespace game
