/*
 * Checks an offer with two rows, a smaller and a bigger bundle, each with its own level, limit and
 * product. CheckOpen only answers whether a run may open, Open starts the row the caller picks,
 * and a reported purchase of that run's product completes it. The first tests follow these rules
 * over a moving clock and through the service the level windows use; the others look at the
 * window, at bundles it cannot show and at the lobby entry. Tables are changed before StartOffers,
 * which the activity getter depends on.
 */
#include "game/store/offers/offer_one_plus_one_activity.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/rect_transform.h"
#include "engine/ui_image.h"
#include "framework/gamedata/inneractivity_config_group.h"
#include "framework/ui/ui_manager.h"
#include "game/model/services/activity_services.h"
#include "game/model/services/live_ops_services.h"
#include "game/store/offers/offer_one_plus_one_window.h"
#include "game/store/offers/tests/offer_test_fixture.h"
#include "game/testing/editable_tables.h"

namespace game::testing {
namespace {

// The smaller bundle (shipped product 102, three items) from sublevel 1-1-3, bought once at most; the
// bigger one (103, four items) from 1-2-3. A run lasts an hour, a pause two.
constexpr const char* kOfferTables = R"({"OfferOnePlusOneActivity": [
  {"Id": 1, "UnlockLevel": 1013, "Duration": 3600, "OpenInterval": 7200, "CompletedTimesLimit": 1,
   "ShopConfigID": 102},
  {"Id": 2, "UnlockLevel": 1023, "Duration": 3600, "OpenInterval": 7200, "CompletedTimesLimit": 0,
   "ShopConfigID": 103}]})";

class OnePlusOneTest : public OfferTest {
protected:
    OnePlusOneTest() { overrides["Config/Common/inneractivity"] = kOfferTables; }
    OfferOnePlusOneActivity& Offer() { return *manager->GetActivity<OfferOnePlusOneActivity>(); }
    // Gives 0 when there is no run, which cannot be mistaken for a row, as the table's Ids are 1
    // and 2.
    int CurrentRow() {
        const InnerActivityData* run = Offer().CurrentActivity();
        return run ? run->Config.Id : 0;
    }
    OfferOnePlusOneWindow* OpenWindow() {
        Offer().OpenMainWindow();
        return WaitOpen<OfferOnePlusOneWindow>();
    }
};

