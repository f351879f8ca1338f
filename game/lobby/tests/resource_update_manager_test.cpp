#include "game/lobby/resource_update_manager.h"

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/file_system.h"
#include "engine/resources.h"
#include "engine/testing/temp_folder.h"
#include "framework/assets/asset_version_file.h"
#include "framework/core/environment.h"
#include "framework/gamedata/cook_storage.h"
#include "game/model/zarn_restaurant.h"
#include "game/model/zarn_world.h"
#include "game/testing/zarn_manager_fixture.h"
#include "platform/hash.h"
#include "platform/http_client.h"
#include "platform/testing/http_test_server.h"
#include "platform/testing/local_certificates.h"
#include "platform/testing/poll_until.h"
#include "platform/testing/trusted_resource_server.h"

namespace game::testing {
namespace {

// What a restaurant or a world reported.
struct Reports {
    int finished = 0;
    int failed = 0;
    std::vector<float> progress;
};

// The progression over the shipped tables with the resource updater started, its bundles fetched from
// a real HTTPS resource server on 127.0.0.1 that serves the folder temp/server under the data
// version's path. Map 3 of world 1 is not in the package: its four bundles are what is fetched.
class ResourceDownloadTest : public ZarnManagerTest {
protected:
    ResourceDownloadTest() : previous_root(engine::Resources::Root()) {
        engine::Application& app = engine.GetApplication();
        app.streaming_assets_path = temp / "package";
        app.persistent_data_path = temp / "data";
        engine::Resources::SetRoot("");
        EXPECT_TRUE(network.Ok()) << network.Error();
        write(temp / "package/Resources/ProjectConfiguration/AssetVersionFile.asset",
              R"({"PlatformConfigList": [{"PlatformName": "Android", "ResourceUrl": ")" +
                  network.server->BaseUrl() +
                  R"(", "Version": "1.0.0"}], "PlatformIndex": 0, "SpriteAtlasConfigPath": ""})");
        vexa::AssetVersionData listed;
        listed.Version = "1_0_0";  // the folder of this data version on the server
        for (const std::string& name : Map3Bundles()) list(listed, name, "bytes of " + name);
        // World 2's music bundle is left out of the version data on purpose.
        list(listed, "prefab/ui/world2.ab", "bytes of prefab/ui/world2.ab");
        write(temp / "package/Resources/local_version.1.0.0.txt", listed.ToJson());
    }
    ~ResourceDownloadTest() override { engine::Resources::SetRoot(previous_root); }

    static std::vector<std::string> Map3Bundles() {
        return {"config/mapconfig/map3config.ab", "audio/music/map3.ab", "prefab/ui/map/map3.ab",
                "spriteatlas/map/map3.ab"};
    }

    void Start() {
        // A second world with one restaurant: its own bundles are what a world download fetches.
        auto world = nlohmann::json::parse(
            *engine::files::ReadAllText(std::string(QB_DATA_DIR) + "/Config/WorldConfig/world.json"));
        world["AllWorld"].push_back({{"WorldId", 2}, {"WorldName", "w2"}});
        world["MapInWorld"].push_back({{"MapId", 4}, {"WorldId", 2}, {"Opened", true}});
        overrides["Config/WorldConfig/world"] = world.dump();
        StartZarn();
        updater = &root.AddComponent<ResourceUpdateManager>();
        engine.StartTask(*updater, updater->Init(framework->SubsystemContainer(), {}));
        ASSERT_TRUE(RunUntil([&] { return updater->IsEnabled(); }));
        drive(*updater);
    }

    // Serves every bundle of map 3 with the bytes the version data lists.
    void ServeMap3() {
        for (const std::string& name : Map3Bundles()) serve(name, "bytes of " + name);
    }
    void serve(const std::string& name, const std::string& bytes) {
        write(temp / ("server/Android/1_0_0/" + name), bytes);
    }

    ZarnRestaurant& Map3() { return *zarn->GetRestaurant(3); }
    void Listen(ZarnRestaurant& restaurant, Reports& reports) {
        restaurant.DownloadFinishedCallback.Connect([&reports] { ++reports.finished; });
        restaurant.DownloadResourceFailedCallback.Connect([&reports] { ++reports.failed; });
        restaurant.DownloadProgressCallback.Connect([&reports](float p) { reports.progress.push_back(p); });
    }

    // Runs frames until `done`, letting the network work between them; frames take no game time
    // while a request is on its way, so how long the server takes never moves the game's clock.
    bool RunUntilReal(const std::function<bool()>& done) {
        return platform::testing::FramesUntil(
            done, [&] { return network.client->ActiveCount() > 0; }, [&](float dt) { engine.RunFrame(dt); },
            [&] { network.client->Wait(2); });
    }
    int Gets(const std::string& name) const { return network.server->Count("GET", "/Android/1_0_0/" + name); }

    static void list(vexa::AssetVersionData& data, const std::string& name, const std::string& bytes) {
        data.AssetBundleInfoDict[name] = vexa::AssetBundleInfo{name, {}, platform::Md5Hex(bytes), 0};
    }
    static void write(const std::string& path, const std::string& bytes) {
        ASSERT_TRUE(engine::files::CreateDirectories(path.substr(0, path.find_last_of('/'))));
        ASSERT_TRUE(engine::files::WriteAllText(path, bytes));
    }

    std::string previous_root;
    engine::testing::TempFolder temp;
    platform::testing::TrustedResourceServer network{temp / "server", temp / "ca.pem"};
    ResourceUpdateManager* updater = nullptr;
};

