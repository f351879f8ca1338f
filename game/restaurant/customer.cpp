/*
 * Runs one guest from the queue to the exit. Tick drives the State from Enter through ReadyWalkIn,
 * WalkIning, WaitFinishing, ReadyWalkOut and WalkOuting to Exit; the two walking states end
 * through the walk's callback instead of a tick. While the guest waits, the patience left selects
 * a stage, which sets the order's look, the clip and the drain rate. An order ends by ProvideFood
 * when all is served, or by time_out, whose result may wait for a guide. Callbacks that can
 * outlive the guest test a weak pointer to `_life` before touching `this`.
 */
#include "game/restaurant/customer.h"

#include <algorithm>
#include <cmath>

#include "engine/object.h"
#include "engine/skeleton_animation.h"
#include "framework/audio/audio_manager.h"
#include "framework/framework.h"
#include "framework/services/object_pool_manager.h"
#include "framework/ui/ui_manager.h"
#include "game/model/game_event_manager.h"
#include "game/model/restaurant_share_data.h"
#include "game/model/services/game_random.h"
#include "game/model/zarn_manager.h"
#include "game/restaurant/customer_display.h"
#include "game/restaurant/customer_manager.h"
#include "game/restaurant/order_ui.h"
#include "game/restaurant/restaurant_scene.h"
#include "game/restaurant/restaurant_scene_ui.h"
#include "game/restaurant/seat_ui.h"
#include "game/rewards/fly_effect_ui.h"
#include "platform/format.h"

