#pragma once
#include <functional>

namespace game {

class Customer;

// What the in-level tutorial hears from the level's parts; also its trigger and finish kinds.
enum class GameGuideEventType {
    None = 0,
    LevelStart = 1,
    LevelFailed = 2,
    LevelSuccess = 3,
    CustomerShowOrder = 11,
    CustomerProduced = 12,
    AreaWorkFinished = 21,
    AreaWorkStart = 22,
    FoodDone = 31,
    FoodBurn = 32,
    DropFood = 33,
    GuideFinished = 34,
    Immediately = 41,
    TouchAny = 42,
    TouchSmallFoodButton = 43,
    TouchBigFoodButton = 44,
    TouchArea = 45,
    TouchHole = 47,
    PopLevelFailedUI = 48,
    ProvideFood = 49,
    AreaBeginTurnOver = 50,
};

// One event for the in-level tutorial: its kind and parameter, and what the producer fills in.
struct GameGuideEvent {
    GameGuideEvent(GameGuideEventType type, int param_id) : GuideEventType(type), ParamId(param_id) {}

    GameGuideEventType GuideEventType = GameGuideEventType::None;
    int ParamId = 0;
    int DropFoodId = 0;
    int DropAreaId = 0;
    int BurnFoodId = 0;
    int BurnAreaId = 0;
    Customer* LeaveCustomer = nullptr;  // not owned
    // Work the producer leaves for after the guide; run at once when no guide takes the event.
    std::function<void()> EndAction;
};

}  // namespace game
