#pragma once
// The process heap's start-up: the C library's allocator settings fixed for the run, and the heap's
// expected size made resident ahead of its first touch instead of one page fault per page, the part
// the first frames need at once and the rest, if asked, beside the start-up.
#include <cstddef>
#include <cstdint>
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

// How the heap grows so that huge pages can cover the range made resident: they cover only whole
// aligned spans, and only spans of which no page is resident yet, while the system puts the heap's
// start anywhere in a span. So the range begins at a span's boundary at least a page past the break
// `brk`, and ends on one at or past `expected_bytes`. The break first steps over the gap to a page
// short of that boundary, `block_start` (the allocator takes the gap for someone else's; never
// touched, it is never resident), and one block of `block_bytes` grows the heap from there to the
// range's end, so that the allocator's bookkeeping (the block's head, and once it is freed the
// heap top's) lands outside the range, in that page and past the end.
struct HeapGrowth {
    std::uintptr_t block_start = 0;
    std::size_t block_bytes = 0;
    std::uintptr_t begin = 0;
    std::uintptr_t end = 0;
};
HeapGrowth PlanHeapGrowth(std::uintptr_t brk, std::uintptr_t page, std::size_t expected_bytes);

struct HeapPreparation {
    // False where the allocator is not the C library's (the sanitizers bring their own).
    bool applied = false;
    // The range made resident ahead of its first touch: from a huge span's boundary on, the first
    // `populated` bytes at once, the `deferred` bytes after them left to PopulateDeferredHeap.
    void* begin = nullptr;
    std::size_t populated = 0;
    std::size_t deferred = 0;
    // Whether the range was asked for on huge pages (the system gives them only on request).
    bool huge = false;
};

// Blocks larger than this are mapped on their own, and handed back to the system when freed: a
// parser's buffers for a large text (a few megabytes for a playfield's template) would otherwise stay
// resident in the heap for the rest of the run. Blocks up to it reuse the heap's pages.
inline constexpr std::size_t kLargestHeapBlock = std::size_t{256} << 10;

// Fixes the allocator's settings for the run: blocks up to kLargestHeapBlock come from the heap, the
// heap's top is handed back only past 64 MB free, and it grows 1 MB at a time. Then,
// where the system gives huge pages, grows the heap by `expected_bytes` from the first huge span's
// boundary past the heap's start, and makes its first `first_bytes` (rounded up to whole spans; all
// of it by default) resident in one call; the rest is left for PopulateDeferredHeap. Call once,
// early, from the main thread before other threads allocate.
HeapPreparation PrepareProcessHeap(std::size_t expected_bytes, std::size_t first_bytes = SIZE_MAX);

// Makes the part PrepareProcessHeap left resident, page by page (a fault holds only its own region's
// lock, where one call for a span would hold the address space's lock, which every library mapped
// and every thread started meanwhile waits for); then later faults in the range take small pages
// again. Safe beside the threads that already use the heap: what they wrote there keeps its value.
// Answers false when a span is not wholly mapped (that span is not touched; its pages then come at
// first touch).
bool PopulateDeferredHeap(const HeapPreparation& prepared);

}  // namespace platform
