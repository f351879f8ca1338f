#include "game/loading/loading_scenes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "app/testing/game_process.h"
#include "engine/log.h"
#include "engine/testing/temp_folder.h"
#include "engine/ui_image.h"
#include "engine/ui_text.h"
#include "engine/ui_toggle.h"
#include "framework/assets/asset_version_file.h"
#include "framework/localize/localize_text_label.h"
#include "framework/scenes/scene_manager.h"
#include "framework/ui/ui_manager.h"
#include "game/lobby/lobby_scene.h"
#include "game/model/zarn_level.h"
#include "game/model/zarn_manager.h"
#include "game/model/zarn_sublevel.h"
#include "game/model/zarn_world.h"
#include "game/restaurant/restaurant_scene.h"
#include "game/template_components.h"
#include "tools/bundler/bundler.h"

namespace game {
namespace {

TEST(LoadingPercentText, AtMostOneDecimal) {
    struct Case {
        float progress;
        const char* text;
    };
    const Case cases[] = {{0.f, "0"}, {0.375f, "37.5"}, {1.f, "100"}, {0.12345f, "12.3"}, {0.5f, "50"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.progress);
        EXPECT_EQ(LoadingPercentText(c.progress), c.text);
    }
}

// What one scene change showed, sampled after every frame while its loading scene was up.
struct ChangeRecord {
    int frames = 0;
    std::vector<float> progress;
    std::string icon_sprite;
    std::string last_text;
    bool window_open = false;
};

template <class L>
ChangeRecord Observe(testing::GameProcess& run, const std::function<bool()>& done) {
    ChangeRecord record;
    vexa::Framework& fw = run.GetGame().Framework();
    run.RunUntil([&] {
        vexa::SceneManager* scenes = fw.SceneManager();
        auto* loading = scenes ? dynamic_cast<L*>(scenes->CurrentLoadingScene()) : nullptr;
        if (loading) {
            ++record.frames;
            record.progress.push_back(loading->LoadingProgress());
            if (auto* window = loading->LoadingWindow()) {
                record.window_open = window->State() == vexa::WindowUI::WindowState::Opened ||
                                     window->State() == vexa::WindowUI::WindowState::OpenAnimation;
                if (const auto& sprite = window->IconImage() ? window->IconImage()->GetSprite() : nullptr)
                    record.icon_sprite = sprite->Name;
                if (window->LoadingText() && window->LoadingText()->Text())
                    record.last_text = window->LoadingText()->Text()->GetText();
            }
        }
        return done();
    });
    return record;
}

class LoadingScenesTest : public ::testing::Test {
protected:
    LoadingScenesTest() {
        engine::SetLogSink(&sink);
        vexa::Logger::SetLevel(vexa::Logger::LogLevel::Log);
    }
    ~LoadingScenesTest() override {
        engine::SetLogSink(nullptr);
        engine::SetMessageReporter(nullptr);
        vexa::Logger::SetLevel(vexa::Logger::LogLevel::Error);
    }
    static vexa::BaseScene* Scene(Game& game) {
        vexa::SceneManager* scenes = game.Framework().SceneManager();
        return scenes ? scenes->CurrentScene() : nullptr;
    }
    static ZarnManager* Zarn(Game& game) {
        return game.Framework().SubsystemContainer()->Subsystem<ZarnManager>();
    }
    // Plays the first start to its level and wins it, so the next start is a returning player's.
    void PlayTheFirstLevel() {
        testing::GameProcess run(dir.Path().string());
        Game& game = run.GetGame();
        ASSERT_TRUE(run.RunUntil([&] { return game.IsGameStarted(); }));
        auto* level = dynamic_cast<RestaurantScene*>(Scene(game));
        ASSERT_TRUE(level && level->HasParam());
        Zarn(game)->FinishLevel(level->LevelParam().Sublevel->Level());
        run.RunFrames(60);
    }
    engine::MemoryLogSink sink;
    engine::testing::TempFolder dir;
};

TEST_F(LoadingScenesTest, ALevelLoadShowsTheRestaurantIconAndFillsForAtLeastItsPeriod) {
    testing::GameProcess run(dir.Path().string());
    Game& game = run.GetGame();
    const ChangeRecord record = Observe<LoadingScene>(run, [&] { return game.IsGameStarted(); });
    ASSERT_NE(dynamic_cast<RestaurantScene*>(Scene(game)), nullptr);
    EXPECT_TRUE(record.window_open);
    EXPECT_EQ(record.icon_sprite, "loading_icon_map1");
    // 0.4 s at 60 frames a second, however fast the scenes start.
    EXPECT_GE(record.frames, 24);
    ASSERT_FALSE(record.progress.empty());
    EXPECT_FLOAT_EQ(record.progress.back(), 1.f);
    for (size_t i = 1; i < record.progress.size(); ++i) EXPECT_GE(record.progress[i], record.progress[i - 1]);
    EXPECT_NE(record.last_text.find("100"), std::string::npos) << record.last_text;
    // The window went with its loading scene.
    run.RunFrames(2);
    auto* window =
        game.Framework().UIManager()->FindWindow<LoadingUI>(std::string(LoadingUI::DefaultPrefabPath));
    EXPECT_TRUE(!window || window->State() != vexa::WindowUI::WindowState::Opened);
}

TEST_F(LoadingScenesTest, TheStartLoadingSceneWithEveryBundlePresentDownloadsNothing) {
    PlayTheFirstLevel();
    sink.Clear();
    testing::GameProcess run(dir.Path().string());
    Game& game = run.GetGame();
    bool downloaded = false;
    const ChangeRecord record = Observe<InitLoadingScene>(run, [&] {
        vexa::SceneManager* scenes = game.Framework().SceneManager();
        if (auto* init = scenes ? dynamic_cast<InitLoadingScene*>(scenes->CurrentLoadingScene()) : nullptr)
            downloaded = downloaded || init->IsDownloading() || !init->InfoList().empty();
        return game.IsGameStarted();
    });
    ASSERT_NE(dynamic_cast<LobbyScene*>(Scene(game)), nullptr);
    EXPECT_FALSE(downloaded);
    EXPECT_GE(record.frames, 12);  // 0.2 s
    EXPECT_LT(record.frames, 24);
    ASSERT_FALSE(record.progress.empty());
    EXPECT_FLOAT_EQ(record.progress.back(), 1.f);
    EXPECT_EQ(record.icon_sprite, "") << "a lobby load leaves the icon as it is";
}

// A second world whose music bundle the version data lists but the device lacks, and a resource
// server that cannot be reached: the start loading scene's download fails and the lobby still starts.
TEST_F(LoadingScenesTest, AFailedWorldDownloadDoesNotHoldUpTheLobby) {
    namespace fs = std::filesystem;
    engine::testing::TempFolder build;
    const fs::path data = build.Path() / "data";
    fs::copy(QB_TEST_DATA_DIR, data, fs::copy_options::recursive);
    {
        const fs::path world_file = data / "Config/WorldConfig/world.json";
        nlohmann::json world = nlohmann::json::parse(std::ifstream(world_file));
        nlohmann::json second = world["AllWorld"][0];
        second["WorldId"] = 2;
        world["AllWorld"].push_back(second);
        std::ofstream(world_file) << world.dump(2);
        fs::create_directories(data / "Audio/Music/world2");
        fs::copy_file(data / "Audio/Music/world1/m_world1.audioclip",
                      data / "Audio/Music/world2/m_world2.audioclip");
    }
    RegisterTemplateComponents();
    tools::BundlerOptions options;
    options.data_dir = data.string();
    options.package_dir = (build.Path() / "package").string();
    options.key = vexa::AssetVersionFile::BuildBundleKey();
    const tools::BundlerReport report = tools::RunBundler(options);
    ASSERT_TRUE(report.errors.empty()) << report.errors.front();
    ASSERT_TRUE(fs::remove(build.Path() / "package/Android/audio/music/world2.ab"));
    auto on_package = [&](engine::Engine& engine) {
        engine.GetApplication().streaming_assets_path = options.package_dir;
    };

    {
        // The first run wins the first level and opens the second world.
        testing::GameProcess run(dir.Path().string(), on_package);
        Game& game = run.GetGame();
        ASSERT_TRUE(run.RunUntil([&] { return game.IsGameStarted(); }));
        auto* level = dynamic_cast<RestaurantScene*>(Scene(game));
        ASSERT_TRUE(level && level->HasParam());
        ZarnManager* zarn = Zarn(game);
        zarn->FinishLevel(level->LevelParam().Sublevel->Level());
        ZarnWorld* second = zarn->GetWorld(2);
        ASSERT_NE(second, nullptr);
        second->OnUnlock();
        vexa::Framework::SetStorageDirty(true);
        run.RunFrames(60);
    }
    sink.Clear();
    testing::GameProcess run(dir.Path().string(), on_package);
    Game& game = run.GetGame();
    bool download_started = false;
    Observe<InitLoadingScene>(run, [&] {
        vexa::SceneManager* scenes = game.Framework().SceneManager();
        if (auto* init = scenes ? dynamic_cast<InitLoadingScene*>(scenes->CurrentLoadingScene()) : nullptr)
            download_started = download_started || init->IsDownloading();
        return game.IsGameStarted();
    });
    EXPECT_TRUE(download_started);
    EXPECT_NE(dynamic_cast<LobbyScene*>(Scene(game)), nullptr)
        << "the lobby starts without the world's bundles";
    EXPECT_TRUE(sink.Contains("world bundles could not be downloaded"));
    EXPECT_EQ(Zarn(game)->GetWorld(2)->ResourceState(), WorldResourceState::NotReady);
}

}  // namespace
}  // namespace game
