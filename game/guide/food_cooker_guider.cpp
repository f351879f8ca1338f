/*
 * Runs the walkthroughs that teach the player to upgrade cookers and food, after certain levels
 * are completed or failed. An entry point checks its conditions, waits for the end of the frame
 * and shows a highlighted target through the guide manager; the touch on that target does the real
 * action and leads on to the next step. Steps that follow inside the upgrade page run as tasks
 * owned by the page, so they end with it. _step, _sub_step and _upgrade_item_count remember how
 * far the player got, and Save turns them into a finished step or forgets them. Objects that may
 * close during a wait are held by Ref and looked up again afterwards.
 */
#include "game/guide/food_cooker_guider.h"

#include <utility>

#include "engine/engine.h"
#include "engine/object.h"
#include "engine/rect_transform.h"
#include "engine/ui_button.h"
#include "engine/ui_toggle.h"
#include "framework/analytics/analytics_enums.h"
#include "framework/analytics/analytics_events.h"
#include "framework/core/logger.h"
#include "framework/framework.h"
#include "framework/services/share_data_manager.h"
#include "game/guide/guide_mask_ui.h"
#include "game/guide/guide_npc_say_ui.h"
#include "game/guide/world_guide_manager.h"
#include "game/lobby/cooker_food_upgrade_ui.h"
#include "game/lobby/food_cooker_state_ui.h"
#include "game/lobby/level_choose_ui.h"
#include "game/model/restaurant_share_data.h"
#include "game/model/zarn_manager.h"
#include "game/model/zarn_restaurant.h"
#include "game/model/zarn_restaurant_upgrade.h"
#include "game/model/zarn_restaurant_upgrade_item.h"
#include "game/model/zarn_sublevel.h"

