/*
 * Checks the starter pack offer: when a run may open, which purchases complete it, and what its
 * window shows, buys and reports. Opening depends on the passed sublevel, the pause after the
 * latest planned end, the row's own limit of completions and a cap on openings counted over all
 * rows. Whichever row is running, the two products sold are those of the first row. The tests set
 * level and clock, call CheckOpen and then report purchases by hand, because the fixture's store
 * records a tap on a buy button without completing it.
 */
#include "game/store/offers/starter_pack_activity.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/ui/ui_manager.h"
#include "game/store/offers/starter_pack_window.h"
#include "game/store/offers/tests/offer_test_fixture.h"

namespace game::testing {
namespace {

// Two rows from sublevel 1-3 on: the first once only, the second without a limit but with products
// of its own that the pack never offers. A run lasts an hour, the pause after one two hours.
constexpr const char* kStarterTables = R"({"StarterPackActivity": [
  {"Id": 1, "UnlockLevel": 1013, "Duration": 3600, "OpenInterval": 7200, "CompletedTimesLimit": 1,
   "ShopConfigID": [91, 92]},
  {"Id": 2, "UnlockLevel": 1013, "Duration": 3600, "OpenInterval": 7200, "CompletedTimesLimit": 0,
   "ShopConfigID": [1, 2]}]})";

// Works on kStarterTables; a test that needs other rows writes them to `overrides` before it calls
// StartOffers. Its window can only be opened usefully once CheckOpen has opened a run.
class StarterPackTest : public OfferTest {
protected:
    StarterPackTest() { overrides["Config/Common/inneractivity"] = kStarterTables; }
    StarterPackActivity& Pack() { return *manager->GetActivity<StarterPackActivity>(); }
    StarterPackWindow* OpenWindow() {
        Pack().OpenMainWindow();
        return WaitOpen<StarterPackWindow>();
    }
};

// One step of an open-rule scenario: the highest passed sublevel set and the clock moved, the check,
// then a product reported bought.
struct OpenStep {
    const char* name;
    int passed;
    std::uint64_t wait_ms;
    bool open;  // the check's answer
    int row;    // the current run's row after the check (0: none)
    int bought = 0;
};

// Plays a list of steps on one clock, so waiting times add up from step to step and a purchase in
// one step shapes the check of the next.
class StarterPackRuleTest : public StarterPackTest {
protected:
    void RunSteps(const std::vector<OpenStep>& steps) {
        for (const OpenStep& s : steps) {
            SCOPED_TRACE(s.name);
            Cook().SetRealMaxLevel(s.passed);
            clock.Advance(s.wait_ms);
            EXPECT_EQ(Pack().CheckOpen(false), s.open);
            // Asked again after each check, since CheckOpen may have ended the run or put another
            // in its place.
            const InnerActivityData* run = Pack().CurrentActivity();
            EXPECT_EQ(run ? run->Config.Id : 0, s.row);
            if (s.bought) Report(s.bought);
        }
    }
};

TEST_F(StarterPackRuleTest, ALimitedFirstRowBoughtLetsTheSecondRowOpenAtOnceAndACapOfOneStopsAThird) {
    StartOffers();
    // The cap is compared with "exceeds": one earlier opening is not more than 1, so the second
    // row may open, while two are more than 1 and stop everything after. The second row's
    // CompletedTimesLimit of 0 does not lift that cap.
    RunSteps({
        {"below the unlock level", 1012, 0, false, 0},
        {"at the unlock level the first row opens; then it is bought", 1013, 0, true, 1, 91},
        {"at its limit, the first row stays shut; the second, never run, opens at once (one opening "
         "does not exceed the cap of 1)",
         1013, 0, true, 2},
        {"a run with a second left answers true", 1013, kHour - 1000, true, 2},
        {"the second run ends by time", 1013, 1000, false, 0},
        {"past every pause, two openings exceed the cap", 1013, 10 * kHour, false, 0},
    });
    EXPECT_EQ(Status(*Record(Pack(), 1)), kCompleted);
    // The second row was never bought, so it ends as TimeEnd and not as completed.
    EXPECT_EQ(Status(*Record(Pack(), 2)), kTimeEnd);
}

