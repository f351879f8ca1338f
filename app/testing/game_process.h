#pragma once
#include <functional>
#include <memory>
#include <string>

#include "app/desktop_ads.h"
#include "app/desktop_purchases.h"
#include "app/game.h"
#include "app/game_analytics.h"
#include "engine/engine.h"
#include "engine/key_value_store.h"
#include "engine/object.h"
#include "framework/device/native_manager.h"
#include "framework/scenes/scene_manager.h"
#include "framework/subsystem_container.h"
#include "game/account/api_manager.h"
#include "game/template_components.h"
#include "platform/http_client.h"

namespace game::testing {

// One run of the program in a test: an engine with the built package, the device store in the data
// folder and the desktop services (the purchase store's in the data folder too), and the entry
// behaviour on the first object, as the program makes them (the ads SDK fills and rewards, each ad
// closing by itself unless a test has the player close it). `before_game` runs once the engine exists
// and before the entry behaviour is added.
class GameProcess {
public:
    explicit GameProcess(const std::string& data_dir,
                         const std::function<void(engine::Engine&)>& before_game = {})
        : _engine(std::make_unique<engine::Engine>()) {
        RegisterTemplateComponents();
        engine::Application& app = _engine->GetApplication();
        app.data_path = data_dir;
        app.persistent_data_path = data_dir;
        app.streaming_assets_path = QB_TEST_PACKAGE_DIR;
        _engine->SetKeyValueStore(std::make_unique<engine::KeyValueStore>(data_dir + "/prefs.sqlite"));
        _analytics = std::make_unique<DesktopAnalyticsServices>(*_engine, data_dir);
        _purchases = std::make_unique<DesktopPurchases>(data_dir, platform::PurchaseDialogueAnswer{});
        _ads = std::make_unique<DesktopAds>(platform::DesktopAdsAnswer{}, /*player_closes=*/false);
        vexa::NativeManager::on_runtime_loaded();
        if (before_game) before_game(*_engine);
        _game = &_engine->CreateObject("Game").AddComponent<Game>();
    }
    ~GameProcess() {
        _analytics.reset();  // removes its poll hook from the engine
        _engine.reset();
        _purchases.reset();  // after the game's store, which listens to it
        _ads.reset();        // after the game's ads bridge, likewise
    }

    engine::Engine& Engine() { return *_engine; }
    DesktopPurchases& Purchases() { return *_purchases; }
    DesktopAds& Ads() { return *_ads; }
    Game& GetGame() { return *_game; }
    // The scene the game is in; null before its first.
    vexa::BaseScene* CurrentScene() {
        vexa::SceneManager* scenes = _game->Framework().SceneManager();
        return scenes ? scenes->CurrentScene() : nullptr;
    }
    // The game's subsystem of type T; null before it is registered.
    template <class T>
    T* Subsystem() {
        vexa::SubsystemContainer* container = _game->Framework().SubsystemContainer();
        return container ? container->Subsystem<T>() : nullptr;
    }
    // Whether the game waits for the network: an exchange with the game server or a download of the
    // current client on its way.
    bool WaitsOnNetwork() {
        const APIManager* api = Subsystem<APIManager>();
        return (api && api->ExchangesInFlight() > 0) || platform::CurrentHttpClient().ActiveCount() > 0;
    }
    void RunFrames(int n, float dt = 1.f / 60.f) {
        for (int i = 0; i < n; ++i) _engine->RunFrame(dt);
    }
    // Runs frames until `done` holds or `max_frames` have run; answers whether it held.
    bool RunUntil(const std::function<bool()>& done, int max_frames = 1200) {
        for (int i = 0; i < max_frames; ++i) {
            if (done()) return true;
            _engine->RunFrame(1.f / 60.f);
        }
        return done();
    }

private:
    std::unique_ptr<engine::Engine> _engine;
    std::unique_ptr<DesktopAnalyticsServices> _analytics;
    std::unique_ptr<DesktopPurchases> _purchases;
    std::unique_ptr<DesktopAds> _ads;
    Game* _game = nullptr;
};

}  // namespace game::testing
