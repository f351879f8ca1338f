#include "framework/config/config_manager.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "engine/background_work.h"
#include "engine/json_direct.h"
#include "engine/log.h"
#include "engine/resource.h"
#include "engine/task.h"
#include "framework/assets/resources_manager.h"
#include "framework/core/logger.h"

namespace vexa {

ConfigManager::ConfigManager(TextSource source, const IConfigGroupFactory* groups)
    : _source(std::move(source)), _group_factory(groups) {}

const IConfigGroupFactory* ConfigManager::find_group_factory() const {
    if (_group_factory) return _group_factory;
    const Framework* framework = Framework::Instance();
    return framework ? framework->Context().ConfigGroups : nullptr;
}

const IConfigGroupFactory* ConfigManager::group_factory() const {
    const IConfigGroupFactory* groups = find_group_factory();
    if (!groups) Logger::Error("ConfigManager: no config group classes in the start-up settings");
    return groups;
}

std::string ConfigManager::ResourcePathOf(std::string_view json_root, std::string_view json_path) {
    std::string path(json_path);
    for (size_t at; (at = path.find(".json")) != std::string::npos;) path.erase(at, 5);
    return std::string(json_root) + "/" + path;
}

std::string ConfigManager::json_root() const {
    const Framework* framework = Framework::Instance();
    return framework && !framework->Context().ConfigJsonRoot.empty() ? framework->Context().ConfigJsonRoot
                                                                     : std::string("Config");
}

std::string ConfigManager::registry_path() const {
    const Framework* framework = Framework::Instance();
    return framework && !framework->Context().ConfigRegistryPath.empty()
               ? framework->Context().ConfigRegistryPath
               : std::string("Config/Common/registry");
}

std::shared_ptr<const std::string> ConfigManager::load_text(const std::string& path) const {
    if (_source) {
        std::optional<std::string> text = _source(path);
        if (!text) return nullptr;
        return std::make_shared<const std::string>(std::move(*text));
    }
    Framework* framework = Framework::Instance();
    vexa::ResourcesManager* resources = framework ? framework->ResourcesManager() : nullptr;
    if (!resources) return nullptr;
    std::shared_ptr<const engine::TextAsset> asset =
        resources->LoadResource<engine::TextAsset>(path, /*use_cache=*/false);
    if (!asset) return nullptr;
    const std::string& text = asset->Text();
    return std::shared_ptr<const std::string>(std::move(asset), &text);
}

engine::Task ConfigManager::on_init(ParamList) {
    _groups.emplace();
    const std::string path = registry_path();
    const std::shared_ptr<const std::string> text = load_text(path);
    if (!text) {
        error("load registry failed: {0}", path);
        return {};
    }
    std::string parse_error;
    _registry = ConfigRegistry::Parse(*text, &parse_error);
    if (!_registry) {
        // An unreadable registry is as good as none: nothing can be loaded from it.
        error("load registry failed: {0}: {1}", path, parse_error);
        return {};
    }
    std::vector<const ConfigRegistryItem*> start_items;
    for (const auto& [json_path, item] : _registry->ItemDict)
        if (item.LoadOnStart) start_items.push_back(&item);
    // Lines that would say which table is being read must come between the files' other lines, in
    // their order, from this thread: where the log keeps them the files are read here, one by one.
    const IConfigGroupFactory* groups = find_group_factory();
    if (groups && start_items.size() > 1 && engine::BackgroundWorkers::Running() &&
        !engine::CurrentLogSink().Keeps(engine::LogSeverity::Info)) {
        load_items_beside(start_items, *groups);
    } else {
        for (const ConfigRegistryItem* item : start_items) LoadItem(*item);
    }
    return {};
}

// The texts are read here, in the registry's order, since the resources are this thread's; their parses
// go to the workers, and each group is kept here at its file's turn, after the lines the reading of its
// text wrote, held till then (LogHold), so the log reads as if the files were loaded one by one.
//
// What a worker touches: the item (in `_registry`, which nothing changes until every parse is taken),
// its own shared copy of the text asset (read only), the group factory (whose Make builds a new group
// and reads nothing else) and the group it builds, which this thread sees only after Take. A parse
// writes no log line: a table's line is not kept by the log here (see on_init), and errors come back as
// text and are written here.
void ConfigManager::load_items_beside(const std::vector<const ConfigRegistryItem*>& items,
                                      const IConfigGroupFactory& groups) {
    struct Ahead {
        const ConfigRegistryItem* item;
        std::vector<engine::HeldLogLine> load_lines;
        std::optional<engine::BackgroundValue<ParsedGroup>> parse;  // none when the text is missing
    };
    std::vector<Ahead> ahead;
    ahead.reserve(items.size());
    {
        engine::LogHold hold;
        const std::string root = json_root();
        for (const ConfigRegistryItem* item : items) {
            std::shared_ptr<const std::string> text = load_text(ResourcePathOf(root, item->JsonPath));
            Ahead& next = ahead.emplace_back(Ahead{item, hold.Take(), std::nullopt});
            if (text)
                next.parse.emplace([&groups, item, text = std::move(text)] {
                    ParsedGroup parsed;
                    parsed.group = deserialize(groups, *item, *text, &parsed.failure, /*table_lines=*/false);
                    return parsed;
                });
        }
    }
    for (Ahead& next : ahead) {
        engine::WriteHeldLines(next.load_lines);
        if (!next.parse) {
            error("LoadItem json failed: {0}", next.item->JsonPath);
            continue;
        }
        ParsedGroup parsed = next.parse->Take();
        keep_group(*next.item, std::move(parsed.group), parsed.failure);
    }
}

engine::Task ConfigManager::on_cleanup() {
    _groups.reset();
    co_await engine::NextFrame{};
}

bool ConfigManager::LoadItem(const ConfigRegistryItem& item, std::optional<std::string_view> resource) {
    std::shared_ptr<const std::string> loaded;
    if (!resource) {
        loaded = load_text(ResourcePathOf(json_root(), item.JsonPath));
        if (!loaded) {
            error("LoadItem json failed: {0}", item.JsonPath);
            return false;
        }
        resource = *loaded;
    }
    std::string failure;
    const IConfigGroupFactory* groups = group_factory();
    std::shared_ptr<vexa::ConfigGroup> group =
        groups ? DeserializeConfigGroup(*groups, item, *resource, &failure) : nullptr;
    if (!groups) failure = "no config group classes";
    return keep_group(item, std::move(group), failure);
}

bool ConfigManager::keep_group(const ConfigRegistryItem& item, std::shared_ptr<vexa::ConfigGroup> group,
                               const std::string& failure) {
    if (!group) {
        error("LoadItem json exception: {0}, item: {1}", failure, item.JsonPath);
        return false;
    }
    if (!_groups) _groups.emplace();
    const vexa::ConfigGroup& ref = *group;
    (*_groups)[std::type_index(typeid(ref))].push_back(std::move(group));
    return true;
}

void ConfigManager::ClearItem(const ConfigRegistryItem& item) {
    if (!_groups) return;
    const IConfigGroupFactory* groups = group_factory();
    if (!groups) return;
    const std::unique_ptr<vexa::ConfigGroup> probe = groups->Make(item.GroupClassName);
    if (!probe) return;
    const vexa::ConfigGroup& ref = *probe;
    _groups->erase(std::type_index(typeid(ref)));
}

namespace {

bool is_ignored(std::string_view table) {
    const auto& ignored = ConfigManager::ClassIgnored;
    return std::find(ignored.begin(), ignored.end(), table) != ignored.end();
}

// A debug line of the engine's log, written whatever the logger's threshold. One is written per table
// read, so the line is put together on the stack rather than in a new string each time.
void log_table(std::string_view table) {
    if (!engine::CurrentLogSink().Keeps(engine::LogSeverity::Info)) return;
    constexpr std::string_view kLead = "DeserializeConfigGroup: ";
    char line[160];
    if (table.size() > sizeof line - kLead.size()) {
        engine::CurrentLogSink().Write(engine::LogSeverity::Info, std::string(kLead) + std::string(table));
        return;
    }
    std::memcpy(line, kLead.data(), kLead.size());
    std::memcpy(line + kLead.size(), table.data(), table.size());
    engine::CurrentLogSink().Write(engine::LogSeverity::Info,
                                   std::string_view(line, kLead.size() + table.size()));
}

}  // namespace

// Tables that share a field, or a table named twice in the text, are left to the general reader: which
// one wins depends on the order of reading, which differs between the two. A file lists its tables in
// the registry's order, mostly: each name is looked for first where the last one was found.
bool ConfigManager::ReadGroupDirect(vexa::ConfigGroup& group, const ConfigRegistryItem& item,
                                    std::string_view json) {
    const auto tables = item.TableToPropertyDict.begin();
    const std::size_t count = item.TableToPropertyDict.size();
    {
        std::vector<std::string_view> fields;
        fields.reserve(count);
        for (const auto& [table, property] : item.TableToPropertyDict)
            if (!is_ignored(table)) fields.push_back(property.PropertyName);
        std::sort(fields.begin(), fields.end());
        if (std::adjacent_find(fields.begin(), fields.end()) != fields.end()) return false;
    }
    engine::JsonDirectText text;
    engine::JsonDirectValue root;
    if (!text.Begin(json, root) || !root.BeginObject()) return false;
    std::vector<bool> read(count, false);
    std::size_t next = 0;  // where the next table is looked for first
    std::string_view name;
    engine::JsonDirectValue table;
    while (root.NextMember(name, table)) {
        std::size_t index = next < count && tables[next].first == name ? next : count;
        for (std::size_t i = 0; index == count && i < count; ++i)
            if (tables[i].first == name) index = i;
        if (index == count || is_ignored(name)) {
            if (!table.Skip()) return false;
            continue;
        }
        if (read[index]) return false;
        read[index] = true;
        next = index + 1;
        const ConfigRegistryItemProperty& property = tables[index].second;
        if (!group.ReadTableDirect(property.PropertyName, property.PropertyType, &table)) return false;
    }
    if (!text.Finish()) return false;
    for (std::size_t i = 0; i < count; ++i) {
        if (read[i] || is_ignored(tables[i].first)) continue;
        const ConfigRegistryItemProperty& property = tables[i].second;
        if (!group.ReadTableDirect(property.PropertyName, property.PropertyType, nullptr)) return false;
    }
    return true;
}

bool ConfigManager::ReadGroupGeneral(vexa::ConfigGroup& group, const ConfigRegistryItem& item,
                                     std::string_view json, std::string* error) {
    return read_group_general(group, item, json, error, /*table_lines=*/true);
}

bool ConfigManager::read_group_general(vexa::ConfigGroup& group, const ConfigRegistryItem& item,
                                       std::string_view json, std::string* error, bool table_lines) {
    auto fail = [&](std::string why) {
        if (error) *error = std::move(why);
        return false;
    };
    engine::JsonDocument document;
    std::string parse_error;
    if (!document.Parse(json, &parse_error)) return fail(parse_error);
    const engine::JsonValue root = document.Root();
    if (!root.IsObject()) return fail(std::string("expected an object, got ") + root.KindName());
    for (const auto& [table, property] : item.TableToPropertyDict) {
        if (is_ignored(table)) continue;
        if (table_lines) log_table(table);
        std::string table_error;
        if (!group.ReadTable(property.PropertyName, property.PropertyType, root.Member(table), table_error))
            return fail(table + ": " + table_error);
    }
    return true;
}

std::shared_ptr<vexa::ConfigGroup> ConfigManager::DeserializeConfigGroup(const IConfigGroupFactory& groups,
                                                                         const ConfigRegistryItem& item,
                                                                         std::string_view json,
                                                                         std::string* error) {
    return deserialize(groups, item, json, error, /*table_lines=*/true);
}

std::shared_ptr<vexa::ConfigGroup> ConfigManager::deserialize(const IConfigGroupFactory& groups,
                                                              const ConfigRegistryItem& item,
                                                              std::string_view json, std::string* error,
                                                              bool table_lines) {
    auto fail = [&](std::string why) -> std::shared_ptr<vexa::ConfigGroup> {
        if (error) *error = std::move(why);
        return nullptr;
    };
    std::shared_ptr<vexa::ConfigGroup> group = groups.Make(item.GroupClassName);
    if (!group) return fail("unknown group class " + item.GroupClassName);
    if (ReadGroupDirect(*group, item, json)) {
        if (table_lines)
            for (const auto& [table, property] : item.TableToPropertyDict)
                if (!is_ignored(table)) log_table(table);
        return group;
    }
    // Read again from the start, so that the rows and any error are those of the general reader.
    group = groups.Make(item.GroupClassName);
    std::string why;
    if (!read_group_general(*group, item, json, &why, table_lines)) return fail(std::move(why));
    return group;
}

const ConfigManager::GroupList* ConfigManager::find_list(std::type_index type) const {
    if (!_groups) return nullptr;
    const auto it = _groups->find(type);
    return it == _groups->end() ? nullptr : &it->second;
}

}  // namespace vexa
