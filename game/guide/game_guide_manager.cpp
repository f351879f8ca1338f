/*
 * Runs table-driven guides over a restaurant level, with state for one guide at a time. A game
 * event goes to the step in progress if there is one; otherwise it is matched against the guide
 * rows, and the first row that passes is started with its steps in order. The tick polls the step,
 * moves on when it has finished and ends the guide after the last. The triggering event is held
 * meanwhile, since its type and EndAction decide what the ending does. Done flags in the save keep
 * completed guides from starting again, failure explanations excepted.
 */
#include "game/guide/game_guide_manager.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>

#include "framework/analytics/analytics_events.h"
#include "framework/config/config_manager.h"
#include "framework/core/logger.h"
#include "framework/framework.h"
#include "framework/gamedata/cook_storage.h"
#include "framework/save/storage_manager.h"
#include "framework/ui/ui_manager.h"
#include "game/guide/guide_arrow_ui.h"
#include "game/guide/guide_manager.h"
#include "game/guide/guide_mask_ui.h"
#include "game/guide/guide_npc_say_ui.h"
#include "game/guide/guide_overlay_set.h"
#include "game/model/restaurant_share_data.h"
#include "game/model/zarn_manager.h"
#include "game/restaurant/customer_manager.h"
#include "game/restaurant/restaurant_scene.h"
#include "game/restaurant/restaurant_scene_ui.h"

