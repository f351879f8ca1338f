/*
 * Checks the lobby's entry buttons, the strip of slots and the level windows' questions against
 * activities that are really running. A test opens runs through the manager, has the services or
 * BaseUI::Create build the widgets, then plays frames and reads texts, fills and active flags from
 * the object tree. Widgets refresh on a count of frame time while runs end by the clock, so the
 * two have to move together. Where a run reaches its end, it is a widget's own refresh that closes
 * it, after which the button destroys itself or the slot hides.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "engine/ui_button.h"
#include "engine/ui_image.h"
#include "engine/ui_text.h"
#include "framework/core/scheduler_float.h"
#include "game/liveops/activity_entry_ui.h"
#include "game/liveops/activity_scheduler_ui.h"
#include "game/liveops/live_ops_services.h"
#include "game/liveops/tests/live_ops_fixture.h"

namespace game::testing {
namespace {

using Status = InnerActivity::ActivityStatus;

class ActivityUi : public LiveOpsTest {
protected:
    void SetUp() override {
        LiveOpsTest::SetUp();
        StartManager();
    }
    // Runs frames of kFrame while moving the clock with them.
    void Play(float seconds) {
        // Adding a half rounds to the nearest frame. The cast alone would lose a frame whenever
        // the float division lands just below a whole number.
        const int frames = static_cast<int>(seconds / kFrame + 0.5f);
        for (int i = 0; i < frames; ++i) {
            // The clock moves before the frame, so an update in that frame sees the new time. The
            // cast drops fractions of a millisecond, so the clock may fall slightly behind the
            // frame time over a long stretch.
            clock.Advance(static_cast<std::uint64_t>(kFrame * 1000));
            RunFrames(1, kFrame);
        }
    }
    // Lists the activities in child order, which is the order of the buttons. Children without an
    // entry component, or whose entry has no activity, are skipped.
    static std::vector<std::string> EntryNames(const engine::Object& column) {
        std::vector<std::string> names;
        for (int i = 0; i < column.ChildCount(); ++i)
            if (const auto* entry = column.Child(i)->GetComponent<ActivityEntryUI>(); entry && entry->Activity())
                names.push_back(entry->Activity()->ActivityName());
        return names;
    }
    // A failed creation gives a test failure and a null result instead of a crash in Init. The
    // result is whatever Init returns, so callers work with the strip as set up.
    ActivitySchedulerUI* MakeStrip(std::vector<InnerActivity*> list) {
        auto* strip = vexa::BaseUI::Create<ActivitySchedulerUI>(std::string(ActivitySchedulerUI::DefaultPrefabPath),
                                                                &Layer(vexa::UILayer::Common), *ui, nullptr);
        EXPECT_NE(strip, nullptr);
        return strip ? strip->Init(list) : nullptr;
    }

    // Both columns are made with the fixture object, before SetUp() runs, so Layer() has to work
    // as soon as the base class is constructed.
    engine::Object& left = Layer(vexa::UILayer::SceneUI).CreateChild("Left");
    engine::Object& right = Layer(vexa::UILayer::SceneUI).CreateChild("Right");
};

TEST_F(ActivityUi, TheColumnsGetOneButtonPerOpenKindInTheirOrder) {
    for (auto* kind : std::vector<InnerActivity*>{
             manager->FindActivity("SweetCakeActivity"), manager->FindActivity("BattlePassActivity"),
             manager->FindActivity("StarterPackActivity"), manager->FindActivity("GiftCarActivity"),
             manager->FindActivity("FestivalPackActivity")}) {
        InnerActivityConfig rule = Rule(1, 3600);
        // Some kinds read the week list before a first run. Naming all seven days keeps the result
        // independent of the day the clock stands on.
        rule.WeekList = {0, 1, 2, 3, 4, 5, 6};
        SetRules(*kind, {rule});
        ASSERT_TRUE(kind->CheckOpen(false)) << kind->ActivityName();
    }
    LobbyActivities& lobby = services.Get<LobbyActivities>();
    // Five kinds have a run but four buttons appear. The runs were opened in another order than
    // the one expected here, so the columns follow their own order and not that of opening.
    lobby.RefreshActivityColumns(*ui, left, right);
    EXPECT_EQ(EntryNames(left), (std::vector<std::string>{"BattlePassActivity", "SweetCakeActivity"}));
    EXPECT_EQ(EntryNames(right), (std::vector<std::string>{"GiftCarActivity", "StarterPackActivity"}))
        << "the festival pack is shut outside its mode";
    lobby.RefreshActivityColumns(*ui, left, right);
    EXPECT_EQ(EntryNames(left).size(), 2u) << "no second button for a shown activity";
    EXPECT_EQ(left.Child(0)->Name(), "BattlePassButton");
}

TEST_F(ActivityUi, AnEntryButtonCountsDownShowsTheRedDotAndGoesWhenItsRunEnds) {
    auto& fund = *manager->FindActivity("JuniorFundActivity");
    // The sum of 183'600 s gives whole days and hours, so the label must read "2d 3h".
    SetRules(fund, {Rule(1, 2 * 86400 + 3 * 3600)});
    ASSERT_TRUE(fund.CheckOpen(false));
    services.Get<LobbyActivities>().RefreshActivityColumns(*ui, left, right);
    ASSERT_EQ(left.ChildCount(), 1);
    // A Ref and not a plain pointer, because the test asks at the end whether the button still
    // exists. A Ref reads as false once its object is destroyed.
    engine::Ref<engine::Object> button = left.Child(0);
    EXPECT_EQ(Text(*button, "TimeNode/Text"), "2d 3h");
    EXPECT_FALSE(button->Find("ReminderSign")->ActiveSelf());

    // Labels and the dot follow once a second, not at once.
    fund.HasReminder = true;
    Play(0.5f);
    EXPECT_FALSE(button->Find("ReminderSign")->ActiveSelf());
    // 0.5 s and 0.6 s make 1.1 s since the button was made, enough for one refresh. The first
    // stretch alone is too short for it.
    Play(0.6f);
    EXPECT_TRUE(button->Find("ReminderSign")->ActiveSelf());

    // The tap records the pop-up; a kind without a window hooks nothing.
    analytics.ClearEvents();
    Tap(PathOf(*button));
    // A tap records the pop-up without the "auto" that follows the event when TryPopupMainWindow
    // shows a window.
    EXPECT_EQ(ActivityEvents(), std::vector<std::string>{"JuniorFundActivity ACTIVITY_EVENT_MAIN_WINDOW_POPUP"});

    // The run's end: the next refresh closes it and the button goes in the same refresh.
    clock.Set(Record(fund, 1)->EndTimestamp() - 500);
    Play(1.0f);
    EXPECT_EQ(Status(fund, 1), static_cast<int>(Status::TimeEnd));
    // One more frame lets the destruction take effect before the Ref is read.
    RunFrames(1, kFrame);
    EXPECT_FALSE(button) << "destroyed";
    EXPECT_EQ(ActivityEvents().back(), "JuniorFundActivity ACTIVITY_EVENT_CLOSE TimeEnd");
}

// The entry sleeps through the frames between its ticks: whatever the frame times and however often its
// column is hidden, it refreshes in exactly the frames a plain one-second count of its frames' time says.
TEST_F(ActivityUi, AnEntryButtonRefreshesInTheFramesItsOneSecondCountReaches) {
    auto& fund = *manager->FindActivity("JuniorFundActivity");
    // Thirty days outlast the three rounds of 6000 frames, so no refresh finds the run over and
    // removes the button midway.
    SetRules(fund, {Rule(1, 30 * 86400)});
    ASSERT_TRUE(fund.CheckOpen(false));
    // Fixed seeds make a failing sequence of frames repeatable, and the trace names the seed.
    for (const std::uint64_t seed : {1u, 7u, 42u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        services.Get<LobbyActivities>().RefreshActivityColumns(*ui, left, right);
        ASSERT_EQ(left.ChildCount(), 1);
        engine::Object& button = *left.Child(0);
        engine::Object& dot = *button.Find("ReminderSign");
        std::mt19937_64 random(seed);
        // The generator's numbers are fixed by the C++ standard, while those of the library's
        // distributions are not. The plain remainder therefore gives the same frames on each
        // platform.
        auto draw = [&](int n) { return static_cast<int>(random() % static_cast<std::uint64_t>(n)); };
        // The model to compare with: it is ticked in each frame in which the column is shown,
        // without skipping any. The button may sleep between its ticks but must refresh in the
        // same frames.
        vexa::SchedulerFloat plain;
        plain.Init(1.f);
        float dt = kFrame;
        int refreshes = 0;
        for (int frame = 0; frame < 6000; ++frame) {
            // Stretches of churning frame times, and calm ones whose time changes now and then in the
            // very frame the count comes round.
            const bool calm = (frame / 600) % 2 == 1;
            // Tells, from the time the model has gathered and the frame time so far, whether this
            // frame would complete the second. Stretches of 600 frames take turns, churning first
            // and calm second.
            const bool comes_round = plain.EscapeValue + dt >= 1.f;
            // A churning stretch picks a new frame time in about one of 8 frames. A calm one does
            // so in one of 400, or in one of 3 when the second is about to complete, which is
            // where a sleep planned on the old frame time would wake too early or too late. A
            // frame time of 0 is among the choices.
            if (draw(calm ? 400 : 8) == 0 || (calm && comes_round && draw(3) == 0))
                dt = std::vector<float>{kFrame, 1.f / 30.f, 0.05f, 0.f}[draw(4)];
            // Hides or shows the column in about one of 150 frames. This comes before "ticks" is
            // read, so a change already counts for the frame about to run.
            if (draw(150) == 0) left.SetActive(!left.ActiveSelf());
            // A dot that changes only shows a refresh when it is told the other state.
            fund.HasReminder = !dot.ActiveSelf();
            const bool before = dot.ActiveSelf();
            const bool ticks = left.ActiveSelf();
            clock.Advance(static_cast<std::uint64_t>(dt * 1000));
            RunFrames(1, dt);
            // While the column is hidden the model is not ticked at all, so its count stands still
            // and goes on from the same value later. The button's count must do the same.
            const bool refreshed = ticks && plain.Tick(dt, true);
            refreshes += refreshed;
            // The reminder differs from the dot in each frame, so a refresh must flip the dot and
            // a frame without one must leave it. A refresh that comes one frame early or late
            // fails here.
            ASSERT_EQ(dot.ActiveSelf(), refreshed ? !before : before) << "frame " << frame;
        }
        // Makes sure that the loop saw refreshes at all; a button that stayed hidden would
        // otherwise pass the comparison with nothing tested.
        EXPECT_GT(refreshes, 20);
        // The next seed needs a shown column and a new button with its count at zero. The frame
        // after Destroy lets the old one go, so the next refresh of the columns finds no button
        // for the fund and makes one.
        left.SetActive(true);
        engine::Destroy(button);
        RunFrames(1, kFrame);
    }
}

TEST_F(ActivityUi, AnEntryButtonWithoutAnActivityOrOptionalNodesStaysQuiet) {
    // The template is stored under its full path, while Create is given the part after
    // "Prefab/UI/". It has neither a TimeNode nor a ReminderSign.
    templates["Prefab/UI/Test/BareButton"] = R"({"name": "BareButton", "components": [
        {"type": "RectTransform", "properties": {"size": [100, 100]}}, {"type": "Image"}, {"type": "Button"}]})";
    auto* bare = vexa::BaseUI::Create<ActivityEntryUI>(std::string("Test/BareButton"), &left, *ui, nullptr);
    ASSERT_NE(bare, nullptr);
    bare->Init(nullptr);
    analytics.ClearEvents();
    Tap(PathOf(bare->GetObject()));
    // Long enough for refreshes to happen, so an entry that took "no activity" for "run over"
    // would have removed itself by now.
    Play(2.f);
    EXPECT_TRUE(ActivityEvents().empty());
    EXPECT_EQ(left.ChildCount(), 1) << "no activity, no self-destruction";

    // With an activity but neither countdown nor dot: it still opens and goes.
    auto& windowed = StartWindowed();
    SetRules(windowed, {Rule(1, 5)});
    ASSERT_TRUE(windowed.CheckOpen(false));
    auto* entry = vexa::BaseUI::Create<ActivityEntryUI>(std::string("Test/BareButton"), &right, *ui, nullptr);
    entry->Init(&windowed);
    Tap(PathOf(entry->GetObject()));
    ActivityWindow* window = ui->FindWindow<TestActivityWindow>(std::string(TestActivityWindow::DefaultPrefabPath));
    ASSERT_NE(window, nullptr);
    window->ClickedPlay = true;
    // The enter-level event is recorded as the window goes, so frames have to run before it can be
    // read.
    window->Close();
    Play(1.f);
    EXPECT_EQ(ActivityEvents().back(), "WindowedActivity ACTIVITY_EVENT_MAIN_WINDOW_ENTER_LEVEL");
    // Together with the second before, six seconds have been played against a run of five, so a
    // refresh has found the end and removed the button.
    Play(5.f);
    EXPECT_EQ(right.ChildCount(), 0);
}

TEST_F(ActivityUi, TheStripShowsTheThreeWithMostTimeLeftFirst) {
    // In seconds these are 10'800, 172'800, 1'800, 432'000 and 3'600. The three largest, in
    // falling order, belong to GiftCar, FoodRush and JuniorFund; the list itself is in another
    // order, so the strip has to sort.
    const std::uint64_t lengths[] = {3 * 3600, 2 * 86400, 30 * 60, 5 * 86400, 3600};
    const char* names[] = {"JuniorFundActivity", "FoodRushActivity", "PiggyBankActivity", "GiftCarActivity",
                           "MagicHatActivity"};
    std::vector<InnerActivity*> list;
    for (int i = 0; i < 5; ++i) {
        InnerActivity* kind = manager->FindActivity(names[i]);
        InnerActivityConfig rule = Rule(1, lengths[i]);
        rule.WeekList = {0, 1, 2, 3, 4, 5, 6};
        SetRules(*kind, {rule});
        ASSERT_TRUE(kind->CheckOpen(false));
        list.push_back(kind);
    }
    ActivitySchedulerUI* strip = MakeStrip(list);
    ASSERT_NE(strip, nullptr);
    ASSERT_EQ(strip->Slots().size(), 3u);
    EXPECT_EQ(strip->Slots()[0]->Activity()->ActivityName(), "GiftCarActivity");
    EXPECT_EQ(strip->Slots()[1]->Activity()->ActivityName(), "FoodRushActivity");
    EXPECT_EQ(strip->Slots()[2]->Activity()->ActivityName(), "JuniorFundActivity");
    EXPECT_EQ(Text(strip->Slots()[0]->GetObject(), "TimerGroup/TimerText"), "5d");
    EXPECT_EQ(Text(strip->Slots()[2]->GetObject(), "TimerGroup/TimerText"), "03:00:00");

    // Fewer activities than slots: the rest are hidden.
    ActivitySchedulerUI* short_strip = MakeStrip({list[0]});
    EXPECT_TRUE(short_strip->Slots()[0]->GetObject().ActiveSelf());
    EXPECT_FALSE(short_strip->Slots()[1]->GetObject().ActiveSelf());
    EXPECT_FALSE(short_strip->Slots()[2]->GetObject().ActiveSelf());
}

TEST_F(ActivityUi, ASlotShowsOneDayAsHoursFillsAfterASecondAndHidesAtTheEnd) {
    auto& windowed = StartWindowed();
    windowed.progress = 0.5f;
    windowed.content_template = "Test/SlotContent";
    SetRules(windowed, {Rule(1, 86400)});
    ASSERT_TRUE(windowed.CheckOpen(false));
    auto& fund = *manager->FindActivity("JuniorFundActivity");
    // One second longer than the other run, which tests both sides of the limit: exactly 86'400 s
    // is shown as "24:00:00", and anything in days starts above it, here as "1d".
    SetRules(fund, {Rule(1, 86401)});
    ASSERT_TRUE(fund.CheckOpen(false));

    ActivitySchedulerUI* strip = MakeStrip({&windowed, &fund});
    // The fund has more time left and so takes slot 0, although it was passed second.
    auto& day_slot = *strip->Slots()[1];
    auto& long_slot = *strip->Slots()[0];
    EXPECT_EQ(Text(day_slot.GetObject(), "TimerGroup/TimerText"), "24:00:00");
    EXPECT_EQ(Text(long_slot.GetObject(), "TimerGroup/TimerText"), "1d");
    ASSERT_EQ(windowed.contents.size(), 1u) << "the kind's content panel is made under Content";
    EXPECT_EQ(windowed.contents[0]->GetObject().Parent(), day_slot.GetObject().Find("Content"));

    auto* fill = day_slot.GetObject().Find("ProgressImage")->GetComponent<engine::Image>();
    EXPECT_FLOAT_EQ(fill->FillAmount(), 0.f);
    // The slot takes its target from the kind at its first refresh, a second after it was made.
    // Until then the target is 0 and the fill has nowhere to go.
    Play(0.9f);
    EXPECT_FLOAT_EQ(fill->FillAmount(), 0.f) << "nothing to head for in the first second";
    // Now 1.1 s have been played, so the target is set to 0.5. The fill moves towards it over many
    // frames and is still on its way here; four seconds later it is within 0.01.
    Play(0.2f);
    EXPECT_FLOAT_EQ(day_slot.FinalProgress(), 0.5f);
    const float early = fill->FillAmount();
    EXPECT_GT(early, 0.f);
    EXPECT_LT(early, 0.5f);
    Play(4.f);
    EXPECT_NEAR(fill->FillAmount(), 0.5f, 0.01f);

    // A tap opens the kind's window and records it.
    analytics.ClearEvents();
    Tap(PathOf(*day_slot.GetObject().Find("ScheduleButton")));
    EXPECT_NE(ui->FindWindow<TestActivityWindow>(std::string(TestActivityWindow::DefaultPrefabPath)), nullptr);
    EXPECT_EQ(ActivityEvents(), std::vector<std::string>{"WindowedActivity ACTIVITY_EVENT_MAIN_WINDOW_POPUP"});

    // At the end the slot's refresh closes the run and the slot hides for good.
    clock.Set(Record(windowed, 1)->EndTimestamp());
    Play(1.1f);
    EXPECT_FALSE(day_slot.GetObject().ActiveSelf());
    EXPECT_EQ(Status(windowed, 1), static_cast<int>(Status::TimeEnd));
    // The kind gets another run under a new rule, so it is open again. The slot must stay hidden
    // all the same.
    SetRules(windowed, {Rule(2, 3600)});
    ASSERT_TRUE(windowed.CheckOpen(false));
    Play(2.f);
    EXPECT_FALSE(day_slot.GetObject().ActiveSelf()) << "a strip never re-fills";
}

}  // namespace
}  // namespace game::testing

namespace game::testing {
namespace {

// The level windows' questions, with a battle pass table whose first row adds 15 experience.
class LevelWindowAnswers : public LiveOpsTest {
protected:
    void SetUp() override {
        LiveOpsTest::SetUp();
        // The table has to be replaced before StartManager(), which loads the kinds' rules. The
        // second row's 99 would show up if the wrong row were read.
        overrides["Config/Common/inneractivity"] =
            R"({"BattlePassActivity": [{"AddExp": 15, "Id": 1, "Duration": 3600}, {"AddExp": 99, "Id": 2}]})";
        StartManager();
    }
};

TEST_F(LevelWindowAnswers, OpenKindsAndThePassExperienceFollowTheRuns) {
    LevelActivities& level = services.Get<LevelActivities>();
    EXPECT_FALSE(level.IsFoodRushOpen());
    EXPECT_FALSE(level.IsBattlePassOpen());
    EXPECT_EQ(level.BattlePassLevelExp(), 0) << "only while the pass is open";
    InnerActivityConfig any_day = Rule(1, 3600);
    any_day.WeekList = {0, 1, 2, 3, 4, 5, 6};
    SetRules(*manager->FindActivity("FoodRushActivity"), {any_day});
    SetRules(*manager->FindActivity("BattlePassActivity"), {any_day});
    // The lobby's check is what starts the runs. The level windows' questions only report, so they
    // answered false until now.
    services.Get<LobbyActivities>().CheckActivityOpen();
    EXPECT_TRUE(level.IsFoodRushOpen());
    EXPECT_TRUE(level.IsBattlePassOpen());
    // The rule set by this test names no experience, so the 15 has to come from the table's row.
    EXPECT_EQ(level.BattlePassLevelExp(), 15);
    EXPECT_FALSE(level.IsWeeklyRankOpen());
    modes.Festival = true;
    EXPECT_FALSE(level.IsBattlePassOpen()) << "an ordinary kind is shut in a restaurant mode";
    // The pass still has its run, but the answer follows IsBattlePassOpen() and falls back to 0
    // while the mode hides it.
    EXPECT_EQ(level.BattlePassLevelExp(), 0);
}

TEST_F(LevelWindowAnswers, TheStripIsMadeOnlyForOpenKindsThatWantASlot) {
    engine::Object& node = Layer(vexa::UILayer::Common).CreateChild("ActivityGroup");
    auto& fund = *manager->FindActivity("JuniorFundActivity");
    SetRules(fund, {Rule(1, 3600)});
    ASSERT_TRUE(fund.CheckOpen(false));
    EXPECT_FALSE(services.Get<LevelActivities>().ShowActivityScheduler(*ui, node))
        << "open, but no kind wants a slot yet";
    EXPECT_EQ(node.ChildCount(), 0);

    auto& windowed = StartWindowed();
    SetRules(windowed, {Rule(1, 7200)});
    // Neither kind meets both conditions: the first wants a slot but has no run, the second has a
    // run but wants no slot. ShowScheduler then answers false.
    EXPECT_FALSE(LiveOpsServices::ShowScheduler(*ui, node, {&windowed, &fund})) << "wants a slot, not open";
    ASSERT_TRUE(windowed.CheckOpen(false));
    ASSERT_TRUE(LiveOpsServices::ShowScheduler(*ui, node, {&fund, &windowed}));
    ASSERT_EQ(node.ChildCount(), 1);
    auto* strip = node.Child(0)->GetComponent<ActivitySchedulerUI>();
    ASSERT_NE(strip, nullptr);
    // The fund came first in the list but is left out, so the windowed kind gets the first slot
    // and the second stays hidden.
    EXPECT_EQ(strip->Slots()[0]->Activity(), &windowed);
    EXPECT_FALSE(strip->Slots()[1]->GetObject().ActiveSelf());
    EXPECT_EQ(Text(strip->Slots()[0]->GetObject(), "TimerGroup/TimerText"), "02:00:00");
}

}  // namespace
}  // namespace game::testing

namespace game::testing {
namespace {

TEST_F(ActivityUi, EveryShippedEntryButtonHoldsTheNodesItsButtonReads) {
    for (const ActivityEntryRow& row : LiveOpsServices::EntryRows()) {
        SCOPED_TRACE(std::string(row.TemplatePath));
        ASSERT_NE(manager->FindActivity(row.ActivityName), nullptr) << "a row names one of the kinds";
        // The entry is made without Init, so the test reads the template as shipped: a countdown
        // text that exists and is empty, and a reminder node that can be found.
        auto* entry = vexa::BaseUI::Create<ActivityEntryUI>(std::string(row.TemplatePath), &left, *ui, nullptr);
        ASSERT_NE(entry, nullptr);
        EXPECT_NE(entry->GetObject().GetComponent<engine::Button>(), nullptr);
        EXPECT_EQ(Text(entry->GetObject(), "TimeNode/Text"), "");
        EXPECT_NE(entry->GetObject().Find("ReminderSign"), nullptr);
    }
    // The loop alone would pass on a shorter or empty table. The fixed count catches a lost row,
    // and it has to be changed together with the table.
    EXPECT_EQ(LiveOpsServices::EntryRows().size(), 22u);
}

}  // namespace
}  // namespace game::testing
