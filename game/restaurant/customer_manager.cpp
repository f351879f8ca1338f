/*
 * Keeps the level's guests in three owning lists and moves them one way: the queue of those still
 * to come, the born list of those in the shop, and the waste list of those on their way out.
 * Start-up builds the queue from the scene's timeline; on_tick then runs the arrival clock, admits
 * the front guest, ticks the shop and destroys guests that have exited. Serving and the boosts
 * work on the born list and pass plain pointers around, so a Customer pointer lasts no longer than
 * the guest's place in these lists. Events, sounds and effects go out through the scene.
 */
#include "game/restaurant/customer_manager.h"

#include <algorithm>

#include "engine/object.h"
#include "framework/audio/audio_manager.h"
#include "framework/framework.h"
#include "framework/ui/ui_manager.h"
#include "game/model/game_event_manager.h"
#include "game/model/restaurant_share_data.h"
#include "game/model/services/game_random.h"
#include "game/model/zarn_currency_manager.h"
#include "game/model/zarn_manager.h"
#include "game/restaurant/combo_effect_ui.h"
#include "game/restaurant/customer_display.h"
#include "game/restaurant/order_ui.h"
#include "game/restaurant/resource_names.h"
#include "game/restaurant/restaurant_component_extension.h"
#include "game/restaurant/restaurant_scene_ui.h"
#include "game/restaurant/seat_ui.h"
#include "game/rewards/fly_effect_ui.h"
#include "platform/format.h"

