#pragma once
// A level played headless on the shipped tables with the level's real windows over it: the HUD,
// the target window and the result windows opened from the shipped templates on a UI with its nine
// layers, driven by taps at the buttons' screen points through the engine's input. The kitchen and
// the guests are the level fixture's fakes; the services the windows call are scriptable.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/animator.h"
#include "engine/canvas.h"
#include "engine/object_template.h"
#include "engine/rect_transform.h"
#include "engine/resource.h"
#include "engine/ui_button.h"
#include "engine/ui_components.h"
#include "engine/ui_image.h"
#include "engine/ui_input.h"
#include "engine/ui_text.h"
#include "framework/audio/audio_manager.h"
#include "framework/gamedata/game_data_layout.h"
#include "framework/localize/localize_text_label.h"
#include "framework/localize/translator.h"
#include "framework/services/object_pool_manager.h"
#include "framework/ui/ui_manager.h"
#include "game/model/services/activity_services.h"
#include "game/model/services/game_random.h"
#include "game/model/services/monetisation_services.h"
#include "game/model/services/progression_windows.h"
#include "game/model/services/win_streak_services.h"
#include "game/restaurant/level_failed_ui.h"
#include "game/restaurant/level_retry_ui.h"
#include "game/restaurant/level_window_components.h"
#include "game/restaurant/restaurant_controller_ui.h"
#include "game/restaurant/restaurant_level_windows.h"
#include "game/restaurant/start_game_target_ui.h"
#include "game/restaurant/tests/level_fixture.h"
#include "game/rewards/reward_components.h"
#include "game/view/view_components.h"
#include "platform/format.h"

