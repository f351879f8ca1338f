/*
 * Tests DailyTaskManager on small hand-made tables, with a clock the tests move and game events
 * they raise themselves. A test fills the tables through StartTasks or StartBoard, which start the
 * game and then the manager, and then checks slots, chests, wallet, save and tracked events. Which
 * task lands in which slot is drawn at random, so tests that need a certain task use a board of
 * three rows and look it up by id, or overwrite a slot's config.
 */
#include "game/features/daily_tasks/daily_task_manager.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "framework/gamedata/cook_storage.h"
#include "framework/gamedata/daily_task_storage.h"
#include "game/model/currency_types.h"
#include "game/model/services/game_random.h"
#include "game/testing/daily_features_fixture.h"

namespace game::testing {
namespace {

using NodeState = DailyTaskActivationNode::State;

// A row of the task table.
nlohmann::json Row(int id, const std::string& type, int category, int count, int probability, int guide = 0,
                   int valid = 1) {
    // The rewards follow from the id, so tests can work them out: task 2 pays 2 diamonds and 20
    // points.
    return {{"Id", id},
            {"Type", type},
            {"Category", category},
            {"Count", count},
            {"Diamond", id},
            {"Point", 10 * id},
            {"Probability", probability},
            {"Guide", guide},
            {"Valid", valid},
            {"Name", "&key.name_" + std::to_string(id)},
            {"Desc", "&key.desc"},
            {"TaskIcon", "task_icon_" + type}};
}

// tasks stays null until StartTasks or StartBoard has run, and the helpers that read the board
// need it.
class DailyTaskManagerTest : public DailyFeaturesTest {
protected:
    // One row per counted type, each of its own category, and three chests at 20, 50 and 80 points.
    static nlohmann::json OneOfEachType() {
        nlohmann::json rows = nlohmann::json::array();
        const char* types[] = {"pass", "serve", "coin",  "tipcoin",  "3star",
                               "like", "dish",  "boost", "combocoin"};
        int id = 1;
        // Ids and categories both run from 1 to 9, and each target is 10. With distinct categories
        // no row can keep another off the board.
        for (const char* type : types) rows.push_back(Row(id, type, id, 10, 10)), ++id;
        return rows;
    }
    void StartTasks(const nlohmann::json& rows = OneOfEachType()) {
        // The tables are filled before the game and the manager start, because the first board is
        // drawn during the start.
        GameTable("Task") = rows;
        GameTable("Frenzypoint") = nlohmann::json::parse(R"([
            {"Id": 11, "RequirePoint": 20, "RewardType": "1;2", "RewardCount": "5;100", "Image": ""},
            {"Id": 12, "RequirePoint": 50, "RewardType": "1", "RewardCount": "10", "Image": ""},
            {"Id": 13, "RequirePoint": 80, "RewardType": "1;x;2", "RewardCount": "20;1;300", "Image": ""}])");
        StartGame();
        tasks = &StartSubsystem<DailyTaskManager>();
    }
    DailyTask& Slot(int i) { return *tasks->DailyTaskList()[static_cast<size_t>(i)]; }
    DailyTaskActivationNode& Chest(int i) { return *tasks->ActivationNodeList()[static_cast<size_t>(i)]; }
    std::vector<int> Ids() {
        std::vector<int> ids;
        for (const auto& task : tasks->DailyTaskList()) ids.push_back(task->ID());
        return ids;
    }
    // The slot holding the task of that id; a failure when none does.
    DailyTask* Holding(int id) {
        for (const auto& task : tasks->DailyTaskList())
            if (task->ID() == id) return task.get();
        ADD_FAILURE() << "no slot holds task " << id;
        return nullptr;
    }
    // Only the rows given, so the board is exactly these three.
    void StartBoard(int a, int b, int c) {
        nlohmann::json rows = nlohmann::json::array();
        // Three rows of three categories fill the three slots, but in an order that depends on the
        // draw; Holding finds the slot.
        for (const nlohmann::json& row : OneOfEachType())
            if (row["Id"] == a || row["Id"] == b || row["Id"] == c) rows.push_back(row);
        StartTasks(rows);
    }