namespace game {

namespace {

using Bi = vexa::GameGuideBI;
using Fte = vexa::FTEEvent;

bool contains(const std::vector<int>& list, int value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

// Gives the level id as text for the analytics events, or no text when there is no scene.
std::string sublevel_text(const RestaurantScene* scene) {
    return scene ? std::to_string(scene->GetRestaurantShareData().LevelID()) : std::string();
}

}  // namespace

GameGuideManager::~GameGuideManager() = default;

// ---- start ----

engine::Task GameGuideManager::on_init(vexa::ParamList) {
    // The overlays come before the services are installed, so whoever finds this manager through
    // the registry meets it with its mask handler already connected.
    create_overlays();
    vexa::Framework* framework = _main_module ? _main_module->Framework() : nullptr;
    // The tables come from where the progression reads its own.
    const ZarnManager* zarn = Services().Find<ZarnManager>();
    vexa::ConfigManager* configs = zarn ? zarn->ConfigManager() : nullptr;
    // The framework's config manager is only the fallback, used when there is no ZarnManager or it
    // has no config manager. If both are missing, _config stays null and no event finds a
    // candidate row.
    if (!configs && framework) configs = framework->ConfigManager();
    _config = configs ? configs->SingleConfigGroup<vexa::GameguideConfigGroup>() : nullptr;
    if (!_config) vexa::Logger::Error("GameGuideManager: the guide tables are not loaded; no level has a guide");
    _tutorial_installation = Services().Install<LevelTutorial>(*this);
    _manager_installation = Services().Install<GameGuideManager>(*this);
    co_return;
}

engine::Task GameGuideManager::on_cleanup() {
    _tutorial_installation.Remove();
    _manager_installation.Remove();
    co_return;
}

void GameGuideManager::create_overlays() {
    vexa::Framework* framework = _main_module ? _main_module->Framework() : nullptr;
    vexa::UIManager* ui = framework ? framework->UIManager() : nullptr;
    if (!ui) {
        vexa::Logger::Error("GameGuideManager: no window manager; the guides show no overlays");
        return;
    }
    GuideOverlaySet set = GuideOverlaySet::Create(*ui, /*with_touch_anywhere=*/false);
    // The three overlays are kept as references that are tested at each use, so a guide still runs
    // its steps when one of them is absent.
    _guide_mask = set.Mask;
    _guide_npc_say = set.NpcSay;
    _guide_arrow = set.Arrow;
    if (GuideMaskUI* mask = _guide_mask.Get())
        mask->SetOnTouchMaskEvent([this](GameGuideTouchMask result, engine::Vector2 pos, engine::Vector2 touch) {
            OnTouchMaskEvent(result, pos, touch);
        });
}

// Null when any link of the chain is missing: module, framework, storage manager or the storage
// itself. Callers treat that as no save: reads answer not done and writes are dropped.
vexa::CookStorage* GameGuideManager::storage() const {
    vexa::Framework* framework = _main_module ? _main_module->Framework() : nullptr;
    vexa::StorageManager* manager = framework ? framework->StorageManager() : nullptr;
    return manager ? manager->Storage<vexa::CookStorage>().get() : nullptr;
}

// ---- the level ----

void GameGuideManager::OnEnterRestaurantScene(RestaurantScene& scene) { _restaurant_scene = &scene; }

void GameGuideManager::OnExitRestaurantScene(RestaurantScene&) {
    // Cleared before the reset on purpose: with no scene, Playfield() answers null and
    // ResetGameGuide leaves the click settings of the departing level alone.
    _restaurant_scene = nullptr;
    ResetGameGuide();
}

RestaurantSceneUI* GameGuideManager::Playfield() const {
    return _restaurant_scene ? Services().Find<RestaurantSceneUI>() : nullptr;
}

// Returns a reference, so there is no null for a caller to test. OnTouchMaskEvent asks for it only
// while a scene is set.
RestaurantHud& GameGuideManager::Hud() const { return Services().Get<RestaurantHud>(); }

CustomerManager* GameGuideManager::Customers() const {
    return _restaurant_scene ? Services().Find<CustomerManager>() : nullptr;
}

// ---- events ----

void GameGuideManager::OnGameEvent(GameGuideEvent event) {
    vexa::Logger::Log("OnGameEvent: {0}, {1}", ToString(event.GuideEventType), event.ParamId);
    if (_executor) {
        // While a step is in progress, no event can start another guide; it can only be heard by
        // that step. Whether it finishes the step is seen at the next tick, so the executor is not
        // replaced in the middle of its own call.
        _executor->OnGameEvent(event.GuideEventType, event.ParamId);
        // The event starts nothing, so its producer's work is not held back for a guide.
        if (auto end_action = std::exchange(event.EndAction, nullptr)) end_action();
        return;
    }
    // Candidates keep the order of the table, and the loop below stops at the first that passes.
    // Where two rows fit the same event, the earlier one therefore wins.
    std::vector<const vexa::GameGuideGroupConfig*> candidates;
    if (_config && _config->GameGuideGroupConfigList)
        for (const vexa::GameGuideGroupConfig& group : *_config->GameGuideGroupConfigList)
            if (group.TriggerType == static_cast<int>(event.GuideEventType)) candidates.push_back(&group);
    if (candidates.empty()) {
        // EndAction is taken out of the event before it is called, here and at the other places
        // that run it. The event is left without one, so the same callback cannot run twice even
        // if the call leads back into this manager.
        if (auto end_action = std::exchange(event.EndAction, nullptr)) end_action();
        return;
    }
    const vexa::GameGuideGroupConfig* chosen = nullptr;
    for (const vexa::GameGuideGroupConfig* group : candidates) {
        bool error = false;
        const bool passes = candidate_passes(*group, event, error);
        if (error) {
            vexa::Logger::Error("GameGuideManager: guide {0} has a trigger value that is no number: {1}",
                                group->Id, ToString(event.GuideEventType));
            // The guide tables are wrong, not the level: the producer's work still runs.
            if (auto end_action = std::exchange(event.EndAction, nullptr)) end_action();
            return;
        }
        if (passes) {
            chosen = group;
            break;
        }
    }
    if (!chosen || chosen->Id <= 0) {
        finish_unguided(event);
        return;
    }
    RestaurantScene* scene = _restaurant_scene.Get();
    const std::string sublevel = sublevel_text(scene);
    switch (event.GuideEventType) {
        case GameGuideEventType::LevelFailed:
            // The type reported is that of the chosen row, not of the level. In a level whose fail
            // type is All, a row with FailedType 2 reports burnt food; a row with FailedType 0
            // reports none of the three.
            if (chosen->FailedType == 3) vexa::AnalyticsEvents::AddFTEEvent(Fte::FTE_EVENT_FAIL_CUSTOMER_LEAVE_FTE_POP, sublevel);
            if (chosen->FailedType == 2) vexa::AnalyticsEvents::AddFTEEvent(Fte::FTE_EVENT_FAIL_BURN_FOOD_FTE_POP, sublevel);
            if (chosen->FailedType == 1) vexa::AnalyticsEvents::AddFTEEvent(Fte::FTE_EVENT_FAIL_THROW_FOOD_FTE_POP, sublevel);
            break;
        case GameGuideEventType::FoodBurn:
            vexa::AnalyticsEvents::AddFTEEvent(Fte::FTE_EVENT_BURNED_FOOD_FTE_POP, sublevel);
            break;
        case GameGuideEventType::DropFood:
            vexa::AnalyticsEvents::AddFTEEvent(Fte::FTE_EVENT_DOUBLE_CLICK_FOOD_FTE_POP, sublevel);
            break;
        default:
            break;
    }
    const int id = chosen->Id;
    // Stored before InitNewGuide, because a group without steps reaches OnGuideEnded inside that
    // call, and the ending needs the event's type and EndAction. From here on the local event is
    // moved from, so everything that reads it, such as the switch above, must come earlier.
    _trigger_event_data = std::move(event);
    if (!InitNewGuide(id)) {
        // The chosen row vanished under us (tables reloaded): nothing runs, so nothing is held back.
        GameGuideEvent held = std::move(*_trigger_event_data);
        _trigger_event_data.reset();
        finish_unguided(held);
    }
}

// Ends an event for which no guide starts. The producer's EndAction runs first and the scene is
// read after it, so the checks see whatever the callback changed. A failed level is settled here
// because no guide will do it at its end, but only if it is still playing and not paused.
void GameGuideManager::finish_unguided(GameGuideEvent& event) {
    if (auto end_action = std::exchange(event.EndAction, nullptr)) end_action();
    RestaurantScene* scene = _restaurant_scene.Get();
    if (event.GuideEventType == GameGuideEventType::LevelFailed && scene && !scene->InPause() &&
        scene->GetRestaurantShareData().State() == RestaurantSceneState::Playing)
        scene->Settle();
}

bool GameGuideManager::candidate_passes(const vexa::GameGuideGroupConfig& group, const GameGuideEvent& event,
                                        bool& error) {
    error = false;
    // Failure explanations skip the done flag, since they repeat on each such failure. For the
    // other events a row whose guide is done drops out before its trigger values are parsed, so a
    // bad value in it raises no error.
    if (event.GuideEventType != GameGuideEventType::LevelFailed && GetGameGuideState(group.Id)) return false;
    const std::string* v = group.TriggerValue.empty() ? nullptr : &group.TriggerValue[0];
    switch (event.GuideEventType) {
        case GameGuideEventType::LevelStart: {
            // No first value means the row does not pass, without an error. Once there is a first
            // value the second is required too: if it is missing or not a number, the whole event
            // is given up.
            if (!v || v->empty()) return false;
            const std::optional<int> value = ParseGuideInt(*v);
            const std::optional<int> mode =
                group.TriggerValue.size() > 1 ? ParseGuideInt(group.TriggerValue[1]) : std::nullopt;
            if (!value || !mode) {
                error = true;
                return false;
            }
            // The mode picks the comparison with the event's ParamId. With value 10, mode 0 passes
            // only 10, mode 1 passes 11 and up but not 10, and a negative mode passes 9 and below.
            // Modes above 1 pass nothing.
            if (*mode == 0 && event.ParamId != *value) return false;
            if (*mode == 1 && event.ParamId <= *value) return false;
            if (*mode < 0 && event.ParamId >= *value) return false;
            if (*mode > 1) return false;
            break;
        }
        case GameGuideEventType::LevelFailed:
        case GameGuideEventType::AreaWorkStart:
        case GameGuideEventType::FoodBurn:
        case GameGuideEventType::DropFood:
        case GameGuideEventType::GuideFinished:
        case GameGuideEventType::PopLevelFailedUI:
            // For these events the value is optional: a row without one accepts any ParamId, and a
            // row with one needs an exact match.
            if (v && !v->empty()) {
                const std::optional<int> value = ParseGuideInt(*v);
                if (!value) {
                    error = true;
                    return false;
                }
                if (event.ParamId != *value) return false;
            }
            break;
        default:
            return false;
    }
    const RestaurantScene* scene = _restaurant_scene.Get();
    // A row with a FailedType fits levels with that same fail type and levels whose type is All.
    // Zero or less leaves the level's fail type out of the decision.
    if (group.FailedType > 0) {
        const int fail = scene ? scene->LevelConfig().LevelFailType : 0;
        if (fail != group.FailedType && fail != static_cast<int>(LevelFailType::All)) return false;
    }
    if (group.PassType > 0) {
        // The -1 stands for no scene and cannot equal a positive PassType, so a row that asks for
        // a pass type fails outside a level.
        const int pass = scene ? scene->LevelConfig().LevelPassType : -1;
        if (pass != group.PassType) return false;
    }
    if (!group.SupportBoostList.empty() && scene) {
        const RestaurantShareData& data = scene->GetRestaurantShareData();
        // Every boost in use must be on the row's list, while listed boosts that are not in use do
        // not matter. With the list {1, 3}, a level using the super cook boost (1) passes, and one
        // that also uses double coins (2) does not. An empty list sets no condition.
        const std::pair<bool, int> boosts[] = {{data.UseSuperCookBoost, 1},
                                               {data.UseDoubleCoinBoost, 2},
                                               {data.UseInstantBoost, 3},
                                               {data.UseAddComboTimeBoost, 9}};
        for (const auto& [used, number] : boosts)
            if (used && !contains(group.SupportBoostList, number)) return false;
    }
    // Where dropped or burnt food is itself a fail condition, the burn guide stays away. This
    // reads the fail type from the level's shared data, not from its config as the FailedType
    // check does.
    if (event.GuideEventType == GameGuideEventType::FoodBurn && scene) {
        const LevelFailType fail = scene->GetRestaurantShareData().FailType;
        if (fail == LevelFailType::Drop || fail == LevelFailType::Burnt || fail == LevelFailType::All) return false;
    }
    return true;
}

// ---- a guide ----

bool GameGuideManager::InitNewGuide(int guide_id) {
    // Every refusal happens before any state is changed, so after a false answer the caller still
    // holds the event it stored and can finish it unguided.
    if (guide_id <= 0 || !_config || !_config->GameGuideGroupConfigList) return false;
    const auto& groups = *_config->GameGuideGroupConfigList;
    const auto group = std::find_if(groups.begin(), groups.end(),
                                    [guide_id](const vexa::GameGuideGroupConfig& g) { return g.Id == guide_id; });
    if (group == groups.end()) return false;
    _current_guide_id = guide_id;
    // The group and its steps are copied, so a running guide does not read the tables again for
    // its own rows.
    _current_guide_group = *group;
    // Reports _current_guide_id, so it has to follow the assignment above.
    OnGuideBegan();
    _steps.clear();
    if (_config->GameGuideStepConfigList)
        for (const vexa::GameGuideStepConfig& step : *_config->GameGuideStepConfigList)
            if (step.GroupId == guide_id) _steps.push_back(step);
    // Steps run by StepId, whatever their order in the table; the stable sort keeps table order
    // between equal ids.
    std::stable_sort(_steps.begin(), _steps.end(),
                     [](const auto& a, const auto& b) { return a.StepId < b.StepId; });
    // Set before the first step: OnGuideEnded returns at once when no guide is running, so a guide
    // without steps could not end, and on_tick would put itself back to sleep.
    _is_running = true;
    wake_ticks();
    _current_step_index = 0;
    ActionStep();
    return true;
}

void GameGuideManager::OnGuideBegan() {
    vexa::AnalyticsEvents::AddGameGuideEvent(Bi::GAMEGUIDE_EVENT_GUIDE_BEGAN, _current_guide_id, 0);
}

void GameGuideManager::ActionStep() {
    // An index past the last step is how a guide ends. With three steps, indexes 0 to 2 each
    // install an executor and index 3 falls through to the ending.
    if (_current_step_index >= 0 && _current_step_index < static_cast<int>(_steps.size())) {
        // Installed before it begins: what its action raises reaches this step.
        _executor = std::make_unique<GameGuideStepExecutor>(*this, _steps[_current_step_index]);
        _executor->OnStepBegan();
        return;
    }
    vexa::AnalyticsEvents::AddGameGuideEvent(Bi::GAMEGUIDE_EVENT_GUIDE_END, _current_guide_id, _current_step_index);
    OnGuideEnded();
}

void GameGuideManager::on_tick(float) {
    // Nothing to watch until a guide starts, which wakes the ticks.
    if (!_is_running) return sleep_ticks();
    // A level that settled under a guide (its clock ran out) shows its result windows: the guide is
    // put away unfinished rather than left over them. A failure's explanation settles the level itself.
    const RestaurantScene* scene = _restaurant_scene.Get();
    const bool explains_failure =
        _trigger_event_data && _trigger_event_data->GuideEventType == GameGuideEventType::LevelFailed;
    if (scene && !explains_failure && scene->GetRestaurantShareData().State() != RestaurantSceneState::Playing) {
        vexa::Logger::Log("GameGuideManager: the level settled during guide {0}; the guide is put away",
                          _current_guide_id);
        ResetGameGuide();
        return;
    }
    if (!_executor || !_executor->IsFinished()) return;
    // OnStepEnded runs on the old executor before ActionStep replaces it. At most one step is
    // completed per tick, even if the next one is finished as soon as it begins.
    _executor->OnStepEnded();
    ++_current_step_index;
    ActionStep();
}

void GameGuideManager::OnGuideEnded() {
    RestaurantScene* scene = _restaurant_scene.Get();
    if (!_is_running || !scene) return;
    _is_running = false;
    allow_all_clicks();
    // Removed before the GuideFinished event below is raised. With an executor still in place,
    // OnGameEvent would hand that event to the finished step and no follow-up guide could start.
    _executor.reset();
    hide_overlays();
    bool settle = false;
    if (_trigger_event_data) {
        if (auto end_action = std::exchange(_trigger_event_data->EndAction, nullptr)) end_action();
        const std::string sublevel = sublevel_text(scene);
        if (_trigger_event_data->GuideEventType == GameGuideEventType::DropFood)
            vexa::AnalyticsEvents::AddFTEEvent(Fte::FTE_EVENT_THROW_FOOD, sublevel);
        if (_trigger_event_data->GuideEventType == GameGuideEventType::FoodBurn)
            vexa::AnalyticsEvents::AddFTEEvent(Fte::FTE_EVENT_THROW_BURNED_FOOD, sublevel);
    }
    // A failure's explanation shows on every such failure and then lets the level settle.
    const bool failed =
        _trigger_event_data && _trigger_event_data->GuideEventType == GameGuideEventType::LevelFailed;
    if (failed)
        settle = !scene->InPause();
    else
        SaveGameGuide(_current_guide_id, true);
    // The id and the reset flag are copied out because the state is cleared before GuideFinished
    // is raised. That event may start a chained guide in the same call, and clearing afterwards
    // would wipe the new guide's state.
    const int ended_id = _current_guide_id;
    const bool reset_time = _current_guide_group && _current_guide_group->IsNeedResetTime;
    _trigger_event_data.reset();
    _current_guide_group.reset();
    _current_guide_id = 0;
    _current_step_index = 0;
    OnGameEvent(GameGuideEvent(GameGuideEventType::GuideFinished, ended_id));
    // The level may have gone with the guide's end (a window that left it), and it settles only once.
    scene = _restaurant_scene.Get();
    if (settle && scene && scene->GetRestaurantShareData().State() == RestaurantSceneState::Playing)
        scene->Settle();
    if (reset_time && scene) scene->ResetEscapeTime();
}

void GameGuideManager::ResetGameGuide() {
    // Reported first, while the guide id and step index still hold their values. Unlike
    // OnGuideEnded, this path sets no done flag, raises no GuideFinished and drops the held
    // EndAction without running it.
    vexa::AnalyticsEvents::AddGameGuideEvent(Bi::GAMEGUIDE_EVENT_GUIDE_RESET, _current_guide_id,
                                             _current_step_index);
    _is_running = false;
    if (_restaurant_scene) allow_all_clicks();
    _executor.reset();
    hide_overlays();
    _trigger_event_data.reset();
    _current_guide_group.reset();
    _current_guide_id = 0;
    _current_step_index = 0;
}

// Clears the combo guide's done flag when the given level is the one its row triggers on, so the
// guide can show there again. Only the first row with that id is looked at, and a trigger value
// that is not a number simply does not match. Levels flagged IsReunlockLevel keep the flag as it
// is.
void GameGuideManager::ResetSpecialGuide(int current_level_id) {
    const RestaurantScene* scene = _restaurant_scene.Get();
    if (scene && scene->GetRestaurantShareData().IsReunlockLevel) return;
    if (!_config || !_config->GameGuideGroupConfigList) return;
    for (const vexa::GameGuideGroupConfig& group : *_config->GameGuideGroupConfigList) {
        if (group.Id != ComboGuideGroupId) continue;
        if (!group.TriggerValue.empty() && ParseGuideInt(group.TriggerValue[0]) == current_level_id)
            SaveGameGuide(ComboGuideGroupId, false);
        return;
    }
}

void GameGuideManager::allow_all_clicks() {
    if (RestaurantSceneUI* view = Playfield()) {
        view->SetAllowClick(true);
        view->SetAllowDoubleClick(true);
    }
}

void GameGuideManager::hide_overlays() {
    if (GuideMaskUI* mask = _guide_mask.Get()) mask->Hide();
    if (GuideArrowUI* arrow = _guide_arrow.Get()) arrow->Hide();
    if (GuideNpcSayUI* npc = _guide_npc_say.Get()) npc->Hide();
}

// ---- done flags ----

void GameGuideManager::SaveGameGuide(int guide_group_id, bool val) {
    if (vexa::CookStorage* cook = storage()) cook->GameGuideData().Set(std::to_string(guide_group_id), val);
}

bool GameGuideManager::GetGameGuideState(int guide_group_id) {
    vexa::CookStorage* cook = storage();
    if (!cook) return false;
    const std::string key = std::to_string(guide_group_id);
    auto& flags = cook->GameGuideData();
    // Asking about a guide for the first time also writes a false entry for it, so a query can
    // change the save data.
    if (!flags.ContainsKey(key)) flags.Add(key, false);
    const bool* done = flags.Find(key);
    return done && *done;
}

// ---- overlays ----

void GameGuideManager::InitMask(bool has_mask, bool has_arrow, engine::Vector2 center, float radius,
                                float gradient, bool is_transparent) {
    GuideMaskUI* mask = _guide_mask.Get();
    if (!mask) return;
    if (!has_mask) {
        mask->Hide();
        return;
    }
    mask->ChangeTarget(center, radius, gradient, is_transparent, /*is_rect=*/false);
    // The circle is drawn by one overlay only. With both mask and arrow the mask shows it and
    // InitArrow turns the arrow's off; with the arrow alone, the arrow shows its own.
    mask->SetCircleVisible(has_arrow);
}

void GameGuideManager::InitArrow(bool has_mask, bool has_arrow, engine::Vector2 center, float radius) {
    GuideArrowUI* arrow = _guide_arrow.Get();
    if (!arrow) return;
    if (!has_arrow) {
        arrow->Hide();
        return;
    }
    arrow->PointTo({center.x, center.y, 0.f}, radius, false);
    arrow->SetCircleVisible(!has_mask);
}

void GameGuideManager::OnTouchMaskEvent(GameGuideTouchMask result, engine::Vector2 pos,
                                        engine::Vector2 touch_pos) {
    if (_executor) _executor->OnTouchMaskEvent(result);
    // The step hears of every touch, but only one within the target goes on to the game. The
    // squared length is compared, so 1e-10 means a position less than 0.00001 from the origin is
    // not passed on.
    if (result != GameGuideTouchMask::Within || pos.x * pos.x + pos.y * pos.y < 1e-10f) return;
    // The playfield takes taps in its tap layer and the HUD at screen points: each gets the touch in
    // its own space.
    if (RestaurantSceneUI* view = Playfield())
        if (auto local = view->ScreenToTapLayer(touch_pos)) view->CheckClickEvent(*local, /*force_check=*/true);
    if (_restaurant_scene) Hud().CheckClickEvent(touch_pos);
}

// Tells where a touch would satisfy the waiting step, as a screen point. There is none unless a
// guide runs, its step waits for a touch and the mask is showing.
std::optional<engine::Vector2> GameGuideManager::PendingTouchPoint() const {
    const GuideMaskUI* mask = _guide_mask.Get();
    if (!_is_running || !_executor || !mask || !mask->InShow() || !_executor->WaitsForTouch()) return std::nullopt;
    const auto finish = static_cast<GameGuideEventType>(_executor->Config().FinishType);
    // When any touch will do, or the mask has no target radius, the mask's own origin serves as
    // the point; otherwise it is the centre of the target. Both are then taken through the mask's
    // transform.
    const engine::Vector2 at =
        finish == GameGuideEventType::TouchAny || mask->TargetRadius() <= 0.f ? engine::Vector2{} : mask->WorldCenter();
    const engine::Vector3 screen = mask->GetObject().GetTransform().TransformPoint({at.x, at.y, 0.f});
    return engine::Vector2{screen.x, screen.y};
}

// ---- station restrictions ----

std::optional<int> GameGuideManager::restricted_food(int area_id) const {
    // No value means the area is unrestricted, which differs from 0. AreaList and FoodList are
    // matched by position: with areas {3, 5} and foods {101}, area 3 is held to 101, area 5 to 0,
    // and area 7 is free.
    if (!_is_running || !_current_guide_group) return std::nullopt;
    const auto& areas = _current_guide_group->AreaList;
    const auto at = std::find(areas.begin(), areas.end(), area_id);
    if (at == areas.end()) return std::nullopt;
    const auto index = static_cast<size_t>(at - areas.begin());
    const auto& foods = _current_guide_group->FoodList;
    // An area listed without a food of its own is held to no food at all.
    return index < foods.size() ? foods[index] : 0;
}

bool GameGuideManager::CheckIfCanProvideFood(int area_id, int food_id) const {
    // The empty list has to be caught here: restricted_food would answer 0 for each listed area,
    // and real foods would be refused there.
    if (!_current_guide_group || _current_guide_group->FoodList.empty()) return true;
    const std::optional<int> food = restricted_food(area_id);
    return !food || *food == food_id;
}

bool GameGuideManager::CheckIfCanAddChildFood(int area_id, int child_food_id) const {
    // The guide names a finished food, so a child food is allowed when that food's row in the map
    // lists it as an ingredient. If the area is restricted but the map or the row cannot be found,
    // the answer is no.
    const std::optional<int> food = restricted_food(area_id);
    if (!food) return true;
    const RestaurantScene* scene = _restaurant_scene.Get();
    const vexa::MapconfigConfigGroup* map = scene ? scene->MapConfig() : nullptr;
    if (!map || !map->FoodConfigList) return false;
    for (const vexa::FoodConfig& row : *map->FoodConfigList)
        if (row.Id == *food) return contains(row.Ingredients, child_food_id);
    return false;
}

bool GameGuideManager::IsAreaIdInBlackList(int area_id) const {
    return _is_running && _current_guide_group && contains(_current_guide_group->BlackAreaList, area_id);
}

}  // namespace game
