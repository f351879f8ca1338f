/*
 * Drives a restaurant's level window: four tabs acting as one group, the pages behind them, and
 * the flows that run after a level. Public calls may arrive before the window is ready, so their
 * work is queued through WhenCreateAfterShow and WhenOpen. Init must bind the restaurant first for
 * the pages to be filled. The flows are coroutines that fly rewards and then run the guides one
 * after another. A single stored callback, _next_callback, ties the window to its caller, and
 * hand_on_next releases it once, whether a flow finishes or the window closes early.
 */
#include "game/lobby/level_choose_ui.h"

#include <utility>

#include "engine/engine.h"
#include "engine/rect_transform.h"
#include "engine/ui_text.h"
#include "engine/ui_toggle.h"
#include "framework/device/native_manager.h"
#include "framework/framework.h"
#include "framework/localize/translator.h"
#include "framework/ui/ui_manager.h"
#include "game/lobby/challenge_mode_ui.h"
#include "game/lobby/cooker_food_upgrade_ui.h"
#include "game/lobby/food_cooker_state_ui.h"
#include "game/lobby/level_list_ui.h"
#include "game/model/restaurant_share_data.h"
#include "game/model/services/activity_services.h"
#include "game/model/services/guide_services.h"
#include "game/model/zarn_level.h"
#include "game/model/zarn_manager.h"
#include "game/model/zarn_restaurant.h"
#include "game/model/zarn_restaurant_upgrade.h"
#include "game/model/zarn_sublevel.h"
#include "game/model/zarn_utils.h"
#include "game/model/zarn_world.h"

