/*
 * Exercises the gift car through its activity, its window, reported purchases and the lobby's
 * popup step. Train builds a config table whose amounts identify the row, so a diamond count shows
 * which node was granted. StartWithRun installs that table, starts the game and opens a run, while
 * the scripted random source and clock make draws and weekdays repeatable.
 */
#include "game/events/mini/gift_car_activity.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/gamedata/inneractivity_config_group.h"
#include "game/events/mini/gift_car_window.h"
#include "game/events/mini/tests/mini_event_fixture.h"
#include "game/model/services/activity_names.h"
#include "game/model/services/lobby_services.h"
#include "game/rewards/claim_reward_window.h"

namespace game::testing {
namespace {

// Serves both as the table's UnlockLevel and as the player's level, so runs open exactly at the
// threshold.
constexpr int kUnlock = 1043;

// Rows 1 to `rows`, the loop from row `loop_row` (0: none); row k is paid (product 140 + k) when
// listed in `paid`, and its one set gives k diamonds.
nlohmann::json Train(int rows, int loop_row, std::vector<int> paid = {}, std::vector<int> parents = {}) {
    nlohmann::json out = nlohmann::json::array();
    for (int id = 1; id <= rows; ++id) {
        const bool is_paid = std::find(paid.begin(), paid.end(), id) != paid.end();
        nlohmann::json row = {{"Id", id},
                              {"loop", id == loop_row ? 1 : 0},
                              {"ShopConfigID", is_paid ? 140 + id : 0},
                              {"FreeParentId", id <= static_cast<int>(parents.size()) ? parents[id - 1] : 0},
                              {"RewardList", {{1}}},
                              {"RewardCountList", {{id}}}};
        // Only the first row carries the schedule: three days long, opening on Monday, Wednesday
        // and Friday.
        if (id == 1) {
            row["UnlockLevel"] = kUnlock;
            row["Duration"] = 3 * 86400;
            row["WeeklyOpenDayList"] = {1, 3, 5};
        }
        out.push_back(row);
    }
    return out;
}

class GiftCarTest : public MiniEventTest {
protected:
    GiftCarActivity& Car() { return Get<GiftCarActivity>(); }
    // The table has to be in place before the game starts. A failed ASSERT here leaves only this
    // helper, and the calling test carries on.
    void StartWithRun(nlohmann::json train) {
        SetActivityTable("GiftCarActivity", std::move(train));
        StartGame();
        Cook().SetRealMaxLevel(kUnlock);
        ASSERT_TRUE(Car().CheckOpen(false));
    }
    // Row Ids start at 1, so 0 can stand for no row.
    int RowOf(int node) {
        const vexa::GiftCarActivityConfig* row = Car().GetConfigById(node);
        return row ? row->Id : 0;
    }
    int Diamonds() { return Wallet().GetCurrencyCount(CurrencyType::Diamond); }
};

TEST_F(GiftCarTest, PastTheTableTheLoopSkipsItsSecondToLastRow) {
    StartWithRun(Train(8, 5));
    EXPECT_EQ(Car().loopStartIndex, 5);
    EXPECT_EQ(Car().loopEndIndex, 8);
    std::vector<int> rows;
    // The first pass shows all eight rows. After that the cycle is 5, 6, 8: node 9 gives row 5,
    // node 10 row 6, node 11 row 8 and node 12 row 5 again, with row 7 left out.
    for (int node = 1; node <= 16; ++node) rows.push_back(RowOf(node));
    EXPECT_EQ(rows, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 5, 6, 8, 5, 6, 8, 5, 6}));
}

// The loop spans rows 3 and 4; row 3 is the second to last and is skipped, which leaves row 4 for
// every later node.
TEST_F(GiftCarTest, ALoopOfOneRowBeforeTheLastRepeatsOnlyTheLast) {
    StartWithRun(Train(4, 3));
    for (int node = 5; node <= 8; ++node) EXPECT_EQ(RowOf(node), 4) << node;
}

TEST_F(GiftCarTest, ALoopStartingOnTheLastRowLeavesTheTableAndThoseNodesGetNoRow) {
    StartWithRun(Train(4, 4));
    EXPECT_EQ(RowOf(5), 4);
    EXPECT_EQ(Car().GetConfigById(6), nullptr) << "logged, not read out of range";
}

