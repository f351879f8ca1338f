/*
 * Drives the piggy bank offer through its life: a run opens by level and time, won levels add
 * diamonds, a full bank can be bought, and a verified purchase ends the run and frees the next
 * bank of the chain. The tests move the clock and the highest passed sublevel, then call
 * CheckOpen, which is what opens and ends runs here; purchases arrive through the fixture's
 * Report. The stored run is the state shared by the windows, the lobby entry and the level-end
 * counter. It keeps two numbers, the real content and the content last shown to the player, and
 * the animations count from the second to the first. Tables have to be in `overrides` before
 * StartOffers.
 */
#include "game/store/offers/piggy_bank_activity.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/animator.h"
#include "engine/object.h"
#include "engine/skeleton_animation.h"
#include "engine/ui_image.h"
#include "engine/ui_toggle.h"
#include "framework/gamedata/inneractivity_config_group.h"
#include "framework/ui/ui_manager.h"
#include "game/model/reward_data.h"
#include "game/model/services/activity_services.h"
#include "game/model/services/game_random.h"
#include "game/model/services/live_ops_services.h"
#include "game/model/services/progression_windows.h"
#include "game/store/offers/piggy_bank_entry.h"
#include "game/store/offers/piggy_bank_small_windows.h"
#include "game/store/offers/piggy_bank_window.h"
#include "game/store/offers/tests/offer_test_fixture.h"
#include "game/testing/service_fakes.h"

namespace game::testing {
namespace {

// A chain of three banks on the shipped products 104..106: from sublevels 1-1-3, 1-2-3 and 1-3-3; a
// run lasts a day, the pause after the latest end is two hours.
constexpr const char* kBankTables = R"({"PiggyBankActivity": [
  {"Id": 1, "UnlockLevel": 1013, "Duration": 86400, "OpenInterval": 7200, "DropDiamond": {"V1": 10, "V2": 21},
   "RewardBegan": 100, "RewardEnd": 500, "RewardFull": 150, "PriceOff": 20, "ShopConfigID": 104},
  {"Id": 2, "UnlockLevel": 1023, "Duration": 86400, "OpenInterval": 7200, "DropDiamond": {"V1": 8, "V2": 8},
   "RewardBegan": 200, "RewardEnd": 1000, "RewardFull": 300, "PriceOff": 25, "ShopConfigID": 105},
  {"Id": 3, "UnlockLevel": 1033, "Duration": 86400, "OpenInterval": 7200, "DropDiamond": {"V1": 12, "V2": 12},
   "RewardBegan": 400, "RewardEnd": 2000, "RewardFull": 500, "PriceOff": 30, "ShopConfigID": 106}]})";

// Runs the offers on kBankTables instead of the shipped rows, so the numbers expected below can be
// worked out from that table. Window tests follow one order: StartOffers, set the level,
// CheckOpen, fill the bank, open the window.
class PiggyBankTest : public OfferTest {
protected:
    // Set in the constructor, so a test body can still replace the table, as long as it does so
    // before StartOffers.
    PiggyBankTest() { overrides["Config/Common/inneractivity"] = kBankTables; }
    PiggyBankActivity& Bank() { return *manager->GetActivity<PiggyBankActivity>(); }
    // Returns 0 when no run is open; the table's ids start at 1, so 0 cannot be mistaken for a
    // bank.
    int Row() {
        const InnerActivityData* run = Bank().CurrentActivity();
        return run ? run->Config.Id : 0;
    }
    // The current bank filled to `savings`, as level drops would.
    void Fill(int savings) {
        // Needs an open run, since Run dereferences the current activity. The content is written
        // straight into storage, past AddReward, so neither the drop range nor the cap applies;
        // CheckOpen then brings HasReminder in line with it.
        Run(Bank()).SetProgress(savings);
        Bank().CheckOpen(false);  // the reminder follows the content
    }
    PiggyBankWindow* OpenWindow() {
        Bank().OpenMainWindow();
        return WaitOpen<PiggyBankWindow>();
    }
};

