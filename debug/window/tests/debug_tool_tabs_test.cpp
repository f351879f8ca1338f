// The tabs that work on the framework alone: the downloads tab over a package and download folder
// of the test's own, and the test tools' touch block.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "debug/window/tests/debug_window_fixture.h"
#include "engine/file_system.h"
#include "engine/resources.h"
#include "engine/testing/temp_folder.h"
#include "engine/ui_raycast.h"
#include "framework/assets/asset_version_file.h"
#include "framework/core/environment.h"
#include "framework/ui/common_window.h"
#include "framework/ui/window_ui.h"
#include "game/model/services/progression_services.h"
#include "platform/hash.h"

namespace game {
namespace {

using testing::Options;
using testing::ShownPanel;
using testing::Widget;

// Holds each bundle list asked for, to be answered by the test.
class HeldUpdater : public ResourceUpdater {
public:
    // Answers nothing by itself: the request is recorded and the callbacks are kept, so a case
    // decides when progress, success or failure arrives. A new request replaces the callbacks of
    // the one before, while the lists asked for add up.
    void DownloadAssetBundleList(const std::vector<vexa::AssetBundleInfo>& list,
                                 std::function<void(float)> progress, std::function<void()> success,
                                 std::function<void()> fail) override {
        asked.push_back(list);
        on_progress = std::move(progress);
        on_success = std::move(success);
        on_fail = std::move(fail);
    }
    std::vector<std::vector<vexa::AssetBundleInfo>> asked;
    std::function<void(float)> on_progress;
    std::function<void()> on_success, on_fail;
};

// Lays out a small package folder and download folder in a temporary place, with a version file
// that lists the bundles, before the window is opened. map1 lies only in the package, map11 only
// in the downloads and map10 in both, so each location the tab can report has one bundle.
class DebugDownloadTabTest : public testing::DebugWindowTest {
protected:
    void SetUp() override {
        // Both paths are set before any file is written, so the package and the downloads lie in
        // the test's own folder.
        engine::Application& app = engine.GetApplication();
        app.streaming_assets_path = (folder.Path() / "package").string();
        app.persistent_data_path = (folder.Path() / "data").string();
        engine::Resources::SetRoot("");
        Write(
            folder.Path() / "package/Resources/ProjectConfiguration/AssetVersionFile.asset",
            R"({"PlatformConfigList": [{"PlatformName": "Android", "ResourceUrl": "https://resources.example",
                  "Version": "1.0.0"}], "PlatformIndex": 0, "SpriteAtlasConfigPath": ""})");
        vexa::AssetVersionData data("1.0.0", "test");
        // Every bundle gets the same remote md5, that of "map10 bytes", so only map10 can match
        // it. The blanks around the value must not appear in the tab's text or spoil the
        // comparison. map2 does not contain the word map1 and must stay out of the list; the last
        // two names contain it but must be left out for where they lead.
        for (const char* name :
             {"spriteatlas/map/map1.ab", "spriteatlas/map/map10.ab", "audio/music/map11.ab", "prefab/map2.ab",
              "../outside/map1.ab", "/etc/map1.ab"})
            data.AssetBundleInfoDict[name] = {name, {}, "  " + platform::Md5Hex("map10 bytes") + " ", 0};
        Write(folder.Path() / "package/Resources/local_version.1.0.0.txt", data.ToJson());
        Write(vexa::Environment::PackageDirectory() + "/spriteatlas/map/map1.ab", "map1 bytes");
        Write(vexa::Environment::PackageDirectory() + "/spriteatlas/map/map10.ab", "map10 bytes");
        Write(vexa::Environment::PersistentDataDirectory() + "/spriteatlas/map/map10.ab", "map10 bytes");
        Write(vexa::Environment::PersistentDataDirectory() + "/audio/music/map11.ab", "map11 bytes");
        // What the unsafe names would reach, were they joined to the folders.
        Write(folder.Path() / "package/Android/../outside/map1.ab", "outside");
        // The held updater is installed before the base set-up runs, so it is in place by the time
        // a window is opened.
        installs.push_back(services.Install<ResourceUpdater>(updater));
        DebugWindowTest::SetUp();
    }
    // The resource root is set on the class and not on an instance, so it would outlast this
    // fixture; it is put back for the tests that follow.
    ~DebugDownloadTabTest() override { engine::Resources::SetRoot(""); }
    // Returns void because the ASSERT macros need it. A failed assertion leaves only this function
    // and the caller goes on, with the test marked as failed.
    static void Write(const std::filesystem::path& path, const std::string& text) {
        ASSERT_TRUE(engine::files::CreateDirectories(path.parent_path().string()));
        ASSERT_TRUE(engine::files::WriteAllText(path.string(), text));
    }
    // The tab's texts in order, a hidden one as "-".
    static std::vector<std::string> Texts(const DebugTabPanel& panel) {
        std::vector<std::string> out;
        // Widgets of other kinds are skipped, so an index into the result counts texts only: 1 is
        // the download folder's line and the last is the download state.
        for (const engine::Ref<DebugUI>& ref : panel.Widgets())
            if (auto* text = dynamic_cast<DebugText*>(ref.Get()))
                out.push_back(text->GetObject().ActiveSelf() ? text->Text() : "-");
        return out;
    }

    engine::testing::TempFolder folder;
    HeldUpdater updater;
    // Declared last and so destroyed first: the installations are gone before the updater they
    // were made with.
    std::vector<vexa::ServiceRegistry::Installation> installs;
};

