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

// dynamic_cast<T*>(component), its answer remembered per dynamic type. A walk over a big tree asks the
// same few types the same question thousands of times, and each failed cast walks the type's bases
// comparing names. Where a T lies in an object (or that there is none) depends only on the object's
// type and on where in it the Component is, so those two are the key, and the answer is the
// distance from the Component to its T. The memo is per thread, so nothing is shared.
//
// Type descriptions lie close together at addresses a few words apart, so their low bits repeat:
// the slot comes from a multiplicative hash of the whole address, and each type may sit in either of
// two neighbouring slots, so two types a tree mixes (a rect and an image on every node) that share a
// slot do not keep pushing each other out.
template <class T>
T* component_cast(Component* component) {
    static_assert(std::is_polymorphic_v<T> || std::is_base_of_v<T, Component>);
    if constexpr (std::is_base_of_v<T, Component>) {
        return component;
    } else {
        if (!component) return nullptr;
        struct Slot {
            const std::type_info* type;
            std::ptrdiff_t top;    // from the Component to the whole object
            std::ptrdiff_t delta;  // from the Component to its T, or kNotA
        };
        constexpr unsigned kSlotBits = 5;
        constexpr std::ptrdiff_t kNotA = PTRDIFF_MIN;
        thread_local Slot memo[std::size_t{1} << kSlotBits]{};
        const std::type_info* type = &typeid(*component);
        char* const at = reinterpret_cast<char*>(component);
        const std::ptrdiff_t top = static_cast<char*>(dynamic_cast<void*>(component)) - at;
        const std::size_t first = static_cast<std::size_t>(
            (reinterpret_cast<std::uintptr_t>(type) * 0x9E3779B97F4A7C15ull) >> (64 - kSlotBits));
        Slot& near = memo[first];
        Slot& next = memo[first ^ 1];
        const Slot* known = near.type == type && near.top == top   ? &near
                            : next.type == type && next.top == top ? &next
                                                                   : nullptr;
        if (known) return known->delta == kNotA ? nullptr : reinterpret_cast<T*>(at + known->delta);
        ++component_cast_misses;
        T* hit = dynamic_cast<T*>(component);
        // The newest answer takes the first slot and the one it displaces moves to the second.
        if (near.type) next = near;
        near = {type, top, hit ? reinterpret_cast<char*>(hit) - at : kNotA};
        return hit;
    }
}

}  // namespace engine::detail
