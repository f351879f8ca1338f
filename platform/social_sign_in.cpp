/*
 * Plays the two sign-in services on a desktop from their settings, and holds the pointers to the
 * services in use. A request does not answer at once: it queues a closure, which Poll runs for the
 * Facebook side and the manager's Update for the Apple side. Facebook closures read the settings
 * when they are delivered, whereas an Apple request copies its outcome when it is made. Revocation
 * notices reach a manager through a list it shares with the DesktopAppleSignIn that created it.
 */
#include "platform/social_sign_in.h"

#include <atomic>
#include <utility>

#include "platform/clock.h"
#include "platform/desktop_fallback.h"

namespace platform {

namespace {

// The release store and acquire load pair up: a thread that sees a new pointer also sees what was
// written to the service before it was set.
std::atomic<FacebookSdk*> g_current_facebook{nullptr};
std::atomic<AppleSignIn*> g_current_apple{nullptr};

}  // namespace

void DesktopFacebookSdk::Init(std::function<void()> on_init_complete,
                              std::function<void(bool)> /*on_hide_game*/) {
    // The closure captures this, so the SDK object must stay alive and in place until the Poll
    // that delivers it.
    _due.push_back([this, done = std::move(on_init_complete)] {
        _initialized = !_settings.init_fails;
        if (done) done();
    });
}

void DesktopFacebookSdk::LogInWithReadPermissions(const std::vector<std::string>& permissions,
                                                  std::function<void(const FacebookLoginResult&)> callback) {
    ++_login_windows;
    _last_permissions = permissions;
    _due.push_back([this, callback = std::move(callback)] {
        FacebookLoginResult result;
        // An error text wins over a token; with neither, the login counts as cancelled. In both of
        // those cases an earlier token in _current stays as it was.
        if (!_settings.login_error.empty()) {
            result.error = _settings.login_error;
        } else if (_settings.login_token.empty()) {
            result.cancelled = true;
        } else {
            // The lifetime counts from delivery, not from the request: with the default 5184000000
            // ms and a clock at 1000, the token expires at 5184001000.
            _current = FacebookAccessToken{_settings.login_token, _settings.user_id, _settings.granted,
                                           CurrentClock().UtcNowMs() + _settings.token_lifetime_ms};
        }
        if (callback) callback(result);
    });
}

void DesktopFacebookSdk::GraphGet(const std::string& /*query*/,
                                  std::function<void(const FacebookGraphResult&)> callback) {
    _due.push_back([this, callback = std::move(callback)] {
        FacebookGraphResult result;
        // Checked at delivery, so a request queued right behind a successful login already finds
        // its user.
        if (!_current) {
            result.error = "no user is signed in";
        } else {
            result.result["id"] = _current->user_id;
            if (!_settings.name.empty()) result.result["name"] = _settings.name;
            if (!_settings.email.empty()) result.result["email"] = _settings.email;
        }
        if (callback) callback(result);
    });
}

void DesktopFacebookSdk::ShareLink(const std::string& content_url, const std::string&, const std::string&,
                                   const std::string&) {
    // Only the address is recorded, and at once; no callback is queued.
    _shared_links.push_back(content_url);
}

void DesktopFacebookSdk::Poll() {
    // Polled every frame, and nearly every frame has nothing due: that answer takes no list and
    // sets up no frame for the delivery, which is out of line.
    if (!_due.empty()) deliver_due();
}

[[gnu::noinline]] void DesktopFacebookSdk::deliver_due() {
    // A callback may start another request: that one is delivered in the next Poll.
    auto due = std::exchange(_due, {});
    // Walks the taken list, since a callback that appends to _due could reallocate the vector
    // under the loop.
    for (auto& deliver : due) deliver();
}

std::string AppleSignIn::FormatName(const ApplePersonName& name) {
    // With both names empty this returns the empty family name, and a single name gets no stray
    // blank.
    if (name.given_name.empty()) return name.family_name;
    if (name.family_name.empty()) return name.given_name;
    return name.given_name + " " + name.family_name;
}

// Queues the answers of one manager and counts its logins in the owner, which it holds by
// reference and which must therefore outlive it.
class DesktopAppleSignIn::Manager final : public AppleAuthManager {
public:
    Manager(DesktopAppleSignIn& owner, std::shared_ptr<std::vector<std::string>> revocations)
        : _owner(owner), _revocations(std::move(revocations)) {}

