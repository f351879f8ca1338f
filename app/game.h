#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/game_scene_router.h"
#include "debug/restaurant_robot.h"
#include "engine/resource.h"
#include "framework/analytics/analytics_events.h"
#include "framework/core/module.h"
#include "framework/core/service_host.h"
#include "framework/core/service_registry.h"
#include "framework/framework.h"
#include "framework/localize/localize_context.h"
#include "framework/ui/ui_context.h"
#include "game/account/api_settings.h"
#include "game/features/social/profile_hud_entries.h"
#include "game/lobby/lobby_hud_answers.h"
#include "game/lobby/lobby_hud_features.h"
#include "game/lobby/lobby_level_windows.h"
#include "game/lobby/lobby_piece_windows.h"
#include "game/lobby/lobby_windows.h"
#include "game/model/services/game_random.h"
#include "game/restaurant/customer_manager.h"
#include "game/restaurant/restaurant_level_windows.h"
#include "game/restaurant/restaurant_ui.h"
#if QB_DEBUG_TOOLS
#include "debug/window/debug_window_opener.h"
#include "game/model/services/debug_services.h"
#endif

namespace engine {
class Camera;
class Canvas;
class UiInput;
}  // namespace engine

namespace game {

#if QB_DEBUG_TOOLS
class Game;

// The debug window's ways into the entry behaviour: hiding the debug entries, shutting the store.
class GameDebugHooks : public DebugProgramHooks {
public:
    explicit GameDebugHooks(Game& game) : _game(game) {}
    void DisableDebugEntry() override;
    void DisableStore() override;
    bool IsStoreDisabled() override;

private:
    Game& _game;
};
#endif

// The entry behaviour: the one component the program puts on the first object. It fits the camera,
// builds the start-up settings, starts the framework root, registers the game subsystems one after
// another, enters the first scene and drives the framework with the frame time on every frame. It
// owns the game's service registry, hosted for everything under its object, and provides in it the
// scene router, the game's random source, the level's windows and the lobby's windows, HUD answers and
// the registry of the HUD's feature buttons.
class Game : public vexa::Module<vexa::VexaBehaviour>, public vexa::ServiceHost {
public:
    static constexpr const char* ProjectName = "Quillbrook1";
    static constexpr const char* ScenePath = "Prefab/Scene/EmptyScene";
    static constexpr const char* ConfigRegistryPath = "Config/Common/registry";
    // What the start-up cannot do without from the packaged folder: the tables' registry and the first
    // scene's template (a package without them would start a game of empty tables).
    static constexpr const char* PackagedEssentials[] = {ConfigRegistryPath, ScenePath};

    static Game* GetInstance() { return _instance; }
    vexa::Framework& Framework() const { return *_framework; }
    // True once the framework's start-up has ended.
    bool IsStarted() const { return _framework && _framework->IsStarted(); }
    // True once the start-up task has run to its end: subsystems registered and the first scene entered.
    bool IsGameStarted() const { return _game_started; }

    vexa::ServiceRegistry& HostedServices() override { return _services; }
    // Seeds the game's random source with the program's seed; call it before the first frame, so
    // every draw of the run follows from it. Without a call the source starts from its default seed.
    void SetRandomSeed(std::uint64_t seed) { _random.Seed(seed); }
    // The game server's address and authority for the API client; call it before the start-up
    // reaches the subsystems. Without a call the build's settings hold.
    void SetServerSettings(APISettings settings) { _api_settings = std::move(settings); }

    // Builds the start scene's nodes (cameras, scene and pool roots, audio node, UI root with its nine
    // layers, debug entry), fits the camera, hides the debug entry and starts the start-up task.
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    // The camera fit: the orthographic size between the two sizes by the height-to-width ratio.
    static float FitCameraSize(float width, float height, float min_factor, float min_size, float max_factor,
                               float max_size);
    void refresh_screen_adapt(float width, float height);
    void DisableDebugEntry();
#if QB_DEBUG_TOOLS
    // Set by the debug tools for the rest of the run: the store window no longer opens.
    void DisableStore() { _disableStore = true; }
    bool IsDebugDisableStore() const { return _disableStore; }
#endif

