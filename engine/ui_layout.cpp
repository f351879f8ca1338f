#include "engine/ui_layout.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/engine.h"
#include "engine/layout_runner.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/rect_transform.h"
#include "engine/resource.h"
#include "engine/ui_image.h"
#include "engine/ui_text.h"

namespace engine {

namespace {

float& along(Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }
float along(const Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }

bool is_live(const LayoutController& controller) {
    return !controller.IsDestroyed() && controller.IsActiveAndEnabled();
}

LayoutGroup* live_group(const Object& node) {
    auto* group = node.GetComponent<LayoutGroup>();
    return group && is_live(*group) ? group : nullptr;
}

ContentSizeFitter* live_fitter(const Object& node) {
    auto* fitter = node.GetComponent<ContentSizeFitter>();
    return fitter && is_live(*fitter) ? fitter : nullptr;
}

// The top of a chain of layout groups: a group's size can depend on its children's, so a change
// below is laid out from there.
Object& layout_root(Object& node) {
    Object* root = &node;
    while (Object* parent = root->Parent()) {
        if (!live_group(*parent) || !parent->GetComponent<RectTransform>()) break;
        root = parent;
    }
    return *root;
}

// What laying out does at one node.
void control_node(Object& node, int axis) {
    if (node.GetComponent<RectTransform>()) {
        if (auto* fitter = live_fitter(node)) fitter->SetLayout(axis);
        if (auto* group = live_group(node)) group->SetLayout(axis);
    }
}

// Parents before children: a group places its children inside the size it has itself been given.
void control(Object& node, int axis) {
    if (!node.ActiveSelf() || node.IsDestroyed()) return;
    control_node(node, axis);
    for (int i = 0; i < node.ChildCount(); ++i) control(*node.Child(i), axis);
}

// Puts the child at `pos` from the parent's left or top edge with that size along the axis,
// anchoring it to that edge.
void set_child_along(RectTransform& child, int axis, float pos, float size) {
    Vector2 anchor_min = child.AnchorMin(), anchor_max = child.AnchorMax();
    along(anchor_min, axis) = along(anchor_max, axis) = axis == 0 ? 0.f : 1.f;
    child.SetAnchorMin(anchor_min);
    child.SetAnchorMax(anchor_max);
    Vector2 size_delta = child.SizeDelta();
    along(size_delta, axis) = size;
    child.SetSizeDelta(size_delta);
    Vector2 position = child.AnchoredPosition();
    const Vector2 pivot = child.Pivot();
    along(position, axis) = axis == 0 ? pos + size * pivot.x : -pos - size * (1.f - pivot.y);
    child.SetAnchoredPosition(position);
}

// The same keeping the child's size.
void place_child_along(RectTransform& child, int axis, float pos) {
    set_child_along(child, axis, pos, along(child.Size(), axis));
}

void append_pointer(std::vector<double>& out, const void* p) {
    // Addresses fit a double's mantissa on the platforms we build for; only equality matters here.
    out.push_back(static_cast<double>(std::bit_cast<std::uintptr_t>(p)));
}

void append_rect(std::vector<double>& out, const RectTransform& rect) {
    const Vector2 size = rect.Size();
    out.insert(out.end(), {size.x, size.y, rect.Pivot().x, rect.Pivot().y});
}

// Unlike std::clamp, defined when the bounds cross (a child larger than the room): the lower wins.
float clamp_low_first(float value, float low, float high) {
    if (value < low) return low;
    return value > high ? high : value;
}

float anchor_factor(TextAnchor anchor, int axis) {
    const int index = static_cast<int>(anchor);
    return axis == 0 ? static_cast<float>(index % 3) * 0.5f : static_cast<float>(index / 3) * 0.5f;
}

}  // namespace

void LayoutRunner::Join(LayoutController& controller) {
    controller._notice_listeners |= Behaviour::kLayoutRunner;
    // Awake as the controller's last notice left it: one joining from Awake is woken by its first OnEnable.
    const std::uint64_t order = ++_joined;
    ++_changes;
    _controllers.push_back({&controller, controller._enable_notified, order});
    if (controller._enable_notified) _awake.push_back({order, &controller});
}

void LayoutRunner::Leave(LayoutController& controller) {
    ++_changes;
    std::erase_if(_controllers, [&](const Entry& e) { return e.controller == &controller; });
    std::erase_if(_awake, [&](const Awake& a) { return a.controller == &controller; });
    _inputs.erase(&controller);
}

void LayoutRunner::set_awake(const Behaviour& owner, bool awake) {
    // From the back: a notice comes most often for a controller that has just joined, as its copy is
    // switched on.
    for (auto entry = _controllers.rbegin(); entry != _controllers.rend(); ++entry)
        if (static_cast<const Behaviour*>(entry->controller) == &owner) {
            if (entry->awake == awake) return;
            entry->awake = awake;
            ++_changes;
            const auto at =
                std::lower_bound(_awake.begin(), _awake.end(), entry->order,
                                 [](const Awake& a, std::uint64_t order) { return a.order < order; });
            if (awake)
                _awake.insert(at, {entry->order, entry->controller});
            else
                _awake.erase(at);
            return;
        }
}

void LayoutRunner::Run() {
    if (_controllers.empty()) return;
    if (_quiet_round != 0 && still_quiet()) {
        ++_passed_over;
        CloseLayoutRound();
        return;
    }
    _quiet_round = 0;
    // The lists are the runner's own, kept from frame to frame, so a frame allocates none; a walk
    // begun inside this one works in lists of its own. Handing the lists out and back each frame
    // cost more than most frames' whole walk.
    if (_walking) {
        Walk walk;
        run(walk);
        return;
    }
    struct Walking {
        bool& flag;
        explicit Walking(bool& f) : flag(f) { flag = true; }
        ~Walking() { flag = false; }
    } walking(_walking);
    _quiet_round = run(_walk);
    _quiet_changes = _changes;
}

bool LayoutRunner::still_quiet() const {
    if (_changes != _quiet_changes) return false;
    if (_awake.empty()) return true;
    Engine& engine = _awake.front().controller->GetEngine();
    const Screen& screen = engine.GetScreen();
    return engine.LastLayoutStamp() <= _quiet_round && RectSizeChanges() == _size_changes_seen &&
           screen.width == _screen_width_seen && screen.height == _screen_height_seen;
}

namespace {
// What a controller's inputs take from above its node: its own rect's size, or the screen's, which
// the children of a node without a rect are sized in.
Vector2 size_from_above(const LayoutController& controller) {
    if (const auto* own = controller.GetObject().GetComponent<RectTransform>()) return own->Size();
    const Screen& screen = controller.GetEngine().GetScreen();
    return {static_cast<float>(screen.width), static_cast<float>(screen.height)};
}
}  // namespace

// A controller's inputs are worked out from its node's subtree and the size that node is given from
// above alone: with no stamp on its node since the round its inputs were kept in, and that size as it
// was then, they are what was kept.
bool LayoutRunner::unchanged(LayoutController& controller, std::uint32_t sizes) {
    if (controller._kept_round == 0 || controller.GetObject().LayoutChangedIn() > controller._kept_round)
        return false;
    // Most frames change no rect's size: the size from above is then the one last found, and the walk
    // need not look its rect up and ask it.
    if (controller._kept_sizes == sizes) return true;
    if (std::bit_cast<std::uint64_t>(size_from_above(controller)) !=
        std::bit_cast<std::uint64_t>(controller._kept_size))
        return false;
    controller._kept_sizes = sizes;
    return true;
}

std::uint32_t LayoutRunner::keep(LayoutController& controller, std::uint64_t round, const Screen& screen) {
    controller._kept_round = round;
    controller._kept_size = size_from_above(controller);
    return controller._kept_sizes = sizes_now(screen);
}

std::uint32_t LayoutRunner::sizes_now(const Screen& screen) {
    const std::uint64_t changes = RectSizeChanges();
    if (changes == _size_changes_seen && screen.width == _screen_width_seen &&
        screen.height == _screen_height_seen)
        return _sizes;
    _size_changes_seen = changes;
    _screen_width_seen = screen.width;
    _screen_height_seen = screen.height;
    if (++_sizes == 0) {
        // The numbers went round: no controller may keep one that is given out again.
        for (Entry& entry : _controllers) entry.controller->_kept_sizes = 0;
        _sizes = 1;
    }
    return _sizes;
}

std::uint64_t LayoutRunner::run(Walk& walk) {
    // Walk a copy: laying out must not be disturbed by a controller that is made or freed meanwhile.
    // Only those told they are enabled can be live; laying out switches nothing on or off.
    std::vector<LayoutController*>& controllers = walk.controllers;
    std::vector<Object*>& roots = walk.roots;
    std::vector<double>& inputs = walk.inputs;
    controllers.clear();
    for (const Awake& awake : _awake) controllers.push_back(awake.controller);
    roots.clear();
    if (controllers.empty()) {
        const std::uint64_t round = LayoutRound();
        CloseLayoutRound();
        return round;
    }
    // Every controller here is this runner's engine's. The number of the sizes' state is taken again
    // after whatever works inputs out, so a controller is noted only with the state it was checked in.
    const Screen& screen = controllers.front()->GetEngine().GetScreen();
    std::uint32_t sizes = sizes_now(screen);
    // Nothing changes the tree while the inputs are read: what is kept now holds for this round,
    // which is closed before anything is laid out.
    const std::uint64_t round = LayoutRound();
    bool asked = false;
    for (LayoutController* controller : controllers) {
        if (!is_live(*controller) || unchanged(*controller, sizes)) continue;
        asked = true;
        inputs.clear();
        controller->AppendInputs(inputs);
        sizes = sizes_now(screen);
        auto found = _inputs.find(controller);
        if (found != _inputs.end() && found->second == inputs) {
            sizes = keep(*controller, round, screen);
            continue;
        }
        Object* root = &layout_root(controller->GetObject());
        if (std::find(roots.begin(), roots.end(), root) == roots.end()) roots.push_back(root);
    }
    CloseLayoutRound();
    if (roots.empty()) return asked ? 0 : round;
    // A root inside another's subtree is laid out with it.
    auto inside_another = [&roots](Object* node) {
        for (Object* above = node->Parent(); above; above = above->Parent())
            if (std::find(roots.begin(), roots.end(), above) != roots.end()) return true;
        return false;
    };
    std::vector<Object*> outer;
    for (Object* root : roots)
        if (!inside_another(root)) outer.push_back(root);
    for (Object* root : outer)
        if (root->GetComponent<RectTransform>()) rebuild(*root, walk);
    // The inputs after layout: what it set (a fitted size) is not a change to lay out again. What it
    // set is stamped in this round, closed once the inputs are kept.
    const std::uint64_t laid_out = LayoutRound();
    sizes = sizes_now(screen);
    for (LayoutController* controller : controllers) {
        if (!is_live(*controller)) continue;
        if (!unchanged(*controller, sizes)) {
            inputs.clear();
            controller->AppendInputs(inputs);
            _inputs[controller] = inputs;
        }
        sizes = keep(*controller, laid_out, screen);
    }
    CloseLayoutRound();
    return 0;
}

void LayoutRunner::Rebuild(RectTransform& root) {
    Walk walk;
    rebuild(root.GetObject(), walk);
}

// Every fitter and group is a controller, and each joined the runner when it was added, so the nodes
// where the plain pass does anything are among those of the live controllers that it reaches: those
// with every node from theirs up to `root` switched on and not marked. Laying out switches nothing on
// or off and moves no node, so they are found once for both axes, and visited in the plain pass's
// order, which is that of their child places from `root`.
void LayoutRunner::rebuild(Object& root, Walk& walk) {
    std::vector<Walk::Holder>& holders = walk.holders;
    std::vector<int>& places = walk.places;
    holders.clear();
    places.clear();
    if (!root.ActiveSelf() || root.IsDestroyed()) return;
    for (const Entry& entry : _controllers) {
        if (!is_live(*entry.controller)) continue;
        Object& node = entry.controller->GetObject();
        Object* at = &node;
        while (at && at != &root && at->ActiveSelf() && !at->IsDestroyed()) at = at->Parent();
        if (at != &root) continue;
        const int first = static_cast<int>(places.size());
        for (Object* below = &node; below != &root; below = below->Parent())
            places.push_back(below->SiblingIndex());
        std::reverse(places.begin() + first, places.end());
        holders.push_back({&node, first, static_cast<int>(places.size()) - first});
    }
    // A prefix sorts first: a parent before its children.
    std::sort(holders.begin(), holders.end(), [&places](const Walk::Holder& a, const Walk::Holder& b) {
        const auto from = places.begin();
        return std::lexicographical_compare(from + a.first, from + a.first + a.count, from + b.first,
                                            from + b.first + b.count);
    });
    // A node with two live controllers is found twice.
    holders.erase(std::unique(holders.begin(), holders.end(),
                              [](const Walk::Holder& a, const Walk::Holder& b) { return a.node == b.node; }),
                  holders.end());
    for (int axis = 0; axis < 2; ++axis)
        for (const Walk::Holder& holder : holders) control_node(*holder.node, axis);
}

std::optional<TextAnchor> TextAnchorFromName(std::string_view name) {
    static constexpr std::string_view names[] = {"upper_left",  "upper_center",  "upper_right",
                                                 "middle_left", "middle_center", "middle_right",
                                                 "lower_left",  "lower_center",  "lower_right"};
    for (int i = 0; i < 9; ++i)
        if (names[i] == name) return static_cast<TextAnchor>(i);
    return std::nullopt;
}

std::optional<GridLayoutGroup::Constraint> GridConstraintFromName(std::string_view name) {
    if (name == "flexible") return GridLayoutGroup::Constraint::Flexible;
    if (name == "fixed_column_count") return GridLayoutGroup::Constraint::FixedColumnCount;
    if (name == "fixed_row_count") return GridLayoutGroup::Constraint::FixedRowCount;
    return std::nullopt;
}

std::optional<GridLayoutGroup::Axis> GridAxisFromName(std::string_view name) {
    if (name == "horizontal") return GridLayoutGroup::Axis::Horizontal;
    if (name == "vertical") return GridLayoutGroup::Axis::Vertical;
    return std::nullopt;
}

std::optional<ContentSizeFitter::FitMode> FitModeFromName(std::string_view name) {
    if (name == "unconstrained") return ContentSizeFitter::FitMode::Unconstrained;
    if (name == "min_size") return ContentSizeFitter::FitMode::MinSize;
    if (name == "preferred_size") return ContentSizeFitter::FitMode::PreferredSize;
    return std::nullopt;
}

namespace {
// A named choice of a template; a name that is none of them is reported and changes nothing.
template <class T>
std::optional<T> read_named(const TemplateProperties& p, std::string_view key,
                            std::optional<T> (*parse)(std::string_view)) {
    const auto name = p.Find<std::string>(key);
    if (!name) return std::nullopt;
    if (auto value = parse(*name)) return value;
    ReportMessage(LogSeverity::Warning, "Layout: unknown " + std::string(key) + " '" + *name + "'");
    return std::nullopt;
}
}  // namespace

std::optional<TextAnchor> TemplateValue<TextAnchor>::Read(const TemplateProperties& p, std::string_view key) {
    return read_named(p, key, TextAnchorFromName);
}

std::optional<GridLayoutGroup::Constraint> TemplateValue<GridLayoutGroup::Constraint>::Read(
    const TemplateProperties& p, std::string_view key) {
    return read_named(p, key, GridConstraintFromName);
}

std::optional<GridLayoutGroup::Axis> TemplateValue<GridLayoutGroup::Axis>::Read(const TemplateProperties& p,
                                                                                std::string_view key) {
    return read_named(p, key, GridAxisFromName);
}

std::optional<ContentSizeFitter::FitMode> TemplateValue<ContentSizeFitter::FitMode>::Read(
    const TemplateProperties& p, std::string_view key) {
    return read_named(p, key, FitModeFromName);
}

// LayoutController ---------------------------------------------------------------------------------

LayoutController::~LayoutController() {
    if (_runner) _runner->Leave(*this);
}

void LayoutController::Awake() {
    _runner = &GetEngine().GetLayoutRunner();
    _runner->Join(*this);
}

RectTransform* LayoutController::rect() const { return GetObject().GetComponent<RectTransform>(); }

void LayoutController::settings_changed() { GetObject().LayoutInputsChanged(); }

// LayoutGroup --------------------------------------------------------------------------------------

namespace {
// The children a group lays out, in their order, handed to `use` one by one: the reads that every
// frame's check of the inputs makes go through them without making a list.
template <class Use>
void each_layout_child(const Object& self, Use&& use) {
    for (int i = 0; i < self.ChildCount(); ++i) {
        Object* child = self.Child(i);
        if (!child->ActiveSelf() || child->IsDestroyed()) continue;
        if (auto* rect = child->GetComponent<RectTransform>()) use(*rect);
    }
}

int layout_child_count(const Object& self) {
    int count = 0;
    each_layout_child(self, [&count](RectTransform&) { ++count; });
    return count;
}
}  // namespace

std::vector<RectTransform*> LayoutGroup::LayoutChildren() const {
    std::vector<RectTransform*> out;
    each_layout_child(GetObject(), [&out](RectTransform& rect) { out.push_back(&rect); });
    return out;
}

void LayoutGroup::AppendInputs(std::vector<double>& out) const {
    if (RectTransform* own = rect()) append_rect(out, *own);
    out.insert(out.end(), {_padding.left, _padding.right, _padding.top, _padding.bottom,
                           static_cast<double>(_child_alignment)});
    each_layout_child(GetObject(), [&out](RectTransform& child) {
        append_pointer(out, &child);
        append_rect(out, child);
        // A child's content (its own group, its text) decides its preferred size.
        out.push_back(LayoutPreferredSize(child.GetObject(), 0));
        out.push_back(LayoutPreferredSize(child.GetObject(), 1));
    });
}

float LayoutGroup::padding_along(int axis) const {
    return axis == 0 ? _padding.left + _padding.right : _padding.top + _padding.bottom;
}

float LayoutGroup::padding_start(int axis) const { return axis == 0 ? _padding.left : _padding.top; }

float LayoutGroup::alignment_along(int axis) const { return anchor_factor(_child_alignment, axis); }

float LayoutGroup::start_offset(int axis, float content_size) const {
    const RectTransform* own = rect();
    const float available = own ? along(own->Size(), axis) : 0.f;
    const float surplus = available - (content_size + padding_along(axis));
    return padding_start(axis) + surplus * alignment_along(axis);
}

void LayoutGroup::read_padding(LayoutGroup& group, const TemplateProperties& p) {
    if (!p.Has("padding")) return;
    const auto json = nlohmann::json::parse(p.GetJson("padding"), nullptr, false);
    if (!json.is_array() || json.size() != 4 ||
        !std::all_of(json.begin(), json.end(), [](const auto& v) { return v.is_number(); })) {
        ReportMessage(LogSeverity::Warning, "Layout: padding must be [left, right, top, bottom]");
        return;
    }
    group.SetPadding(
        {json[0].get<float>(), json[1].get<float>(), json[2].get<float>(), json[3].get<float>()});
}

// HorizontalOrVerticalLayoutGroup ------------------------------------------------------------------

HorizontalOrVerticalLayoutGroup::Sizes HorizontalOrVerticalLayoutGroup::child_sizes(
    const RectTransform& child, int axis) const {
    Sizes sizes;
    if (!_control[axis]) {
        sizes.min = sizes.preferred = along(child.Size(), axis);
    } else {
        sizes.min = LayoutMinSize(child.GetObject(), axis);
        sizes.preferred = LayoutPreferredSize(child.GetObject(), axis);
        sizes.flexible = LayoutFlexibleSize(child.GetObject(), axis);
    }
    if (_expand[axis]) sizes.flexible = std::max(sizes.flexible, 1.f);
    return sizes;
}

HorizontalOrVerticalLayoutGroup::Sizes HorizontalOrVerticalLayoutGroup::totals(int axis) const {
    const float padding = padding_along(axis);
    Sizes total{padding, padding, 0.f};
    bool any = false;
    each_layout_child(GetObject(), [&](RectTransform& child) {
        any = true;
        const Sizes sizes = child_sizes(child, axis);
        if (across(axis)) {
            total.min = std::max(total.min, sizes.min + padding);
            total.preferred = std::max(total.preferred, sizes.preferred + padding);
            total.flexible = std::max(total.flexible, sizes.flexible);
        } else {
            total.min += sizes.min + _spacing;
            total.preferred += sizes.preferred + _spacing;
            total.flexible += sizes.flexible;
        }
    });
    if (!across(axis) && any) {
        total.min -= _spacing;
        total.preferred -= _spacing;
    }
    total.preferred = std::max(total.min, total.preferred);
    return total;
}

void HorizontalOrVerticalLayoutGroup::SetLayout(int axis) {
    RectTransform* own = rect();
    if (!own) return;
    const float size = along(own->Size(), axis);
    const auto children = LayoutChildren();
    if (across(axis)) {
        // Each child on its own in the space across the row, aligned in it.
        const float inner = size - padding_along(axis);
        for (RectTransform* child : children) {
            const Sizes sizes = child_sizes(*child, axis);
            const float space =
                clamp_low_first(inner, sizes.min, sizes.flexible > 0.f ? size : sizes.preferred);
            const float start = start_offset(axis, space);
            if (_control[axis]) {
                set_child_along(*child, axis, start, space);
            } else {
                const float in_cell = (space - along(child->Size(), axis)) * alignment_along(axis);
                place_child_along(*child, axis, start + in_cell);
            }
        }
        return;
    }
    const Sizes total = totals(axis);
    float pos = padding_start(axis);
    float per_flexible = 0.f;
    const float surplus = size - total.preferred;
    if (surplus > 0.f) {
        if (total.flexible == 0.f)
            pos = start_offset(axis, total.preferred - padding_along(axis));
        else
            per_flexible = surplus / total.flexible;
    }
    // Between the minimum and the preferred sizes when there is less room than preferred.
    float min_to_preferred = 0.f;
    if (total.min != total.preferred)
        min_to_preferred = std::clamp((size - total.min) / (total.preferred - total.min), 0.f, 1.f);
    for (RectTransform* child : children) {
        const Sizes sizes = child_sizes(*child, axis);
        const float child_size =
            sizes.min + (sizes.preferred - sizes.min) * min_to_preferred + sizes.flexible * per_flexible;
        if (_control[axis]) {
            set_child_along(*child, axis, pos, child_size);
        } else {
            const float in_cell = (child_size - along(child->Size(), axis)) * alignment_along(axis);
            place_child_along(*child, axis, pos + in_cell);
        }
        pos += child_size + _spacing;
    }
}

void HorizontalOrVerticalLayoutGroup::AppendInputs(std::vector<double>& out) const {
    LayoutGroup::AppendInputs(out);
    out.insert(out.end(), {_spacing, static_cast<double>(_control[0]), static_cast<double>(_control[1]),
                           static_cast<double>(_expand[0]), static_cast<double>(_expand[1])});
}

// GridLayoutGroup ----------------------------------------------------------------------------------

void GridLayoutGroup::SetStartCorner(TextAnchor corner) {
    switch (corner) {
        case TextAnchor::UpperLeft:
        case TextAnchor::UpperRight:
        case TextAnchor::LowerLeft:
        case TextAnchor::LowerRight:
            set(_start_corner, corner);
            break;
        default:
            ReportMessage(LogSeverity::Warning,
                          "GridLayoutGroup: a start corner must be one of the four corners");
    }
}

void GridLayoutGroup::cell_counts(int count, int& columns, int& rows) const {
    const RectTransform* own = rect();
    const Vector2 size = own ? own->Size() : Vector2{};
    auto fitting = [&](int axis) {
        const float step = along(_cell_size, axis) + along(_spacing, axis);
        if (step <= 0.f) return std::max(1, count);  // cells take no room: all of them fit
        const float room = along(size, axis) - padding_along(axis) + along(_spacing, axis);
        return std::max(1, static_cast<int>(std::floor((room + 0.001f) / step)));
    };
    auto rounded_up = [](int n, int per) { return (n + per - 1) / per; };
    if (_constraint == Constraint::FixedColumnCount) {
        columns = _constraint_count;
        rows = std::max(1, rounded_up(count, columns));
    } else if (_constraint == Constraint::FixedRowCount) {
        rows = _constraint_count;
        columns = std::max(1, rounded_up(count, rows));
    } else {
        columns = fitting(0);
        rows = fitting(1);
    }
}

float GridLayoutGroup::MinSize(int axis) const {
    const int count = layout_child_count(GetObject());
    int lines = 1;
    if (axis == 0) {
        if (_constraint == Constraint::FixedColumnCount)
            lines = _constraint_count;
        else if (_constraint == Constraint::FixedRowCount)
            lines = (count + _constraint_count - 1) / _constraint_count;
    } else {
        int columns = 1, rows = 1;
        if (_constraint == Constraint::FixedRowCount) {
            rows = _constraint_count;
        } else {
            cell_counts(count, columns, rows);  // a flexible grid wraps at its current width
            rows = (count + columns - 1) / columns;
        }
        lines = rows;
    }
    if (lines <= 0) return padding_along(axis);
    return padding_along(axis) +
           (along(_cell_size, axis) + along(_spacing, axis)) * static_cast<float>(lines) -
           along(_spacing, axis);
}

float GridLayoutGroup::PreferredSize(int axis) const {
    if (axis == 1 || _constraint != Constraint::Flexible) return MinSize(axis);
    // A flexible grid would like to be square.
    const int count = layout_child_count(GetObject());
    const int columns = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count))));
    if (columns <= 0) return padding_along(0);
    return padding_along(0) + (_cell_size.x + _spacing.x) * static_cast<float>(columns) - _spacing.x;
}

