#include "framework/scenes/scene_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/audio_source.h"
#include "engine/canvas.h"
#include "engine/object_template.h"
#include "framework/audio/audio_manager.h"
#include "framework/scenes/base_loading_scene.h"
#include "framework/scenes/base_scene.h"
#include "framework/services/object_pool_manager.h"
#include "framework/testing/headless_test.h"
#include "framework/ui/ui_manager.h"

namespace vexa::testing {
namespace {

// What the test scenes did, in order.
struct Journal {
    std::vector<std::string> lines;
    std::function<void()> on_cleanup;  // runs inside a journal scene's on_cleanup
    void note(const std::string& line) { lines.push_back(line); }
    bool has(const std::string& line) const {
        for (const auto& l : lines)
            if (l == line) return true;
        return false;
    }
};
Journal* journal = nullptr;

std::uint64_t frame() { return engine::Engine::Current().Time().frame_count; }

// A scene that writes its start, ticks and clean-up to the journal.
template <const char* Name>
class JournalScene : public BaseScene {
public:
    ParamList seen_params;
    std::uint64_t init_frame = 0;
    int ticks = 0;
    int init_frames = 0;  // frames its on_init waits
    bool init_done = false;

protected:
    engine::Task on_init(ParamList params) override {
        seen_params = params;
        init_frame = frame();
        journal->note(std::string(Name) + " init");
        SceneMusicName = std::string("music/") + Name;
        return init_frames > 0 ? wait_init() : finish_now();
    }
    engine::Task on_cleanup() override {
        journal->note(std::string(Name) + " cleanup");
        if (journal->on_cleanup) journal->on_cleanup();
        return {};
    }
    void on_tick(float) override { ++ticks; }

private:
    engine::Task wait_init() {
        for (int i = 0; i < init_frames; ++i) co_await engine::NextFrame{};
        init_done = true;
    }
    engine::Task finish_now() {
        init_done = true;
        return {};
    }
};
constexpr char kLobby[] = "lobby";
constexpr char kLevel[] = "level";
using LobbyScene = JournalScene<kLobby>;
using LevelScene = JournalScene<kLevel>;

// A loading scene whose loading step takes `Steps` frames and moves the progress from 0 to 1.
template <int Steps>
class SteppedLoadingScene : public BaseLoadingScene {
public:
    ParamList seen_params;
    std::uint64_t init_frame = 0;

    void Awake() override {
        BaseLoadingScene::Awake();
        journal->note("loading attached");
    }

protected:
    engine::Task on_init(ParamList params) override {
        seen_params = params;
        init_frame = frame();
        journal->note("loading init");
        return {};
    }
    engine::Task on_loading_process() override {
        if constexpr (Steps == 0) {
            return {};
        } else {
            return step();
        }
    }
    engine::Task on_cleanup() override {
        journal->note("loading cleanup");
        return {};
    }

private:
    engine::Task step() {
        journal->note("loading step");
        for (int i = 1; i <= Steps; ++i) {
            co_await engine::NextFrame{};
            SetLoadingProgress(static_cast<float>(i) / Steps);
        }
        journal->note("loading step end");
    }
};

// A started framework whose scene changes the tests drive and watch frame by frame.
class SceneManagerTest : public HeadlessTest {
protected:
    SceneManagerTest() { journal = &notes; }
    ~SceneManagerTest() override { journal = nullptr; }

