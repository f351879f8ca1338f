/*
 * Runs the special, festival and Christmas packs through a started activity manager, with a clock
 * the tests move, a recording store and a small pack table. The usual path is to save a rung, open
 * a run with OpenByActivity, press the buy button or not, end the run and read the rung saved for
 * the next one. Pressing the button only records a request; a verified purchase reaches the packs
 * when a test calls Report. The later tests open the windows and read their nodes. Changes to the
 * tables are made before StartManager, and the pack getters work only after it.
 */
#include "game/store/offers/event_pack_activity.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/file_system.h"
#include "engine/object.h"
#include "framework/analytics/revenue_param.h"
#include "framework/gamedata/common_storage.h"
#include "framework/gamedata/cook_storage.h"
#include "framework/testing/storage_test_fixture.h"
#include "game/liveops/activity_kind_makers.h"
#include "game/liveops/inner_activity_manager.h"
#include "game/model/services/monetisation_services.h"
#include "game/rewards/reward_components.h"
#include "game/store/offers/event_pack_window.h"
#include "game/store/offers/registration.h"
#include "game/testing/live_ops_test_base.h"
#include "game/testing/ui_test_helpers.h"
#include "platform/format.h"

namespace game::testing {
namespace {

// A store whose purchases a test reports as the store would once the game server verified them; it
// records what was asked of it.
class RecordingStore : public StoreService {
public:
    // Product ids in the order they were asked for, so a comparison with the whole vector also
    // catches a second, unwanted request.
    std::vector<int> started;
    vexa::RevenueParam last_param;
    // The same text for whichever product is asked about, so the price checks in the window tests
    // do not depend on the rung.
    std::string price = "$4.99";
    // Accepts the request but emits nothing, so a tap alone never completes a run here. That keeps
    // the press of the button and the verified purchase apart, and tests can check each by itself.
    bool Purchase(int shop_config_id, const vexa::RevenueParam& param) override {
        started.push_back(shop_config_id);
        last_param = param;
        return true;
    }
    bool IsPurchasable(int) override { return true; }
    std::string GetProductPrice(const vexa::ShopConfig&) override { return price; }
    engine::Signal<const VerifiedPurchase&>& OnPurchaseSuccess() override { return verified; }
    engine::Signal<const VerifiedPurchase&> verified;
};

// Three special rungs (products 81..83), festival rows 1..3 of map 201 (84..86) and Christmas rows
// 11..12 of map 202 (87, 88): a run lasts an hour, the pause after one is two hours.
constexpr const char* kPackTables = R"({
 "SpecialPackActivity": [
  {"Id": 1, "MapId": 101, "OpenDuration": 3600, "OpenInterval": 7200, "ShopConfigID": 81},
  {"Id": 2, "MapId": 101, "OpenDuration": 60, "OpenInterval": 60, "ShopConfigID": 82},
  {"Id": 3, "MapId": 101, "OpenDuration": 60, "OpenInterval": 60, "ShopConfigID": 83}],
 "FestivalPackActivity": [
  {"Id": 1, "MapId": 201, "OpenDuration": 3600, "OpenInterval": 7200, "ShopConfigID": 84},
  {"Id": 2, "MapId": 201, "OpenDuration": 3600, "OpenInterval": 7200, "ShopConfigID": 85},
  {"Id": 3, "MapId": 201, "OpenDuration": 3600, "OpenInterval": 7200, "ShopConfigID": 86},
  {"Id": 11, "MapId": 202, "OpenDuration": 3600, "OpenInterval": 7200, "ShopConfigID": 87},
  {"Id": 12, "MapId": 202, "OpenDuration": 3600, "OpenInterval": 7200, "ShopConfigID": 88}]
})";

constexpr std::uint64_t kHourMs = 3'600'000;

// The node's turn about its z axis, in degrees.
float AngleZ(const engine::Object& node) {
    const engine::Quaternion r = node.GetTransform().LocalRotation();
    // For a turn about z alone, z is the sine and w the cosine of half the angle, so twice their
    // atan2 gives the angle back. A turn of -90 degrees has z = -0.707 and w = 0.707: atan2 gives
    // -45 degrees, doubled -90.
    return 2.f * std::atan2(r.z, r.w) * 180.f / 3.14159265f;
}

