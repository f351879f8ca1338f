/*
 * Fallbacks for stations that lack a member: the cooker-only calls log an error with the area id
 * and, where a result is due, answer false. Reset, the upgrade effect, food recovery and both taps
 * have quiet defaults, because callers may use them on stations of other kinds.
 */
#include "game/restaurant/i_restaurant_component.h"

#include "framework/core/logger.h"

namespace game {

void IRestaurantComponent::not_supported(const char* member) const {
    vexa::Logger::Error("IRestaurantComponent: area {0} has no {1}; only cookers do", AreaID(), member);
}

void IRestaurantComponent::StartWork() { not_supported("StartWork"); }
bool IRestaurantComponent::IsWork() {
    not_supported("IsWork");
    return false;
}
void IRestaurantComponent::Reset() {}
bool IRestaurantComponent::IsIdle() {
    not_supported("IsIdle");
    return false;
}
void IRestaurantComponent::Pause() { not_supported("Pause"); }
void IRestaurantComponent::Resume() { not_supported("Resume"); }
void IRestaurantComponent::RealTimeTick(float) { not_supported("RealTimeTick"); }
void IRestaurantComponent::PlayUpgradeAnim() {}
void IRestaurantComponent::RecoverDropFood(int) {}
bool IRestaurantComponent::OnClicked(bool) { return false; }
bool IRestaurantComponent::OnDoubleClicked(bool) { return false; }

}  // namespace game