    // The start-up settings this behaviour hands to the framework.
    vexa::FrameworkContext make_context();

    // The localisation loaders the framework calls back.
    std::optional<vexa::LocalizeData> require_localize_data(const std::string& language) const;
    // A language table's text read by the tables' own loader; nothing, with the reason logged, when it
    // is not a whole table.
    std::optional<vexa::LocalizeData> read_localize_table(const std::string& language,
                                                          std::string_view text) const;
    bool require_localize_font(const std::shared_ptr<const engine::Font>& old_font,
                               const std::string& language,
                               std::shared_ptr<const engine::Font>& out_font) const;
    bool require_localize_material(const std::shared_ptr<const engine::Font>& old_font,
                                   const std::string& language, const std::string& material_name,
                                   std::shared_ptr<const engine::Material>& out_material) const;
    // The font's base name: its name up to the first "_"; "LocaleFont" after an error otherwise.
    static std::string ParseFontName(const std::shared_ptr<const engine::Font>& old_font);
    // "fr" and "de" use the "en" fonts.
    static std::string convert_local_font(const std::string& language);
    // Nothing calls these; they give no font or material.
    static bool LoadLocalizeFontInEditor(const std::shared_ptr<const engine::Font>& old_font,
                                         const std::string& language,
                                         std::shared_ptr<const engine::Font>& out);
    static bool LoadLocalizeMaterialInEditor(const std::shared_ptr<const engine::Font>& old_font,
                                             const std::string& language, const std::string& material_name,
                                             std::shared_ptr<const engine::Material>& out);

    // The fit bounds and the start scene's nodes; the nodes are made by Awake.
    float DesignMinFactor = 1.333f;
    float CameraMinSize = 5.4f;
    float DesignMaxFactor = 2.2f;
    float CameraMaxSize = 7.2f;
    engine::Camera* MainCamera = nullptr;
    engine::Camera* UICamera = nullptr;
    engine::Object* SceneRoot = nullptr;
    engine::Object* ObjectPoolRoot = nullptr;
    engine::Object* DefaultAudioNode = nullptr;
    engine::Object* GameEventSystem = nullptr;
    engine::Canvas* UIRoot = nullptr;
    engine::UiInput* UIInput = nullptr;                            // on the UI root
    std::array<engine::Object*, vexa::UILayerCount> LayerRoots{};  // in UILayer order
    // The canvas order of a layer's root: 1000 apart, room for many stacked windows in steps of 100.
    static constexpr int LayerSortingOrder(vexa::UILayer layer) {
        return (static_cast<int>(layer) + 1) * 1000;
    }
    engine::Object* Splash = nullptr;
    engine::Object* DebugConsoleEntry = nullptr;

    // Before the first update: the game services layer, the analytics and attribution SDKs, and the
    // launch step of the first-time-user funnel (game_analytics.cpp).
    void Start() override;