class EventPackTest : public LiveOpsTestBase<GameUiTest<vexa::testing::StorageTest>> {
protected:
    // The pack table is put in place in the constructor, which runs before SetUp starts the
    // framework. A test that wants other rows replaces the entry before it calls StartManager.
    EventPackTest() {
        RegisterRewardComponents();
        overrides["Config/Common/inneractivity"] = kPackTables;
    }
    void SetUp() override {
        modes_installation = services.Install<RestaurantModes>(modes);
        store_installation = services.Install<StoreService>(store);
        StartFramework();
        ConnectGameUi();
    }
    // Registers the event pack kinds alone. The three getters below dereference what the manager
    // returns, so they must not be called before this.
    InnerActivityManager& StartManager() {
        StartHubAndProgression();
        ActivityKindMakers makers;
        AddEventPackKinds(makers);
        return StartActivityManager({makers});
    }
    SpecialPackActivity& Special() { return *manager->GetActivity<SpecialPackActivity>(); }
    FestivalPackActivity& Festival() { return *manager->GetActivity<FestivalPackActivity>(); }
    ChristmasPackActivity& Christmas() { return *manager->GetActivity<ChristmasPackActivity>(); }

    vexa::CommonStorage& Common() { return *storage->Storage<vexa::CommonStorage>(); }
    // Needs a current run, as neither pointer is tested. Tests that expect no run compare
    // CurrentActivity with null instead.
    static vexa::ActivityDataStorage& Run(const EventPackActivity& pack) {
        return *pack.CurrentActivity()->Storage;
    }
    // Reports a verified purchase of the product.
    void Report(int shop_config_id) {
        // Only the Id is filled in, which is enough for the packs to match the product. The
        // counter gives each report its own transaction, "tx-1" then "tx-2", so two reports of one
        // product still differ.
        vexa::ShopConfig row;
        row.Id = shop_config_id;
        store.verified.Emit(VerifiedPurchase{row, platform::Format("tx-{0}", ++reports)});
    }
    // One run opened by the restaurant event and ended by it, after the buy button or not.
    void RunOnce(EventPackActivity& pack, bool press_buy) {
        pack.OpenByActivity();
        ASSERT_NE(pack.CurrentActivity(), nullptr);
        if (press_buy) pack.Purchase();
        pack.CloseActiviy(InnerActivity::ActivityStatus::TimeEnd);
    }

    RecordingStore store;
    vexa::ServiceRegistry::Installation store_installation;
    int reports = 0;
};

TEST_F(EventPackTest, AFirstRunOfANonPayerOffersTheFirstRowAndEitherEndSavesRungOne) {
    StartManager();
    for (bool press_buy : {false, true}) {
        SCOPED_TRACE(press_buy ? "with the button pressed" : "without");
        // Reset in each pass, because the pass before leaves 1 saved. With 0 saved and no revenue
        // set, the run itself records rung 1, not 0.
        Cook().SetSpecialPackConfigChooseId(0);
        Special().OpenByActivity();
        ASSERT_NE(Special().CurrentActivity(), nullptr);
        EXPECT_EQ(Run(Special()).ConfigChooseId(), 1) << "the first row's Id";
        EXPECT_EQ(Special().ShownRung()->ShopConfigID, 81);
        if (press_buy) Special().Purchase();
        Special().CloseActiviy(InnerActivity::ActivityStatus::TimeEnd);
        EXPECT_EQ(Cook().SpecialPackConfigChooseId(), 1) << "the saved rung was 0: up is 1, down is 1";
        EXPECT_TRUE(log.Contains("下一次choose：1"));
    }
}

// The ladder over one run from a saved rung: up after the buy button, down without, within 1..N.
struct LadderCase {
    const char* name;
    // Written to the storage before the run opens; it may lie beyond the table.
    std::int32_t saved;
    bool press_buy;
    // The saved rung once the run has ended.
    std::int32_t next;
    // The product of the row shown during the run, which goes by the saved rung and not by the
    // next one.
    int shown_product;
};