TEST_F(DebugDownloadTabTest, AFolderWordListsItsBundlesByWhereTheyLieAndNamesLeavingTheFoldersAreLeftOut) {
    DebugTabPanel& panel = ShownPanel(OpenDebugWindow(DebugWindow::Tab_Download));
    Settle();
    EXPECT_EQ(Texts(panel), (std::vector<std::string>{"是否在pack中: False", "是否在download中: False", "-",
                                                      "-", "远端md5: ", "md5是否一致", "-"}));
    DebugButtonUI& download = Widget<DebugButtonUI>(panel, "下载");
    // Tapping before a choice must not send an empty request.
    TapButton(download);
    EXPECT_TRUE(updater.asked.empty()) << "no bundle is picked yet";

    DebugTextDropdown& folders = Widget<DebugTextDropdown>(panel, "fold");
    ASSERT_EQ(Options(folders.List()).size(), 19u);
    EXPECT_EQ(Options(folders.List())[6], "map1");
    Pick(folders.List(), 6);
    DebugTextDropdown& bundles = Widget<DebugTextDropdown>(panel, "AssetBundle");
    // The order follows the location and not the name: first the bundle in both folders, then the
    // one in the package, then the downloaded one. The word is matched as a part of the name, so
    // map1 also finds map10 and map11.
    EXPECT_EQ(Options(bundles.List()),
              (std::vector<std::string>{"spriteatlas/map/map10.ab 两处都在", "spriteatlas/map/map1.ab 在Pack",
                                        "audio/music/map11.ab 在Download"}));
    EXPECT_EQ(Toasts(), std::vector<std::string>{"fold => map1 成功"});
    EXPECT_TRUE(log.Contains("the bundle name \"../outside/map1.ab\" leads outside its folder"));
    EXPECT_TRUE(log.Contains("the bundle name \"/etc/map1.ab\" leads outside its folder"));

    const std::string md5 = platform::Md5Hex("map10 bytes");
    Pick(bundles.List(), 1);  // the list shows its first entry already: a pick is a change
    Pick(bundles.List(), 0);
    EXPECT_EQ(Texts(panel),
              (std::vector<std::string>{"是否在pack中: True", "是否在down中: True", "本地pack-md5: " + md5,
                                        "本地download-md5: " + md5, "远端remote-md5: " + md5,
                                        "down和remote md5相同", "-"}));
    // map11 has no package copy, so that md5 line is hidden, and its content differs from the
    // remote md5 that every bundle shares.
    Pick(bundles.List(), 2);
    EXPECT_EQ(Texts(panel),
              (std::vector<std::string>{"是否在pack中: False", "是否在down中: True", "-",
                                        "本地download-md5: " + platform::Md5Hex("map11 bytes"),
                                        "远端remote-md5: " + md5, "down和remote md5不同", "-"}));
}

