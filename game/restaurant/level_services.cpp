/*
 * Gives every service of a restaurant level its fallback behaviour, used wherever an override does
 * not replace it. Commands do nothing, queries answer with zero, false or null, and the openers
 * report that no window opened. The exceptions keep the level moving: a call that carries a
 * completion callback runs it before returning, so a caller that waits for a flight or a guide is
 * not left hanging. The tutorial's permission checks answer in the permissive sense. The classes
 * hold no state here, so these defaults need no set-up and no order of calls.
 */
#include "game/restaurant/level_services.h"

#include "engine/rect_transform.h"
#include "framework/core/logger.h"

namespace game {

RestaurantLevelParts::~RestaurantLevelParts() = default;

// The co_return makes the body a coroutine, which is what lets it yield an engine::Task without
// building one. The warning is logged as the body runs, and the scene argument is left untouched.
engine::Task RestaurantLevelParts::RegisterCustomerManager(RestaurantScene&) {
    vexa::Logger::Warning("RestaurantScene: no customer manager to register; the level has no guests");
    co_return;
}

engine::Task RestaurantLevelParts::RegisterRobot(RestaurantScene&) { co_return; }

RestaurantCustomers::~RestaurantCustomers() = default;
int RestaurantCustomers::GetLeftCustomerCount() { return 0; }
void RestaurantCustomers::AddCustomer(int) {}
void RestaurantCustomers::PauseAll() {}
void RestaurantCustomers::ResumeAll() {}
void RestaurantCustomers::Restart() {}
bool RestaurantCustomers::TryUseSmallFood() { return false; }
bool RestaurantCustomers::TryUseBigFood() { return false; }
void RestaurantCustomers::ResetCustomerPatience() {}
// Both outputs are cleared before the false return, so a caller's old pointers cannot pass for a
// match.
bool RestaurantCustomers::FindMatchOrder(int, Customer*& customer, Customer::FoodData*& food) {
    customer = nullptr;
    food = nullptr;
    return false;
}

RestaurantPlayfield::~RestaurantPlayfield() = default;
void RestaurantPlayfield::RealTimeTick(float) {}
void RestaurantPlayfield::Pause() {}
void RestaurantPlayfield::Resume() {}
void RestaurantPlayfield::Restart() {}
void RestaurantPlayfield::ActivateSuperCook() {}
void RestaurantPlayfield::ActivateInstantCook() {}
void RestaurantPlayfield::ResetBurnCookComponent() {}
// The callback runs once, inside the call, whatever the size of the order, and the guest is not
// read. Callers must therefore be ready for on_arrived before FlyCoin returns. An empty function
// is skipped, since calling an empty std::function throws std::bad_function_call.
void RestaurantPlayfield::FlyCoin(Customer*, std::function<void()> on_arrived) {
    if (on_arrived) on_arrived();
}
void RestaurantPlayfield::FlyDish(Customer*, std::function<void()> on_arrived) {
    if (on_arrived) on_arrived();
}
void RestaurantPlayfield::FlyLike(Customer*, std::function<void()> on_arrived) {
    if (on_arrived) on_arrived();
}
void RestaurantPlayfield::FlyActivity(Customer*, const std::string&, engine::Vector3,
                                      std::function<void()> on_arrived) {
    if (on_arrived) on_arrived();
}
void RestaurantPlayfield::FlyTarget(const std::string&, engine::RectTransform* target,
                                    std::function<void()> on_arrived) {
    // The target is shown before the callback, so on_arrived already finds it active. A null
    // target skips this step but still gets the callback.
    if (target) target->GetObject().SetActive(true);
    if (on_arrived) on_arrived();
}

RestaurantHud::~RestaurantHud() = default;
void RestaurantHud::RealTimeTick(float) {}
void RestaurantHud::ShowBoostBuffs(bool) {}
void RestaurantHud::RefreshBuffs() {}
void RestaurantHud::RefreshBoostButtons() {}
void RestaurantHud::Restart() {}
// Null is an ordinary answer for these nodes, so callers have to test it before they use one as a
// start or landing point.
engine::RectTransform* RestaurantHud::SmallFoodRT() { return nullptr; }
engine::RectTransform* RestaurantHud::BigFoodRT() { return nullptr; }
engine::RectTransform* RestaurantHud::GoalRT() { return nullptr; }
engine::RectTransform* RestaurantHud::SecondGoalRT() { return nullptr; }
engine::RectTransform* RestaurantHud::TimeIconRT() { return nullptr; }
engine::RectTransform* RestaurantHud::CustomerIconRT() { return nullptr; }
engine::RectTransform* RestaurantHud::LevelTypeTargetRT() { return nullptr; }
bool RestaurantHud::CheckClickEvent(engine::Vector2) { return false; }
const vexa::WindowUI* RestaurantHud::Window() { return nullptr; }

RestaurantRobotControl::~RestaurantRobotControl() = default;
void RestaurantRobotControl::Pause() {}
void RestaurantRobotControl::Resume() {}

LevelWindows::~LevelWindows() = default;
bool LevelWindows::OpenPlayfield(RestaurantScene&) { return false; }
bool LevelWindows::OpenHud(RestaurantScene&) { return false; }
bool LevelWindows::OpenTargetWindow(RestaurantScene&, std::function<void()>) { return false; }
void LevelWindows::FlyTarget() {}
bool LevelWindows::OpenCompletedWindow(RestaurantScene&) { return false; }
bool LevelWindows::OpenFailedWindow(RestaurantScene&) { return false; }
bool LevelWindows::OpenSecondChanceWindow(RestaurantScene&, BoostType) { return false; }
bool LevelWindows::OpenPauseWindow(RestaurantScene&) { return false; }

LevelTutorial::~LevelTutorial() = default;
void LevelTutorial::OnEnterRestaurantScene(RestaurantScene&) {}
void LevelTutorial::OnExitRestaurantScene(RestaurantScene&) {}
// EndAction is run in place, so work that the sender hung on the end of a guide happens before
// OnGameEvent returns.
void LevelTutorial::OnGameEvent(GameGuideEvent event) {
    if (event.EndAction) event.EndAction();
}
void LevelTutorial::ResetSpecialGuide(int) {}
bool LevelTutorial::IsRunning() { return false; }
bool LevelTutorial::CheckIfCanProvideFood(int, int) const { return true; }
bool LevelTutorial::CheckIfCanAddChildFood(int, int) const { return true; }
// Has to agree with CheckIfCanAddChildFood: false is right here because that check returns true
// for every pair. An override that starts refusing food must change both.
bool LevelTutorial::MayRefuseChildFood() const { return false; }
bool LevelTutorial::IsAreaIdInBlackList(int) const { return false; }

}  // namespace game
