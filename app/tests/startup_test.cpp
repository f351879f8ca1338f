/*
 * Boots the whole game inside the test program and checks what a start-up leaves behind: the order
 * modules appear in, the settings passed on, the first scene, the save and the device id. Each
 * test builds a GameProcess on a data folder, then drives frames itself with RunFrames or RunUntil
 * and reads the live game objects. Ending one process and building another on the same folder
 * turns a new player into a returning one. The log sink is shared by the runs of a test, so it is
 * cleared where their lines must be told apart.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/game.h"
#include "app/testing/game_process.h"
#include "app/tests/program_log.h"
#include "engine/key_value_store.h"
#include "engine/log.h"
#include "engine/testing/temp_folder.h"
#include "framework/assets/download_manager.h"
#include "framework/assets/resources_manager.h"
#include "framework/assets/version_manager.h"
#include "framework/audio/audio_manager.h"
#include "framework/config/config_manager.h"
#include "framework/device/native_manager.h"
#include "framework/localize/localize_manager.h"
#include "framework/net/net_manager.h"
#include "framework/save/storage_manager.h"
#include "framework/scenes/scene_manager.h"
#include "framework/services/event_manager.h"
#include "framework/services/object_pool_manager.h"
#include "framework/services/share_data_manager.h"
#include "framework/subsystem_container.h"
#include "framework/ui/ui_manager.h"
#include "game/account/api_manager.h"
#include "game/lobby/lobby_scene.h"
#include "game/model/game_event_manager.h"
#include "game/model/zarn_currency_manager.h"
#include "game/model/zarn_level.h"
#include "game/model/zarn_manager.h"
#include "game/model/zarn_sublevel.h"
#include "game/login/login_scene.h"
#include "game/restaurant/restaurant_scene.h"

namespace game {
namespace {

// Whole runs of the start-up on the built package, with every log line captured.
class StartUpTest : public ::testing::Test {
protected:
    // The error lines, but for the guest's failed device login: no game server runs here.
    std::vector<std::string> Errors() const {
        std::vector<std::string> out;
        for (const auto& line : sink.Lines())
            if (line.severity == engine::LogSeverity::Error &&
                line.text.find("AccountManager LoginFailed: ") == std::string::npos)
                out.push_back(line.text);
        return out;
    }
    // Both members outlive the GameProcess locals of a test body, so the sink and the folder are
    // still there while a run shuts down.
    testing::ProgramLog sink{vexa::Logger::LogLevel::Log};
    engine::testing::TempFolder dir;
};

TEST_F(StartUpTest, ManagersThenSubsystemsEachStartedBeforeTheNextIsMade) {
    testing::GameProcess run(dir.Path().string());
    Game& game = run.GetGame();
    vexa::Framework& fw = game.Framework();
    // The pointer only carries the type: callers pass a null T*, T is deduced from it, and it is
    // never read. While there is no container yet the answer is null, which the loop below takes
    // as not made.
    auto subsystem = [&fw]<class T>(T*) -> vexa::ModuleCore* {
        return fw.SubsystemContainer() ? fw.SubsystemContainer()->Subsystem<T>() : nullptr;
    };
    struct Row {
        const char* name;
        std::function<vexa::ModuleCore*()> find;
    };
    // The position of a row matters: 0 to 14 come straight from the framework, 15 to 17 are found
    // through the container in row 14. A row added before GameEventManager shifts the 15 used in
    // the loop.
    const std::vector<Row> order = {
        {"NativeManager", [&] { return fw.NativeManager(); }},
        {"VersionManager", [&] { return fw.VersionManager(); }},
        {"DownloadManager", [&] { return fw.DownloadManager(); }},
        {"ResourcesManager", [&] { return fw.ResourcesManager(); }},
        {"AudioManager", [&] { return fw.AudioManager(); }},
        {"ObjectPoolManager", [&] { return fw.ObjectPoolManager(); }},
        {"EventManager", [&] { return fw.EventManager(); }},
        {"SceneManager", [&] { return fw.SceneManager(); }},
        {"UIManager", [&] { return fw.UIManager(); }},
        {"ConfigManager", [&] { return fw.ConfigManager(); }},
        {"StorageManager", [&] { return fw.StorageManager(); }},
        {"LocalizeManager", [&] { return fw.LocalizeManager(); }},
        {"NetManager", [&] { return fw.NetManager(); }},
        {"ShareDataManager", [&] { return fw.ShareDataManager(); }},
        {"SubsystemContainer", [&] { return fw.SubsystemContainer(); }},
        {"GameEventManager", [&] { return subsystem(static_cast<GameEventManager*>(nullptr)); }},
        {"APIManager", [&] { return subsystem(static_cast<APIManager*>(nullptr)); }},
        {"ZarnManager", [&] { return subsystem(static_cast<ZarnManager*>(nullptr)); }},
    };
    // Sampled after every frame: the modules made so far are a prefix of the order, and every one but
    // the newest has finished its start.
    size_t made_before = 0;
    bool language_chosen_before_subsystems = false;
    // The cap ends a start-up that hangs, and the assertion after the loop then reports it. The
    // frame that completes the start is still sampled.
    for (int frame = 0; frame < 1200 && !game.IsGameStarted(); ++frame) {
        run.RunFrames(1);
        size_t made = 0;
        while (made < order.size() && order[made].find()) ++made;
        // Past the first gap nothing may exist. If EventManager (6) were there without
        // ObjectPoolManager (5), made would be 5 and row 6 would fail, named against row 5. The
        // body runs only while made is below the size, so order[made] is in range.
        for (size_t i = made; i < order.size(); ++i)
            EXPECT_EQ(order[i].find(), nullptr) << order[i].name << " made before " << order[made].name;
        // Adding on the left avoids made - 1, which would wrap round for an unsigned 0. With made
        // = 5, rows 0 to 3 must be enabled and row 4 may still be starting.
        for (size_t i = 0; i + 1 < made; ++i)
            EXPECT_TRUE(order[i].find()->IsEnabled())
                << order[i].name << " unfinished when " << order[i + 1].name << " was made";
        // True in the frame where the count passes from at most 15 to 16 or more, that is when
        // GameEventManager first shows. It needs the previous frame's count, so made_before is
        // updated after it.
        if (made > 15 && made_before <= 15 && fw.LocalizeManager())
            language_chosen_before_subsystems = fw.LocalizeManager()->LocalName().has_value();
        EXPECT_GE(made, made_before);
        made_before = made;
    }
    ASSERT_TRUE(game.IsGameStarted());
    EXPECT_EQ(made_before, order.size());
    EXPECT_TRUE(language_chosen_before_subsystems);
    EXPECT_TRUE(fw.IsStarted());
}

TEST_F(StartUpTest, TheServerSettingsGivenToTheGameReachTheAPIClient) {
    testing::GameProcess run(dir.Path().string());
    Game& game = run.GetGame();
    APISettings settings;
    settings.Host = "https://127.0.0.1:9";
    // Given before the test runs a frame, since the API client is made in the course of the
    // start-up.
    game.SetServerSettings(settings);
    ASSERT_TRUE(run.RunUntil([&] { return game.IsGameStarted(); }));
    APIManager* api = game.Framework().SubsystemContainer()->Subsystem<APIManager>();
    ASSERT_NE(api, nullptr);
    EXPECT_EQ(api->Host(), "https://127.0.0.1:9");
}

TEST_F(StartUpTest, FromAnEmptyDataFolderToTheFirstLevelAndFromThatSaveToTheLobby) {
    std::int32_t coins = 0, diamonds = 0, energy = 0;
    {
        testing::GameProcess run(dir.Path().string());
        Game& game = run.GetGame();
        ASSERT_TRUE(run.RunUntil([&] { return game.IsGameStarted(); }));
        // A new player outside the consent regions goes straight into the first level.
        auto* level = dynamic_cast<RestaurantScene*>(run.CurrentScene());
        ASSERT_NE(level, nullptr) << "the first scene is the level scene";
        ASSERT_TRUE(level->HasParam());
        ASSERT_NE(level->LevelParam().Sublevel, nullptr);
        EXPECT_EQ(level->LevelParam().Sublevel->ID(), ZarnManager::FirstSublevelID);
        EXPECT_EQ(level->SceneMusicName, "map1/m_map1");
        EXPECT_TRUE(sink.Contains("entered the restaurant, level 1011"));
        EXPECT_TRUE(sink.Contains("abtest: initial new player"));

        ZarnManager* zarn = run.Subsystem<ZarnManager>();
        ASSERT_NE(zarn, nullptr);
        ASSERT_NE(zarn->Currency(), nullptr);
        EXPECT_GT(zarn->Currency()->Coin(), 0) << "the new-player amounts were granted";
        // Win the first sublevel as the level scene will, then let the save be written.
        zarn->FinishLevel(level->LevelParam().Sublevel->Level());
        EXPECT_TRUE(zarn->IsSublevelCompleted(ZarnManager::FirstSublevelID));
        run.RunFrames(120);
        // Read after the frames, so whatever they still add to the wallet is part of what the
        // second run must match.
        coins = zarn->Currency()->Coin();
        diamonds = zarn->Currency()->Diamond();
        energy = zarn->Currency()->Energy();
        // The streamed front() is evaluated only when the expectation fails, so it is not called
        // on an empty vector.
        EXPECT_TRUE(Errors().empty()) << Errors().front();
    }
    sink.Clear();
    {
        testing::GameProcess run(dir.Path().string());
        Game& game = run.GetGame();
        ASSERT_TRUE(run.RunUntil([&] { return game.IsGameStarted(); }));
        // A returning player who has won the first sublevel opens in the lobby, granted nothing again.
        auto* lobby = dynamic_cast<LobbyScene*>(run.CurrentScene());
        ASSERT_NE(lobby, nullptr) << "the first scene is the lobby";
        EXPECT_EQ(lobby->EnteredWorldId(), 1);
        EXPECT_EQ(lobby->SceneMusicName, "world1/m_world1");
        EXPECT_TRUE(sink.Contains("abtest: old player"));
        EXPECT_FALSE(sink.Contains("gdpr: entergame 2"));
        ZarnManager* zarn = run.Subsystem<ZarnManager>();
        ASSERT_NE(zarn, nullptr);
        EXPECT_TRUE(zarn->IsSublevelCompleted(ZarnManager::FirstSublevelID));
        // Equality catches both ways to go wrong: a save that was lost and a new-player grant made
        // twice.
        EXPECT_EQ(zarn->Currency()->Coin(), coins);
        EXPECT_EQ(zarn->Currency()->Diamond(), diamonds);
        EXPECT_EQ(zarn->Currency()->Energy(), energy);
        EXPECT_TRUE(Errors().empty()) << Errors().front();
    }
}

// A first start makes its store (one sync) and writes the new install's device id at once, without a
// sync of its own: the first save, which the sign-in makes before the id goes to the server, syncs both
// (the log's header once, then the save). The next start reads the same id and draws none.
TEST_F(StartUpTest, AFirstStartSyncsTheDeviceIdWithItsFirstSave) {
    const std::string key = std::string(Game::ProjectName) + "_DeviceID";
    std::string device_id;
    {
        // The count belongs to no single store, so the test works with a difference. It is taken
        // before the process exists, so the sync of the store's making is included.
        const std::uint64_t before = engine::KeyValueStore::SyncCount();
        testing::GameProcess run(dir.Path().string());
        engine::KeyValueStore& store = run.Engine().GetKeyValueStore();
        // Stops as soon as the save's key is there instead of at the game's start, so later saves
        // cannot raise the count.
        ASSERT_TRUE(run.RunUntil([&] { return store.HasKey(vexa::StorageManager::LocalStorageKey); }));
        device_id = store.GetString(key);
        EXPECT_EQ(device_id.size(), 32u);
        EXPECT_FALSE(store.HasUnsyncedWrites());
        EXPECT_EQ(engine::KeyValueStore::SyncCount() - before, 3u)
            << "the store's making, the log's header with the device id, the first save";
        ASSERT_TRUE(run.RunUntil([&] { return run.GetGame().IsGameStarted(); }));
    }
    sink.Clear();
    // Made once the first process has gone out of scope, so the two never use the folder at the
    // same time.
    testing::GameProcess again(dir.Path().string());
    ASSERT_TRUE(again.RunUntil([&] { return again.GetGame().IsGameStarted(); }));
    EXPECT_EQ(again.Engine().GetKeyValueStore().GetString(key), device_id);
    EXPECT_FALSE(again.Engine().GetKeyValueStore().HasUnsyncedWrites());
    EXPECT_FALSE(sink.Contains("a random one is kept")) << "the second start drew no id";
}

TEST_F(StartUpTest, TheFirstSceneByRegionForANewPlayer) {
    struct Case {
        const char* region;
        bool level_entered;
        const char* log_line;
    };
    const Case cases[] = {
        {"US", true, "gdpr: entergame 6"},
        {"JP", true, "gdpr: entergame 6"},
        // A consent region without accepted terms goes to the login scene, which asks for them.
        {"DE", false, "gdpr: entergame 5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.region);
        // US and JP expect the same line, so a leftover from US would let JP pass.
        sink.Clear();
        // A folder for each region: in a shared one the save of the row before would make this
        // player a returning one.
        engine::testing::TempFolder data;
        testing::GameProcess run(data.Path().string(),
                                 [&](engine::Engine& engine) { engine.GetDevice().region = c.region; });
        Game& game = run.GetGame();
        ASSERT_TRUE(run.RunUntil([&] { return game.IsGameStarted(); }));
        EXPECT_TRUE(sink.Contains(c.log_line));
        EXPECT_EQ(dynamic_cast<RestaurantScene*>(run.CurrentScene()) != nullptr, c.level_entered);
        // That the level was not entered says nothing of where the player is, so the login scene
        // is waited for; it need not be current yet when the game counts as started.
        if (!c.level_entered) {
            EXPECT_TRUE(run.RunUntil([&] { return dynamic_cast<LoginScene*>(run.CurrentScene()) != nullptr; }));
        }
    }
}

}  // namespace
}  // namespace game
