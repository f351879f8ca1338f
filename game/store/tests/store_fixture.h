#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "build_settings/game_server.h"
#include "engine/rect_transform.h"
#include "engine/ui_input.h"
#include "framework/analytics/revenue_param.h"
#include "framework/gamedata/common_storage.h"
#include "framework/gamedata/cook_storage.h"
#include "framework/subsystem_container.h"
#include "framework/ui/waiting_window.h"
#include "game/model/services/monetisation_services.h"
#include "game/model/zarn_currency_manager.h"
#include "game/rewards/claim_reward_window.h"
#include "game/rewards/reward_components.h"
#include "game/store/store_manager.h"
#include "game/testing/account_fixture.h"
#include "platform/desktop_purchase_store.h"

namespace game::testing {

// The store as the start-up runs it: the account signed in to the local game server over real HTTPS,
// the progression over the shipped tables (replaceable through `overrides`), and the store subsystem
// buying from the desktop purchase store, whose purchases are kept in the test's folder and signed with
// the build's receipt key. A restart stops the store and makes the desktop store anew over its folder.
class StoreTest : public AccountTest {
public:
    static constexpr const char* kGems1 = "com.quorvix.pantrova.gems1";
    static constexpr const char* kGems4 = "com.quorvix.pantrova.gems4";
    static constexpr int kGems1Id = 1;  // 60 diamonds for 0.99
    static constexpr int kGems4Id = 4;  // 750 diamonds for 9.99
    using Status = tools::ServerStore::Payment::Status;

    StoreTest() { RegisterRewardComponents(); }

    void SetUp() override {
        AccountTest::SetUp();
        store_settings.folder = (folder / "purchases").string();
        store_settings.receipt_key = std::string(build_settings::StoreReceiptKey);
        store_settings.install_id = "test-install";
        store_settings.listing[kGems1] = {"$0.99", "0.99", "USD", "Gems", "A handful of gems"};
        store_settings.listing[kGems4] = {"$9.99", "9.99", "USD", "Gems", "A chest of gems"};
        MakeDesktopStore();
    }
    void TearDown() override {
        StopStore();
        store_scope.reset();
        desktop.reset();
        AccountTest::TearDown();
    }

    // The desktop store over the test's folder, with its settings as the test has them.
    void MakeDesktopStore() {
        store_scope.reset();
        desktop = std::make_unique<platform::DesktopPurchaseStore>(store_settings);
        store_scope = std::make_unique<platform::ScopedPurchaseStore>(*desktop);
    }

    // Signs in (the first time), then starts the store and lets the platform store initialise.
    StoreManager& StartStore() {
        if (!account) {
            StartAccount();
            SignIn();
        }
        vexa::SubsystemContainer* container = framework->SubsystemContainer();
        engine.StartTask(*container, container->RegisterSubsystem<StoreManager>());
        EXPECT_TRUE(RunUntil([&] { return Started<StoreManager>(); }));
        store = container->Subsystem<StoreManager>();
        store->OnPurchaseSuccessCallback.Connect([this](const VerifiedPurchase& purchase) {
            reported.push_back(purchase.shop_config.Id);
            transactions.push_back(std::string(purchase.transaction_id));
        });
        RunUntil([&] { return store->IsInitialized(); }, 10);
        return *store;
    }
    void StopStore() {
        if (!store) return;
        vexa::SubsystemContainer* container = framework->SubsystemContainer();
        engine.StartTask(*container, container->DeregisterSubsystem<StoreManager>());
        EXPECT_TRUE(RunUntil([&] { return container->Subsystem<StoreManager>() == nullptr; }, 10));
        store = nullptr;
    }
    // The store of the next run of the game: the desktop store read again from its folder, the store
    // subsystem started again and handed every purchase left unconfirmed.
    void RestartStore() {
        StopStore();
        MakeDesktopStore();
        StartStore();
        Finish();
    }

