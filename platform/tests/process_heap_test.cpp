#include "platform/process_heap.h"
#include "platform/sanitizers.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

namespace platform {
namespace {

TEST(ProcessHeapTest, ReadsTheMarkedSettingAndNothingElse) {
    struct Case {
        std::string_view text;
        HugePageSetting expected;
    };
    const Case cases[] = {
        {"always [madvise] never\n", HugePageSetting::OnRequest},
        {"[always] madvise never\n", HugePageSetting::Always},
        {"always madvise [never]\n", HugePageSetting::Never},
        {"always [inherit] madvise never\n", HugePageSetting::Inherit},
        {"always inherit madvise [never]", HugePageSetting::Never},
        {"", HugePageSetting::Never},
        {"always madvise never", HugePageSetting::Never},
        {"always [madvise never", HugePageSetting::Never},
        {"[within_size] advise", HugePageSetting::Never},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseHugePageSetting(c.text), c.expected) << c.text;
}

TEST(ProcessHeapTest, ThePageSizesOwnSettingWinsUnlessItInherits) {
    struct Case {
        std::string_view system_wide;
        std::string_view page_size;
        HugePageMode expected;
    };
    const Case cases[] = {
        {"always [madvise] never", "always [inherit] madvise never", HugePageMode::OnRequest},
        {"always [madvise] never", "", HugePageMode::OnRequest},
        {"always [madvise] never", "always inherit madvise [never]", HugePageMode::Never},
        {"always madvise [never]", "[always] inherit madvise never", HugePageMode::Always},
        {"[always] madvise never", "always [inherit] madvise never", HugePageMode::Always},
        {"", "", HugePageMode::Never},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CombineHugePageModes(c.system_wide, c.page_size), c.expected)
            << c.system_wide << " / " << c.page_size;
}

// Resident pages of a range, by the kernel's own account.
size_t resident_pages(void* begin, size_t size) {
    const size_t page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
    std::vector<unsigned char> marks((size + page - 1) / page);
    if (::mincore(begin, size, marks.data()) != 0) return 0;
    size_t n = 0;
    for (unsigned char m : marks) n += m & 1u;
    return n;
}

// Wherever the break lies in a huge span, the range begins on a span boundary, the block starts a
// page short of it (at or past the break) and reaches exactly to the range's end, so that neither the
// block's head nor the heap top's after it lies inside the range: a resident page there would keep
// its whole span on small pages.
TEST(ProcessHeapTest, TheHeapGrowsSoThatTheRangeIsWholeUntouchedHugeSpans) {
    constexpr std::uintptr_t kSpan = std::uintptr_t{2} << 20;
    constexpr std::uintptr_t kPage = 4096;
    constexpr std::uintptr_t kBase = std::uintptr_t{0x5555} << 24;  // a span boundary
    struct Case {
        std::uintptr_t brk;
        std::size_t expected;
        std::uintptr_t begin;
    };
    const Case cases[] = {
        {kBase, 12 << 20, kBase + kSpan},  // on a boundary: at least a page is needed below it
        {kBase + 0x31000, 12 << 20, kBase + kSpan},
        {kBase + kSpan - kPage, 12 << 20, kBase + kSpan},  // exactly a page short: no gap
        {kBase + kSpan - kPage + 16, 12 << 20, kBase + 2 * kSpan},
        {kBase + 0x31000, (11 << 20) + 5, kBase + kSpan},  // a size between spans rounds up
    };
    for (const Case& c : cases) {
        const HeapGrowth plan = PlanHeapGrowth(c.brk, kPage, c.expected);
        EXPECT_EQ(plan.begin, c.begin) << c.brk;
        EXPECT_EQ(plan.begin % kSpan, 0u) << c.brk;
        EXPECT_EQ((plan.end - plan.begin) % kSpan, 0u) << c.brk;
        EXPECT_GE(plan.end - plan.begin, c.expected) << c.brk;
        EXPECT_LT(plan.end - plan.begin, c.expected + kSpan) << c.brk;
        EXPECT_GE(plan.block_start, c.brk) << c.brk;
        EXPECT_EQ(plan.begin - plan.block_start, kPage) << c.brk;
        EXPECT_EQ(plan.block_start + plan.block_bytes, plan.end) << c.brk;
    }
}

TEST(ProcessHeapTest, APopulatedRangeIsResidentWithItsContentsKept) {
    constexpr size_t kSize = 4 << 20;
    const size_t page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
    for (const bool huge : {false, true}) {
        void* mapped = ::mmap(nullptr, kSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        ASSERT_NE(mapped, MAP_FAILED);
        auto* bytes = static_cast<unsigned char*>(mapped);
        bytes[3 * page + 5] = 0xA5;  // one page already touched
        ASSERT_LT(resident_pages(mapped, kSize), kSize / page);
        EXPECT_TRUE(PopulateRange(mapped, kSize, huge)) << "huge " << huge;
        EXPECT_EQ(resident_pages(mapped, kSize), kSize / page) << "huge " << huge;
        EXPECT_EQ(bytes[3 * page + 5], 0xA5);
        EXPECT_EQ(bytes[3 * page + 6], 0);
        EXPECT_EQ(bytes[kSize - 1], 0);
        ::munmap(mapped, kSize);
    }
}

TEST(ProcessHeapTest, ARangeThatIsNotMappedIsReportedAndLeftAlone) {
    const size_t page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
    void* mapped = ::mmap(nullptr, 4 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(mapped, MAP_FAILED);
    ASSERT_EQ(::munmap(mapped, 4 * page), 0);
    EXPECT_FALSE(PopulateRange(mapped, 4 * page, false));
    EXPECT_TRUE(PopulateRange(mapped, 0, false));  // nothing asked, nothing to refuse
}

// The deferred part is made resident span by span up to exactly its end: a loop that stopped a span
// short, or ran past the end, would leave pages to fault in or touch memory beyond the range. Pages a
// thread wrote before keep their contents (also the first byte of a page, where the pages are
// touched), and the part made resident at once is not asked again.
TEST(ProcessHeapTest, TheDeferredPartIsMadeResidentToItsEndKeepingWhatWasWritten) {
    constexpr size_t kSpan = size_t{2} << 20;
    const size_t page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
    struct Case {
        size_t populated;
        size_t deferred;
    };
    const Case cases[] = {
        {kSpan, 2 * kSpan},
        {kSpan, kSpan + 5 * page},  // a last span cut short
        {0, 3 * kSpan},
        {2 * kSpan, 0},  // nothing was left
    };
    for (const Case& c : cases) {
        // A page beyond the range stays mapped and untouched: population must not reach it.
        const size_t mapped_size = c.populated + c.deferred + page;
        void* mapped =
            ::mmap(nullptr, mapped_size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        ASSERT_NE(mapped, MAP_FAILED);
        auto* bytes = static_cast<unsigned char*>(mapped);
        if (c.deferred > 0) {  // written before, by another thread
            bytes[c.populated] = 0xA5;
            bytes[c.populated + c.deferred - page] = 0x3C;
            bytes[c.populated + c.deferred - 1] = 0x5A;
        }
        HeapPreparation prepared;
        prepared.applied = true;
        prepared.begin = mapped;
        prepared.populated = c.populated;
        prepared.deferred = c.deferred;
        EXPECT_TRUE(PopulateDeferredHeap(prepared)) << c.populated << " + " << c.deferred;
        EXPECT_EQ(resident_pages(bytes + c.populated, c.deferred), c.deferred / page)
            << c.populated << " + " << c.deferred;
        EXPECT_EQ(resident_pages(bytes, c.populated), 0u) << c.populated << " + " << c.deferred;
        EXPECT_EQ(resident_pages(bytes + c.populated + c.deferred, page), 0u)
            << c.populated << " + " << c.deferred;
        if (c.deferred > 0) {
            EXPECT_EQ(bytes[c.populated], 0xA5);
            EXPECT_EQ(bytes[c.populated + c.deferred - page], 0x3C);
            EXPECT_EQ(bytes[c.populated + c.deferred - 1], 0x5A);
        }
        ::munmap(mapped, mapped_size);
    }
}

TEST(ProcessHeapTest, ADeferredPartThatIsNotMappedIsReported) {
    constexpr size_t kSpan = size_t{2} << 20;
    void* mapped = ::mmap(nullptr, 2 * kSpan, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(mapped, MAP_FAILED);
    ASSERT_EQ(::munmap(static_cast<unsigned char*>(mapped) + kSpan, kSpan), 0);
    HeapPreparation prepared;
    prepared.begin = mapped;
    prepared.deferred = 2 * kSpan;  // its second span is gone
    EXPECT_FALSE(PopulateDeferredHeap(prepared));
    ::munmap(mapped, kSpan);
}

TEST(ProcessHeapTest, TheHeapIsPreparedOnlyWhereTheAllocatorIsTheCLibrarys) {
    constexpr size_t kExpected = 4 << 20;
    const HeapPreparation prepared = PrepareProcessHeap(kExpected);
    if (kSanitizerAllocator) {
        // The sanitizers' allocator takes no settings and does not grow the heap.
        EXPECT_FALSE(prepared.applied);
        EXPECT_EQ(prepared.populated, 0u);
        return;
    }
    EXPECT_TRUE(prepared.applied);
    if (SystemHugePageMode() == HugePageMode::Never) {
        EXPECT_EQ(prepared.populated, 0u);
    } else {
        EXPECT_GE(prepared.populated, kExpected);
        // Huge pages cover the whole range: it starts on their boundary and is resident.
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(prepared.begin) % (std::uintptr_t{2} << 20), 0u);
        EXPECT_EQ(resident_pages(prepared.begin, prepared.populated),
                  prepared.populated / static_cast<size_t>(::sysconf(_SC_PAGESIZE)));
        // The grown heap is kept: blocks of half its size in all fit without growing it again.
        void* const top = ::sbrk(0);
        std::vector<void*> blocks;
        for (size_t taken = 0; taken < kExpected / 2; taken += kLargestHeapBlock)
            blocks.push_back(std::malloc(kLargestHeapBlock));
        EXPECT_EQ(::sbrk(0), top);
        for (void* block : blocks) std::free(block);
        EXPECT_EQ(::sbrk(0), top);
    }
    // A block past the largest the heap serves is mapped on its own, outside the heap, and is handed
    // back when freed: its pages are no longer mapped.
    const size_t page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
    auto* const large = static_cast<unsigned char*>(std::malloc(kLargestHeapBlock + page));
    ASSERT_NE(large, nullptr);
    large[0] = 1;
    EXPECT_TRUE(large >= static_cast<unsigned char*>(::sbrk(0)) ||
                large + kLargestHeapBlock < prepared.begin);
    unsigned char* const first_page = reinterpret_cast<unsigned char*>(
        reinterpret_cast<std::uintptr_t>(large) & ~(std::uintptr_t{page} - 1));
    std::free(large);
    unsigned char residency = 0;
    EXPECT_NE(::mincore(first_page, page, &residency), 0);
}

// Asked for the first part only, the preparation makes that resident at once and leaves the rest of
// the same range, which the deferred population then makes resident too.
TEST(ProcessHeapTest, TheHeapCanBeMadeResidentInTwoSteps) {
    constexpr size_t kSpan = size_t{2} << 20;
    constexpr size_t kExpected = 3 * kSpan;
    const HeapPreparation prepared = PrepareProcessHeap(kExpected, kSpan / 2);
    if (kSanitizerAllocator || SystemHugePageMode() == HugePageMode::Never) {
        EXPECT_EQ(prepared.populated + prepared.deferred, 0u);
        return;
    }
    const size_t page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
    ASSERT_EQ(prepared.populated, kSpan);  // rounded up to a whole span
    ASSERT_GE(prepared.populated + prepared.deferred, kExpected);
    auto* const begin = static_cast<unsigned char*>(prepared.begin);
    EXPECT_EQ(resident_pages(begin, prepared.populated), prepared.populated / page);
    EXPECT_LT(resident_pages(begin + prepared.populated, prepared.deferred), prepared.deferred / page);
    EXPECT_TRUE(PopulateDeferredHeap(prepared));
    EXPECT_EQ(resident_pages(begin, prepared.populated + prepared.deferred),
              (prepared.populated + prepared.deferred) / page);
}

}  // namespace
}  // namespace platform
