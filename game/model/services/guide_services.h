#pragma once
#include <functional>

#include "engine/task.h"

namespace engine {
class Object;
}

namespace game {

class ZarnRestaurant;

// The world-map tutorial's cooker-upgrade walkthroughs that a failed level's windows start. Default:
// no walkthrough runs; the retry window's own follow-up task still runs to its end.
class LevelFailGuides {
public:
    virtual ~LevelFailGuides();
    // Runs the failed window's walkthrough (pointing at `retry_button`, whose press is
    // `retry_action`) to its end.
    virtual engine::Task StartGuiderOnLevelFailedUI(ZarnRestaurant* restaurant, engine::Object* retry_button,
                                                    std::function<void()> retry_action);
    // Runs the retry window's walkthrough for sublevel `level_id` (pointing at `upgrade_button`,
    // whose press is `guide_action`) and its follow-up task to their ends.
    virtual engine::Task StartGuiderOnLevelRetryUI(ZarnRestaurant* restaurant,
                                                   std::function<engine::Task()> follow_up,
                                                   engine::Object* upgrade_button,
                                                   std::function<void()> guide_action, int level_id);
    // Moves the world-map tutorial on to `step`.
    virtual void SetWorldGuideStep(int step);
};

// The world-map tutorial as the lobby's windows wait on it. Default: no guide ever runs.
class WorldGuides {
public:
    virtual ~WorldGuides();
    // A world-map guide is on the screen now.
    virtual bool IsRunning();
    // Runs `callback` once when the running guide hides; at once when none runs.
    virtual void OnGuideHideOnce(std::function<void()> callback);
};

}  // namespace game

namespace game {

class CookerFoodUpgradeUI;
class LevelInfoState1UI;
class ZarnRound;
class ZarnSublevel;

// The world-map guides as the level window starts them. Default: no guide is due.
class WorldGuideFlows {
public:
    virtual ~WorldGuideFlows();
    // The cooker upgrade page's guides for the sublevel it was opened for, one after another.
    virtual engine::Task StartCookerPageGuides(CookerFoodUpgradeUI* page, ZarnSublevel* sublevel);
    // The forced walkthrough's next steps, each time the cooker page becomes selected.
    virtual engine::Task StartGuiderForceHighlightCooker(CookerFoodUpgradeUI* page, float unlocked_time);
    // The pre-level boost guide on the level info page.
    virtual engine::Task CheckBoostGuide(LevelInfoState1UI* state_ui);
};

// What the world-map guides ask of the lobby's HUD and windows. The HUD installs it; the default
// shows no hourly bonus button and opens nothing, so the guides that need them stay away.
class LobbyGuideHooks {
public:
    virtual ~LobbyGuideHooks();
    virtual bool ShouldShowHourlyBonusIcon();
    // Presses the hourly bonus button; true when its flow started and will run `next` once when over.
    virtual bool ClickHourlyBonus(std::function<void()> next);
    // After the store button was pressed: the store window that opened stops its advert check on
    // close and runs `on_close` when it closes; false when no store window is open.
    virtual bool WatchStoreWindow(std::function<void()> on_close);
    // Opens the find-key window for `round`; true when it opened and will run `on_close` once.
    virtual bool OpenFindKeyWindow(ZarnRound& round, std::function<void()> on_close);
};

}  // namespace game