    // The framework as the entry behaviour starts it, with scene templates served from memory and a
    // clip for every audio path.
    SceneManager& StartFramework() {
        auto& entry = root.AddComponent<Entry>();
        framework = &root.AddComponent<Framework>();
        drive(*framework);
        FrameworkContext context;
        context.SceneRoot = &scene_root;
        context.DefaultScenePath = "Prefab/Scene/EmptyScene";
        context.DefaultLoadingScenePath = "Prefab/Scene/EmptyScene";
        context.AudioContext.MusicResourceRootPath = "Audio/Music";
        context.AudioContext.SoundResourceRootPath = "Audio/Sound";
        context.AudioContext.DefaultAudioNode = &audio_node;
        context.AudioContext.SameSoundMaxPlayingCount = 4;
        context.UIContext.UIRoot = &ui_root.AddComponent<engine::Canvas>();
        context.UIContext.WindowUILayerDict[UILayer::SceneUI] = &ui_root.CreateChild("SceneUIRoot");
        context.UIContext.PrefabRootPath = "Prefab/UI";
        engine.StartTask(*framework, framework->Init(std::move(context), &entry));
        EXPECT_TRUE(RunUntil([&] { return framework->IsStarted(); }, 60)) << "the framework did not start";
        framework->ObjectPoolManager()->SetTemplateLoader(
            [](const std::string& path) -> std::shared_ptr<const engine::ObjectTemplate> {
                if (path == "Prefab/UI/Test/Panel")
                    return engine::ObjectTemplate::Parse(R"({"name": "Panel", "active": true})", path);
                if (path != "Prefab/Scene/EmptyScene") return nullptr;
                return engine::ObjectTemplate::Parse(R"({"name": "EmptyScene", "active": true})", path);
            });
        framework->AudioManager()->SetClipLoader([](std::string_view path) {
            return std::make_shared<const engine::AudioClip>(std::string(path), 30.f);
        });
        scenes = framework->SceneManager();
        EXPECT_NE(scenes, nullptr);
        return *scenes;
    }

    template <class S>
    S* Current() const {
        return dynamic_cast<S*>(scenes->CurrentScene());
    }
    bool Idle() const { return !scenes->IsChangingScene(); }

