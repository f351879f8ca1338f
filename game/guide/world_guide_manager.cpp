/*
 * Runs the world map's tutorial one step at a time and records finished steps in the save.
 * TryShowGuide takes over a step's data, dresses the overlays and marks it running; a touch, the
 * time-out, a scene change or a caller then ends it through HideGuide. Both touch overlays report
 * to one handler, and ticks run while a step is up. Listeners of a hide are told after a delay,
 * unless another step is up by then. The guiders, registered as submodules, decide which guides
 * are due, and the lobby and the windows reach them through the services installed here.
 */
#include "game/guide/world_guide_manager.h"

#include <utility>

#include "engine/rect_transform.h"
#include "framework/analytics/analytics_enums.h"
#include "framework/analytics/analytics_events.h"
#include "framework/config/config_manager.h"
#include "framework/core/logger.h"
#include "framework/framework.h"
#include "framework/gamedata/cook_storage.h"
#include "framework/gamedata/game_config_group.h"
#include "framework/save/storage_manager.h"
#include "framework/scenes/scene_manager.h"
#include "framework/ui/ui_manager.h"
#include "game/guide/food_cooker_guider.h"
#include "game/guide/guide_arrow_ui.h"
#include "game/guide/guide_manager.h"
#include "game/guide/guide_mask_ui.h"
#include "game/guide/guide_npc_say_ui.h"
#include "game/guide/guide_touch_anywhere_ui.h"
#include "game/guide/world_guiders.h"
#include "game/lobby/world_main_ui.h"
#include "game/lobby/world_ui.h"
#include "game/model/zarn_manager.h"
#include "game/model/zarn_sublevel.h"