TEST_F(ResourceDownloadTest, ARestaurantDownloadFetchesItsBundlesAndLoadsItsTables) {
    ServeMap3();
    Start();
    Reports reports;
    Listen(Map3(), reports);
    ASSERT_EQ(Map3().ResourceState(), RestaurantResourceState::NotReady);

    Map3().StartDownloadResource();
    EXPECT_EQ(Map3().ResourceState(), RestaurantResourceState::Downloading);
    ASSERT_TRUE(RunUntilReal([&] { return reports.finished + reports.failed > 0; }));
    RunFrames(3);

    EXPECT_EQ(reports.finished, 1);
    EXPECT_EQ(reports.failed, 0);
    EXPECT_EQ(Map3().ResourceState(), RestaurantResourceState::Downloaded);
    EXPECT_FALSE(Map3().LevelList().empty()) << "the downloaded restaurant reads its level tables";
    ASSERT_FALSE(reports.progress.empty());
    EXPECT_FLOAT_EQ(reports.progress.back(), 1.f);
    for (const std::string& name : Map3Bundles()) {
        SCOPED_TRACE(name);
        EXPECT_EQ(engine::files::ReadAllText(vexa::Environment::PersistentDataDirectory() + "/" + name)
                      .value_or(""),
                  "bytes of " + name);
        EXPECT_EQ(Gets(name), 1);
    }
    EXPECT_TRUE(log.Contains("map101: update restaurant resource, 3"));
    EXPECT_TRUE(log.Contains("mapconfig: after filter update: audio/music/map3.ab "));
}

// A bundle the server sends only after the test has looked many times: the game's clock stands
// still meanwhile, and the restaurant is downloaded as with a prompt server.
TEST_F(ResourceDownloadTest, ABundleTheServerHoldsBackTakesNoGameTime) {
    ServeMap3();
    Start();
    Reports reports;
    Listen(Map3(), reports);
    platform::testing::HeldGet held(*network.server, "/Android/1_0_0/audio/music/map3.ab", 40,
                                    [&] { return engine.Time().time; });
    Map3().StartDownloadResource();
    ASSERT_TRUE(RunUntilReal([&] {
        held.Look();
        return reports.finished + reports.failed > 0;
    }));
    EXPECT_EQ(reports.finished, 1);
    EXPECT_EQ(Map3().ResourceState(), RestaurantResourceState::Downloaded);
    ASSERT_TRUE(held.Released()) << "the bundle was held back";
    EXPECT_EQ(held.ReleasedAt(), held.HeldFrom())
        << "the game's clock moved while the server held the bundle";
}

