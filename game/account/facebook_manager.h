#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "framework/core/module.h"
#include "game/account/account_types.h"

namespace platform {
class FacebookSdk;
struct FacebookLoginResult;
}  // namespace platform

namespace game {

class AccountManager;

// The bridge to the social network's SDK: starts it, signs the player in with read permissions and
// keeps the result, whose access token the account's social login sends; shares links for sharing.
class FacebookManager : public vexa::Module<AccountManager> {
public:
    // Called once per Login; the info is present exactly when the result is Success.
    using LoginCallback =
        std::function<void(AccountOperationResult result, const FacebookUserInfo* user_info)>;
    // What a login asks for: LoginToken, BasicInfo and FriendList.
    static constexpr std::int32_t LoginPermissionBits = 11;

    // The last successful sign-in, kept for the run.
    const std::optional<FacebookUserInfo>& UserInfo() const { return _user_info; }
    // Signs in and calls `callback` once. A login started while another is pending answers the
    // earlier caller with Cancelled first: every caller hears back.
    void Login(LoginCallback callback);
    // Calls back once with the user: the kept one while its token has not run out, otherwise after a
    // Login; null when the sign-in did not succeed.
    void RequireUserInfo(std::function<void(const FacebookUserInfo* user_info)> callback);
    // Opens the SDK's share-link dialog; true whatever the user does there.
    bool ShareLink(const std::string& link, const std::string& link_name, const std::string& link_desc,
                   const std::string& picture);

    static std::vector<std::string> convert_fb_permission(std::int32_t permission_value);
    static std::int32_t convert_permission(const std::vector<std::string>& permissions);
    // The SDK holds an access token that has not run out yet.
    bool is_token_exist() const;
    // Turns the SDK's state after a login (or none) into the pending caller's result.
    void auth_callback(const platform::FacebookLoginResult* result);
    // Asks the graph for the user's name and e-mail and keeps them in UserInfo.
    void refresh_user_info();

protected:
    engine::Task on_init(vexa::ParamList param_list) override;
    // The SDK delivers its results on the main thread, in the poll this tick runs.
    void on_tick(float dt) override;

private:
    static platform::FacebookSdk& sdk();
    void on_init_complete();

    std::optional<FacebookUserInfo> _user_info;
    LoginCallback _callback;  // the one pending login
};

}  // namespace game
