#include "framework/config/config_manager.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "engine/json_direct.h"
#include "engine/log.h"
#include "engine/resource.h"
#include "engine/task.h"
#include "framework/assets/resources_manager.h"
#include "framework/core/logger.h"

namespace vexa {

ConfigManager::ConfigManager(TextSource source, const IConfigGroupFactory* groups)
    : _source(std::move(source)), _group_factory(groups) {}

const IConfigGroupFactory* ConfigManager::group_factory() const {
    if (_group_factory) return _group_factory;
    const Framework* framework = Framework::Instance();
    const IConfigGroupFactory* groups = framework ? framework->Context().ConfigGroups : nullptr;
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
    for (const auto& [json_path, item] : _registry->ItemDict)
        if (item.LoadOnStart) LoadItem(item);
    return {};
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
// one wins depends on the order of reading, which differs between the two.
bool ConfigManager::ReadGroupDirect(vexa::ConfigGroup& group, const ConfigRegistryItem& item,
                                    std::string_view json) {
    std::vector<std::string_view> fields;
    for (const auto& [table, property] : item.TableToPropertyDict) {
        if (is_ignored(table)) continue;
        if (std::find(fields.begin(), fields.end(), property.PropertyName) != fields.end()) return false;
        fields.push_back(property.PropertyName);
    }
    engine::JsonDirectText text;
    engine::JsonDirectValue root;
    if (!text.Begin(json, root) || !root.BeginObject()) return false;
    std::vector<std::string_view> tables_read;
    std::string_view name;
    engine::JsonDirectValue table;
    while (root.NextMember(name, table)) {
        const ConfigRegistryItemProperty* property = item.TableToPropertyDict.Find(name);
        if (!property || is_ignored(name)) {
            if (!table.Skip()) return false;
            continue;
        }
        if (std::find(tables_read.begin(), tables_read.end(), name) != tables_read.end()) return false;
        tables_read.push_back(name);
        if (!group.ReadTableDirect(property->PropertyName, property->PropertyType, &table)) return false;
    }
    if (!text.Finish()) return false;
    for (const auto& [table_name, property] : item.TableToPropertyDict) {
        if (is_ignored(table_name)) continue;
        if (std::find(tables_read.begin(), tables_read.end(), table_name) != tables_read.end()) continue;
        if (!group.ReadTableDirect(property.PropertyName, property.PropertyType, nullptr)) return false;
    }
    return true;
}

bool ConfigManager::ReadGroupGeneral(vexa::ConfigGroup& group, const ConfigRegistryItem& item,
                                     std::string_view json, std::string* error) {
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
        log_table(table);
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
    auto fail = [&](std::string why) -> std::shared_ptr<vexa::ConfigGroup> {
        if (error) *error = std::move(why);
        return nullptr;
    };
    std::shared_ptr<vexa::ConfigGroup> group = groups.Make(item.GroupClassName);
    if (!group) return fail("unknown group class " + item.GroupClassName);
    if (ReadGroupDirect(*group, item, json)) {
        for (const auto& [table, property] : item.TableToPropertyDict)
            if (!is_ignored(table)) log_table(table);
        return group;
    }
    // Read again from the start, so that the rows and any error are those of the general reader.
    group = groups.Make(item.GroupClassName);
    std::string why;
    if (!ReadGroupGeneral(*group, item, json, &why)) return fail(std::move(why));
    return group;
}

const ConfigManager::GroupList* ConfigManager::find_list(std::type_index type) const {
    if (!_groups) return nullptr;
    const auto it = _groups->find(type);
    return it == _groups->end() ? nullptr : &it->second;
}

}  // namespace vexa