namespace game {

namespace {
// Listeners of a hide wait this long, so that a flow that shows its next step in between keeps them.
constexpr float kHideListenerDelay = 2.f;
}  // namespace

WorldGuideManager::WorldGuideManager() = default;
WorldGuideManager::~WorldGuideManager() = default;

// Null until a main module is set, so the callers below test the result before they use it.
vexa::Framework* WorldGuideManager::Framework() const {
    return _main_module ? _main_module->Framework() : nullptr;
}

// The group held by ZarnManager wins over the framework's own, so bubbles come from the same
// tables as the rest of the game model. The result is null when neither source has one, and
// show_bubble then shows no text.
const vexa::GameConfigGroup* WorldGuideManager::GameConfig() const {
    if (const ZarnManager* zarn = Services().Find<ZarnManager>())
        if (zarn->GameConfigGroup()) return zarn->GameConfigGroup();
    vexa::Framework* framework = Framework();
    vexa::ConfigManager* configs = framework ? framework->ConfigManager() : nullptr;
    return configs ? configs->SingleConfigGroup<vexa::GameConfigGroup>() : nullptr;
}

// Looked up again on every call and not kept, so a caller works on the storage that is current at
// that moment. Null without a framework or a storage manager.
vexa::CookStorage* WorldGuideManager::Storage() const {
    vexa::Framework* framework = Framework();
    vexa::StorageManager* manager = framework ? framework->StorageManager() : nullptr;
    return manager ? manager->Storage<vexa::CookStorage>().get() : nullptr;
}

// Without a window manager the module still starts: each use of an overlay is guarded by a null
// test, so steps simply show nothing.
engine::Task WorldGuideManager::on_init(vexa::ParamList) {
    vexa::Framework* framework = Framework();
    vexa::UIManager* ui = framework ? framework->UIManager() : nullptr;
    if (ui)
        _overlays = GuideOverlaySet::Create(*ui, /*with_touch_anywhere=*/true);
    else
        vexa::Logger::Error("WorldGuideManager: no window manager; the world-map tutorial has no overlays");
    auto on_touch = [this](GameGuideTouchMask result, engine::Vector2 pos, engine::Vector2 screen) {
        OnTouchMaskEvent(result, pos, screen);
    };
    if (GuideMaskUI* mask = _overlays.Mask.Get()) mask->SetOnTouchMaskEvent(on_touch);
    if (GuideTouchAnywhereUI* catcher = _overlays.TouchAnywhere.Get()) catcher->SetOnTouchMaskEvent(on_touch);
    // One object stands behind four interfaces, so each user sees just the part it needs. They are
    // installed before the first guider is registered, so a guider can find them from its own
    // start on.
    _installation = Services().Install<WorldGuides>(*this);
    _flows_installation = Services().Install<WorldGuideFlows>(*this);
    _checks_installation = Services().Install<WorldCheckGuides>(*this);
    _steps_installation = Services().Install<WorldGuideSteps>(*this);

    // Each guider is awaited before the next is registered, and its pointer is taken only after
    // that, when the submodule exists. The pointers are borrowed; the module system owns the
    // guiders.
    co_await register_submodule<WorldCommonGuider>();
    _common_guider = submodule<WorldCommonGuider>();
    co_await register_submodule<WorldBoostGuider>();
    _boost_guider = submodule<WorldBoostGuider>();
    co_await register_submodule<WorldCheckGuider>();
    _check_guider = submodule<WorldCheckGuider>();
    co_await register_submodule<FoodCookerGuider>();
    _food_cooker_guider = submodule<FoodCookerGuider>();
}

// The services go first, so no new caller finds this object. The cleared pointers make the entry
// points below answer false, or fall back to the interface's default, instead of calling a guider
// that is being taken down.
engine::Task WorldGuideManager::on_cleanup() {
    _installation.Remove();
    _flows_installation.Remove();
    _checks_installation.Remove();
    _steps_installation.Remove();
    _common_guider = nullptr;
    _boost_guider = nullptr;
    _check_guider = nullptr;
    _food_cooker_guider = nullptr;
    co_return;
}

// ---- showing ----

bool WorldGuideManager::TryShowGuide(WorldGuideData data, bool ignoreFinished) {
    // A running step is not replaced: the second request gets false and the first stays as it is.
    // Together with the test for a target and an inside callback below, this comes before any
    // change of state, so a refusal has no side effects.
    if ((!ignoreFinished && IsFinished(data.step)) || _is_running) return false;
    GuideTouchAnywhereUI* catcher = _overlays.TouchAnywhere.Get();
    if (data.canTouchAnywhere2FinishCurrentSubStep) {
        // A touch-anywhere step may leave out its target and its callback. The catcher's own
        // rectangle stands in for the one and a log line for the other, so the test below still
        // passes. The step's name is captured by value because the callback outlives this call.
        if (!data.target && catcher) data.target = catcher->Target();
        if (!data.callbackInside) {
            const std::string name = ToString(data.step);
            data.callbackInside = [name] { vexa::Logger::Log("TryShowGuide GuideTouchAnywhere: {0}", name); };
        }
        data.hasCircle = false;
    }
    if (!data.target || (!data.callbackInside && !data.callbackInsideWithPos)) return false;
    if (catcher) {
        // The catcher lies above the mask, so every touch reports inside while it is up.
        if (data.canTouchAnywhere2FinishCurrentSubStep)
            catcher->Show();
        else
            catcher->Hide();
    }
    vexa::Logger::Log("TryShowGuide Start guide step : {0}", ToString(data.step));

    _current_step = data.step;
    _is_save = data.isSave;
    _outside_as_inside = data.outsideAsInside;
    _sub_step = data.subStep;
    _max_wait_time = data.maxWaitTime;
    // Hidden before show_bubble, which does nothing for an id without a row; the bubble of the
    // step before would otherwise stay on screen.
    if (GuideNpcSayUI* npc = _overlays.NpcSay.Get()) npc->Hide();
    show_bubble(data.tutorialId, data.npcScale);

    if (GuideMaskUI* mask = _overlays.Mask.Get()) {
        if (!data.showMask) {
            mask->Hide();
        } else {
            mask->ChangeTarget(*data.target, data.radiusOffset, data.radiusScale, data.isTransparent, data.rectMask,
                               data.rectSize, data.offset);
            mask->SetCircleVisible(data.hasCircle);
        }
    }
    if (GuideArrowUI* arrow = _overlays.Arrow.Get()) {
        if (!data.showArrow)
            arrow->Hide();
        else
            point_finger(*data.target, data.arrowPointFromLeft2Right);
    }

    _tick_time = 0.f;
    // The offset moves the touch point as it moves the mask's hole: a centre at (540, 300) with an
    // offset of (0, 40) gives (540, 340).
    _touch_point = data.target->WorldRect().Center() + data.offset;
    _inside_callback = std::move(data.callbackInside);
    _inside_with_pos_callback = std::move(data.callbackInsideWithPos);
    _outside_callback = std::move(data.callbackOutside);
    _post_callback = std::move(data.postCallback);
    _timeout_callback = std::move(data.timeoutCallback);
    _is_running = true;
    // on_tick puts itself to sleep while no step is up. Without this call neither the time-out nor
    // the check for a scene change would run.
    wake_ticks();
    _is_force_guide = data.forceGuide;
    vexa::AnalyticsEvents::AddWorldGuideEvent(vexa::WorldGuideBI::WORLDGUIDE_EVENT_GUIDE_BEGAN, _current_step,
                                              _sub_step);
    return true;
}

// Takes the first row with the given id. A position with fewer than two numbers falls back to (0,
// 0), so an incomplete row still shows its text.
void WorldGuideManager::show_bubble(int tutorial_id, float scale) {
    GuideNpcSayUI* npc = _overlays.NpcSay.Get();
    const vexa::GameConfigGroup* config = GameConfig();
    if (!npc || !config || !config->TutorialConfigList) return;
    for (const vexa::TutorialConfig& row : *config->TutorialConfigList) {
        if (row.Id != tutorial_id) continue;
        const engine::Vector2 at = row.Pos.size() >= 2
                                       ? engine::Vector2{static_cast<float>(row.Pos[0]), static_cast<float>(row.Pos[1])}
                                       : engine::Vector2{0.f, 0.f};
        npc->NpcSay(row.Tips, at, scale);
        return;
    }
}

void WorldGuideManager::point_finger(const engine::RectTransform& target, bool from_left) {
    GuideArrowUI* arrow = _overlays.Arrow.Get();
    if (!arrow) return;
    // UI world units are screen pixels here, so the rectangle's middle is the pivot-corrected centre
    // whatever the target's pivot.
    const engine::Vector2 middle = target.WorldRect().Center();
    const engine::Vector2 size = target.WorldSize();
    // The finger keeps half the longer side away from the middle: for a target of 200 by 120 the
    // distance is 100. The arrow's own circle is switched off, since the ring around the target
    // belongs to the mask.
    arrow->WorldPointTo({middle.x, middle.y, 0.f}, std::max(size.x, size.y) * 0.5f, from_left);
    arrow->SetCircleVisible(false);
}

// Empty while no step is running, because _touch_point keeps its old value after a hide.
std::optional<engine::Vector2> WorldGuideManager::PendingTouchPoint() const {
    if (!_is_running) return std::nullopt;
    return _touch_point;
}

// ---- touches and the time-out ----

void WorldGuideManager::OnTouchMaskEvent(GameGuideTouchMask result, engine::Vector2, engine::Vector2 screen_pos) {
    // The mask can stay dimmed between two sub-steps of a flow; no step listens then.
    if (!_is_running) return;
    if (result == GameGuideTouchMask::Within) {
        // Saved before the callbacks, so whatever they ask already sees the step as finished.
        if (_is_save) SaveStep(_current_step);
        _is_running = false;
        // Step and sub-step are copied because a callback may change them and HideGuide resets the
        // step, while the end event still has to name the step that was touched.
        const WorldGuideStepType step = _current_step;
        const int sub_step = _sub_step;
        auto inside = std::exchange(_inside_callback, nullptr);
        auto inside_with_pos = std::exchange(_inside_with_pos_callback, nullptr);
        // Copied before the inside callbacks run, as these may start something that replaces the
        // stored one. HideGuide follows them and would take down a step they show, so the next
        // step of a flow belongs in the post callback, which runs last.
        auto post = _post_callback;
        if (inside) inside();
        vexa::AnalyticsEvents::AddWorldGuideEvent(vexa::WorldGuideBI::WORLDGUIDE_EVENT_GUIDE_END, step, sub_step);
        if (inside_with_pos) inside_with_pos(screen_pos);
        HideGuide();
        if (post) post();
        return;
    }
    // Here a touch outside finishes the step as one inside would: it is saved if asked for and no
    // longer counts as running when the outside callback is called.
    if (_outside_as_inside) {
        if (_is_save) SaveStep(_current_step);
        _is_running = false;
    }
    auto outside = _outside_callback;
    if (outside) outside();
    // A forced step stays up after an outside touch and its outside callback can run again on the
    // next one. A step that is not forced closes without being saved, and its post callback still
    // runs.
    if (_is_force_guide && !_outside_as_inside) return;
    auto post = _post_callback;
    HideGuide();
    if (post) post();
}

void WorldGuideManager::on_tick(float dt) {
    // Nothing to watch until a step starts, which wakes the ticks.
    if (!_is_running) return sleep_ticks();
    // What a step points at belongs to a window of the scene being left; left up, the mask would
    // swallow the next scene's touches until the time-out.
    vexa::Framework* framework = Framework();
    vexa::SceneManager* scenes = framework ? framework->SceneManager() : nullptr;
    if (scenes && scenes->IsChangingScene()) {
        vexa::Logger::Log("WorldGuideManager: step {0} taken down for a scene change",
                          ToString(_current_step));
        HideGuide();
        return;
    }
    // A wait time of zero or less switches the time-out off, as _tick_time starts at 0 and this
    // test is then true from the first tick. With a wait of 20 and ticks of 0.5, the fortieth tick
    // reaches the limit and goes on below.
    if (_tick_time >= _max_wait_time) return;
    _tick_time += dt;
    if (_tick_time < _max_wait_time) return;
    // A step that times out counts as finished if it is one that saves, so a player who ignores it
    // does not get it again.
    if (_is_save) SaveStep(_current_step);
    // Taken out before HideGuide, which clears the stored callback. The post callback is not
    // called on this path.
    auto timeout = std::exchange(_timeout_callback, nullptr);
    vexa::Logger::Log("WorldGuideManager: step {0} timed out", ToString(_current_step));
    // Down first: the time-out callback may go on to the caller's next step.
    HideGuide();
    if (timeout) timeout();
}

// ---- hiding ----

void WorldGuideManager::HideGuide() {
    if (GuideMaskUI* mask = _overlays.Mask.Get()) mask->Hide();
    if (GuideNpcSayUI* npc = _overlays.NpcSay.Get()) npc->Hide();
    if (GuideArrowUI* arrow = _overlays.Arrow.Get()) arrow->Hide();
    if (GuideTouchAnywhereUI* catcher = _overlays.TouchAnywhere.Get()) catcher->Hide();
    _timeout_callback = nullptr;
    _inside_callback = nullptr;
    _inside_with_pos_callback = nullptr;
    _is_running = false;
    _tick_time = _max_wait_time;
    _current_step = static_cast<WorldGuideStepType>(0);
    // Each hide schedules its own call. If a step hidden at 0 s is followed by one at 1 s that is
    // still up at 2 s, the first call finds it running and leaves the listeners for the later
    // hide.
    DelayCall([this] { on_hidden_for_a_while(); }, kHideListenerDelay);
}

void WorldGuideManager::on_hidden_for_a_while() {
    if (_is_running) return;  // a later hide's own delayed call tells them
    // The list is emptied before the listeners run, so one that registers again during its call
    // lands in the new list and does not disturb this loop.
    auto listeners = std::exchange(_on_guide_hide_once, {});
    for (auto& listener : listeners)
        if (listener) listener();
}

// With no step up the callback runs at once, inside this call, so a caller must be ready for it
// before the call returns. That includes the time between a hide and its delayed report.
void WorldGuideManager::OnGuideHideOnce(std::function<void()> callback) {
    if (!callback) return;
    if (!_is_running) {
        callback();
        return;
    }
    _on_guide_hide_once.push_back(std::move(callback));
}

// ---- the guiders' entry points ----

engine::Task WorldGuideManager::StartCookerPageGuides(CookerFoodUpgradeUI* page, ZarnSublevel* sublevel) {
    FoodCookerGuider* guider = _food_cooker_guider;
    if (!guider || !page) co_return;
    // Each made before it is awaited: a temporary inside the co_await expression is not safe here.
    engine::Task force = guider->StartGuiderForce(sublevel, page);
    co_await std::move(force);
    engine::Task after_1041 = guider->StartGuiderCookerUpgrade(sublevel, page);
    co_await std::move(after_1041);
    engine::Task after_2051 = guider->StartGuiderCookerUpgradeAfterFailed2051(sublevel, page);
    co_await std::move(after_2051);
}

// Hands back the guider's own task without a coroutine of its own. The base version is named in
// full because a plain call would be dispatched to this override again.
engine::Task WorldGuideManager::StartGuiderForceHighlightCooker(CookerFoodUpgradeUI* page, float unlocked_time) {
    if (!_food_cooker_guider) return WorldGuideFlows::StartGuiderForceHighlightCooker(page, unlocked_time);
    return _food_cooker_guider->StartGuiderForceHighlightCooker(page, unlocked_time);
}

engine::Task WorldGuideManager::CheckBoostGuide(LevelInfoState1UI* state_ui) {
    if (!_boost_guider) return WorldGuideFlows::CheckBoostGuide(state_ui);
    return _boost_guider->CheckGuide(state_ui);
}

// ---- the lobby's chain, map and windows ----

bool WorldGuideManager::CheckGuideBeforeChooseLevel(vexa::WindowUI& world_ui, vexa::WindowUI& hud, LobbyNext next) {
    return _check_guider && _check_guider->CheckGuideBeforeChooseLevel(dynamic_cast<WorldUI*>(&world_ui),
                                                                       dynamic_cast<WorldMainUI*>(&hud), std::move(next));
}

bool WorldGuideManager::CheckGuide(const RestaurantShareData& data, vexa::WindowUI& world_ui, vexa::WindowUI& hud,
                                   LobbyNext next) {
    return _check_guider && _check_guider->CheckGuide(data, dynamic_cast<WorldUI*>(&world_ui),
                                                      dynamic_cast<WorldMainUI*>(&hud), std::move(next));
}

// Turns the id the lobby knows into the sublevel the guider needs. An unknown id gives false, the
// same answer as a guide that is not due.
bool WorldGuideManager::EnableTriggerCookerUpgradeAfterFailed2051(int sublevel_id) {
    ZarnManager* zarn = Services().Find<ZarnManager>();
    ZarnSublevel* sublevel = nullptr;
    if (!_food_cooker_guider || !zarn || !zarn->TryGetSublevel(sublevel_id, sublevel)) return false;
    return _food_cooker_guider->EnableTriggerCookerUpgradeAfterFailed2051(sublevel);
}

bool WorldGuideManager::IsStepFinished(int step) { return IsFinished(static_cast<WorldGuideStepType>(step)); }

// The cast selects the overload that takes the enum; with the plain int the call would come back
// here.
void WorldGuideManager::SaveStep(int step) { SaveStep(static_cast<WorldGuideStepType>(step)); }

// Translates a request from code that does not know the guide's own types. Fields the request
// lacks, such as the time-out and post callbacks, keep their defaults. A target without a
// RectTransform becomes null, and the step is then refused unless it is a touch-anywhere one with
// a catcher.
bool WorldGuideManager::TryShowGuide(const WorldGuideRequest& request) {
    WorldGuideData data;
    data.step = static_cast<WorldGuideStepType>(request.step);
    data.subStep = request.sub_step;
    data.isSave = request.is_save;
    data.canTouchAnywhere2FinishCurrentSubStep = request.touch_anywhere;
    data.hasCircle = request.has_circle;
    data.showArrow = request.show_arrow;
    data.tutorialId = request.tutorial_id;
    data.isTransparent = request.is_transparent;
    data.target = request.target ? request.target->GetComponent<engine::RectTransform>() : nullptr;
    data.callbackInside = request.inside;
    data.callbackOutside = request.outside;
    return TryShowGuide(std::move(data));
}

// ---- saving ----

bool WorldGuideManager::IsFinished(WorldGuideStepType step) const {
    const vexa::CookStorage* storage = Storage();
    return storage && storage->GuiderStepArray().Contains(static_cast<std::int32_t>(step));
}

void WorldGuideManager::SaveStep(WorldGuideStepType step) {
    vexa::CookStorage* storage = Storage();
    if (!storage) {
        vexa::Logger::Error("WorldGuideManager: no save; step " + ToString(step) + " is not recorded");
        return;
    }
    // Each step is stored once: saving the same step twice leaves a single entry, so callers need
    // not ask first.
    if (!storage->GuiderStepArray().Contains(static_cast<std::int32_t>(step)))
        storage->GuiderStepArray().Add(static_cast<std::int32_t>(step));
}

}  // namespace game
