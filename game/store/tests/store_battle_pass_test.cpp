// The battle passes bought through the store, from the pass's own windows to the pass marked bought.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/events/battle_pass/battle_pass_activity.h"
#include "game/events/battle_pass/battle_pass_components.h"
#include "game/events/battle_pass/battle_pass_dialogs.h"
#include "game/events/battle_pass/battle_pass_window.h"
#include "game/events/battle_pass/registration.h"
#include "framework/config/config_manager.h"
#include "framework/gamedata/game_config_group.h"
#include "game/liveops/inner_activity_manager.h"
#include "game/model/game_event_manager.h"
#include "game/store/tests/store_fixture.h"
#include "game/testing/editable_tables.h"

namespace game::testing {
namespace {

// The store and, started after it as in the game, the live-ops engine with the battle passes; the
// regular pass opens from the first level on.
class StoreBattlePass : public StoreTest {
protected:
    StoreBattlePass() { RegisterBattlePassComponents(); }
    void SetUp() override {
        StoreTest::SetUp();
        activities.Row("BattlePassActivity", "Id", 1)["UnlockLevel"] = 0;
        activities.HandOver(overrides);
        hub = &root.AddComponent<GameEventManager>();
        engine.StartTask(*hub, hub->Init(framework->SubsystemContainer(), {}));
        StartStore();
        ActivityKindMakers makers;
        AddBattlePassKinds(makers);
        manager = &root.CreateChild("Activities").AddComponent<InnerActivityManager>(configs);
        engine.StartTask(*manager, manager->Init(framework->SubsystemContainer(), {makers}));
        ASSERT_TRUE(RunUntil([&] { return manager->IsEnabled(); }));
        drive(*manager);
        ASSERT_TRUE(Pass().CheckOpen(false));
    }
    void TearDown() override {
        bool done = false;
        engine.StartTask(*manager, [](InnerActivityManager* m, bool* flag) -> engine::Task {
            co_await m->Cleanup();
            *flag = true;
        }(manager, &done));
        RunUntil([&] { return done; });
        StoreTest::TearDown();
    }
    BattlePassActivity& Pass() { return *manager->GetActivity<BattlePassActivity>(); }
    vexa::ActivityDataStorage& Run() { return *Pass().CurrentActivity()->Storage; }
    template <class W>
    W* WaitOpen() {
        RunUntil([&] { return Window<W>() && Window<W>()->State() == vexa::WindowUI::WindowState::Opened; },
                 120);
        return Window<W>();
    }
    void TapIn(const vexa::WindowUI& window, const std::string& path) {
        const engine::Object* node = window.GetObject().Find(path);
        ASSERT_NE(node, nullptr) << path;
        Tap(PathOf(*node));
    }

    EditableTables activities{"Config/Common/inneractivity"};
    GameEventManager* hub = nullptr;
    InnerActivityManager* manager = nullptr;
};

// From the pass window's buy button through the dialog's better product, the game server's
// verification and the store's report to the engine: the pass is bought and has the product's points.
TEST_F(StoreBattlePass, ThePassIsBoughtEndToEndFromItsWindow) {
    analytics.ClearEvents();
    Pass().OpenMainWindow();
    BattlePassWindow* window = WaitOpen<BattlePassWindow>();
    ASSERT_NE(window, nullptr);
    TapIn(*window, "Root/BuyBg/BuyButton");
    BattlePassBuyWindow* dialog = WaitOpen<BattlePassBuyWindow>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->GetObject().Find("Root/NotPurchasable")->ActiveSelf()) << "the store can sell it";
    TapIn(*dialog, "Root/Item2/BetterBtn");
    EXPECT_FALSE(Run().IsPurchase()) << "not before the server has verified it";
    Finish();

    EXPECT_EQ(reported, std::vector<int>{58});
    EXPECT_TRUE(Run().IsPurchase());
    EXPECT_EQ(Run().Progress(), Pass().BetterProductExperience());
    EXPECT_FALSE(window->GetObject().Find("Root/BuyBg")->ActiveSelf()) << "the window shows the pass bought";
    EXPECT_EQ(ActivityEvents(),
              (std::vector<std::string>{"ACTIVITY_EVENT_PURCHASE_START BattlePassActivity",
                                        "ACTIVITY_EVENT_PURCHASE_SUCCESS BattlePassActivity"}));
    ASSERT_EQ(transactions.size(), 1u);
    EXPECT_EQ(VerifiedPayment(transactions[0])->status, Status::Fulfilled);
    EXPECT_EQ(Unconfirmed(), 0);

    // Delivered again (a restore) it is confirmed, and the pass is not bought a second time.
    const int progress = Run().Progress();
    store->RestorePurchase();
    Finish();
    EXPECT_EQ(Run().Progress(), progress);
    EXPECT_EQ(reported.size(), 1u);
}

// An experience bundle: its rows' rewards through the wallet, its points to the running pass.
TEST_F(StoreBattlePass, AnExperienceBundleAddsItsPointsToTheRunningPass) {
    constexpr int kBundle = 60;
    ASSERT_EQ(Row(kBundle).ProductType, StoreManager::BattlePassExperienceProduct);
    const auto* tables = configs->SingleConfigGroup<vexa::GameConfigGroup>();
    ASSERT_TRUE(tables && tables->BundleConfigList);
    int points = 0;
    for (const vexa::BundleConfig& bundle : *tables->BundleConfigList)
        if (bundle.ShopItemId == kBundle && !bundle.BundleItemCountList.empty())
            points = bundle.BundleItemCountList.front();
    ASSERT_GT(points, 0) << "the shipped bundle row of the experience bundle";
    ASSERT_TRUE(Buy(kBundle));
    EXPECT_EQ(Run().Progress(), points);
    EXPECT_FALSE(Run().IsPurchase());
    EXPECT_FLOAT_EQ(Cook().RechargedValues()[Cook().RechargedValues().Count() - 1], Row(kBundle).Price);
}

TEST_F(StoreBattlePass, TheEventPassesAreBoughtByTheirOwnProducts) {
    for (int product : {69, 77, 78}) {
        SCOPED_TRACE(product);
        ASSERT_TRUE(Buy(product));
    }
    EXPECT_EQ(reported, (std::vector<int>{69, 77, 78}));
    EXPECT_FALSE(Run().IsPurchase()) << "none of them is the regular pass's";
    ASSERT_TRUE(Buy(57));
    EXPECT_TRUE(Run().IsPurchase());
    EXPECT_EQ(Run().Progress(), 0) << "the normal product has no points";
}

}  // namespace
}  // namespace game::testing