    class Entry : public Module<VexaBehaviour> {};
    Journal notes;
    engine::Object& scene_root = root.CreateChild("Scenes");
    engine::Object& audio_node = root.CreateChild("Audio");
    engine::Object& ui_root = root.CreateChild("UIRoot");
    Framework* framework = nullptr;
    SceneManager* scenes = nullptr;
};

TEST_F(SceneManagerTest, TheFirstChangeStartsTheSceneBehindItsLoadingScene) {
    SceneManager& manager = StartFramework();
    EXPECT_EQ(manager.CurrentScene(), nullptr);
    manager.StartLoadScene<LobbyScene, SteppedLoadingScene<3>>();
    EXPECT_TRUE(manager.IsChangingScene());
    ASSERT_TRUE(RunUntil([&] { return Idle(); }, 30));

    // Nothing was current, so nothing was cleaned up and there is no previous class.
    EXPECT_FALSE(manager.PreviousSceneType().has_value());
    EXPECT_EQ(notes.lines, (std::vector<std::string>{"loading attached", "loading init", "loading step",
                                                     "loading step end", "lobby init", "loading cleanup"}));
    auto* lobby = Current<LobbyScene>();
    ASSERT_NE(lobby, nullptr);
    EXPECT_EQ(lobby->Framework(), framework);
    EXPECT_EQ(manager.CurrentLoadingScene(), nullptr);
    RunFrames(1);
    // The scene object is a copy of the template under the scene root; the loading scene's is gone.
    ASSERT_EQ(scene_root.ChildCount(), 1);
    EXPECT_EQ(scene_root.Child(0), &lobby->GetObject());
    EXPECT_EQ(lobby->GetObject().Name(), "EmptyScene");
    const int ticks = lobby->ticks;
    RunFrames(3);
    EXPECT_EQ(lobby->ticks, ticks + 3);
}

TEST_F(SceneManagerTest, LobbyToLevelCleansTheLobbyUpBeforeTheLoadingStep) {
    SceneManager& manager = StartFramework();
    manager.StartLoadScene<LobbyScene, SteppedLoadingScene<0>>();
    ASSERT_TRUE(RunUntil([&] { return Idle(); }, 30));
    LobbyScene* lobby = Current<LobbyScene>();
    ASSERT_NE(lobby, nullptr);
    engine::Ref<engine::Object> lobby_object(&lobby->GetObject());
    RunFrames(2);
    notes.lines.clear();

    // Sampled each frame while the change runs: whether the lobby still ticks and when it goes.
    const int lobby_ticks = lobby->ticks;
    manager.StartLoadScene<LevelScene, SteppedLoadingScene<2>>();
    EXPECT_FALSE(lobby->IsEnabled()) << "the lobby is disabled as the change begins";
    auto* loading = dynamic_cast<SteppedLoadingScene<2>*>(manager.CurrentLoadingScene());
    ASSERT_NE(loading, nullptr);
    bool lobby_gone_at_step = false;
    bool ticked_during_change = false;
    for (int i = 0; i < 30 && !Idle(); ++i) {
        RunFrames(1);
        if (lobby_object && lobby->ticks != lobby_ticks) ticked_during_change = true;
        if (notes.has("loading step") && !lobby_gone_at_step)
            lobby_gone_at_step = !lobby_object || lobby_object->IsDestroyed();
    }
    ASSERT_TRUE(Idle());
    EXPECT_FALSE(ticked_during_change);
    EXPECT_TRUE(lobby_gone_at_step) << "the lobby's object is destroyed before the loading step";
    EXPECT_FALSE(lobby_object) << "and freed by the end of the frame";

    ASSERT_TRUE(manager.PreviousSceneType().has_value());
    EXPECT_EQ(*manager.PreviousSceneType(), std::type_index(typeid(LobbyScene)));
    EXPECT_EQ(notes.lines,
              (std::vector<std::string>{"loading attached", "loading init", "lobby cleanup", "loading step",
                                        "loading step end", "level init", "loading cleanup"}));
    ASSERT_NE(Current<LevelScene>(), nullptr);
    RunFrames(1);
    EXPECT_EQ(scene_root.ChildCount(), 1);
}

// A free-standing panel, to see which ones a scene change closes.
class TestPanel : public BaseUI {};

TEST_F(SceneManagerTest, PanelsNotKeptAcrossScenesCloseBeforeTheOldSceneCleansUp) {
    SceneManager& manager = StartFramework();
    UIManager* ui = framework->UIManager();
    ASSERT_NE(ui, nullptr);
    auto* early = ui->CreateRootUI<TestPanel>("Test/Panel", UILayer::SceneUI);
    ASSERT_NE(early, nullptr);
    engine::Ref<engine::Object> early_object(&early->GetObject());
    manager.StartLoadScene<LobbyScene>();
    ASSERT_TRUE(RunUntil([&] { return Idle(); }, 30));
    RunFrames(1);
    EXPECT_TRUE(early_object && !early_object->IsDestroyed()) << "the first change closes nothing";

    auto* kept = ui->CreateRootUI<TestPanel>("Test/Panel", UILayer::SceneUI, /*dont_cleanup=*/true);
    ASSERT_NE(kept, nullptr);
    engine::Ref<engine::Object> kept_object(&kept->GetObject());
    bool closed_before_cleanup = false;
    notes.on_cleanup = [&] { closed_before_cleanup = !early_object || early_object->IsDestroyed(); };
    manager.StartLoadScene<LevelScene>();
    ASSERT_TRUE(RunUntil([&] { return Idle(); }, 30));
    RunFrames(1);
    EXPECT_TRUE(notes.has("lobby cleanup"));
    EXPECT_TRUE(closed_before_cleanup);
    EXPECT_FALSE(early_object);
    EXPECT_TRUE(kept_object && !kept_object->IsDestroyed()) << "a panel marked to stay survives the change";
}

TEST_F(SceneManagerTest, BothScenesSeeTheCallersParametersWithoutTheRoot) {
    SceneManager& manager = StartFramework();
    manager.StartLoadScene<LevelScene, SteppedLoadingScene<1>>(ParamList{std::string("sublevel 1011"), 7});
    // The loading scene's start runs at once; it is gone once the change ends.
    auto* loading = dynamic_cast<SteppedLoadingScene<1>*>(manager.CurrentLoadingScene());
    ASSERT_NE(loading, nullptr);
    const ParamList loading_saw = loading->seen_params;
    EXPECT_EQ(loading->Framework(), framework);
    ASSERT_TRUE(RunUntil([&] { return Idle(); }, 30));
    auto* level = Current<LevelScene>();
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->Framework(), framework);
    for (const ParamList* seen : {static_cast<const ParamList*>(&level->seen_params), &loading_saw}) {
        ASSERT_EQ(seen->size(), 2u);
        EXPECT_EQ(std::any_cast<std::string>((*seen)[0]), "sublevel 1011");
        EXPECT_EQ(std::any_cast<int>((*seen)[1]), 7);
    }
}

TEST_F(SceneManagerTest, TheLoadingStepTakesTheFramesItAsksForAndThePlainOneTakesOne) {
    struct Case {
        const char* name;
        std::function<void(SceneManager&)> change;
        std::uint64_t step_frames;
    };
    const Case cases[] = {
        {"plain loading scene, first change", [](SceneManager& m) { m.StartLoadScene<LevelScene>(); }, 1},
        {"plain loading scene, with a scene to clean up",
         [](SceneManager& m) { m.StartLoadScene<LobbyScene>(); }, 1},
        {"no task of its own",
         [](SceneManager& m) { m.StartLoadScene<LevelScene, SteppedLoadingScene<0>>(); }, 1},
        {"four steps", [](SceneManager& m) { m.StartLoadScene<LobbyScene, SteppedLoadingScene<4>>(); }, 4},
    };
    SceneManager& manager = StartFramework();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool had_scene = manager.CurrentScene() != nullptr;
        // The loading scene's start begins at once, in the requesting frame.
        const std::uint64_t requested = frame();
        c.change(manager);
        ASSERT_NE(manager.CurrentLoadingScene(), nullptr);
        ASSERT_TRUE(RunUntil([&] { return Idle(); }, 30));
        std::uint64_t started = 0;
        if (auto* level = Current<LevelScene>()) started = level->init_frame;
        if (auto* lobby = Current<LobbyScene>()) started = lobby->init_frame;
        // Loading scene start: one frame; the old scene's clean-up: one frame; then the loading step.
        EXPECT_EQ(started - requested, 1 + (had_scene ? 1 : 0) + c.step_frames);
        RunFrames(1);
    }
}

