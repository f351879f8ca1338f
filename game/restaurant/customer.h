#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/ref.h"
#include "framework/core/scheduler_float.h"
#include "framework/gamedata/game_config_group.h"
#include "framework/gamedata/mapconfig_config_group.h"
#include "framework/gamedata/npc_config_group.h"

namespace engine {
class Object;
}

namespace game {

class CustomerDisplay;
class CustomerManager;
class OrderUI;
class RestaurantSceneUI;
class SeatUI;
class CommonEffectUI;

enum class CustomerState {
    None = 0,
    Enter = 1,
    ReadyWalkIn = 2,
    WalkIning = 3,
    Waiting = 4,  // never entered
    WaitFinishing = 5,
    ReadyWalkOut = 6,
    WalkOuting = 7,
    Exit = 8,
};

enum class CustomerPatienceStage { None = 0, Angry = 1, Upset = 2, Normal = 3, Happy = 4 };

// The actions of a guest; their names are the animation ids of the character tables.
enum class CustmerActionName {
    none = 0,
    stand = 1,
    angry = 2,
    upset = 3,
    happy = 4,
    walk = 5,
    walk_happy = 6,
    walk_angry = 7
};

enum class CustomerEmotion { angry = 0, upset = 1, normal = 2, happy = 3 };

// "stand", "walk_happy", ...
const char* ActionName(CustmerActionName action);

// One guest of a level: its timeline entry, its order, its patience and its way through the shop.
// The customer manager builds it from the timeline and ticks it once per frame while it is in the
// shop; it takes a seat, walks in, shows its order, waits with a patience that drains by its mood,
// is served food by food and leaves, cheering or not. A guest made without a manager (the level's
// tests) only holds the record the level's rules read.
class Customer {
public:
    struct FoodData {
        int FoodID = 0;
        bool IsProvided = false;
    };

    Customer();
    Customer(CustomerManager& manager, int index, vexa::TimelineItem item, const vexa::CustomerConfig& type);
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

    // Expires when the guest is gone; flights to it hold this, not the guest.
    const engine::LifeToken& Life() const { return _life; }
    // The patience left, 0..1; 0 for a guest without patience.
    float PatienceProcess() const;

    // ---- the manager's drive ----
    void Tick(float dt);
    void SwitchEnter() { State = CustomerState::Enter; }
    // The tutorial seats the guest at once, waiting with its order shown.
    void SwitchForce();
    void Pause();
    void Resume();
    void PausePatience() { _pause_patience = true; }
    void ResumePatience() { _pause_patience = false; }
    bool IsPatiencePaused() const { return _pause_patience; }
    // After a second chance: `escape_time` seconds of patience used, waiting again.
    void ResetPatience(float escape_time);
    // The tutorial sets the patience to the edge of a stage (1..number of steps).
    void SetCustomerPatience(int stage_index);
    // Leaves the shop at once: no display, no seat, no bubble, no effect.
    void Restart();

    // ---- orders and serving ----
    // One food arrives (its flight has landed). Ignored unless the guest is waiting.
    virtual void ProvideFood(FoodData& food_data, bool extra_provide);
    // The first entry of that food not provided yet, while the guest waits with its order shown and
    // patience left; null otherwise.
    FoodData* FindMatchOrder(int food_id);
    // The bubble's icon of that entry; null without a seat.
    virtual engine::Object* FindFoodNode(const FoodData& food_data) const;
    bool IsAllFoodProvided() const;
    // Also the ids provided from the start of the list up to the first missing one.
    bool IsAllFoodProvided(std::vector<int>& provided) const;
    // The combo burst of `combo_count` over the guest's last served food.
    virtual void AddComboEffect(int combo_count, const vexa::ComboconfigConfig& row);

    // ---- boosts ----
    void UseSmallFood();
    void SetBigFoodEffectVisible(bool visible);
    // Neither a small nor a big food is in use, and the guest waits.
    bool CheckEnableUseFood() const;

    // ---- actions ----
    void PlayAction(CustmerActionName action, std::function<void()> callback = {}, float duration = 0.f);
    void Stand(CustomerEmotion emotion, std::function<void()> callback = {});
    void WalkIn(CustomerEmotion emotion, std::function<void()> callback = {});
    void WalkOut(CustomerEmotion emotion, std::function<void()> callback = {});
    CustmerActionName CurrentAction() const { return _current_action_name; }

    OrderUI* GetOrderUI() const;
    SeatUI* GetSeatUI() const { return _seat_ui; }
    CustomerDisplay* Display() const { return _display.Get(); }
    CustomerManager* GetCustomerManager() const { return _customer_manager; }
    const vexa::MapconfigConfigGroup* MapConfig() const;
    bool IsFlipped() const { return _flip_x; }
    bool StandsFlipped() const { return _stand_flip_x; }
    engine::Vector3 StandPosition() const { return _stand_position; }
    engine::Vector3 WalkInPosition() const { return _walk_in_position; }
    engine::Vector3 WalkOutPosition() const { return _walk_out_position; }
    // A time-out's order has been completed (the event may wait for a guide).
    bool IsTimeoutOrderPending() const;

private:
    struct PendingOrder;
    int dynamic_patient() const;
    void on_refresh_patience();
    void enter_stage(CustomerPatienceStage stage, OrderUI* order);
    CustomerPatienceStage stage_of(float fraction) const;
    void init_display_and_order();
    void walk_in();
    void wait_tick(float dt);
    void time_out();
    void ready_walk_out();
    void complete_pending_order();
    CustomerEmotion calculate_emotion(CustomerPatienceStage stage) const;
    void check_flip_x();
    void check_revert_flip_x();
    void check_release_display();
    const vexa::NpcConfig* action_row(CustmerActionName action) const;
    // A callback `duration` seconds on, through the display when there is one.
    void schedule(std::function<void()> callback, float duration);
    void tick_own_delays(float dt);
    RestaurantSceneUI* view() const;

    engine::LifeToken _life = engine::MakeLifeToken();
    vexa::CustomerConfig _type_config;
    CustomerManager* _customer_manager = nullptr;
    SeatUI* _seat_ui = nullptr;  // a child of the playfield, which outlives the level's guests
    engine::Ref<CustomerDisplay> _display;
    const std::vector<vexa::NpcConfig>* _action_config_list = nullptr;  // held by the configuration manager
    engine::Vector3 _stand_position;
    engine::Vector3 _walk_in_position;
    engine::Vector3 _walk_out_position;
    float _speed = 0.f;
    CustmerActionName _current_action_name = CustmerActionName::none;
    bool _stand_flip_x = false;
    bool _flip_x = false;
    bool _in_walking = false;
    bool _pause_patience = false;
    bool _pause_emotion = false;
    engine::Ref<CommonEffectUI> _big_food_effect;
    std::shared_ptr<PendingOrder> _pending_order;
    std::vector<std::pair<std::function<void()>, float>> _own_delays;  // only while it has no display
};

}  // namespace game
