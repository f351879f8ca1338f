#include "engine/canvas.h"

#include <algorithm>

#include "engine/object.h"

namespace engine {

namespace {
Canvas* parent_canvas(const Object& object) {
    for (Object* node = object.Parent(); node; node = node->Parent())
        if (auto* canvas = node->GetComponent<Canvas>()) return canvas;
    return nullptr;
}
}  // namespace

bool Canvas::IsRootCanvas() const { return parent_canvas(GetObject()) == nullptr; }

int Canvas::EffectiveSortingOrder() const {
    const Canvas* canvas = this;
    while (!canvas->_override_sorting) {
        const Canvas* above = parent_canvas(canvas->GetObject());
        if (!above) break;
        canvas = above;
    }
    return canvas->_sorting_order;
}

Component& Canvas::CopyTo(Object& target) const {
    auto& copy = target.AddComponent<Canvas>();
    copy._sorting_order = _sorting_order;
    copy._override_sorting = _override_sorting;
    return copy;
}

void CanvasGroup::SetAlpha(float alpha) { _alpha = std::clamp(alpha, 0.f, 1.f); }

Component& CanvasGroup::CopyTo(Object& target) const {
    auto& copy = target.AddComponent<CanvasGroup>();
    copy._alpha = _alpha;
    copy._interactable = _interactable;
    copy._blocks_raycasts = _blocks_raycasts;
    copy._ignore_parent_groups = _ignore_parent_groups;
    return copy;
}

Component& GraphicRaycaster::CopyTo(Object& target) const { return target.AddComponent<GraphicRaycaster>(); }

bool GroupsAllowInteraction(const Object& object) {
    for (const Object* node = &object; node; node = node->Parent())
        if (auto* group = node->GetComponent<CanvasGroup>()) {
            if (!group->Interactable()) return false;
            if (group->IgnoreParentGroups()) break;
        }
    return true;
}

float GroupAlpha(const Object& object) {
    float alpha = 1.f;
    for (const Object* node = &object; node; node = node->Parent())
        if (auto* group = node->GetComponent<CanvasGroup>()) {
            alpha *= group->Alpha();
            if (group->IgnoreParentGroups()) break;
        }
    return alpha;
}

}  // namespace engine
