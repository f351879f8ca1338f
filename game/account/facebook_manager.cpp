/*
 * Drives the Facebook SDK through start-up, login, sharing and graph requests, and turns its
 * access token into the user info that callers receive. Both ways through Login, with a token
 * already held or after the SDK's own login, end in auth_callback, which fills _user_info and
 * answers the one pending caller. The SDK's results arrive through the Poll in on_tick, so its
 * login does not finish unless the module is ticked. Callbacks that lead back to the manager hold
 * an engine::Ref and test it, so a result that comes after the manager is gone is dropped.
 */
#include "game/account/facebook_manager.h"

#include <algorithm>
#include <utility>

#include "engine/ref.h"
#include "framework/core/logger.h"
#include "framework/core/utils.h"
#include "game/account/account_manager.h"
#include "platform/social_sign_in.h"

namespace game {

namespace {

bool contains(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

// Looked up at each use; no member keeps a reference to the SDK.
platform::FacebookSdk& FacebookManager::sdk() { return platform::CurrentFacebookSdk(); }

// The task ends without awaiting the SDK's start-up, whose outcome is handled in on_init_complete,
// so its end does not mean that the SDK is ready.
engine::Task FacebookManager::on_init(vexa::ParamList /*param_list*/) {
    platform::FacebookSdk& facebook = sdk();
    vexa::Logger::Log("FB AppId: {0}", facebook.AppId());
    if (facebook.IsInitialized()) {
        vexa::Logger::Log("FB Already Initialized");
        facebook.ActivateApp();
        co_return;
    }
    vexa::Logger::Log("FB Start Init");
    engine::Ref<FacebookManager> self(this);
    facebook.Init(
        [self] {
            if (FacebookManager* manager = self.Get()) manager->on_init_complete();
        },
        [](bool) {});
    co_return;
}

// The completion carries no result of its own, so the SDK is asked whether it came up, and the app
// is activated only if it did.
void FacebookManager::on_init_complete() {
    const bool initialised = sdk().IsInitialized();
    vexa::Logger::Log("FB IsInitialized: {0}", initialised ? "True" : "False");
    if (initialised)
        sdk().ActivateApp();
    else
        vexa::Logger::Error("FB Init Failed");
}

void FacebookManager::on_tick(float /*dt*/) { sdk().Poll(); }

// LoginPermissionBits (11) gives "public_profile", "email" and "user_friends", in that order.
// LoginToken has no name of its own here, so alone it gives an empty list.
std::vector<std::string> FacebookManager::convert_fb_permission(std::int32_t permission_value) {
    std::vector<std::string> names;
    if (AccountPermissionExtension::IsContainPermission(permission_value, AccountPermission::BasicInfo)) {
        names.emplace_back("public_profile");
        names.emplace_back("email");
    }
    if (AccountPermissionExtension::IsContainPermission(permission_value, AccountPermission::Publish))
        names.emplace_back("publish_actions");
    if (AccountPermissionExtension::IsContainPermission(permission_value, AccountPermission::FriendList))
        names.emplace_back("user_friends");
    return names;
}

// Not an exact inverse of convert_fb_permission: LoginToken is set even for an empty list, and
// "email" is not looked at, so BasicInfo rests on "public_profile" alone. "public_profile" with
// "user_friends" gives 11 again.
std::int32_t FacebookManager::convert_permission(const std::vector<std::string>& permissions) {
    std::int32_t bits = static_cast<std::int32_t>(AccountPermission::LoginToken);
    if (contains(permissions, "public_profile"))
        bits = AccountPermissionExtension::AppendPermission(bits, AccountPermission::BasicInfo);
    if (contains(permissions, "user_friends"))
        bits = AccountPermissionExtension::AppendPermission(bits, AccountPermission::FriendList);
    // A login never asks to publish; the bit follows the name it would be asked by.
    if (contains(permissions, "publish_actions"))
        bits = AccountPermissionExtension::AppendPermission(bits, AccountPermission::Publish);
    return bits;
}

bool FacebookManager::is_token_exist() const {
    const auto token = sdk().CurrentAccessToken();
    // Both sides are in milliseconds, and a token that ends at this very moment already counts as
    // run out.
    return token && token->expiration_time_ms > vexa::Utils::CurrentTimestamp();
}

void FacebookManager::Login(LoginCallback callback) {
    // The earlier caller is told before it is replaced, so that nobody waits for good.
    if (auto earlier = std::exchange(_callback, std::move(callback))) {
        vexa::Logger::Warning(
            "FacebookManager.Login: a login was still pending; its caller is answered Cancelled");
        // The member already holds the new caller by now, so the earlier one is answered from the
        // local and cannot be answered a second time.
        earlier(AccountOperationResult::Cancelled, nullptr);
    }
    const std::vector<std::string> wanted = convert_fb_permission(LoginPermissionBits);
    if (is_token_exist()) {
        const auto token = sdk().CurrentAccessToken();
        // One missing name is enough to go on to the SDK's login: a live token granted without
        // "email" does not serve here.
        const bool all_granted = std::all_of(wanted.begin(), wanted.end(), [&](const std::string& name) {
            return contains(token->permissions, name);
        });
        if (all_granted) {
            // Null means that no login was run. The caller is answered from the token already
            // held, before Login returns.
            auth_callback(nullptr);
            return;
        }
    }
    engine::Ref<FacebookManager> self(this);
    sdk().LogInWithReadPermissions(wanted, [self](const platform::FacebookLoginResult& result) {
        if (FacebookManager* manager = self.Get()) manager->auth_callback(&result);
    });
}

void FacebookManager::auth_callback(const platform::FacebookLoginResult* result) {
    AccountOperationResult outcome = AccountOperationResult::Failed;
    // The token decides, not the result: a login the player cancelled still ends in Success while
    // a live token is held. Without one, a cancelled result gives Cancelled, and everything else,
    // a null result included, gives Failed.
    if (is_token_exist()) {
        const platform::FacebookAccessToken token = *sdk().CurrentAccessToken();
        FacebookUserInfo info;
        info.ID = token.user_id;
        info.Token = token.token_string;
        info.Permission = convert_permission(token.permissions);
        info.ExpirationTimeMs = token.expiration_time_ms;
        // The whole record is replaced, so a Name and Email stored by refresh_user_info are gone
        // until it runs again.
        _user_info = std::move(info);
        outcome = AccountOperationResult::Success;
    } else if (result && result->cancelled) {
        outcome = AccountOperationResult::Cancelled;
    }
    // Taken out before the call, so that a callback which starts another Login finds no pending
    // caller to cancel, and the new caller is not cleared afterwards. The pointer it receives
    // leads into _user_info, which the next successful login overwrites.
    auto callback = std::exchange(_callback, nullptr);
    if (callback) callback(outcome, outcome == AccountOperationResult::Success ? &*_user_info : nullptr);
}

void FacebookManager::RequireUserInfo(std::function<void(const FacebookUserInfo*)> callback) {
    // A kept token past its end would only be refused by the server: it is signed in afresh instead.
    if (_user_info && _user_info->ExpirationTimeMs > vexa::Utils::CurrentTimestamp()) {
        if (callback) callback(&*_user_info);
        return;
    }
    // This takes Login's single pending place: a second call made before the first is answered
    // gives the first caller null.
    Login([callback = std::move(callback)](AccountOperationResult result, const FacebookUserInfo* info) {
        if (callback) callback(result == AccountOperationResult::Success ? info : nullptr);
    });
}

bool FacebookManager::ShareLink(const std::string& link, const std::string& link_name,
                                const std::string& link_desc, const std::string& picture) {
    sdk().ShareLink(link, link_name, link_desc, picture);
    return true;
}

void FacebookManager::refresh_user_info() {
    engine::Ref<FacebookManager> self(this);
    sdk().GraphGet("/me?fields=name,id,email,picture", [self](const platform::FacebookGraphResult& reply) {
        FacebookManager* manager = self.Get();
        // The user is tested when the reply comes, not when the request is made; without a kept
        // user there is nothing to write the answers into.
        if (!manager || reply.cancelled || !reply.error.empty() || !manager->_user_info) return;
        // A field changes only when the reply carries it, so an e-mail missing from the reply
        // leaves the earlier value in place.
        if (auto name = reply.result.find("name"); name != reply.result.end())
            manager->_user_info->Name = name->second;
        if (auto email = reply.result.find("email"); email != reply.result.end())
            manager->_user_info->Email = email->second;
    });
}

}  // namespace game
