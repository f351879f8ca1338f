/*
 * Adds the ad rules to the caller's container as a subsystem.
 */
#include "game/store/ads/registration.h"

#include "framework/subsystem_container.h"
#include "game/store/ads/logic_ads_manager.h"

namespace game {

engine::Task RegisterLogicAdsManager(vexa::SubsystemContainer& container) {
    // Nothing is awaited here; the caller gets the registration's task to run.
    return container.RegisterSubsystem<LogicAdsManager>();
}

}  // namespace game
