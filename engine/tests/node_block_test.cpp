#include "engine/node_block.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/engine.h"
#include "engine/object.h"
#include "engine/ref.h"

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
                now.block_places - start.block_places, now.heap_places - start.heap_places,
                now.spare_tokens - start.spare_tokens};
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

class Watched : public Behaviour {};

// Handles to objects and components read as their targets exactly while the targets live, through
// seeded steps that make objects and parts, take, copy and drop handles, and destroy targets marked
// and freed at the frame's end, or at once, so that tokens expire and their places are made into the
// tokens of newer targets, at addresses the freed ones had. It fails when a spare's place is handed
// out twice: two live targets' tokens in one place.
TEST_F(NodeBlockTest, HandlesReadTheirTargetsExactlyWhileTheyLiveAsTokensAreRemade) {
    for (unsigned seed : {1u, 7u, 42u}) {
        SCOPED_TRACE(seed);
        const std::size_t spares_before = node_memory::ThreadCounts().spare_tokens;
        std::mt19937 random(seed);
        auto draw = [&random](int below) { return std::uniform_int_distribution<int>(0, below - 1)(random); };
        Engine engine;
        // Each object made has a number; an object lives until it is destroyed at once or the frame
        // after its mark ends. Addresses are reused, numbers are not.
        struct Made {
            Object* object;
            Watched* part;
            bool alive = true;
            bool marked = false;
        };
        std::vector<Made> made;
        struct Handle {
            Ref<Object> object;
            Ref<Watched> part;
            std::size_t target;
        };
        std::vector<Handle> handles;
        auto pick_alive = [&]() -> std::size_t {
            std::vector<std::size_t> alive;
            for (std::size_t i = 0; i < made.size(); ++i)
                if (made[i].alive && !made[i].marked) alive.push_back(i);
            return alive.empty() ? made.size()
                                 : alive[static_cast<std::size_t>(draw(static_cast<int>(alive.size())))];
        };
        for (int step = 0; step < 600; ++step) {
            SCOPED_TRACE(step);
            switch (draw(8)) {
                case 0:
                case 1: {
                    Object& object = engine.CreateObject("Made");
                    Watched* part = draw(2) == 0 ? &object.AddComponent<Watched>() : nullptr;
                    made.push_back({&object, part});
                    break;
                }
                case 2:
                case 3:
                    if (const std::size_t i = pick_alive(); i < made.size()) {
                        handles.push_back({Ref<Object>(made[i].object), Ref<Watched>(made[i].part), i});
                        if (draw(3) == 0) handles.push_back(handles.back());  // a copy of it
                    }
                    break;
                case 4:
                    // Either one handle goes, or every handle to a gone target, so that their tokens
                    // expire and later tokens are made in their places.
                    if (draw(2) == 0) {
                        if (!handles.empty())
                            handles.erase(handles.begin() + draw(static_cast<int>(handles.size())));
                    } else {
                        std::erase_if(handles,
                                      [&](const Handle& handle) { return !made[handle.target].alive; });
                    }
                    break;
                case 5:
                    if (const std::size_t i = pick_alive(); i < made.size()) {
                        if (draw(2) == 0) {
                            engine.Destroy(*made[i].object);
                            made[i].marked = true;
                        } else {
                            engine.DestroyImmediate(*made[i].object);
                            made[i].alive = false;
                        }
                    }
                    break;
                default:
                    engine.RunFrame(1.f / 60.f);
                    for (Made& m : made)
                        if (m.marked) m.alive = false;
                    break;
            }
            for (const Handle& handle : handles) {
                const Made& target = made[handle.target];
                ASSERT_EQ(handle.object.Get(), target.alive ? target.object : nullptr);
                if (target.part) {
                    ASSERT_EQ(handle.part.Get(), target.alive ? target.part : nullptr);
                }
            }
        }
        EXPECT_GE(node_memory::ThreadCounts().spare_tokens - spares_before, 30u)
            << "tokens were made from expired ones' places";
    }
}

// A token made on one thread may expire on another, which keeps its place, and a thread's spares go
// back to the heap when it ends (the address checker's leak check would find them otherwise).
TEST_F(NodeBlockTest, TokensMadeOnOneThreadExpireOnAnother) {
    std::vector<LifeToken> made;
    std::size_t worker_spares = 0;
    std::thread worker([&] {
        for (int i = 0; i < 300; ++i) made.push_back(node_memory::NewLifeToken());
        std::vector<LifeToken> own;
        for (int i = 0; i < 300; ++i) own.push_back(node_memory::NewLifeToken());
        own.clear();  // the worker's spares, given back as it ends
        for (int i = 0; i < 100; ++i) own.push_back(node_memory::NewLifeToken());
        worker_spares = node_memory::ThreadCounts().spare_tokens;
    });
    worker.join();
    EXPECT_EQ(worker_spares, 100u);
    std::vector<std::weak_ptr<const bool>> watched(made.begin(), made.end());
    made.clear();  // expired here: this thread keeps their places
    for (const auto& token : watched) EXPECT_TRUE(token.expired());
    watched.clear();
    std::vector<LifeToken> again;
    for (int i = 0; i < 300; ++i) again.push_back(node_memory::NewLifeToken());
    EXPECT_EQ(Since().spare_tokens, 300u);
    for (const auto& token : again) EXPECT_TRUE(token && *token);
}

}  // namespace
}  // namespace engine