// Walks one chain on one clock, so each step builds on the runs and purchases of the steps before
// it and cannot be moved or dropped alone. Two rules meet: a bought bank lets the next row open at
// once, while a row that opens again has to wait its OpenInterval after the latest planned end.
TEST_F(PiggyBankTest, TheBanksFormAChainThatOpensTheNextOnAPurchaseAndRepeatsOnlyTheLast) {
    StartOffers();
    struct Step {
        const char* name;
        int passed;
        std::uint64_t wait_ms;
        bool open;
        int row;         // the current run's row after the check
        int bought = 0;  // then the current bank bought (its product reported)
    };
    // On the clock, the second bank opens at hour 1 and ends at hour 25, so its pause runs to hour
    // 27; the two steps of 2h - 1 ms and 1 ms pin that boundary. The third opens and is bought at
    // hour 27, but its planned end stays at hour 51, so it returns at hour 53 and not two hours
    // after the purchase.
    const Step steps[] = {
        {"below the first row's level", 1012, 0, false, 0},
        {"the first bank opens", 1033, 0, true, 1, 104},
        {"bought, the second opens at once, before the first's planned end", 1033, kHour, true, 2},
        {"the second ends unbought", 1033, kDay, false, 0},
        {"within the pause after its end", 1033, 2 * kHour - 1, false, 0},
        {"after the pause the second opens again: never completed counts as waited long", 1033, 1, true, 2,
         105},
        {"bought, the third opens", 1033, 0, true, 3, 106},
        {"the last bank, bought, waits the pause after its planned end", 1033, kDay + 2 * kHour - 1, false,
         0},
        {"then it opens again, its own latest run having succeeded", 1033, 1, true, 3, 106},
        {"and again after the next pause; the first and second never do", 1033, kDay + 2 * kHour, true, 3},
    };
    // Index 0 only pads the array so that row ids can index it; the check below is skipped when no
    // run is open.
    const int began[] = {0, 100, 200, 400};  // each row's first content
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        Cook().SetRealMaxLevel(s.passed);
        clock.Advance(s.wait_ms);
        EXPECT_EQ(Bank().CheckOpen(false), s.open);
        EXPECT_EQ(Row(), s.row);
        if (s.row) {
            EXPECT_EQ(Bank().Savings(), began[s.row]);
        }
        // The purchase comes after the checks, so its effect is seen by the next step's CheckOpen.
        if (s.bought) Report(s.bought);
    }
    // Row 2 has two openings, one left to end and one bought. Row 3 was opened three times but
    // completed twice, because its last run is still open when the steps finish.
    EXPECT_EQ(Record(Bank(), 1)->OpenTimes(), 1);
    EXPECT_EQ(Record(Bank(), 2)->OpenTimes(), 2);
    EXPECT_EQ(Record(Bank(), 3)->CompletedTimes(), 2);
}

TEST_F(PiggyBankTest, AFirstBankLeftToEndOpensAgainAfterThePauseAndAnotherRowsProductCompletesNothing) {
    StartOffers();
    Cook().SetRealMaxLevel(1033);
    ASSERT_TRUE(Bank().CheckOpen(false));
    // 105 belongs to the second row. The level would already allow that row, so only the unbought
    // first bank holds the chain back.
    Report(105);
    EXPECT_EQ(Row(), 1) << "not this bank's product";
    clock.Advance(kDay);
    EXPECT_FALSE(Bank().CheckOpen(false)) << "ended; the second row waits for a bought first";
    // The first row comes back, not the second: a run that merely ended does not move the chain
    // on.
    clock.Advance(2 * kHour);
    EXPECT_TRUE(Bank().CheckOpen(false));
    EXPECT_EQ(Row(), 1);
}

