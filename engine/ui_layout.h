#pragma once
#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/component.h"
#include "engine/component_fields.h"
#include "engine/math.h"

namespace engine {

class RectTransform;
class LayoutRunner;

// Where children sit in the free space of a layout group, read row by row from the top.
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};
// Parses "upper_left" … "lower_right"; empty for anything else.
std::optional<TextAnchor> TextAnchorFromName(std::string_view name);
// Templates name it; a name that is none of them is reported and changes nothing.
template <>
struct TemplateValue<TextAnchor> {
    static std::optional<TextAnchor> Read(const TemplateProperties& p, std::string_view key);
};

// Space kept free inside a layout group's rect, in pixels.
struct Padding {
    float left = 0.f, right = 0.f, top = 0.f, bottom = 0.f;
    friend bool operator==(Padding, Padding) = default;
};

// A component that sizes its own rect or places its children's during a layout pass. Axis 0 is the
// width, axis 1 the height; a pass sets every width of the tree before any height, since heights
// (wrapped text, flexible grids) may depend on widths.
class LayoutController : public Behaviour {
public:
    ~LayoutController() override;
    void Awake() override;

    // What this component asks of its own rect along an axis; negative when it has no say.
    virtual float MinSize(int /*axis*/) const { return -1.f; }
    virtual float PreferredSize(int /*axis*/) const { return -1.f; }
    virtual float FlexibleSize(int /*axis*/) const { return -1.f; }
    // Applies the layout along one axis.
    virtual void SetLayout(int axis) = 0;
    // Self controllers size their own rect and run before the groups on the same node.
    virtual bool IsSelfController() const { return false; }
    // The inputs a layout depends on, so the end-of-frame pass lays out only what changed. They are
    // read from the node's subtree and the size its node is given from above alone, each of them
    // something whose change stamps the node (Object::LayoutInputsChanged): the pass does not ask
    // a controller with no stamp since its last run whose size from above is the same.
    virtual void AppendInputs(std::vector<double>& out) const = 0;

protected:
    RectTransform* rect() const;
    // Writes a setting the layout reads, telling the node when it differs (floats bit for bit).
    template <class T>
    void set(T& field, const T& value) {
        if (same_bits(field, value)) return;
        field = value;
        settings_changed();
    }

private:
    friend class LayoutRunner;
    template <class T>
    static bool same_bits(const T& a, const T& b) {
        static_assert(std::has_unique_object_representations_v<T> || std::is_floating_point_v<T> ||
                      std::is_same_v<T, Vector2> || std::is_same_v<T, Padding>);
        return std::memcmp(&a, &b, sizeof(T)) == 0;
    }
    void settings_changed();

    // The runner's number for the state of every rect's size (LayoutRunner::sizes_now) in which the
    // kept size below was last worked out or found again (0: none). First, so that it takes the room
    // a behaviour leaves at its end and the controller grows by nothing.
    std::uint32_t _kept_sizes = 0;
    LayoutRunner* _runner = nullptr;  // the engine's, which outlives every component
    // The layout round whose tree the runner's kept inputs of this controller are (0: none kept yet),
    // and the size its node was given from above then, which no change above stamps here.
    std::uint64_t _kept_round = 0;
    Vector2 _kept_size{};
};

// Places the active children that have a rect; the common part of the grid and the rows.
class LayoutGroup : public LayoutController {
public:
    Padding GetPadding() const { return _padding; }
    void SetPadding(Padding padding) { set(_padding, padding); }
    TextAnchor ChildAlignment() const { return _child_alignment; }
    void SetChildAlignment(TextAnchor alignment) { set(_child_alignment, alignment); }

    // The children it lays out: active, with a rect, in sibling order.
    std::vector<RectTransform*> LayoutChildren() const;
    void AppendInputs(std::vector<double>& out) const override;

    static void VisitFields(FieldVisitor<LayoutGroup> auto& v) {
        v.Field(&LayoutGroup::_padding, &LayoutGroup::read_padding);
        v.Field("child_alignment", &LayoutGroup::_child_alignment);
    }

protected:
    float padding_along(int axis) const;  // both sides together
    float padding_start(int axis) const;  // left, or top
    float alignment_along(int axis) const;
    // Where content of that size (padding left out) starts, measured from the left or top edge.
    float start_offset(int axis, float content_size) const;

