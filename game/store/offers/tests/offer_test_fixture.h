#pragma once
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/signal.h"
#include "framework/analytics/revenue_param.h"
#include "framework/gamedata/activity_data_storage.h"
#include "framework/gamedata/common_storage.h"
#include "framework/gamedata/game_config_group.h"
#include "framework/testing/storage_test_fixture.h"
#include "game/liveops/activity_kind_makers.h"
#include "game/liveops/inner_activity.h"
#include "game/liveops/inner_activity_manager.h"
#include "game/model/services/monetisation_services.h"
#include "game/rewards/reward_components.h"
#include "game/store/offers/piggy_bank_small_windows.h"
#include "game/store/offers/registration.h"
#include "game/testing/live_ops_test_base.h"
#include "game/testing/ui_test_helpers.h"
#include "platform/format.h"

namespace game::testing {

// A store whose purchases a test reports as the store would once the game server verified them; it
// records what was asked of it.
class RecordingStore : public StoreService {
public:
    std::vector<int> started;
    vexa::RevenueParam last_param;
    std::string price = "$4.99";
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

// The offers of the lobby on the live-ops engine, with their windows on the shipped templates: the
// restaurant modes and the store as a test sets them, the activity tables replaceable through
// `overrides`, and the purchases reported by the test.
class OfferTest : public LiveOpsTestBase<GameUiTest<vexa::testing::StorageTest>> {
protected:
    OfferTest() {
        RegisterRewardComponents();
        RegisterPiggyBankComponents();
        // The store's waiting window, which the offer windows look at while a purchase is on its way.
        install_data_layout = [layout = install_data_layout](vexa::FrameworkContext& context) {
            layout(context);
            context.UIContext.CommonWaitingPrefabPath = "Common/Base/Waiting";
        };
    }
    void SetUp() override {
        modes_installation = services.Install<RestaurantModes>(modes);
        store_installation = services.Install<StoreService>(store);
        StartFramework();
        ConnectGameUi();
    }
    // The engine with the lobby's offers in their places (and stand-ins in the others).
    InnerActivityManager& StartOffers() {
        StartHubAndProgression();
        ActivityKindMakers makers;
        AddOfferKinds(makers);
        return StartActivityManager({makers});
    }

    vexa::CommonStorage& Common() { return *storage->Storage<vexa::CommonStorage>(); }
    static vexa::ActivityDataStorage& Run(const InnerActivity& kind) {
        return *kind.CurrentActivity()->Storage;
    }
    // The stored record of the kind under the row id, null without one.
    static vexa::ActivityDataStorage* Record(const InnerActivity& kind, int id) {
        const auto* found = kind.GroupStorage->ActivityDataDict().Find(id);
        return found ? found->get() : nullptr;
    }
    static int Status(const vexa::ActivityDataStorage& record) { return record.Status(); }
    static constexpr int kCompleted = static_cast<int>(InnerActivity::ActivityStatus::Completed);
    static constexpr int kTimeEnd = static_cast<int>(InnerActivity::ActivityStatus::TimeEnd);

    // Reports a verified purchase of the product, a new transaction each time.
    void Report(int shop_config_id) {
        vexa::ShopConfig row;
        row.Id = shop_config_id;
        store.verified.Emit(VerifiedPurchase{row, platform::Format("tx-{0}", ++reports)});
    }
    // How often the analytics event of that kind went out with that "event_name".
    int Events(const std::string& kind, const std::string& event_name) {
        int count = 0;
        for (const auto& event : analytics.Events())
            if (event.name == kind && event.properties.Get<std::string>("event_name") &&
                *event.properties.Get<std::string>("event_name") == event_name)
                ++count;
        return count;
    }
    // Closes the window and waits until it has closed.
    template <class T>
    bool CloseWindow() {
        if (T* window = Window<T>()) window->Close();
        return RunUntil([&] { return Window<T>() == nullptr; }, 120, kFrame);
    }

    RecordingStore store;
    vexa::ServiceRegistry::Installation store_installation;
    int reports = 0;
};

}  // namespace game::testing
