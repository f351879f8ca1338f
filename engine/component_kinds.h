#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <typeinfo>
#include <vector>

#include "engine/component.h"
#include "engine/component_cast.h"

namespace engine {

// Which of Ts a component is, and where each T lies in it, for a walk that asks every component it
// meets about the same few kinds at once. The answer depends only on the component's dynamic type
// and on where in it the Component sits, so it is worked out once for each type the table meets and
// kept for good: a window's or a tap's walk meets a hundred or so types, node after node and walk
// after walk, and component_cast's shared memory, which keeps one answer per kind, lets them push
// each other out. Keep one table per thread: it is never shared.
template <class... Ts>
class ComponentKinds {
public:
    // Distances within one object, which are far below this.
    static constexpr std::int32_t kNotA = INT32_MIN;
    // For each T, the distance from the Component to its T part, or kNotA.
    using Parts = std::array<std::int32_t, sizeof...(Ts)>;

    const Parts& Of(Component& component) {
        const std::type_info* type = &typeid(component);
        const auto top = static_cast<std::int32_t>(static_cast<char*>(dynamic_cast<void*>(&component)) -
                                                   reinterpret_cast<char*>(&component));
        if (!_slots.empty())
            for (std::size_t slot = first_slot(type, _slots.size());;
                 slot = (slot + 1) & (_slots.size() - 1)) {
                const Slot& kept = _slots[slot];
                if (kept.type == type && kept.top == top) return kept.parts;
                if (!kept.type) break;
            }
        if ((_kept + 1) * 4 > _slots.size() * 3) grow();
        ++_kept;
        Slot& slot = free_slot_for(type);
        slot = {type, top, {delta_of<Ts>(component)...}};
        return slot.parts;
    }

    // The part `delta` (one of Of's answers) leads to, or null where the component is not one.
    template <class T>
    static T* Part(Component& component, std::int32_t delta) {
        return delta == kNotA ? nullptr : reinterpret_cast<T*>(reinterpret_cast<char*>(&component) + delta);
    }

private:
    struct Slot {
        const std::type_info* type = nullptr;  // null in a free slot
        std::int32_t top = 0;                  // where the Component lies in the whole object
        Parts parts{};
    };
    // The table doubles when three quarters full, so a probe always ends at a free slot.
    static constexpr std::size_t kFirstSlots = 256;

    template <class T>
    static std::int32_t delta_of(Component& component) {
        T* part = detail::component_cast<T>(&component);
        return part ? static_cast<std::int32_t>(reinterpret_cast<char*>(part) -
                                                reinterpret_cast<char*>(&component))
                    : kNotA;
    }
    static std::size_t first_slot(const std::type_info* type, std::size_t slots) {
        const auto key = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(type));
        // The high bits of a multiplicative hash: descriptions lie a few words apart.
        return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 32) & (slots - 1);
    }
    Slot& free_slot_for(const std::type_info* type) {
        std::size_t slot = first_slot(type, _slots.size());
        while (_slots[slot].type) slot = (slot + 1) & (_slots.size() - 1);
        return _slots[slot];
    }
    void grow() {
        std::vector<Slot> kept = std::move(_slots);
        _slots.assign(kept.empty() ? kFirstSlots : kept.size() * 2, Slot{});
        for (const Slot& slot : kept)
            if (slot.type) free_slot_for(slot.type) = slot;
    }

    std::vector<Slot> _slots;  // made at the first question
    std::size_t _kept = 0;
};

}  // namespace engine