    DailyTaskManager* tasks = nullptr;
};

TEST_F(DailyTaskManagerTest, ANewSaveFillsTheThreeSlotsAndResetsThePointsAtTheStart) {
    StartTasks();
    std::set<int> categories;
    for (const auto& task : tasks->DailyTaskList()) {
        ASSERT_TRUE(task->HasTask());
        categories.insert(task->Config()->Category);
        EXPECT_EQ(task->Progress(), 0);
        EXPECT_FALSE(task->IsClaimed());
    }
    EXPECT_EQ(categories.size(), 3u) << "no two slots of one category";
    EXPECT_EQ(Cook().LastCreateDailyTaskTime(), static_cast<std::int64_t>(Now()));
    EXPECT_EQ(Cook().LastRefreshActivationTime(), static_cast<std::int64_t>(Now()));
    // The whole list is compared, so filling the slots for the first time sends no event of its
    // own. The 0 is the number of points held at the reset.
    EXPECT_EQ(Tracked("GameEvent"),
              std::vector<std::string>{"GameEvent GAME_EVENT_DAILYTASK_REFRESH_ACTIVATION 0"});
    EXPECT_EQ(Cook().CurrentDailyTaskDict().Count(), 3);
    // The highest chest's threshold is the length of the whole bar.
    EXPECT_EQ(tasks->MaxActivation(), 80);
    EXPECT_FALSE(tasks->HasReminder());
}

TEST_F(DailyTaskManagerTest, ARenewalDrawsFromTheGamesSeedAndItsTime) {
    GameRandom seeded(7);
    // Installed before StartTasks, since the first board is already drawn from it.
    installs.push_back(services.Install<GameRandom>(seeded));
    StartTasks();
    const std::vector<int> first = Ids();
    // An extra draw between the two boards. If draws ran on from one shared sequence, this one
    // would shift the forced renewal and give another board.
    tasks->RefreshSingleDailyTask(Slot(0));
    tasks->CheckRefreshDailyTask(/*force=*/true);
    EXPECT_EQ(Ids(), first) << "the same seed at the same time draws the same board";
}

TEST_F(DailyTaskManagerTest, EachTypeCountsItsOwnEventAndNoOther) {
    // Each case: the task type and what it counts of one raise of every event.
    struct Case {
        int id;
        const char* type;
        int expected;
    };
    // Both finished sublevels count for "pass", but just one of them for "3star". "serve" adds 7
    // and 0, and "coin" takes the gain of 40 but neither the 40 spent nor the diamonds. "dish"
    // adds up the map, 4 + 5, "boost" takes the second argument, and "combocoin" leaves out the
    // negative amount.
    const Case cases[] = {{1, "pass", 2},     {2, "serve", 7}, {3, "coin", 40},
                          {4, "tipcoin", 11}, {5, "3star", 1}, {6, "like", 3},
                          {7, "dish", 9},     {8, "boost", 2}, {9, "combocoin", 13}};
    StartTasks();
    ZarnSublevel* first = Sublevel(1011);
    ZarnSublevel* third = Sublevel(1013);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(third, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        DailyTask& slot = Slot(0);
        vexa::TaskConfig config;
        config.Id = c.id;
        config.Type = c.type;
        // Well above the largest count, 40, so no case completes its task.
        config.Count = 100;
        // The same slot is used for each case, so this also shows that a new config drops the old
        // type's event and progress: were "pass" still listening, "serve" would end at 9 instead
        // of 7.
        slot.RefreshConfig(config, /*reset_storage=*/true);
        // Take the other slots out, so only this task counts.
        Slot(1).RefreshConfig(std::nullopt, true);
        Slot(2).RefreshConfig(std::nullopt, true);
        hub->OnCompletedLevel.Emit(first);
        hub->OnCompletedLevel.Emit(third);
        hub->OnServedCustomer.Emit(7);
        hub->OnServedCustomer.Emit(0);
        hub->OnCurrencyChanged.Emit(CurrencyType::Coin, 100, 40);
        hub->OnCurrencyChanged.Emit(CurrencyType::Coin, 60, -40);
        hub->OnCurrencyChanged.Emit(CurrencyType::Diamond, 10, 5);
        hub->OnAddTipCoin.Emit(11);
        hub->OnReceivedLike.Emit(3);
        hub->OnCompletedFood.Emit(std::map<std::string, int>{{"burger", 4}, {"fries", 5}});
        hub->OnUseBoost.Emit(3, 2);
        hub->OnAddComboCoin.Emit(13);
        hub->OnAddComboCoin.Emit(-4);
        EXPECT_EQ(slot.Progress(), c.expected);
    }
}

TEST_F(DailyTaskManagerTest, AnUnknownTypeHoldsItsSlotButNeverCounts) {
    StartTasks();
    vexa::TaskConfig config;
    config.Id = 42;
    config.Type = "juggle";
    config.Count = 1;
    // The config is accepted with its unknown type and a line in the log; the slot is filled but
    // listens to nothing. With a target of 1, a single counted customer would show.
    Slot(0).RefreshConfig(config, true);
    EXPECT_TRUE(log.Contains("DailyTask[42] unknow Type: juggle"));
    hub->OnServedCustomer.Emit(5);
    EXPECT_EQ(Slot(0).Progress(), 0);
    EXPECT_TRUE(Slot(0).HasTask());
}

TEST_F(DailyTaskManagerTest, ProgressPastTheTargetQueuesOneNodeOnly) {
    // Tasks 2, 3 and 4 are "serve", "coin" and "tipcoin", so a served customer moves just one of
    // them and the queue holds no other task's nodes.
    StartBoard(2, 3, 4);
    DailyTask* serve = Holding(2);
    ASSERT_NE(serve, nullptr);
    tasks->ProgressNodeQueue().clear();
    serve->SetProgress(9);
    // Cleared again after SetProgress, so that what is counted below comes from the event alone.
    tasks->ProgressNodeQueue().clear();
    hub->OnServedCustomer.Emit(5);
    EXPECT_EQ(serve->Progress(), 14);
    ASSERT_EQ(tasks->ProgressNodeQueue().size(), 1u);
    // The node keeps the true values, 9 to 14, though the target is 10; cutting the display at the
    // target is left to whoever draws it.
    EXPECT_EQ(tasks->ProgressNodeQueue().front().PreviousProgress, 9);
    EXPECT_EQ(tasks->ProgressNodeQueue().front().CurrentProgress, 14);
    hub->OnServedCustomer.Emit(3);
    EXPECT_EQ(serve->Progress(), 17);
    EXPECT_EQ(tasks->ProgressNodeQueue().size(), 1u) << "a task already done adds no node";
    // 17 of 10 still gives 1: the share is capped while the progress is not.
    EXPECT_FLOAT_EQ(serve->Percent(), 1.f);
    EXPECT_TRUE(tasks->HasReminder());
}

TEST_F(DailyTaskManagerTest, AClaimPaysDiamondsAndPointsOnceAndSendsItsEvent) {
    StartBoard(2, 3, 4);
    DailyTask* serve = Holding(2);
    ASSERT_NE(serve, nullptr);
    EXPECT_FALSE(tasks->TryClaimDailyTaskReward(*serve)) << "not complete";
    serve->SetProgress(10);
    const int diamonds = Wallet().Diamond();
    ASSERT_TRUE(tasks->TryClaimDailyTaskReward(*serve));
    EXPECT_EQ(Wallet().Diamond(), diamonds + 2);
    // Task 2 gives 10 * 2 points. That is exactly the first chest's threshold, so the WaitClaim
    // below also shows that reaching the threshold is enough.
    EXPECT_EQ(tasks->CurrentActivation(), 20);
    EXPECT_TRUE(serve->IsClaimed());
    EXPECT_FALSE(tasks->TryClaimDailyTaskReward(*serve)) << "claimed already";
    EXPECT_EQ(Wallet().Diamond(), diamonds + 2);
    const std::vector<std::string> events = Tracked("GameEvent");
    // The manager sends this event once for a successful claim and not for the two refused ones.
    // The one sent by the window's button does not come into it here.
    EXPECT_EQ(std::count(events.begin(), events.end(), "GameEvent GAME_EVENT_DAILYTASK_CLAIM_SINGLETASK 2"),
              1);
    EXPECT_EQ(NodeState::WaitClaim, Chest(0).GetState());
    EXPECT_TRUE(tasks->HasReminder()) << "the first chest waits";
}

TEST_F(DailyTaskManagerTest, TheChestsOpenAtTheirThresholdsAndPayTheirRewardsOnce) {
    StartTasks();
    EXPECT_EQ(Chest(0).GetState(), NodeState::Doing);
    // 55 passes the thresholds 20 and 50 but not 80, so two chests can be claimed and the third
    // cannot.
    tasks->AddActivation(55);
    EXPECT_FLOAT_EQ(tasks->ActivationPercent(), 55.f / 80.f);
    EXPECT_EQ(Chest(0).GetState(), NodeState::WaitClaim);
    EXPECT_EQ(Chest(1).GetState(), NodeState::WaitClaim);
    EXPECT_EQ(Chest(2).GetState(), NodeState::Doing);
    EXPECT_FALSE(tasks->TryClaimActivationReward(Chest(2)));
    const int diamonds = Wallet().Diamond();
    const int coins = Wallet().Coin();
    // The second chest is claimed before the first, as chests need not be opened in order.
    ASSERT_TRUE(tasks->TryClaimActivationReward(Chest(1)));
    EXPECT_EQ(Wallet().Diamond(), diamonds + 10);
    EXPECT_EQ(Chest(1).GetState(), NodeState::Complete);
    // One entry per chest by index, with 1 for a claimed one. A chest that merely waits is still
    // 0, so waiting is worked out from the points and not saved.
    EXPECT_EQ(Cook().ActivationStateList().Items(), (std::vector<std::int32_t>{0, 1, 0}));
    EXPECT_FALSE(tasks->TryClaimActivationReward(Chest(1)));
    ASSERT_TRUE(tasks->TryClaimActivationReward(Chest(0)));
    // 10 from the second chest and 5 from the first, whose lists "1;2" and "5;100" pair up as 5
    // diamonds and 100 coins.
    EXPECT_EQ(Wallet().Diamond(), diamonds + 15);
    // Chest 2 lists "1;x;2" against "20;1;300": the middle pair is dropped with its count, and the
    // 300 stays with type 2.
    EXPECT_EQ(Wallet().Coin(), coins + 100);
    // A pair that does not read is skipped.
    EXPECT_EQ(Chest(2).GetRewardDataList().size(), 2u);
    // 55 + 100 = 155 points on a bar of 80, which stays at full.
    tasks->AddActivation(100);
    EXPECT_FLOAT_EQ(tasks->ActivationPercent(), 1.f);
}

TEST_F(DailyTaskManagerTest, TheTasksRenewADayAfterTheLastRenewalAndThePointsAWeekAfterTheLastReset) {
    StartTasks();
    tasks->AddActivation(60);
    ASSERT_TRUE(tasks->TryClaimActivationReward(Chest(0)));
    Slot(0).SetProgress(3);
    const std::int64_t renewed = Cook().LastCreateDailyTaskTime();
    // One second short of a day: the check must leave both the renewal time and the progress
    // alone.
    clock.Advance(kDay - 1000);
    EXPECT_EQ(tasks->CalculateRefreshDailyTaskTime(), 1000);
    tasks->CheckRefresh();
    EXPECT_EQ(Cook().LastCreateDailyTaskTime(), renewed);
    EXPECT_EQ(Slot(0).Progress(), 3);
    clock.Advance(1000);
    tasks->CheckRefresh();
    EXPECT_EQ(Cook().LastCreateDailyTaskTime(), static_cast<std::int64_t>(Now()));
    for (const auto& task : tasks->DailyTaskList()) EXPECT_EQ(task->Progress(), 0);
    // Opening the first chest did not spend points either, as the 60 are still there.
    EXPECT_EQ(tasks->CurrentActivation(), 60) << "the points stay for the week";

    // With the day already passed this makes seven since the start, and the points go back to 0.
    // The chest claimed earlier returns to Doing with the others.
    clock.Advance(6 * kDay);
    tasks->CheckRefresh();
    EXPECT_EQ(tasks->CurrentActivation(), 0);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Chest(i).GetState(), NodeState::Doing);
    // The event carries the points held just before the reset, so it must be built before they are
    // cleared.
    EXPECT_EQ(Tracked("GameEvent").back(), "GameEvent GAME_EVENT_DAILYTASK_REFRESH_ACTIVATION 60");
}

