/*
 * Checks the magic gift activity, in which won levels earn points, points pass through tiers, and
 * each tier sells one pack. The tests open a run, set its points straight in the storage, and
 * compare the tier worked out from them with the window's texts and reward slots. A reported
 * purchase of a tier's pack ends the run, after which an interval and a list of weekdays decide
 * when the next may open. Table changes come before StartWithRun, since the tables are read when
 * the game starts.
 */
#include "game/events/mini/magic_gift_activity.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/gamedata/inneractivity_config_group.h"
#include "game/events/mini/magic_gift_window.h"
#include "game/events/mini/tests/mini_event_fixture.h"
#include "game/model/services/activity_names.h"
#include "game/testing/editable_tables.h"

namespace game::testing {
namespace {

constexpr int kUnlock = 1053;

// Tiers passed by 3, 5 and 8 wins, selling the shipped products 151 to 153.
nlohmann::json Tiers(std::vector<int> wins = {3, 5, 8}) {
    // Row i gets id i + 1 and product 151 + i, so tier 2 sells product 152.
    nlohmann::json rows = nlohmann::json::array();
    for (std::size_t i = 0; i < wins.size(); ++i) {
        nlohmann::json row = {
            {"Id", i + 1}, {"WInCount", wins[i]}, {"ShopConfigID", 151 + i}, {"DiamondCount", 60}};
        // The opening rules stand in the first row alone: a run of two days, an interval of one
        // day, and Tuesday and Thursday as opening days. The fixture's clock starts on a Thursday,
        // so StartWithRun can open without moving it.
        if (i == 0) {
            row["UnlockLevel"] = kUnlock;
            row["OpenDuration"] = 2 * 86400;
            row["OpenInterval"] = 86400;
            row["WeeklyOpenDayList"] = {2, 4};
        }
        rows.push_back(row);
    }
    return rows;
}

class MagicGiftTest : public MiniEventTest {
protected:
    MagicGiftActivity& Gift() { return Get<MagicGiftActivity>(); }
    void StartWithRun(nlohmann::json tiers = Tiers()) {
        SetActivityTable("MagicGiftActivity", std::move(tiers));
        StartGame();
        Cook().SetRealMaxLevel(kUnlock);
        ASSERT_TRUE(Gift().CheckOpen(false));
    }
    // Needs an open run: CurrentActivity is null once a pack has been bought.
    void SetPoints(int points) { Gift().CurrentActivity()->Storage->SetProgress(points); }
};

TEST_F(MagicGiftTest, CompletedLevelsAddPointsAndTheTiersStartAtTheRunningSums) {
    StartWithRun();
    Win(1011, 2);
    EXPECT_EQ(Gift().CurrentActivity()->Storage->Progress(), 2);
    struct Case {
        int points, current, target, tier;
    };
    // The tiers start at 0, 3 and 8 points. So 7 points are 7 - 3 = 4 of 5 in tier 2, and 20
    // points, 12 into the last tier, are held at its target of 8.
    for (const Case& c : {Case{0, 0, 3, 1}, Case{2, 2, 3, 1}, Case{3, 0, 5, 2}, Case{7, 4, 5, 2},
                          Case{8, 0, 8, 3}, Case{20, 8, 8, 3}}) {
        SetPoints(c.points);
        const MagicGiftProgress p = Gift().GetCurProgress();
        EXPECT_EQ(p.current, c.current) << c.points;
        EXPECT_EQ(p.target, c.target) << c.points;
        EXPECT_EQ(p.tier, c.tier) << c.points;
    }
    // 4 points are 1 of 5 in tier 2, a fill of 0.2.
    SetPoints(4);
    EXPECT_FLOAT_EQ(Gift().SchedulerProgress(), 0.2f);
}

TEST_F(MagicGiftTest, BuyingAnyTiersPackCompletesTheRunAndTheNextWaitsForItsIntervalAndAWeekday) {
    // Opened on Tuesday noon, the run is planned to end on Thursday noon, and the interval lasts
    // until Friday noon even though a purchase ends the run early.
    clock.Set(Weekday(2));
    StartWithRun();
    SetPoints(4);
    ReportPurchase(12);
    EXPECT_NE(Gift().CurrentActivity(), nullptr) << "another product";
    // 4 points stand in tier 2, whose pack is 152, yet 153 completes the run as well.
    ReportPurchase(153);
    EXPECT_EQ(Gift().CurrentActivity(), nullptr) << "a pack of another tier than the current one";
    EXPECT_EQ(Status(Gift(), 1), StatusOf(InnerActivity::ActivityStatus::Completed));
    clock.Set(Weekday(4));  // the planned end was Thursday noon: the interval has not passed
    EXPECT_FALSE(Gift().CheckOpen(false));
    // One millisecond past the interval's end, so the weekday alone is left to refuse.
    clock.Set(Weekday(5) + 1);
    EXPECT_FALSE(Gift().CheckOpen(false)) << "Friday is not listed";
    // The Tuesday after is a listed day with the interval long over.
    clock.Set(Weekday(2) + 7 * kDay);
    EXPECT_TRUE(Gift().CheckOpen(false));
}

TEST_F(MagicGiftTest, TheWindowShowsTheTiersPackAndBuysItThenClosesOnThePurchase) {
    StartWithRun();
    // 3 points are exactly the start of tier 2, hence "0/5" and product 152.
    SetPoints(3);
    ASSERT_NE(Gift().OpenMainWindow(), nullptr);
    MagicGiftWindow* window = WaitOpen<MagicGiftWindow>();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(Text(*window, "Root/Table/Current/Text"), "0/5");
    EXPECT_EQ(Text(*window, "Root/InfoBg/Discount/Text"), "-65%");
    EXPECT_EQ(Text(*window, "Root/InfoBg/Diamond/Text"), "x60");
    EXPECT_TRUE(Shown(*window, "Root/InfoBg/GemAmountImage/Tier2"));
    EXPECT_FALSE(Shown(*window, "Root/InfoBg/GemAmountImage/Tier1"));
    engine::Object* row = window->GetObject().Find("Root/InfoBg/rewardBg/Reward");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->ChildCount(), 4) << "five items, the diamonds shown apart";
    Tap(*window, "Root/InfoBg/PurchaseButton");
    // The tap only starts the purchase; the run ends when the store reports it as verified.
    ASSERT_EQ(store.started, std::vector<int>{152});
    ASSERT_TRUE(store.last_param.Activity.has_value());
    EXPECT_EQ(store.last_param.Activity->ActivityName, activity_names::kMagicGift);
    ReportPurchase(152);
    EXPECT_EQ(Gift().CurrentActivity(), nullptr);
    EXPECT_TRUE(RunUntil([&] { return Window<MagicGiftWindow>() == nullptr; }));
}

TEST_F(MagicGiftTest, APackOfFourFillsTheThreeSlotsAfterItsDiamonds) {
    StartWithRun();
    ASSERT_NE(Gift().OpenMainWindow(), nullptr);
    MagicGiftWindow* window = WaitOpen<MagicGiftWindow>();
    ASSERT_NE(window, nullptr);
    for (int slot = 1; slot <= 3; ++slot) {
        engine::Object* node =
            window->GetObject().Find("Root/InfoBg/rewardBg/Reward3/Slot" + std::to_string(slot));
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->ChildCount(), 1) << slot;
    }
    // A pack of four uses the three slots of Reward3, so the row that a pack of five fills stays
    // empty.
    EXPECT_EQ(window->GetObject().Find("Root/InfoBg/rewardBg/Reward")->ChildCount(), 0);
}

