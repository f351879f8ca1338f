/*
 * Drives activity kinds through their runs and checks the saved record, the kind's answers and the
 * analytics events after each step. A test gives a kind its rules, asks CheckOpen to start a run,
 * moves the fixture's clock and asks again. Time alone changes nothing: a run ends when a
 * question, a completion, an explicit close or the binding of a save ends it, so the order of
 * clock moves and questions is part of each case. Rule lengths and intervals are in seconds, while
 * the clock and the record's stamps are in milliseconds. The last test leaves the manager out and
 * checks how a rule's data hands back its table row.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "framework/gamedata/inneractivity_config_group.h"
#include "framework/testing/headless_test.h"
#include "game/liveops/tests/live_ops_fixture.h"

namespace game::testing {
namespace {

using Status = InnerActivity::ActivityStatus;
// A record's Status() is compared as an int, so the enum values used most are cast once here.
constexpr int kOpening = static_cast<int>(Status::Opening);
constexpr int kTimeEnd = static_cast<int>(Status::TimeEnd);

class ActivityRuns : public LiveOpsTest {
protected:
    // The manager must run before a test can look up a kind. Events recorded during start-up are
    // cleared last, so a test may compare the whole event list and not just its tail.
    void SetUp() override {
        LiveOpsTest::SetUp();
        StartManager();
        // Collects the names of kinds as the hub reports them opened, apart from the analytics
        // events, so a test can check both channels for the same opening.
        hub->OnActivityOpened.Connect([this](InnerActivity* opened) { opened_events.push_back(opened->ActivityName()); });
        analytics.ClearEvents();
    }
    // Close() does not destroy the window at once, so frames run until the Ref reads as empty,
    // with a bound that turns a stuck window into a failure. The Ref is taken before Close() so
    // that it can see the window go. The caller's pointer must not be used afterwards.
    void CloseAndWait(ActivityWindow& window) {
        engine::Ref<ActivityWindow> alive(&window);
        window.Close();
        EXPECT_TRUE(RunUntil([&] { return !alive; }, 500, kFrame)) << "the window did not close";
    }
    std::vector<std::string> opened_events;
};

TEST_F(ActivityRuns, ARunOpensTimesOutCompletesAndReopensOverTheClock) {
    auto& kind = *manager->FindActivity("JuniorFundActivity");
    // A run of 3600 s spans kHour on the clock. The 600 s interval is the 600'000 ms that the
    // steps below count down to the last millisecond.
    SetRules(kind, {Rule(7, 3600, /*interval*/ 600, /*reopen*/ true)});
    const std::uint64_t start = Now();

    ASSERT_TRUE(kind.CheckOpen(false));
    auto record = Record(kind, 7);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->Status(), kOpening);
    EXPECT_EQ(record->OpenTimes(), 1);
    EXPECT_EQ(record->StartTimestamp(), start);
    EXPECT_EQ(record->EndTimestamp(), start + kHour);
    EXPECT_EQ(opened_events, std::vector<std::string>{"JuniorFundActivity"});
    EXPECT_EQ(ActivityEvents(), std::vector<std::string>{"JuniorFundActivity ACTIVITY_EVENT_OPEN"});

    // Half-way: open, with the time left; a second ask starts nothing new.
    clock.Advance(kHour / 2);
    EXPECT_TRUE(kind.IsOpen());
    EXPECT_EQ(kind.CalculateRemainingSeconds(), 1800);
    // With a run under way CheckOpen answers true without starting another, so its result means "a
    // run is open" and not "a run was opened". The unchanged open count tells the two apart.
    EXPECT_TRUE(kind.CheckOpen(false));
    EXPECT_EQ(record->OpenTimes(), 1);

    // The end passes unnoticed until somebody asks.
    clock.Advance(kHour / 2);
    EXPECT_EQ(record->Status(), kOpening);
    // This question has a side effect: finding no time left, it sets TimeEnd, clears the current
    // activity and sends the close event. The status check before it has to come first to see the
    // record still marked as opening.
    EXPECT_EQ(kind.CalculateRemainingMillisecond(), 0u);
    EXPECT_EQ(record->Status(), kTimeEnd);
    EXPECT_EQ(kind.CurrentActivity(), nullptr);
    EXPECT_EQ(ActivityEvents().back(), "JuniorFundActivity ACTIVITY_EVENT_CLOSE TimeEnd");

    // The interval runs from the end: shut for 600 s, then the same record opens again.
    clock.Advance(599'999);
    // The limit is inclusive: 599'999 ms after the end the kind is still shut, and at 600'000 ms
    // it opens.
    EXPECT_FALSE(kind.CheckOpen(false));
    clock.Advance(1);
    ASSERT_TRUE(kind.CheckOpen(false));
    EXPECT_EQ(Record(kind, 7), record) << "a re-open keeps the rule's record";
    EXPECT_EQ(record->OpenTimes(), 2);

    // Completed without success: counted and stamped, then closed.
    record->SetProgress(5);
    clock.Advance(1000);
    // The argument is the success flag. A failed completion still raises the completed count and
    // sets the completion stamp; it differs only in what IsSuccess() answers.
    kind.CompleteCurrentActivity(false);
    EXPECT_EQ(record->Status(), static_cast<int>(Status::Completed));
    EXPECT_EQ(record->CompletedTimes(), 1);
    EXPECT_EQ(record->CompleteTimestamp(), Now());
    EXPECT_FALSE(record->IsSuccess());
    const auto events = ActivityEvents();
    // Stops the test before events.size() - 2 could wrap around on a shorter list.
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events[events.size() - 2], "JuniorFundActivity ACTIVITY_EVENT_COMPLETED");
    EXPECT_EQ(events.back(), "JuniorFundActivity ACTIVITY_EVENT_CLOSE Completed");

    // The interval runs from the run's planned end, not from its completion; a third run resets the
    // run's fields and keeps the completion history.
    clock.Advance(kHour - 1000 + 599'999);
    EXPECT_FALSE(kind.CheckOpen(false));
    clock.Advance(1);
    ASSERT_TRUE(kind.CheckOpen(false));
    EXPECT_EQ(record->OpenTimes(), 3);
    EXPECT_EQ(record->CompletedTimes(), 1);
    EXPECT_EQ(record->Progress(), 0);
    EXPECT_EQ(record->EndTimestamp(), Now() + kHour);
}

