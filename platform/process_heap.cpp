#include "platform/process_heap.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/sanitizers.h"

namespace platform {

namespace {

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif

constexpr int kKeptFreeTop = 64 << 20;
constexpr int kGrowthStep = 1 << 20;
// The span of one huge page of the page tables' size on the systems the program runs on.
constexpr std::uintptr_t kHugeSpan = std::uintptr_t{2} << 20;

// `bytes` rounded up to whole huge spans, the largest whole number of them where that overflows.
std::size_t whole_spans(std::size_t bytes) {
    constexpr std::size_t kMask = kHugeSpan - 1;
    return bytes > SIZE_MAX - kMask ? SIZE_MAX & ~kMask : (bytes + kMask) & ~kMask;
}

bool populate(void* begin, std::size_t size) { return ::madvise(begin, size, MADV_POPULATE_WRITE) == 0; }

// Faults in every page of [begin, begin + size), at most one huge span, by touching it: the populate
// call above holds the address space's lock while it zeroes its whole span (about 0.2 ms for a huge
// page), and every other thread's mapping or change of protection waits for it, so beside the
// start-up's helpers it cost the store's opening and the main thread about a millisecond; a fault takes
// only its own region's lock. The touch is an atomic or of zero, so a byte that a thread already
// using the heap wrote there keeps its value. False, touching nothing, when part of the span is not
// mapped (where a touch would end the process).
bool fault_in(unsigned char* begin, std::size_t size) {
    const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    std::array<unsigned char, kHugeSpan / 4096> residency;
    if (page < 4096 || size > kHugeSpan || ::mincore(begin, size, residency.data()) != 0) return false;
    for (std::size_t at = 0; at < size; at += page)
        std::atomic_ref<unsigned char>(begin[at]).fetch_or(0, std::memory_order_relaxed);
    return true;
}

// Only the start-up's range is asked for on huge pages: later faults there take small pages again, as
// the system's on-request mode gives them, without a wait for memory to be compacted.
void end_huge_pages(void* begin, std::size_t size) { ::madvise(begin, size, MADV_NOHUGEPAGE); }

std::string read_setting(const char* path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

HugePageSetting ParseHugePageSetting(std::string_view setting) {
    const size_t open = setting.find('[');
    const size_t close = open == std::string_view::npos ? open : setting.find(']', open);
    if (close == std::string_view::npos) return HugePageSetting::Never;
    const std::string_view marked = setting.substr(open + 1, close - open - 1);
    if (marked == "always") return HugePageSetting::Always;
    if (marked == "madvise") return HugePageSetting::OnRequest;
    if (marked == "inherit") return HugePageSetting::Inherit;
    return HugePageSetting::Never;
}

HugePageMode CombineHugePageModes(std::string_view system_wide, std::string_view page_size) {
    HugePageSetting setting = page_size.empty() ? HugePageSetting::Inherit : ParseHugePageSetting(page_size);
    if (setting == HugePageSetting::Inherit) setting = ParseHugePageSetting(system_wide);
    switch (setting) {
        case HugePageSetting::Always:
            return HugePageMode::Always;
        case HugePageSetting::OnRequest:
            return HugePageMode::OnRequest;
        case HugePageSetting::Never:
        case HugePageSetting::Inherit:
            break;
    }
    return HugePageMode::Never;
}

HugePageMode SystemHugePageMode() {
    const std::string system_wide = read_setting("/sys/kernel/mm/transparent_hugepage/enabled");
    const std::string size = read_setting("/sys/kernel/mm/transparent_hugepage/hpage_pmd_size");
    const long bytes = std::strtol(size.c_str(), nullptr, 10);
    std::string page_size;
    if (bytes > 0) {
        const std::string path =
            "/sys/kernel/mm/transparent_hugepage/hugepages-" + std::to_string(bytes / 1024) + "kB/enabled";
        page_size = read_setting(path.c_str());
    }
    return CombineHugePageModes(system_wide, page_size);
}

bool PopulateRange(void* begin, std::size_t size, bool huge) {
    if (size == 0) return true;
    if (huge) ::madvise(begin, size, MADV_HUGEPAGE);  // refused harmlessly where there are none
    const bool populated = populate(begin, size);
    if (huge) end_huge_pages(begin, size);
    return populated;
}

HeapGrowth PlanHeapGrowth(std::uintptr_t brk, std::uintptr_t page, std::size_t expected_bytes) {
    HeapGrowth plan;
    plan.begin = (brk + page + kHugeSpan - 1) & ~(kHugeSpan - 1);
    plan.end = plan.begin + ((expected_bytes + kHugeSpan - 1) & ~(kHugeSpan - 1));
    plan.block_start = plan.begin - page;
    plan.block_bytes = plan.end - plan.block_start;
    return plan;
}

HeapPreparation PrepareProcessHeap(std::size_t expected_bytes, std::size_t first_bytes) {
    HeapPreparation result;
    if (kSanitizerAllocator) return result;
    ::mallopt(M_MMAP_THRESHOLD, static_cast<int>(kLargestHeapBlock));
    ::mallopt(M_TRIM_THRESHOLD, kKeptFreeTop);
    ::mallopt(M_TOP_PAD, kGrowthStep);
    result.applied = true;
    // Made resident on small pages, the range costs about as much as faulting in the part that is
    // used; only huge pages make it cheaper.
    const HugePageMode mode = SystemHugePageMode();
    if (mode == HugePageMode::Never || expected_bytes == 0) return result;
    const auto brk = reinterpret_cast<std::uintptr_t>(::sbrk(0));
    if (brk == static_cast<std::uintptr_t>(-1)) return result;
    const HeapGrowth plan =
        PlanHeapGrowth(brk, static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE)), expected_bytes);
    if (::sbrk(static_cast<intptr_t>(plan.block_start - brk)) == reinterpret_cast<void*>(-1)) return result;
    void* volatile block = std::malloc(plan.block_bytes);
    std::free(block);
    // The heap grew a little past the range (its top is ordinary pages that fault in only if used).
    const std::uintptr_t start = plan.begin;
    const auto end = std::min(plan.end, reinterpret_cast<std::uintptr_t>(::sbrk(0)) & ~(kHugeSpan - 1));
    if (end <= start) return result;
    const std::size_t size = end - start;
    const std::size_t first = std::min(size, whole_spans(first_bytes));
    void* const begin = reinterpret_cast<void*>(start);
    const bool huge = mode == HugePageMode::OnRequest;
    if (first == size) {
        if (!PopulateRange(begin, size, huge)) return result;
    } else {
        // The whole range is asked for on huge pages now, so that the first frames' touches past the
        // first part, should they come before the deferred population, take huge pages as well.
        if (huge) ::madvise(begin, size, MADV_HUGEPAGE);
        if (!populate(begin, first)) {
            if (huge) end_huge_pages(begin, size);
            return result;
        }
    }
    result.begin = begin;
    result.populated = first;
    result.deferred = size - first;
    result.huge = huge;
    return result;
}

bool PopulateDeferredHeap(const HeapPreparation& prepared) {
    if (prepared.deferred == 0) return true;
    auto* const begin = static_cast<unsigned char*>(prepared.begin);
    bool populated = true;
    for (std::size_t at = prepared.populated; at < prepared.populated + prepared.deferred; at += kHugeSpan)
        populated = fault_in(begin + at,
                             std::min<std::size_t>(kHugeSpan, prepared.populated + prepared.deferred - at)) &&
                    populated;
    if (prepared.huge) end_huge_pages(begin, prepared.populated + prepared.deferred);
    return populated;
}

}  // namespace platform
