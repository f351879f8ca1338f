/*
 * Runs one step of a guide: starting it points the mask's hole and the finger at a place on the
 * level, performs the step's configured action and shows or hides the speech bubble. After that
 * the step only listens: game events and mask touches are compared with the configured finish type
 * and set a finished flag, and touch finishes can be held back for a minimum time. Nothing here
 * moves on to another step; the flag and the optional time limit are read through IsFinished. The
 * step keeps its own config and start time and reaches the scene, playfield, guests, HUD and
 * overlays through the manager, most of which may be null and are checked before use. The start
 * must come first, since it sets the time that both time checks measure from.
 */
#include "game/guide/game_guide_step_executor.h"

#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/rect_transform.h"
#include "engine/time.h"
#include "engine/ui_text.h"
#include "framework/analytics/analytics_events.h"
#include "framework/analytics/item_change_param.h"
#include "framework/core/logger.h"
#include "game/guide/game_guide_manager.h"
#include "game/guide/guide_arrow_ui.h"
#include "game/guide/guide_mask_ui.h"
#include "game/guide/guide_npc_say_ui.h"
#include "game/model/zarn_currency_manager.h"
#include "game/model/zarn_manager.h"
#include "game/restaurant/combo_manager.h"
#include "game/restaurant/customer_manager.h"
#include "game/restaurant/i_restaurant_component.h"
#include "game/restaurant/order_ui.h"
#include "game/restaurant/restaurant_controller_ui.h"
#include "game/restaurant/restaurant_cook_component.h"
#include "game/restaurant/restaurant_scene.h"
#include "game/restaurant/restaurant_scene_ui.h"

