#pragma once
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "engine/file_system.h"

namespace game::testing {

// The table files of data/ by resource path ("Config/Common/game"), any of them replaced by the text a
// test put in `overrides` (read at each load, so a test may change it before the tables start).
inline std::function<std::optional<std::string>(const std::string&)> ShippedTables(
    const std::map<std::string, std::string>& overrides) {
    return [&overrides](const std::string& path) -> std::optional<std::string> {
        if (const auto it = overrides.find(path); it != overrides.end()) return it->second;
        return engine::files::ReadAllText(std::string(QB_DATA_DIR) + "/" + path + ".json");
    };
}

}  // namespace game::testing
