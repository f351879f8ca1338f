#pragma once
// A lobby feature's subsystems over the shipped tables and templates, any table replaceable by a test:
// a started framework with its window manager on the game's UI, the event hub and the progression
// with its wallet. A test changes a shipped table before StartGame, then starts the feature's
// subsystems with StartSubsystem in the order the program starts them. The fixtures of the features
// derive from it and install the services their features ask for.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <map>
#include <string>

#include "engine/file_system.h"
#include "game/model/game_event_manager.h"
#include "game/rewards/reward_components.h"
#include "game/testing/ui_test_helpers.h"
#include "game/testing/zarn_manager_fixture.h"
#include "game/view/view_components.h"

namespace game::testing {

class FeatureTablesTest : public GameUiTest<ZarnManagerTest> {
protected:
    FeatureTablesTest() {
        RegisterViewComponents();
        RegisterRewardComponents();
    }

    void SetUp() override {
        ZarnManagerTest::SetUp();
        ConnectGameUi();
    }

    // The shipped tables of a file under data/Config, for a test to change before StartGame.
    nlohmann::json& Table(const std::string& path) {
        auto [it, made] = tables.try_emplace(path);
        if (made)
            it->second = nlohmann::json::parse(
                *engine::files::ReadAllText(std::string(QB_DATA_DIR) + "/" + path + ".json"));
        return it->second;
    }
    nlohmann::json& GameTable(const std::string& table) { return Table("Config/Common/game")[table]; }

    // The hub, the tables and the progression with its wallet, as the program starts them.
    void StartGame() {
        for (const auto& [path, json] : tables) overrides[path] = json.dump();
        hub = &StartZarnWithHub();
    }

    // A subsystem started under the framework's container and driven each frame from then on.
    template <class T>
    T& StartSubsystem() {
        T& subsystem = root.AddComponent<T>();
        engine.StartTask(subsystem, subsystem.Init(framework->SubsystemContainer(), {}));
        EXPECT_TRUE(RunUntil([&] { return subsystem.IsEnabled(); })) << "the subsystem's start did not end";
        drive(subsystem);
        return subsystem;
    }

    template <class T>
    bool WaitClosed() {
        return RunUntil([&] { return Window<T>() == nullptr; }, 600, kFrame);
    }

    std::map<std::string, nlohmann::json> tables;
    GameEventManager* hub = nullptr;
};

}  // namespace game::testing
