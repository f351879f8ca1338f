#include "engine/node_block.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace engine {
namespace {

using node_memory::Allocate;
using node_memory::Free;
using node_memory::PlaceSize;

// What the thread's blocks did since the fixture began.
class NodeBlockTest : public ::testing::Test {
protected:
    node_memory::Counts Since() const {
        const node_memory::Counts now = node_memory::ThreadCounts();
        return {now.blocks_made - start.blocks_made, now.blocks_freed - start.blocks_freed,
                now.block_places - start.block_places, now.heap_places - start.heap_places};
    }
    const node_memory::Counts start = node_memory::ThreadCounts();
};

bool aligned(const void* p) { return reinterpret_cast<std::uintptr_t>(p) % alignof(std::max_align_t) == 0; }

// Places of a block are handed out in turn, aligned, never overlapping, and the block goes back to
// the heap exactly when its scope has ended and the last of its places is freed, in whatever order
// they are freed.
TEST_F(NodeBlockTest, ABlockLivesUntilItsScopeAndItsLastPlaceAreGone) {
    const std::vector<std::vector<int>> orders = {{0, 1, 2, 3}, {3, 2, 1, 0}, {2, 0, 3, 1}, {1, 3, 0, 2}};
    const std::size_t sizes[] = {1, 24, 200, 17};
    for (const auto& order : orders) {
        SCOPED_TRACE(::testing::PrintToString(order));
        const node_memory::Counts before = Since();
        std::vector<void*> places;
        {
            std::size_t bytes = 0;
            for (std::size_t size : sizes) bytes += PlaceSize(size);
            NodeBlockScope scope(bytes);
            for (std::size_t i = 0; i < 4; ++i) {
                places.push_back(Allocate(sizes[i]));
                ASSERT_TRUE(aligned(places.back()));
                std::memset(places.back(), static_cast<int>(i + 1), sizes[i]);
            }
            // One block made; each place starts where the one before it ends.
            for (std::size_t i = 1; i < 4; ++i)
                EXPECT_EQ(static_cast<char*>(places[i]),
                          static_cast<char*>(places[i - 1]) + PlaceSize(sizes[i - 1]));
        }
        // What each place held is whole: none was written over by another.
        for (std::size_t i = 0; i < 4; ++i)
            for (std::size_t b = 0; b < sizes[i]; ++b)
                ASSERT_EQ(static_cast<char*>(places[i])[b], static_cast<char>(i + 1));
        EXPECT_EQ(Since().blocks_made - before.blocks_made, 1u);
        EXPECT_EQ(Since().block_places - before.block_places, 4u);
        EXPECT_EQ(Since().heap_places - before.heap_places, 0u);
        for (std::size_t k = 0; k < order.size(); ++k) {
            EXPECT_EQ(Since().blocks_freed - before.blocks_freed, 0u) << "freed before its last place";
            Free(places[static_cast<std::size_t>(order[k])], sizes[order[k]]);
        }
        EXPECT_EQ(Since().blocks_freed - before.blocks_freed, 1u);
    }
}

// A block is made when the scope's first place is taken, so a scope that places nothing costs
// nothing; places freed before the scope ends leave the block to the scope's end.
TEST_F(NodeBlockTest, ABlockIsMadeAtTheFirstPlaceAndFreedWhenItsScopeAndPlacesAreGone) {
    { NodeBlockScope scope(PlaceSize(64)); }
    EXPECT_EQ(Since().blocks_made, 0u);
    {
        NodeBlockScope scope(2 * PlaceSize(64));
        Free(Allocate(64), 64);
        Free(Allocate(64), 64);
        EXPECT_EQ(Since().blocks_made, 1u);
        EXPECT_EQ(Since().blocks_freed, 0u);
    }
    EXPECT_EQ(Since().blocks_freed, 1u);
}

// A plan larger than one block is spread over blocks of at most kBlockBytes, the room a block could
// not use going on to the next, and each block is freed with its own last place.
TEST_F(NodeBlockTest, ALargePlanSpreadsOverBlocksFreedOneByOne) {
    struct Case {
        std::size_t size;
        std::size_t count;
        std::size_t blocks;
    };
    // 40000 bytes: one place a block (the second does not fit in what the first leaves). 200 bytes:
    // 303 places fill a block, and the fourth holds the 91 left.
    for (const Case c : {Case{40000, 3, 3}, Case{200, 1000, 4}}) {
        SCOPED_TRACE(c.size);
        const node_memory::Counts before = Since();
        std::vector<void*> places;
        {
            NodeBlockScope scope(c.count * PlaceSize(c.size));
            for (std::size_t i = 0; i < c.count; ++i) places.push_back(Allocate(c.size));
        }
        EXPECT_EQ(Since().blocks_made - before.blocks_made, c.blocks);
        EXPECT_EQ(Since().block_places - before.block_places, c.count);
        EXPECT_EQ(Since().heap_places - before.heap_places, 0u);
        // Freed from the middle outwards: no block goes before its last place does.
        for (std::size_t k = 0; k < places.size(); ++k) {
            Free(places[(places.size() / 2 + k) % places.size()], c.size);
            const std::size_t freed = Since().blocks_freed - before.blocks_freed;
            if (c.count == c.blocks) {
                EXPECT_EQ(freed, k + 1);  // one place a block: each place frees its block
            } else if (k + 1 < places.size()) {
                EXPECT_LT(freed, c.blocks);
            }
        }
        EXPECT_EQ(Since().blocks_freed - before.blocks_freed, c.blocks);
    }
}

// What does not fit in the block, and what is made outside any scope or in an empty one, comes from
// the heap and is freed there.
TEST_F(NodeBlockTest, WhatDoesNotFitComesFromTheHeap) {
    struct Case {
        const char* name;
        std::size_t block_bytes;
        std::vector<std::size_t> sizes;
        std::size_t in_block;
    };
    const Case cases[] = {
        {"no scope", 0, {8, 8}, 0},
        {"exactly full", 2 * PlaceSize(40), {40, 40, 40}, 2},
        {"too small for the first", PlaceSize(10), {100, 10}, 1},
        {"one byte over", PlaceSize(48), {49}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const node_memory::Counts before = Since();
        std::vector<void*> places;
        {
            std::unique_ptr<NodeBlockScope> scope;
            if (c.block_bytes > 0) scope = std::make_unique<NodeBlockScope>(c.block_bytes);
            for (std::size_t size : c.sizes) {
                places.push_back(Allocate(size));
                EXPECT_TRUE(aligned(places.back()));
                std::memset(places.back(), 0x5A, size);
            }
        }
        EXPECT_EQ(Since().block_places - before.block_places, c.in_block);
        EXPECT_EQ(Since().heap_places - before.heap_places, c.sizes.size() - c.in_block);
        for (std::size_t i = 0; i < places.size(); ++i) Free(places[i], c.sizes[i]);
        EXPECT_EQ(Since().blocks_freed - before.blocks_freed, Since().blocks_made - before.blocks_made);
    }
}

// The innermost scope is used; the outer one takes over again when it ends, and an empty scope hides
// the outer block (what is made in it was not counted in the outer one's size).
TEST_F(NodeBlockTest, ScopesNest) {
    NodeBlockScope outer(4 * PlaceSize(16));
    void* a = Allocate(16);
    void* inner_place = nullptr;
    void* hidden = nullptr;
    {
        NodeBlockScope inner(PlaceSize(16));
        inner_place = Allocate(16);
        {
            NodeBlockScope empty(0);
            hidden = Allocate(16);
        }
    }
    void* b = Allocate(16);
    EXPECT_EQ(static_cast<char*>(b), static_cast<char*>(a) + PlaceSize(16));  // the outer block again
    EXPECT_EQ(Since().blocks_made, 2u);
    EXPECT_EQ(Since().block_places, 3u);
    EXPECT_EQ(Since().heap_places, 1u);
    for (void* p : {a, inner_place, hidden, b}) Free(p, 16);
    EXPECT_EQ(Since().blocks_freed, 1u);  // the inner one; the outer's scope still stands
}

// In an open block, the newest place freed is handed out again, and a block left empty starts over,
// so a copy that fails half-way and frees its parts does not use the block up.
TEST_F(NodeBlockTest, AnOpenBlockReusesWhatIsFreedFromItsEnd) {
    NodeBlockScope scope(3 * PlaceSize(32));
    void* first = Allocate(32);
    void* second = Allocate(32);
    Free(second, 32);
    EXPECT_EQ(Allocate(32), second);
    Free(first, 32);  // not the newest: its room stays taken
    void* third = Allocate(32);
    EXPECT_EQ(static_cast<char*>(third), static_cast<char*>(second) + PlaceSize(32));
    Free(second, 32);
    Free(third, 32);  // the block is empty now
    EXPECT_EQ(Allocate(32), first);
    EXPECT_EQ(Since().heap_places, 0u);
    Free(first, 32);
}

// An object's lists are placed in the block only while a copy reserves them; a list that grows at
// any other time comes from the heap even inside a scope, so it never ties its object to the block.
TEST_F(NodeBlockTest, ListsUseTheBlockOnlyWhenAskedTo) {
    using Children = std::vector<int, node_memory::ListAllocator<int>>;
    NodeBlockScope scope(PlaceSize(4 * sizeof(int)));
    Children reserved;
    {
        const node_memory::ListsInBlock in_block;
        reserved.reserve(4);
    }
    Children grown;
    grown.push_back(1);
    EXPECT_EQ(Since().block_places, 1u);
    for (int i = 0; i < 4; ++i) reserved.push_back(i);
    EXPECT_EQ(Since().block_places, 1u);  // within what was reserved
    reserved.push_back(4);                // grown past it: moved to the heap, its block place freed
    EXPECT_EQ(Since().block_places, 1u);
    EXPECT_EQ(reserved, (Children{0, 1, 2, 3, 4}));
    EXPECT_EQ(grown, (Children{1}));
    // The freed place was the block's newest, so it is handed out again.
    const node_memory::ListsInBlock in_block;
    Children again;
    again.reserve(4);
    EXPECT_EQ(Since().block_places, 2u);
}

}  // namespace
}  // namespace engine