TEST_F(EventPackTest, TheSpecialLadderMovesUpAfterTheButtonAndDownWithoutAndShowsTheClampedRow) {
    StartManager();
    // The table has three rungs. From 2 with the button the run shows product 82 and saves 3; from
    // 1 without it, one step down would be 0, so 1 is kept; from 3 with it, one step up would be
    // 4, so 3 is kept.
    const LadderCase cases[] = {
        {"top with the button stays at the top", 3, true, 3, 83},
        {"top without goes down", 3, false, 2, 83},
        {"bottom without stays at the bottom", 1, false, 1, 81},
        {"middle with goes up", 2, true, 3, 82},
        {"a rung beyond the table shows the last row and comes back to it", 7, true, 3, 83},
    };
    for (const LadderCase& c : cases) {
        SCOPED_TRACE(c.name);
        Cook().SetSpecialPackConfigChooseId(c.saved);
        Special().OpenByActivity();
        // The run records the saved rung as it is, 7 in the last case. Only the row that is shown
        // and the rung saved at the end are brought back into 1..3, so a table that lost rows
        // still offers something.
        EXPECT_EQ(Run(Special()).ConfigChooseId(), c.saved);
        EXPECT_EQ(Special().ShownRung()->ShopConfigID, c.shown_product);
        if (c.press_buy) Special().Purchase();
        Special().CloseActiviy(InnerActivity::ActivityStatus::TimeEnd);
        EXPECT_EQ(Cook().SpecialPackConfigChooseId(), c.next);
    }
}

TEST_F(EventPackTest, APayersFirstRungComesFromThePurchasesAndHoldsForTheFirstRunOnly) {
    StartManager();
    // Paid $3.50: the 2.99 product is the dearest the total covers (products of 0.99, 2.99, 4.99).
    Common().SetRevenueUSDCents(350);
    // With 350 cents the products at 0.99 and 2.99 are covered and the one at 4.99 is not, so the
    // second of the three rows is chosen.
    Special().OpenByActivity();
    EXPECT_EQ(Run(Special()).ConfigChooseId(), 2);
    EXPECT_EQ(Special().ShownRung()->ShopConfigID, 82);
    Special().CloseActiviy(InnerActivity::ActivityStatus::TimeEnd);
    EXPECT_EQ(Cook().SpecialPackConfigChooseId(), 1) << "the saved rung was 0, so the second run starts at 1";
    // The revenue is still 350 cents, yet this run starts at rung 1: once a rung above 0 is saved,
    // the ladder decides and the purchases no longer do.
    Special().OpenByActivity();
    EXPECT_EQ(Run(Special()).ConfigChooseId(), 1);
    Special().CloseActiviy(InnerActivity::ActivityStatus::TimeEnd);

    // A total below every product finds no rung: the window then shows the first row.
    Cook().SetSpecialPackConfigChooseId(0);
    // 50 cents do not cover even the product at 0.99.
    Common().SetRevenueUSDCents(50);
    Special().OpenByActivity();
    // Unlike a player without revenue, whose first run records 1, this run records 0. Both show
    // product 81, because the row lookup raises 0 to the first row.
    EXPECT_EQ(Run(Special()).ConfigChooseId(), 0);
    EXPECT_EQ(Special().ShownRung()->ShopConfigID, 81);
}

TEST_F(EventPackTest, ARunLastsTheFirstRowsTimeWhicheverRungItShows) {
    StartManager();
    // Rows 2 and 3 last 60 seconds in the table, so the 3600 below can only come from the first
    // row.
    Cook().SetSpecialPackConfigChooseId(3);
    Special().OpenByActivity();
    EXPECT_EQ(Special().CalculateRemainingSeconds(), 3600) << "the first row's duration, not the third's";
    // The clock alone ends this run, with no call to CloseActiviy. The button was not pressed, so
    // the saved rung goes from 3 down to 2 just as after an explicit close.
    clock.Advance(kHourMs);
    EXPECT_EQ(Special().CalculateRemainingSeconds(), 0);
    EXPECT_EQ(Special().CurrentActivity(), nullptr) << "ended by time";
    EXPECT_EQ(Cook().SpecialPackConfigChooseId(), 2) << "an ended run moves the rung too";
}

