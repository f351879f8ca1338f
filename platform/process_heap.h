#pragma once
// The process heap's start-up: the C library's allocator settings fixed for the run, and the heap's
// expected size made resident in one call instead of one page fault per page at first touch.
#include <cstddef>
#include <string_view>

namespace platform {

// How the system hands out transparent huge pages for anonymous memory.
enum class HugePageMode { Always, OnRequest, Never };

// The mode marked in brackets in a kernel setting such as "always [madvise] never"; `inherit` for
// the per-size setting's "[inherit]"; Never when the text marks none that is known.
enum class HugePageSetting { Always, OnRequest, Never, Inherit };
HugePageSetting ParseHugePageSetting(std::string_view setting);

// The mode that applies to the page-table-sized huge pages: their own setting unless it inherits
// (or is missing: an empty text), then the system-wide one.
HugePageMode CombineHugePageModes(std::string_view system_wide, std::string_view page_size);

// The running system's mode, read from the kernel's settings; Never when they cannot be read.
HugePageMode SystemHugePageMode();

// Makes [begin, begin + size) resident and writable in one call, on huge pages where `huge` asks for
// them and the system has them to give; answers false when the kernel cannot (older than 5.14, or the
// range not mapped), and the pages then come at first touch as before. The contents do not change.
bool PopulateRange(void* begin, std::size_t size, bool huge);

struct HeapPreparation {
    // False where the allocator is not the C library's (the sanitizers bring their own).
    bool applied = false;
    // The bytes made resident ahead of their first touch.
    std::size_t populated = 0;
};

// Fixes the allocator's settings for the run: blocks up to 32 MB come from the heap (so a large
// buffer freed and asked for again reuses the same pages instead of a fresh mapping, faulted in
// anew), the heap's top is handed back only past 64 MB free, and it grows 1 MB at a time. Then,
// where the system gives huge pages, grows the heap by `expected_bytes` and makes that resident in
// one call. Call once, early, from the main thread before other threads allocate.
HeapPreparation PrepareProcessHeap(std::size_t expected_bytes);

}  // namespace platform
