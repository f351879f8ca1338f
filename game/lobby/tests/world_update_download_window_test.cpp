/*
 * Drives the world download window through its displays: progress, completed, and failed with
 * retry or cancel. A scripted updater takes the place of the real one, counts each start and may
 * answer on the spot; otherwise the test itself reports progress, success or failure on world 2,
 * and the window reacts through the world's callbacks. The last test swaps in the real
 * ResourceUpdateManager to see its notice and the window's failed display together. StartLobby has
 * to run before a window is opened or the world is used.
 */
#include "game/lobby/world_update_download_window.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/device.h"
#include "game/lobby/resource_update_manager.h"
#include "game/lobby/tests/lobby_windows_fixture.h"
#include "game/model/zarn_world.h"

namespace game::testing {
namespace {

class WorldDownloadWindowTest : public LobbyWindowsTest {
protected:
    void SetUp() override {
        LobbyWindowsTest::SetUp();
        updater.OnCheckUpdateWorldResource = [this](ZarnWorld& w) {
            ++starts;
            // An answer runs inside the start call, so the result can arrive while the window is
            // still in Init. Without one the download stays pending until the test reports on the
            // world.
            if (answer) answer(w);
        };
        installed = services.Install<ResourceUpdater>(updater);
    }
    WorldUpdateDownloadWindow* Open() {
        auto* window = OpenWindow<WorldUpdateDownloadWindow>();
        // Init binds the window to the world and starts the check, so the start count is already 1
        // when Open returns.
        if (window) window->Init(World());
        return window;
    }
    ZarnWorld& World() { return *zarn->GetWorld(2); }
    bool Showing(const vexa::BaseUI& w, const char* button) {
        return Shown(w, std::string("Content/Content/ButtonGroup/") + button);
    }
    std::string Message(const vexa::BaseUI& w) { return Text(w, "Content/Content/Text/Text"); }

    ScriptedResourceUpdater updater;
    std::function<void(ZarnWorld&)> answer;
    int starts = 0;
    // Kept apart so that a test can withdraw the scripted updater and install another.
    vexa::ServiceRegistry::Installation installed;
};

TEST_F(WorldDownloadWindowTest, TheProgressTextHasAtMostOneDecimal) {
    struct Case {
        float progress;
        const char* text;
    };
    // A whole percentage drops its decimal: 0.5 gives "50" and not "50.0", while 0.123 keeps one
    // and gives "12.3".
    for (const Case& c : {Case{0.5f, "50"}, Case{0.123f, "12.3"}, Case{0.f, "0"}, Case{1.f, "100"}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(WorldUpdateDownloadWindow::ProgressText(c.progress), c.text);
    }
}

TEST_F(WorldDownloadWindowTest, AWorldAlreadyCurrentShowsCompletedAtOnce) {
    StartLobby();
    // Success is reported within the start call, so the window must show its completed state
    // without ever having had a progress report.
    answer = [](ZarnWorld& w) { w.OnDownloadResourceSuccess(); };
    auto* window = Open();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(Showing(*window, "CompletedButton"));
    EXPECT_FALSE(Showing(*window, "DownloadingButton"));
    ASSERT_TRUE(WaitOpened(window));
    TapAt(*window, "Content/Content/ButtonGroup/CompletedButton");
    ASSERT_TRUE(WaitClosed<WorldUpdateDownloadWindow>());
}

TEST_F(WorldDownloadWindowTest, AFailureOffersRetryAndARetryStartsAgainWithoutDoubleReactions) {
    StartLobby();
    int other_heard = 0;
    // The world has one progress callback slot. The window must pass reports on to whoever held it
    // before, and give it back when it closes.
    World().DownloadProgressCallback = [&](float) { ++other_heard; };
    auto* window = Open();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(starts, 1);
    EXPECT_TRUE(Showing(*window, "DownloadingButton"));
    EXPECT_FALSE(Showing(*window, "RetryButton"));
    World().OnDownloadProgress(0.5f);
    EXPECT_EQ(Message(*window), "UI_loading_progress_text(50)");
    EXPECT_EQ(other_heard, 1) << "an earlier listener still hears the world";

    World().OnDownloadResourceFailed();
    EXPECT_EQ(Message(*window), "UI_gallery_download_failed");
    EXPECT_FALSE(Showing(*window, "DownloadingButton"));
    EXPECT_TRUE(Showing(*window, "RetryButton"));
    EXPECT_TRUE(Showing(*window, "CancelButton"));

    ASSERT_TRUE(WaitOpened(window));
    TapAt(*window, "Content/Content/ButtonGroup/RetryButton");
    EXPECT_EQ(starts, 2);
    // A retry resets the text to 0, although the first attempt had reached 50.
    EXPECT_EQ(Message(*window), "UI_loading_progress_text(0)");
    EXPECT_TRUE(Showing(*window, "DownloadingButton"));
    World().OnDownloadResourceFailed();
    TapAt(*window, "Content/Content/ButtonGroup/RetryButton");
    EXPECT_EQ(starts, 3);

    // One report reaches the window once however often it was retried.
    int texts = 0;
    World().OnDownloadProgress(0.25f);
    texts += Message(*window) == "UI_loading_progress_text(25)";
    EXPECT_EQ(texts, 1);
    // From 1 to 2 after two retries: the single report was passed on once.
    EXPECT_EQ(other_heard, 2);
    World().OnDownloadResourceSuccess();
    EXPECT_TRUE(Showing(*window, "CompletedButton"));

    // Cancel after a failure closes; the world keeps its earlier listener only.
    World().OnDownloadResourceFailed();
    TapAt(*window, "Content/Content/ButtonGroup/CancelButton");
    ASSERT_TRUE(WaitClosed<WorldUpdateDownloadWindow>());
    World().OnDownloadProgress(0.75f);
    // The closed window no longer takes part, and the earlier listener hears its third report.
    EXPECT_EQ(other_heard, 3);
}

TEST_F(WorldDownloadWindowTest, WithoutNetworkTheNoticeAndTheFailedDisplayBothAppear) {
    StartLobby();
    // The scripted updater has to go first, so that the window finds the real manager as its
    // updater.
    installed.Remove();
    ResourceUpdateManager* real = &root.AddComponent<ResourceUpdateManager>();
    engine.StartTask(*real, real->Init(framework->SubsystemContainer(), {}));
    // Init runs as a task over several frames, and the manager is usable only once enabled.
    ASSERT_TRUE(RunUntil([&] { return real->IsEnabled(); }));
    // Cut after the manager is up, so that it is the window's own check that meets the missing
    // network.
    engine.GetDevice().reachability = engine::NetworkReachability::NotReachable;
    auto* window = Open();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(Message(*window), "UI_gallery_download_failed");
    EXPECT_TRUE(Showing(*window, "RetryButton"));
    auto* notice = ui->FindWindow<vexa::CommonWindow>(std::string());
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->GetData().Content, "&key.UI_no_internet_tips");
    // The notice can only be confirmed: it has neither cancel nor close.
    EXPECT_FALSE(notice->GetData().ShowCancel);
    EXPECT_FALSE(notice->GetData().ShowClose);
}

}  // namespace
}  // namespace game::testing
