#pragma once
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/signal.h"
#include "framework/core/module.h"
#include "framework/core/scheduler_float.h"
#include "framework/core/service_registry.h"
#include "game/restaurant/customer_manager.h"
#include "game/restaurant/level_services.h"
#include "game/restaurant/restaurant_scene.h"

namespace vexa {
struct FoodConfig;
struct MapconfigConfigGroup;
}  // namespace vexa

namespace game {

class Customer;
class GameEventManager;
class GameGuideManager;
class IRestaurantComponent;
class RestaurantCookComponent;
class RestaurantFoodComponent;
class RestaurantTrayComponent;

// A developer's auto-player: a sub-module of the level that follows the guests' orders and taps the
// kitchen's stations as a player would (starts raw foods, collects cooked ones, throws burnt ones
// away, assembles dishes on trays, carries assembled raw dishes into their machine and a machine's
// food from its source onto a tray, serves). It decides every 0.2 s and carries out one queued tap
// every 0.2 s, both in level time. The level registers it disabled; enabling it lets it play.
class RestaurantRobot : public vexa::Module<RestaurantScene>, public RestaurantRobotControl {
public:
    static constexpr float kInterval = 0.2f;
    // Decisions an order slot and a tray are left alone after a merge was queued for them.
    static constexpr int kFoodMergeLock = 10;
    static constexpr int kTrayMergeLock = 5;

    // One queued tap on a station, without the tap's pulse.
    class RobotAction {
    public:
        explicit RobotAction(IRestaurantComponent& component) : _component(&component) {}
        virtual ~RobotAction() = default;
        virtual void Execute();
        // "{class}: {station's class}, {station's area id}".
        std::string ToString() const;
        IRestaurantComponent& Component() const { return *_component; }

    protected:
        virtual const char* class_name() const { return "RobotAction"; }
        IRestaurantComponent* _component;
    };
    // A tap that becomes a double tap when it did nothing: burnt food refuses a single tap.
    class RobotThrowAction : public RobotAction {
    public:
        explicit RobotThrowAction(RestaurantCookComponent& cooker);
        void Execute() override;
        // The food the double tap threw away; 0 before the action ran or when nothing was thrown.
        int ThrownFood() const { return _thrown_food; }

    protected:
        const char* class_name() const override { return "RobotThrowAction"; }

    private:
        RestaurantCookComponent* _cooker;
        int _thrown_food = 0;
    };
    // A tap on a tray that feeds a machine, which remembers the dish it loaded.
    class RobotLoadAction : public RobotAction {
    public:
        explicit RobotLoadAction(RestaurantTrayComponent& tray);
        void Execute() override;
        // The dish the tap put into a machine; 0 before the action ran or when the tap did nothing.
        int LoadedFood() const { return _loaded_food; }

    protected:
        const char* class_name() const override { return "RobotLoadAction"; }

    private:
        RestaurantTrayComponent* _tray;
        int _loaded_food = 0;
    };

    // What the robot may start preparing: tap `FoodComponent` (a cooker or a food source) to turn
    // `Input` into `Output`; with a box, `Output` is the two-part food whose first part is the box,
    // which `BoxComponent` gives.
    struct PrepareData {
        int Input = 0;
        int Output = 0;
        int Box = 0;
        IRestaurantComponent* FoodComponent = nullptr;
        RestaurantFoodComponent* BoxComponent = nullptr;
    };
    // An open order: the guest's ordered foods, a served slot set to 0.
    struct OrderData {
        std::vector<int> FoodIDList;
        game::Customer* Customer = nullptr;
        // Expires with the guest: a new attempt clears the shop without the guests walking out.
        std::weak_ptr<const bool> Life;
    };
    // The playfield's station lists in their order.
    struct Kitchen {
        std::vector<RestaurantCookComponent*> Cookers;
        std::vector<RestaurantFoodComponent*> FoodSources;
        std::vector<RestaurantTrayComponent*> Trays;
    };
    // Which rule a decision took. Carry moves a made food on towards an order: an assembled raw
    // dish from its tray into the machine that cooks it, or a machine's food from its one-unit
    // source onto a tray.
    enum class Decision { None, Merge, Serve, Carry, CollectOrThrow, Prepare };

    RestaurantRobot() = default;
    RestaurantRobot(const RestaurantRobot&) = delete;
    RestaurantRobot& operator=(const RestaurantRobot&) = delete;
    ~RestaurantRobot() override;

    // ---- RestaurantRobotControl ----
    void Pause() override { _in_pause = true; }
    void Resume() override { _in_pause = false; }
    bool InPause() const { return _in_pause; }

    // Reads the map's tables and the stations: the timers, the empty tables, the preparations, their
    // limits and the output map. The level's start does it with the scene's own; tools may pass theirs.
    void Setup(const vexa::MapconfigConfigGroup& map, Kitchen kitchen);
    // One step of level time (already scaled by the level's speed): a decision when its timer comes
    // round, then an action when its timer does.
    void Advance(float level_dt);
    // Tries merge, serve, carry, collect or throw, prepare, in that order; the first that succeeds
    // ends it.
    Decision Decide();
    // Carries out the first queued tap; false when none is queued.
    bool ExecuteNextAction();

    // ---- the level's robot events ----
    void OnCustomerOrder(Customer* customer);
    void OnCustomerLeave(Customer* customer);
    void OnProvideFood(Customer* customer, int food_id);

