// The cooker-upgrade walkthroughs played through the shipped level window, touch by touch, and the
// level failed and retry windows' steps.
#include <gtest/gtest.h>

#include <optional>

#include "engine/animator.h"
#include "engine/ui_toggle.h"
#include "game/guide/food_cooker_guider.h"
#include "game/guide/guide_mask_ui.h"
#include "game/guide/guide_touch_anywhere_ui.h"
#include "game/guide/tests/world_guide_fixture.h"
#include "game/lobby/cooker_food_upgrade_ui.h"
#include "game/lobby/food_cooker_state_ui.h"
#include "game/level_start/boost_group_ui.h"
#include "game/lobby/level_choose_ui.h"
#include "game/lobby/level_info_ui.h"
#include "game/lobby/level_list_ui.h"
#include "game/lobby/lobby_level_windows.h"
#include "game/model/services/progression_windows.h"
#include "framework/services/share_data_manager.h"
#include "game/model/restaurant_share_data.h"
#include "game/model/zarn_level.h"
#include "game/model/zarn_restaurant.h"
#include "game/model/zarn_restaurant_upgrade.h"
#include "game/model/zarn_restaurant_upgrade_item.h"
#include "game/model/zarn_round.h"
#include "game/model/zarn_sublevel.h"
#include "game/model/zarn_world.h"
#include "game/rewards/reward_components.h"
#include "game/testing/game_window_ui.h"
#include "game/view/view_components.h"

namespace game::testing {
namespace {

using S = WorldGuideStepType;

// Plays guides on the real level window. A test sets up progress with WinUpTo and FillCookerExp,
// opens the window, then takes turns between WaitStep, which runs frames until the guide asks for
// one exact sub-step, and Touch, which presses a widget at its centre. `nexts` counts how often
// the window's flow handed the lobby chain on.
class GuideWindowsTest : public WorldGuideTest {
protected:
    // The component types are registered in the constructor, ahead of SetUp, so they are known
    // before the shipped content is connected and its windows are built.
    GuideWindowsTest() {
        engine::RegisterAnimationComponents();
        RegisterViewComponents();
        RegisterRewardComponents();
    }
    // The base SetUp comes first because the framework, the world and the restaurants used below
    // come from it. The first round is then forced open so that WinUpTo has levels to win.
    void SetUp() override {
        WorldGuideTest::SetUp();
        ConnectShippedContent(*framework, no_template_overrides, played);
        windows.emplace(*framework);
        installs.push_back(world->Services().Install<LevelChooseWindow>(*windows));
        zarn->UnlockRound(*Restaurant().RoundList().front(), /*force=*/true);
        // The level list's own guides are out of the way here.
        for (S step : {S::E_Select_1021, S::E_Select_1031, S::E_CollectFrag, S::E_ReUnlockLv, S::E_UnlockNewRestaurant})
            world->SaveStep(step);
    }
    // The installations are dropped before the base TearDown. As members they would otherwise live
    // until the fixture's destructor, after the base has taken its part down.
    void TearDown() override {
        installs.clear();
        WorldGuideTest::TearDown();
    }
    ZarnRestaurant& Restaurant() { return *zarn->GetRestaurant(1); }
    // The level window as the lobby opens it after `sublevel_id` was won: its completed-level flow,
    // whose end hands the chain on.
    LevelChooseUI* OpenAfterWinning(int sublevel_id) {
        // Wins nothing itself: the caller has done that with WinUpTo. The id only decides which
        // sublevel the record names as just completed, so a test can pass another one than the
        // last it won. Returns null if the window did not come.
        LevelChooseUI* window = OpenWindow();
        if (!window) return nullptr;
        auto record = framework->ShareDataManager()->Data<RestaurantShareData>();
        ZarnSublevel* sublevel = nullptr;
        EXPECT_TRUE(zarn->TryGetSublevel(sublevel_id, sublevel));
        record->SetSublevel(sublevel);
        record->SetState(RestaurantSceneState::Completed);
        window->CheckLevelCompletedFlow(*record, [this] { ++nexts; });
        return window;
    }
    // Wins the sublevels in order up to and including `last_level_id`.
    void WinUpTo(int last_level_id) {
        // Finishes each level's current sublevel until the level is completed, then goes to the
        // next level. With 1023 it returns right after winning 1023, so later levels stay
        // untouched. If the current id is already past the limit, it returns without winning
        // anything.
        for (ZarnLevel* level : Restaurant().LevelList())
            while (level->State() != LevelState::Completed && level->CurrentSublevel()) {
                // Read before FinishLevel, because the win can move the level on to its next
                // sublevel and the comparison below needs the id just won.
                const int id = level->CurrentSublevel()->ID();
                if (id > last_level_id) return;
                zarn->FinishLevel(*level);
                Restaurant().World().RefreshStorage();
                if (id == last_level_id) return;
            }
    }
    // Every unlocked cooker has the experience for its next level.
    void FillCookerExp() {
        // Adds the amount the current level's config asks for, which is enough for one upgrade per
        // cooker. Locked cookers and those at their highest level are left out.
        for (ZarnRestaurantUpgradeItem* item : Restaurant().Upgrade()->ItemList())
            if (item->State() != RestaurantUpgradeItemState::Locked && !item->IsMaxLevel())
                item->AddExp(item->CurrentConfig().CookerExp);
    }
    // The window may arrive some frames after the request, so the wait checks for null as well as
    // for the Opened state. A window that does not open in time is reported here, and callers
    // still have to check the pointer for null.
    LevelChooseUI* OpenWindow() {
        LevelChooseUI* window = nullptr;
        EXPECT_TRUE(Restaurant().OpenLevelWindow(window));
        EXPECT_TRUE(RunUntil([&] { return window && window->State() == vexa::WindowUI::WindowState::Opened; }, 600,
                             kFrame));
        return window;
    }
    // Element() adds 540, 960 to a canvas point and this takes it off again: a centre at 540, 660
    // in the world is touched at 0, -300. The null check leaves only this function, so the calling
    // test goes on after a failure.
    void Touch(const engine::Component* node) {
        ASSERT_NE(node, nullptr);
        const engine::Vector2 c = node->GetObject().GetComponent<engine::RectTransform>()->WorldRect().Center();
        TouchCanvas(c.x - 540.f, c.y - 960.f);
    }
    // Step and sub-step must both match while the guide is running. Running out of frames returns
    // false without failing the test, so the caller decides whether that is an error.
    bool WaitStep(S step, int sub_step) {
        const bool ok = RunUntil([&] { return world->Running() && world->CurrentStep() == step && world->SubStep() == sub_step; },
                        600, kFrame);
        return ok;
    }

