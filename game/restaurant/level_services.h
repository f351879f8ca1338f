#pragma once
#include <functional>
#include <string>

#include "engine/math.h"
#include "engine/task.h"
#include "game/model/currency_types.h"
#include "game/restaurant/customer.h"
#include "game/restaurant/game_guide_event.h"

namespace engine {
class Object;
class RectTransform;
}
namespace vexa {
class WindowUI;
}

namespace game {

class Customer;
class RestaurantScene;

// The parts of a level that are built beside the level controller reach it through the game's
// service registry: the playfield and the HUD install themselves while their windows are open, the
// customer manager and the auto-player while they are the scene's sub-modules, and the level's
// windows, the tutorial and the part registration are installed by whoever provides them. The level
// asks each time it needs one; every default below answers as a level without that part.

// Registers the level's sub-modules that other parts provide, each through
// RestaurantScene::RegisterPart so that it ticks after the scene in registration order. Default: none
// is registered (logged): a level without guests and without the auto-player.
class RestaurantLevelParts {
public:
    virtual ~RestaurantLevelParts();
    // The customer manager; it installs RestaurantCustomers while it runs.
    virtual engine::Task RegisterCustomerManager(RestaurantScene& scene);
    // The auto-player, registered disabled; it installs RestaurantRobotControl while it runs.
    virtual engine::Task RegisterRobot(RestaurantScene& scene);
};

// The guests of the level as the controller drives them (the customer manager). Default: none.
class RestaurantCustomers {
public:
    virtual ~RestaurantCustomers();
    // Guests still to come plus guests in the shop (those walking out do not count).
    virtual int GetLeftCustomerCount();
    // Queues `count` more guests from the level's timeline.
    virtual void AddCustomer(int count);
    virtual void PauseAll();
    virtual void ResumeAll();
    // A new queue from the timeline for a new attempt.
    virtual void Restart();
    // A small food for the waiting guest with the least patience; false when none can take it.
    virtual bool TryUseSmallFood();
    // A big food for every guest waiting for food; false when none can take it.
    virtual bool TryUseBigFood();
    // Every seated guest's patience back to full.
    virtual void ResetCustomerPatience();
    // The waiting guest a finished food goes to, and the entry of its order; false when none wants it.
    virtual bool FindMatchOrder(int food_id, Customer*& customer, Customer::FoodData*& food);
};

// The kitchen (the playfield view) as the controller drives it. Default: no kitchen.
class RestaurantPlayfield {
public:
    virtual ~RestaurantPlayfield();
    // The stations' step with the kitchen's (scaled) frame time.
    virtual void RealTimeTick(float dt);
    virtual void Pause();
    virtual void Resume();
    virtual void Restart();
    virtual void ActivateSuperCook();
    virtual void ActivateInstantCook();
    // The burnt cookers start over (a second chance after burnt food).
    virtual void ResetBurnCookComponent();

    // The playfield's flights to the HUD. Each calls `on_arrived` as it lands (the coin flight once
    // per coin); without a kitchen there is nothing to fly, so each calls back at once.
    // The coins of the guest's order, to the HUD's goal icon.
    virtual void FlyCoin(Customer* guest, std::function<void()> on_arrived);
    // A dish, or a praise, from the guest's last served food to the goal icon.
    virtual void FlyDish(Customer* guest, std::function<void()> on_arrived);
    virtual void FlyLike(Customer* guest, std::function<void()> on_arrived);
    // The effect template `template_path` from the guest's last served food to a world point.
    virtual void FlyActivity(Customer* guest, const std::string& template_path, engine::Vector3 target,
                             std::function<void()> on_arrived);
    // A target icon (a sprite of the common atlas) from the world origin to `target`, which is hidden
    // meanwhile and shown again on arrival; the default just shows it.
    virtual void FlyTarget(const std::string& image_name, engine::RectTransform* target,
                           std::function<void()> on_arrived);
};

// The in-level HUD as the controller drives it and as the playfield's flights and the tutorial
// find its parts. Default: no HUD, so no landing node.
class RestaurantHud {
public:
    virtual ~RestaurantHud();
    virtual void RealTimeTick(float dt);
    virtual void ShowBoostBuffs(bool show);
    // The buffs of the pre-level boosts, after one was switched on in play.
    virtual void RefreshBuffs();
    // The in-play boost buttons' counts, after one was used.
    virtual void RefreshBoostButtons();
    virtual void Restart();