void GridLayoutGroup::SetLayout(int axis) {
    const auto children = LayoutChildren();
    if (axis == 0) {
        // Sizes first: the heights' pass places the cells once every width is known.
        for (RectTransform* child : children) {
            set_child_along(*child, 0, 0.f, _cell_size.x);
            set_child_along(*child, 1, 0.f, _cell_size.y);
        }
        return;
    }
    const int count = static_cast<int>(children.size());
    if (count == 0) return;
    int columns = 1, rows = 1;
    cell_counts(count, columns, rows);
    const bool by_rows = _start_axis == Axis::Horizontal;
    const int per_line = std::max(1, by_rows ? columns : rows);
    const int lines = (count + per_line - 1) / per_line;
    const int used_columns = by_rows ? std::clamp(columns, 1, count) : std::clamp(columns, 1, lines);
    const int used_rows = by_rows ? std::clamp(rows, 1, lines) : std::clamp(rows, 1, count);
    const float width = used_columns * _cell_size.x + (used_columns - 1) * _spacing.x;
    const float height = used_rows * _cell_size.y + (used_rows - 1) * _spacing.y;
    const float start_x = start_offset(0, width);
    const float start_y = start_offset(1, height);
    const bool from_right = anchor_factor(_start_corner, 0) > 0.f;
    const bool from_bottom = anchor_factor(_start_corner, 1) > 0.f;
    for (int i = 0; i < count; ++i) {
        int column = by_rows ? i % per_line : i / per_line;
        int row = by_rows ? i / per_line : i % per_line;
        if (from_right) column = used_columns - 1 - column;
        if (from_bottom) row = used_rows - 1 - row;
        set_child_along(*children[i], 0, start_x + (_cell_size.x + _spacing.x) * column, _cell_size.x);
        set_child_along(*children[i], 1, start_y + (_cell_size.y + _spacing.y) * row, _cell_size.y);
    }
}