TEST_F(DailyTaskManagerTest, AClockSetBackBeforeTheLastRenewalRenewsAtOnce) {
    StartTasks();
    // The time since the last renewal is now -1000 ms. Taken as it is, it would give a wait of a
    // day and one second; the manager answers 0, which means due now.
    clock.Set(clock.UtcNowMs() - 1000);
    EXPECT_EQ(tasks->CalculateRefreshDailyTaskTime(), 0);
    EXPECT_EQ(tasks->CalculateRefreshActivationTime(), 0);
}

TEST_F(DailyTaskManagerTest, TheWeightedWalkTakesTheFirstRowWhoseWeightReachesTheDraw) {
    vexa::TaskConfig a, b;
    a.Id = 1;
    a.Probability = 0;
    b.Id = 2;
    b.Probability = 5;
    const std::vector<const vexa::TaskConfig*> pool = {&a, &b};
    // A weight of 0 reaches a draw of 0 but not of 1, so row 1 is taken for 0 alone, and row 2 for
    // 1, 2 and 4. A row of weight 0 can therefore still be drawn.
    const std::pair<int, int> cases[] = {{0, 1}, {1, 2}, {2, 2}, {4, 2}};
    for (const auto& [r, id] : cases)
        EXPECT_EQ(DailyTaskManager::PickWeighted(pool, r)->Id, id) << "r = " << r;
    // An empty pool has nothing to give, so callers must expect null.
    EXPECT_EQ(DailyTaskManager::PickWeighted({}, 0), nullptr);
}