TEST_F(ActivityRuns, TheClockSetBackKeepsTheIntervalShutUntilTheEndPlusTheInterval) {
    auto& kind = *manager->FindActivity("JuniorFundActivity");
    SetRules(kind, {Rule(1, 60, /*interval*/ 3600, true)});
    const std::uint64_t start = Now();
    ASSERT_TRUE(kind.CheckOpen(false));
    clock.Advance(60'000);
    // Asking at the end closes the run while the clock is still right. Without this the record
    // would still be marked as opening when the clock goes back, and the checks below would not be
    // about the interval.
    EXPECT_EQ(kind.CalculateRemainingSeconds(), 0);
    // Back to before the run's end: no time counts as passed.
    clock.Set(start - kDay);
    // The stamps are unsigned, so a plain "now minus end" would wrap to a huge number here and
    // look like an interval long over. The kind has to stay shut instead.
    EXPECT_FALSE(kind.CheckOpen(false));
    clock.Set(start + 60'000 + kHour - 1);
    EXPECT_FALSE(kind.CheckOpen(false));
    // The run ended at start + 60'000, so the interval of 3600 s ends at start + 3'660'000. The
    // wait is tied to that stamp, and the day the clock lost does not shorten or lengthen it.
    clock.Set(start + 60'000 + kHour);
    EXPECT_TRUE(kind.CheckOpen(false));
}

TEST_F(ActivityRuns, LessThanOneSecondLeftCountsAsNotRunning) {
    auto& kind = *manager->FindActivity("JuniorFundActivity");
    SetRules(kind, {Rule(1, 10, 0, /*reopen*/ false), Rule(2, 10)});
    ASSERT_TRUE(kind.CheckOpen(false));
    // Leaves 10'000 - 9'500 = 500 ms, which is zero whole seconds, although the run's end has not
    // been reached.
    clock.Advance(9'500);
    // The open decision looks past the running rule 1 to the next rule that may start.
    EXPECT_TRUE(kind.CheckOpen(false));
    // Status(kind, 2) calls a helper of the fixture, which hides the alias of the same name inside
    // a test. Before "::" the language looks only for types and namespaces, so Status::TimeEnd
    // still means the enum.
    EXPECT_EQ(Status(kind, 2), kOpening);
    EXPECT_EQ(kind.CurrentActivity()->Config.Id, 2);
    // Two records are now marked as opening at once. The status alone therefore does not tell
    // which run is current; CurrentActivity() does.
    EXPECT_EQ(Status(kind, 1), kOpening) << "rule 1 was left as it was";
}

TEST_F(ActivityRuns, FirstRunsIgnoreTheIntervalWhichRunsFromTheLatestEndOfAnyRule) {
    auto& kind = *manager->FindActivity("JuniorFundActivity");
    SetRules(kind, {Rule(1, 60, 3600, true), Rule(2, 60, 3600, true)});
    ASSERT_TRUE(kind.CheckOpen(false));
    EXPECT_EQ(kind.CurrentActivity()->Config.Id, 1);
    // Rule 1 has 50 of its 60 minutes still to wait, so the opening below can come only from rule
    // 2.
    clock.Advance(60'000 + 10 * 60'000);  // rule 1 ended ten minutes ago
    EXPECT_EQ(kind.CalculateRemainingSeconds(), 0);
    ASSERT_TRUE(kind.CheckOpen(false)) << "rule 2 never ran: no interval";
    EXPECT_EQ(kind.CurrentActivity()->Config.Id, 2);
    // Rule 2 opened 660 s after the start and ends at 720 s. Rule 1's own end plus the hour would
    // be 3660 s, but the later end moves the opening to 720 + 3600 = 4320 s. The check one
    // millisecond before that falls well after 3660 s, so it fails if rule 1 looks at its own end
    // only.
    const std::uint64_t end_2 = Record(kind, 2)->EndTimestamp();
    clock.Set(end_2);
    // Ends rule 2's run, so that the next CheckOpen has to decide on a new one.
    EXPECT_EQ(kind.CalculateRemainingSeconds(), 0);
    clock.Set(end_2 + kHour - 1);
    EXPECT_FALSE(kind.CheckOpen(false)) << "rule 1 waits for the later end, rule 2's";
    clock.Set(end_2 + kHour);
    ASSERT_TRUE(kind.CheckOpen(false));
    EXPECT_EQ(kind.CurrentActivity()->Config.Id, 1) << "the first passing rule in list order wins";
}

TEST_F(ActivityRuns, ReopeningFollowsItsFlagItsCompletionLimitAndItsOwnLists) {
    // One row of the table. "completes" chooses how the first run ends, by completion or by time.
    // "reopens" is the answer expected a day later and is not read when the first run does not
    // open.
    struct Case {
        const char* name;
        InnerActivityConfig rule;
        bool completes;
        bool first_opens;
        bool reopens;
    };
    InnerActivityConfig no_reopen = Rule(1, 60, 0, false);
    InnerActivityConfig limit_one = Rule(1, 60, 0, true);
    // The limit counts completions, not runs. One completion uses up a limit of 1 but not a limit
    // of 2, and a run that timed out leaves the count at 0, so the same rule opens again.
    limit_one.CompletedTimesLimit = 1;
    InnerActivityConfig limit_two = limit_one;
    limit_two.CompletedTimesLimit = 2;
    InnerActivityConfig or_empty = Rule(1, 60, 0, true);
    or_empty.OpenTypeList = std::vector<int>{};
    // With no conditions to look at, OR finds none that holds and refuses, while AND finds none
    // that fails and lets the run start.
    or_empty.OpenConditionOr = true;
    InnerActivityConfig and_empty = Rule(1, 60, 0, true);
    and_empty.OpenTypeList = std::vector<int>{};
    // No re-open lists: the open lists are used with the re-open flag, so an empty AND list that
    // opened the first run shuts every re-opening under OR.
    InnerActivityConfig reopen_or = and_empty;
    reopen_or.ReopenConditionOr = true;
    InnerActivityConfig reopen_lists = Rule(1, 60, 0, true);
    // A re-open list of its own replaces the open list for later runs. The first run does not read
    // it, so this rule opens once and is then refused.
    reopen_lists.ReopenTypeList = std::vector<int>{-1};
    const Case cases[] = {
        {"no re-open", no_reopen, false, true, false},
        {"completed once, limit 1", limit_one, true, true, false},
        {"completed once, limit 2", limit_two, true, true, true},
        {"timed out, limit 1", limit_one, false, true, true},
        {"OR over an empty list never starts", or_empty, false, false, false},
        {"AND over an empty list starts", and_empty, false, true, true},
        {"open lists under the re-open OR", reopen_or, false, true, false},
        {"own re-open lists", reopen_lists, false, true, false},
    };
    auto& kind = *manager->FindActivity("JuniorFundActivity");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share rule id 1, so the record left by the case before would turn this case's
        // first run into a re-opening.
        kind.DebugClearActivity();
        SetRules(kind, {c.rule});
        const bool first = kind.CheckOpen(false);
        EXPECT_EQ(first, c.first_opens);
        if (!first) continue;
        if (c.completes)
            kind.CompleteCurrentActivity(true);
        else
            kind.CloseActiviy(Status::TimeEnd);
        // The cases have an interval of 0, so after a day the interval cannot be what keeps a kind
        // shut. The answer rests on the flag, the limit and the lists.
        clock.Advance(kDay);
        EXPECT_EQ(kind.CheckOpen(false), c.reopens);
    }
}

TEST_F(ActivityRuns, AnOpenCapOfOneAllowsTwoRunsAndNoThird) {
    auto& starter = *manager->FindActivity("StarterPackActivity");
    // Re-opening is allowed and there is no interval, so neither can stop the third run. What
    // stops it is the open count: a count equal to the cap still passes, so with a cap of 1 the
    // second run starts at count 1 and the third is refused at count 2.
    SetRules(starter, {Rule(1, 60, 0, true)});
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        ASSERT_TRUE(starter.CheckOpen(false));
        starter.CloseActiviy(Status::TimeEnd);
    }
    EXPECT_EQ(Record(starter, 1)->OpenTimes(), 2);
    EXPECT_FALSE(starter.CheckOpen(false));
    // A refused check leaves the count as it was.
    EXPECT_EQ(Record(starter, 1)->OpenTimes(), 2);
}

TEST_F(ActivityRuns, WeekdaysGateOnlyFirstRunsInTheLocalZone) {
    auto& rush = *manager->FindActivity("FoodRushActivity");
    InnerActivityConfig monday = Rule(1, 60, 0, true);
    // Day 1 is Monday. The 7 is there to show that Sunday is not counted as day seven, so the kind
    // opens only once the local day is Monday.
    monday.WeekList = {1, 7};
    clock.Set(1'700'434'800'000);  // Sunday 23:00 UTC
    clock.SetOffset(0);
    SetRules(rush, {monday});
    EXPECT_FALSE(rush.CheckOpen(false)) << "Sunday: 7 in a week list never matches";
    // Only the zone's offset moves here, not the clock, so the weekday must be worked out from
    // local time.
    clock.SetOffset(2 * kHour);  // Monday 01:00 in the zone
    EXPECT_TRUE(rush.CheckOpen(false));
    rush.CloseActiviy(Status::TimeEnd);

    // An empty week list never starts a first run, yet a rule that ran re-opens on any day.
    InnerActivityConfig never = Rule(2, 60, 0, true);
    rush.DebugClearActivity();
    SetRules(rush, {never});
    EXPECT_FALSE(rush.CheckOpen(false));
    // DebugOpen starts the run in spite of the empty week list. This gives rule 2 a record, and
    // the CheckOpen that follows is then a re-opening.
    ASSERT_TRUE(rush.DebugOpen(never));
    rush.CloseActiviy(Status::TimeEnd);
    EXPECT_TRUE(rush.CheckOpen(false));

    // The plain decision of other kinds does not read the week list.
    auto& fund = *manager->FindActivity("JuniorFundActivity");
    SetRules(fund, {never});
    EXPECT_TRUE(fund.CheckOpen(false));
    // An empty list does fail the week check itself. The fund opened because its decision does not
    // ask, not because empty means any day.
    EXPECT_FALSE(InnerActivity::CheckWeek({}));
}

TEST_F(ActivityRuns, TheModeGateHidesARunWithoutClosingIt) {
    auto& fund = *manager->FindActivity("JuniorFundActivity");
    auto& festival_pack = *manager->FindActivity("FestivalPackActivity");
    auto& christmas_pass = *manager->FindActivity("ChristmasBattlePassActivity");
    auto& special_pack = *manager->FindActivity("SpecialPackActivity");
    for (InnerActivity* kind : std::vector<InnerActivity*>{&fund, &festival_pack, &christmas_pass, &special_pack}) {
        SetRules(*kind, {Rule(1, 60)});
        // The mode is not part of CheckOpen: all four kinds start a run here with no mode set. It
        // is IsOpen that hides the runs whose mode does not fit.
        ASSERT_TRUE(kind->CheckOpen(false));
    }
    EXPECT_TRUE(fund.IsOpen());
    EXPECT_FALSE(festival_pack.IsOpen());
    modes.Festival = true;
    EXPECT_FALSE(fund.IsOpen());
    EXPECT_TRUE(festival_pack.IsOpen());
    EXPECT_FALSE(christmas_pass.IsOpen());
    modes.Festival = false;
    modes.Christmas = true;
    EXPECT_TRUE(christmas_pass.IsOpen());
    EXPECT_FALSE(special_pack.IsOpen());
    modes.Christmas = false;
    modes.Special = true;
    EXPECT_TRUE(special_pack.IsOpen());

    // Expired behind the gate: the run stays as it was until the gate lets the question through.
    clock.Advance(61'000);
    EXPECT_FALSE(fund.IsOpen());
    EXPECT_EQ(Status(fund, 1), kOpening);
    modes.Special = false;
    // IsOpen is false before and after the mode goes off, for two different reasons: first the
    // gate, then the expired run. The record's status shows which one it was, since the expiry is
    // handled only once the gate has let the question through.
    EXPECT_FALSE(fund.IsOpen());
    EXPECT_EQ(Status(fund, 1), kTimeEnd);
    EXPECT_EQ(Status(festival_pack, 1), kOpening);
}

TEST_F(ActivityRuns, BindingAtStartEndsExpiredRunsQuietlyAndKeepsTheLastOpenOne) {
    // Runs saved while the game was closed: the festival restaurant's ended an hour ago, with its
    // pass and pack still open; the fund holds two open runs and one of a rule that is gone.
    const std::uint64_t now = Now();
    // Builds one saved record marked as opening that ends at the given time. Doubled braces are
    // literal braces to Format, and {0} takes the end stamp.
    const auto open_run = [](std::uint64_t end) {
        return platform::Format(R"({{"_status": 1, "_opentimes": 1, "_endtimestamp": {0}}})", end);
    };
    const std::string group = platform::Format(R"({{"_activitydatadict": {{"1": {0}}}}})", open_run(now + kHour));
    // The numbered arguments are used more than once: {1} is the group for both the pass and the
    // pack, and {2} is the record for the fund's rules 1 and 9. Records are keyed by rule id.
    const std::string common = platform::Format(
        R"({{"_activitygroupdatadict": {{
            "FestivalRestaurantActivity": {{"_activitydatadict": {{"1": {0}}}}},
            "FestivalBattlePassActivity": {1},
            "FestivalPackActivity": {1},
            "JuniorFundActivity": {{"_activitydatadict": {{"1": {2}, "2": {3}, "9": {2}}}}}}}}})",
        open_run(now - kHour), group, open_run(now + kHour), open_run(now + 2 * kHour));
    // The kinds' rules (the shipped tables give these kinds none), then the save: its replacement
    // binds every kind as the start-up does.
    manager->FindActivity("FestivalPackActivity")->ConfigList = {Rule(1, 7200)};
    manager->FindActivity("FestivalBattlePassActivity")->ConfigList = {Rule(1, 7200)};
    manager->FindActivity("FestivalRestaurantActivity")->ConfigList = {Rule(1, 7200)};
    // Records are matched to rules by id during the binding, so the rules must be in place before
    // the save arrives. The fund gets none for id 9, and that record ends as ConfigEnd although it
    // has an hour left.
    manager->FindActivity("JuniorFundActivity")->ConfigList = {Rule(1, 7200), Rule(2, 7200)};
    analytics.ClearEvents();
    ASSERT_TRUE(storage->ReplaceStorage(R"({"CommonStorage": )" + common + R"(, "CookStorage": {}})"));

    auto& restaurant = *manager->FindActivity("FestivalRestaurantActivity");
    auto& pass = *manager->FindActivity("FestivalBattlePassActivity");
    auto& pack = *manager->FindActivity("FestivalPackActivity");
    EXPECT_EQ(Status(restaurant, 1), kTimeEnd);
    EXPECT_EQ(restaurant.CurrentActivity(), nullptr);
    // The pass and the pack were saved with an hour to go, so their own time cannot have ended
    // them. The end came from the restaurant.
    EXPECT_EQ(Status(pass, 1), kTimeEnd) << "the restaurant's end ended its pass";
    EXPECT_EQ(Status(pack, 1), kTimeEnd);
    EXPECT_EQ(pass.CurrentActivity(), nullptr);
    for (const std::string& event : ActivityEvents())
        EXPECT_NE(event, "FestivalRestaurantActivity ACTIVITY_EVENT_CLOSE TimeEnd") << "no close event on binding";

    auto& fund = *manager->FindActivity("JuniorFundActivity");
    ASSERT_NE(fund.CurrentActivity(), nullptr);
    EXPECT_EQ(fund.CurrentActivity()->Config.Id, 2) << "the last open record is current";
    EXPECT_EQ(Status(fund, 1), kOpening) << "the other keeps its state";
    EXPECT_EQ(Status(fund, 9), static_cast<int>(Status::ConfigEnd)) << "its rule is gone";
}

