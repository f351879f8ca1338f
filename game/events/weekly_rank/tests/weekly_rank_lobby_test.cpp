// The tournament as the lobby's pop-up chain meets it, against the local game server: the server
// asked on the first visit of an application run, the finished tournament's result handed out by the
// chain, the tournament window again after one of its levels, and the chain going on exactly once in
// every case, also when the server is closed or does not answer.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "framework/scenes/base_loading_scene.h"
#include "framework/scenes/scene_manager.h"
#include "game/events/weekly_rank/tests/weekly_rank_fixture.h"
#include "game/events/weekly_rank/weekly_button_entry_ui.h"
#include "game/events/weekly_rank/weely_rank_help_window.h"
#include "game/lobby/lobby_scene.h"
#include "game/lobby/world_main_ui.h"
#include "game/rewards/claim_reward_window.h"
#include "game/rewards/reward_components.h"
#include "game/view/view_components.h"

namespace game::testing {
namespace {

// The same path serves both for counting requests in the server's journal and for injecting
// faults, so a fault always hits the request that `StatusRequests` counts.
constexpr const char* kStatusRoute = "/api/game/activity/rank/status";
constexpr float kFrame = 1.f / 60.f;

// Drives whole lobby visits on top of the tournament fixture. `EnterLobby` returns either with the
// chain over or with a tournament window holding it, and the tests tell the two apart by
// `ChainOver`, `CurrentCheckIndex` and `IsOpen`.
class WeeklyRankLobbyTest : public WeeklyRankTest {
protected:
    WeeklyRankLobbyTest() {
        RegisterViewComponents();
        RegisterRewardComponents();
        // Scenes under the root, so that the lobby finds the fixture's services.
        install_data_layout = [this, base = install_data_layout](vexa::FrameworkContext& context) {
            // The earlier hook was copied into `base` before the member was overwritten, so this
            // call runs that one and does not recurse. It may be empty, hence the check.
            if (base) base(context);
            context.SceneRoot = &scene_root;
        };
    }
    void SetUp() override {
        WeeklyRankTest::SetUp();
        RegisterWeeklyRankComponents();
    }

    // Loads the lobby and runs frames, the network moving, until its chain is over or waits on
    // something the test must do.
    LobbyScene* EnterLobby() {
        // The lobby of the last visit is remembered because a second visit starts with a
        // `LobbyScene` already current. Without the comparison the wait could end at once on the
        // old scene. On a first visit `before` is null and any lobby will do.
        vexa::SceneManager* scenes = framework->SceneManager();
        LobbyScene* before = Lobby();
        scenes->StartLoadScene<LobbyScene>();
        EXPECT_TRUE(RunUntil([&] { return Lobby() && Lobby() != before && !scenes->IsChangingScene(); }, 600,
                             kFrame));
        // The two windows count as an end too: the chain stays unfinished while one of them is up,
        // and only the test can close it, so waiting for `ChainOver` alone would not end.
        Settle(
            [&] {
                return (Lobby() && Lobby()->ChainOver()) || IsOpen<WeeklyRankNoticeWindow>() ||
                       IsOpen<WeeklyRankWindow>();
            },
            kFrame);
        EXPECT_TRUE(Idle());
        RunFrames(2, kFrame);
        return Lobby();
    }
    // Null when there is no current scene or when it is of another type, which the waits in
    // `EnterLobby` read as "not in the lobby yet".
    LobbyScene* Lobby() const { return dynamic_cast<LobbyScene*>(framework->SceneManager()->CurrentScene()); }
    // Counts over the whole journal since it was last cleared, not per visit. A test that enters
    // twice and still expects 1 therefore proves that the second visit asked nothing.
    int StatusRequests() const {
        int count = 0;
        for (const auto& entry : server->Journal())
            if (entry.path == kStatusRoute) ++count;
        return count;
    }
    // The tournament's own button in the HUD's left column.
    WeeklyButtonEntryUI* EntryButton(LobbyScene& lobby) const {
        // Looks at direct children of the column only and gives null both for a missing HUD or
        // column and for a column without the button, so callers can use null as "not shown".
        engine::Object* column = lobby.Hud() ? lobby.Hud()->ActivityLeftRT() : nullptr;
        if (!column) return nullptr;
        for (int i = 0; i < column->ChildCount(); ++i)
            if (auto* button = column->Child(i)->GetComponent<WeeklyButtonEntryUI>()) return button;
        return nullptr;
    }

