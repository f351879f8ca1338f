#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// The social network's access token as its SDK holds it for the signed-in user.
struct FacebookAccessToken {
    std::string token_string;
    std::string user_id;
    std::vector<std::string> permissions;  // the granted read permissions by name
    std::uint64_t expiration_time_ms = 0;  // UTC milliseconds
};

// How a login through the SDK's own window ended.
struct FacebookLoginResult {
    bool cancelled = false;  // the user closed the window
    std::string error;       // not empty: the login failed
};

// The answer of a graph request.
struct FacebookGraphResult {
    bool cancelled = false;
    std::string error;
    std::map<std::string, std::string> result;  // the answer's top-level texts by name
};

// The social network's SDK: start-up, the current access token, login with read permissions, a graph
// request and the share-link dialog. Every callback runs in a later Poll, on the caller's thread.
class FacebookSdk {
public:
    virtual ~FacebookSdk() = default;
    virtual std::string AppId() const = 0;
    virtual bool IsInitialized() const = 0;
    virtual void Init(std::function<void()> on_init_complete,
                      std::function<void(bool is_game_shown)> on_hide_game) = 0;
    virtual void ActivateApp() = 0;
    // None while nobody is signed in.
    virtual std::optional<FacebookAccessToken> CurrentAccessToken() const = 0;
    virtual void LogInWithReadPermissions(const std::vector<std::string>& permissions,
                                          std::function<void(const FacebookLoginResult&)> callback) = 0;
    virtual void GraphGet(const std::string& query,
                          std::function<void(const FacebookGraphResult&)> callback) = 0;
    virtual void ShareLink(const std::string& content_url, const std::string& title,
                           const std::string& description, const std::string& photo_url) = 0;
    virtual void Poll() = 0;
};

// The desktop stand-in of the social network: a login signs in the user its settings name, or is
// cancelled or fails as they say. The local game server knows the test tokens such a user may hold.
class DesktopFacebookSdk final : public FacebookSdk {
public:
    struct Settings {
        std::string app_id = "desktop";
        // The access token a login hands over; empty: the user cancels every login.
        std::string login_token;
        std::string user_id = "desktop-user";
        std::vector<std::string> granted{"public_profile", "email", "user_friends"};
        std::uint64_t token_lifetime_ms = 60ull * 24 * 3600 * 1000;
        std::string login_error;  // not empty: every login fails with this text
        bool init_fails = false;
        // What the graph answers about the user.
        std::string name = "Desktop User";
        std::string email;
    };

    DesktopFacebookSdk() = default;
    explicit DesktopFacebookSdk(Settings settings) : _settings(std::move(settings)) {}

    std::string AppId() const override { return _settings.app_id; }
    bool IsInitialized() const override { return _initialized; }
    void Init(std::function<void()> on_init_complete, std::function<void(bool)> on_hide_game) override;
    void ActivateApp() override { ++_activations; }
    std::optional<FacebookAccessToken> CurrentAccessToken() const override { return _current; }
    void LogInWithReadPermissions(const std::vector<std::string>& permissions,
                                  std::function<void(const FacebookLoginResult&)> callback) override;
    void GraphGet(const std::string& query,
                  std::function<void(const FacebookGraphResult&)> callback) override;
    void ShareLink(const std::string& content_url, const std::string& title, const std::string& description,
                   const std::string& photo_url) override;
    void Poll() override;

    Settings& GetSettings() { return _settings; }
    // Sets or clears the signed-in user's token, as if an earlier run had left it.
    void SetCurrentAccessToken(std::optional<FacebookAccessToken> token) { _current = std::move(token); }
    int Activations() const { return _activations; }
    int LoginWindowsOpened() const { return _login_windows; }
    const std::vector<std::string>& LastRequestedPermissions() const { return _last_permissions; }
    const std::vector<std::string>& SharedLinks() const { return _shared_links; }

private:
    Settings _settings;
    bool _initialized = false;
    int _activations = 0;
    int _login_windows = 0;
    std::optional<FacebookAccessToken> _current;
    std::vector<std::string> _last_permissions;
    std::vector<std::string> _shared_links;
    std::vector<std::function<void()>> _due;  // delivered in the next Poll, in order
    void deliver_due();
};

// A person's name as Sign in with Apple gives it.
struct ApplePersonName {
    std::string given_name;
    std::string family_name;
};