void GridLayoutGroup::AppendInputs(std::vector<double>& out) const {
    LayoutGroup::AppendInputs(out);
    out.insert(out.end(), {_cell_size.x, _cell_size.y, _spacing.x, _spacing.y,
                           static_cast<double>(_constraint), static_cast<double>(_constraint_count),
                           static_cast<double>(_start_corner), static_cast<double>(_start_axis)});
}

// ContentSizeFitter --------------------------------------------------------------------------------

void ContentSizeFitter::SetLayout(int axis) {
    RectTransform* own = rect();
    if (!own || _fit[axis] == FitMode::Unconstrained) return;
    const float size = _fit[axis] == FitMode::MinSize ? LayoutMinSize(GetObject(), axis)
                                                      : LayoutPreferredSize(GetObject(), axis);
    if (axis == 0)
        own->SetWidth(size);
    else
        own->SetHeight(size);
}

void ContentSizeFitter::AppendInputs(std::vector<double>& out) const {
    if (RectTransform* own = rect()) append_rect(out, *own);
    out.insert(out.end(), {static_cast<double>(_fit[0]), static_cast<double>(_fit[1]),
                           LayoutMinSize(GetObject(), 0), LayoutMinSize(GetObject(), 1),
                           LayoutPreferredSize(GetObject(), 0), LayoutPreferredSize(GetObject(), 1)});
}

