#pragma once
#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>

#include "engine/file_system.h"

namespace game::testing {

// A shipped file of tables, by its resource path ("Config/MapConfig/Map1Config/mapconfig"), read from
// data/ when a test first asks for it, for the test to change before the tables start.
class EditableTables {
public:
    explicit EditableTables(std::string path) : _path(std::move(path)) {}

    nlohmann::json& Tables() {
        if (_tables.is_null())
            _tables = nlohmann::json::parse(
                *engine::files::ReadAllText(std::string(QB_DATA_DIR) + "/" + _path + ".json"));
        return _tables;
    }
    // The row of `table` whose `key` column holds `value`; a failure, and the table's first row, when none
    // does.
    nlohmann::json& Row(const std::string& table, const std::string& key, const nlohmann::json& value) {
        for (auto& row : Tables()[table])
            if (row[key] == value) return row;
        ADD_FAILURE() << "no row of " << table << " with " << key << " " << value.dump();
        return Tables()[table][0];
    }
    // Puts the changed copy in place of the shipped file; nothing when the test never asked for it.
    void HandOver(std::map<std::string, std::string>& overrides) const {
        if (!_tables.is_null()) overrides[_path] = _tables.dump();
    }

private:
    std::string _path;
    nlohmann::json _tables;
};

}  // namespace game::testing