TEST_F(StarterPackRuleTest, AReopeningWaitsThePauseAfterTheLatestEnd) {
    // A single row without a completion limit, so that only the pause and the cap on openings can
    // refuse it.
    overrides["Config/Common/inneractivity"] = R"({"StarterPackActivity": [
      {"Id": 1, "UnlockLevel": 1013, "Duration": 3600, "OpenInterval": 7200, "CompletedTimesLimit": 0,
       "ShopConfigID": [91, 92]}]})";
    StartOffers();
    // The first run would end after 1 hour and the pause lasts 2, so the row stays shut until hour
    // 3 although it was bought at hour 0. The steps of 3h - 1 ms and 1 ms sit on both sides of
    // that moment. The second run ends at hour 4, and at hour 6 its pause is over too, which
    // leaves the cap as the reason for the refusal.
    RunSteps({
        {"the first run opens; it is bought at once", 1013, 0, true, 1, 92},
        {"the pause counts from the run's planned end, not the purchase", 1013, 3 * kHour - 1, false, 0},
        {"after the pause the row opens again: the second opening of a cap of 1", 1013, 1, true, 1},
        {"the second run ends by time", 1013, kHour, false, 0},
        {"two openings exceed the cap", 1013, 2 * kHour, false, 0},
        {"also below the unlock level", 1012, 0, false, 0},
    });
    // Openings and completions are counted apart: two runs were opened and only the first was
    // bought.
    EXPECT_EQ(Record(Pack(), 1)->OpenTimes(), 2);
    EXPECT_EQ(Record(Pack(), 1)->CompletedTimes(), 1);
}

TEST_F(StarterPackTest, EitherProductCompletesTheRunAnotherClosesTheWindowAndLeavesTheRun) {
    StartOffers();
    Cook().SetRealMaxLevel(1013);
    for (int product : {92, 91}) {
        SCOPED_TRACE(product);
        // Clears what the previous pass left behind; otherwise the second pass would find row 1 at
        // its limit of one completion and could not open it.
        Pack().DebugClearActivity();
        ASSERT_TRUE(Pack().CheckOpen(false));
        ASSERT_NE(OpenWindow(), nullptr);
        // 7 is listed by neither row: the window reacts to a purchase as such, while the run looks
        // at which product it was.
        Report(7);
        EXPECT_TRUE(RunUntil([&] { return !IsOpen<StarterPackWindow>(); }, 120, kFrame))
            << "any purchase closes the window";
        ASSERT_NE(Pack().CurrentActivity(), nullptr) << "an unrelated product leaves the run open";
        Report(1);
        EXPECT_NE(Pack().CurrentActivity(), nullptr) << "the second row's own products are never offered";
        Report(product);
        EXPECT_EQ(Pack().CurrentActivity(), nullptr);
        EXPECT_EQ(Status(*Record(Pack(), 1)), kCompleted);
        EXPECT_TRUE(Record(Pack(), 1)->IsSuccess());
    }
}

TEST_F(StarterPackTest, ASecondRowsRunOffersTheFirstRowsProducts) {
    StartOffers();
    Cook().SetRealMaxLevel(1013);
    ASSERT_TRUE(Pack().CheckOpen(false));
    Report(91);
    // Three hours carry the clock past the first run's planned end and its pause, though a second
    // row that has never run would not need the wait.
    clock.Advance(3 * kHour);
    ASSERT_TRUE(Pack().CheckOpen(false));
    ASSERT_EQ(Pack().CurrentActivity()->Config.Id, 2);
    // Row 2 lists products 1 and 2, yet the pack answers with row 1's 91 and 92.
    EXPECT_EQ(Pack().GetShopConfigIdLeft(), 91);
    EXPECT_EQ(Pack().GetShopConfigIdRight(), 92);
    StarterPackWindow* window = OpenWindow();
    ASSERT_NE(window, nullptr);
    TapAt(*window, "Root/PurchaseButton2");
    EXPECT_EQ(store.started, (std::vector<int>{92}));
    // Completes row 2's run with a product that only row 1 lists, so completion follows what was
    // offered and not the running row's own list.
    Report(92);
    EXPECT_EQ(Pack().CurrentActivity(), nullptr);
}

TEST_F(StarterPackTest, TheWindowShowsBothPriceLinesAndBuysEachProductAsTheStarterPack) {
    StartOffers();
    Cook().SetRealMaxLevel(1013);
    ASSERT_TRUE(Pack().CheckOpen(false));
    StarterPackWindow* window = OpenWindow();
    ASSERT_NE(window, nullptr);
    // The shipped bundles: the left one paid at 20%, the right one at 25%, both at the store's $4.99.
    EXPECT_EQ(Text(*window, "Root/goods/pack/Discount/Text"), "-80%");
    EXPECT_EQ(Text(*window, "Root/PurchaseButton1/Flag/Text"), "$ 24.95");
    EXPECT_EQ(Text(*window, "Root/PurchaseButton1/Text"), "$4.99");
    // The former price is the store's price divided by the share paid: 4.99 / 0.20 = 24.95 on the
    // left and 4.99 / 0.25 = 19.96 on the right.
    EXPECT_EQ(Text(*window, "Root/goods/pack2/Discount/Text"), "-75%");
    EXPECT_EQ(Text(*window, "Root/PurchaseButton2/Flag/Text"), "$ 19.96");
    EXPECT_EQ(Text(*window, "Root/PurchaseButton2/Text"), "$4.99");
    EXPECT_EQ(Plays("sfx_open_starterpack"), 1);
    // The pack's own opening sound replaces the general one; the two must not play together.
    EXPECT_EQ(Plays("sfx_ui_open_reward_window"), 0);

    TapAt(*window, "Root/PurchaseButton1");
    EXPECT_EQ(store.started, (std::vector<int>{91}));
    EXPECT_EQ(store.last_param.Placement, "StarterPack");
    EXPECT_EQ(store.last_param.ShopConfigID, 91);
    ASSERT_TRUE(store.last_param.Activity.has_value());
    EXPECT_EQ(store.last_param.Activity->ActivityName, "StarterPackActivity");
    EXPECT_FALSE(store.last_param.Activity->IsAuto);
    // The second button still works because the first purchase was never reported as verified, so
    // the window and the run are both still open.
    TapAt(*window, "Root/PurchaseButton2");
    EXPECT_EQ(store.started, (std::vector<int>{91, 92}));
    EXPECT_EQ(Pack().CurrentActivity()->Storage->IsPurchase(), false) << "the buttons mark nothing";
}

