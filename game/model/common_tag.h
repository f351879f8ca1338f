#pragma once
#include <functional>
#include <string>

#include "framework/gamedata/common_storage.h"

namespace game {

// One-time flags of the account, kept in the account save so a grant runs only once.
enum class CommonTag { NewPlayer = 0 };

std::string ToString(CommonTag tag);

// The flag operations on an account save record.
class CommonTagExtension {
public:
    static bool IsCommonTagDirty(const vexa::CommonStorage& storage, CommonTag tag);
    static void SetCommonTagDirty(vexa::CommonStorage& storage, CommonTag tag);
    // Runs the callback and sets the flag unless the flag is already set; true when it ran.
    static bool CheckCommonTagExecute(vexa::CommonStorage& storage, CommonTag tag,
                                      const std::function<void()>& callback);
    static bool CheckCommonTagValue(const vexa::CommonStorage& storage, CommonTag tag, int value);
    static void SetCommonTagValue(vexa::CommonStorage& storage, CommonTag tag, int value);
};

}  // namespace game
