/*
 * Drives the battle passes through a live manager with a settable clock, modes, store and event
 * hub, and checks what ends up in their records and saved states. RegularPass covers the pass with
 * endless tiers, a better product and a waiting interval; EventPasses covers the three tied to
 * restaurant modes. Both start the manager in SetUp, so tests that choose their own tables use the
 * base fixture and start it themselves. Stopping and starting the manager plays the part of
 * restarting the game, with the saves kept.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/events/battle_pass/tests/battle_pass_fixture.h"
#include "game/model/zarn_festival_level.h"
#include "game/model/zarn_special_level.h"

namespace game::testing {
namespace {

using Sub = ActivitySubStatus;
using State = ReopenBPState;

// The manager is already running when a test body begins, so table overrides set there would come
// too late.
class RegularPass : public BattlePassTest {
protected:
    void SetUp() override {
        BattlePassTest::SetUp();
        StartManager();
    }
    // Tier ids in this table are positions counted from 1, so id 1 is element 0; at() throws for
    // an id beyond the table.
    const BattlePassTier& Tier(int id) { return Pass().config_list().at(id - 1); }
};

TEST_F(RegularPass, IsTheManagersTwentyFirstKindWithItsRuleFromTheFirstRow) {
    const auto& list = manager->ActivityList();
    // Fatal on purpose: the index checks below would read past the end of a shorter list.
    ASSERT_EQ(list.size(), 22u);
    EXPECT_EQ(list[20], &Pass());
    EXPECT_EQ(list[1], &Festival());
    EXPECT_EQ(list[4], &Christmas());
    EXPECT_EQ(list[7], &Special());
    ASSERT_EQ(Pass().ConfigList.size(), 1u);
    const InnerActivityConfig& rule = Pass().ConfigList[0];
    EXPECT_EQ(rule.Id, 1);
    EXPECT_EQ(rule.OpenDuration, 86400u);
    EXPECT_EQ(rule.OpenInterval, 3600u);
    EXPECT_TRUE(rule.EnableReopen);
    EXPECT_EQ(*rule.OpenTypeList, std::vector<int>{1});
    EXPECT_EQ(rule.ReopenParamList, (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
    // Running sums of the row costs 0, 20, 30 and 40. Entry 3, for example, is 0 + 20 + 30 = 50,
    // the experience that completes tier 3.
    EXPECT_EQ(Pass().totalExperienceDict, (std::map<int, int>{{1, 0}, {2, 20}, {3, 50}, {4, 90}}));
}

// Progress across the tiers and into the endless part: the tier in progress, the experience inside
// it, its fill, and the endless tiers listed for the final box on a bought pass.
TEST_F(RegularPass, ExperienceClimbsTheTiersAndGoesOnIntoEndlessTiers) {
    OpenRegular();
    EXPECT_EQ(Pass().level, 0) << "an opening resets the tier in progress";
    EXPECT_EQ(Pass().curConfig, &Tier(1));
    EXPECT_TRUE(Pass().HasReminder) << "the first tier costs nothing: its free reward waits at once";
    // Endless tiers are listed only on a bought pass, so the purchase mark has to be set before
    // the cases run.
    Record(Pass()).SetIsPurchase(true);
    // One progress value with the state expected from it; endless holds the numbers of the filled
    // endless tiers.
    struct Case {
        int progress, level, tier_id, experience;
        float percent;
        std::vector<int> endless;
    };
    // Tier 2 costs 20, so 19 fills 19/20 = 0.95 of it, and 20 already stands at the start of tier
    // 3. The final tier costs 40 and repeats: 89 is 39/40 = 0.975 of it. Here an exact fill stays
    // on its own level: 90 is level 4 at 40 of 40, and 91 is level 5 at 1 of 40. 175 lies 5 past
    // 170, so it is level 7 at 5/40 = 0.125.
    const Case cases[] = {
        {0, 2, 2, 0, 0.f, {}},        {19, 2, 2, 19, 0.95f, {}},       {20, 3, 3, 0, 0.f, {}},
        {89, 4, 4, 39, 0.975f, {}},   {90, 4, 4, 40, 1.f, {4}},        {91, 5, 4, 1, 0.025f, {4}},
        {130, 5, 4, 40, 1.f, {4, 5}}, {170, 6, 4, 40, 1.f, {4, 5, 6}}, {175, 7, 4, 5, 0.125f, {4, 5, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.progress);
        SetProgress(Pass(), c.progress);
        EXPECT_EQ(Pass().level, c.level);
        EXPECT_EQ(Pass().curConfig->Id, c.tier_id);
        EXPECT_EQ(Pass().curExperience, c.experience);
        EXPECT_FLOAT_EQ(Pass().curPercent, c.percent);
        EXPECT_EQ(Pass().canGetIdList, c.endless);
        // One entry for each filled endless tier, all taken from the final row because no further
        // rows exist.
        EXPECT_EQ(Pass().canGetRewardList, std::vector<int>(c.endless.size(), 1))
            << "the final row's first paid reward";
        EXPECT_EQ(Pass().canGetRewardCountList, std::vector<int>(c.endless.size(), 9));
    }
    // Beyond the table the final cost repeats: 90 for tier 4, plus 40 each for 5 and 6, makes 170.
    EXPECT_EQ(Pass().GetTotalExperience(6), 170);
    EXPECT_EQ(Pass().GetTotalExperience(0), 0) << "no row and not beyond the final one";
    // Still measures the last case, progress 175.
    EXPECT_FLOAT_EQ(Pass().SchedulerProgress(), 0.125f);
}

TEST_F(RegularPass, FreeAndPaidClaimsGrantOnceAndThePaidTrackWaitsForThePurchase) {
    OpenRegular();
    SetProgress(Pass(), 50);  // tiers 1..3 reached
    const int before = Diamonds();
    std::vector<RewardData> rewards;
    // Starts as true so that the false expected below must have been written by the claim itself.
    bool all = true;
    EXPECT_TRUE(Pass().TryClaimReward(Tier(2), rewards, all, true));
    EXPECT_FALSE(all);
    ASSERT_EQ(rewards.size(), 1u);
    // The free reward of tier 2 is 6 and its paid reward is 60; the distinct amounts show which
    // track was paid out.
    EXPECT_EQ(rewards[0].Count, 6);
    EXPECT_EQ(Diamonds(), before + 6);
    EXPECT_FALSE(Pass().TryClaimReward(Tier(2), rewards, all, true)) << "claimed once";
    EXPECT_EQ(Pass().GetStatus(Tier(2), true), Sub::Claimed);
    EXPECT_EQ(Pass().GetStatus(Tier(2), false), Sub::None) << "locked until bought";
    EXPECT_FALSE(Pass().TryClaimReward(Tier(2), rewards, all, false));
    // At progress 50 the run stands at the start of tier 4, with nothing of it filled.
    EXPECT_EQ(Pass().GetStatus(Tier(4), true), Sub::None) << "not reached";
    EXPECT_TRUE(Pass().canGetRewardList.empty()) << "an unbought pass lists no endless rewards";

    // 57 is the normal product. It unlocks the paid rewards of tiers reached earlier, not only
    // those reached from now on.
    ReportPurchase(57);
    EXPECT_TRUE(Record(Pass()).IsPurchase());
    EXPECT_EQ(Record(Pass()).Progress(), 50) << "the normal product adds no experience";
    EXPECT_EQ(Pass().GetStatus(Tier(2), false), Sub::WaitClaim);
    EXPECT_TRUE(Pass().TryClaimReward(Tier(2), rewards, all, false));
    EXPECT_EQ(Diamonds(), before + 6 + 60);
    // The paid track keeps its own record by tier id, where 2 marks a claimed reward.
    EXPECT_EQ(Record(Pass()).SubStatusDict2().EnsureGetValue(2), 2);

    // The final row is never an ordinary claim; its paid reward comes through the box.
    SetProgress(Pass(), 130);
    EXPECT_EQ(Pass().GetStatus(Tier(4), true), Sub::None);
    EXPECT_EQ(Pass().GetStatus(Tier(4), false), Sub::None);
    EXPECT_FALSE(Pass().TryClaimReward(Tier(4), rewards, all, true));
    // Tier 1 costs nothing and was never claimed here, so it still waits although tier 2 is done.
    EXPECT_EQ(Pass().check_any_reward_wait_claim_level(), 1) << "the first waiting tier comes first";
    const std::vector<RewardData> box = Pass().GetRewardList();
    // 130 is 90 + 40, which fills the final row once and one endless repeat, so the box holds two
    // rewards of 9.
    ASSERT_EQ(box.size(), 2u);
    EXPECT_EQ(box[0].Count, 9);
    // Each endless tier is recorded under its own number, 5 included although the table ends at
    // row 4. That is what keeps it from being listed again.
    EXPECT_EQ(Record(Pass()).SubStatusDict2().EnsureGetValue(4), 2);
    EXPECT_EQ(Record(Pass()).SubStatusDict2().EnsureGetValue(5), 2);
    Pass().RefreshProgress();
    EXPECT_TRUE(Pass().canGetRewardList.empty()) << "collected endless tiers are not listed again";
}

TEST_F(RegularPass, TheBetterProductMarksBoughtAndAddsItsBundleExperienceOtherProductsNothing) {
    OpenRegular();
    // A product that belongs to no track of this pass.
    ReportPurchase(1);
    EXPECT_FALSE(Record(Pass()).IsPurchase());
    // 58 is the better product. The run started at 0, so its progress afterwards is exactly the
    // bundle's experience.
    ReportPurchase(58);
    EXPECT_TRUE(Record(Pass()).IsPurchase());
    EXPECT_EQ(Record(Pass()).Progress(), Pass().BetterProductExperience());
    EXPECT_GT(Pass().BetterProductExperience(), 0) << "the shipped bundle row of the better product";
}

TEST_F(RegularPass, AnExperienceBundleAddsItsPointsToARunningPassOnly) {
    // Built by hand because the product type matters here as well as the id.
    vexa::ShopConfig bundle;
    bundle.Id = 60;
    bundle.ProductType = BattlePassActivity::ExperienceBundleProductType;
    ASSERT_GT(Pass().ExperienceBundlePoints(60), 0) << "the shipped bundle row of the experience bundle";
    // Each emission carries a different text, bundle-1 to bundle-4, so no two of them are the same
    // purchase and a refusal cannot come from repetition.
    store.verified.Emit(VerifiedPurchase{bundle, "bundle-1"});
    EXPECT_EQ(Pass().CurrentActivity(), nullptr) << "no run: nothing to add to";
    OpenRegular();
    store.verified.Emit(VerifiedPurchase{bundle, "bundle-2"});
    EXPECT_EQ(Record(Pass()).Progress(), Pass().ExperienceBundlePoints(60));
    EXPECT_FALSE(Record(Pass()).IsPurchase()) << "points, not the pass";
    // The id stays 60, so only the changed type can be why nothing is added.
    bundle.ProductType = 4;
    store.verified.Emit(VerifiedPurchase{bundle, "bundle-3"});
    EXPECT_EQ(Record(Pass()).Progress(), Pass().ExperienceBundlePoints(60)) << "another kind of product";
    // The run itself stays open; the mode at the moment of the purchase is what stops the points.
    modes.Special = true;
    bundle.ProductType = BattlePassActivity::ExperienceBundleProductType;
    store.verified.Emit(VerifiedPurchase{bundle, "bundle-4"});
    EXPECT_EQ(Record(Pass()).Progress(), Pass().ExperienceBundlePoints(60)) << "not open in an event mode";
}

TEST_F(RegularPass, WonOrdinaryLevelsAddTheFirstRowsExperienceOnlyToARunningPass) {
    // Raised before any run exists, so it must not count later. The handler has to accept a null
    // level, since the experience does not come from the level.
    hub->OnCompletedLevel.Emit(nullptr);
    OpenRegular();
    hub->OnCompletedLevel.Emit(nullptr);
    hub->OnCompletedLevel.Emit(nullptr);
    // Two wins after the opening at 10 each.
    EXPECT_EQ(Record(Pass()).Progress(), 20);
    // The progress not yet shown by the animation; marking it as played brings the difference back
    // to 0.
    EXPECT_EQ(Pass().GetAnimtaionProgress(), 20);
    Pass().SetProgressAnimationPlayed();
    EXPECT_EQ(Pass().GetAnimtaionProgress(), 0);
    ZarnFestivalLevel festival(*zarn, false, FestivalLevelPassState{}, vexa::FestivalrestaurantlevelConfig{});
    hub->OnCompletedFestivalLevel.Emit(&festival);
    EXPECT_EQ(Record(Pass()).Progress(), 20) << "an event level raises its own event";
}

TEST_F(RegularPass, TheBuyNoticeComesOnceForEachListedTierPassed) {
    OpenRegular();
    SetProgress(Pass(), 20);  // level 3: tiers 1 and 2 passed
    // The question has an effect: a true answer records the tier as used, so the same question
    // right afterwards gives false.
    EXPECT_TRUE(Pass().CanPopNotice());
    // Two tiers are passed but a single entry is recorded, so one call uses up one listed tier.
    EXPECT_EQ(Record(Pass()).PopupStatusList().Count(), 1);
    EXPECT_FALSE(Pass().CanPopNotice()) << "tier 2 was used";
    SetProgress(Pass(), 50);  // level 4
    EXPECT_TRUE(Pass().CanPopNotice());
    EXPECT_FALSE(Pass().CanPopNotice());
}

// The grace period: an unbought or unclaimed run stays shown, no new run starts, the lobby's notice
// moves it on, and only the next start of the game ends it.
TEST_F(RegularPass, AnEndedUnboughtRunStaysShownUntilTheNextStartAndTheIntervalAfterIt) {
    OpenRegular();
    SetProgress(Pass(), 20);
    // Exactly the rule's duration of 86400 seconds. Moving the clock does not close the run by
    // itself; the next question about the remaining time does.
    clock.Advance(kDay);
    EXPECT_EQ(Pass().CalculateRemainingSeconds(), 0) << "the ask closes the run";
    EXPECT_EQ(Pass().ReopenBattlePassState(), State::NeedNotice);
    // 1 is the saved number of NeedNotice.
    EXPECT_EQ(Cook().ReopenBattlePassState(), 1) << "saved";
    ASSERT_NE(Pass().CurActivity(), nullptr) << "the ended run is shown";
    EXPECT_EQ(Pass().CurActivity()->Storage->Progress(), 20);
    // A whole day is far beyond the interval of 3600 seconds, so the refusal comes from the grace
    // state and not from the interval.
    clock.Advance(kDay);
    EXPECT_FALSE(Pass().CheckOpen(false)) << "no run during the grace period";
    ReportPurchase(57);
    EXPECT_TRUE(Pass().CurActivity()->Storage->IsPurchase()) << "a purchase in grace goes to the ended run";
    // For the regular pass HasNotice still blocks a new run, unlike the event passes, which are
    // held back by NeedNotice only.
    Pass().SetReopenBattlePassState(State::HasNotice);  // the lobby showed the end view
    EXPECT_FALSE(Pass().CheckOpen(false));

    // The state is HasNotice at this point, and the start turns it into CanReOpen. A state still
    // at NeedNotice would survive, as the next test shows.
    StopManager();
    StartManager();
    EXPECT_EQ(Pass().ReopenBattlePassState(), State::CanReOpen) << "the grace period ends at the next start";
    EXPECT_TRUE(Pass().CheckOpen(false));
    EXPECT_EQ(Record(Pass()).Progress(), 0) << "a new run on the reset record";
}

TEST_F(RegularPass, AGraceStateSurvivesARestartWithTheEndedRunRebuilt) {
    OpenRegular();
    SetProgress(Pass(), 50);
    clock.Advance(kDay);
    // Called for its effect: asking for the remaining time closes the expired run.
    Pass().CalculateRemainingSeconds();
    StopManager();
    StartManager();
    EXPECT_EQ(Pass().ReopenBattlePassState(), State::NeedNotice);
    // Checked before CurActivity is followed, which would otherwise have no ended run to point to.
    ASSERT_TRUE(Pass().LastActivity.has_value());
    EXPECT_EQ(Pass().CurActivity()->Storage->Progress(), 50);
    // Progress 50 is the total of tier 3, so the run stands at the start of tier 4.
    EXPECT_EQ(Pass().level, 4) << "the start measures the shown run";
}

TEST_F(RegularPass, ABoughtRunWithNothingLeftEndsWithoutGraceAndReopensAfterTheInterval) {
    OpenRegular();
    // Bought first, because the paid claim below is refused on an unbought pass.
    ReportPurchase(57);
    std::vector<RewardData> rewards;
    bool all = false;
    // With no progress only tier 1, which costs nothing, is reached. Claiming both of its tracks
    // leaves nothing waiting, and that lets the run end without grace.
    ASSERT_TRUE(Pass().TryClaimReward(Tier(1), rewards, all, true));
    ASSERT_TRUE(Pass().TryClaimReward(Tier(1), rewards, all, false));
    clock.Advance(kDay);
    Pass().CalculateRemainingSeconds();
    EXPECT_EQ(Pass().ReopenBattlePassState(), State::CanReOpen);
    EXPECT_EQ(Pass().CurActivity(), nullptr);
    // One second short of the interval; the next step lands exactly on it, which is already enough
    // to open.
    clock.Advance(kHour - 1);
    EXPECT_FALSE(Pass().CheckOpen(false)) << "the interval is not over";
    clock.Advance(1);
    EXPECT_TRUE(Pass().CheckOpen(false));
}

// A final tier that costs nothing would make the endless part of the progress loop for ever.
TEST_F(BattlePassTest, AFinalTierOfNoExperienceIsRefusedWhenTheTableLoads) {
    // Zero and a negative cost are both refused, since neither would use up any experience in a
    // repeat.
    for (const char* final_cost : {"0", "-5"}) {
        SCOPED_TRACE(final_cost);
        // Set before the manager starts, because the tables are read during the start.
        overrides["Config/Common/inneractivity"] =
            std::string(R"({"BattlePassActivity": [{"Id": 1, "Experience": 0, "Duration": 3600},
                {"Id": 2, "Experience": )") +
            final_cost + "}]}";
        StartManager();
        // The whole table is dropped, not just its last row: without tiers there is no rule
        // either, and CheckOpen has nothing to open.
        EXPECT_TRUE(Pass().config_list().empty());
        EXPECT_TRUE(Pass().ConfigList.empty());
        EXPECT_FALSE(Pass().CheckOpen(false));
        EXPECT_TRUE(log.Contains("the final tier 2 costs"));
        StopManager();
        configs = nullptr;  // the tables are read again for the next case
    }
}

// ---- the event passes ----

class EventPasses : public BattlePassTest {
protected:
    // As in RegularPass, the passes already exist with their rules when a test begins, but no mode
    // is on and no run is open.
    void SetUp() override {
        BattlePassTest::SetUp();
        StartManager();
    }
    // The festival restaurant's run of a day; its kind has no table of its own here.
    void OpenFestivalRestaurant() {
        // The mode stays on after the helper returns, so the pass's own CheckOpen can succeed
        // next.
        modes.Festival = true;
        InnerActivity& restaurant = *manager->FindActivity("FestivalRestaurantActivity");
        InnerActivityConfig rule;
        rule.Id = 1;
        rule.OpenDuration = 86400;
        // The rule is put in by hand and the storage refreshed after it, before the restaurant is
        // asked to open.
        restaurant.ConfigList = {rule};
        restaurant.RefreshStorage();
        // A fatal failure here ends only this helper; the calling test would go on.
        ASSERT_TRUE(restaurant.CheckOpen(false));
    }
};

TEST_F(EventPasses, EachEventPassHasItsOwnRowsKeysProductsAndNames) {
    struct Case {
        BattlePassCore* pass;
        const char* name;
        int rule_id, product;
        std::vector<int> keys;
        std::map<int, int> totals;
        bool festival, christmas, special;
    };
    // Totals are running sums: the festival rows cost 0, 10 and 10, the Christmas rows 5 each, the
    // special rows 0, 15 and 15. The Christmas rule id of 0 is not among its keys 1 to 3, because
    // it comes from the table's first row and not from a Christmas row.
    const Case cases[] = {
        {&Festival(),
         "FestivalBattlePassActivity",
         1,
         77,
         {1, 2, 3},
         {{1, 0}, {2, 10}, {3, 20}},
         true,
         false,
         false},
        {&Christmas(),
         "ChristmasBattlePassActivity",
         0,
         78,
         {1, 2, 3},
         {{1, 5}, {2, 10}, {3, 15}},
         false,
         true,
         false},
        {&Special(),
         "SpecialBattlePassActivity",
         1,
         69,
         {1, 2, 3},
         {{1, 0}, {2, 15}, {3, 30}},
         false,
         false,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.pass->ActivityName(), c.name);
        ASSERT_EQ(c.pass->ConfigList.size(), 1u);
        EXPECT_EQ(c.pass->ConfigList[0].Id, c.rule_id) << "the first table row's key, whatever its map";
        // 14 days of 86400 seconds.
        EXPECT_EQ(c.pass->ConfigList[0].OpenDuration, 1'209'600u);
        EXPECT_EQ(c.pass->GetShopConfigIdNormal(), c.product);
        std::vector<int> keys;
        for (const BattlePassTier& tier : c.pass->config_list()) keys.push_back(tier.Id);
        EXPECT_EQ(keys, c.keys);
        EXPECT_EQ(c.pass->totalExperienceDict, c.totals);
        EXPECT_EQ(c.pass->IsFestivalActivity(), c.festival);
        EXPECT_EQ(c.pass->IsChristmasActivity(), c.christmas);
        EXPECT_EQ(c.pass->IsSpecialActivity(), c.special);
        // No mode was switched on, so each pass must refuse to open although its rule is ready.
        EXPECT_FALSE(c.pass->CheckOpen(false)) << "outside its mode";
    }
}

TEST_F(EventPasses, InItsModeAPassOpensOnceAndKeepsItsRestaurantsTime) {
    OpenFestivalRestaurant();
    EXPECT_TRUE(Festival().CheckOpen(false));
    EXPECT_FALSE(Festival().CheckOpen(false)) << "false while its run is open";
    // The restaurant runs for one day and the pass's own rule for 14, so equal times can only come
    // from the restaurant.
    EXPECT_EQ(Festival().CalculateRemainingMillisecond(),
              manager->FindActivity("FestivalRestaurantActivity")->CalculateRemainingMillisecond());
    EXPECT_TRUE(Festival().IsOpen());
}

TEST_F(EventPasses, EventLevelsFeedOnlyTheirOwnPass) {
    // The modes go on one after the other because each pass opens only in its own. A run stays
    // open when its mode goes off, so all three are running when the levels come in.
    modes.Festival = true;
    ASSERT_TRUE(Festival().CheckOpen(false));
    modes.Festival = false;
    modes.Christmas = true;
    ASSERT_TRUE(Christmas().CheckOpen(false));
    modes.Christmas = false;
    modes.Special = true;
    ASSERT_TRUE(Special().CheckOpen(false));
    vexa::FestivalrestaurantlevelConfig row;
    // Only the first count is experience; a 99 turning up anywhere would mean that the wrong entry
    // was read.
    row.RewardCountList = {7, 99};
    row.MapId = 202;
    ZarnFestivalLevel christmas_level(*zarn, false, FestivalLevelPassState{}, row);
    hub->OnCompletedFestivalLevel.Emit(&christmas_level);
    // The row is changed only after the Christmas level has been raised, so that level still
    // answered with map 202.
    row.MapId = 201;
    row.RewardCountList = {4};
    ZarnFestivalLevel festival_level(*zarn, false, FestivalLevelPassState{}, row);
    hub->OnCompletedFestivalLevel.Emit(&festival_level);
    vexa::SpecialrestaurantlevelConfig special_row;
    special_row.RewardCountList = {3};
    ZarnSpecialLevel special_level(*zarn, false, special_row);
    hub->OnCompletedSpecialLevel.Emit(&special_level);
    // The ordinary level event must reach none of the three.
    hub->OnCompletedLevel.Emit(nullptr);
    EXPECT_EQ(Record(Christmas()).Progress(), 7);
    EXPECT_EQ(Record(Festival()).Progress(), 4);
    EXPECT_EQ(Record(Special()).Progress(), 3);
}

TEST_F(EventPasses, TheLastRowIsAnOrdinaryTierAndThePercentRunsPastOne) {
    modes.Christmas = true;
    ASSERT_TRUE(Christmas().CheckOpen(false));
    // The totals are 5, 10 and 15, so 40 lies well beyond the last row. The level stays 3, the
    // experience inside it is 40 - 10 = 30, and 30 over the cost of 5 gives 6. The scheduler's own
    // progress is capped at 1.
    SetProgress(Christmas(), 40);
    EXPECT_EQ(Christmas().level, 3) << "no endless tiers";
    EXPECT_EQ(Christmas().curExperience, 30);
    EXPECT_FLOAT_EQ(Christmas().curPercent, 6.f);
    EXPECT_FLOAT_EQ(Christmas().SchedulerProgress(), 1.f);
    const BattlePassTier& last = Christmas().config_list().back();
    // The regular pass answers None for its final row; here the last row can be claimed like any
    // other.
    EXPECT_EQ(Christmas().GetStatus(last, true), Sub::WaitClaim);
    ReportPurchase(78);
    EXPECT_EQ(Christmas().GetStatus(last, false), Sub::WaitClaim);
    std::vector<RewardData> rewards;
    bool all = false;
    EXPECT_TRUE(Christmas().TryClaimReward(last, rewards, all, false));
    // The Christmas pass files its claims by ProgressId, so the last of its three tiers is stored
    // under 3.
    EXPECT_EQ(Record(Christmas()).SubStatusDict2().EnsureGetValue(3), 2) << "kept under the ProgressId";
    ReportPurchase(77);  // the festival pass has no run: nothing to mark
    EXPECT_EQ(Festival().CurActivity(), nullptr);
}

TEST_F(EventPasses, TheRestaurantsEndClosesThePassIntoItsNoticeAndAPurchaseThenGoesToTheEndedRun) {
    OpenFestivalRestaurant();
    ASSERT_TRUE(Festival().CheckOpen(false));
    // Completes the third tier, whose total is 20; the paid check at the end relies on this.
    SetProgress(Festival(), 20);
    // The restaurant's day is over while the pass's own 14 days are not, so it is the restaurant
    // that ends the run.
    clock.Advance(kDay);
    EXPECT_EQ(Festival().CalculateRemainingMillisecond(), 0u);
    // Reached although the run was unbought and free rewards were waiting or not: a map pass
    // enters the notice after every run.
    EXPECT_EQ(Festival().ReopenFestivalBattlePassState(), State::NeedNotice);
    EXPECT_EQ(Cook().ReopenFestivalBattlePassState(), 1);
    ASSERT_NE(Festival().CurActivity(), nullptr);
    ReportPurchase(77);
    EXPECT_TRUE(Festival().CurActivity()->Storage->IsPurchase());
    // Element 2 is the third tier. Its paid reward waits now because the purchase went to the
    // ended run, where the tier had been reached.
    EXPECT_EQ(Festival().GetStatus(Festival().config_list()[2], false), Sub::WaitClaim);
}

// An event pass whose run ended while the player stays in the mode keeps its ended run until its
// close window has shown it; only then may the same record start a new run.
TEST_F(EventPasses, AnEndedEventRunIsNotReopenedBeforeItsNoticeWasShown) {
    OpenFestivalRestaurant();
    ASSERT_TRUE(Festival().CheckOpen(false));
    SetProgress(Festival(), 20);
    ReportPurchase(77);
    clock.Advance(kDay);
    // The question closes the run; its answer is not needed.
    Festival().CalculateRemainingMillisecond();
    ASSERT_EQ(Festival().ReopenFestivalBattlePassState(), State::NeedNotice);
    // Opening here would reset the record, so progress and purchase are checked right after to
    // show that both survived.
    EXPECT_FALSE(Festival().CheckOpen(false)) << "still in the mode, but the ended run waits for its notice";
    EXPECT_EQ(Festival().CurActivity()->Storage->Progress(), 20);
    EXPECT_TRUE(Festival().CurActivity()->Storage->IsPurchase());
    Festival().SetReopenState(State::HasNotice);  // the close window's claim button
    // CheckOpen looks at the mode and the saved state, not at the restaurant's time, so the pass
    // opens again although the restaurant's run is over.
    EXPECT_TRUE(Festival().CheckOpen(false));
    EXPECT_EQ(Record(Festival()).Progress(), 0);
    // Opening also puts the state back, so the next end can raise a new notice.
    EXPECT_EQ(Festival().ReopenFestivalBattlePassState(), State::CanReOpen);
}

TEST_F(EventPasses, TheSpecialPassKeepsItsGraceStateOverARestart) {
    modes.Special = true;
    ASSERT_TRUE(manager->FindActivity("SpecialRestaurantActivity") != nullptr);
    ASSERT_TRUE(Special().CheckOpen(false));
    ReportPurchase(69);
    // 15 is the total of tier 2, and the first tier costs nothing.
    SetProgress(Special(), 15);  // tiers 1 and 2 wait on both tracks
    // Closed directly, because no restaurant run was opened here whose end could do it. The pass
    // is bought, so it is the unclaimed rewards that bring on the grace state.
    Special().CloseActiviy(InnerActivity::ActivityStatus::TimeEnd);
    EXPECT_EQ(Special().ReopenSpecialBattlePassState(), State::NeedNotice);
    StopManager();
    StartManager();
    // NeedNotice outlives the restart, and with it the ended run and its purchase mark.
    EXPECT_EQ(Special().ReopenSpecialBattlePassState(), State::NeedNotice);
    ASSERT_NE(Special().CurActivity(), nullptr) << "the bought pass with unclaimed rewards is shown again";
    EXPECT_TRUE(Special().CurActivity()->Storage->IsPurchase());
    EXPECT_TRUE(Special().check_any_reward_wait_claim());
}

TEST_F(EventPasses, TheSpecialPassEndsWithoutGraceWhenBoughtAndFullyClaimed) {
    modes.Special = true;
    ASSERT_TRUE(Special().CheckOpen(false));
    ReportPurchase(69);
    std::vector<RewardData> rewards;
    bool all = false;
    // At no progress only the first tier, which costs nothing, is reached, so its two claims leave
    // nothing waiting.
    ASSERT_TRUE(Special().TryClaimReward(Special().config_list()[0], rewards, all, true));
    ASSERT_TRUE(Special().TryClaimReward(Special().config_list()[0], rewards, all, false));
    Special().CloseActiviy(InnerActivity::ActivityStatus::TimeEnd);
    EXPECT_EQ(Special().ReopenSpecialBattlePassState(), State::CanReOpen);
    // No clock step is needed: an event pass has no interval between runs.
    EXPECT_TRUE(Special().CheckOpen(false)) << "in the mode, a new run";
}

}  // namespace
}  // namespace game::testing

namespace game::testing {
namespace {

// The shipped tables give each pass its tiers, its products and a final tier that costs something.
TEST_F(BattlePassTest, TheShippedTablesGiveEveryPassItsTiersAndProducts) {
    // Drops the fixture's own tables before the start, so that the shipped ones are read.
    overrides.clear();
    StartManager();
    struct Case {
        BattlePassCore* pass;
        std::size_t tiers;
        int product;
    };
    for (const Case& c : {Case{&Pass(), 30, 57}, Case{&Festival(), 20, 77}, Case{&Christmas(), 20, 78},
                          Case{&Special(), 20, 69}}) {
        SCOPED_TRACE(c.pass->ActivityName());
        EXPECT_EQ(c.pass->config_list().size(), c.tiers);
        // Fatal, since the next check follows the pointer. A final cost above 0 matters most for
        // the regular pass, whose endless part repeats it.
        ASSERT_NE(c.pass->finalConfig(), nullptr);
        EXPECT_GT(c.pass->finalConfig()->Experience, 0);
        EXPECT_EQ(c.pass->GetShopConfigIdNormal(), c.product);
        for (std::size_t i = 0; i < c.pass->config_list().size(); ++i)
            EXPECT_EQ(c.pass->config_list()[i].Id, static_cast<int>(i + 1)) << "keys are positions from 1";
    }
    // Only the regular pass has a second product, so it is checked outside the loop.
    EXPECT_EQ(Pass().GetShopConfigIdBetter(), 58);
    EXPECT_GT(Pass().BetterProductExperience(), 0);
}

}  // namespace
}  // namespace game::testing