    void SetCredentialsRevokedCallback(std::function<void(const std::string&)> callback) override {
        _revoked = std::move(callback);
    }
    void QuickLogin(SuccessCallback on_success, ErrorCallback on_error) override {
        ++_owner._quick_logins;
        answer(_owner._settings.quick_login, std::move(on_success), std::move(on_error));
    }
    void LoginWithAppleId(int options, SuccessCallback on_success, ErrorCallback on_error) override {
        ++_owner._full_logins;
        _owner._last_options = options;
        answer(_owner._settings.full_login, std::move(on_success), std::move(on_error));
    }
    void Update() override {
        // Login answers go out before revocation notices. Both lists are emptied first, so what a
        // callback adds waits for the next Update.
        auto due = std::exchange(_due, {});
        for (auto& deliver : due) deliver();
        auto revoked = std::exchange(*_revocations, {});
        for (const std::string& text : revoked)
            if (_revoked) _revoked(text);
    }

private:
    void answer(const Outcome& outcome, SuccessCallback on_success, ErrorCallback on_error) {
        _due.push_back([outcome, on_success = std::move(on_success), on_error = std::move(on_error)] {
            if (outcome.credential || outcome.no_credential) {
                // A credential wins over no_credential, and either wins over the error. The
                // pointer leads into the closure's own copy, which is gone after this Update; a
                // callback must copy what it wants to keep.
                if (on_success) on_success(outcome.credential ? &*outcome.credential : nullptr);
            } else if (on_error) {
                on_error(outcome.error);
            }
        });
    }

    DesktopAppleSignIn& _owner;
    std::shared_ptr<std::vector<std::string>> _revocations;
    std::function<void(const std::string&)> _revoked;
    std::vector<std::function<void()>> _due;
};

std::unique_ptr<AppleAuthManager> DesktopAppleSignIn::CreateManager() {
    if (!_settings.supported) return nullptr;
    auto revocations = std::make_shared<std::vector<std::string>>();
    // The owner's share is stored before the other is moved into the manager. Joint ownership
    // keeps the list valid for RevokeCredentials even after the manager is destroyed.
    _revocations.push_back(revocations);
    return std::make_unique<Manager>(*this, std::move(revocations));
}

void DesktopAppleSignIn::RevokeCredentials(const std::string& text) {
    for (auto& queue : _revocations) queue->push_back(text);
}

FacebookSdk& CurrentFacebookSdk() {
    // Made at the first call, whichever SDK is current then, as it always was.
    FacebookSdk& desktop = DesktopFallback<FacebookSdk, DesktopFacebookSdk>::Get();
    FacebookSdk* sdk = g_current_facebook.load(std::memory_order_acquire);
    return sdk != nullptr ? *sdk : desktop;
}

void SetCurrentFacebookSdk(FacebookSdk* sdk) { g_current_facebook.store(sdk, std::memory_order_release); }

AppleSignIn& CurrentAppleSignIn() {
    // Built at the first call even when another service is set, and its counters last as long as
    // the program.
    static DesktopAppleSignIn desktop_apple;
    AppleSignIn* sign_in = g_current_apple.load(std::memory_order_acquire);
    return sign_in != nullptr ? *sign_in : desktop_apple;
}

void SetCurrentAppleSignIn(AppleSignIn* sign_in) {
    g_current_apple.store(sign_in, std::memory_order_release);
}

}  // namespace platform
