#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/file_system.h"
#include "framework/config/config_manager.h"
#include "framework/gamedata/common_storage.h"
#include "framework/gamedata/cook_storage.h"
#include "framework/testing/storage_test_fixture.h"
#include "game/events/battle_pass/event_battle_passes.h"
#include "game/events/battle_pass/registration.h"
#include "game/events/event_restaurants/event_restaurant_activity.h"
#include "game/events/event_restaurants/registration.h"
#include "game/events/restaurant_modes/event_restaurant_manager.h"
#include "game/liveops/activity_kind_makers.h"
#include "game/liveops/inner_activity_manager.h"
#include "game/model/restaurant_scene_param.h"
#include "game/model/services/monetisation_services.h"
#include "game/model/services/scene_router.h"
#include "game/model/zarn_currency_manager.h"
#include "game/rewards/reward_components.h"
#include "game/store/offers/event_pack_activity.h"
#include "game/store/offers/registration.h"
#include "game/testing/live_ops_test_base.h"
#include "game/testing/service_fakes.h"
#include "game/testing/ui_test_helpers.h"
#include "platform/clock.h"

namespace game::testing {

// A store that only records the purchases asked of it; the tests here buy nothing.
class QuietStore : public StoreService {
public:
    std::vector<int> started;
    bool Purchase(int shop_config_id, const vexa::RevenueParam&) override {
        started.push_back(shop_config_id);
        return true;
    }
    engine::Signal<const VerifiedPurchase&>& OnPurchaseSuccess() override { return verified; }
    engine::Signal<const VerifiedPurchase&> verified;
};

// UTC milliseconds of a calendar time.
inline std::uint64_t UtcMs(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
    return static_cast<std::uint64_t>(platform::UnixMsFromCivil({year, month, day, hour, minute, second}));
}

// The game's start as far as the event restaurants reach: the framework with the game's save layout
// over the shipped tables and templates, the hub, the progression, the three mode managers and the
// live-ops engine with the packs, the passes and the restaurant events at their places; the scene
// router records where it was sent and with which level start.
class EventRestaurantTest : public LiveOpsTestBase<GameUiTest<vexa::testing::StorageTest>> {
protected:
    EventRestaurantTest() { RegisterRewardComponents(); }
    void SetUp() override {
        store_installation = services.Install<StoreService>(store);
        router.OnEnterLobby = [this](bool) { routes.push_back("lobby"); };
        router.OnEnterLevel = [this](const RestaurantSceneParam& param) {
            routes.push_back("level");
            entered = param;
        };
        router_installation = services.Install<SceneRouter>(router);
        StartFramework();
        ConnectGameUi();
    }

    // Everything up to the engine, over the save as it stands (the clock picks the seasonal windows).
    InnerActivityManager& StartGame() {
        if (!configs) {
            StartHubAndProgression();
            special = &start<SpecialRestaurantManager>();
            festival = &start<FestivalRestaurantManager>();
            christmas = &start<ChristmasRestaurantManager>();
        }
        ActivityKindMakers makers;
        AddEventPackKinds(makers);
        AddEventRestaurantKinds(makers);
        AddBattlePassKinds(makers);
        return StartActivityManager({makers});
    }
    // The engine ended and made again over the same save: a new start of the game, which reads the
    // activity tables again when `reload_tables` (after the old engine, which keeps their rows, ended).
    InnerActivityManager& RestartEngine(bool reload_tables = false) {
        StopActivityManager();
        if (reload_tables) ReloadActivityTables();
        return StartGame();
    }
    template <class M>
    M& start() {
        M& mode = root.AddComponent<M>();
        engine.StartTask(mode, mode.Init(framework->SubsystemContainer(), {}));
        EXPECT_TRUE(RunUntil([&] { return mode.IsEnabled(); }));
        return mode;
    }

    FestivalRestaurantActivity& FestivalEvent() {
        return *manager->GetActivity<FestivalRestaurantActivity>();
    }
    ChristmasRestaurantActivity& ChristmasEvent() {
        return *manager->GetActivity<ChristmasRestaurantActivity>();
    }
    SpecialRestaurantActivity& SpecialEvent() { return *manager->GetActivity<SpecialRestaurantActivity>(); }
    FestivalPackActivity& FestivalPack() { return *manager->GetActivity<FestivalPackActivity>(); }
    ChristmasPackActivity& ChristmasPack() { return *manager->GetActivity<ChristmasPackActivity>(); }
    SpecialPackActivity& SpecialPack() { return *manager->GetActivity<SpecialPackActivity>(); }
    FestivalBattlePassActivity& FestivalPass() { return *manager->GetActivity<FestivalBattlePassActivity>(); }
    ChristmasBattlePassActivity& ChristmasPass() {
        return *manager->GetActivity<ChristmasBattlePassActivity>();
    }
    SpecialBattlePassActivity& SpecialPass() { return *manager->GetActivity<SpecialBattlePassActivity>(); }

    // The shipped activity tables with the first row of `table` replaced (read at the next load).
    void SetActivityRow(const std::string& table, nlohmann::json row) {
        nlohmann::json tables = nlohmann::json::parse(
            overrides.count(kActivities)
                ? overrides[kActivities]
                : engine::files::ReadAllText(std::string(QB_DATA_DIR) + "/" + kActivities + ".json")
                      .value_or("{}"));
        tables[table] = nlohmann::json::array({std::move(row)});
        overrides[kActivities] = tables.dump();
    }
    void SetSpecialRow(int id, std::uint64_t duration) {
        SetActivityRow("SpecialRestaurantActivity",
                       {{"Id", id}, {"UnlockLevel", 1013}, {"OpenDuration", duration}, {"OpenInterval", 0}});
    }
    // Loads the activity tables again, as a new start of the game reads them.
    void ReloadActivityTables() {
        const vexa::ConfigRegistryItem* item = configs->Registry()->FindItem("Common/inneractivity.json");
        ASSERT_NE(item, nullptr);
        configs->ClearItem(*item);
        ASSERT_TRUE(configs->LoadItem(*item));
    }
    static constexpr const char* kActivities = "Config/Common/inneractivity";

    vexa::CommonStorage& Common() { return *storage->Storage<vexa::CommonStorage>(); }
    int Diamonds() { return zarn->Currency()->GetCurrencyCount(CurrencyType::Diamond); }
    static int Status(const InnerActivity& kind, int id) {
        const auto* found = kind.GroupStorage ? kind.GroupStorage->ActivityDataDict().Find(id) : nullptr;
        return found && *found ? (*found)->Status() : -1;
    }
    static int StatusOf(InnerActivity::ActivityStatus status) { return static_cast<int>(status); }

    QuietStore store;
    vexa::ServiceRegistry::Installation store_installation;
    ScriptedSceneRouter router;
    vexa::ServiceRegistry::Installation router_installation;
    std::vector<std::string> routes;
    RestaurantSceneParam entered;
    SpecialRestaurantManager* special = nullptr;
    FestivalRestaurantManager* festival = nullptr;
    ChristmasRestaurantManager* christmas = nullptr;
};

}  // namespace game::testing