namespace game {

const std::vector<std::string>& CustomerManager::CustomerNames() {
    static const std::vector<std::string> names = {"npc01", "npc02", "npc03", "npc04",
                                                   "npc05", "npc06", "npc07", "npc08"};
    return names;
}

// The guests go first: leaving, they hand their characters' names back to the manager.
CustomerManager::~CustomerManager() {
    // Cleared in the body because the set of occupied names is declared after the lists: members
    // die in reverse order, so the set would be gone before the guests that still hand names back
    // to it.
    _waste.clear();
    _born.clear();
    _queue.clear();
}

engine::Task CustomerLevelParts::RegisterCustomerManager(RestaurantScene& scene) {
    return scene.RegisterPart<CustomerManager>();
}

// ---- start-up ----

engine::Task CustomerManager::on_init(vexa::ParamList) {
    RestaurantScene& scene = *_main_module;
    MapConfig = scene.MapConfig();
    WorldMapConfig = scene.WorldMapConfig();
    LevelConfig = scene.LevelConfig();
    _queue.clear();
    _born.clear();
    _waste.clear();
    _queue_escape_time = 0.f;
    _auto_get_small_food = true;
    _customer_name_occupy_set.clear();
    // Must run after LevelConfig is copied and before the queue is built, as AddCustomer reads the
    // _keep_timeline_order it sets.
    check_timeline();
    check_characters();
    init_customer_timeline();
    // Installed once the queue is filled, so whoever finds the guests through the registry meets a
    // complete timeline. The second installation offers the same object under its concrete type.
    _customers_installation = Services().Install<RestaurantCustomers>(*this);
    _manager_installation = Services().Install<CustomerManager>(*this);
    co_return;
}

engine::Task CustomerManager::on_cleanup() {
    // Both registrations go before the lists are emptied, so nobody can look the manager up while
    // its guests are being destroyed.
    _customers_installation.Remove();
    _manager_installation.Remove();
    _queue.clear();
    _born.clear();
    _waste.clear();
    co_return;
}

void CustomerManager::check_timeline() {
    _keep_timeline_order = false;
    const size_t count = _main_module->TimelineConfig().Items.size();
    // Zero is the value that asks for a shuffle, here and in AddCustomer; a level with another
    // value is played in table order and needs no check.
    if (LevelConfig.ShuffleTimeline == 0 && count > RestaurantComponentExtension::MaxShuffleCount) {
        // The shuffle cannot keep its draws fair beyond that many; the guests come in table order.
        error(
            "level {0}: the timeline has {1} guests, more than the {2} a shuffle can take; it is not "
            "shuffled",
            LevelConfig.LevelId, static_cast<int>(count),
            static_cast<int>(RestaurantComponentExtension::MaxShuffleCount));
        _keep_timeline_order = true;
    }
}

// Only reports: a character lacking a walking row stays in use. A character with no table at all
// is skipped here because GetNpcConfig has already reported it.
void CustomerManager::check_characters() {
    for (const std::string& name : CustomerNames()) {
        const std::vector<vexa::NpcConfig>* rows = GetNpcConfig(name);
        if (!rows) continue;
        std::string missing;
        for (CustmerActionName action :
             {CustmerActionName::walk, CustmerActionName::walk_happy, CustmerActionName::walk_angry}) {
            const std::string id = ActionName(action);
            const bool found = std::any_of(rows->begin(), rows->end(),
                                           [&](const vexa::NpcConfig& row) { return row.AnimationId == id; });
            if (!found) missing += (missing.empty() ? "" : ", ") + id;
        }
        if (!missing.empty())
            error("character {0} has no row for {1}; it is seated and leaves without walking", name, missing);
    }
}

// A missing scene or a missing ZarnManager ends in the same null as a missing table. The insert
// succeeds just the first time for a name, which limits the message to one per character for the
// manager's lifetime, restarts included.
const std::vector<vexa::NpcConfig>* CustomerManager::GetNpcConfig(const std::string& name) {
    ZarnManager* zarn = _main_module ? _main_module->Zarn() : nullptr;
    const std::vector<vexa::NpcConfig>* rows = zarn ? zarn->GetNpcConfig(name) : nullptr;
    if (!rows && _reported_characters.insert(name).second)
        error("character {0} has no action table; it stands still", name);
    return rows;
}

// One guest is asked for per timeline row. Restart comes through here too, so a limit set with
// SetCustomerMaxCount is replaced by the mode's own.
void CustomerManager::init_customer_timeline() {
    ResetCustomerMaxCount();
    AddCustomer(static_cast<int>(_main_module->TimelineConfig().Items.size()));
}

void CustomerManager::ResetCustomerMaxCount() {
    const RestaurantShareData* data = Data();
    // Without a record the shop counts as an ordinary one and gets the smaller limit.
    const bool big = data && (data->IsChallengeMode || data->IsWeeklyRankMode);
    _customer_max_count = big ? kBigShopLimit : kShopLimit;
}

// Appends to the queue and leaves the guests already waiting there. The rows are copied because
// the shuffle reorders them, and the scene's timeline must keep its order for the next call.
void CustomerManager::AddCustomer(int count) {
    std::vector<vexa::TimelineItem> items = _main_module->TimelineConfig().Items;
    if (items.empty() || count <= 0) return;
    if (LevelConfig.ShuffleTimeline == 0 && !_keep_timeline_order) {
        GameRandom& random = Services().Get<GameRandom>();
        RestaurantComponentExtension::Shuffle(items, [&random](std::uint8_t& byte) {
            // The upper bound is exclusive, so the draw covers the whole range of a byte, 0 to
            // 255.
            byte = static_cast<std::uint8_t>(random.Range(0, 256));
            return true;
        });
    }
    for (int index = 0; index < count; ++index) {
        // A count above the number of rows wraps round in the same shuffled order: 7 guests from 3
        // rows take rows 0, 1, 2, 0, 1, 2, 0. A row without foods uses up its turn, so fewer
        // guests than asked for may be queued.
        const vexa::TimelineItem& item = items[static_cast<size_t>(index) % items.size()];
        if (item.Foods.empty()) continue;
        _queue.push_back(std::make_unique<Customer>(*this, index, item, _main_module->CustomerTypeConfig()));
    }
}

// Guests in the waste list no longer count as left, though they may still be walking out.
int CustomerManager::GetLeftCustomerCount() { return static_cast<int>(_queue.size() + _born.size()); }

// ---- per frame ----

void CustomerManager::on_tick(float dt) {
    if (_pause_all) return;
    // Finding the registry walks up the tree, and a tick never moves the level: View finds it once a
    // tick, while each answer is still asked of it, as a guest's step may install or remove one.
    _in_tick = true;
    // The arrival clock and the guests' own ticks share this scaled time, so a change of timescale
    // keeps them in step.
    const float scaled = dt * _main_module->Timescale();
    // Holding the queue stops arrivals and the refill below; the guests already in the shop go on
    // ticking.
    if (!_pause_queue) {
        if (!_queue.empty()) {
            _queue_escape_time += scaled;
            // A row's Time is the gap since the previous arrival, not a moment in the level. At
            // most one guest enters per tick, however far the clock has run.
            if (_queue_escape_time > _queue.front()->TimelineItem.Time) {
                if (static_cast<int>(_born.size()) < _customer_max_count) {
                    std::unique_ptr<Customer> customer = std::move(_queue.front());
                    _queue.pop_front();
                    customer->SwitchEnter();
                    // Subtracting the gap instead of zeroing the clock keeps the overshoot: with a
                    // gap of 4 and a clock at 4.1, the next guest starts with 0.1 already waited.
                    _queue_escape_time -= customer->TimelineItem.Time;
                    _born.push_back(std::move(customer));
                    RaiseGuideEvent(GameGuideEvent(GameGuideEventType::CustomerProduced, 0));
                } else {
                    // The clock stands still while the shop is full.
                    _queue_escape_time -= scaled;
                }
            }
        } else if (LevelConfig.Timeout > 0) {
            // A level with a timeout must not run out of guests, so an empty queue is filled with
            // another round of the timeline, shuffled anew where shuffling applies. The clock does
            // not advance in this tick.
            AddCustomer(static_cast<int>(_main_module->TimelineConfig().Items.size()));
        }
    }
    if (!_born.empty()) {
        // A guest's tick may add or drop nobody, but the list is walked by index all the same.
        for (size_t i = 0; i < _born.size(); ++i) _born[i]->Tick(scaled);
        // Walked from the back, so erasing an entry shifts just those already looked at.
        for (size_t i = _born.size(); i-- > 0;) {
            const CustomerState state = _born[i]->State;
            // A guest that could not walk is already out by the time it is looked at.
            if (state != CustomerState::WalkOuting && state != CustomerState::Exit) continue;
            // Moving the owner leaves the Customer at its address, so pointers to it survive the
            // change of list. From here on it gets no further Tick from the manager.
            _waste.push_back(std::move(_born[i]));
            _born.erase(_born.begin() + static_cast<std::ptrdiff_t>(i));
        }
        // Runs after the leavers are taken out, so the search covers the guests who stay.
        auto_get_small_food();
    }
    // The one place in a tick where guests are destroyed. A guest that reached Exit during this
    // same tick was moved to the list above and goes at once.
    for (size_t i = _waste.size(); i-- > 0;)
        if (_waste[i]->State == CustomerState::Exit)
            _waste.erase(_waste.begin() + static_cast<std::ptrdiff_t>(i));
    // The cached registry is dropped with the flag, so the pointer is never carried over to a
    // later tick.
    _in_tick = false;
    _tick_services = nullptr;
}

// Returns the waiting guest with the lowest patience strictly between 0 and the limit, or null.
// With a limit of 0.3 and guests at 0.5, 0.25 and 0.1, it is the one at 0.1; on a tie the earlier
// arrival wins. Guests already marked for a small or big food are passed over, so one guest is not
// picked twice.
Customer* CustomerManager::find_min_process_customer(float limit) {
    Customer* best = nullptr;
    float least = 0.f;
    for (const auto& customer : _born) {
        if (customer->State != CustomerState::WaitFinishing || customer->IsUseSmallFood ||
            customer->IsUseBigFood)
            continue;
        const float f = customer->PatienceProcess();
        // The negated form also turns away a value that is not a number.
        if (!(f > 0.f && f < limit)) continue;
        if (!best || f < least) {
            best = customer.get();
            least = f;
        }
    }
    return best;
}

// The scene gives the threshold in per cent, so 30 means patience below 0.3. The guest found is
// just the trigger and is not passed on; TryUseSmallFood makes its own search.
void CustomerManager::auto_get_small_food() {
    if (!_auto_get_small_food || _born.empty()) return;
    // Asked every frame: the guests first, as mostly none is near the end of its patience.
    if (!find_min_process_customer(static_cast<float>(_main_module->AutoSmallFoodPatient()) / 100.f)) return;
    ZarnManager* zarn = _main_module->Zarn();
    ZarnCurrencyManager* wallet = zarn ? zarn->Currency() : nullptr;
    // The stock is checked first, so an empty wallet does not ask the scene for the boost frame
    // after frame.
    if (!wallet || wallet->GetBoostCount(BoostType::SmallFood) < 1) return;
    _main_module->TryUseBoost(BoostType::SmallFood, /*from_ad=*/false, /*from_membership=*/false);
}

// ---- serving ----

bool CustomerManager::FindMatchOrder(int food_id, Customer*& customer, Customer::FoodData*& food) {
    // Both results are null unless a match is found, whatever the caller passed in.
    customer = nullptr;
    food = nullptr;
    std::vector<std::pair<Customer*, Customer::FoodData*>> found;
    for (const auto& guest : _born)
        if (Customer::FoodData* entry = guest->FindMatchOrder(food_id))
            found.emplace_back(guest.get(), entry);
    if (found.empty()) return false;
    // The least patient guest is served first. The sort is stable and _born is in order of
    // arrival, so of two equally patient guests the earlier one gets the food.
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        return a.first->PatienceProcess() < b.first->PatienceProcess();
    });
    customer = found.front().first;
    food = found.front().second;
    return true;
}

