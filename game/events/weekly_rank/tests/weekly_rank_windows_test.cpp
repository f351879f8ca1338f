/*
 * Drives the tournament's windows, board rows, level window, help window and lobby button against
 * a test server while the test itself advances engine time. A test usually seeds the server and
 * calls Start, which runs the game and completes the server check, then opens a window and steps
 * frames before it reads what is shown. Play moves game time by a known amount, and Drain lets
 * requests end while time almost stands still, so delays can be measured apart from network speed.
 * Fixtures that need other tables fill `overrides` before they call the base SetUp, and their
 * tests then run the same way.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

#include "engine/animator.h"
#include "engine/ui_scroll_rect.h"
#include "engine/ui_text.h"
#include "game/events/weekly_rank/tests/weekly_rank_fixture.h"
#include "game/events/weekly_rank/weekly_button_entry_ui.h"
#include "game/events/weekly_rank/weekly_rank_level_window_ui.h"
#include "game/events/weekly_rank/weely_rank_help_window.h"
#include "game/model/restaurant_scene_param.h"
#include "game/model/zarn_restaurant.h"
#include "game/model/zarn_sublevel.h"
#include "game/rewards/claim_reward_window.h"
#include "platform/testing/poll_until.h"

namespace game::testing {
namespace {

// Adds opening and time-stepping helpers to the shared tournament fixture. The window components
// are registered after the base SetUp and before a test body calls Start or opens anything.
class WeeklyRankWindows : public WeeklyRankTest {
protected:
    void SetUp() override {
        WeeklyRankTest::SetUp();
        RegisterWeeklyRankComponents();
    }
    // Opens the tournament of `rivals` seeded rivals and its window, and waits for its board.
    WeeklyRankWindow& OpenTournamentWindow() {
        ActivityWindow* window = rank->OpenMainWindow();
        EXPECT_NE(window, nullptr);
        auto* main = dynamic_cast<WeeklyRankWindow*>(window);
        Opened(*main);
        // Either outcome ends the wait: a board that has loaded, or the empty notice of a group
        // with no rows.
        Settle([&] { return !main->IsLoading() || main->IsEmptyShown(); }, 0.05f);
        return *main;
    }
    // Frames until the window has played its opening.
    void Opened(vexa::WindowUI& window) {
        // The limit is 200 frames of 0.05 s, ten seconds of engine time, so a window that stays
        // shut fails the expectation instead of hanging the test.
        EXPECT_TRUE(
            RunUntil([&] { return window.State() == vexa::WindowUI::WindowState::Opened; }, 200, 0.05f));
    }
    // Frames of `dt` for `seconds` of engine time, letting the network move between them. Frames
    // while an exchange is under way take no game time and do not count, so an answer lands at the
    // same game time however long the server takes.
    void Play(float seconds, float dt = 0.05f) {
        // Adding 0.5 rounds to the nearest frame. A quotient such as 0.45 / 0.05 can land just
        // under 9 in float, and plain truncation would then play 8 frames.
        const int frames = static_cast<int>(seconds / dt + 0.5f);
        int played = 0;
        EXPECT_TRUE(platform::testing::FramesUntil([&] { return played >= frames; },
                                                   [&] { return ExchangeUnderWay(); },
                                                   [&](float frame_dt) {
                                                       RunFrames(1, frame_dt);
                                                       if (frame_dt > 0.f) ++played;
                                                   },
                                                   [&] { http->Wait(2); }, dt));
    }
    // The tournament has to be on the server before StartRun and CheckServer, which ask for it. A
    // failed ASSERT leaves only this helper: the failure is recorded and the calling test goes on.
    void Start(int rivals = 0, std::uint64_t days_left = 6) {
        server->SetTournament(Week("week-1", days_left, rivals));
        StartRun();
        ASSERT_TRUE(CheckServer());
    }
    vexa::UIManager& Ui() { return *framework->UIManager(); }
    // The layer's enum value serves as the index into `layers`, so the two must keep the same
    // order.
    engine::Object& LayerNode(vexa::UILayer layer) { return *layers[static_cast<size_t>(layer)]; }
    // Lets the exchanges under way end while engine time barely moves, so no timer fires meanwhile.
    void Drain() {
        // Even 200 of these frames add up to only 0.1 s, which stays inside the 0.2 s margins the
        // retry tests leave around the delay.
        EXPECT_TRUE(Settle([&] { return api->ExchangesInFlight() == 0; }, 0.0005f));
        // One more frame lets work that the last answer left for the next frame happen before the
        // test reads any state.
        RunFrames(1, 0.0005f);
    }
};

TEST_F(WeeklyRankWindows, TheFirstOpeningShowsTheLevelsAndTheBoardWithoutAnimationAndMovesTheBots) {
    Start(12, 5);                       // five whole days left: the first level is open
    // A new tournament starts with OldWeeklyRankScore and the bots' change time at 0, so a score
    // of 500 makes CheckNeedBotScoreChange see both a change and a long enough gap.
    Cook().SetCurWeeklyRankScore(500);  // the score changed since the bots last moved
    // Counted before the window opens, so that the expectation further down measures only what the
    // opening sent.
    const int updates = Requests("/api/game/activity/rank/update");
    WeeklyRankWindow& window = OpenTournamentWindow();
    Play(1.f);
    Exchange();
    EXPECT_FALSE(window.IsAnimating());
    EXPECT_FALSE(window.IsLoading());
    EXPECT_EQ(window.BuiltRowCount(), 5) << "the rows in view, one after another";
    for (int i = 0; i < 5; ++i) {
        ASSERT_NE(window.Row(i), nullptr) << i;
        EXPECT_EQ(window.Row(i)->Rank(), i + 1);
        EXPECT_EQ(window.Row(i)->ShownScore(),
                  std::to_string(rank->InfoList()[static_cast<size_t>(i)].score()));
    }
    // The content is 80 units a row plus a fixed 100: a board of 13 rows would be 1140 high.
    EXPECT_FLOAT_EQ(window.ContentHeight(), 80.f * static_cast<float>(rank->InfoList().size()) + 100.f);
    EXPECT_EQ(Cook().OldWeeklyRank(), Cook().CurWeeklyRank()) << "the first showing remembers the rank";
    EXPECT_EQ(Requests("/api/game/activity/rank/update"), updates + 1) << "the bots moved and were sent";
    ASSERT_NE(window.MyRow(), nullptr);
    EXPECT_EQ(window.MyRow()->ShownName(), "Name") << "a player without a name";
    EXPECT_EQ(window.Button(1)->State(), WeeklyRankLevelState::Open);
    EXPECT_EQ(window.Button(2)->State(), WeeklyRankLevelState::Close);
    EXPECT_FALSE(window.TimerText().empty());
    const float before = window.SecondHandRotation();
    Play(1.2f);
    // The 1.2 s played hold exactly one step of the hand, and one step is a quarter turn
    // backwards.
    EXPECT_FLOAT_EQ(window.SecondHandRotation(), before - 90.f) << "the hand turns once a second";

    // Scrolled down by six rows, the rows come into view one per frame.
    auto* scroll = window.GetObject().Find("Root/ScrollView")->GetComponent<engine::ScrollRect>();
    ASSERT_NE(scroll, nullptr);
    // The scroll event is emitted directly, which runs the window's handler with an offset of 480
    // without depending on how the scroll view moves its content.
    scroll->OnValueChanged().Emit(engine::Vector2{0.f, 80.f * 6});
    int built = window.BuiltRowCount();
    // Four rows are still to come, so twelve frames leave plenty of room for the count to
    // overshoot if the limit of rows below the view did not hold.
    for (int frame = 0; frame < 12; ++frame) {
        RunFrames(1);
        EXPECT_LE(window.BuiltRowCount(), built + 1) << "at most one row a frame";
        built = window.BuiltRowCount();
    }
    // The count goes from 5 to 9, which means the indices 0 to 8 exist and 9 is still null.
    EXPECT_EQ(window.BuiltRowCount(), 9) << "up to four rows below the view";
    EXPECT_NE(window.Row(8), nullptr);
    EXPECT_EQ(window.Row(9), nullptr);
}

TEST_F(WeeklyRankWindows, AnEmptyBoardIsAskedAgainAfterADelayABoundedNumberOfTimes) {
    Start(0);  // no rivals and no score yet: the group's board is empty
    // Opening the tournament in Start has already read the board once, so the reads are counted
    // from here.
    const int reads = Requests("/api/game/activity/rank/read");
    ActivityWindow* opened = rank->OpenMainWindow();
    auto* window = dynamic_cast<WeeklyRankWindow*>(opened);
    ASSERT_NE(window, nullptr);
    Opened(*window);
    Drain();
    EXPECT_EQ(Requests("/api/game/activity/rank/read"), reads + 1);
    // An empty answer leaves the window loading, because retries are still to come.
    EXPECT_TRUE(window->IsLoading());
    // This stops 0.2 s short of the delay. The 0.4 s played afterwards end 0.2 s past it, so the
    // retry is pinned between the two points.
    Play(WeeklyRankWindow::kEmptyRetryDelay - 0.2f);
    Drain();
    EXPECT_EQ(Requests("/api/game/activity/rank/read"), reads + 1) << "no request before the delay";
    Play(0.4f);
    Drain();
    EXPECT_EQ(Requests("/api/game/activity/rank/read"), reads + 2);
    // One retry has been seen already. Three more full delays use up the rest, which gives one
    // first read plus kEmptyRetries in total.
    for (int retry = 0; retry < 3; ++retry) {
        Play(WeeklyRankWindow::kEmptyRetryDelay);
        Drain();
    }
    EXPECT_EQ(Requests("/api/game/activity/rank/read"), reads + 1 + WeeklyRankWindow::kEmptyRetries);
    EXPECT_TRUE(window->IsEmptyShown());
    EXPECT_FALSE(window->IsLoading());
    // Ten further seconds would show a retry timer that was still running after the empty notice
    // came up.
    Play(10.f);
    Drain();
    EXPECT_EQ(Requests("/api/game/activity/rank/read"), reads + 1 + WeeklyRankWindow::kEmptyRetries)
        << "never asked again while open";
    EXPECT_TRUE(log.Contains("_playerRankInfos 为空，重新拉取"));
}

// The empty board's first read is answered late: the answer takes no game time, so the board is
// asked again one delay after the window asked, however long the server took.
TEST_F(WeeklyRankWindows, AnEmptyBoardAnsweredLateIsAskedAgainADelayAfterTheWindowAsked) {
    Start(0);
    const std::string read = "/api/game/activity/rank/read";
    const int reads = Requests(read);
    // Injected after Start, so that the delay meets the window's own read and not the one made
    // when the tournament opened.
    server->InjectFault(read, tools::GameServer::Fault::Delayed(400));
    auto* window = dynamic_cast<WeeklyRankWindow*>(rank->OpenMainWindow());
    ASSERT_NE(window, nullptr);
    Opened(*window);
    Play(WeeklyRankWindow::kEmptyRetryDelay - 0.2f);
    Drain();
    EXPECT_EQ(Requests(read), reads + 1) << "no second read before the delay";
    Play(0.4f);
    Drain();
    EXPECT_EQ(Requests(read), reads + 2) << "the second read comes a delay after the first was asked";
}

TEST_F(WeeklyRankWindows, ARankMovedFromSevenToThreeScrollsUpAndRenumbersTheRows) {
    Start(0);
    // The rivals score 1000, 900 and so on down to 100. With 450 the player has six of them above
    // and stands seventh; with 850 only 1000 and 900 are above, which makes third.
    for (int i = 0; i < 10; ++i)
        PutEntry("week-1", 100 + static_cast<std::uint64_t>(i), 1000 - 100 * static_cast<std::uint64_t>(i),
                 "R" + std::to_string(i));
    PutEntry("week-1", player, 450, "Me");
    // The board read during Start was empty, so RefreshPlayerInfo uses this first filled board as
    // the old one too, and both ranks come out as 7.
    rank->RefreshPlayerInfo(nullptr);
    Exchange();
    ASSERT_EQ(Cook().CurWeeklyRank(), 7);
    ASSERT_EQ(Cook().OldWeeklyRank(), 7);
    // The player's score rose elsewhere (another device) before the window opens.
    PutEntry("week-1", player, 850, "Me");
    // Opening reads the board again. The board with rank 7 becomes the old one and the new one
    // gives 3, and this difference starts the animation.
    WeeklyRankWindow& window = OpenTournamentWindow();
    EXPECT_EQ(Cook().CurWeeklyRank(), 3);
    EXPECT_TRUE(window.IsAnimating());
    Play(0.45f);
    // The scroll offset is 80 units times the rank: 560 for the seventh place, and 240 for the
    // third once the animation has ended.
    EXPECT_FLOAT_EQ(window.ScrollY(), 80.f * 7) << "the list starts at the old place";
    EXPECT_EQ(Cook().OldWeeklyRank(), 3) << "the new rank is remembered as shown";
    // At most 600 steps of 0.05 s are played, 30 s of game time, so an animation that does not end
    // fails the next expectation instead of looping.
    for (int frame = 0; frame < 600 && window.IsAnimating(); ++frame) Play(0.05f);
    EXPECT_FALSE(window.IsAnimating());
    EXPECT_FLOAT_EQ(window.ScrollY(), 80.f * 3);
    ASSERT_NE(window.Row(2), nullptr);
    EXPECT_EQ(window.Row(2)->ShownScore(), "850");
    EXPECT_EQ(window.Row(2)->ShownName(), "Me");
    // Rows are built only as they come near the view, so Row gives null for some indices and only
    // the built ones are compared.
    for (int i = 0; i < static_cast<int>(rank->InfoList().size()); ++i)
        if (auto* row = window.Row(i)) {
            EXPECT_EQ(row->Rank(), i + 1) << i;
            EXPECT_EQ(row->GetObject().Parent(), window.GetObject().Find("Root/ScrollView/Viewport/Content"))
                << "every row is back in the list";
        }
}

TEST_F(WeeklyRankWindows, RankRowsAndTheResultChooseTheirRewardRowByRange) {
    Start(0);
    engine::Object& parent = LayerNode(vexa::UILayer::Common).CreateChild("Rows");
    // `row` is a zero-based index into the reward table. The row that applies is the last one
    // whose Range is not above the rank: rank 5 falls between Range 4 and 11 and gets index 3,
    // while 11 and 40 both get index 4.
    struct Case {
        int rank, row, tier_mark, rank_mark;
    };
    // Rows at Range 1, 2, 3, 4 and 11.
    for (const Case& c :
         {Case{1, 0, 0, 0}, Case{3, 2, 2, 2}, Case{5, 3, 3, 3}, Case{11, 4, 1, 3}, Case{40, 4, 1, 3}}) {
        SCOPED_TRACE(c.rank);
        // Each case gets a new row, because SetRank can keep the reward row of an earlier call.
        auto* row = vexa::BaseUI::Create<WeeklyRankWindow::PortraitUI>(
            std::string(WeeklyRankWindow::ItemPrefabPath), &parent, Ui(), nullptr);
        ASSERT_NE(row, nullptr);
        row->SetRank(c.rank);
        EXPECT_EQ(row->RewardRowIndex(), c.row);
        EXPECT_EQ(row->ShownTierMark(), c.tier_mark);
        EXPECT_EQ(row->ShownRankMark(), c.rank_mark);

        auto* notice = Ui().OpenWindow<WeeklyRankNoticeWindow>(vexa::UILayer::Common);
        ASSERT_NE(notice, nullptr);
        notice->Init(c.rank, nullptr);
        EXPECT_EQ(notice->RewardRowIndex(), c.row);
        EXPECT_GT(notice->RewardItemCount(), 0);
        notice->Close();
        // Gives the closed notice time to go before the next case opens a window of the same type.
        RunFrames(30);
    }
    // A row already past the last Range keeps the reward row it had.
    auto* row = vexa::BaseUI::Create<WeeklyRankWindow::PortraitUI>(
        std::string(WeeklyRankWindow::ItemPrefabPath), &parent, Ui(), nullptr);
    row->SetRank(2);
    row->SetRank(12);
    // Rank 2 chose index 1. Rank 12 lies past the last Range of 11, so index 1 stays, although a
    // new row given such a rank takes index 4, as the case of rank 40 shows.
    EXPECT_EQ(row->RewardRowIndex(), 1);
    EXPECT_EQ(row->ShownTierMark(), 1);
}

// Runs the same windows with a sixth reward row that starts at rank 21 and grants nothing.
class WeeklyRankNoRewardRow : public WeeklyRankWindows {
protected:
    void SetUp() override {
        nlohmann::json game = nlohmann::json::parse(
            *engine::files::ReadAllText(std::string(QB_DATA_DIR) + "/Config/Common/game.json"));
        game["WeeklyRankReward"].push_back({{"Range", 21},
                                            {"RewardCountList", nlohmann::json::array()},
                                            {"RewardList", nlohmann::json::array()}});
        // The changed table has to be in `overrides` before the base SetUp runs.
        overrides["Config/Common/game"] = game.dump();
        WeeklyRankWindows::SetUp();
    }
};

TEST_F(WeeklyRankNoRewardRow, ARankWithoutRewardsSaysSoAndItsTakeOnlyGoesOn) {
    Start(0);
    auto* notice = Ui().OpenWindow<WeeklyRankNoticeWindow>(vexa::UILayer::Common);
    ASSERT_NE(notice, nullptr);
    int continued = 0;
    // Rank 25 is past Range 21, so it picks the added row at index 5, whose lists are empty.
    notice->Init(25, [&] { ++continued; });
    EXPECT_EQ(notice->RewardRowIndex(), 5);
    EXPECT_EQ(notice->RewardItemCount(), 0);
    const auto* title = notice->GetObject().Find("Root/BG/Title")->GetComponent<engine::RichTextLabel>();
    EXPECT_EQ(title->GetText(),
              services.Get<vexa::Translator>().Translate("&key.UI_Weekly_rank_no_rewards_title", {}));
    const int coins = Coins();
    notice->TakeReward();
    // The second take shows that the continuation runs once, however often the button is used.
    notice->TakeReward();
    RunFrames(30);
    EXPECT_EQ(continued, 1);
    EXPECT_EQ(Coins(), coins);
    EXPECT_EQ(Ui().FindWindow<ClaimRewardWindow>(std::string()), nullptr);
}

TEST_F(WeeklyRankWindows, AClosedLevelTellsItsDaysAndOpensNoLevelWindow) {
    Start(0, 5);  // level 1 open, level 3 in two days
    WeeklyRankWindow& window = OpenTournamentWindow();
    ASSERT_EQ(window.Button(3)->State(), WeeklyRankLevelState::Close);
    Tap(PathOf(*window.Button(3)->GetObject().Find("ButtonClose")));
    RunFrames(5);
    EXPECT_FALSE(IsOpen<WeeklyRankLevelWindowUI>());
    ASSERT_TRUE(NoticeOpen());
    EXPECT_EQ(Notice()->GetData().Content,
              services.Get<vexa::Translator>().Translate("UI_Level_Close", {"2"}));
    EXPECT_FALSE(Notice()->GetData().ShowCancel);
    // The notice is closed and given frames to go before the open level is tapped, so that the
    // second half starts with no notice in the way.
    Notice()->Close();
    RunFrames(30);
    Tap(PathOf(*window.Button(1)->GetObject().Find("ButtonOpen")));
    RunFrames(5);
    ASSERT_TRUE(IsOpen<WeeklyRankLevelWindowUI>());
    EXPECT_EQ(Window<WeeklyRankLevelWindowUI>()->Index(), 1);
}

TEST_F(WeeklyRankWindows, TheLevelWindowShowsItsLevelAndPlaysItInTheTournamentMode) {
    Start(0, 0);  // every level open
    std::optional<RestaurantSceneParam> entered;
    int entries = 0;
    // Stands in for the scene change: it keeps the parameters a level would be entered with and
    // counts the entries.
    router.OnEnterLevel = [&](const RestaurantSceneParam& param) {
        entered = param;
        ++entries;
    };
    auto* window = Ui().OpenWindow<WeeklyRankLevelWindowUI>(vexa::UILayer::Common);
    ASSERT_NE(window, nullptr);
    Opened(*window);
    window->Init(5);
    const auto text = [&](const char* path) {
        return window->GetObject().Find(path)->GetComponent<engine::RichTextLabel>()->GetText();
    };
    EXPECT_EQ(text("Root/Bg/Title"),
              services.Get<vexa::Translator>().Translate("&key.UI_weekly_rank_level", {}) + " : 5");
    EXPECT_EQ(text("Root/InformationGroup/MainGroup/AccelertationText"), "x 1.5");
    EXPECT_EQ(text("Root/InformationGroup/ScoreGroup/Score/Your/Text"), "0");
    EXPECT_EQ(window->GetObject().Find("Root/InformationGroup/MainGroup/Rewards")->ChildCount(), 1);
    EXPECT_FALSE(
        window->GetObject().Find("Root/InformationGroup/ScoreGroup/Reward/RewardReceiveNode")->ActiveSelf());

    ZarnRestaurant* restaurant = zarn->GetRestaurant(1);
    ASSERT_NE(restaurant, nullptr);
    ASSERT_EQ(restaurant->ResourceState(), RestaurantResourceState::Downloaded)
        << "the first map ships with the game";
    window->Play();
    ASSERT_TRUE(entered.has_value());
    EXPECT_TRUE(entered->IsWeeklyRankMode);
    EXPECT_EQ(entered->WeeklyRankLevel, rank->GetLevel(5));
    EXPECT_FLOAT_EQ(entered->Acceleration, 1.5f);
    ASSERT_NE(entered->Sublevel, nullptr);
    EXPECT_EQ(entered->Sublevel->ID(), 1062);
    // This is the flag that TryReopenAfterLevel reads to bring the tournament window back after
    // the level.
    EXPECT_TRUE(Cook().IsPlayWeeklyRank());
    window->Play();
    EXPECT_EQ(entries, 1) << "a second tap does not start the level again";

    // Passed and its reward taken: the mark shows.
    rank->GetLevel(4)->SetPassed();
    // Writes the Claimed state straight into the run's record. Nothing is granted, so only the
    // window's display is under test.
    rank->UpdateRewardClaimState(rank->GetLevel(4)->ActivityConfig(), ActivitySubStatus::Claimed);
    window->Init(4);
    RunFrames(1);  // the replaced items go at the frame's end
    EXPECT_TRUE(
        window->GetObject().Find("Root/InformationGroup/ScoreGroup/Reward/RewardReceiveNode")->ActiveSelf());
    EXPECT_EQ(window->GetObject().Find("Root/InformationGroup/MainGroup/Rewards")->ChildCount(), 1)
        << "the old reward items are replaced";
}

// Points every tournament level of map 1 at level id 9999, which the map does not have, to reach
// the refusal in Play.
class WeeklyRankMissingLevel : public WeeklyRankWindows {
protected:
    void SetUp() override {
        nlohmann::json game = nlohmann::json::parse(
            *engine::files::ReadAllText(std::string(QB_DATA_DIR) + "/Config/Common/game.json"));
        for (auto& row : game["Weeklyranklevel"])
            if (row["MapId"] == 1) row["UnlockLevel"] = 9999;
        overrides["Config/Common/game"] = game.dump();
        WeeklyRankWindows::SetUp();
    }
};

TEST_F(WeeklyRankMissingLevel, ALevelOfNoWorldIsRefusedWithItsError) {
    Start(0, 0);
    ZarnRestaurant* restaurant = zarn->GetRestaurant(1);
    // The refusal can only be reached when the map's tables are present, so the test is skipped
    // without them instead of failing for another reason.
    if (!restaurant || restaurant->ResourceState() != RestaurantResourceState::Downloaded)
        GTEST_SKIP() << "the map's tables are not on this machine";
    std::optional<RestaurantSceneParam> entered;
    router.OnEnterLevel = [&](const RestaurantSceneParam& param) { entered = param; };
    auto* window = Ui().OpenWindow<WeeklyRankLevelWindowUI>(vexa::UILayer::Common);
    window->Init(1);
    window->Play();
    EXPECT_FALSE(entered.has_value());
    EXPECT_TRUE(log.Contains("no level found for level id = 9999"));
    // A refused start must leave the flag unset, or the lobby would reopen the tournament window
    // for a level that was not played.
    EXPECT_FALSE(Cook().IsPlayWeeklyRank());
}

TEST_F(WeeklyRankWindows, TheHelpWindowClosesOnATapOnlyAfterItsAnimationEnded) {
    Start(0);
    auto* help = Ui().OpenWindow<WeelyRankHelpWindow>(vexa::UILayer::Common);
    ASSERT_NE(help, nullptr);
    Opened(*help);
    help->OnPointerClick({});
    RunFrames(2);
    EXPECT_EQ(help->State(), vexa::WindowUI::WindowState::Opened) << "the animation is still playing";
    // Sixty frames of 1/60 s play one second, enough for the animation to report its end and let
    // the next tap close the window.
    RunFrames(60, 1.f / 60.f);
    EXPECT_TRUE(help->AnimationFinished()) << "the template's animation reports its end";
    help->OnPointerClick({});
    RunFrames(30);
    EXPECT_FALSE(IsOpen<WeelyRankHelpWindow>());
}

TEST_F(WeeklyRankWindows, TheEntryButtonAfterTheEndHandsOutTheResultInsteadOfTheWindow) {
    Start(0, 0);
    // pin_result copies this rank into the waiting result when the tournament ends. With a rank of
    // 0 hand_out_result would open no notice.
    Cook().SetCurWeeklyRank(4);
    engine::Object& column = LayerNode(vexa::UILayer::SceneUI).CreateChild("Left");
    engine::Object& right = LayerNode(vexa::UILayer::SceneUI).CreateChild("Right");
    services.Get<LobbyActivities>().RefreshActivityColumns(Ui(), column, right);
    ASSERT_EQ(column.ChildCount(), 1);
    auto* button = column.Child(0)->GetComponent<WeeklyButtonEntryUI>();
    ASSERT_NE(button, nullptr) << "the tournament's own button";
    // Advances the clock by one hour and one second in milliseconds, past the end of a tournament
    // that has no whole day left.
    clock.Advance(3601 * 1000);
    Tap(PathOf(*column.Child(0)));
    RunFrames(5);
    EXPECT_TRUE(log.Contains("Activity, close when enter."));
    EXPECT_TRUE(IsOpen<WeeklyRankNoticeWindow>());
    EXPECT_FALSE(IsOpen<WeeklyRankWindow>());
    RunFrames(90, 1.f / 60.f);
    EXPECT_EQ(column.ChildCount(), 0) << "the button goes with the tournament";
}

TEST_F(WeeklyRankWindows, BackFromATournamentLevelTheLobbyOpensTheWindowAgainOnce) {
    Start(0);
    WeeklyRankLobby& lobby = services.Get<WeeklyRankLobby>();
    EXPECT_FALSE(lobby.TryReopenAfterLevel(nullptr)) << "no tournament level was played";
    // Set by hand here; in play, starting a tournament level from the level window sets it.
    Cook().SetIsPlayWeeklyRank(true);
    ASSERT_TRUE(lobby.TryReopenAfterLevel(nullptr));
    EXPECT_TRUE(IsOpen<WeeklyRankWindow>());
    EXPECT_FALSE(Cook().IsPlayWeeklyRank());
    // The first reopening cleared the flag, so a second return to the lobby opens nothing.
    EXPECT_FALSE(lobby.TryReopenAfterLevel(nullptr));
}

}  // namespace
}  // namespace game::testing