TEST_F(DailyTaskManagerTest, AReplacementTakesOnlyACategoryNotOnTheBoard) {
    nlohmann::json rows = nlohmann::json::array();
    // Four categories for three slots leave exactly one free, so the replacement is certain
    // whatever the seed. Row 5 has a category of its own but is not valid, and would show up if
    // validity were ignored.
    for (int id = 1; id <= 4; ++id) rows.push_back(Row(id, "pass", id, 5, 10));
    rows.push_back(Row(5, "serve", 5, 5, 10, 0, /*valid=*/0));
    StartTasks(rows);
    const std::vector<int> ids = Ids();
    const std::set<int> board(ids.begin(), ids.end());
    int free_row = 0;
    for (int id = 1; id <= 4; ++id)
        if (!board.count(id)) free_row = id;
    ASSERT_NE(free_row, 0);
    const int replaced = Slot(1).ID();
    // The category of the slot being replaced counts as taken too, otherwise the slot might draw
    // its own task again.
    tasks->RefreshSingleDailyTask(Slot(1));
    EXPECT_EQ(Slot(1).ID(), free_row)
        << "the one row whose category no slot holds; never a row left out of the pool";
    EXPECT_EQ(Slot(1).Progress(), 0);
    tasks->RefreshSingleDailyTask(Slot(1));
    EXPECT_EQ(Slot(1).ID(), replaced) << "and back: its own category's row is free again";
}

