/*
 * Runs the store manager against a desktop purchase store and a local game server, and checks what
 * a purchase leaves behind: diamonds, reports, saved payments, analytics, log lines and notices. A
 * purchase passes through the store's dialogue, the server's prepare and verify, the grant, the
 * confirmation and the fulfilment. Faults injected into the server, or changed store settings,
 * stop it at a chosen step, and a restart or a restore takes it up again. Settings changed before
 * the start need the desktop store made anew. The last two tests put scripted platform stores in
 * its place and stop the manager while those still live.
 */
#include "game/store/store_manager.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/file_system.h"
#include "framework/api/proto/error_code.pb.h"
#include "framework/gamedata/activity_data_storage.h"
#include "framework/gamedata/activity_group_data_storage.h"
#include "game/model/services/activity_names.h"
#include "game/model/services/live_ops_services.h"
#include "game/model/services/lobby_services.h"
#include "game/store/store_window.h"
#include "game/store/tests/store_fixture.h"
#include "game/testing/editable_tables.h"

namespace game::testing {
namespace {

using Fault = tools::GameServer::Fault;

// The catalogue comes from the shop table: rows with a product id are sorted into consumables,
// non-consumables and subscriptions, and the three lists together are what the platform store is
// initialised with.
TEST_F(StoreTest, SellsEveryShopRowWithAProductIdByItsKind) {
    StartStore();
    EXPECT_TRUE(store->IsInitialized());
    // Counts the retries after a failure, so a first attempt that succeeds leaves it at 0; the
    // next test's three failures bring it to 3.
    EXPECT_EQ(store->InitTimes(), 0);
    const std::vector<std::string>& consumables = store->ConsumableProductIdList();
    EXPECT_EQ(consumables.front(), kGems1);
    EXPECT_NE(std::find(consumables.begin(), consumables.end(), "com.quorvix.pantrova.battlepass1"),
              consumables.end());
    EXPECT_EQ(store->NonConsumableProductIdList(), std::vector<std::string>{"com.quorvix.pantrova.noads"});
    EXPECT_EQ(
        store->SubscriptionProductIdList(),
        (std::vector<std::string>{"com.quorvix.pantrova.membership", "com.quorvix.pantrova.membership_month",
                                  "com.quorvix.pantrova.membership_year"}));
    EXPECT_TRUE(
        log.Contains("IAP: load product from game.json config: &key.UI_shop_name_gems => "
                     "com.quorvix.pantrova.gems1, purchaseType: 0"));
    // The 4 stands for the products checked above that are not consumables: one removal of ads and
    // three memberships. A new row of either kind in the table changes this sum as well as its
    // list.
    EXPECT_TRUE(log.Contains("IAP: InitIAP, product count = " + std::to_string(consumables.size() + 4)));
    EXPECT_TRUE(log.Contains("IAP: init succeed"));
    EXPECT_TRUE(store->IsPurchasable(kGems1Id));
    EXPECT_FALSE(store->IsPurchasable(999));
    // Compares addresses: the service that other code looks up must be this very manager, not a
    // second one.
    EXPECT_EQ(&services.Get<StoreService>(), store) << "installed for the rest of the game";
}

// Each failed initialisation is tried again after half a second more than the one before.
TEST_F(StoreTest, TheInitialisationIsRetriedAfterGrowingWaits) {
    // Used up in order, one for each initialisation, so the fourth attempt succeeds. The second
    // has no message, which takes the other branch of the failure log.
    store_settings.init_failures = {
        {platform::InitializationFailureReason::PurchasingUnavailable, "no network"},
        {platform::InitializationFailureReason::PurchasingUnavailable, std::nullopt},
        {platform::InitializationFailureReason::AppNotKnown, "unknown app"}};
    // The fixture's SetUp has already made a desktop store from the earlier settings, so it is
    // made again for the failures to count.
    MakeDesktopStore();
    // The start is done by hand instead of with StartStore, which would run frames of its own
    // before the test could note when each initialisation was asked for.
    StartAccount();
    SignIn();
    vexa::SubsystemContainer* container = framework->SubsystemContainer();
    engine.StartTask(*container, container->RegisterSubsystem<StoreManager>());
    constexpr float kDt = 0.05f;
    std::vector<double> calls;  // the engine's time of each initialisation asked for
    // The three waits add up to 0.5 + 1.0 + 1.5 = 3 seconds, and 100 frames of 0.05 give 5, so the
    // limit ends the loop only when a retry is missing.
    for (int frame = 0; frame < 100 && calls.size() < 4; ++frame) {
        RunFrames(1, kDt);
        // The desktop store's running count differs from the number of noted times exactly when
        // this frame asked for another initialisation. One time is noted per frame, which is
        // enough because the retries lie many frames apart.
        if (desktop->Initializations() != static_cast<int>(calls.size())) calls.push_back(engine.Time().time);
    }
    // Set by hand because StartStore did not run. With a null pointer the fixture's StopStore
    // would return at once and leave the subsystem registered at tear-down.
    store = container->Subsystem<StoreManager>();
    ASSERT_EQ(calls.size(), 4u);
    // The fourth call is noted in the frame that makes it; its answer needs one more.
    RunFrames(1, kDt);
    ASSERT_TRUE(store->IsInitialized());
    // Each failure is answered in the frame after its call; the retry waits from the answer on.
    const double waits[] = {0.5, 1.0, 1.5};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_GE(calls[i + 1] - calls[i], waits[i]);
        // Three frames, 0.15 seconds, are allowed for the answer and for rounding up to whole
        // frames. The first gap must therefore lie between 0.5 and 0.65 seconds, the third between
        // 1.5 and 1.65.
        EXPECT_LE(calls[i + 1] - calls[i], waits[i] + 3 * kDt);
    }
    EXPECT_EQ(store->InitTimes(), 3);
    EXPECT_TRUE(log.Contains("IAP: init failed, msg = no network "));
    EXPECT_TRUE(log.Contains("IAP: init failed, with no message"));
}

// One failure is enough here: StartStore stops waiting before the half second to the retry has
// passed, so the manager is running but not initialised. Purchase then returns false, and the
// price and membership queries still have to answer.
TEST_F(StoreTest, NothingIsBoughtBeforeTheStoreHasInitialised) {
    store_settings.init_failures = {
        {platform::InitializationFailureReason::PurchasingUnavailable, std::nullopt}};
    MakeDesktopStore();
    StartStore();
    ASSERT_FALSE(store->IsInitialized());
    EXPECT_FALSE(store->Purchase(kGems1Id, MakeRevenueParam(RevenuePlacement::Lobby, kGems1Id)));
    EXPECT_TRUE(log.Contains("IAP: not initialized! for shop config id: 1"));
    EXPECT_EQ(store->GetProductPrice(Row(kGems1Id)), "$0.99") << "the table's price";
    EXPECT_FALSE(store->IsMembershipSubscribed());
    store->RestorePurchase();
    EXPECT_TRUE(log.Contains("IAP, store not initialized when restore purchase"));
    // Neither the refused purchase nor the refused restore may have got as far as the platform
    // store's dialogue.
    EXPECT_EQ(desktop->DialoguesOpened(), 0);
}

// A bought product is granted only once the game server has verified its receipt, then reported,
// confirmed with the store and fulfilled.
TEST_F(StoreTest, ABoughtProductIsGrantedOnceTheServerHasVerifiedIt) {
    StartStore();
    const int diamonds = Diamonds();
    // The server keeps this request until ReleaseHeld, which opens a gap between the store's
    // delivery and the verification. Purchase is called directly because Buy would go on to Finish
    // before the gap could be looked at.
    server->InjectFault("/api/game/payment/verify", Fault::HeldBack());
    ASSERT_TRUE(store->Purchase(kGems1Id, MakeRevenueParam(RevenuePlacement::Lobby, kGems1Id)));
    EXPECT_EQ(WaitingHolds(), 1) << "the player waits";
    ASSERT_TRUE(Settle([&] { return Sent("CVerifyPayment") == 1; }));
    // Extra frames after the request has gone out, so that a grant made too early would have time
    // to show.
    RunFrames(5);
    EXPECT_EQ(Diamonds(), diamonds) << "delivered by the store, not yet verified: nothing granted";
    EXPECT_TRUE(reported.empty());
    // The platform store keeps an unconfirmed purchase and delivers it again later. Confirming
    // before the grant would lose the purchase if the game stopped in between.
    EXPECT_EQ(Unconfirmed(), 1);
    server->ReleaseHeld();
    Finish();

    EXPECT_EQ(Diamonds(), diamonds + 60);
    EXPECT_EQ(reported, std::vector<int>{kGems1Id});
    EXPECT_EQ(Granted(), 1);
    EXPECT_EQ(Unconfirmed(), 0) << "confirmed";
    ASSERT_EQ(transactions.size(), 1u);
    const auto payment = VerifiedPayment(transactions[0]);
    ASSERT_TRUE(payment);
    EXPECT_EQ(payment->status, Status::Fulfilled);
    EXPECT_EQ(payment->product_id, kGems1);
    // The server is given the listing's plain number and currency code from SetUp, not the display
    // text "$0.99".
    EXPECT_EQ(payment->localized_price, "0.99");
    EXPECT_EQ(payment->iso_currency_code, "USD");
    EXPECT_EQ(WaitingHolds(), 0);
    // Both maps track payments on their way. An entry left behind would be taken for an unfinished
    // purchase, as in the tests below where the verification fails and the entry has to stay.
    EXPECT_TRUE(Common().PreparedPayments().Keys().empty());
    EXPECT_TRUE(Common().DeliveredPayments().Keys().empty()) << "fulfilled: nothing left on its way";
    EXPECT_TRUE(store->HistoryContainsId(kGems1));
    EXPECT_EQ(RevenueEvents(), (std::vector<std::string>{"REVENUE_EVENT_PURCHASE_START 1",
                                                         "REVENUE_EVENT_PURCHASE_CLIENT_SUCCESS 1",
                                                         "REVENUE_EVENT_PURCHASE_SUCCESS 1"}));
    EXPECT_EQ(Tracked("IAPLog").size(), 4u) << "prepared, verify started, verified, fulfilled";
    ASSERT_EQ(Tracked("attribution_purchase").size(), 1u);
    const auto window = Window<ClaimRewardWindow>();
    ASSERT_NE(window, nullptr) << "the diamonds are shown";
    RunFrames(30);
    ASSERT_EQ(window->Items().size(), 1u);
}

// The three answers end in the store's dialogue, before anything is delivered. The player gets the
// same notice for each; the reason is told apart only in the log.
TEST_F(StoreTest, ACancelledOrFailedPurchaseGrantsNothingAndTellsThePlayer) {
    struct Case {
        const char* name;
        platform::PurchaseDialogueAnswer answer;
        const char* reason;
    };
    const Case cases[] = {
        {"cancelled", {platform::PurchaseDialogueAnswer::Kind::Cancel}, "UserCancelled"},
        {"declined", {platform::PurchaseDialogueAnswer::Kind::Fail}, "PaymentDeclined"},
        {"unavailable",
         {platform::PurchaseDialogueAnswer::Kind::Fail, platform::PurchaseFailureReason::ProductUnavailable},
         "ProductUnavailable"},
    };
    StartStore();
    const int diamonds = Diamonds();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Changes the running store's settings in place, so the next dialogue uses the answer
        // without the desktop store being made again.
        desktop->GetSettings().answer = c.answer;
        analytics.ClearEvents();
        // With an activity in the revenue parameters, the purchase sends activity events beside
        // its revenue events, and both have to close with a failure.
        const vexa::ActivityParam activity("StarterPackActivity", false, "", 0);
        // True means that the purchase was started, not that it succeeded; the failure arrives
        // later from the store.
        ASSERT_TRUE(Buy(kGems1Id, &activity));
        EXPECT_EQ(Diamonds(), diamonds);
        EXPECT_TRUE(reported.empty());
        EXPECT_EQ(WaitingHolds(), 0);
        EXPECT_EQ(RevenueEvents(), (std::vector<std::string>{"REVENUE_EVENT_PURCHASE_START 1",
                                                             "REVENUE_EVENT_PURCHASE_FAILED 1"}));
        EXPECT_EQ(ActivityEvents(),
                  (std::vector<std::string>{"ACTIVITY_EVENT_PURCHASE_START StarterPackActivity",
                                            "ACTIVITY_EVENT_PURCHASE_FAILED StarterPackActivity"}));
        EXPECT_TRUE(log.Contains(std::string("IAP: purchase failed, reason = ") + c.reason));
        ASSERT_TRUE(NoticeOpen());
        EXPECT_EQ(Notice()->GetData().Content, "&key.UI_Purchase_failed_tip");
        EXPECT_FALSE(Notice()->GetData().ShowCancel);
        EXPECT_FALSE(Notice()->GetData().ShowClose);
        // Closed and given frames to go away, so that the next round's check finds its own notice
        // and not this one.
        Notice()->Close();
        RunFrames(30);
    }
    EXPECT_EQ(Granted(), 0);
}