// Sizes of a node ----------------------------------------------------------------------------------

namespace {

float text_preferred(const Object& node, int axis) {
    if (axis != 1) return -1.f;  // text reports its height only
    if (auto* text = node.GetComponent<Text>(); text && text->IsActiveAndEnabled())
        return text->PreferredHeight();
    if (auto* label = node.GetComponent<RichTextLabel>(); label && label->IsActiveAndEnabled())
        return label->PreferredHeight();
    return -1.f;
}

float image_preferred(const Object& node, int axis) {
    auto* image = node.GetComponent<Image>();
    if (!image || !image->IsActiveAndEnabled() || !image->GetSprite()) return -1.f;
    return axis == 0 ? image->GetSprite()->Width : image->GetSprite()->Height;
}

}  // namespace

float LayoutMinSize(const Object& node, int axis) {
    const LayoutGroup* group = live_group(node);
    return group ? std::max(0.f, group->MinSize(axis)) : 0.f;
}

float LayoutPreferredSize(const Object& node, int axis) {
    // LayoutMinSize's group, asked for once: a group's inputs ask this of each of its children.
    const LayoutGroup* group = live_group(node);
    float size = group ? std::max(0.f, group->MinSize(axis)) : 0.f;
    if (group) size = std::max(size, group->PreferredSize(axis));
    size = std::max(size, text_preferred(node, axis));
    size = std::max(size, image_preferred(node, axis));
    return size;
}

float LayoutFlexibleSize(const Object& node, int axis) {
    const LayoutGroup* group = live_group(node);
    return group ? std::max(0.f, group->FlexibleSize(axis)) : 0.f;
}

void RebuildLayoutNow(RectTransform& rect) {
    Object& root = rect.GetObject();
    for (int axis = 0; axis < 2; ++axis) control(root, axis);
}

void ForceUpdateCanvases(Engine& engine) { engine.GetLayoutRunner().Run(); }

}  // namespace engine
