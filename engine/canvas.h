#pragma once
#include "engine/component.h"
#include "engine/object_template.h"

namespace engine {

// The root of a piece of UI and the order it is drawn and hit in. A nested canvas without override
// sorting takes the order of the canvas above it; with it, its own.
class Canvas : public Behaviour, public Copyable {
public:
    int SortingOrder() const { return _sorting_order; }
    void SetSortingOrder(int order) { _sorting_order = order; }
    bool OverrideSorting() const { return _override_sorting; }
    void SetOverrideSorting(bool value) { _override_sorting = value; }
    bool IsRootCanvas() const;
    // The order this canvas's graphics are drawn and hit at.
    int EffectiveSortingOrder() const;

    Component& CopyTo(Object& target) const override;

private:
    int _sorting_order = 0;
    bool _override_sorting = false;
};

// Fades and gates a subtree: its alpha multiplies into the graphics below, and it can make the
// widgets below not interactable or let touches pass through them.
class CanvasGroup : public Component, public Copyable {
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

    Component& CopyTo(Object& target) const override;

private:
    float _alpha = 1.f;
    bool _interactable = true;
    bool _blocks_raycasts = true;
    bool _ignore_parent_groups = false;
};

// Lets a canvas's graphics take touches; switching it off makes the canvas deaf to input (the window
// manager does so for all windows during transitions). A canvas with no raycaster of its own takes
// touches as the canvas above it does.
class GraphicRaycaster : public Behaviour, public Copyable {
public:
    Component& CopyTo(Object& target) const override;
};

// The interactable flag the canvas groups above `object` allow (itself included).
bool GroupsAllowInteraction(const Object& object);
// The alpha the canvas groups above `object` (itself included) multiply to.
float GroupAlpha(const Object& object);

}  // namespace engine
