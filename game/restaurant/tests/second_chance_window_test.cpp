// The second-chance window of a failed level: each way of paying for the offer, the offer's texts,
// declining into the failed window, and a use the level refuses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/animator.h"
#include "framework/gamedata/common_storage.h"
#include "game/restaurant/level_failed_ui.h"
#include "game/restaurant/level_retry_ui.h"
#include "game/restaurant/more_guest_ui.h"
#include "game/restaurant/tests/level_window_fixture.h"

namespace game {
namespace {

using State = RestaurantSceneState;

// Fixture for the offer window. The paths below are resolved from the window passed beside them,
// as in TapAt(*offer, kBuy), so they must match the object names in its layout. The parameterised
// fixtures further down derive from it and add a case table.
class SecondChanceTest : public testing::LevelWindowTest {
protected:
    static constexpr const char* kOk = "Moreguest/MinUI/BuyAndOk/ButtonOK";
    static constexpr const char* kBuy = "Moreguest/MinUI/BuyAndOk/ButtonBuy";
    static constexpr const char* kFree = "Moreguest/MinUI/BuyAndOk/ButtonFree";
    static constexpr const char* kVideo = "Moreguest/MinUI/WatchVideo/VideoButton";
    static constexpr const char* kClose = "Moreguest/Title/close";