// A payment that waits (cash at a shop) releases the player, and is granted once it is paid.
TEST_F(StoreTest, APaymentThatWaitsIsGrantedWhenItCompletes) {
    store_settings.answer.kind = platform::PurchaseDialogueAnswer::Kind::Pending;
    MakeDesktopStore();
    StartStore();
    const int diamonds = Diamonds();
    ASSERT_TRUE(Buy(kGems1Id));
    EXPECT_EQ(WaitingHolds(), 0);
    EXPECT_EQ(Diamonds(), diamonds);
    EXPECT_TRUE(
        log.Contains("IAP: purchase deferred until it is paid, product = com.quorvix.pantrova.gems1"));
    // The paid purchase is now delivered like any other, so it passes through the same
    // verification before the 60 diamonds are granted.
    desktop->CompleteAwaitingPayments();
    Finish();
    EXPECT_EQ(Diamonds(), diamonds + 60);
    EXPECT_EQ(reported, std::vector<int>{kGems1Id});
    EXPECT_EQ(Unconfirmed(), 0);
}

// A receipt the server does not believe (signed with another key than the server's) grants nothing,
// and the purchase stays with the store.
TEST_F(StoreTest, AReceiptTheServerRefusesGrantsNothingAndStaysPending) {
    store_settings.receipt_key = "a key of another store";
    MakeDesktopStore();
    StartStore();
    const int diamonds = Diamonds();
    ASSERT_TRUE(Buy(kGems1Id));
    EXPECT_EQ(LastStatus("/api/game/payment/verify"), 400);
    EXPECT_EQ(Diamonds(), diamonds);
    EXPECT_TRUE(reported.empty());
    EXPECT_EQ(Unconfirmed(), 1);
    EXPECT_EQ(WaitingHolds(), 0);
    // Fulfilment follows a grant, so a refused receipt must not reach that request.
    EXPECT_EQ(Requests("/api/game/payment/fullfill"), 0);
    EXPECT_TRUE(log.Contains("IAP: verify payment on_error: PAYMENT_VERIFY_ERROR"));
}

