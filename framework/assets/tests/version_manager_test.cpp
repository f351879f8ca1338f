/*
 * Runs the version manager against settings, version lists and bundle files that each test writes
 * itself, then checks its addresses, comparisons, log lines and start order. The first fixture
 * answers over an HTTP server owned by the test; the second uses a fixed address and, for the
 * fetch, a scripted client whose replies the test hands in. Files must be written before the
 * module starts, because starting is when it reads the settings and the local list. Fetch results
 * arrive through a callback, so the tests run frames until it has been called.
 */
#include "framework/assets/version_manager.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "framework/assets/download_manager.h"
#include "framework/assets/resources_manager.h"
#include "framework/assets/tests/assets_test_support.h"
#include "framework/device/native_manager.h"
#include "framework/testing/probe.h"

namespace vexa::testing {
namespace {

// The constructor fills local with two bundles, the second depending on the first, so each test
// starts from the same list. Calling Listed on local after Start changes only the fixture's copy,
// since the manager has already parsed the file written from it.
class VersionManagerTest : public ResourceServerTest {
protected:
    VersionManagerTest() {
        local = AssetVersionData("3_2_1", "build-7");
        common = Listed(local, "config/common.ab", "common bytes");
        world = Listed(local, "config/worldconfig.ab", "world bytes", {"config/common.ab"});
    }
    // Both writes come before StartModule because on_init reads the two files while starting. The
    // same version goes to both, as the name of the local version file is taken from the settings.
    VersionManager& Start(const std::string& version = "1.0.0") {
        WriteSettings(network.server->BaseUrl(), version);
        WriteLocalVersion(local, version);
        return StartModule<VersionManager>();
    }
    AssetVersionData local;
    AssetBundleInfo common, world;
};

TEST_F(VersionManagerTest, ReadsTheSettingsAndTheLocalVersionFileFromTheBuiltInResources) {
    VersionManager& versions = Start("2.0.0");
    EXPECT_EQ(versions.LocalVersionFile().Version(), "2.0.0");
    EXPECT_EQ(versions.LocalVersionFile().AssetBundlePW, AssetVersionFile::BuildBundleKey());
    EXPECT_EQ(versions.VersionData().Version, "3_2_1");
    // Compares addresses, not contents: with no remote list fetched, both accessors must refer to
    // the same object.
    EXPECT_EQ(&versions.VersionData(), &versions.LocalVersionData());
    EXPECT_EQ(versions.VersionData().AssetBundleInfoDict.size(), 2u);
    // The data holds 3_2_1; the display form has a dot for each underscore.
    EXPECT_EQ(versions.GetDisplayVersion(), "3.2.1");
    EXPECT_EQ(versions.RemoteVersionData(), nullptr);
    EXPECT_TRUE(log.Contains("map101: local version data is: {"));
    EXPECT_TRUE(log.Contains("map101: Local version info: "));
    EXPECT_TRUE(log.Contains("AssetVersionData: UniqueID: build-7"));
    EXPECT_TRUE(log.Contains(
        "AssetVersionData: config/worldconfig.ab: name: config/worldconfig.ab\nDependencyNameList: "
        "config/common.ab\nHashValue: " +
        world.HashValue));
}

TEST_F(VersionManagerTest, StartsInOneFrame) {
    WriteSettings(network.server->BaseUrl());
    WriteLocalVersion(local);
    auto& versions = root.AddComponent<VersionManager>();
    // Init is started by hand so that the state before the first frame can be seen. on_init does
    // its work and then waits for the next frame, so the module becomes enabled after exactly one.
    engine.StartTask(versions, versions.Init(nullptr, {}));
    EXPECT_FALSE(versions.IsEnabled());
    RunFrames(1);
    EXPECT_TRUE(versions.IsEnabled());
}

TEST_F(VersionManagerTest, WithoutALocalVersionFileNothingIsListed) {
    WriteSettings(network.server->BaseUrl(), "9.9.9");
    // The settings name a file that was not written, so on_init parses an empty JSON object
    // instead. With nothing listed, even a bundle the fixture knows gets an empty address.
    VersionManager& versions = StartModule<VersionManager>();
    EXPECT_TRUE(versions.VersionData().AssetBundleInfoDict.empty());
    EXPECT_EQ(versions.GetRemoteAssetBundleUrl("config/common.ab"), "");
}

TEST_F(VersionManagerTest, WithoutSettingsTheDefaultsServeAndTheFaultIsLogged) {
    VersionManager& versions = StartModule<VersionManager>();
    EXPECT_TRUE(log.Contains("cannot be read"));
    // The start still completes: a default AssetVersionFile supplies 1.0.0, and on_init sets the
    // bundle key on it separately.
    EXPECT_EQ(versions.LocalVersionFile().Version(), "1.0.0");
    EXPECT_EQ(versions.LocalVersionFile().AssetBundlePW, AssetVersionFile::BuildBundleKey());
}

TEST_F(VersionManagerTest, AddressesOfFilesAndListedBundles) {
    VersionManager& versions = Start();
    // The folder is the Version of the local data, 3_2_1 with its underscores, and not the 1.0.0
    // of the settings.
    const std::string base = network.server->BaseUrl() + "/Android/3_2_1/";
    EXPECT_EQ(versions.GetRemoteFileUrl("upload/share/cake.jpg"), base + "upload/share/cake.jpg");
    EXPECT_EQ(versions.GetRemoteAssetBundleUrl("config/common.ab"), base + "config/common.ab");
    // Bundle addresses need an entry in the local list, while GetRemoteFileUrl above builds one
    // for a path that is in no list.
    EXPECT_EQ(versions.GetRemoteAssetBundleUrl("config/unlisted.ab"), "");
}

TEST_F(VersionManagerTest, FilterUpdateAssetBundleKeepsOnlyCurrentDownloads) {
    VersionManager& versions = Start();
    const std::string bytes = "current bytes";
    AssetBundleInfo current = Listed(local, "ui/current.ab", bytes);
    current.HashValue = "  " + current.HashValue + " ";  // listed values are compared trimmed
    Write(Downloaded("ui/current.ab"), bytes);
    AssetBundleInfo upper = Listed(local, "ui/upper.ab", bytes);
    // The bytes on disk are right, but hashes are compared with case, so an upper-case listed
    // value never equals the computed MD5 and the bundle stays in the result.
    for (char& c : upper.HashValue) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    Write(Downloaded("ui/upper.ab"), bytes);
    AssetBundleInfo packaged_only = Listed(local, "ui/packaged.ab", bytes);
    // Only the download folder counts as current; a matching copy among the packaged files does
    // not take the bundle off the list.
    Write(Packaged("ui/packaged.ab"), bytes);
    AssetBundleInfo missing = Listed(local, "ui/missing.ab", bytes);
    // The hash belongs to the bytes written below, yet the entry must stay in the result, because
    // a name that climbs out of the download folder gets an empty MD5.
    AssetBundleInfo escaping{"../outside.ab", {}, Md5(bytes), 0};
    Write(temp / "data/Download/outside.ab", bytes);

    const auto result = versions.FilterUpdateAssetBundle({current, upper, packaged_only, missing, escaping});
    std::vector<std::string> names;
    for (const auto& info : result) names.push_back(info.Name);
    // Four of the five entries remain, in the order they were passed in.
    EXPECT_EQ(names,
              (std::vector<std::string>{"ui/upper.ab", "ui/packaged.ab", "ui/missing.ab", "../outside.ab"}));
    EXPECT_TRUE(log.Contains("path: path: " + Downloaded("ui/current.ab") + ", local md5 = " + Md5(bytes) +
                             ", remote md5 = " + Md5(bytes)));
    EXPECT_TRUE(log.Contains("path: ui/missing.ab was added to update path"));
}

TEST_F(VersionManagerTest, TheRemoteVersionFileIsFetchedOnceAndComparedWithTheDownloads) {
    VersionManager& versions = Start();
    EXPECT_FALSE(versions.CheckAssetBundleChanged("config/common.ab"));  // nothing fetched yet

    AssetVersionData remote("3_2_2", "build-8");
    Listed(remote, "config/common.ab", "common bytes");    // the same as local
    Listed(remote, "config/worldconfig.ab", "new world");  // changed, and downloaded already
    Listed(remote, "ui/new.ab", "new ui");                 // changed, not downloaded
    // The file name carries the settings version, 1.0.0, while the data inside says 3_2_2; the two
    // are independent.
    Serve("/Android/remote_version.1.0.0.txt", remote.ToJson());
    Write(Downloaded("config/worldconfig.ab"), "new world");

    std::vector<bool> results;
    versions.LoadRemoteVersionData([&](bool ok) { results.push_back(ok); });
    EXPECT_TRUE(results.empty());  // never from inside the call
    ASSERT_TRUE(RunUntilReal([&] { return !results.empty(); }));
    // Further frames would bring out a second call of the callback, which the exact comparison
    // below would catch.
    RunFrames(3);
    EXPECT_EQ(results, std::vector<bool>{true});
    ASSERT_NE(versions.RemoteVersionData(), nullptr);
    EXPECT_EQ(versions.RemoteVersionData()->Version, "3_2_2");
    EXPECT_EQ(network.server->Count("GET", "/Android/remote_version.1.0.0.txt"), 1);
    EXPECT_TRUE(log.Contains("LoadRemoteVersionData Success: url = " + network.server->BaseUrl() +
                             "/Android/remote_version.1.0.0.txt"));

    // Each line takes another way through the check. common.ab has equal hashes in both lists;
    // worldconfig.ab differs from the local list but its downloaded file has the remote MD5;
    // ui/new.ab has neither a local entry nor a file; ui/unlisted.ab is not in the remote list.
    EXPECT_FALSE(versions.CheckAssetBundleChanged("config/common.ab"));
    EXPECT_FALSE(versions.CheckAssetBundleChanged("config/worldconfig.ab"));
    EXPECT_TRUE(versions.CheckAssetBundleChanged("ui/new.ab"));
    EXPECT_FALSE(versions.CheckAssetBundleChanged("ui/unlisted.ab"));
}

TEST_F(VersionManagerTest, AFailedFetchKeepsWhatWasThere) {
    VersionManager& versions = Start();
    struct Case {
        const char* name;
        std::string body;  // empty: no file on the server (404)
    };
    // The first case fails on the reply's status and the other two in parsing. In the last, 31e9
    // is larger than 4294967295, the highest 32-bit value.
    for (const Case& c :
         {Case{"missing", ""}, Case{"not a version file", "not json"},
          Case{"a CRC out of range", R"({"AssetBundleInfoDict": {"a.ab": {"Crc": 31e9}}})"}}) {
        SCOPED_TRACE(c.name);
        if (!c.body.empty()) Serve("/Android/remote_version.1.0.0.txt", c.body);
        std::vector<bool> results;
        versions.LoadRemoteVersionData([&](bool ok) { results.push_back(ok); });
        ASSERT_TRUE(RunUntilReal([&] { return !results.empty(); }));
        EXPECT_EQ(results, std::vector<bool>{false});
        // One manager serves all three cases, so this also shows that no earlier failure left
        // partial data behind.
        EXPECT_EQ(versions.RemoteVersionData(), nullptr);
    }
    EXPECT_TRUE(log.Contains("LoadRemoteVersionData Failed: url = "));
}

}  // namespace
}  // namespace vexa::testing

