/*
 * Plays a restaurant level by itself: it turns guest orders and the state of the stations into a
 * queue of taps. Setup derives lookup tables from the map's foods and formulas, and the guest
 * events keep the orders and their open counts current. On one timer Decide tries its rules in a
 * fixed order and queues taps for the first that applies; on a second timer the oldest queued tap
 * is carried out. Preparations are rationed by a limit per input food, lowered when one is queued
 * and raised as its result is used, loaded, served or thrown. While a guide runs, its touches
 * replace all of this.
 */
#include "debug/restaurant_robot.h"

#include <algorithm>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "engine/object.h"
#include "engine/type_name.h"
#include "engine/ui_input.h"
#include "framework/core/logger.h"
#include "framework/gamedata/config_extension.h"
#include "framework/gamedata/mapconfig_config_group.h"
#include "game/guide/game_guide_manager.h"
#include "game/model/game_event_manager.h"
#include "game/restaurant/customer.h"
#include "game/restaurant/i_restaurant_component.h"
#include "game/restaurant/kitchen_types.h"
#include "game/restaurant/restaurant_cook_component.h"
#include "game/restaurant/restaurant_food_component.h"
#include "game/restaurant/restaurant_scene_ui.h"
#include "game/restaurant/restaurant_tray_component.h"
#include "platform/format.h"