namespace game {

using Fte = vexa::FTEEvent;
using Step = WorldGuideStepType;

namespace {
// Null passes straight through, so a caller tests the result once instead of testing the component
// and its transform separately.
engine::RectTransform* rect_of(const engine::Component* component) {
    return component ? component->GetObject().GetComponent<engine::RectTransform>() : nullptr;
}
engine::RectTransform* rect_of(engine::Object* node) {
    return node ? node->GetComponent<engine::RectTransform>() : nullptr;
}
FoodCookerStateUI::StateInfoUI* info_of(CookerFoodUpgradeUI& ui) {
    FoodCookerStateUI* detail = ui.FoodCookerState();
    return detail ? detail->InfoUI() : nullptr;
}
FoodCookerStateUI::StateInfoUI* info_of(const engine::Ref<CookerFoodUpgradeUI>& ui) {
    CookerFoodUpgradeUI* page = ui.Get();
    return page ? info_of(*page) : nullptr;
}
// Fills in what the steps have in common and leaves callbackInside to the caller, who sets it
// before showing the step. An empty `outside` leaves the step without an action for touches beside
// the target.
WorldGuideData step_over(engine::RectTransform* target, Step step, int sub_step, int tutorial_id, bool is_save,
                         std::function<void()> outside) {
    WorldGuideData data;
    data.step = step;
    data.subStep = sub_step;
    data.target = target;
    data.tutorialId = tutorial_id;
    data.isSave = is_save;
    data.callbackOutside = std::move(outside);
    return data;
}
}  // namespace

// Without a Global row _global_config stays unset, and CanStartForceGuide and CanStartFailedGuide
// then answer false. The pointers for 1041 and 2051 do not read it.
engine::Task FoodCookerGuider::on_init(vexa::ParamList) {
    _zarn = Services().Find<ZarnManager>();
    const vexa::GameConfigGroup* config = _main_module ? _main_module->GameConfig() : nullptr;
    if (config && config->GlobalConfigList && !config->GlobalConfigList->empty())
        _global_config = config->GlobalConfigList->front();
    else
        vexa::Logger::Error("FoodCookerGuider: no Global row; the upgrade walkthroughs never start");
    // Published under the LevelFailGuides interface, so users of that service get this object
    // without knowing its class. on_cleanup withdraws it.
    _installation = Services().Install<LevelFailGuides>(*this);
    co_return;
}

engine::Task FoodCookerGuider::on_cleanup() {
    // The game's end reaches here: what a quit leaves is decided now.
    Save();
    _installation.Remove();
    co_return;
}

// ---- conditions ----

bool FoodCookerGuider::world_step_up() const { return _main_module && _main_module->Running(); }
bool FoodCookerGuider::finished(Step step) const { return _main_module && _main_module->IsFinished(step); }
// Without the ZarnManager no level counts as completed, which keeps both CanStart conditions
// false.
bool FoodCookerGuider::sublevel_completed(int id) const { return _zarn && _zarn->IsSublevelCompleted(id); }

// Open from the completion of one level until the completion of a later one, unless the step is
// already recorded as finished. With a start of 1020 and a last level of 1050, completing 1020
// opens it and completing 1050 shuts it for good. It is asked again before each cell is
// highlighted, so a walkthrough finished in the meantime does not go on.
bool FoodCookerGuider::CanStartForceGuide() const {
    return _global_config && sublevel_completed(_global_config->UpgradeForceStartPassLevel) &&
           !sublevel_completed(_global_config->UpgradeLastFailedLevel) && !finished(Step::E_UpgradeCookerOrFood);
}

// The same span of levels as the forced walkthrough but with a finished step of its own, so
// completing one of the two does not use up the other.
bool FoodCookerGuider::CanStartFailedGuide() const {
    return _global_config && sublevel_completed(_global_config->UpgradeForceStartPassLevel) &&
           !sublevel_completed(_global_config->UpgradeLastFailedLevel) &&
           !finished(Step::E_UpgradeCookerOrFoodAfterFailed);
}

// Tied to the one level 2051 and independent of the Global row. It also answers false while
// another guide is up.
bool FoodCookerGuider::EnableTriggerCookerUpgradeAfterFailed2051(ZarnSublevel* sublevel) const {
    return sublevel && sublevel->ID() == 2051 && !world_step_up() && !finished(Step::E_UpgradeCookerAfterFailed2051);
}

bool FoodCookerGuider::restaurant_can_level_up(ZarnRestaurant* restaurant) const {
    const ZarnRestaurantUpgrade* upgrade = restaurant ? restaurant->Upgrade() : nullptr;
    return upgrade && upgrade->HasAnyEnableLevelUpItem();
}

// Takes the first match in the page's order and skips locked cells whatever their experience says.
// Each call searches from the top, so the second round may land on the cell just upgraded if it
// can go up again. Null means there is nothing to point at.
UpgradeCellUI* FoodCookerGuider::first_upgradable_cell(CookerFoodUpgradeUI& ui) {
    for (const auto& ref : ui.CellList()) {
        UpgradeCellUI* cell = ref.Get();
        if (cell && cell->Item().State() != RestaurantUpgradeItemState::Locked && cell->Item().EnableUpgradeByExp())
            return cell;
    }
    return nullptr;
}

// If the page has already gone the task is dropped, and the walkthrough ends there.
void FoodCookerGuider::start(engine::Ref<CookerFoodUpgradeUI> ui, engine::Task task) {
    // Owned by the page: closing the level window stops the walkthrough.
    if (CookerFoodUpgradeUI* page = ui.Get()) engine::Engine::Current().StartTask(*page, std::move(task));
}

// The count is what lets Save tell a player who has upgraded something from one who merely saw the
// pointers.
void FoodCookerGuider::press_upgrade(CookerFoodUpgradeUI& ui) {
    if (FoodCookerStateUI::StateInfoUI* info = info_of(ui)) info->OnUpgradeClicked();
    ++_upgrade_item_count;
}

// For touches beside the target: the step is recorded as finished before the guide is hidden, so a
// player who looks away is not shown the same pointer again.
std::function<void()> FoodCookerGuider::save_and_hide(WorldGuideStepType step) {
    return [this, step] {
        manager().SaveStep(step);
        manager().HideGuide();
    };
}

// Starts no further step itself. Selecting the tab opens its page, and the forced walkthrough then
// continues from StartGuiderForceHighlightCooker. The result tells the caller whether the guide
// came up, so that the event for its appearance is sent just in that case.
bool FoodCookerGuider::show_tab_step(LevelChooseToggleUI& tab, Step step, int sub_step, int tutorial_id, bool is_save,
                                     Fte tapped, std::function<void()> outside) {
    const engine::Ref<LevelChooseToggleUI> tab_ref(&tab);
    WorldGuideData data = step_over(rect_of(&tab), step, sub_step, tutorial_id, is_save, std::move(outside));
    data.callbackInside = [tab_ref, tapped] {
        vexa::AnalyticsEvents::AddFTEEvent(tapped);
        // Selecting the tab starts what follows through the page's own selection.
        if (LevelChooseToggleUI* t = tab_ref.Get()) t->Select();
    };
    // Written before the guide is shown, because the code that picks up after the tap compares
    // _step to see which walkthrough is under way.
    _step = step;
    _sub_step = sub_step;
    return manager().TryShowGuide(std::move(data));
}

// The step is passed as not saved, since a touch on a cell only selects it and the upgrade is
// still to come.
bool FoodCookerGuider::show_cell_step(engine::Ref<CookerFoodUpgradeUI> ui, UpgradeCellUI& cell, Step step,
                                      int sub_step, int tutorial_id, std::function<void()> then,
                                      std::function<void()> outside) {
    const engine::Ref<UpgradeCellUI> cell_ref(&cell);
    WorldGuideData data = step_over(rect_of(&cell), step, sub_step, tutorial_id, false, std::move(outside));
    data.callbackInside = [ui, cell_ref, then = std::move(then)] {
        CookerFoodUpgradeUI* p = ui.Get();
        UpgradeCellUI* c = cell_ref.Get();
        // The touch can come long after the step was built. If the page or the cell has gone by
        // then, nothing is clicked and `then` does not start the next step.
        if (!p || !c) return;
        p->OnCellClicked(*c, false);
        if (then) then();
    };
    _step = step;
    _sub_step = sub_step;
    return manager().TryShowGuide(std::move(data));
}

// The callbacks and the Ref are taken by value because the coroutine suspends at once: references
// to the caller's temporaries would dangle after the wait. The button is looked up after the wait,
// when the panel of the cell just clicked has had the rest of the frame to appear.
engine::Task FoodCookerGuider::upgrade_button_step(engine::Ref<CookerFoodUpgradeUI> ui, Step step, int sub_step,
                                                   bool is_save, std::function<void()> then,
                                                   std::function<void()> outside, std::function<void()> before) {
    co_await engine::EndOfFrame{};
    FoodCookerStateUI::StateInfoUI* info = info_of(ui);
    engine::RectTransform* button = info ? rect_of(info->UpgradeButton()) : nullptr;
    if (!button) co_return;
    WorldGuideData data = step_over(button, step, sub_step, -1, is_save, std::move(outside));
    data.callbackInside = [this, ui, then = std::move(then), before = std::move(before)] {
        CookerFoodUpgradeUI* p = ui.Get();
        if (!p) return;
        // The order matters: `before` reports the touch, the upgrade follows, and `then` starts
        // the next step last, so that it looks at the cells as the upgrade left them.
        if (before) before();
        press_upgrade(*p);
        if (then) then();
    };
    _step = step;
    _sub_step = sub_step;
    manager().TryShowGuide(std::move(data));
}

// Decides what an interrupted walkthrough is worth. Left at the experience bar, the count is 0,
// nothing is recorded and the walkthrough can come again. Left after the first upgrade, the count
// is 1 and the step is recorded as finished. The fields are reset either way, so a second call
// records nothing.
void FoodCookerGuider::Save() {
    if (_upgrade_item_count > 0 && _step != Step::E_None && _main_module) _main_module->SaveStep(_step);
    _step = Step::E_None;
    _sub_step = 0;
    _upgrade_item_count = 0;
}

void FoodCookerGuider::SetWorldGuideStep(int step) {
    if (_main_module) _main_module->SetCurrentStep(static_cast<Step>(step));
}

// ---- the forced walkthrough ----

engine::Task FoodCookerGuider::StartGuiderForce(ZarnSublevel* completed_sublevel, CookerFoodUpgradeUI* ui) {
    if (!completed_sublevel || !ui || !_global_config) co_return;
    const int id = completed_sublevel->ID();
    const int start = _global_config->UpgradeForceStartPassLevel;
    // Two levels may start it: with a start of 1020 these are 1020 and 1030, so a player who
    // missed it after the first gets it after the second.
    if (id != start && id != start + 10) co_return;
    // Gives way to a guide already on screen and to the walkthrough for failed levels, which
    // claims _step as soon as it begins.
    if (world_step_up() || _step == Step::E_UpgradeCookerOrFoodAfterFailed || !CanStartForceGuide()) co_return;
    // The raw pointer is not used past the wait. The page may be closed by then, and the Ref shows
    // that as null.
    const engine::Ref<CookerFoodUpgradeUI> page(ui);
    co_await engine::EndOfFrame{};
    CookerFoodUpgradeUI* p = page.Get();
    LevelChooseToggleUI* tab = p ? p->ToggleUI() : nullptr;
    if (!tab) co_return;
    // Sub-step 0. The _step it sets is what StartGuiderForceHighlightCooker requires once the tab
    // is selected.
    if (show_tab_step(*tab, Step::E_UpgradeCookerOrFood, 0, 10004, false, Fte::FTE_EVENT_UPGRADE_COOKER_TAP_ENTRY))
        vexa::AnalyticsEvents::AddFTEEvent(Fte::FTE_EVENT_UPGRADE_COOKER_FTE_POP);
}

engine::Task FoodCookerGuider::StartGuiderForceHighlightCooker(CookerFoodUpgradeUI* ui, float unlockedTime) {
    // The page can be opened without the walkthrough, so this goes on only if the tab step was set
    // up before it.
    if (!ui || !CanStartForceGuide() || _step != Step::E_UpgradeCookerOrFood) co_return;
    const engine::Ref<CookerFoodUpgradeUI> page(ui);
    // Kept in a named local and moved into the co_await, so the awaited expression holds no owning
    // temporary; see the note in StartGuiderOnLevelFailedUI.
    engine::Task task = force_cell(page, unlockedTime, 1);
    co_await std::move(task);
}

// Serves both rounds. The forced walkthrough runs tab 0, cell 1, experience bar 2, upgrade 3, cell
// 4, upgrade 5, level tab 6, and this function shows 1 and 4. The second round passes no wait,
// because the reveal is over by then.
engine::Task FoodCookerGuider::force_cell(engine::Ref<CookerFoodUpgradeUI> ui, float wait_seconds, int sub_step) {
    co_await engine::EndOfFrame{};
    if (wait_seconds > 0.f) co_await engine::WaitSeconds{wait_seconds};  // the cells' unlock reveal
    CookerFoodUpgradeUI* page = ui.Get();
    // Checked again after the waits: the page may have closed, the step may have been finished, or
    // Save may have reset _step.
    if (!page || !CanStartForceGuide() || _step != Step::E_UpgradeCookerOrFood) co_return;
    UpgradeCellUI* cell = first_upgradable_cell(*page);
    // At sub-step 1 an empty search saves nothing, so the walkthrough stays available for a later
    // visit.
    if (!cell) {
        // No second cell to upgrade: the walkthrough is over without the level-tab step.
        if (sub_step > 1) manager().SaveStep(Step::E_UpgradeCookerOrFood);
        co_return;
    }
    show_cell_step(ui, *cell, Step::E_UpgradeCookerOrFood, sub_step, sub_step == 1 ? 10002 : -1,
                   [this, ui, sub_step] { start(ui, sub_step == 1 ? force_exp_bar(ui) : force_upgrade(ui, 5)); });
}

// Explains the bar without asking for an action, so a touch on it or beside it leads to sub-step 3
// alike. The outside callback hides the guide itself before it starts that step.
engine::Task FoodCookerGuider::force_exp_bar(engine::Ref<CookerFoodUpgradeUI> ui) {
    co_await engine::EndOfFrame{};
    FoodCookerStateUI::StateInfoUI* info = info_of(ui);
    engine::RectTransform* bar = info ? rect_of(info->ExpSlider()) : nullptr;
    if (!bar) co_return;
    WorldGuideData data;
    data.step = Step::E_UpgradeCookerOrFood;
    data.subStep = 2;
    data.target = bar;
    data.tutorialId = 10003;
    data.showArrow = false;
    data.isTransparent = true;
    data.hasCircle = true;
    data.isSave = false;
    // Any touch moves on.
    data.callbackInside = [this, ui] { start(ui, force_upgrade(ui, 3)); };
    data.callbackOutside = [this, ui] {
        manager().HideGuide();
        start(ui, force_upgrade(ui, 3));
    };
    // _step is left alone here: show_cell_step set it at sub-step 1.
    _sub_step = 2;
    manager().TryShowGuide(std::move(data));
}

// Called with 3 for the first upgrade and 5 for the second. That number picks the event that is
// reported and what follows: 3 goes on to the next cell, 5 to the level tab.
engine::Task FoodCookerGuider::force_upgrade(engine::Ref<CookerFoodUpgradeUI> ui, int sub_step) {
    // The funnel counts the touch before the upgrade it makes.
    std::function<void()> before = [sub_step] {
        vexa::AnalyticsEvents::AddFTEEvent(sub_step == 3 ? Fte::FTE_EVENT_UPGRADE_COOKER_TAP_UPGRADE_EGG
                                                         : Fte::FTE_EVENT_UPGRADE_COOKER_TAP_UPGRADE_PLATE);
    };
    std::function<void()> then = [this, ui, sub_step] {
        start(ui, sub_step == 3 ? force_cell(ui, 0.f, 4) : force_level_tab(ui));
    };
    // The empty braces mean that a touch beside the button has no action of its own in this
    // walkthrough, unlike in the single pointers below.
    engine::Task step = upgrade_button_step(ui, Step::E_UpgradeCookerOrFood, sub_step, false, std::move(then), {},
                                            std::move(before));
    co_await std::move(step);
}

engine::Task FoodCookerGuider::force_level_tab(engine::Ref<CookerFoodUpgradeUI> ui) {
    co_await engine::EndOfFrame{};
    CookerFoodUpgradeUI* page = ui.Get();
    LevelChooseUI* window = page ? page->ChooseUI() : nullptr;
    LevelChooseToggleUI* tab = window ? window->LevelToggle() : nullptr;
    if (!tab) co_return;
    // Sub-step 6 is the first of this walkthrough to be passed as saved. The earlier ones pass
    // false, so reaching them does not count as having finished it.
    show_tab_step(*tab, Step::E_UpgradeCookerOrFood, 6, -1, true, Fte::FTE_EVENT_UPGRADE_COOKER_TAP_LEVEL_ENTRY);
}

// ---- the single pointers after 1041 and after failing 2051 ----

engine::Task FoodCookerGuider::StartGuiderCookerUpgrade(ZarnSublevel* sublevel, CookerFoodUpgradeUI* ui) {
    // Bound to level 1041 by number, with a finished step of its own, so it can still appear after
    // the forced walkthrough has been done.
    if (!sublevel || !ui || sublevel->ID() != 1041 || world_step_up() || finished(Step::E_UpgradeCookerOrFoodNoForce))
        co_return;
    const engine::Ref<CookerFoodUpgradeUI> page(ui);
    co_await engine::EndOfFrame{};
    CookerFoodUpgradeUI* p = page.Get();
    LevelChooseToggleUI* tab = p ? p->ToggleUI() : nullptr;
    if (!tab) co_return;
    // A single pointer, so it is passed as saved straight away, and a touch elsewhere finishes it
    // too. The highlight event is sent only if the guide really came up.
    if (show_tab_step(*tab, Step::E_UpgradeCookerOrFoodNoForce, 2, -1, true, Fte::FTE_EVENT_UPGRADE_COOKER_TAP_ENTRY_2,
                      save_and_hide(Step::E_UpgradeCookerOrFoodNoForce)))
        vexa::AnalyticsEvents::AddFTEEvent(Fte::FTE_EVENT_UPGRADE_COOKER_HIGHLIGHT_ENTRY_2);
}

engine::Task FoodCookerGuider::StartGuiderCookerUpgradeAfterFailed2051(ZarnSublevel*, CookerFoodUpgradeUI* ui) {
    if (!ui || world_step_up() || finished(Step::E_UpgradeCookerAfterFailed2051)) co_return;
    vexa::Framework* framework = _main_module ? _main_module->Framework() : nullptr;
    vexa::ShareDataManager* shared = framework ? framework->ShareDataManager() : nullptr;
    // The sublevel passed in is ignored. What counts is the record of the restaurant scene, which
    // must be for 2051 and in the failed state.
    const std::shared_ptr<RestaurantShareData> record = shared ? shared->Data<RestaurantShareData>() : nullptr;
    if (!record || !record->Sublevel() || record->Sublevel()->ID() != 2051 ||
        record->State() != RestaurantSceneState::Failed)
        co_return;
    UpgradeCellUI* found = nullptr;
    // Looks for one particular item and not the first that can be upgraded. If it is missing or
    // lacks the experience, the function returns without saving the step, so the pointer can still
    // come later.
    for (const auto& ref : ui->CellList())
        if (UpgradeCellUI* cell = ref.Get();
            cell && cell->Item().ID() == AfterFailed2051ItemId && cell->Item().EnableUpgradeByExp()) {
            found = cell;
            break;
        }
    if (!found) co_return;
    const engine::Ref<CookerFoodUpgradeUI> page(ui);
    const engine::Ref<UpgradeCellUI> cell_ref(found);
    co_await engine::EndOfFrame{};
    // Waits out the unlock reveal when the cell is not yet in its unlocked state, so that the
    // highlight does not land on a cell still being revealed.
    if (UpgradeCellUI* cell = cell_ref.Get(); cell && cell->Item().State() != RestaurantUpgradeItemState::Unlocked)
        co_await engine::WaitSeconds{UpgradeCellUI::UnlockedTime};
    // Looked up once more, since the page may have rebuilt or closed during the wait.
    UpgradeCellUI* cell = cell_ref.Get();
    if (!cell || !page.Get()) co_return;
    // Two sub-steps: the cell, not yet saved, and then the upgrade button, which is passed as
    // saved. A touch beside either one records the step and hides the guide.
    show_cell_step(
        page, *cell, Step::E_UpgradeCookerAfterFailed2051, 1, -1,
        [this, page] {
            start(page, upgrade_button_step(page, Step::E_UpgradeCookerAfterFailed2051, 2, true, {},
                                            save_and_hide(Step::E_UpgradeCookerAfterFailed2051)));
        },
        save_and_hide(Step::E_UpgradeCookerAfterFailed2051));
}

// ---- the level failed and retry windows ----

engine::Task FoodCookerGuider::StartGuiderOnLevelFailedUI(ZarnRestaurant* restaurant, engine::Object* target,
                                                          std::function<void()> callback) {
    // A restaurant with nothing to upgrade shows no guide, and _step is left as it was.
    if (!CanStartFailedGuide() || !restaurant_can_level_up(restaurant)) co_return;
    // Claimed before the first wait, so that StartGuiderForce, which checks for this step, holds
    // off from now on.
    _step = Step::E_UpgradeCookerOrFoodAfterFailed;
    const engine::Ref<engine::Object> retry(target);
    co_await engine::EndOfFrame{};
    _sub_step = 0;
    WorldGuideData data;
    data.step = Step::E_UpgradeCookerOrFoodAfterFailed;
    data.subStep = 0;
    // This sub-step has no target. It is a message that a touch anywhere closes.
    data.canTouchAnywhere2FinishCurrentSubStep = true;
    data.showArrow = false;
    data.tutorialId = 9904;
    data.isSave = false;
    // Shared between this coroutine and the callback the guide keeps, so the flag lives as long as
    // whichever of them goes last.
    auto go_on = std::make_shared<bool>(false);
    data.callbackInside = [go_on] { *go_on = true; };
    data.postCallback = [this] {
        // The screen stays dimmed into the retry-button step.
        if (!CanStartFailedGuide()) return;
        const GuideOverlaySet& overlays = manager().Overlays();
        if (GuideMaskUI* mask = overlays.Mask.Get()) mask->Show();
        if (GuideNpcSayUI* npc = overlays.NpcSay.Get()) npc->Show();
    };
    if (!manager().TryShowGuide(std::move(data))) co_return;
    // The failed window owns this task: the retry step follows the touch while it is open.
    // Only plain pointers in the awaited temporary: this compiler destroys it twice.
    const bool* touched = go_on.get();
    WorldGuideManager* guides = &manager();
    // Ends on the touch or when the guide stops for another reason. In the second case the flag is
    // still false and the retry step is not shown. The local go_on keeps the flag behind `touched`
    // alive during the wait.
    co_await engine::WaitUntil{[touched, guides] { return *touched || !guides->Running(); }};
    if (!*go_on) co_return;
    engine::Task next = failed_retry_button(retry, std::move(callback));
    co_await std::move(next);
}

engine::Task FoodCookerGuider::failed_retry_button(engine::Ref<engine::Object> target, std::function<void()> callback) {
    co_await engine::EndOfFrame{};
    engine::RectTransform* rect = rect_of(target.Get());
    if (!rect || !callback) co_return;
    // Counts on from the message's 0, so the retry button is sub-step 1.
    ++_sub_step;
    WorldGuideData data = step_over(rect, Step::E_UpgradeCookerOrFoodAfterFailed, _sub_step, -1, false, {});
    // The touch runs the window's own action as the caller handed it in, not a click on the
    // button.
    data.callbackInside = std::move(callback);
    manager().TryShowGuide(std::move(data));
}

engine::Task FoodCookerGuider::StartGuiderOnLevelRetryUI(ZarnRestaurant* restaurant,
                                                         std::function<engine::Task()> CheckWinStreak,
                                                         engine::Object* target, std::function<void()> callback,
                                                         int) {
    const engine::Ref<engine::Object> upgrade(target);
    // The guide and the win streak check exclude each other: when the guide cannot start,
    // CheckWinStreak is run in its place and awaited to its end.
    if (!CanStartFailedGuide() || !restaurant_can_level_up(restaurant) || !target || !callback) {
        if (CheckWinStreak) {
            engine::Task follow_up = CheckWinStreak();
            co_await std::move(follow_up);
        }
        co_return;
    }
    _step = Step::E_UpgradeCookerOrFoodAfterFailed;
    co_await engine::EndOfFrame{};
    engine::RectTransform* rect = rect_of(upgrade.Get());
    if (!rect) co_return;
    // Continues the count from the failed window: after its 0 and 1 this is 2. After a Save in
    // between it starts again at 1.
    ++_sub_step;
    // The last step of the failure walkthrough and the one passed as saved. A touch beside the
    // button records it as finished as well, so the walkthrough is not shown again.
    WorldGuideData data = step_over(rect, Step::E_UpgradeCookerOrFoodAfterFailed, _sub_step, -1, true,
                                    save_and_hide(Step::E_UpgradeCookerOrFoodAfterFailed));
    data.callbackInside = std::move(callback);
    manager().TryShowGuide(std::move(data));
}

}  // namespace game