// A verification that failed is made again when the store delivers the purchase at the next start:
// with the purchase's own payment, granted once however often the game starts again.
TEST_F(StoreTest, AFailedVerificationIsMadeAgainAtTheNextStartAndGrantedOnce) {
    StartStore();
    const int diamonds = Diamonds();
    // The fault is spent on one request: nothing clears it below, and the verification after the
    // restart gets through.
    server->InjectFault("/api/game/payment/verify", Fault::WithStatus(502));
    ASSERT_TRUE(Buy(kGems1Id));
    EXPECT_EQ(Diamonds(), diamonds);
    ASSERT_EQ(Unconfirmed(), 1);
    // Read before the restart, so that the payment the server ends up with can be compared with
    // the one the purchase was first given.
    const std::vector<std::string> bound = Common().DeliveredPayments().Values();
    ASSERT_EQ(bound.size(), 1u) << "the purchase's payment is kept with it";

    RestartStore();
    EXPECT_EQ(Diamonds(), diamonds + 60);
    EXPECT_EQ(reported, std::vector<int>{kGems1Id});
    EXPECT_EQ(Unconfirmed(), 0);
    ASSERT_EQ(transactions.size(), 1u);
    EXPECT_EQ(VerifiedPayment(transactions[0])->payment_id, bound[0]) << "verified with its own payment";
    // The server's count spans both runs of the store: the one request is from the first purchase,
    // and the redelivery found its payment in the saved map.
    EXPECT_EQ(Requests("/api/game/payment/prepare"), 1) << "not prepared again";

    // By now the purchase is confirmed, so a further start has nothing to deliver, and neither the
    // diamonds nor the reports may grow.
    RestartStore();
    EXPECT_EQ(Diamonds(), diamonds + 60);
    EXPECT_EQ(reported.size(), 1u);
}

