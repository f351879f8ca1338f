/*
 * Builds the program's node tree, provides the game's services and runs the start-up to the first
 * scene. Awake does the immediate part: nodes, camera fit, framework root and service
 * installations. It then starts init_game, a task that initialises the framework with
 * make_context's settings, registers the subsystems and lets EnterScene choose the way in from the
 * stored sign-in, while Update keeps ticking the framework. The settings carry the nodes built
 * earlier and callbacks into this object, through which the framework asks for language tables,
 * fonts and materials.
 */
#include "app/game.h"

#include <algorithm>

#include "engine/camera.h"
#include "engine/canvas.h"
#include "engine/engine.h"
#include "engine/rect_transform.h"
#include "engine/time.h"
#include "engine/ui_input.h"
#include "framework/assets/resources_manager.h"
#include "framework/gamedata/game_data_layout.h"
#include "framework/localize/localize_config.h"
#include "framework/scenes/scene_manager.h"
#include "framework/subsystem_container.h"
#include "game/account/account_manager.h"
#include "game/game_subsystems.h"
#include "game/model/zarn_manager.h"

namespace game {

namespace {

// Indexed by UILayer value, so the names must keep that enum's order. The array takes its size
// from UILayerCount: a layer added without a name here would compile and leave a null pointer.
constexpr const char* kLayerRootNames[vexa::UILayerCount] = {
    "DefaultUIRoot", "SceneUIRoot",  "SceneUIEffectRoot", "CommonUIRoot", "CommonUIEffectRoot",
    "GuideUIRoot",   "NoticeUIRoot", "MessageUIRoot",     "BlockUIRoot",
};

// A node that fills its parent's rectangle.
engine::Object& stretched_child(engine::Object& parent, const char* name) {
    engine::Object& node = parent.CreateChild(name);
    auto& rect = node.AddComponent<engine::RectTransform>();
    rect.SetAnchorMin({0.f, 0.f});
    rect.SetAnchorMax({1.f, 1.f});
    rect.SetSizeDelta({0.f, 0.f});
    return node;
}

}  // namespace

void Game::Awake() {
    _instance = this;
    // The nodes come first: the camera fit and DisableDebugEntry both skip null pointers, so
    // running them earlier would do nothing and report nothing.
    build_start_scene();
    const engine::Screen& screen = GetEngine().GetScreen();
    refresh_screen_adapt(static_cast<float>(screen.width), static_cast<float>(screen.height));
    DisableDebugEntry();
    _framework = &Create<vexa::Framework>();
    // Installed before anything starts, so every draw and route of the run goes through them, in the
    // registry its tree shares: its own, unless an object above already hosts one (as in a test).
    _random_installation = Services().Install<GameRandom>(_random);
    // The objects held in optionals take the framework by reference, so they can be made only
    // after Create above, and each must be filled before it is installed as a service.
    _scene_router.emplace(*_framework);
    _scene_router_installation = Services().Install<SceneRouter>(*_scene_router);
    _api_settings_installation = Services().Install<APISettings>(_api_settings);
    _level_parts_installation = Services().Install<RestaurantLevelParts>(_level_parts);
    _level_windows_installation = Services().Install<LevelWindows>(_level_windows);
    _level_choose_window.emplace(*_framework);
    _level_choose_installation = Services().Install<LevelChooseWindow>(*_level_choose_window);
    _lobby_pieces.emplace(*_framework);
    _lobby_pieces_installations = _lobby_pieces->Install(Services());
    _lobby_windows.emplace(*_framework);
    _lobby_windows_installations = _lobby_windows->Install(Services());
    // Takes the lobby windows as well as the framework, so _lobby_windows has to be filled before
    // this line.
    _lobby_hud.emplace(*_framework, *_lobby_windows);
    _lobby_hud_installations = _lobby_hud->Install(Services());
    _hud_features_installation = Services().Install<LobbyHudFeatures>(_hud_features);
    // The same object is installed under a second type, so a lookup by either type reaches one
    // shared set of button entries.
    _hud_feature_registry_installation = Services().Install<LobbyHudFeatureRegistry>(_hud_features);
    _profile_hud.emplace(*_framework);
    _profile_hud_entries = _profile_hud->AddTo(_hud_features);
#if QB_DEBUG_TOOLS
    _debug_window.emplace(*_framework);
    _debug_window_installation = Services().Install<DebugWindowService>(*_debug_window);
    _debug_hooks_installation = Services().Install<DebugProgramHooks>(_debug_hooks);
#endif
    // Started last, because the task relies on what is set up above: the framework, the nodes
    // handed over in the context and the scene router that EnterScene may ask for.
    GetEngine().StartTask(*this, init_game());
}

void Game::OnDestroy() {
    // Cleared only if it still points here, so a later Game that has replaced the pointer in its
    // own Awake stays reachable.
    if (_instance == this) _instance = nullptr;
}

// Needs the _framework pointer that Awake sets; there is no null check on this path.
void Game::Update() {
    // From the first frame on, also while the start-up is still running.
    _framework->TickDrive(engine::Time::DeltaTime());
}

void Game::build_start_scene() {
    // The program has no authored start scene: the entry behaviour makes the nodes it hands out.
    engine::Object& self = GetObject();
    MainCamera = &self.CreateChild("MainCamera").AddComponent<engine::Camera>();
    MainCamera->SetRole(engine::Camera::Role::Main);
    engine::Object& ui_camera = self.CreateChild("UICamera");
    UICamera = &ui_camera.AddComponent<engine::Camera>();
    UICamera->SetRole(engine::Camera::Role::Ui);
    // Canvases lay out in screen pixels: the UI camera sees the screen one unit per pixel, so its
    // world is the canvases' space.
    if (const engine::Screen& screen = GetEngine().GetScreen(); screen.height > 0) {
        // The orthographic size is half the visible height. On a 1920 by 1080 screen it is 540
        // with the camera at (960, 540), so the view runs from 0 to 1080 upwards and from 0 to
        // 1920 across. With a height of zero the camera keeps the size and position it was created
        // with.
        UICamera->SetOrthographicSize(static_cast<float>(screen.height) * 0.5f);
        ui_camera.GetTransform().SetPosition(
            {static_cast<float>(screen.width) * 0.5f, static_cast<float>(screen.height) * 0.5f, 0.f});
    }
    SceneRoot = &self.CreateChild("SceneRoot");
    ObjectPoolRoot = &self.CreateChild("ObjectPoolRoot");
    DefaultAudioNode = &self.CreateChild("DefaultAudioNode");
    GameEventSystem = &self.CreateChild("EventSystem");

    engine::Object& ui_root = self.CreateChild("UIRoot");
    const engine::Screen& screen = GetEngine().GetScreen();
    auto& ui_rect = ui_root.AddComponent<engine::RectTransform>();
    // The layer roots stretch to this rect, so the size given here is also theirs.
    ui_rect.SetSizeDelta({static_cast<float>(screen.width), static_cast<float>(screen.height)});
    // A new rect's transform sits at the screen's corner; the UI's centre is the screen's, so a tap at
    // a screen point reaches what is drawn there.
    ui_rect.SetAnchoredPosition({0.f, 0.f});
    UIRoot = &ui_root.AddComponent<engine::Canvas>();
    // The one dispatcher of the screen's touches (and the auto-player's): the windows' buttons and the
    // playfield's taps read them from it.
    UIInput = &ui_root.AddComponent<engine::UiInput>();
    // Each layer's root draws above the layers before it, so windows stack within their layer and a
    // window of a later layer (a notice, the busy blocker) stays above every window of an earlier one.
    for (int layer = 0; layer < vexa::UILayerCount; ++layer) {
        engine::Object& root = stretched_child(ui_root, kLayerRootNames[layer]);
        auto& canvas = root.AddComponent<engine::Canvas>();
        canvas.SetOverrideSorting(true);
        // Layer 0 gets order 1000, layer 1 gets 2000 and the ninth, layer 8, gets 9000.
        canvas.SetSortingOrder(LayerSortingOrder(static_cast<vexa::UILayer>(layer)));
        LayerRoots[layer] = &root;
    }

    Splash = &self.CreateChild("Splash");
    Splash->SetActive(false);
    DebugConsoleEntry = &self.CreateChild("DebugConsoleEntry");
}

// Interpolates linearly on height / width, so a taller, narrower screen gets a larger size.
// Callers must pass min_size no greater than max_size, as std::clamp requires.
float Game::FitCameraSize(float width, float height, float min_factor, float min_size, float max_factor,
                          float max_size) {
    if (width <= 0.f || max_factor <= min_factor) return min_size;  // no screen: nothing to fit by
    const float ratio = height / width;
    // With the default bounds, a 1080 by 1920 screen has ratio 1.778, which gives 5.4 + 1.8 *
    // (1.778 - 1.333) / 0.867, about 6.32.
    const float size = min_size + (max_size - min_size) * (ratio - min_factor) / (max_factor - min_factor);
    // Ratios outside the two factors would run past the sizes: 1920 by 1080 has ratio 0.5625 and
    // works out to about 3.8, which is raised to 5.4.
    return std::clamp(size, min_size, max_size);
}

void Game::refresh_screen_adapt(float width, float height) {
    const float size =
        FitCameraSize(width, height, DesignMinFactor, CameraMinSize, DesignMaxFactor, CameraMaxSize);
    if (MainCamera) MainCamera->SetOrthographicSize(size);
}

// Also switches the event system on, in the same call. Awake uses it, and so does the debug window
// through GameDebugHooks.
void Game::DisableDebugEntry() {
    if (DebugConsoleEntry) DebugConsoleEntry->SetActive(false);
    if (GameEventSystem) GameEventSystem->SetActive(true);
}

#if QB_DEBUG_TOOLS
// These forwarders are defined here because the header declares GameDebugHooks before Game is a
// complete type.
void GameDebugHooks::DisableDebugEntry() { _game.DisableDebugEntry(); }
void GameDebugHooks::DisableStore() { _game.DisableStore(); }
bool GameDebugHooks::IsStoreDisabled() { return _game.IsDebugDisableStore(); }
#endif

// Copies the node pointers as they stand, so build_start_scene must have run; called earlier, it
// would hand the framework null cameras and roots.
vexa::FrameworkContext Game::make_context() {
    vexa::FrameworkContext context;
    context.ProjectName = ProjectName;
    context.SceneRoot = SceneRoot;
    context.ObjectPoolRoot = ObjectPoolRoot;
    context.MainCamera = MainCamera;
    context.UICamera = UICamera;
    context.ConfigJsonRoot = "Config";
    context.ConfigRegistryPath = ConfigRegistryPath;
    vexa::InstallGameDataLayout(context);  // the tables, the save records, the language's record

    context.AudioContext.MusicResourceRootPath = "Audio/Music";
    context.AudioContext.SoundResourceRootPath = "Audio/Sound";
    context.AudioContext.SameSoundMaxPlayingCount = 4;
    context.AudioContext.DefaultAudioNode = DefaultAudioNode;

    vexa::UIContext& ui = context.UIContext;
    ui.UIRoot = UIRoot;
    for (int layer = 0; layer < vexa::UILayerCount; ++layer)
        ui.WindowUILayerDict[static_cast<vexa::UILayer>(layer)] = LayerRoots[layer];
    ui.PrefabRootPath = "Prefab/UI";
    ui.CommonMessagePrefabPath = "Common/Base/CommonMessage";
    ui.CommonWindowPrefabPath = "Common/Base/Notice";
    ui.CommonWaitingPrefabPath = "Common/Base/Waiting";
    ui.CommonAnimationTransformName = "Content";
    ui.AudioContext.ButtonClicked = "sfx_button_s";
    ui.AudioContext.ToggleSelected = "sfx_button_s";
    ui.AudioContext.WindowOpen = "sfx_panel_in";
    ui.AudioContext.WindowClose = "sfx_panel_out";

    vexa::LocalizeContext& localize = context.LocalizeContext;
    // The three lambdas capture this object, so the framework must not call them once it is gone.
    localize.RequireLocalizeDataFunc = [this](const std::string& language) {
        return require_localize_data(language);
    };
    localize.RequireLocalizeFontFunc = [this](const std::shared_ptr<const engine::Font>& old_font,
                                              const std::string& language,
                                              std::shared_ptr<const engine::Font>& out_font) {
        return require_localize_font(old_font, language, out_font);
    };
    localize.RequireLocalizeMaterialFunc =
        [this](const std::shared_ptr<const engine::Font>& old_font, const std::string& language,
               const std::string& material_name, std::shared_ptr<const engine::Material>& out_material) {
            return require_localize_material(old_font, language, material_name, out_material);
        };
    localize.ParseFontNameFunc = &Game::ParseFontName;
    // "de" and "fr" are languages of their own for the tables, although convert_local_font sends
    // both to the "en" fonts.
    localize.SupportLocalNameList = {"cn", "en", "de", "fr", "jp", "kr", "hk"};
    localize.LocalizeKeyPrefix = "&key.";

    // The default scene and the loading scene share one template.
    context.DefaultScenePath = ScenePath;
    context.DefaultLoadingScenePath = ScenePath;
    return context;
}

engine::Task Game::init_game() {
    // The order matters: init_subsystem asks the initialised framework for its container, and
    // EnterScene looks up managers that must be registered by then.
    co_await _framework->Init(make_context(), this);
    co_await init_subsystem();
    co_await EnterScene();
    // Entering the game starts a scene change and returns; the start-up counts as finished once the
    // first scene has been entered.
    if (vexa::SceneManager* scenes = _framework->SceneManager())
        co_await engine::WaitUntil{[scenes] { return !scenes->IsChangingScene(); }};
    // An early return inside init_subsystem or EnterScene ends only that step, so this line is
    // also reached after one of them has logged an error and given up.
    _game_started = true;
    log("start-up finished");
}

engine::Task Game::init_subsystem() {
    vexa::SubsystemContainer* container = _framework->SubsystemContainer();
    if (!container) {
        error("init_subsystem: the framework has no subsystem container");
        co_return;
    }
    co_await RegisterGameSubsystems(container, GameSubsystemRows());
}

// Picks one of four ways in and starts it without waiting for any sign-in to complete. For
// example, an account bound to Facebook whose token has run out but whose refresh token is usable
// takes the second branch: it enters the game at once and does not see the login scene.
engine::Task Game::EnterScene() {
    ZarnManager* zarn = Services().Find<ZarnManager>();
    AccountManager* account = Services().Find<AccountManager>();
    if (!zarn || !account) {
        // Names just the first one missing: with both absent, the message speaks of ZarnManager.
        error("EnterScene: {0} is not registered, no scene is entered",
              !zarn ? "ZarnManager" : "AccountManager");
        co_return;
    }
    // By the stored sign-in, first match wins: a usable token plays on with it, a usable refresh token
    // plays on and refreshes in the background, a bound account signs in on the login scene, and
    // anyone else plays as a guest whose device login runs in the background.
    if (account->IsTokenAvailable()) {
        zarn->EnterGame();
        account->OnEnterGame();
    } else if (account->IsRefreshTokenAvailable()) {
        zarn->EnterGame();
        account->RefreshToken();
    } else if (account->IsBindApple() || account->IsBindFacebook()) {
        log("EnterScene: the bound account has no usable sign-in; it signs in on the login scene");
        // The one branch that does not call EnterGame on ZarnManager; the player goes to the login
        // scene instead.
        Services().Get<SceneRouter>().EnterLogin();
    } else {
        zarn->EnterGame();
        account->DeviceIdLogin();
    }
    co_return;
}

// Gives nothing, without logging here, when the framework, its resources manager or the table's
// text is missing; a text that is present but unreadable is logged by read_localize_table.
std::optional<vexa::LocalizeData> Game::require_localize_data(const std::string& language) const {
    vexa::ResourcesManager* resources = _framework ? _framework->ResourcesManager() : nullptr;
    if (!resources) return std::nullopt;
    // With the cache off, each call asks for the text anew instead of taking a cached copy.
    auto text = resources->LoadResource<engine::TextAsset>(vexa::LocalizeConfig::TablePath(language),
                                                           /*use_cache=*/false);
    if (!text) return std::nullopt;
    return read_localize_table(language, text->Text());
}

// Works on text alone and needs no framework, unlike require_localize_data, which loads the text
// first.
std::optional<vexa::LocalizeData> Game::read_localize_table(const std::string& language,
                                                            std::string_view text) const {
    std::string reason;
    auto table = vexa::LocalizeConfig::ParseTable(text, &reason);
    if (!table) error("require_localize_data: the table of {0} cannot be read: {1}", language, reason);
    return table;
}

// Applies to font and material paths only; require_localize_data uses the language name unchanged.
std::string Game::convert_local_font(const std::string& language) {
    return language == "fr" || language == "de" ? "en" : language;
}

// "LocaleFont_en SDF" gives "LocaleFont". The cut is at the first underscore, so a base name must
// not contain one: "Title_Bold_en SDF" would give "Title". A null font or a name without an
// underscore falls back to "LocaleFont", so the callers still get a path to try.
std::string Game::ParseFontName(const std::shared_ptr<const engine::Font>& old_font) {
    if (!old_font) {
        vexa::Logger::Error("ParseFontName error, font was null");
        return "LocaleFont";
    }
    const std::string& name = old_font->Name();
    const size_t underscore = name.find('_');
    if (underscore == std::string::npos) {
        vexa::Logger::Error("ParseFontName error, invalid format: " + name);
        return "LocaleFont";
    }
    return name.substr(0, underscore);
}

// Swaps a font for its counterpart in another language by rebuilding the resource path from its
// base name. The result tells whether out_font now holds a font.
bool Game::require_localize_font(const std::shared_ptr<const engine::Font>& old_font,
                                 const std::string& language,
                                 std::shared_ptr<const engine::Font>& out_font) const {
    vexa::ResourcesManager* resources = _framework ? _framework->ResourcesManager() : nullptr;
    if (!resources) return false;
    const std::string font_language = convert_local_font(language);
    // From "LocaleFont_en SDF", language "jp" leads to "Fonts/jp/LocaleFont_jp SDF", and "de"
    // leads to "Fonts/en/LocaleFont_en SDF". A failed load sets out_font to null, whereas the
    // return above leaves it as the caller passed it.
    out_font = resources->LoadResource<engine::Font>("Fonts/" + font_language + "/" +
                                                     ParseFontName(old_font) + "_" + font_language + " SDF");
    return out_font != nullptr;
}

bool Game::require_localize_material(const std::shared_ptr<const engine::Font>& old_font,
                                     const std::string& language, const std::string& material_name,
                                     std::shared_ptr<const engine::Material>& out_material) const {
    vexa::ResourcesManager* resources = _framework ? _framework->ResourcesManager() : nullptr;
    if (!resources) return false;
    const std::string font_language = convert_local_font(language);
    // The font's own path with a space and the material's name added: "Outline" for language "fr"
    // gives "Fonts/en/LocaleFont_en SDF Outline". The asset names must follow this pattern exactly
    // to be found.
    out_material =
        resources->LoadResource<engine::Material>("Fonts/" + font_language + "/" + ParseFontName(old_font) +
                                                  "_" + font_language + " SDF " + material_name);
    return out_material != nullptr;
}

bool Game::LoadLocalizeFontInEditor(const std::shared_ptr<const engine::Font>&, const std::string&,
                                    std::shared_ptr<const engine::Font>& out) {
    // Reset as well as returning false, so a font the caller already held in out cannot pass for a
    // result.
    out = nullptr;
    return false;
}

bool Game::LoadLocalizeMaterialInEditor(const std::shared_ptr<const engine::Font>&, const std::string&,
                                        const std::string&, std::shared_ptr<const engine::Material>& out) {
    out = nullptr;
    return false;
}

}  // namespace game
