#include "platform/android_host.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform {
namespace {

TEST(DesktopAndroidHost, AnswersTheHostCallsFromItsSettings) {
    DesktopAndroidHost::Settings settings;
    settings.version_name = "2.4.1";
    settings.version_code = 241;
    settings.device_type = "tablet";
    settings.installed_apps = {"com.example.chat"};
    settings.facebook_installed = true;
    settings.notifications_enabled = false;
    settings.device_id = "host-device";
    settings.sdk_version = 30;
    DesktopAndroidHost host(settings);

    EXPECT_FALSE(host.IsInitialized());
    EXPECT_TRUE(host.Initialize());
    EXPECT_EQ(host.GetVersionName(), "2.4.1");
    EXPECT_EQ(host.GetVersionCode(), 241);
    EXPECT_EQ(host.GetDeviceType(), "tablet");
    EXPECT_TRUE(host.IsAppInstalled("com.example.chat"));
    EXPECT_FALSE(host.IsAppInstalled("com.example.other"));
    EXPECT_TRUE(host.IsFacebookInstalled());
    EXPECT_FALSE(host.IsUserNotificationEnabled());
    EXPECT_EQ(host.GetDeviceId(), "host-device");
    // Starts with old text to show that a successful call empties the error, so callers may reuse
    // one string.
    std::string error = "stale";
    EXPECT_EQ(host.GetSdkVersion(error), 30);
    EXPECT_TRUE(error.empty());

    // The settings stay live after construction. The version is still 30 here, but a non-empty
    // error takes precedence and the result is empty.
    host.GetSettings().sdk_version_error = "no such field";
    EXPECT_EQ(host.GetSdkVersion(error), std::nullopt);
    EXPECT_EQ(error, "no such field");
}

// Initialize needs a current activity. Without one it returns false and leaves the host
// uninitialised.
TEST(DesktopAndroidHost, WithoutACurrentActivityNothingIsBound) {
    DesktopAndroidHost::Settings settings;
    settings.has_current_activity = false;
    DesktopAndroidHost host(settings);
    EXPECT_FALSE(host.Initialize());
    EXPECT_FALSE(host.IsInitialized());
}

TEST(DesktopAndroidHost, KeepsTheClipboardAndRecordsPopupsAndPages) {
    DesktopAndroidHost host;
    EXPECT_EQ(host.Paste(), "");
    host.Copy("copied text");
    EXPECT_EQ(host.Paste(), "copied text");
    // The seven texts are recorded in the order of the arguments, which the comparison below
    // relies on.
    host.PopupPrivacy("t", "m", "lt", "https://example.com/privacy", "ok", "no", "Receiver");
    ASSERT_EQ(host.PrivacyPopups().size(), 1u);
    EXPECT_EQ(
        host.PrivacyPopups()[0].texts,
        (std::vector<std::string>{"t", "m", "lt", "https://example.com/privacy", "ok", "no", "Receiver"}));
    host.OpenFacebookPage("https://example.com/page", "123");
    ASSERT_EQ(host.OpenedPages().size(), 1u);
    EXPECT_EQ(host.OpenedPages()[0].url, "https://example.com/page");
    EXPECT_EQ(host.OpenedPages()[0].page_id, "123");
}

TEST(DesktopAndroidHost, TheAdvertisingIdArrivesInALaterPollOnce) {
    struct Case {
        const char* name;
        std::string advertising_id;
        bool success;
        std::string text;
    };
    // An empty id stands for a device without the service: the request is still answered, but with
    // false and an error text.
    const Case cases[] = {
        {"an id", "38400000-8cf0-11bd-b23e-10b96e40000d", true, "38400000-8cf0-11bd-b23e-10b96e40000d"},
        {"no service", "", false, "no advertising-id service on this device"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DesktopAndroidHost host;
        host.GetSettings().advertising_id = c.advertising_id;
        std::vector<std::pair<bool, std::string>> answers;
        host.RequestAdvertisingId([&](bool ok, const std::string& text) { answers.emplace_back(ok, text); });
        EXPECT_TRUE(answers.empty()) << "answered inside the request";
        host.Poll();
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_EQ(answers[0].first, c.success);
        EXPECT_EQ(answers[0].second, c.text);
        // A second Poll must not answer the same request again.
        host.Poll();
        EXPECT_EQ(answers.size(), 1u);
    }
}

TEST(DesktopAndroidHost, DeepLinksReachTheListenersInThePollInRegistrationOrder) {
    DesktopAndroidHost host;
    std::vector<std::string> heard;
    // Captured by reference and filled in after the first listener is added, so the lambda sees
    // the real id by the time Poll runs it.
    int second = 0;
    host.AddDeepLinkListener([&](const std::string& url) {
        heard.push_back("first " + url);
        host.RemoveDeepLinkListener(second);  // removing another during delivery is allowed
    });
    second = host.AddDeepLinkListener([&](const std::string& url) { heard.push_back("second " + url); });
    const int third =
        host.AddDeepLinkListener([&](const std::string& url) { heard.push_back("third " + url); });

    host.ActivateDeepLink("app://open");
    EXPECT_TRUE(heard.empty());
    host.Poll();
    // The first listener removes the second before its turn, so the removal must count within the
    // same delivery and must not make the third be skipped.
    EXPECT_EQ(heard, (std::vector<std::string>{"first app://open", "third app://open"}));

    heard.clear();
    host.RemoveDeepLinkListener(third);
    host.ActivateDeepLink("app://again");
    host.Poll();
    // The first listener again removes `second`, which is long gone. Removing an unknown id must
    // do no harm.
    EXPECT_EQ(heard, (std::vector<std::string>{"first app://again"}));
    EXPECT_EQ(host.PendingCount(), 0);
}

TEST(DesktopAndroidHost, TripsToTheBackgroundReachTheListenersInTheNextPollOnceEach) {
    DesktopAndroidHost host;
    std::vector<std::string> heard;
    const int first =
        host.AddPauseListener([&](bool paused) { heard.push_back(paused ? "1 away" : "1 back"); });
    host.AddPauseListener([&](bool paused) { heard.push_back(paused ? "2 away" : "2 back"); });
    host.SendToBackground();
    host.SendToBackground();  // already on its way there: reported once
    EXPECT_TRUE(heard.empty()) << "nothing before the poll";
    host.Poll();
    EXPECT_TRUE(host.IsInBackground());
    // Removed between the two trips, so the first listener hears "away" but not "back".
    host.RemovePauseListener(first);
    host.BringToForeground();
    host.Poll();
    EXPECT_FALSE(host.IsInBackground());
    EXPECT_EQ(heard, (std::vector<std::string>{"1 away", "2 away", "2 back"}));
}

TEST(DesktopAndroidHost, TheTerminalsStopSendsTheGameAwayAndStopsThePollAfterTheContinueBringsItBack) {
    DesktopAndroidHost::Settings settings;
    int stops = 0;
    // Replaces the real stop, which would halt the test process itself. The continue raised inside
    // it imitates a process that is resumed while the call is still waiting.
    settings.stop_process = [&] {
        ++stops;
        DesktopAndroidHost::RaiseContinueSignal();  // the shell's fg, while the process is stopped
    };
    DesktopAndroidHost host(settings);
    std::vector<std::string> heard;
    host.AddPauseListener([&](bool paused) { heard.push_back(paused ? "away" : "back"); });
    DesktopAndroidHost::RaiseContinueSignal();  // a continue without a stop says nothing
    host.Poll();
    EXPECT_TRUE(heard.empty());

    DesktopAndroidHost::RaiseStopSignal();
    // The stop takes two polls: this one reports "away", the next calls stop_process. Because the
    // continue arrives during that call, "back" is reported in the same second poll.
    host.Poll();
    EXPECT_EQ(heard, std::vector<std::string>{"away"});
    EXPECT_EQ(stops, 0) << "a frame sees the pause before the process stops";
    host.Poll();
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(heard, (std::vector<std::string>{"away", "back"}));
    // Both signals are used up by now, so a further Poll neither stops again nor reports anything.
    host.Poll();
    EXPECT_EQ(stops, 1);
    EXPECT_FALSE(host.IsInBackground());
}

TEST(DesktopAndroidHost, AContinueThatComesAloneBringsTheGameBackInTheNextPoll) {
    DesktopAndroidHost::Settings settings;
    int stops = 0;
    // Returns without raising a continue, so the host stays in the background after the stop.
    settings.stop_process = [&] { ++stops; };  // stopped, and continued only later
    DesktopAndroidHost host(settings);
    std::vector<std::string> heard;
    host.AddPauseListener([&](bool paused) { heard.push_back(paused ? "away" : "back"); });
    DesktopAndroidHost::RaiseStopSignal();
    host.Poll();
    // The first Poll reports "away" and this one stops the process.
    host.Poll();
    ASSERT_EQ(stops, 1);
    host.Poll();  // nothing came meanwhile
    EXPECT_EQ(heard, std::vector<std::string>{"away"});
    // No stop is waiting at this point. The continue alone must end the background state, without
    // a second call of the hook.
    DesktopAndroidHost::RaiseContinueSignal();
    host.Poll();
    EXPECT_EQ(heard, (std::vector<std::string>{"away", "back"}));
    EXPECT_FALSE(host.IsInBackground());
    EXPECT_EQ(stops, 1);
}

TEST(CurrentAndroidHost, NullRestoresTheDesktopHost) {
    AndroidHost& desktop = CurrentAndroidHost();
    DesktopAndroidHost mine;
    SetCurrentAndroidHost(&mine);
    EXPECT_EQ(&CurrentAndroidHost(), &mine);
    // Done while `mine` is still alive, so the accessor is not left pointing at a destroyed host.
    SetCurrentAndroidHost(nullptr);
    EXPECT_EQ(&CurrentAndroidHost(), &desktop);
}

}  // namespace
}  // namespace platform