void CustomerManager::OnFoodProvided(Customer* customer, int food_id) {
    _main_module->OnFoodProvided.Emit(customer, food_id);
}

void CustomerManager::OnOrderCompleted(Customer* customer, const std::vector<int>& provided,
                                       bool is_finished) {
    _main_module->OnOrderCompleted.Emit(customer, provided, is_finished);
}

// The scene's own listeners hear of the order before the robot's do. RaiseRobotOrder stands apart
// so that the robot can be told without a second OnOrder.
void CustomerManager::RaiseOrder(Customer& customer) {
    _main_module->OnOrder.Emit(&customer);
    RaiseRobotOrder(customer);
}

void CustomerManager::RaiseRobotOrder(Customer& customer) {
    if (GameEventManager* hub = _main_module->GameEvent()) hub->RobotEvent_CustomerOrder.Emit(&customer);
}

void CustomerManager::RaiseLeave(Customer& customer) {
    if (GameEventManager* hub = _main_module->GameEvent()) hub->RobotEvent_CustomerLeave.Emit(&customer);
}

void CustomerManager::RaiseProvideFood(Customer& customer, int food_id) {
    if (GameEventManager* hub = _main_module->GameEvent())
        hub->RobotEvent_ProvideFood.Emit(&customer, food_id);
}