TEST_F(PiggyBankTest, AWonLevelDropsWithinTheRowsRangeCappedByTheRoomLeft) {
    StartOffers();
    Cook().SetRealMaxLevel(1013);
    LevelActivities& level = services.Get<LevelActivities>();
    EXPECT_EQ(level.AddPiggyBankReward(), 0) << "without a run nothing drops";
    ASSERT_TRUE(Bank().CheckOpen(false));
    struct Case {
        const char* name;
        int savings;
        int low, high;  // the drop expected, both ends included
    };
    // The first row drops from V1 = 10 up to, but not including, V2 = 21. With 495 of 500 saved
    // the room is 5, below even the smallest draw, so the drop is exactly 5 on every run of the
    // test.
    const Case cases[] = {
        {"a drop from 10 up to 20", 100, 10, 20},
        {"five diamonds of room: the drop is five", 495, 5, 5},
        {"a full bank takes nothing", 500, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Sets the content directly and leaves the run open, so each case starts from its own
        // savings whatever the previous one dropped.
        Run(Bank()).SetProgress(c.savings);
        const int dropped = level.AddPiggyBankReward();
        EXPECT_GE(dropped, c.low);
        EXPECT_LE(dropped, c.high);
        EXPECT_EQ(Bank().Savings(), c.savings + dropped);
        EXPECT_LE(Bank().Savings(), 500);
    }
    // The test makes no CheckOpen call after the bank has filled up, so the dot must have been set
    // from within the drop calls.
    EXPECT_TRUE(Bank().HasReminder) << "a full bank shows its red dot";
    // The drops spread over the range, for the game's seed and the moment, and leave its sequence.
    GameRandom seeded(7), untouched(7);
    // Both generators start from seed 7, but only `seeded` is handed to the game; `untouched` is
    // the reference for the comparison after the loop.
    const auto installed = services.Install<GameRandom>(seeded);
    std::set<int> drops;
    for (int i = 0; i < 40; ++i) {
        // Without this reset 40 drops of at least 10 would use up the 400 diamonds of room, and
        // the cap would start to falsify the spread.
        Run(Bank()).SetProgress(100);
        // The draw depends on the moment, so the clock has to move between drops for the values to
        // differ.
        clock.Advance(1000);
        drops.insert(level.AddPiggyBankReward());
    }
    EXPECT_EQ(*drops.begin(), 10);
    EXPECT_EQ(*drops.rbegin(), 20) << "the upper bound is left out of the draw";
    EXPECT_GT(drops.size(), 5u);
    // Equal next numbers show that the 40 drops took nothing from the game's own random sequence.
    EXPECT_EQ(seeded.Range(0, 1000), untouched.Range(0, 1000));
    Run(Bank()).SetProgress(100);
    modes.Special = true;
    EXPECT_EQ(level.AddPiggyBankReward(), 0) << "in a restaurant mode the bank is not open";
    EXPECT_EQ(Bank().Savings(), 100);
}

// Covers the two kinds of unusable range, V1 above V2 and a negative V1. Both rows unlock at 1013,
// so buying the first bank is enough to reach the second in the next pass.
TEST_F(PiggyBankTest, ADropRangeUpsideDownOrBelowZeroDropsNothingAndSaysSo) {
    overrides["Config/Common/inneractivity"] = R"({"PiggyBankActivity": [
      {"Id": 1, "UnlockLevel": 1013, "Duration": 86400, "OpenInterval": 7200, "DropDiamond": {"V1": 21, "V2": 10},
       "RewardBegan": 100, "RewardEnd": 500, "RewardFull": 150, "PriceOff": 20, "ShopConfigID": 104},
      {"Id": 2, "UnlockLevel": 1013, "Duration": 86400, "OpenInterval": 7200, "DropDiamond": {"V1": -5, "V2": 3},
       "RewardBegan": 200, "RewardEnd": 1000, "RewardFull": 300, "PriceOff": 25, "ShopConfigID": 105}]})";
    StartOffers();
    Cook().SetRealMaxLevel(1013);
    struct Case {
        int row;
        const char* said;
    };
    const Case cases[] = {{1, "piggy bank row 1 drops from 21 to 10"},
                          {2, "piggy bank row 2 drops from -5 to 3"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.said);
        ASSERT_TRUE(Bank().CheckOpen(false));
        ASSERT_EQ(Row(), c.row);
        const int savings = Bank().Savings();
        // One zero would prove little, since a draw from -5 to 3 could give it by chance. Ten
        // tries at different moments would let a drawn value show up.
        for (int level = 0; level < 10; ++level) {
            clock.Advance(1000);
            EXPECT_EQ(Bank().AddReward(), 0);
        }
        EXPECT_EQ(Bank().Savings(), savings) << "the bank neither gains nor loses";
        EXPECT_TRUE(log.Contains(c.said));
        // Without this purchase the second pass would still find row 1 open and fail on the row
        // check.
        Report(Bank().CurrentRow()->ShopConfigID);  // bought: the chain's next bank
    }
}

