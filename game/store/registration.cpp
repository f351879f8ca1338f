/*
 * Registers the store and membership subsystems with the container, handing its task back so the
 * caller can await each one in turn.
 */
#include "game/store/registration.h"

#include "framework/subsystem_container.h"
#include "game/store/membership_mgr.h"
#include "game/store/store_manager.h"

namespace game {

engine::Task RegisterStoreManager(vexa::SubsystemContainer& container) {
    return container.RegisterSubsystem<StoreManager>();
}

engine::Task RegisterMembershipMgr(vexa::SubsystemContainer& container) {
    return container.RegisterSubsystem<MembershipMgr>();
}

}  // namespace game
