// The membership's windows as a player meets them: the offer with its price and links, the purchase
// made from it, the day's claim and the reward window that plays it, and the subscribe button other
// windows carry.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "build_settings/app_links.h"
#include "engine/rect_transform.h"
#include "engine/ui_button.h"
#include "engine/ui_text.h"
#include "framework/localize/translator.h"
#include "game/rewards/buy_energy_window.h"
#include "game/store/tests/membership_fixture.h"
#include "game/testing/editable_tables.h"
#include "game/testing/window_taps.h"

namespace game::testing {
namespace {

class MembershipWindowTest : public MembershipTest {
protected:
    MembershipWindow& OpenOffer() {
        vexa::WindowUI* opened = membership->OpenMembershipWindow();
        EXPECT_NE(opened, nullptr);
        RunFrames(30);
        return *dynamic_cast<MembershipWindow*>(opened);
    }
    std::string Translated(const std::string& key) {
        return services.Get<vexa::Translator>().Translate(key, {});
    }
};

TEST_F(MembershipWindowTest, ThePriceLineIsTheStoresProductOrTheFallback) {
    StartMembership();
    MembershipWindow& window = OpenOffer();
    EXPECT_EQ(window.PriceText(), "USD 4.99");
    const std::string info = LabelText(window, "MembershipUI/description_2");
    EXPECT_NE(info.find("USD 4.99"), std::string::npos) << info;
    window.Close();
    RunFrames(30);

    // The store with no product to tell, before its initialisation ended: the shop's own price, not
    // one the player would not be charged.
    store_settings.init_failures = {
        {platform::InitializationFailureReason::PurchasingUnavailable, std::nullopt}};
    StopMembership();
    StopStore();
    MakeDesktopStore();
    StartMembership();
    ASSERT_FALSE(store->IsInitialized());
    EXPECT_EQ(OpenOffer().PriceText(), "USD 4.99") << "the price the table charges";
}

TEST_F(MembershipWindowTest, WithoutAWeeklyRowThePriceLineFallsBack) {
    EditableTables tables{"Config/Common/game"};
    auto& shop = tables.Tables()["Shop"];
    for (auto row = shop.begin(); row != shop.end(); ++row)
        if ((*row)["Id"] == kWeeklyId) {
            shop.erase(row);
            break;
        }
    tables.HandOver(overrides);
    StartMembership();
    EXPECT_EQ(OpenOffer().PriceText(), MembershipWindow::FallbackPrice);
}

// Bought from the window while it is open: the energy is filled to the member's cap and the window
// turns to the day's reward without being opened again.
TEST_F(MembershipWindowTest, ThePurchaseMadeInTheWindowFillsTheEnergyAndTurnsItToTheReward) {
    StartMembership();
    MembershipWindow& window = OpenOffer();
    EXPECT_TRUE(NodeShown(window, "MembershipUI/WeekButton"));
    EXPECT_FALSE(NodeShown(window, "MembershipUI/WeekSubscribed"));
    const int before = Wallet().Energy();
    TapIn(window, "MembershipUI/WeekButton");
    Finish();
    ASSERT_TRUE(store->IsMembershipSubscribed());
    EXPECT_EQ(RevenueEvents().front(), "REVENUE_EVENT_PURCHASE_START " + std::to_string(kWeeklyId));
    EXPECT_EQ(Tracked("RevenueEvent").size(), 3u);
    EXPECT_EQ(Wallet().Energy(), Global().MaxUserEnergyInSubscribe) << "filled from " << before;
    EXPECT_TRUE(NodeShown(window, "MembershipUI/WeekSubscribed"));
    EXPECT_FALSE(NodeShown(window, "MembershipUI/WeekButton"));
    EXPECT_EQ(LabelText(window, "MembershipUI/WeekSubscribed/Text"), Translated("&key.UI_button_claim_text"));
    EXPECT_TRUE(log.Contains("IAP: membership purchase success"));
}

TEST_F(MembershipWindowTest, TheSamePurchaseWithTheWindowClosedFillsNoEnergy) {
    StartMembership();
    const int before = Wallet().Energy();
    ASSERT_NO_FATAL_FAILURE(Subscribe());
    EXPECT_EQ(Wallet().Energy(), before);
}

TEST_F(MembershipWindowTest, AMemberWhoClaimedTodaySeesItOnAButtonThatDoesNotReact) {
    StartMembership();
    ASSERT_NO_FATAL_FAILURE(Subscribe());
    ASSERT_TRUE(Claim());
    MembershipWindow& window = OpenOffer();
    EXPECT_TRUE(NodeShown(window, "MembershipUI/WeekSubscribed"));
    EXPECT_EQ(LabelText(window, "MembershipUI/WeekSubscribed/Text"),
              Translated("&key.UI_membership_claimed_today"));
    auto* button = window.GetObject().Find("MembershipUI/WeekSubscribed")->GetComponent<engine::Button>();
    EXPECT_FALSE(button->Interactable());
    const int claims = Requests(kClaim);
    TapIn(window, "MembershipUI/WeekSubscribed");
    Finish();
    EXPECT_EQ(Requests(kClaim), claims);
    EXPECT_EQ(Window<MembershipWindow>(), &window) << "still open";
}

// The subscribed button closes the window and claims the day's reward, which the reward window plays:
// a hundred diamonds and the unlimited energy fly, then it closes by its button only.
TEST_F(MembershipWindowTest, TheSubscribedButtonClaimsAndTheRewardWindowPlaysIt) {
    StartMembership();
    ASSERT_NO_FATAL_FAILURE(Subscribe());
    MembershipWindow& window = OpenOffer();
    const int diamonds = Diamonds();
    TapIn(window, "MembershipUI/WeekSubscribed");
    Finish();
    EXPECT_EQ(Window<MembershipWindow>(), nullptr);
    EXPECT_TRUE(log.Contains("click subscribed...."));
    EXPECT_EQ(Diamonds(), diamonds + 100) << "granted before the window shows it";
    MembershipRewardWindow* reward = Window<MembershipRewardWindow>();
    ASSERT_NE(reward, nullptr);
    RunFrames(30);
    EXPECT_EQ(LabelText(*reward, "MembershipReward/Reward_1/Count"), "x100");
    clock.Advance(300);
    input->Tap({5.f, 5.f});  // outside
    RunFrames(30);
    EXPECT_EQ(Window<MembershipRewardWindow>(), reward) << "no way out but the claim";
    TapIn(*reward, "MembershipReward/ClaimButton");
    TapIn(*reward, "MembershipReward/ClaimButton");
    ASSERT_TRUE(RunUntil([&] { return Window<MembershipRewardWindow>() == nullptr; }, 300));
    EXPECT_TRUE(log.Contains("IAP: fly reward callback."));
    int ends = 0;
    for (const auto& line : log.Lines()) ends += line.text == "finished";
    EXPECT_EQ(ends, 1) << "the exchange ended once";
    EXPECT_EQ(Diamonds(), diamonds + 100) << "the flights grant nothing";
}

TEST_F(MembershipWindowTest, TheLinksAreHandedToTheBrowserStandIn) {
    StartMembership();
    MembershipWindow& window = OpenOffer();
    for (const char* link :
         {"MembershipUI/TOARButton", "MembershipUI/PrivacyButton", "MembershipUI/TOSButton"})
        TapIn(window, link);
    EXPECT_EQ(engine.GetApplication().opened_urls,
              (std::vector<std::string>{std::string(build_settings::SubscriptionTermsUrl),
                                        std::string(build_settings::PrivacyPolicyUrl),
                                        std::string(build_settings::TermsOfServiceUrl)}));
    EXPECT_TRUE(log.Contains("MembershipWindow: open " + std::string(build_settings::PrivacyPolicyUrl)));
}

// While a purchase holds the waiting window a tap outside keeps the offer; otherwise it closes it.
TEST_F(MembershipWindowTest, ATapOutsideClosesTheOfferUnlessAPurchaseIsWaited) {
    StartMembership();
    MembershipWindow& window = OpenOffer();
    server->InjectFault("/api/game/payment/prepare", tools::GameServer::Fault::HeldBack());
    TapIn(window, "MembershipUI/WeekButton");
    RunFrames(60);
    ASSERT_EQ(WaitingHolds(), 1);
    window.OnPointerClick(engine::PointerEventData{});
    RunFrames(30);
    EXPECT_EQ(Window<MembershipWindow>(), &window);
    server->ReleaseHeld();
    Finish();
    window.OnPointerClick(engine::PointerEventData{});
    RunFrames(30);
    EXPECT_EQ(Window<MembershipWindow>(), nullptr);
}

// The buy-energy window carries the subscribe button while the membership is unlocked and not held;
// the button opens the offer with its buttons refreshed.
TEST_F(MembershipWindowTest, TheSubscribeButtonOfAnotherWindowOpensTheOffer) {
    StartMembership();
    SetMaxLevel(Global().MembershipUnlockLevel + 1);
    auto* energy = framework->UIManager()->OpenWindow<BuyEnergyWindow>(vexa::UILayer::Common);
    ASSERT_NE(energy, nullptr);
    RunFrames(30);
    ASSERT_TRUE(NodeShown(*energy, "BuyEnergy/UI/SubscribeUI/SubscribeButton"));
    TapIn(*energy, "BuyEnergy/UI/SubscribeUI/SubscribeButton");
    RunFrames(30);
    MembershipWindow* offer = Window<MembershipWindow>();
    ASSERT_NE(offer, nullptr);
    EXPECT_TRUE(NodeShown(*offer, "MembershipUI/WeekButton"));
}

}  // namespace
}  // namespace game::testing
