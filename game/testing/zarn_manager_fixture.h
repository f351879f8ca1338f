#pragma once
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/file_system.h"
#include "game/testing/shipped_tables.h"
#include "framework/config/config_manager.h"
#include "framework/gamedata/common_storage.h"
#include "framework/gamedata/cook_storage.h"
#include "framework/gamedata/game_data_layout.h"
#include "framework/testing/game_storage_test.h"
#include "game/model/game_event_manager.h"
#include "game/model/zarn_currency_manager.h"
#include "game/model/zarn_manager.h"
#include "game/testing/service_fakes.h"
#include "platform/analytics.h"

namespace game::testing {

// A started framework (save store included) and a progression manager reading the shipped tables
// from data/Config, any file replaceable by a test; the scene router installed in the fixture's
// registry records where it was sent. The manager's parent is the framework's subsystem container,
// so it reaches the framework's managers as a registered subsystem does.
class ZarnManagerTest : public vexa::testing::GameStorageTest {
protected:
    ZarnManagerTest()
        : analytics(platform::DesktopAnalytics::Options{"", true}), analytics_scope(analytics) {}
    void SetUp() override { StartFramework(); }

    // "name event_name Data1" of every analytics event of that name tracked so far.
    std::vector<std::string> Tracked(const std::string& name) const {
        std::vector<std::string> out;
        for (const auto& event : analytics.Events()) {
            if (event.name != name) continue;
            std::string line = name;
            for (const char* key : {"event_name", "Data1"})
                if (const auto* value = event.properties.Get<std::string>(key)) line += " " + *value;
            out.push_back(line);
        }
        return out;
    }

    // Starts the tables and the manager over the save as it stands.
    ZarnManager& StartZarn() {
        configs = &StartModule<vexa::ConfigManager>(
            {},
            ShippedTables(overrides),
            &vexa::GameConfigGroups());
        router.OnEnterLobby = [this](bool at_start) {
            routes.push_back(at_start ? "lobby at start" : "lobby");
        };
        router.OnEnterLevel = [this](const RestaurantSceneParam& param) {
            routes.push_back("level");
            entered_sublevel = param.Sublevel;
        };
        router.OnEnterLogin = [this] { routes.push_back("login"); };
        router_installation = services.Install<SceneRouter>(router);
        zarn = &root.AddComponent<ZarnManager>(configs);
        engine.StartTask(*zarn, zarn->Init(framework->SubsystemContainer(), {}));
        EXPECT_TRUE(RunUntil([&] { return zarn->IsEnabled(); })) << "the manager's start did not end";
        drive(*zarn);
        return *zarn;
    }

    // The event hub, then the tables and the manager, as the game starts them, with five energy to play.
    GameEventManager& StartZarnWithHub() {
        auto& hub = root.AddComponent<GameEventManager>();
        engine.StartTask(hub, hub.Init(nullptr, {}));
        RunFrames(1);
        StartZarn();
        Wallet().AddEnergy(5, vexa::ItemChangeParam(vexa::ItemReason::REASON_DEBUG));
        return hub;
    }

    // The sublevel of that id in the progression; a failure when it has none.
    ZarnSublevel* Sublevel(int level_id) {
        ZarnSublevel* sublevel = nullptr;
        EXPECT_TRUE(zarn->TryGetSublevel(level_id, sublevel)) << level_id;
        return sublevel;
    }

    vexa::CookStorage& Cook() { return *storage->Storage<vexa::CookStorage>(); }
    vexa::CommonStorage& Common() { return *storage->Storage<vexa::CommonStorage>(); }
    ZarnCurrencyManager& Wallet() { return *zarn->Currency(); }
    // Replaces the whole save (the manager re-reads it through the reset callback).
    void LoadSave(const std::string& cook_json, const std::string& common_json = "{}") {
        ASSERT_TRUE(storage->ReplaceStorage(R"({"CommonStorage": )" + common_json + R"(, "CookStorage": )" +
                                            cook_json + "}"));
    }

    platform::DesktopAnalytics analytics;
    platform::ScopedAnalytics analytics_scope;
    std::map<std::string, std::string> overrides;  // resource path ("Config/...") → file text
    vexa::ConfigManager* configs = nullptr;
    ZarnManager* zarn = nullptr;
    std::vector<std::string> routes;
    ZarnSublevel* entered_sublevel = nullptr;
    ScriptedSceneRouter router;
    vexa::ServiceRegistry::Installation router_installation;
};

}  // namespace game::testing