TEST_F(PiggyBankTest, AFixedDropAlwaysDropsItsAmountAndTheLobbyFlightShowsEveryDropSinceItsLast) {
    StartOffers();
    Cook().SetRealMaxLevel(1033);
    ASSERT_TRUE(Bank().CheckOpen(false));
    // Buying the first bank is the quickest way to row 2, whose equal bounds of 8 make the drop
    // predictable.
    Report(104);
    ASSERT_TRUE(Bank().CheckOpen(false));
    ASSERT_EQ(Row(), 2) << "the row dropping 8 a level";
    EXPECT_EQ(Bank().GetAnimtaionProgress(), 0) << "a new bank starts shown at its content";
    EXPECT_EQ(Bank().AddReward(), 8);
    EXPECT_EQ(Bank().AddReward(), 8);
    // The amount to animate is the stored content less the content last shown: the bank began at
    // 200 and holds 200 + 8 + 8 = 216, so 16 are pending.
    EXPECT_EQ(Bank().GetAnimtaionProgress(), 16) << "two drops without a lobby visit";
    Bank().SetProgressAnimationPlayed();
    EXPECT_EQ(Bank().GetAnimtaionProgress(), 0);
    // Marking the animation as played moves the shown content up to the stored 216, so the same
    // drops are not flown a second time.
    EXPECT_EQ(Run(Bank()).AnimateProgress(), 216);
}

TEST_F(PiggyBankTest, ABankNotFullShowsItsShareAndPointsOutTheMissingDiamondsThenTheLevels) {
    StartOffers();
    // The level window the hint leads to, counted.
    int levels_opened = 0;
    ScriptedLevelChooseWindow levels;
    // Returning null opens no real level window; the test only needs to know that one was asked
    // for.
    levels.OnOpen = [&](ZarnRestaurant&) -> LevelChooseUI* {
        ++levels_opened;
        return nullptr;
    };
    const auto installed = services.Install<LevelChooseWindow>(levels);
    Cook().SetRealMaxLevel(1013);
    ASSERT_TRUE(Bank().CheckOpen(false));
    // One diamond short of the 500 at which the bank counts as full. It is the tightest case: 499
    // / 500 gives the slider 0.998, and the hint must name exactly 1 missing diamond.
    Fill(499);
    EXPECT_FALSE(Bank().HasReminder);
    PiggyBankWindow* window = OpenWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_NEAR(window->SliderValue(), 0.998f, 1e-6f);
    EXPECT_NEAR(window->GetObject().Find("Root/ProgressSlider")->GetComponent<engine::Slider>()->Value(),
                0.998f, 1e-6f);
    EXPECT_FALSE(Shown(*window, "Root/PurchaseButton"));
    EXPECT_TRUE(Shown(*window, "Root/DisablePurchaseButton"));
    EXPECT_FALSE(Shown(*window, "Root/PriceOff"));
    EXPECT_EQ(Text(*window, "Root/Current/Text"), "499");
    EXPECT_EQ(Text(*window, "Root/ProgressSlider/Down/Text"), "150");
    EXPECT_EQ(Text(*window, "Root/ProgressSlider/Up/Text"), "500");
    EXPECT_EQ(Text(*window, "Root/DisablePurchaseButton/PriceText"), "$4.99");
    // The clock has not moved since the run opened, so the whole 86400 seconds are left.
    EXPECT_EQ(Text(*window, "Root/TimeLabel/Text"), "1d");
    const auto* figure =
        window->GetObject().Find("Root/PiggyFigure")->GetComponent<engine::SkeletonAnimation>();
    ASSERT_NE(figure->Track(0), nullptr);
    // The figure's animation tells the two states apart: "2" while the bank is not full,
    // "animation" once it is.
    EXPECT_EQ(figure->Track(0)->animation, "2");

    TapAt(*window, "Root/DisablePurchaseButton");
    PiggyBankTips* tips = WaitOpen<PiggyBankTips>();
    ASSERT_NE(tips, nullptr);
    EXPECT_EQ(Text(*tips, "Root/Rewards/Text"), "UI_piggy_bank_empty(1)");
    // The disabled button leads to the hint and never reaches the store, even though the fixture's
    // store would accept the purchase.
    EXPECT_TRUE(store.started.empty()) << "a bank not full is not bought";
    TapAt(*tips, "Root/Rewards/Button");
    EXPECT_TRUE(RunUntil([&] { return !IsOpen<PiggyBankTips>() && !IsOpen<PiggyBankWindow>(); }, 120, kFrame))
        << "the hint and the bank's window close";
    EXPECT_GE(levels_opened, 1) << "and the levels of the current world are offered";

    // A bank not full closes by its close button at once.
    ASSERT_NE(OpenWindow(), nullptr);
    TapAt(*Window<PiggyBankWindow>(), "Root/CloseButton");
    EXPECT_TRUE(RunUntil([&] { return !IsOpen<PiggyBankWindow>(); }, 120, kFrame));
    EXPECT_FALSE(IsOpen<PiggyBankChanceWindow>());
}

