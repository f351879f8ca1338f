#pragma once
#include <string>
#include <vector>

#include "framework/core/scheduler_float.h"
#include "framework/gamedata/game_config_group.h"
#include "framework/gamedata/mapconfig_config_group.h"

namespace game {

enum class CustomerState {
    None = 0,
    Enter = 1,
    ReadyWalkIn = 2,
    WalkIning = 3,
    Waiting = 4,
    WaitFinishing = 5,
    ReadyWalkOut = 6,
    WalkOuting = 7,
    Exit = 8,
};

enum class CustomerPatienceStage { None = 0, Angry = 1, Upset = 2, Normal = 3, Happy = 4 };

// One guest of a level: its timeline entry, its order and its patience. The level's rules read these
// when the guest orders, is served and leaves; the guests' own behaviour (seat, walk, mood, bubble)
// lives with the customer manager that owns them.
class Customer {
public:
    struct FoodData {
        int FoodID = 0;
        bool IsProvided = false;
    };

    Customer() = default;
    Customer(const Customer&) = delete;
    Customer& operator=(const Customer&) = delete;
    virtual ~Customer();

    // Position of its timeline entry in the batch that made it, from 0.
    int CustomerIndex = 0;
    std::string CustomerName;
    vexa::TimelineItem TimelineItem;
    // One entry per ordered food, in the order of TimelineItem.Foods.
    std::vector<FoodData> FoodDataList;
    // Patience used so far (EscapeValue) of the whole patience (MaxValue), in seconds.
    vexa::SchedulerFloat PatienceScheduler;
    CustomerState State = CustomerState::None;
    CustomerPatienceStage PatienceStage = CustomerPatienceStage::None;
    bool IsUseBigFood = false;
    bool IsUseSmallFood = false;

    // The patience left, 0..1.
    float PatienceProcess() const;
    // Shows the combo burst of `combo_count` over the guest's order; `row` is the count's combo row.
    // Here nothing is shown: the guest's order bubble draws it.
    virtual void AddComboEffect(int combo_count, const vexa::ComboconfigConfig& row);
};

}  // namespace game
