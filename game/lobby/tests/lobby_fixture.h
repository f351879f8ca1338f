#pragma once
// The lobby over the shipped tables and templates: the level window's fixture with the framework's
// scene manager loading the lobby scene, and scriptable participants of its pop-up chain.
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "framework/scenes/base_loading_scene.h"
#include "framework/scenes/scene_manager.h"
#include "framework/services/share_data_manager.h"
#include "game/lobby/lobby_scene.h"
#include "game/lobby/tests/level_choose_fixture.h"
#include "game/lobby/world_main_ui.h"
#include "game/lobby/world_ui.h"
#include "game/model/restaurant_share_data.h"
#include "game/model/services/live_ops_services.h"
#include "game/model/services/lobby_services.h"

namespace game::testing {

// Activities whose pop-ups open or not by name; an opened pop-up waits for the test to close it.
class ScriptedActivities : public LobbyActivities {
public:
    std::vector<std::string> opening;                              // names whose pop-ups open
    std::vector<std::string> asked;                                // every pop-up asked, in order
    std::map<std::string, std::function<void(bool)>> open_windows;  // name → its close

    bool TryPopupMainWindow(const std::string& name, bool, std::function<void(bool)> on_close) override {
        return popup("main " + name, name, std::move(on_close));
    }
    bool TryPopupNotificationWindow(const std::string& name, std::function<void(bool)> on_close) override {
        return popup("notification " + name, name, std::move(on_close));
    }
    bool OpenMainWindow(const std::string& name, std::function<void(bool)> on_close) override {
        return popup("open " + name, name, std::move(on_close));
    }
    bool TryPopupEndedWindow(const std::string& name, std::function<void(bool)> on_close) override {
        return popup("ended " + name, name + " ended", std::move(on_close));
    }
    // Closes the pop-up of `name` as the player would; false when none is open.
    bool Close(const std::string& name, bool clicked_play = false) {
        auto it = open_windows.find(name);
        if (it == open_windows.end()) return false;
        auto on_close = std::move(it->second);
        open_windows.erase(it);
        if (on_close) on_close(clicked_play);
        return true;
    }

private:
    bool popup(const std::string& record, const std::string& name, std::function<void(bool)> on_close) {
        asked.push_back(record);
        if (std::find(opening.begin(), opening.end(), name) == opening.end()) return false;
        open_windows[name] = std::move(on_close);
        return true;
    }
};

class LobbyTest : public LevelChooseTest {
protected:
    LobbyTest() {
        installs.push_back(services.Install<LobbyActivities>(activities));
        // Scenes under the root, so they find the fixture's services as the game's find the program's.
        install_data_layout = [this, base = install_data_layout](vexa::FrameworkContext& context) {
            if (base) base(context);
            context.SceneRoot = &scene_root;
        };
    }

    // Loads the lobby scene and runs frames until its chain has run as far as it goes by itself.
    LobbyScene* EnterLobby() {
        vexa::SceneManager* scenes = framework->SceneManager();
        EXPECT_NE(scenes, nullptr);
        if (!scenes) return nullptr;
        LobbyScene* before = Lobby();
        scenes->StartLoadScene<LobbyScene>();
        EXPECT_TRUE(RunUntil([&] { return Lobby() && Lobby() != before && !scenes->IsChangingScene(); }, 600, kFrame));
        Frames(2);
        return Lobby();
    }
    LobbyScene* Lobby() const {
        vexa::SceneManager* scenes = framework->SceneManager();
        return scenes ? dynamic_cast<LobbyScene*>(scenes->CurrentScene()) : nullptr;
    }
    RestaurantShareData& Shared() { return *framework->ShareDataManager()->Data<RestaurantShareData>(); }

    engine::Object& scene_root = root.CreateChild("Scenes");
    ScriptedActivities activities;
};

}  // namespace game::testing