    // The forced walkthrough's sub-steps 0 to 3 touched as the player would: the cooker tab, the first
    // cooker that can level up, any touch on its experience bar, its upgrade button.
    CookerFoodUpgradeUI* PlayToFirstUpgrade(LevelChooseUI& window, UpgradeCellUI** upgraded) {
        // Returns null at the first sub-step that does not come up. `upgraded` is written only
        // once a cell was found, so callers start it at null and check the returned page first.
        if (!WaitStep(S::E_UpgradeCookerOrFood, 0)) return nullptr;
        Touch(window.CookerToggle());
        if (!WaitStep(S::E_UpgradeCookerOrFood, 1)) return nullptr;
        // Looked up after the touch on the tab and the wait for sub-step 1, when the guide is
        // already pointing into the cooker page.
        auto* page = window.GetObject().Find("ROOT/CookerToggleList")->GetComponent<CookerFoodUpgradeUI>();
        UpgradeCellUI* first = FirstUpgradable(*page);
        if (!first) return nullptr;
        *upgraded = first;
        Touch(first);
        if (!WaitStep(S::E_UpgradeCookerOrFood, 2)) return nullptr;
        // Sub-step 2 takes a touch at any point; this one is near a corner, away from the
        // experience bar it explains.
        TouchCanvas(-500.f, -900.f);
        if (!WaitStep(S::E_UpgradeCookerOrFood, 3)) return nullptr;
        // There is no wait after this touch, so the caller sees the state right after the upgrade
        // and can follow how the guide goes on from there.
        Touch(page->FoodCookerState()->InfoUI()->UpgradeButton());
        return page;
    }
    // Takes the first match in the page's own cell order and skips empty entries. It has to be
    // asked again after an upgrade, since the upgraded cooker may no longer qualify.
    static UpgradeCellUI* FirstUpgradable(CookerFoodUpgradeUI& page) {
        for (const auto& cell : page.CellList())
            if (cell.Get() && cell->Item().EnableUpgradeByExp()) return cell.Get();
        return nullptr;
    }