namespace game {

namespace {
// A served guest cheers this long before it walks out.
constexpr float kCheerSeconds = 2.f;
// A guest this close to its stand x walks on to the exit.
constexpr float kAtStandDistance = 5.f;
}  // namespace

// The texts are lookup keys: action_row compares them with AnimationId, so they must match the
// table's spelling exactly.
const char* ActionName(CustmerActionName action) {
    switch (action) {
        case CustmerActionName::stand:
            return "stand";
        case CustmerActionName::angry:
            return "angry";
        case CustmerActionName::upset:
            return "upset";
        case CustmerActionName::happy:
            return "happy";
        case CustmerActionName::walk:
            return "walk";
        case CustmerActionName::walk_happy:
            return "walk_happy";
        case CustmerActionName::walk_angry:
            return "walk_angry";
        default:
            return "none";
    }
}

// The order of a guest who ran out of patience, until it has been counted. The level does not
// settle while one waits: a guide may hold the event, and the guest's coins, tip and mood must count
// in the level's result whatever the guide does with it.
struct Customer::PendingOrder {
    // The foods already served at the moment of the time-out; they are reported even though the
    // order failed.
    std::vector<int> provided;
    // Makes the completion happen once, whichever of the guide, the walk out, a restart or the
    // destructor comes first.
    bool done = false;
    // Held from the time-out until Land, which keeps the level from settling in between.
    FoodFlight hold;
};

Customer::Customer() = default;

Customer::Customer(CustomerManager& manager, int index, vexa::TimelineItem item,
                   const vexa::CustomerConfig& type)
    : CustomerIndex(index), TimelineItem(std::move(item)), _type_config(type), _customer_manager(&manager) {
    // dynamic_patient reads `_customer_manager`, which the initializer list has already set by
    // this point.
    PatienceScheduler.Init(static_cast<float>(dynamic_patient()));
    for (int food : TimelineItem.Foods) FoodDataList.push_back({food, false});
}

Customer::~Customer() {
    // A guest that goes before its time-out was counted (a restart, the level's end) takes it along.
    if (_pending_order) _pending_order->done = true;
    check_release_display();
}

// The cast drops the fraction: a default patience of 45 with a boost of 1.5 gives 67.5 and so 67.
int Customer::dynamic_patient() const {
    if (!_customer_manager) return 0;
    const double patience = static_cast<double>(_customer_manager->LevelConfig.OverlappedDefaultPatience) *
                            _customer_manager->GetPatienceBoostPercent();
    return static_cast<int>(patience);
}

// The share of patience left, from 1 for a fresh guest down to 0. A guest without a patience range
// counts as out of patience, which also makes FindMatchOrder refuse it.
float Customer::PatienceProcess() const {
    if (PatienceScheduler.MaxValue <= 0.f) return 0.f;
    return 1.f - PatienceScheduler.Percent();
}

RestaurantSceneUI* Customer::view() const { return _customer_manager ? _customer_manager->View() : nullptr; }

const vexa::MapconfigConfigGroup* Customer::MapConfig() const {
    return _customer_manager ? _customer_manager->MapConfig : nullptr;
}

OrderUI* Customer::GetOrderUI() const { return _seat_ui ? _seat_ui->GetOrderUI() : nullptr; }

// ---- the state machine ----

void Customer::Tick(float dt) {
    // A pause stops the whole tick, including the character's display and the guest's own delays,
    // not just the patience.
    if (_pause_patience || !_customer_manager) return;
    switch (State) {
        case CustomerState::Enter:
            if (RestaurantSceneUI* v = view(); v && v->IsExistEmptySeat()) {
                State = CustomerState::ReadyWalkIn;
                // Runs the walk-in in the same frame with no time passed. The return keeps this
                // frame's `dt` from being spent on the nested tick's new state.
                Tick(0.f);
                return;
            }
            break;
        case CustomerState::ReadyWalkIn:
            walk_in();
            break;
        case CustomerState::WaitFinishing:
            wait_tick(dt);
            break;
        case CustomerState::ReadyWalkOut:
            ready_walk_out();
            break;
        default:
            break;
    }
    if (CustomerDisplay* display = Display()) display->Tick(dt);
    tick_own_delays(dt);
}

// The steps a guest takes once are out of line: the guests' frame loop then keeps no registers and
// no stack for them.
[[gnu::noinline]] void Customer::walk_in() {
    init_display_and_order();
    if (!_seat_ui) return;  // no seat after all: it stays in line
    check_flip_x();
    // Set before WalkIn, because a character that cannot walk runs the callback at once; setting
    // it afterwards would overwrite WaitFinishing and leave the guest stuck.
    State = CustomerState::WalkIning;
    WalkIn(CustomerEmotion::normal, [life = std::weak_ptr<const bool>(_life), this] {
        if (life.expired()) return;
        Stand(CustomerEmotion::normal);
        State = CustomerState::WaitFinishing;
        check_revert_flip_x();
        if (RestaurantSceneUI* v = view()) v->TopSeat();
    });
}

void Customer::wait_tick(float dt) {
    OrderUI* order = GetOrderUI();
    if (!order) return;
    if (!order->InShow()) {
        // A finished order that has been hidden must not be shown again during the cheer.
        if (IsAllFoodProvided()) return;
        order->Show();
        on_refresh_patience();
        // The frame that first shows the order announces it and returns, so patience begins to
        // drain on the next tick.
        _customer_manager->RaiseOrder(*this);
        return;
    }
    order->Tick(dt);
    // Patience stands still under the big food and once everything is served.
    if (!IsUseBigFood && !IsAllFoodProvided()) {
        // The stage scales the drain: entry 0 is for Happy, 1 for Upset, 2 for Angry, and Normal
        // runs at 1. With an Angry entry of 1.5, a tick of 0.02 s costs 0.03 s. A missing entry
        // counts as 1.
        float rate = 1.f;
        const auto& rates = _type_config.DecPatienceSpeed;
        switch (stage_of(PatienceProcess())) {
            case CustomerPatienceStage::Happy:
                rate = rates.size() > 0 ? rates[0] : 1.f;
                break;
            case CustomerPatienceStage::Upset:
                rate = rates.size() > 1 ? rates[1] : 1.f;
                break;
            case CustomerPatienceStage::Angry:
                rate = rates.size() > 2 ? rates[2] : 1.f;
                break;
            default:
                break;
        }
        PatienceScheduler.Tick(rate * dt, false);
    }
    on_refresh_patience();
    // The state is tested again after the order's tick and the refresh. time_out leaves
    // WaitFinishing as its first step, so the next tick does not repeat it.
    if (State == CustomerState::WaitFinishing &&
        PatienceScheduler.EscapeValue >= PatienceScheduler.MaxValue && !IsAllFoodProvided())
        time_out();
}

// Freezes what was served into a pending order. If a leaving guest does not fail the level the
// order is counted at once; otherwise a LevelFailed event goes out and the order is counted when
// its EndAction runs. The state is already ReadyWalkOut, so the guest may start to leave before
// that happens.
[[gnu::noinline]] void Customer::time_out() {
    State = CustomerState::ReadyWalkOut;
    auto pending = std::make_shared<PendingOrder>();
    for (const FoodData& food : FoodDataList)
        if (food.IsProvided) pending->provided.push_back(food.FoodID);
    // Taken before any event is raised, so the level cannot settle between the time-out and the
    // count.
    if (RestaurantScene* scene = _customer_manager->Scene()) pending->hold = scene->BeginFoodFlight();
    _pending_order = pending;
    RestaurantShareData* data = _customer_manager->Data();
    const bool fails =
        data && (data->FailType == LevelFailType::Leave || data->FailType == LevelFailType::All);
    if (!fails) {
        complete_pending_order();
        return;
    }
    data->TriggeredFailedType = LevelFailType::Leave;
    GameGuideEvent event(GameGuideEventType::LevelFailed, 3);
    event.LeaveCustomer = this;
    event.EndAction = [life = std::weak_ptr<const bool>(_life), this] {
        if (!life.expired()) complete_pending_order();
    };
    _customer_manager->RaiseGuideEvent(std::move(event));
}

void Customer::complete_pending_order() {
    // The local copy keeps the record alive should a call below replace or drop `_pending_order`.
    const std::shared_ptr<PendingOrder> pending = _pending_order;
    if (!pending || pending->done) return;
    // Marked first, so a call that leads back here finds the order done and does not count it
    // twice.
    pending->done = true;
    if (OrderUI* order = GetOrderUI()) order->Hide();
    _customer_manager->OnOrderCompleted(this, pending->provided, false);
    // Released last: the failed order has to be in the result before the level may settle.
    pending->hold.Land();
}

bool Customer::IsTimeoutOrderPending() const { return _pending_order && !_pending_order->done; }

[[gnu::noinline]] void Customer::ready_walk_out() {
    // Raised while the guest still has its seat, so listeners can reach the order through it.
    _customer_manager->RaiseLeave(*this);
    // Must come before the seat is cleared, because GetOrderUI goes through `_seat_ui`.
    if (OrderUI* order = GetOrderUI()) order->Hide();
    check_flip_x();
    // The seat is free from the start of the walk out, so the next guest can take it while this
    // one is still on screen.
    if (_seat_ui) _seat_ui->UnbindCustomer();
    _seat_ui = nullptr;
    IsUseBigFood = false;
    SetBigFoodEffectVisible(false);
    // Set before WalkOut for the same reason as in walk_in: the callback may run at once and set
    // Exit.
    State = CustomerState::WalkOuting;
    WalkOut(calculate_emotion(PatienceStage), [life = std::weak_ptr<const bool>(_life), this] {
        if (life.expired()) return;
        check_revert_flip_x();
        // A guide that never ran the time-out's event does not lose the guest's order.
        complete_pending_order();
        State = CustomerState::Exit;
        check_release_display();
    });
}

// Seats the guest without the walk in. If no seat is free it remains in Enter and queues like the
// others. The order is shown here and announced with RaiseRobotOrder, in place of the first-show
// step of wait_tick.
void Customer::SwitchForce() {
    State = CustomerState::Enter;
    init_display_and_order();
    if (!_seat_ui) return;
    State = CustomerState::WaitFinishing;
    if (CustomerDisplay* display = Display()) {
        engine::Transform& t = display->GetObject().GetTransform();
        t.SetLocalPosition(_stand_position);
    }
    if (OrderUI* order = GetOrderUI()) order->Show();
    on_refresh_patience();
    _customer_manager->RaiseRobotOrder(*this);
}

// ---- seating ----

void Customer::init_display_and_order() {
    // Either takes a seat and sets `_seat_ui`, or returns early with it still null; walk_in and
    // SwitchForce test that pointer to tell the two apart.
    RestaurantSceneUI* v = view();
    if (!v) return;
    SeatUI* seat = v->FindEmptySeat();
    if (!seat) return;
    _speed = v->ScreenScaleFactor * static_cast<float>(_type_config.CustomerWalkSpeed);
    CustomerName = _customer_manager->RandomCustomerName();
    // The name stays occupied until check_release_display gives it back.
    _customer_manager->OccupyCustomerName(CustomerName);
    _action_config_list = _customer_manager->GetNpcConfig(CustomerName);
    engine::Object* root = v->GetCustomerRoot();
    vexa::UIManager* ui = v->GetUIMgr();
    vexa::ObjectPoolManager* pools = ui ? ui->GetObjectPoolManager() : nullptr;
    engine::Object* made =
        pools && root ? pools->Spawn(platform::Format("Prefab/Character/{0}", CustomerName), root) : nullptr;
    if (made && ui) {
        CustomerDisplay* display = ui->CreateUI<CustomerDisplay>(*made, v);
        _display = display;
        // Characters without a "Normal" skin fall back to "default".
        if (!display->SetSkin("Normal")) display->SetSkin("default");
    } else {
        vexa::Logger::Error("Customer: the character {0} could not be made; the guest is served unseen",
                            CustomerName);
    }
    v->TopSeat();
    seat->BindCustomer(*this);
    _seat_ui = seat;
    _stand_position = seat->GetObject().GetTransform().LocalPosition();
    _stand_position.y = 0.f;
    const std::vector<engine::Object*>& entries = v->EntryList;
    // One draw settles both ends of the walk: 0.3 enters at the first entry and leaves at the
    // second, 0.7 the other way round.
    const float r = _customer_manager->Services().Get<GameRandom>().Range(0.f, 1.f);
    engine::Vector3 first{}, second{};
    // With fewer than two entries both ends stay at the origin.
    if (entries.size() >= 2) {
        first = entries[0]->GetTransform().LocalPosition();
        second = entries[1]->GetTransform().LocalPosition();
    }
    first.y = second.y = 0.f;
    _walk_in_position = r < 0.5f ? first : second;
    _walk_out_position = r < 0.5f ? second : first;
    _flip_x = false;
    // True when the guest walks towards larger x, for example from -600 to 100. It leaves by the
    // opposite entry, so the same turn suits the walk out.
    _stand_flip_x = _walk_in_position.x < _stand_position.x;
    if (CustomerDisplay* display = Display())
        display->GetObject().GetTransform().SetLocalPosition(_walk_in_position);
    PlayAction(CustmerActionName::stand);
}

// ---- patience ----

CustomerPatienceStage Customer::stage_of(float f) const {
    // The steps are lower bounds in rising order and the comparison is strict. With 0.25, 0.5 and
    // 0.75, a fraction of 0.8 is Happy, 0.75 is Normal, 0.5 is Upset and 0.25 is Angry. A shorter
    // list loses the upper stages first, and an empty one makes every guest Angry.
    const auto& steps = _type_config.PatientSteps;
    if (steps.size() >= 3 && f > steps[2]) return CustomerPatienceStage::Happy;
    if (steps.size() >= 2 && f > steps[1]) return CustomerPatienceStage::Normal;
    if (!steps.empty() && f > steps[0]) return CustomerPatienceStage::Upset;
    return CustomerPatienceStage::Angry;
}

void Customer::on_refresh_patience() {
    const float fraction = PatienceProcess();
    const CustomerPatienceStage stage = stage_of(fraction);
    OrderUI* order = GetOrderUI();
    // The clip and the order's look change on a new stage, while the progress bar is set on each
    // call.
    if (stage != PatienceStage) enter_stage(stage, order);
    if (order) order->SetProgress(fraction);
}

// Out of line: the frames in which the stage holds then save no registers for the change.
[[gnu::noinline]] void Customer::enter_stage(CustomerPatienceStage stage, OrderUI* order) {
    if (order) order->SetStage(stage);
    // During the cheer the stage is still recorded but the clip is left alone; a stand or upset
    // clip would cut the cheer short.
    if (!_pause_emotion) {
        if (stage == CustomerPatienceStage::Angry)
            PlayAction(CustmerActionName::angry);
        else if (stage == CustomerPatienceStage::Upset)
            PlayAction(CustmerActionName::upset);
        else
            PlayAction(CustmerActionName::stand);
    }
    PatienceStage = stage;
}

// `escape_time` is the patience already used up, so 0 gives a full bar. The guest goes back to
// waiting from whatever state it was in.
void Customer::ResetPatience(float escape_time) {
    PatienceScheduler.EscapeValue = escape_time;
    State = CustomerState::WaitFinishing;
    on_refresh_patience();
}

// Stage indexes start at 1; others are ignored. With a maximum of 40 and a second step of 0.5,
// index 2 sets 20 used and leaves a fraction of 0.5, which the strict comparison in stage_of puts
// just below that step.
void Customer::SetCustomerPatience(int stage_index) {
    const auto& steps = _type_config.PatientSteps;
    if (stage_index <= 0 || stage_index > static_cast<int>(steps.size())) return;
    PatienceScheduler.EscapeValue =
        PatienceScheduler.MaxValue * (1.f - steps[static_cast<size_t>(stage_index - 1)]);
    on_refresh_patience();
}

void Customer::Pause() {
    _pause_patience = true;
    if (CustomerDisplay* display = Display())
        display->Pause();
    else
        vexa::Logger::Error("something wrong here when customer pause");
}

void Customer::Resume() {
    _pause_patience = false;
    if (CustomerDisplay* display = Display())
        display->Resume();
    else
        vexa::Logger::Error("something wrong here when customer resume");
}

// ---- serving ----

bool Customer::IsAllFoodProvided() const {
    // An empty order counts as fully provided.
    return std::all_of(FoodDataList.begin(), FoodDataList.end(),
                       [](const FoodData& f) { return f.IsProvided; });
}

// `provided` is complete when the result is true; on false it holds just the foods before the
// first missing one.
bool Customer::IsAllFoodProvided(std::vector<int>& provided) const {
    provided.clear();
    for (const FoodData& food : FoodDataList) {
        if (!food.IsProvided) return false;
        provided.push_back(food.FoodID);
    }
    return true;
}

// The pointer leads into FoodDataList, so it is good as long as that list is not changed. With two
// of the same food in an order, the first unserved one is returned each time.
Customer::FoodData* Customer::FindMatchOrder(int food_id) {
    OrderUI* order = GetOrderUI();
    if (!order || !order->GetObject().ActiveSelf() || IsAllFoodProvided() ||
        State != CustomerState::WaitFinishing || !(PatienceProcess() > 0.f))
        return nullptr;
    for (FoodData& food : FoodDataList)
        if (food.FoodID == food_id && !food.IsProvided) return &food;
    return nullptr;
}

engine::Object* Customer::FindFoodNode(const FoodData& food_data) const {
    OrderUI* order = GetOrderUI();
    return order ? order->FindFoodNode(food_data) : nullptr;
}

void Customer::ProvideFood(FoodData& food_data, bool extra_provide) {
    if (State != CustomerState::WaitFinishing || !_customer_manager) return;
    _customer_manager->RaiseProvideFood(*this, food_data.FoodID);
    OrderUI* order = GetOrderUI();
    if (order) order->ProvideFood(food_data.FoodID, extra_provide);
    _customer_manager->OnFoodProvided(this, food_data.FoodID);
    std::vector<int> provided;
    // IsProvided is not written in this method, so the check has to follow the calls to the order
    // and the manager.
    const bool all = IsAllFoodProvided(provided);
    vexa::Logger::Log("IsAllFoodProvided(): {0}", all);
    if (all) {
        if (order) order->HidePraise();
        // The flag set below marks a cheer in progress; a second call during it must not complete
        // the order again.
        if (_pause_emotion) return;
        _pause_emotion = true;
        _customer_manager->OnOrderCompleted(this, provided, true);
        // The state stays WaitFinishing for the length of the cheer, and the walk out begins when
        // it ends. A full order cannot time out meanwhile.
        PlayAction(
            CustmerActionName::happy,
            [life = std::weak_ptr<const bool>(_life), this] {
                if (life.expired()) return;
                vexa::Logger::Log("ReadyWalkOut");
                State = CustomerState::ReadyWalkOut;
                _pause_emotion = false;
            },
            kCheerSeconds);
        return;
    }
    // A partial serving gives some patience back, and the refresh may lift the guest to a better
    // stage.
    PatienceScheduler.Sub(static_cast<float>(_type_config.ServingPatience));
    on_refresh_patience();
}

void Customer::AddComboEffect(int combo_count, const vexa::ComboconfigConfig& row) {
    if (_customer_manager) _customer_manager->ShowComboEffect(*this, combo_count, row);
}

// ---- boosts ----

bool Customer::CheckEnableUseFood() const {
    // The two boosts exclude each other, and neither can be used on a guest that is not waiting.
    return !IsUseSmallFood && !IsUseBigFood && State == CustomerState::WaitFinishing;
}

void Customer::UseSmallFood() {
    if (State != CustomerState::WaitFinishing) return;
    PatienceScheduler.EscapeValue = 0.f;
    if (OrderUI* order = GetOrderUI()) order->PlaySmallFoodEffect();
}

// Showing fills the patience up and reuses an effect that is still there; hiding destroys it and
// does nothing harmful when there is none, so ready_walk_out and Restart call it without asking.
// The stop of the drain comes from IsUseBigFood, not from the effect.
void Customer::SetBigFoodEffectVisible(bool visible) {
    if (!visible) {
        if (CommonEffectUI* effect = _big_food_effect.Get()) vexa::BaseUI::Destroy(effect, true);
        _big_food_effect = nullptr;
        return;
    }
    PatienceScheduler.EscapeValue = 0.f;
    if (!_big_food_effect && _customer_manager) {
        _big_food_effect = _customer_manager->MakeBigFoodEffect(*this);
    }
    if (CommonEffectUI* effect = _big_food_effect.Get()) effect->Show();
    if (OrderUI* order = GetOrderUI()) order->PlaySmallFoodEffect();
}

void Customer::Restart() {
    check_release_display();
    if (_seat_ui) {
        // Hidden before the unbinding, while the order can still be reached through the seat.
        if (OrderUI* order = GetOrderUI()) order->Hide();
        _seat_ui->UnbindCustomer();
        _seat_ui = nullptr;
    }
    SetBigFoodEffectVisible(false);
    // A guide that ends its event later then finds the order done and does not count it.
    if (_pending_order) _pending_order->done = true;
}

// Called from the exit, a restart and the destructor, so it must bear repetition: the display
// pointer and the name are cleared, and a second call finds nothing to destroy or release.
void Customer::check_release_display() {
    CustomerDisplay* display = _display.Get();
    _display = nullptr;
    if (display) vexa::BaseUI::Destroy(display, true);
    if (!CustomerName.empty() && _customer_manager) _customer_manager->ReleaseCustomerName(CustomerName);
    CustomerName.clear();
}

// ---- actions ----

const vexa::NpcConfig* Customer::action_row(CustmerActionName action) const {
    // Null when the guest has no action table or the table has no row for the action; PlayAction
    // handles both cases.
    if (!_action_config_list) return nullptr;
    const std::string name = ActionName(action);
    for (const vexa::NpcConfig& row : *_action_config_list)
        if (row.AnimationId == name) return &row;
    return nullptr;
}

// Switches the guest to an action and arranges its callback. Walks end on arrival, other clips
// through the display, and a timed action ends after `duration` even if its clip or character is
// missing. Asking for the action already playing does not restart it, and without a duration the
// callback is then not run.
void Customer::PlayAction(CustmerActionName action, std::function<void()> callback, float duration) {
    if (action == _current_action_name) {
        // The clip plays already; a timed end still comes on time.
        if (duration > 0.f && callback) schedule(std::move(callback), duration);
        return;
    }
    const vexa::NpcConfig* row = action_row(action);
    CustomerDisplay* display = Display();
    const bool walking = action == CustmerActionName::walk || action == CustmerActionName::walk_happy ||
                         action == CustmerActionName::walk_angry;
    if (walking) {
        // During a walk another walk action changes just the recorded name; the running walk keeps
        // its target and its callback.
        if (!_in_walking) {
            const float here =
                display ? display->GetObject().GetTransform().LocalPosition().x : _walk_in_position.x;
            // The position decides the direction: with a stand x of 100, a guest at 98 heads for
            // the exit, and one at -600 heads for the stand.
            const float target = std::fabs(here - _stand_position.x) < kAtStandDistance ? _walk_out_position.x
                                                                                        : _stand_position.x;
            if (!row || !display) {
                // A character that cannot walk is placed where it was going: it never stalls on the way.
                if (display) {
                    engine::Vector3 at = display->GetObject().GetTransform().LocalPosition();
                    at.x = target;
                    display->GetObject().GetTransform().SetLocalPosition(at);
                }
                // Recorded before the callback, which may start the next action; recording it
                // afterwards would overwrite that one.
                _current_action_name = action;
                if (callback) callback();
                return;
            }
            // The clip gets no callback, since the end of the walk is reported by WalkTo.
            display->Play(row->Animation, row->Loop, {}, 0.f);
            _in_walking = true;
            display->WalkTo(target, _speed, [life = std::weak_ptr<const bool>(_life), this, callback] {
                if (life.expired()) return;
                _in_walking = false;
                if (callback) callback();
            });
        }
        _current_action_name = action;
        return;
    }
    if (display && row) {
        // A timed action loops, so a clip shorter than the duration fills it.
        display->Play(row->Animation, duration > 0.f || row->Loop, std::move(callback), duration);
    } else if (duration > 0.f && callback) {
        // An action without its clip (or its character) still ends on time.
        schedule(std::move(callback), duration);
    }
    _current_action_name = action;
}

// With a display, an empty clip name makes Play serve as a timer. Without one the delay is kept
// here and counted down by Tick.
void Customer::schedule(std::function<void()> callback, float duration) {
    if (CustomerDisplay* display = Display())
        display->Play(std::string(), false, std::move(callback), duration);
    else
        _own_delays.push_back({std::move(callback), duration});
}

void Customer::tick_own_delays(float dt) {
    for (size_t i = 0; i < _own_delays.size();) {
        _own_delays[i].second -= dt;
        // Fires below zero and not at zero: a delay of 2 s with ticks of 0.5 s reaches 0 on the
        // fourth tick and runs on the fifth.
        if (_own_delays[i].second >= 0.f) {
            ++i;
            continue;
        }
        // Moved out and erased before it runs, because the callback may schedule another delay and
        // change the list. The index stays put, as the next entry has moved into this place.
        auto callback = std::move(_own_delays[i].first);
        _own_delays.erase(_own_delays.begin() + static_cast<std::ptrdiff_t>(i));
        if (callback) callback();
    }
}

void Customer::Stand(CustomerEmotion emotion, std::function<void()> callback) {
    switch (emotion) {
        case CustomerEmotion::angry:
            PlayAction(CustmerActionName::angry, std::move(callback));
            break;
        case CustomerEmotion::upset:
            PlayAction(CustmerActionName::upset, std::move(callback));
            break;
        case CustomerEmotion::happy:
            // The cheer is the one standing action here that is timed.
            PlayAction(CustmerActionName::happy, std::move(callback), kCheerSeconds);
            break;
        default:
            PlayAction(CustmerActionName::stand, std::move(callback));
            break;
    }
}

void Customer::WalkIn(CustomerEmotion emotion, std::function<void()> callback) {
    // There is no upset walk, so an upset guest uses the plain one.
    const CustmerActionName action = emotion == CustomerEmotion::angry   ? CustmerActionName::walk_angry
                                     : emotion == CustomerEmotion::happy ? CustmerActionName::walk_happy
                                                                         : CustmerActionName::walk;
    PlayAction(action, std::move(callback));
}

void Customer::WalkOut(CustomerEmotion emotion, std::function<void()> callback) {
    // The same call serves both ways, because PlayAction picks the target from where the guest
    // stands.
    WalkIn(emotion, std::move(callback));
}

// Being fully served softens Angry and Upset to normal. A guest in the Happy stage leaves happy
// either way.
CustomerEmotion Customer::calculate_emotion(CustomerPatienceStage stage) const {
    const bool served = IsAllFoodProvided();
    switch (stage) {
        case CustomerPatienceStage::Angry:
            return served ? CustomerEmotion::normal : CustomerEmotion::angry;
        case CustomerPatienceStage::Upset:
            return served ? CustomerEmotion::normal : CustomerEmotion::upset;
        case CustomerPatienceStage::Happy:
            return CustomerEmotion::happy;
        default:
            return CustomerEmotion::normal;
    }
}

// The rotation is relative, so `_flip_x` records that it was applied; a second half turn would
// face the guest backwards.
void Customer::check_flip_x() {
    if (!_stand_flip_x || _flip_x) return;
    _flip_x = true;
    if (CustomerDisplay* display = Display())
        display->GetObject().GetTransform().Rotate({0.f, 1.f, 0.f}, 180.f);
}

// Undoes the turn with another 180 degrees, and does nothing for a guest that was not turned.
void Customer::check_revert_flip_x() {
    if (!_flip_x) return;
    _flip_x = false;
    if (CustomerDisplay* display = Display())
        display->GetObject().GetTransform().Rotate({0.f, 1.f, 0.f}, 180.f);
}

}  // namespace game
