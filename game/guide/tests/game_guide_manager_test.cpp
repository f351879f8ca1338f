// The in-level tutorial on guide tables of each test's own: how a guide starts, steps, ends and is
// remembered, what a running guide does with the level's events and their end actions, and the
// failed level that waits for its explanation.
#include <gtest/gtest.h>

#include "engine/ui_image.h"
#include "framework/gamedata/cook_storage.h"
#include "game/guide/guide_arrow_ui.h"
#include "game/guide/guide_mask_ui.h"
#include "game/guide/guide_npc_say_ui.h"
#include "game/guide/tests/guide_fixture.h"

namespace game::testing {
namespace {

using E = GameGuideEventType;
using A = GameGuideStepActionType;
using nlohmann::json;

// Adds nothing to the fixture and only gives the single tests a suite name beside the
// parameterised ones. Each test sets its tables with StartGuides before StartLevel, because the
// level's start is itself a trigger.
class GameGuideTest : public GuideTest {};

// Guide 1 on the first level: pause behind a mask whose hole is at (100, 200), go on at a touch in the
// hole, then resume.
json PauseTouchResume() {
    // The arguments are the group, the step's number, the finish event and an edit of the row. The
    // second step finishes Immediately, so it is there just for its resume action.
    return json::array({GuideStep(1, 1, E::TouchHole,
                                  [](json& r) {
                                      Action(r, A::PauseGame);
                                      Hole(r, 100, 200, 80);
                                      r["HasArrow"] = true;
                                      r["DialogKey"] = "UI_guide_welcome";
                                      r["DialogPos"] = {0, -300};
                                  }),
                        GuideStep(1, 2, E::Immediately, [](json& r) { Action(r, A::ResumGame); })});
}

// Follows one guide through its whole life: trigger, pause, refused touch, accepted touch, resume,
// clean-up, the done flag, and a second visit to the level.
TEST_F(GameGuideTest, AGuideStartsOnItsTriggerStepsThroughPauseTouchAndResumeAndIsRememberedDone) {
    StartGuides(json::array({GuideGroup(1, E::LevelStart, {"1011", "0"})}), PauseTouchResume());
    StartLevel(1011);
    GameGuideManager& guide = Guide();
    ASSERT_TRUE(guide.IsRunning()) << "the level's start is the guide's trigger";
    EXPECT_EQ(guide.CurrentGuideId(), 1);
    EXPECT_TRUE(scene->InPause()) << "the first step pauses the level";
    GuideMaskUI& mask = *guide.GuideMask();
    EXPECT_TRUE(mask.InShow());
    EXPECT_EQ(mask.WorldCenter(), (engine::Vector2{100.f, 200.f}));
    // The hole's radius is the one given to Hole, and the two touches below are chosen around it.
    EXPECT_FLOAT_EQ(mask.TargetRadius(), 80.f);
    EXPECT_TRUE(guide.GuideArrow()->InShow());
    EXPECT_TRUE(guide.GuideNpcSay()->InShow());
    EXPECT_EQ(guide.GuideNpcSay()->Text()->Term, "UI_guide_welcome");

    // A touch outside the hole is refused: the step waits on.
    TouchCanvas(100.f + 81.f, 200.f);
    // The touch before this was 81 from the centre, one more than the radius. Ten frames leave
    // time for a wrongly accepted touch to show itself.
    Frames(10);
    EXPECT_EQ(guide.CurrentStepIndex(), 0);
    EXPECT_TRUE(scene->InPause());

    // An offset of (50, 50) is about 70.7 from the centre, so it lies inside the radius of 80.
    TouchCanvas(100.f + 50.f, 200.f + 50.f);
    Frames(1);  // the step ends at the next tick, and the resume step begins
    EXPECT_FALSE(scene->InPause()) << "the second step resumes the level";
    // The resume step needs no input, so two more frames are enough to end it and the guide.
    Frames(2);
    EXPECT_FALSE(guide.IsRunning());
    EXPECT_FALSE(mask.InShow());
    EXPECT_FALSE(guide.GuideArrow()->InShow());
    EXPECT_FALSE(guide.GuideNpcSay()->InShow());
    EXPECT_EQ(DoneFlag(1), true);
    // The second number is the step's index from 0. The guide's end reports 2, the index after its
    // last step.
    EXPECT_EQ(GuideEvents(), (std::vector<std::string>{
                                 "GAMEGUIDE_EVENT_GUIDE_BEGAN 1 0", "GAMEGUIDE_EVENT_STEP_BEGAN 1 0",
                                 "GAMEGUIDE_EVENT_STEP_END 1 0", "GAMEGUIDE_EVENT_STEP_BEGAN 1 1",
                                 "GAMEGUIDE_EVENT_STEP_END 1 1", "GAMEGUIDE_EVENT_GUIDE_END 1 2"}));
    // The log uses the step numbers of the table, which begin at 1, unlike the indices in the
    // events above.
    EXPECT_EQ(LogCount("OnStepBegan: 1"), 1);
    EXPECT_EQ(LogCount("OnStepBegan: 2"), 1);

    // Played again, the level starts without its guide.
    LeaveLevel();
    // The same level and trigger as before, so only the done flag can keep the guide away.
    StartLevel(1011);
    EXPECT_FALSE(Guide().IsRunning());
    EXPECT_FALSE(scene->InPause());
}

// Walks through three kinds of step, one with a hole, one that takes any touch and one without a
// touch, and asks each time where a touch would help.
TEST_F(GameGuideTest, ThePendingTouchIsWhereATouchWouldMoveTheGuideOn) {
    StartGuides(json::array({GuideGroup(1, E::LevelStart, {"1011", "0"})}),
                json::array({GuideStep(1, 1, E::TouchHole,
                                       [](json& r) {
                                           Hole(r, 100, 200, 80);
                                           // One second in which a touch does not finish the step,
                                           // so no point is offered at first.
                                           r["FixedDuration"] = 1;
                                       }),
                             GuideStep(1, 2, E::TouchAny, [](json& r) { Hole(r, 100, 200, 80); }),
                             GuideStep(1, 3, E::FoodDone)}));
    StartLevel(1011);
    GameGuideManager& guide = Guide();
    EXPECT_EQ(guide.PendingTouchPoint(), std::nullopt) << "a touch within the fixed duration would not count";
    // A frame of these tests lasts 0.05 s, so 21 frames make 1.05 s, just past the fixed duration.
    Frames(21);
    // The screen's middle is (540, 960), and the hole's (100, 200) is added to it.
    ASSERT_EQ(guide.PendingTouchPoint(), (engine::Vector2{640.f, 1160.f})) << "the hole's middle on the screen";
    input->Tap(*guide.PendingTouchPoint());
    Frames(2);
    ASSERT_EQ(guide.CurrentStepIndex(), 1);
    // This step has a hole at (100, 200) too, but any touch finishes it, so the hole does not
    // decide the point.
    EXPECT_EQ(guide.PendingTouchPoint(), (engine::Vector2{540.f, 960.f})) << "any touch: the screen's middle";
    input->Tap(*guide.PendingTouchPoint());
    Frames(2);
    ASSERT_EQ(guide.CurrentStepIndex(), 2);
    EXPECT_EQ(guide.PendingTouchPoint(), std::nullopt) << "a step that waits for the kitchen";
}

// A guide that is cut off differs from one that ends: it reports a reset and leaves the done flag
// unset, so the next visit starts it afresh.
TEST_F(GameGuideTest, LeavingTheLevelCutsTheGuideOffUnsavedSoItRunsAgain) {
    StartGuides(json::array({GuideGroup(1, E::LevelStart, {"1011", "0"})}), PauseTouchResume());
    StartLevel(1011);
    ASSERT_TRUE(Guide().IsRunning());
    LeaveLevel();
    EXPECT_FALSE(Guide().IsRunning());
    EXPECT_FALSE(Guide().GuideMask()->InShow());
    // Asks only that the flag is not true, whatever else it may hold.
    EXPECT_NE(DoneFlag(1), true);
    // The reset comes last, with index 0 because the first step was still waiting; no end event
    // follows it.
    EXPECT_EQ(GuideEvents().back(), "GAMEGUIDE_EVENT_GUIDE_RESET 1 0");
    StartLevel(1011);
    EXPECT_TRUE(Guide().IsRunning());
}

// Which level starts start a guide, by its trigger value, mode, done flag, and the level's rules.
struct TriggerCase {
    const char* name;
    // The first text is a level id and the second the mode: "0" wants that level, "1" a greater
    // one and "-1" a smaller one.
    std::vector<std::string> value;
    int level;
    bool starts;
    // Changes the group's row, for conditions other than the trigger value.
    std::function<void(json&)> group = {};
    // Prepares the fixture, such as a done flag or a level row, before the guides start.
    std::function<void(GuideTest&)> before = {};
};

class TriggerTable : public GuideTest, public ::testing::WithParamInterface<TriggerCase> {};

// One level start per case. The step waits for a touch that is not sent, so a guide that started
// is still running when it is checked.
TEST_P(TriggerTable, StartsOnlyWhenEveryTestPasses) {
    const TriggerCase& c = GetParam();
    SCOPED_TRACE(c.name);
    // Has to run before StartGuides and StartLevel, so that the changed flag or level row is in
    // place when the trigger is judged.
    if (c.before) c.before(*this);
    StartGuides(json::array({GuideGroup(5, E::LevelStart, c.value, c.group)}),
                json::array({GuideStep(5, 1, E::TouchAny, [](json& r) { Hole(r, 0, 0, 0); })}));
    StartLevel(c.level);
    EXPECT_EQ(Guide().IsRunning(), c.starts);
    // The mask has to agree with the running state, so a refused guide leaves nothing on the
    // screen.
    EXPECT_EQ(Guide().GuideMask()->InShow(), c.starts);
}

// The first eight cases vary the trigger value or the level. From "done before" on, the value
// matches the level, so the result rests on the done flag, the failure or pass type, or the id. A
// level whose failure type is 4 accepts the group's type 3.
INSTANTIATE_TEST_SUITE_P(
    Cases, TriggerTable,
    ::testing::Values(
        TriggerCase{"equal", {"1011", "0"}, 1011, true},
        TriggerCase{"equal, another level", {"1011", "0"}, 1012, false},
        TriggerCase{"greater: a later level", {"1041", "1"}, 1051, true},
        TriggerCase{"greater: not the level itself", {"1041", "1"}, 1041, false},
        TriggerCase{"less", {"1041", "-1"}, 1031, true},
        TriggerCase{"less: not a later level", {"1041", "-1"}, 1051, false},
        TriggerCase{"an unknown mode", {"1011", "2"}, 1011, false},
        TriggerCase{"an empty value", {"", "0"}, 1011, false},
        TriggerCase{"done before", {"1011", "0"}, 1011, false, {}, [](GuideTest& t) { t.MarkDone(5); }},
        TriggerCase{"the failure type differs", {"1011", "0"}, 1011, false, [](json& g) { g["FailedType"] = 3; }},
        TriggerCase{"the failure type is All", {"1011", "0"}, 1011, true, [](json& g) { g["FailedType"] = 3; },
                    [](GuideTest& t) { t.LevelRow(1011)["LevelFailType"] = 4; }},
        TriggerCase{"the pass type matches", {"1011", "0"}, 1011, true, [](json& g) { g["PassType"] = 1; },
                    [](GuideTest& t) { t.LevelRow(1011)["LevelPassType"] = 1; }},
        TriggerCase{"the pass type differs", {"1011", "0"}, 1011, false, [](json& g) { g["PassType"] = 1; }},
        TriggerCase{"a group id of 0 never runs", {"1011", "0"}, 1011, false, [](json& g) { g["Id"] = 0; }}));

// Both groups match the level, and only their boost lists differ. Group 5 lists 2 and is refused;
// group 6 lists 1 as well, the number of the boost in use, and starts.
TEST_F(GameGuideTest, APreLevelBoostTheGroupDoesNotSupportKeepsItFromStarting) {
    StartGuides(json::array({GuideGroup(5, E::LevelStart, {"1011", "0"},
                                        [](json& g) { g["SupportBoostList"] = {2}; }),
                             GuideGroup(6, E::LevelStart, {"1011", "0"},
                                        [](json& g) { g["SupportBoostList"] = {1, 2}; })}),
                json::array({GuideStep(5, 1, E::TouchAny), GuideStep(6, 1, E::TouchAny)}));
    // The wallet gets one boost before the level starts, so that there is one to use.
    Wallet().AddBoostCount(BoostType::SupperCook, vexa::ItemChangeParam(vexa::ItemReason::REASON_DEBUG), 1);
    StartLevel(1011, [](RestaurantSceneParam& p) { p.ActivedBoostList = {BoostType::SupperCook}; });
    // Without an active boost the lists would not matter and the check below would prove nothing.
    ASSERT_TRUE(Data().UseSuperCookBoost);
    EXPECT_EQ(Guide().CurrentGuideId(), 6) << "the next candidate in table order is tried";
}

// Every event's end action runs exactly once: at once when no guide starts from it, else when the
// guide that it started ends.
struct EndActionCase {
    const char* name;
    json groups;
    json steps;
    GameGuideEventType type;
    int param;
    // Counted right after the event is added, before any frame passes.
    int runs_at_once;
    bool guide_of_event;  // the event started a guide, which ends at a touch anywhere
};

class EndActionTable : public GuideTest, public ::testing::WithParamInterface<EndActionCase> {};

// Counts the calls of an end action at three moments: right after the event, after some frames or
// the guide's end, and after a later event of the same kind.
TEST_P(EndActionTable, RunsExactlyOnce) {
    const EndActionCase& c = GetParam();
    SCOPED_TRACE(c.name);
    // Guide 1 runs from the level's start in the case "a guide already runs".
    StartGuides(c.groups, c.steps);
    StartLevel(1011);
    int runs = 0;
    GameGuideEvent event(c.type, c.param);
    // The counter is captured by reference, so it has to outlive the event, which is moved into
    // the scene below.
    event.EndAction = [&runs] { ++runs; };
    scene->AddGameGuideEvent(std::move(event));
    // No frame has passed yet, so an action counted here ran inside AddGameGuideEvent.
    EXPECT_EQ(runs, c.runs_at_once);
    Frames(3);
    // Only a guide started by this event holds its action; a guide that was already running does
    // not.
    if (c.guide_of_event) {
        EXPECT_EQ(runs, 0) << "held until the guide ends";
        TouchCanvas(0.f, 0.f);
        Frames(2);
        EXPECT_FALSE(Guide().IsRunning());
    }
    // Both paths meet here: run at once or held until the end, the total is one.
    EXPECT_EQ(runs, 1);
    // A second event without an action of its own shows that the first one's action was not kept
    // and run again.
    scene->AddGameGuideEvent(GameGuideEvent(E::DropFood, 104));
    Frames(5);
    EXPECT_EQ(runs, 1);
}

// One step that waits for any touch, with a hole of radius 0, so the guide runs until the test
// touches the mask.
json TouchAnywhereSteps(int group) {
    return json::array({GuideStep(group, 1, E::TouchAny, [](json& r) { Hole(r, 0, 0, 0); })});
}

// The first five cases fail to start a guide, each for a different reason, and expect the action
// at once. Only the last starts one: its value "104" equals the event's parameter, so the action
// waits. In "a guide already runs", group 2 would accept the event if guide 1 were not in the way.
INSTANTIATE_TEST_SUITE_P(
    Cases, EndActionTable,
    ::testing::Values(
        EndActionCase{"no group has the trigger", json::array({GuideGroup(2, E::FoodBurn, {})}), TouchAnywhereSteps(2),
                      E::DropFood, 104, 1, false},
        EndActionCase{"a guide already runs",
                      json::array({GuideGroup(1, E::LevelStart, {"1011", "0"}), GuideGroup(2, E::DropFood, {})}),
                      TouchAnywhereSteps(1), E::DropFood, 104, 1, false},
        EndActionCase{"the group's id is 0", json::array({GuideGroup(0, E::DropFood, {})}), TouchAnywhereSteps(0),
                      E::DropFood, 104, 1, false},
        EndActionCase{"no group passes", json::array({GuideGroup(2, E::DropFood, {"105"})}), TouchAnywhereSteps(2),
                      E::DropFood, 104, 1, false},
        EndActionCase{"a trigger value that is no number", json::array({GuideGroup(2, E::DropFood, {"x1"})}),
                      TouchAnywhereSteps(2), E::DropFood, 104, 1, false},
        EndActionCase{"the event starts a guide", json::array({GuideGroup(2, E::DropFood, {"104"})}),
                      TouchAnywhereSteps(2), E::DropFood, 104, 0, true}));

// The explanation of a failure: the level stays unsettled (and the guest's leaving unfinished)
// until the player has read it, then settles into its failure.
TEST_F(GameGuideTest, AFailedLevelWaitsForItsExplanationAndSettlesWhenItEnds) {
    // The failure type is 3 in the level's row, the group's row and the event, so the guide passes
    // its tests.
    LevelRow(1011)["LevelFailType"] = 3;
    StartGuides(json::array({GuideGroup(3, E::LevelFailed, {"3"}, [](json& g) { g["FailedType"] = 3; })}),
                json::array({GuideStep(3, 1, E::TouchAny,
                                       [](json& r) {
                                           Action(r, A::PauseGame);
                                           Hole(r, 0, 0, 0);
                                           // The explanation stays up for at least one second,
                                           // however soon the player touches.
                                           r["FixedDuration"] = 1;
                                       }),
                             GuideStep(3, 2, E::Immediately, [](json& r) { Action(r, A::ResumGame); })}));
    StartLevel(1011);
    Frames(4);
    int leaves = 0;
    // The failure has two parts, the type recorded in the level's data and the event that
    // announces it; the test supplies both.
    Data().TriggeredFailedType = LevelFailType::Leave;  // as the guest whose patience ran out sets it
    GameGuideEvent failed(E::LevelFailed, 3);
    failed.EndAction = [&leaves] { ++leaves; };
    scene->AddGameGuideEvent(std::move(failed));
    ASSERT_TRUE(Guide().IsRunning());
    // Forty frames are 2 s. The level has had time to settle if nothing held it, and the step's
    // fixed second is over, so the next touch counts.
    Frames(40);
    EXPECT_EQ(Data().State(), RestaurantSceneState::Playing) << "settled before the explanation ended";
    EXPECT_EQ(leaves, 0);
    // Far from the hole at (0, 0), as a TouchAny step accepts a touch anywhere on the mask.
    TouchCanvas(300.f, -500.f);
    // Enough frames for the first step to end, the resume step to run and the guide to close.
    Frames(3);
    EXPECT_FALSE(Guide().IsRunning());
    // The held action runs with the guide's end, which lets the guest's leaving finish.
    EXPECT_EQ(leaves, 1);
    EXPECT_EQ(Data().State(), RestaurantSceneState::Failed);
    EXPECT_NE(DoneFlag(3), true) << "a failure's explanation is never marked done";

    // The next such failure explains again.
    LeaveLevel();
    StartLevel(1011);
    // With no done flag in the way, the same event starts the same guide on the second visit.
    scene->AddGameGuideEvent(GameGuideEvent(E::LevelFailed, 3));
    EXPECT_TRUE(Guide().IsRunning());
}

// The guide has a pausing step and no resuming one, so the level is still paused when it ends, and
// the failure is left unsettled.
TEST_F(GameGuideTest, AnExplanationThatLeavesTheLevelPausedDoesNotSettleIt) {
    LevelRow(1011)["LevelFailType"] = 3;
    // An empty trigger value sets no condition on the event's parameter, so this group answers the
    // failure of type 3.
    StartGuides(json::array({GuideGroup(3, E::LevelFailed, {})}),
                json::array({GuideStep(3, 1, E::TouchAny, [](json& r) {
                    Action(r, A::PauseGame);
                    Hole(r, 0, 0, 0);
                })}));
    StartLevel(1011);
    Data().TriggeredFailedType = LevelFailType::Leave;
    scene->AddGameGuideEvent(GameGuideEvent(E::LevelFailed, 3));
    TouchCanvas(0.f, 0.f);
    Frames(3);
    EXPECT_FALSE(Guide().IsRunning());
    // Also proves that the guide did start, since its step is what paused the level.
    EXPECT_TRUE(scene->InPause());
    EXPECT_EQ(Data().State(), RestaurantSceneState::Playing);
}

// This explanation does not pause, so the level's own check settles the failure while the guide is
// still up. The guide's end must then leave the settled level alone.
TEST_F(GameGuideTest, AnExplanationThatEndsAfterTheLevelSettledDoesNotSettleItAgain) {
    LevelRow(1011)["LevelFailType"] = 1;
    StartGuides(json::array({GuideGroup(3, E::LevelFailed, {"1"})}),
                json::array({GuideStep(3, 1, E::TouchAny, [](json& r) { Hole(r, 0, 0, 0); })}));
    StartLevel(1011);
    Data().TriggeredFailedType = LevelFailType::Drop;  // as a thrown-away food sets it
    scene->AddGameGuideEvent(GameGuideEvent(E::LevelFailed, 1));
    // Two frames let the unpaused level run its check.
    Frames(2);
    ASSERT_EQ(Data().State(), RestaurantSceneState::Failed) << "the level's own check settled it";
    EXPECT_TRUE(Guide().IsRunning()) << "the explanation stays up over the failure";
    TouchCanvas(0.f, 0.f);
    Frames(2);
    EXPECT_FALSE(Guide().IsRunning());
    // The failed path writes this line on each run, so a count of one rules out a second settling.
    EXPECT_EQ(LogCount("no failed window"), 1) << "the failed path ran once";
}

// The group wants failure type 2 and the event brings 3, so no guide starts.
TEST_F(GameGuideTest, AFailureNoGuideExplainsSettlesAtOnce) {
    LevelRow(1011)["LevelFailType"] = 3;
    StartGuides(json::array({GuideGroup(3, E::LevelFailed, {"2"})}), TouchAnywhereSteps(3));
    StartLevel(1011);
    Data().TriggeredFailedType = LevelFailType::Leave;
    scene->AddGameGuideEvent(GameGuideEvent(E::LevelFailed, 3));
    // No frame has passed since the event, so the level settled within the call that added it.
    EXPECT_EQ(Data().State(), RestaurantSceneState::Failed);
}

// A guide started by the level's start is put away when the level fails, unlike the explanation of
// a failure in the tests above, which stays up.
TEST_F(GameGuideTest, ALevelThatSettlesUnderAGuidePutsTheGuideAwayUnfinished) {
    LevelRow(1011)["Timeout"] = 2;
    StartGuides(json::array({GuideGroup(1, E::LevelStart, {"1011", "0"})}), TouchAnywhereSteps(1));
    StartLevel(1011);
    ASSERT_TRUE(Guide().IsRunning());
    // Sixty frames are 3 s, one more than the timeout of 2.
    Frames(60);
    EXPECT_EQ(Data().State(), RestaurantSceneState::Failed) << "the clock ran out";
    EXPECT_FALSE(Guide().IsRunning());
    EXPECT_FALSE(Guide().GuideMask()->InShow()) << "nothing covers the result";
    // Being put away is not an ending, so the guide may start again on another visit.
    EXPECT_NE(DoneFlag(1), true);
}

// Guide 1 has no rows in the step table, so it ends as soon as it begins, and its end triggers
// guide 2. Guide 2 must not report under the id of guide 1.
TEST_F(GameGuideTest, AGuideWithoutStepsEndsAtOnceAndTheGuideItChainsReportsUnderItsOwnId) {
    StartGuides(json::array({GuideGroup(1, E::LevelStart, {"1011", "0"}), GuideGroup(2, E::GuideFinished, {"1"})}),
                json::array({GuideStep(2, 1, E::Immediately)}));
    StartLevel(1011);
    // Checked before any frame, so the empty guide's end and the chained start both happened while
    // the level started.
    EXPECT_EQ(Guide().CurrentGuideId(), 2);
    Frames(2);
    EXPECT_FALSE(Guide().IsRunning());
    EXPECT_EQ(DoneFlag(1), true);
    EXPECT_EQ(DoneFlag(2), true);
    // Guide 1 ends before guide 2 begins. Its end carries index 0, as it had no step to pass,
    // while guide 2 ends at 1.
    EXPECT_EQ(GuideEvents(),
              (std::vector<std::string>{"GAMEGUIDE_EVENT_GUIDE_BEGAN 1 0", "GAMEGUIDE_EVENT_GUIDE_END 1 0",
                                        "GAMEGUIDE_EVENT_GUIDE_BEGAN 2 0", "GAMEGUIDE_EVENT_STEP_BEGAN 2 0",
                                        "GAMEGUIDE_EVENT_STEP_END 2 0", "GAMEGUIDE_EVENT_GUIDE_END 2 1"}));
}

// Three steps, each with its own way to end: a touch on a listed area after a fixed duration, an
// event with the right parameter, and an end time without input.
TEST_F(GameGuideTest, StepsEndOnTheirEventsAfterTheirFixedDurationOrAtTheirEndTime) {
    StartGuides(json::array({GuideGroup(1, E::LevelStart, {"1011", "0"})}),
                json::array({GuideStep(1, 1, E::TouchArea,
                                       [](json& r) {
                                           // A list in one text, so a touch on either area 20 or
                                           // 21 finishes the step.
                                           r["FinishParm1"] = "20,21";
                                           r["FixedDuration"] = 2;
                                       }),
                             GuideStep(1, 2, E::FoodDone, [](json& r) { r["FinishParm1"] = "103"; }),
                             GuideStep(1, 3, E::TouchHole,
                                       [](json& r) {
                                           Hole(r, 0, 0, 100);
                                           r["DelayEndTime"] = 3;
                                       })}));
    StartLevel(1011);
    GameGuideManager& guide = Guide();
    // Area 21 is on the list, but the two fixed seconds have only just begun.
    scene->AddGameGuideEvent(GameGuideEvent(E::TouchArea, 21));
    Frames(2);
    EXPECT_EQ(guide.CurrentStepIndex(), 0) << "a touch within the fixed duration is not remembered";
    // Another 2 s, which passes the fixed duration. A remembered touch would end the step now.
    Frames(40);
    EXPECT_EQ(guide.CurrentStepIndex(), 0);
    scene->AddGameGuideEvent(GameGuideEvent(E::TouchArea, 22));
    Frames(2);
    EXPECT_EQ(guide.CurrentStepIndex(), 0) << "22 is not among the step's areas";
    scene->AddGameGuideEvent(GameGuideEvent(E::TouchArea, 20));
    Frames(1);
    EXPECT_EQ(guide.CurrentStepIndex(), 1);
    // Two near misses: the right kind of event with the wrong food, then the right number with the
    // wrong kind of event.
    scene->AddGameGuideEvent(GameGuideEvent(E::FoodDone, 104));
    scene->AddGameGuideEvent(GameGuideEvent(E::AreaWorkFinished, 103));
    Frames(2);
    EXPECT_EQ(guide.CurrentStepIndex(), 1);
    scene->AddGameGuideEvent(GameGuideEvent(E::FoodDone, 103));
    Frames(1);
    EXPECT_EQ(guide.CurrentStepIndex(), 2);
    Frames(50);  // 2.5 s: no touch comes
    EXPECT_TRUE(guide.IsRunning());
    // Twelve more frames bring the wait to about 3.1 s, past the end time of 3. It is the last
    // step, so the guide ends with it.
    Frames(12);
    EXPECT_FALSE(guide.IsRunning()) << "the end time ends the step without its touch";
}

struct GrantCase {
    const char* name;
    GameGuideEventType finish;
    BoostType boost;
    // The count the wallet is brought to before the level starts.
    int owned;
    // The count expected once the step has begun.
    int after;
};

class BoostGrantTable : public GuideTest, public ::testing::WithParamInterface<GrantCase> {};

// The step waits for a press on a boost button, which a player without that boost could not use,
// so beginning the step gives one when none is owned.
TEST_P(BoostGrantTable, AStepWaitingForABoostButtonMakesItUsable) {
    const GrantCase& c = GetParam();
    SCOPED_TRACE(c.name);
    StartGuides(json::array({GuideGroup(1, E::LevelStart, {"1011", "0"})}), json::array({GuideStep(1, 1, c.finish)}));
    const int before = Wallet().GetBoostCount(c.boost);
    // The wallet may begin with any count, so the difference to `owned` is added here or spent
    // below.
    if (c.owned > before)
        Wallet().AddBoostCount(c.boost, vexa::ItemChangeParam(vexa::ItemReason::REASON_DEBUG), c.owned - before);
    if (c.owned < before)
        Wallet().CostBoostCount(static_cast<int>(c.boost), vexa::ItemChangeParam(vexa::ItemReason::REASON_DEBUG),
                                before - c.owned);
    // The level's start triggers the guide, and its only step begins with it, so the grant can be
    // read at once.
    StartLevel(1011);
    EXPECT_EQ(Wallet().GetBoostCount(c.boost), c.after);
}

// For each of the two buttons, an empty stock rises to 1 and a stock that is not empty stays as it
// is, so the grant is no bonus on every run.
INSTANTIATE_TEST_SUITE_P(Cases, BoostGrantTable,
                         ::testing::Values(GrantCase{"small food, none owned", E::TouchSmallFoodButton,
                                                     BoostType::SmallFood, 0, 1},
                                           GrantCase{"small food, two owned", E::TouchSmallFoodButton,
                                                     BoostType::SmallFood, 2, 2},
                                           GrantCase{"big food, none owned", E::TouchBigFoodButton,
                                                     BoostType::BigFood, 0, 1},
                                           GrantCase{"big food, one owned", E::TouchBigFoodButton,
                                                     BoostType::BigFood, 1, 1}));

// An ordinary guide stays done, as the first test shows. This one has its flag set back when its
// level starts, unless the level was unlocked again.
TEST_F(GameGuideTest, TheComboGuideIsReArmedEachTimeItsLevelStarts) {
    // The group id comes from the manager's constant while the step and the flags use a plain 7,
    // so the two must stay equal.
    StartGuides(json::array({GuideGroup(GameGuideManager::ComboGuideGroupId, E::LevelStart, {"1011", "0"})}),
                json::array({GuideStep(7, 1, E::Immediately)}));
    StartLevel(1011);
    Frames(2);
    ASSERT_EQ(DoneFlag(7), true);
    LeaveLevel();
    StartLevel(1011);
    EXPECT_TRUE(Guide().IsRunning()) << "its done flag was set back";
    Frames(2);
    ASSERT_EQ(DoneFlag(7), true);
    // Calls the reset directly with the mark set, which tests the exception without another level
    // start.
    Data().IsReunlockLevel = true;
    Guide().ResetSpecialGuide(1011);
    EXPECT_EQ(DoneFlag(7), true) << "a re-unlocked level keeps it done";
}

// The same questions are asked before and during a guide, so a difference comes from the guide's
// own lists.
TEST_F(GameGuideTest, TheRunningGuideRestrictsTheStationsItNames) {
    StartGuides(json::array({GuideGroup(1, E::LevelStart, {"1011", "0"},
                                        [](json& g) {
                                            g["AreaList"] = {10, 20};
                                            // Paired with AreaList by position: area 10 may hand
                                            // out food 104, and area 20 food 101.
                                            g["FoodList"] = {104, 101};
                                            g["BlackAreaList"] = {4};
                                        })}),
                json::array({GuideStep(1, 1, E::TouchAny)}));
    GameGuideManager& guide = Guide();
    EXPECT_TRUE(guide.CheckIfCanProvideFood(10, 105)) << "nothing is restricted without a guide";
    EXPECT_FALSE(guide.IsAreaIdInBlackList(4));
    StartLevel(1011);
    ASSERT_TRUE(guide.IsRunning());
    EXPECT_TRUE(guide.CheckIfCanProvideFood(10, 104));
    // Area 10 is paired with 104, so 105 is refused here although it was allowed before the guide
    // ran.
    EXPECT_FALSE(guide.CheckIfCanProvideFood(10, 105));
    EXPECT_TRUE(guide.CheckIfCanProvideFood(11, 105)) << "an area the guide does not name";
    EXPECT_TRUE(guide.CheckIfCanAddChildFood(10, 101)) << "a bun is part of the burger";
    // Foods 101 and 103 go into dish 104 and are accepted on its tray; 110 does not and is refused
    // below.
    EXPECT_TRUE(guide.CheckIfCanAddChildFood(10, 103));
    EXPECT_FALSE(guide.CheckIfCanAddChildFood(10, 110));
    // Area 12 is not in the guide's list, so even 110 may be added there.
    EXPECT_TRUE(guide.CheckIfCanAddChildFood(12, 110));
    EXPECT_TRUE(guide.IsAreaIdInBlackList(4));
    // The block list stands apart from AreaList: area 10 is restricted to its food but not
    // blocked.
    EXPECT_FALSE(guide.IsAreaIdInBlackList(10));
}

// Three guides chained one after the other, each holding the kitchen its own way; a touch anywhere
// ends each one's only step.
TEST_F(GameGuideTest, EachGuideHoldsTheKitchenByItsOwnListsAndLetsGoWhenItEnds) {
    auto touch_step = [](int group) {
        return GuideStep(group, 1, E::TouchAny, [](json& r) { r["HasMask"] = true; });
    };
    // Each guide after the first is triggered by the end of the one before. Guide 1 names area 10
    // twice, guide 2 names an area without foods, and guide 3 names more areas than foods, so each
    // tests another mismatch of the lists.
    StartGuides(json::array({GuideGroup(1, E::LevelStart, {"1011", "0"},
                                        [](json& g) {
                                            g["AreaList"] = {10, 10};
                                            g["FoodList"] = {104, 105};
                                        }),
                             GuideGroup(2, E::GuideFinished, {"1"}, [](json& g) { g["AreaList"] = {11}; }),
                             GuideGroup(3, E::GuideFinished, {"2"},
                                        [](json& g) {
                                            g["AreaList"] = {12, 13};
                                            g["FoodList"] = {999};
                                            g["BlackAreaList"] = {20, 21};
                                        })}),
                json::array({touch_step(1), touch_step(2), touch_step(3)}));
    GameGuideManager& guide = Guide();
    StartLevel(1011);
    // Ends the running guide with a touch and checks which one follows. A failed assertion in here
    // leaves only the lambda, and the test goes on.
    auto next_guide = [&](int id) {
        TouchCanvas(0, 0);
        Frames(2);
        ASSERT_EQ(guide.CurrentGuideId(), id);
    };
    ASSERT_EQ(guide.CurrentGuideId(), 1);
    EXPECT_TRUE(guide.CheckIfCanProvideFood(10, 104)) << "an area listed twice takes its first food";
    EXPECT_FALSE(guide.CheckIfCanProvideFood(10, 105));

    next_guide(2);
    // Area 10 refused this food a moment ago under guide 1.
    EXPECT_TRUE(guide.CheckIfCanProvideFood(10, 105)) << "the last guide's lists are gone";
    EXPECT_TRUE(guide.CheckIfCanProvideFood(11, 105)) << "without foods, any food may be handed out";
    // Handing out and building are separate rules: an empty food list lifts the first but leaves
    // the tray without a dish to take parts for.
    EXPECT_FALSE(guide.CheckIfCanAddChildFood(11, 101)) << "but a listed tray has no dish to build";
    EXPECT_FALSE(guide.IsAreaIdInBlackList(20));

    next_guide(3);
    // The pairing compares numbers only, so 999 may be handed out even though no dish can be built
    // from it.
    EXPECT_TRUE(guide.CheckIfCanProvideFood(12, 999));
    EXPECT_FALSE(guide.CheckIfCanAddChildFood(12, 101)) << "food 999 is no food of this restaurant";
    // Area 13 has no partner in the one-entry food list. Guide 2 had no foods at all and allowed
    // any, while here a list exists but ends too early.
    EXPECT_FALSE(guide.CheckIfCanProvideFood(13, 105)) << "an area beyond the food list may hand out nothing";
    EXPECT_FALSE(guide.CheckIfCanAddChildFood(13, 110));
    EXPECT_TRUE(guide.IsAreaIdInBlackList(20));
    EXPECT_TRUE(guide.IsAreaIdInBlackList(21));

    TouchCanvas(0, 0);
    Frames(2);
    ASSERT_FALSE(guide.IsRunning());
    // Goes over the areas named by all three guides, so a restriction left behind by any of them
    // would show.
    for (int area : {10, 11, 12, 13}) {
        EXPECT_TRUE(guide.CheckIfCanProvideFood(area, 105)) << area;
        EXPECT_TRUE(guide.CheckIfCanAddChildFood(area, 101)) << area;
    }
    EXPECT_FALSE(guide.IsAreaIdInBlackList(20)) << "nothing is blocked once no guide runs";
}

}  // namespace
}  // namespace game::testing
