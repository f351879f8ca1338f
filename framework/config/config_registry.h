#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vexa {

// Text-keyed entries kept in the order they were read, so the registry's files and tables are
// walked in file order. Reading a key twice keeps the last value in the first place.
template <class V>
class ConfigOrderedDict {
public:
    using key_type = std::string;
    using mapped_type = V;
    using value_type = std::pair<std::string, V>;

    auto begin() { return _entries.begin(); }
    auto end() { return _entries.end(); }
    auto begin() const { return _entries.begin(); }
    auto end() const { return _entries.end(); }
    size_t size() const { return _entries.size(); }
    bool empty() const { return _entries.empty(); }

    void insert_or_assign(std::string key, V value) {
        if (V* found = Find(key))
            *found = std::move(value);
        else
            _entries.emplace_back(std::move(key), std::move(value));
    }
    V* Find(std::string_view key) {
        for (auto& [k, v] : _entries)
            if (k == key) return &v;
        return nullptr;
    }
    const V* Find(std::string_view key) const { return const_cast<ConfigOrderedDict*>(this)->Find(key); }

private:
    std::vector<value_type> _entries;
};

// Where one table of a configuration file goes: the group's field and the field's row type.
struct ConfigRegistryItemProperty {
    std::string PropertyName;
    std::string PropertyType;

    template <class Self, class Visitor>
    static void VisitFields(Self& self, Visitor& visit) {
        visit("PropertyName", self.PropertyName);
        visit("PropertyType", self.PropertyType);
    }
};

// One configuration file: its path below the configuration root, its group class and its tables.
struct ConfigRegistryItem {
    std::string JsonPath;
    std::string GroupClassName;
    ConfigOrderedDict<ConfigRegistryItemProperty> TableToPropertyDict;
    bool LoadOnStart = false;

    template <class Self, class Visitor>
    static void VisitFields(Self& self, Visitor& visit) {
        visit("JsonPath", self.JsonPath);
        visit("GroupClassName", self.GroupClassName);
        visit("TableToPropertyDict", self.TableToPropertyDict);
        visit("LoadOnStart", self.LoadOnStart);
    }
};

// The list of every configuration file, keyed by its JSON path.
class ConfigRegistry {
public:
    ConfigOrderedDict<ConfigRegistryItem> ItemDict;

    template <class Self, class Visitor>
    static void VisitFields(Self& self, Visitor& visit) {
        visit("ItemDict", self.ItemDict);
    }

    // Nothing when the text is not a registry; `error` then says why.
    static std::optional<ConfigRegistry> Parse(std::string_view json, std::string* error = nullptr);
    // The entry for `json_path`, added (no tables, not loaded at start) when there is none.
    ConfigRegistryItem& RequireItem(const std::string& json_path, const std::string& group_class_name);
    const ConfigRegistryItem* FindItem(std::string_view json_path) const { return ItemDict.Find(json_path); }
};

}  // namespace vexa
