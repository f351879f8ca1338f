#pragma once
#include <memory>
#include <vector>

#include "framework/save/storage_registry.h"

namespace vexa {

struct FrameworkContext;
class IConfigGroupFactory;

// The game's root save records: CommonStorage, then CookStorage, each with its defaults.
class StorageRegistry : public IStorageRegistry {
public:
    std::vector<std::shared_ptr<Storage>> GetRegisteredStorage() const override;
};

// The game's table group classes (one shared, stateless table).
const IConfigGroupFactory& GameConfigGroups();
// The game's save layout (one shared, stateless registry).
const IStorageRegistry& GameStorageRegistry();

// Hands the game's data layout to the framework's start-up settings: its table groups, its save
// records, and the record the chosen language is kept in (CommonStorage).
void InstallGameDataLayout(FrameworkContext& context);

}  // namespace vexa
