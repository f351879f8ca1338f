#pragma once
#include <memory>
#include <string_view>
#include <vector>

#include "framework/config_group.h"

namespace vexa {

// The group classes a registry may name, fixed when the game is built.
struct ConfigGroupTable {
    // A new, empty group of the class named `class_name`, or null for a name that is not known.
    static std::unique_ptr<ConfigGroup> Make(std::string_view class_name);
    static std::vector<std::string_view> KnownNames();
};

}  // namespace vexa
