#pragma once
#include <memory>
#include <vector>

#include "framework/storage.h"

namespace vexa {

// Makes the save's root records: a fresh list of new records, in the save's fixed order, on every call.
class IStorageRegistry {
public:
    virtual ~IStorageRegistry() = default;
    virtual std::vector<std::shared_ptr<Storage>> GetRegisteredStorage() const = 0;
};

// The game's root records: CommonStorage, then CookStorage, each with its defaults.
class StorageRegistry : public IStorageRegistry {
public:
    std::vector<std::shared_ptr<Storage>> GetRegisteredStorage() const override;
};

}  // namespace vexa
