/*
 * Drives the time pack through the fixture's manager, clock and store, and checks which level
 * opens a run, which table row that run offers, and what its window shows and buys. The table
 * override has to be in place before StartOffers, as both the constructor and the duplicate-level
 * test arrange. From there a test sets the levels and the money paid, calls CheckOpen and reads
 * the outcome back from the run's record. Expected rows are 0-based table positions, while Record
 * takes a row's Id, so position 0 is the row with Id 7 and product 93.
 */
#include "game/store/offers/time_pack_activity.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/ui_layout.h"
#include "framework/gamedata/cook_storage.h"
#include "framework/gamedata/inneractivity_config_group.h"
#include "game/store/offers/tests/offer_test_fixture.h"
#include "game/store/offers/time_pack_window.h"

namespace game::testing {
namespace {

// Two threes, at sublevels 1-3-1 and 2-3-1 (code 7: the highest passed sublevel is exactly it), on
// shipped products of 3, 5, 4, 5, 6 and 6 items; a run lasts an hour.
constexpr const char* kTimePackTables = R"({"TimePackActivity": [
  {"Id": 7, "OpenTypeList": [7, 7], "OpenParamList": [1031, 2031], "OpenDuration": 3600, "money": 0,
   "ShopConfigID": 93},
  {"Id": 8, "money": 500, "ShopConfigID": 94},
  {"Id": 9, "money": 0, "ShopConfigID": 95},
  {"Id": 10, "money": 0, "ShopConfigID": 96},
  {"Id": 11, "money": 1000, "ShopConfigID": 97},
  {"Id": 12, "money": 0, "ShopConfigID": 98}]})";

class TimePackTest : public OfferTest {
protected:
    // Set in the constructor so that a test can still replace the table before it calls
    // StartOffers.
    TimePackTest() { overrides["Config/Common/inneractivity"] = kTimePackTables; }
    TimePackActivity& Pack() { return *manager->GetActivity<TimePackActivity>(); }
    // Copies the stored list in its own order, so a comparison also checks the sequence in which
    // levels were used up.
    std::vector<int> UsedLevels() {
        std::vector<int> levels;
        const auto& used = Pack().GroupStorage->TimePackLevelList();
        for (int i = 0; i < used.Count(); ++i) levels.push_back(used[i]);
        return levels;
    }
    // A fresh start of the kind's records at the level, opened there.
    bool OpenAt(int passed, int completed_level) {
        // The list of used levels is emptied along with the records, because CheckOpen refuses a
        // level that is still in it and most callers open at 1031 again and again.
        Pack().DebugClearActivity();
        Pack().GroupStorage->TimePackLevelList().Clear();
        // The two levels play different parts: the passed one meets the open conditions and is
        // marked as used, the completed one picks the three of rows.
        Cook().SetRealMaxLevel(passed);
        Cook().SetMaxLevel(completed_level);
        return Pack().CheckOpen(false);
    }
};

