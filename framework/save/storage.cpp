/*
 * Numbers changes to saved data from one shared counter and passes dirty marks to the framework.
 */
#include "framework/save/storage.h"

#include <atomic>

#include "framework/framework.h"

namespace vexa::storage_detail {

namespace {
std::atomic<std::uint64_t> changes{0};
}  // namespace

void set_dirty(bool force_save) { Framework::SetStorageDirty(force_save); }

// fetch_add returns the old count, so the first change is 1.
std::uint64_t next_change() { return changes.fetch_add(1, std::memory_order_relaxed) + 1; }

std::uint64_t last_change() { return changes.load(std::memory_order_relaxed); }

}  // namespace vexa::storage_detail