TEST_F(GiftCarTest, ATableWithoutALoopRowGivesNoRowPastItsEndAndNothingIsGranted) {
    StartWithRun(Train(3, 0));
    EXPECT_EQ(RowOf(3), 3);
    EXPECT_EQ(Car().GetConfigById(4), nullptr) << "logged, not read out of range";
    EXPECT_EQ(Car().GetConfigById(7), nullptr);
    EXPECT_EQ(Car().GetConfigById(0), nullptr);
    // -1 means there is no row to draw for, as distinct from 0, the index of the first set.
    EXPECT_EQ(Car().GetRewardId(4), -1);
}

// A set holding the reward 0 ends the usable sets: the draw covers only the sets before it.
struct SetCase {
    const char* name;
    nlohmann::json sets;
    int draws_over;  // the draw's exclusive bound, 0: no draw
};

class GiftCarSets : public GiftCarTest, public ::testing::WithParamInterface<SetCase> {};

TEST_P(GiftCarSets, TheDrawCoversTheSetsBeforeTheFirstWithZero) {
    const SetCase& c = GetParam();
    nlohmann::json train = Train(1, 1);
    train[0]["RewardList"] = c.sets;
    train[0]["RewardCountList"] = nlohmann::json::array();
    // Far above any bound used here, so the result shows that an answer is held to the last usable
    // set: with three sets, 99 becomes 2.
    random.answers = {99};
    StartWithRun(train);
    if (c.draws_over == 0) {
        // With a 0 in the very first set nothing is usable, so index 0 is stored without asking
        // the random source.
        EXPECT_TRUE(random.asked.empty());
        EXPECT_EQ(Car().GetRewardId(1), 0);
    } else {
        // Checked before GetRewardId is called, which shows that the draw happened when the run
        // opened.
        ASSERT_EQ(random.asked.size(), 1u);
        EXPECT_EQ(random.asked[0], (std::pair<int, int>{0, c.draws_over}));
        EXPECT_EQ(Car().GetRewardId(1), c.draws_over - 1) << "the scripted draw, kept in range";
    }
}

