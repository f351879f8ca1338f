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

#include "engine/animator.h"
#include "engine/canvas.h"
#include "engine/file_system.h"
#include "engine/object_template.h"
#include "engine/rect_transform.h"
#include "engine/resource.h"
#include "engine/ui_components.h"
#include "engine/ui_input.h"
#include "engine/ui_text.h"
#include "framework/audio/audio_manager.h"
#include "framework/gamedata/game_data_layout.h"
#include "framework/localize/localize_text_label.h"
#include "framework/localize/translator.h"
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
#include "game/testing/game_window_ui.h"
#include "game/testing/zarn_manager_fixture.h"
#include "game/view/view_components.h"
#include "platform/format.h"

namespace game::testing {

// Videos that are ready or not by placement, watched to their reward.
class ReadyAds : public AdsService {
public:
    std::vector<LogicRewardedVideoPlacement> ready;
    std::vector<LogicRewardedVideoPlacement> shown;
    bool IsPlacementReady(LogicRewardedVideoPlacement placement) override {
        return std::find(ready.begin(), ready.end(), placement) != ready.end();
    }
    void QuickShowRewardedVideo(LogicRewardedVideoPlacement placement, std::function<void()> on_reward) override {
        shown.push_back(placement);
        if (on_reward) on_reward();
    }
};

class RecordingStore : public StoreService {
public:
    std::vector<std::string> opened;  // "placement page focus"
    void OpenStoreWindow(RevenuePlacement placement, StorePageType page, StoreFocusType focus) override {
        opened.push_back(platform::Format("{0} {1} {2}", static_cast<int>(placement), static_cast<int>(page),
                                          static_cast<int>(focus)));
    }
};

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

class LevelChooseTest : public ZarnManagerTest {
protected:
    static constexpr float kFrame = 1.f / 60.f;

    LevelChooseTest() {
        engine::RegisterUiComponents();
        engine::RegisterAnimationComponents();
        vexa::RegisterLocalizeTextLabelComponent();
        vexa::RegisterWindowComponents();
        RegisterViewComponents();
        RegisterRewardComponents();
        input = &BuildGameUi(ui_root, layers);
        install_data_layout = [this](vexa::FrameworkContext& context) {
            InstallGameUiContext(context, ui_root, layers, audio_node);
        };
        installs.push_back(services.Install<AdsService>(ads));
        installs.push_back(services.Install<StoreService>(store));
        installs.push_back(services.Install<FindKeyWindowService>(key_window));
        installs.push_back(services.Install<WorldGuides>(guides));
    }

    void SetUp() override {
        ZarnManagerTest::SetUp();
        ui = framework->UIManager();
        ASSERT_NE(ui, nullptr);
        ConnectShippedContent(*framework, no_template_overrides, played);
        installs.push_back(services.Install<vexa::Translator>(translator));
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
        hub = &root.AddComponent<GameEventManager>();
        engine.StartTask(*hub, hub->Init(nullptr, {}));
        RunFrames(1);
        StartZarn();
        Wallet().AddEnergy(5, vexa::ItemChangeParam(vexa::ItemReason::REASON_DEBUG));
        // A new save has the first round open.
        ASSERT_EQ(Restaurant().RoundList().front()->State(), RoundState::Unlocked);
    }

    ZarnSublevel* Sublevel(int level_id) {
        ZarnSublevel* sublevel = nullptr;
        EXPECT_TRUE(zarn->TryGetSublevel(level_id, sublevel)) << level_id;
        return sublevel;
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

    template <class T>
    T* Window() const {
        return ui->FindWindow<T>(std::string(T::DefaultPrefabPath));
    }

    // A tap at the centre of the node's rect on the screen; the node (or a child) must be what it hits.
    void TapAt(const vexa::BaseUI& owner, const std::string& path) {
        engine::Object* node = path.empty() ? &owner.GetObject() : owner.GetObject().Find(path);
        ASSERT_NE(node, nullptr) << path;
        TapNode(*node);
    }
    void TapNode(engine::Object& node) {
        ASSERT_TRUE(node.ActiveInHierarchy()) << node.Name() << " is not shown";
        auto* rect = node.GetComponent<engine::RectTransform>();
        ASSERT_NE(rect, nullptr) << node.Name();
        // Past the buttons' debounce, as a player's next tap would be.
        clock.Advance(300);
        input->Tap(rect->WorldRect().Center());
        RunFrames(1, kFrame);
        engine::Object* hit = input->LastHit();
        bool inside = false;
        for (engine::Object* at = hit; at; at = at->Parent()) inside = inside || at == &node;
        EXPECT_TRUE(inside) << "the tap at " << node.Name() << " hit " << (hit ? hit->Name() : std::string("nothing"));
    }
    void Frames(int n) { RunFrames(n, kFrame); }

    static std::string Text(const vexa::BaseUI& piece, const std::string& path) {
        engine::Object* node = piece.GetObject().Find(path);
        if (!node) return "<no node " + path + ">";
        auto* label = node->GetComponent<engine::RichTextLabel>();
        return label ? label->GetText() : "<no label " + path + ">";
    }
    static bool Shown(const vexa::BaseUI& piece, const std::string& path) {
        engine::Object* node = piece.GetObject().Find(path);
        return node && node->ActiveInHierarchy();
    }
    int Plays(const std::string& sound) const {
        return static_cast<int>(std::count(played.begin(), played.end(), "Audio/Sound/" + sound));
    }
    int Routes(const std::string& route) const {
        return static_cast<int>(std::count(routes.begin(), routes.end(), route));
    }

    engine::Object& ui_root = root.CreateChild("UI");
    engine::Object& audio_node = root.CreateChild("Audio");
    std::vector<engine::Object*> layers;
    engine::UiInput* input = nullptr;
    vexa::UIManager* ui = nullptr;
    std::map<std::string, nlohmann::json> tables;
    GameEventManager* hub = nullptr;
    KeyTranslator translator;
    ReadyAds ads;
    RecordingStore store;
    RecordingKeyWindow key_window;
    HeldGuides guides;
    std::optional<LobbyLevelWindows> level_windows;
    std::vector<std::string> played;
    const std::map<std::string, std::string> no_template_overrides;
    std::vector<vexa::ServiceRegistry::Installation> installs;
};

inline bool RecordingKeyWindow::Open(ZarnRound& round) {
    rounds.push_back(round.Config().Id);
    return true;
}

}  // namespace game::testing