TEST_F(SceneManagerTest, TheProgressRisesFromZeroToOneWhileTheLoadingSceneIsUp) {
    SceneManager& manager = StartFramework();
    manager.StartLoadScene<LevelScene, SteppedLoadingScene<4>>();
    auto* loading = dynamic_cast<SteppedLoadingScene<4>*>(manager.CurrentLoadingScene());
    ASSERT_NE(loading, nullptr);
    std::vector<float> seen{loading->LoadingProgress()};
    while (manager.CurrentLoadingScene() == loading) {
        RunFrames(1);
        if (manager.CurrentLoadingScene() == loading) seen.push_back(loading->LoadingProgress());
    }
    ASSERT_GE(seen.size(), 4u);
    EXPECT_FLOAT_EQ(seen.front(), 0.f);
    EXPECT_FLOAT_EQ(seen.back(), 1.f);
    for (size_t i = 1; i < seen.size(); ++i) EXPECT_LE(seen[i - 1], seen[i]) << "at sample " << i;
    EXPECT_NE(std::find(seen.begin(), seen.end(), 0.5f), seen.end());

    // Outside 0 to 1 is kept at the bounds.
    loading->SetLoadingProgress(1.5f);
    EXPECT_FLOAT_EQ(loading->LoadingProgress(), 1.f);
    loading->SetLoadingProgress(-2.f);
    EXPECT_FLOAT_EQ(loading->LoadingProgress(), 0.f);
}

TEST_F(SceneManagerTest, ASecondChangeWhileOneRunsIsIgnoredWithAWarning) {
    SceneManager& manager = StartFramework();
    manager.StartLoadScene<LobbyScene, SteppedLoadingScene<3>>();
    manager.StartLoadScene<LevelScene>();  // same frame
    RunFrames(2);
    manager.StartLoadScene<LevelScene>(ParamList{1});  // mid-way, in the loading step
    EXPECT_TRUE(log.Contains("a scene change is running, the change to"));
    ASSERT_TRUE(RunUntil([&] { return Idle(); }, 30));
    RunFrames(1);
    EXPECT_NE(Current<LobbyScene>(), nullptr);
    EXPECT_FALSE(notes.has("level init"));
    EXPECT_EQ(scene_root.ChildCount(), 1) << "one scene object, no stray loading scene";

    // Once the change has ended the next one goes ahead.
    manager.StartLoadScene<LevelScene>();
    ASSERT_TRUE(RunUntil([&] { return Idle(); }, 30));
    EXPECT_NE(Current<LevelScene>(), nullptr);
    EXPECT_TRUE(notes.has("lobby cleanup"));
}

