/*
 * Hands the account library's three subsystems to the container, each function returning the task
 * that RegisterSubsystem gives it.
 */
#include "game/account/registration.h"

#include "framework/subsystem_container.h"
#include "game/account/ab_test_manager.h"
#include "game/account/account_manager.h"
#include "game/account/api_manager.h"
#include "game/account/api_settings.h"

namespace game {

engine::Task RegisterAPIManager(vexa::SubsystemContainer& container) {
    APISettings settings;
    // Find is dereferenced only once an entry is known to exist; the settings are copied, so
    // APIManager gets its own value.
    if (vexa::ServiceRegistry& services = container.Services(); services.IsInstalled<APISettings>())
        settings = *services.Find<APISettings>();
    return container.RegisterSubsystem<APIManager>({settings});
}

engine::Task RegisterAccountManager(vexa::SubsystemContainer& container) {
    return container.RegisterSubsystem<AccountManager>();
}

engine::Task RegisterABTestManager(vexa::SubsystemContainer& container) {
    return container.RegisterSubsystem<ABTestManager>();
}

}  // namespace game