namespace game::testing {

// Texts as "key" or "key(arg,arg)", without the key prefix, so a test reads which key a label took.
class KeyTranslator : public vexa::Translator {
public:
    std::string Translate(std::string_view key, const std::vector<std::string>& args) override {
        std::string text(key);
        if (text.starts_with("&key.")) text = text.substr(5);
        if (args.empty()) return text;
        text += "(";
        for (size_t i = 0; i < args.size(); ++i) text += (i ? "," : "") + args[i];
        return text + ")";
    }
};

// Videos that are ready or not by placement, and that the test plays to their reward or not.
class FakeAds : public AdsService {
public:
    std::vector<LogicRewardedVideoPlacement> ready;
    bool reward = true;  // a shown video is watched to its end
    std::vector<LogicRewardedVideoPlacement> shown;
    bool IsPlacementReady(LogicRewardedVideoPlacement placement) override {
        return std::find(ready.begin(), ready.end(), placement) != ready.end();
    }
    void QuickShowRewardedVideo(LogicRewardedVideoPlacement placement,
                                std::function<void()> on_reward) override {
        shown.push_back(placement);
        if (reward && on_reward) on_reward();
    }
};

class FakeMembership : public MembershipService {
public:
    bool subscribed = false, unlocked = false;
    int free_revives = 0, used = 0;
    bool IsSubscribed() override { return subscribed; }
    bool IsMembershipUnlocked() override { return unlocked; }
    int GetFreeReviveCountToday() override { return free_revives; }
    bool FreeRevive() override {
        if (free_revives <= 0) return false;
        --free_revives;
        ++used;
        return true;
    }
};

class FakeStore : public StoreService {
public:
    std::vector<std::string> opened;  // "placement page focus"
    engine::Signal<const vexa::ShopConfig&> purchases;
    void OpenStoreWindow(RevenuePlacement placement, StorePageType page, StoreFocusType focus) override {
        opened.push_back(platform::Format("{0} {1} {2}", static_cast<int>(placement), static_cast<int>(page),
                                          static_cast<int>(focus)));
    }
    engine::Signal<const vexa::ShopConfig&>& OnPurchaseSuccess() override { return purchases; }
};

// The draws the windows make, in order; each answers `next` (clamped into its range).
class ScriptedRandom : public GameRandom {
public:
    using GameRandom::Range;
    std::vector<int> next;
    std::vector<std::pair<int, int>> asked;
    int Range(int min, int max_exclusive) override {
        asked.emplace_back(min, max_exclusive);
        if (next.empty()) return min;
        const int value = next.front();
        next.erase(next.begin());
        return std::clamp(value, min, max_exclusive - 1);
    }
};

// The playfield's flights to the HUD, recorded as "<kind> <image or template>" and landed at once
// (each coin of a coin flight lands: `coins` per flight), or held until the test lands them.
class FlightKitchen : public FakeKitchen {
public:
    std::vector<std::string> flights;
    int coins = 2;
    bool hold = false;
    std::vector<std::function<void()>> held;
    void FlyCoin(Customer*, std::function<void()> on_arrived) override {
        flights.push_back("coin");
        for (int i = 0; i < coins; ++i) land(on_arrived);
    }
    void FlyDish(Customer*, std::function<void()> on_arrived) override {
        flights.push_back("dish");
        land(on_arrived);
    }
    void FlyLike(Customer*, std::function<void()> on_arrived) override {
        flights.push_back("like");
        land(on_arrived);
    }
    void FlyActivity(Customer*, const std::string& path, engine::Vector3,
                     std::function<void()> on_arrived) override {
        flights.push_back("activity " + path);
        land(on_arrived);
    }
    void FlyTarget(const std::string& image, engine::RectTransform* target,
                   std::function<void()> on_arrived) override {
        flights.push_back("target " + image);
        if (target) target->GetObject().SetActive(false);
        land([target_ref = engine::Ref<engine::RectTransform>(target), on_arrived] {
            if (engine::RectTransform* t = target_ref.Get()) t->GetObject().SetActive(true);
            if (on_arrived) on_arrived();
        });
    }

private:
    void land(const std::function<void()>& on_arrived) {
        if (!on_arrived) return;
        if (hold)
            held.push_back(on_arrived);
        else
            on_arrived();
    }
};

// The locked-feature notices asked for, by level.
class ScriptedLevelNotice : public LevelNoticeWindow {
public:
    std::vector<int> opened;
    bool Open(int level_id) override {
        opened.push_back(level_id);
        return true;
    }
};

// The streak warnings, keeping what each was told to do on either answer.
class KeptStreaks : public FakeStreaks {
public:
    std::function<void()> exit, stay;
    bool OpenMagicHatWarning(std::function<void()> on_exit, std::function<void()> on_continue) override {
        exit = std::move(on_exit);
        stay = std::move(on_continue);
        return FakeStreaks::OpenMagicHatWarning(nullptr, nullptr);
    }
    bool OpenPuppyHouseWarning(std::function<void()> on_exit, std::function<void()> on_continue) override {
        exit = std::move(on_exit);
        stay = std::move(on_continue);
        return FakeStreaks::OpenPuppyHouseWarning(nullptr, nullptr);
    }
    std::vector<std::vector<BoostType>> magic_asked;
    std::vector<int> magic;
    std::vector<int> GetActivateBoostList(const std::vector<BoostType>& activated,
                                          const ZarnLevel*) override {
        magic_asked.push_back(activated);
        return magic;
    }
};

// The level's windows without the playfield's host window: these tests fly and serve through
// FlightKitchen, so the kitchen's own view stays out of them.
class WindowsWithoutPlayfield : public RestaurantLevelWindows {
public:
    bool OpenPlayfield(RestaurantScene&) override { return false; }
};

class LevelWindowTest : public LevelTest {
protected:
    static constexpr float kFrame = 1.f / 60.f;

