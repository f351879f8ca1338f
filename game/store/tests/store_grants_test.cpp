#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>
#include <vector>

#include "framework/gamedata/activity_data_storage.h"
#include "framework/gamedata/activity_group_data_storage.h"
#include "game/model/game_event_manager.h"
#include "game/model/services/activity_names.h"
#include "game/store/tests/store_fixture.h"
#include "game/testing/editable_tables.h"

namespace game::testing {
namespace {

using Fault = tools::GameServer::Fault;

// A shop of one row per product type, each with what it grants: bundles of diamonds (1) and coins
// (2), the energy and extra-guest bundles' tables, and a piggy bank under row 5's product.
class StoreGrants : public StoreTest {
protected:
    static constexpr int kBankRow = 3;
    static constexpr int kBankHolds = 250;

    void SetUp() override {
        StoreTest::SetUp();
        nlohmann::json& game = tables.Tables();
        for (int type : {0, 3, 4, 5, 6, 7, 11, 12, 22, 99}) {
            const int id = 900 + type;
            game["Shop"].push_back({{"Id", id},
                                    {"Name", "type " + std::to_string(type)},
                                    {"Product_id", "com.quorvix.pantrova.test" + std::to_string(type)},
                                    {"PurchaseType", 0},
                                    {"ProductType", type},
                                    {"Price", 1.f + type / 100.f},
                                    {"Amount", type == 0 ? 100 : 0},
                                    {"Image", "store_gems1"},
                                    {"NoAds", 0}});
        }
        for (int type : {3, 4, 6})
            game["Bundle"].push_back({{"ShopItemId", 900 + type},
                                      {"BundleItemList", {1, 2}},
                                      {"BundleItemCountList", {20, 300}},
                                      {"Icon", "store_gems2"}});
        game["Bundle"].push_back({{"ShopItemId", 922},
                                  {"BundleItemList", {31, 1}},
                                  {"BundleItemCountList", {100, 20}},
                                  {"Icon", "x"}});
        tables.HandOver(overrides);
        overrides["Config/Common/buyenergybundle"] =
            R"({"BuyEnergyBundleConfig": [{"Id": 1, "ShopItemId": 911, "RewardItemList": [2], "RewardItemCountList": [70]},
                                          {"Id": 2, "ShopItemId": 911, "RewardItemList": [2], "RewardItemCountList": [5000]}]})";
        overrides["Config/Common/moreguestbundle"] =
            R"({"MoreGuestBundleConfig": [{"Id": 1, "ShopItemId": 1, "RewardItemList": [2], "RewardItemCountList": [9000]},
                                          {"Id": 2, "ShopItemId": 912, "RewardItemList": [2], "RewardItemCountList": [50]}]})";
        activities.Tables()["PiggyBankActivity"].push_back({{"Id", kBankRow}, {"ShopConfigID", 905}});
        activities.HandOver(overrides);
        StartStore();
        SetBank(kBankHolds);
    }
    // The piggy bank's run under its row, holding `diamonds`.
    void SetBank(int diamonds) {
        auto group = Common().ActivityGroupDataDict().EnsureGetValue(activity_names::kPiggyBank);
        auto run = group->ActivityDataDict().EnsureGetValue(kBankRow);
        run->SetProgress(diamonds);
    }
    void CloseRewardWindow() {
        if (ClaimRewardWindow* window = Window<ClaimRewardWindow>()) window->Close();
        RunFrames(30);
    }

    EditableTables tables{"Config/Common/game"};
    EditableTables activities{"Config/Common/inneractivity"};
};

