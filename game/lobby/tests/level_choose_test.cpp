// The level window as a player meets it, by taps: opened from the model, its level list with the key
// box, the selected level's info and play button, the flight after a completed level, the key box's
// unlock and the key window.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "engine/ui_button.h"
#include "engine/ui_scroll_rect.h"
#include "engine/ui_toggle.h"
#include "framework/ui/common_window.h"
#include "game/level_start/boost_group_ui.h"
#include "game/lobby/level_info_ui.h"
#include "game/model/services/activity_services.h"
#include "game/lobby/level_list_ui.h"
#include "engine/ui_scroll_rect.h"
#include "game/lobby/tests/level_choose_fixture.h"
#include "game/lobby/upgrade_find_exp_window.h"
#include "game/model/restaurant_share_data.h"
#include "game/model/services/lobby_services.h"
#include "game/model/services/world_guide_types.h"
#include "game/rewards/buy_energy_window.h"

namespace game {
namespace {

using testing::LevelChooseTest;
using Kind = LevelCellUI::Kind;

// The path starts at the window's own object, so the same constant serves TapAt, Shown and a plain
// Find on the window.
constexpr const char* kPlay = "ROOT/LevelToggleList/InformationGroup/State1/PlayButton";

// Cell kinds come back in list order, so comparing with one expected vector checks the number of
// cells, their order and their kinds together.
std::vector<Kind> Kinds(const LevelListUI& list) {
    std::vector<Kind> kinds;
    for (const auto& cell : list.Cells()) kinds.push_back(cell.Get()->CellKind());
    return kinds;
}

// The world-map tutorial as the level list asks it: each request is kept for the test to touch, and
// a finished step is refused as the tutorial refuses it.
class RecordedGuideSteps : public WorldGuideSteps {
public:
    // Requests are stored by value with their callbacks, so a test can call a request's `inside`
    // later, in place of the player's touch.
    std::vector<WorldGuideRequest> shown;
    // Filled by SaveStep, or by a test beforehand to play a save in which the step is already
    // done.
    std::set<int> finished;
    bool IsStepFinished(int step) override { return finished.count(step) > 0; }
    bool TryShowGuide(const WorldGuideRequest& request) override {
        // A refused request is not recorded, so an empty `shown` means that no guide was accepted,
        // not that none was asked for.
        if (finished.count(request.step)) return false;
        shown.push_back(request);
        return true;
    }
    void SaveStep(int step) override { finished.insert(step); }
};

// Reads whether the window's raycaster takes touches. A window without a raycaster counts as touch
// off, the same as one whose raycaster is disabled.
bool TouchOn(const vexa::WindowUI& window) {
    const auto* raycaster = window.GetObject().GetComponent<engine::GraphicRaycaster>();
    return raycaster && raycaster->Enabled();
}

TEST_F(LevelChooseTest, TheModelOpensTheWindowOnTheRestaurantWithItsOpenRoundAndTheKeyBox) {
    StartGame();
    LevelChooseUI* window = OpenLevelWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->Restaurant(), &Restaurant());
    EXPECT_EQ(Text(*window, "ROOT/db/TitleText"), "UI_map_name1");
    LevelListUI& list = *window->LevelList();
    // The first round's three levels (the first open, two locked), then the second round's box.
    EXPECT_EQ(Kinds(list), (std::vector<Kind>{Kind::Normal, Kind::Locked, Kind::Locked, Kind::KeyBox}));
    LevelCellUI& box = *list.Cells().back().Get();
    // Levels 1 to 3 fill the first round (sublevels 1011 to 1033), so the box stands for level 4,
    // whose first sublevel is 1041.
    EXPECT_EQ(box.Level(), Level(1041));
    // Sublevels 2 and 3 of each level give a key, so three levels make 3 * 2 = 6. Nothing is won
    // yet, hence "0/6" below.
    EXPECT_EQ(box.KeyTarget(), 6);
    EXPECT_FALSE(box.EnbaleOpenKeyBox());
    EXPECT_EQ(Text(box, "__ROOT/DisableState/__NeedKey/__NeedKeyNumber"), "0/6");
    EXPECT_FALSE(list.Cells()[1].Get()->Tappable());
    // With no guide running, the first level is what the list turns to.
    window->FocusLevel(nullptr, true);
    // The focus is requested first and the selection read after a frame has run; the other tests
    // keep the same order.
    Frames(1);
    EXPECT_EQ(list.SelectedCell(), list.Cells().front().Get());
    EXPECT_TRUE(window->LevelToggle()->Toggle()->IsOn());

