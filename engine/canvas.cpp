/*
 * Answers sorting, interaction and alpha questions by walking up the parent chain on each call,
 * with nothing cached, so a changed flag or parent counts at the next call.
 */
#include "engine/canvas.h"

#include <algorithm>

#include "engine/object.h"

namespace engine {

namespace {
Canvas* parent_canvas(const Object& object) {
    // Starts at the parent, so a canvas never finds itself and the climb in EffectiveSortingOrder
    // ends.
    for (Object* node = object.Parent(); node; node = node->Parent())
        if (auto* canvas = node->GetComponent<Canvas>()) return canvas;
    return nullptr;
}
}  // namespace

bool Canvas::IsRootCanvas() const { return parent_canvas(GetObject()) == nullptr; }

int Canvas::EffectiveSortingOrder() const {
    const Canvas* canvas = this;
    // A plain canvas under an overriding one of order 7 answers 7, whatever its own order.
    while (!canvas->_override_sorting) {
        const Canvas* above = parent_canvas(canvas->GetObject());
        if (!above) break;
        canvas = above;
    }
    return canvas->_sorting_order;
}

void CanvasGroup::SetAlpha(float alpha) { _alpha = std::clamp(alpha, 0.f, 1.f); }

bool GroupsAllowInteraction(const Object& object) {
    for (const Object* node = &object; node; node = node->Parent())
        if (auto* group = node->GetComponent<CanvasGroup>()) {
            if (!group->Interactable()) return false;
            // Tested after the group's own flag, which therefore still counts.
            if (group->IgnoreParentGroups()) break;
        }
    return true;
}

float GroupAlpha(const Object& object) {
    float alpha = 1.f;
    for (const Object* node = &object; node; node = node->Parent())
        if (auto* group = node->GetComponent<CanvasGroup>()) {
            // Nested alphas of 0.5 and 0.5 give 0.25.
            alpha *= group->Alpha();
            if (group->IgnoreParentGroups()) break;
        }
    return alpha;
}

}  // namespace engine
