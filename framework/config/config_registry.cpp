/*
 * Reads the registry text in two attempts, a direct read first and a general one when that fails,
 * and adds entries for files the registry does not list.
 */
#include "framework/config/config_registry.h"

#include "engine/json_direct.h"
#include "engine/json_fields.h"

namespace vexa {

std::optional<ConfigRegistry> ConfigRegistry::Parse(std::string_view json, std::string* error) {
    ConfigRegistry registry;
    if (engine::ReadJsonTextDirect(json, registry)) {
        if (error) error->clear();
        return registry;
    }
    // A failed direct read may already have filled some entries, so the general reader starts from
    // an empty registry.
    registry = ConfigRegistry();
    if (!engine::FromJsonText(json, registry, error)) return std::nullopt;
    return registry;
}

ConfigRegistryItem& ConfigRegistry::RequireItem(const std::string& json_path,
                                                const std::string& group_class_name) {
    if (ConfigRegistryItem* found = ItemDict.Find(json_path)) return *found;
    ConfigRegistryItem item;
    item.JsonPath = json_path;
    item.GroupClassName = group_class_name;
    ItemDict.insert_or_assign(json_path, std::move(item));
    return *ItemDict.Find(json_path);
}

}  // namespace vexa