    // The live small-food and big-food buttons (where their flights start).
    virtual engine::RectTransform* SmallFoodRT();
    virtual engine::RectTransform* BigFoodRT();
    // The goal icon, where coin, dish and praise flights land; the second goal (no level has one).
    virtual engine::RectTransform* GoalRT();
    virtual engine::RectTransform* SecondGoalRT();
    virtual engine::RectTransform* TimeIconRT();
    virtual engine::RectTransform* CustomerIconRT();
    virtual engine::RectTransform* LevelTypeTargetRT();
    // A tap for the tutorial's touch mask at a screen point: acts on the boost button there; false
    // when none is there.
    virtual bool CheckClickEvent(engine::Vector2 screen_point);
    // The HUD's window, which the level's flights are drawn above. Null without a HUD.
    virtual const vexa::WindowUI* Window();
};

// The auto-player as the controller pauses it. Default: none.
class RestaurantRobotControl {
public:
    virtual ~RestaurantRobotControl();
    virtual void Pause();
    virtual void Resume();
};

// The level's windows, each opened on the Common layer and initialised with the scene. An opener
// answers false when its window could not open; the controller then goes on without it. Default:
// none opens.
class LevelWindows {
public:
    virtual ~LevelWindows();
    // The playfield host window; its view installs RestaurantPlayfield.
    virtual bool OpenPlayfield(RestaurantScene& scene);
    // The HUD; it installs RestaurantHud.
    virtual bool OpenHud(RestaurantScene& scene);
    // The level-start targets; `on_closed` runs once when the window closes.
    virtual bool OpenTargetWindow(RestaurantScene& scene, std::function<void()> on_closed);
    // The open target window flies its targets to the HUD.
    virtual void FlyTarget();
    // Pays the result, saves it, raises the level events and sends the level's analytics record.
    virtual bool OpenCompletedWindow(RestaurantScene& scene);
    // Counts the failure, sends the level's analytics record and offers the retry.
    virtual bool OpenFailedWindow(RestaurantScene& scene);
    // Offers the second chance `boost`.
    virtual bool OpenSecondChanceWindow(RestaurantScene& scene, BoostType boost);
    virtual bool OpenPauseWindow(RestaurantScene& scene);
};

// The in-level tutorial as the level reports to it. Default: no tutorial; the work an event leaves
// for after a guide is done at once.
class LevelTutorial {
public:
    virtual ~LevelTutorial();
    virtual void OnEnterRestaurantScene(RestaurantScene& scene);
    virtual void OnExitRestaurantScene(RestaurantScene& scene);
    virtual void OnGameEvent(GameGuideEvent event);
    // Re-arms the guides that may run again in every level.
    virtual void ResetSpecialGuide(int level_id);
    // A guide runs now.
    virtual bool IsRunning();

    // The running guide's hold on the kitchen, which the playfield asks before it moves food or
    // passes on a tap; without a guide everything is allowed and nothing is blocked.
    // Whether the station of `area_id` may hand `food_id` to a guest.
    virtual bool CheckIfCanProvideFood(int area_id, int food_id) const;
    // Whether the tray of `area_id` may take `child_food_id` into its dish.
    virtual bool CheckIfCanAddChildFood(int area_id, int child_food_id) const;
    // False promises that CheckIfCanAddChildFood now allows every tray every food: the idle machines'
    // check, asked every frame, may then keep its answers while the trays stay as they were.
    virtual bool MayRefuseChildFood() const;
    // Whether taps on the station of `area_id` are refused.
    virtual bool IsAreaIdInBlackList(int area_id) const;
};

}  // namespace game
