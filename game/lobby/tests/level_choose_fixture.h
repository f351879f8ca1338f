#pragma once
// The level window over the shipped tables and templates: a started framework with its window
// manager on a UI of nine layers, the progression manager with its wallet, and taps at the buttons'
// screen points through the engine's input. The services the window calls are scriptable fakes.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/canvas.h"
#include "engine/file_system.h"
#include "engine/object_template.h"
#include "engine/rect_transform.h"
#include "engine/resource.h"
#include "framework/audio/audio_manager.h"
#include "framework/gamedata/game_data_layout.h"
#include "framework/services/object_pool_manager.h"
#include "framework/ui/ui_manager.h"
#include "game/lobby/level_choose_ui.h"
#include "game/lobby/lobby_level_windows.h"
#include "game/model/game_event_manager.h"
#include "game/model/services/guide_services.h"
#include "game/model/services/monetisation_services.h"
#include "game/model/services/progression_windows.h"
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

class RecordingKeyWindow : public FindKeyWindowService {
public:
    std::vector<int> rounds;  // round ids asked for
    bool Open(ZarnRound& round) override;
};

// A world-map guide that runs until the test hides it.
class HeldGuides : public WorldGuides {
public:
    bool running = false;
    std::vector<std::function<void()>> on_hide;
    bool IsRunning() override { return running; }
    void OnGuideHideOnce(std::function<void()> callback) override { on_hide.push_back(std::move(callback)); }
    void Hide() {
        running = false;
        auto callbacks = std::exchange(on_hide, {});
        for (auto& callback : callbacks)
            if (callback) callback();
    }
};

class LevelChooseTest : public GameUiTest<ZarnManagerTest> {
protected:
    LevelChooseTest() {
        RegisterViewComponents();
        RegisterRewardComponents();
        installs.push_back(services.Install<AdsService>(ads));
        installs.push_back(services.Install<StoreService>(store));
        installs.push_back(services.Install<FindKeyWindowService>(key_window));
        installs.push_back(services.Install<WorldGuides>(guides));
    }

    void SetUp() override {
        ZarnManagerTest::SetUp();
        ConnectGameUi();
        level_windows.emplace(*framework);
        installs.push_back(services.Install<LevelChooseWindow>(*level_windows));
    }

    // The shipped tables of a file under data/Config, for a test to change before StartGame.
    nlohmann::json& Table(const std::string& path) {
        auto [it, made] = tables.try_emplace(path);
        if (made)
            it->second = nlohmann::json::parse(*engine::files::ReadAllText(std::string(QB_DATA_DIR) + "/" + path + ".json"));
        return it->second;
    }

    // The manager with its wallet and hub, with energy to play.
    void StartGame() {
        for (const auto& [path, json] : tables) overrides[path] = json.dump();
        hub = &StartZarnWithHub();
        // A new save has the first round open.
        ASSERT_EQ(Restaurant().RoundList().front()->State(), RoundState::Unlocked);
    }

    ZarnLevel* Level(int level_id) {
        ZarnSublevel* sublevel = Sublevel(level_id);
        return sublevel ? &sublevel->Level() : nullptr;
    }
    ZarnRestaurant& Restaurant(int map_id = 1) { return *zarn->GetRestaurant(map_id); }
    // Wins the sublevels up to and including `last_level_id`, in order, as played levels would.
    void WinUpTo(int last_level_id) {
        for (ZarnLevel* level : Restaurant(ZarnLevelId::MapIdOf(last_level_id)).LevelList())
            for (ZarnSublevel* sublevel : level->SublevelList()) {
                if (sublevel->ID() > last_level_id) return;
                if (sublevel->State() != SublevelState::Completed) zarn->FinishLevel(*level);
            }
    }

    // Opens the restaurant's level window as the world map does, until it is fully open.
    LevelChooseUI* OpenLevelWindow(int map_id = 1) {
        LevelChooseUI* window = nullptr;
        EXPECT_TRUE(Restaurant(map_id).OpenLevelWindow(window));
        EXPECT_TRUE(RunUntil([&] { return window && window->State() == vexa::WindowUI::WindowState::Opened; }, 600,
                             kFrame));
        return window;
    }

    void Frames(int n) { RunFrames(n, kFrame); }
    int Routes(const std::string& route) const {
        return static_cast<int>(std::count(routes.begin(), routes.end(), route));
    }

    std::map<std::string, nlohmann::json> tables;
    GameEventManager* hub = nullptr;
    FakeAds ads;
    FakeStore store;
    RecordingKeyWindow key_window;
    HeldGuides guides;
    std::optional<LobbyLevelWindows> level_windows;
    std::vector<vexa::ServiceRegistry::Installation> installs;
};

inline bool RecordingKeyWindow::Open(ZarnRound& round) {
    rounds.push_back(round.Config().Id);
    return true;
}

}  // namespace game::testing