    // Optional because it needs the framework, which is not there yet when the fixture is
    // constructed; SetUp fills it.
    std::optional<LobbyLevelWindows> windows;
    int nexts = 0;
    const std::map<std::string, std::string> no_template_overrides;
    std::vector<std::string> played;
    std::vector<vexa::ServiceRegistry::Installation> installs;
};

// Covers the walkthrough from the won sublevel 1023 to the lobby chain going on: one upgrade is
// always played, a second one if the guide asks for it.
TEST_F(GuideWindowsTest, TheForcedUpgradeWalkthroughAfterItsStartLevel) {
    WinUpTo(1023);
    FillCookerExp();
    LevelChooseUI* window = OpenAfterWinning(1023);
    ASSERT_NE(window, nullptr);

    EXPECT_TRUE(WaitStep(S::E_UpgradeCookerOrFood, 0));
    EXPECT_EQ(Tracked("FTEEvent").back(), "FTEEvent FTE_EVENT_UPGRADE_COOKER_FTE_POP");
    UpgradeCellUI* first = nullptr;
    CookerFoodUpgradeUI* page = PlayToFirstUpgrade(*window, &first);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->SelectedCell(), first);
    EXPECT_GE(first->Item().Level(), 1) << "the upgrade was made";
    // The guider counts the upgrades made during the walkthrough; this count is what later lets an
    // early quit finish it.
    EXPECT_EQ(world->CookerGuider()->UpgradeItemCount(), 1);
    EXPECT_FALSE(world->IsFinished(S::E_UpgradeCookerOrFood)) << "not before its last sub-step";

