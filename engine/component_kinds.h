#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <typeinfo>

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

    // Of's answer with a bit for each T the component is (bit i for the i-th of Ts): most components
    // of a walk are none of the few kinds asked, and one test passes them by.
    struct Answer {
        Parts parts;
        std::uint32_t is;
    };

    const Parts& Of(Component& component) { return Find(component).parts; }

    const Answer& Find(Component& component) {
        const std::type_info* type = &typeid(component);
        const auto top = static_cast<std::int32_t>(static_cast<char*>(dynamic_cast<void*>(&component)) -
                                                   reinterpret_cast<char*>(&component));
        if (Slot* slots = _slots.get())
            for (std::size_t slot = first_slot(type, _mask);; slot = (slot + 1) & _mask) {
                const Slot& kept = slots[slot];
                if (kept.type == type && kept.top == top) return kept.answer;
                if (!kept.type) break;
            }
        return learn(component, type, top);
    }

    // The part `delta` (one of Of's answers) leads to, or null where the component is not one.
    template <class T>
    static T* Part(Component& component, std::int32_t delta) {
        return delta == kNotA ? nullptr : reinterpret_cast<T*>(reinterpret_cast<char*>(&component) + delta);
    }

private:
    static_assert(sizeof...(Ts) <= 32, "one bit of Answer::is for each kind");
    struct Slot {
        const std::type_info* type = nullptr;  // null in a free slot
        std::int32_t top = 0;                  // where the Component lies in the whole object
        Answer answer{};
    };
    // The table doubles when three quarters full, so a probe always ends at a free slot.
    static constexpr std::size_t kFirstSlots = 256;

    // A type not met before, out of line: the walks' loops then keep the table in their registers.
    [[gnu::noinline]] const Answer& learn(Component& component, const std::type_info* type,
                                          std::int32_t top) {
        if (!_slots || (_kept + 1) * 4 > (_mask + 1) * 3) grow();
        ++_kept;
        Slot& slot = free_slot_for(type);
        slot = {type, top, {{delta_of<Ts>(component)...}, 0}};
        for (std::size_t i = 0; i < sizeof...(Ts); ++i)
            if (slot.answer.parts[i] != kNotA) slot.answer.is |= std::uint32_t{1} << i;
        return slot.answer;
    }
    template <class T>
    static std::int32_t delta_of(Component& component) {
        T* part = detail::component_cast<T>(&component);
        return part ? static_cast<std::int32_t>(reinterpret_cast<char*>(part) -
                                                reinterpret_cast<char*>(&component))
                    : kNotA;
    }
    static std::size_t first_slot(const std::type_info* type, std::size_t mask) {
        const auto key = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(type));
        // The high bits of a multiplicative hash: descriptions lie a few words apart.
        return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 32) & mask;
    }
    Slot& free_slot_for(const std::type_info* type) {
        std::size_t slot = first_slot(type, _mask);
        while (_slots[slot].type) slot = (slot + 1) & _mask;
        return _slots[slot];
    }
    void grow() {
        const std::size_t old_size = _slots ? _mask + 1 : 0;
        std::unique_ptr<Slot[]> kept = std::move(_slots);
        const std::size_t size = old_size == 0 ? kFirstSlots : old_size * 2;
        _slots = std::make_unique<Slot[]>(size);
        _mask = size - 1;
        for (std::size_t i = 0; i < old_size; ++i)
            if (kept[i].type) free_slot_for(kept[i].type) = kept[i];
    }

    // A table and its size less one, not a vector: a walk asks it about every component it meets,
    // and a vector's size would be worked out from its ends at each question.
    std::unique_ptr<Slot[]> _slots;  // made at the first question
    std::size_t _mask = 0;
    std::size_t _kept = 0;
};

}  // namespace engine