// The server verified, but its answer was lost: the next start verifies the same payment again, is
// told so, and grants once.
TEST_F(StoreTest, AVerificationWhoseAnswerWasLostIsTakenUpAgain) {
    StartStore();
    const int diamonds = Diamonds();
    // Unlike a 502, this fault lets the server do its work and then breaks the connection during
    // the reply, so server and game disagree about the payment.
    server->InjectFault("/api/game/payment/verify", Fault::Of(Fault::Kind::CloseMidReply));
    ASSERT_TRUE(Buy(kGems1Id));
    EXPECT_EQ(Diamonds(), diamonds);
    ASSERT_EQ(desktop->Purchases().size(), 1u);
    // Taken from the desktop store because the fixture's own list is filled by the success
    // callback, which has not run yet.
    const std::string transaction = desktop->Purchases()[0].transaction_id;
    ASSERT_TRUE(VerifiedPayment(transaction)) << "the server had verified it";

    RestartStore();
    EXPECT_EQ(Diamonds(), diamonds + 60);
    EXPECT_EQ(Granted(), 1);
    EXPECT_EQ(Unconfirmed(), 0);
    EXPECT_EQ(VerifiedPayment(transaction)->status, Status::Fulfilled);
}

// A purchase delivered without the payment it was bought with (its save from another device) is
// prepared again, and verified with its new payment.
TEST_F(StoreTest, APurchaseDeliveredWithoutItsPaymentIsPreparedAgain) {
    StartStore();
    const int diamonds = Diamonds();
    server->InjectFault("/api/game/payment/verify", Fault::WithStatus(502));
    ASSERT_TRUE(Buy(kGems1Id));
    // Drops the link between the transaction and its payment while the store still holds the
    // purchase, which is the state a save without that entry would be in.
    Common().DeliveredPayments().Clear();
    store->RestorePurchase();
    Finish();
    // One request from the purchase itself and one from the redelivery, which found no payment to
    // verify with.
    EXPECT_EQ(Requests("/api/game/payment/prepare"), 2);
    EXPECT_EQ(Diamonds(), diamonds + 60);
    EXPECT_EQ(Unconfirmed(), 0);
}

// The store hands over again a purchase that was granted, verified and fulfilled (its confirmation
// lost): prepared anew, the server refuses its receipt as verified before, and it is confirmed
// without a second grant.
TEST_F(StoreTest, APurchaseGrantedBeforeIsConfirmedWhenTheServerRefusesItsReceiptAgain) {
    StartStore();
    const int diamonds = Diamonds();
    server->InjectFault("/api/game/payment/verify", Fault::HeldBack());
    ASSERT_TRUE(store->Purchase(kGems1Id, MakeRevenueParam(RevenuePlacement::Lobby, kGems1Id)));
    ASSERT_TRUE(Settle([&] { return Sent("CVerifyPayment") == 1; }));
    const auto file = std::filesystem::path(store_settings.folder) / platform::DesktopPurchaseStore::FileName;
    // A copy of the store's file taken while the verification is held, when the purchase is still
    // listed as unconfirmed. Written back after everything has finished, it makes the store forget
    // the confirmation while the game's save still knows the grant.
    const std::string unconfirmed = *engine::files::ReadAllText(file.string());
    server->ReleaseHeld();
    Finish();
    ASSERT_EQ(Diamonds(), diamonds + 60);
    // Has to come before RestartStore, which makes the desktop store read its folder again.
    ASSERT_TRUE(engine::files::WriteAllText(file.string(), unconfirmed));

    RestartStore();
    EXPECT_TRUE(log.Contains("IAP: verify payment on_error: DATABASE_DUPLICATE_KEY_ERROR"));
    // The fulfilled purchase no longer has an entry among the delivered payments, so the
    // redelivery prepares a new payment, and it is that one which the server refuses for a receipt
    // it already knows.
    EXPECT_EQ(Requests("/api/game/payment/prepare"), 2);
    EXPECT_EQ(Diamonds(), diamonds + 60) << "not granted twice";
    EXPECT_EQ(reported.size(), 1u);
    EXPECT_EQ(Unconfirmed(), 0) << "confirmed now";
}

