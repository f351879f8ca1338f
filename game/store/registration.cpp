#include "game/store/registration.h"

#include "framework/subsystem_container.h"
#include "game/store/store_manager.h"

namespace game {

engine::Task RegisterStoreManager(vexa::SubsystemContainer& container) {
    return container.RegisterSubsystem<StoreManager>();
}

}  // namespace game
