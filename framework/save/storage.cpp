#include "framework/save/storage.h"

#include "framework/framework.h"

namespace vexa::storage_detail {

void set_dirty(bool force_save) { Framework::SetStorageDirty(force_save); }

}  // namespace vexa::storage_detail
