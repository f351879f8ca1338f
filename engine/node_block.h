#pragma once
#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#define QB_NODE_BLOCK_POISON 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QB_NODE_BLOCK_POISON 1
#endif
#endif
#if defined(QB_NODE_BLOCK_POISON)
#include <sanitizer/asan_interface.h>
#endif

namespace engine {

// Where objects and components live. A copy of a template or of a subtree knows how many bytes its
// nodes take before it makes them, so it opens one block for them all (NodeBlockScope), and every
// object and component made on this thread while the scope stands takes its place there instead of
// an allocation of its own. Each place is freed on its own, whenever its owner frees it (a node of
// the copy destroyed alone, a component removed): the block counts its live places and goes back
// to the heap with the last of them once its scope has ended. Places that do not fit, and those made
// outside a scope, come from the heap as usual.
namespace node_memory {

// Room for one object or component: from the open block when it fits, otherwise from the heap.
inline void* Allocate(std::size_t size);
// Frees what Allocate answered for `size` bytes, wherever it lies.
void Free(void* place, std::size_t size) noexcept;
// The bytes Allocate takes in a block for a thing of `size` bytes, for a caller sizing its block: a
// head of one alignment unit and the thing rounded up to whole units. Inline, since a copy sizes its
// block by adding one per node, list and component.
constexpr std::size_t PlaceSize(std::size_t size) noexcept {
    constexpr std::size_t align = alignof(std::max_align_t);
    return align + (size + align - 1) / align * align;
}

// Room for an object's list of children or components: from the open block only while a
// ListsInBlock stands (a copy reserving the lists it knows the size of), otherwise from the heap, so
// that a list growing later never ties a long-lived object to a copy's block. Freed by Free.
inline void* AllocateList(std::size_t size);
class ListsInBlock {
public:
    ListsInBlock() noexcept;
    ListsInBlock(const ListsInBlock&) = delete;
    ListsInBlock& operator=(const ListsInBlock&) = delete;
    ~ListsInBlock();

private:
    bool _outer;
};

// The allocator of an object's lists (see AllocateList).
template <class T>
struct ListAllocator {
    using value_type = T;
    ListAllocator() noexcept = default;
    template <class U>
    ListAllocator(const ListAllocator<U>&) noexcept {}
    T* allocate(std::size_t n) { return static_cast<T*>(AllocateList(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { Free(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const ListAllocator<U>&) const noexcept {
        return true;
    }
};

// What this thread's blocks have done, for tests and benchmarks.
struct Counts {
    std::size_t blocks_made = 0;   // blocks taken from the heap
    std::size_t blocks_freed = 0;  // blocks given back
    std::size_t block_places = 0;  // places handed out from blocks
    std::size_t heap_places = 0;   // objects and components taken from the heap, in a scope or not
};
Counts ThreadCounts() noexcept;

// A copy's plan is spread over blocks of at most this many bytes: below the heap's threshold for
// large blocks, so blocks come from and go back to the heap's own free memory instead of fresh pages
// mapped for each copy and unmapped when it goes.
inline constexpr std::size_t kBlockBytes = 64 * 1024;

// A scope's state: the block it takes places from, and the bytes of its plan not yet in a block.
struct ScopeState {
    void* block = nullptr;
    std::size_t left = 0;
    ScopeState* outer = nullptr;
};

namespace detail {
// A block's head, before its storage.
struct Block {
    std::size_t live = 0;  // places handed out and not freed
    std::size_t used = 0;  // bytes of the storage handed out, from its start
    std::size_t size = 0;  // bytes of storage
    bool open = true;      // its scope still stands
};
inline constexpr std::size_t kBlockHead =
    (sizeof(Block) + alignof(std::max_align_t) - 1) / alignof(std::max_align_t) * alignof(std::max_align_t);
// Before every place: the block it lies in, or null for one of its own from the heap. A whole
// alignment unit, so the place after it is aligned as the heap's would be.
struct alignas(std::max_align_t) PlaceHead {
    Block* block;
};
// This thread's innermost scope, and its counts (ThreadCounts).
extern thread_local constinit ScopeState* t_scope;
extern thread_local constinit Counts t_counts;
// Whether a ListsInBlock stands on this thread.
extern thread_local constinit bool t_lists_in_block;
// Allocate when the open block has no room for the place, or there is none.
void* allocate_elsewhere(std::size_t size);
// A list's place of its own from the heap.
void* allocate_list_on_heap(std::size_t size);
}  // namespace detail

// The place in the open block is taken here, where the caller makes the object: a copy takes one
// for every node, list and component it makes, and a call for each cost more than the place itself.
// Under the address checker the place is marked usable, as the call would mark it.
inline void* Allocate(std::size_t size) {
    const std::size_t place = PlaceSize(size);
    if (ScopeState* scope = detail::t_scope)
        if (auto* block = static_cast<detail::Block*>(scope->block);
            block && block->size - block->used >= place) {
            auto* head = reinterpret_cast<detail::PlaceHead*>(reinterpret_cast<std::byte*>(block) +
                                                              detail::kBlockHead + block->used);
#if defined(QB_NODE_BLOCK_POISON)
            ASAN_UNPOISON_MEMORY_REGION(head, sizeof(detail::PlaceHead) + size);
#endif
            head->block = block;
            block->used += place;
            ++block->live;
            ++detail::t_counts.block_places;
            return head + 1;
        }
    return detail::allocate_elsewhere(size);
}

inline void* AllocateList(std::size_t size) {
    return detail::t_lists_in_block ? Allocate(size) : detail::allocate_list_on_heap(size);
}

}  // namespace node_memory

// Opens blocks for `bytes` of this thread's objects and components until it ends, each made when the
// one before is full (kBlockBytes at most); scopes nest, and the innermost is used; one of 0 bytes
// opens none, and what is made in it comes from the heap, as does what is made once its plan is
// used up. A block's places are freed on one thread at a time, as the objects they hold are used.
class NodeBlockScope {
public:
    explicit NodeBlockScope(std::size_t bytes);
    NodeBlockScope(const NodeBlockScope&) = delete;
    NodeBlockScope& operator=(const NodeBlockScope&) = delete;
    ~NodeBlockScope();

private:
    node_memory::ScopeState _state;
};

}  // namespace engine