TEST_F(ActivityRuns, ARunSavedToEndThisVeryMillisecondIsEndedByTheBindingWithoutACloseEvent) {
    // The festival restaurant's run ends exactly now; its pass and pack run on for an hour.
    const std::uint64_t now = Now();
    const auto open_run = [](std::uint64_t end) {
        return platform::Format(
            R"({{"_activitydatadict": {{"1": {{"_status": 1, "_opentimes": 1, "_endtimestamp": {0}}}}}}})",
            end);
    };
    const std::string common = platform::Format(
        R"({{"_activitygroupdatadict": {{"FestivalRestaurantActivity": {0}, "FestivalBattlePassActivity": {1},
            "FestivalPackActivity": {1}}}}})",
        open_run(now), open_run(now + kHour));
    manager->FindActivity("FestivalPackActivity")->ConfigList = {Rule(1, 7200)};
    manager->FindActivity("FestivalBattlePassActivity")->ConfigList = {Rule(1, 7200)};
    manager->FindActivity("FestivalRestaurantActivity")->ConfigList = {Rule(1, 7200)};
    analytics.ClearEvents();
    ASSERT_TRUE(storage->ReplaceStorage(R"({"CommonStorage": )" + common + R"(, "CookStorage": {}})"));

    auto& restaurant = *manager->FindActivity("FestivalRestaurantActivity");
    EXPECT_EQ(Status(restaurant, 1), kTimeEnd);
    EXPECT_EQ(restaurant.CurrentActivity(), nullptr);
    EXPECT_EQ(Status(*manager->FindActivity("FestivalBattlePassActivity"), 1), kTimeEnd)
        << "its end was handled: it ended its pass";
    // Asks once more after the binding. The end has been dealt with, so this question must not
    // send the close event late; the loop below looks for one with any reason.
    EXPECT_EQ(restaurant.CalculateRemainingMillisecond(), 0u);
    for (const std::string& event : ActivityEvents())
        EXPECT_EQ(event.find("FestivalRestaurantActivity ACTIVITY_EVENT_CLOSE"), std::string::npos) << event;
}

