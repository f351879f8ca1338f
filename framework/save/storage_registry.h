#pragma once
#include <memory>
#include <vector>

#include "framework/save/storage.h"

namespace vexa {

// Makes the save's root records: a fresh list of new records, in the save's fixed order, on every call.
// The game gives its own (its save layout) to the framework in the start-up settings.
class IStorageRegistry {
public:
    virtual ~IStorageRegistry() = default;
    virtual std::vector<std::shared_ptr<Storage>> GetRegisteredStorage() const = 0;
};

}  // namespace vexa
