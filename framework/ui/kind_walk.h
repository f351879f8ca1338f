#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <typeinfo>
#include <vector>

#include "engine/component_cast.h"
#include "engine/object.h"

namespace vexa {

namespace kind_walk_detail {

inline constexpr std::ptrdiff_t kNotA = PTRDIFF_MIN;
inline constexpr unsigned kKindBits = 7;

// What a component type is to a walk for Ts: where each T part lies from its component part, or kNotA.
template <class... Ts>
struct Kind {
    const std::type_info* type = nullptr;
    std::ptrdiff_t top = 0;
    std::array<std::ptrdiff_t, sizeof...(Ts)> parts{};
};

// A type's answer never changes, so each is the engine's own cast, asked the first time the thread
// meets the type (at that place of its component part) and kept: a window's tree mixes a rect, an
// image, a text, a button and a few more, met on node after node and walk after walk, where a walk's
// own memory learnt them again each time.
template <class... Ts>
const Kind<Ts...>& kind_of(engine::Component& component) {
    static thread_local Kind<Ts...> kinds[std::size_t{1} << kKindBits]{};
    const std::type_info* type = &typeid(component);
    char* const at = reinterpret_cast<char*>(&component);
    const std::ptrdiff_t top = static_cast<char*>(dynamic_cast<void*>(&component)) - at;
    const auto key = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(type));
    Kind<Ts...>& kind = kinds[static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> (64 - kKindBits))];
    if (kind.type != type || kind.top != top) {
        auto delta = [at](void* part) { return part ? static_cast<char*>(part) - at : kNotA; };
        kind = {type, top, {delta(engine::detail::component_cast<Ts>(&component))...}};
    }
    return kind;
}

template <class... Ts, std::size_t... Is>
void collect(const engine::Object& node, std::index_sequence<Is...> places, std::vector<Ts*>&... outs) {
    for (int i = 0, count = node.ComponentCount(); i < count; ++i) {
        engine::Component& component = node.ComponentAt(i);
        if (component.IsDestroyed()) continue;
        const Kind<Ts...>& kind = kind_of<Ts...>(component);
        char* const at = reinterpret_cast<char*>(&component);
        ((kind.parts[Is] != kNotA ? outs.push_back(reinterpret_cast<Ts*>(at + kind.parts[Is])) : void()),
         ...);
    }
    for (int i = 0, count = node.ChildCount(); i < count; ++i)
        collect<Ts...>(*node.Child(i), places, outs...);
}

}  // namespace kind_walk_detail

// What root.CollectComponentsInChildren(true, outs...) appends, in one walk whose answer for each
// component type is kept for the thread: the walks over a window's tree as it is made, opened and
// translated are most of what binding its order and its texts costs.
template <class... Ts>
void CollectKindsInChildren(const engine::Object& root, std::vector<Ts*>&... outs) {
    kind_walk_detail::collect<Ts...>(root, std::index_sequence_for<Ts...>{}, outs...);
}

}  // namespace vexa
