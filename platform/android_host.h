#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The Android side of the game: the host class "com.vexaframework.NativeBridge" with its static
// calls, the system's API level, the advertising-id service and the deep-link receiver. Answers of
// the asynchronous services are delivered on the main thread inside Poll, never from inside the
// call that asked.
class AndroidHost {
public:
    static constexpr const char* HostClassName = "com.vexaframework.NativeBridge";

    using AdvertisingIdCallback = std::function<void(bool success, const std::string& id_or_error)>;
    using DeepLinkListener = std::function<void(const std::string& url)>;
    // The application went to the background (true) or came back to the foreground (false).
    using PauseListener = std::function<void(bool paused)>;

    virtual ~AndroidHost() = default;

    // Reads the engine's current activity, binds the host class and calls its "initialize" with the
    // application context and the activity. False, and nothing bound, when there is no activity.
    virtual bool Initialize() = 0;

    // The host class's static methods, by their host names. The device's hardware identifiers (IMEI,
    // Android id, MAC) are never asked for: the install's own id serves wherever the game names a device.
    virtual std::string GetVersionName() = 0;                          // "getVersionName"
    virtual std::int32_t GetVersionCode() = 0;                         // "getVersionCode"
    virtual std::string GetDeviceType() = 0;                           // "getDeviceType"
    virtual bool IsAppInstalled(const std::string& package_name) = 0;  // "isAppInstalled"
    virtual bool IsFacebookInstalled() = 0;                            // "isFacebookInstalled"
    virtual bool IsUserNotificationEnabled() = 0;                      // "isUserNotificationEnabled"
    virtual std::string GetDeviceId() = 0;                             // "getDeviceId"
    virtual void Copy(const std::string& text) = 0;                    // "copy"
    virtual std::string Paste() = 0;                                   // "paste"
    virtual void PopupPrivacy(const std::string& title, const std::string& message,
                              const std::string& link_title, const std::string& link_url,
                              const std::string& agree_text, const std::string& cancel_text,
                              const std::string& receiver_name) = 0;
    virtual void OpenFacebookPage(const std::string& url,
                                  const std::string& page_id) = 0;  // "openFacebookPage"

    // "android.os.Build$VERSION" field "SDK_INT"; none, with the reason in `error`, when the read fails.
    virtual std::optional<std::int32_t> GetSdkVersion(std::string& error) = 0;

    // Asks the advertising-id service; the callback runs once, in a later Poll.
    virtual void RequestAdvertisingId(AdvertisingIdCallback callback) = 0;

    // Deep-link activations (the link's address) reach every listener in a later Poll.
    virtual int AddDeepLinkListener(DeepLinkListener listener) = 0;
    virtual void RemoveDeepLinkListener(int id) = 0;

    // The application's trips to the background and back reach every listener in a later Poll, each
    // change once and in the order they happened.
    virtual int AddPauseListener(PauseListener listener) = 0;
    virtual void RemovePauseListener(int id) = 0;

    // Delivers the answers and activations that arrived since the last poll.
    virtual void Poll() = 0;
};

// The desktop stand-in: answers from its settings, keeps the clipboard in memory and records the
// pop-ups and pages it was asked to show, so tests can read them back.
class DesktopAndroidHost final : public AndroidHost {
public:
    struct Settings {
        bool has_current_activity = true;
        std::string version_name = "1.0.0";
        std::int32_t version_code = 1;
        std::string device_type = "phone";
        std::set<std::string> installed_apps;
        bool facebook_installed = false;
        bool notifications_enabled = true;
        std::string device_id;
        std::int32_t sdk_version = 33;
        std::string sdk_version_error;  // not empty: reading the API level fails with this text
        std::string advertising_id;     // empty: the request fails
        std::string advertising_id_error = "no advertising-id service on this device";
        // How the process stops once a stop signal has taken the game to the background; the program
        // keeps the default (the process stops until it is continued), tests put a stand-in.
        std::function<void()> stop_process;
    };
    struct PrivacyPopup {
        std::vector<std::string> texts;  // title, message, link title, link address, agree, cancel, receiver
    };
    struct OpenedPage {
        std::string url;
        std::string page_id;
    };

