/*
 * Runs DesktopPurchaseStore over a temporary folder and compares what a recording listener hears
 * with what was asked for. Requests made through the controller or extensions are answered on a
 * later Poll, so the tests alternate a request with a Poll and then read the listener's log.
 * Purchases live in the folder, and a restart is played by destroying one store and starting
 * another over the same folder. The listener keeps raw pointers handed over at initialisation,
 * which makes the order Initialize, Poll, then buy necessary. Time comes from a manual clock, so a
 * subscription runs out when a test moves it.
 */
#include "platform/desktop_purchase_store.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/purchase_receipt.h"

namespace {

using platform::DesktopPurchaseStore;
using platform::ProductKind;
using platform::PurchaseDialogueAnswer;
using platform::PurchaseFailureReason;
using platform::PurchaseProcessingResult;

constexpr const char* kKey = "receipt-key";
constexpr const char* kGems = "com.example.gems1";
constexpr const char* kNoAds = "com.example.noads";
constexpr const char* kMember = "com.example.membership";

// Writes down every call of the store, and answers purchases as told.
class RecordingListener final : public platform::StoreListener {
public:
    // The addresses are kept after the callback returns, and tests reach the store through them.
    // They may be used only while that store lives; in the tests the listener is declared before
    // the store and so outlives it.
    void OnInitialized(platform::StoreController& c, platform::StoreExtensions& e) override {
        controller = &c;
        extensions = &e;
        calls.push_back("initialized");
    }
    void OnInitializeFailed(platform::InitializationFailureReason reason,
                            const std::optional<std::string>& message) override {
        // A missing message is written as "(none)", which keeps it apart from a message that is
        // present but empty.
        calls.push_back("init failed " + std::string(ToString(reason)) + " " + message.value_or("(none)"));
    }
    PurchaseProcessingResult ProcessPurchase(const platform::Product& product) override {
        calls.push_back("purchase " + product.id);
        // Kept as a copy, so the receipt and transaction id stay as they were at delivery even
        // after the purchase is confirmed or the store is gone.
        delivered.push_back(product);
        // The answer steers the store: Pending leaves the purchase to be confirmed later, Complete
        // finishes it without a separate confirmation.
        return answer;
    }
    void OnPurchaseFailed(const platform::Product& product, PurchaseFailureReason reason) override {
        calls.push_back("failed " + product.id + " " + std::string(ToString(reason)));
    }
    void OnPurchaseDeferred(const platform::Product& product) override {
        calls.push_back("deferred " + product.id);
    }
    // One log for the different callbacks, in order of arrival, so that comparing it checks order
    // and repetition as well as content.
    std::vector<std::string> calls;
    std::vector<platform::Product> delivered;
    // Null until a Poll has reported a successful initialisation. Buy and the tests dereference it
    // unchecked, so they must come after that.
    platform::StoreController* controller = nullptr;
    platform::StoreExtensions* extensions = nullptr;
    // Pending by default, so a purchase stays in the store until a test confirms it.
    PurchaseProcessingResult answer = PurchaseProcessingResult::Pending;
};

// GoogleTest builds a new fixture object for each test, so folder, catalogue and clock are not
// shared between tests, while stores within one test share them on purpose.
class DesktopStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and a random number keep test processes that run side by side out of each
        // other's folders. The path is only named here; nothing is created yet.
        folder =
            std::filesystem::path(::testing::TempDir()) /
            ("purchase-store-" + std::to_string(::getpid()) + "-" + std::to_string(std::random_device{}()));
        catalogue.AddProduct(kGems, ProductKind::Consumable);
        catalogue.AddProduct(kNoAds, ProductKind::NonConsumable);
        catalogue.AddProduct(kMember, ProductKind::Subscription);
    }
    void TearDown() override {
        std::error_code ec;
        // The error_code overload reports failure without throwing, and a folder that does not
        // exist counts as nothing removed. That allows a call before a store has written anything.
        std::filesystem::remove_all(folder, ec);
    }
    DesktopPurchaseStore::Settings Settings() const {
        DesktopPurchaseStore::Settings settings;
        settings.folder = folder.string();
        settings.receipt_key = kKey;
        // Only the gems get a listing. The other two products stay without one, which the first
        // test uses to check the price text of an unlisted price.
        settings.listing[kGems] = {"$0.99", "0.99", "USD", "Gems", "A few gems"};
        return settings;
    }
    // A store over the folder, initialised for `listener` by its first Poll.
    std::unique_ptr<DesktopPurchaseStore> Start(RecordingListener& listener,
                                                std::optional<DesktopPurchaseStore::Settings> settings = {}) {
        // Without settings of its own a test gets the fixture's defaults, built afresh, so changes
        // made to one store's settings do not reach the next store.
        auto store = std::make_unique<DesktopPurchaseStore>(settings ? *settings : Settings());
        store->Initialize(catalogue, listener);
        // This one Poll reports the initialisation and also delivers purchases left unconfirmed by
        // an earlier run, so the log may already hold more than "initialized".
        store->Poll();
        return store;
    }
    // Asks for the product and polls once, which is enough for the dialogue's answer or a refusal
    // to reach the log. FindProduct's result is dereferenced unchecked, so `id` must be a product
    // this store knows.
    void Buy(DesktopPurchaseStore& store, RecordingListener& listener, const char* id) {
        listener.controller->InitiatePurchase(*listener.controller->FindProduct(id));
        store.Poll();
    }

    std::filesystem::path folder;
    platform::ProductCatalogue catalogue;
    // Starts at a fixed time and stands still until advanced, so purchase times can be compared
    // exactly.
    platform::ManualClock clock{1'700'000'000'000ull};
    // Must be declared after `clock`: members are built in order and destroyed in reverse, so the
    // clock exists for as long as this object refers to it.
    platform::ScopedClock scoped_clock{clock};
};

