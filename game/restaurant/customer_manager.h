#pragma once
#include <deque>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/ref.h"
#include "framework/core/module.h"
#include "framework/core/service_registry.h"
#include "framework/gamedata/game_config_group.h"
#include "framework/gamedata/mapconfig_config_group.h"
#include "framework/gamedata/world_config_group.h"
#include "game/restaurant/customer.h"
#include "game/restaurant/game_guide_event.h"
#include "game/restaurant/level_services.h"
#include "game/restaurant/restaurant_scene.h"

namespace game {

class CommonEffectUI;
class RestaurantSceneUI;
class RestaurantShareData;

// The guests of the level: it turns the level's timeline into a queue of guests, lets the next one in
// whenever the arrival clock and the shop's limit allow, ticks the guests in the shop, tells which
// guest a finished food goes to, uses the automatic small food, and gives the level, its boosts and
// the tutorial the operations they drive the guests with. A sub-module of the level scene.
class CustomerManager : public vexa::Module<RestaurantScene>, public RestaurantCustomers {
public:
    static constexpr int kShopLimit = 4;
    static constexpr int kBigShopLimit = 5;
    static constexpr float kBigFoodDelaySeconds = 0.2f;
    // The characters a guest may be drawn as, in this order.
    static const std::vector<std::string>& CustomerNames();

    ~CustomerManager() override;

    // Copied from the scene at start-up.
    const vexa::MapconfigConfigGroup* MapConfig = nullptr;
    vexa::MapInWorldConfig WorldMapConfig;
    vexa::LevelConfig LevelConfig;

    std::deque<std::unique_ptr<Customer>>& CustomerWaitQueue() { return _queue; }
    const std::vector<std::unique_ptr<Customer>>& CustomerBornList() const { return _born; }
    const std::vector<std::unique_ptr<Customer>>& CustomerWasteList() const { return _waste; }
    float QueueEscapeTime() const { return _queue_escape_time; }
    int CustomerMaxCount() const { return _customer_max_count; }
    bool IsPauseAll() const { return _pause_all; }

    // ---- RestaurantCustomers ----
    int GetLeftCustomerCount() override;
    void AddCustomer(int count) override;
    void PauseAll() override;
    void ResumeAll() override;
    void Restart() override;
    bool TryUseSmallFood() override;
    bool TryUseBigFood() override;
    void ResetCustomerPatience() override;
    bool FindMatchOrder(int food_id, Customer*& customer, Customer::FoodData*& food) override;

    // ---- the tutorial's ----
    void PauseQueue() { _pause_queue = true; }
    void ResumeQueue() { _pause_queue = false; }
    void SetCustomerPatience(int stage_index);
    void ForceProduceCustomer(int count);
    void SetCustomerMaxCount(int count) { _customer_max_count = count; }
    void ResetCustomerMaxCount();
    void SetAutoGetSmallFood(bool on) { _auto_get_small_food = on; }

    // ---- names ----
    std::string RandomCustomerName();
    void OccupyCustomerName(const std::string& name) { _customer_name_occupy_set.insert(name); }
    void ReleaseCustomerName(const std::string& name) { _customer_name_occupy_set.erase(name); }
    const std::set<std::string>& OccupiedNames() const { return _customer_name_occupy_set; }
    // The character's action rows; null (reported once) when the tables have none.
    const std::vector<vexa::NpcConfig>* GetNpcConfig(const std::string& name);

    // ---- what the guests reach through their manager ----
    float GetPatienceBoostPercent() const;
    RestaurantScene* Scene() const { return _main_module; }
    RestaurantShareData* Data() const;
    RestaurantSceneUI* View();
    void OnFoodProvided(Customer* customer, int food_id);
    void OnOrderCompleted(Customer* customer, const std::vector<int>& provided, bool is_finished);
    void RaiseOrder(Customer& customer);
    void RaiseRobotOrder(Customer& customer);
    void RaiseLeave(Customer& customer);
    void RaiseProvideFood(Customer& customer, int food_id);
    void RaiseGuideEvent(GameGuideEvent event);
    CommonEffectUI* MakeBigFoodEffect(Customer& customer);
    void ShowComboEffect(Customer& customer, int combo_count, const vexa::ComboconfigConfig& row);

protected:
    engine::Task on_init(vexa::ParamList param_list) override;
    engine::Task on_cleanup() override;
    void on_tick(float dt) override;

private:
    void init_customer_timeline();
    void check_timeline();
    void check_characters();
    void auto_get_small_food();
    Customer* find_min_process_customer(float limit);
    const vexa::WindowUI* hud_window();

    std::deque<std::unique_ptr<Customer>> _queue;
    std::vector<std::unique_ptr<Customer>> _born;
    std::vector<std::unique_ptr<Customer>> _waste;
    float _queue_escape_time = 0.f;
    int _customer_max_count = kShopLimit;
    bool _pause_all = false;
    bool _pause_queue = false;
    bool _auto_get_small_food = true;
    // The timeline is too long for the shuffle: it is played in its table's order.
    bool _keep_timeline_order = false;
    std::set<std::string> _customer_name_occupy_set;
    std::set<std::string> _reported_characters;
    vexa::ServiceRegistry::Installation _customers_installation;
    vexa::ServiceRegistry::Installation _manager_installation;
    // The registry found by the first View of a tick, whose guests find the playfield through View at
    // every step; null before it and between ticks.
    vexa::ServiceRegistry* _tick_services = nullptr;
    bool _in_tick = false;
};

// Registers the customer manager as the level's guests; the auto-player is left to whoever builds it.
class CustomerLevelParts : public RestaurantLevelParts {
public:
    engine::Task RegisterCustomerManager(RestaurantScene& scene) override;
};

}  // namespace game