// Fulfilment is the last step, after the grant and the confirmation, so its failure takes nothing
// back: the player keeps the diamonds, and the payment stays Verified on the server instead of
// Fulfilled.
TEST_F(StoreTest, AFailedFulfilIsOnlyReported) {
    StartStore();
    const int diamonds = Diamonds();
    server->InjectFault("/api/game/payment/fullfill", Fault::WithStatus(502));
    ASSERT_TRUE(Buy(kGems1Id));
    EXPECT_EQ(Diamonds(), diamonds + 60);
    EXPECT_EQ(Unconfirmed(), 0);
    ASSERT_EQ(transactions.size(), 1u);
    EXPECT_EQ(VerifiedPayment(transactions[0])->status, Status::Verified);
    EXPECT_TRUE(log.Contains("IAP: FulfilPayment, error = "));
    EXPECT_EQ(Requests("/api/game/payment/fullfill"), 1) << "no request is repeated";
    EXPECT_EQ(WaitingHolds(), 0);
}

TEST_F(StoreTest, ARestoreDeliversAnUnverifiedPurchaseWhichIsGrantedOnce) {
    StartStore();
    const int diamonds = Diamonds();
    server->InjectFault("/api/game/payment/verify", Fault::WithStatus(502));
    ASSERT_TRUE(Buy(kGems4Id));
    ASSERT_EQ(Unconfirmed(), 1);
    // The first round delivers the waiting purchase and grants 750 diamonds. The second finds
    // nothing left, must grant nothing, and still tells the player that the restore succeeded.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        store->RestorePurchase();
        Finish();
        EXPECT_EQ(Diamonds(), diamonds + 750);
        EXPECT_EQ(reported, std::vector<int>{kGems4Id});
        ASSERT_TRUE(NoticeOpen());
        EXPECT_EQ(Notice()->GetData().Content, "&key.UI_restore_purchase_success_tip");
        Notice()->Close();
        RunFrames(30);
    }
    EXPECT_TRUE(log.Contains("IAP, restore purchase succeed"));
    EXPECT_EQ(WaitingHolds(), 0);
    desktop->GetSettings().restore_fails = true;
    store->RestorePurchase();
    Finish();
    ASSERT_TRUE(NoticeOpen());
    EXPECT_EQ(Notice()->GetData().Content, "&key.UI_restore_purchase_failed_tip");
    EXPECT_TRUE(log.Contains("IAP, restore purchase failed"));
}

TEST_F(StoreTest, AProductTheStoreDoesNotSellTellsThePlayer) {
    store_settings.unlisted = {kGems1};
    MakeDesktopStore();
    StartStore();
    EXPECT_FALSE(store->IsPurchasable(kGems1Id));
    // Refused before a payment is prepared or a dialogue opened, yet the start and failure events
    // are both sent, so the analytics see the attempt.
    EXPECT_FALSE(store->Purchase(kGems1Id, MakeRevenueParam(RevenuePlacement::Lobby, kGems1Id)));
    RunFrames(2);
    EXPECT_EQ(WaitingHolds(), 0);
    EXPECT_EQ(RevenueEvents(), (std::vector<std::string>{"REVENUE_EVENT_PURCHASE_START 1",
                                                         "REVENUE_EVENT_PURCHASE_FAILED 1"}));
    ASSERT_TRUE(NoticeOpen());
    EXPECT_EQ(Notice()->GetData().Content, "&key.UI_Purchase_failed_tip");
    EXPECT_EQ(Requests("/api/game/payment/prepare"), 0);
    EXPECT_EQ(desktop->DialoguesOpened(), 0);
}

// A record is its own product's: a purchase delivered later, which no purchase of this run started,
// sends no revenue events and takes no other product's record.
TEST_F(StoreTest, ARevenueRecordGoesWithItsOwnProductOnly) {
    StartStore();
    server->InjectFault("/api/game/payment/verify", Fault::WithStatus(502));
    // Its verification fails, which closes its revenue record although the purchase itself stays
    // with the store. The cancelled gems1 purchase after it closes a second record.
    ASSERT_TRUE(Buy(kGems4Id));
    desktop->GetSettings().answer.kind = platform::PurchaseDialogueAnswer::Kind::Cancel;
    ASSERT_TRUE(Buy(kGems1Id));
    Notice()->Close();
    RunFrames(30);
    // Removes the events of both attempts, so that whatever is found afterwards can come only from
    // the restored delivery.
    analytics.ClearEvents();
    store->RestorePurchase();
    Finish();
    EXPECT_EQ(reported, std::vector<int>{kGems4Id});
    EXPECT_TRUE(RevenueEvents().empty()) << "neither gems4's cleared record nor gems1's";
}

// The payment of a purchase whose verification failed stays its own: another purchase meanwhile
// prepares its own, and the first is verified with the payment it was delivered with.
TEST_F(StoreTest, EachPurchaseKeepsItsOwnPayment) {
    StartStore();
    server->InjectFault("/api/game/payment/verify", Fault::WithStatus(502));
    ASSERT_TRUE(Buy(kGems4Id));
    ASSERT_EQ(desktop->Purchases().size(), 1u);
    const std::string first = desktop->Purchases()[0].transaction_id;
    const std::string first_payment = Common().DeliveredPayments().Values().at(0);
    // Bought while gems4 is still unverified. The fault is already spent, so this one completes
    // and is the first entry in the list of transactions.
    ASSERT_TRUE(Buy(kGems1Id));
    ASSERT_EQ(transactions.size(), 1u);
    EXPECT_NE(VerifiedPayment(transactions[0])->payment_id, first_payment);
    store->RestorePurchase();
    Finish();
    ASSERT_TRUE(VerifiedPayment(first));
    EXPECT_EQ(VerifiedPayment(first)->payment_id, first_payment);
    EXPECT_EQ(VerifiedPayment(first)->status, Status::Fulfilled);
    // The order is that of the grants, not of the purchases: gems4 was bought first but verified
    // last.
    EXPECT_EQ(reported, (std::vector<int>{kGems1Id, kGems4Id}));
}