TEST_F(TimePackTest, EachHighestPassedSublevelIsUsedOnceAndOnlyCountsFromTheFirstRunOn) {
    StartOffers();
    // One step of a single continuing story: the clock moves by wait_ms before CheckOpen, and the
    // product in bought, if not 0, is reported after the checks.
    struct Step {
        const char* name;
        int passed;
        std::uint64_t wait_ms;
        bool open;
        std::vector<int> used;
        int bought = 0;
    };
    // The order matters, since each step starts from the records and used levels the previous ones
    // left. The run of 3600 seconds has one second left after the wait of kHour - 1000 ms, and the
    // next 1000 ms bring it to zero.
    const Step steps[] = {
        {"before any run a level whose conditions fail is not listed", 1021, 0, false, {}},
        {"the first listed level opens the first run", 1031, 0, true, {1031}},
        {"a run with time left answers true", 1031, kHour - 1000, true, {1031}},
        {"the run ends by time", 1031, 1000, false, {1031}},
        {"the same level again stays shut though its condition holds", 1031, 0, false, {1031}},
        {"after the first run a level whose conditions fail is listed all the same",
         1032,
         0,
         false,
         {1031, 1032}},
        {"the next listed level opens a run; it is bought", 2031, 0, true, {1031, 1032, 2031}, 98},
        {"bought, the level is still used up", 2031, 0, false, {1031, 1032, 2031}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        Cook().SetRealMaxLevel(s.passed);
        clock.Advance(s.wait_ms);
        EXPECT_EQ(Pack().CheckOpen(false), s.open);
        EXPECT_EQ(UsedLevels(), s.used);
        // Reported last, so the step sees the run open and the following step meets it completed.
        // Product 98 belongs to position 5.
        if (s.bought) Report(s.bought);
    }
    ASSERT_NE(Record(Pack(), 7), nullptr);
    // The two runs are those opened at 1031 and at 2031; the visit to 1032 used up a level without
    // opening anything.
    EXPECT_EQ(Record(Pack(), 7)->OpenTimes(), 2) << "every run is kept under the first row";
    EXPECT_EQ(Status(*Record(Pack(), 7)), kCompleted);
    // Only the first row becomes a rule, so the other rows' Ids never get a record.
    EXPECT_EQ(Record(Pack(), 8), nullptr);
}

// The passed level stays at 1031 so that a run opens in every case, while the completed level and
// the money paid vary. For 2031 the index in OpenParamList is 1, so its rows are 3 to 5 and its
// threshold is the 1000 of position 4: 999 cents give row 4 and 5000 give row 5.
TEST_F(TimePackTest, TheOfferedRowFollowsTheLevelReachedAndThePlayersPurchases) {
    StartOffers();
    struct Case {
        const char* name;
        int completed_level;  // the highest completed level (its first sublevel's id)
        std::uint64_t paid_cents;
        int row;
    };
    const Case cases[] = {
        {"never paid", 1031, 0, 0},
        {"paid a cent below the middle row's threshold", 1031, 499, 1},
        {"paid exactly the threshold", 1031, 500, 2},
        {"the second three, below its own threshold", 2031, 999, 4},
        {"the second three, above it", 2031, 5000, 5},
        {"a level not listed takes the first three", 1061, 0, 0},
        {"a level not listed, a payer", 1061, 600, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The total is set before the opening because the row is chosen once, when the run opens.
        Common().SetRevenueUSDCents(c.paid_cents);
        ASSERT_TRUE(OpenAt(1031, c.completed_level));
        EXPECT_EQ(Run(Pack()).ConfigChooseId(), c.row);
        ASSERT_NE(Pack().OfferedRow(), nullptr);
        // Products run from 93 in table order, so position 4 must sell 97.
        EXPECT_EQ(Pack().OfferedRow()->ShopConfigID, 93 + c.row);
    }
}

// With 1031 at indexes 0 and 1 the last one counts, so a player who never paid gets row 3 * 1 = 3,
// the table's last. A payer needs the middle row 4, which a table of four rows does not hold.
TEST_F(TimePackTest, ALevelListedTwiceTakesItsLastThreeAndAMissingRowIsOfferedAsNone) {
    overrides["Config/Common/inneractivity"] = R"({"TimePackActivity": [
      {"Id": 1, "OpenTypeList": [7, 7], "OpenParamList": [1031, 1031], "OpenDuration": 3600, "ShopConfigID": 93},
      {"Id": 2, "money": 500, "ShopConfigID": 94}, {"Id": 3, "ShopConfigID": 95},
      {"Id": 4, "ShopConfigID": 96}]})";
    StartOffers();
    ASSERT_TRUE(OpenAt(1031, 1031));
    EXPECT_EQ(Run(Pack()).ConfigChooseId(), 3);
    EXPECT_EQ(Pack().OfferedRow()->ShopConfigID, 96);
    Common().SetRevenueUSDCents(100);
    // The run opens even though its row is missing; the gap shows up only when the offer is looked
    // up.
    ASSERT_TRUE(OpenAt(1031, 1031));
    EXPECT_EQ(Pack().OfferedRow(), nullptr) << "the table lacks the payer's rows of the second three";
    EXPECT_TRUE(log.Contains("the time pack table has no row 4 for a paying player's threshold"));
    // Without an offered row the purchase stops before it reaches the store.
    Pack().Purchase();
    EXPECT_TRUE(store.started.empty());
}