void CustomerManager::RaiseGuideEvent(GameGuideEvent event) {
    _main_module->AddGameGuideEvent(std::move(event));
}

// ---- boosts ----

bool CustomerManager::TryUseSmallFood() {
    if (_born.empty()) return false;
    // A limit of 1 takes in a guest who has lost any patience at all; one still at exactly 1 does
    // not qualify.
    Customer* customer = find_min_process_customer(1.f);
    if (!customer) return false;
    // Patience stands still while the food is in flight, so it cannot run out before the food
    // lands.
    customer->PausePatience();
    customer->IsUseSmallFood = true;
    // The guest may be destroyed during the flight. The callback holds a plain pointer and may
    // touch it only after this token shows that the guest still lives.
    const std::weak_ptr<const bool> life = customer->Life();
    auto arrive = [life, customer] {
        if (life.expired()) return;
        customer->ResumePatience();
        customer->UseSmallFood();
        customer->IsUseSmallFood = false;
    };
    // Without a playfield there is nothing to fly across, so the food takes effect at once;
    // otherwise true is returned before it has landed.
    if (RestaurantSceneUI* view = View())
        view->FlySmallFood(*customer, arrive);
    else
        arrive();
    return true;
}

bool CustomerManager::TryUseBigFood() {
    if (_born.empty()) return false;
    bool any = false;
    // First pass: mark the guests who can take the food and stop their patience. The delayed pass
    // recognises them by the mark.
    for (const auto& customer : _born) {
        if (customer->State != CustomerState::WaitFinishing || !customer->CheckEnableUseFood()) continue;
        customer->IsUseBigFood = true;
        customer->PausePatience();
        any = true;
    }
    if (!any) return false;
    if (RestaurantSceneUI* view = View()) view->FlyBigFood({});
    DelayCall(
        [this] {
            // The list is walked afresh instead of keeping pointers from the first pass, so a
            // guest who left the shop during the delay is simply not met.
            for (const auto& customer : _born) {
                if (!customer->IsUseBigFood) continue;
                customer->ResumePatience();
                customer->SetBigFoodEffectVisible(true);
            }
        },
        kBigFoodDelaySeconds);
    return true;
}