TEST_F(EventPackTest, TheOwnCheckOpensOnlyWhenArmedInItsModeAndAfterThePause) {
    StartManager();
    SpecialPackActivity& pack = Special();
    modes.Special = true;
    EXPECT_FALSE(pack.CheckOpen(false)) << "not armed by the lobby";
    // Arming and mode are separate conditions: here the pack is armed but outside its mode, while
    // above it was in its mode but not armed.
    pack.SetCanOpen(true);
    modes.Special = false;
    EXPECT_FALSE(pack.CheckOpen(false)) << "outside the special mode";
    modes.Special = true;
    ASSERT_TRUE(pack.CheckOpen(false)) << "armed, in its mode, never run: opens";
    EXPECT_TRUE(pack.IsOpen());
    EXPECT_TRUE(pack.CheckOpen(false)) << "a run with time left answers true";
    pack.CloseActiviy(InnerActivity::ActivityStatus::TimeEnd);
    // The pause of 7200 seconds is 7,200,000 ms, so this stops one millisecond short of it. The
    // run was closed in the same instant it opened; counted from its planned end an hour later,
    // the pause would last three hours from here.
    clock.Advance(2 * kHourMs - 1);
    EXPECT_FALSE(pack.CheckOpen(false)) << "within the pause after the end";
    clock.Advance(1);
    // SetCanOpen was called once, before the first run, and the pack opens again without another
    // call: closing a run does not disarm it.
    EXPECT_TRUE(pack.CheckOpen(false)) << "the pause counts from the end the close set";
    modes.Special = false;
    EXPECT_FALSE(pack.IsOpen()) << "outside its mode the run does not count as open";
    // Leaving the mode hides the run but does not end it, so IsOpen and CurrentActivity can
    // disagree. Code that needs to know whether a run exists has to ask for the run itself.
    EXPECT_NE(pack.CurrentActivity(), nullptr) << "and keeps its clock";
}

TEST_F(EventPackTest, ABoughtProductOfAnyRowCompletesTheRunAndAnUnrelatedOneDoesNot) {
    StartManager();
    Special().OpenByActivity();
    // Product 7 is in no row of the pack table.
    Report(7);
    EXPECT_NE(Special().CurrentActivity(), nullptr) << "not a product of the pack";
    // The run opened at rung 1 and offers 81, while 83 belongs to rung 3. The purchase is matched
    // against the products of all the pack's rows, not just the one on show.
    Report(83);
    EXPECT_EQ(Special().CurrentActivity(), nullptr) << "a product of another rung than the one shown";
    // The record outlives the run: CurrentActivity is already null, but the group's storage still
    // holds the entry under 1 with its final status.
    const auto& record = *Special().GroupStorage->ActivityDataDict().Find(1);
    EXPECT_EQ(record->Status(), static_cast<std::int32_t>(InnerActivity::ActivityStatus::Completed));
    EXPECT_TRUE(record->IsSuccess());
    Report(81);  // without a run: nothing
    EXPECT_EQ(Special().CurrentActivity(), nullptr);
}

TEST_F(EventPackTest, TheBuyButtonMarksTheRunBoughtIntoAndBuysTheShownRungThroughTheStore) {
    StartManager();
    Cook().SetSpecialPackConfigChooseId(2);
    Special().OpenByActivity();
    Special().Purchase();
    // The mark comes from pressing the button. No purchase has been reported at this point, so it
    // must not be read as proof that anything was bought.
    EXPECT_TRUE(Run(Special()).IsPurchase()) << "before and whatever the store's outcome";
    EXPECT_EQ(store.started, (std::vector<int>{82}));
    EXPECT_EQ(store.last_param.Placement, "Activity");
    EXPECT_EQ(store.last_param.ShopConfigID, 82);
    // An assertion that stops the test, because the lines after it dereference the optional.
    ASSERT_TRUE(store.last_param.Activity.has_value());
    EXPECT_EQ(store.last_param.Activity->ActivityName, "SpecialPackActivity");
    EXPECT_FALSE(store.last_param.Activity->IsAuto);
    // The purchase failed: the run stays open and still counts as bought-into.
    EXPECT_NE(Special().CurrentActivity(), nullptr);
    Special().CloseActiviy(InnerActivity::ActivityStatus::TimeEnd);
    // The press alone moves the ladder from 2 to 3, though no verified purchase ever arrived.
    EXPECT_EQ(Cook().SpecialPackConfigChooseId(), 3);
}