namespace game {

namespace {

bool contains(const std::vector<int>& list, int value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

// A one-unit source counts as shown only while its unit is there to take.
bool is_shown(const RestaurantFoodComponent& source) {
    // A limit of -1 skips the unit test, but such a source must still be active in the scene to
    // count as shown.
    return source.GetObject().ActiveInHierarchy() && (source.Config.Limit == -1 || source.HasUnit());
}

}  // namespace

// ---- actions ----

void RestaurantRobot::RobotAction::Execute() { _component->OnClicked(false); }

std::string RestaurantRobot::RobotAction::ToString() const {
    return platform::Format("{0}: {1}, {2}", class_name(), engine::TypeName(typeid(*_component)),
                            _component->AreaID());
}

RestaurantRobot::RobotThrowAction::RobotThrowAction(RestaurantCookComponent& cooker)
    : RobotAction(cooker), _cooker(&cooker) {}

RestaurantRobot::RobotLoadAction::RobotLoadAction(RestaurantTrayComponent& tray)
    : RobotAction(tray), _tray(&tray) {}

// The dish is read before the tap, because a successful tap may change what the tray holds.
// _loaded_food is set only when the tap was accepted, so ExecuteNextAction can tell a real load
// from a refused one.
void RestaurantRobot::RobotLoadAction::Execute() {
    const int dish = _tray->CurrentFoodID;
    if (_component->OnClicked(false)) _loaded_food = dish;
}

// The double tap is tried only after the single tap was refused, and the food is recorded only if
// the double tap is accepted. A cooker without a food config gives 0, which ExecuteNextAction
// reads as nothing thrown.
void RestaurantRobot::RobotThrowAction::Execute() {
    const int food = _cooker->CurrentFoodConfig ? _cooker->CurrentFoodConfig->Id : 0;
    if (!_component->OnClicked(false) && _component->OnDoubleClicked(false)) _thrown_food = food;
}

// ---- start and clean-up ----

RestaurantRobot::~RestaurantRobot() { unsubscribe(); }

// A missing scene, playfield or map table leads to a warning or a skipped step, not to a failed
// start. The events are connected after Setup, because Setup clears the order tables and would
// wipe an order that had arrived before it.
engine::Task RestaurantRobot::on_init(vexa::ParamList) {
    _control_installation = Services().Install<RestaurantRobotControl>(*this);
    RestaurantScene* scene = _main_module;
    const vexa::MapconfigConfigGroup* map = scene ? scene->MapConfig() : nullptr;
    Kitchen kitchen;
    if (const RestaurantSceneUI* view = Services().Find<RestaurantSceneUI>()) {
        kitchen.Cookers = view->CookComponentList();
        kitchen.FoodSources = view->FoodComponentList();
        kitchen.Trays = view->TrayComponentList();
    } else {
        warning("the level has no playfield: nothing to tap");
    }
    if (map)
        Setup(*map, std::move(kitchen));
    else
        warning("the level has no map tables: nothing to prepare");
    // Without a hub no order reaches the robot, so the rules that depend on orders find nothing to
    // do; collecting, throwing and preparing can still go on.
    if (GameEventManager* hub = scene ? scene->GameEvent() : nullptr) subscribe(*hub);
    _in_pause = false;
    co_return;
}

// Queued actions refer to stations of the level, so they are dropped here and cannot run after it
// has ended.
engine::Task RestaurantRobot::on_cleanup() {
    unsubscribe();
    _control_installation.Remove();
    _action_queue.clear();
    co_return;
}

// Disconnecting first keeps a second call from leaving two sets of handlers, which would count
// each order twice. The ids are stored in the order order, leave, provide, and unsubscribe relies
// on those positions.
void RestaurantRobot::subscribe(GameEventManager& hub) {
    unsubscribe();
    _hub = &hub;
    _hub_life = hub.Life();
    _event_ids = {hub.RobotEvent_CustomerOrder.Connect([this](Customer* c) { OnCustomerOrder(c); }),
                  hub.RobotEvent_CustomerLeave.Connect([this](Customer* c) { OnCustomerLeave(c); }),
                  hub.RobotEvent_ProvideFood.Connect([this](Customer* c, int food) { OnProvideFood(c, food); })};
}

// The handlers capture this, so they must be gone before the robot is destroyed; the destructor
// calls here for that reason. The life token is tested because the hub may have ended first. A
// repeated call does nothing, since _hub is null by then.
void RestaurantRobot::unsubscribe() {
    if (_hub && !_hub_life.expired() && _event_ids.size() == 3) {
        _hub->RobotEvent_CustomerOrder.Disconnect(_event_ids[0]);
        _hub->RobotEvent_CustomerLeave.Disconnect(_event_ids[1]);
        _hub->RobotEvent_ProvideFood.Disconnect(_event_ids[2]);
    }
    _hub = nullptr;
    _event_ids.clear();
}

// Starts from a blank state, so it can be run again for another map. Only the address of the map
// is kept: its tables must outlive their use by the robot. Lock states of stations are read while
// the preparation tables are built, so a station unlocked later enters them only through another
// Setup.
void RestaurantRobot::Setup(const vexa::MapconfigConfigGroup& map, Kitchen kitchen) {
    _map = &map;
    _kitchen = std::move(kitchen);
    _decide_scheduler.Init(_decide_interval);
    _action_scheduler.Init(_action_interval);
    _action_queue.clear();
    _customer_order_data_dict.clear();
    _food_order_count_dict.clear();
    _food_merge_lock_dict.clear();
    _tray_merge_lock_dict.clear();
    _loaded_dict.clear();
    // The preparation list must be built before the limits and the outputs, since both are derived
    // from its entries.
    build_leads_to();
    build_prepare_list();
    build_prepare_limits();
    build_prepare_outputs();
}

// ---- the tables ----

const vexa::FoodConfig* RestaurantRobot::food_row(int food_id) const {
    // Returns a pointer into the table itself, or null when there is no map, no food table or no
    // such row. A found row therefore also proves that _map is set, which merge_food makes use of.
    if (!_map || !_map->FoodConfigList) return nullptr;
    for (const vexa::FoodConfig& row : *_map->FoodConfigList)
        if (row.Id == food_id) return &row;
    return nullptr;
}

// A locked source is treated like an absent one. When several sources offer the same food, the
// first in the kitchen's list is taken.
RestaurantFoodComponent* RestaurantRobot::unlocked_source_of(int food_id) const {
    for (RestaurantFoodComponent* source : _kitchen.FoodSources)
        if (source->IsUnlock && source->FoodConfig && source->FoodConfig->Id == food_id) return source;
    return nullptr;
}

// Turns formulas into entries of what to tap (Input), what stands on the tray afterwards (Output)
// and an optional Box that goes with it. The list keeps the order of the formula table, and
// try_prepare takes the first entry with a limit left, so that order is also the priority.
void RestaurantRobot::build_prepare_list() {
    _prepare_data_list.clear();
    if (!_map || !_map->FormulaConfigList) return;
    for (const vexa::FormulaConfig& formula : *_map->FormulaConfigList) {
        if (formula.Ingredients.size() > 2) continue;
        // A food that can burn needs watching the robot does not do.
        if (vexa::FoodConfigExtension::EnableScorched(food_row(formula.Output))) continue;
        // A formula without ingredients counts as making its output from itself, which sends it
        // into the machine branch below.
        const int input = formula.Ingredients.empty() ? formula.Output : formula.Ingredients.front();
        const int output = formula.Output;
        // Here the tap goes to a machine, not to a source. The formula must be the first phase of
        // an area supplied with the same food, and the cooker is then found by that area's id. The
        // search stops at the first cooker with the id, so if it is locked no entry is made.
        if (input == output) {
            const vexa::CookareaconfigsConfig* area = nullptr;
            if (_map->CookareaconfigsConfigList)
                for (const vexa::CookareaconfigsConfig& row : *_map->CookareaconfigsConfigList)
                    if (!row.PhaseFormulaId.empty() && row.PhaseFormulaId.front() == formula.Id &&
                        row.SupplyMaterial == input) {
                        area = &row;
                        break;
                    }
            // A machine that starts by itself needs no tap to start.
            if (!area || area->AutoStart != 0) continue;
            for (RestaurantCookComponent* cooker : _kitchen.Cookers)
                if (cooker->AreaID() == area->AreaId) {
                    if (cooker->IsUnlock) _prepare_data_list.push_back({input, output, 0, cooker, nullptr});
                    break;
                }
            continue;
        }
        RestaurantFoodComponent* source = unlocked_source_of(input);
        if (!source) continue;
        // Looks for a two-part dish whose second part is this output. Say formula 21 makes 20 and
        // dish 30 has the parts 10 and 20: the entry becomes Input 21, Output 30, Box 10, and both
        // sources get tapped. If the source of 10 is locked, the formula is left out altogether.
        const vexa::FoodConfig* boxed = nullptr;
        if (_map->FoodConfigList)
            for (const vexa::FoodConfig& row : *_map->FoodConfigList)
                if (row.Ingredients.size() == 2 && row.Ingredients[1] == output) {
                    boxed = &row;
                    break;
                }
        if (!boxed) {
            _prepare_data_list.push_back({input, output, 0, source, nullptr});
            continue;
        }
        const int box = boxed->Ingredients[0];
        if (RestaurantFoodComponent* box_source = unlocked_source_of(box))
            _prepare_data_list.push_back({input, boxed->Id, box, source, box_source});
    }
}

// Sets how many preparations of each input may be under way at once. With three unlocked trays
// that accept the target food, the limit starts at 3; with none it starts at 0, and try_prepare
// passes the entry over unless something raises it. Entries that share an input share one limit,
// and the last one sets it.
void RestaurantRobot::build_prepare_limits() {
    _prepare_limit_dict.clear();
    for (const PrepareData& entry : _prepare_data_list) {
        const int target = entry.Box != 0 ? entry.Box : entry.Output;
        // An output that has a source of its own waits there and not on a tray, so one preparation
        // at a time is enough.
        if (unlocked_source_of(entry.Output)) {
            _prepare_limit_dict[entry.Input] = 1;
            continue;
        }
        int trays = 0;
        for (RestaurantTrayComponent* tray : _kitchen.Trays)
            if (tray->IsUnlock && contains(tray->Config.SupplyMaterials, target)) ++trays;
        _prepare_limit_dict[entry.Input] = trays;
    }
}

// Maps a food back to the input whose preparation it uses up, so that serving or throwing it can
// raise the right limit. Where two entries claim the same dish in the first loop, the later one
// wins.
void RestaurantRobot::build_prepare_outputs() {
    _prepare_output_dict.clear();
    for (const PrepareData& entry : _prepare_data_list) {
        _prepare_output_dict[entry.Output] = entry.Input;
        if (!_map->FoodConfigList) continue;
        for (const vexa::FoodConfig& row : *_map->FoodConfigList) {
            // Without a box, the dishes that start with the output belong to the entry; with one,
            // every dish that contains the box does. For Input 21, Output 30, Box 10, a dish with
            // the parts 10, 20 and 5 is mapped to 21 as well.
            const bool leads = entry.Box == 0
                                   ? !row.Ingredients.empty() && row.Ingredients.front() == entry.Output
                                   : contains(row.Ingredients, entry.Box);
            if (leads) _prepare_output_dict[row.Id] = entry.Input;
        }
    }
    // A dish that a machine cooks further (a raw pizza baked in the oven) is still the fruit of the
    // same preparation: serving the cooked dish gives that preparation back. What is already mapped
    // stays as it is.
    if (!_map || !_map->FormulaConfigList) return;
    // Works on a copy of the pairs, because the loop adds to the map. A food is pushed only when
    // try_emplace really inserted it, so each is followed once and formulas that form a circle
    // still come to an end.
    std::vector<std::pair<int, int>> pending(_prepare_output_dict.begin(), _prepare_output_dict.end());
    while (!pending.empty()) {
        const auto [food, input] = pending.back();
        pending.pop_back();
        for (const vexa::FormulaConfig& formula : *_map->FormulaConfigList)
            if (formula.Output != food && contains(formula.Ingredients, food) &&
                _prepare_output_dict.try_emplace(formula.Output, input).second)
                pending.emplace_back(formula.Output, input);
    }
}

namespace {

// Every food reached from each key of `next` in one step or more, without the key itself.
std::map<int, std::set<int>> closure(const std::map<int, std::set<int>>& next) {
    std::map<int, std::set<int>> reached_from;
    for (const auto& [food, steps] : next) {
        std::set<int>& reached = reached_from[food];
        std::vector<int> walk(steps.begin(), steps.end());
        while (!walk.empty()) {
            const int at = walk.back();
            walk.pop_back();
            // The insert fails for a food already reached, which ends the walk on circular
            // recipes. With steps 1 to 2, 2 to 3 and 3 to 1, the key 1 gets 2 and 3 but not
            // itself.
            if (at == food || !reached.insert(at).second) continue;
            if (auto more = next.find(at); more != next.end())
                walk.insert(walk.end(), more->second.begin(), more->second.end());
        }
    }
    return reached_from;
}

}  // namespace

// Builds two relations. _leads_to covers each way a food can become another: as an ingredient, by
// growing on a tray or through a formula. _cooks_into covers only formulas with a single
// ingredient, where a whole dish goes in and another comes out. _cooked_from is the second one
// reversed, with the raw dishes in food table order.
void RestaurantRobot::build_leads_to() {
    _leads_to.clear();
    _cooks_into.clear();
    _cooked_from.clear();
    if (!_map) return;
    std::map<int, std::set<int>> next;    // one step
    std::map<int, std::set<int>> cooked;  // one machine step
    if (_map->FoodConfigList) {
        const std::vector<vexa::FoodConfig>& foods = *_map->FoodConfigList;
        for (const vexa::FoodConfig& dish : foods) {
            for (int part : dish.Ingredients)
                if (part != dish.Id) next[part].insert(dish.Id);
            // A dish on a tray grows into any dish that holds all its parts and more.
            if (dish.Ingredients.empty()) continue;
            // A dish with the parts 1 and 2 leads to one with 1, 2 and 3. The larger part count is
            // required so that two dishes with the same parts do not lead to each other.
            for (const vexa::FoodConfig& bigger : foods)
                if (bigger.Id != dish.Id && bigger.Ingredients.size() > dish.Ingredients.size() &&
                    std::all_of(dish.Ingredients.begin(), dish.Ingredients.end(),
                                [&](int part) { return contains(bigger.Ingredients, part); }))
                    next[dish.Id].insert(bigger.Id);
        }
    }
    if (_map->FormulaConfigList)
        for (const vexa::FormulaConfig& formula : *_map->FormulaConfigList) {
            for (int part : formula.Ingredients)
                if (part != formula.Output) next[part].insert(formula.Output);
            if (formula.Ingredients.size() == 1 && formula.Ingredients.front() != formula.Output)
                cooked[formula.Ingredients.front()].insert(formula.Output);
        }
    _leads_to = closure(next);
    _cooks_into = closure(cooked);
    if (_map->FoodConfigList)
        for (const vexa::FoodConfig& raw : *_map->FoodConfigList)
            if (const auto into = _cooks_into.find(raw.Id); into != _cooks_into.end())
                for (int dish : into->second) _cooked_from[dish].push_back(raw.Id);
}

// False when both ids are the same, because closure leaves the key out of its own set. Callers
// that also accept the food itself must test for equality separately.
bool RestaurantRobot::leads_to(int from, int to) const {
    const auto found = _leads_to.find(from);
    return found != _leads_to.end() && found->second.count(to) != 0;
}

bool RestaurantRobot::cooks_into(int from, int to) const {
    const auto found = _cooks_into.find(from);
    return found != _cooks_into.end() && found->second.count(to) != 0;
}

// Counts a tray that holds the food or something on the way to it, at most once per food. The same
// tray may count for several foods, since one dish can lead to more than one other.
int RestaurantRobot::held_on_trays(int food_id) const {
    int held = 0;
    for (RestaurantTrayComponent* tray : _kitchen.Trays)
        if (tray->IsUnlock && tray->CurrentFoodID != 0 &&
            (tray->CurrentFoodID == food_id || leads_to(tray->CurrentFoodID, food_id)))
            ++held;
    return held;
}

// ---- the rhythm ----

void RestaurantRobot::on_tick(float dt) {
    if (!_main_module) return;
    // Before the pause test: a guide may pause the level while it waits for a touch.
    if (follow_tutorial(dt)) return;
    if (_in_pause) return;
    // The robot's timers run on level time, so they follow the level's time scale. The guide's
    // wait above uses the unscaled dt.
    Advance(dt * _main_module->Timescale());
}

// True means the guide has control for this tick and the caller must not go on to the normal
// rhythm. That holds between touches too, so decisions and queued taps stand still until the guide
// ends.
bool RestaurantRobot::follow_tutorial(float dt) {
    GameGuideManager* guide = _guide.From(Services());
    if (!guide || !guide->IsRunning()) {
        // Cleared whenever no guide runs, so the next guide gets a full interval before its first
        // touch.
        _tutorial_wait = 0.f;
        return false;
    }
    _tutorial_wait += dt;
    if (_tutorial_wait < kInterval) return true;
    _tutorial_wait = 0.f;
    const std::optional<engine::Vector2> point = guide->PendingTouchPoint();
    engine::UiInput* input = engine::UiInput::Current(GetEngine());
    if (!point || !input) return true;
    if (vexa::Logger::IsEnabled(vexa::Logger::LogLevel::Log))
        log("tutorial touch: guide {0}, step {1}, at {2}, {3}", guide->CurrentGuideId(),
            guide->CurrentStepIndex() + 1, point->x, point->y);
    input->Tap(*point);
    return true;
}

// The decision comes before the action, so when both timers fire in one tick and the queue was
// empty, the new tap is carried out at once.
void RestaurantRobot::Advance(float level_dt) {
    if (_in_pause) return;
    if (_decide_scheduler.Tick(level_dt, /*auto_reset=*/true)) Decide();
    if (_action_scheduler.Tick(level_dt, /*auto_reset=*/true)) ExecuteNextAction();
}

// Carries out one tap per call, oldest first. _actions_done counts attempts, including taps that a
// station refuses. Throws and loads report back through their own action types, because the limits
// may change only if the tap really worked; a food of 0 means it did not.
bool RestaurantRobot::ExecuteNextAction() {
    if (_action_queue.empty()) return false;
    // Taken off first: the tap may raise events that queue or clear further taps.
    std::unique_ptr<RobotAction> action = std::move(_action_queue.front());
    _action_queue.pop_front();
    ++_actions_done;
    if (vexa::Logger::IsEnabled(vexa::Logger::LogLevel::Log)) log("tap: {0}", action->ToString());
    action->Execute();
    if (const auto* thrown = dynamic_cast<const RobotThrowAction*>(action.get());
        thrown && thrown->ThrownFood() != 0)
        on_thrown(thrown->ThrownFood());
    if (const auto* loaded = dynamic_cast<const RobotLoadAction*>(action.get());
        loaded && loaded->LoadedFood() != 0)
        on_loaded(loaded->LoadedFood());
    return true;
}

void RestaurantRobot::queue_tap(IRestaurantComponent& station) {
    _action_queue.push_back(std::make_unique<RobotAction>(station));
}

std::vector<std::string> RestaurantRobot::QueuedActions() const {
    std::vector<std::string> out;
    out.reserve(_action_queue.size());
    for (const auto& action : _action_queue) out.push_back(action->ToString());
    return out;
}

RestaurantRobot::Decision RestaurantRobot::Decide() {
    ++_decisions_made;
    // Must come before the rules: try_merge sorts by the patience read through each order's
    // Customer pointer without testing its life, so orders of vanished guests have to be gone by
    // then.
    forget_gone_guests();
    // Even when try_merge returns false it may have counted down merge locks or raised limits, so
    // calling it is not a mere question.
    if (try_merge()) return Decision::Merge;
    if (try_serve()) return Decision::Serve;
    if (try_carry()) return Decision::Carry;
    if (try_collect_or_throw()) return Decision::CollectOrThrow;
    if (try_prepare()) return Decision::Prepare;
    return Decision::None;
}

// Counts unserved slots by walking the live orders and asking each guest what was provided.
// open_count reads the running tally instead, which is cheaper but depends on the event handlers
// keeping it in step.
int RestaurantRobot::waiting_count(int food_id) const {
    int waiting = 0;
    for (const auto& [index, order] : _customer_order_data_dict) {
        if (order.Life.expired()) continue;
        for (size_t slot = 0; slot < order.FoodIDList.size(); ++slot) {
            if (order.FoodIDList[slot] != food_id) continue;
            const std::vector<Customer::FoodData>& served = order.Customer->FoodDataList;
            if (slot < served.size() && served[slot].IsProvided) continue;
            ++waiting;
        }
    }
    return waiting;
}

int RestaurantRobot::open_count(int food_id) const {
    auto it = _food_order_count_dict.find(food_id);
    return it == _food_order_count_dict.end() ? 0 : it->second;
}

// ---- the rules ----

void RestaurantRobot::SortForMerge(std::vector<IndexedOrder>& orders) {
    std::sort(orders.begin(), orders.end(), [](const IndexedOrder& a, const IndexedOrder& b) {
        const float left_a = a.second->Customer->PatienceProcess();
        const float left_b = b.second->Customer->PatienceProcess();
        return left_a < left_b || (!(left_b < left_a) && a.first < b.first);
    });
}

// Queues the taps for at most one dish per decision. The list holds pointers into the order table,
// which is sound as long as nothing in this walk adds or removes an order.
bool RestaurantRobot::try_merge() {
    if (_customer_order_data_dict.empty()) return false;
    std::vector<IndexedOrder>& orders = _merge_orders;
    orders.clear();
    for (const auto& [index, order] : _customer_order_data_dict) orders.emplace_back(index, &order);
    SortForMerge(orders);
    for (const auto& [index, order] : orders) {
        for (size_t slot = 0; slot < order->FoodIDList.size(); ++slot) {
            const int food_id = order->FoodIDList[slot];
            if (food_id == 0) continue;
            // Gives every slot of every guest a key of its own: guest 3, slot 1 becomes 31. Keys
            // stay distinct only while an order has at most ten slots. OnProvideFood must compute
            // the key in the same way.
            const int key = index * 10 + static_cast<int>(slot);
            // The lock counts visits, not time. With a lock of 2 the next two visits pass the slot
            // over and the third tries it again. This keeps the same merge from being queued again
            // before its taps have taken effect. Slots after a successful merge are not visited,
            // so their locks stand still.
            if (auto lock = _food_merge_lock_dict.find(key); lock != _food_merge_lock_dict.end() && lock->second > 0) {
                --lock->second;
                continue;
            }
            int merged = merge_food(food_id) ? food_id : 0;
            // A dish served as a machine makes it is put together raw: a mushroom pizza is ordered,
            // the raw one is assembled on its board.
            if (merged == 0)
                if (const auto raws = _cooked_from.find(food_id); raws != _cooked_from.end())
                    for (int raw : raws->second)
                        if (merge_food(raw, /*keep_wanted=*/true)) {
                            merged = raw;
                            break;
                        }
            if (merged != 0) {
                _food_merge_lock_dict[key] = kFoodMergeLock;
                log("merge food: {0}", merged);
                return true;
            }
        }
    }
    return false;
}

// Completes a dish on the tray that already holds the output of its preparation, or hands over to
// grow_on_tray. True means that the merge was accepted and its tray locked. keep_wanted is set
// when the dish is the raw form of an ordered one; a tray whose content is itself wanted cooked is
// then left alone.
bool RestaurantRobot::merge_food(int food_id, bool keep_wanted) {
    const vexa::FoodConfig* food = food_row(food_id);
    if (!food || !_map->FormulaConfigList) return false;
    const std::vector<vexa::FormulaConfig>& formulas = *_map->FormulaConfigList;
    if (std::none_of(formulas.begin(), formulas.end(),
                     [&](const vexa::FormulaConfig& f) { return f.Id == food->FormulaId; }))
        return false;
    const auto output = _prepare_output_dict.find(food_id);
    if (food->Ingredients.size() < 2 || output == _prepare_output_dict.end()) return false;
    const int input = output->second;
    const auto entry = std::find_if(_prepare_data_list.begin(), _prepare_data_list.end(),
                                    [&](const PrepareData& e) { return e.Input == input; });
    if (entry == _prepare_data_list.end()) return false;
    RestaurantTrayComponent* tray = nullptr;
    for (RestaurantTrayComponent* candidate : _kitchen.Trays)
        if (candidate->IsUnlock && candidate->CurrentFoodID == entry->Output) {
            tray = candidate;
            break;
        }
    // The preparation's dish may not be on its way to this one (a nigiri where a maki is ordered):
    // the dish then grows on a tray that holds a part of it.
    if (!tray || (tray->CurrentFoodID != food_id && !leads_to(tray->CurrentFoodID, food_id)))
        return grow_on_tray(*food, keep_wanted);
    // A sausage pizza waiting on its board for the oven stays one while a guest wants it baked.
    if (keep_wanted && tray->CurrentFoodID != food_id && wanted_as_it_is(*tray)) return false;
    if (auto lock = _tray_merge_lock_dict.find(tray->AreaID());
        lock != _tray_merge_lock_dict.end() && lock->second > 0) {
        --lock->second;
        return false;
    }
    std::vector<RestaurantFoodComponent*> collected;
    // Starts after the parts that the preparation has already put down: one without a box, two
    // with it. For a dish with the parts 10, 20 and 5 and an entry with Box 10, only 5 is still to
    // be fetched.
    for (size_t i = entry->Box != 0 ? 2 : 1; i < food->Ingredients.size(); ++i) {
        RestaurantFoodComponent* found = nullptr;
        for (RestaurantFoodComponent* source : _kitchen.FoodSources)
            if (source->IsUnlock && source->FoodConfig && source->FoodConfig->Id == food->Ingredients[i] &&
                (source->Config.Limit == -1 || is_shown(*source))) {
                found = source;
                break;
            }
        // The limits already raised in this walk stay raised, as a player's plan would.
        if (!found) return false;
        collected.push_back(found);
        // Taking the unit from a limited source makes room for another, so the preparation that
        // refills it, if there is one, gets its limit raised.
        if (found->Config.Limit != -1)
            if (auto limit = _prepare_limit_dict.find(found->FoodConfig->Id); limit != _prepare_limit_dict.end())
                ++limit->second;
    }
    // The lock is set when the taps are queued, not when they run, so later decisions leave the
    // tray alone while its taps are still waiting.
    _tray_merge_lock_dict[tray->AreaID()] = kTrayMergeLock;
    for (RestaurantFoodComponent* source : collected) queue_tap(*source);
    return true;
}

// Asks whether a guest waits for something a machine makes from this tray's dish. Adding a part
// would then spoil a dish that is ready to go in.
bool RestaurantRobot::wanted_as_it_is(const RestaurantTrayComponent& tray) const {
    const auto cooked = _cooks_into.find(tray.CurrentFoodID);
    return cooked != _cooks_into.end() && std::any_of(cooked->second.begin(), cooked->second.end(),
                                                      [&](int dish) { return waiting_count(dish) > 0; });
}

// Takes the first tray whose dish can still become the food and for which every missing part is at
// hand. Limits are raised only once all parts are found, unlike in merge_food, so a tray that is
// given up leaves them unchanged.
bool RestaurantRobot::grow_on_tray(const vexa::FoodConfig& food, bool keep_wanted) {
    for (RestaurantTrayComponent* tray : _kitchen.Trays) {
        if (!tray->IsUnlock || tray->CurrentFoodID == 0 || !leads_to(tray->CurrentFoodID, food.Id)) continue;
        const vexa::FoodConfig* dish = food_row(tray->CurrentFoodID);
        if (!dish) continue;
        std::vector<RestaurantFoodComponent*> collected;
        bool at_hand = true;
        for (int part : food.Ingredients) {
            // Only the parts the dish lacks are fetched: with 1 and 2 on the tray and 1, 2 and 3
            // ordered, just 3 is tapped.
            if (contains(dish->Ingredients, part)) continue;
            RestaurantFoodComponent* found = nullptr;
            for (RestaurantFoodComponent* source : _kitchen.FoodSources)
                if (source->IsUnlock && source->FoodConfig && source->FoodConfig->Id == part &&
                    (source->Config.Limit == -1 || is_shown(*source))) {
                    found = source;
                    break;
                }
            if (!found) {
                at_hand = false;
                break;
            }
            collected.push_back(found);
        }
        if (!at_hand || collected.empty()) continue;
        if (keep_wanted && wanted_as_it_is(*tray)) continue;
        // Tested last, so the lock counts down only on attempts that could otherwise have gone
        // ahead.
        if (auto lock = _tray_merge_lock_dict.find(tray->AreaID());
            lock != _tray_merge_lock_dict.end() && lock->second > 0) {
            --lock->second;
            continue;
        }
        for (RestaurantFoodComponent* source : collected)
            if (source->Config.Limit != -1)
                if (auto limit = _prepare_limit_dict.find(source->FoodConfig->Id);
                    limit != _prepare_limit_dict.end())
                    ++limit->second;
        _tray_merge_lock_dict[tray->AreaID()] = kTrayMergeLock;
        for (RestaurantFoodComponent* source : collected) queue_tap(*source);
        return true;
    }
    return false;
}

bool RestaurantRobot::try_serve() {
    // Every station served must hold a food with an open slot, and asking the stations changes
    // nothing: with no slot open, none is asked.
    if (std::none_of(_food_order_count_dict.begin(), _food_order_count_dict.end(),
                     [](const auto& count) { return count.second > 0; }))
        return false;
    // Ready food is looked for at the sources first, then on the machines, then on the trays. One
    // tap is queued per decision.
    for (RestaurantFoodComponent* source : _kitchen.FoodSources)
        if (source->IsUnlock && is_shown(*source) && source->FoodConfig && open_count(source->FoodConfig->Id) > 0) {
            queue_tap(*source);
            return true;
        }
    for (RestaurantCookComponent* cooker : _kitchen.Cookers)
        if (cooker->IsUnlock && cooker->CurrentFoodConfig && open_count(cooker->CurrentFoodConfig->Id) > 0 &&
            cooker->CheckEnableTriggerClick()) {
            queue_tap(*cooker);
            return true;
        }
    for (RestaurantTrayComponent* tray : _kitchen.Trays)
        if (tray->IsUnlock && open_count(tray->CurrentFoodID) > 0) {
            queue_tap(*tray);
            // The served dish is about to leave the tray, so its lock is lifted and the next dish
            // there can be merged without sitting out the old count.
            _tray_merge_lock_dict.erase(tray->AreaID());
            return true;
        }
    return false;
}

bool RestaurantRobot::try_carry() {
    // A whole raw dish on a tray that feeds a machine goes in as soon as a machine is free for it,
    // when what the machine makes of it is ordered. A dish that would grow into an ordered one
    // first waits for its merge.
    for (RestaurantTrayComponent* tray : _kitchen.Trays) {
        if (!tray->IsUnlock || tray->TrayComponentType != TrayComponentType::CombinedRawFood_ToMachine ||
            tray->CurrentFoodID == 0)
            continue;
        const auto cooked = _cooks_into.find(tray->CurrentFoodID);
        if (cooked == _cooks_into.end() || std::none_of(cooked->second.begin(), cooked->second.end(),
                                                        [&](int food) { return waiting_count(food) > 0; }))
            continue;
        if (!tray->CheckEnableTriggerClick()) continue;
        // A load action and not a plain tap, because on_loaded must learn whether the dish really
        // went in before the limit is raised.
        _action_queue.push_back(std::make_unique<RobotLoadAction>(*tray));
        return true;
    }
    // A machine's food waiting in its one-unit source goes onto a tray while more of a dish it makes
    // is ordered than the trays already hold or are making.
    for (RestaurantFoodComponent* source : _kitchen.FoodSources) {
        if (!source->IsUnlock || source->FoodComponentType != FoodComponentType::ProductionFood ||
            !source->FoodConfig)
            continue;
        const auto leads = _leads_to.find(source->FoodConfig->Id);
        if (leads == _leads_to.end() ||
            std::none_of(leads->second.begin(), leads->second.end(), [&](int food) {
                // No tray holds fewer than none: the trays are counted only for a food
                // some guest waits for.
                const int waiting = waiting_count(food);
                // With two guests waiting and one tray already holding the dish or a forerunner of
                // it, 2 > 1 lets one more through; once a second tray holds one, the source is
                // left alone.
                return waiting > 0 && waiting > held_on_trays(food);
            }))
            continue;
        if (!source->CheckEnableTriggerClick()) continue;
        queue_tap(*source);
        return true;
    }
    return false;
}

// Gives the preparation back early and notes the dish in _loaded_dict, so that it is not given
// back again later. A limit of 1 falls to 0 on preparing and returns to 1 on loading; when the
// cooked dish is served, settle_loaded uses up the note and the limit stays 1.
void RestaurantRobot::on_loaded(int food_id) {
    // The tray is free again while the dish cooks: the next one may be put together meanwhile.
    const auto output = _prepare_output_dict.find(food_id);
    if (output == _prepare_output_dict.end()) return;
    const auto limit = _prepare_limit_dict.find(output->second);
    if (limit == _prepare_limit_dict.end()) return;
    ++limit->second;
    ++_loaded_dict[food_id];
}

// Uses up one note for the food itself or for a dish that leads to it, since what comes out of the
// machine has another id than what went in. True tells the caller that the limit was already
// raised at loading.
bool RestaurantRobot::settle_loaded(int food_id) {
    for (auto& [dish, count] : _loaded_dict)
        if (count > 0 && (dish == food_id || leads_to(dish, food_id))) {
            --count;
            return true;
        }
    return false;
}

void RestaurantRobot::on_thrown(int food_id) {
    // The preparation that led to the thrown food is given back, or the robot would never start that
    // dish again: only a served dish gives one back otherwise.
    if (settle_loaded(food_id)) return;
    int input = 0;
    if (auto output = _prepare_output_dict.find(food_id); output != _prepare_output_dict.end()) {
        input = output->second;
    } else {
        // A food outside the output table, such as one that no preparation aims for, is traced
        // through _leads_to to the first entry whose input can become it.
        for (const PrepareData& entry : _prepare_data_list)
            if (entry.Input == food_id || leads_to(entry.Input, food_id)) {
                input = entry.Input;
                break;
            }
    }
    if (auto limit = _prepare_limit_dict.find(input); limit != _prepare_limit_dict.end()) {
        ++limit->second;
        log("thrown food {0} gives back a preparation of {1}", food_id, input);
    }
}

bool RestaurantRobot::try_collect_or_throw() {
    for (RestaurantCookComponent* cooker : _kitchen.Cookers) {
        if (!cooker->IsProcessRawMachine() || !cooker->IsUnlock || cooker->IsIdle() || cooker->IsWork()) continue;
        // Neither idle nor cooking: a finished or a burnt result waits on it. A machine that serves
        // its dish itself holds it until a guest wants it, and the other rules go on meanwhile.
        if (!cooker->IsOverCooked &&
            cooker->CookComponentType == CookComponentType::ProcessRawMachine_SelfArea &&
            !cooker->CheckEnableTriggerClick())
            continue;
        // An overcooked result gets a throw action, so that on_thrown can give back its
        // preparation. A good one is collected with a plain tap, and its preparation comes back
        // later, when the dish is loaded or served.
        if (cooker->IsOverCooked)
            _action_queue.push_back(std::make_unique<RobotThrowAction>(*cooker));
        else
            queue_tap(*cooker);
        return true;
    }
    return false;
}

// Comes last among the rules, so new food is started only when nothing already in the kitchen
// needs a tap.
bool RestaurantRobot::try_prepare() {
    for (const PrepareData& entry : _prepare_data_list) {
        auto limit = _prepare_limit_dict.find(entry.Input);
        if (limit == _prepare_limit_dict.end() || limit->second <= 0) continue;
        queue_tap(*entry.FoodComponent);
        if (entry.Box != 0 && entry.BoxComponent) queue_tap(*entry.BoxComponent);
        // Spent when the tap is queued, not when it runs. The next decision may come before the
        // tap, and would otherwise start the same preparation again.
        --limit->second;
        return true;
    }
    return false;
}

// ---- the guests ----

void RestaurantRobot::forget_gone_guests() {
    for (auto it = _customer_order_data_dict.begin(); it != _customer_order_data_dict.end();) {
        if (!it->second.Life.expired()) {
            ++it;
            continue;
        }
        for (int food_id : it->second.FoodIDList)
            if (food_id >= 1)
                if (auto count = _food_order_count_dict.find(food_id); count != _food_order_count_dict.end())
                    --count->second;
        it = _customer_order_data_dict.erase(it);
    }
}

void RestaurantRobot::OnCustomerOrder(Customer* customer) {
    if (!customer) return;
    // A guest of the same index replaces the stored order: its open counts go with it.
    if (auto old = _customer_order_data_dict.find(customer->CustomerIndex); old != _customer_order_data_dict.end())
        for (int food_id : old->second.FoodIDList)
            if (food_id != 0)
                if (auto count = _food_order_count_dict.find(food_id); count != _food_order_count_dict.end())
                    --count->second;
    OrderData& order = _customer_order_data_dict[customer->CustomerIndex];
    order.FoodIDList = customer->TimelineItem.Foods;
    order.Customer = customer;
    order.Life = customer->Life();
    // Counts per slot, so a guest who orders the same food twice raises its count by two.
    for (int food_id : order.FoodIDList) ++_food_order_count_dict[food_id];
}

// A guest unknown to the table is ignored, so a second leave event, or one after
// forget_gone_guests has dropped the order, does not lower the counts again.
void RestaurantRobot::OnCustomerLeave(Customer* customer) {
    if (!customer) return;
    auto order = _customer_order_data_dict.find(customer->CustomerIndex);
    if (order == _customer_order_data_dict.end()) return;
    for (int food_id : order->second.FoodIDList)
        if (food_id >= 1)
            if (auto count = _food_order_count_dict.find(food_id); count != _food_order_count_dict.end())
                --count->second;
    _customer_order_data_dict.erase(order);
}

// The limit is handled before the guest is looked at, because the dish has left the kitchen even
// if the guest is null or already gone. It is raised only if loading the dish into a machine did
// not raise it before.
void RestaurantRobot::OnProvideFood(Customer* customer, int food_id) {
    if (auto output = _prepare_output_dict.find(food_id);
        output != _prepare_output_dict.end() && !settle_loaded(food_id))
        ++_prepare_limit_dict[output->second];
    if (!customer) return;
    auto order = _customer_order_data_dict.find(customer->CustomerIndex);
    if (order == _customer_order_data_dict.end()) {
        log("Provide customer {0} food=>{1} when leave", customer->CustomerName, food_id);
        return;
    }
    if (auto count = _food_order_count_dict.find(food_id); count != _food_order_count_dict.end()) --count->second;
    std::vector<int>& slots = order->second.FoodIDList;
    // With the same food in two slots, only the first is closed. The slot is set to 0 and not
    // removed, so the later ones keep their positions, on which the lock keys and the comparison
    // with FoodDataList in waiting_count depend.
    const auto slot = std::find(slots.begin(), slots.end(), food_id);
    if (slot == slots.end()) return;
    *slot = 0;
    _food_merge_lock_dict.erase(customer->CustomerIndex * 10 + static_cast<int>(slot - slots.begin()));
}

// ---- registration ----

engine::Task RobotLevelParts::RegisterRobot(RestaurantScene& scene) {
    return scene.RegisterPart<RestaurantRobot>(/*silence=*/true);
}

}  // namespace game