TEST_F(DailyTaskManagerTest, AReplacementWithNoCategoryLeftLeavesTheSlotAsItWas) {
    nlohmann::json rows = nlohmann::json::array();
    for (int id = 1; id <= 3; ++id) rows.push_back(Row(id, "pass", id, 5, 10));
    StartTasks(rows);
    const int before = Slot(0).ID();
    Slot(0).SetProgress(2);
    // Each of the three categories is on the board, the slot's own included, so no candidate is
    // left. The old task stays with its progress of 2 and is not cleared.
    tasks->RefreshSingleDailyTask(Slot(0));
    EXPECT_EQ(Slot(0).ID(), before);
    EXPECT_EQ(Slot(0).Progress(), 2);
}

TEST_F(DailyTaskManagerTest, AnExhaustedPoolLeavesASlotEmptyWhichCountsNothing) {
    nlohmann::json rows = nlohmann::json::array();
    rows.push_back(Row(1, "pass", 1, 5, 10));
    // Both rows share category 1, so whichever is drawn first shuts out the other and two slots
    // stay empty.
    rows.push_back(Row(2, "serve", 1, 5, 10));
    StartTasks(rows);
    int empty = 0;
    for (const auto& task : tasks->DailyTaskList()) empty += task->HasTask() ? 0 : 1;
    EXPECT_EQ(empty, 2) << "one category: one task";
    // Reaches the empty slots as well, which must cope with it. If the "serve" row was drawn it
    // stands at 3 of 5, so no reminder is due in either case.
    hub->OnServedCustomer.Emit(3);
    EXPECT_FALSE(tasks->HasReminder());
}