// A pack of four that does not lead with its diamonds has an item with no slot: that item is left out
// with an error, and the others keep the slots after the diamonds.
TEST_F(MagicGiftTest, APackOfFourNotLeadingWithDiamondsLeavesTheFirstItemOutWithAnError) {
    EditableTables tables{"Config/Common/game"};
    nlohmann::json& bundle = tables.Row("Bundle", "ShopItemId", 151);
    bundle["BundleItemList"] = {2, 101, 7, 8};
    bundle["BundleItemCountList"] = {500, 60, 1, 1};
    // The edited tables must be handed over before the game starts and reads them.
    tables.HandOver(overrides);
    StartWithRun();
    ASSERT_NE(Gift().OpenMainWindow(), nullptr);
    MagicGiftWindow* window = WaitOpen<MagicGiftWindow>();
    ASSERT_NE(window, nullptr);
    // Slots go by position in the list: with the diamonds second, slot 1 stays empty, the third
    // and fourth items take slots 2 and 3, and the first has no slot.
    const std::vector<int> expected = {0, 1, 1};
    for (int slot = 1; slot <= 3; ++slot) {
        engine::Object* node =
            window->GetObject().Find("Root/InfoBg/rewardBg/Reward3/Slot" + std::to_string(slot));
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->ChildCount(), expected[slot - 1]) << slot;
    }
    EXPECT_TRUE(log.Contains("bundle 151: item 0 has no slot of the three"));
}

TEST_F(MagicGiftTest, ATierOfNoWinsShowsMax) {
    // The second tier asks for 0 wins, and 3 points reach it, so the text has no target to count
    // towards.
    StartWithRun(Tiers({3, 0}));
    SetPoints(3);
    ASSERT_NE(Gift().OpenMainWindow(), nullptr);
    MagicGiftWindow* window = WaitOpen<MagicGiftWindow>();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(Text(*window, "Root/Table/Current/Text"), "max");
}

}  // namespace
}  // namespace game::testing
