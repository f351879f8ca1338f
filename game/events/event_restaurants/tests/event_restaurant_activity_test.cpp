/*
 * Tests when the restaurant events open, how long a run lasts, and what its end does to the pass,
 * the pack and the save. A typical test sets the clock and tables first, then calls StartGame,
 * because the seasonal windows are fixed from the year at that moment; next it raises the player's
 * level and calls CheckOpen to open a run. RestartEngine stands for a new start of the game on the
 * same save. Expected times are written as UTC dates, so they can be checked against the windows
 * by hand.
 */
#include "game/events/event_restaurants/event_restaurant_activity.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "game/events/event_restaurants/event_restaurant_windows.h"
#include "game/events/event_restaurants/tests/event_restaurant_fixture.h"
#include "game/model/zarn_manager.h"
#include "game/model/zarn_restaurant.h"

namespace game::testing {
namespace {

// The test clock counts in milliseconds, while the windows and durations count in seconds.
constexpr std::uint64_t kSecond = 1000;
constexpr std::int32_t kUnlockLevel = 1013;  // the shipped rows' level

using Status = InnerActivity::ActivityStatus;

// The festival and Christmas windows at their edges, in UTC: a run opens only strictly inside.
struct WindowCase {
    // This becomes the last part of the test's name, so it must be unique and hold only letters,
    // digits and underscores.
    const char* name;
    bool christmas;
    // The moment of the check, in UTC milliseconds.
    std::uint64_t at;
    bool opens;
};

class SeasonalWindows : public EventRestaurantTest, public ::testing::WithParamInterface<WindowCase> {};

TEST_P(SeasonalWindows, ARunOpensOnlyStrictlyInsideTheYearsWindow) {
    const WindowCase& c = GetParam();
    clock.Set(UtcMs(2026, 3, 1));  // the game starts in 2026: the 2026 windows
    StartGame();
    // The level condition is met in every case, so the window alone decides the outcome.
    Cook().SetRealMaxLevel(kUnlockLevel);
    clock.Set(c.at);
    // Both arms are cast to the shared base because the conditional operator needs one common
    // type.
    SeasonalRestaurantActivity& event = c.christmas
                                            ? static_cast<SeasonalRestaurantActivity&>(ChristmasEvent())
                                            : static_cast<SeasonalRestaurantActivity&>(FestivalEvent());
    // CheckOpen reports whether it opened a run, and IsOpen must then agree with it.
    EXPECT_EQ(event.CheckOpen(false), c.opens);
    EXPECT_EQ(event.IsOpen(), c.opens);
}

// The cases sit on both sides of each edge, one second apart: 15 October 00:00:00 is still closed
// and 00:00:01 opens, while 7 November 07:59:59 opens and 08:00:00 does not. The Christmas end
// falls in 2027 although the window belongs to 2026.
INSTANTIATE_TEST_SUITE_P(
    Edges, SeasonalWindows,
    ::testing::Values(WindowCase{"festival_start", false, UtcMs(2026, 10, 15), false},
                      WindowCase{"festival_after_start", false, UtcMs(2026, 10, 15) + kSecond, true},
                      WindowCase{"festival_before_end", false, UtcMs(2026, 11, 7, 7, 59, 59), true},
                      WindowCase{"festival_end", false, UtcMs(2026, 11, 7, 8), false},
                      WindowCase{"christmas_start", true, UtcMs(2026, 12, 15), false},
                      WindowCase{"christmas_after_start", true, UtcMs(2026, 12, 15) + kSecond, true},
                      WindowCase{"christmas_new_years_morning", true, UtcMs(2027, 1, 1, 7, 59, 59), true},
                      WindowCase{"christmas_end", true, UtcMs(2027, 1, 1, 8), false},
                      WindowCase{"christmas_in_the_festival", true, UtcMs(2026, 10, 20), false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EventRestaurantTest, TheWindowsAreTheYearsDatesInUtcWhateverTheLocalZone) {
    clock.SetOffset(-10 * 3'600'000);  // ten hours behind UTC: still 2026 locally
    // Locally this is 31 May 14:00, so the year is 2026 in both zones and a shifted edge could
    // only come from using local time for the dates.
    clock.Set(UtcMs(2026, 6, 1));
    StartGame();
    EXPECT_EQ(FestivalEvent().WindowStartSeconds() * 1000, static_cast<std::int64_t>(UtcMs(2026, 10, 15)));
    EXPECT_EQ(FestivalEvent().WindowEndSeconds() * 1000, static_cast<std::int64_t>(UtcMs(2026, 11, 7, 8)));
    EXPECT_EQ(ChristmasEvent().WindowStartSeconds() * 1000, static_cast<std::int64_t>(UtcMs(2026, 12, 15)));
    EXPECT_EQ(ChristmasEvent().WindowEndSeconds() * 1000, static_cast<std::int64_t>(UtcMs(2027, 1, 1, 8)));
    ASSERT_EQ(FestivalEvent().ConfigList.size(), 1u);
    // 23 * 86400 + 8 * 3600 = 2016000 seconds, from 15 October 00:00 to 7 November 08:00.
    EXPECT_EQ(FestivalEvent().ConfigList.front().OpenDuration, 2'016'000u) << "23 days 8 hours";
    // 17 * 86400 + 8 * 3600 = 1497600 seconds, from 15 December 00:00 to 1 January 08:00.
    EXPECT_EQ(ChristmasEvent().ConfigList.front().OpenDuration, 1'497'600u) << "17 days 8 hours";
    EXPECT_EQ(FestivalEvent().ConfigList.front().Id, ChristmasEvent().ConfigList.front().Id)
        << "one shared row";
}

TEST_F(EventRestaurantTest, AWindowPast2038OpensAndRunsItsFullLength) {
    clock.Set(UtcMs(2040, 1, 10));
    StartGame();
    // This makes sure the test really works with a start that 32 signed bits cannot hold.
    ASSERT_GT(FestivalEvent().WindowStartSeconds(), std::numeric_limits<std::int32_t>::max());
    Cook().SetRealMaxLevel(kUnlockLevel);
    clock.Set(UtcMs(2040, 10, 20, 12));
    ASSERT_TRUE(FestivalEvent().CheckOpen(false));
    // 20 October 12:00 plus 23 days 8 hours is 12 November 20:00, the same length as in a year
    // before 2038.
    EXPECT_EQ(FestivalEvent().CurrentActivity()->Storage->EndTimestamp(), UtcMs(2040, 11, 12, 20));
}

TEST_F(EventRestaurantTest, ARunLastsItsFullLengthFromWhenItOpenedNotUntilTheWindowsEnd) {
    clock.Set(UtcMs(2026, 3, 1));
    StartGame();
    // The clock is inside the window from here on, so the level alone keeps the first check from
    // opening a run.
    clock.Set(UtcMs(2026, 10, 20, 12));
    EXPECT_FALSE(FestivalEvent().CheckOpen(false)) << "below the unlock level";
    Cook().SetRealMaxLevel(kUnlockLevel);
    ASSERT_TRUE(FestivalEvent().CheckOpen(false)) << "reached during the window: opens at the next check";
    // The length counts from the opening: 20 October 12:00 plus 23 days 8 hours passes the
    // window's end on 7 November by more than five days.
    EXPECT_EQ(FestivalEvent().CurrentActivity()->Storage->EndTimestamp(), UtcMs(2026, 11, 12, 20));
    clock.Set(UtcMs(2026, 11, 10));
    EXPECT_TRUE(FestivalEvent().IsOpen()) << "past the window's end, still within its run";
}

TEST_F(EventRestaurantTest, StartedOnNewYearsMorningTheChristmasEventLooksAtNextDecember) {
    clock.Set(UtcMs(2026, 12, 20));
    StartGame();
    Cook().SetRealMaxLevel(kUnlockLevel);
    ASSERT_TRUE(ChristmasEvent().CheckOpen(false));
    // Opened on 20 December 00:00, the run lasts 17 days 8 hours, until 6 January 08:00, so the
    // restart below falls inside it.
    const std::uint64_t end = ChristmasEvent().CurrentActivity()->Storage->EndTimestamp();

    // Started again on 1 January before 08:00 UTC: the run opened earlier goes on to its own end...
    clock.Set(UtcMs(2027, 1, 1, 5));
    RestartEngine();
    // The year is now 2027, so the event looks at the window from 15 December 2027.
    EXPECT_EQ(ChristmasEvent().WindowStartSeconds() * 1000, static_cast<std::int64_t>(UtcMs(2027, 12, 15)));
    ASSERT_NE(ChristmasEvent().CurrentActivity(), nullptr);
    EXPECT_EQ(ChristmasEvent().CurrentActivity()->Storage->EndTimestamp(), end);
    // ...but once it is over no new run opens, although last December's window has not ended yet.
    ChristmasEvent().DebugClose();
    // At 05:00 the window of December 2026 would still have three hours left, but the event tests
    // only the 2027 window it computed at this start.
    EXPECT_FALSE(ChristmasEvent().CheckOpen(false));
}

TEST_F(EventRestaurantTest, OpeningARunOpensItsPackAndEndingItEndsThePassAndPackAndWipesItsLevels) {
    clock.Set(UtcMs(2026, 10, 20));
    StartGame();
    Cook().SetRealMaxLevel(kUnlockLevel);
    ASSERT_TRUE(FestivalEvent().CheckOpen(false));
    EXPECT_NE(FestivalPack().CurrentActivity(), nullptr) << "opened whatever the pack's own conditions";
    EXPECT_EQ(ChristmasPack().CurrentActivity(), nullptr);
    // The mode is on only while the pass opens, and is switched off again before the event is
    // closed.
    festival->SetFestivalMode(true);
    ASSERT_TRUE(FestivalPass().CheckOpen(false)) << "the pass opens by its own rule in the festival mode";
    festival->SetFestivalMode(false);
    // Both events get saved progress, so that the wipe can be seen to reach the festival's and
    // leave the Christmas one's alone.
    Cook().SetHasShowFestivalUnlook(true);
    Cook().PassedFestivalLevels().Set(1, true);
    Cook().PassedShowFestivalLevels().Set(1, true);
    Cook().PassedChristmasLevels().Set(1, true);
    Cook().SetHasShowChristmasUnlook(true);

    // Ending the run must carry through to the pass, the pack and the save without any further
    // call.
    FestivalEvent().DebugClose();
    EXPECT_EQ(FestivalPass().CurrentActivity(), nullptr);
    EXPECT_EQ(Status(FestivalPass(), FestivalPass().ConfigList.front().Id), StatusOf(Status::TimeEnd));
    EXPECT_EQ(Status(FestivalPack(), FestivalPack().ConfigList.front().Id), StatusOf(Status::TimeEnd));
    EXPECT_FALSE(Cook().HasShowFestivalUnlook());
    EXPECT_EQ(Cook().PassedFestivalLevels().Count(), 0);
    EXPECT_EQ(Cook().PassedShowFestivalLevels().Count(), 0);
    // The Christmas event's progress is its own.
    EXPECT_EQ(Cook().PassedChristmasLevels().Count(), 1);
    EXPECT_TRUE(Cook().HasShowChristmasUnlook());
    // With level 1 marked as passed, only a wipe that also reaches the level objects makes level 1
    // the current one again.
    ZarnRestaurant* restaurant = zarn->GetRestaurant(201);
    ASSERT_NE(restaurant, nullptr);
    ASSERT_NE(restaurant->GetCurrentFestivalLevel(), nullptr);
    EXPECT_EQ(restaurant->GetCurrentFestivalLevel()->GetConfig().id, 1)
        << "the level objects follow the save";
}

TEST_F(EventRestaurantTest, ARunEndingInsideTheEventWorldEndsThePassAndPackAsSoonAsItIsNoticed) {
    clock.Set(UtcMs(2026, 10, 20));
    StartGame();
    Cook().SetRealMaxLevel(kUnlockLevel);
    ASSERT_TRUE(FestivalEvent().CheckOpen(false));
    festival->SetFestivalMode(true);
    ASSERT_TRUE(FestivalPass().CheckOpen(false));
    // Having a run and being open are different things: the run goes on here, yet the event
    // reports itself closed while its mode is on.
    EXPECT_FALSE(FestivalEvent().IsOpen()) << "the event itself is closed in its own mode";
    // The run opened on 20 October 00:00 and ended on 12 November 08:00, so it is long over by
    // now.
    clock.Set(UtcMs(2026, 12, 1));
    // Asking for the remaining time is what notices the end, so this call has to come before the
    // checks on the pass and the pack.
    EXPECT_EQ(FestivalEvent().CalculateRemainingMillisecond(), 0u);
    EXPECT_EQ(FestivalPass().CurrentActivity(), nullptr);
    EXPECT_EQ(FestivalPack().CurrentActivity(), nullptr);
    EXPECT_TRUE(festival->IsFestivalMode()) << "the mode lasts until the player leaves";
}

TEST_F(EventRestaurantTest, ANewIdOfTheRowEndsTheOldRunWithoutItsCloseSoThePassPackAndSaveStay) {
    clock.Set(UtcMs(2026, 10, 20));
    StartGame();
    Cook().SetRealMaxLevel(kUnlockLevel);
    ASSERT_TRUE(FestivalEvent().CheckOpen(false));
    // This progress must survive, which shows that the wipe belongs to the close and not to any
    // end of a run.
    Cook().PassedFestivalLevels().Set(3, true);
    Cook().SetHasShowFestivalUnlook(true);
    // The row's id changes from 1 to 9 and the tables are loaded again, so the saved run no longer
    // has a row of its own.
    SetActivityRow("FestivalRestaurantActivity", {{"Id", 9}, {"UnlockLevel", kUnlockLevel}});
    RestartEngine(/*reload_tables=*/true);
    // The status differs from the TimeEnd of a run that was closed, which tells the two ways of
    // ending apart.
    EXPECT_EQ(Status(FestivalEvent(), 1), StatusOf(Status::ConfigEnd));
    EXPECT_EQ(Cook().PassedFestivalLevels().Count(), 1);
    EXPECT_TRUE(Cook().HasShowFestivalUnlook());
    EXPECT_NE(FestivalPack().CurrentActivity(), nullptr) << "the pack was not ended";
}

TEST_F(EventRestaurantTest, TheSpecialEventOpensOnceAtItsLevelAndAWipeEndsItForGood) {
    // The row has id 5 and a run of 3600 seconds, and is set before StartGame so that the game
    // starts with it.
    SetSpecialRow(5, 3600);
    StartGame();
    EXPECT_FALSE(SpecialEvent().CheckOpen(false)) << "below its level";
    Cook().SetRealMaxLevel(kUnlockLevel);
    ASSERT_TRUE(SpecialEvent().CheckOpen(false));
    EXPECT_EQ(SpecialEvent().CalculateRemainingSeconds(), 3600);
    EXPECT_NE(SpecialPack().CurrentActivity(), nullptr) << "the special pack opens with it";
    Cook().PassedSpecialLevels().Set(1, true);
    Cook().SetHasShowSpecialUnlook(true);
    // The clock moves exactly to the run's end, which already counts as over.
    clock.Advance(3600 * kSecond);
    EXPECT_FALSE(SpecialEvent().IsOpen());
    EXPECT_EQ(Status(SpecialEvent(), 5), StatusOf(Status::TimeEnd));
    EXPECT_EQ(SpecialPack().CurrentActivity(), nullptr);
    EXPECT_EQ(Cook().PassedSpecialLevels().Count(), 0) << "the special level progress is wiped";
    EXPECT_FALSE(Cook().HasShowSpecialUnlook());
    EXPECT_FALSE(SpecialEvent().CheckOpen(false)) << "a configuration id runs once";
    ASSERT_NE(zarn->GetRestaurant(101), nullptr);
    // Level 1 was marked as passed above, so its being current again shows that the level objects
    // were reset with the save.
    EXPECT_EQ(zarn->GetRestaurant(101)->GetCurrentSpecialLevel()->GetConfig().id, 1);

    // Only the id differs from the first row, so the id alone makes the new run possible.
    SetSpecialRow(6, 3600);
    RestartEngine(/*reload_tables=*/true);
    EXPECT_TRUE(SpecialEvent().CheckOpen(false)) << "a new id in the first row opens a new run";
}

TEST_F(EventRestaurantTest, WhileAnyModeIsOnEveryRestaurantEventIsClosed) {
    SetSpecialRow(5, 3600);
    clock.Set(UtcMs(2026, 10, 20));
    StartGame();
    Cook().SetRealMaxLevel(kUnlockLevel);
    // Both runs are opened before any mode is switched on, so the closed state below comes from
    // the modes and not from missing runs.
    ASSERT_TRUE(FestivalEvent().CheckOpen(false));
    ASSERT_TRUE(SpecialEvent().CheckOpen(false));
    // The managers are cast to their common base because the braced list needs a single element
    // type.
    for (EventRestaurantManager* mode :
         {static_cast<EventRestaurantManager*>(special), static_cast<EventRestaurantManager*>(festival),
          static_cast<EventRestaurantManager*>(christmas)}) {
        SCOPED_TRACE(mode->curWorldId);
        // Switching all modes off first leaves exactly one mode on in each turn.
        services.Get<RestaurantModes>().SwitchOffModes();
        if (mode == special) special->SetSpecialMode(true);
        if (mode == festival) festival->SetFestivalMode(true);
        // The Christmas manager's switch is named SetFestivalMode as well.
        if (mode == christmas) christmas->SetFestivalMode(true);
        EXPECT_FALSE(FestivalEvent().IsOpen());
        EXPECT_FALSE(SpecialEvent().IsOpen());
        ActivityWindow* window = reinterpret_cast<ActivityWindow*>(1);
        EXPECT_FALSE(FestivalEvent().TryPopupNotificationWindow(window)) << "no pop-up in any mode";
    }
    services.Get<RestaurantModes>().SwitchOffModes();
    // The run was only hidden by the modes, so it is open again once they are off.
    EXPECT_TRUE(FestivalEvent().IsOpen());
}

TEST_F(EventRestaurantTest, TheEntryShowsTheInvitationUntilPlayWasPressedAndThenEntersTheWorld) {
    SetSpecialRow(5, 3600);
    StartGame();
    Cook().SetRealMaxLevel(kUnlockLevel);
    ASSERT_TRUE(SpecialEvent().CheckOpen(false));
    ActivityWindow* invitation = SpecialEvent().OpenMainWindow();
    ASSERT_NE(dynamic_cast<SpecialRestaurantWindow*>(invitation), nullptr);
    // Showing the invitation must not change the scene.
    EXPECT_TRUE(routes.empty());
    invitation->Close();
    // Closing takes some frames, so they are run until the window is gone before the entry is
    // tried again.
    RunUntil([&] { return !IsOpen<SpecialRestaurantWindow>(); }, 120, kFrame);

    // The flag is set directly in place of a press on the play button.
    Cook().SetHasShowSpecialUnlook(true);
    // World 1 is where the player comes from, so the change to 101 below is the entry's doing.
    Cook().SetCurWorldId(1);
    // Null is the expected result here, not a failure: the event's world was entered and no window
    // opened.
    EXPECT_EQ(SpecialEvent().OpenMainWindow(), nullptr);
    EXPECT_EQ(routes, (std::vector<std::string>{"lobby"}));
    EXPECT_TRUE(special->IsSpecialMode());
    EXPECT_EQ(Cook().CurWorldId(), 101);
}

TEST_F(EventRestaurantTest, TheInvitationPopsUpOncePerStartAndNeverOnceShown) {
    clock.Set(UtcMs(2026, 10, 20));
    StartGame();
    Cook().SetRealMaxLevel(kUnlockLevel);
    ActivityWindow* window = nullptr;
    EXPECT_FALSE(FestivalEvent().TryPopupNotificationWindow(window))
        << "no run yet: the engine opens it first";
    ASSERT_TRUE(FestivalEvent().CheckOpen(false));
    ASSERT_TRUE(FestivalEvent().TryPopupNotificationWindow(window));
    EXPECT_NE(dynamic_cast<FestivalRestaurantWindow*>(window), nullptr);
    EXPECT_TRUE(FestivalEvent().hasPop);
    window->Close();
    RunUntil([&] { return !IsOpen<FestivalRestaurantWindow>(); }, 120, kFrame);
    EXPECT_FALSE(FestivalEvent().TryPopupNotificationWindow(window)) << "once per start";
    // hasPop starts anew with the engine while the shown flag stays in the save, so a restart
    // brings back the pop-up only for a player who has not pressed play.
    RestartEngine();
    EXPECT_FALSE(FestivalEvent().hasPop);
    EXPECT_TRUE(FestivalEvent().TryPopupNotificationWindow(window))
        << "closed without playing: again next start";
    window->Close();
    RunUntil([&] { return !IsOpen<FestivalRestaurantWindow>(); }, 120, kFrame);
    Cook().SetHasShowFestivalUnlook(true);
    // The restart clears hasPop, so only the saved flag can hold the pop-up back here.
    RestartEngine();
    EXPECT_FALSE(FestivalEvent().TryPopupNotificationWindow(window)) << "never after play was pressed";
}

TEST_F(EventRestaurantTest, TheSchedulerSlotShowsTheEventsTemplateAndAnUnmovedProgress) {
    clock.Set(UtcMs(2026, 10, 20));
    StartGame();
    EXPECT_TRUE(ChristmasEvent().IsShowScheduler());
    // The Christmas event has no run in October, which covers the case without a current activity.
    EXPECT_FLOAT_EQ(ChristmasEvent().SchedulerProgress(), 0.f) << "no run";
    std::string shown;
    // The callback gets the template's path, which is all this test looks at.
    ChristmasEvent().InitSchedulerUI([&](const std::string& path, auto) { shown = path; });
    EXPECT_EQ(shown, "Activity/FestivalRestaurant2/FestivalRestaurantScheduler");
    Cook().SetRealMaxLevel(kUnlockLevel);
    ASSERT_TRUE(FestivalEvent().CheckOpen(false));
    struct Case {
        int progress;
        float fill;
    };
    // The fill does not simply grow with the progress: it is full at 3, falls back to a sixth at
    // 4, reaches half at 6 and is full again at 7.
    for (const Case& c : {Case{0, 0.f}, Case{3, 1.f}, Case{4, 1.f / 6.f}, Case{6, 0.5f}, Case{7, 1.f}}) {
        FestivalEvent().CurrentActivity()->Storage->SetProgress(c.progress);
        EXPECT_FLOAT_EQ(FestivalEvent().SchedulerProgress(), c.fill) << c.progress;
    }
    EXPECT_FALSE(FestivalEvent().HasReminder);
}

TEST_F(EventRestaurantTest, WithoutARowTheEventsNeverOpenAndSaySo) {
    // Both tables exist but are empty, and are put in place before StartGame reads them.
    overrides["Config/Common/inneractivity"] =
        R"({"FestivalRestaurantActivity": [], "SpecialRestaurantActivity": []})";
    clock.Set(UtcMs(2026, 10, 20));
    StartGame();
    // Date and level would allow the festival run, so the empty table is what keeps it closed.
    Cook().SetRealMaxLevel(kUnlockLevel);
    EXPECT_FALSE(FestivalEvent().CheckOpen(false));
    EXPECT_FALSE(SpecialEvent().CheckOpen(false));
    EXPECT_TRUE(log.Contains("the FestivalRestaurantActivity table has no row"));
    EXPECT_TRUE(log.Contains("the SpecialRestaurantActivity table has no row"));
}

}  // namespace
}  // namespace game::testing