TEST_F(ActivityRuns, MainWindowPopsUpOncePerIntervalAcrossRuns) {
    auto& kind = StartWindowed();
    // A run of two days outlasts the hours that the test steps through, so it does not end before
    // it is closed by hand.
    SetRules(kind, {Rule(1, 2 * 86400, 0, true)});
    ActivityWindow* window = nullptr;
    EXPECT_FALSE(kind.TryPopupMainWindow(window, false)) << "a pop-up starts no run";
    ASSERT_TRUE(kind.CheckOpen(false));
    ASSERT_TRUE(kind.TryPopupMainWindow(window, false));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(Record(kind, 1)->PopupTimes(), 1);
    EXPECT_EQ(Record(kind, 1)->LastPopupTimestamp(), Now());
    // The flag decides which event the closing window leaves: the enter-level event when it is
    // set, and the plain close event otherwise, as the second window shows.
    window->ClickedPlay = true;
    CloseAndWait(*window);
    EXPECT_EQ(ActivityEvents().back(), "WindowedActivity ACTIVITY_EVENT_MAIN_WINDOW_ENTER_LEVEL");

    clock.Advance(kHour);
    EXPECT_FALSE(kind.TryPopupMainWindow(window, false));
    // A refused call sets the caller's pointer to null. It still held the first window, which has
    // been destroyed by now.
    EXPECT_EQ(window, nullptr);
    ASSERT_TRUE(kind.TryPopupMainWindow(window, true)) << "the interval may be ignored";
    CloseAndWait(*window);
    EXPECT_EQ(ActivityEvents().back(), "WindowedActivity ACTIVITY_EVENT_MAIN_WINDOW_CLOSE");
    // Taken at the second, forced pop-up, so the day's wait is measured from there and not from
    // the first one.
    const std::uint64_t last = Now();

    // A new run an hour later still waits out the day since the last pop-up.
    clock.Advance(kHour);
    kind.CloseActiviy(Status::TimeEnd);
    ASSERT_TRUE(kind.CheckOpen(false));
    // The new run does not start the wait afresh: one hour of the day has passed, counted from a
    // pop-up in the run before.
    EXPECT_FALSE(kind.TryPopupMainWindow(window, false));
    clock.Set(last + kDay);
    EXPECT_TRUE(kind.TryPopupMainWindow(window, false));
    const auto events = ActivityEvents();
    // The three are the first pop-up, the forced one and the one after a full day. The refused
    // tries leave no event.
    EXPECT_EQ(std::count(events.begin(), events.end(), "WindowedActivity ACTIVITY_EVENT_MAIN_WINDOW_POPUP auto"), 3);
}

