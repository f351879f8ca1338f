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

}  // namespace game
