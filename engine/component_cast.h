#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <typeinfo>

#include "engine/component.h"

namespace engine::detail {

// dynamic_cast<T*>(component), its answer remembered per dynamic type. A walk over a big tree asks the
// same few types the same question thousands of times, and each failed cast walks the type's bases
// comparing names. Where a T lies in an object (or that there is none) depends only on the object's
// type and on where in it the Component is, so those two are the key, and the answer is the
// distance from the Component to its T. The memo is per thread, so nothing is shared.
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
        constexpr std::size_t kSlots = 16;
        constexpr std::ptrdiff_t kNotA = PTRDIFF_MIN;
        thread_local Slot memo[kSlots]{};
        const std::type_info* type = &typeid(*component);
        char* const at = reinterpret_cast<char*>(component);
        const std::ptrdiff_t top = static_cast<char*>(dynamic_cast<void*>(component)) - at;
        Slot& slot = memo[(reinterpret_cast<std::uintptr_t>(type) >> 4) % kSlots];
        if (slot.type != type || slot.top != top) {
            T* hit = dynamic_cast<T*>(component);
            slot = {type, top, hit ? reinterpret_cast<char*>(hit) - at : kNotA};
            return hit;
        }
        return slot.delta == kNotA ? nullptr : reinterpret_cast<T*>(at + slot.delta);
    }
}

}  // namespace engine::detail
