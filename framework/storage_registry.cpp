/*
 * Names the concrete record classes here, so the header depends only on the Storage base.
 */
#include "framework/storage_registry.h"

#include "framework/common_storage.h"
#include "framework/cook_storage.h"

namespace vexa {

std::vector<std::shared_ptr<Storage>> StorageRegistry::GetRegisteredStorage() const {
    return {std::make_shared<CommonStorage>(), std::make_shared<CookStorage>()};
}

}  // namespace vexa