INSTANTIATE_TEST_SUITE_P(Sets, GiftCarSets,
                         ::testing::Values(SetCase{"three_usable", {{1}, {2}, {3}}, 3},
                                           SetCase{"zero_in_the_second", {{1}, {2, 0}, {3}}, 1},
                                           SetCase{"zero_in_the_first", {{0}, {2}}, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GiftCarTest, ANewRunDrawsNewSetsAndNodesPastTheTableDrawTheirOwnWhenNeeded) {
    nlohmann::json train = Train(2, 2);
    for (auto& row : train) {
        row["RewardList"] = {{1}, {2}, {3}};
        row["RewardCountList"] = {{1}, {1}, {1}};
    }
    // One answer for each table row, used in order as the run opens; node 3 lies past the table
    // and draws later, which brings the stored draws to three.
    random.answers = {1, 2};
    StartWithRun(train);
    EXPECT_EQ(Car().GetRewardId(1), 1);
    EXPECT_EQ(Car().GetRewardId(2), 2);
    random.answers = {0};
    EXPECT_EQ(Car().GetRewardId(3), 0) << "drawn when first needed, under its own id";
    EXPECT_EQ(Cook().CarGiftActivityRewardDict().Count(), 3);
    random.answers = {2, 0};
    Car().DebugClose();
    // If the run cannot reopen on the same day, the clock moves to the Monday a week on, a listed
    // weekday.
    ASSERT_TRUE(Car().CheckOpen(false) || (clock.Set(Weekday(1) + 7 * kDay), Car().CheckOpen(false)));
    EXPECT_EQ(Cook().CarGiftActivityRewardDict().Count(), 2) << "the old draws are gone";
    EXPECT_EQ(Car().GetRewardId(1), 2);
}

TEST_F(GiftCarTest, FreeNodesAreClaimedOnceTheirParentIsReceivedAndTheRunGoesOn) {
    // Row 2 has row 1 as its parent and the other rows have none, so node 2 is the locked one.
    StartWithRun(Train(6, 4, {}, {0, 1}));
    const int before = Diamonds();
    ASSERT_NE(Car().OpenMainWindow(), nullptr);
    GiftCarWindow* window = WaitOpen<GiftCarWindow>();
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(window->Nodes().size(), 5u) << "at most five nodes";
    auto* second = window->Nodes()[1].Get();
    EXPECT_TRUE(second->Locked());
    EXPECT_TRUE(Shown(*second, "BuyButton/Content/Lock"));
    second->on_buy_clicked();
    EXPECT_EQ(Diamonds(), before) << "a locked node grants nothing";
    window->Nodes()[0]->on_buy_clicked();
    // Node k gives k diamonds, so the first claim adds exactly 1.
    EXPECT_EQ(Diamonds(), before + 1);
    EXPECT_TRUE(Car().HasReceive(1));
    EXPECT_EQ(Car().CurrentActivity()->Storage->Progress(), 1);
    ASSERT_TRUE(RunUntil([&] { return window->Nodes().size() == 5u && window->Nodes()[0]->Id() == 2; }))
        << "the train slides on and a node joins at its end";
    EXPECT_FALSE(window->Nodes()[0]->Locked());
    // Six rows exist but five nodes fit; removing node 1 makes room for node 6.
    EXPECT_EQ(window->CurShowId(), 6);
    EXPECT_NE(Car().CurrentActivity(), nullptr) << "claims never end the run";
}

TEST_F(GiftCarTest, APaidNodeIsClaimedWhenItsPurchaseIsReportedWithTheWindowOpenOnce) {
    StartWithRun(Train(3, 3, {1}));
    ASSERT_NE(Car().OpenMainWindow(), nullptr);
    GiftCarWindow* window = WaitOpen<GiftCarWindow>();
    ASSERT_NE(window, nullptr);
    window->Nodes()[0]->on_buy_clicked();
    // Row 1 sells product 140 + 1. Tapping only starts the purchase; the reward waits for the
    // report.
    ASSERT_EQ(store.started, std::vector<int>{141});
    ASSERT_TRUE(store.last_param.Activity.has_value());
    EXPECT_EQ(store.last_param.Activity->ActivityName, activity_names::kGiftCar);
    const int before = Diamonds();
    ReportPurchase(142);
    EXPECT_EQ(Diamonds(), before) << "another product claims nothing";
    ReportPurchase(141, "t-1");
    EXPECT_EQ(Diamonds(), before + 1);
    EXPECT_TRUE(Car().HasReceive(1));
    // The same transaction reported a second time must not grant again.
    ReportPurchase(141, "t-1");
    EXPECT_EQ(Diamonds(), before + 1) << "granted once";
    ASSERT_TRUE(RunUntil([&] { return window->Nodes().front()->Id() == 2; }));
}

TEST_F(GiftCarTest, APaidNodeDeliveredWithTheWindowClosedOrAfterARestartIsStillClaimed) {
    StartWithRun(Train(3, 3, {1, 2}));
    Car().Purchase(1);
    const int before = Diamonds();
    ReportPurchase(141);
    EXPECT_EQ(Diamonds(), before + 1) << "claimed without the window";
    EXPECT_NE(WaitOpen<ClaimRewardWindow>(), nullptr) << "and shown";
    Car().Purchase(2);
    // The restart falls between purchase and delivery, so the pending node has to come back from
    // stored data for the report to find it.
    RestartGame();
    EXPECT_EQ(Car().PendingNode(), 2) << "kept in the run's record";
    ReportPurchase(142);
    // Node 1 gave 1 diamond and node 2 gives 2.
    EXPECT_EQ(Diamonds(), before + 1 + 2);
    EXPECT_EQ(Car().PendingNode(), 0);
}

TEST_F(GiftCarTest, TheFirstRunOpensOnAnyDayAndLaterOnesOnListedWeekdaysAndTheSaleStepPopsItOncePerDay) {
    SetActivityTable("GiftCarActivity", Train(2, 2));
    clock.Set(Weekday(2));  // Tuesday, not listed
    StartGame();
    Cook().SetRealMaxLevel(kUnlock);
    LobbyActivities& lobby = services.Get<LobbyActivities>();
    lobby.CheckActivityOpen();
    ASSERT_TRUE(Car().IsOpen()) << "the first run on any day";
    ASSERT_TRUE(lobby.TryPopupMainWindow(activity_names::kGiftCar, false, nullptr));
    EXPECT_FALSE(lobby.TryPopupMainWindow(activity_names::kGiftCar, false, nullptr)) << "once a day";
    // A new day, still inside the three-day run, allows the popup again.
    clock.Advance(kDay);
    EXPECT_TRUE(lobby.TryPopupMainWindow(activity_names::kGiftCar, false, nullptr));
    // A week later the first run's three days are over, so this asks for a new run, and Tuesday is
    // not listed.
    clock.Set(Weekday(2) + 7 * kDay);
    EXPECT_FALSE(Car().CheckOpen(false)) << "a later run only on a listed weekday";
    clock.Set(Weekday(3) + 7 * kDay);
    EXPECT_TRUE(Car().CheckOpen(false));
}

}  // namespace
}  // namespace game::testing