    // Initialised before the constructor body runs, so the hook set there can safely hold its
    // address.
    engine::Object& scene_root = root.CreateChild("Scenes");
};

TEST_F(WeeklyRankLobbyTest, EnteringTheLobbyWithATournamentRunningOpensItThroughTheChainAndGoesOn) {
    server->SetTournament(Week("week-1", 6));
    StartRun();
    ASSERT_FALSE(rank->IsOpen()) << "nothing is known before the lobby asks";

    LobbyScene* lobby = EnterLobby();
    ASSERT_NE(lobby, nullptr);
    EXPECT_TRUE(lobby->ChainOver()) << "the chain went on after the server's answer";
    EXPECT_EQ(StatusRequests(), 1);
    EXPECT_TRUE(rank->IsOpen());
    EXPECT_EQ(Cook().WeeklyRankActivityId(), "week-1");
    EXPECT_NE(Record("week-1"), nullptr);
    // One level for each of the five targets that `Week` puts into `level_targets`.
    EXPECT_EQ(rank->WeeklyRankLevelList().size(), 5u);
    EXPECT_NE(EntryButton(*lobby), nullptr) << "the opened tournament shows its button in the lobby";
    EXPECT_FALSE(IsOpen<WeeklyRankWindow>()) << "the tournament never pops its window up by itself";
    EXPECT_FALSE(IsOpen<WeeklyRankNoticeWindow>());

    // A later visit of the same application run does not ask again.
    lobby = EnterLobby();
    ASSERT_NE(lobby, nullptr);
    EXPECT_TRUE(lobby->ChainOver());
    EXPECT_EQ(StatusRequests(), 1);
    EXPECT_TRUE(rank->IsOpen());
    EXPECT_NE(EntryButton(*lobby), nullptr);
}

TEST_F(WeeklyRankLobbyTest, AClosedOrSilentServerLetsTheChainGoOnWithNothingOpened) {
    using Fault = tools::GameServer::Fault;
    struct Case {
        const char* name;
        bool running;                // a tournament is set on the server
        std::optional<Fault> fault;  // what the status route does instead of answering
        bool stopped = false;        // the server is gone
    };
    // All cases share one account and one server. The stopped server has to come last, since
    // nothing in the loop starts it again.
    const Case cases[] = {
        {"closed by the server", false, std::nullopt},
        {"the server answers an error", true, Fault::WithError(500, 10)},
        {"the connection drops mid-reply", true, Fault::Of(Fault::Kind::CloseMidReply)},
        {"no server at all", true, std::nullopt, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.running)
            server->SetTournament(Week("week-1", 6));
        else
            server->SetTournament(std::nullopt);
        if (c.fault) server->InjectFault(kStatusRoute, *c.fault);
        if (c.stopped) server->Stop();
        // Each case needs its own application run, because the server is asked only on the first
        // visit of a run. The first case starts one, the later ones restart over the same save.
        if (!rank)
            StartRun();
        else
            Restart();
        // Drops what earlier cases left behind. Otherwise the second case would find two status
        // requests, its own and the first case's, and old log lines could satisfy the checks
        // below.
        server->ClearJournal();
        log.Clear();
        LobbyScene* lobby = EnterLobby();
        ASSERT_NE(lobby, nullptr);
        EXPECT_TRUE(log.Contains("RankActivity: query")) << "the chain asked the server";
        // A stopped server can't be expected to record the request, so for that case the log line
        // above is the only proof that the chain asked.
        if (!c.stopped) {
            EXPECT_EQ(StatusRequests(), 1);
        }
        // A server that answers "no tournament" is not a failure: the first case has neither fault
        // nor stop and must log none, while the other three must.
        EXPECT_EQ(log.Contains("RankActivity: status failed"), c.fault.has_value() || c.stopped);
        EXPECT_TRUE(lobby->ChainOver());
        EXPECT_EQ(lobby->CurrentCheckIndex(), LobbyScene::CheckCount);
        EXPECT_FALSE(rank->IsOpen());
        EXPECT_EQ(rank->CurrentActivity(), nullptr);
        EXPECT_TRUE(Cook().WeeklyRankActivityId().empty());
        EXPECT_EQ(EntryButton(*lobby), nullptr);
        EXPECT_FALSE(IsOpen<WeeklyRankWindow>());
        EXPECT_FALSE(IsOpen<WeeklyRankNoticeWindow>());
    }
}

TEST_F(WeeklyRankLobbyTest, AFinishedTournamentsResultIsHandedOutOnceThroughTheChain) {
    // With 0 whole days `Week` leaves one hour, so the first visit still finds the tournament
    // running.
    server->SetTournament(Week("week-1", 0));
    StartRun();
    LobbyScene* lobby = EnterLobby();
    ASSERT_NE(lobby, nullptr);
    ASSERT_TRUE(lobby->ChainOver()) << "before the end there is nothing to hand out";
    ASSERT_TRUE(rank->IsOpen());
    EXPECT_FALSE(IsOpen<WeeklyRankNoticeWindow>());
    // The rank is written straight into the save instead of being earned in levels; the result
    // window must later show this same 2.
    Cook().SetCurWeeklyRank(2);

    // 3601 seconds, given in milliseconds, is one second more than the hour that was left.
    clock.Advance(3601 * 1000);  // past the end
    const int gems = Gems();
    lobby = EnterLobby();
    ASSERT_NE(lobby, nullptr);
    ASSERT_TRUE(IsOpen<WeeklyRankNoticeWindow>()) << "the result check hands out the rank";
    EXPECT_EQ(Window<WeeklyRankNoticeWindow>()->Rank(), 2);
    EXPECT_FALSE(lobby->ChainOver()) << "the chain waits for the reward";
    // The result check sits at index 29, one before the check at 30 that reopens the tournament
    // window.
    EXPECT_EQ(lobby->CurrentCheckIndex(), 29);
    EXPECT_FALSE(rank->IsOpen());

    Window<WeeklyRankNoticeWindow>()->TakeReward();
    RunFrames(30, kFrame);
    // The gems are in the wallet before the claim window is tapped; that tap only lets the chain
    // go on.
    EXPECT_EQ(Gems(), gems + 30);
    auto* shown = framework->UIManager()->FindWindow<ClaimRewardWindow>(std::string());
    ASSERT_NE(shown, nullptr);
    EXPECT_FALSE(lobby->ChainOver()) << "not before the shown reward is claimed";
    Tap(PathOf(*shown->GetObject().Find("ContentGroup/Button")));
    RunFrames(30, kFrame);
    EXPECT_TRUE(lobby->ChainOver()) << "the chain goes on once the reward was taken";
    EXPECT_EQ(Cook().LastWeeklyRank(), -1);

    // The next visit, and the next application run, hand nothing out again.
    lobby = EnterLobby();
    ASSERT_NE(lobby, nullptr);
    EXPECT_TRUE(lobby->ChainOver());
    EXPECT_FALSE(IsOpen<WeeklyRankNoticeWindow>());
    Restart();
    lobby = EnterLobby();
    ASSERT_NE(lobby, nullptr);
    EXPECT_TRUE(lobby->ChainOver());
    EXPECT_FALSE(IsOpen<WeeklyRankNoticeWindow>());
    // Still measured from the balance before the hand-out, so a second payment would show as 60
    // more instead of 30.
    EXPECT_EQ(Gems(), gems + 30);
}

TEST_F(WeeklyRankLobbyTest, AnEarlierTournamentsResultLeftUntakenIsOfferedByTheNextRunsChainAndPaidOnce) {
    server->SetTournament(Week("week-1", 6));
    StartRun();
    LobbyScene* lobby = EnterLobby();
    ASSERT_NE(lobby, nullptr);
    ASSERT_TRUE(lobby->ChainOver());
    Cook().SetCurWeeklyRank(2);
    // Swapped before the restart, so the new run meets week-2 while the save still holds the rank
    // reached in week-1.
    server->SetTournament(Week("week-2", 6));
    Restart();
    lobby = EnterLobby();
    ASSERT_NE(lobby, nullptr);
    ASSERT_TRUE(IsOpen<WeeklyRankNoticeWindow>()) << "the new tournament's arrival hands week 1's rank out";
    // Closed without `TakeReward`, which leaves the result pending for the next run.
    Window<WeeklyRankNoticeWindow>()->Close();
    RunFrames(30, kFrame);
    // Read after the close, so the 30 gems expected below are those paid in the next run.
    const int gems = Gems();

    Restart();
    lobby = EnterLobby();
    ASSERT_NE(lobby, nullptr);
    ASSERT_TRUE(IsOpen<WeeklyRankNoticeWindow>()) << "the next run's chain offers it again";
    EXPECT_EQ(Window<WeeklyRankNoticeWindow>()->Rank(), 2);
    EXPECT_FALSE(lobby->ChainOver()) << "the chain waits for the reward";
    EXPECT_TRUE(rank->IsOpen()) << "the running tournament is taken up meanwhile";
    TakeShownResult();
    EXPECT_TRUE(lobby->ChainOver()) << "the chain goes on once the reward was taken";
    EXPECT_EQ(Gems(), gems + 30);

    // One more run over the save shows that the taken result was stored as taken, not merely
    // forgotten by the running manager.
    Restart();
    lobby = EnterLobby();
    ASSERT_NE(lobby, nullptr);
    EXPECT_TRUE(lobby->ChainOver());
    EXPECT_FALSE(IsOpen<WeeklyRankNoticeWindow>());
    EXPECT_EQ(Gems(), gems + 30);
}

TEST_F(WeeklyRankLobbyTest, BackFromATournamentLevelTheChainOpensTheWindowAgainAndGoesOnWhenItCloses) {
    server->SetTournament(Week("week-1", 6));
    StartRun();
    LobbyScene* lobby = EnterLobby();
    ASSERT_NE(lobby, nullptr);
    ASSERT_TRUE(lobby->ChainOver());
    EXPECT_FALSE(IsOpen<WeeklyRankWindow>()) << "no tournament level was played";

    // Stands in for playing a tournament level. The visit below belongs to the same application
    // run, so it is this flag that brings the window up, not a new answer from the server.
    Cook().SetIsPlayWeeklyRank(true);
    lobby = EnterLobby();
    ASSERT_NE(lobby, nullptr);
    ASSERT_TRUE(IsOpen<WeeklyRankWindow>());
    // Opening the window uses the flag up, which is why the third visit below opens nothing.
    EXPECT_FALSE(Cook().IsPlayWeeklyRank());
    EXPECT_FALSE(lobby->ChainOver()) << "the chain waits for the window";
    EXPECT_EQ(lobby->CurrentCheckIndex(), 30);
    Window<WeeklyRankWindow>()->Close();
    RunFrames(30, kFrame);
    EXPECT_TRUE(lobby->ChainOver());

    lobby = EnterLobby();
    ASSERT_NE(lobby, nullptr);
    EXPECT_TRUE(lobby->ChainOver());
    EXPECT_FALSE(IsOpen<WeeklyRankWindow>()) << "once per tournament level";
}

// The flag alone is not enough: with no tournament on the server the chain must pass the window
// check without stopping.
TEST_F(WeeklyRankLobbyTest, ATournamentLevelPlayedAfterTheServerClosedItOpensNoWindow) {
    server->SetTournament(std::nullopt);
    StartRun();
    Cook().SetIsPlayWeeklyRank(true);
    LobbyScene* lobby = EnterLobby();
    ASSERT_NE(lobby, nullptr);
    EXPECT_TRUE(lobby->ChainOver());
    EXPECT_FALSE(IsOpen<WeeklyRankWindow>());
}

}  // namespace
}  // namespace game::testing