TEST_F(StoreTest, TheRecordTruncatesThePriceAndThePaidTotalRoundsItHalfToEven) {
    // As a float, 4.99 is stored slightly below its value, so a hundred times it falls just short
    // of 499: truncated it gives 498, rounded 499. The float for 0.99 lies slightly above, so both
    // ways give 99.
    EXPECT_EQ(StoreManager::PriceUsCents(4.99f), 498);
    EXPECT_EQ(StoreManager::PaidCents(4.99f), 499u);
    EXPECT_EQ(StoreManager::PriceUsCents(0.99f), 99);
    EXPECT_EQ(StoreManager::PaidCents(0.99f), 99u);
    EXPECT_EQ(StoreManager::PaidCents(0.125f), 12u) << "12.5 goes to the even 12";
    // About 13.5, which goes up to the even 14, while the 12.5 above goes down to the even 12.
    EXPECT_EQ(StoreManager::PaidCents(0.135f), 14u);
    EXPECT_EQ(StoreManager::PaidCents(0.f), 0u);

    StartStore();
    constexpr int kBattlePass = 57;  // 4.99
    ASSERT_TRUE(Buy(kBattlePass));
    // The saved total says 499 cents while the analytics record below says 498 for the same
    // purchase. Sharing one conversion between them would break one of the two checks.
    EXPECT_EQ(Common().RevenueUSDCents(), 499u);
    const auto events = analytics.Events();
    const auto start = std::find_if(events.begin(), events.end(), [](const platform::TrackedEvent& e) {
        const auto* kind = e.properties.Get<std::string>("event_name");
        return e.name == "RevenueEvent" && kind && *kind == "REVENUE_EVENT_PURCHASE_START";
    });
    ASSERT_NE(start, events.end());
    EXPECT_EQ(*start->properties.Get<std::int32_t>("PriceUs"), 498);
    EXPECT_EQ(*start->properties.Get<std::string>("ProductID"), "com.quorvix.pantrova.battlepass1");
    EXPECT_EQ(*start->properties.Get<std::string>("Placement"), "Lobby");
}

// The history is keyed by whole seconds. The test's clock stays within one second over the three
// purchases, so a taken key has to move on to the next free one; otherwise a later purchase would
// overwrite an earlier one.
TEST_F(StoreTest, PurchasesWithinOneSecondTakeThatSecondAndTheNext) {
    StartStore();
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(Buy(kGems1Id));
    const std::int64_t now = static_cast<std::int64_t>(clock.UtcNowMs() / 1000);
    EXPECT_EQ(Common().PurchaseHistory().Keys(), (std::vector<std::int64_t>{now, now + 1, now + 2}));
    for (const std::string& id : Common().PurchaseHistory().Values()) EXPECT_EQ(id, kGems1);
    EXPECT_EQ(Common().RevenueUSDCents(), 3 * 99u);
}

TEST_F(StoreTest, PricesSubscriptionsAndTheRemovalOfAds) {
    StartStore();
    EXPECT_EQ(store->GetProductPrice(Row(kGems1Id)), "$0.99") << "the store's price text";
    // SetUp gives a listing to gems1 and gems4 only, so the product of row 2 is known to the store
    // but has no price text.
    EXPECT_EQ(store->GetProductPrice(Row(2)), "$1.99") << "no price text from the store: the table's";
    EXPECT_TRUE(log.Contains("IAP: get product price, price is empty, return the shop price."));
    // Here the store does not know the product at all, which is the other way to the table's
    // price. The number is written without padding: 2.5 becomes "$2.5", not "$2.50".
    vexa::ShopConfig unsold;
    unsold.Product_id = "com.quorvix.pantrova.nothing";
    unsold.Price = 2.5f;
    EXPECT_EQ(store->GetProductPrice(unsold), "$2.5");
    EXPECT_TRUE(log.Contains("IAP: get product price, product null, shop_config.Price = 2.5"));

    EXPECT_FALSE(store->IsRemoveAds());
    ASSERT_TRUE(Buy(7));  // no ads, a non-consumable
    EXPECT_TRUE(store->IsRemoveAds());
    EXPECT_TRUE(store->HistoryContainsId("com.quorvix.pantrova.noads"));
    EXPECT_FALSE(store->HistoryContainsId(kGems1));

    EXPECT_FALSE(store->IsMembershipSubscribed());
    ASSERT_TRUE(Buy(8));  // the weekly membership, a subscription that grants nothing by itself
    EXPECT_EQ(reported, (std::vector<int>{7, 8}));
    EXPECT_TRUE(store->IsSubscribedForProductId(StoreManager::WeeklyMemberShipProductId));
    EXPECT_TRUE(store->IsMembershipSubscribed());
    EXPECT_FALSE(store->IsSubscribedTo(nullptr));
    // Eight days in milliseconds, one more than the week that was bought.
    clock.Advance(8ull * 24 * 3600 * 1000);
    EXPECT_FALSE(store->IsMembershipSubscribed()) << "a week has run out";
}

