/*
 * Turns the two account result enums into text and does the bit arithmetic on permission flags. No
 * function keeps state; each works from its arguments alone.
 */
#include "game/account/account_types.h"

namespace game {

std::string ToString(AccountOperationResult value) {
    switch (value) {
        case AccountOperationResult::Success:
            return "Success";
        case AccountOperationResult::Failed:
            return "Failed";
        case AccountOperationResult::Cancelled:
            return "Cancelled";
    }
    // Reached by a value cast from outside the enumerators, which shows as its number: 7 gives
    // "7".
    return std::to_string(static_cast<int>(value));
}

std::string ToString(AccountProfileResult value) {
    switch (value) {
        case AccountProfileResult::Success:
            return "Success";
        case AccountProfileResult::Failed:
            return "Failed";
        case AccountProfileResult::Confliting:
            return "Confliting";
    }
    return std::to_string(static_cast<int>(value));
}

bool AccountPermissionExtension::IsContainPermission(std::int32_t value,
                                                     AccountPermission account_permission) {
    // One shared bit is enough: 10 (BasicInfo 2 and FriendList 8) tested with FriendList gives 8,
    // so true; with PushMessage 4 it gives 0, so false.
    return (value & static_cast<std::int32_t>(account_permission)) != 0;
}

std::int32_t AccountPermissionExtension::AppendPermission(AccountPermission value,
                                                          AccountPermission account_permission) {
    return AppendPermission(static_cast<std::int32_t>(value), account_permission);
}

std::int32_t AccountPermissionExtension::AppendPermission(std::int32_t value,
                                                          AccountPermission account_permission) {
    // Appending a flag that is already set changes nothing: 3 | 2 stays 3.
    return value | static_cast<std::int32_t>(account_permission);
}

}  // namespace game