TEST_F(EventPackTest, TheFestivalLadderRunsOverTheWholeTableAndShowsTheRungModuloItsRows) {
    StartManager();
    // The saved festival rung may climb to 5, the rows of both holidays together, while only three
    // festival rows can be shown. Rungs 4 and 5 therefore wrap round to rows already seen.
    EXPECT_EQ(Festival().RungCount(), 5) << "three festival rows and two Christmas rows";
    EXPECT_EQ(Festival().Ladder().size(), 3u);
    EXPECT_EQ(Christmas().Ladder().size(), 2u);
    Cook().SetFestivalPackConfigChooseId(1);
    // The remainder is an index counted from 0, so rung 1 shows the second row, product 85, and
    // the first row comes up at rung 3, where 3 % 3 is 0.
    const int shown_by_rung[] = {85, 86, 84, 85, 86};  // rungs 1..5 of three rows: 1, 2, 0, 1, 2
    for (int rung = 1; rung <= 5; ++rung) {
        SCOPED_TRACE(rung);
        // Each round relies on the rung the round before it saved, so a wrong value stops the test
        // here instead of spoiling the later rounds.
        ASSERT_EQ(Cook().FestivalPackConfigChooseId(), rung);
        Festival().OpenByActivity();
        EXPECT_EQ(Festival().ShownRung()->ShopConfigID, shown_by_rung[rung - 1]);
        Festival().Purchase();
        Festival().CloseActiviy(InnerActivity::ActivityStatus::TimeEnd);
    }
    // The fifth press would lead to 6 and is held at 5.
    EXPECT_EQ(Cook().FestivalPackConfigChooseId(), 5) << "the top of the whole table";
    EXPECT_EQ(Cook().ChristmasPackConfigChooseId(), 0) << "the Christmas ladder is its own";
    Christmas().OpenByActivity();
    Christmas().Purchase();
    Christmas().CloseActiviy(InnerActivity::ActivityStatus::TimeEnd);
    // The Christmas rung was still 0, so its first run with the button pressed saves 1, and the
    // festival rung stays as it was.
    EXPECT_EQ(Cook().ChristmasPackConfigChooseId(), 1);
    EXPECT_EQ(Cook().FestivalPackConfigChooseId(), 5);
}

TEST_F(EventPackTest, AChristmasProductCompletesAFestivalRun) {
    StartManager();
    Festival().OpenByActivity();
    // Product 88 is in row 12, on the Christmas map. It completes the festival run because the
    // match covers the whole table the two packs share, not only the rows in the festival ladder.
    Report(88);
    EXPECT_EQ(Festival().CurrentActivity(), nullptr);
}

TEST_F(EventPackTest, EachPackCountsAsOpenOnlyInItsOwnMode) {
    StartManager();
    // Both runs exist side by side for the whole test. Switching the mode decides which of them
    // counts as open and ends neither.
    Festival().OpenByActivity();
    Christmas().OpenByActivity();
    modes.Christmas = true;
    EXPECT_TRUE(Christmas().IsOpen());
    EXPECT_FALSE(Festival().IsOpen());
    modes.Christmas = false;
    modes.Festival = true;
    EXPECT_TRUE(Festival().IsOpen());
    EXPECT_FALSE(Christmas().IsOpen());
}

TEST_F(EventPackTest, APackWithoutRowsNeverOpensAndSaysSo) {
    // The special pack gets no rows at all, and the festival table keeps one row of map 201. The
    // Christmas ladder is thus empty although its table is not.
    overrides["Config/Common/inneractivity"] = R"({"SpecialPackActivity": [], "FestivalPackActivity": [
        {"Id": 1, "MapId": 201, "OpenDuration": 3600, "OpenInterval": 7200, "ShopConfigID": 84}]})";
    StartManager();
    EXPECT_TRUE(log.Contains("the pack table has no row for SpecialPackActivity"));
    Special().OpenByActivity();
    EXPECT_EQ(Special().CurrentActivity(), nullptr);
    EXPECT_TRUE(log.Contains("OpenByActivity: SpecialPackActivity has no rung to offer"));
    // Arming the pack and entering its mode leaves the missing rows as the only reason for
    // CheckOpen to refuse.
    Special().SetCanOpen(true);
    modes.Special = true;
    EXPECT_FALSE(Special().CheckOpen(false));
    EXPECT_EQ(Christmas().Ladder().size(), 0u);
    Christmas().OpenByActivity();
    EXPECT_EQ(Christmas().CurrentActivity(), nullptr);
}

// ---- the windows ----