TEST_F(PiggyBankTest, AFullBankShowsItsBuyButtonAndAsksBeforeItIsLeft) {
    StartOffers();
    Cook().SetRealMaxLevel(1013);
    ASSERT_TRUE(Bank().CheckOpen(false));
    Fill(500);
    EXPECT_TRUE(Bank().HasReminder);
    PiggyBankWindow* window = OpenWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_FLOAT_EQ(window->SliderValue(), 1.f);
    EXPECT_TRUE(Shown(*window, "Root/PurchaseButton"));
    EXPECT_FALSE(Shown(*window, "Root/DisablePurchaseButton"));
    EXPECT_TRUE(Shown(*window, "Root/PriceOff"));
    // PriceOff 20 means that 20% is paid, hence -80%, and the former price is 4.99 / 0.20 = 24.95.
    EXPECT_EQ(Text(*window, "Root/PriceOff/Count"), "-80%");
    EXPECT_EQ(Text(*window, "Root/PurchaseButton/Flag/Text"), "$ 24.95");
    EXPECT_EQ(Text(*window, "Root/PurchaseButton/PriceText"), "$4.99");
    EXPECT_EQ(window->GetObject()
                  .Find("Root/PiggyFigure")
                  ->GetComponent<engine::SkeletonAnimation>()
                  ->Track(0)
                  ->animation,
              "animation");

    // Thinking again keeps the bank's window; giving up closes both.
    for (const char* answer : {"Root/ConsiderButton", "Root/GiveupButton"}) {
        SCOPED_TRACE(answer);
        TapAt(*window, "Root/CloseButton");
        PiggyBankChanceWindow* warning = WaitOpen<PiggyBankChanceWindow>();
        ASSERT_NE(warning, nullptr);
        EXPECT_TRUE(IsOpen<PiggyBankWindow>());
        TapAt(*warning, answer);
        RunUntil([&] { return !IsOpen<PiggyBankChanceWindow>(); }, 120, kFrame);
        // The bank's window closes after the warning, if it closes at all, so it gets 30 more
        // frames before the final check.
        RunFrames(30, kFrame);
    }
    EXPECT_FALSE(IsOpen<PiggyBankWindow>());

    // A tap outside the bank applies the same rule, but not while a purchase is on its way.
    window = OpenWindow();
    ASSERT_NE(window, nullptr);
    TapAt(*window, "Root/PurchaseButton");
    EXPECT_EQ(store.started, (std::vector<int>{104}));
    EXPECT_EQ(store.last_param.Placement, "Activity");
    EXPECT_EQ(store.last_param.Activity->ActivityName, "PiggyBankActivity");
    // The recording store opens no waiting window of its own, so the test opens it to stand for a
    // purchase under way.
    ui->OpenWaitingWindow(0.f);
    ASSERT_TRUE(RunUntil([&] { return ui->IsOpenWaitingWindow(); }, 120, kFrame));
    clock.Advance(300);
    input->Tap({5.f, 5.f});
    RunFrames(30, kFrame);
    // The tap has to do nothing at all while the waiting window is up: no warning appears, and the
    // bank's window is still there for the tap after it.
    EXPECT_FALSE(IsOpen<PiggyBankChanceWindow>());
    ui->CloseWaitingWindow();
    RunFrames(30, kFrame);
    clock.Advance(300);
    input->Tap({5.f, 5.f});
    EXPECT_NE(WaitOpen<PiggyBankChanceWindow>(), nullptr) << "outside, a full bank asks";
    EXPECT_TRUE(IsOpen<PiggyBankWindow>());
}

