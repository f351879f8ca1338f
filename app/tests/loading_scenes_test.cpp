#include "game/loading/loading_scenes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>

#include <random>
#include <string>
#include <vector>

#include "app/testing/game_process.h"
#include "app/testing/packaged_data.h"
#include "app/tests/program_log.h"
#include "app/tests/run_windows.h"
#include "engine/testing/temp_folder.h"
#include "engine/ui_image.h"
#include "engine/ui_text.h"
#include "engine/ui_toggle.h"
#include "framework/assets/asset_version_file.h"
#include "framework/localize/localize_text_label.h"
#include "framework/scenes/scene_manager.h"
#include "game/lobby/lobby_scene.h"
#include "game/model/zarn_level.h"
#include "game/model/zarn_manager.h"
#include "game/model/zarn_sublevel.h"
#include "game/model/zarn_world.h"
#include "game/restaurant/restaurant_scene.h"
#include "game/template_components.h"
#include "platform/format.h"
#include "platform/http_client.h"
#include "platform/testing/poll_until.h"
#include "platform/testing/trusted_resource_server.h"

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

// The bar's own writing of its percentage against the general format's "0.#": the rounding edges, the
// extremes of a float, and seeded draws both of bar-like fractions and of any bit pattern.
TEST(LoadingPercentText, WritesWhatTheGeneralFormatWrites) {
    std::vector<float> progress = {0.f,      -0.f,     1.f,      0.0005f,    0.00049f, 0.000501f, 0.9995f,
                                   0.99949f, 0.99951f, 0.99999f, -0.0005f,   -0.0004f, -0.375f,   0.095f,
                                   0.0095f,  0.00095f, 0.995f,   0.125f,     0.135f,   1e-12f,    1e-7f,
                                   3e36f,    -3e36f,   1.5e-45f, 0.0999999f, 10.f,     123.456f,  -0.00051f};
    using limits = std::numeric_limits<float>;
    progress.insert(progress.end(),
                    {limits::max(), limits::lowest(), limits::infinity(), limits::quiet_NaN()});
    std::mt19937 draws(7);
    for (int i = 0; i < 4000; ++i) {
        progress.push_back(static_cast<float>(draws() % 100001) / 100000.f);
        progress.push_back(static_cast<float>(draws() % 4097) / 4096.f);
        progress.push_back(std::bit_cast<float>(static_cast<std::uint32_t>(draws())));
    }
    for (const float p : progress) {
        SCOPED_TRACE(::testing::Message() << std::hexfloat << p);
        EXPECT_EQ(LoadingPercentText(p), platform::Format("{0:0.#}", p * 100.f));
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

// With `network`, frames run until `done` however long the network takes, waiting on it in between;
// without, for at most the process's frame count.
template <class L>
ChangeRecord Observe(testing::GameProcess& run, const std::function<bool()>& done,
                     platform::CurlHttpClient* network = nullptr) {
    ChangeRecord record;
    vexa::Framework& fw = run.GetGame().Framework();
    auto sample = [&] {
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
    };
    if (!network) {
        run.RunUntil(sample);
        return record;
    }
    // A frame takes no game time while a download is on its way: the server's speed must not decide
    // whether the timed fill is over by the time the download ends.
    EXPECT_TRUE(platform::testing::FramesUntil(
        sample, [&] { return run.WaitsOnNetwork(); }, [&](float dt) { run.RunFrames(1, dt); },
        [&] { network->Wait(2); }))
        << "the scene change did not end";
    return record;
}

class LoadingScenesTest : public ::testing::Test {
protected:
    // Plays the first start to its level and wins it, so the next start is a returning player's.
    void PlayTheFirstLevel() {
        testing::GameProcess run(dir.Path().string());
        Game& game = run.GetGame();
        ASSERT_TRUE(run.RunUntil([&] { return game.IsGameStarted(); }));
        auto* level = dynamic_cast<RestaurantScene*>(run.CurrentScene());
        ASSERT_TRUE(level && level->HasParam());
        run.Subsystem<ZarnManager>()->FinishLevel(level->LevelParam().Sublevel->Level());
        run.RunFrames(60);
    }
    testing::ProgramLog sink{vexa::Logger::LogLevel::Log};
    engine::testing::TempFolder dir;
};

TEST_F(LoadingScenesTest, ALevelLoadShowsTheRestaurantIconAndFillsForAtLeastItsPeriod) {
    testing::GameProcess run(dir.Path().string());
    Game& game = run.GetGame();
    const ChangeRecord record = Observe<LoadingScene>(run, [&] { return game.IsGameStarted(); });
    ASSERT_NE(dynamic_cast<RestaurantScene*>(run.CurrentScene()), nullptr);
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
    auto* window = testing::RunWindow<LoadingUI>(run);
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
    ASSERT_NE(dynamic_cast<LobbyScene*>(run.CurrentScene()), nullptr);
    EXPECT_FALSE(downloaded);
    EXPECT_GE(record.frames, 12);  // 0.2 s
    EXPECT_LT(record.frames, 24);
    ASSERT_FALSE(record.progress.empty());
    EXPECT_FLOAT_EQ(record.progress.back(), 1.f);
    EXPECT_EQ(record.icon_sprite, "") << "a lobby load leaves the icon as it is";
}

// A second world opened by the first run, whose music bundle the version data lists but the package
// lacks: the second start's loading scene fetches it before it lets the lobby start.
class WorldDownloadTest : public LoadingScenesTest {
protected:
    WorldDownloadTest() : packaged(build.Path()) { packaged.AddSecondWorld(); }

    // Packs the data for the resource server at `resource_url` and takes the world's bundles out of
    // the package, as for a world that was not shipped with the app.
    void Pack(const std::string& resource_url) {
        const std::vector<std::string> errors = packaged.Pack(resource_url);
        ASSERT_TRUE(errors.empty()) << errors.front();
        for (const char* bundle : kWorldBundles)
            ASSERT_TRUE(std::filesystem::remove(packaged.PackageDir() + "/Android/" + bundle)) << bundle;
    }
    std::function<void(engine::Engine&)> OnPackage() {
        return [this](engine::Engine& engine) {
            engine.GetApplication().streaming_assets_path = packaged.PackageDir();
        };
    }
    // The first run wins the first level and opens the second world.
    void OpenTheSecondWorld() {
        testing::GameProcess run(dir.Path().string(), OnPackage());
        Game& game = run.GetGame();
        ASSERT_TRUE(run.RunUntil([&] { return game.IsGameStarted(); }));
        auto* level = dynamic_cast<RestaurantScene*>(run.CurrentScene());
        ASSERT_TRUE(level && level->HasParam());
        ZarnManager* zarn = run.Subsystem<ZarnManager>();
        zarn->FinishLevel(level->LevelParam().Sublevel->Level());
        ZarnWorld* second = zarn->GetWorld(2);
        ASSERT_NE(second, nullptr);
        second->OnUnlock();
        vexa::Framework::SetStorageDirty(true);
        run.RunFrames(60);
    }

    static constexpr const char* kWorldBundles[] = {"audio/music/world2.ab", "prefab/ui/world2.ab"};
    engine::testing::TempFolder build;
    testing::PackagedData packaged;
};

// No resource server can be reached: the download fails and the lobby still starts.
TEST_F(WorldDownloadTest, AFailedWorldDownloadDoesNotHoldUpTheLobby) {
    Pack("");
    OpenTheSecondWorld();
    sink.Clear();
    testing::GameProcess run(dir.Path().string(), OnPackage());
    Game& game = run.GetGame();
    bool download_started = false;
    const ChangeRecord record = Observe<InitLoadingScene>(run, [&] {
        vexa::SceneManager* scenes = game.Framework().SceneManager();
        if (auto* init = scenes ? dynamic_cast<InitLoadingScene*>(scenes->CurrentLoadingScene()) : nullptr)
            download_started = download_started || init->IsDownloading();
        return game.IsGameStarted();
    });
    EXPECT_TRUE(download_started);
    EXPECT_NE(dynamic_cast<LobbyScene*>(run.CurrentScene()), nullptr)
        << "the lobby starts without the world's bundles";
    EXPECT_TRUE(sink.Contains("world bundles could not be downloaded"));
    EXPECT_EQ(run.Subsystem<ZarnManager>()->GetWorld(2)->ResourceState(), WorldResourceState::NotReady);
    ASSERT_FALSE(record.progress.empty());
    EXPECT_FLOAT_EQ(record.progress.back(), 1.f) << "the timed fill still ends the bar";
}

// The resource server has the bundles and sends them only after a while: the bar follows the
// download, the world re-checks its resources and is ready once the lobby starts. The download takes
// no game time however long the server holds it back, so the timed fill goes on after it from where
// its timer stands.
TEST_F(WorldDownloadTest, ASuccessfulWorldDownloadReadiesTheWorldBeforeTheLobby) {
    platform::testing::TrustedResourceServer network(packaged.ServerDir(), build.Path() / "ca.pem");
    ASSERT_TRUE(network.Ok()) << network.Error();
    Pack(network.server->BaseUrl());
    OpenTheSecondWorld();
    sink.Clear();

    std::vector<std::string> held;
    for (const auto& file : std::filesystem::recursive_directory_iterator(packaged.ServerDir()))
        for (const char* bundle : kWorldBundles)
            if (file.path().generic_string().ends_with(bundle))
                held.push_back("/" + file.path().lexically_relative(packaged.ServerDir()).generic_string());
    ASSERT_EQ(held.size(), std::size(kWorldBundles));
    for (const std::string& path : held) network.server->Hold(path);

    testing::GameProcess run(dir.Path().string(), OnPackage());
    Game& game = run.GetGame();
    bool download_started = false;
    int checks_while_held = 0;
    WorldResourceState state_at_lobby = WorldResourceState::NotReady;
    std::vector<float> download_progress, after_download;
    const ChangeRecord record = Observe<InitLoadingScene>(
        run,
        [&] {
            if (network.server->ActiveGets() > 0 && ++checks_while_held == 30)
                for (const std::string& path : held) network.server->Release(path);
            vexa::SceneManager* scenes = game.Framework().SceneManager();
            if (auto* init =
                    scenes ? dynamic_cast<InitLoadingScene*>(scenes->CurrentLoadingScene()) : nullptr) {
                if (init->IsDownloading()) {
                    download_started = true;
                    download_progress.push_back(init->LoadingProgress());
                } else if (download_started) {
                    after_download.push_back(init->LoadingProgress());
                }
            }
            if (!game.IsGameStarted()) return false;
            state_at_lobby = run.Subsystem<ZarnManager>()->GetWorld(2)->ResourceState();
            return true;
        },
        network.client.get());
    EXPECT_TRUE(download_started);
    ASSERT_NE(dynamic_cast<LobbyScene*>(run.CurrentScene()), nullptr);
    EXPECT_EQ(state_at_lobby, WorldResourceState::Downloaded) << "the world re-checked its resources";
    EXPECT_FALSE(sink.Contains("world bundles could not be downloaded"));
    const auto requests = network.server->Requests();
    for (const char* bundle : kWorldBundles) {
        EXPECT_EQ(std::count_if(requests.begin(), requests.end(),
                                [&](const auto& r) { return r.method == "GET" && r.path.ends_with(bundle); }),
                  1)
            << bundle << " fetched once";
    }
    EXPECT_GE(checks_while_held, 30) << "the server held the bundles back";
    for (float p : download_progress) {
        EXPECT_GE(p, 0.f);
        EXPECT_LE(p, 1.f);
    }
    // Each phase fills on without going back: the download's own progress, then the timed fill.
    for (size_t i = 1; i < download_progress.size(); ++i)
        EXPECT_GE(download_progress[i], download_progress[i - 1]);
    ASSERT_FALSE(after_download.empty());
    EXPECT_LT(after_download.front(), 1.f) << "the fill's period had not passed in game time";
    for (size_t i = 1; i < after_download.size(); ++i) EXPECT_GE(after_download[i], after_download[i - 1]);
    ASSERT_FALSE(record.progress.empty());
    EXPECT_FLOAT_EQ(record.progress.back(), 1.f);
    EXPECT_NE(record.last_text.find("100"), std::string::npos) << record.last_text;
}

}  // namespace
}  // namespace game
