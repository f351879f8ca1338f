// The whole game buying from the desktop store against the local game server, and a run killed in
// the middle of a purchase.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "app/tests/account_startup_test.h"
#include "build_settings/game_server.h"
#include "framework/gamedata/common_storage.h"
#include "game/model/services/monetisation_services.h"
#include "game/model/zarn_currency_manager.h"
#include "game/store/store_manager.h"
#include "platform/desktop_purchase_store.h"

namespace game::testing {
namespace {

// The run's purchase store as the program has it, except that the confirmation of a purchase never
// reaches it: the program is killed at that instant.
class KilledAtTheConfirmation final : public platform::PurchaseStore,
                                      public platform::StoreListener,
                                      public platform::StoreController,
                                      public platform::StoreExtensions {
public:
    explicit KilledAtTheConfirmation(platform::PurchaseStore& store) : _store(store) {}
    bool killed = false;

    void Initialize(const platform::ProductCatalogue& catalogue, platform::StoreListener& listener) override {
        _game = &listener;
        _store.Initialize(catalogue, *this);
    }
    void RemoveListener(const platform::StoreListener& listener) override {
        if (_game != &listener) return;
        _game = nullptr;
        _store.RemoveListener(*this);
    }
    platform::SubscriptionInfo GetSubscriptionInfo(const platform::Product& product) const override {
        return _store.GetSubscriptionInfo(product);
    }
    void Poll() override { _store.Poll(); }

    void OnInitialized(platform::StoreController& controller,
                       platform::StoreExtensions& extensions) override {
        _controller = &controller;
        _extensions = &extensions;
        if (_game) _game->OnInitialized(*this, *this);
    }
    void OnInitializeFailed(platform::InitializationFailureReason reason,
                            const std::optional<std::string>& message) override {
        if (_game) _game->OnInitializeFailed(reason, message);
    }
    platform::PurchaseProcessingResult ProcessPurchase(const platform::Product& product) override {
        return _game ? _game->ProcessPurchase(product) : platform::PurchaseProcessingResult::Pending;
    }
    void OnPurchaseFailed(const platform::Product& product, platform::PurchaseFailureReason reason) override {
        if (_game) _game->OnPurchaseFailed(product, reason);
    }

    const platform::Product* FindProduct(std::string_view id) const override {
        return _controller->FindProduct(id);
    }
    void InitiatePurchase(const platform::Product& product) override {
        _controller->InitiatePurchase(product);
    }
    void ConfirmPendingPurchase(const platform::Product&) override { killed = true; }
    void RestoreTransactions(std::function<void(bool)> on_result) override {
        _extensions->RestoreTransactions(std::move(on_result));
    }

private:
    platform::PurchaseStore& _store;
    platform::StoreListener* _game = nullptr;
    platform::StoreController* _controller = nullptr;
    platform::StoreExtensions* _extensions = nullptr;
};

class StorePurchaseRun : public AccountStartUpTest {
protected:
    static StoreManager* Store(GameProcess& run) { return run.Subsystem<StoreManager>(); }
    static int Diamonds(GameProcess& run) { return Zarn(run)->Currency()->Diamond(); }
    static int Unconfirmed(platform::DesktopPurchaseStore& store) {
        int count = 0;
        for (const auto& p : store.Purchases())
            count += p.state == platform::DesktopPurchaseStore::Purchase::State::Unconfirmed;
        return count;
    }
    // A started run whose store has initialised.
    bool Ready(GameProcess& run) {
        return Started(run) && Until(run, [&] { return Store(run) && Store(run)->IsInitialized(); });
    }
};

constexpr int kGems = 1;  // 60 diamonds

TEST_F(StorePurchaseRun, TheProgramSellsThroughTheGameServer) {
    auto run = Start("device");
    ASSERT_TRUE(Ready(*run));
    EXPECT_EQ(&run->GetGame().HostedServices().Get<StoreService>(), Store(*run));
    const int diamonds = Diamonds(*run);
    ASSERT_TRUE(Store(*run)->Purchase(kGems, MakeRevenueParam(RevenuePlacement::Lobby, kGems)));
    ASSERT_TRUE(
        Until(*run, [&] { return Requests("/api/game/payment/fullfill") == 1 && !run->WaitsOnNetwork(); }));
    EXPECT_EQ(Diamonds(*run), diamonds + 60);
    EXPECT_EQ(Unconfirmed(run->Purchases().Store()), 0);
}

// Killed after the grant and before the store heard of the confirmation: the next run finds the
// grant on disk, is handed the purchase again, verifies and confirms it, and grants nothing more.
TEST_F(StorePurchaseRun, AKillBetweenTheGrantAndTheConfirmationGrantsOnce) {
    std::unique_ptr<platform::DesktopPurchaseStore> desktop;
    std::unique_ptr<KilledAtTheConfirmation> killer;
    int diamonds = 0;
    {
        auto run = Start("device", [&](engine::Engine& engine) {
            platform::DesktopPurchaseStore::Settings settings;
            settings.folder = engine.GetApplication().persistent_data_path;
            settings.receipt_key = std::string(build_settings::StoreReceiptKey);
            desktop = std::make_unique<platform::DesktopPurchaseStore>(settings);
            killer = std::make_unique<KilledAtTheConfirmation>(*desktop);
            platform::SetCurrentPurchaseStore(killer.get());
        });
        ASSERT_TRUE(Ready(*run));
        diamonds = Diamonds(*run);
        ASSERT_TRUE(Store(*run)->Purchase(kGems, MakeRevenueParam(RevenuePlacement::Lobby, kGems)));
        ASSERT_TRUE(Until(*run, [&] { return killer->killed; }));
        EXPECT_EQ(Diamonds(*run), diamonds + 60) << "granted in this run";
    }  // the kill: nothing of this run is written after the confirmation was asked for
    ASSERT_EQ(Unconfirmed(*desktop), 1) << "the store never heard of the confirmation";
    const std::string transaction = desktop->Purchases()[0].transaction_id;
    killer.reset();
    platform::SetCurrentPurchaseStore(nullptr);
    desktop.reset();

    auto run = Start("device");
    ASSERT_TRUE(Until(*run, [&] { return Store(*run) != nullptr; }));
    EXPECT_EQ(Diamonds(*run), diamonds + 60) << "the grant was on disk before the confirmation";
    EXPECT_EQ(Account(*run)->Storage()->GrantedPurchases().Count(), 1);
    ASSERT_TRUE(Ready(*run));
    ASSERT_TRUE(
        Until(*run, [&] { return Unconfirmed(run->Purchases().Store()) == 0 && !run->WaitsOnNetwork(); }));
    run->RunFrames(30);
    EXPECT_EQ(Diamonds(*run), diamonds + 60) << "granted exactly once";
    EXPECT_EQ(Account(*run)->Storage()->GrantedPurchases().Count(), 1);
    const auto payment = server->Store().PaymentByTransaction(transaction);
    ASSERT_TRUE(payment);
    EXPECT_EQ(payment->status, tools::ServerStore::Payment::Status::Fulfilled);
}

}  // namespace
}  // namespace game::testing