// A scene whose start throws, as one with a broken table would.
class FailingScene : public BaseScene {
protected:
    engine::Task on_init(ParamList) override { throw std::runtime_error("broken level table"); }
};

TEST_F(SceneManagerTest, AChangeWhoseSceneFailsToStartDoesNotBlockTheNext) {
    SceneManager& manager = StartFramework();
    manager.StartLoadScene<FailingScene>();
    ASSERT_TRUE(RunUntil([&] { return Idle(); }, 30));
    EXPECT_TRUE(log.Contains("broken level table"));
    EXPECT_TRUE(log.Contains("a scene change ended before it finished"));
    EXPECT_EQ(manager.CurrentLoadingScene(), nullptr);
    manager.StartLoadScene<LobbyScene>();
    EXPECT_FALSE(log.Contains("a scene change is running"));
    ASSERT_TRUE(RunUntil([&] { return Current<LobbyScene>() != nullptr && Idle(); }, 30));
    RunFrames(1);
    EXPECT_EQ(scene_root.ChildCount(), 1) << "the failed scene and its loading scene are gone";
}

TEST_F(SceneManagerTest, SceneMusicStartsAtTheEndOfTheFrameInWhichTheStartEnded) {
    SceneManager& manager = StartFramework();
    manager.StartLoadScene<LobbyScene>();
    ASSERT_TRUE(RunUntil([&] { return Idle(); }, 30));
    auto* lobby = Current<LobbyScene>();
    ASSERT_NE(lobby, nullptr);
    AudioManager* audio = framework->AudioManager();
    const int id = lobby->GetSceneMusicId();
    ASSERT_GE(id, 0);
    const AudioManager::Audio* music = audio->Find(id);
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(music->Path, "Audio/Music/music/lobby");
    EXPECT_TRUE(music->Loop);
    EXPECT_FLOAT_EQ(music->FadeInTime, 0.64f);
    EXPECT_FLOAT_EQ(music->FadeOutTime, 0.32f);

    // A start that takes frames: no music until it has ended.
    notes.lines.clear();
    struct SlowLevel : LevelScene {
        SlowLevel() { init_frames = 3; }
    };
    manager.StartLoadScene<SlowLevel>();
    ASSERT_TRUE(RunUntil([&] { return notes.has("level init"); }, 30));
    auto* level = Current<SlowLevel>();
    ASSERT_NE(level, nullptr);
    EXPECT_TRUE(audio->Find(id) == nullptr || audio->Find(id)->InFadeOut)
        << "the lobby's music stops with it";
    while (!level->init_done) {
        EXPECT_EQ(level->GetSceneMusicId(), -1);
        RunFrames(1);
    }
    // The frame that ended on_init also ran its end-of-frame phase.
    EXPECT_GE(level->GetSceneMusicId(), 0);
    ASSERT_TRUE(RunUntil([&] { return Idle(); }, 30));

    // Clean-up stops the music it started.
    const int level_music = level->GetSceneMusicId();
    level->StopMusic();
    EXPECT_EQ(level->GetSceneMusicId(), -1);
    level->StopMusic();  // nothing playing: nothing to do
    EXPECT_TRUE(audio->Find(level_music) == nullptr || audio->Find(level_music)->InFadeOut);
}

TEST_F(SceneManagerTest, AMissingTemplateStillGivesTheSceneAnObject) {
    SceneManager& manager = StartFramework();
    manager.StartLoadScene<LobbyScene>(std::string("Prefab/Scene/Missing"));
    ASSERT_TRUE(RunUntil([&] { return Idle(); }, 30));
    auto* lobby = Current<LobbyScene>();
    ASSERT_NE(lobby, nullptr);
    EXPECT_TRUE(log.Contains("cannot spawn the scene template [Prefab/Scene/Missing]"));
    EXPECT_EQ(lobby->GetObject().Parent(), &scene_root);
    EXPECT_EQ(lobby->GetObject().Name(), "Missing");
}