TEST_F(EventPackTest, TheWindowShowsTheRungsBundleWithItsPriceLineAndBuysItsProduct) {
    StartManager();
    Cook().SetSpecialPackConfigChooseId(2);
    Special().OpenByActivity();
    Special().OpenMainWindow();
    auto* window = WaitOpen<SpecialPackWindow>();
    ASSERT_NE(window, nullptr);
    // The shipped bundle of product 82: 200 diamonds headline, three more in the four slots, 35% paid.
    EXPECT_EQ(Text(*window, "Root/outless/Discount"), "-65%");
    EXPECT_EQ(Text(*window, "Root/PurchaseButton/PriceText"), "$4.99");
    EXPECT_EQ(Text(*window, "Root/PurchaseButton/Flag/Text"), "$ 14.26");
    engine::Object* headline = window->GetObject().Find("Root/Diamond");
    ASSERT_EQ(headline->ChildCount(), 1);
    // The headline cell is created while the window fills, so its name is read from the node
    // rather than written into the path.
    EXPECT_EQ(Text(*window, "Root/Diamond/" + headline->Child(0)->Name() + "/Text"), "x200");
    // The three extra rewards take slots 0 to 2 of the row of four. Slot 3 and the row of eight
    // stay empty, as only one of the two rows is filled for a bundle.
    EXPECT_EQ(window->GetObject().Find("Root/Reward4/Slot0")->ChildCount(), 1);
    EXPECT_EQ(window->GetObject().Find("Root/Reward4/Slot2")->ChildCount(), 1);
    EXPECT_EQ(window->GetObject().Find("Root/Reward4/Slot3")->ChildCount(), 0);
    EXPECT_EQ(window->GetObject().Find("Root/Reward8/Slot0")->ChildCount(), 0);
    EXPECT_EQ(Text(*window, "Root/Clock/TimeLabel"), "01:00:00");
    TapAt(*window, "Root/PurchaseButton");
    EXPECT_EQ(store.started, (std::vector<int>{82}));
    EXPECT_TRUE(Run(Special()).IsPurchase());
    // Any purchase the store reports closes the window; an unrelated one leaves the run open.
    Report(7);
    // Closing may take several frames, so the test runs frames until the window is gone, with 120
    // as the limit.
    EXPECT_TRUE(RunUntil([&] { return !IsOpen<SpecialPackWindow>(); }, 120, kFrame));
    EXPECT_NE(Special().CurrentActivity(), nullptr);
}

TEST_F(EventPackTest, ABundleOfTenShowsItsHeadlineOnlyOfSevenFillsTheEightSlotsAndWithoutCountsNothing) {
    // Starts from the shipped table and changes only the item and count lists of three bundles, so
    // their shop rows and prices still fit together. The edited table has to be handed over before
    // StartManager.
    nlohmann::json game = nlohmann::json::parse(
        engine::files::ReadAllText(std::string(QB_DATA_DIR) + "/Config/Common/game.json").value_or("{}"));
    for (nlohmann::json& row : game["Bundle"]) {
        if (row["ShopItemId"] == 81) {
            // Ten items are one headline and nine extras, more than eight slots can hold, so no
            // extras are shown.
            row["BundleItemList"] = {1, 2, 3, 5, 7, 8, 9, 1, 2, 3};
            row["BundleItemCountList"] = {10, 1, 1, 1, 1, 1, 1, 1, 1, 1};
        } else if (row["ShopItemId"] == 82) {
            // Seven items leave six extras, too many for the row of four, so they go to the row of
            // eight.
            row["BundleItemList"] = {1, 2, 3, 5, 7, 8, 9};
            row["BundleItemCountList"] = {20, 1, 1, 1, 1, 1, 1};
        } else if (row["ShopItemId"] == 83) {
            row["BundleItemList"] = {1, 2, 3};
            // Three items with a single count cannot be paired, so not even the headline is shown.
            row["BundleItemCountList"] = {30};
        }
    }
    overrides["Config/Common/game"] = game.dump();
    StartManager();
    // The rungs 1, 2 and 3 show products 81, 82 and 83, the three bundles edited above.
    struct Case {
        int rung;
        int headline;     // cells under "Root/Diamond"
        int four, eight;  // cells in the two slot rows
    };
    for (const Case& c : {Case{1, 1, 0, 0}, Case{2, 1, 0, 6}, Case{3, 0, 0, 0}}) {
        SCOPED_TRACE(c.rung);
        Cook().SetSpecialPackConfigChooseId(c.rung);
        Special().OpenByActivity();
        Special().OpenMainWindow();
        auto* window = WaitOpen<SpecialPackWindow>();
        ASSERT_NE(window, nullptr);
        // Adds up the children of each slot, so an empty slot adds nothing. A row that is not
        // found also gives 0, which means an expected 0 does not prove that the row exists.
        auto cells = [&](const std::string& row) {
            int count = 0;
            engine::Object* slots = window->GetObject().Find(row);
            for (int i = 0; slots && i < slots->ChildCount(); ++i) count += slots->Child(i)->ChildCount();
            return count;
        };
        EXPECT_EQ(window->GetObject().Find("Root/Diamond")->ChildCount(), c.headline);
        EXPECT_EQ(cells("Root/Reward4"), c.four);
        EXPECT_EQ(cells("Root/Reward8"), c.eight);
        // The window is closed and the run ended before the next round, so that round opens a run
        // for its own rung and reads a new window. Ending the run also moves the saved rung, which
        // is why each round sets it again.
        window->Close();
        RunUntil([&] { return !IsOpen<SpecialPackWindow>(); }, 120, kFrame);
        Special().CloseActiviy(InnerActivity::ActivityStatus::TimeEnd);
    }
    EXPECT_TRUE(log.Contains("bundle 83 lists 3 rewards with 1 counts: the window shows none"));
}

