#pragma once
#include "engine/component.h"
#include "engine/component_fields.h"

namespace engine {

// The root of a piece of UI and the order it is drawn and hit in. A nested canvas without override
// sorting takes the order of the canvas above it; with it, its own.
class Canvas : public Behaviour {
public:
    int SortingOrder() const { return _sorting_order; }
    void SetSortingOrder(int order) { _sorting_order = order; }
    bool OverrideSorting() const { return _override_sorting; }
    void SetOverrideSorting(bool value) { _override_sorting = value; }
    bool IsRootCanvas() const;
    // The order this canvas's graphics are drawn and hit at.
    int EffectiveSortingOrder() const;

    static void VisitFields(FieldVisitor<Canvas> auto& v) {
        v.Field("sorting_order", &Canvas::_sorting_order);
        v.Field("override_sorting", &Canvas::_override_sorting);
    }

private:
    int _sorting_order = 0;
    bool _override_sorting = false;
};

// Fades and gates a subtree: its alpha multiplies into the graphics below, and it can make the
// widgets below not interactable or let touches pass through them.
class CanvasGroup : public Component {
public:
    float Alpha() const { return _alpha; }
    void SetAlpha(float alpha);  // clamped to 0..1
    bool Interactable() const { return _interactable; }
    void SetInteractable(bool value) { _interactable = value; }
    bool BlocksRaycasts() const { return _blocks_raycasts; }
    void SetBlocksRaycasts(bool value) { _blocks_raycasts = value; }
    // Groups above this one then have no say over its subtree.
    bool IgnoreParentGroups() const { return _ignore_parent_groups; }
    void SetIgnoreParentGroups(bool value) { _ignore_parent_groups = value; }

    static void VisitFields(FieldVisitor<CanvasGroup> auto& v) {
        v.Field("alpha", &CanvasGroup::_alpha, &CanvasGroup::SetAlpha);
        v.Field("interactable", &CanvasGroup::_interactable);
        v.Field("blocks_raycasts", &CanvasGroup::_blocks_raycasts);
        v.Field("ignore_parent_groups", &CanvasGroup::_ignore_parent_groups);
    }

private:
    float _alpha = 1.f;
    bool _interactable = true;
    bool _blocks_raycasts = true;
    bool _ignore_parent_groups = false;
};

// Lets a canvas's graphics take touches; switching it off makes the canvas deaf to input (the window
// manager does so for all windows during transitions). A canvas with no raycaster of its own takes
// touches as the canvas above it does.
class GraphicRaycaster : public Behaviour {
public:
    static void VisitFields(FieldVisitor<GraphicRaycaster> auto&) {}
};

// The interactable flag the canvas groups above `object` allow (itself included).
bool GroupsAllowInteraction(const Object& object);
// The alpha the canvas groups above `object` (itself included) multiply to.
float GroupAlpha(const Object& object);

}  // namespace engine
