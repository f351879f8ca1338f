/*
 * Drives the ads manager through the AdsTest fixture and checks what it shows, refuses, counts and
 * reports. Two tables of cases put the save, the purchases or the SDK into one state and name the
 * gate that must answer, told apart by its log line. The single tests after them follow a show
 * from the call to its callbacks, counters, revenue rows, attribution events and the scene's
 * music. Frames lets the desktop SDK deliver its events, while Pass lets seconds go by for
 * cooldowns and for the block a video puts on interstitials. Settings of the SDK made before
 * StartAds shape the first loads too; made after it, they reach only later ones.
 */
#include "game/store/ads/logic_ads_manager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "framework/audio/audio_manager.h"
#include "framework/gamedata/ads_config_group.h"
#include "framework/scenes/base_loading_scene.h"
#include "framework/scenes/base_scene.h"
#include "framework/scenes/scene_manager.h"
#include "framework/ui/common_window.h"
#include "game/store/ads/tests/ads_fixture.h"

namespace game {
namespace {

using testing::AdsTest;
using Placement = LogicRewardedVideoPlacement;
using Interstitial = LogicInterstitialPlacement;

// ---- the rewarded gates ----

struct RewardedCase {
    // Becomes the suffix of the test's name, so it must be unique in the table and hold only
    // letters, digits and underscores, as gtest demands.
    const char* name;
    // May be null, for a case that needs nothing beyond StartAds.
    std::function<void(AdsTest&)> set_up;
    Placement placement;
    // The one answer expected of both the readiness query and the show.
    bool shown;
    const char* line;  // the line the attempt logs
};

// Joins the fixture with the parameter, so that a case's set_up gets the running test itself and
// can reach its clock, counters and SDK.
class RewardedGates : public AdsTest, public ::testing::WithParamInterface<RewardedCase> {};

TEST_P(RewardedGates, PassInTheirOrderAndLogTheOneThatFails) {
    const RewardedCase& c = GetParam();
    StartAds();
    if (c.set_up) c.set_up(*this);
    // Drops what StartAds and set_up logged: several cases show a video of their own first, and
    // the expected line has to come from the calls below.
    log.Clear();
    // Asked before the show, because a show uses up an ad and would change the state that the
    // query looks at.
    EXPECT_EQ(ads->IsRewardedVideoReady(c.placement), c.shown);
    EXPECT_EQ(ads->TryShowRewardedVideo(c.placement, nullptr, nullptr), c.shown);
    EXPECT_TRUE(Logged(c.line)) << c.line;
}

// The cases write timestamps as offsets from the test's own clock, in milliseconds, so the
// cooldown cases hold whatever date the clock stands at.
const auto now_ms = [](AdsTest& t) { return t.Now(); };

// GameWin's row has a cooldown of 30 s, and its edge is tested from both sides: a last view 29'999
// ms ago refuses, 30'000 ms ago passes. A last view an hour in the future passes as well, so a
// clock set back does not lock the player out. "failed, ..." in a line means that a gate refused;
// "Result False" means that the gates let it through and the SDK had no ad to show.
INSTANTIATE_TEST_SUITE_P(
    Gates, RewardedGates,
    ::testing::Values(
        RewardedCase{"open", nullptr, Placement::GameWin, true, "TryShowRewardedVideo: GameWin Result True"},
        RewardedCase{"no_row", nullptr, Placement::SpinInsteadCoin, false,
                     "TryShowRewardedVideo: SpinInsteadCoin failed, Not Find Config"},
        RewardedCase{"locked", nullptr, Placement::MainScene, false,
                     "TryShowRewardedVideo: MainScene failed, Not Unlocked"},
        RewardedCase{"unlocked_by_its_level", [](AdsTest& t) { t.WinUpTo(1012); }, Placement::MainScene, true,
                     "TryShowRewardedVideo: MainScene Result True"},
        RewardedCase{"cooling_down",
                     [](AdsTest& t) { t.Counter("ADS_RV_3")->SetLastPopupTimestamp(now_ms(t) - 29'999); },
                     Placement::GameWin, false, "TryShowRewardedVideo: GameWin failed, Not Cooldown"},
        RewardedCase{"cooled_down",
                     [](AdsTest& t) { t.Counter("ADS_RV_3")->SetLastPopupTimestamp(now_ms(t) - 30'000); },
                     Placement::GameWin, true, "TryShowRewardedVideo: GameWin Result True"},
        RewardedCase{"clock_set_back",
                     [](AdsTest& t) { t.Counter("ADS_RV_3")->SetLastPopupTimestamp(now_ms(t) + 3'600'000); },
                     Placement::GameWin, true, "TryShowRewardedVideo: GameWin Result True"},
        RewardedCase{"daily_cap",
                     [](AdsTest& t) {
                         // A minute is past the 30 s cooldown, which is tested ahead of the cap; a
                         // younger view would log Not Cooldown instead.
                         t.Counter("ADS_RV_3")->SetLastPopupTimestamp(now_ms(t) - 60'000);
                         // Two is GameWin's cap for a day, so a count equal to the cap already
                         // refuses.
                         t.Counter("ADS_RV_3")->SetPopupTimes(2);
                     },
                     Placement::GameWin, false, "TryShowRewardedVideo: GameWin failed, Not Remain Times"},
        RewardedCase{"max_count_zero", nullptr, Placement::DailyBonus, false,
                     "TryShowRewardedVideo: DailyBonus failed, Not Remain Times"},
        RewardedCase{"remove_ads_bought", [](AdsTest& t) { t.store.RemoveAds = true; }, Placement::GameWin,
                     true, "TryShowRewardedVideo: GameWin Result True"},
        RewardedCase{"member", [](AdsTest& t) { t.membership.Subscribed = true; }, Placement::GameWin, true,
                     "TryShowRewardedVideo: GameWin Result True"},
        RewardedCase{"interstitial_block",
                     [](AdsTest& t) {
                         // Another placement starts the block, so GameWin's own cooldown and count
                         // stay untouched. An ASSERT in here leaves only this lambda, not the test
                         // that called it.
                         ASSERT_TRUE(t.ads->TryShowRewardedVideo(Placement::CloseStore, nullptr, nullptr));
                     },
                     Placement::GameWin, true, "TryShowRewardedVideo: GameWin Result True"},
        RewardedCase{"no_fill",
                     [](AdsTest& t) {
                         // Set after StartAds, so the ads loaded by then can still be shown and
                         // only the loads that follow them come back empty.
                         t.Sdk().GetSettings().answer.load = platform::DesktopAdsAnswer::Load::NoFill;
                         // Both units shown once, so they load again and find no ad.
                         ASSERT_TRUE(t.ads->TryShowRewardedVideo(Placement::CloseStore, nullptr, nullptr));
                         // Time for the video to run to its end and for its unit to ask for
                         // another ad; the second show needs the first one off the screen.
                         t.Frames(6);
                         ASSERT_TRUE(t.ads->TryShowRewardedVideo(Placement::CloseStore, nullptr, nullptr));
                         t.Frames(6);
                     },
                     Placement::GameWin, false, "TryShowRewardedVideo: GameWin Result False"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- the interstitial gates ----

struct InterstitialCase {
    const char* name;
    std::function<void(AdsTest&)> set_up;
    Interstitial placement;
    // Compared with the row's trigger levels; 0 in the cases where the level plays no part.
    int level_id;
    bool shown;
    const char* line;
};

// The same pairing as for the videos, with a case type of its own because an interstitial is also
// asked for with a level.
class InterstitialGates : public AdsTest, public ::testing::WithParamInterface<InterstitialCase> {};

// Only the show is tested here. The readiness query takes no level, so for the case
// not_a_trigger_level it would rightly give another answer than the show.
TEST_P(InterstitialGates, PassInTheirOrderAndLogTheOneThatFails) {
    const InterstitialCase& c = GetParam();
    StartAds();
    if (c.set_up) c.set_up(*this);
    log.Clear();
    EXPECT_EQ(ads->TryShowInterstitial(c.placement, nullptr, c.level_id), c.shown);
    EXPECT_TRUE(Logged(c.line)) << c.line;
}

// BackToLobby cools down for 120 s: 119'000 ms refuses, and 120'000 ms gets as far as the daily
// cap. LevelCompleted shows at 1012 and 1013 but not at 1011, which its trigger levels leave out.
// A bought RemoveAds stops interstitials though it leaves the videos alone, while a membership
// stops neither kind.
INSTANTIATE_TEST_SUITE_P(
    Gates, InterstitialGates,
    ::testing::Values(
        InterstitialCase{"open", nullptr, Interstitial::BackToLobby, 0, true,
                         "TryShowInterstitial: BackToLobby Result True"},
        InterstitialCase{"after_a_video",
                         [](AdsTest& t) {
                             // The block begins with the show itself: no frame runs between this
                             // call and the interstitial that is refused.
                             ASSERT_TRUE(t.ads->TryShowRewardedVideo(Placement::GameWin, nullptr, nullptr));
                         },
                         Interstitial::BackToLobby, 0, false,
                         "TryShowInterstitial: BackToLobby failed, _interstitial_interval_scheduler != null"},
        InterstitialCase{"block_over",
                         [](AdsTest& t) {
                             // The same start as the case before, so that the 60 s that follow are
                             // the only difference between a refusal and a show.
                             ASSERT_TRUE(t.ads->TryShowRewardedVideo(Placement::GameWin, nullptr, nullptr));
                             t.Pass(60.f);
                         },
                         Interstitial::BackToLobby, 0, true, "TryShowInterstitial: BackToLobby Result True"},
        InterstitialCase{"no_row", nullptr, Interstitial::Background, 0, false,
                         "TryShowInterstitial: Background failed, Not Find Config"},
        InterstitialCase{"locked", nullptr, Interstitial::LevelFailed, 1012, false,
                         "TryShowInterstitial: LevelFailed failed, Not Unlocked"},
        InterstitialCase{
            "cooling_down",
            [](AdsTest& t) { t.Counter("ADS_IS_2")->SetLastPopupTimestamp(now_ms(t) - 119'000); },
            Interstitial::BackToLobby, 0, false, "TryShowInterstitial: BackToLobby failed, Not Cooldown"},
        InterstitialCase{"daily_cap",
                         [](AdsTest& t) {
                             // Exactly the cooldown, the first moment at which that gate opens, so
                             // that the cap behind it is what refuses.
                             t.Counter("ADS_IS_2")->SetLastPopupTimestamp(now_ms(t) - 120'000);
                             t.Counter("ADS_IS_2")->SetPopupTimes(2);
                         },
                         Interstitial::BackToLobby, 0, false,
                         "TryShowInterstitial: BackToLobby failed, Not Remain Times"},
        InterstitialCase{"not_a_trigger_level", nullptr, Interstitial::LevelCompleted, 1011, false,
                         "TryShowInterstitial: LevelCompleted failed, Not Contain TriggerLevel"},
        InterstitialCase{"a_trigger_level", nullptr, Interstitial::LevelCompleted, 1013, true,
                         "TryShowInterstitial: LevelCompleted Result True"},
        InterstitialCase{"remove_ads_bought", [](AdsTest& t) { t.store.RemoveAds = true; },
                         Interstitial::BackToLobby, 0, false,
                         "TryShowInterstitial: BackToLobby failed, IAP RemoveAds"},
        InterstitialCase{"member", [](AdsTest& t) { t.membership.Subscribed = true; },
                         Interstitial::BackToLobby, 0, true, "TryShowInterstitial: BackToLobby Result True"},
        InterstitialCase{
            "no_fill",
            [](AdsTest& t) {
                // One show is enough to run out of interstitials, where the rewarded case needed
                // two.
                t.Sdk().GetSettings().answer.load = platform::DesktopAdsAnswer::Load::NoFill;
                // LevelCompleted rather than BackToLobby, whose cooldown would otherwise begin and
                // refuse the attempt before the SDK is asked. The level has to be a trigger level,
                // or this show would be refused too.
                ASSERT_TRUE(t.ads->TryShowInterstitial(Interstitial::LevelCompleted, nullptr, 1012));
                t.Frames(6);
            },
            Interstitial::BackToLobby, 0, false, "TryShowInterstitial: BackToLobby Result False"}),
    [](const auto& info) { return std::string(info.param.name); });

// A ready LevelCompleted means that some level could show it, not that the next one will; callers
// still have to expect a refusal from the show. The unlock level and RemoveAds count in both.
TEST_F(AdsTest, TheReadinessOfAnInterstitialSkipsOnlyTheTriggerLevel) {
    StartAds();
    EXPECT_TRUE(ads->IsInterstitialReady(Interstitial::LevelCompleted)) << "no level to test";
    EXPECT_FALSE(ads->IsInterstitialReady(Interstitial::LevelFailed));
    // Changed while the manager runs: the purchase is looked up at each query, so it works without
    // a restart.
    store.RemoveAds = true;
    EXPECT_FALSE(ads->IsInterstitialReady(Interstitial::LevelCompleted));
}

// ---- the counters ----

TEST_F(AdsTest, ViewsAreCountedInTheSaveAcrossARestartAndStartAfreshOnANewUtcDay) {
    // The middle of a UTC day, so that a minute later is the same day.
    clock.Set(1'700'049'600'000ull);
    StartAds();
    int rewards = 0;
    for (int i = 0; i < 2; ++i) {
        // The second round is the last the cap allows; counting the rewards as well as the saved
        // views shows that the two stay in step.
        ASSERT_TRUE(ads->TryShowRewardedVideo(Placement::GameWin, nullptr, [&] { ++rewards; })) << i;
        Frames(6);
        // Lets GameWin's 30 s cooldown run out, or the second round would be refused. The clock
        // moves a minute in all and stays within the day.
        Pass(30.f);
    }
    EXPECT_EQ(rewards, 2);
    EXPECT_EQ(Counter(LogicAdsExtension::ToKey(Placement::GameWin))->PopupTimes(), 2);
    // The key is a prefix and the placement's number, 5 for DailyBonus. The save holds its
    // counters under these keys, so a placement given another number would lose its count or take
    // over another's.
    EXPECT_EQ(LogicAdsExtension::ToKey(Placement::DailyBonus), "ADS_RV_5");
    EXPECT_EQ(LogicAdsExtension::ToKey(Interstitial::BackToLobby), "ADS_IS_2");

    // The last view is 30 s old by now, so the cooldown is over and the refusal below can only
    // come from the saved count.
    Restart();
    EXPECT_FALSE(ads->IsRewardedVideoReady(Placement::GameWin)) << "two a day, also after a restart";
    EXPECT_TRUE(Logged("GameWin failed, Not Remain Times"));
    EXPECT_NE(storage->SerializeStorage().find("\"ADS_RV_3\""), std::string::npos);

    // The next UTC day begins at a multiple of a day's milliseconds.
    const std::uint64_t next_day = (clock.UtcNowMs() / 86'400'000ull + 1) * 86'400'000ull;
    // With the clock shortly after noon the division gives day 19'676, so the new day starts at
    // 19'677 * 86'400'000 = 1'700'092'800'000. This is its very first millisecond, the tightest
    // moment for the reset.
    clock.Set(next_day);
    // Read before the query below, since that query itself resets the counter and so changes the
    // save.
    const std::uint64_t saves = storage->LocalStorageVersion();
    EXPECT_TRUE(ads->IsRewardedVideoReady(Placement::GameWin));
    EXPECT_EQ(Counter("ADS_RV_3")->PopupTimes(), 0) << "the first check of the day writes 0";
    // The change is written by the frames that follow, not by the query, so the version is
    // compared only after them.
    RunFrames(2, 1.f);
    EXPECT_GT(storage->LocalStorageVersion(), saves) << "a change of the save";
}

// Guards against a manager that holds on to a counter of the old save: after the clearing it must
// find the new save's counter, with no view in it.
TEST_F(AdsTest, AClearedSaveStartsEveryCounterAfresh) {
    StartAds();
    ASSERT_TRUE(ads->TryShowInterstitial(Interstitial::BackToLobby, nullptr, 0));
    Frames(6);
    EXPECT_FALSE(ads->IsInterstitialReady(Interstitial::BackToLobby)) << "cooling down";
    storage->ClearStorage();
    // The clearing took the player's progress too. Without the first round and the levels up to
    // 1011, the unlock gate could refuse and the counters would never be reached.
    zarn->UnlockRound(*zarn->GetRestaurant(1)->RoundList().front(), /*force=*/true);
    WinUpTo(1011);
    EXPECT_TRUE(ads->IsInterstitialReady(Interstitial::BackToLobby)) << "the new save's counters";
}

// ---- the configuration ----

constexpr const char* kServerTable = R"({"RewardVideo": [
    {"Id": 7, "Placement": "GameWin", "GroupId": "server", "UnlockLevel": 1011, "Interval": 0, "MaxCount": 9}]})";

// A text from the server has to read before it replaces the table in force or the stored copy, so
// a bad reply costs neither. At the next start the stored copy wins over the shipped table.
TEST_F(AdsTest, TheServersConfigurationReplacesTheShippedOneAndOutlivesARestart) {
    StartAds();
    ASSERT_NE(ads->FindConfig(Placement::GameWin), nullptr);
    EXPECT_EQ(ads->FindConfig(Placement::GameWin)->GroupId, "A") << "the first row of the placement";
    // The shipped table is not copied into the store; only a text from the server is kept there.
    EXPECT_EQ(Stored(LogicAdsManager::LocalConfigKey), "<missing>");

    ads->UpdateAdsConfig(kServerTable);
    ASSERT_NE(ads->FindConfig(Placement::GameWin), nullptr);
    EXPECT_EQ(ads->FindConfig(Placement::GameWin)->GroupId, "server") << "in force at once";
    EXPECT_EQ(ads->FindConfig(Placement::RewardBoxFromLevel), nullptr) << "the whole group is replaced";
    EXPECT_EQ(Stored(LogicAdsManager::LocalConfigKey), kServerTable);
    // Stored gives the text back decrypted; StoredRaw shows what really lies in the store, where
    // the placement's name must not be legible.
    EXPECT_EQ(StoredRaw(LogicAdsManager::LocalConfigKey).find("GameWin"), std::string::npos)
        << "kept encrypted";

    // Through the service, as the account hands the server's reply on.
    services.Get<AdsService>().UpdateAdsConfig("");
    EXPECT_EQ(ads->FindConfig(Placement::GameWin)->GroupId, "server") << "an empty text is ignored";
    // Does not parse at all, unlike the stored copy in the next test, which is valid JSON of the
    // wrong shape.
    services.Get<AdsService>().UpdateAdsConfig("{not json");
    EXPECT_TRUE(Logged("the ads configuration cannot be read"));
    EXPECT_EQ(ads->FindConfig(Placement::GameWin)->GroupId, "server");
    EXPECT_EQ(Stored(LogicAdsManager::LocalConfigKey), kServerTable) << "a bad text is not kept";

    Restart();
    ASSERT_NE(ads->FindConfig(Placement::GameWin), nullptr);
    EXPECT_EQ(ads->FindConfig(Placement::GameWin)->GroupId, "server");
}

TEST_F(AdsTest, AStoredCopyThatDoesNotReadLeavesTheShippedTableInForce) {
    // Stored before StartAds, because the copy is read as the manager starts. The JSON is well
    // formed but has a string where the rows belong, so a mere syntax check would let it through.
    StoreProtected(LogicAdsManager::LocalConfigKey, R"({"RewardVideo": "not rows"})");
    StartAds();
    ASSERT_NE(ads->FindConfig(Placement::GameWin), nullptr);
    EXPECT_EQ(ads->FindConfig(Placement::GameWin)->GroupId, "A");
    EXPECT_TRUE(Logged("the ads configuration cannot be read"));
}

// ---- a rewarded video, start to end ----

TEST_F(AdsTest, AWatchedVideoIsRewardedOnceCountedReportedAndBlocksInterstitialsForAMinute) {
    StartAds();
    // Collects each call's group instead of a flag, so one comparison proves both that the reward
    // came once and that it came with the right row.
    std::vector<std::string> rows;
    // The explicit RewardCallback picks the form that is handed the row; a bare lambda without
    // parameters is accepted too, as later tests show.
    ads->QuickShowRewardedVideo(Placement::GameWin,
                                LogicAdsManager::RewardCallback([&](const vexa::RewardVideoConfig* row) {
                                    rows.push_back(row ? row->GroupId : "none");
                                }));
    EXPECT_TRUE(Logged("try rewarded video succeed"));
    EXPECT_TRUE(ads->IsInterstitialBlocked());
    EXPECT_EQ(Revenue(), std::vector<std::string>{"REVENUE_EVENT_ADS_RV_TAP GameWin A"})
        << "sent as it starts";
    EXPECT_EQ(Counter("ADS_RV_3")->PopupTimes(), 0) << "counted when the reward is earned";
    // Enough for the SDK's default answer: the video plays, the reward arrives and the ad closes.
    Frames(6);
    EXPECT_EQ(rows, std::vector<std::string>{"A"});
    EXPECT_EQ(Counter("ADS_RV_3")->PopupTimes(), 1);
    // An exact match, so the clock must not move between the reward and this line.
    EXPECT_EQ(Counter("ADS_RV_3")->LastPopupTimestamp(), clock.UtcNowMs());
    EXPECT_EQ(Revenue(), (std::vector<std::string>{"REVENUE_EVENT_ADS_RV_TAP GameWin A",
                                                   "REVENUE_EVENT_ADS_RV_REWARD GameWin A",
                                                   "REVENUE_EVENT_ADS_RV_CLOSE GameWin A"}));
    // A close sends two events, one shared by all videos and one that carries the placement's own
    // name, double_rewardAd for GameWin.
    EXPECT_EQ(Attribution(), (std::vector<std::string>{"any_closed_rewardAd", "end_double_rewardAd"}));
    EXPECT_FALSE(ads->TryShowInterstitial(Interstitial::BackToLobby, nullptr, 0));
    // Stops one second short, so the two checks enclose the end of the block: still on at 59 s,
    // gone at 60 s.
    Pass(59.f);
    EXPECT_TRUE(ads->IsInterstitialBlocked());
    Pass(1.f);
    EXPECT_FALSE(ads->IsInterstitialBlocked()) << "60 s of ticks end the block";
    // The refusal a minute earlier left no mark on the counter; had it counted as a view, the 120
    // s cooldown would refuse this show.
    EXPECT_TRUE(ads->TryShowInterstitial(Interstitial::BackToLobby, nullptr, 0));
}

// The close is reported either way; only the reward decides whether a view uses up the day's cap.
// The block belongs to the show, so it stays even without a reward.
TEST_F(AdsTest, AVideoClosedEarlyIsNotRewardedNorCountedButReportedAndStillBlocks) {
    Sdk().GetSettings().answer.show = platform::DesktopAdsAnswer::Show::CloseEarly;
    StartAds();
    int rewards = 0;
    int closes = 0;
    // The close callback comes before the reward callback, both without parameters, so swapping
    // them would compile.
    ASSERT_TRUE(ads->TryShowRewardedVideo(
        Placement::GameWin, [&] { ++closes; }, [&] { ++rewards; }));
    Frames(8);
    EXPECT_EQ(rewards, 0);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(Counter("ADS_RV_3")->PopupTimes(), 0);
    EXPECT_EQ(Revenue(), (std::vector<std::string>{"REVENUE_EVENT_ADS_RV_TAP GameWin A",
                                                   "REVENUE_EVENT_ADS_RV_CLOSE GameWin A"}));
    EXPECT_EQ(Attribution(), (std::vector<std::string>{"any_closed_rewardAd", "end_double_rewardAd"}));
    EXPECT_TRUE(ads->IsInterstitialBlocked());
}

// The second show must replace the running timer. Were the first one left alone, the block would
// end at 60 s, only 20 s after the second video began.
TEST_F(AdsTest, ASecondVideoWithinTheMinuteStartsTheBlockAgain) {
    StartAds();
    ASSERT_TRUE(ads->TryShowRewardedVideo(Placement::CloseStore, nullptr, nullptr));
    Pass(40.f);
    ASSERT_TRUE(ads->TryShowRewardedVideo(Placement::CloseStore, nullptr, nullptr));
    Pass(30.f);
    EXPECT_TRUE(ads->IsInterstitialBlocked()) << "70 s after the first, 30 s after the second";
    // Brings the time since the second video to 60 s, where the new block ends.
    Pass(30.f);
    EXPECT_FALSE(ads->IsInterstitialBlocked());
}

// The fault this mends: an SDK that reports the reward or the close twice, or a reward after a show
// that failed, must not grant twice or at all.
TEST_F(AdsTest, TheRewardComesAtMostOnceAndNeverForAVideoThatFailedToShow) {
    // The ad now stays on the screen until the test closes it, which leaves room to raise events
    // of its own in between.
    Sdk().GetSettings().player_closes = true;
    StartAds();
    int rewards = 0;
    int closes = 0;
    ads->QuickShowRewardedVideo(Placement::CloseStore, [&] { ++rewards; });
    // Read while the ad is up, as the events raised later must name the same unit even after the
    // close.
    const std::string unit = *Sdk().AdOnScreen();
    Frames(3);
    ASSERT_EQ(rewards, 1);
    // A second reward while the same ad is still open, when the manager is still listening for its
    // close.
    Sdk().Raise(platform::AdsSdkEvent::RewardedAdReceivedReward, unit);
    ASSERT_TRUE(Sdk().CloseAdOnScreen());
    // A second close for the ad that the line above has just closed.
    Sdk().Raise(platform::AdsSdkEvent::RewardedAdHidden, unit);
    Frames(3);
    EXPECT_EQ(rewards, 1);
    EXPECT_EQ(Counter("ADS_RV_6")->PopupTimes(), 1);
    const std::vector<std::string> revenue = Revenue();
    // Revenue rows are counted as well as callbacks, since a doubled close would also distort the
    // reports.
    EXPECT_EQ(std::count(revenue.begin(), revenue.end(), "REVENUE_EVENT_ADS_RV_CLOSE CloseStore A"), 1);

    // A show that fails: closed at once, and a reward the SDK sends after it grants nothing.
    Frames(10);
    Sdk().GetSettings().answer.show = platform::DesktopAdsAnswer::Show::DisplayFail;
    // Still returns true, because the failure reaches the manager only later, as an event. The
    // caller hears of it through the close callback and is not left waiting.
    ASSERT_TRUE(ads->TryShowRewardedVideo(
        Placement::CloseStore, [&] { ++closes; }, [&] { ++rewards; }));
    Frames(1);
    // No ad is on the screen to ask for its unit, so the late reward is raised for both keys and
    // one of them fits the failed show.
    for (const std::string key : {"rv-1", "rv-2"})
        Sdk().Raise(platform::AdsSdkEvent::RewardedAdReceivedReward, key);
    Frames(3);
    EXPECT_EQ(closes, 1);
    // Still the one reward of the first video.
    EXPECT_EQ(rewards, 1);
}

// Two moments count: the group for the reports is fixed when the video starts, while the row for
// the reward is looked up when the reward is earned. A reward callback must therefore be ready for
// a null row.
TEST_F(AdsTest, ARunningVideoKeepsItsGroupWhileTheRewardGetsTheRowOfTheNewConfiguration) {
    Sdk().GetSettings().player_closes = true;
    StartAds();
    std::string rewarded_group;
    ads->QuickShowRewardedVideo(Placement::GameWin,
                                LogicAdsManager::RewardCallback([&](const vexa::RewardVideoConfig* row) {
                                    rewarded_group = row ? row->GroupId : "none";
                                }));
    // Arrives between the start and the reward, the only span in which the two rows can differ.
    ads->UpdateAdsConfig(kServerTable);
    Frames(3);
    ASSERT_TRUE(Sdk().CloseAdOnScreen());
    Frames(3);
    EXPECT_EQ(rewarded_group, "server");
    EXPECT_EQ(Revenue().back(), "REVENUE_EVENT_ADS_RV_CLOSE GameWin A");
    // A row the new configuration lost reaches the reward as none.
    Frames(10);
    // The server's table has a row for GameWin alone, so the fixture's table comes back first, or
    // CloseStore could not start.
    ads->UpdateAdsConfig(kTable);
    ads->QuickShowRewardedVideo(Placement::CloseStore,
                                LogicAdsManager::RewardCallback([&](const vexa::RewardVideoConfig* row) {
                                    rewarded_group = row ? row->GroupId : "none";
                                }));
    ads->UpdateAdsConfig(kServerTable);
    Frames(3);
    EXPECT_EQ(rewarded_group, "none");
}

// The quick call answers a refusal with a window, unlike TryShowRewardedVideo, which just returns
// false. SpinInsteadCoin has no row in the fixture's table and so is refused whatever the SDK
// holds.
TEST_F(AdsTest, WithoutAVideoTheQuickCallOpensTheNotReadyNotice) {
    StartAds();
    int rewards = 0;
    services.Get<AdsService>().QuickShowRewardedVideo(Placement::SpinInsteadCoin, [&] { ++rewards; });
    EXPECT_TRUE(Logged("try rewarded video failed"));
    // The window opens over some frames, so it is waited for.
    vexa::CommonWindow* notice = WaitOpen<vexa::CommonWindow>();
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->GetData().Content, "&key.UI_ads_not_ready");
    // One confirm button, with a click outside closing it too: the notice leaves the player
    // nothing to choose.
    EXPECT_FALSE(notice->GetData().ShowCancel);
    EXPECT_FALSE(notice->GetData().ShowClose);
    EXPECT_TRUE(notice->GetData().ShowConfirm);
    EXPECT_TRUE(notice->GetData().CloseWhenClickOutside);
    Frames(10);
    EXPECT_EQ(rewards, 0);
}

// ---- an interstitial, start to end ----

TEST_F(AdsTest, AnInterstitialReportsItsShowFirstClickAndCloseAndIsCountedWhenItCloses) {
    // Keeps the ad open, so that clicks can be made and the counter read before it closes.
    Sdk().GetSettings().player_closes = true;
    StartAds();
    int closes = 0;
    // Goes in through the lobby's interface, which has a placement type of its own; the manager
    // turns it into the one used for the rows.
    ASSERT_TRUE(services.Get<LobbyAds>().QuickShowInterstitial(
        InterstitialPlacement::BackToLobby, [&] { ++closes; }, 0));
    EXPECT_EQ(Revenue(), std::vector<std::string>{"REVENUE_EVENT_ADS_ITS_SHOW BackToLobby I"});
    Frames(2);
    // Clicked twice a frame apart, yet the list below has a single TAP row.
    ASSERT_TRUE(Sdk().ClickAdOnScreen());
    Frames(1);
    ASSERT_TRUE(Sdk().ClickAdOnScreen());
    Frames(1);
    EXPECT_EQ(Counter("ADS_IS_2")->PopupTimes(), 0) << "counted when it closes";
    const std::string unit = *Sdk().AdOnScreen();
    ASSERT_TRUE(Sdk().CloseAdOnScreen());
    // A repeated close must change neither the callback's count nor the saved views.
    Sdk().Raise(platform::AdsSdkEvent::InterstitialHidden, unit);
    Frames(3);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(Counter("ADS_IS_2")->PopupTimes(), 1);
    EXPECT_EQ(Revenue(), (std::vector<std::string>{"REVENUE_EVENT_ADS_ITS_SHOW BackToLobby I",
                                                   "REVENUE_EVENT_ADS_ITS_TAP BackToLobby I",
                                                   "REVENUE_EVENT_ADS_ITS_CLOSE BackToLobby I"}));
    EXPECT_EQ(Attribution(), std::vector<std::string>{"any_closed_interstitial"});
    EXPECT_FALSE(ads->IsInterstitialBlocked()) << "only videos block interstitials";
}

// Each refusal logs the placement it was mapped to, so the lines prove the mapping without showing
// an ad. The three calls stop at three different gates.
TEST_F(AdsTest, TheLobbysPlacementsMapOntoTheInterstitialRows) {
    StartAds();
    int closes = 0;
    LobbyAds& lobby = services.Get<LobbyAds>();
    EXPECT_FALSE(lobby.QuickShowInterstitial(
        InterstitialPlacement::LevelCompleted, [&] { ++closes; }, 1011));
    EXPECT_TRUE(Logged("TryShowInterstitial: LevelCompleted failed, Not Contain TriggerLevel"));
    EXPECT_FALSE(lobby.QuickShowInterstitial(
        InterstitialPlacement::LevelFailed, [&] { ++closes; }, 1011));
    EXPECT_TRUE(Logged("TryShowInterstitial: LevelFailed failed, Not Unlocked"));
    EXPECT_FALSE(lobby.QuickShowInterstitial(
        InterstitialPlacement::LevelQuit, [&] { ++closes; }, 1011));
    EXPECT_TRUE(Logged("TryShowInterstitial: LevelQuit failed, Not Find Config"));
    // Gives a callback that was put off to a later frame the time to arrive, so that 0 really
    // means none.
    Frames(5);
    EXPECT_EQ(closes, 0) << "a refused ad calls nothing";
}

// ---- the music ----

class MusicScene : public vexa::BaseScene {
protected:
    // A coroutine without a wait: co_return alone makes it one, as the Task it returns requires.
    engine::Task on_init(vexa::ParamList) override {
        SceneMusicName = "bgm_lobby";
        co_return;
    }
};
// Names no music, and its distinct type lets the test tell when the second scene has taken over.
class QuietScene : public vexa::BaseScene {};

// The close may resume the music only if the scene in which the ad began is still the current one;
// otherwise it would override the new scene's choice.
TEST_F(AdsTest, TheSceneMusicPausesWhileAnAdPlaysAndResumesAfterInTheSameScene) {
    Sdk().GetSettings().player_closes = true;
    StartAds();
    vexa::SceneManager* scenes = framework->SceneManager();
    scenes->StartLoadScene<MusicScene, vexa::BaseLoadingScene>();
    // A scene loads over many frames; the limit of 300 turns a load that hangs into a failure.
    ASSERT_TRUE(RunUntil([&] { return !scenes->IsChangingScene() && scenes->CurrentScene(); }, 300));
    Frames(2);
    vexa::AudioManager* audio = framework->AudioManager();
    // Looks the music up afresh at each call, as its id may change with the scene. It answers
    // false when there is no music at all, so the check for null below has to come first.
    auto paused = [&] {
        const auto* music = audio->Find(audio->LastMusicId());
        return music && music->Pausing;
    };
    ASSERT_NE(audio->Find(audio->LastMusicId()), nullptr);
    ASSERT_FALSE(paused());

    ads->QuickShowRewardedVideo(Placement::GameWin, [] {});
    EXPECT_TRUE(paused());
    Frames(3);
    ASSERT_TRUE(Sdk().CloseAdOnScreen());
    Frames(3);
    EXPECT_FALSE(paused()) << "resumed on the close";

    Pass(60.f);  // the video's block
    ASSERT_TRUE(ads->QuickShowInterstitial(Interstitial::BackToLobby, nullptr, 0));
    EXPECT_TRUE(paused());
    Frames(3);
    ASSERT_TRUE(Sdk().CloseAdOnScreen());
    Frames(3);
    EXPECT_FALSE(paused());

    // A scene changed while the ad played: its close leaves the new scene's music alone.
    Pass(120.f);
    // The 120 s before this are BackToLobby's cooldown, counted from the interstitial above.
    ASSERT_TRUE(ads->QuickShowInterstitial(Interstitial::BackToLobby, nullptr, 0));
    EXPECT_TRUE(paused());
    // Changes the scene with the ad still open, so its close arrives in a scene it did not start
    // in.
    scenes->StartLoadScene<QuietScene, vexa::BaseLoadingScene>();
    ASSERT_TRUE(RunUntil(
        [&] { return !scenes->IsChangingScene() && dynamic_cast<QuietScene*>(scenes->CurrentScene()); },
        300));
    audio->PauseMusic();  // stands for whatever the new scene did with the music
    ASSERT_TRUE(Sdk().CloseAdOnScreen());
    Frames(3);
    EXPECT_TRUE(paused()) << "not resumed by the old scene's ad";
}

TEST_F(AdsTest, TheSignedInPlayerIsTheSdksUser) {
    StartAds();
    services.Get<AdsService>().SetUserId("1234567");
    EXPECT_EQ(Sdk().UserId(), "1234567");
}

// The table is indexed by the enum's value, so both must keep the same order. A name put in ahead
// of DailySpin without a matching placement would shift the later ones and fail here.
TEST(AttributionAdsPlacement, NamesEveryRewardedPlacementByItsValue) {
    EXPECT_EQ(LogicAdsManager::AttributionAdsPlacement[static_cast<int>(Placement::None)], "None");
    EXPECT_EQ(LogicAdsManager::AttributionAdsPlacement[static_cast<int>(Placement::DailyBonus)],
              "sign_rewardAd");
    EXPECT_EQ(LogicAdsManager::AttributionAdsPlacement[static_cast<int>(Placement::CookerTrial)],
              "tryout_prop_rewardAd");
    EXPECT_EQ(LogicAdsManager::AttributionAdsPlacement[static_cast<int>(Placement::DailySpin)],
              "turntable_rewardAd");
}

}  // namespace
}  // namespace game