namespace game {

namespace {

using Action = GameGuideStepActionType;
using Bind = GameGuideHoleBindType;
using Event = GameGuideEventType;

// Calls f with each comma-separated piece; false (with the piece) at the first that is no number.
template <class F>
bool for_each_number(std::string_view list, std::string_view& bad, F&& f) {
    // The callback returns true to stop early, and the function then still returns true, because
    // false is kept for a piece that does not parse. Pieces after a stop are not parsed: with
    // "3,5,x" and a callback that stops at 5, the x goes unnoticed.
    while (true) {
        const size_t comma = list.find(',');
        const std::string_view piece = list.substr(0, comma);
        const std::optional<int> value = ParseGuideInt(piece);
        if (!value) {
            bad = piece;
            return false;
        }
        if (f(*value)) return true;
        // Must come before the prefix is removed: npos + 1 wraps to 0, so nothing would be cut off
        // and the last piece would be read forever.
        if (comma == std::string_view::npos) return true;
        list.remove_prefix(comma + 1);
    }
}

// The event kinds that can end a step by arriving.
bool finishes_by_event(Event type) {
    // TouchAny and TouchHole are left out because they finish through OnTouchMaskEvent. A kind
    // that is not listed here cannot end a step through OnGameEvent, even when the config names it
    // as the finish type.
    switch (type) {
        case Event::LevelStart: case Event::LevelFailed: case Event::LevelSuccess:
        case Event::CustomerShowOrder: case Event::CustomerProduced: case Event::AreaWorkFinished:
        case Event::AreaWorkStart: case Event::FoodDone: case Event::FoodBurn: case Event::DropFood:
        case Event::GuideFinished: case Event::Immediately: case Event::TouchSmallFoodButton:
        case Event::TouchBigFoodButton: case Event::TouchArea: case Event::ProvideFood:
        case Event::AreaBeginTurnOver:
            return true;
        default:
            return false;
    }
}

engine::Vector2 world_of(const engine::Object* node) {
    // The zero vector stands for "no place" here; OnStepBegan tests for it before it converts a
    // point to canvas coordinates.
    if (!node) return {};
    const engine::Vector3 p = node->GetTransform().Position();
    return {p.x, p.y};
}

// The null test has to come before GetObject, which is called through the pointer.
engine::Vector2 world_of(const engine::Component* component) {
    return component ? world_of(&component->GetObject()) : engine::Vector2{};
}

// The praise marker of a guest's order bubble, the bubble shown first.
engine::Vector2 praise_of(const Customer* guest) {
    OrderUI* order = guest ? guest->GetOrderUI() : nullptr;
    if (!order) return {};
    order->GetObject().SetActive(true);
    return world_of(order->PraiseTransform());
}

}  // namespace

// The config is taken by value and moved in, so the step owns its copy. The manager is held by
// reference and must outlive the step.
GameGuideStepExecutor::GameGuideStepExecutor(GameGuideManager& manager, vexa::GameGuideStepConfig config)
    : _manager(manager), _config(std::move(config)) {}

// Meaningful only once OnStepBegan has stored the start time.
double GameGuideStepExecutor::elapsed() const { return engine::Time::TimeSinceStart() - _start_time; }

// Order matters in places: the old finger is hidden before InitArrow sets up the new one, and the
// hole's centre is worked out before the mask and arrow that both use it. The action runs before
// the boost is granted, so a button that the action shows is already active when the HUD refreshes
// its boost buttons.
void GameGuideStepExecutor::OnStepBegan() {
    vexa::AnalyticsEvents::AddGameGuideEvent(vexa::GameGuideBI::GAMEGUIDE_EVENT_STEP_BEGAN,
                                             _manager.CurrentGuideId(), _manager.CurrentStepIndex());
    vexa::Logger::Log("OnStepBegan: {0}", _config.StepId);
    _start_time = engine::Time::TimeSinceStart();
    if (GuideArrowUI* arrow = _manager.GuideArrow()) arrow->Hide();
    RestaurantSceneUI* view = _manager.Playfield();
    if (view) {
        // Both click settings are written at each step start, so the values of the step before do
        // not carry over.
        view->SetAllowClick(_config.FreeClick);
        view->SetAllowDoubleClick(_config.AllowDoubleClick);
    }

    const GameGuideEvent* trigger = _manager.TriggerEventData();
    CustomerManager* guests = _manager.Customers();
    RestaurantHud& hud = _manager.Hud();
    auto area_point = [view](int area_id) { return view ? view->GetAreaWorldPosById(area_id) : engine::Vector2{}; };
    auto first_guest = [guests]() -> const Customer* {
        return guests && !guests->CustomerBornList().empty() ? guests->CustomerBornList().front().get() : nullptr;
    };
    engine::Vector2 p;
    // A binding without a case, or one whose target is absent, leaves p at zero, and the
    // configured margin alone then places the hole.
    switch (static_cast<Bind>(_config.HoleBindType)) {
        case Bind::FixedArea: p = area_point(_config.HoleBindValue); break;
        case Bind::DropArea: p = area_point(trigger ? trigger->DropAreaId : 0); break;
        case Bind::BurntArea: p = area_point(trigger ? trigger->BurnAreaId : 0); break;
        case Bind::CustomerPatience: {
            // The guest that left may be gone by a later step: it is used only while it is still seated.
            const Customer* leaving = nullptr;
            if (trigger && trigger->LeaveCustomer && guests)
                for (const auto& guest : guests->CustomerBornList())
                    if (guest.get() == trigger->LeaveCustomer) leaving = guest.get();
            // Without a seated leaving guest the hole falls back to the first guest in the list;
            // with no guests at all the point stays zero.
            p = praise_of(leaving ? leaving : first_guest());
            break;
        }
        case Bind::CustomerLike:
        case Bind::Customer: p = praise_of(first_guest()); break;
        case Bind::SmallFood: p = world_of(hud.SmallFoodRT()); break;
        case Bind::BigFood: p = world_of(hud.BigFoodRT()); break;
        case Bind::GameIcon: p = world_of(hud.GoalRT()); break;
        case Bind::GameTimeIcon: p = world_of(hud.TimeIconRT()); break;
        case Bind::GameCombo: {
            // The combo display is reached only through RestaurantControllerUI; with any other HUD
            // the cast gives null and the point stays zero.
            auto* controller = dynamic_cast<RestaurantControllerUI*>(&hud);
            auto* top = controller ? controller->InGameTop() : nullptr;
            const auto combos = top ? top->ComboUIList() : std::vector<RestaurantControllerUI::ComboUI*>{};
            if (!combos.empty() && combos.front()) p = world_of(combos.front()->ComboCountText.Get());
            break;
        }
        default: break;
    }
    // The margin is an offset when there is a bound point and the whole position when there is
    // none. A margin of (40, -20) with a target at canvas (300, 100) puts the hole at (340, 80);
    // without a target it sits at (40, -20).
    engine::Vector2 c = _config.HoleMarginPos.size() >= 2
                            ? engine::Vector2{static_cast<float>(_config.HoleMarginPos[0]),
                                              static_cast<float>(_config.HoleMarginPos[1])}
                            : engine::Vector2{};
    // Compares the squared length, so a point closer than 0.00001 to the world origin counts as no
    // target.
    if (p.x * p.x + p.y * p.y >= 1e-10f) {
        GuideMaskUI* mask = _manager.GuideMask();
        const auto* rect = mask ? mask->GetObject().GetComponent<engine::RectTransform>() : nullptr;
        if (rect) c = c + mask->WorldToCanvasPosition(*rect, {p.x, p.y, 0.f});
    }
    const float radius = static_cast<float>(_config.HoleRadius);
    _manager.InitMask(_config.HasMask, _config.HasArrow, c, radius, static_cast<float>(_config.HoleGradient),
                      _config.IsTransparentMask);
    _manager.InitArrow(_config.HasMask, _config.HasArrow, c, radius);
    perform_action();
    grant_boost_button_boost();
    if (GuideNpcSayUI* npc = _manager.GuideNpcSay()) {
        if (_config.DialogKey.empty()) {
            // An empty key has to hide the bubble actively, or the text of an earlier step could
            // stay on screen.
            npc->Hide();
        } else {
            const engine::Vector2 at = _config.DialogPos.size() >= 2
                                           ? engine::Vector2{static_cast<float>(_config.DialogPos[0]),
                                                             static_cast<float>(_config.DialogPos[1])}
                                           : engine::Vector2{};
            npc->NpcSay(_config.DialogKey, at, 1.f);
        }
    }
}

// Does the step's one action on the level. Scene, playfield and guests are checked in each case
// that uses them, so an action without its target does nothing. A parameter that does not parse is
// logged and drops only the action; the rest of the step's start still runs.
void GameGuideStepExecutor::perform_action() {
    const auto action = static_cast<Action>(_config.ActionType);
    if (action == Action::None) return;
    RestaurantScene* scene = _manager.GetRestaurantScene();
    RestaurantSceneUI* view = _manager.Playfield();
    CustomerManager* guests = _manager.Customers();
    const GameGuideEvent* trigger = _manager.TriggerEventData();
    std::optional<int> param;
    // ForceProduceFood is excluded because its parameter is a list, which its own case parses
    // piece by piece.
    if (!_config.ActionParm1.empty() && action != Action::ForceProduceFood) {
        param = ParseGuideInt(_config.ActionParm1);
        if (!param) {
            vexa::Logger::Error("GameGuideStepExecutor: guide {0} step {1}: action parameter '{2}' is no number",
                                _config.GroupId, _config.StepId, _config.ActionParm1);
            return;
        }
    }
    // Gives null without a parameter or playfield, which lets the area cases skip both checks.
    auto station = [view](std::optional<int> area) -> IRestaurantComponent* {
        return view && area ? view->GetAreaById(*area) : nullptr;
    };
    switch (action) {
        case Action::PauseGame: if (scene) scene->Pause(); break;
        case Action::ResumGame: if (scene) scene->Resume(); break;
        case Action::PauseArea: if (auto* s = station(param)) s->Pause(); break;
        case Action::ResumeArea: if (auto* s = station(param)) s->Resume(); break;
        case Action::PauseAllArea:
            if (view) for (RestaurantCookComponent* cook : view->CookComponentList()) cook->Pause();
            break;
        case Action::ResumeAllArea:
            if (view) for (RestaurantCookComponent* cook : view->CookComponentList()) cook->Resume();
            break;
        case Action::PauseCustomerQueue: if (guests) guests->PauseQueue(); break;
        case Action::ResumeCustomerQueue: if (guests) guests->ResumeQueue(); break;
        case Action::PauseCustomer: if (guests) guests->PauseAll(); break;
        case Action::ResumeCustomer: if (guests) guests->ResumeAll(); break;
        case Action::SetCustomerPatience: if (guests && param) guests->SetCustomerPatience(*param); break;
        case Action::ShowSmallCakeButton:
            if (engine::RectTransform* button = _manager.Hud().SmallFoodRT()) button->GetObject().SetActive(true);
            break;
        case Action::ShowBigCakeButton:
            if (engine::RectTransform* button = _manager.Hud().BigFoodRT()) button->GetObject().SetActive(true);
            break;
        case Action::SetCustomerCount: if (guests && param) guests->SetCustomerMaxCount(*param); break;
        case Action::RecoverWastedFood:
            if (trigger)
                if (auto* s = station(trigger->DropAreaId)) s->RecoverDropFood(trigger->DropFoodId);
            break;
        case Action::FixCustomerPositionIndex:
            if (!param) break;
            if (view) view->SetFixedCustomerPositionIndex(*param);
            if (guests) {
                // A value of 1 or more fixes the position and allows one guest at a time; 0 or
                // less passes that value on and restores the usual guest limit.
                if (*param >= 1)
                    guests->SetCustomerMaxCount(1);
                else
                    guests->ResetCustomerMaxCount();
            }
            break;
        case Action::ForceProduceCustomer: if (guests && param) guests->ForceProduceCustomer(*param); break;
        case Action::ForceProduceFood: {
            if (!view || _config.ActionParm1.empty()) break;
            std::string_view bad;
            // The callback returns false so that the whole list is used. Foods are added as they
            // are read, so for "2,x,5" food 2 stays added, x is logged and 5 is not reached.
            if (!for_each_number(_config.ActionParm1, bad, [view](int food) {
                    view->TryAddChildFood(food);
                    return false;
                }))
                vexa::Logger::Error("GameGuideStepExecutor: guide {0} step {1}: food '{2}' is no number",
                                    _config.GroupId, _config.StepId, bad);
            break;
        }
        case Action::CookAreaInstantWork:
            // Only cook stations can finish work at once; for other station kinds the cast gives
            // null and nothing happens.
            if (auto* cook = dynamic_cast<RestaurantCookComponent*>(station(param))) cook->InstantWorkForGameGuide();
            break;
        case Action::PauseCombo: if (ComboManager* combo = scene ? scene->Combo() : nullptr) combo->Pause(); break;
        case Action::ResumeCombo: if (ComboManager* combo = scene ? scene->Combo() : nullptr) combo->Resume(); break;
        case Action::PauseAutoCake: {
            // The first levels that teach the small food keep it for the player to use by hand.
            const ZarnManager* zarn = scene ? scene->Zarn() : nullptr;
            const int level = zarn ? zarn->CurrentLevelID() : 0;
            const bool by_hand = zarn && ((level == 1101 && !zarn->IsSublevelCompleted(1101)) ||
                                          (level == 1131 && !zarn->IsSublevelCompleted(1131)));
            // Automatic use is switched off only on level 1101 or 1131 while that level is not
            // completed; anywhere else, or without a scene, this sets it to true.
            if (guests) guests->SetAutoGetSmallFood(!by_hand);
            break;
        }
        case Action::ResumeAutoCake: if (guests) guests->SetAutoGetSmallFood(true); break;
        default: break;
    }
}

// Makes sure a step that ends with a press on a boost button can be completed by a player who owns
// none of that boost. The kind is derived from the finish type; other finish types grant nothing.
void GameGuideStepExecutor::grant_boost_button_boost() {
    const auto finish = static_cast<Event>(_config.FinishType);
    BoostType boost = BoostType::None;
    if (finish == Event::TouchSmallFoodButton) boost = BoostType::SmallFood;
    if (finish == Event::TouchBigFoodButton) boost = BoostType::BigFood;
    if (boost == BoostType::None) return;
    RestaurantScene* scene = _manager.GetRestaurantScene();
    ZarnManager* zarn = scene ? scene->Zarn() : nullptr;
    ZarnCurrencyManager* wallet = zarn ? zarn->Currency() : nullptr;
    // Granting only at a count of zero keeps a repeated step from piling up free boosts.
    if (!wallet || wallet->GetBoostCount(boost) > 0) return;
    // The button the step waits for must be usable.
    wallet->AddBoostCount(boost, vexa::ItemChangeParam(vexa::ItemReason::REASON_FTE), 1, GetWay::Free);
    _manager.Hud().RefreshBoostButtons();
}

// FixedDuration is a minimum time before touches count; other events pass at once. With a value of
// 2, a hole touch at 1.5 is ignored and one at 2.0 counts. An early touch is not remembered, so
// the player has to touch again.
bool GameGuideStepExecutor::is_pass_duration(Event finish_event) const {
    if (_config.FixedDuration <= 0) return true;
    switch (finish_event) {
        case Event::TouchAny: case Event::TouchSmallFoodButton: case Event::TouchBigFoodButton:
        case Event::TouchArea: case Event::TouchHole:
            return elapsed() >= _config.FixedDuration;
        default:
            return true;
    }
}

// Finishes the step when the event has the configured kind and, if FinishParm1 lists values, when
// param_id equals one of them. An empty list accepts any value. The flag is only ever set here, so
// a later event that does not match cannot take the finish back.
void GameGuideStepExecutor::OnGameEvent(Event e_type, int param_id) {
    if (!is_pass_duration(e_type)) return;
    if (static_cast<int>(e_type) != _config.FinishType || !finishes_by_event(e_type)) return;
    if (_config.FinishParm1.empty()) {
        _is_step_finished = true;
        return;
    }
    bool matched = false;
    std::string_view bad;
    // The assignment doubles as the stop signal, so the search ends at the first match. For "3,5",
    // param_id 5 matches on the second piece, while 8 runs to the end and leaves matched false.
    if (!for_each_number(_config.FinishParm1, bad, [&](int value) { return matched = value == param_id; })) {
        vexa::Logger::Error("GameGuideStepExecutor: guide {0} step {1}: finish value '{2}' is no number",
                            _config.GroupId, _config.StepId, bad);
        return;
    }
    if (matched) _is_step_finished = true;
}

void GameGuideStepExecutor::OnTouchMaskEvent(GameGuideTouchMask result) {
    const auto finish = static_cast<Event>(_config.FinishType);
    if (!is_pass_duration(finish)) return;
    // TouchHole needs the touch to be within the hole; TouchAny ignores where it landed.
    if ((finish == Event::TouchHole && result == GameGuideTouchMask::Within) || finish == Event::TouchAny)
        _is_step_finished = true;
}

bool GameGuideStepExecutor::WaitsForTouch() const {
    const auto finish = static_cast<Event>(_config.FinishType);
    // Uses the same minimum time as the touch handlers, so it does not report waiting while a
    // touch would still be ignored.
    if (_is_step_finished || !is_pass_duration(finish)) return false;
    // A hole passes its touch on to the station or button under it, which ends steps of those kinds.
    switch (finish) {
        case Event::TouchAny: case Event::TouchHole: case Event::TouchArea: case Event::ProvideFood:
        case Event::TouchSmallFoodButton: case Event::TouchBigFoodButton:
            return true;
        default:
            return false;
    }
}

bool GameGuideStepExecutor::IsFinished() const {
    // A DelayEndTime above zero is a time limit that ends the step whatever finish it waits for:
    // with 3, the step is finished once 3 has elapsed even if no event came. Zero or less turns
    // the limit off.
    if (_config.DelayEndTime > 0 && elapsed() >= _config.DelayEndTime) return true;
    // An Immediately step is finished from the first query on, without needing an event.
    return _config.FinishType == static_cast<int>(Event::Immediately) || _is_step_finished;
}

// Only reports the end. It does not undo the step's action, so a station paused by perform_action
// is still paused when this returns.
void GameGuideStepExecutor::OnStepEnded() {
    vexa::AnalyticsEvents::AddGameGuideEvent(vexa::GameGuideBI::GAMEGUIDE_EVENT_STEP_END,
                                             _manager.CurrentGuideId(), _manager.CurrentStepIndex());
    vexa::Logger::Log("OnStepEnded: {0}", _config.StepId);
}

}  // namespace game
