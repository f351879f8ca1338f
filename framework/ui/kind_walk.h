#pragma once
#include <cstddef>
#include <utility>
#include <vector>

#include "engine/component_kinds.h"
#include "engine/object.h"

namespace vexa {

namespace kind_walk_detail {

// A window's tree mixes a rect, an image, a text, a button and a few more, met on node after node and
// walk after walk: each type's answer is kept for the thread.
template <class... Ts>
engine::ComponentKinds<Ts...>& kinds() {
    static thread_local engine::ComponentKinds<Ts...> kept;
    return kept;
}

template <class... Ts, std::size_t... Is>
void collect(const engine::Object& node, engine::ComponentKinds<Ts...>& kinds,
             std::index_sequence<Is...> places, std::vector<Ts*>&... outs) {
    for (int i = 0, count = node.ComponentCount(); i < count; ++i) {
        engine::Component& component = node.ComponentAt(i);
        if (component.IsDestroyed()) continue;
        const auto& at = kinds.Of(component);
        (
            [&] {
                if (Ts* part = engine::ComponentKinds<Ts...>::template Part<Ts>(component, at[Is]))
                    outs.push_back(part);
            }(),
            ...);
    }
    for (int i = 0, count = node.ChildCount(); i < count; ++i)
        collect<Ts...>(*node.Child(i), kinds, places, outs...);
}

}  // namespace kind_walk_detail

// What root.CollectComponentsInChildren(true, outs...) appends, in one walk whose answer for each
// component type is kept for the thread: the walks over a window's tree as it is made, opened and
// translated are most of what binding its order and its texts costs.
template <class... Ts>
void CollectKindsInChildren(const engine::Object& root, std::vector<Ts*>&... outs) {
    kind_walk_detail::collect<Ts...>(root, kind_walk_detail::kinds<Ts...>(), std::index_sequence_for<Ts...>{},
                                     outs...);
}

}  // namespace vexa