    DesktopAndroidHost() = default;
    explicit DesktopAndroidHost(Settings settings) : _settings(std::move(settings)) {}

    Settings& GetSettings() { return _settings; }
    bool IsInitialized() const { return _initialized; }
    const std::vector<PrivacyPopup>& PrivacyPopups() const { return _privacy_popups; }
    const std::vector<OpenedPage>& OpenedPages() const { return _opened_pages; }
    int PendingCount() const { return static_cast<int>(_pending_adid.size() + _pending_links.size()); }
    // The platform opens the app by a link; listeners hear it in the next poll.
    void ActivateDeepLink(std::string url);
    // The desktop's stand-ins for the phone sending the game to the background and bringing it back;
    // listeners hear the change in the next poll. A change to the state already reported is dropped.
    void SendToBackground() { _pending_pauses.push_back(true); }
    void BringToForeground() { _pending_pauses.push_back(false); }
    bool IsInBackground() const { return _in_background; }
    // Makes the terminal's stop (SIGTSTP, ^Z) and continue (SIGCONT) the desktop's trip to the
    // background: the stop is reported, the process then stops at the next poll (after a frame has
    // seen the pause), and the continue is reported on the way back. For the program only: it
    // replaces the process's handlers of both signals.
    static void WatchStopSignals();
    // What the signal handlers do, for tests that cannot stop their own process.
    static void RaiseStopSignal();
    static void RaiseContinueSignal();

    bool Initialize() override;
    std::string GetVersionName() override { return _settings.version_name; }
    std::int32_t GetVersionCode() override { return _settings.version_code; }
    std::string GetDeviceType() override { return _settings.device_type; }
    bool IsAppInstalled(const std::string& package_name) override;
    bool IsFacebookInstalled() override { return _settings.facebook_installed; }
    bool IsUserNotificationEnabled() override { return _settings.notifications_enabled; }
    std::string GetDeviceId() override { return _settings.device_id; }
    void Copy(const std::string& text) override { _clipboard = text; }
    std::string Paste() override { return _clipboard; }
    void PopupPrivacy(const std::string& title, const std::string& message, const std::string& link_title,
                      const std::string& link_url, const std::string& agree_text,
                      const std::string& cancel_text, const std::string& receiver_name) override;
    void OpenFacebookPage(const std::string& url, const std::string& page_id) override;
    std::optional<std::int32_t> GetSdkVersion(std::string& error) override;
    void RequestAdvertisingId(AdvertisingIdCallback callback) override;
    int AddDeepLinkListener(DeepLinkListener listener) override;
    void RemoveDeepLinkListener(int id) override;
    int AddPauseListener(PauseListener listener) override;
    void RemovePauseListener(int id) override;
    void Poll() override;

private:
    Settings _settings;
    bool _initialized = false;
    std::string _clipboard;
    std::vector<PrivacyPopup> _privacy_popups;
    std::vector<OpenedPage> _opened_pages;
    std::vector<AdvertisingIdCallback> _pending_adid;
    std::vector<std::string> _pending_links;
    std::map<int, DeepLinkListener> _deep_link_listeners;  // by id, so in registration order
    std::vector<bool> _pending_pauses;
    std::map<int, PauseListener> _pause_listeners;
    bool _in_background = false;
    bool _stop_at_next_poll = false;
    int _next_listener_id = 1;
    void deliver_pause(bool paused);
    void take_signals();
    void deliver_queued();
};

// The Android host the program talks to. Null restores the desktop one; the caller keeps the host
// alive while it is set.
AndroidHost& CurrentAndroidHost();
void SetCurrentAndroidHost(AndroidHost* host);

}  // namespace platform
