// The whole program against the local game server with a weekly tournament running: a player who has
// won the first level comes back, the start-up enters the lobby, and the lobby's chain asks the
// server and shows the tournament's button in the HUD.
#include <gtest/gtest.h>

#include <string>

#include "app/tests/account_startup_test.h"
#include "framework/gamedata/cook_storage.h"
#include "game/events/weekly_rank/weekly_button_entry_ui.h"
#include "game/events/weekly_rank/weekly_rank_activity.h"
#include "game/liveops/inner_activity_manager.h"
#include "game/lobby/lobby_scene.h"
#include "game/lobby/world_main_ui.h"

namespace game {
namespace {

using testing::AccountStartUpTest;

class WeeklyRankRunTest : public AccountStartUpTest {
protected:
    static WeeklyRankActivity* Tournament(testing::GameProcess& run) {
        auto* manager = run.Subsystem<InnerActivityManager>();
        return manager ? manager->GetActivity<WeeklyRankActivity>() : nullptr;
    }
    // Looks only at the column's direct children and returns the first button found. A lobby
    // without a HUD or a column yet gives null, as does one without the button.
    static WeeklyButtonEntryUI* EntryButton(LobbyScene& lobby) {
        engine::Object* column = lobby.Hud() ? lobby.Hud()->ActivityLeftRT() : nullptr;
        if (!column) return nullptr;
        for (int i = 0; i < column->ChildCount(); ++i)
            if (auto* button = column->Child(i)->GetComponent<WeeklyButtonEntryUI>()) return button;
        return nullptr;
    }
};

TEST_F(WeeklyRankRunTest, AReturningPlayerFindsTheRunningTournamentInTheLobby) {
    {
        auto first = Start("device");
        ASSERT_TRUE(Started(*first));
        auto* level = dynamic_cast<RestaurantScene*>(Scene(*first));
        ASSERT_TRUE(level && level->HasParam() && level->LevelParam().Sublevel) << "a new player starts in the first level";
        Zarn(*first)->FinishLevel(level->LevelParam().Sublevel->Level());
        first->RunFrames(120);  // the progress is saved
    }
    // Seconds from the fixture's clock. The tournament began an hour before and has 6 * 86,400 +
    // 3,600 = 522,000 seconds left, so the second run falls inside it.
    const std::uint64_t now_s = clock.UtcNowMs() / 1000;
    tools::GameServer::Tournament week;
    week.id = "week-1";
    week.start_time = now_s - 3600;
    week.end_time = now_s + 6 * 86'400 + 3600;
    week.map_id = "1";
    week.level_targets = {150, 96, 320, 260, 144};
    week.rivals = 3;
    // Set once the first run is over, so only the second can meet the tournament. Clearing the
    // journal then leaves out the first run's requests, and the status count of 1 below speaks for
    // the second alone.
    server->SetTournament(week);
    server->ClearJournal();

    auto run = Start("device");
    ASSERT_TRUE(Started(*run));
    ASSERT_TRUE(Until(*run, [&] { return dynamic_cast<LobbyScene*>(Scene(*run)) != nullptr; }))
        << "a player who won the first level comes back to the lobby";
    // Looked up again because Until hands back only success; the condition it just met makes the
    // pointer non-null.
    auto* lobby = dynamic_cast<LobbyScene*>(Scene(*run));
    // A finished chain may still have an answer on its way, and the checks below need the
    // tournament's data in place.
    ASSERT_TRUE(Until(*run, [&] { return lobby->ChainOver() && Api(*run)->ExchangesInFlight() == 0; }));
    EXPECT_EQ(Requests("/api/game/activity/rank/status"), 1);

    WeeklyRankActivity* rank = Tournament(*run);
    ASSERT_NE(rank, nullptr);
    EXPECT_TRUE(rank->IsOpen());
    EXPECT_EQ(rank->GetActivityId(), "week-1");
    // One entry for each of the five level targets set above.
    EXPECT_EQ(rank->WeeklyRankLevelList().size(), 5u);
    EXPECT_EQ(Zarn(*run)->Storage()->WeeklyRankActivityId(), "week-1");
    EXPECT_FALSE(rank->InfoList().empty()) << "the group's leaderboard was read";
    EXPECT_NE(EntryButton(*lobby), nullptr) << "the tournament's button in the lobby";
}

}  // namespace
}  // namespace game