TEST_F(DesktopStoreTest, InitialisesOnceOnALaterPollWithItsCollection) {
    RecordingListener listener;
    DesktopPurchaseStore::Settings settings = Settings();
    // The two settings differ in effect: an unlisted product is not found at all, while an
    // unavailable one is found but cannot be purchased.
    settings.unlisted = {kMember};
    settings.unavailable = {kNoAds};
    DesktopPurchaseStore store(settings);
    store.Initialize(catalogue, listener);
    EXPECT_TRUE(listener.calls.empty()) << "nothing from inside the call";
    store.Poll();
    // The second Poll would add another entry if the initialisation were reported more than once.
    store.Poll();
    EXPECT_EQ(listener.calls, std::vector<std::string>{"initialized"});
    const platform::Product* gems = listener.controller->FindProduct(kGems);
    ASSERT_TRUE(gems);
    EXPECT_TRUE(gems->available_to_purchase);
    EXPECT_FALSE(gems->HasReceipt());
    EXPECT_EQ(gems->metadata.localized_price_string, "$0.99");
    EXPECT_EQ(gems->metadata.localized_price, "0.99");
    const platform::Product* no_ads = listener.controller->FindProduct(kNoAds);
    ASSERT_TRUE(no_ads);
    EXPECT_FALSE(no_ads->available_to_purchase);
    EXPECT_EQ(no_ads->metadata.localized_price_string, "") << "not listed: no price text of its own";
    EXPECT_EQ(no_ads->metadata.iso_currency_code, "USD");
    EXPECT_EQ(listener.controller->FindProduct(kMember), nullptr) << "a product the store does not know";
    EXPECT_EQ(listener.controller->FindProduct("com.example.other"), nullptr);
}

TEST_F(DesktopStoreTest, FailedInitialisationsAnswerEachCallOnce) {
    RecordingListener listener;
    DesktopPurchaseStore::Settings settings = Settings();
    // Each Initialize uses up the next entry, and once the list is empty it succeeds. Round 0
    // gives PurchasingUnavailable, round 1 AppNotKnown, round 2 "initialized".
    settings.init_failures = {{platform::InitializationFailureReason::PurchasingUnavailable, std::nullopt},
                              {platform::InitializationFailureReason::AppNotKnown, "no such app"}};
    DesktopPurchaseStore store(settings);
    for (int i = 0; i < 3; ++i) {
        store.Initialize(catalogue, listener);
        store.Poll();
        // A further Poll with nothing outstanding must add no entry, so three rounds leave exactly
        // three.
        store.Poll();
    }
    EXPECT_EQ(listener.calls,
              (std::vector<std::string>{"init failed PurchasingUnavailable (none)",
                                        "init failed AppNotKnown no such app", "initialized"}));
    // Failed attempts count too: two failures and one success make 3.
    EXPECT_EQ(store.Initializations(), 3);
}

