/*
 * Connects the game's own tables and save records to the framework, which reaches them through
 * interface pointers and callbacks. InstallGameDataLayout puts the addresses of two function-local
 * statics in the context, then adds two callbacks that look up the live storage each time they
 * run.
 */
#include "framework/gamedata/game_data_layout.h"

#include "framework/framework_context.h"
#include "framework/gamedata/common_storage.h"
#include "framework/gamedata/config_group_table.h"
#include "framework/gamedata/cook_storage.h"
#include "framework/save/storage_manager.h"

namespace vexa {

std::vector<std::shared_ptr<Storage>> StorageRegistry::GetRegisteredStorage() const {
    // New objects on every call, so two calls never share a record.
    return {std::make_shared<CommonStorage>(), std::make_shared<CookStorage>()};
}

const IConfigGroupFactory& GameConfigGroups() {
    static const ConfigGroupTable table;
    return table;
}

const IStorageRegistry& GameStorageRegistry() {
    static const StorageRegistry registry;
    return registry;
}

namespace {
// Null when no storage manager is live; both callbacks below test for that.
std::shared_ptr<CommonStorage> live_common_storage() {
    StorageManager* storage = StorageManager::Live();
    return storage ? storage->Storage<CommonStorage>() : nullptr;
}
}  // namespace

void InstallGameDataLayout(FrameworkContext& context) {
    context.ConfigGroups = &GameConfigGroups();
    context.StorageRegistry = &GameStorageRegistry();
    // An empty optional means no record was reachable, which differs from a saved empty name.
    context.LocalizeContext.ReadSavedLocalNameFunc = []() -> std::optional<std::string> {
        if (auto common = live_common_storage()) return common->LocalName();
        return std::nullopt;
    };
    context.LocalizeContext.SaveLocalNameFunc = [](const std::string& local_name) {
        if (auto common = live_common_storage()) common->SetLocalName(local_name);
    };
}

}  // namespace vexa
