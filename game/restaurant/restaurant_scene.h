#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/signal.h"
#include "framework/analytics/item_change_param.h"
#include "framework/gamedata/game_config_group.h"
#include "framework/gamedata/mapconfig_config_group.h"
#include "framework/gamedata/world_config_group.h"
#include "framework/scenes/base_scene.h"
#include "game/model/level_types.h"
#include "game/model/restaurant_scene_param.h"
#include "game/restaurant/dynamic_level_generator.h"
#include "game/restaurant/game_guide_event.h"
#include "game/restaurant/level_upgrade_levels.h"

namespace game {

class ComboManager;
class Customer;
class GameEventManager;
class RestaurantCustomers;
class RestaurantHud;
class RestaurantPlayfield;
class RestaurantRobotControl;
class RestaurantShareData;
class ZarnManager;

// One dish in the air toward a guest. The level does not settle while a flight is on; the flight
// lands when Land is called on any copy or when the last copy goes, so a hand-over that throws or is
// dropped half-way can never hold the level up.
class FoodFlight {
public:
    FoodFlight() = default;
    void Land();
    bool InFlight() const;

private:
    friend class RestaurantScene;
    struct Counter;
    struct State;
    explicit FoodFlight(std::shared_ptr<State> state) : _state(std::move(state)) {}
    std::shared_ptr<State> _state;
};

// The scene of one restaurant level and the controller of its rules: it reads the level's tables,
// fills the shared level record, opens the playfield and the HUD, charges the energy, shows the
// targets, drives the level clock every frame, decides when the level settles, and runs the
// completed, failed, quit and restart paths. Its sub-modules, ticked after it in this order, are the
// customer manager, the combo timer and the auto-player; the kitchen, the HUD, the windows and the
// tutorial are reached through the service registry (level_services.h).
class RestaurantScene : public vexa::BaseScene {
public:
    using Param = RestaurantSceneParam;
    // The working records of a generated guest timeline.
    using FoodWeightData = game::FoodWeightData;
    using FoodGroupWeightData = game::FoodGroupWeightData;
    using LevelFoodWeightData = game::LevelFoodWeightData;

    // Tips are this percent of an order's price at full patience.
    static constexpr std::int32_t TipPrecent = 20;
    // Coin progress toward a Coin target per coin earned.
    static constexpr std::int32_t CoinMultiple = 1;

    RestaurantScene();
    ~RestaurantScene() override;

    // ---- level events, delivered in subscription order ----
    engine::Signal<Customer*> OnOrder;
    engine::Signal<Customer*, int> OnFoodProvided;  // guest, food id
    // Guest, the foods handed over, whether the whole order was served (false: the guest left).
    engine::Signal<Customer*, const std::vector<int>&, bool> OnOrderCompleted;
    // Guest or none, combo count (0: the chain broke).
    engine::Signal<Customer*, int> OnCombo;
    // The combo window's remaining fraction.
    engine::Signal<float> OnComboProgress;

    // ---- the level ----
    // The record this scene was started with; empty before its start or when it could not start.
    const Param& LevelParam() const { return _param; }
    bool HasParam() const { return _has_param; }
    // The level is being played (its start found everything it needs).
    bool IsStarted() const { return _started; }
    const vexa::GameConfigGroup* GameConfig() const { return _game_config; }
    const vexa::AllWorldConfig& WorldConfig() const { return _world_config; }
    const vexa::MapInWorldConfig& WorldMapConfig() const { return _world_map_config; }
    const vexa::MapconfigConfigGroup* MapConfig() const { return _map_config; }
    const vexa::LevelConfig& LevelConfig() const { return _level_config; }
    const vexa::TimelineConfig& TimelineConfig() const { return _timeline_config; }
    const vexa::CustomerConfig& CustomerTypeConfig() const { return _customer_type_config; }
    ZarnManager* Zarn() const;
    GameEventManager* GameEvent() const;
    RestaurantShareData& GetRestaurantShareData() const { return *_data; }
    ComboManager* Combo() const;
    const LevelUpgradeLevels& UpgradeLevels() const { return _upgrade_levels; }

    std::int32_t AutoSmallFoodPatient() const { return _auto_small_food_patient; }
    std::int32_t Remain() const { return _remain; }
    bool InPause() const { return _in_pause; }
    bool IsTimeType() const { return _is_time_type; }
    float ElapsedTime() const { return _escape_time; }
    std::int32_t OrderPriceTotal() const { return _order_price_total; }
    std::int32_t TipTotal() const { return _tip_total; }
    // The kitchen's speed; setting it sets the tweens' global time scale too.
    float Timescale() const { return _timescale; }
    void SetTimescale(float scale);

    // ---- operations of the windows, stations, guests and tutorial ----
    void Pause();
    void Resume();
    // Computes the result and takes the completed path (true) or the failed path (false).
    bool Settle();
    void ResetEscapeTime() { _escape_time = 0.f; }
    void AddGameGuideEvent(GameGuideEvent event);
    // The quit path, after the player confirmed; the caller then loads the lobby.
    void OnQuit();
    // A new attempt inside the scene, with the boosts chosen in the retry window.
    void Restart(std::vector<BoostType> activated, std::vector<BoostType> free, std::vector<int> magic);
    // The win-streak warning before a give-up: true when a warning window opened, which then calls
    // `back_callback` (go back; may be empty) or `ignore_warning_callback` (go on giving up).
    bool TryWarningBeforeFail(std::function<void()> back_callback,
                              std::function<void()> ignore_warning_callback);
    // The target window (or an event's level panel standing in for it) has closed: the magic hat's
    // card, when a magic boost was drawn, then play. Only the first call of an attempt acts.
    void OnGameTargetWindowClosed();
    // The auto-player registered with the level (disabled until switched on); null when none is.
    RestaurantRobotControl* Robot() const { return _robot; }
    // Whole seconds left on the clock.
    int GetLeftTimeSeconds() const;
    const std::vector<BoostType>& GetActivedBoostList() const { return _param.ActivedBoostList; }
    bool IsBoostFree(BoostType boost) const;
    int GetBoostCount(BoostType boost) const;
    // The application went to the background or came back.
    void OnApplicationPause(bool paused);

