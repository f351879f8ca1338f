#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace game {

// The result of a login or binding operation, handed to the login scene, the windows and the pop-ups.
enum class AccountOperationResult { Success = 0, Failed = 1, Cancelled = 2 };
// The result of a profile download.
enum class AccountProfileResult { Success = 0, Failed = 1, Confliting = 2 };

std::string ToString(AccountOperationResult value);
std::string ToString(AccountProfileResult value);

using AccountOperationCallback = std::function<void(AccountOperationResult)>;

// Flags of granted social permissions, held in 32-bit integers.
enum class AccountPermission : std::int32_t {
    LoginToken = 1,
    BasicInfo = 2,
    PushMessage = 4,
    FriendList = 8,
    Publish = 16,
};

// The bit operations on the social permission flags.
class AccountPermissionExtension {
public:
    // True when the two share at least one bit.
    static bool IsContainPermission(std::int32_t value, AccountPermission account_permission);
    static std::int32_t AppendPermission(AccountPermission value, AccountPermission account_permission);
    static std::int32_t AppendPermission(std::int32_t value, AccountPermission account_permission);
};

// The social network's user after one successful sign-in.
struct FacebookUserInfo {
    std::string ID;     // the network's user id of the token
    std::string Name;   // empty after sign-in
    std::string Token;  // the access token the login request carries
    std::optional<std::string> Email;
    std::int32_t Permission = 0;         // AccountPermission bits of the granted permissions
    std::uint64_t ExpirationTimeMs = 0;  // when the token runs out, UTC milliseconds
};

// The result of one successful Sign in with Apple.
struct AppleUserInfo {
    std::optional<std::string> ID;  // the user of a credential that is not an Apple ID credential
    std::optional<std::string> Name;
    std::optional<std::string> Email;
    std::string IdentityToken;
    std::string AuthorizationCode;
};

}  // namespace game