TEST_F(DesktopStoreTest, APurchaseComesWithAReceiptTheKeyChecks) {
    RecordingListener listener;
    auto store = Start(listener);
    listener.controller->InitiatePurchase(*listener.controller->FindProduct(kGems));
    // The one entry is "initialized" from Start; the purchase has added nothing yet.
    EXPECT_EQ(listener.calls.size(), 1u) << "the dialogue answers on a later poll";
    store->Poll();
    ASSERT_EQ(listener.delivered.size(), 1u);
    const platform::Product& bought = listener.delivered[0];
    EXPECT_TRUE(bought.HasReceipt());
    EXPECT_TRUE(bought.transaction_id.starts_with("QBD.")) << bought.transaction_id;
    const auto receipt = platform::PurchaseReceipt::Read(bought.receipt, kKey);
    ASSERT_TRUE(receipt);
    EXPECT_EQ(receipt->product_id, kGems);
    EXPECT_EQ(receipt->transaction_id, bought.transaction_id);
    // Equality holds because the manual clock has not moved since the purchase.
    EXPECT_EQ(receipt->purchase_time_ms, clock.UtcNowMs());
    // The same receipt text read with a different key yields no receipt, so reading depends on the
    // key and not just on the format.
    EXPECT_FALSE(platform::PurchaseReceipt::Read(bought.receipt, "another-key"));
}

// A purchase answered pending is kept, across runs, and delivered again after every initialisation
// until it is confirmed; then it is gone.
TEST_F(DesktopStoreTest, UnconfirmedPurchasesComeAgainInTheNextRunUntilConfirmed) {
    // Carried outside the scopes, since each run's listener and its recorded products are
    // destroyed with the run.
    std::string transaction;
    {
        RecordingListener listener;
        auto store = Start(listener);
        Buy(*store, listener, kGems);
        ASSERT_EQ(listener.delivered.size(), 1u);
        transaction = listener.delivered[0].transaction_id;
    }
    // Two runs show that being delivered again does not count as a confirmation: the second still
    // gets the purchase the first left pending.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        RecordingListener listener;
        auto store = Start(listener);
        ASSERT_EQ(listener.calls, (std::vector<std::string>{"initialized", "purchase com.example.gems1"}));
        EXPECT_EQ(listener.delivered[0].transaction_id, transaction) << "the same purchase, not a new one";
        EXPECT_EQ(listener.controller->FindProduct(kGems)->transaction_id, transaction);
    }
    {
        RecordingListener listener;
        auto store = Start(listener);
        // Confirming acts at once: the two checks below pass without another Poll.
        listener.controller->ConfirmPendingPurchase(*listener.controller->FindProduct(kGems));
        EXPECT_TRUE(store->Purchases().empty()) << "a consumable confirmed is used up";
        EXPECT_FALSE(listener.controller->FindProduct(kGems)->HasReceipt());
    }
    // A last run over the same folder shows that the confirmation was stored too, and not just
    // applied in memory.
    RecordingListener listener;
    auto store = Start(listener);
    EXPECT_EQ(listener.calls, std::vector<std::string>{"initialized"});
}

TEST_F(DesktopStoreTest, APurchaseAnsweredCompleteIsConfirmedAtOnce) {
    RecordingListener listener;
    listener.answer = PurchaseProcessingResult::Complete;
    auto store = Start(listener);
    Buy(*store, listener, kGems);
    EXPECT_EQ(listener.delivered.size(), 1u);
    // The test confirms nothing itself, so the empty list comes from the Complete answer alone.
    EXPECT_TRUE(store->Purchases().empty());
}