// The pay-out is opened through the service the store uses, not through the bank's own class,
// which also checks that the offers registered the bank for it. The purchase is reported only at
// the end, so the windows are shown to work while the run is still open.
TEST_F(PiggyBankTest, ThePayOutWindowShowsTheDiamondsFliesThemAndTakesTheBanksWindowAlong) {
    StartOffers();
    Cook().SetRealMaxLevel(1013);
    ASSERT_TRUE(Bank().CheckOpen(false));
    Fill(500);
    ASSERT_NE(OpenWindow(), nullptr);
    RewardData reward;
    reward.Config = (*manager->GameConfigGroup()->RewardsConfigList)[0];
    reward.Count = 500;
    auto* payout =
        dynamic_cast<PiggyBankRewardWindow*>(services.Get<PiggyBankPayoutWindow>().OpenPayoutWindow(reward));
    ASSERT_NE(payout, nullptr) << "the bank is the store's pay-out window";
    ASSERT_NE(WaitOpen<PiggyBankRewardWindow>(), nullptr);
    EXPECT_EQ(Text(*payout, "Root/Reward/Text"), "500");
    EXPECT_TRUE(IsOpen<PiggyBankWindow>());
    TapAt(*payout, "Root/Button");
    EXPECT_TRUE(RunUntil([&] { return !IsOpen<PiggyBankRewardWindow>() && !IsOpen<PiggyBankWindow>(); }, 120,
                         kFrame));
    // Waits separately from the windows, because the sound comes when the flying diamonds arrive
    // and that may be after both windows have gone.
    EXPECT_TRUE(RunUntil([&] { return Plays("sfx_collect") == 1; }, 300, kFrame)) << "the diamonds land";
    Report(104);
    // No new bank follows: the passed level 1013 is below the second row's 1023, and CheckOpen is
    // not called after the purchase.
    EXPECT_EQ(Row(), 0);
    EXPECT_EQ(Status(*Record(Bank(), 1)), kCompleted);
    EXPECT_TRUE(Record(Bank(), 1)->IsSuccess());
}

TEST_F(PiggyBankTest, TheLevelEndCounterCountsTheDropFromTheShownContentAndClosesItself) {
    StartOffers();
    Cook().SetRealMaxLevel(1013);
    ASSERT_TRUE(Bank().CheckOpen(false));
    // Sets up the state after a won level: 100 was last shown and 117 is stored. The counter must
    // therefore run from 0 to 17 while the total runs from 100 to 117, taking the bar from 0.2 to
    // 0.234.
    Run(Bank()).SetAnimateProgress(100);
    Run(Bank()).SetProgress(117);
    ASSERT_TRUE(services.Get<LevelActivities>().OpenPiggyBankCollect(17));
    auto* counter = WaitOpen<PiggyBankCollectWindow>();
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(Text(*counter, "Root/Current/Text"), "0");
    EXPECT_EQ(Text(*counter, "Root/ProgressNode/Progress"), "100/500");
    const auto* bar = counter->GetObject().Find("Root/ProgressNode/Bar")->GetComponent<engine::Image>();
    EXPECT_FLOAT_EQ(bar->FillAmount(), 0.2f);
    // Turns the window's own times into frames at 60 a second, with 6 to spare, so the test
    // follows when those constants change.
    RunFrames(
        static_cast<int>((PiggyBankCollectWindow::CountDelay + PiggyBankCollectWindow::CountSeconds) * 60) +
            6,
        kFrame);
    EXPECT_EQ(Text(*counter, "Root/Current/Text"), "17");
    EXPECT_EQ(Text(*counter, "Root/ProgressNode/Progress"), "117/500");
    EXPECT_FLOAT_EQ(bar->FillAmount(), 117.f / 500.f);
    EXPECT_TRUE(IsOpen<PiggyBankCollectWindow>());
    EXPECT_TRUE(RunUntil([&] { return !IsOpen<PiggyBankCollectWindow>(); }, 120, kFrame))
        << "closed once its closing animation has played";
}

