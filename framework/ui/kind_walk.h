#pragma once
#include <cstddef>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/component_kinds.h"
#include "engine/object.h"

namespace engine {
class Canvas;
class ParticleEffect;
}  // namespace engine

namespace vexa {

class LocalizeTextLabel;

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

// The kinds whose presence each subtree's note keeps (Object::KindNote): those a window's walks look
// for as it is made, opened and translated.
template <class T>
inline constexpr bool kNoted = std::is_same_v<T, engine::ParticleEffect> ||
                               std::is_same_v<T, engine::Canvas> || std::is_same_v<T, LocalizeTextLabel>;
template <class T, class... Ts>
inline constexpr std::size_t kTimes = (std::size_t{0} + ... + (std::is_same_v<T, Ts> ? 1 : 0));
template <class... Ts>
inline constexpr bool kAllNoted = ((kNoted<Ts> && kTimes<Ts, Ts...> == 1) && ...);

// The list among outs that takes T, or null.
template <class T, class... Ts>
std::vector<T*>* list_of(std::vector<Ts*>&... outs) {
    std::vector<T*>* found = nullptr;
    (
        [&] {
            if constexpr (std::is_same_v<T, Ts>) found = &outs;
        }(),
        ...);
    return found;
}

// The walk for the noted kinds, each list null when not asked for: it passes over every subtree whose
// note still holds and says it has none of the kinds asked for, and writes the notes of the rest.
void collect_noted(const engine::Object& root, std::vector<engine::ParticleEffect*>* renderers,
                   std::vector<engine::Canvas*>* canvases, std::vector<LocalizeTextLabel*>* labels);

}  // namespace kind_walk_detail

// What root.CollectComponentsInChildren(true, outs...) appends, in one walk whose answer for each
// component type is kept for the thread: the walks over a window's tree as it is made, opened and
// translated are most of what binding its order and its texts costs. Most of those walks find
// nothing, over subtrees that nothing has changed since the walk before: for renderers, canvases and
// localised labels the walk passes over them (kind_walk.cpp).
// Writes the notes of root's subtrees that do not hold, as a noted walk would, and finds nothing: a
// copy of a subtree whose note holds carries it (engine/object_template.cpp), so a pool's kept copy
// noted before it is copied spares each copy's first walks the subtrees that hold none of their kinds.
void NoteKindsBelow(const engine::Object& root);

template <class... Ts>
void CollectKindsInChildren(const engine::Object& root, std::vector<Ts*>&... outs) {
    if constexpr (kind_walk_detail::kAllNoted<Ts...>) {
        kind_walk_detail::collect_noted(root, kind_walk_detail::list_of<engine::ParticleEffect>(outs...),
                                        kind_walk_detail::list_of<engine::Canvas>(outs...),
                                        kind_walk_detail::list_of<LocalizeTextLabel>(outs...));
    } else {
        kind_walk_detail::collect<Ts...>(root, kind_walk_detail::kinds<Ts...>(),
                                         std::index_sequence_for<Ts...>{}, outs...);
    }
}

}  // namespace vexa