namespace game {

namespace {
// Applied to x and y when ZarnUtils::IsLE_16_10() holds; otherwise the scale is 1.
constexpr float kNarrowScreenScale = 0.9f;

// Accepts null and leaves a node alone that is already in the wanted state, so repeated refreshes
// do not switch it again.
void set_active(engine::Object* node, bool active) {
    if (node && node->ActiveSelf() != active) node->SetActive(active);
}
}  // namespace

// ---- LevelChooseToggleUI ----

void LevelChooseToggleUI::on_create() {
    engine::Object& self = GetObject();
    // The same class serves several tabs whose badges have different names, so the first name
    // found is taken. A tab with none of them keeps an empty reference, and the badge calls then
    // do nothing.
    for (const char* name : {"__RedPointLevel", "__RedPointFood", "__RedPointCooker"})
        if (engine::Object* node = self.Find(name)) {
            _red_point = node;
            break;
        }
    for (const char* name : {"__UpgradeNoticeLevel", "__UpgradeNoticeFood", "__UpgradeNoticeCooker"})
        if (engine::Object* node = self.Find(name)) {
            _upgrade_notice = node;
            break;
        }
    // Reads _callback when the toggle changes, not now, so Init can supply it later; until then a
    // change is just logged.
    _toggle = register_toggle([this](bool value) {
        log("Tooggle: this.name = {0}, value = {1}", GetObject().Name(), value);
        if (_callback) _callback(value);
    });
}

// Also hides both badges, so a tab starts clear until RefreshRedPoint is called.
void LevelChooseToggleUI::Init(std::function<void(bool)> callback) {
    _callback = std::move(callback);
    set_active(_red_point.Get(), false);
    set_active(_upgrade_notice.Get(), false);
}

// Uses the notifying setter, so the tab's callback and the group handler can react as they do to a
// tap.
void LevelChooseToggleUI::Select() {
    if (engine::Toggle* toggle = _toggle.Get()) toggle->SetIsOn(true);
}

// The upgrade notice wins: with both arguments true, the notice shows and the red point is hidden.
void LevelChooseToggleUI::RefreshRedPoint(bool show_red_point, bool show_upgrade) {
    set_active(_upgrade_notice.Get(), show_upgrade);
    set_active(_red_point.Get(), show_red_point && !show_upgrade);
}

bool LevelChooseToggleUI::RedPointShown() const {
    const engine::Object* node = _red_point.Get();
    return node && node->ActiveSelf();
}

bool LevelChooseToggleUI::UpgradeNoticeShown() const {
    const engine::Object* node = _upgrade_notice.Get();
    return node && node->ActiveSelf();
}

// ---- LevelChooseUI ----

void LevelChooseUI::on_create() {
    _root = GetObject().Find("ROOT");
    ZarnManager* zarn = Services().Find<ZarnManager>();
    // While the player is still in the first restaurant the window stays put: no animation, and a
    // stray tap beside it does not close it.
    const bool first_map = !zarn || ZarnLevelId::MapIdOf(zarn->MaxLevel()) <= 1;
    if (first_map) {
        Property().UseCommonAnimation = false;
    } else if (engine::Object* root = _root.Get()) {
        // Both settings need the root node; without it the window keeps its default animation and
        // closing behaviour.
        Property().CommonAnimationTransform = root;
        Property().CloseWhenClickOutsideWindowRect = root->GetComponent<engine::RectTransform>();
    }
    register_button("ROOT/close", [this] { Close(); });
    _mask = GetObject().Find("__Mask");
    set_active(_mask.Get(), false);
    _food_cooker_state = create_ui<FoodCookerStateUI>("ROOT/__FoodCookerStates");
    _level_list = create_ui<LevelListUI>("ROOT/LevelToggleList");
    _food_page = create_ui<CookerFoodUpgradeUI>("ROOT/FoodToggleList");
    _cooker_page = create_ui<CookerFoodUpgradeUI>("ROOT/CookerToggleList");
    _challenge_mode = create_ui<ChallengeModeUI>("ROOT/ChallengeModeToogleList");
    _title_text = find_component<engine::RichTextLabel>("ROOT/db/TitleText");
    _festival_title = GetObject().Find("ROOT/FestivalTitle");
    _level_toggle = create_ui<LevelChooseToggleUI>("ROOT/ToggleGroup/LevelToggle");
    _food_toggle = create_ui<LevelChooseToggleUI>("ROOT/ToggleGroup/FoodToggle");
    _cooker_toggle = create_ui<LevelChooseToggleUI>("ROOT/ToggleGroup/CookerToggle");
    _challenge_toggle = create_ui<LevelChooseToggleUI>("ROOT/ToggleGroup/ChallengeModeToggle");
    // Has to follow the four create_ui calls above, because it connects to the toggles of the tabs
    // that exist at this point.
    bind_tab_group();
    set_active(_festival_title.Get(), Services().Get<LevelActivities>().IsChristmasRestaurantOpen());

    vexa::Framework* framework = _ui_manager ? _ui_manager->Framework() : nullptr;
    if (vexa::NativeManager* native = framework ? framework->NativeManager() : nullptr) {
        _native = native;
        // The signal belongs to the native manager, not to this window, so the handler tests a
        // Ref, and on_destroy disconnects it by the stored id.
        const engine::Ref<LevelChooseUI> self(this);
        _screen_id = native->OnScreenChanged.Connect([self](vexa::DeviceOrientation, const engine::SafeArea&) {
            if (LevelChooseUI* me = self.Get()) me->fit_screen();
        });
    }
    // Fits the current screen once; the handler above covers later changes.
    fit_screen();
}

void LevelChooseUI::bind_tab_group() {
    // The tabs answer as one group: turning one on turns the others off, and the tab that is on
    // cannot be turned off by tapping it again.
    for (LevelChooseToggleUI* tab : Tabs()) {
        engine::Toggle* toggle = tab ? tab->Toggle() : nullptr;
        if (!toggle) continue;
        const engine::Ref<engine::Toggle> mine(toggle);
        toggle->OnValueChanged().Connect([this, mine](bool on) {
            engine::Toggle* changed = mine.Get();
            if (!changed) return;
            if (!on) {
                // Put back without notifying, so the correction does not set off another round of
                // handlers.
                if (_current_tab.Get() == changed) changed->SetIsOnWithoutNotify(true);
                return;
            }
            engine::Toggle* before = _current_tab.Get();
            // Recorded before the old tab is switched off. Going from Level to Food, Level's own
            // handler then runs with false, sees that Food is current and returns; in the other
            // order it would take Level for the current tab and turn it on again.
            _current_tab = changed;
            if (before && before != changed) before->SetIsOn(false);
            show_detail_panel();
        });
    }
    // The challenge tab has no handler of its own: the group shows its page while it is on.
    if (engine::Toggle* challenge = _challenge_toggle.Get() ? _challenge_toggle->Toggle() : nullptr)
        challenge->OnValueChanged().Connect([this](bool on) {
            if (ChallengeModeUI* page = _challenge_mode.Get()) on ? page->Show() : page->Hide();
        });
}

void LevelChooseUI::show_detail_panel() {
    // The detail panel belongs to both upgrade pages and shows with whichever of them is on.
    FoodCookerStateUI* detail = _food_cooker_state.Get();
    if (!detail) return;
    engine::Toggle* on = _current_tab.Get();
    // The level tab, the challenge tab and no tab at all count as not upgrading, so the panel is
    // hidden for them.
    const bool upgrade = on && ((_food_toggle.Get() && on == _food_toggle->Toggle()) ||
                                (_cooker_toggle.Get() && on == _cooker_toggle->Toggle()));
    upgrade ? detail->Show() : detail->Hide();
}

// Entries may be null when a tab was not created, so callers have to test them.
std::array<LevelChooseToggleUI*, 4> LevelChooseUI::Tabs() const {
    return {_level_toggle.Get(), _food_toggle.Get(), _cooker_toggle.Get(), _challenge_toggle.Get()};
}

void LevelChooseUI::on_destroy() {
    // The manager may already be gone, in which case there is nothing left to disconnect.
    if (vexa::NativeManager* native = _native.Get()) native->OnScreenChanged.Disconnect(_screen_id);
    _native = nullptr;
}

void LevelChooseUI::on_close() {
    // A flight cut short by the close must not leave the touches off, and the lobby chain waiting
    // on this window goes on all the same.
    if (LevelListUI* list = _level_list.Get()) list->StopFlights();
    hand_on_next();
}

// Sets an absolute scale instead of multiplying the present one, so repeated screen changes do not
// shrink the window further. The z scale is kept.
void LevelChooseUI::fit_screen() {
    engine::Object* root = _root.Get();
    if (!root) return;
    const float scale = ZarnUtils::IsLE_16_10() ? kNarrowScreenScale : 1.f;
    const engine::Vector3 now = root->GetTransform().LocalScale();
    root->GetTransform().SetLocalScale({scale, scale, now.z});
}

void LevelChooseUI::Init(ZarnRestaurant& restaurant) {
    if (_restaurant) return;
    // Stored before the work is queued, because init_after_show dereferences it without a test.
    _restaurant = &restaurant;
    WhenCreateAfterShow([this] { init_after_show(); });
}

void LevelChooseUI::init_after_show() {
    ZarnRestaurant& restaurant = *_restaurant;
    if (engine::RichTextLabel* title = _title_text.Get())
        title->SetText(Services().Get<vexa::Translator>().Translate(restaurant.Config().MapName, {}));
    if (LevelListUI* list = _level_list.Get()) list->Init(*this, restaurant, _level_toggle.Get());
    // One detail panel is passed to both upgrade pages, which differ in their tab and config type.
    FoodCookerStateUI* detail = _food_cooker_state.Get();
    if (CookerFoodUpgradeUI* food = _food_page.Get())
        food->Init(*this, restaurant, _food_toggle.Get(), detail, vexa::UpgradeConfigType::Food);
    if (CookerFoodUpgradeUI* cooker = _cooker_page.Get())
        cooker->Init(*this, restaurant, _cooker_toggle.Get(), detail, vexa::UpgradeConfigType::Cooker);
    if (ChallengeModeUI* challenge = _challenge_mode.Get()) challenge->Init(*this, restaurant);
    if (LevelChooseToggleUI* tab = _challenge_toggle.Get()) {
        // The callback is empty because bind_tab_group already switches the challenge page; the
        // call is still needed to hide the badges.
        tab->Init([](bool) {});
        // The tab is offered only when the restaurant has challenge levels for its own map.
        set_active(&tab->GetObject(), restaurant.HasChallengeLevelForMap(restaurant.ID()));
    }
}

// The level is held as a plain pointer until the queued work runs, so it has to live at least that
// long.
void LevelChooseUI::FocusLevel(ZarnLevel* level, bool check_guide) {
    WhenCreateAfterShow([this, level, check_guide] { focus_level_now(level, check_guide); });
}

// Selects the tab before focusing the cell. The level may be null, as when a completed-level flow
// has no sublevel. The guides wait for the window to be open, and the Ref covers a window that is
// gone by then.
void LevelChooseUI::focus_level_now(ZarnLevel* level, bool check_guide) {
    if (LevelChooseToggleUI* tab = _level_toggle.Get()) tab->Select();
    if (LevelListUI* list = _level_list.Get()) list->Focus(level, true, 0);
    if (!check_guide) return;
    const engine::Ref<LevelChooseUI> self(this);
    WhenOpen([self] {
        if (LevelChooseUI* me = self.Get()) me->GetEngine().StartTask(*me, me->focus_level_flow());
    });
}

engine::Task LevelChooseUI::focus_level_flow() {
    // Read before the first wait, so the upgrade guides judge the progress as it was when the flow
    // began.
    ZarnSublevel* max_completed = _restaurant ? _restaurant->World().Zarn().FindMaxCompletedSublevel() : nullptr;
    if (LevelListUI* list = _level_list.Get()) {
        engine::Task cells = list->StartCheckGuide();
        co_await std::move(cells);
    }
    engine::Task upgrades = upgrade_guide_check(max_completed);
    co_await std::move(upgrades);
}

// Runs the food, cooker and boost checks strictly in turn, so their guides do not overlap. Each
// reference is read again after the previous wait, since a page may have disappeared meanwhile.
engine::Task LevelChooseUI::upgrade_guide_check(ZarnSublevel* sublevel) {
    // Each page's check is made before it is awaited: a temporary inside a co_await expression is not
    // safe to destroy.
    if (CookerFoodUpgradeUI* food = _food_page.Get()) {
        engine::Task check = food->StartCheckGuide(sublevel);
        co_await std::move(check);
    }
    if (CookerFoodUpgradeUI* cooker = _cooker_page.Get()) {
        engine::Task check = cooker->StartCheckGuide(sublevel);
        co_await std::move(check);
    }
    if (LevelListUI* list = _level_list.Get()) {
        engine::Task check = list->CheckBoostGuide();
        co_await std::move(check);
    }
}

void LevelChooseUI::CheckLevelCompletedFlow(const RestaurantShareData& data, std::function<void()> next_callback) {
    hand_on_next();  // an earlier caller still waiting goes first
    _next_callback = std::move(next_callback);
    // The values needed later are copied out here, because `data` is a reference and the queued
    // work may run after the caller has let it go.
    ZarnSublevel* sublevel = data.Sublevel();
    const bool challenge = data.IsChallengeMode;
    std::shared_ptr<ZarnChallengeLevel> challenge_level = data.ChallengeLevel();
    const int keys = data.RewardFragment;
    const int exp = data.RewardExp();
    // Focuses without the guide check, since completed_flow runs the guides itself once the
    // rewards have landed.
    WhenCreateAfterShow([this, sublevel] { focus_level_now(sublevel ? &sublevel->Level() : nullptr, false); });
    const engine::Ref<LevelChooseUI> self(this);
    WhenOpen([self, sublevel, challenge, challenge_level, keys, exp] {
        if (LevelChooseUI* me = self.Get())
            me->GetEngine().StartTask(*me, me->completed_flow(sublevel, keys, exp, challenge, challenge_level));
    });
}

// Takes its arguments by value, so the coroutine keeps its own copies, including a share of the
// challenge level, while it is suspended.
engine::Task LevelChooseUI::completed_flow(ZarnSublevel* sublevel, int keys, int exp, bool challenge,
                                           std::shared_ptr<ZarnChallengeLevel> challenge_level) {
    LevelListUI* list = _level_list.Get();
    if (list) {
        // Play stays disabled while rewards fly and is enabled again before the cell guide starts.
        list->DisablePlayButton();
        // Each flight is made before it is awaited: a temporary inside a co_await expression is not
        // safe to destroy.
        if (challenge) {
            // A challenge without level data flies nothing; it does not fall back to the normal
            // reward branch.
            if (challenge_level) {
                engine::Task flight = list->StartFlyChallengeModeReward(challenge_level);
                co_await std::move(flight);
            }
        } else if (sublevel) {
            engine::Task flight =
                list->StartFlyReward(sublevel, keys, exp, _restaurant ? _restaurant->FindLevel() : nullptr);
            co_await std::move(flight);
        }
        // Looked up again because the list may have gone during the flight, which would leave the
        // earlier pointer stale.
        if (LevelListUI* still = _level_list.Get()) {
            still->EnablePlayButton();
            engine::Task cells = still->StartCheckGuide();
            co_await std::move(cells);
        }
    }
    engine::Task upgrades = upgrade_guide_check(sublevel);
    co_await std::move(upgrades);
    // The caller is released after the guides end. If closing the window released it sooner, the
    // callback is already empty and this does nothing.
    hand_on_next();
}

void LevelChooseUI::FocusUpgrade(const RestaurantShareData&, std::function<void()> next_callback) {
    // Releases an earlier caller before its callback would be overwritten below.
    hand_on_next();
    _next_callback = std::move(next_callback);
    WhenCreateAfterShow([this] {
        const ZarnRestaurantUpgrade* upgrade = _restaurant ? _restaurant->Upgrade() : nullptr;
        // Cooker has priority when both kinds can level up; without a restaurant or upgrade data
        // the food tab is chosen.
        const bool cooker = upgrade && upgrade->HasEnableLevelUpItem(vexa::UpgradeConfigType::Cooker);
        if (LevelChooseToggleUI* tab = cooker ? _cooker_toggle.Get() : _food_toggle.Get()) tab->Select();
    });
    const engine::Ref<LevelChooseUI> self(this);
    WhenOpen([self] {
        LevelChooseUI* me = self.Get();
        if (!me) return;
        // The chain goes on at once; the guides run beside it.
        ZarnSublevel* max_completed =
            me->_restaurant ? me->_restaurant->World().Zarn().FindMaxCompletedSublevel() : nullptr;
        // Started but not awaited, which is what lets the next line release the caller straight
        // away.
        me->GetEngine().StartTask(*me, me->upgrade_guide_check(max_completed));
        me->hand_on_next();
    });
}

void LevelChooseUI::hand_on_next() {
    // Taken out first: the chain's next step may close this window, which asks here again.
    std::function<void()> next = std::exchange(_next_callback, nullptr);
    if (!next) return;
    WorldGuides& guides = Services().Get<WorldGuides>();
    // With a guide on screen the callback passes to the guide service, to run when that guide
    // hides; this window no longer holds it from here on.
    if (guides.IsRunning())
        guides.OnGuideHideOnce(std::move(next));
    else
        next();
}

// Passes the chosen level's current sublevel to both upgrade pages so they refresh their signs; 0
// stands for no level or no current sublevel.
void LevelChooseUI::OnLevelCellSelected(LevelCellUI& cell) {
    const ZarnSublevel* current = cell.Level() ? cell.Level()->CurrentSublevel() : nullptr;
    const int id = current ? current->ID() : 0;
    if (CookerFoodUpgradeUI* food = _food_page.Get()) food->RefreshUpgradeSign(id);
    if (CookerFoodUpgradeUI* cooker = _cooker_page.Get()) cooker->RefreshUpgradeSign(id);
}

void LevelChooseUI::SetMaskActive(bool active) { set_active(_mask.Get(), active); }

bool LevelChooseUI::MaskActive() const {
    const engine::Object* mask = _mask.Get();
    return mask && mask->ActiveSelf();
}

void LevelChooseUI::on_tick(float elapsed) {
    LevelListUI* list = _level_list.Get();
    // The list's info is ticked from here, and only while the list is active, so a hidden level
    // page does no work per frame.
    if (list && list->IsActiveAndEnabled()) list->TickInfo(elapsed);
}

}  // namespace game