TEST_F(ResourceDownloadTest, AFailedRestaurantDownloadIsReportedAndARetryFetchesWhatIsMissing) {
    // Only two of the four bundles are on the server: the group fails after its retries.
    serve("audio/music/map3.ab", "bytes of audio/music/map3.ab");
    serve("prefab/ui/map/map3.ab", "bytes of prefab/ui/map/map3.ab");
    Start();
    Reports reports;
    Listen(Map3(), reports);

    Map3().StartDownloadResource();
    ASSERT_TRUE(RunUntilReal([&] { return reports.finished + reports.failed > 0; }));
    RunFrames(3);
    EXPECT_EQ(reports.failed, 1);
    EXPECT_EQ(reports.finished, 0);
    EXPECT_EQ(Map3().ResourceState(), RestaurantResourceState::NotReady)
        << "a failed download leaves the restaurant ready to be asked again";
    // Whichever missing bundle runs out of retries first ends the group, maybe before the other one's
    // first answer: only their asks together show that the manager retried before giving up.
    int asks = 0;
    for (const char* missing : {"config/mapconfig/map3config.ab", "spriteatlas/map/map3.ab"})
        asks += Gets(missing) + network.server->Count("HEAD", std::string("/Android/1_0_0/") + missing);
    EXPECT_GT(asks, 2) << "the download manager retried before giving up";

    ServeMap3();
    Map3().StartDownloadResource();
    EXPECT_EQ(Map3().ResourceState(), RestaurantResourceState::Downloading);
    ASSERT_TRUE(RunUntilReal([&] { return reports.finished > 0 || reports.failed > 1; }));
    RunFrames(3);
    EXPECT_EQ(reports.finished, 1);
    EXPECT_EQ(reports.failed, 1);
    EXPECT_EQ(Map3().ResourceState(), RestaurantResourceState::Downloaded);
    for (const std::string& name : Map3Bundles())
        EXPECT_EQ(engine::files::ReadAllText(vexa::Environment::PersistentDataDirectory() + "/" + name)
                      .value_or(""),
                  "bytes of " + name);
}

TEST_F(ResourceDownloadTest, WithoutNetworkADownloadFailsAtOnceAndNothingIsAsked) {
    ServeMap3();
    Start();
    engine.GetDevice().reachability = engine::NetworkReachability::NotReachable;
    Reports reports;
    Listen(Map3(), reports);

    Map3().StartDownloadResource();
    EXPECT_EQ(reports.failed, 1) << "reported inside the call, not left Downloading";
    EXPECT_EQ(Map3().ResourceState(), RestaurantResourceState::NotReady);
    RunFrames(5);
    EXPECT_TRUE(network.server->Requests().empty());
}

TEST_F(ResourceDownloadTest, AWorldFetchesItsListedBundlesAndOnceCurrentSucceedsAtOnce) {
    serve("prefab/ui/world2.ab", "bytes of prefab/ui/world2.ab");
    serve("audio/music/world2.ab", "bytes of audio/music/world2.ab");
    Start();
    ZarnWorld* world = zarn->GetWorld(2);
    ASSERT_NE(world, nullptr);
    int finished = 0, failed = 0;
    world->DownloadFinishedCallback = [&] { ++finished; };
    world->DownloadResourceFailedCallback = [&] { ++failed; };

    updater->UpdateWorldResource(*world);
    EXPECT_EQ(world->ResourceState(), WorldResourceState::Downloading);
    ASSERT_TRUE(RunUntilReal([&] { return finished + failed > 0; }));
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(world->ResourceState(), WorldResourceState::Downloaded);
    EXPECT_TRUE(log.Contains("not found remote AssetBundle [audio/music/world2.ab]"));
    EXPECT_EQ(Gets("prefab/ui/world2.ab"), 1);
    EXPECT_EQ(Gets("audio/music/world2.ab"), 0) << "a bundle the version data lacks is skipped";
    const int asked = static_cast<int>(network.server->Requests().size());

    // Now current on the device: nothing to fetch, so the answer comes inside the call.
    updater->UpdateWorldResource(*world);
    EXPECT_EQ(finished, 2);
    EXPECT_EQ(failed, 0);
    RunFrames(5);
    EXPECT_EQ(static_cast<int>(network.server->Requests().size()), asked);
}

TEST_F(ResourceDownloadTest, WipingDownloadsEmptiesTheFolderAndTheUnlockOrdersAndGoesToTheLobby) {
    ServeMap3();
    Start();
    const std::string kept = vexa::Environment::PersistentDataDirectory() + "/audio/music/map3.ab";
    write(kept, "old");
    Cook().WorldUnlockOrder().Add(2);
    Cook().MapUnlockOrder().Add(2);

    updater->DeleteDownloadFile();
    EXPECT_FALSE(engine::files::Exists(kept));
    // Emptied, then the rebuilt progression opens the first world and its first map again.
    EXPECT_FALSE(Cook().WorldUnlockOrder().Contains(2));
    EXPECT_FALSE(Cook().MapUnlockOrder().Contains(2));
    EXPECT_LE(Cook().WorldUnlockOrder().Count(), 1);
    EXPECT_LE(Cook().MapUnlockOrder().Count(), 1);
    ASSERT_FALSE(routes.empty());
    EXPECT_EQ(routes.back(), "lobby");
}

}  // namespace
}  // namespace game::testing