TEST_F(DailyTaskManagerTest, GuideTasksComeFirstInTheirOrderAndNotAgainOnceClaimed) {
    nlohmann::json rows = OneOfEachType();
    // Added in reverse order, so the slots below can only be right if the Guide number decides and
    // not the row order. Valid and Probability are 0, which keeps both rows out of the ordinary
    // draw but does not stop them as guide tasks.
    rows.push_back(Row(102, "serve", 2, 5, 0, /*guide=*/2, /*valid=*/0));
    rows.push_back(Row(101, "pass", 1, 1, 0, /*guide=*/1, /*valid=*/0));
    StartTasks(rows);
    EXPECT_EQ(Slot(0).ID(), 101);
    EXPECT_EQ(Slot(1).ID(), 102);
    EXPECT_EQ(Slot(2).Config()->Guide, 0) << "the third from the pool";
    Slot(0).SetProgress(1);
    ASSERT_TRUE(tasks->TryClaimDailyTaskReward(Slot(0)));
    // The save remembers claimed guide tasks by id, and this list is what keeps 101 away after the
    // renewal.
    EXPECT_EQ(Cook().FinishedGuideTaskIDList().Items(), std::vector<std::int32_t>{101});
    clock.Advance(kDay);
    tasks->CheckRefresh();
    // With 101 done, 102 moves up to the first slot and the pool fills the other two.
    EXPECT_EQ(Slot(0).ID(), 102) << "the unclaimed guide task is offered again, the claimed one not";
    EXPECT_NE(Slot(1).Config()->Guide, 1);
    EXPECT_NE(Slot(2).ID(), 101);
}

TEST_F(DailyTaskManagerTest, AReplacedSaveLoadsItsOwnSlots) {
    StartTasks();
    // Record 0 holds a known task in progress, record 1 an id that is in no row. Both times are
    // set to now, so no renewal is due that would replace the loaded slots.
    LoadSave(R"({"_currentdailytaskdict": {"0": {"_id": 2, "_state": 0, "_progress": 6},
                                             "1": {"_id": 999, "_state": 0, "_progress": 1}},
                 "_lastcreatedailytasktime": )" +
             std::to_string(Now()) + R"(, "_lastrefreshactivationtime": )" + std::to_string(Now()) + "}");
    EXPECT_EQ(Slot(0).ID(), 2);
    EXPECT_EQ(Slot(0).Progress(), 6);
    hub->OnServedCustomer.Emit(1);
    // Exactly one step up from the saved 6: the slot listens for the loaded task's type and writes
    // to the loaded record.
    EXPECT_EQ(Slot(0).Progress(), 7) << "counting on the new save's record";
    EXPECT_FALSE(Slot(1).HasTask()) << "a record naming no row";
}

TEST_F(DailyTaskManagerTest, TheHudEntryIsShownFromTheUnlockSublevel) {
    StartTasks();
    // Read from the table, so the test follows the configured level.
    const int unlock = GameTable("Global")[0]["DailyTaskUnlockLevel"].get<int>();
    EXPECT_FALSE(hud.IsUnlocked(LobbyFeature::DailyTask));
    // Winning the sublevel just before the unlock one is enough: the entry appears when the unlock
    // sublevel is next to play, not after it is won.
    WinUpTo(unlock - 1);
    EXPECT_TRUE(hud.IsUnlocked(LobbyFeature::DailyTask));
    // The target is read from the slot because the task in it is random. Reaching it without
    // claiming is what raises the reminder on the HUD.
    Slot(0).SetProgress(Slot(0).Target());
    EXPECT_TRUE(hud.HasReminder(LobbyFeature::DailyTask));
}

}  // namespace
}  // namespace game::testing
