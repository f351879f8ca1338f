#include "framework/ui/sorting_order_tracker.h"

#include <cstddef>
#include <cstdint>
#include <typeinfo>

#include "engine/canvas.h"
#include "engine/component_cast.h"
#include "engine/object.h"
#include "engine/particle_effect.h"

namespace vexa {

namespace {

constexpr std::ptrdiff_t kNotA = PTRDIFF_MIN;

// What a type is to the walk: where its renderer part and its canvas part lie from its component
// part, or kNotA for none. A type's answer never changes, so each is the engine's own cast, asked
// the first time the thread meets the type (and that place of its component part) and kept: a
// window's tree mixes a rect, an image, a text, a button and a few more, met on node after node and
// walk after walk.
struct Kind {
    const std::type_info* type = nullptr;
    std::ptrdiff_t top = 0;
    std::ptrdiff_t renderer = kNotA;
    std::ptrdiff_t canvas = kNotA;
};

constexpr unsigned kKindBits = 7;
thread_local Kind kinds[std::size_t{1} << kKindBits]{};

const Kind& kind_of(engine::Component& component) {
    const std::type_info* type = &typeid(component);
    char* const at = reinterpret_cast<char*>(&component);
    const std::ptrdiff_t top = static_cast<char*>(dynamic_cast<void*>(&component)) - at;
    const auto key = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(type));
    Kind& kind = kinds[static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> (64 - kKindBits))];
    if (kind.type != type || kind.top != top) {
        auto delta = [at](void* part) { return part ? static_cast<char*>(part) - at : kNotA; };
        kind = {type, top, delta(engine::detail::component_cast<engine::ParticleEffect>(&component)),
                delta(engine::detail::component_cast<engine::Canvas>(&component))};
    }
    return kind;
}

void collect_sorted(const engine::Object& node, std::vector<engine::ParticleEffect*>& renderers,
                    std::vector<engine::Canvas*>& canvases) {
    for (int i = 0, count = node.ComponentCount(); i < count; ++i) {
        engine::Component& component = node.ComponentAt(i);
        if (component.IsDestroyed()) continue;
        const Kind& kind = kind_of(component);
        char* const at = reinterpret_cast<char*>(&component);
        if (kind.renderer != kNotA)
            renderers.push_back(reinterpret_cast<engine::ParticleEffect*>(at + kind.renderer));
        if (kind.canvas != kNotA) canvases.push_back(reinterpret_cast<engine::Canvas*>(at + kind.canvas));
    }
    for (int i = 0, count = node.ChildCount(); i < count; ++i)
        collect_sorted(*node.Child(i), renderers, canvases);
}

}  // namespace

void CollectSortedInChildren(const engine::Object& root, std::vector<engine::ParticleEffect*>& renderers,
                             std::vector<engine::Canvas*>& canvases) {
    collect_sorted(root, renderers, canvases);
}

void SortingOrderTracker::look_up() {
    if (_looked_up) return;
    _looked_up = true;
    _renderer = GetObject().GetComponent<engine::ParticleEffect>();
    if (!_renderer) _canvas = GetObject().GetComponent<engine::Canvas>();
}

void SortingOrderTracker::BindSortingOrder(int order) {
    if (order == LastBindingSortingOrder) return;
    look_up();
    if (engine::ParticleEffect* renderer = _renderer.Get())
        renderer->SetSortingOrder(renderer->SortingOrder() + order - LastBindingSortingOrder);
    else if (engine::Canvas* canvas = _canvas.Get())
        canvas->SetSortingOrder(order);
    LastBindingSortingOrder = order;
}

}  // namespace vexa
