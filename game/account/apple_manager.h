#pragma once
#include <functional>
#include <memory>
#include <optional>

#include "framework/core/module.h"
#include "game/account/account_types.h"

namespace platform {
class AppleAuthManager;
struct AppleCredential;
enum class AppleAuthorizationError;
}  // namespace platform

namespace game {

class AccountManager;

// The bridge to Sign in with Apple: runs the plug-in's sign-in and hands the identity token and the
// authorisation code to the account's Apple login. Where the platform does not offer it (this
// Android build), no sign-in manager exists and every sign-in fails.
class AppleManager : public vexa::Module<AccountManager> {
public:
    // Called once per Login; the info is present exactly when the result is Success.
    using LoginCallback = std::function<void(AccountOperationResult result, const AppleUserInfo* user_info)>;

    AppleManager();
    ~AppleManager() override;

    bool IsSupportAppleLogin() const;
    // The last successful sign-in.
    const std::optional<AppleUserInfo>& UserInfo() const { return _user_info; }
    void Login(LoginCallback callback);
    // Signs in and calls back once with the user, or null when the sign-in did not succeed. Each call
    // signs in afresh: an authorisation code is good for one server login only.
    void RequireUserInfo(std::function<void(const AppleUserInfo* user_info)> callback);

protected:
    engine::Task on_init(vexa::ParamList param_list) override;
    // The plug-in delivers its callbacks inside its manager's update.
    void on_tick(float dt) override;

private:
    using Success = std::function<void(const platform::AppleCredential*)>;
    using Failure = std::function<void(std::optional<platform::AppleAuthorizationError>)>;
    void login(Success on_success, Failure on_failure);
    void full_login(Success on_success, Failure on_failure);
    void on_success(const platform::AppleCredential* credential, const LoginCallback& callback);
    static void on_failure(std::optional<platform::AppleAuthorizationError> code,
                           const LoginCallback& callback);

    std::unique_ptr<platform::AppleAuthManager> _apple_auth_manager;
    std::optional<AppleUserInfo> _user_info;
};

}  // namespace game