TEST_F(StoreGrants, EachProductTypeGrantsWhatTheTableSays) {
    struct Case {
        int type;
        int diamonds, coins;
        bool recharged;  // its price goes to the list of recharged values
        size_t shown;    // rewards the claim window shows; 0: no window
    };
    const Case cases[] = {
        {0, 100, 0, true, 1},  {3, 20, 300, true, 2}, {4, 20, 300, true, 2}, {5, kBankHolds, 0, false, 1},
        {6, 40, 600, true, 2}, {7, 0, 0, false, 0},   {11, 0, 70, false, 1}, {12, 0, 50, false, 1},
        {22, 20, 0, true, 2},  {99, 0, 0, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("ProductType " + std::to_string(c.type));
        const int id = 900 + c.type;
        const int diamonds = Diamonds();
        const int coins = Wallet().Coin();
        const int recharged = Cook().RechargedValues().Count();
        reported.clear();
        ASSERT_TRUE(Buy(id));
        EXPECT_EQ(Diamonds() - diamonds, c.diamonds);
        EXPECT_EQ(Wallet().Coin() - coins, c.coins);
        EXPECT_EQ(reported, std::vector<int>{id}) << "every product is reported once it is granted";
        ASSERT_EQ(Cook().RechargedValues().Count() - recharged, c.recharged ? 1 : 0);
        if (c.recharged) {
            EXPECT_FLOAT_EQ(Cook().RechargedValues()[recharged], Row(id).Price);
        }
        ClaimRewardWindow* window = Window<ClaimRewardWindow>();
        EXPECT_EQ(window ? window->Items().size() : 0u, c.shown);
        EXPECT_TRUE(store->HistoryContainsId(Row(id).Product_id));
        EXPECT_EQ(Unconfirmed(), 0);
        CloseRewardWindow();
    }
    EXPECT_EQ(Granted(), static_cast<int>(std::size(cases)));
}

// The diamonds of a pack reach the counters once the player has claimed them from the window.
TEST_F(StoreGrants, ADiamondPackAnnouncesItsDiamondsWhenTheWindowIsClaimed) {
    auto& hub = root.AddComponent<GameEventManager>();
    const auto installation = services.Install<GameEventManager>(hub);
    std::vector<std::string> changes;
    hub.OnCurrencyChanged.Connect([&](CurrencyType type, int current, int offset) {
        changes.push_back(std::to_string(static_cast<int>(type)) + " " + std::to_string(current) + " " +
                          std::to_string(offset));
    });
    const int diamonds = Diamonds();
    ASSERT_TRUE(Buy(900));
    EXPECT_TRUE(changes.empty()) << "the pack adds its diamonds without a notice";
    ClaimRewardWindow* window = Window<ClaimRewardWindow>();
    ASSERT_NE(window, nullptr);
    Tap(PathOf(*window->GetObject().Find("ContentGroup/Button")));
    RunFrames(5);
    // The counters may refresh on their own as the diamonds land; the pack's own notice comes once.
    const std::string notice = "1 " + std::to_string(diamonds + 100) + " 100";
    EXPECT_EQ(std::count(changes.begin(), changes.end(), notice), 1) << ::testing::PrintToString(changes);
}

// The piggy bank pays what it held when its purchase started, once.
TEST_F(StoreGrants, ThePiggyBankPaysWhatItHeldWhenThePurchaseStarted) {
    const int diamonds = Diamonds();
    ASSERT_TRUE(store->Purchase(905, MakeRevenueParam(RevenuePlacement::Activity, 905)));
    SetBank(kBankHolds + 100);  // more dropped in while the purchase is on its way
    Finish();
    EXPECT_EQ(Diamonds(), diamonds + kBankHolds);
    CloseRewardWindow();
    store->RestorePurchase();
    Finish();
    EXPECT_EQ(Diamonds(), diamonds + kBankHolds) << "paid once";
    EXPECT_EQ(reported, std::vector<int>{905});
}

// Delivered only after a restart, when a new run holds less: the purchase pays what the bank held when
// it started, once.
TEST_F(StoreGrants, ThePiggyBankPaysTheStartsAmountAfterARestartWhateverRunIsCurrent) {
    const int diamonds = Diamonds();
    server->InjectFault("/api/game/payment/verify", Fault::WithStatus(502));
    ASSERT_TRUE(store->Purchase(905, MakeRevenueParam(RevenuePlacement::Activity, 905)));
    Finish();
    ASSERT_EQ(Unconfirmed(), 1) << "left with the store";
    EXPECT_EQ(Diamonds(), diamonds);
    SetBank(40);  // a new run of the bank, barely begun
    server->ClearFaults();
    RestartStore();
    EXPECT_EQ(Diamonds(), diamonds + kBankHolds);
    EXPECT_EQ(Common().PiggyBankPayouts().Count(), 0) << "the recorded amount is paid out once";
    CloseRewardWindow();
    RestartStore();
    EXPECT_EQ(Diamonds(), diamonds + kBankHolds);
    EXPECT_EQ(reported, std::vector<int>{905});
}

}  // namespace
}  // namespace game::testing
