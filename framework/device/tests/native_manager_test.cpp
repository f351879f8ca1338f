#include "framework/device/native_manager.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/key_value_store.h"
#include "framework/device/native_bridge.h"
#include "framework/subsystem_container.h"
#include "framework/testing/headless_test.h"
#include "platform/android_host.h"
#include "platform/crypto.h"

namespace vexa::testing {
namespace {

namespace fs = std::filesystem;

// Installs a scriptable Android host for one test. A base before the engine's, so it is still
// installed while the engine destroys the modules that use it.
struct HostHolder {
    HostHolder() {
        platform::SetCurrentAndroidHost(&host);
        NativeBridge::Reset();
    }
    ~HostHolder() {
        platform::SetCurrentAndroidHost(nullptr);
        NativeBridge::Reset();
    }
    platform::DesktopAndroidHost host;
};

class NativeManagerTest : public HostHolder, public HeadlessTest {
protected:
    engine::KeyValueStore& store() { return engine.GetKeyValueStore(); }
    bool any_line_contains(const std::string& text) const {
        for (const auto& line : log.Lines())
            if (line.text.find(text) != std::string::npos) return true;
        return false;
    }
};

TEST_F(NativeManagerTest, TheDeviceIdIsCreatedOnceAndKeptAcrossRestarts) {
    const fs::path dir = fs::temp_directory_path() / ("native_manager_test_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string path = (dir / "prefs.sqlite").string();
    engine.SetKeyValueStore(std::make_unique<engine::KeyValueStore>(path));

    engine.GetDevice().unique_identifier = "engine-id-1";
    EXPECT_FALSE(store().HasKey("Quillbrook1_DeviceID"));
    EXPECT_EQ(NativeManager::GetDeviceID("Quillbrook1"), "engine-id-1");
    EXPECT_EQ(store().GetString("Quillbrook1_DeviceID"), "engine-id-1");

    engine.GetDevice().unique_identifier = "engine-id-2";  // the engine's identifier changes later
    EXPECT_EQ(NativeManager::GetDeviceID("Quillbrook1"), "engine-id-1");
    EXPECT_EQ(NativeManager::GetDeviceID("Other"), "engine-id-2");  // each project keys its own

    engine.SetKeyValueStore(std::make_unique<engine::KeyValueStore>(path));  // a restart reads the file
    EXPECT_EQ(NativeManager::GetDeviceID("Quillbrook1"), "engine-id-1");
    engine.SetKeyValueStore(nullptr);
    fs::remove_all(dir);
}

TEST_F(NativeManagerTest, AStoredEmptyIdCountsAsAbsent) {
    store().SetString("Quillbrook1_DeviceID", "");
    engine.GetDevice().unique_identifier = "engine-id";
    EXPECT_EQ(NativeManager::GetDeviceID("Quillbrook1"), "engine-id");
    EXPECT_EQ(store().GetString("Quillbrook1_DeviceID"), "engine-id");
}

TEST_F(NativeManagerTest, AnEngineWithoutIdentifierStillGivesTheInstallOneIdForLife) {
    engine.GetDevice().unique_identifier.clear();
    const std::string id = NativeManager::GetDeviceID("Quillbrook1");
    EXPECT_EQ(id.size(), 32u);
    EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos) << id;
    EXPECT_TRUE(log.Contains("the device gives no identifier"));
    EXPECT_EQ(NativeManager::GetDeviceID("Quillbrook1"), id);
    EXPECT_EQ(store().GetString("Quillbrook1_DeviceID"), id);
}

// The install id follows the device id as the store holds it at each asking, whoever changed it there
// and whichever project asks, however often the same one was asked before.
TEST_F(NativeManagerTest, TheInstallIdIsTheDigestOfTheStoredIdAtEachAsking) {
    struct Step {
        const char* name;
        const char* project;
        const char* stored;  // written to the store first; null: left as it is
        bool delete_first;
        const char* device_id;  // the id the digest must be made from
    };
    engine.GetDevice().unique_identifier = "engine-id";
    const Step steps[] = {
        {"first asking stores the engine's id", "Quillbrook1", nullptr, false, "engine-id"},
        {"asked again", "Quillbrook1", nullptr, false, "engine-id"},
        {"changed in the store", "Quillbrook1", "restored-id", false, "restored-id"},
        {"another project keys its own", "Other", nullptr, false, "engine-id"},
        {"back to the first project", "Quillbrook1", nullptr, false, "restored-id"},
        {"deleted from the store", "Quillbrook1", nullptr, true, "engine-id"},
        {"changed back", "Quillbrook1", "restored-id", false, "restored-id"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        const std::string key = std::string(step.project) + "_DeviceID";
        if (step.delete_first) store().DeleteKey(key);
        if (step.stored) store().SetString(key, step.stored);
        const std::string expected =
            platform::Sha1Hex(std::string(step.project) + ".install:" + step.device_id);
        EXPECT_EQ(NativeManager::GetInstallID(step.project), expected);
    }
    // A store of its own (another install's file) is read afresh too.
    engine.SetKeyValueStore(std::make_unique<engine::KeyValueStore>(":memory:"));
    store().SetString("Quillbrook1_DeviceID", "other-install");
    EXPECT_EQ(NativeManager::GetInstallID("Quillbrook1"),
              platform::Sha1Hex("Quillbrook1.install:other-install"));
}

// The id is kept between askings while the store is unchanged: every kind of write to the store, by
// anyone, and a store put in its place, must show in the next asking as a plain read of the store
// would show it.
TEST_F(NativeManagerTest, TheDeviceIdFollowsTheStoreThroughSeededWritesOfEveryKind) {
    const char* const projects[] = {"Quillbrook1", "Other"};
    for (const unsigned seed : {1u, 7u, 42u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 random(seed);
        engine.SetKeyValueStore(std::make_unique<engine::KeyValueStore>(":memory:"));
        engine.GetDevice().unique_identifier = "engine-id";
        int made = 0;
        const auto fresh_id = [&] { return "id-" + std::to_string(made++); };
        for (int step = 0; step < 400; ++step) {
            SCOPED_TRACE("step " + std::to_string(step));
            const std::string project = projects[random() % 2];
            const std::string key = project + "_DeviceID";
            switch (random() % 10) {
                case 0:
                    store().SetString(key, fresh_id());
                    break;
                case 1:
                    store().SetStringSyncedLater(key, fresh_id());
                    break;
                case 2:
                    store().DeleteKey(key);
                    break;
                case 3:
                    if (random() % 4 == 0) store().DeleteAll();
                    break;
                case 4: {
                    engine::KeyValueStore::Batch batch(store());
                    if (random() % 2 == 0)
                        batch.SetString(key, fresh_id());
                    else
                        batch.DeleteKey(key);
                    batch.SetInt("save_version", step).Commit();
                    break;
                }
                case 5:
                    store().SetInt("save_version", step);  // a write of another key only
                    break;
                case 6:
                    engine.GetDevice().unique_identifier = fresh_id();
                    break;
                case 7:
                    if (random() % 4 == 0)
                        engine.SetKeyValueStore(std::make_unique<engine::KeyValueStore>(":memory:"));
                    break;
                default: {
                    const std::string stored = store().GetString(key);
                    const std::string expected =
                        stored.empty() ? engine.GetDevice().unique_identifier : stored;
                    ASSERT_EQ(NativeManager::GetDeviceID(project), expected);
                    ASSERT_EQ(store().GetString(key), expected);
                    ASSERT_EQ(NativeManager::GetInstallID(project),
                              platform::Sha1Hex(project + ".install:" + expected));
                    break;
                }
            }
        }
    }
}

TEST_F(NativeManagerTest, TheModuleUsesTheFrameworksProjectName) {
    auto& entry = root.AddComponent<Subsystem>();  // any module will do as the root's parent
    auto& framework = root.AddComponent<Framework>();
    drive(framework);
    FrameworkContext context;
    context.ProjectName = "Quillbrook1";
    engine.StartTask(framework, framework.Init(context, &entry));
    ASSERT_TRUE(RunUntil([&] { return framework.IsStarted(); }));
    ASSERT_NE(framework.NativeManager(), nullptr);
    engine.GetDevice().unique_identifier = "engine-id";
    EXPECT_EQ(framework.NativeManager()->GetDeviceID(), "engine-id");
    EXPECT_EQ(store().GetString("Quillbrook1_DeviceID"), "engine-id");
}

TEST_F(NativeManagerTest, ScreenRatioIsTheWholeQuotientOfTheSides) {
    struct Case {
        int width, height;
        float ratio;
    };
    auto& manager = StartModule<NativeManager>();
    for (const Case c : {Case{1080, 2400, 2.f},
                         {1080, 1920, 1.f},
                         {2400, 1080, 2.f},
                         {1080, 1080, 1.f},
                         {1080, 3300, 3.f},
                         {0, 1920, 0.f}}) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        engine.GetScreen().width = c.width;
        engine.GetScreen().height = c.height;
        EXPECT_FLOAT_EQ(manager.GetScreenRatio(), c.ratio);
    }
}

TEST_F(NativeManagerTest, RotatingCallsOnScreenChangedOnceOnTheNextFrame) {
    auto& manager = StartModule<NativeManager>();
    std::vector<std::pair<DeviceOrientation, engine::SafeArea>> calls;
    manager.OnScreenChanged.Connect(
        [&](DeviceOrientation o, const engine::SafeArea& area) { calls.emplace_back(o, area); });
    // Both HUDs listen: every listener hears each change.
    int second_listener = 0;
    manager.OnScreenChanged.Connect([&](DeviceOrientation, const engine::SafeArea&) { ++second_listener; });
    RunFrames(2);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(manager.GetScreenOrientation(), static_cast<int>(DeviceOrientation::Portrait));

    engine::Screen& screen = engine.GetScreen();
    screen.width = 1920;
    screen.height = 1080;
    screen.safe_area = {80.f, 0.f, 1760.f, 1080.f};
    EXPECT_TRUE(calls.empty());
    RunFrames(1);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].first, DeviceOrientation::LandscapeLeft);
    EXPECT_FLOAT_EQ(calls[0].second.x, 80.f);
    EXPECT_FLOAT_EQ(calls[0].second.width, 1760.f);
    RunFrames(3);
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_EQ(second_listener, 1);
}

TEST_F(NativeManagerTest, TheAdvertisingIdIsStoredButNeverLogged) {
    static int run = 0;  // a new id on every repetition of the test, since the id is kept process-wide
    const std::string id = "38400000-8cf0-11bd-b23e-10b96e4" + std::to_string(10000 + ++run);
    host.GetSettings().advertising_id = id;
    NativeManager::on_runtime_loaded();
    EXPECT_TRUE(log.Contains("NativeManager.on_runtime_loaded"));
    EXPECT_NE(NativeManager::GetADID(), id) << "answered inside the request";
    StartModule<NativeManager>();  // its start polls the host once per frame
    EXPECT_EQ(NativeManager::GetADID(), id);
    EXPECT_TRUE(log.Contains("NativeManager.request_adid_callback success"));
    EXPECT_FALSE(any_line_contains(id));
    EXPECT_FALSE(any_line_contains("38400000"));
}

TEST_F(NativeManagerTest, NoAdvertisingIdIsAWarningAndLeavesTheIdAsItWas) {
    host.GetSettings().advertising_id.clear();
    host.GetSettings().advertising_id_error = "service missing";
    const std::string before = NativeManager::GetADID();
    StartModule<NativeManager>();
    NativeManager::on_runtime_loaded();
    RunFrames(1);
    EXPECT_EQ(NativeManager::GetADID(), before);
    bool warned = false;
    for (const auto& line : log.Lines())
        warned |= line.severity == engine::LogSeverity::Warning &&
                  line.text.find("NativeManager.request_adid_callback failed: service missing") !=
                      std::string::npos;
    EXPECT_TRUE(warned);
}

TEST_F(NativeManagerTest, DeepLinksAreLoggedWithoutTheirPathOrValues) {
    auto& manager = StartModule<NativeManager>();
    host.ActivateDeepLink("quillbrook://invite/friend-4711?code=SECRET123&ref=alice#top");
    RunFrames(1);
    EXPECT_TRUE(log.Contains("DeepLink: Uri = quillbrook://invite"));
    EXPECT_TRUE(log.Contains("DeepLink: QueryString = {code, ref}"));
    EXPECT_TRUE(log.Contains("DeepLink: RawQueryString = "));
    for (const char* secret : {"SECRET123", "alice", "friend-4711", "#top"}) {
        SCOPED_TRACE(secret);
        EXPECT_FALSE(any_line_contains(secret));
    }

    // Once the module is gone it neither listens nor polls.
    log.Clear();
    engine::Destroy(manager);
    RunFrames(1);
    host.ActivateDeepLink("quillbrook://again");
    RunFrames(1);
    EXPECT_EQ(host.PendingCount(), 1);
    host.Poll();
    EXPECT_FALSE(log.Contains("DeepLink"));
}

TEST_F(NativeManagerTest, TheHostsTripsToTheBackgroundReachTheEngineUntilTheModuleGoes) {
    auto& manager = StartModule<NativeManager>();
    std::vector<bool> raised;
    engine.OnApplicationPause().Connect([&](bool paused) { raised.push_back(paused); });
    host.SendToBackground();
    RunFrames(1);  // the host's poll hands it on
    EXPECT_TRUE(raised.empty());
    RunFrames(1);  // the engine raises it at the start of the next frame
    EXPECT_EQ(raised, std::vector<bool>{true});
    EXPECT_TRUE(engine.IsApplicationPaused());

    engine::Destroy(manager);
    RunFrames(1);
    host.BringToForeground();
    host.Poll();
    RunFrames(2);
    EXPECT_EQ(raised, std::vector<bool>{true}) << "nobody hands the host's report on any more";
}

TEST_F(NativeManagerTest, TheBridgeAnswersFromTheBoundHostAndCachesTheVersion) {
    auto& settings = host.GetSettings();
    settings.version_name = "3.1.0";
    settings.version_code = 310;
    settings.device_type = "tablet";
    settings.facebook_installed = true;
    settings.installed_apps = {"com.example.chat"};
    auto& manager = StartModule<NativeManager>();
    EXPECT_TRUE(NativeBridge::IsBound());
    EXPECT_TRUE(host.IsInitialized());

    settings.version_name = "9.9.9";  // read once at the bridge's start, never refreshed
    EXPECT_EQ(manager.GetVersionName(), "3.1.0");
    EXPECT_EQ(manager.GetVersionCode(), 310);
    EXPECT_EQ(manager.GetDeviceType(), "tablet");
    EXPECT_TRUE(manager.IsFacebookInstalled());
    EXPECT_TRUE(manager.IsAppInstalled("com.example.chat"));
    EXPECT_FALSE(manager.IsAppInstalled("com.example.other"));
    EXPECT_TRUE(manager.IsNotificationEnabled());
    manager.Copy("clip");
    EXPECT_EQ(manager.Paste(), "clip");
    manager.OpenPrivacy("title", "message", "link", "https://example.com/p", "agree", "cancel", "Receiver");
    ASSERT_EQ(host.PrivacyPopups().size(), 1u);
    EXPECT_EQ(host.PrivacyPopups()[0].texts,
              (std::vector<std::string>{"title", "message", "link", "https://example.com/p", "agree",
                                        "cancel", "Receiver"}));
    manager.OpenFacebook("https://example.com/page", "77");
    ASSERT_EQ(host.OpenedPages().size(), 1u);
    EXPECT_EQ(host.OpenedPages()[0].page_id, "77");

    // The iOS-only answers and the tracking rules of this build.
    EXPECT_FALSE(manager.IsNeedTrackingAuthorization());
    EXPECT_EQ(manager.GetATTStatus(), -1);
    EXPECT_TRUE(manager.IsAdsTrackingOpened());
    EXPECT_EQ(manager.GetKeyChainData("k"), "");
    EXPECT_FALSE(store().HasKey(NativeManager::advertiser_tracking_enabled_key));
}

TEST_F(NativeManagerTest, WithoutABoundHostCallsAnswerDefaultsAndWarn) {
    host.GetSettings().has_current_activity = false;
    host.GetSettings().facebook_installed = true;
    host.GetSettings().version_name = "3.1.0";
    auto& manager = StartModule<NativeManager>();
    EXPECT_FALSE(NativeBridge::IsBound());
    EXPECT_TRUE(
        log.Contains("NativeBridge: no current activity, com.vexaframework.NativeBridge is not bound"));
    EXPECT_EQ(manager.GetVersionName(), "");
    EXPECT_EQ(manager.GetVersionCode(), 0);
    EXPECT_FALSE(manager.IsFacebookInstalled());
    EXPECT_TRUE(log.Contains("NativeBridge.IsFacebookInstalled: the host class is not bound"));
    manager.Copy("clip");
    EXPECT_EQ(host.Paste(), "");  // nothing reached the host
    EXPECT_EQ(manager.Paste(), "");
    manager.OpenPrivacy("t", "m", "l", "u", "a", "c", "r");
    EXPECT_TRUE(host.PrivacyPopups().empty());
}

TEST_F(NativeManagerTest, AFailedApiLevelReadReachesTheCaller) {
    auto& manager = StartModule<NativeManager>();
    host.GetSettings().sdk_version = 34;
    EXPECT_EQ(manager.GetAndroidSDKVersion(), 34);
    host.GetSettings().sdk_version_error = "field SDK_INT not found";
    std::string error;
    EXPECT_EQ(manager.GetAndroidSDKVersion(&error), std::nullopt);
    EXPECT_EQ(error, "field SDK_INT not found");
}

}  // namespace
}  // namespace vexa::testing
