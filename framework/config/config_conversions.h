#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/json_fields.h"

namespace vexa {

// Re-reads one entry of a loosely typed table as a list of rows of type T, by writing the entry
// out as JSON and reading it back. Nothing when the table has no such entry or the entry cannot
// be read as such a list. `Table` is any map the JSON writer knows (text or integer keys).
template <class T, class Table, class Key>
std::optional<std::vector<T>> create_config_list(const Table& table, const Key& key) {
    auto it = table.find(key);
    if (it == table.end()) return std::nullopt;
    std::vector<T> list;
    if (!engine::FromJsonText(engine::ToJsonText(it->second), list)) return std::nullopt;
    return list;
}

// Re-reads a whole loosely typed table as a typed map from K to V, the same way. Nothing when a
// key or a value does not read as its type.
template <class K, class V, class Table>
std::optional<std::map<K, V>> create_config_dict(const Table& table) {
    std::map<K, V> dict;
    if (!engine::FromJsonText(engine::ToJsonText(table), dict)) return std::nullopt;
    return dict;
}

}  // namespace vexa
