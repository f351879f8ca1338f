// Boosts in the level: pre-level and pause-window boosts and their charge, the magic boosts, the
// in-play boosts and the second chances.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/restaurant/restaurant_enum_extension.h"
#include "game/restaurant/tests/level_fixture.h"

namespace game::testing {
namespace {

using State = RestaurantSceneState;

// One start of a level with SupperCook picked: what the player holds before it, and whether the
// boost is on and how many are left after it.
struct PreLevelCase {
    const char* name;
    int owned;
    bool free;       // in the picker's free list (its unlimited time ran when the level started)
    bool unlimited;  // its unlimited time runs now
    bool on;
    int owned_after;
    int listed = 1;  // times the picker's list names it
};

class PreLevelBoost : public LevelTest, public ::testing::WithParamInterface<PreLevelCase> {};

// The start has to settle three things together: the flag the kitchen reads, the wallet count and
// the list of active boosts. The OnUseBoost signal is recorded as well, so a charge that skips the
// event, or an event without a charge, fails the test.
TEST_P(PreLevelBoost, IsOnOnlyWhenFreeUnlimitedOrPaidFor) {
    const PreLevelCase& c = GetParam();
    StartGame();
    if (c.owned) Give(BoostType::SupperCook, c.owned);
    if (c.unlimited)
        Wallet().AddUnlimitedBoostTime(BoostType::SupperCook,
                                       vexa::ItemChangeParam(vexa::ItemReason::REASON_DEBUG), 60'000);
    // The listener is connected before StartLevel because the charge happens during the start.
    std::vector<std::string> used;
    hub->OnUseBoost.Connect(
        [&](int boost, int count) { used.push_back(platform::Format("{0}x{1}", boost, count)); });
    RestaurantSceneParam param = Param(1011);
    param.ActivedBoostList.assign(c.listed, BoostType::SupperCook);
    if (c.free) param.FreeBoostList = {BoostType::SupperCook};
    StartLevel(param);

    EXPECT_EQ(Data().UseSuperCookBoost, c.on);
    EXPECT_EQ(Wallet().GetBoostCount(BoostType::SupperCook), c.owned_after);
    // One event is expected for each boost taken from the wallet. "Owned" goes from 2 to 1 and
    // gives one event; "Free" stays at 2 and gives none.
    EXPECT_EQ(used.size(), static_cast<size_t>(c.owned - c.owned_after));
    EXPECT_EQ(scene->GetActivedBoostList().size(), c.on ? 1u : 0u) << "the HUD draws only what is on";
    // The warning has to appear exactly when the boost stays off, so a free or unlimited start
    // must not log a failed charge.
    EXPECT_EQ(log.Contains("boost SupperCook could not be charged (none owned); it stays off"), !c.on);
}

// Free and unlimited boosts leave the 2 owned untouched. A boost listed twice costs one, 3 to 2,
// and appears once in the active list.
INSTANTIATE_TEST_SUITE_P(Cases, PreLevelBoost,
                         ::testing::Values(PreLevelCase{"Owned", 2, false, false, true, 1},
                                           PreLevelCase{"Free", 2, true, false, true, 2},
                                           PreLevelCase{"UnlimitedNow", 2, false, true, true, 2},
                                           PreLevelCase{"NoneOwned", 0, false, false, false, 0},
                                           PreLevelCase{"ListedTwiceIsChargedOnce", 3, false, false, true, 2,
                                                        2}),
                         [](const auto& info) { return std::string(info.param.name); });

// SmallFood is listed without being owned or belonging here: the start must skip it with its own
// message and still charge the three valid boosts.
TEST_F(LevelTest, PreLevelBoostsAreChargedWithTheLevelsReason) {
    StartGame();
    Give(BoostType::DoubleProfit, 1);
    Give(BoostType::InstantCook, 1);
    Give(BoostType::AddComboTime, 1);
    RestaurantSceneParam param = Param(1011);
    param.ActivedBoostList = {BoostType::DoubleProfit, BoostType::InstantCook, BoostType::AddComboTime,
                              BoostType::SmallFood};
    StartLevel(param);
    EXPECT_TRUE(Data().UseDoubleCoinBoost);
    EXPECT_TRUE(Data().UseInstantBoost);
    EXPECT_TRUE(Data().UseAddComboTimeBoost);
    EXPECT_FALSE(Data().UseSuperCookBoost);
    EXPECT_TRUE(log.Contains("SmallFood is no pre-level boost; ignored and not charged"));
    std::vector<std::string> charged;
    // The properties are read through pointers, which are null when an event lacks them, so each
    // is tested before it is dereferenced. Counting by reason and level leaves out the Give calls
    // made earlier.
    for (const auto& event : analytics.Events()) {
        const auto* reason = event.properties.Get<std::string>("reason");
        const auto* level = event.properties.Get<std::int32_t>("level_id");
        if (event.name == "ItemChange" && reason && *reason == "REASON_PLAY_LEVEL" && level && *level == 1011)
            charged.push_back(*event.properties.Get<std::string>("item"));
    }
    EXPECT_EQ(charged.size(), 4u) << "three boosts and the energy, each with the level's reason and id";
}

// Known ids each set one strength from their reward row, and the unknown 999 is logged and skipped
// without stopping the rest. Pre-level boosts are not involved: the list is separate and nothing
// is given to the wallet first.
TEST_F(LevelTest, MagicBoostsSetTheirStrengthsFromTheirRewardRows) {
    StartGame();
    RestaurantSceneParam param = Param(1012);  // a guest level
    param.MagicBoostList = {21, 23, 24, 26, 27, 30, 999};
    StartLevel(param);
    const RestaurantShareData& data = Data();
    EXPECT_FLOAT_EQ(data.MagicAddCoinPercent, 0.5f);
    EXPECT_EQ(data.MagicAddCustomerCount, 3);
    EXPECT_FLOAT_EQ(data.MagicAddPatiencePercent, 0.5f);
    EXPECT_FLOAT_EQ(data.MagicInstantCookPercent, -1.f);
    EXPECT_FLOAT_EQ(data.MagicSupperCookPercent, 0.5f);
    EXPECT_FLOAT_EQ(data.MagicAddComboTimePercent, 1.f);
    EXPECT_TRUE(log.Contains("magic boost 999 has no Rewards row; skipped"));
    // The extra guests join the queue at start, after the timeline's.
    EXPECT_EQ(guests()->added, (std::vector<int>{3}));
    // The table's ten guests plus the three from the magic boost.
    EXPECT_EQ(guests()->GetLeftCustomerCount(), 10 + 3);
    EXPECT_TRUE(log.Contains("_data.magicAddCustomerCount:3"));
    // The factors the kitchen reads: -1 is the full boost, which the factor leaves at 1.
    EXPECT_FLOAT_EQ(data.GetInstantBoostPercent(), 1.f);
    // A strength is a share added to 1: 0.5 gives a factor of 1.5, and the combo strength of 1
    // gives 2.
    EXPECT_FLOAT_EQ(data.GetSuperCookBoostPercent(), 1.5f);
    EXPECT_FLOAT_EQ(data.GetCoinBoostPercent(), 1.5f);
    EXPECT_FLOAT_EQ(data.GetComboBoostPercent(), 2.f);
}

// DoubleProfit is bought at the start and SupperCook in the pause window, so one call meets a
// boost already on, one that can be paid for and one that is not owned.
TEST_F(LevelTest, ThePauseWindowSwitchesOnOnlyWhatIsNotOnYet) {
    StartGame();
    Give(BoostType::SupperCook, 1);
    Give(BoostType::DoubleProfit, 1);
    RestaurantSceneParam param = Param(1011);
    param.ActivedBoostList = {BoostType::DoubleProfit};
    StartLevel(param);
    CloseTarget();
    ASSERT_TRUE(Data().UseDoubleCoinBoost);
    // The only DoubleProfit is spent here, so a second charge for it in the pause window could not
    // succeed unnoticed.
    ASSERT_EQ(Wallet().GetBoostCount(BoostType::DoubleProfit), 0);

    const vexa::ItemChangeParam pause(vexa::ItemReason::REASON_PAUSE_LEVEL);
    // Boosts are judged one by one: InstantCook failing for lack of stock does not undo or block
    // SupperCook.
    scene->ActivateBoost({BoostType::DoubleProfit, BoostType::SupperCook, BoostType::InstantCook}, pause);
    EXPECT_TRUE(Data().UseSuperCookBoost);
    EXPECT_FALSE(Data().UseInstantBoost) << "none owned: it stays off";
    EXPECT_EQ(Wallet().GetBoostCount(BoostType::SupperCook), 0);
    EXPECT_EQ(kitchen.super_cook, 1);
    EXPECT_EQ(kitchen.instant_cook, 0);
    // The HUD redraws its buffs once for the whole call.
    EXPECT_EQ(hud.buff_refreshes, 1);
    EXPECT_EQ(scene->GetActivedBoostList(),
              (std::vector<BoostType>{BoostType::DoubleProfit, BoostType::SupperCook}));
    // Again: both are on already and nothing is charged or refreshed.
    scene->ActivateBoost({BoostType::DoubleProfit, BoostType::SupperCook}, pause);
    EXPECT_EQ(hud.buff_refreshes, 1);
}

// Owning the boost is not enough. A guest must accept it, and the wallet, the HUD button and the
// use counter change together or not at all.
TEST_F(LevelTest, InPlayBoostsAreChargedOnlyWhenAGuestTakesThem) {
    StartGame();
    Play(1011);
    struct Case {
        BoostType boost;
        int owned;
        bool guest_takes;
        bool used;
    };
    // AddTime is refused although it is owned, since it is a second chance and this level is still
    // being played. The other refusals are an empty stock and a guest who does not take the food.
    const Case cases[] = {{BoostType::SmallFood, 0, true, false}, {BoostType::SmallFood, 2, false, false},
                          {BoostType::SmallFood, 2, true, true},  {BoostType::BigFood, 1, true, true},
                          {BoostType::BigFood, 1, false, false},  {BoostType::AddTime, 1, true, false}};
    int small = 0, big = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(platform::Format("{0} owned {1} taken {2}", c.boost, c.owned, c.guest_takes));
        // The count is set outright for each case, so a row does not depend on what the rows
        // before it spent.
        Wallet().SetBoostCount(c.boost, vexa::ItemChangeParam(vexa::ItemReason::REASON_DEBUG), c.owned);
        guests()->small_food_ok = guests()->big_food_ok = c.guest_takes;
        // The HUD fake counts over the whole level, so each case compares with the value just
        // before its own call.
        const int refreshes = hud.button_refreshes;
        EXPECT_EQ(scene->TryUseBoost(c.boost, false, false), c.used);
        EXPECT_EQ(Wallet().GetBoostCount(c.boost), c.owned - (c.used ? 1 : 0));
        EXPECT_EQ(hud.button_refreshes, refreshes + (c.used ? 1 : 0));
        if (c.used) {
            if (c.boost == BoostType::SmallFood)
                ++small;
            else
                ++big;
        }
    }
    // The use counters run on through the level; refused tries must not have moved them.
    EXPECT_EQ(Data().SmallFoodUseCount, small);
    EXPECT_EQ(Data().BigFoodUseCount, big);
}

// Which second chance a failure offers.
struct OfferCase {
    const char* name;
    // Seconds on the clock; 0 makes a guest level, which ends when the queue is empty.
    int timeout;
    bool trigger;
    int max_level;  // the second chances unlock at 1021
    const char* window;
};

class SecondChanceOffer : public LevelTest, public ::testing::WithParamInterface<OfferCase> {};

// The level fails in one of three ways: by a trigger, by its clock or by an empty queue. The last
// window opened then shows which second chance was chosen. The counter goes up even when the
// locked case gets the plain failed window.
TEST_P(SecondChanceOffer, IsResurgenceAfterATriggerElseTimeOrGuests) {
    const OfferCase& c = GetParam();
    SetLevel(1011, LevelPassType::Dish, 100, LevelFailType::All, c.timeout);
    StartGame();
    Play(1011);
    zarn->SetMaxLevel(c.max_level);
    if (c.trigger) Data().TriggeredFailedType = LevelFailType::Drop;
    if (c.timeout == 0) guests()->queue = 0;
    // Four frames make a second, plus one for the result. A 2 s clock gets 9 frames and a guest
    // level gets 1. A trigger is acted on long before its 30 s are over.
    Frames(c.timeout * 4 + 1);
    EXPECT_EQ(Data().State(), State::Failed);
    EXPECT_EQ(opened.back(), c.window);
    EXPECT_EQ(Data().ShowSecondChanceTimes, 1);
}

// The trigger row also has a clock, which shows that a trigger is looked at before the level's
// kind. The last row repeats the time level with a player still at 1011, below the unlock level.
INSTANTIATE_TEST_SUITE_P(
    Cases, SecondChanceOffer,
    ::testing::Values(OfferCase{"TriggerGivesResurgence", 30, true, 1021, "second chance Resurgence"},
                      OfferCase{"TimeLevelGivesAddTime", 2, false, 1021, "second chance AddTime"},
                      OfferCase{"GuestLevelGivesAddCustomer", 0, false, 1021, "second chance AddCustomer"},
                      OfferCase{"LockedGivesTheFailedWindow", 2, false, 1011, "failed"}),
    [](const auto& info) { return std::string(info.param.name); });

// The level fails again and again in one visit, each time revived with AddTime, until the limit of
// offers is met.
TEST_F(LevelTest, ThereAreAtMost99SecondChanceOffersInAVisit) {
    // A target of 100 dishes is out of reach with nobody served, so every run of the one-second
    // clock ends in failure.
    SetLevel(1011, LevelPassType::Dish, 100, LevelFailType::None, 1);
    StartGame();
    Play(1011);
    zarn->SetMaxLevel(1021);
    // Far more than the 99 that get used, so the offers cannot end for lack of stock.
    Give(BoostType::AddTime, 200);
    int offers = 0;
    for (int i = 0; i < 100; ++i) {
        opened.clear();
        // 1.25 s, enough to run out the clock again: AddTime gives back at most what has elapsed,
        // so each revival starts from 0 and not with 30 s in hand.
        Frames(5);
        ASSERT_EQ(Data().State(), State::Failed);
        if (opened.back() == "second chance AddTime") ++offers;
        // The last failure is left standing so that its window and the counters can be checked.
        if (i < 99) {
            ASSERT_TRUE(scene->TryUseBoost(BoostType::AddTime, false, false));
        }
    }
    EXPECT_EQ(offers, 99);
    EXPECT_EQ(opened.back(), "failed") << "the hundredth failure";
    EXPECT_EQ(Data().ShowSecondChanceTimes, 99);
    EXPECT_EQ(Data().ReviveCount, 99);
}

// Using a second chance: what it gives back and what it costs, by where it was paid from.
struct UseCase {
    const char* name;
    // Also picks the kind of level: AddTime plays against a clock, the others on a guest level.
    BoostType boost;
    bool from_ad;
    bool from_membership;
    int owned;
    bool used;
    int owned_after;
};

class SecondChanceUse : public LevelTest, public ::testing::WithParamInterface<UseCase> {};

// The level is first made to fail in the way the boost mends, then the boost is used. A refused
// use must leave the level failed and the wallet as it was; an accepted one must go straight on
// playing.
TEST_P(SecondChanceUse, ResumesPlayAndCountsItsSource) {
    const UseCase& c = GetParam();
    const bool time_level = c.boost == BoostType::AddTime;
    SetLevel(1011, LevelPassType::Dish, 100, LevelFailType::All, time_level ? 40 : 0);
    StartGame();
    Play(1011);
    if (c.owned) Give(c.boost, c.owned);
    // Resurgence needs a failure trigger to clear. The other boosts answer a clock that ran out or
    // a queue that emptied.
    if (c.boost == BoostType::Resurgence) Data().TriggeredFailedType = LevelFailType::Leave;
    if (!time_level) guests()->queue = 0;
    // 160 frames of a quarter second use up the 40 s; a guest level needs one frame to notice its
    // empty queue.
    Frames(time_level ? 40 * 4 : 1);
    ASSERT_EQ(Data().State(), State::Failed);
    // Taken before the boost is used, since AddTime moves the clock back within the call.
    const float elapsed = scene->ElapsedTime();

    EXPECT_EQ(scene->TryUseBoost(c.boost, c.from_ad, c.from_membership), c.used);
    EXPECT_EQ(Wallet().GetBoostCount(c.boost), c.owned_after);
    if (!c.used) {
        EXPECT_EQ(Data().State(), State::Failed);
        return;
    }
    EXPECT_EQ(Data().State(), State::Playing);
    EXPECT_FALSE(scene->InPause());
    const RestaurantShareData& data = Data();
    // 1 only when the player's own stock paid. A membership use counts neither as paid nor as an
    // ad.
    const int paid = !c.from_ad && !c.from_membership;
    switch (c.boost) {
        case BoostType::AddTime:
            // Duration 30: all of it, or a third from an ad.
            EXPECT_FLOAT_EQ(scene->ElapsedTime(), elapsed - (c.from_ad ? 10.f : 30.f));
            EXPECT_EQ(data.ReviveCount, paid);
            EXPECT_EQ(data.ReviveAdsCount, c.from_ad ? 1 : 0);
            break;
        case BoostType::AddCustomer:
            // The full boost brings three guests, an ad one.
            EXPECT_EQ(guests()->added, (std::vector<int>{c.from_ad ? 1 : 3}));
            EXPECT_EQ(data.ReviveCount, paid);
            EXPECT_EQ(data.ReviveAdsCount, c.from_ad ? 1 : 0);
            break;
        case BoostType::Resurgence:
            EXPECT_EQ(data.TriggeredFailedType, LevelFailType::None);
            // A Leave trigger is mended by resetting the guests' patience; without that the same
            // guest could fail the level again at once.
            EXPECT_EQ(guests()->patience_resets, 1);
            EXPECT_EQ(data.ReviveTriggerFailCount, paid);
            EXPECT_EQ(data.ReviveTriggerFailAdsCount, c.from_ad ? 1 : 0);
            break;
        default:
            break;
    }
    EXPECT_EQ(std::count(opened.begin(), opened.end(), "target"), 1)
        << "straight back to play: no target window";
}

// Ad and membership uses work with none owned and keep what is owned. Without either, an empty
// stock refuses the boost. SmallFood is owned but mends no failure, so it is refused uncharged.
INSTANTIATE_TEST_SUITE_P(
    Cases, SecondChanceUse,
    ::testing::Values(
        UseCase{"AddTimePaid", BoostType::AddTime, false, false, 1, true, 0},
        UseCase{"AddTimeFromAnAd", BoostType::AddTime, true, false, 0, true, 0},
        UseCase{"AddTimeFromTheMembership", BoostType::AddTime, false, true, 1, true, 1},
        UseCase{"AddTimeNoneOwned", BoostType::AddTime, false, false, 0, false, 0},
        UseCase{"AddCustomerPaid", BoostType::AddCustomer, false, false, 2, true, 1},
        UseCase{"AddCustomerFromAnAd", BoostType::AddCustomer, true, false, 0, true, 0},
        UseCase{"AddCustomerFromAnAdKeepsTheOwnedOne", BoostType::AddCustomer, true, false, 1, true, 1},
        UseCase{"ResurgencePaid", BoostType::Resurgence, false, false, 1, true, 0},
        UseCase{"ResurgenceFromAnAd", BoostType::Resurgence, true, false, 0, true, 0},
        UseCase{"ResurgenceFromAnAdKeepsTheOwnedOne", BoostType::Resurgence, true, false, 2, true, 2},
        UseCase{"SmallFoodIsNoSecondChance", BoostType::SmallFood, false, false, 1, false, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// Two limits of a second chance on one level: what Resurgence resets depends on the trigger, and
// AddTime cannot push the clock below zero.
TEST_F(LevelTest, TheClockGivenBackNeverGoesBelowZeroAndABurntCookerStartsOver) {
    SetLevel(1011, LevelPassType::Dish, 100, LevelFailType::Burnt, 90);
    StartGame();
    Play(1011);
    Give(BoostType::AddTime, 1);
    Give(BoostType::Resurgence, 1);
    Frames(8);  // 2 s in
    Data().TriggeredFailedType = LevelFailType::Burnt;
    Frames(1);
    ASSERT_EQ(Data().State(), State::Failed);
    ASSERT_TRUE(scene->TryUseBoost(BoostType::Resurgence, false, false));
    EXPECT_EQ(kitchen.burnt_resets, 1);
    // A burnt dish resets the cooker and leaves the guests' patience alone, the reverse of a Leave
    // trigger.
    EXPECT_EQ(guests()->patience_resets, 0);
    Data().TriggeredFailedType = LevelFailType::Burnt;
    Frames(1);
    ASSERT_EQ(Data().State(), State::Failed);
    // A time second chance after the trigger was mended another way: the clock starts over at 0.
    Data().TriggeredFailedType = LevelFailType::None;
    // Only about 2.5 s have been played, so taking off 30 would give a negative time; the clock
    // stops at 0 and the full 90 s are left again.
    ASSERT_TRUE(scene->TryUseBoost(BoostType::AddTime, false, false));
    EXPECT_EQ(scene->ElapsedTime(), 0.f);
    EXPECT_EQ(scene->GetLeftTimeSeconds(), 90);
}

TEST_F(LevelTest, ASecondChanceDoesNothingOnALevelThatDidNotFail) {
    // A target of 0 dishes is met from the start, so the one-second clock ends in a completed
    // level.
    SetLevel(1011, LevelPassType::Dish, 0, LevelFailType::None, 1);
    StartGame();
    Play(1011);
    Give(BoostType::AddTime, 1);
    Frames(5);
    ASSERT_EQ(Data().State(), State::Completed);
    EXPECT_FALSE(scene->TryUseBoost(BoostType::AddTime, false, false));
    EXPECT_EQ(Data().State(), State::Completed);
    // The refusal comes before the charge, so the boost is still owned.
    EXPECT_EQ(Wallet().GetBoostCount(BoostType::AddTime), 1);
}

// AddTime stands for the boosts without an unlimited kind and maps to None. EqualValue compares a
// pass type with a table number, and None matches nothing here, not even 0.
TEST(RestaurantEnumExtensionTest, OnlyThePreLevelBoostsHaveAnUnlimitedKind) {
    using E = RestaurantEnumExtension;
    EXPECT_EQ(E::ToUnlimitedBoostType(BoostType::SupperCook), UnlimitedBoostType::UnlimitedSupperCook);
    EXPECT_EQ(E::ToUnlimitedBoostType(BoostType::DoubleProfit), UnlimitedBoostType::UnlimitedDoubleProfit);
    EXPECT_EQ(E::ToUnlimitedBoostType(BoostType::InstantCook), UnlimitedBoostType::UnlimitedInstantCook);
    EXPECT_EQ(E::ToUnlimitedBoostType(BoostType::AddComboTime), UnlimitedBoostType::UnlimitedAddComboTime);
    EXPECT_EQ(E::ToUnlimitedBoostType(BoostType::AddTime), UnlimitedBoostType::None);
    EXPECT_TRUE(E::EqualValue(LevelPassType::Happy, 2));
    EXPECT_FALSE(E::EqualValue(LevelPassType::None, 0));
}

}  // namespace
}  // namespace game::testing
