#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "framework/config/config_group.h"
#include "framework/config/config_group_factory.h"
#include "framework/config/config_registry.h"
#include "framework/core/module.h"
#include "framework/framework.h"

namespace vexa {

// Turns the game's configuration files into typed tables: reads the registry at start, loads the
// files marked to load then, loads others on demand and answers look-ups by group class.
class ConfigManager : public Module<Framework> {
public:
    // Gives the text asset at a resource path, or nothing when there is none.
    using TextSource = std::function<std::optional<std::string>(const std::string& path)>;

    // Without a source the text assets come from the framework's resources manager; without a group
    // factory the groups are those of the start-up settings.
    explicit ConfigManager(TextSource source = {}, const IConfigGroupFactory* groups = nullptr);

    static inline const std::vector<std::string> ClassIgnored = {"CountryClass"};

    // The registry as read at start; nothing when its file was missing or unreadable.
    const std::optional<ConfigRegistry>& Registry() const { return _registry; }

    // Loads one configuration file (or `resource`, when given, in its place) and keeps its group.
    bool LoadItem(const ConfigRegistryItem& item, std::optional<std::string_view> resource = std::nullopt);
    // Forgets every loaded group of the item's group class.
    void ClearItem(const ConfigRegistryItem& item);
    // A group built from `json` without keeping it; null with `error` when it cannot be built (the
    // group class, a field or a row type is not known, the text is not JSON, a cell has the wrong type).
    static std::shared_ptr<vexa::ConfigGroup> DeserializeConfigGroup(const IConfigGroupFactory& groups,
                                                                     const ConfigRegistryItem& item,
                                                                     std::string_view json,
                                                                     std::string* error = nullptr);
    // The two ways DeserializeConfigGroup reads a file into a fresh group: straight from the text
    // (false, with no reason, wherever it might not give the general reader's rows: the group is then
    // spoilt), and through a parsed document, with the error text and a log line per table read.
    static bool ReadGroupDirect(vexa::ConfigGroup& group, const ConfigRegistryItem& item,
                                std::string_view json);
    static bool ReadGroupGeneral(vexa::ConfigGroup& group, const ConfigRegistryItem& item,
                                 std::string_view json, std::string* error);
    // An empty set of loaded groups, nothing read.
    void InitFromEditor() { _groups.emplace(); }

    // The loaded groups of exactly class T in load order, or nothing.
    template <class T>
    std::optional<std::vector<T*>> ConfigGroupList() const {
        const auto* list = find_list(typeid(T));
        if (!list) return std::nullopt;
        std::vector<T*> out;
        for (const auto& group : *list) out.push_back(static_cast<T*>(group.get()));
        return out;
    }
    template <class T>
    T* SingleConfigGroup() const {
        const auto* list = find_list(typeid(T));
        return list && !list->empty() ? static_cast<T*>(list->front().get()) : nullptr;
    }
    // The first loaded group of class T, in load order, that the predicate accepts; or null.
    template <class T, class Predicate>
    T* ConfigGroup(Predicate&& predicate) const {
        if (const auto* list = find_list(typeid(T)))
            for (const auto& group : *list)
                if (predicate(static_cast<const T&>(*group))) return static_cast<T*>(group.get());
        return nullptr;
    }

    // The resource path of a file: the root, "/", and the JSON path with every ".json" taken out.
    static std::string ResourcePathOf(std::string_view json_root, std::string_view json_path);

protected:
    engine::Task on_init(ParamList param_list) override;
    engine::Task on_cleanup() override;

private:
    using GroupList = std::vector<std::shared_ptr<vexa::ConfigGroup>>;
    // A file's parse: its group, or null and why.
    struct ParsedGroup {
        std::shared_ptr<vexa::ConfigGroup> group;
        std::string failure;
    };
    // DeserializeConfigGroup, writing the line per table read only when `table_lines`: off the thread
    // that loads, the lines could not keep their place.
    static std::shared_ptr<vexa::ConfigGroup> deserialize(const IConfigGroupFactory& groups,
                                                          const ConfigRegistryItem& item,
                                                          std::string_view json, std::string* error,
                                                          bool table_lines);
    static bool read_group_general(vexa::ConfigGroup& group, const ConfigRegistryItem& item,
                                   std::string_view json, std::string* error, bool table_lines);
    // The start-up files, parsed on the workers and kept in their order, with LoadItem's outcome each.
    void load_items_beside(const std::vector<const ConfigRegistryItem*>& items,
                           const IConfigGroupFactory& groups);
    // Keeps a parsed group, or logs why there is none.
    bool keep_group(const ConfigRegistryItem& item, std::shared_ptr<vexa::ConfigGroup> group,
                    const std::string& failure);
    const GroupList* find_list(std::type_index type) const;
    // The text asset itself (or the source's text) rather than a copy of it: the tables are read
    // straight from it, and a copy of every file would cost as much as the parser's first stage.
    std::shared_ptr<const std::string> load_text(const std::string& path) const;
    std::string json_root() const;
    std::string registry_path() const;
    // The group classes the registry may name; null (with an error logged) when none were given.
    const IConfigGroupFactory* group_factory() const;
    const IConfigGroupFactory* find_group_factory() const;  // the same, logging nothing

    TextSource _source;
    const IConfigGroupFactory* _group_factory = nullptr;  // not owned
    std::optional<ConfigRegistry> _registry;
    std::optional<std::map<std::type_index, GroupList>> _groups;
};

}  // namespace vexa