    LevelWindowTest() {
        engine::RegisterUiComponents();
        engine::RegisterAnimationComponents();
        vexa::RegisterLocalizeTextLabelComponent();
        vexa::RegisterWindowComponents();
        RegisterViewComponents();
        RegisterRewardComponents();
        RegisterLevelWindowComponents();
        auto& root_rect = ui_root.AddComponent<engine::RectTransform>();
        root_rect.SetAnchorMin({0.f, 0.f});
        root_rect.SetAnchorMax({1.f, 1.f});
        root_rect.SetSizeDelta({0.f, 0.f});
        root_rect.SetAnchoredPosition({0.f, 0.f});  // a root's transform is otherwise at the screen's corner
        ui_root.AddComponent<engine::Canvas>();
        ui_root.AddComponent<engine::GraphicRaycaster>();
        input = &ui_root.AddComponent<engine::UiInput>();
        for (int i = 0; i < vexa::UILayerCount; ++i) {
            engine::Object& node = ui_root.CreateChild(vexa::ToString(static_cast<vexa::UILayer>(i)));
            auto& rect = node.AddComponent<engine::RectTransform>();
            rect.SetAnchorMin({0.f, 0.f});
            rect.SetAnchorMax({1.f, 1.f});
            rect.SetSizeDelta({0.f, 0.f});
            auto& canvas = node.AddComponent<engine::Canvas>();
            canvas.SetOverrideSorting(true);
            canvas.SetSortingOrder((i + 1) * 1000);
            layers.push_back(&node);
        }
        install_data_layout = [this](vexa::FrameworkContext& context) {
            vexa::InstallGameDataLayout(context);
            vexa::UIContext& ui = context.UIContext;
            ui.UIRoot = ui_root.GetComponent<engine::Canvas>();
            for (int i = 0; i < vexa::UILayerCount; ++i)
                ui.WindowUILayerDict[static_cast<vexa::UILayer>(i)] = layers[static_cast<size_t>(i)];
            ui.PrefabRootPath = "Prefab/UI";
            ui.CommonWindowPrefabPath = "Common/Base/Notice";
            ui.CommonMessagePrefabPath = "Common/Base/CommonMessage";
            ui.CommonAnimationTransformName = "Content";
            ui.AudioContext = {"sfx_button_s", "sfx_button_s", "sfx_panel_in", "sfx_panel_out"};
            context.AudioContext.SoundResourceRootPath = "Audio/Sound";
            context.AudioContext.MusicResourceRootPath = "Audio/Music";
            context.AudioContext.DefaultAudioNode = &audio_node;
            context.AudioContext.SameSoundMaxPlayingCount = 100;
        };
        installs.push_back(services.Install<LevelWindows>(level_windows));
        flight_kitchen.trail = &trail;
        installs.push_back(services.Install<RestaurantPlayfield>(flight_kitchen));
        installs.push_back(services.Install<AdsService>(ads));
        installs.push_back(services.Install<MembershipService>(membership));
        installs.push_back(services.Install<StoreService>(store));
        installs.push_back(services.Install<GameRandom>(random));
        installs.push_back(services.Install<WinStreakService>(kept_streaks));
    }

    void SetUp() override {
        LevelTest::SetUp();
        ui = framework->UIManager();
        ASSERT_NE(ui, nullptr);
        framework->ObjectPoolManager()->SetTemplateLoader(
            [this](const std::string& path) -> std::shared_ptr<const engine::ObjectTemplate> {
                std::string text;
                if (auto it = template_overrides.find(path); it != template_overrides.end()) {
                    text = it->second;
                } else {
                    std::ifstream file(std::string(QB_DATA_DIR) + "/" + path + ".prefab");
                    if (!file) return nullptr;
                    std::stringstream read;
                    read << file.rdbuf();
                    text = read.str();
                }
                std::string error;
                auto parsed = engine::ObjectTemplate::Parse(text, path, &error);
                EXPECT_TRUE(parsed) << path << ": " << error;
                return parsed;
            });
        vexa::AudioManager* audio = framework->AudioManager();
        audio->SetClipLoader([](std::string_view path) -> std::shared_ptr<const engine::AudioClip> {
            return std::make_shared<engine::AudioClip>(std::string(path), 0.001f);
        });
        audio->AudioPlayCallback.Connect([this](const std::string& path) { played.push_back(path); });
        ui->SetAtlasLoader([](const std::string& name) {
            std::ifstream file(std::string(QB_DATA_DIR) + "/SpriteAtlas/" +
                               (name == "StoreAtlas" ? "Store/" : "Common/") + name + ".spriteatlas");
            std::stringstream text;
            text << file.rdbuf();
            return engine::SpriteAtlas::Parse(text.str(), name);
        });
        // After the framework's own translator, so it answers.
        installs.push_back(services.Install<vexa::Translator>(translator));
    }

    template <class T>
    T* Window() const {
        return ui->FindWindow<T>(std::string(T::DefaultPrefabPath));
    }
    template <class T>
    bool IsOpen() const {
        T* window = Window<T>();
        return window && window->State() == vexa::WindowUI::WindowState::Opened;
    }
    template <class T>
    T* WaitOpen(int max_frames = 600) {
        EXPECT_TRUE(RunUntil([&] { return IsOpen<T>(); }, max_frames, kFrame)) << T::DefaultPrefabPath;
        return Window<T>();
    }