// The store window's entry points: outside the lobby and the battle pass an open starter pack is
// offered instead.
class OpenStarterPack : public LobbyActivityState, public LobbyActivities {
public:
    bool open = false;
    // The names asked for, in order and with repeats, so that two offers can be told from one.
    std::vector<std::string> opened;
    bool IsOpen(const std::string& name) override { return open && name == activity_names::kStarterPack; }
    // Records the request and answers true; the callback it is handed is not called.
    bool OpenMainWindow(const std::string& name, std::function<void(bool)>) override {
        opened.push_back(name);
        return true;
    }
};

TEST_F(StoreTest, TheStoreIsOpenedOrTheStarterPackOfferedInstead) {
    StartStore();
    // Declared before the two installations, so it is destroyed after them, and both services are
    // answered by this one object.
    OpenStarterPack pack;
    auto state = services.Install<LobbyActivityState>(pack);
    auto windows = services.Install<LobbyActivities>(pack);
    pack.open = true;
    store->OpenStoreWindow(RevenuePlacement::Lobby, StorePageType::Breviary, StoreFocusType::None);
    // The window is already open from the call before, so this call has to pass its new placement
    // to the open window.
    store->OpenStoreWindow(RevenuePlacement::BattlePass, StorePageType::Whole, StoreFocusType::Diamond);
    EXPECT_TRUE(pack.opened.empty());
    StoreWindow* opened = Window<StoreWindow>();
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->Placement(), RevenuePlacement::BattlePass) << "opened again by the second call";
    opened->Close();
    RunFrames(2);
    store->OpenStoreWindow(RevenuePlacement::TopUI, StorePageType::Breviary, StoreFocusType::Diamond);
    // The shortcut for diamonds takes the same decision, so the pack is offered a second time and
    // no store window opens.
    store->OpenStoreForDiamonds();
    EXPECT_EQ(pack.opened, (std::vector<std::string>{"StarterPackActivity", "StarterPackActivity"}));
    // With no pack open, the same TopUI call as before falls through to the store window, and the
    // list of offers stays at two.
    pack.open = false;
    store->OpenStoreWindow(RevenuePlacement::TopUI, StorePageType::Breviary, StoreFocusType::Diamond);
    EXPECT_EQ(pack.opened.size(), 2u);
    ASSERT_NE(Window<StoreWindow>(), nullptr);
    EXPECT_EQ(Window<StoreWindow>()->Placement(), RevenuePlacement::TopUI);
    EXPECT_TRUE(store->HasStoreWindow());
}

}  // namespace
}  // namespace game::testing

namespace game::testing {
namespace {

// A platform store that hands over, once initialised, a purchase of a product the shop table does
// not have (a product of a later table, say); it counts the confirmations asked of it.
class RetiredProductStore final : public platform::PurchaseStore,
                                  public platform::StoreController,
                                  public platform::StoreExtensions {
public:
    platform::Product product{"com.quorvix.pantrova.retired",
                              platform::ProductKind::Consumable,
                              true,
                              "{\"Store\":\"DesktopStore\"}",
                              "QBD.retired-00001",
                              {}};
    platform::StoreListener* listener = nullptr;
    bool due = false;
    int confirms = 0;
    // Empty until the purchase has been handed over, so the test can tell a missing delivery from
    // a Pending answer.
    std::optional<platform::PurchaseProcessingResult> answer;

    void Initialize(const platform::ProductCatalogue&, platform::StoreListener& l) override {
        listener = &l;
        // Initialisation is only noted here and answered in the next Poll, so the listener is not
        // called back from inside its own Initialize call.
        due = true;
    }
    void RemoveListener(const platform::StoreListener& l) override {
        if (listener == &l) listener = nullptr;
    }
    platform::SubscriptionInfo GetSubscriptionInfo(const platform::Product&) const override { return {}; }
    void Poll() override {
        if (!due || !listener) return;
        // Cleared before the callbacks, so the purchase is delivered once per initialisation.
        // OnInitialized comes first because the listener gets its controller there.
        due = false;
        listener->OnInitialized(*this, *this);
        answer = listener->ProcessPurchase(product);
    }
    const platform::Product* FindProduct(std::string_view id) const override {
        return id == product.id ? &product : nullptr;
    }
    void InitiatePurchase(const platform::Product&) override {}
    void ConfirmPendingPurchase(const platform::Product&) override { ++confirms; }
    void RestoreTransactions(std::function<void(bool)> on_result) override { on_result(true); }
};

TEST_F(StoreTest, APurchaseOfAProductTheTableLacksIsLeftWithTheStore) {
    RetiredProductStore retired;
    platform::ScopedPurchaseStore scope(retired);
    StartStore();
    Finish();
    ASSERT_TRUE(retired.answer);
    EXPECT_EQ(*retired.answer, platform::PurchaseProcessingResult::Pending);
    EXPECT_EQ(retired.confirms, 0) << "not used up: a later table may grant it";
    EXPECT_TRUE(log.Contains("IAP: there is no product with id com.quorvix.pantrova.retired"));
    EXPECT_EQ(Sent("CVerifyPayment"), 0);
    EXPECT_TRUE(reported.empty());
    // The scripted store is a local, gone before TearDown runs. Stopping here lets the manager
    // take leave of a store that still exists; TearDown's own StopStore then finds a null pointer
    // and returns.
    StopStore();
}

}  // namespace
}  // namespace game::testing

