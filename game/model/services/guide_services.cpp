/*
 * Lets flows that wait on a tutorial continue when there is none: tasks finish without showing
 * anything and hooks answer false. Two callbacks are still run, the retry window's follow-up and
 * OnGuideHideOnce's, because the caller's own progress hangs on them. The other callbacks are
 * dropped uncalled.
 */
#include "game/model/services/guide_services.h"

#include <utility>

namespace game {

LevelFailGuides::~LevelFailGuides() = default;

engine::Task LevelFailGuides::StartGuiderOnLevelFailedUI(ZarnRestaurant*, engine::Object*,
                                                         std::function<void()>) {
    // The co_return makes this body a coroutine; without it the function would have to build and
    // return a Task itself.
    co_return;
}

engine::Task LevelFailGuides::StartGuiderOnLevelRetryUI(ZarnRestaurant*,
                                                        std::function<engine::Task()> follow_up,
                                                        engine::Object*, std::function<void()>, int) {
    // Calling an empty std::function throws, so a missing follow-up ends the task here.
    if (!follow_up) co_return;
    // Made before it is awaited: a temporary inside the co_await expression would be destroyed twice
    // by this compiler.
    engine::Task task = follow_up();
    co_await std::move(task);
}

void LevelFailGuides::SetWorldGuideStep(int) {}

WorldGuides::~WorldGuides() = default;
bool WorldGuides::IsRunning() { return false; }
// The callback runs before this returns, so a caller must finish its own setup before registering.
void WorldGuides::OnGuideHideOnce(std::function<void()> callback) {
    if (callback) callback();
}

}  // namespace game

namespace game {

WorldGuideFlows::~WorldGuideFlows() = default;
engine::Task WorldGuideFlows::StartCookerPageGuides(CookerFoodUpgradeUI*, ZarnSublevel*) { co_return; }
engine::Task WorldGuideFlows::StartGuiderForceHighlightCooker(CookerFoodUpgradeUI*, float) { co_return; }
engine::Task WorldGuideFlows::CheckBoostGuide(LevelInfoState1UI*) { co_return; }

LobbyGuideHooks::~LobbyGuideHooks() = default;
bool LobbyGuideHooks::ShouldShowHourlyBonusIcon() { return false; }
// With false the callback is discarded, not run, so the caller has to carry on by itself; the two
// hooks below work the same way.
bool LobbyGuideHooks::ClickHourlyBonus(std::function<void()>) { return false; }
bool LobbyGuideHooks::WatchStoreWindow(std::function<void()>) { return false; }
bool LobbyGuideHooks::OpenFindKeyWindow(ZarnRound&, std::function<void()>) { return false; }

}  // namespace game