    // A timed level whose clock runs out with the second chances unlocked: the more-time offer.
    MoreGuestUI* RunOutOfTime() {
        SetLevel(1011, LevelPassType::Coin, 300, LevelFailType::None, 20);
        StartGame();
        zarn->SetMaxLevel(1021);  // the second chances unlock here
        StartWithWindows(1011);
        TapTargetAway();
        return WaitOpen<MoreGuestUI>(30 * 60);
    }
    // Read from the wallet's boost config, so the expected times and texts follow a change of that
    // config.
    int AddTimeDuration() { return Wallet().GetBoostConfig(static_cast<int>(BoostType::AddTime))->Duration; }
};

// One row per way of paying. The first fields set up what the player has, button is what gets
// tapped, and the last two are the expected result.
struct PayCase {
    const char* name;
    int owned;
    int diamonds;
    bool video;
    int free_revives;
    const char* button;
    // The division is on integers, so a remainder is dropped: with a divisor of 3, a duration of
    // 20 would give back 6. A divisor of 1 gives the full duration.
    int seconds_back_divisor;  // the time given back is the boost's duration over this
    // With diamonds this is 0, because the same tap buys the boost and spends it. In the free
    // revive row it stays 1: the revive pays and the owned boost is left alone.
    int owned_after;
};

class SecondChancePayTest : public SecondChanceTest, public ::testing::WithParamInterface<PayCase> {};

TEST_P(SecondChancePayTest, EachWayOfPayingResumesTheLevelWithMoreTime) {
    const PayCase& c = GetParam();
    SetLevel(1011, LevelPassType::Coin, 300, LevelFailType::None, 20);
    StartGame();
    zarn->SetMaxLevel(1021);
    // Everything the player can pay with is set before the level starts, so the offer opens with
    // the right button and needs no updateButtonState() call.
    Give(BoostType::AddTime, c.owned);
    Wallet().SetDiamond(c.diamonds, vexa::ItemChangeParam(vexa::ItemReason::REASON_DEBUG));
    if (c.video) ads.ready = {LogicRewardedVideoPlacement::GameBoost};
    membership.free_revives = c.free_revives;
    StartWithWindows(1011);
    TapTargetAway();
    MoreGuestUI* offer = WaitOpen<MoreGuestUI>(30 * 60);
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(Data().State(), State::Failed);
    EXPECT_TRUE(scene->InPause());
    // The scene is paused, so this reading still holds at the moment of the tap. The expected time
    // is clamped at zero: if 20 had elapsed, a boost of 30 would restart the clock at 0 plus one
    // frame, while a third of it, 10, would leave 10 plus one frame.
    const float elapsed = scene->ElapsedTime();
    // Read before the tap, because paying closes the window and the offer should not be touched
    // afterwards.
    const int price = offer->Price();
    TapAt(*offer, c.button);
    EXPECT_EQ(Data().State(), State::Playing);
    EXPECT_FALSE(scene->InPause());
    // The tap's frame already ran on the clock again.
    EXPECT_NEAR(
        scene->ElapsedTime(),
        std::max(0.f, elapsed - static_cast<float>(AddTimeDuration() / c.seconds_back_divisor)) + kFrame,
        1e-3);
    // Play resumes on the tap itself, but the window takes some more frames to go away, so its
    // closing is awaited separately.
    EXPECT_TRUE(RunUntil([&] { return !Window<MoreGuestUI>(); }, 120, kFrame));
    EXPECT_EQ(Wallet().GetBoostCount(BoostType::AddTime), c.owned_after);
    // Diamonds are spent when neither a free revive nor an owned boost comes first. In the table
    // that is the row with 500 diamonds, which must end at 500 - price; the other rows start and
    // end at 0.
    if (c.diamonds > 0 && c.owned == 0 && c.free_revives == 0)
        EXPECT_EQ(Wallet().Diamond(), c.diamonds - price);
    else
        EXPECT_EQ(Wallet().Diamond(), c.diamonds);
    EXPECT_EQ(membership.used, c.free_revives > 0 ? 1 : 0);
    // The button is wrapped in std::string because comparing two const char* values would compare
    // addresses, not text.
    EXPECT_EQ(ads.shown.size(), std::string(c.button) == kVideo ? 1u : 0u);
}

// The button paths are written out since the fixture's constants are protected and cannot be named
// at namespace scope. A changed path has to be changed in both places.
INSTANTIATE_TEST_SUITE_P(
    Ways, SecondChancePayTest,
    ::testing::Values(PayCase{"an owned boost", 1, 0, false, 0, "Moreguest/MinUI/BuyAndOk/ButtonOK", 1, 0},
                      PayCase{"diamonds", 0, 500, false, 0, "Moreguest/MinUI/BuyAndOk/ButtonBuy", 1, 0},
                      PayCase{"a video", 0, 0, true, 0, "Moreguest/MinUI/WatchVideo/VideoButton", 3, 0},
                      PayCase{"a member's free revive", 1, 0, false, 1, "Moreguest/MinUI/BuyAndOk/ButtonFree",
                              1, 1}),
    [](const auto& info) {
        // GoogleTest accepts only letters, digits and underscores in a parameter name, so other
        // characters become underscores: "a member's free revive" turns into
        // "a_member_s_free_revive". Two rows must not end up with the same name.
        std::string name;
        for (char ch : std::string(info.param.name))
            name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        return name;
    });

TEST_F(SecondChanceTest, AfterASecondChanceTheLevelFailsAgainAndDecliningLeadsToTheFailedWindow) {
    MoreGuestUI* offer = RunOutOfTime();
    Give(BoostType::AddTime, 1);
    // The window is already open and showing the buy button, so it has to be told to look at the
    // wallet again before kOk can be tapped.
    offer->updateButtonState();
    TapAt(*offer, kOk);
    ASSERT_EQ(Data().State(), State::Playing);
    ASSERT_TRUE(RunUntil([&] { return !Window<MoreGuestUI>(); }, 120, kFrame));
    // The clock runs out once more: a new offer, which the player declines.
    offer = WaitOpen<MoreGuestUI>(40 * 60);
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(Data().ShowSecondChanceTimes, 2);
    TapAt(*offer, kClose);
    LevelFailedUI* failed = WaitOpen<LevelFailedUI>();
    ASSERT_NE(failed, nullptr);
    EXPECT_EQ(Data().State(), State::Failed);
    // The clock ran out twice but one failure is counted: the one that was declined. The failure
    // mended by the second chance does not add to it.
    EXPECT_EQ(Data().LevelFailTimes, 1);
    EXPECT_EQ(LevelInfoCount(), 1);
    EXPECT_TRUE(RunUntil([&] { return !Window<MoreGuestUI>(); }, 120, kFrame));
    // Retry: the level starts over behind its target window.
    LevelRetryUI* retry = Retry(*failed);
    ASSERT_NE(retry, nullptr);
    TapAt(*retry, "ROOT/BgImage/__BottomGroup/__PlayButton");
    EXPECT_EQ(Data().State(), State::Playing);
    EXPECT_EQ(Data().StartType, LevelStartType::Retry);
    EXPECT_NE(WaitOpen<StartGameTargetUI>(), nullptr);
    // The retried level waits behind its target window as on a first start, so the window is
    // tapped away before waiting for the clock to run out.
    TapTargetAway();
    EXPECT_NE(WaitOpen<MoreGuestUI>(30 * 60), nullptr) << "the new attempt is offered a second chance again";
}

// Walks up the order of precedence on one open window: price first, then an owned boost replaces
// it, then a free revive replaces that.
TEST_F(SecondChanceTest, TheButtonsFollowFreeRevivesThenOwnedBoostsThenThePrice) {
    MoreGuestUI* offer = RunOutOfTime();
    EXPECT_TRUE(Shown(*offer, kBuy));
    EXPECT_FALSE(Shown(*offer, kOk));
    EXPECT_FALSE(Shown(*offer, kFree));
    // The std::string is needed for the concatenation, since two character pointers cannot be
    // added.
    EXPECT_EQ(Text(*offer, kBuy + std::string("/NumberText")), std::to_string(offer->Price()));
    EXPECT_EQ(Text(*offer, "Moreguest/MinUI/BuyAndOk/YouHave_Number/Number"), "0");
    Give(BoostType::AddTime, 2);
    offer->updateButtonState();
    EXPECT_TRUE(Shown(*offer, kOk));
    EXPECT_FALSE(Shown(*offer, kBuy));
    EXPECT_EQ(Text(*offer, "Moreguest/MinUI/BuyAndOk/YouHave_Number/Number"), "2");
    EXPECT_EQ(Text(*offer, "Moreguest/MinUI/BuyAndOk/YouHave_Number/YouHave"), "UI_desc_your_have");
    // Whatever is owned, a member with free revives sees the free button.
    membership.free_revives = 3;
    offer->updateButtonState();
    EXPECT_TRUE(Shown(*offer, kFree));
    EXPECT_FALSE(Shown(*offer, kOk));
    EXPECT_TRUE(Shown(*offer, kFree + std::string("/SubSign")));
    EXPECT_TRUE(Shown(*offer, "Moreguest/MinUI/BuyAndOk/SubRect"));
    // The same counter now shows the 3 free revives, not the 2 owned boosts, and its label changes
    // with it.
    EXPECT_EQ(Text(*offer, "Moreguest/MinUI/BuyAndOk/YouHave_Number/Number"), "3");
    EXPECT_EQ(Text(*offer, "Moreguest/MinUI/BuyAndOk/YouHave_Number/YouHave"), "UI_desc_total_free");
}

TEST_F(SecondChanceTest, BuyingTheMembershipMeanwhileSwitchesTheButtonsAtOnce) {
    MoreGuestUI* offer = RunOutOfTime();
    membership.unlocked = true;
    offer->updateButtonState();
    EXPECT_TRUE(Shown(*offer, "Moreguest/SubscribeUI"));
    membership.subscribed = true;
    // Changing the membership does not refresh the window by itself. The free revives are in place
    // before the first purchase is emitted, so a free button showing up after the unrelated
    // purchase would mean the window reacts to the wrong product type.
    membership.free_revives = 3;
    vexa::ShopConfig other;
    other.ProductType = 1;
    store.purchases.Emit(VerifiedPurchase{other, "t-other"});
    EXPECT_FALSE(Shown(*offer, kFree)) << "another purchase changes nothing";
    vexa::ShopConfig member;
    member.ProductType = MoreGuestUI::MembershipProductType;
    store.purchases.Emit(VerifiedPurchase{member, "t-member"});
    EXPECT_TRUE(Shown(*offer, kFree));
    EXPECT_FALSE(Shown(*offer, "Moreguest/SubscribeUI"));
    // One line for two purchases: the unrelated one is not logged as a membership.
    EXPECT_EQ(LogCount("IAP: membership purchase success"), 1);
}

TEST_F(SecondChanceTest, TooFewDiamondsOpenTheStoreOverTheOffer) {
    MoreGuestUI* offer = RunOutOfTime();
    // Set explicitly so that the price cannot be met whatever balance the fixture starts with.
    Wallet().SetDiamond(0, vexa::ItemChangeParam(vexa::ItemReason::REASON_DEBUG));
    TapAt(*offer, kBuy);
    EXPECT_EQ(store.opened, (std::vector<std::string>{"4 1 3"}));
    // The offer stays open and the level stays failed beneath the store, so the player can return
    // and pay.
    EXPECT_TRUE(IsOpen<MoreGuestUI>());
    EXPECT_EQ(Data().State(), State::Failed);
}

// One row per kind of failure, with the placement, icon and title the offer must then show.
struct OfferCase {
    const char* name;
    int level_id;
    LevelFailType fail;
    // Zero means no clock: the test then ends the level by using up its guests. With a nonzero
    // value it waits for the time to run out, unless trigger is set.
    int timeout;
    bool trigger;
    LogicRewardedVideoPlacement placement;
    const char* icon;
    const char* title;
};

class SecondChanceOfferTest : public SecondChanceTest, public ::testing::WithParamInterface<OfferCase> {};

TEST_P(SecondChanceOfferTest, TheOfferFitsTheFailure) {
    const OfferCase& c = GetParam();
    SetLevel(c.level_id, LevelPassType::Dish, 300, c.fail, c.timeout);
    StartGame();
    zarn->SetMaxLevel(1021);
    StartWithWindows(c.level_id);
    TapTargetAway();
    if (c.trigger) {
        // Sets the failure directly in the level data, with no play leading up to it. The row that
        // uses this is also timed, which shows that the triggered failure decides the offer and
        // not the clock.
        Data().TriggeredFailedType = c.fail;
    } else {
        // For a timed level the last condition is false from the start, so the loop is skipped.
        // Otherwise a guest arrives and leaves in each round, and the frame in between lets the
        // level notice that it has failed, which also ends the loop.
        while (guests()->GetLeftCustomerCount() > 0 && Data().State() == State::Playing && !c.timeout) {
            guests()->Leave(guests()->Arrive({104}), {}, false);
            Frames(1);
        }
    }
    MoreGuestUI* offer = WaitOpen<MoreGuestUI>(30 * 60);
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(offer->Placement(), c.placement);
    EXPECT_EQ(Text(*offer, "Moreguest/Title/Title"), c.title);
    // Six checks: in both groups the expected icon is active and the other two are not. The
    // spelling "pepole" is the name of the object being looked up, so correcting it here alone
    // would break the lookup.
    for (const char* group : {"Moreguest/MinUI/BuyAndOk/Boost/", "Moreguest/MinUI/WatchVideo/Boost/"})
        for (const char* icon : {"time", "pepole", "resurgence"})
            EXPECT_EQ(offer->GetObject().Find(std::string(group) + icon)->ActiveSelf(),
                      std::string(icon) == c.icon)
                << group << icon;
    const std::string ok = Text(*offer, "Moreguest/MinUI/BuyAndOk/Text");
    const std::string video = Text(*offer, "Moreguest/MinUI/WatchVideo/Text");
    if (std::string(c.icon) == "time") {
        EXPECT_EQ(ok, platform::Format("Game_more_time_tips({0})", AddTimeDuration()));
        // A video gives a third of the boost, matching the divisor of 3 in the paying test.
        EXPECT_EQ(video, platform::Format("Game_more_time_tips({0})", AddTimeDuration() / 3));
    } else if (std::string(c.icon) == "pepole") {
        EXPECT_EQ(ok, "Game_more_customer_tips(3)");
        EXPECT_EQ(video, "Game_more_customer_tips(1)");
    } else {
        // A second chance after a triggered failure has no amount to scale, so both ways of paying
        // carry the same text.
        EXPECT_EQ(ok, "Game_more_secondchance_tips");
        EXPECT_EQ(video, "Game_more_secondchance_tips");
    }
}

// The names go to GoogleTest unchanged, so they may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Failures, SecondChanceOfferTest,
    ::testing::Values(OfferCase{"time_out", 1011, LevelFailType::None, 20, false,
                                LogicRewardedVideoPlacement::GameBoost, "time", "Game_more_time_title"},
                      OfferCase{"guests_out", 1012, LevelFailType::None, 0, false,
                                LogicRewardedVideoPlacement::GameBoost, "pepole", "Game_more_customer_title"},
                      OfferCase{"trigger_on_a_timed_level", 1011, LevelFailType::Burnt, 20, true,
                                LogicRewardedVideoPlacement::MoreChance, "resurgence",
                                "Game_more_secondchance_title"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SecondChanceTest, TheLayoutStateFollowsPurchasesFreeRevivesAndTheVideo) {
    struct Case {
        std::uint64_t revenue;
        int free_revives;
        bool video;
        const char* state;
    };
    MoreGuestUI* offer = RunOutOfTime();
    // The free layout needs a ready video together with either past revenue or free revives. The
    // last row shows that revenue of 199 without a video falls back to MoreGuest_One.
    for (const Case& c : {Case{0, 0, false, "MoreGuest_One"}, Case{0, 0, true, "MoreGuest_Two"},
                          Case{199, 0, true, "MoreGuest_Free"}, Case{0, 2, true, "MoreGuest_Free"},
                          Case{199, 0, false, "MoreGuest_One"}}) {
        SCOPED_TRACE(c.state);
        Common().SetRevenueUSDCents(c.revenue);
        membership.free_revives = c.free_revives;
        ads.ready = c.video ? std::vector<LogicRewardedVideoPlacement>{LogicRewardedVideoPlacement::GameBoost}
                            : std::vector<LogicRewardedVideoPlacement>{};
        // Init is run again on the same open window, so the layout must follow the new values and
        // keep nothing from the previous row.
        offer->Init(*scene, BoostType::AddTime);
        EXPECT_EQ(offer->GetObject().GetComponent<engine::Animator>()->CurrentState(), c.state);
        EXPECT_EQ(Shown(*offer, "Moreguest/MinUI/WatchVideo"), c.video);
    }
}

TEST_F(SecondChanceTest, ThePurchaseTotalIsLoggedOnlyInDevelopersBuilds) {
    EXPECT_EQ(MoreGuestUI::IapLogLine(1234, 2, true, true),
              "iaptotal: 1, moreguest ui, iaptotal = 1234, free_count = 2, _isAdsReady = True");
    const std::string withheld = MoreGuestUI::IapLogLine(1234, 2, true, false);
    // Searches for the digits, not the label, so the total may not appear in any wording.
    EXPECT_EQ(withheld.find("1234"), std::string::npos);
    EXPECT_NE(withheld.find("free_count = 2"), std::string::npos);
    // The window writes the form of this build.
    Common().SetRevenueUSDCents(98765);
    // The revenue is set first because the line is written while the offer opens.
    RunOutOfTime();
    EXPECT_EQ(LogCount("iaptotal = 98765"), QB_DEBUG_TOOLS ? 1 : 0);
    // The free count is logged in both kinds of build, and once per opening.
    EXPECT_EQ(LogCount("free_count = 0"), 1);
}

// A use the level refuses (here: an offer of a boost that mends no failure) keeps the window and
// what was paid, and declining still reaches the failed window.
TEST_F(SecondChanceTest, AUseTheLevelRefusesKeepsTheOfferAndEverythingPaid) {
    MoreGuestUI* offer = RunOutOfTime();
    offer->Init(*scene, BoostType::SmallFood);
    Wallet().SetDiamond(500, vexa::ItemChangeParam(vexa::ItemReason::REASON_DEBUG));
    const int price = offer->Price();
    // With a price of 0 the balance check below would pass without proving that anything was paid.
    ASSERT_GT(price, 0);
    TapAt(*offer, kBuy);
    EXPECT_TRUE(IsOpen<MoreGuestUI>());
    EXPECT_EQ(Data().State(), State::Failed);
    // Buying and using are separate steps. The purchase goes through and puts the boost in the
    // wallet; the refused use then leaves it there.
    EXPECT_EQ(Wallet().Diamond(), 500 - price);
    EXPECT_EQ(Wallet().GetBoostCount(BoostType::SmallFood), 1) << "the bought boost stays in the wallet";
    EXPECT_TRUE(Shown(*offer, kOk)) << "it can be used now it is owned";

    ads.ready = {LogicRewardedVideoPlacement::GameBoost};
    offer->Init(*scene, BoostType::SmallFood);
    TapAt(*offer, kVideo);
    EXPECT_TRUE(IsOpen<MoreGuestUI>());

    membership.free_revives = 1;
    offer->updateButtonState();
    TapAt(*offer, kFree);
    EXPECT_TRUE(IsOpen<MoreGuestUI>());
    EXPECT_EQ(membership.free_revives, 1) << "the free revive is not used up";
    EXPECT_EQ(membership.used, 0);

    TapAt(*offer, kClose);
    EXPECT_NE(WaitOpen<LevelFailedUI>(), nullptr) << "the failed level is never left without a window";
}

TEST_F(SecondChanceTest, DecliningWithAnOpenStreakWarnsAndGoingBackOffersAgain) {
    MoreGuestUI* offer = RunOutOfTime();
    kept_streaks.puppy_open = true;
    kept_streaks.puppy_progress = 1;
    TapAt(*offer, kClose);
    EXPECT_EQ(kept_streaks.opened, (std::vector<std::string>{"puppy house warning"}));
    // The old offer must be gone first, otherwise the later wait could find it instead of the
    // reopened one.
    ASSERT_TRUE(RunUntil([&] { return !Window<MoreGuestUI>(); }, 120, kFrame));
    EXPECT_FALSE(Window<LevelFailedUI>());
    // The warning holds two callbacks, stay and exit, and the test plays the player's answer by
    // calling one. They are checked first because an empty callback must not be called.
    ASSERT_TRUE(kept_streaks.stay);
    kept_streaks.stay();
    MoreGuestUI* again = WaitOpen<MoreGuestUI>();
    ASSERT_NE(again, nullptr);
    // A fresh failure raises this count, as the test with two offers shows by expecting 2.
    // Reopening the same offer leaves it at 1.
    EXPECT_EQ(Data().ShowSecondChanceTimes, 1) << "going back is no new offer";
    TapAt(*again, kClose);
    ASSERT_TRUE(kept_streaks.exit);
    // With a streak open, declining the offer does not lead to the failed window directly; it
    // appears after the player confirms leaving here.
    kept_streaks.exit();
    EXPECT_NE(WaitOpen<LevelFailedUI>(), nullptr);
}

}  // namespace
}  // namespace game