// Waiting guests get rising arguments of 0, 0.05, 0.1 and so on; k advances for them alone, so
// guests in other states leave no gap.
void CustomerManager::ResetCustomerPatience() {
    int k = 0;
    for (const auto& customer : _born)
        if (customer->State == CustomerState::WaitFinishing)
            customer->ResetPatience(0.05f * static_cast<float>(k++));
}

// ---- pause and the tutorial ----

void CustomerManager::PauseAll() {
    _pause_all = true;
    for (const auto& customer : _born) customer->Pause();
}

void CustomerManager::ResumeAll() {
    _pause_all = false;
    for (const auto& customer : _born) customer->Resume();
}

void CustomerManager::SetCustomerPatience(int stage_index) {
    for (const auto& customer : _born) customer->SetCustomerPatience(stage_index);
}

// Lets guests in without regard to the arrival clock, which is left as it is. The shop's limit and
// an empty queue still hold, so fewer than the requested number may enter.
void CustomerManager::ForceProduceCustomer(int count) {
    for (int i = 0; i < count; ++i) {
        if (static_cast<int>(_born.size()) >= _customer_max_count || _queue.empty()) continue;
        std::unique_ptr<Customer> customer = std::move(_queue.front());
        _queue.pop_front();
        customer->SwitchEnter();
        customer->SwitchForce();
        _born.push_back(std::move(customer));
        RaiseGuideEvent(GameGuideEvent(GameGuideEventType::CustomerProduced, 0));
    }
}

void CustomerManager::Restart() {
    _queue_escape_time = 0.f;
    // Guests are told to restart while they still exist, those walking out included; queued ones
    // have not entered and are just dropped. The lists must be empty before the timeline is
    // rebuilt, since AddCustomer appends.
    for (const auto& customer : _waste) customer->Restart();
    for (const auto& customer : _born) customer->Restart();
    _waste.clear();
    _born.clear();
    _queue.clear();
    init_customer_timeline();
}

// ---- names ----

std::string CustomerManager::RandomCustomerName() {
    std::vector<std::string> free;
    for (const std::string& name : CustomerNames())
        if (!_customer_name_occupy_set.count(name)) free.push_back(name);
    // With every name taken, the draw falls back to the full list and two guests may share a
    // character. The name is not reserved here; that takes OccupyCustomerName.
    const std::vector<std::string>& pool = free.empty() ? CustomerNames() : free;
    const int pick = Services().Get<GameRandom>().Range(0, static_cast<int>(pool.size()));
    return pool[static_cast<size_t>(pick)];
}

// The result is a factor: a stored 0.2 gives 1.2, and no record gives 1.
float CustomerManager::GetPatienceBoostPercent() const {
    const RestaurantShareData* data = Data();
    const float magic = data ? data->MagicAddPatiencePercent : 0.f;
    vexa::Logger::Log("magicAddPatiencePercent {0}", magic);
    return 1.f + magic;
}

