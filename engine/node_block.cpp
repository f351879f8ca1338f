#include "engine/node_block.h"

#include <algorithm>
#include <cstddef>
#include <new>

#if defined(QB_NODE_BLOCK_POISON)
#include <sanitizer/asan_interface.h>
#endif

namespace engine {

thread_local constinit node_memory::ScopeState* node_memory::detail::t_scope = nullptr;
thread_local constinit node_memory::Counts node_memory::detail::t_counts{};
thread_local constinit bool node_memory::detail::t_lists_in_block = false;

namespace {

constexpr std::size_t kAlign = alignof(std::max_align_t);
constexpr std::size_t round_up(std::size_t n) { return (n + kAlign - 1) / kAlign * kAlign; }

using node_memory::detail::Block;
using node_memory::detail::kBlockHead;
using node_memory::detail::PlaceHead;
using node_memory::detail::t_counts;
using node_memory::detail::t_scope;
static_assert(sizeof(PlaceHead) == kAlign && kBlockHead == round_up(sizeof(Block)));

using node_memory::detail::t_lists_in_block;

std::byte* storage(Block* block) { return reinterpret_cast<std::byte*>(block) + kBlockHead; }

// Under the address checker, bytes of a block that are not a live place read as freed memory, so a
// use after free inside a block is caught as it would be on the heap.
void forbid(void* at, std::size_t size) {
#if defined(QB_NODE_BLOCK_POISON)
    ASAN_POISON_MEMORY_REGION(at, size);
#else
    (void)at;
    (void)size;
#endif
}
void allow(void* at, std::size_t size) {
#if defined(QB_NODE_BLOCK_POISON)
    ASAN_UNPOISON_MEMORY_REGION(at, size);
#else
    (void)at;
    (void)size;
#endif
}

void release(Block* block) {
    allow(storage(block), block->size);
    block->~Block();
    ::operator delete(static_cast<void*>(block));
    ++t_counts.blocks_freed;
}

}  // namespace

static_assert(node_memory::PlaceSize(1) == sizeof(PlaceHead) + round_up(1) &&
              node_memory::PlaceSize(kAlign) == sizeof(PlaceHead) + round_up(kAlign) &&
              node_memory::PlaceSize(kAlign + 1) == sizeof(PlaceHead) + round_up(kAlign + 1));

void* node_memory::detail::allocate_list_on_heap(std::size_t size) {
    auto* head = static_cast<PlaceHead*>(::operator new(sizeof(PlaceHead) + size));
    head->block = nullptr;
    return head + 1;
}

node_memory::ListsInBlock::ListsInBlock() noexcept : _outer(t_lists_in_block) { t_lists_in_block = true; }
node_memory::ListsInBlock::~ListsInBlock() { t_lists_in_block = _outer; }

namespace {

// A scope's block is done with: what it did not hand out goes back to the scope's plan, and it is
// freed now if nothing lives in it, otherwise with its last place.
void close(node_memory::ScopeState& scope, Block* block) {
    block->open = false;
    scope.left += block->size - block->used;
    if (block->live == 0) release(block);
}

// The scope's block with room for `place` bytes: the current one, or a new one made from what is
// left of its plan; null once the plan cannot hold the place.
Block* block_for(node_memory::ScopeState& scope, std::size_t place) {
    auto* block = static_cast<Block*>(scope.block);
    if (block && block->size - block->used >= place) return block;
    if (block) {
        close(scope, block);
        scope.block = nullptr;
    }
    if (scope.left < place) return nullptr;
    const std::size_t size = std::max(place, std::min(scope.left, node_memory::kBlockBytes));
    scope.left -= size;
    block = new (::operator new(kBlockHead + size)) Block{};
    block->size = size;
    forbid(storage(block), size);
    ++t_counts.blocks_made;
    scope.block = block;
    return block;
}

}  // namespace

void* node_memory::detail::allocate_elsewhere(std::size_t size) {
    const std::size_t place = PlaceSize(size);
    if (Block* block = t_scope ? block_for(*t_scope, place) : nullptr) {
        auto* head = reinterpret_cast<PlaceHead*>(storage(block) + block->used);
        allow(head, sizeof(PlaceHead) + size);
        head->block = block;
        block->used += place;
        ++block->live;
        ++t_counts.block_places;
        return head + 1;
    }
    auto* head = static_cast<PlaceHead*>(::operator new(sizeof(PlaceHead) + size));
    head->block = nullptr;
    ++t_counts.heap_places;
    return head + 1;
}

void node_memory::Free(void* place, std::size_t size) noexcept {
    if (!place) return;
    PlaceHead* head = static_cast<PlaceHead*>(place) - 1;
    Block* block = head->block;
    if (!block) {
        ::operator delete(static_cast<void*>(head));
        return;
    }
    const std::size_t bytes = PlaceSize(size);
    forbid(head, bytes);
    --block->live;
    if (block->open) {
        // The last place handed out goes back to the open block (a copy that fails frees its newest
        // parts first), and an open block left empty starts again from its beginning.
        if (reinterpret_cast<std::byte*>(head) + bytes == storage(block) + block->used) block->used -= bytes;
        if (block->live == 0) block->used = 0;
    } else if (block->live == 0) {
        release(block);
    }
}

node_memory::Counts node_memory::ThreadCounts() noexcept { return t_counts; }

NodeBlockScope::NodeBlockScope(std::size_t bytes) {
    _state.left = round_up(bytes);
    _state.outer = t_scope;
    t_scope = &_state;
}

NodeBlockScope::~NodeBlockScope() {
    t_scope = _state.outer;
    if (auto* block = static_cast<Block*>(_state.block)) close(_state, block);
}

}  // namespace engine
