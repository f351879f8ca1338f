#pragma once
// The daily features over the shipped tables and templates: a started framework with its window
// manager on the game's UI, the event hub and the progression with its wallet, the HUD's feature
// registry, and scriptable ads and store. A test changes any shipped table before StartGame, then
// starts the feature's subsystems with StartSubsystem in the order the program starts them.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/file_system.h"
#include "game/lobby/lobby_hud_features.h"
#include "game/model/game_event_manager.h"
#include "game/model/zarn_currency_manager.h"
#include "game/model/zarn_level.h"
#include "game/model/zarn_restaurant.h"
#include "game/model/zarn_round.h"
#include "game/model/zarn_sublevel.h"
#include "game/rewards/reward_components.h"
#include "game/testing/service_fakes.h"
#include "game/testing/ui_test_helpers.h"
#include "game/testing/zarn_manager_fixture.h"
#include "game/view/view_components.h"

namespace game::testing {

class DailyFeaturesTest : public GameUiTest<ZarnManagerTest> {
protected:
    static constexpr std::uint64_t kDay = 86'400'000;

    DailyFeaturesTest() {
        RegisterViewComponents();
        RegisterRewardComponents();
        installs.push_back(services.Install<AdsService>(ads));
        installs.push_back(services.Install<StoreService>(store));
        installs.push_back(services.Install<LobbyHudFeatures>(hud));
        installs.push_back(services.Install<LobbyHudFeatureRegistry>(hud));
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

    // The hub, the tables and the progression, as the program starts them.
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

    // Wins the sublevels of world 1's first restaurant up to and including `last_level_id`, in order.
    void WinUpTo(int last_level_id) {
        zarn->UnlockRound(*zarn->GetRestaurant(1)->RoundList().front(), /*force=*/true);
        for (ZarnLevel* level : zarn->GetRestaurant(1)->LevelList())
            for (ZarnSublevel* sublevel : level->SublevelList()) {
                if (sublevel->ID() > last_level_id) return;
                if (sublevel->State() != SublevelState::Completed) zarn->FinishLevel(*level);
            }
    }

    template <class T>
    bool WaitOpened(T* window) {
        return RunUntil([&] { return window && window->State() == vexa::WindowUI::WindowState::Opened; }, 600,
                        kFrame);
    }
    template <class T>
    bool WaitClosed() {
        return RunUntil([&] { return Window<T>() == nullptr; }, 600, kFrame);
    }
    void Frames(int n) { RunFrames(n, kFrame); }
    std::uint64_t Now() const { return clock.UtcNowMs(); }

    std::map<std::string, nlohmann::json> tables;
    GameEventManager* hub = nullptr;
    FakeAds ads;
    FakeStore store;
    LobbyHudFeatureRegistry hud;
    std::vector<vexa::ServiceRegistry::Installation> installs;
};

}  // namespace game::testing