namespace game::testing {
namespace {

// A platform store whose products the test rebuilds at new addresses and initialises again at will,
// the receipts and the subscriptions' states set by hand: what the membership's answer is read from.
class ReinitialisingStore final : public platform::PurchaseStore,
                                  public platform::StoreController,
                                  public platform::StoreExtensions {
public:
    // The position in this list is also the index into the states, so the two arrays have to keep
    // the same order.
    static constexpr std::array<std::string_view, 3> kIds = {StoreManager::WeeklyMemberShipProductId,
                                                             StoreManager::MonthlyMemberShipProductId,
                                                             StoreManager::YearlyMemberShipProductId};
    // The three flags take effect at different times: listed at the next Reinitialise, receipt at
    // once when set through SetReceipt, and subscribed whenever the subscription is asked about.
    struct State {
        bool listed = true;
        bool receipt = false;
        bool subscribed = false;
    };
    std::array<State, 3> states;
    platform::StoreListener* listener = nullptr;
    bool due = false;

    // The products made anew from the states (the old ones freed), handed over in the next poll.
    void Reinitialise() {
        products.clear();
        for (std::size_t i = 0; i < kIds.size(); ++i) {
            if (!states[i].listed) continue;
            auto product = std::make_unique<platform::Product>();
            product->id = std::string(kIds[i]);
            product->kind = platform::ProductKind::Subscription;
            product->available_to_purchase = true;
            if (states[i].receipt) product->receipt = "receipt of " + product->id;
            products.push_back(std::move(product));
        }
        due = true;
    }
    // A receipt given or taken in place, as a delivery or a confirmation does.
    void SetReceipt(std::size_t i, bool receipt) {
        // The state is changed along with the product, so the receipt survives the next
        // Reinitialise. For a product that is not listed, the state is all that changes until
        // then.
        states[i].receipt = receipt;
        for (auto& product : products)
            if (product->id == kIds[i]) product->receipt = receipt ? "receipt of " + product->id : "";
    }

    void Initialize(const platform::ProductCatalogue&, platform::StoreListener& l) override {
        listener = &l;
        Reinitialise();
    }
    void RemoveListener(const platform::StoreListener& l) override {
        if (listener == &l) listener = nullptr;
    }
    platform::SubscriptionInfo GetSubscriptionInfo(const platform::Product& product) const override {
        for (std::size_t i = 0; i < kIds.size(); ++i)
            if (product.id == kIds[i]) return {states[i].subscribed, 0};
        return {};
    }
    void Poll() override {
        if (!due || !listener) return;
        due = false;
        listener->OnInitialized(*this, *this);
    }
    const platform::Product* FindProduct(std::string_view id) const override {
        for (const auto& product : products)
            if (product->id == id) return product.get();
        return nullptr;
    }
    void InitiatePurchase(const platform::Product&) override {}
    void ConfirmPendingPurchase(const platform::Product&) override {}
    void RestoreTransactions(std::function<void(bool)> on_result) override { on_result(true); }

private:
    // Held by pointer so that a product keeps its address while the vector grows; addresses given
    // out by FindProduct hold until Reinitialise clears the list.
    std::vector<std::unique_ptr<platform::Product>> products;
};

// The membership's answer, kept products and all, is the one that asking the store for each of its
// products gives, through seeded receipts, subscriptions that start and run out, products left out of
// the store and initialisations that make every product anew.
TEST_F(StoreTest, TheMembershipFollowsEverySeededReceiptSubscriptionAndInitialisation) {
    ReinitialisingStore scripted;
    platform::ScopedPurchaseStore scope(scripted);
    StartStore();
    ASSERT_TRUE(store->IsInitialized());
    // The reference answer: it asks the manager for each product by id, whereas
    // IsMembershipSubscribed may rely on products it has kept. The two have to agree after every
    // step.
    const auto asked = [&] {
        bool any = false;
        for (std::string_view id : ReinitialisingStore::kIds)
            any = any || store->IsSubscribedForProductId(id);
        return any;
    };
    // The seed is fixed and the generator's sequence is set by the C++ standard, so the walk is
    // the same on each run. Plain remainders are used because the library's distributions may
    // differ between implementations.
    std::mt19937 random(59);
    int subscribed_steps = 0;
    int reinitialisations = 0;
    for (int step = 0; step < 300; ++step) {
        SCOPED_TRACE(step);
        const std::size_t i = random() % 3;
        // Two of the five outcomes flip a receipt, and one each flips a subscription, flips a
        // listing or makes the products anew. Over 300 steps that is about 60 initialisations,
        // well above the 30 required at the end.
        switch (random() % 5) {
            case 0:
            case 1:
                scripted.SetReceipt(i, !scripted.states[i].receipt);
                break;
            case 2:
                scripted.states[i].subscribed = !scripted.states[i].subscribed;
                break;
            case 3:
                scripted.states[i].listed = !scripted.states[i].listed;
                break;
            default:
                scripted.Reinitialise();
                // Follows at once because Reinitialise has already freed the old products: the new
                // ones have to be handed over before the membership is asked about again.
                RunFrames(1);
                ++reinitialisations;
                break;
        }
        const bool expected = asked();
        EXPECT_EQ(store->IsMembershipSubscribed(), expected);
        subscribed_steps += expected;
    }
    // The walk went through both answers many times and made the products anew often.
    EXPECT_GT(subscribed_steps, 50);
    EXPECT_LT(subscribed_steps, 250);
    EXPECT_GT(reinitialisations, 30);
    StopStore();  // while the scripted store lives
}

}  // namespace
}  // namespace game::testing