namespace vexa::testing {
namespace {

class FrameworkAssetsTest : public AssetsTest {};

TEST_F(FrameworkAssetsTest, TheRootStartsTheAssetManagersOneAfterAnotherInTheirPlace) {
    WriteSettings("https://res.example");
    auto& entry = root.AddComponent<Probe>();
    auto& framework = root.AddComponent<Framework>();
    drive(framework);
    engine.StartTask(framework, framework.Init({}, &entry));
    // Each one is made only once the one before it has finished its start.
    std::vector<std::string> order;
    // Records a module the first time its pointer is set and checks at that moment that the one
    // before is enabled. The condition runs again and again, so names already recorded are
    // skipped; otherwise order would hold repeats and the check would no longer be about the
    // moment of creation.
    auto note = [&](const char* name, BaseModule* module, BaseModule* before) {
        if (!module || std::find(order.begin(), order.end(), name) != order.end()) return;
        order.push_back(name);
        EXPECT_TRUE(before == nullptr || before->IsEnabled()) << name;
    };
    ASSERT_TRUE(RunUntil(
        [&] {
            note("NativeManager", framework.NativeManager(), nullptr);
            note("VersionManager", framework.VersionManager(), framework.NativeManager());
            note("DownloadManager", framework.DownloadManager(), framework.VersionManager());
            note("ResourcesManager", framework.ResourcesManager(), framework.DownloadManager());
            return framework.IsStarted();
        },
        60));
    EXPECT_EQ(order, (std::vector<std::string>{"NativeManager", "VersionManager", "DownloadManager",
                                               "ResourcesManager"}));
    EXPECT_EQ(framework.DownloadManager()->Context().MaxDownloadTaskCount, 4);
    EXPECT_EQ(framework.DownloadManager()->Context().MaxRetryTimes, 3);
    EXPECT_TRUE(framework.ResourcesManager()->LoadFromAssetBundle());
}

TEST_F(FrameworkAssetsTest, TheRemoteFetchHasItsTimeOutsAndAnswersAtTheEndOfAFrame) {
    WriteSettings("https://res.example", "1.2.0");
    ScriptedHttpClient http;
    // Must be in place before the fetch, because the manager asks for the current client when it
    // sends the request.
    ScopedHttpClient use(http);
    VersionManager& versions = StartModule<VersionManager>();
    std::vector<bool> results;
    versions.LoadRemoteVersionData([&](bool ok) { results.push_back(ok); });
    // The task runs up to its first wait inside the call, so the request is out before any frame
    // has run.
    ASSERT_EQ(http.sent.size(), 1u);
    const auto& get = http.sent[0]->options;
    EXPECT_EQ(get.method, platform::HttpMethod::Get);
    EXPECT_EQ(get.url, "https://res.example/Android/remote_version.1.2.0.txt");
    EXPECT_EQ(get.connect_timeout_ms, 5000);
    EXPECT_EQ(get.timeout_ms, 10000);
    EXPECT_TRUE(log.Contains(
        "LoadRemoteVersionData Start: url = https://res.example/Android/remote_version.1.2.0.txt"));

    AssetVersionData remote("1_2_0", "r");
    // Completing the request by hand stores the data and sets the flags at once; the callback
    // still waits for the task to resume.
    http.sent[0]->handlers.on_complete(
        platform::HttpResponse{platform::HttpResult::Finished, 200, {}, remote.ToJson(), {}});
    EXPECT_TRUE(results.empty());  // the waiting task looks at the end of the frame
    RunFrames(1);
    EXPECT_EQ(results, std::vector<bool>{true});
    ASSERT_NE(versions.RemoteVersionData(), nullptr);
    EXPECT_EQ(versions.RemoteVersionData()->UniqueID, "r");

    // A reply outside 200..299 fails even with a readable body.
    versions.LoadRemoteVersionData([&](bool ok) { results.push_back(ok); });
    // An empty JSON object is parsable, so status 500 alone decides this failure.
    http.sent[1]->handlers.on_complete(
        platform::HttpResponse{platform::HttpResult::Finished, 500, {}, "{}", {}});
    RunFrames(1);
    EXPECT_EQ(results, (std::vector<bool>{true, false}));
    // The failed second fetch leaves the data of the first in place.
    EXPECT_EQ(versions.RemoteVersionData()->UniqueID, "r");
}

}  // namespace
}  // namespace vexa::testing