    Frames(10);
    // After the first upgrade the guide may go on to a second cooker or end. Both are accepted
    // here, and the checks after this block must hold either way.
    if (world->Running()) {
        // Sub-steps 4 to 6: the next cell, its upgrade, then the level tab, which saves the step.
        ASSERT_EQ(world->SubStep(), 4);
        UpgradeCellUI* second = FirstUpgradable(*page);
        ASSERT_NE(second, nullptr);
        Touch(second);
        ASSERT_TRUE(WaitStep(S::E_UpgradeCookerOrFood, 5));
        Touch(page->FoodCookerState()->InfoUI()->UpgradeButton());
        EXPECT_EQ(world->CookerGuider()->UpgradeItemCount(), 2);
        ASSERT_TRUE(WaitStep(S::E_UpgradeCookerOrFood, 6));
        Touch(window->LevelToggle());
        // The last touch does its normal work too: it switches the window back to the level tab
        // besides ending the guide.
        EXPECT_TRUE(window->LevelToggle()->Toggle()->IsOn());
    }
    EXPECT_TRUE(world->IsFinished(S::E_UpgradeCookerOrFood));
    EXPECT_FALSE(world->CookerGuider()->CanStartForceGuide());
    // The lobby chain went on once, after the guide hid.
    EXPECT_TRUE(RunUntil([&] { return nexts == 1; }, 100, kFrame));
    // Three more seconds, longer than the 2 s wait after a hide, in which a second call of the
    // continuation would show up.
    Frames(60);
    EXPECT_EQ(nexts, 1);
}

// Save() is called twice, as at a quit: with no upgrade made it leaves the walkthrough open, with
// one made it finishes it early and resets the guider.
TEST_F(GuideWindowsTest, AQuitAfterOneUpgradeFinishesTheWalkthrough) {
    WinUpTo(1023);
    FillCookerExp();
    LevelChooseUI* window = OpenAfterWinning(1023);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(WaitStep(S::E_UpgradeCookerOrFood, 0));
    FoodCookerGuider& guider = *world->CookerGuider();
    guider.Save();
    EXPECT_FALSE(world->IsFinished(S::E_UpgradeCookerOrFood)) << "no upgrade yet";

    // Shown again on the next visit; this time one upgrade is made before the quit.
    world->HideGuide();
    // The window is closed and given 1.5 s before it is opened again for the same sublevel, so the
    // walkthrough starts over from sub-step 0.
    window->Close();
    Frames(30);
    window = OpenAfterWinning(1023);
    ASSERT_NE(window, nullptr);
    UpgradeCellUI* upgraded = nullptr;
    ASSERT_NE(PlayToFirstUpgrade(*window, &upgraded), nullptr);
    EXPECT_EQ(guider.UpgradeItemCount(), 1);
    guider.Save();
    EXPECT_TRUE(world->IsFinished(S::E_UpgradeCookerOrFood));
    // The flow and the count are both reset, so a later walkthrough does not begin with upgrades
    // left over from this one.
    EXPECT_EQ(guider.CurrentFlow(), S::E_None);
    EXPECT_EQ(guider.UpgradeItemCount(), 0);
}

// The progress and the experience are the same as in the forced walkthrough's test and only the
// recorded sublevel differs, 1022 instead of 1023. The guide must therefore be tied to the
// sublevel just won and not to the progress alone.
TEST_F(GuideWindowsTest, OtherSublevelsDoNotStartTheWalkthrough) {
    WinUpTo(1023);
    FillCookerExp();
    ASSERT_NE(OpenAfterWinning(1022), nullptr);
    // Without a guide to wait for, the window's flow must still call its continuation, or the
    // lobby chain would stop here.
    EXPECT_TRUE(RunUntil([&] { return nexts == 1; }, 600, kFrame)) << "the flow ends without a guide";
    EXPECT_NE(world->CurrentStep(), S::E_UpgradeCookerOrFood);
    EXPECT_FALSE(world->Running());
}

// After 1041 the cooker tab is pointed out once: a touch on it opens the cookers, a touch elsewhere
// only takes the pointer down, and either way the step is done.
TEST_F(GuideWindowsTest, AfterSublevel1041TheCookerTabIsPointedOutOnce) {
    world->SaveStep(S::E_UpgradeCookerOrFood);  // the forced walkthrough is behind the player
    WinUpTo(1041);
    for (const bool on_the_tab : {true, false}) {
        SCOPED_TRACE(on_the_tab ? "touched on the tab" : "touched elsewhere");
        // The first round leaves the step saved, which would keep the guide from showing in the
        // second, so the saved entry is taken out before each round.
        world->Storage()->GuiderStepArray().Remove(static_cast<std::int32_t>(S::E_UpgradeCookerOrFoodNoForce));
        LevelChooseUI* window = OpenAfterWinning(1041);
        ASSERT_NE(window, nullptr);
        // This flow is first seen at sub-step 2, unlike the forced walkthrough, which starts at 0.
        ASSERT_TRUE(WaitStep(S::E_UpgradeCookerOrFoodNoForce, 2));
        EXPECT_EQ(Tracked("FTEEvent").back(), "FTEEvent FTE_EVENT_UPGRADE_COOKER_HIGHLIGHT_ENTRY_2");
        if (on_the_tab)
            Touch(window->CookerToggle());
        else
            TouchCanvas(-500.f, -900.f);
        Frames(2);
        EXPECT_FALSE(world->Running());
        EXPECT_TRUE(world->IsFinished(S::E_UpgradeCookerOrFoodNoForce));
        // The tab is switched on only by the touch that hits it: a touch elsewhere finishes the
        // step but leaves the page as it was.
        EXPECT_EQ(window->CookerToggle()->Toggle()->IsOn(), on_the_tab);
        window->Close();
        Frames(30);
    }
    // Nothing was removed from the storage this time, so the step saved by the second round has to
    // keep the guide away.
    LevelChooseUI* again = OpenAfterWinning(1041);
    ASSERT_NE(again, nullptr);
    Frames(60);
    EXPECT_NE(world->CurrentStep(), S::E_UpgradeCookerOrFoodNoForce) << "never again once done";
}

// After a failed 2051 the pizzeria's cooker page points at the cooker its table numbers
// AfterFailed2051ItemId, then at its upgrade button, and the walkthrough is saved.
TEST_F(GuideWindowsTest, AfterAFailed2051ThePizzeriasCookerPagePointsAtItsNamedCooker) {
    // The two earlier walkthroughs are marked as done so that neither comes up in place of the one
    // tested here.
    for (S step : {S::E_UpgradeCookerOrFood, S::E_UpgradeCookerOrFoodNoForce}) world->SaveStep(step);
    ZarnRestaurant& pizzeria = *zarn->GetRestaurant(2);
    // WinUpTo covers only the first restaurant, so both are won here. Each level stops when it is
    // completed, when its current id reaches 2051, or after three wins; that cap also ends the
    // loop if a win does not move the level on.
    for (ZarnRestaurant* restaurant : {&Restaurant(), &pizzeria}) {
        for (ZarnRound* round : restaurant->RoundList()) zarn->UnlockRound(*round, /*force=*/true);
        for (ZarnLevel* level : restaurant->LevelList())
            for (int won = 0; won < 3 && level->State() != LevelState::Completed &&
                              level->CurrentSublevel() && level->CurrentSublevel()->ID() < 2051;
                 ++won) {
                zarn->FinishLevel(*level);
                restaurant->World().RefreshStorage();
            }
    }
    ASSERT_EQ(zarn->RealMaxLevel(), 2043) << "won up to the pizzeria's level before 2051";
    ZarnSublevel* failed = nullptr;
    ASSERT_TRUE(zarn->TryGetSublevel(2051, failed));
    // FillCookerExp works on the first restaurant only, so the pizzeria's unlocked cookers get
    // their experience here.
    for (ZarnRestaurantUpgradeItem* item : pizzeria.Upgrade()->ItemList())
        if (item->State() != RestaurantUpgradeItemState::Locked)
            item->AddExp(item->CurrentConfig().CookerExp);
    // OpenAfterWinning does not fit this case: it opens the first restaurant and records a
    // completed level. Here the record says Failed, and FocusUpgrade is called in place of the
    // completed-level flow.
    auto record = framework->ShareDataManager()->Data<RestaurantShareData>();
    record->SetSublevel(failed);
    record->SetState(RestaurantSceneState::Failed);

    LevelChooseUI* window = windows->Open(pizzeria);
    ASSERT_NE(window, nullptr);
    window->FocusUpgrade(*record, [this] { ++nexts; });
    ASSERT_TRUE(WaitStep(S::E_UpgradeCookerAfterFailed2051, 1));
    auto* page = window->GetObject().Find("ROOT/CookerToggleList")->GetComponent<CookerFoodUpgradeUI>();
    UpgradeCellUI* named = nullptr;
    for (const auto& cell : page->CellList())
        if (cell.Get() && cell->Item().ID() == FoodCookerGuider::AfterFailed2051ItemId) named = cell.Get();
    ASSERT_NE(named, nullptr) << "the pizzeria's cooker page shows the named cooker";
    // The pending touch point is in the same world units as WorldRect, so the two centres are
    // compared without the 540, 960 shift, within one unit.
    const auto pointed = world->PendingTouchPoint();
    ASSERT_TRUE(pointed.has_value());
    const engine::Vector2 centre =
        named->GetObject().GetComponent<engine::RectTransform>()->WorldRect().Center();
    EXPECT_NEAR(pointed->x, centre.x, 1.f);
    EXPECT_NEAR(pointed->y, centre.y, 1.f);
    Touch(named);
    ASSERT_TRUE(WaitStep(S::E_UpgradeCookerAfterFailed2051, 2));
    // Read before the touch, so that the check below proves exactly one level was gained, whatever
    // level the cooker started at.
    const int level_before = named->Item().Level();
    Touch(page->FoodCookerState()->InfoUI()->UpgradeButton());
    Frames(2);
    EXPECT_TRUE(world->IsFinished(S::E_UpgradeCookerAfterFailed2051));
    EXPECT_EQ(named->Item().Level(), level_before + 1) << "the touch upgraded it";
}

// ---- the failed and retry windows ----

TEST_F(GuideWindowsTest, TheFailedWindowsWalkthroughLeadsToTheRetryWindowsUpgradeButton) {
    // The guide spans two windows under one step: sub-steps 0 and 1 belong to the failed window,
    // sub-step 2 to the retry window. Only the last one saves, so leaving in between does not
    // finish the step.
    WinUpTo(1023);
    FillCookerExp();
    ASSERT_TRUE(Restaurant().Upgrade()->HasAnyEnableLevelUpItem());
    FoodCookerGuider& guider = *world->CookerGuider();
    // A plain element is enough as the retry button, because the guide is handed the object to
    // point at and the callback to run.
    auto& retry = Element("Retry", 0.f, -300.f);
    int retries = 0;
    bool done = false;
    // The lambda is a coroutine without captures and gets pointers as parameters: parameters are
    // copied into the coroutine's frame, while captures would live in the temporary lambda object
    // and be gone once this statement ends. The locals pointed to outlive the task's work in this
    // test.
    engine.StartTask(*world, [](FoodCookerGuider* g, ZarnRestaurant* r, engine::Object* target, int* n,
                                bool* d) -> engine::Task {
        engine::Task task = g->StartGuiderOnLevelFailedUI(r, target, [n] { ++*n; });
        co_await std::move(task);
        *d = true;
    }(&guider, &Restaurant(), &retry.GetObject(), &retries, &done));
    ASSERT_TRUE(WaitStep(S::E_UpgradeCookerOrFoodAfterFailed, 0));
    EXPECT_TRUE(world->Overlays().TouchAnywhere->InShow());
    TouchCanvas(400.f, 800.f);  // anywhere
    // Checked straight after the touch, before another frame runs, so a mask that blinked off
    // between the sub-steps would be noticed.
    EXPECT_TRUE(world->Overlays().Mask->InShow()) << "the screen stays dimmed into the next sub-step";
    ASSERT_TRUE(WaitStep(S::E_UpgradeCookerOrFoodAfterFailed, 1));
    Touch(&retry);
    EXPECT_EQ(retries, 1);
    // The awaited task ends only after the touch on the retry button, which shows that the failed
    // window can wait for its whole guide.
    EXPECT_TRUE(RunUntil([&] { return done; }, 10, kFrame));
    EXPECT_FALSE(world->IsFinished(S::E_UpgradeCookerOrFoodAfterFailed));

    // The retry window: its upgrade button, saved on a touch; its own follow-up does not run.
    auto& upgrade = Element("Upgrade", 200.f, -300.f);
    // `follow_ups` tells the two ways through the retry window apart: it stays 0 while the guide
    // is shown and goes to 1 once the step is finished.
    int upgrades = 0, follow_ups = 0;
    engine.StartTask(*world, guider.StartGuiderOnLevelRetryUI(
                                 &Restaurant(),
                                 [&follow_ups]() -> engine::Task {
                                     ++follow_ups;
                                     co_return;
                                 },
                                 &upgrade.GetObject(), [&upgrades] { ++upgrades; }, 1023));
    ASSERT_TRUE(WaitStep(S::E_UpgradeCookerOrFoodAfterFailed, 2));
    Touch(&upgrade);
    EXPECT_EQ(upgrades, 1);
    EXPECT_EQ(follow_ups, 0);
    EXPECT_TRUE(world->IsFinished(S::E_UpgradeCookerOrFoodAfterFailed));

    // Finished: the retry window's follow-up runs instead.
    engine.StartTask(*world, guider.StartGuiderOnLevelRetryUI(
                                 &Restaurant(),
                                 [&follow_ups]() -> engine::Task {
                                     ++follow_ups;
                                     co_return;
                                 },
                                 &upgrade.GetObject(), [&upgrades] { ++upgrades; }, 1023));
    // The arguments are the same as in the call before; the saved step alone makes the guider run
    // the follow-up and show no guide.
    Frames(3);
    EXPECT_EQ(follow_ups, 1);
    EXPECT_FALSE(world->Running());
}

}  // namespace
}  // namespace game::testing