    Padding _padding;
    TextAnchor _child_alignment = TextAnchor::UpperLeft;

private:
    // "padding": [left, right, top, bottom].
    static void read_padding(LayoutGroup& group, const TemplateProperties& p);
};

// Children in one row (horizontal) or one column (vertical), in sibling order, with spacing between.
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float Spacing() const { return _spacing; }
    void SetSpacing(float spacing) { set(_spacing, spacing); }
    // With control on, the group sets children's sizes from their preferred sizes; off, children
    // keep the sizes they have and are only placed.
    bool ChildControlWidth() const { return _control[0]; }
    bool ChildControlHeight() const { return _control[1]; }
    void SetChildControlWidth(bool value) { set(_control[0], value); }
    void SetChildControlHeight(bool value) { set(_control[1], value); }
    // Children share the space left over along that axis.
    bool ChildForceExpandWidth() const { return _expand[0]; }
    bool ChildForceExpandHeight() const { return _expand[1]; }
    void SetChildForceExpandWidth(bool value) { set(_expand[0], value); }
    void SetChildForceExpandHeight(bool value) { set(_expand[1], value); }

    float MinSize(int axis) const override { return totals(axis).min; }
    float PreferredSize(int axis) const override { return totals(axis).preferred; }
    float FlexibleSize(int axis) const override { return totals(axis).flexible; }
    void SetLayout(int axis) override;
    void AppendInputs(std::vector<double>& out) const override;

    static void VisitFields(FieldVisitor<HorizontalOrVerticalLayoutGroup> auto& v) {
        using Row = HorizontalOrVerticalLayoutGroup;
        InheritFields<LayoutGroup>(v);
        v.Field("spacing", &Row::_spacing);
        v.State(&Row::_control);
        v.State(&Row::_expand);
        v.Property("child_control_width", &Row::SetChildControlWidth);
        v.Property("child_control_height", &Row::SetChildControlHeight);
        v.Property("child_force_expand_width", &Row::SetChildForceExpandWidth);
        v.Property("child_force_expand_height", &Row::SetChildForceExpandHeight);
    }

protected:
    explicit HorizontalOrVerticalLayoutGroup(bool vertical) : _vertical(vertical) {}

private:
    struct Sizes {
        float min = 0.f, preferred = 0.f, flexible = 0.f;
    };
    Sizes child_sizes(const RectTransform& child, int axis) const;
    Sizes totals(int axis) const;
    bool across(int axis) const { return _vertical != (axis == 1); }

    bool _vertical;  // made so: not copied
    float _spacing = 0.f;
    std::array<bool, 2> _control = {false, false};
    std::array<bool, 2> _expand = {false, false};
};

// Children side by side from the left.
class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(false) {}
    static void VisitFields(FieldVisitor<HorizontalLayoutGroup> auto& v) {
        InheritFields<HorizontalOrVerticalLayoutGroup>(v);
    }
};

// Children one below the other from the top.
class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(true) {}
    static void VisitFields(FieldVisitor<VerticalLayoutGroup> auto& v) {
        InheritFields<HorizontalOrVerticalLayoutGroup>(v);
    }
};

// Children in cells of one size, filled row by row (or column by column) from a start corner.
class GridLayoutGroup : public LayoutGroup {
public:
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };
    enum class Axis { Horizontal, Vertical };

    Vector2 CellSize() const { return _cell_size; }
    void SetCellSize(Vector2 size) { set(_cell_size, size); }
    Vector2 Spacing() const { return _spacing; }
    void SetSpacing(Vector2 spacing) { set(_spacing, spacing); }
    Constraint GetConstraint() const { return _constraint; }
    void SetConstraint(Constraint constraint) { set(_constraint, constraint); }
    // Columns (or rows) for the fixed constraints; at least 1.
    int ConstraintCount() const { return _constraint_count; }
    void SetConstraintCount(int count) { set(_constraint_count, count < 1 ? 1 : count); }
    TextAnchor StartCorner() const { return _start_corner; }  // one of the four corners
    void SetStartCorner(TextAnchor corner);
    Axis StartAxis() const { return _start_axis; }
    void SetStartAxis(Axis axis) { set(_start_axis, axis); }

    float MinSize(int axis) const override;
    float PreferredSize(int axis) const override;
    void SetLayout(int axis) override;
    void AppendInputs(std::vector<double>& out) const override;

    static void VisitFields(FieldVisitor<GridLayoutGroup> auto& v) {
        InheritFields<LayoutGroup>(v);
        v.Field("cell_size", &GridLayoutGroup::_cell_size);
        v.Field("spacing", &GridLayoutGroup::_spacing);
        v.Field("constraint", &GridLayoutGroup::_constraint);
        v.Field("constraint_count", &GridLayoutGroup::_constraint_count,
                &GridLayoutGroup::SetConstraintCount);
        v.Field("start_corner", &GridLayoutGroup::_start_corner, &GridLayoutGroup::SetStartCorner);
        v.Field("start_axis", &GridLayoutGroup::_start_axis);
    }