RestaurantShareData* CustomerManager::Data() const {
    // The scene fills its record before it registers its guests.
    return _main_module ? &_main_module->GetRestaurantShareData() : nullptr;
}

// During a tick the registry is remembered but the view is not, so a playfield installed or
// removed midway is noticed. Callers must expect null.
RestaurantSceneUI* CustomerManager::View() {
    if (!_in_tick) return Services().Find<RestaurantSceneUI>();
    if (!_tick_services) _tick_services = &Services();
    return _tick_services->Find<RestaurantSceneUI>();
}

// ---- effects ----

const vexa::WindowUI* CustomerManager::hud_window() { return Services().Get<RestaurantHud>().Window(); }

// Null when there is no playfield, no UI manager or no effect to be had.
CommonEffectUI* CustomerManager::MakeBigFoodEffect(Customer& customer) {
    RestaurantSceneUI* view = View();
    vexa::UIManager* ui = view ? view->GetUIMgr() : nullptr;
    if (!ui) return nullptr;
    CommonEffectUI* effect =
        ui->CreateRootUI<CommonEffectUI>("Effect/CharacterHappy_effect", vexa::UILayer::CommonUIEffect);
    if (!effect) return nullptr;
    if (const vexa::WindowUI* hud = hud_window()) effect->BindWindow(*hud);
    // Starting from the effect's own position keeps sensible values where a part is missing. With
    // the body at (2, 0.5, 3) and the seat's parent at height 1, the effect lands at (2, 1.04, 3).
    engine::Vector3 at = effect->GetObject().GetTransform().Position();
    if (CustomerDisplay* display = customer.Display()) {
        const engine::Vector3 body = display->GetObject().GetTransform().Position();
        at.x = body.x;
        at.z = body.z;
    }
    if (SeatUI* seat = customer.GetSeatUI(); seat && seat->GetObject().Parent())
        at.y = seat->GetObject().Parent()->GetTransform().Position().y + 0.04f;
    effect->GetObject().GetTransform().SetPosition(at);
    return effect;
}

void CustomerManager::ShowComboEffect(Customer& customer, int combo_count,
                                      const vexa::ComboconfigConfig& row) {
    if (row.GamePrefabEnum > 0) {
        // The row merely switches the effect on; the prefab follows the count: up to 3 gives 2, 4
        // and 5 give 3, 6 and 7 give 4, and 8 or more give 5.
        const int kind = combo_count <= 3 ? 2 : combo_count <= 5 ? 3 : combo_count <= 7 ? 4 : 5;
        RestaurantSceneUI* view = View();
        vexa::UIManager* ui = view ? view->GetUIMgr() : nullptr;
        OrderUI* order = customer.GetOrderUI();
        ComboEffectUI* effect =
            ui ? ui->CreateRootUI<ComboEffectUI>(platform::Format("Effect/Combo{0}_effect", kind),
                                                 vexa::UILayer::CommonUIEffect)
               : nullptr;
        if (effect) {
            effect->Init(combo_count);
            if (const vexa::WindowUI* hud = hud_window()) effect->BindWindow(*hud);
            if (order && order->LastProvidedFood())
                effect->GetObject().GetTransform().SetPosition(
                    order->LastProvidedFood()->GetObject().GetTransform().Position());
        }
        // Applies even if the effect could not be created.
        if (order) order->SetFoodCheckedDelayTime(2.f);
    }
    // The sound is independent of the effect above. An empty name means silence and is no error.
    if (!row.Audio.empty() && !IsResourceName(row.Audio)) {
        error("combo {0}: the sound \"{1}\" is no resource name; it is not played", combo_count, row.Audio);
        return;
    }
    if (!row.Audio.empty())
        if (vexa::Framework* framework = _main_module->Framework())
            if (vexa::AudioManager* audio = framework->AudioManager()) audio->PlaySound(row.Audio);
}

}  // namespace game