namespace game::testing {
namespace {

// ---- the pre-level boost guides ----

class BoostGuideTest : public GuideWindowsTest {
protected:
    // Adds one of the boost to the wallet. The guides depend on this ownership, and the later
    // checks count from this 1.
    void Give(BoostType boost) {
        Wallet().AddBoostCount(boost, vexa::ItemChangeParam(vexa::ItemReason::REASON_DEBUG), 1);
    }
    // The level window on a level to play, its level tutorials run.
    BoostGroupUI::BoostUI* ShowLevel(int level_index, BoostType boost) {
        // `level_index` counts from 0 in the restaurant's level list and is not checked against
        // its size, so it must name an existing level. Asking for the guides in FocusLevel is what
        // starts the boost tutorial. Returns null if a part of the window on the way to the
        // boost's button is not there.
        LevelChooseUI* window = OpenWindow();
        if (!window) return nullptr;
        window->FocusLevel(Restaurant().LevelList()[level_index], /*check_guide=*/true);
        auto* list = window->GetObject().Find("ROOT/LevelToggleList")->GetComponent<LevelListUI>();
        BoostGroupUI* group = list && list->InfoState1() ? list->InfoState1()->BoostGroup() : nullptr;
        return group ? group->FindBoostUI(boost) : nullptr;
    }
};

TEST_F(BoostGuideTest, TheFirstOwnedBoostIsShownFreeAndATouchGivesAndPicksIt) {
    WinUpTo(1032);  // super cook (1021) and double profit (1031) are both open
    world->SaveStep(S::E_UpgradeCookerOrFood);  // the forced upgrade walkthrough would come first
    Give(BoostType::SupperCook);
    Give(BoostType::DoubleProfit);
    // Index 2 is the restaurant's third level. Both boosts are owned at this point, so the order
    // of the table has to decide which guide comes.
    BoostGroupUI::BoostUI* button = ShowLevel(2, BoostType::SupperCook);
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(WaitStep(S::E_SuperBoost, 1)) << "super cook comes first in the table";
    EXPECT_TRUE(button->IsFree);
    Touch(button);
    // One from Give and one from the guide: the touch adds a free boost and also selects it,
    // without using up the one already owned.
    EXPECT_EQ(Wallet().GetBoostCount(BoostType::SupperCook), 2);
    EXPECT_TRUE(button->Selected);
    EXPECT_TRUE(world->IsFinished(S::E_SuperBoost));
    // 3 s without a new step. The double profit guide is not marked as done, so it can still come
    // on a later visit.
    Frames(60);
    EXPECT_FALSE(world->Running()) << "one boost guide per visit";
    EXPECT_FALSE(world->IsFinished(S::E_DoubleProfit));
}

TEST_F(BoostGuideTest, ATimedOutBoostGuideStillGivesTheBoost) {
    WinUpTo(1013);
    Give(BoostType::SupperCook);
    ASSERT_NE(ShowLevel(1, BoostType::SupperCook), nullptr);
    ASSERT_TRUE(WaitStep(S::E_SuperBoost, 1));
    // 30 s at 20 frames a second, and two frames more to get past the limit.
    Frames(30 * 20 + 2);
    EXPECT_FALSE(world->Running());
    // The same 1 + 1 as after a touch: the time-out hands over the free boost and saves the step,
    // so a player who does nothing loses neither.
    EXPECT_EQ(Wallet().GetBoostCount(BoostType::SupperCook), 2);
    EXPECT_TRUE(world->IsFinished(S::E_SuperBoost));
}

// The setup matches the time-out test except that no boost is given, which leaves ownership as the
// one reason for the guide to stay away.
TEST_F(BoostGuideTest, ABoostThePlayerDoesNotOwnIsNotShown) {
    WinUpTo(1013);
    ASSERT_NE(ShowLevel(1, BoostType::SupperCook), nullptr);
    Frames(120);
    EXPECT_FALSE(world->Running());
    // Not showing the guide must not mark it as done, or it could not come once the player owns
    // the boost.
    EXPECT_FALSE(world->IsFinished(S::E_SuperBoost));
}

}  // namespace
}  // namespace game::testing