    // The analytics events, one per event name (game_analytics.cpp, forwarding to AnalyticsEvents).
    static void AddFTEEvent(vexa::FTEEvent evt, std::string_view data1 = {}, std::string_view data2 = {});
    static void AddGameEvent(vexa::GameEventBI bi, bool is_auto, std::string_view data_1 = {},
                             std::string_view data_2 = {});
    static void AddItemChangeEvent(vexa::Item item, const vexa::ItemChangeParam& param, std::int32_t offset,
                                   std::int32_t current);
    static void AddRevenueEvent(vexa::RevenueBI bi, const vexa::RevenueParam& param);
    static void AddActivityEvent(vexa::ActivityBI bi, std::string_view activity_name, bool is_auto,
                                 std::string_view reason, std::int32_t main_progress,
                                 std::int32_t shop_config_id);
    static void AddActivityEvent(vexa::ActivityBI bi, const vexa::ActivityParam& param,
                                 std::int32_t shop_config_id);
    static void AddGameGuideEvent(vexa::GameGuideBI bi, std::int32_t guide_id, std::int32_t step_id);
    template <class Step>
    static void AddWorldGuideEvent(vexa::WorldGuideBI bi, const Step& step, std::int32_t substep) {
        vexa::AnalyticsEvents::AddWorldGuideEvent(bi, step, substep);
    }
    static void AddIAPEvent(std::string_view purchase_state, std::string_view type,
                            std::string_view payment_id, bool is_test, std::string_view log);
    static void AddLevelInfoEvent(platform::AnalyticsProperties property_dict);
    static void TrackDeleteAccountEvent();
    static platform::AnalyticsProperties create_common_event_property_dict(
        platform::AnalyticsProperties property_dict = {});
    template <class T>
    static void TryAddProperty(platform::AnalyticsProperties& dict, std::string_view key, const T& value) {
        vexa::AnalyticsEvents::TryAddProperty(dict, key, value);
    }

private:
    void init_iap();
    void init_data_analytics();

private:
    engine::Task init_game();
    engine::Task init_subsystem();
    engine::Task EnterScene();
    void build_start_scene();

    static inline Game* _instance = nullptr;
    // Declared first, so the providers below leave it before it goes.
    vexa::ServiceRegistry _services;
    GameRandom _random;
    std::optional<GameSceneRouter> _scene_router;  // made with the root in Awake
    vexa::ServiceRegistry::Installation _random_installation;
    vexa::ServiceRegistry::Installation _scene_router_installation;
    APISettings _api_settings;
    vexa::ServiceRegistry::Installation _api_settings_installation;
    // A level's guests and its auto-player, which stays disabled until a tool enables it.
    RobotLevelParts _level_parts;
    vexa::ServiceRegistry::Installation _level_parts_installation;
    // The level's playfield, HUD and windows.
    RestaurantLevelWindows _level_windows;
    vexa::ServiceRegistry::Installation _level_windows_installation;
    // The restaurants' level window, opened by the model; made with the framework in Awake.
    std::optional<LobbyLevelWindows> _level_choose_window;
    std::optional<LobbyWindows> _lobby_windows;
    vexa::ServiceRegistry::Installation _level_choose_installation;
    std::optional<LobbyPieceWindows> _lobby_pieces;
    std::vector<vexa::ServiceRegistry::Installation> _lobby_pieces_installations;
    std::vector<vexa::ServiceRegistry::Installation> _lobby_windows_installations;
    // What the flights and the world-map guides ask of the lobby's HUD.
    std::optional<LobbyHudAnswers> _lobby_hud;
    std::vector<vexa::ServiceRegistry::Installation> _lobby_hud_installations;
    // The HUD's buttons of other features, each answered by the entry its feature adds at its start.
    LobbyHudFeatureRegistry _hud_features;
    vexa::ServiceRegistry::Installation _hud_features_installation;
    vexa::ServiceRegistry::Installation _hud_feature_registry_installation;
    // The HUD's profile and star leaderboard buttons, which no subsystem owns.
    std::optional<ProfileHudEntries> _profile_hud;
    std::vector<LobbyHudFeatureRegistry::Registration> _profile_hud_entries;
#if QB_DEBUG_TOOLS
    // The debug window, opened by the hidden debug buttons, and what it asks of this behaviour.
    std::optional<DebugWindowOpener> _debug_window;
    GameDebugHooks _debug_hooks{*this};
    vexa::ServiceRegistry::Installation _debug_window_installation;
    vexa::ServiceRegistry::Installation _debug_hooks_installation;
    bool _disableStore = false;
#endif
    vexa::Framework* _framework = nullptr;  // on this object
    bool _game_started = false;
};

}  // namespace game