    // The window keeps its restaurant for life.
    window->Init(Restaurant(2));
    EXPECT_EQ(window->Restaurant(), &Restaurant());
}

TEST_F(LevelChooseTest, TheFestivalTitleShowsWhileTheChristmasRestaurantIsOpen) {
    struct Christmas : LevelActivities {
        bool open = false;
        bool IsChristmasRestaurantOpen() override { return open; }
    } christmas;
    // The installation is held to the end of the test. Being declared after `christmas`, it is
    // destroyed before the fake it refers to.
    const auto installed = services.Install<LevelActivities>(christmas);
    StartGame();
    // Each value gets a newly opened window, since the flag is set before the opening and the
    // title is read from the window that results.
    for (bool open : {false, true}) {
        SCOPED_TRACE(open);
        christmas.open = open;
        LevelChooseUI* window = OpenLevelWindow();
        ASSERT_NE(window, nullptr);
        const engine::Object* title = window->GetObject().Find("ROOT/FestivalTitle");
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->ActiveSelf(), open);
        window->Close();
        // The frames let the closing finish before the next pass opens the window again.
        Frames(60);
    }
}

TEST_F(LevelChooseTest, TappingALockedCellDoesNothingAndAnOpenOneShowsItsInfo) {
    StartGame();
    // One win leaves level 1 open with sublevel 1012 next, which gives the title "1 - 2" and a
    // single star below. Level 3 is still locked, so its cell can serve as the refused tap.
    WinUpTo(1011);
    LevelChooseUI* window = OpenLevelWindow();
    // Level() takes a sublevel id and returns the level that holds it, so 1011 here means level 1
    // and not its first sublevel.
    window->FocusLevel(Level(1011), false);
    Frames(1);
    LevelListUI& list = *window->LevelList();
    // This is the cell of the focused level. The tap on the locked cell must leave the selection
    // on it.
    LevelCellUI* first = list.Cells()[0].Get();
    ASSERT_EQ(list.Cells()[2].Get()->CellKind(), Kind::Locked);
    TapNode(list.Cells()[2].Get()->GetObject());
    EXPECT_EQ(list.SelectedCell(), first) << "a locked level is not selected";
    LevelInfoState1UI& info = *list.InfoState1();
    EXPECT_TRUE(info.InShow());
    EXPECT_EQ(Text(info, "Title"), "1 - 2");
    // Sublevel 1 won shows its star, 2 and 3 give keys.
    EXPECT_TRUE(Shown(info, "InformationGroup/LevelStarStates/StarBackgroundGroup/Star1BG/Star"));
    EXPECT_TRUE(Shown(info, "InformationGroup/LevelStarStates/StarBackgroundGroup/Star2BG/KeyGemRT/Key"));
    EXPECT_TRUE(Shown(*first, "__ROOT/EnableState/__StarsState"));
    EXPECT_EQ(Text(*first, "__ROOT/EnableState/__StarsState/__StarsText"), "1");
}

TEST_F(LevelChooseTest, PlayStartsTheFocusedSublevelWithThePickedBoostsAndLoadsTheSceneOnce) {
    StartGame();
    WinUpTo(1011);
    std::vector<RestaurantSceneParam> started;
    // Each entry into a level is copied here, so the vector's size counts how often the scene was
    // loaded.
    router.OnEnterLevel = [&](const RestaurantSceneParam& param) { started.push_back(param); };
    // The purchase reason matters: a bought boost is unlocked, and a locked one could not be
    // picked in the panel. It is added before the window opens.
    Wallet().AddBoostCount(BoostType::DoubleProfit, vexa::ItemChangeParam(vexa::ItemReason::REASON_IAP), 2);
    LevelChooseUI* window = OpenLevelWindow();
    window->FocusLevel(Level(1011), false);
    Frames(1);
    BoostGroupUI* boosts = window->LevelList()->InfoState1()->BoostGroup();
    ASSERT_NE(boosts, nullptr);
    BoostGroupUI::BoostUI* doubled = boosts->FindBoostUI(BoostType::DoubleProfit);
    ASSERT_NE(doubled, nullptr);
    // A locked boost is left alone. The later check compares the started list with the group's own
    // activated list, so it holds whether or not the tap was made.
    if (doubled->BoostState != BoostState::Locked) {
        TapNode(doubled->GetObject());
        ASSERT_TRUE(doubled->Selected);
    }
    TapAt(*window, kPlay);
    ASSERT_EQ(started.size(), 1u);
    // Sublevel 1011 is won, so play must start 1012, although the focus was given through id 1011.
    EXPECT_EQ(started[0].Sublevel, Sublevel(1012));
    EXPECT_EQ(started[0].ActivedBoostList, boosts->GetActivatedBoostList());
    EXPECT_TRUE(started[0].FreeBoostList.empty());
    EXPECT_FALSE(started[0].IsChallengeMode);
    // The scene is loading: a second tap, or the tutorial pressing play, loads nothing more.
    TapAt(*window, kPlay);
    // Calling the handler directly skips the tap's hit test, so the guard against a second load
    // has to hold in the handler itself and not just in the button.
    window->LevelList()->InfoState1()->OnPlayClicked();
    EXPECT_EQ(started.size(), 1u);
    EXPECT_EQ(Wallet().Energy(), 5) << "the level charges its energy when it starts, not the button";
}