TEST_F(StarterPackTest, ATapOutsideClosesTheWindowExceptWhileAPurchaseIsOnItsWay) {
    StartOffers();
    Cook().SetRealMaxLevel(1013);
    ASSERT_TRUE(Pack().CheckOpen(false));
    ASSERT_NE(OpenWindow(), nullptr);
    // The waiting window is opened by hand, since the recording store shows none when a purchase
    // starts.
    ui->OpenWaitingWindow(0.f);
    ASSERT_TRUE(RunUntil([&] { return ui->IsOpenWaitingWindow(); }, 120, kFrame));
    clock.Advance(300);
    input->Tap({5.f, 5.f});
    RunFrames(30, kFrame);
    EXPECT_TRUE(IsOpen<StarterPackWindow>()) << "the purchase's waiting window holds it";
    ui->CloseWaitingWindow();
    RunFrames(30, kFrame);
    clock.Advance(300);
    input->Tap({5.f, 5.f});
    EXPECT_TRUE(RunUntil([&] { return !IsOpen<StarterPackWindow>(); }, 120, kFrame));
}

TEST_F(StarterPackTest, ItsOwnPopUpSendsTheFunnelStepAndComesOncePerDay) {
    StartOffers();
    Cook().SetRealMaxLevel(1013);
    ActivityWindow* window = nullptr;
    EXPECT_FALSE(Pack().TryPopupMainWindow(window, false)) << "the lobby's open step comes first";
    ASSERT_TRUE(Pack().CheckOpen(false));
    ASSERT_TRUE(Pack().TryPopupMainWindow(window, false));
    EXPECT_NE(dynamic_cast<StarterPackWindow*>(window), nullptr);
    EXPECT_EQ(Events("FTEEvent", "FTE_EVENT_STARTER_PACK_POP"), 1);
    ASSERT_TRUE(CloseWindow<StarterPackWindow>());
    // Half an hour keeps the one-hour run open, so the refusal below can only come from the pop-up
    // interval.
    clock.Advance(kHour / 2);
    EXPECT_FALSE(Pack().TryPopupMainWindow(window, false)) << "within a day of the last pop-up";
    EXPECT_EQ(Events("FTEEvent", "FTE_EVENT_STARTER_PACK_POP"), 1);
    // Ignoring the interval gives a full pop-up, and the funnel step is sent again with it.
    EXPECT_TRUE(Pack().TryPopupMainWindow(window, true)) << "unless the interval is ignored";
    EXPECT_EQ(Events("FTEEvent", "FTE_EVENT_STARTER_PACK_POP"), 2);
}

TEST_F(StarterPackTest, WithoutProductsInTheFirstRowNothingIsBoughtAndItSaysSo) {
    overrides["Config/Common/inneractivity"] = R"({"StarterPackActivity": [
      {"Id": 1, "UnlockLevel": 1013, "Duration": 3600, "OpenInterval": 7200, "CompletedTimesLimit": 1,
       "ShopConfigID": [91]}]})";
    StartOffers();
    EXPECT_EQ(Pack().GetShopConfigIdRight(), 0);
    // The product number in the message counts from 0: the row lists only product 0, so the
    // right-hand one, product 1, is missing.
    EXPECT_TRUE(log.Contains("the first starter pack row lists no product 1"));
    Cook().SetRealMaxLevel(1013);
    ASSERT_TRUE(Pack().CheckOpen(false));
    StarterPackWindow* window = OpenWindow();
    ASSERT_NE(window, nullptr);
    TapAt(*window, "Root/PurchaseButton2");
    // The missing product is passed on as id 0, and the window must not ask the store for it.
    EXPECT_TRUE(store.started.empty());
    EXPECT_EQ(Text(*window, "Root/PurchaseButton2/Text"), "") << "no price line without a product";
}

}  // namespace
}  // namespace game::testing
