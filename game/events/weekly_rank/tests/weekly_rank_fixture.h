#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/api/proto/api/activity.pb.h"
#include "framework/gamedata/activity_group_data_storage.h"
#include "framework/gamedata/common_storage.h"
#include "framework/gamedata/cook_storage.h"
#include "framework/ui/ui_manager.h"
#include "game/events/weekly_rank/registration.h"
#include "game/events/weekly_rank/weekly_rank_activity.h"
#include "game/events/weekly_rank/weekly_rank_notice_window.h"
#include "game/events/weekly_rank/weekly_rank_window.h"
#include "game/liveops/inner_activity_manager.h"
#include "game/model/game_event_manager.h"
#include "game/model/services/game_random.h"
#include "game/model/services/live_ops_services.h"
#include "game/rewards/claim_reward_window.h"
#include "game/testing/account_fixture.h"
#include "game/testing/service_fakes.h"

namespace game::testing {

// The account against the local game server (AccountTest) with the event hub and the live-ops
// engine holding the tournament, signed in; one "application run" is one manager on its own object,
// and a restart ends it and starts the next one over the same save. The server's tournament and the
// client read the fixture's clock.
class WeeklyRankTest : public AccountTest {
protected:
    static constexpr std::uint64_t kDayS = 86'400;

    void SetUp() override {
        AccountTest::SetUp();
        random_installation = services.Install<GameRandom>(random);
        modes_installation = services.Install<RestaurantModes>(modes);
        StartAccount();
        player = SignIn();
        hub = &root.AddComponent<GameEventManager>();
        engine.StartTask(*hub, hub->Init(framework->SubsystemContainer(), {}));
        ASSERT_TRUE(RunUntil([&] { return hub->IsEnabled(); }));
    }

    std::uint64_t NowS() const { return clock.UtcNowMs() / 1000; }

    // A tournament of map 1 that began an hour ago and has `days_left` whole days and an hour left.
    tools::GameServer::Tournament Week(const std::string& id, std::uint64_t days_left = 6, int rivals = 0) {
        tools::GameServer::Tournament week;
        week.id = id;
        week.start_time = NowS() - 3600;
        week.end_time = NowS() + days_left * kDayS + 3600;
        week.map_id = "1";
        week.level_targets = {150, 96, 320, 260, 144};
        week.group_size = 30;
        week.rivals = rivals;
        week.seed = 3;
        return week;
    }

    // Starts one application run of the live-ops engine with the tournament handed over.
    WeeklyRankActivity& StartRun() {
        engine::Object& run = root.CreateChild("Run" + std::to_string(++runs));
        run_object = &run;
        manager = &run.AddComponent<InnerActivityManager>(configs);
        ActivityKindMakers makers;
        AddWeeklyRankKind(makers);
        engine.StartTask(*manager, manager->Init(framework->SubsystemContainer(), {makers}));
        EXPECT_TRUE(RunUntil([&] { return manager->IsEnabled(); })) << "the manager's start did not end";
        drive(*manager);
        rank = manager->GetActivity<WeeklyRankActivity>();
        EXPECT_NE(rank, nullptr);
        return *rank;
    }
    // Ends the run (windows included) and starts the next one over the save, read back from its text.
    WeeklyRankActivity& Restart() { return RestartFrom(std::nullopt); }
    // As Restart, with the save read back from `save_text` (the run's own save text when none).
    WeeklyRankActivity& RestartFrom(std::optional<std::string> save_text) {
        framework->UIManager()->OnCleanupScene();
        RunFrames(2);
        engine.StartTask(*manager, manager->Cleanup());
        EXPECT_TRUE(RunUntil([&] { return !manager->IsEnabled(); }));
        engine::Destroy(*run_object);
        manager = nullptr;
        rank = nullptr;
        RunFrames(1);
        EXPECT_TRUE(storage->ReplaceStorage(save_text ? *save_text : storage->SerializeStorage()));
        return StartRun();
    }

    // The server check, with whether the chain was continued once it settled (or the result window
    // it waits for has opened). The flag is shared: a chain the result window holds goes on after this
    // returns, once its reward is taken.
    bool CheckServer() {
        auto continued = std::make_shared<bool>(false);
        rank->TryOpenActivity([continued] { *continued = true; });
        Settle([&] { return *continued || IsOpen<WeeklyRankNoticeWindow>(); }, 1.f / 30.f);
        EXPECT_TRUE(Idle());
        return *continued;
    }
    // Takes the shown result's reward and closes the window that shows what was granted, which is
    // when the hand-out ends.
    void TakeShownResult() {
        ASSERT_TRUE(IsOpen<WeeklyRankNoticeWindow>());
        Window<WeeklyRankNoticeWindow>()->TakeReward();
        RunFrames(30);
        auto* shown = framework->UIManager()->FindWindow<ClaimRewardWindow>(std::string());
        ASSERT_NE(shown, nullptr);
        Tap(PathOf(*shown->GetObject().Find("ContentGroup/Button")));
        RunFrames(30);
    }
    // Runs frames until the network is idle.
    void Exchange() { EXPECT_TRUE(Idle()); }

    std::shared_ptr<vexa::ActivityDataStorage> Record(const std::string& id) const {
        if (!rank || !rank->GroupStorage) return nullptr;
        const auto* found = rank->GroupStorage->ActivityDataDict().Find(WeeklyRankActivity::StorageKeyOf(id));
        return found ? *found : nullptr;
    }
    std::vector<int> DaysUntilOpen() const {
        std::vector<int> out;
        for (const auto& level : rank->WeeklyRankLevelList()) out.push_back(level->GetOpenRemainDay());
        return out;
    }
    template <class W>
    bool IsOpen() const {
        W* window = Window<W>();
        return window && (window->State() == vexa::WindowUI::WindowState::Opened ||
                          window->State() == vexa::WindowUI::WindowState::OpenAnimation);
    }
    // A leaderboard entry put on the server as it is.
    void PutEntry(const std::string& tournament, std::uint64_t player_id, std::uint64_t score,
                  const std::string& name, const std::string& player_group_suffix = "") {
        const std::string group = rank->GetGroupId();
        ASSERT_TRUE(server->PutRankEntry(
            {tournament, group, player_id, group + player_group_suffix, name, "1", "", score}));
    }
    int Gems() { return Wallet().Diamond(); }
    int Coins() { return Wallet().Coin(); }

    GameRandom random{42};
    vexa::ServiceRegistry::Installation random_installation;
    ScriptedModes modes;
    vexa::ServiceRegistry::Installation modes_installation;
    std::uint64_t player = 0;
    GameEventManager* hub = nullptr;
    InnerActivityManager* manager = nullptr;
    WeeklyRankActivity* rank = nullptr;
    engine::Object* run_object = nullptr;
    int runs = 0;
};

}  // namespace game::testing