TEST_F(DesktopStoreTest, TheDialoguesAnswerAsSet) {
    struct Case {
        const char* name;
        PurchaseDialogueAnswer answer;
        std::string last_call;
    };
    // An empty answer buys, and a Fail without a reason reports PaymentDeclined.
    const Case cases[] = {
        {"buy", {}, "purchase com.example.gems1"},
        {"cancel", {PurchaseDialogueAnswer::Kind::Cancel}, "failed com.example.gems1 UserCancelled"},
        {"declined", {PurchaseDialogueAnswer::Kind::Fail}, "failed com.example.gems1 PaymentDeclined"},
        {"fail with a reason",
         {PurchaseDialogueAnswer::Kind::Fail, PurchaseFailureReason::SignatureInvalid},
         "failed com.example.gems1 SignatureInvalid"},
        {"pending", {PurchaseDialogueAnswer::Kind::Pending}, "deferred com.example.gems1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp runs once per test, so the cases share one folder. Without this wipe, the purchase
        // left pending by "buy" would still be there for the cases after it. The previous store is
        // already destroyed at this point.
        TearDown();
        RecordingListener listener;
        DesktopPurchaseStore::Settings settings = Settings();
        settings.answer = c.answer;
        auto store = Start(listener, settings);
        Buy(*store, listener, kGems);
        EXPECT_EQ(store->DialoguesOpened(), 1);
        // Only the last entry is compared, because "initialized" comes before it.
        EXPECT_EQ(listener.calls.back(), c.last_call);
    }
}

// A payment that waits comes through once it completes, in this run or a later one; meanwhile the
// product cannot be bought again.
TEST_F(DesktopStoreTest, AWaitingPaymentIsDeliveredOnceItCompletes) {
    DesktopPurchaseStore::Settings settings = Settings();
    settings.answer.kind = PurchaseDialogueAnswer::Kind::Pending;
    {
        RecordingListener listener;
        auto store = Start(listener, settings);
        Buy(*store, listener, kGems);
        // The first purchase still waits for its payment, so the second is refused instead of
        // being queued beside it.
        Buy(*store, listener, kGems);
        EXPECT_EQ(listener.calls.back(), "failed com.example.gems1 ExistingPurchasePending");
        EXPECT_TRUE(listener.delivered.empty());
    }
    RecordingListener listener;
    auto store = Start(listener, settings);
    EXPECT_TRUE(listener.delivered.empty()) << "still waiting after a restart";
    // Only marks the waiting payments as completed; the listener hears of them from the next Poll.
    store->CompleteAwaitingPayments();
    EXPECT_TRUE(listener.delivered.empty()) << "on the next poll";
    store->Poll();
    ASSERT_EQ(listener.delivered.size(), 1u);
    EXPECT_TRUE(platform::PurchaseReceipt::Read(listener.delivered[0].receipt, kKey));
}

TEST_F(DesktopStoreTest, ARestoreDeliversTheUnconfirmedPurchasesThenReports) {
    RecordingListener listener;
    auto store = Start(listener);
    Buy(*store, listener, kGems);
    std::vector<bool> results;
    listener.extensions->RestoreTransactions([&](bool ok) {
        results.push_back(ok);
        listener.calls.push_back("restored");
    });
    EXPECT_TRUE(results.empty());
    store->Poll();
    EXPECT_EQ(results, std::vector<bool>{true});
    // The log holds initialized, purchase, purchase, restored. Its last two entries show that the
    // purchase is delivered again before the restore reports its result.
    EXPECT_EQ(std::vector<std::string>(listener.calls.end() - 2, listener.calls.end()),
              (std::vector<std::string>{"purchase com.example.gems1", "restored"}));
    // Two deliveries of one purchase: the original, answered Pending, and the one from the
    // restore.
    EXPECT_EQ(listener.delivered.size(), 2u);

    // Changes the settings of the running store, so the next restore sees the failure without a
    // restart.
    store->GetSettings().restore_fails = true;
    listener.extensions->RestoreTransactions([&](bool ok) { results.push_back(ok); });
    store->Poll();
    EXPECT_EQ(results, (std::vector<bool>{true, false}));
    EXPECT_EQ(listener.delivered.size(), 2u) << "a failed restore delivers nothing";
}

// An owned product keeps its receipt; a non-consumable is not sold twice, a subscription not while
// it runs.
TEST_F(DesktopStoreTest, OwnedProductsKeepTheirReceiptAndSubscriptionsRunOut) {
    {
        RecordingListener listener;
        auto store = Start(listener);
        Buy(*store, listener, kNoAds);
        Buy(*store, listener, kMember);
        ASSERT_EQ(listener.delivered.size(), 2u);
        // Confirming ends the pending state but, unlike with a consumable, leaves the product
        // owned with its receipt.
        listener.controller->ConfirmPendingPurchase(*listener.controller->FindProduct(kNoAds));
        listener.controller->ConfirmPendingPurchase(*listener.controller->FindProduct(kMember));
    }
    RecordingListener listener;
    auto store = Start(listener);
    EXPECT_EQ(listener.calls, std::vector<std::string>{"initialized"}) << "owned, not pending";
    const platform::Product* no_ads = listener.controller->FindProduct(kNoAds);
    // This pointer is read again after the clock moves and after a new purchase, so the test
    // relies on the store updating its product in place.
    const platform::Product* member = listener.controller->FindProduct(kMember);
    EXPECT_TRUE(no_ads->HasReceipt());
    EXPECT_TRUE(member->HasReceipt());
    Buy(*store, listener, kNoAds);
    EXPECT_EQ(listener.calls.back(), "failed com.example.noads DuplicateTransaction");
    EXPECT_TRUE(store->GetSubscriptionInfo(*member).is_subscribed);
    // Owned, but not a subscription, so the answer is no.
    EXPECT_FALSE(store->GetSubscriptionInfo(*no_ads).is_subscribed);
    Buy(*store, listener, kMember);
    EXPECT_EQ(listener.calls.back(), "failed com.example.membership DuplicateTransaction");

    // Seven days in milliseconds, 604,800,000. The test needs the subscription to be over by then
    // and does not pin down its exact length.
    clock.Advance(7ull * 24 * 3600 * 1000);
    EXPECT_FALSE(store->GetSubscriptionInfo(*member).is_subscribed) << "a week later";
    Buy(*store, listener, kMember);
    EXPECT_EQ(listener.calls.back(), "purchase com.example.membership") << "bought anew once run out";
    EXPECT_TRUE(store->GetSubscriptionInfo(*member).is_subscribed);
}

TEST_F(DesktopStoreTest, TransactionIdsAreNeverGivenTwice) {
    std::set<std::string> seen;
    for (int run = 0; run < 3; ++run) {
        RecordingListener listener;
        // Complete frees the product at once; with Pending the second purchase of a run would meet
        // the unconfirmed first.
        listener.answer = PurchaseProcessingResult::Complete;
        auto store = Start(listener);
        Buy(*store, listener, kGems);
        Buy(*store, listener, kGems);
        // insert reports false for an id already in the set, which outlives the runs, so repeats
        // across restarts are caught as well.
        for (const platform::Product& p : listener.delivered)
            EXPECT_TRUE(seen.insert(p.transaction_id).second);
    }
    // Three runs of two purchases make 6, which also fails if a delivery went missing.
    EXPECT_EQ(seen.size(), 6u);
}

TEST_F(DesktopStoreTest, AnUnreadableFileIsKeptAsideNotOverwritten) {
    // No store has run yet, so the test makes the folder itself before planting a file that is not
    // valid JSON.
    std::filesystem::create_directories(folder);
    std::ofstream(folder / DesktopPurchaseStore::FileName) << "{not json";
    RecordingListener listener;
    auto store = Start(listener);
    EXPECT_FALSE(store->LastError().empty());
    EXPECT_TRUE(
        std::filesystem::exists(folder / (std::string(DesktopPurchaseStore::FileName) + ".unreadable")));
    // The broken file does not stop the initialisation; the store starts with no purchases to
    // deliver.
    EXPECT_EQ(listener.calls, std::vector<std::string>{"initialized"});
}

TEST_F(DesktopStoreTest, NothingReachesARemovedListener) {
    RecordingListener listener;
    auto store = Start(listener);
    listener.controller->InitiatePurchase(*listener.controller->FindProduct(kGems));
    // Removed between the request and the Poll that would have answered it, so the purchase is
    // already under way when the listener goes.
    store->RemoveListener(listener);
    store->Poll();
    EXPECT_TRUE(listener.delivered.empty());
}

TEST(PurchaseDialogueAnswer, ParsesTheOptionsForms) {
    using Kind = PurchaseDialogueAnswer::Kind;
    // Parse returns an optional; comparing it with a plain value also fails if it came back empty.
    EXPECT_EQ(PurchaseDialogueAnswer::Parse("buy"), PurchaseDialogueAnswer{});
    EXPECT_EQ(PurchaseDialogueAnswer::Parse("cancel")->kind, Kind::Cancel);
    EXPECT_EQ(PurchaseDialogueAnswer::Parse("pending")->kind, Kind::Pending);
    EXPECT_EQ(PurchaseDialogueAnswer::Parse("fail"), (PurchaseDialogueAnswer{Kind::Fail}));
    EXPECT_EQ(PurchaseDialogueAnswer::Parse("fail:ProductUnavailable"),
              (PurchaseDialogueAnswer{Kind::Fail, PurchaseFailureReason::ProductUnavailable}));
    // Names are case-sensitive, and a colon after "fail" must be followed by a known reason.
    for (const char* bad : {"", "Buy", "fail:", "fail:Nope", "pay"})
        EXPECT_FALSE(PurchaseDialogueAnswer::Parse(bad)) << bad;
}

}  // namespace