TEST_F(ActivityRuns, NotificationShowsOncePerRunAndAKindWithoutAWindowShowsNothing) {
    auto& kind = StartWindowed();
    SetRules(kind, {Rule(1, 3600, 0, true)});
    ActivityWindow* window = nullptr;
    ASSERT_TRUE(kind.CheckOpen(false));
    ASSERT_TRUE(kind.TryPopupNotificationWindow(window));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(Record(kind, 1)->LastPopupTimestamp(), 0u) << "the notification leaves the pop-up time";
    CloseAndWait(*window);
    EXPECT_FALSE(kind.TryPopupNotificationWindow(window));
    kind.CloseActiviy(Status::TimeEnd);
    ASSERT_TRUE(kind.CheckOpen(false));
    // The first refusal came within the same run. Closing and re-opening is enough to show the
    // notification again, with no time passing on the clock.
    EXPECT_TRUE(kind.TryPopupNotificationWindow(window)) << "a new run shows it again";

    // A kind that opens no window is not shown: no record, no event, nothing for a caller to wait on.
    auto& fund = *manager->FindActivity("JuniorFundActivity");
    SetRules(fund, {Rule(1, 3600)});
    analytics.ClearEvents();
    ASSERT_TRUE(fund.CheckOpen(false));
    // The interval is ignored here, so the refusal can come only from the kind having no window.
    EXPECT_FALSE(fund.TryPopupMainWindow(window, true));
    EXPECT_FALSE(fund.TryPopupNotificationWindow(window));
    // Before these two calls the pointer held the notification window opened above, so null shows
    // that it was cleared.
    EXPECT_EQ(window, nullptr);
    EXPECT_EQ(Record(fund, 1)->PopupTimes(), 0);
    EXPECT_EQ(ActivityEvents(), std::vector<std::string>{"JuniorFundActivity ACTIVITY_EVENT_OPEN"});
}

}  // namespace
}  // namespace game::testing

namespace game::testing {
namespace {

class InnerActivityDataTest : public vexa::testing::HeadlessTest {};

// The row is held by address and not copied, as the pointer comparison shows. It is declared
// before the data and so outlives it. A request for another type gives null and a log line, which
// names rule 0, the id left in the data's own Config, and not the row's 3.
TEST_F(InnerActivityDataTest, AnswersTheRuleRowAsItsOwnTypeOnly) {
    vexa::JuniorFundActivityConfig row;
    row.Id = 3;
    InnerActivityData data;
    EXPECT_EQ(data.OriginConfig<vexa::JuniorFundActivityConfig>(), nullptr) << "no row";
    data.Config.SetOriginConfig(&row);
    EXPECT_EQ(data.OriginConfig<vexa::JuniorFundActivityConfig>(), &row);
    EXPECT_EQ(data.OriginConfig<vexa::FoodRushActivityConfig>(), nullptr) << "another row type";
    EXPECT_TRUE(log.Contains("InnerActivityData: rule 0 holds a row of another type"));
}

}  // namespace
}  // namespace game::testing
