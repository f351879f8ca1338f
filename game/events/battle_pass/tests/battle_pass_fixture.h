#pragma once
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/analytics/revenue_param.h"
#include "framework/config/config_manager.h"
#include "framework/gamedata/common_storage.h"
#include "framework/gamedata/cook_storage.h"
#include "framework/gamedata/game_data_layout.h"
#include "framework/testing/storage_test_fixture.h"
#include "game/events/battle_pass/battle_pass_activity.h"
#include "game/events/battle_pass/battle_pass_components.h"
#include "game/events/battle_pass/event_battle_passes.h"
#include "game/events/battle_pass/registration.h"
#include "game/liveops/activity_kinds.h"
#include "game/liveops/inner_activity_manager.h"
#include "game/model/currency_types.h"
#include "game/model/game_event_manager.h"
#include "game/model/services/live_ops_services.h"
#include "game/model/services/monetisation_services.h"
#include "game/model/zarn_currency_manager.h"
#include "game/model/zarn_manager.h"
#include "game/rewards/reward_components.h"
#include "game/testing/live_ops_test_base.h"
#include "game/testing/ui_test_helpers.h"
#include "platform/analytics.h"

namespace game::testing {

// The pass tables of the tests. Regular tiers 1..4 with totals 0, 20, 50 and 90, the final tier costing
// 40 (so endless tiers 5, 6 reach at 130, 170). Festival map-201 tiers 1..3 (0, 10, 20), Christmas map-202
// rows Id 11..13 with ProgressId 1..3 (5, 10, 15), special tiers 1..3 (0, 15, 30).
inline const char* kPassTables = R"({
 "BattlePassActivity": [
  {"AddExp": 10, "Id": 1, "Experience": 0, "Duration": 86400, "OpenInterval": 3600, "UnlockLevel": 0,
   "ShopConfigID": [57, 58], "PopupLevelList": [2, 3], "RewardList": [1], "RewardCountList": [5],
   "BetterRewardList": [1], "BetterRewardCountList": [50]},
  {"Id": 2, "Experience": 20, "RewardList": [1], "RewardCountList": [6], "BetterRewardList": [1], "BetterRewardCountList": [60]},
  {"Id": 3, "Experience": 30, "RewardList": [1], "RewardCountList": [7], "BetterRewardList": [1], "BetterRewardCountList": [70]},
  {"Id": 4, "Experience": 40, "RewardList": [1], "RewardCountList": [8], "BetterRewardList": [1, 2], "BetterRewardCountList": [9, 100]}],
 "FestivalBattlePassActivity": [
  {"Id": 1, "MapId": 201, "ProgressId": 0, "Experience": 0, "ShopConfigID1": 77, "PopupLevelList": [2],
   "RewardList": [1], "RewardCountList": [1], "BetterRewardList": [1], "BetterRewardCountList": [10]},
  {"Id": 2, "MapId": 201, "ProgressId": 0, "Experience": 10, "RewardList": [1], "RewardCountList": [2], "BetterRewardList": [1], "BetterRewardCountList": [20]},
  {"Id": 3, "MapId": 201, "ProgressId": 0, "Experience": 10, "RewardList": [1], "RewardCountList": [3], "BetterRewardList": [1], "BetterRewardCountList": [30]},
  {"Id": 11, "MapId": 202, "ProgressId": 1, "Experience": 5, "ShopConfigID1": 78, "PopupLevelList": [2],
   "RewardList": [1], "RewardCountList": [1], "BetterRewardList": [1], "BetterRewardCountList": [10]},
  {"Id": 12, "MapId": 202, "ProgressId": 2, "Experience": 5, "RewardList": [1], "RewardCountList": [2], "BetterRewardList": [1], "BetterRewardCountList": [20]},
  {"Id": 13, "MapId": 202, "ProgressId": 3, "Experience": 5, "RewardList": [1], "RewardCountList": [3], "BetterRewardList": [1], "BetterRewardCountList": [30]}],
 "SpecialBattlePassActivity": [
  {"Id": 1, "MapId": 0, "Experience": 0, "ShopConfigID1": 69, "PopupLevelList": [2],
   "RewardList": [1], "RewardCountList": [1], "BetterRewardList": [1], "BetterRewardCountList": [10]},
  {"Id": 2, "MapId": 0, "Experience": 15, "RewardList": [1], "RewardCountList": [2], "BetterRewardList": [1], "BetterRewardCountList": [20]},
  {"Id": 3, "MapId": 0, "Experience": 15, "RewardList": [1], "RewardCountList": [3], "BetterRewardList": [1], "BetterRewardCountList": [30]}]
})";

// A started framework with the game's save layout, the shipped tables with the pass tables above,
// the event hub, the progression manager and the activity manager with the four passes, a window
// manager over the shipped templates, and a store a test reports purchases through.
class BattlePassTest : public LiveOpsTestBase<GameUiTest<vexa::testing::StorageTest>> {
protected:
    BattlePassTest() {
        RegisterRewardComponents();
        RegisterBattlePassComponents();
        overrides["Config/Common/inneractivity"] = kPassTables;
    }
    void SetUp() override {
        modes_installation = services.Install<RestaurantModes>(modes);
        store_installation = services.Install<StoreService>(store);
        StartFramework();
        ConnectGameUi();
    }

    // Starts the hub, the progression and the activity manager (again, after StopManager: a restart
    // of the game over the same save).
    InnerActivityManager& StartManager() {
        if (!configs) StartHubAndProgression();
        ActivityKindMakers makers;
        AddBattlePassKinds(makers);
        return StartActivityManager({makers});
    }
    void StopManager() { StopActivityManager(); }

    BattlePassActivity& Pass() { return *manager->GetActivity<BattlePassActivity>(); }
    FestivalBattlePassActivity& Festival() { return *manager->GetActivity<FestivalBattlePassActivity>(); }
    ChristmasBattlePassActivity& Christmas() { return *manager->GetActivity<ChristmasBattlePassActivity>(); }
    SpecialBattlePassActivity& Special() { return *manager->GetActivity<SpecialBattlePassActivity>(); }

    int Diamonds() { return services.Get<ZarnCurrencyManager>().GetCurrencyCount(CurrencyType::Diamond); }
    // The store reports a purchase of the product as verified: a new purchase, unless `transaction`
    // names one reported before.
    void ReportPurchase(int shop_config_id, std::string transaction = {}) {
        vexa::ShopConfig row;
        row.Id = shop_config_id;
        if (transaction.empty()) transaction = "bp-" + std::to_string(++purchases);
        store.verified.Emit(VerifiedPurchase{row, transaction});
    }
    int purchases = 0;
    static vexa::ActivityDataStorage& Record(const BattlePassCore& pass) {
        return *pass.CurActivity()->Storage;
    }
    // Opens the regular pass's run by its rule (no conditions beyond level 0 and any weekday).
    void OpenRegular() { ASSERT_TRUE(Pass().CheckOpen(false)); }
    void SetProgress(BattlePassCore& pass, int progress) {
        Record(pass).SetProgress(progress);
        pass.RefreshProgress();
    }

    ReportedPurchaseStore store;
    vexa::ServiceRegistry::Installation store_installation;
};

}  // namespace game::testing