TEST_F(LevelChooseTest, WithoutEnergyPlayRecordsTheFunnelStepAndOpensTheEnergyWindowInstead) {
    StartGame();
    // Winning 1011 to 1013 completes level 1 and opens level 2, whose first sublevel is 1021. That
    // is the "2_1" in the funnel step searched for below.
    WinUpTo(1013);
    // The meter is emptied after the wins and before the window opens, so the panel is built for a
    // player without energy.
    Wallet().SetEnergy(0, vexa::ItemChangeParam(vexa::ItemReason::REASON_DEBUG));
    LevelChooseUI* window = OpenLevelWindow();
    window->FocusLevel(Level(1021), false);
    Frames(1);
    ASSERT_EQ(window->LevelList()->InfoState1()->Level(), Level(1021));
    TapAt(*window, kPlay);
    // Routes counts the recorded routes by name; zero means that the tap loaded no level scene.
    EXPECT_EQ(Routes("level"), 0);
    EXPECT_NE(Window<BuyEnergyWindow>(), nullptr);
    bool funnel = false;
    for (const std::string& line : Tracked("FTEEvent"))
        funnel = funnel || line.find("TAP_PLAY_2_1") != std::string::npos;
    EXPECT_TRUE(funnel);
    auto* play = window->LevelList()->InfoState1()->PlayButton();
    EXPECT_TRUE(play->Enabled()) << "the button stays usable";

    // Unlimited energy lets the level start with the meter empty.
    Wallet().AddUnlimitedEnergyTime(600'000);
    // The energy window opened by the tap has not been closed, so play is called through its
    // handler instead of by a tap on the screen.
    window->LevelList()->InfoState1()->OnPlayClicked();
    EXPECT_EQ(Routes("level"), 1);
}

// The info panel's rows and titles by the sublevel's table row.
struct InfoCase {
    // Used as the test's name suffix, so it must be unique among the rows and hold just letters,
    // digits and underscores, as googletest requires.
    const char* name;
    // Written into the sublevel's row as LevelFailType, Timeout and Diffculty before the game
    // starts.
    int fail_type, timeout, difficulty;
    // What the panel must then show. `no_icon` is checked when `fail_row` is true, and `customers`
    // false means that the time is shown instead.
    bool fail_row, no_icon, customers, plain, hard, very_hard;
};
// Each row edits the table, starts its own game and opens its own window, so no case sees the
// values of another.
class InfoPanelTable : public LevelChooseTest, public ::testing::WithParamInterface<InfoCase> {};

TEST_P(InfoPanelTable, ShowsTheTargetsLimitsAndDifficultyOfTheSublevelToPlay) {
    const InfoCase& c = GetParam();
    // Table returns the fixture's parsed copy by reference, and StartGame turns it into overrides.
    // The edit must therefore go through `auto&` and come before StartGame, or the game would run
    // on the unchanged table.
    for (auto& row : Table("Config/MapConfig/Map1Config/mapconfig")["Level"])
        if (row["LevelId"] == 1011) {
            row["LevelFailType"] = c.fail_type;
            row["Timeout"] = c.timeout;
            row["Diffculty"] = c.difficulty;
        }
    StartGame();
    LevelChooseUI* window = OpenLevelWindow();
    window->FocusLevel(Level(1011), false);
    Frames(1);
    const LevelInfoState1UI& info = *window->LevelList()->InfoState1();
    // LevelFailType 0 hides the second target, 3 shows it with an icon, and 4 shows it with none
    // of the three icons.
    EXPECT_EQ(Shown(info, "GameModeGroup/Targets/Target2"), c.fail_row);
    if (c.fail_row) {
        EXPECT_EQ(!Shown(info, "GameModeGroup/Targets/Target2/Angry") &&
                      !Shown(info, "GameModeGroup/Targets/Target2/Scorch") &&
                      !Shown(info, "GameModeGroup/Targets/Target2/Throw"),
                  c.no_icon);
    }
    // The guest count and the time exclude each other: a Timeout of 0 shows the guests, 90 shows
    // the time.
    EXPECT_EQ(Shown(info, "GameModeGroup/Mode/Pepole"), c.customers);
    EXPECT_EQ(Shown(info, "GameModeGroup/Mode/Time"), !c.customers);
    // Diffculty picks the title: 0 plain, 1 hard, 2 very hard. With 3 none of the three is shown.
    EXPECT_EQ(Shown(info, "Title"), c.plain);
    EXPECT_EQ(Shown(info, "BgImage/Hard"), c.hard);
    EXPECT_EQ(Shown(info, "BgImage/VeryHard"), c.very_hard);
    if (c.hard) {
        // No sublevel is won in this test, so the one to play is 1 - 1.
        EXPECT_EQ(Text(info, "BgImage/Hard/Title"), "UI_Level_state_hard 1 - 1");
    }
}

// For example, the second row writes fail type 4, timeout 90 and difficulty 1: the failure target
// appears without an icon, the time replaces the guests, and the hard title replaces the plain
// one.
INSTANTIATE_TEST_SUITE_P(
    Rows, InfoPanelTable,
    ::testing::Values(
        InfoCase{"no_failure_trigger_timed", 0, 90, 0, false, false, false, true, false, false},
        InfoCase{"every_failure_counts_without_icon", 4, 90, 1, true, true, false, false, true, false},
        InfoCase{"guests_limit_very_hard", 3, 0, 2, true, false, true, false, false, true},
        InfoCase{"unknown_difficulty_hides_every_title", 3, 90, 3, true, false, false, false, false, false}),
    [](const ::testing::TestParamInfo<InfoCase>& info) { return std::string(info.param.name); });

TEST_F(LevelChooseTest, ABoostOnUnlimitedTimeStartsInBothListsWhetherPickedOrNot) {
    StartGame();
    WinUpTo(1011);
    std::vector<RestaurantSceneParam> started;
    router.OnEnterLevel = [&](const RestaurantSceneParam& param) { started.push_back(param); };
    // Both boosts are bought so that both are unlocked. Double profit alone gets unlimited time
    // below, which makes instant cook the counterexample for the free list.
    for (BoostType boost : {BoostType::DoubleProfit, BoostType::InstantCook})
        Wallet().AddBoostCount(boost, vexa::ItemChangeParam(vexa::ItemReason::REASON_IAP), 1);
    Wallet().AddUnlimitedBoostTime(BoostType::DoubleProfit,
                                   vexa::ItemChangeParam(vexa::ItemReason::REASON_DEBUG), 600'000);
    LevelChooseUI* window = OpenLevelWindow();
    window->FocusLevel(Level(1011), false);
    Frames(30);  // the window's tick reads the unlimited time
    BoostGroupUI& boosts = *window->LevelList()->InfoState1()->BoostGroup();
    BoostGroupUI::BoostUI* instant = boosts.FindBoostUI(BoostType::InstantCook);
    ASSERT_NE(instant, nullptr);
    // Instant cook is the one tapped. Double profit is left untouched, so its place in the picked
    // list can come just from its unlimited time.
    if (instant->BoostState != BoostState::Locked) TapNode(instant->GetObject());
    TapAt(*window, kPlay);
    ASSERT_EQ(started.size(), 1u);
    const auto& picked = started[0].ActivedBoostList;
    const auto& free = started[0].FreeBoostList;
    EXPECT_NE(std::find(picked.begin(), picked.end(), BoostType::DoubleProfit), picked.end());
    // The comparison is exact: instant cook, picked but counted, must not appear among the free
    // boosts.
    EXPECT_EQ(free, (std::vector<BoostType>{BoostType::DoubleProfit}));
}

// What the boost buttons show: each node's activity, the two texts and the badge's width.
std::string BoostDrawing(const BoostGroupUI& group) {
    // One line of text for the whole group, so that two drawings can be compared with a single
    // equality and a failure prints both.
    std::string out;
    for (BoostType boost : BoostGroupUI::Boosts) {
        const BoostGroupUI::BoostUI* button = group.FindBoostUI(boost);
        // A boost without a button adds nothing, and neither does a missing node. Two drawings are
        // therefore comparable when they come from the same group.
        if (!button) continue;
        const engine::Object& self = button->GetObject();
        for (const char* path : {"UnlimitedStateBgGroup", "UnlimitedStateImage", "UnlimitedState",
                                 "BoostLock", "Boost", "Bg", "Recommend", "checked", "Free", "Number"})
            if (const engine::Object* node = self.Find(path)) out += node->ActiveSelf() ? '1' : '0';
        for (const char* path : {"UnlimitedState/TimeText", "Number/Text"})
            if (const engine::Object* node = self.Find(path))
                if (const auto* label = node->GetComponent<engine::RichTextLabel>())
                    out += " " + label->GetText();
        // The width is written as well because the badge can be active in both drawings and still
        // differ in size.
        if (const engine::Object* badge = self.Find("Recommend"))
            if (const auto* rect = badge->GetComponent<engine::RectTransform>())
                out += " w" + std::to_string(rect->Width());
        // The separator keeps the digits of one boost from running into those of the next.
        out += " | ";
    }
    return out;
}

TEST_F(LevelChooseTest, TheBoostButtonsKeptFromTickToTickShowWhatAFreshDrawingShows) {
    // A sublevel that recommends instant cook, so that the badge comes and goes with the other states.
    for (auto& row : Table("Config/MapConfig/Map1Config/mapconfig")["Level"])
        if (row["LevelId"] == 1012) row["LevelPassType"] = static_cast<int>(LevelPassType::Dish);
    StartGame();
    // With 1011 won the panel shows 1012, the row changed above, so the recommendation is in play
    // from the first step.
    WinUpTo(1011);
    // The two reasons are kept apart on purpose: an addition as a purchase unlocks a boost, so the
    // random steps use the debug reason where the lock must not be the point.
    const vexa::ItemChangeParam bought(vexa::ItemReason::REASON_IAP);
    const vexa::ItemChangeParam debug(vexa::ItemReason::REASON_DEBUG);
    // Bought once, so unlocked; combo time stays locked.
    for (BoostType boost : {BoostType::SupperCook, BoostType::DoubleProfit, BoostType::InstantCook})
        Wallet().AddBoostCount(boost, bought, 1);
    // Fixed seeds make a failing run repeatable; the traces name the seed and the step at which it
    // failed.
    for (unsigned seed : {1u, 7u, 42u}) {
        SCOPED_TRACE(seed);
        // A window of its own for each seed: the free-boost tutorial's end of recommendations stays.
        LevelChooseUI* window = OpenLevelWindow();
        ASSERT_NE(window, nullptr);
        window->FocusLevel(Level(1011), false);
        Frames(1);
        ASSERT_TRUE(window->LevelList()->InfoState1()->InShow());
        BoostGroupUI& group = *window->LevelList()->InfoState1()->BoostGroup();
        std::mt19937 rng(seed);
        // Returns 0 to n - 1. The plain remainder is used on mt19937's output, which the standard
        // fixes, so a seed gives the same steps with every standard library.
        auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
        std::set<std::string> seen;
        for (int step = 0; step < 60; ++step) {
            SCOPED_TRACE(step);
            const BoostType boost = BoostGroupUI::Boosts[pick(4)];
            // Values 0 to 6 each make one change or skip it when its condition fails; 7 changes
            // nothing and just lets time pass.
            switch (pick(8)) {
                case 0:
                    Wallet().AddBoostCount(boost, debug, 1 + pick(3));
                    break;
                case 1:
                    // Spending is guarded by the count, so the step does not ask the wallet for a
                    // boost it does not have.
                    if (Wallet().GetBoostCount(boost) > 0) Wallet().CostBoostCount(boost, debug, 1);
                    break;
                case 2:
                    // Adds 1000, 1500, 2000 or 2500 milliseconds, small amounts next to the
                    // 600'000 used elsewhere.
                    Wallet().AddUnlimitedBoostTime(boost, debug, 1'000 + 500 * pick(4));
                    break;
                case 3:
                    if (Wallet().GetUnlimitedBoostMillisecond(boost) > 0)
                        Wallet().CostUnlimitedBoostTime(boost, debug, 500);
                    break;
                case 4:
                    // A tap that only picks or drops: the others open windows over this one.
                    if (BoostGroupUI::BoostUI* button = group.FindBoostUI(boost);
                        button && !button->IsUnlimited() &&
                        (button->Selected || button->BoostState == BoostState::Enough))
                        TapNode(button->GetObject());
                    break;
                case 5:
                    // Held back until after step 40, and then done half the time, because it ends
                    // the recommendations for this window. The earlier steps can so still compare
                    // the badge.
                    if (step > 40 && pick(2) == 0) group.ActiveFreeGuide(boost);
                    break;
                case 6:
                    // Unlocked by a purchase whose boost is gone again: the lock alone changes.
                    if (!Wallet().IsBoostUnlocked(boost)) {
                        // The order matters: the purchase opens the lock, and setting the count to
                        // 0 afterwards leaves the boost unlocked but empty.
                        Wallet().AddBoostCount(boost, bought, 1);
                        Wallet().SetBoostCount(boost, debug, 0);
                    }
                    break;
                default:
                    break;
            }
            // Some steps end between two window ticks, some after one or two.
            Frames(1 + pick(30));
            // The text is taken before RedrawAfresh. Read after it, both sides would be the fresh
            // drawing and the comparison would prove nothing.
            const std::string kept = BoostDrawing(group);
            group.RedrawAfresh();
            EXPECT_EQ(kept, BoostDrawing(group));
            seen.insert(kept);
        }
        // Without at least six different drawings the equality above could pass on buttons that
        // hardly changed.
        EXPECT_GT(seen.size(), 5u) << "the steps changed what the buttons show";
        window->Close();
        Frames(60);
    }
}

TEST_F(LevelChooseTest, OnASixteenByTenScreenTheWindowIsAtNinetyPercent) {
    // The screen size is set before the window opens, so that the window is laid out for it: 2560
    // / 1600 = 1.6.
    engine.GetScreen().width = 1600;
    engine.GetScreen().height = 2560;  // 1.6
    StartGame();
    LevelChooseUI* window = OpenLevelWindow();
    EXPECT_FLOAT_EQ(window->GetObject().Find("ROOT")->GetTransform().LocalScale().x, 0.9f);
    EXPECT_FALSE(window->Property().UseCommonAnimation) << "still in the first restaurant";
}

// After a won level the lobby opens the window and hands its chain on through it.
class CompletedFlowTest : public LevelChooseTest {
protected:
    // Wins 1012 (one key, some experience) and opens the flow on it.
    LevelChooseUI* OpenAfterWinning() {
        StartGame();
        // Wins 1011 and then 1012, so the model already holds the result. What the flow plays
        // afterwards is the showing of it.
        WinUpTo(1012);
        data.SetSublevel(Sublevel(1012));
        // The one key of 1012, which takes the box from "0/6" to "1/6" when it lands.
        data.RewardFragment = 1;
        data.SetRewardExp(3);
        LevelChooseUI* window = nullptr;
        EXPECT_TRUE(Restaurant().OpenLevelWindow(window));
        // Called straight after the opening, without waiting for the Opened state as
        // OpenLevelWindow does. The level list may not exist yet, which is why the tests check it
        // for null while they poll.
        window->CheckLevelCompletedFlow(data, [this] { ++handed_on; });
        return window;
    }
    // A member and not a local of OpenAfterWinning, so it outlives that call while the flow runs
    // on over later frames.
    RestaurantShareData data;
    // A counter instead of a flag, so that a second call of the callback shows up.
    int handed_on = 0;
};

TEST_F(CompletedFlowTest, TheKeyFliesToTheBoxTheListFocusesTheNextLevelAndTheChainGoesOnOnce) {
    LevelChooseUI* window = OpenAfterWinning();
    LevelCellUI* box = nullptr;
    ASSERT_TRUE(RunUntil(
        [&] {
            // The box and the blocked touches are awaited together: the list appears some frames
            // after the opening, and the touches go off when the flight begins.
            box = window->LevelList() ? window->LevelList()->KeyBoxCell() : nullptr;
            return box && !TouchOn(*window);
        },
        600, kFrame))
        << "the key flight holds the touches";
    // The box counts the key only once it has landed.
    EXPECT_EQ(Text(*box, "__ROOT/DisableState/__NeedKey/__NeedKeyNumber"), "0/6");
    EXPECT_FALSE(Shown(*window, kPlay));
    ASSERT_TRUE(RunUntil([&] { return handed_on > 0; }, 1200, kFrame));
    EXPECT_EQ(Text(*box, "__ROOT/DisableState/__NeedKey/__NeedKeyNumber"), "1/6");
    EXPECT_TRUE(TouchOn(*window));
    EXPECT_GT(Plays("sfx_add_exp"), 0);
    // FindLevel gives the level the model would play next, so the expected focus is not written
    // out here.
    EXPECT_EQ(window->LevelList()->SelectedCell()->Level(), Restaurant().FindLevel());
    EXPECT_TRUE(Shown(*window, kPlay));
    // Neither the frames after the flow nor the closing of the window may call the callback a
    // second time.
    Frames(120);
    window->Close();
    Frames(60);
    EXPECT_EQ(handed_on, 1);
}

TEST_F(CompletedFlowTest, TheMoveToTheNextLevelClampsTheListAndGivesItsMovementBackAfterwards) {
    LevelChooseUI* window = OpenAfterWinning();
    engine::ScrollRect* scroll = nullptr;
    ASSERT_TRUE(RunUntil(
        [&] {
            // Runs each frame until the list and its scroll view exist, hence the null checks on
            // the way.
            engine::Object* node = window->LevelList()
                                       ? window->LevelList()->GetObject().Find("SelectGroup/ScrollView")
                                       : nullptr;
            scroll = node ? node->GetComponent<engine::ScrollRect>() : nullptr;
            return scroll != nullptr;
        },
        600, kFrame));
    // Taken before the move begins. It must differ from Clamped, or neither the change nor its
    // undoing could be seen.
    const engine::ScrollRect::MovementType before = scroll->Movement();
    ASSERT_NE(before, engine::ScrollRect::MovementType::Clamped);
    EXPECT_TRUE(
        RunUntil([&] { return scroll->Movement() == engine::ScrollRect::MovementType::Clamped; }, 1200, kFrame))
        << "clamped while the list moves to the next level";
    ASSERT_TRUE(RunUntil([&] { return handed_on > 0; }, 1200, kFrame));
    // The movement type is read some frames after the chain has gone on, when the list has come to
    // rest.
    Frames(30);
    EXPECT_EQ(scroll->Movement(), before);
}

TEST_F(CompletedFlowTest, ClosingTheWindowDuringTheFlightHandsTheChainOnOnceAndGivesTheTouchesBack) {
    LevelChooseUI* window = OpenAfterWinning();
    ASSERT_TRUE(RunUntil([&] { return !TouchOn(*window); }, 600, kFrame));
    // Another window that stays open under the flight.
    const engine::Ref<vexa::WindowUI> other(ui->OpenWindow<UpgradeFindExpWindow>(vexa::UILayer::Common));
    // Opened after the flight turned the touches off, so the call below switches them off again to
    // include this window.
    ASSERT_TRUE(other);
    ui->SetEnableTouch(false);  // as the flight did for every window open
    window->Close();
    Frames(120);
    EXPECT_EQ(handed_on, 1);
    ASSERT_TRUE(other);
    EXPECT_TRUE(TouchOn(*other.Get())) << "the touches stay off after the window is gone";
    // Gives anything left of the flight time to run, to show that it does not hand the chain on
    // again.
    Frames(600);
    EXPECT_EQ(handed_on, 1);
}

TEST_F(CompletedFlowTest, ARunningWorldMapGuideHoldsTheChainUntilItHides) {
    // Set before the flow starts, so the guide is already running when the flow asks for it.
    guides.running = true;
    OpenAfterWinning();
    Frames(600);
    EXPECT_EQ(handed_on, 0);
    // Hide runs the kept callbacks at once, so the count is 1 without another frame.
    guides.Hide();
    EXPECT_EQ(handed_on, 1);
}

TEST_F(LevelChooseTest, ALevelThatEarnedNothingMovesNeitherTheListNorTheFocus) {
    StartGame();
    WinUpTo(1011);
    LevelChooseUI* window = nullptr;
    ASSERT_TRUE(Restaurant().OpenLevelWindow(window));
    RestaurantShareData data;
    // Just the sublevel is set, with no key and no experience, so the flow has nothing to fly and
    // must still hand the chain on.
    data.SetSublevel(Sublevel(1011));
    int handed_on = 0;
    window->CheckLevelCompletedFlow(data, [&] { ++handed_on; });
    ASSERT_TRUE(RunUntil([&] { return handed_on == 1; }, 600, kFrame));
    // Level 1 still has 1012 to play, so the selection stays on it.
    EXPECT_EQ(window->LevelList()->SelectedCell()->Level(), Level(1011));
    EXPECT_EQ(Plays("sfx_add_exp"), 0);
}

TEST_F(LevelChooseTest, TheKeyBoxOpensTheKeyWindowWhenKeysAreShortAndOpensTheRoundWhenPaid) {
    StartGame();
    WinUpTo(1033);
    ASSERT_EQ(Wallet().KeyCount(), 6) << "the first round's six keys";
    // Leaves 5 keys in hand against 6 earned, the case in which the box looks ready but the
    // payment falls short.
    ASSERT_TRUE(Wallet().CostKey(1));
    LevelChooseUI* window = OpenLevelWindow();
    LevelListUI& list = *window->LevelList();
    // The box counts the keys earned in the world, the payment the keys still in hand.
    EXPECT_TRUE(list.KeyBoxCell()->EnbaleOpenKeyBox());
    TapNode(list.KeyBoxCell()->GetObject());
    EXPECT_EQ(key_window.rounds, (std::vector<int>{1})) << "the second round, numbered from 0";
    EXPECT_EQ(Wallet().KeyCount(), 5);
    // Still three levels and the box: a tap that leads to the key window does not touch the list.
    EXPECT_EQ(list.Cells().size(), 4u);

    Wallet().AddKey(1);
    TapNode(list.KeyBoxCell()->GetObject());
    EXPECT_TRUE(window->MaskActive());
    EXPECT_EQ(Wallet().KeyCount(), 0) << "the round is paid at the tap";
    ASSERT_TRUE(RunUntil([&] { return !window->MaskActive(); }, 600, kFrame));
    // The second round's three levels take the box's place, and the next restaurant's box follows.
    EXPECT_EQ(Kinds(list), (std::vector<Kind>{Kind::Normal, Kind::Normal, Kind::Normal, Kind::Normal,
                                              Kind::Locked, Kind::Locked, Kind::KeyBox}));
    EXPECT_EQ(list.KeyBoxCell()->NextLockedRestaurant(), &Restaurant(2));
    // The selection lands on the level the box stood for, the first of the opened round.
    EXPECT_EQ(list.SelectedCell()->Level(), Level(1041));
    EXPECT_TRUE(list.InfoState1()->InShow());
}

// The model refuses an unlock the box offered (the round opened meanwhile, the keys spent while the
// restaurant's box played): the player is told, nothing is paid, and the window stays.
TEST_F(LevelChooseTest, AnUnlockTheModelRefusesIsToldAndChangesNothing) {
    StartGame();
    WinUpTo(1033);
    LevelChooseUI* window = OpenLevelWindow();
    LevelListUI& list = *window->LevelList();
    ZarnRound* round = list.KeyBoxCell()->NextLockedRound();
    ASSERT_NE(round, nullptr);
    ASSERT_GE(Wallet().KeyCount(), round->GetUnlockKeyCost());
    // The model opens the round while the list still shows its box, so the next tap asks for
    // something that is already done.
    ASSERT_TRUE(zarn->UnlockRound(*round, /*force=*/true)) << "opened behind the window's back";
    // Read after the forced unlock, so that the comparison below covers the tap alone.
    const int keys = Wallet().KeyCount();
    TapNode(list.KeyBoxCell()->GetObject());
    auto* notice = ui->FindWindow<vexa::CommonWindow>(std::string());
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->GetData().Content, "&key.UI_unlock_round_failed_tip");
    EXPECT_FALSE(notice->GetData().ShowCancel);
    EXPECT_EQ(Wallet().KeyCount(), keys) << "nothing was paid";
    EXPECT_FALSE(window->MaskActive()) << "no box opened";
    EXPECT_TRUE(log.Contains("the unlock of round"));
    // Closed before the second half, which looks up a window of the same type and must not find
    // this one.
    notice->Close();
    Frames(30);

    // The next restaurant's box: the keys are there at the tap and gone when the box has played.
    window->Close();
    Frames(30);
    // Completes the second round as well, so the next box belongs to the next restaurant instead
    // of a round.
    WinUpTo(1063);
    window = OpenLevelWindow();
    LevelCellUI* box = window->LevelList()->KeyBoxCell();
    ASSERT_TRUE(box && box->NextLockedRestaurant());
    ZarnRestaurant& next = *box->NextLockedRestaurant();
    // The box must reach the unlock itself, so the restaurant's resources have to be there
    // already.
    ASSERT_EQ(next.ResourceState(), RestaurantResourceState::Downloaded);
    Wallet().AddKey(box->NextLockedRound()->GetUnlockKeyCost());
    TapNode(box->GetObject());
    // Spent directly after the tap, while the box is still playing. Unlike a round, which is paid
    // at the tap, the restaurant is paid when its box has finished, and by then the keys are gone.
    ASSERT_TRUE(Wallet().CostKey(Wallet().KeyCount()));
    ASSERT_TRUE(RunUntil(
        [&] {
            // Waits for the notice to exist and also to be fully open before its content is read.
            return ui->FindWindow<vexa::CommonWindow>(std::string()) &&
                   ui->FindWindow<vexa::CommonWindow>(std::string())->State() ==
                       vexa::WindowUI::WindowState::Opened;
        },
        600, kFrame));
    EXPECT_EQ(ui->FindWindow<vexa::CommonWindow>(std::string())->GetData().Content,
              "&key.UI_unlock_restaurant_failed_tip");
    EXPECT_EQ(next.State(), RestaurantState::Locked);
    EXPECT_NE(window->State(), vexa::WindowUI::WindowState::Closed) << "the window stays on the locked box";
    EXPECT_TRUE(log.Contains("the unlock of restaurant 2 was refused"));
}

// Rounds where the second begins with level 3, so that the key box stands before the sublevel whose
// guide runs from the box to the play button.
class OpenedRoundGuideTest : public LevelChooseTest {
protected:
    // Shortens the first round, wins it and opens the second through the box. It returns when the
    // opening has played, with `shown` holding what was asked since the tap.
    LevelListUI* OpenTheSecondRound(bool guide_finished) {
        auto& rounds = Table("Config/Common/game")["Rounds"];
        // Levels 1 and 2 make the first round and 3 to 6 the second, so the box stands at 1031 and
        // winning up to 1023 completes the round before it.
        rounds[0]["LevelRegion"] = "[1011,1023]";
        rounds[1]["LevelRegion"] = "[1031,1063]";
        if (guide_finished) guides.finished.insert(static_cast<int>(WorldGuideStepType::E_Select_1031));
        installs.push_back(services.Install<WorldGuideSteps>(guides));
        StartGame();
        WinUpTo(1023);
        window = OpenLevelWindow();
        LevelListUI& list = *window->LevelList();
        EXPECT_EQ(list.KeyBoxCell()->Level(), Level(1031));
        // The full price is added on top of the keys already won, so the payment cannot fall
        // short.
        Wallet().AddKey(list.KeyBoxCell()->NextLockedRound()->GetUnlockKeyCost());
        // Drops the requests made while the window opened, so `shown[0]` is the first one after
        // the unlock.
        guides.shown.clear();
        TapNode(list.KeyBoxCell()->GetObject());
        EXPECT_TRUE(RunUntil([&] { return !window->MaskActive(); }, 600, kFrame));
        Frames(1);
        return &list;
    }
    // Hides the fixture's member of the same name. The world-map guide there stays installed and
    // is not running, while this one answers for the tutorial's steps.
    RecordedGuideSteps guides;
    LevelChooseUI* window = nullptr;
};

TEST_F(OpenedRoundGuideTest, TheOpenedLevelIsPointedOutAndItsTouchLeadsToThePlayButton) {
    LevelListUI& list = *OpenTheSecondRound(false);
    LevelCellUI* opened = list.FindCell(Level(1031));
    ASSERT_NE(opened, nullptr);
    ASSERT_EQ(guides.shown.size(), 1u);
    // A copy, not a reference: calling its callback adds to `shown`, which may move the elements.
    const WorldGuideRequest cell = guides.shown[0];
    EXPECT_EQ(cell.step, 1031);
    EXPECT_EQ(cell.sub_step, 2);
    EXPECT_FALSE(cell.is_save) << "the play button's step comes after it";
    EXPECT_EQ(cell.target, &opened->GetObject());
    EXPECT_EQ(list.SelectedCell(), nullptr) << "the guide, not the list, picks the level";

    ASSERT_TRUE(cell.inside);
    cell.inside();
    // The touch selects the level, and the request for the play button follows within these
    // frames.
    Frames(2);
    EXPECT_EQ(list.SelectedCell(), opened);
    ASSERT_EQ(guides.shown.size(), 2u);
    const WorldGuideRequest& play = guides.shown[1];
    EXPECT_EQ(play.step, 1031);
    EXPECT_EQ(play.sub_step, 3);
    EXPECT_EQ(play.target, window->GetObject().Find(kPlay));
}

TEST_F(OpenedRoundGuideTest, WithTheGuideRefusedTheOpenedLevelIsSelectedAsAnyOther) {
    LevelListUI& list = *OpenTheSecondRound(true);
    EXPECT_TRUE(guides.shown.empty());
    // Here the list selects the level itself, whereas an accepted guide leaves the selection empty
    // until the cell is touched.
    ASSERT_NE(list.SelectedCell(), nullptr);
    EXPECT_EQ(list.SelectedCell()->Level(), Level(1031));
    EXPECT_TRUE(list.InfoState1()->InShow());
}

}  // namespace
}  // namespace game
