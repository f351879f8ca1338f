/*
 * Runs Sign in with Apple on top of the platform's sign-in manager and reports one account result
 * to the caller. Login tries the quick sign-in first and moves on to the full one when that fails
 * for a reason other than cancelling. A success is turned into an AppleUserInfo kept in the
 * manager, and a failure is reduced to Failed or Cancelled. The platform manager is created in
 * on_init and driven from on_tick, so a Login before initialization fails at once.
 */
#include "game/account/apple_manager.h"

#include <utility>

#include "engine/ref.h"
#include "framework/core/logger.h"
#include "game/account/account_manager.h"
#include "platform/social_sign_in.h"

namespace game {

namespace {

std::string error_name(platform::AppleAuthorizationError code) {
    using E = platform::AppleAuthorizationError;
    switch (code) {
        case E::Unknown:
            return "Unknown";
        case E::Canceled:
            return "Canceled";
        case E::InvalidResponse:
            return "InvalidResponse";
        case E::NotHandled:
            return "NotHandled";
        case E::Failed:
            return "Failed";
    }
    // Keeps a code outside the named ones readable in the log as its number.
    return std::to_string(static_cast<int>(code));
}

}  // namespace

AppleManager::AppleManager() = default;
AppleManager::~AppleManager() = default;

// Answers for the platform, not for whether a sign-in manager exists: it can be true before
// on_init has run, while Login still reports Failed.
bool AppleManager::IsSupportAppleLogin() const {
    return platform::CurrentAppleSignIn().IsCurrentPlatformSupported();
}

engine::Task AppleManager::on_init(vexa::ParamList /*param_list*/) {
    if (!IsSupportAppleLogin()) co_return;
    _apple_auth_manager = platform::CurrentAppleSignIn().CreateManager();
    // CreateManager's result is checked because Login and on_tick both treat a null manager as "no
    // sign-in". The callback captures nothing, so it does not depend on this object's lifetime,
    // and a revocation is only logged: the stored user info stays as it was.
    if (_apple_auth_manager)
        _apple_auth_manager->SetCredentialsRevokedCallback(
            [](const std::string& text) { vexa::Logger::Log("CredentialsRevoked: " + text); });
    co_return;
}

void AppleManager::on_tick(float /*dt*/) {
    // Without sign-in there is nothing to poll until the next start makes a manager.
    if (!_apple_auth_manager) return sleep_ticks();
    _apple_auth_manager->Update();
}

void AppleManager::Login(LoginCallback callback) {
    engine::Ref<AppleManager> self(this);
    // Both handlers hold the same callback, so whichever of them runs can call it.
    auto shared = std::make_shared<LoginCallback>(std::move(callback));
    login(
        [self, shared](const platform::AppleCredential* credential) {
            // Success needs the manager alive because the user info is stored in it; if it is
            // gone, the callback is not called. The failure handler uses no member and needs no
            // such check.
            if (AppleManager* manager = self.Get()) manager->on_success(credential, *shared);
        },
        [shared](std::optional<platform::AppleAuthorizationError> code) { on_failure(code, *shared); });
}

void AppleManager::login(Success on_success, Failure on_failure) {
    if (!_apple_auth_manager) {
        // No code means sign-in is unavailable; on_failure reads it as Unknown and reports Failed,
        // before Login returns.
        on_failure(std::nullopt);
        return;
    }
    // The answer may come after this object is gone, so the handler goes through a reference it
    // can test instead of a bare this.
    engine::Ref<AppleManager> self(this);
    _apple_auth_manager->QuickLogin(std::move(on_success),
                                    [self, on_success, on_failure](platform::AppleAuthorizationError code) {
                                        // A cancelled quick sign-in is the user's answer; any other failure
                                        // (no credential on the device yet) asks the user in the full
                                        // sign-in.
                                        if (code == platform::AppleAuthorizationError::Canceled) {
                                            on_failure(code);
                                            return;
                                        }
                                        if (AppleManager* manager = self.Get())
                                            manager->full_login(on_success, on_failure);
                                        else
                                            on_failure(code);
                                    });
}

void AppleManager::full_login(Success on_success, Failure on_failure) {
    if (!_apple_auth_manager) {
        // Checked again because this runs from the quick sign-in's failure handler, not directly
        // from Login.
        on_failure(std::nullopt);
        return;
    }
    // A failure here is final: no further attempt follows, and its code goes straight to the
    // caller's failure handler.
    _apple_auth_manager->LoginWithAppleId(
        platform::AppleAuthManager::IncludeFullName | platform::AppleAuthManager::IncludeEmail,
        std::move(on_success), [on_failure](platform::AppleAuthorizationError code) { on_failure(code); });
}

void AppleManager::on_success(const platform::AppleCredential* credential, const LoginCallback& callback) {
    AppleUserInfo info;
    if (credential && credential->is_apple_id) {
        // Name and Email stay unset when the credential lacks them, but a missing token or
        // authorization code leaves an empty string, so receivers must test those for emptiness.
        if (credential->full_name) info.Name = platform::AppleSignIn::FormatName(*credential->full_name);
        if (credential->email) info.Email = *credential->email;
        if (credential->identity_token) info.IdentityToken = *credential->identity_token;
        if (credential->authorization_code) info.AuthorizationCode = *credential->authorization_code;
    } else if (credential) {
        info.ID = credential->user;
    } else {
        vexa::Logger::Error("Login icredential was null");
    }
    // Stored before the callback because the callback gets a pointer into this member. The next
    // successful sign-in overwrites what it points to, so a receiver that needs the data longer
    // must copy it.
    _user_info = std::move(info);
    if (callback) callback(AccountOperationResult::Success, &*_user_info);
}

void AppleManager::on_failure(std::optional<platform::AppleAuthorizationError> code,
                              const LoginCallback& callback) {
    const platform::AppleAuthorizationError reported =
        code.value_or(platform::AppleAuthorizationError::Unknown);
    vexa::Logger::Error("Login failed: {0}", error_name(reported));
    // Only a cancel by the user is kept apart: Canceled gives Cancelled, while InvalidResponse,
    // for example, gives Failed.
    const auto result = reported == platform::AppleAuthorizationError::Canceled
                            ? AccountOperationResult::Cancelled
                            : AccountOperationResult::Failed;
    if (callback) callback(result, nullptr);
}

// Starts a new sign-in on each call rather than returning the stored user info. The callback gets
// null for both a failure and a cancel, so it can't tell them apart.
void AppleManager::RequireUserInfo(std::function<void(const AppleUserInfo*)> callback) {
    Login([callback = std::move(callback)](AccountOperationResult result, const AppleUserInfo* info) {
        if (callback) callback(result == AccountOperationResult::Success ? info : nullptr);
    });
}

}  // namespace game