TEST_F(OnePlusOneTest, TheOpenTestNeverOpensAndFollowsLevelsLimitsPausesAndTheCap) {
    StartOffers();
    // A step sets the level, moves the clock, asks, and only then opens or reports. Runs, records
    // and time carry over from one step to the next, so the steps cannot be reordered.
    struct Step {
        const char* name;
        int passed;
        std::uint64_t wait_ms;
        bool can_open;
        int open = 0;    // then opened: 1 the smaller, 2 the bigger bundle
        int bought = 0;  // then a product reported
        int row = 0;     // the current run's row at the end of the step
    };
    // The pause is shared by the rows. In the step that waits 2 * kHour - 1, the smaller run ended
    // almost three hours ago and its own two hours are over, yet the answer is still no, because
    // the bigger run ended later and its pause lacks one millisecond.
    const Step steps[] = {
        {"below both rows nothing may open", 1012, 0, false},
        {"from the smaller row's level it may; the test itself opens nothing", 1013, 0, true},
        {"the roll opens the smaller bundle; it is bought", 1013, 0, true, 1, 102},
        {"the smaller row is at its limit and the bigger one's level is not reached", 1013, 0, false},
        {"the bigger row, never run, passes at its level at once", 1023, 0, true},
        {"a roll for the smaller bundle opens it again, a fresh record", 1023, 0, true, 1, 0, 1},
        {"a run with time left answers true", 1023, kHour - 1000, true, 0, 0, 1},
        {"ended; the bigger row, never run, still passes; the roll opens it", 1023, 1000, true, 2, 0, 2},
        {"the bigger run ends by time", 1023, kHour, false},
        {"every row with a record waits the pause after the latest end", 1023, 2 * kHour - 1, false},
        {"after the pause the rows pass again", 1023, 1, true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        Cook().SetRealMaxLevel(s.passed);
        clock.Advance(s.wait_ms);
        // Asked before anything is opened in the step. CurrentRow, compared at the end, would
        // reveal a CheckOpen that had started a run by itself.
        EXPECT_EQ(Offer().CheckOpen(false), s.can_open);
        // Open does not apply the limit CheckOpen goes by: the smaller bundle, already bought the
        // one time its row allows, opens again when asked for.
        if (s.open) Offer().Open(s.open == 2);
        if (s.bought) Report(s.bought);
        EXPECT_EQ(CurrentRow(), s.row);
    }
    vexa::ActivityDataStorage& smaller = *Record(Offer(), 1);
    EXPECT_EQ(smaller.OpenTimes(), 1) << "the second opening started a fresh record";
    // The purchase count starts again with the fresh record, so the smaller row is no longer at
    // its limit of one in the later steps.
    EXPECT_EQ(smaller.CompletedTimes(), 0);
    // Openings beyond the cap of 102400 stop the offer.
    smaller.SetOpenTimes(102400);
    EXPECT_FALSE(Offer().CheckOpen(false));
    smaller.SetOpenTimes(102399);
    EXPECT_TRUE(Offer().CheckOpen(false)) << "a sum equal to the cap does not block";
}

TEST_F(OnePlusOneTest, TheLevelWindowsAskAndOpenThroughTheEngine) {
    StartOffers();
    LevelActivities& level = services.Get<LevelActivities>();
    EXPECT_TRUE(level.HasOfferOnePlusOne());
    Cook().SetRealMaxLevel(1012);
    EXPECT_FALSE(level.CanOpenOfferOnePlusOne());
    Cook().SetRealMaxLevel(1023);
    ASSERT_TRUE(level.CanOpenOfferOnePlusOne());
    EXPECT_FALSE(level.IsOfferOnePlusOneOpen());
    // Opened through the service, the run appears in the same activity object, as the checks on
    // Offer() below show.
    level.OpenOfferOnePlusOne(/*bigger_bundle=*/true);
    EXPECT_TRUE(level.IsOfferOnePlusOneOpen());
    EXPECT_EQ(CurrentRow(), 2);
    ASSERT_NE(Offer().CurrentRow(), nullptr);
    EXPECT_EQ(Offer().CurrentRow()->ShopConfigID, 103);
}

TEST_F(OnePlusOneTest, OnlyTheRunsOwnProductCompletesItAndAnyPurchaseClosesTheWindow) {
    StartOffers();
    Cook().SetRealMaxLevel(1023);
    Offer().Open(false);
    ASSERT_NE(OpenWindow(), nullptr);
    // The window and the run react differently: product 103 closes the window, as any reported
    // purchase does, but leaves the run open, since that run sells 102.
    Report(103);
    EXPECT_TRUE(RunUntil([&] { return !IsOpen<OfferOnePlusOneWindow>(); }, 120, kFrame));
    EXPECT_EQ(CurrentRow(), 1) << "the bigger row's product while the smaller run is current";
    Report(102);
    EXPECT_EQ(CurrentRow(), 0);
    EXPECT_EQ(Status(*Record(Offer(), 1)), kCompleted);
    EXPECT_TRUE(Record(Offer(), 1)->IsSuccess());
    Report(102);  // without a run: nothing
    // Still 1 after the second report, because with no run open a purchase is not counted against
    // the row's limit.
    EXPECT_EQ(Record(Offer(), 1)->CompletedTimes(), 1);
}

TEST_F(OnePlusOneTest, TheWindowShowsTheFirstThreeItemsTwiceThePricesAndTheTitleAndBuysTheRunsProduct) {
    StartOffers();
    Cook().SetRealMaxLevel(1023);
    Offer().Open(true);
    OfferOnePlusOneWindow* window = OpenWindow();
    ASSERT_NE(window, nullptr);
    // The shipped bigger bundle: 300 diamonds, 4000 coins, 3 super cooks (and 3 instant cooks, not
    // shown), paid at 50%.
    const std::vector<std::pair<std::string, std::string>> shown = {
        {"reward_icon_diamond", "300"}, {"reward_icon_coin1", "4000"}, {"reward_icon_ultracooker", "3"}};
    // Both halves must show the same three items. The content nodes are numbered from 1 and the
    // vector from 0, hence the i - 1 below.
    for (const char* half : {"Root/RewardUI_Payed", "Root/RewardUI_Free"}) {
        for (int i = 1; i <= 3; ++i) {
            SCOPED_TRACE(std::string(half) + " " + std::to_string(i));
            const std::string content = std::string(half) + "/Content_" + std::to_string(i) + "/";
            EXPECT_EQ(Text(*window, content + "Amount"), shown[static_cast<std::size_t>(i - 1)].second);
            const auto* icon =
                window->GetObject().Find(content + "RewardIcon")->GetComponent<engine::Image>();
            ASSERT_NE(icon->GetSprite(), nullptr);
            EXPECT_EQ(icon->GetSprite()->Name, shown[static_cast<std::size_t>(i - 1)].first);
        }
    }
    EXPECT_EQ(Text(*window, "Root/BuyButton/Text"), "$4.99");
    EXPECT_EQ(Text(*window, "Root/RewardUI_Payed/Discount/Text"), "-50%");
    // Paid at 50%, the full price is 4.99 / 0.5 = 9.98. The title takes the same two texts as its
    // arguments.
    EXPECT_EQ(Text(*window, "Root/BuyButton/Flag/Text"), "$ 9.98");
    EXPECT_EQ(Text(*window, "Root/TitleText"), "UI_title_one_plus($4.99,$9.98)");
    EXPECT_EQ(Text(*window, "Root/Clock/TimeLabel"), "01:00:00");

    TapAt(*window, "Root/FreeButton");
    EXPECT_TRUE(log.Contains("click free"));
    EXPECT_TRUE(store.started.empty()) << "the free button changes nothing";
    EXPECT_TRUE(IsOpen<OfferOnePlusOneWindow>());
    TapAt(*window, "Root/BuyButton");
    EXPECT_EQ(store.started, (std::vector<int>{103}));
    EXPECT_EQ(store.last_param.Placement, "Activity");
    ASSERT_TRUE(store.last_param.Activity.has_value());
    EXPECT_EQ(store.last_param.Activity->ActivityName, "OfferOnePlusOneActivity");
}

TEST_F(OnePlusOneTest, ABundleOfFewerThanThreeItemsIsNotOfferedAndAMissingRowOpensNothing) {
    // Only the smaller row is listed, so asking for the bigger one finds nothing to open.
    overrides["Config/Common/inneractivity"] = R"({"OfferOnePlusOneActivity": [
      {"Id": 1, "UnlockLevel": 1013, "Duration": 3600, "OpenInterval": 7200, "ShopConfigID": 102}]})";
    EditableTables game("Config/Common/game");
    nlohmann::json& bundle = game.Row("Bundle", "ShopItemId", 102);
    // Two items with two counts: the lists match each other, so the bundle is turned down for its
    // size alone.
    bundle["BundleItemList"] = {1, 2};
    bundle["BundleItemCountList"] = {100, 1500};
    game.HandOver(overrides);
    StartOffers();
    Cook().SetRealMaxLevel(1013);
    EXPECT_EQ(Offer().GetBiggerBundle(), nullptr);
    EXPECT_TRUE(log.Contains("the buy-one-get-one table has no row for the bigger bundle"));
    Offer().Open(true);
    EXPECT_EQ(CurrentRow(), 0) << "no bigger row: nothing opens";

    Offer().Open(false);
    EXPECT_EQ(CurrentRow(), 0) << "a bundle the window cannot show opens no run";
    EXPECT_TRUE(log.Contains("bundle 102 holds 2 items, fewer than the 3 the buy-one-get-one window shows"));
    EXPECT_EQ(Record(Offer(), 1), nullptr);

    // A run of such a row all the same (opened from the debug tools, or kept from a table before
    // the bundle shrank) shows an empty window without a buy button.
    ASSERT_TRUE(Offer().DebugOpen(*Offer().GetSmallerBundle()));
    ASSERT_EQ(CurrentRow(), 1);
    // The run is current but offers no bundle, so code that has a run must still test this for
    // null.
    EXPECT_EQ(Offer().OfferedBundle(), nullptr);
    OfferOnePlusOneWindow* window = OpenWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(Shown(*window, "Root/BuyButton")) << "nothing to buy";
    EXPECT_EQ(Text(*window, "Root/RewardUI_Payed/Content_1/Amount"), "");
    Offer().Purchase();
    EXPECT_TRUE(store.started.empty()) << "so nothing is bought, and nothing granted";
}

TEST_F(OnePlusOneTest, TheOffersButtonIsAnEntryOfItsOwnKind) {
    StartOffers();
    Cook().SetRealMaxLevel(1013);
    Offer().Open(false);
    engine::Object& left = ui_root.CreateChild("Left");
    engine::Object& right = ui_root.CreateChild("Right");
    left.AddComponent<engine::RectTransform>();
    right.AddComponent<engine::RectTransform>();
    // The columns are bare nodes made for this test, and the refresh fills them through the
    // lobby's service. An open run is needed first for the offer to have a button.
    services.Get<LobbyActivities>().RefreshActivityColumns(*ui, left, right);
    int entries = 0;
    // Adds one for each child that carries the offer's own entry component, so entries of other
    // kinds in the column would not change the count.
    for (int i = 0; i < right.ChildCount(); ++i)
        entries += right.Child(i)->GetComponent<OfferOnePlusOneActivityEntry>() != nullptr;
    EXPECT_EQ(entries, 1);
    EXPECT_FALSE(Offer().HasReminder);
}

}  // namespace
}  // namespace game::testing