// The framework's seconds walk is skipped while it finds nothing to do, and the scene manager's hook,
// which hands the tick on to a scene, counts as nothing to do while the scenes there are idle. Seeded
// scene changes (loading steps of several frames among them), delayed calls on the scene, the loading
// scene and a framework module, scenes disabled and enabled, and a scene destroyed under the manager:
// every call runs in the frame the plain walk runs it, found by stepping each call's countdown in each
// frame whose walk reaches its module.
TEST_F(SceneManagerTest, DelayedCallsRunInTheFramesTheirModulesAreReachedThroughIdleWalks) {
    SceneManager& manager = StartFramework();
    ModuleCore* const framework_module = framework->UIManager();
    ASSERT_NE(framework_module, nullptr);
    constexpr float kDt = 1.f / 60.f;
    struct Waiting {
        engine::Ref<ModuleCore> module;
        int id;
        float left;
    };
    // Calls still waiting when a seed's steps end carry over into the next seed's, model and all.
    std::vector<Waiting> waiting;
    std::vector<std::pair<std::uint64_t, int>> ran, expected;
    int next_id = 0;
    for (const unsigned seed : {3u, 11u, 58u}) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        const auto draw = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
        const std::size_t ran_before = ran.size();
        int idle_frames = 0, destroyed = 0;
        for (int step = 0; step < 900; ++step) {
            BaseScene* scene = manager.CurrentScene();
            if (Idle() && draw(60) == 0) {
                switch (draw(4)) {
                    case 0:
                        manager.StartLoadScene<LobbyScene, SteppedLoadingScene<0>>();
                        break;
                    case 1:
                        manager.StartLoadScene<LevelScene, SteppedLoadingScene<3>>();
                        break;
                    case 2:
                        manager.StartLoadScene<LobbyScene>();
                        break;
                    default:
                        manager.StartLoadScene<LevelScene, SteppedLoadingScene<6>>();
                }
            } else if (Idle() && scene && draw(50) == 0) {
                scene->SetEnable(!scene->IsEnabled());
            } else if (Idle() && scene && draw(100) == 0) {
                // Gone without the manager being told: it is still handed the next frame's tick, and its
                // pending calls go with it at that frame's end.
                engine.Destroy(scene->GetObject());
                ++destroyed;
            }
            if (draw(7) == 0) {
                std::vector<ModuleCore*> targets{framework_module};
                if (BaseScene* current = manager.CurrentScene()) targets.push_back(current);
                if (BaseLoadingScene* loading = manager.CurrentLoadingScene()) targets.push_back(loading);
                ModuleCore* target =
                    targets[static_cast<std::size_t>(draw(static_cast<int>(targets.size())))];
                const float delays[] = {-1.f, 0.f, 0.05f, 0.4f};
                const float delay = delays[draw(4)];
                const int id = next_id++;
                target->DelayCall([&ran, id] { ran.emplace_back(frame(), id); }, delay);
                waiting.push_back({engine::Ref<ModuleCore>(target), id, delay});
            }
            // The plain walk of the next frame: the framework's modules, and the scene the manager hands
            // the tick to (the loading scene while there is one) while it is enabled.
            BaseLoadingScene* loading = manager.CurrentLoadingScene();
            ModuleCore* handed = loading ? static_cast<ModuleCore*>(loading) : manager.CurrentScene();
            const bool scene_reached = handed && handed->IsEnabled();
            bool any_reached = false;
            for (auto it = waiting.begin(); it != waiting.end();) {
                ModuleCore* module = it->module.Get();
                if (!module) {
                    it = waiting.erase(it);
                    continue;
                }
                if (module != framework_module && !(scene_reached && module == handed)) {
                    ++it;
                    continue;
                }
                any_reached = true;
                if (it->left < 0.f) {
                    expected.emplace_back(frame() + 1, it->id);
                    it = waiting.erase(it);
                    continue;
                }
                it->left -= kDt;
                ++it;
            }
            idle_frames += !any_reached;
            RunFrames(1, kDt);
            std::sort(ran.begin(), ran.end());
            std::sort(expected.begin(), expected.end());
            ASSERT_EQ(ran, expected) << "step " << step;
        }
        EXPECT_GT(ran.size() - ran_before, 60u) << "delayed calls ran";
        EXPECT_GT(idle_frames, 200) << "frames found no call to run or count down";
        EXPECT_GT(destroyed, 0) << "a scene went under the manager";
    }
}

}  // namespace
}  // namespace vexa::testing