TEST_F(PiggyBankTest, TheEntryShowsTheLastShownContentCountsUpToTheStoredOneAndAnimatesItsPiggy) {
    StartOffers();
    Cook().SetRealMaxLevel(1013);
    ASSERT_TRUE(Bank().CheckOpen(false));
    engine::Object& left = ui_root.CreateChild("Left");
    engine::Object& right = ui_root.CreateChild("Right");
    left.AddComponent<engine::RectTransform>();
    right.AddComponent<engine::RectTransform>();
    services.Get<LobbyActivities>().RefreshActivityColumns(*ui, left, right);
    PiggyBankActivityEntry* entry = nullptr;
    // The bank's entry is looked for in the right column only, and the search ends at the first
    // one found.
    for (int i = 0; i < right.ChildCount() && !entry; ++i)
        entry = right.Child(i)->GetComponent<PiggyBankActivityEntry>();
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(Text(*entry, "Current/Node/Text"), "100");
    EXPECT_EQ(Text(*entry, "ProgressNode/Progress"), "100/500");
    EXPECT_EQ(entry->FlyTarget(), entry->GetObject().Find("FlyRT"));
    Run(Bank()).SetProgress(130);
    // The content counted to comes from the stored run, 130 here; had 999 been used, the texts
    // below would show it.
    entry->PlayAnimation(999);  // the number given is not what it counts to
    RunFrames(static_cast<int>(PiggyBankActivityEntry::AnimationDelay * 60) + 3, kFrame);
    EXPECT_EQ(entry->GetObject().Find("Current")->GetComponent<engine::Animator>()->CurrentState(),
              "PiggyBankButton");
    EXPECT_EQ(entry->GetObject().Find("Reward")->GetComponent<engine::Animator>()->CurrentState(),
              "PiggyBankButtonReward_Happy");
    // The animators have already started but the figure still stands at 100: the count waits
    // CountDelay beyond AnimationDelay.
    EXPECT_EQ(Text(*entry, "Current/Node/Text"), "100");
    RunFrames(
        static_cast<int>((PiggyBankActivityEntry::CountDelay + PiggyBankActivityEntry::CountSeconds) * 60) +
            6,
        kFrame);
    EXPECT_EQ(Text(*entry, "Current/Node/Text"), "130");
    EXPECT_EQ(Text(*entry, "ProgressNode/Progress"), "130/500");
    EXPECT_FLOAT_EQ(entry->GetObject().Find("ProgressNode/Bar")->GetComponent<engine::Image>()->FillAmount(),
                    0.26f);

    const auto* piggy =
        entry->GetObject().Find("Reward/PiggyIcon")->GetComponent<engine::SkeletonAnimation>();
    TapNode(entry->GetObject());
    ASSERT_NE(WaitOpen<PiggyBankWindow>(), nullptr) << "a tap opens the bank";
    // The tap plays "click" once on track 0, and after the window has closed the same track must
    // be back on the looping idle animation.
    ASSERT_NE(piggy->Track(0), nullptr);
    EXPECT_EQ(piggy->Track(0)->animation, "click");
    ASSERT_TRUE(CloseWindow<PiggyBankWindow>());
    ASSERT_TRUE(RunUntil([&] { return Window<PiggyBankWindow>() == nullptr; }, 120, kFrame)) << "closed";
    EXPECT_EQ(piggy->Track(0)->animation, "loop");
    EXPECT_TRUE(piggy->Track(0)->loop);
}

TEST_F(PiggyBankTest, TheHelpPageClosesOnATapOnlyOnceItsOpeningAnimationHasEnded) {
    StartOffers();
    // Opened straight through the UI manager, so no bank has to be running for the help page.
    auto* help = ui->OpenWindow<PiggyBankHelpWindow>(vexa::UILayer::Common);
    ASSERT_NE(help, nullptr);
    ASSERT_NE(WaitOpen<PiggyBankHelpWindow>(), nullptr);
    // Guards the test itself: if the opening animation were already over, the early tap below
    // would rightly close the page.
    ASSERT_FALSE(help->AnimationFinished());
    Tap(*help, "Root");
    RunFrames(3, kFrame);
    EXPECT_TRUE(IsOpen<PiggyBankHelpWindow>()) << "too early";
    RunFrames(40, kFrame);
    EXPECT_TRUE(help->AnimationFinished());
    Tap(*help, "Root");
    EXPECT_TRUE(RunUntil([&] { return !IsOpen<PiggyBankHelpWindow>(); }, 120, kFrame));
}

}  // namespace
}  // namespace game::testing