    // A tap at the centre of the node's rect on the screen, delivered by the UI's input; the node (or
    // one of its children) must be what the tap hits.
    void TapAt(const vexa::WindowUI& window, const std::string& path) {
        engine::Object* node = path.empty() ? &window.GetObject() : window.GetObject().Find(path);
        ASSERT_NE(node, nullptr) << path;
        ASSERT_TRUE(node->ActiveInHierarchy()) << path << " is not shown";
        auto* rect = node->GetComponent<engine::RectTransform>();
        ASSERT_NE(rect, nullptr) << path;
        // A second click on a button within its debounce interval is dropped, as a player's would be.
        clock.Advance(300);
        input->Tap(rect->WorldRect().Center());
        RunFrames(1, kFrame);
        engine::Object* hit = input->LastHit();
        bool inside = false;
        for (engine::Object* at = hit; at; at = at->Parent()) inside = inside || at == node;
        EXPECT_TRUE(inside) << "the tap at " << path << " hit "
                            << (hit ? hit->Name() : std::string("nothing"));
    }

    static std::string PathOfNode(const engine::Object& node) {
        std::string path = node.Name();
        for (const engine::Object* above = node.Parent(); above; above = above->Parent())
            path = above->Name() + "/" + path;
        return path;
    }
    static std::string Text(const vexa::BaseUI& ui_piece, const std::string& path) {
        engine::Object* node = ui_piece.GetObject().Find(path);
        if (!node) return "<no node " + path + ">";
        auto* label = node->GetComponent<engine::RichTextLabel>();
        return label ? label->GetText() : "<no label " + path + ">";
    }
    static bool Shown(const vexa::BaseUI& ui_piece, const std::string& path) {
        engine::Object* node = ui_piece.GetObject().Find(path);
        return node && node->ActiveInHierarchy();
    }
    int Plays(const std::string& sound) const {
        return static_cast<int>(std::count(played.begin(), played.end(), "Audio/Sound/" + sound));
    }

    // Unlocks a boost for the player (as a purchase of it would) and leaves `count` of it.
    void UnlockBoost(BoostType boost, int count = 0) {
        Wallet().AddBoostCount(boost, vexa::ItemChangeParam(vexa::ItemReason::REASON_IAP), 1);
        Wallet().SetBoostCount(boost, vexa::ItemChangeParam(vexa::ItemReason::REASON_DEBUG), count);
    }

    // Starts the level and waits until its target window is up.
    StartGameTargetUI* StartWithWindows(int level_id) {
        StartLevel(Param(level_id));
        return WaitOpen<StartGameTargetUI>();
    }
    // Lets the target window's appear clip end and taps it away; play starts.
    void TapTargetAway() {
        StartGameTargetUI* target = WaitOpen<StartGameTargetUI>();
        ASSERT_NE(target, nullptr);
        ASSERT_TRUE(RunUntil([&] { return target->CloseEnabled(); }, 600, kFrame));
        TapAt(*target, "");
        ASSERT_TRUE(RunUntil([&] { return !Window<StartGameTargetUI>(); }, 600, kFrame));
        ASSERT_FALSE(scene->InPause());
    }

    // Once the failed window gives the touches back, its Retry; the retry window that opens.
    LevelRetryUI* Retry(const LevelFailedUI& failed) {
        RunFrames(100, kFrame);
        TapAt(failed, "LevelFailedUI/Button/RetryButton");
        return WaitOpen<LevelRetryUI>();
    }

    engine::Object& ui_root = root.CreateChild("UI");
    engine::Object& audio_node = root.CreateChild("Audio");
    std::vector<engine::Object*> layers;
    engine::UiInput* input = nullptr;
    vexa::UIManager* ui = nullptr;
    WindowsWithoutPlayfield level_windows;
    FlightKitchen flight_kitchen;
    KeptStreaks kept_streaks;
    // Template path ("Prefab/UI/...") -> JSON, read instead of the shipped one.
    std::map<std::string, std::string> template_overrides;
    KeyTranslator translator;
    FakeAds ads;
    FakeMembership membership;
    FakeStore store;
    ScriptedRandom random;
    std::vector<std::string> played;
};

}  // namespace game::testing