    // ---- what the robot knows, for the debug tools ----
    const std::vector<PrepareData>& PrepareDataList() const { return _prepare_data_list; }
    const std::map<int, int>& PrepareLimits() const { return _prepare_limit_dict; }
    const std::map<int, int>& PrepareOutputs() const { return _prepare_output_dict; }
    const std::map<int, int>& FoodOrderCounts() const { return _food_order_count_dict; }
    // Food id -> every food it can become: a dish that holds it, or what a recipe makes of it.
    const std::map<int, std::set<int>>& LeadsTo() const { return _leads_to; }
    // Food id -> what machines make of it alone, step after step (a raw pizza -> the baked one).
    const std::map<int, std::set<int>>& CooksInto() const { return _cooks_into; }
    // Food id -> the foods that machines turn into it, in the order of the food table.
    const std::map<int, std::vector<int>>& CookedFrom() const { return _cooked_from; }
    // Orders by guest index, put in the order a merge walks them: the least patience left first,
    // guests of equal patience in their index order, so that a replay walks them the same way.
    using IndexedOrder = std::pair<int, const OrderData*>;
    static void SortForMerge(std::vector<IndexedOrder>& orders);
    const std::map<int, OrderData>& CustomerOrders() const { return _customer_order_data_dict; }
    // The queued taps, first first, as their ToString.
    std::vector<std::string> QueuedActions() const;
    int ActionsDone() const { return _actions_done; }
    int DecisionsMade() const { return _decisions_made; }

protected:
    engine::Task on_init(vexa::ParamList param_list) override;
    engine::Task on_cleanup() override;
    void on_tick(float dt) override;

private:
    void forget_gone_guests();
    void build_prepare_list();
    void build_prepare_limits();
    void build_prepare_outputs();
    void build_leads_to();
    bool leads_to(int from, int to) const;
    bool cooks_into(int from, int to) const;
    // Unlocked trays whose dish is `food_id` or on its way to it.
    int held_on_trays(int food_id) const;
    bool try_merge();
    // With `keep_wanted`, a raw dish on its tray that a machine would turn into an ordered food is
    // not grown into another.
    bool merge_food(int food_id, bool keep_wanted = false);
    // Adds the parts `food` lacks to the first tray whose dish is on its way to it, when every lacking
    // part is at hand in a source.
    bool grow_on_tray(const vexa::FoodConfig& food, bool keep_wanted);
    // Whether the tray's raw dish is one a machine would turn into a food a guest waits for.
    bool wanted_as_it_is(const RestaurantTrayComponent& tray) const;
    bool try_serve();
    bool try_carry();
    bool try_collect_or_throw();
    void on_loaded(int food_id);
    void on_thrown(int food_id);
    // Whether `food_id` comes of a dish whose preparation was given back when it went into its
    // machine: its hand-over or its throw then gives nothing back a second time.
    bool settle_loaded(int food_id);
    bool try_prepare();
    void queue_tap(IRestaurantComponent& station);
    int open_count(int food_id) const;
    // Open slots for `food_id` that no food is flying to yet: the slot closes only when the food lands.
    int waiting_count(int food_id) const;
    const vexa::FoodConfig* food_row(int food_id) const;
    RestaurantFoodComponent* unlocked_source_of(int food_id) const;
    void subscribe(GameEventManager& hub);
    void unsubscribe();
    // While the level's tutorial runs the robot follows it as a player would: every kInterval of
    // frame time it touches where the guide waits for a touch, and it taps nothing of its own. True
    // while a guide runs.
    bool follow_tutorial(float dt);

    const vexa::MapconfigConfigGroup* _map = nullptr;
    Kitchen _kitchen;
    float _decide_interval = kInterval;
    float _action_interval = kInterval;
    vexa::SchedulerFloat _decide_scheduler;
    vexa::SchedulerFloat _action_scheduler;
    std::deque<std::unique_ptr<RobotAction>> _action_queue;
    // Ordered tables, so that a replayed level walks them the same way.
    std::map<int, OrderData> _customer_order_data_dict;  // by the guest's CustomerIndex
    std::map<int, int> _food_order_count_dict;           // food id -> open slots that want it
    std::vector<PrepareData> _prepare_data_list;
    std::map<int, int> _prepare_limit_dict;   // input food id -> preparations that may start now
    std::map<int, int> _prepare_output_dict;  // food id -> the input whose preparation leads to it
    std::map<int, std::set<int>> _leads_to;
    std::map<int, std::set<int>> _cooks_into;
    std::map<int, std::vector<int>> _cooked_from;
    std::map<int, int> _loaded_dict;  // dish id -> those in machines whose preparation came back at loading
    std::map<int, int> _food_merge_lock_dict;  // customer index x 10 + slot -> decisions to skip
    std::map<int, int> _tray_merge_lock_dict;  // tray area id -> decisions to skip
    std::vector<IndexedOrder> _merge_orders;   // a merge's orders, kept for their room
    bool _in_pause = false;
    float _tutorial_wait = 0.f;
    vexa::KeptFind<GameGuideManager> _guide;  // looked for every frame
    int _actions_done = 0;
    int _decisions_made = 0;

    GameEventManager* _hub = nullptr;
    std::weak_ptr<const bool> _hub_life;  // the hub may go first when the whole game is torn down
    std::vector<engine::Signal<>::Id> _event_ids;
    vexa::ServiceRegistry::Installation _control_installation;
};

// The level's parts as the program registers them: the guests, and the auto-player, registered
// disabled in every level.
class RobotLevelParts : public CustomerLevelParts {
public:
    engine::Task RegisterRobot(RestaurantScene& scene) override;
};

}  // namespace game