TEST_F(DebugDownloadTabTest, TheDownloadShowsItsProgressAndOutcome) {
    DebugTabPanel& panel = ShownPanel(OpenDebugWindow(DebugWindow::Tab_Download));
    Settle();
    Pick(Widget<DebugTextDropdown>(panel, "fold").List(), 6);
    // Entry 1 is map1, which is not downloaded yet; its download line can therefore change to True
    // further down.
    Pick(Widget<DebugTextDropdown>(panel, "AssetBundle").List(), 1);
    TapButton(Widget<DebugButtonUI>(panel, "下载"));
    ASSERT_EQ(updater.asked.size(), 1u);
    ASSERT_EQ(updater.asked[0].size(), 1u);
    EXPECT_EQ(updater.asked[0][0].Name, "spriteatlas/map/map1.ab");
    EXPECT_EQ(Texts(panel).back(), "下载状态") << "shown once the download starts";
    // The fraction is shown as a percentage with one decimal: 0.456 becomes 45.6.
    updater.on_progress(0.456f);
    EXPECT_EQ(Texts(panel).back(), "下载进度：45.6");
    updater.on_fail();
    EXPECT_EQ(Texts(panel).back(), "下载失败");

    TapButton(Widget<DebugButtonUI>(panel, "下载"));
    // The file has to exist before success is reported, because the tab looks at the folders again
    // at that moment.
    Write(vexa::Environment::PersistentDataDirectory() + "/spriteatlas/map/map1.ab", "map1 bytes");
    updater.on_success();
    EXPECT_EQ(Texts(panel)[1], "是否在down中: True") << "the texts are read again";
    EXPECT_EQ(Texts(panel).back(), "-") << "and the download's text is hidden";

    // An answer after the window has gone reaches nothing.
    TapButton(Widget<DebugButtonUI>(panel, "下载"));
    Window<DebugWindow>()->Close();
    // Waits until the window object itself is gone and not merely closed, for at most 120 frames.
    ASSERT_TRUE(RunUntil([&] { return !IsOpen<DebugWindow>() && !Window<DebugWindow>(); }, 120, kFrame));
    // The updater still holds the callbacks, so they do run here. No expectation follows: the case
    // passes if they return without touching the destroyed panel.
    updater.on_progress(0.5f);
    updater.on_success();
}

// ---------------------------------------------------------------- the touch block

class DebugTouchBlockTest : public testing::DebugWindowTest {
protected:
    // A window without a raycaster counts as not touchable, the same as one whose raycaster is
    // switched off.
    static bool Touchable(const vexa::WindowUI& window) {
        const auto* raycaster = window.GetObject().GetComponent<engine::GraphicRaycaster>();
        return raycaster && raycaster->Enabled();
    }
    // Leaves the debug window open and blocked. It returns nothing, so a case that needs the
    // window looks it up again.
    void Block() {
        DebugWindow& window = OpenDebugWindow(DebugWindow::Tab_TestTools);
        Settle();
        TapButton(Widget<DebugButtonUI>(ShownPanel(window), "屏蔽触摸(5s)"));
        ASSERT_FALSE(Touchable(window));
    }
};

TEST_F(DebugTouchBlockTest, TouchesComeBackAfterFiveSeconds) {
    Block();
    const DebugWindow& window = *Window<DebugWindow>();
    // Five seconds are 300 frames: this stops at 290, and the 20 frames after it reach 310, which
    // leaves about ten frames of slack on either side.
    RunFrames(4 * 60 + 50, kFrame);
    EXPECT_FALSE(Touchable(window)) << "still blocked just before the five seconds";
    RunFrames(20, kFrame);
    EXPECT_TRUE(Touchable(window));
}

TEST_F(DebugTouchBlockTest, TouchesComeBackAtOnceWhenTheWindowGoesWithinTheFiveSeconds) {
    // Opened before the block, so that a second window is there to be blocked and can still be
    // examined once the debug window has gone.
    vexa::CommonWindow* notice = ui->OpenCommonWindow();
    ASSERT_NE(notice, nullptr);
    RunFrames(30, kFrame);
    Block();
    EXPECT_FALSE(Touchable(*notice)) << "every open window is blocked";
    RunFrames(60, kFrame);
    Window<DebugWindow>()->Close();
    // One second has passed and closing may take two at most, so the touches come back well before
    // the five seconds are over.
    ASSERT_TRUE(RunUntil([&] { return !Window<DebugWindow>(); }, 120, kFrame));
    EXPECT_TRUE(Touchable(*notice)) << "the block went with the window, long before its five seconds";
    // Six more seconds carry the test past the moment at which the block would have ended by
    // itself.
    RunFrames(6 * 60, kFrame);
    EXPECT_TRUE(Touchable(*notice)) << "and nothing comes back to block again";
}

}  // namespace
}  // namespace game
