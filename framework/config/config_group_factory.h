#pragma once
#include <memory>
#include <string_view>
#include <vector>

#include "framework/config/config_group.h"

namespace vexa {

// The group classes a table registry may name: the game's table layout, handed to the configuration
// manager in the start-up settings.
class IConfigGroupFactory {
public:
    virtual ~IConfigGroupFactory() = default;
    // A new, empty group of the class named `class_name`, or null for a name that is not known. Called
    // from any thread: the start-up files are parsed on worker threads.
    virtual std::unique_ptr<ConfigGroup> Make(std::string_view class_name) const = 0;
    virtual std::vector<std::string_view> KnownNames() const = 0;
};

}  // namespace vexa
