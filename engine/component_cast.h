#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <typeinfo>

#include "engine/component.h"

namespace engine::detail {

// The casts on this thread that were not answered from memory (each asks the language once), for
// tests that see a walk over many components of a few types stays answered from memory.
inline thread_local std::uint64_t component_cast_misses = 0;

// One remembered answer: where a T (`target`) lies in an object of dynamic type `type` whose
// Component sits `top` bytes into it, as the distance from the Component, or kNotA.
struct ComponentCastSlot {
    const std::type_info* type;
    const void* target;
    std::ptrdiff_t top;
    std::ptrdiff_t delta;
};
inline constexpr unsigned kComponentCastSlotBits = 7;
// The slots a key may sit in: a bucket of neighbours, the newest answer first.
inline constexpr unsigned kComponentCastBucketBits = 3;
// One table for every T, so that a thread's memory for it stays the same however many types are
// asked about: each thread's static thread memory is made (and touched) when the thread starts.
inline thread_local ComponentCastSlot component_cast_memo[std::size_t{1} << kComponentCastSlotBits]{};
// One address per T, to tell the targets apart (not const, so never merged with another).
template <class T>
inline char component_cast_target = 0;

// dynamic_cast<T*>(component), its answer remembered per dynamic type. A walk over a big tree asks the
// same few types the same question thousands of times, and each failed cast walks the type's bases
// comparing names. Where a T lies in an object (or that there is none) depends only on the object's
// type and on where in it the Component is, so those two are the key, and the answer is the
// distance from the Component to its T. The memo is per thread, so nothing is shared.
//
// Type descriptions lie close together at addresses a few words apart, so their low bits repeat:
// the bucket comes from a multiplicative hash of both whole addresses, and each answer may sit in any
// of its bucket's eight slots, the one used last first, so the few types a tree mixes (a rect and an
// image on every node), asked about as a few targets, are all kept however their descriptions happen
// to lie in memory: with two slots a bucket, three of a walk's dozen answers sharing one (a few runs in
// a hundred, by where the program was loaded) kept pushing each other out.
template <class T>
T* component_cast(Component* component) {
    static_assert(std::is_polymorphic_v<T> || std::is_base_of_v<T, Component>);
    if constexpr (std::is_base_of_v<T, Component>) {
        return component;
    } else {
        if (!component) return nullptr;
        constexpr std::ptrdiff_t kNotA = PTRDIFF_MIN;
        const std::type_info* type = &typeid(*component);
        const void* target = &component_cast_target<T>;
        char* const at = reinterpret_cast<char*>(component);
        const std::ptrdiff_t top = static_cast<char*>(dynamic_cast<void*>(component)) - at;
        const std::uint64_t key = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(type)) ^
                                  (static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(target)) << 1);
        constexpr unsigned kBucketSlots = 1u << kComponentCastBucketBits;
        const auto bucket = static_cast<std::size_t>(
            (key * 0x9E3779B97F4A7C15ull) >> (64 - kComponentCastSlotBits + kComponentCastBucketBits));
        ComponentCastSlot* const slots = component_cast_memo + bucket * kBucketSlots;
        for (unsigned i = 0; i < kBucketSlots && slots[i].type; ++i) {
            if (slots[i].type != type || slots[i].target != target || slots[i].top != top) continue;
            // The answer used last goes first, so a bucket drops only what was not used for longest.
            const ComponentCastSlot found = slots[i];
            for (; i > 0; --i) slots[i] = slots[i - 1];
            slots[0] = found;
            return found.delta == kNotA ? nullptr : reinterpret_cast<T*>(at + found.delta);
        }
        ++component_cast_misses;
        T* hit = dynamic_cast<T*>(component);
        // The newest answer takes the first slot and the others move down one, the oldest dropping out.
        for (unsigned i = kBucketSlots - 1; i > 0; --i) slots[i] = slots[i - 1];
        slots[0] = {type, target, top, hit ? reinterpret_cast<char*>(hit) - at : kNotA};
        return hit;
    }
}

// A walk's own short memory of casts to T, in front of component_cast: a walk over a tree meets the
// same few types on node after node, and a handful of answers kept beside the walk are found sooner
// than the thread's table, with no hash to work out. Kept answers are those of component_cast, so the
// answer is always the language's own. For one walk only: it lives on the walk's stack.
template <class T>
class ComponentCastCache {
public:
    T* operator()(Component* component) {
        if constexpr (std::is_base_of_v<T, Component>) {
            return component;
        } else {
            if (!component) return nullptr;
            const std::type_info* type = &typeid(*component);
            char* const at = reinterpret_cast<char*>(component);
            const std::ptrdiff_t top = static_cast<char*>(dynamic_cast<void*>(component)) - at;
            for (const Entry& entry : _entries)
                if (entry.type == type && entry.top == top)
                    return entry.delta == kNotA ? nullptr : reinterpret_cast<T*>(at + entry.delta);
            T* hit = component_cast<T>(component);
            _entries[_next] = {type, top, hit ? reinterpret_cast<char*>(hit) - at : kNotA};
            _next = (_next + 1) % kEntries;
            return hit;
        }
    }

private:
    static constexpr std::ptrdiff_t kNotA = PTRDIFF_MIN;
    // A window's tree mixes a rect, an image, a text, a button and a few more: enough for those.
    static constexpr unsigned kEntries = 6;
    struct Entry {
        const std::type_info* type = nullptr;
        std::ptrdiff_t top = 0;
        std::ptrdiff_t delta = kNotA;
    };
    Entry _entries[kEntries]{};
    unsigned _next = 0;
};

}  // namespace engine::detail
