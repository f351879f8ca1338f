/*
 * Finds the window's nodes once at creation, binds them to a running level in Init, and from then
 * on copies the level's boost counts and buff states into them. That copying runs again when the
 * window opens, a boost is used, the level restarts or the screen changes shape. Presses go the
 * other way: the button handlers and CheckClickEvent pass them to the scene. Creation must come
 * before Init, which relies on the buttons already being sorted into their phone and tablet forms.
 * Nodes, scene and signal sources are held through Refs and tested at each use, so a missing one
 * skips its step.
 */
#include "game/restaurant/restaurant_controller_ui.h"

#include <string>

#include "engine/engine.h"
#include "engine/rect_transform.h"
#include "engine/ui_text.h"
#include "framework/device/native_manager.h"
#include "framework/ui/ui_manager.h"
#include "game/model/game_event_manager.h"
#include "game/model/restaurant_share_data.h"
#include "game/model/services/debug_services.h"
#include "game/model/zarn_utils.h"
#include "game/restaurant/restaurant_component_extension.h"
#include "game/restaurant/restaurant_scene.h"

namespace game {

namespace {
// The position in this table is the link between a boost and its icon: entry i belongs to
// _buffs[i] and to in_use[i] in RefreshBuffUI. DoubleProfit, at index 1, is therefore the node
// Buff/Buff2 and the flag UseDoubleCoinBoost. Reordering one of them means reordering all three.
constexpr std::array<BoostType, 4> kBuffBoosts = {BoostType::SupperCook, BoostType::DoubleProfit,
                                                  BoostType::InstantCook, BoostType::AddComboTime};

// Reads the node's own flag, the one set_active writes, and counts a null node as hidden.
bool active(const engine::RectTransform* rect) { return rect && rect->GetObject().ActiveSelf(); }
void set_active(engine::RectTransform* rect, bool value) {
    if (rect) rect->GetObject().SetActive(value);
}
}  // namespace

// ---- buffs ----

void RestaurantControllerUI::BuffUI::on_create() {
    _unlimited_sign = GetObject().Find("BUffImage/UnlimitedState");
}

void RestaurantControllerUI::BuffUI::Refresh(bool active_now, bool unlimited) {
    GetObject().SetActive(active_now);
    if (engine::Object* sign = _unlimited_sign.Get()) sign->SetActive(unlimited);
}

// ---- the window ----

engine::RectTransform* RestaurantControllerUI::ButtonPair::Live() const {
    // Worked out afresh at each call, so the answer can change with the screen. refresh_adapt
    // keeps the food buttons' answer in _small_food_rt and _big_food_rt.
    return ZarnUtils::IsLE_16_10() ? pad.Get() : phone.Get();
}

void RestaurantControllerUI::on_create() {
    Property().UseCommonAnimation = false;
    Property().PlayOpenCloseSound = false;
    _inGameTopUI = create_ui<InGameTopUI>("TopGameUI");
    // Both forms get the same handler here, so a later switch between them needs no new
    // registration.
    auto pair = [this](const char* phone, const char* pad, void (RestaurantControllerUI::*handler)()) {
        ButtonPair result;
        result.phone = find_component<engine::RectTransform>(phone);
        result.pad = find_component<engine::RectTransform>(pad);
        register_button(phone, [this, handler] { (this->*handler)(); });
        register_button(pad, [this, handler] { (this->*handler)(); });
        return result;
    };
    _small_food = pair("CakeButton", "CakeButton_Pad", &RestaurantControllerUI::on_small_food);
    _big_food = pair("CakeButton2", "CakeButton2_Pad", &RestaurantControllerUI::on_big_food);
    _pause = pair("PauseButton", "PauseButton_Pad", &RestaurantControllerUI::on_pause);
    _debug_button = GetObject().Find("DebugButton");
    // A hidden button is no lock: without the developer tools it has no handler at all.
#if QB_DEBUG_TOOLS
    register_button("DebugButton", [this] { on_debug(); });
#endif
    if (engine::Object* debug = _debug_button.Get()) debug->SetActive(false);
    // Node names count from 1: index 0 is Buff/Buff1 and index 3 is Buff/Buff4.
    for (size_t i = 0; i < _buffs.size(); ++i)
        _buffs[i] = create_ui<BuffUI>("Buff/Buff" + std::to_string(i + 1));

    vexa::Framework* framework = _ui_manager ? _ui_manager->Framework() : nullptr;
    if (vexa::NativeManager* native = framework ? framework->NativeManager() : nullptr) {
        _native = native;
        // The handler keeps a Ref instead of a bare this, so a signal that arrives after the
        // window has gone finds null and does nothing.
        const engine::Ref<RestaurantControllerUI> self(this);
        _screen_id =
            native->OnScreenChanged.Connect([self](vexa::DeviceOrientation, const engine::SafeArea&) {
                if (RestaurantControllerUI* me = self.Get()) me->refresh_adapt(false);
            });
    }
    // Passing true skips refresh(), because neither this window nor the top bar has been given a
    // scene yet.
    refresh_adapt(true);
}

void RestaurantControllerUI::Init(RestaurantScene& scene) {
    _scene = &scene;
    if (InGameTopUI* top = _inGameTopUI.Get()) top->Init(scene);
    // Only the live form is set. The other was switched off by the refresh_adapt call in
    // on_create, so for a locked boost both forms now read as hidden and the refresh_adapt call
    // below keeps them so.
    set_active(_small_food.Live(), scene.CheckBoostUnlock(BoostType::SmallFood));
    if (engine::RichTextLabel* count = _small_food_count_text.Get())
        count->GetObject().SetActive(!scene.IsBoostFree(BoostType::SmallFood));
    set_active(_big_food.Live(), scene.CheckBoostUnlock(BoostType::BigFood));
    refresh_adapt(true);
    // The test of _hub keeps a second Init from connecting again: one id is stored, so an earlier
    // connection could no longer be undone in on_destroy.
    if (GameEventManager* hub = Services().Find<GameEventManager>(); hub && !_hub) {
        _hub = hub;
        const engine::Ref<RestaurantControllerUI> self(this);
        _use_boost_id = hub->OnUseBoost.Connect([self](int, int) {
            if (RestaurantControllerUI* me = self.Get()) me->refresh();
        });
    }
    // Done last, so whoever looks up the RestaurantHud finds it with its scene and live buttons
    // already set. on_destroy takes it out again.
    _hud_installation = Services().Install<RestaurantHud>(*this);
}

void RestaurantControllerUI::on_open() { refresh(); }

void RestaurantControllerUI::on_destroy() {
    _hud_installation.Remove();
    if (GameEventManager* hub = _hub.Get()) hub->OnUseBoost.Disconnect(_use_boost_id);
    if (vexa::NativeManager* native = _native.Get()) native->OnScreenChanged.Disconnect(_screen_id);
    _hub = nullptr;
    _native = nullptr;
}

void RestaurantControllerUI::refresh() {
    if (InGameTopUI* top = _inGameTopUI.Get()) top->Refresh();
    RefreshBuffUI();
    RefreshBoostUI();
}

void RestaurantControllerUI::Restart() {
    if (InGameTopUI* top = _inGameTopUI.Get()) top->Restart();
    refresh();
}

void RestaurantControllerUI::refresh_adapt(bool init) {
    for (ButtonPair* pair : {&_small_food, &_big_food, &_pause}) {
        engine::RectTransform* phone = pair->phone.Get();
        engine::RectTransform* pad = pair->pad.Get();
        // Whether a button is shown is stored only in its nodes, so it must be read from both
        // forms before either is written. With the phone form on and a screen that is now a
        // tablet's, visible is true, the phone form goes off and the pad form on; a pair with both
        // off stays off.
        const bool visible = active(phone) || active(pad);
        const bool tablet = ZarnUtils::IsLE_16_10();
        set_active(phone, visible && !tablet);
        set_active(pad, visible && tablet);
    }
    _small_food_rt = _small_food.Live();
    _big_food_rt = _big_food.Live();
    // The count labels are the live buttons' own.
    _small_food_count_text = nullptr;
    // Cleared first, so that without a live button the label of the previous form is not written
    // to any more.
    _big_food_count_text = nullptr;
    if (engine::RectTransform* button = _small_food_rt.Get())
        _small_food_count_text = find_component<engine::RichTextLabel>("Text", &button->GetObject(), false);
    if (engine::RectTransform* button = _big_food_rt.Get())
        _big_food_count_text = find_component<engine::RichTextLabel>("Text", &button->GetObject(), false);
    fit_safe_area();
    // The labels may now belong to the other form, which has not been given the current counts.
    if (!init) refresh();
}

void RestaurantControllerUI::fit_safe_area() {
    // The window fills its layer; its content keeps clear of the screen's notches and rounded corners.
    auto* rect = GetObject().GetComponent<engine::RectTransform>();
    if (!rect) return;
    const engine::Screen& screen = GetEngine().GetScreen();
    const engine::SafeArea& safe = screen.safe_area;
    // An empty safe area leaves the offsets as they were; using it would collapse the content.
    if (safe.width <= 0.f || safe.height <= 0.f) return;
    rect->SetOffsetMin({safe.x, safe.y});
    // The upper offsets are negative insets from the far edges. On a screen 2400 wide with a safe
    // area at x 100 and 2200 wide, the left offset is 100 and the right one is -(2400 - 100 -
    // 2200) = -100.
    rect->SetOffsetMax({-(static_cast<float>(screen.width) - safe.x - safe.width),
                        -(static_cast<float>(screen.height) - safe.y - safe.height)});
}

void RestaurantControllerUI::RealTimeTick(float dt) {
    if (InGameTopUI* top = _inGameTopUI.Get()) top->RealTimeTick(dt);
}

void RestaurantControllerUI::RefreshBoostUI() {
    RestaurantScene* scene = _scene.Get();
    if (!scene) return;
    if (engine::RichTextLabel* count = _small_food_count_text.Get())
        count->SetText(std::to_string(scene->GetBoostCount(BoostType::SmallFood)));
    if (engine::RichTextLabel* count = _big_food_count_text.Get())
        count->SetText(std::to_string(scene->GetBoostCount(BoostType::BigFood)));
}

// Works by scale, not by the active flag, which BuffUI::Refresh owns. A refresh while the icons
// are hidden can thus update them without making them appear.
void RestaurantControllerUI::ShowBuffUI() {
    for (auto& buff : _buffs)
        if (BuffUI* ui = buff.Get()) ui->GetTransform().SetLocalScale({1.f, 1.f, 0.f});
}

void RestaurantControllerUI::HideBuffUI() {
    for (auto& buff : _buffs)
        if (BuffUI* ui = buff.Get()) ui->GetTransform().SetLocalScale({0.f, 0.f, 0.f});
}

void RestaurantControllerUI::RefreshBuffUI() {
    RestaurantScene* scene = _scene.Get();
    // Until the level has started the icons keep the state they have.
    if (!scene || !scene->IsStarted()) return;
    const RestaurantShareData& data = scene->GetRestaurantShareData();
    // Same order as kBuffBoosts and as many entries as _buffs; the loop below indexes all three
    // with one i.
    const bool in_use[] = {data.UseSuperCookBoost, data.UseDoubleCoinBoost, data.UseInstantBoost,
                           data.UseAddComboTimeBoost};
    for (size_t i = 0; i < _buffs.size(); ++i)
        if (BuffUI* buff = _buffs[i].Get()) buff->Refresh(in_use[i], scene->IsBoostFree(kBuffBoosts[i]));
}

// Gives null for a boost outside the table, such as SmallFood, as well as for an icon that is
// gone, so callers must test the result.
RestaurantControllerUI::BuffUI* RestaurantControllerUI::FindBuffUI(BoostType boost) const {
    for (size_t i = 0; i < kBuffBoosts.size(); ++i)
        if (kBuffBoosts[i] == boost) return _buffs[i].Get();
    return nullptr;
}

engine::RectTransform* RestaurantControllerUI::GoalRT() {
    InGameTopUI* top = _inGameTopUI.Get();
    return top ? top->GoalRT() : nullptr;
}
engine::RectTransform* RestaurantControllerUI::TimeIconRT() {
    InGameTopUI* top = _inGameTopUI.Get();
    return top ? top->TimeIconRT() : nullptr;
}
engine::RectTransform* RestaurantControllerUI::CustomerIconRT() {
    InGameTopUI* top = _inGameTopUI.Get();
    return top ? top->CustomerIcon() : nullptr;
}
engine::RectTransform* RestaurantControllerUI::LevelTypeTargetRT() {
    InGameTopUI* top = _inGameTopUI.Get();
    return top ? top->LevelTypeRT() : nullptr;
}

#if QB_DEBUG_TOOLS
void RestaurantControllerUI::DisableDebugButton() {
    if (engine::Object* debug = _debug_button.Get()) debug->SetActive(false);
}
#endif

// ---- buttons ----

void RestaurantControllerUI::on_small_food() {
    RestaurantScene* scene = _scene.Get();
    // The scaling comes before the scene test, so the button answers a press even with no level
    // bound.
    if (engine::RectTransform* button = _small_food_rt.Get())
        RestaurantComponentExtension::DoScale(&button->GetObject(), false);
    if (!scene) return;
    scene->TryUseBoost(BoostType::SmallFood, /*from_ad=*/false, /*from_membership=*/false);
    // Sent after the attempt whatever came of it: the guide is told of the touch, not of a boost
    // being used.
    scene->AddGameGuideEvent(GameGuideEvent(GameGuideEventType::TouchSmallFoodButton, 0));
}

void RestaurantControllerUI::on_big_food() {
    RestaurantScene* scene = _scene.Get();
    if (engine::RectTransform* button = _big_food_rt.Get())
        RestaurantComponentExtension::DoScale(&button->GetObject(), false);
    if (!scene) return;
    scene->TryUseBoost(BoostType::BigFood, /*from_ad=*/false, /*from_membership=*/false);
    scene->AddGameGuideEvent(GameGuideEvent(GameGuideEventType::TouchBigFoodButton, 0));
}

void RestaurantControllerUI::on_pause() {
    if (engine::RectTransform* button = _pause.Live())
        RestaurantComponentExtension::DoScale(&button->GetObject(), false);
    RestaurantScene* scene = _scene.Get();
    // A press before the start or during a pause ends here, so Pause is not called on a level
    // already paused.
    if (!scene || !scene->IsStarted() || scene->InPause()) return;
    if (scene->GetRestaurantShareData().State() != RestaurantSceneState::Playing) return;
    scene->Pause();
    // Without a pause window the player could never go on: the level is not left paused.
    if (!Services().Get<LevelWindows>().OpenPauseWindow(*scene)) scene->Resume();
}

#if QB_DEBUG_TOOLS
void RestaurantControllerUI::on_debug() { Services().Get<DebugWindowService>().OpenGameTab(); }
#endif

// Tests the point in the parent's space, where the button's local position is measured. A button
// that is hidden, itself or through a parent, is never hit, nor is one whose parent has no
// rectangle.
bool RestaurantControllerUI::inside(const engine::RectTransform* button, engine::Vector2 screen_point) {
    if (!button || !button->GetObject().ActiveInHierarchy()) return false;
    const engine::Object* parent = button->GetObject().Parent();
    const auto* parent_rect = parent ? parent->GetComponent<engine::RectTransform>() : nullptr;
    if (!parent_rect) return false;
    const auto local = engine::ScreenToLocalInRect(*parent_rect, screen_point);
    if (!local) return false;
    // The button's rectangle about its own place, edges included.
    const engine::Vector3 at = button->GetTransform().LocalPosition();
    // The local position is taken as the middle: a button at x 300 and 120 wide covers 240 to 360,
    // both ends included.
    const float half_w = button->Width() * 0.5f;
    const float half_h = button->Height() * 0.5f;
    return local->x >= at.x - half_w && local->x <= at.x + half_w && local->y >= at.y - half_h &&
           local->y <= at.y + half_h;
}

// True means the point landed on a food button, even if no boost was used. The small food button
// is tested first and wins where the two overlap; the pause button is not tested here.
bool RestaurantControllerUI::CheckClickEvent(engine::Vector2 screen_point) {
    if (inside(_small_food_rt.Get(), screen_point)) {
        on_small_food();
        return true;
    }
    if (inside(_big_food_rt.Get(), screen_point)) {
        on_big_food();
        return true;
    }
    return false;
}

}  // namespace game