TEST_F(TimePackTest, TheWindowPlacesTheBundleByItsSizeShowsItsPricesAndBuysTheOfferedRow) {
    StartOffers();
    ASSERT_TRUE(OpenAt(1031, 1031));
    struct Case {
        int row;
        const char* places;  // where the cells go: "Root/Reward5", "Root/Reward3" or the grid
        int cells;
        float spacing;  // the grid's horizontal spacing (when the grid holds them)
    };
    // Rows 0, 1, 2 and 4 have products of 3, 5, 4 and 6 items, which covers both fixed layouts and
    // both spacings of the grid.
    const Case cases[] = {
        {0, "Root/Reward3", 3, 0.f},
        {1, "Root/Reward5", 5, 0.f},
        {2, "Root/Reward", 4, 50.f},
        {4, "Root/Reward", 6, 20.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        // Written straight into the record, which is where the window's row comes from, so no
        // level or payment has to be arranged for each size.
        Run(Pack()).SetConfigChooseId(c.row);
        Pack().OpenMainWindow();
        TimePackWindow* window = WaitOpen<TimePackWindow>();
        ASSERT_NE(window, nullptr);
        // In the grid the cells are direct children. In the two fixed layouts the children are the
        // places themselves, so the cells are counted one level deeper.
        auto cells = [&](const std::string& path) {
            engine::Object* node = window->GetObject().Find(path);
            int count = 0;
            if (path == "Root/Reward") return node->ChildCount();
            for (int i = 0; i < node->ChildCount(); ++i) count += node->Child(i)->ChildCount();
            return count;
        };
        // All three containers are checked, so a cell put in the wrong one fails the test as well
        // as a missing one.
        for (const char* places : {"Root/Reward5", "Root/Reward3", "Root/Reward"})
            EXPECT_EQ(cells(places), std::string(places) == c.places ? c.cells : 0) << places;
        if (c.spacing > 0.f) {
            const auto* grid =
                window->GetObject().Find("Root/Reward")->GetComponent<engine::GridLayoutGroup>();
            EXPECT_FLOAT_EQ(grid->Spacing().x, c.spacing);
            EXPECT_FLOAT_EQ(grid->Spacing().y, 0.f);
        }
        ASSERT_TRUE(CloseWindow<TimePackWindow>());
    }
    // The first row's bundle, paid at 30%, at the store's $4.99; the first of its cells.
    Run(Pack()).SetConfigChooseId(0);
    Pack().OpenMainWindow();
    TimePackWindow* window = WaitOpen<TimePackWindow>();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(Text(*window, "Root/outless/Discount"), "-70%");
    // The price before the discount is worked back from the store's: 4.99 / 0.3 = 16.63.
    EXPECT_EQ(Text(*window, "Root/PurchaseButton/Flag/Text"), "$ 16.63");
    EXPECT_EQ(Text(*window, "Root/PurchaseButton/PriceText"), "$4.99");
    EXPECT_EQ(Text(*window, "Root/Clock/TimeLabel"), "01:00:00");
    engine::Object* first = window->GetObject().Find("Root/Reward3/Slot0");
    ASSERT_EQ(first->ChildCount(), 1);
    EXPECT_EQ(Text(*window, "Root/Reward3/Slot0/" + first->Child(0)->Name() + "/Text"), "x150");
    // 90 seconds off 3600 leave 3510, which is 58 minutes and 30 seconds; the frames let the
    // window's tick redraw the label.
    clock.Advance(90'000);
    RunFrames(30, kFrame);
    EXPECT_EQ(Text(*window, "Root/Clock/TimeLabel"), "00:58:30");
    TapAt(*window, "Root/PurchaseButton");
    EXPECT_EQ(store.started, (std::vector<int>{93}));
    EXPECT_EQ(store.last_param.Placement, "Activity");
    ASSERT_TRUE(store.last_param.Activity.has_value());
    EXPECT_EQ(store.last_param.Activity->ActivityName, "TimePackActivity");
}

// Closing the window and completing the run are separate reactions: product 7 is in no row of the
// table and causes only the first.
TEST_F(TimePackTest, AnyRowsProductCompletesTheRunAndAnyPurchaseClosesTheWindow) {
    StartOffers();
    ASSERT_TRUE(OpenAt(1031, 1031));
    Pack().OpenMainWindow();
    ASSERT_NE(WaitOpen<TimePackWindow>(), nullptr);
    Report(7);
    EXPECT_TRUE(RunUntil([&] { return !IsOpen<TimePackWindow>(); }, 120, kFrame));
    ASSERT_NE(Pack().CurrentActivity(), nullptr) << "not a product of the pack";
    // Product 97 is position 4, while the run opened for a player at the first listed level.
    Report(97);
    EXPECT_EQ(Pack().CurrentActivity(), nullptr) << "a row the run does not offer, of the same table";
    EXPECT_TRUE(Record(Pack(), 7)->IsSuccess());
    Report(93);  // no run: nothing
    // The count stays at 1 because a purchase with no current run is ignored.
    EXPECT_EQ(Record(Pack(), 7)->CompletedTimes(), 1);
}

TEST_F(TimePackTest, TheLobbysNotificationShowsTheWindowOncePerRun) {
    StartOffers();
    ASSERT_TRUE(OpenAt(1031, 1031));
    ActivityWindow* window = nullptr;
    ASSERT_TRUE(Pack().TryPopupNotificationWindow(window));
    EXPECT_NE(dynamic_cast<TimePackWindow*>(window), nullptr);
    ASSERT_TRUE(CloseWindow<TimePackWindow>());
    // The run is still going here, so it is the earlier showing that holds the second one back.
    EXPECT_FALSE(Pack().TryPopupNotificationWindow(window));
    EXPECT_FALSE(Pack().HasReminder);
}

}  // namespace
}  // namespace game::testing
