#pragma once
#include <memory>
#include <string_view>
#include <vector>

#include "framework/config/config_group_factory.h"

namespace vexa {

// The game's table group classes, the ones its registry may name, fixed when the game is built.
class ConfigGroupTable : public IConfigGroupFactory {
public:
    std::unique_ptr<ConfigGroup> Make(std::string_view class_name) const override;
    std::vector<std::string_view> KnownNames() const override;
};

}  // namespace vexa