TEST_F(EventPackTest, TheCountdownFollowsTheRunAndTheSecondHandTurnsOnceASecond) {
    StartManager();
    Special().OpenByActivity();
    Special().OpenMainWindow();
    auto* window = WaitOpen<SpecialPackWindow>();
    ASSERT_NE(window, nullptr);
    engine::Object* hand = window->GetObject().Find("Root/Clock/Second");
    ASSERT_NE(hand, nullptr);
    const float before = AngleZ(*hand);
    // The countdown follows this clock: 3600 - 90 = 3510 seconds, or 58:30. Moving it does not
    // turn the hand, which needs frames.
    clock.Advance(90'000);
    RunFrames(90, kFrame);  // 1.5 s of game time: one turn, finished
    EXPECT_EQ(Text(*window, "Root/Clock/TimeLabel"), "00:58:30");
    // One turn is -90 degrees. Only 1.5 seconds of frames have run, so there is a single turn even
    // though the clock moved by 90 seconds; the tolerance allows for rounding in the angle.
    EXPECT_NEAR(AngleZ(*hand) - before, -90.f, 0.5f);
}

TEST_F(EventPackTest, TheChristmasWindowPutsTheExtraRewardsInTheEightSlotsAndTheFestivalOneInTheFour) {
    // Four items each: the festival window uses "Root/Reward4", the Christmas one "Root/Reward8".
    StartManager();
    Festival().OpenByActivity();  // rung 1 of three rows shows row 2: product 85
    Festival().OpenMainWindow();
    auto* festival = WaitOpen<FestivalPackWindow>();
    ASSERT_NE(festival, nullptr);
    // Four items are a headline and three extras, so slot 2 holds the last of them; a filled slot
    // 2 shows that all three found a place.
    EXPECT_EQ(festival->GetObject().Find("Root/Reward4/Slot2")->ChildCount(), 1);
    EXPECT_EQ(festival->GetObject().Find("Root/Reward8/Slot0")->ChildCount(), 0);
    festival->Close();
    RunUntil([&] { return !IsOpen<FestivalPackWindow>(); }, 120, kFrame);
    Cook().SetChristmasPackConfigChooseId(1);  // rung 1 of two rows shows the second: product 88
    Christmas().OpenByActivity();
    Christmas().OpenMainWindow();
    auto* christmas = WaitOpen<ChristmasPackWindow>();
    ASSERT_NE(christmas, nullptr);
    // The same number of extras as in the festival window would fit the row of four, so here the
    // kind of pack picks the row and not the count.
    EXPECT_EQ(christmas->GetObject().Find("Root/Reward8/Slot2")->ChildCount(), 1);
    EXPECT_EQ(christmas->GetObject().Find("Root/Reward4/Slot0")->ChildCount(), 0);
}

}  // namespace
}  // namespace game::testing