private:
    // Columns and rows the cells are laid out in for `count` children.
    void cell_counts(int count, int& columns, int& rows) const;

    Vector2 _cell_size{100.f, 100.f};
    Vector2 _spacing{0.f, 0.f};
    Constraint _constraint = Constraint::Flexible;
    int _constraint_count = 2;
    TextAnchor _start_corner = TextAnchor::UpperLeft;
    Axis _start_axis = Axis::Horizontal;
};

// Sizes its own rect to the minimum or preferred size of what is on it (a layout group's content,
// a text's height, an image's sprite), so a scroll view's content grows with its items.
class ContentSizeFitter : public LayoutController {
public:
    enum class FitMode { Unconstrained, MinSize, PreferredSize };

    FitMode HorizontalFit() const { return _fit[0]; }
    FitMode VerticalFit() const { return _fit[1]; }
    void SetHorizontalFit(FitMode mode) { set(_fit[0], mode); }
    void SetVerticalFit(FitMode mode) { set(_fit[1], mode); }

    void SetLayout(int axis) override;
    bool IsSelfController() const override { return true; }
    void AppendInputs(std::vector<double>& out) const override;

    static void VisitFields(FieldVisitor<ContentSizeFitter> auto& v) {
        v.State(&ContentSizeFitter::_fit);
        v.Property("horizontal_fit", &ContentSizeFitter::SetHorizontalFit);
        v.Property("vertical_fit", &ContentSizeFitter::SetVerticalFit);
    }

private:
    std::array<FitMode, 2> _fit = {FitMode::Unconstrained, FitMode::Unconstrained};
};

// Parses "flexible", "fixed_column_count", "fixed_row_count".
std::optional<GridLayoutGroup::Constraint> GridConstraintFromName(std::string_view name);
// Parses "horizontal", "vertical".
std::optional<GridLayoutGroup::Axis> GridAxisFromName(std::string_view name);
// Parses "unconstrained", "min_size", "preferred_size".
std::optional<ContentSizeFitter::FitMode> FitModeFromName(std::string_view name);

// Templates name them; a name that is none of them is reported and changes nothing.
template <>
struct TemplateValue<GridLayoutGroup::Constraint> {
    static std::optional<GridLayoutGroup::Constraint> Read(const TemplateProperties& p, std::string_view key);
};
template <>
struct TemplateValue<GridLayoutGroup::Axis> {
    static std::optional<GridLayoutGroup::Axis> Read(const TemplateProperties& p, std::string_view key);
};
template <>
struct TemplateValue<ContentSizeFitter::FitMode> {
    static std::optional<ContentSizeFitter::FitMode> Read(const TemplateProperties& p, std::string_view key);
};

// What a node asks of its rect along an axis, from the layout group, text and image on it (the
// largest of their answers); 0 when nothing on it has a say. The preferred size is never below the
// minimum.
float LayoutMinSize(const Object& node, int axis);
float LayoutPreferredSize(const Object& node, int axis);
float LayoutFlexibleSize(const Object& node, int axis);

// Lays out the subtree of `rect` now: content-size fitters and layout groups on it and on every
// active node below, parents before children, all widths before heights.
void RebuildLayoutNow(RectTransform& rect);
// Lays out everything of the engine whose layout inputs changed since it was last laid out (the
// engine does this every frame after the animations and the tweens, before the end-of-frame waits).
void ForceUpdateCanvases(Engine& engine);

}  // namespace engine