    // Until the purchase's exchanges with the server are over, and a few frames after.
    void Finish() {
        for (int i = 0; i < 3; ++i) Idle();
    }
    // A purchase of the row as the store's cells start one, run to its end.
    bool Buy(int shop_config_id, const vexa::ActivityParam* activity = nullptr) {
        const bool started = store->Purchase(
            shop_config_id, MakeRevenueParam(RevenuePlacement::Lobby, shop_config_id, activity));
        Finish();
        return started;
    }

    // A player's tap at the node's place on the screen, past the buttons' debounce; cells made from
    // one template share their names, so a path could not tell them apart.
    void TapIn(const vexa::BaseUI& owner, const std::string& path) {
        engine::Object* node = owner.GetObject().Find(path);
        ASSERT_NE(node, nullptr) << path;
        auto* rect = node->GetComponent<engine::RectTransform>();
        ASSERT_NE(rect, nullptr) << path;
        clock.Advance(300);
        input->Tap(rect->WorldRect().Center());
        RunFrames(1);
    }

    int Diamonds() { return Wallet().Diamond(); }
    const vexa::ShopConfig& Row(int id) { return *store->FindShopConfig(id); }
    int Granted() { return Common().GrantedPurchases().Count(); }
    // The purchases the store keeps that wait for the game's confirmation.
    int Unconfirmed() {
        int count = 0;
        for (const auto& p : desktop->Purchases())
            count += p.state == platform::DesktopPurchaseStore::Purchase::State::Unconfirmed;
        return count;
    }
    // The payment the server verified the transaction with; none when it was not verified.
    std::optional<tools::ServerStore::Payment> VerifiedPayment(const std::string& transaction_id) {
        return server->Store().PaymentByTransaction(transaction_id);
    }
    // "<kind> <shop config id>" of every revenue event so far.
    std::vector<std::string> RevenueEvents() const {
        std::vector<std::string> out;
        for (const auto& event : analytics.Events()) {
            if (event.name != "RevenueEvent") continue;
            const auto* kind = event.properties.Get<std::string>("event_name");
            const auto* id = event.properties.Get<std::int32_t>("ShopConfigID");
            out.push_back((kind ? *kind : "?") + " " + (id ? std::to_string(*id) : "0"));
        }
        return out;
    }
    // "<kind> <activity>" of every activity event so far.
    std::vector<std::string> ActivityEvents() const {
        std::vector<std::string> out;
        for (const auto& event : analytics.Events()) {
            if (event.name != "ActivityEvent") continue;
            const auto* kind = event.properties.Get<std::string>("event_name");
            const auto* name = event.properties.Get<std::string>("ActivityName");
            out.push_back((kind ? *kind : "?") + " " + (name ? *name : ""));
        }
        return out;
    }
    // Every text the analytics and the attribution were given, and every log line.
    std::vector<std::string> EverythingTold() const {
        std::vector<std::string> out;
        for (const auto& event : analytics.Events())
            for (const auto& [key, value] : event.properties)
                if (const auto* text = std::get_if<std::string>(&value))
                    out.push_back(event.name + "." + key + "=" + *text);
        for (const auto& line : log.Lines()) out.push_back(line.text);
        return out;
    }
    // The holds on the waiting window; 0 when it is closed or closing.
    int WaitingHolds() const {
        auto* waiting = framework->UIManager()->FindWindow<vexa::WaitingWindow>(std::string());
        const bool open = waiting && (waiting->State() == vexa::WindowUI::WindowState::OpenAnimation ||
                                      waiting->State() == vexa::WindowUI::WindowState::Opened);
        return open ? waiting->Reference() : 0;
    }

    platform::DesktopPurchaseStore::Settings store_settings;
    std::unique_ptr<platform::DesktopPurchaseStore> desktop;
    std::unique_ptr<platform::ScopedPurchaseStore> store_scope;
    StoreManager* store = nullptr;
    std::vector<int> reported;              // the shop row of every purchase the store reported
    std::vector<std::string> transactions;  // and its transaction
};

}  // namespace game::testing