    // ---- scoring ----
    // A combo row's coins in this restaurant; 0 without a row.
    int CalculateComboCoin(const vexa::ComboconfigConfig* row) const;
    // A food's price at its level in this level (a locked food is priced 0).
    int CalculateFoodPrice(int food_id) const;
    // A food's upgrade level in this level; -1 when it is locked here.
    int GetFoodLevel(int food_id) const;
    bool CheckFoodUnlock(int food_id) const;

    // ---- boosts and second chances ----
    // The pause window's boosts: those not on yet are charged once and switched on.
    void ActivateBoost(const std::vector<BoostType>& activated, const vexa::ItemChangeParam& param);
    // Uses an in-play boost while playing, or a second chance after a failure; false when nothing
    // was done.
    bool TryUseBoost(BoostType boost, bool from_ad, bool from_membership);
    bool CheckBoostUnlock(BoostType boost) const;
    // The wallet-change description of in-play boosts and second chances in this level.
    vexa::ItemChangeParam GetItemChangeParamForLevel() const;

    // ---- food in flight ----
    // Called when a dish leaves a station for a guest; keep the flight until it lands.
    FoodFlight BeginFoodFlight();
    bool HasFoodFlying() const;

    // ---- analytics ----
    void SendLevelInfo(RestaurantSceneState state);

    // Adds a part built elsewhere (the customer manager, the auto-player) as this scene's sub-module,
    // ticked after the scene in registration order; `silence` registers it disabled.
    template <class ST>
    engine::Task RegisterPart(bool silence = false) {
        return silence ? silence_register_submodule<ST>() : register_submodule<ST>();
    }

#if QB_DEBUG_TOOLS
    // Developer tools: compute the result, then force the completed or the failed path.
    bool DebugCompleted();
    bool DebugFailed();
#endif

protected:
    engine::Task on_init(vexa::ParamList param_list) override;
    engine::Task on_cleanup() override;
    void on_tick(float dt) override;

private:
    // start-up
    bool read_tables(std::string& why);
    bool read_level_config(std::string& why);
    void fill_identity();
    void fill_targets();
    void read_auto_small_food();
    // Replaces the table's timeline and the target by generated ones; on any error both stay.
    void generate_dynamic_level();
    engine::Task return_to_lobby();
    void start_play();
    void open_target_window();
    void raise_fte_event() const;
    void charge_energy(bool every_mode);
    std::string level_name() const;
    // per frame
    void result_tick(vexa::ServiceRegistry& services);
    // end paths
    bool check_result();
    void completed_path();
    void failed_path();
    // scoring (the level's own handlers of its events)
    void on_order(Customer* guest);
    void on_food_provided(Customer* guest, int food_id);
    void on_order_completed(Customer* guest, const std::vector<int>& food_ids, bool finished);
    void on_combo(Customer* guest, int count);
    void subscribe_level_events();
    void unsubscribe_level_events();
    // boosts
    void init_use_boost();
    bool switch_on_boost(BoostType boost, const vexa::ItemChangeParam& param, bool charge);
    vexa::ItemChangeParam boost_change_param() const;
    void apply_magic_boosts();
    bool check_enable_second_chance(BoostType& boost);
    bool use_in_play_boost(BoostType boost);
    bool use_second_chance(BoostType boost, bool from_ad, bool from_membership);
    void add_customers(int count);
    void report_table_problem(const std::string& problem) const;

    Param _param;
    bool _has_param = false;
    bool _started = false;
    RestaurantRobotControl* _robot = nullptr;  // the auto-player, a sub-module: it lives as long as this
    std::shared_ptr<RestaurantShareData> _data;
    const vexa::GameConfigGroup* _game_config = nullptr;
    vexa::AllWorldConfig _world_config;
    vexa::MapInWorldConfig _world_map_config;
    const vexa::MapconfigConfigGroup* _map_config = nullptr;  // held by the configuration manager
    vexa::LevelConfig _level_config;
    vexa::TimelineConfig _timeline_config;
    vexa::CustomerConfig _customer_type_config;
    LevelUpgradeLevels _upgrade_levels;
    std::int32_t _auto_small_food_patient = 0;
    std::int32_t _remain = 0;
    bool _in_pause = false;
    bool _is_time_type = false;
    float _escape_time = 0.f;
    float _timescale = 1.f;
    // The three services every level frame asks for.
    vexa::KeptService<RestaurantPlayfield> _playfield;
    vexa::KeptService<RestaurantHud> _hud;
    vexa::KeptService<RestaurantCustomers> _customers;
    std::int32_t _order_price_total = 0;
    std::int32_t _tip_total = 0;
    bool _play_started = false;  // play began in this attempt (the target window has closed)
    std::shared_ptr<FoodFlight::Counter> _flights;
    std::vector<engine::Signal<>::Id> _level_event_ids;
    engine::Signal<bool>::Id _application_pause_id = 0;  // 0: not listening
    mutable std::set<std::string> _reported_table_problems;
};

}  // namespace game