// What a successful Apple sign-in hands over.
struct AppleCredential {
    bool is_apple_id = true;  // false: another kind of credential, which carries only its user
    std::string user;
    std::optional<ApplePersonName> full_name;
    std::optional<std::string> email;
    std::optional<std::string> identity_token;      // the bytes the plug-in gives
    std::optional<std::string> authorization_code;  // the bytes the plug-in gives
};

// Apple's authorisation error codes.
enum class AppleAuthorizationError {
    Unknown = 1000,
    Canceled = 1001,
    InvalidResponse = 1002,
    NotHandled = 1003,
    Failed = 1004
};

// One sign-in manager of the plug-in. Its callbacks run inside Update, on the caller's thread.
class AppleAuthManager {
public:
    using SuccessCallback = std::function<void(const AppleCredential* credential)>;  // may be null
    using ErrorCallback = std::function<void(AppleAuthorizationError code)>;
    static constexpr int IncludeFullName = 1;
    static constexpr int IncludeEmail = 2;

    virtual ~AppleAuthManager() = default;
    virtual void SetCredentialsRevokedCallback(std::function<void(const std::string&)> callback) = 0;
    // The sign-in with a credential the device already holds, without asking the user.
    virtual void QuickLogin(SuccessCallback on_success, ErrorCallback on_error) = 0;
    // The sign-in that asks the user; `options` are the Include bits.
    virtual void LoginWithAppleId(int options, SuccessCallback on_success, ErrorCallback on_error) = 0;
    virtual void Update() = 0;
};

// The Sign in with Apple plug-in.
class AppleSignIn {
public:
    virtual ~AppleSignIn() = default;
    virtual bool IsCurrentPlatformSupported() const = 0;
    // A manager; null where the platform is unsupported.
    virtual std::unique_ptr<AppleAuthManager> CreateManager() = 0;
    // The name in the platform's default style: the given name, a blank, the family name.
    static std::string FormatName(const ApplePersonName& name);
};

// The desktop stand-in of the plug-in. The game ships for Android, where Sign in with Apple is not
// offered: unsupported unless its settings say otherwise. A supported stand-in answers every sign-in
// from its settings.
class DesktopAppleSignIn final : public AppleSignIn {
public:
    struct Outcome {
        std::optional<AppleCredential> credential;                          // set: success with it
        bool no_credential = false;                                         // success without any credential
        AppleAuthorizationError error = AppleAuthorizationError::Canceled;  // otherwise
    };
    struct Settings {
        bool supported = false;
        Outcome quick_login;  // by default cancelled
        Outcome full_login;
    };

    DesktopAppleSignIn() = default;
    explicit DesktopAppleSignIn(Settings settings) : _settings(std::move(settings)) {}

    bool IsCurrentPlatformSupported() const override { return _settings.supported; }
    std::unique_ptr<AppleAuthManager> CreateManager() override;

    Settings& GetSettings() { return _settings; }
    int QuickLogins() const { return _quick_logins; }
    int FullLogins() const { return _full_logins; }
    int LastFullLoginOptions() const { return _last_options; }
    // Raises the credentials-revoked notice on the managers made so far, in their next Update.
    void RevokeCredentials(const std::string& text);

private:
    class Manager;
    Settings _settings;
    int _quick_logins = 0;
    int _full_logins = 0;
    int _last_options = 0;
    std::vector<std::shared_ptr<std::vector<std::string>>> _revocations;  // one queue per manager
};

// The sign-in services the program talks to. Null restores the desktop ones; the caller keeps a
// service alive while it is set.
FacebookSdk& CurrentFacebookSdk();
void SetCurrentFacebookSdk(FacebookSdk* sdk);
AppleSignIn& CurrentAppleSignIn();
void SetCurrentAppleSignIn(AppleSignIn* sign_in);

class ScopedFacebookSdk {
public:
    explicit ScopedFacebookSdk(FacebookSdk& sdk) { SetCurrentFacebookSdk(&sdk); }
    ~ScopedFacebookSdk() { SetCurrentFacebookSdk(nullptr); }
    ScopedFacebookSdk(const ScopedFacebookSdk&) = delete;
    ScopedFacebookSdk& operator=(const ScopedFacebookSdk&) = delete;
};
class ScopedAppleSignIn {
public:
    explicit ScopedAppleSignIn(AppleSignIn& sign_in) { SetCurrentAppleSignIn(&sign_in); }
    ~ScopedAppleSignIn() { SetCurrentAppleSignIn(nullptr); }
    ScopedAppleSignIn(const ScopedAppleSignIn&) = delete;
    ScopedAppleSignIn& operator=(const ScopedAppleSignIn&) = delete;
};

}  // namespace platform
