#include "engine/ui_layout.h"
#include "engine/testing/frame_loop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/engine.h"
#include "engine/layout_runner.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/object_template.h"
#include "engine/random.h"
#include "engine/rect_transform.h"
#include "engine/resource.h"
#include "engine/task.h"
#include "engine/testing/tree_changes.h"
#include "engine/ui_components.h"
#include "engine/ui_image.h"
#include "engine/ui_text.h"

namespace {

using engine::ContentSizeFitter;
using engine::GridLayoutGroup;
using engine::HorizontalLayoutGroup;
using engine::Object;
using engine::Rect;
using engine::RectTransform;
using engine::TextAnchor;
using engine::Vector2;
using engine::VerticalLayoutGroup;

void expect_rect(const Rect& actual, const Rect& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
    EXPECT_NEAR(actual.width, expected.width, 1e-3f);
    EXPECT_NEAR(actual.height, expected.height, 1e-3f);
}

// A 300x400 panel whose lower-left corner is the screen's; children keep the default centred anchors
// until a layout moves them.
class LayoutTest : public engine::testing::FrameLoopTest {
protected:
    LayoutTest() : FrameLoopTest("Panel") {
        engine.GetScreen().width = 1000;
        engine.GetScreen().height = 2000;
        panel_rect.SetAnchorMin({0.f, 0.f});
        panel_rect.SetAnchorMax({0.f, 0.f});
        panel_rect.SetPivot({0.f, 0.f});
        panel_rect.SetSizeDelta({300.f, 400.f});
        panel_rect.SetAnchoredPosition({0.f, 0.f});
    }
    RectTransform& add_child(Object& parent, const std::string& name, Vector2 size, bool active = true) {
        Object& child = parent.CreateChild(name);
        auto& rect = child.AddComponent<RectTransform>();
        rect.SetSizeDelta(size);
        child.SetActive(active);
        return rect;
    }
    Object& panel = root;
    RectTransform& panel_rect = panel.AddComponent<RectTransform>();
};

TEST_F(LayoutTest, VerticalGroupStacksActiveChildrenWithSpacingPaddingAndAlignment) {
    RectTransform& a = add_child(panel, "A", {100.f, 50.f});
    RectTransform& hidden = add_child(panel, "Hidden", {80.f, 20.f}, /*active=*/false);
    RectTransform& b = add_child(panel, "B", {60.f, 30.f});
    auto& group = panel.AddComponent<VerticalLayoutGroup>();
    const Rect hidden_before = hidden.WorldRect();

    struct Case {
        const char* name;
        float spacing;
        engine::Padding padding;
        TextAnchor alignment;
        Rect a, b;
    };
    const Case cases[] = {
        {"upper left", 0.f, {}, TextAnchor::UpperLeft, {0.f, 350.f, 100.f, 50.f}, {0.f, 320.f, 60.f, 30.f}},
        {"spacing and padding",
         10.f,
         {5.f, 0.f, 7.f, 0.f},
         TextAnchor::UpperLeft,
         {5.f, 343.f, 100.f, 50.f},
         {5.f, 303.f, 60.f, 30.f}},
        // 80 of content in 400: 160 above and below; each child centred across.
        {"middle center",
         0.f,
         {},
         TextAnchor::MiddleCenter,
         {100.f, 190.f, 100.f, 50.f},
         {120.f, 160.f, 60.f, 30.f}},
        {"lower right",
         0.f,
         {},
         TextAnchor::LowerRight,
         {200.f, 30.f, 100.f, 50.f},
         {240.f, 0.f, 60.f, 30.f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        group.SetSpacing(c.spacing);
        group.SetPadding(c.padding);
        group.SetChildAlignment(c.alignment);
        engine::RebuildLayoutNow(panel_rect);
        expect_rect(a.WorldRect(), c.a);
        expect_rect(b.WorldRect(), c.b);
        EXPECT_EQ(hidden.WorldRect(), hidden_before);  // inactive children are left alone
    }
}

TEST_F(LayoutTest, HorizontalGroupPlacesOrSizesChildrenAlongTheRow) {
    RectTransform& a = add_child(panel, "A", {100.f, 50.f});
    RectTransform& b = add_child(panel, "B", {60.f, 30.f});
    auto sprite = std::make_shared<engine::Sprite>();
    sprite->Width = 40.f;
    sprite->Height = 20.f;
    a.GetObject().AddComponent<engine::Image>().SetSprite(sprite);
    auto& group = panel.AddComponent<HorizontalLayoutGroup>();
    group.SetSpacing(10.f);

    struct Case {
        const char* name;
        bool control_width, expand_width;
        Rect a, b;
    };
    const Case cases[] = {
        {"sizes as set", false, false, {0.f, 350.f, 100.f, 50.f}, {110.f, 370.f, 60.f, 30.f}},
        // The image's sprite is A's preferred width; B has nothing that asks for a width.
        {"controlled: preferred widths", true, false, {0.f, 350.f, 40.f, 50.f}, {50.f, 370.f, 0.f, 30.f}},
        // Both share the 250 left over beyond their preferred widths and the spacing.
        {"controlled and expanded", true, true, {0.f, 350.f, 165.f, 50.f}, {175.f, 370.f, 125.f, 30.f}},
        // The same slots; each child keeps its size at its slot's left.
        {"expanded slots keep sizes", false, true, {0.f, 350.f, 100.f, 50.f}, {175.f, 370.f, 60.f, 30.f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        a.SetSizeDelta({100.f, 50.f});
        b.SetSizeDelta({60.f, 30.f});
        group.SetChildControlWidth(c.control_width);
        group.SetChildForceExpandWidth(c.expand_width);
        a.RebuildLayoutNow();  // nothing to lay out on a child: the row stays as it was
        panel_rect.RebuildLayoutNow();
        expect_rect(a.WorldRect(), c.a);
        expect_rect(b.WorldRect(), c.b);
    }
}

TEST_F(LayoutTest, GridFillsCellsFromItsStartCornerAndConstraint) {
    std::vector<RectTransform*> cells;
    for (int i = 0; i < 5; ++i) {
        cells.push_back(&add_child(panel, "Cell" + std::to_string(i), {10.f, 10.f}));
        if (i == 2) add_child(panel, "Hidden", {10.f, 10.f}, /*active=*/false);
    }
    auto& grid = panel.AddComponent<GridLayoutGroup>();
    grid.SetCellSize({100.f, 50.f});
    grid.SetSpacing({10.f, 5.f});

    struct Case {
        const char* name;
        float panel_width;
        GridLayoutGroup::Constraint constraint;
        int count;
        TextAnchor corner, alignment;
        GridLayoutGroup::Axis axis;
        Vector2 lower_left[5];
    };
    using C = GridLayoutGroup::Constraint;
    using A = GridLayoutGroup::Axis;
    const Case cases[] = {
        {"two columns",
         300.f,
         C::FixedColumnCount,
         2,
         TextAnchor::UpperLeft,
         TextAnchor::UpperLeft,
         A::Horizontal,
         {{0.f, 350.f}, {110.f, 350.f}, {0.f, 295.f}, {110.f, 295.f}, {0.f, 240.f}}},
        // (340 + 10) / 110 cells fit across.
        {"flexible wraps at the width",
         340.f,
         C::Flexible,
         1,
         TextAnchor::UpperLeft,
         TextAnchor::UpperLeft,
         A::Horizontal,
         {{0.f, 350.f}, {110.f, 350.f}, {220.f, 350.f}, {0.f, 295.f}, {110.f, 295.f}}},
        // 210x160 of cells centred in 300x400; rows filled from the right.
        {"upper right, centred",
         300.f,
         C::FixedColumnCount,
         2,
         TextAnchor::UpperRight,
         TextAnchor::MiddleCenter,
         A::Horizontal,
         {{155.f, 230.f}, {45.f, 230.f}, {155.f, 175.f}, {45.f, 175.f}, {155.f, 120.f}}},
        {"two rows, column by column",
         300.f,
         C::FixedRowCount,
         2,
         TextAnchor::UpperLeft,
         TextAnchor::UpperLeft,
         A::Vertical,
         {{0.f, 350.f}, {0.f, 295.f}, {110.f, 350.f}, {110.f, 295.f}, {220.f, 350.f}}},
        {"lower left",
         300.f,
         C::FixedColumnCount,
         2,
         TextAnchor::LowerLeft,
         TextAnchor::UpperLeft,
         A::Horizontal,
         {{0.f, 240.f}, {110.f, 240.f}, {0.f, 295.f}, {110.f, 295.f}, {0.f, 350.f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        panel_rect.SetWidth(c.panel_width);
        grid.SetConstraint(c.constraint);
        grid.SetConstraintCount(c.count);
        grid.SetStartCorner(c.corner);
        grid.SetChildAlignment(c.alignment);
        grid.SetStartAxis(c.axis);
        engine::RebuildLayoutNow(panel_rect);
        for (int i = 0; i < 5; ++i) {
            SCOPED_TRACE(i);
            expect_rect(cells[i]->WorldRect(), {c.lower_left[i].x, c.lower_left[i].y, 100.f, 50.f});
        }
    }
}

TEST_F(LayoutTest, ChildrenLargerThanTheRoomAndEmptyGridsStayDefined) {
    // Wider than the 300 panel, in a column that expands its children across: it keeps its width.
    RectTransform& wide = add_child(panel, "Wide", {500.f, 50.f});
    auto& column = panel.AddComponent<VerticalLayoutGroup>();
    column.SetChildForceExpandWidth(true);
    column.SetChildForceExpandHeight(true);
    engine::RebuildLayoutNow(panel_rect);
    expect_rect(wide.WorldRect(), {0.f, 350.f, 500.f, 50.f});

    Object& empty = panel.CreateChild("Empty");
    empty.AddComponent<RectTransform>().SetSizeDelta({0.f, 0.f});
    auto& grid = empty.AddComponent<GridLayoutGroup>();
    grid.SetCellSize({0.f, 0.f});
    EXPECT_FLOAT_EQ(engine::LayoutPreferredSize(empty, 1), 0.f);
    EXPECT_FLOAT_EQ(engine::LayoutPreferredSize(empty, 0), 0.f);
}

TEST_F(LayoutTest, GridReportsTheSizeItsCellsNeed) {
    for (int i = 0; i < 5; ++i) add_child(panel, "Cell" + std::to_string(i), {10.f, 10.f});
    auto& grid = panel.AddComponent<GridLayoutGroup>();
    grid.SetCellSize({100.f, 50.f});
    grid.SetSpacing({10.f, 5.f});
    grid.SetPadding({1.f, 2.f, 3.f, 4.f});
    grid.SetConstraint(GridLayoutGroup::Constraint::FixedColumnCount);
    grid.SetConstraintCount(2);
    // Two columns of 100 with 10 between, three rows of 50 with 5 between, plus the padding.
    EXPECT_FLOAT_EQ(engine::LayoutPreferredSize(panel, 0), 213.f);
    EXPECT_FLOAT_EQ(engine::LayoutPreferredSize(panel, 1), 167.f);
    grid.SetEnabled(false);
    EXPECT_FLOAT_EQ(engine::LayoutPreferredSize(panel, 1), 0.f);
}

// A scroll list's content: anchored to the panel's top, sized by its vertical group.
class FittedListTest : public LayoutTest {
protected:
    FittedListTest() {
        content_rect.SetAnchorMin({0.f, 1.f});
        content_rect.SetAnchorMax({0.f, 1.f});
        content_rect.SetPivot({0.f, 1.f});
        content_rect.SetSizeDelta({300.f, 10.f});
        content_rect.SetAnchoredPosition({0.f, 0.f});
        list.SetSpacing(10.f);
        list.SetPadding({0.f, 0.f, 5.f, 5.f});
        fitter.SetVerticalFit(ContentSizeFitter::FitMode::PreferredSize);
    }
    Object& content = panel.CreateChild("Content");
    RectTransform& content_rect = content.AddComponent<RectTransform>();
    VerticalLayoutGroup& list = content.AddComponent<VerticalLayoutGroup>();
    ContentSizeFitter& fitter = content.AddComponent<ContentSizeFitter>();
};

TEST_F(FittedListTest, ContentHeightFollowsActiveItemsAtTheEndOfEachFrame) {
    RectTransform& a = add_child(content, "A", {100.f, 50.f});
    RectTransform& later = add_child(content, "Later", {80.f, 20.f}, /*active=*/false);
    add_child(content, "B", {60.f, 30.f});
    EXPECT_FLOAT_EQ(content_rect.Height(), 10.f);  // nothing is laid out before a frame or a rebuild

    RunFrames(1);
    EXPECT_FLOAT_EQ(content_rect.Height(), 100.f);  // 5 + 50 + 10 + 30 + 5
    expect_rect(content_rect.WorldRect(), {0.f, 300.f, 300.f, 100.f});
    expect_rect(a.WorldRect(), {0.f, 345.f, 100.f, 50.f});

    later.GetObject().SetActive(true);
    RunFrames(1);
    EXPECT_FLOAT_EQ(content_rect.Height(), 130.f);
    expect_rect(later.WorldRect(), {0.f, 315.f, 80.f, 20.f});

    fitter.SetVerticalFit(ContentSizeFitter::FitMode::MinSize);  // a group's minimum is its preferred
    fitter.SetHorizontalFit(ContentSizeFitter::FitMode::PreferredSize);
    RunFrames(1);
    EXPECT_FLOAT_EQ(content_rect.Height(), 130.f);
    EXPECT_FLOAT_EQ(content_rect.Width(), 100.f);  // the widest item
}

engine::Task read_at_end_of_frame(const RectTransform* rect, float* height) {
    co_await engine::EndOfFrame{};
    *height = rect->Height();
}

TEST_F(FittedListTest, EndOfFrameWaitsSeeThisFramesLayout) {
    add_child(content, "A", {100.f, 50.f});
    float height = -1.f;
    engine.StartTask(read_at_end_of_frame(&content_rect, &height));
    RunFrames(1);
    EXPECT_FLOAT_EQ(height, 60.f);
}

TEST_F(FittedListTest, AMovedItemStaysUntilALayoutInputChanges) {
    RectTransform& a = add_child(content, "A", {100.f, 50.f});
    RunFrames(1);
    const Rect placed = a.WorldRect();

    // As a tween would: only the position changes, which is no input of the layout.
    a.SetAnchoredPosition(a.AnchoredPosition() + Vector2{0.f, 40.f});
    RunFrames(1);
    engine::ForceUpdateCanvases(engine);
    expect_rect(a.WorldRect(), {placed.x, placed.y + 40.f, placed.width, placed.height});

    list.SetSpacing(4.f);  // any input change lays the list out again
    engine::ForceUpdateCanvases(engine);
    expect_rect(a.WorldRect(), placed);

    a.SetSizeDelta({100.f, 70.f});
    RunFrames(1);
    EXPECT_FLOAT_EQ(content_rect.Height(), 80.f);
}

TEST_F(FittedListTest, ControlledHeightsComeFromTextAndNestedGroups) {
    list.SetChildControlHeight(true);
    list.SetChildControlWidth(true);
    list.SetChildForceExpandWidth(true);
    RectTransform& label = add_child(content, "Label", {10.f, 10.f});
    auto& text = label.GetObject().AddComponent<engine::Text>();
    text.SetFontSize(20);
    text.SetText("line one\nline two\nline three");
    RectTransform& row = add_child(content, "Row", {10.f, 10.f});
    auto& row_group = row.GetObject().AddComponent<HorizontalLayoutGroup>();
    row_group.SetPadding({0.f, 0.f, 2.f, 3.f});
    add_child(row.GetObject(), "Icon", {30.f, 44.f});

    engine::RebuildLayoutNow(content_rect);
    ASSERT_GT(text.PreferredHeight(), 0.f);
    EXPECT_FLOAT_EQ(label.Height(), text.PreferredHeight());
    EXPECT_FLOAT_EQ(row.Height(), 49.f);    // the icon and the row's padding
    EXPECT_FLOAT_EQ(label.Width(), 300.f);  // expanded across the list
    EXPECT_FLOAT_EQ(content_rect.Height(), 5.f + text.PreferredHeight() + 10.f + 49.f + 5.f);
}

TEST_F(LayoutTest, DestroyedOrDisabledGroupsNoLongerPlaceChildren) {
    RectTransform& a = add_child(panel, "A", {100.f, 50.f});
    auto& group = panel.AddComponent<VerticalLayoutGroup>();
    RunFrames(1);
    const Vector2 placed = a.AnchoredPosition();
    a.SetSizeDelta({100.f, 80.f});  // a placed child's position follows its height
    group.SetEnabled(false);
    RunFrames(1);
    EXPECT_EQ(a.AnchoredPosition(), placed);
    group.SetEnabled(true);
    RunFrames(1);
    EXPECT_NE(a.AnchoredPosition(), placed);

    engine.Destroy(group);
    RunFrames(1);
    a.SetSizeDelta({100.f, 20.f});
    const Vector2 kept = a.AnchoredPosition();
    RunFrames(1);
    EXPECT_EQ(a.AnchoredPosition(), kept);
    engine.DestroyImmediate(panel);
    RunFrames(1);  // nothing freed is visited (the sanitizers watch)
}

// Each kind of change a layout reads, made three levels below the fitted list after it was laid out:
// the next frame lays it out as laying the whole list out again would, and the change shows.
TEST_F(FittedListTest, EveryKindOfChangeDeepBelowIsLaidOutOnTheNextFrame) {
    struct Tree {
        RectTransform *row, *label, *icon, *spare;
        engine::Text* text;
        engine::Image* image;
        HorizontalLayoutGroup* row_group;
    };
    const auto tall = std::make_shared<engine::Sprite>(engine::Sprite{"tall", "atlas", 0.f, 0.f, 30.f, 80.f});
    const auto wide = std::make_shared<engine::Sprite>(engine::Sprite{"wide", "atlas", 0.f, 0.f, 90.f, 20.f});
    struct Case {
        const char* name;
        std::function<void(Tree&)> change;
    };
    const Case cases[] = {
        {"text", [](Tree& t) { t.text->SetText("one\ntwo\nthree\nfour"); }},
        {"font size", [](Tree& t) { t.text->SetFontSize(40); }},
        {"sprite", [&](Tree& t) { t.image->SetSprite(tall); }},
        {"sprite taken away", [](Tree& t) { t.image->SetSprite(nullptr); }},
        {"image disabled", [](Tree& t) { t.image->SetEnabled(false); }},
        {"icon switched off", [](Tree& t) { t.icon->GetObject().SetActive(false); }},
        {"spare switched on", [](Tree& t) { t.spare->GetObject().SetActive(true); }},
        {"icon destroyed", [](Tree& t) { engine::Destroy(t.icon->GetObject()); }},
        {"image destroyed", [](Tree& t) { engine::Destroy(*t.image); }},
        {"child made",
         [&](Tree& t) {
             Object& made = t.row->GetObject().CreateChild("New");
             made.AddComponent<RectTransform>();
             made.AddComponent<engine::Image>().SetSprite(tall);
         }},
        {"text added",
         [](Tree& t) { t.icon->GetObject().AddComponent<engine::Text>().SetText("a\nb\nc\nd\ne"); }},
        {"children reordered", [](Tree& t) { t.icon->GetObject().SetAsFirstSibling(); }},
        {"child moved out", [](Tree& t) { t.icon->GetObject().SetParent(&t.label->GetObject()); }},
        {"row padding",
         [](Tree& t) {
             t.row_group->SetPadding({0.f, 0.f, 30.f, 0.f});
         }},
        {"row expand", [](Tree& t) { t.row_group->SetChildForceExpandWidth(true); }},
        {"row disabled", [](Tree& t) { t.row_group->SetEnabled(false); }},
        {"icon size",
         [](Tree& t) {
             t.icon->SetSizeDelta({50.f, 200.f});
         }},
        {"row pivot",
         [](Tree& t) {
             t.row->SetPivot({0.f, 0.f});
         }},
        {"row anchors",
         [](Tree& t) {
             t.row->SetAnchorMax({1.f, 1.f});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int i = content.ChildCount() - 1; i >= 0; --i) engine.DestroyImmediate(*content.Child(i));
        list.SetChildControlHeight(true);
        Tree t{};
        t.row = &add_child(content, "Row", {200.f, 10.f});
        t.row_group = &t.row->GetObject().AddComponent<HorizontalLayoutGroup>();
        t.row_group->SetChildControlHeight(true);
        t.label = &add_child(t.row->GetObject(), "Label", {60.f, 10.f});
        t.text = &t.label->GetObject().AddComponent<engine::Text>();
        t.text->SetText("one");
        t.icon = &add_child(t.row->GetObject(), "Icon", {40.f, 10.f});
        t.image = &t.icon->GetObject().AddComponent<engine::Image>();
        t.image->SetSprite(wide);
        t.spare = &add_child(t.row->GetObject(), "Spare", {40.f, 150.f}, /*active=*/false);
        t.spare->GetObject().AddComponent<engine::Image>().SetSprite(tall);
        RunFrames(1);
        auto rects = [&] {
            std::vector<std::array<float, 4>> out;
            for (Object* node : engine::testing::SubtreeOf(content))
                if (!node->IsDestroyed())
                    if (const auto* rect = node->GetComponent<RectTransform>())
                        out.push_back({rect->Width(), rect->Height(), rect->AnchoredPosition().x,
                                       rect->AnchoredPosition().y});
            return out;
        };
        const auto before = rects();
        c.change(t);
        RunFrames(1);
        const auto after = rects();
        EXPECT_NE(after, before);  // the change is one the layout shows
        engine::RebuildLayoutNow(content_rect);
        EXPECT_EQ(rects(), after);
    }
}

// Notes each time the layout pass asks for its inputs.
class AskedGroup : public HorizontalLayoutGroup {
public:
    static void VisitFields(engine::FieldVisitor<AskedGroup> auto& v) {
        engine::InheritFields<HorizontalLayoutGroup>(v);
    }
    void AppendInputs(std::vector<double>& out) const override {
        if (asked) asked->insert(this);
        if (order) order->push_back(serial);
        HorizontalLayoutGroup::AppendInputs(out);
    }
    static inline std::set<const AskedGroup*>* asked = nullptr;
    // The serials in the order asked, when set; a serial names one group for good, as an address
    // freed and used again would not.
    static inline std::vector<int>* order = nullptr;
    static inline int serials = 0;
    const int serial = ++serials;
};

TEST(LayoutRunner, AsksEveryLiveControllerAndNoOtherThroughEveryChangeOfTheTree) {
    engine::testing::FrameLoop loop;
    engine::testing::TreeChanges<AskedGroup> changes(loop.root, 59);
    std::set<const AskedGroup*> asked;
    AskedGroup::asked = &asked;
    int live_seen = 0, asleep_seen = 0;
    std::set<const AskedGroup*> live;
    std::vector<AskedGroup*> groups;
    engine::testing::RunFramesThroughChanges(
        loop, changes, 400,
        [&] {
            live.clear();
            groups = changes.Behaviours();
            for (AskedGroup* group : groups) {
                if (group->IsActiveAndEnabled()) live.insert(group);
                // Due to be asked whether awake or not: a group passed over would hide one left asleep.
                group->GetObject().LayoutInputsChanged();
            }
            asked.clear();
        },
        [&] {
            EXPECT_EQ(asked, live);
            EXPECT_EQ(loop.engine.GetLayoutRunner().AwakeCount(), changes.ActiveAndEnabledCount());
            live_seen += static_cast<int>(live.size());
            asleep_seen += static_cast<int>(groups.size() - live.size());
        });
    AskedGroup::asked = nullptr;
    // The changes left groups on both sides often enough to mean something.
    EXPECT_GT(live_seen, 500);
    EXPECT_GT(asleep_seen, 500);
}

// The runner keeps its awake controllers in the order they joined as they sleep and wake: each frame
// asks them in that one order, so two groups asked in any two frames come in the same order in both.
TEST(LayoutRunner, AsksTheAwakeControllersInOneOrderThroughEveryChangeOfTheTree) {
    engine::testing::FrameLoop loop;
    engine::testing::TreeChanges<AskedGroup> changes(loop.root, 61);
    std::vector<int> order;
    AskedGroup::order = &order;
    std::set<std::pair<int, int>> before;  // (a, b): a was asked before b in some frame
    int pairs_seen_again = 0;
    engine::testing::RunFramesThroughChanges(
        loop, changes, 400,
        [&] {
            for (AskedGroup* group : changes.Behaviours()) group->GetObject().LayoutInputsChanged();
            order.clear();
        },
        [&] {
            // A group laid out again after the layout is asked once more: its first asking is its place.
            std::vector<int> first;
            for (int serial : order)
                if (std::find(first.begin(), first.end(), serial) == first.end()) first.push_back(serial);
            for (size_t i = 0; i < first.size(); ++i)
                for (size_t j = i + 1; j < first.size(); ++j) {
                    EXPECT_FALSE(before.count({first[j], first[i]}))
                        << first[i] << " came before " << first[j] << " after coming after it";
                    if (!before.insert({first[i], first[j]}).second) ++pairs_seen_again;
                }
        });
    AskedGroup::order = nullptr;
    EXPECT_GT(pairs_seen_again, 1000);  // the same groups met often enough to mean something
}

// How often a layout pass works a controller's inputs out.
struct AskCounter {
    static inline int* counter = nullptr;
};

// A controller of that type that counts in AskCounter.
template <class Base>
class Counted : public Base {
public:
    static void VisitFields(engine::FieldVisitor<Counted> auto& v) { engine::InheritFields<Base>(v); }
    void AppendInputs(std::vector<double>& out) const override {
        if (AskCounter::counter) ++*AskCounter::counter;
        Base::AppendInputs(out);
    }
};

// One tree of nested groups, fitters, texts and images, built twice from one seed and changed in
// step: the same change is made at the same place of each copy. The plain copy's every node is told
// it changed before each frame, so its runner works out every controller's inputs as if it kept
// nothing; the other copy's runner passes over what did not change. Both must place every rect alike.
class TwinLayouts {
public:
    explicit TwinLayouts(std::uint64_t seed) : _random(seed) {
        for (engine::testing::FrameLoop* side : {&_kept, &_plain}) {
            side->engine.GetScreen().width = 1080;
            side->engine.GetScreen().height = 1920;
            auto& rect = side->root.AddComponent<RectTransform>();
            rect.SetAnchorMin({0.f, 0.f});
            rect.SetAnchorMax({1.f, 1.f});
            rect.SetSizeDelta({0.f, 0.f});
            // A list on a node without a rect sizes its children in the screen itself.
            Object& bare = side->root.CreateChild("Bare");
            bare.AddComponent<Counted<VerticalLayoutGroup>>().SetChildAlignment(TextAnchor::MiddleCenter);
            for (int i = 0; i < 3; ++i) {
                auto& item = bare.CreateChild("item").AddComponent<RectTransform>();
                item.SetAnchorMin({0.1f * i, 0.f});
                item.SetAnchorMax({0.5f, 0.1f * i});
            }
        }
        for (int i = 0; i < 3; ++i)
            _sprites.push_back(std::make_shared<engine::Sprite>(engine::Sprite{
                "s" + std::to_string(i), "atlas", 0.f, 0.f, 20.f + 35.f * i, 90.f - 25.f * i}));
        for (int i = 0; i < 45; ++i) {
            const int place = _random.Range(0, 1 << 20);
            for (engine::testing::FrameLoop* side : {&_kept, &_plain}) {
                const std::vector<Object*> nodes = live_nodes(side->root);
                Object& child = nodes[static_cast<size_t>(place) % nodes.size()]->CreateChild("n");
                child.AddComponent<RectTransform>().SetSizeDelta({40.f, 30.f});
            }
        }
        // Groups, fitters, texts and images on many of them, then changes of every kind.
        for (int i = 0; i < 40; ++i) Change(i % 4 == 3 ? 5 + i % 3 : 9);
        for (int i = 0; i < 60; ++i) Change();
    }

    // One change drawn from the seed, made on both copies.
    void Change() { Change(_random.Range(0, 20)); }
    void Change(int kind) {
        const int a = _random.Range(0, 1 << 20), b = _random.Range(0, 1 << 20);
        const float x = _random.Range(-40.f, 160.f), y = _random.Range(-40.f, 160.f);
        const int place = _random.Range(0, 1 << 20), other = _random.Range(0, 1 << 20);
        for (engine::testing::FrameLoop* side : {&_kept, &_plain}) {
            const std::vector<Object*> nodes = live_nodes(side->root);
            Object& node = *nodes[static_cast<size_t>(place) % nodes.size()];
            Object& target = *nodes[static_cast<size_t>(other) % nodes.size()];
            change(kind, a, b, x, y, node, target, side->root, side->engine);
        }
    }

    // A frame on each copy; false once a rect differs between them.
    bool RunFrame() {
        for (Object* node : engine::testing::SubtreeOf(_plain.root)) node->LayoutInputsChanged();
        AskCounter::counter = &kept_asked;
        const auto before = placed(_kept.root);
        _kept.RunFrames(1);
        if (placed(_kept.root) != before) ++frames_with_layout;
        AskCounter::counter = &plain_asked;
        _plain.RunFrames(1);
        AskCounter::counter = nullptr;
        return same_rects();
    }

    // The subtree of the rect at the same drawn place of each copy (a third of the time, or where
    // that node has none, the root's) laid out at once: the kept copy's from its runner's list of
    // controllers, the plain copy's by asking every node. False once a rect differs.
    bool RebuildBoth() {
        const int place = _random.Range(0, 1 << 20);
        auto rect_at = [place](Object& root) {
            const std::vector<Object*> nodes = live_nodes(root);
            auto* rect =
                place % 3 == 0
                    ? nullptr
                    : nodes[static_cast<size_t>(place) % nodes.size()]->GetComponent<RectTransform>();
            return rect ? rect : root.GetComponent<RectTransform>();  // the root's may be gone too
        };
        RectTransform* kept = rect_at(_kept.root);
        RectTransform* plain = rect_at(_plain.root);
        EXPECT_EQ(kept == nullptr, plain == nullptr);
        if (!kept || !plain) return same_rects();
        const auto before = placed(_kept.root);
        _kept.engine.GetLayoutRunner().Rebuild(*kept);
        if (placed(_kept.root) != before) ++rebuilds_that_placed;
        engine::RebuildLayoutNow(*plain);
        return same_rects();
    }

    // The kept copy's runs that only closed their round.
    std::uint64_t PassedOver() { return _kept.engine.GetLayoutRunner().PassedOver(); }
    std::uint64_t PlainPassedOver() { return _plain.engine.GetLayoutRunner().PassedOver(); }
    // How often each copy's lists worked their inputs out.
    int kept_asked = 0, plain_asked = 0;
    // Rebuilds of the kept copy that moved or sized some rect.
    int rebuilds_that_placed = 0;
    // Frames whose layout moved or sized some rect.
    int frames_with_layout = 0;

private:
    static std::vector<Object*> live_nodes(Object& root) {
        std::vector<Object*> out;
        for (Object* node : engine::testing::SubtreeOf(root))
            if (!node->IsDestroyed()) out.push_back(node);
        return out;
    }
    static bool under(const Object& node, const Object& above) {
        for (const Object* p = &node; p; p = p->Parent())
            if (p == &above) return true;
        return false;
    }
    // Each rect's size and position, node by node.
    static std::vector<std::array<float, 4>> placed(Object& root) {
        std::vector<std::array<float, 4>> out;
        for (Object* node : engine::testing::SubtreeOf(root))
            if (const auto* rect = node->GetComponent<RectTransform>())
                out.push_back(
                    {rect->Width(), rect->Height(), rect->AnchoredPosition().x, rect->AnchoredPosition().y});
        return out;
    }

    void change(int kind, int a, int b, float x, float y, Object& node, Object& target, Object& root,
                engine::Engine& engine) {
        auto* rect = node.GetComponent<RectTransform>();
        const Vector2 anchors[] = {{0.f, 0.f}, {0.5f, 0.5f}, {1.f, 1.f}, {0.f, 1.f}, {1.f, 0.f}};
        switch (kind) {
            case 0:
                if (&node != &root) node.SetActive(!node.ActiveSelf());
                break;
            case 1:
                if (rect) rect->SetSizeDelta({x, y});
                break;
            case 2:
                if (rect) {
                    rect->SetAnchorMin(anchors[a % 5]);
                    rect->SetAnchorMax(a % 3 == 0 ? anchors[a % 5] : anchors[b % 5]);
                }
                break;
            case 3:
                if (rect) rect->SetPivot(anchors[a % 5]);
                if (rect && b % 2) rect->SetAnchoredPosition({x, y});  // no input: as a tween moves it
                break;
            case 4:
                if (rect && a % 2) rect->SetWidth(x);
                if (rect && !(a % 2)) rect->SetHeight(y);
                if (rect && b % 3 == 0) rect->SetOffsetMin({x * 0.1f, y * 0.1f});
                if (rect && b % 3 == 1) rect->SetOffsetMax({y * 0.1f, x * 0.1f});
                break;
            case 5: {
                auto& text = node.GetOrAddComponent<engine::Text>();
                std::string lines = "line";
                for (int i = 0; i < a % 4; ++i) lines += "\nmore";
                if (b % 3 == 0)
                    text.SetFontSize(10 + b % 20);
                else
                    text.SetText(lines);
                break;
            }
            case 6: {
                auto& label = node.GetOrAddComponent<engine::RichTextLabel>();
                if (b % 2)
                    label.SetFontSize(12.f + static_cast<float>(a % 30));
                else
                    label.SetPlainText(a % 2 ? "one <b>two</b>" : "one\ntwo\nthree");
                break;
            }
            case 7: {
                auto& image = node.GetOrAddComponent<engine::Image>();
                image.SetSprite(a % 4 == 3 ? nullptr : _sprites[static_cast<size_t>(a % 4)]);
                break;
            }
            case 8:
                if (node.ComponentCount() > 0)
                    if (auto* behaviour = node.ComponentAt(a % node.ComponentCount()).AsBehaviour())
                        behaviour->SetEnabled(!behaviour->Enabled());
                break;
            case 9:
                if (!node.GetComponent<engine::LayoutGroup>()) {
                    if (a % 3 == 0) node.AddComponent<Counted<VerticalLayoutGroup>>();
                    if (a % 3 == 1) node.AddComponent<Counted<HorizontalLayoutGroup>>();
                    if (a % 3 == 2) node.AddComponent<Counted<GridLayoutGroup>>();
                } else if (!node.GetComponent<ContentSizeFitter>()) {
                    node.AddComponent<Counted<ContentSizeFitter>>().SetVerticalFit(
                        static_cast<ContentSizeFitter::FitMode>(b % 3));
                }
                break;
            case 10:
                if (node.ComponentCount() > 0)
                    if (engine::Component& c = node.ComponentAt(a % node.ComponentCount());
                        !dynamic_cast<RectTransform*>(&c) || b % 4 == 0)
                        engine::Destroy(c);
                break;
            case 11:
                if (live_nodes(root).size() < 70) {
                    Object& child = node.CreateChild("c");
                    if (a % 5) child.AddComponent<RectTransform>().SetSizeDelta({x, y});
                    if (b % 4 == 0) child.SetActive(false);
                }
                break;
            case 12:
                if (&node != &root && a % 3 == 0)
                    engine.DestroyImmediate(node);
                else if (&node != &root)
                    engine::Destroy(node);
                break;
            case 13:
                if (&node != &root) node.SetSiblingIndex(a % 5 - 1);
                break;
            case 14:
                if (&node != &root && !under(target, node)) node.SetParent(&target);
                break;
            case 15:
                if (live_nodes(root).size() < 70 && &node != &root && !under(target, node))
                    engine::Instantiate(node, &target);
                break;
            case 16:
                if (auto* group = node.GetComponent<engine::LayoutGroup>()) {
                    group->SetPadding(
                        {x * 0.05f, y * 0.05f, static_cast<float>(a % 7), static_cast<float>(b % 5)});
                    group->SetChildAlignment(static_cast<TextAnchor>(b % 9));
                }
                break;
            case 17:
                if (auto* row = node.GetComponent<engine::HorizontalOrVerticalLayoutGroup>()) {
                    row->SetSpacing(static_cast<float>(a % 12));
                    row->SetChildControlWidth(b & 1);
                    row->SetChildControlHeight(b & 2);
                    row->SetChildForceExpandWidth(b & 4);
                    row->SetChildForceExpandHeight(b & 8);
                } else if (auto* grid = node.GetComponent<GridLayoutGroup>()) {
                    grid->SetCellSize({20.f + a % 50, 15.f + b % 40});
                    grid->SetSpacing({static_cast<float>(a % 6), static_cast<float>(b % 6)});
                    grid->SetConstraint(static_cast<GridLayoutGroup::Constraint>(a % 3));
                    grid->SetConstraintCount(1 + b % 4);
                    grid->SetStartCorner(static_cast<TextAnchor>((a % 2) * 2 + (b % 2) * 6));
                    grid->SetStartAxis(static_cast<GridLayoutGroup::Axis>(b % 2));
                }
                break;
            case 18:
                if (auto* fitter = node.GetComponent<ContentSizeFitter>()) {
                    fitter->SetHorizontalFit(static_cast<ContentSizeFitter::FitMode>(a % 3));
                    fitter->SetVerticalFit(static_cast<ContentSizeFitter::FitMode>(b % 3));
                }
                break;
            case 19:
                if (a % 2 == 0) {  // the screen turns: every rect anchored to it changes size
                    engine.GetScreen().width = 1080 + b % 3 * 100;
                    engine.GetScreen().height = 1920 - b % 2 * 200;
                } else if (rect) {
                    engine::RebuildLayoutNow(*rect);  // laid out at once, between the frames
                }
                break;
        }
    }

    bool same_rects() {
        const std::vector<Object*> kept = engine::testing::SubtreeOf(_kept.root);
        const std::vector<Object*> plain = engine::testing::SubtreeOf(_plain.root);
        EXPECT_EQ(kept.size(), plain.size());
        if (kept.size() != plain.size()) return false;
        bool same = true;
        for (size_t i = 0; i < kept.size(); ++i) {
            const auto* a = kept[i]->GetComponent<RectTransform>();
            const auto* b = plain[i]->GetComponent<RectTransform>();
            EXPECT_EQ(a == nullptr, b == nullptr);
            same = same && (a == nullptr) == (b == nullptr);
            if (!a || !b) continue;
            const std::array<Vector2, 5> mine = {a->AnchorMin(), a->AnchorMax(), a->Pivot(), a->SizeDelta(),
                                                 a->AnchoredPosition()};
            const std::array<Vector2, 5> theirs = {b->AnchorMin(), b->AnchorMax(), b->Pivot(), b->SizeDelta(),
                                                   b->AnchoredPosition()};
            for (size_t f = 0; f < mine.size(); ++f) {
                EXPECT_EQ(mine[f].x, theirs[f].x) << "node " << i << " field " << f;
                EXPECT_EQ(mine[f].y, theirs[f].y) << "node " << i << " field " << f;
                same = same && mine[f].x == theirs[f].x && mine[f].y == theirs[f].y;
            }
        }
        return same;
    }

    engine::Random _random;
    engine::testing::FrameLoop _kept{"Screen"};
    engine::testing::FrameLoop _plain{"Screen"};
    std::vector<std::shared_ptr<const engine::Sprite>> _sprites;
};

// The runner lays a subtree out from its list of controllers, visiting only their nodes. Between
// seeded changes of every kind (controllers added, marked, switched off and on, nodes moved, copied,
// switched off and marked above them, and frames that free what was marked), subtrees drawn at random
// are laid out so on one copy and by the plain pass over every node on the other: each rect must be
// placed alike, bit for bit.
TEST(LayoutRunner, LayingOutFromTheControllersPlacesEveryRectAsThePlainPassThroughSeededChanges) {
    for (std::uint64_t seed : {3u, 11u, 58u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        TwinLayouts twins(seed);
        for (int step = 0; step < 600; ++step) {
            SCOPED_TRACE("step " + std::to_string(step));
            for (int change = step % 4; change > 0; --change) twins.Change();
            // Rects written over where a layout places them, so a rebuild has work to do, and now and
            // then a node marked, whose subtree the plain pass no longer reaches.
            for (int kind = 1; kind <= 4; ++kind) twins.Change(kind);
            if (step % 10 == 0) twins.Change(12);
            if (step % 7 == 6)
                ASSERT_TRUE(twins.RunFrame());
            else
                ASSERT_TRUE(twins.RebuildBoth());
        }
        // The rebuilds had work to do often enough to mean something.
        EXPECT_GT(twins.rebuilds_that_placed, 40);
    }
}

TEST(LayoutRunner, PassingOverUnchangedSubtreesPlacesEveryRectAsLayingOutAllDoesThroughSeededChanges) {
    for (std::uint64_t seed : {1u, 7u, 42u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        TwinLayouts twins(seed);
        for (int frame = 0; frame < 500; ++frame) {
            SCOPED_TRACE("frame " + std::to_string(frame));
            const int changes = frame % 5 == 0 ? 0 : 1 + frame % 3;  // some frames change nothing
            for (int change = 0; change < changes; ++change) twins.Change();
            ASSERT_TRUE(twins.RunFrame());
        }
        // The changes kept the layout busy, and many controllers were passed over all the same.
        EXPECT_GT(twins.frames_with_layout, 60);
        EXPECT_GT(twins.plain_asked, 1500);
        EXPECT_LT(twins.kept_asked * 3, twins.plain_asked * 2);
    }
}

// A controller whose node carries no stamp is passed over while its size from above is the one kept;
// that size is known unchanged while no rect's size has changed anywhere and the screen is the same.
// Frames that change only sizes (a rect's size, anchors or offsets above a controller, which stamp
// the rect's node and those above, never the controllers below it; the screen turning, which stamps
// nothing) alternate with frames that change nothing at all, in which every kept size is found again
// and noted: each frame must place every rect as the copy that works every input out does.
TEST(LayoutRunner, SizesChangedOnlyAboveAControllerOrByTheScreenAreLaidOutAsWorkingEveryInputOut) {
    for (std::uint64_t seed : {2u, 19u, 64u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        TwinLayouts twins(seed);
        int frames_moved_by_sizes = 0;
        for (int frame = 0; frame < 400; ++frame) {
            SCOPED_TRACE("frame " + std::to_string(frame));
            if (frame % 2 == 1) {
                static constexpr int kSizeOnly[] = {1, 2, 4, 19};
                for (int change = 0; change < 1 + frame % 3; ++change)
                    twins.Change(kSizeOnly[(frame / 2 + change) % 4]);
            }
            const int before = twins.frames_with_layout;
            ASSERT_TRUE(twins.RunFrame());
            if (frame % 2 == 1 && twins.frames_with_layout > before) ++frames_moved_by_sizes;
        }
        // Size changes alone kept the layout busy, while unchanged frames passed controllers over.
        EXPECT_GT(frames_moved_by_sizes, 60);
        EXPECT_LT(twins.kept_asked * 2, twins.plain_asked);
    }
}

// Most frames change no layout input at all, and a run that follows one which found nothing to do
// only closes its round while nothing could have changed since: no node of its engine stamped, no
// controller joined, left, woke or slept, no rect resized and the screen the same. Bursts of changes
// of every kind (the screen turning among them, which stamps nothing) come between runs of frames
// that change nothing: each frame must place every rect as the copy that works every input out.
TEST(LayoutRunner, FramesAfterOneThatFoundNothingToDoPlaceEveryRectAsWorkingEveryInputOut) {
    for (std::uint64_t seed : {5u, 23u, 77u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        engine::Random draws(seed * 31 + 1);
        TwinLayouts twins(seed);
        const std::uint64_t passed_at_start = twins.PassedOver();
        int laid_out_after_passing_over = 0;
        bool passed_over = false;
        for (int frame = 0; frame < 600; ++frame) {
            SCOPED_TRACE("frame " + std::to_string(frame));
            // A burst now and then, of one change or several, the screen's turn half the time.
            const bool burst = draws.Range(0, 4) == 0;
            if (burst)
                for (int change = draws.Range(1, 4); change > 0; --change)
                    twins.Change(draws.Range(0, 2) == 0 ? 19 : draws.Range(0, 20));
            const std::uint64_t passed = twins.PassedOver();
            const int laid_out = twins.frames_with_layout;
            ASSERT_TRUE(twins.RunFrame());
            if (burst && passed_over && twins.frames_with_layout > laid_out) ++laid_out_after_passing_over;
            passed_over = twins.PassedOver() > passed;
        }
        // Quiet frames were passed over often, changes right after them were laid out often, and
        // the plain copy, stamped all over each frame, worked every frame out.
        EXPECT_GT(twins.PassedOver() - passed_at_start, 200u);
        EXPECT_GT(laid_out_after_passing_over, 15);
        EXPECT_EQ(twins.PlainPassedOver(), 0u);
    }
}

constexpr const char* kList = R"({
  "name": "List",
  "components": [{"type": "RectTransform", "properties": {"size": [300, 400]}},
                 {"type": "VerticalLayoutGroup", "properties": {
                    "spacing": 4, "padding": [1, 2, 3, 4], "child_alignment": "upper_center",
                    "child_control_width": true, "child_control_height": false,
                    "child_force_expand_width": true, "child_force_expand_height": false}},
                 {"type": "ContentSizeFitter", "properties": {"vertical_fit": "preferred_size",
                                                              "horizontal_fit": "min_size"}}],
  "children": [{"name": "Grid", "components": [
    {"type": "RectTransform"},
    {"type": "GridLayoutGroup", "properties": {
       "cell_size": [90, 40], "spacing": [6, 8], "constraint": "fixed_column_count", "constraint_count": 3,
       "start_corner": "lower_left", "start_axis": "vertical", "child_alignment": "sideways"}}]}]
})";

using LayoutTemplateTest = engine::testing::FrameLoopTest;

TEST_F(LayoutTemplateTest, TemplatesAndCopiesCarryTheLayoutProperties) {
    engine::RegisterUiComponents();
    std::string error;
    auto list = engine::ObjectTemplate::Parse(kList, "UI/List", &error);
    ASSERT_TRUE(list) << error;
    Object& built = engine::Instantiate(*list, nullptr);
    Object& copied = engine::Instantiate(built, nullptr);
    EXPECT_TRUE(log.Contains("child_alignment 'sideways'"));

    for (Object* root : {&built, &copied}) {
        SCOPED_TRACE(root->Name());
        auto* group = root->GetComponent<VerticalLayoutGroup>();
        ASSERT_TRUE(group);
        EXPECT_FLOAT_EQ(group->Spacing(), 4.f);
        EXPECT_EQ(group->GetPadding(), (engine::Padding{1.f, 2.f, 3.f, 4.f}));
        EXPECT_EQ(group->ChildAlignment(), TextAnchor::UpperCenter);
        EXPECT_TRUE(group->ChildControlWidth());
        EXPECT_FALSE(group->ChildControlHeight());
        EXPECT_TRUE(group->ChildForceExpandWidth());
        EXPECT_FALSE(group->ChildForceExpandHeight());
        auto* fitter = root->GetComponent<ContentSizeFitter>();
        ASSERT_TRUE(fitter);
        EXPECT_EQ(fitter->VerticalFit(), ContentSizeFitter::FitMode::PreferredSize);
        EXPECT_EQ(fitter->HorizontalFit(), ContentSizeFitter::FitMode::MinSize);
        auto* grid = root->Find("Grid")->GetComponent<GridLayoutGroup>();
        ASSERT_TRUE(grid);
        EXPECT_EQ(grid->CellSize(), (Vector2{90.f, 40.f}));
        EXPECT_EQ(grid->Spacing(), (Vector2{6.f, 8.f}));
        EXPECT_EQ(grid->GetConstraint(), GridLayoutGroup::Constraint::FixedColumnCount);
        EXPECT_EQ(grid->ConstraintCount(), 3);
        EXPECT_EQ(grid->StartCorner(), TextAnchor::LowerLeft);
        EXPECT_EQ(grid->StartAxis(), GridLayoutGroup::Axis::Vertical);
        EXPECT_EQ(grid->ChildAlignment(), TextAnchor::UpperLeft);  // the unknown name kept the default
    }
}

TEST(LayoutNamesTest, UnknownNamesAndCornersAreRefused) {
    EXPECT_EQ(engine::TextAnchorFromName("lower_right"), TextAnchor::LowerRight);
    EXPECT_FALSE(engine::TextAnchorFromName("LowerRight"));
    EXPECT_EQ(engine::GridConstraintFromName("fixed_row_count"), GridLayoutGroup::Constraint::FixedRowCount);
    EXPECT_FALSE(engine::GridConstraintFromName("fixed"));
    EXPECT_EQ(engine::FitModeFromName("min_size"), ContentSizeFitter::FitMode::MinSize);
    EXPECT_FALSE(engine::FitModeFromName(""));

    engine::Engine engine;
    auto& grid = engine.CreateObject("Grid").AddComponent<GridLayoutGroup>();
    grid.SetStartCorner(TextAnchor::MiddleCenter);  // not a corner
    EXPECT_EQ(grid.StartCorner(), TextAnchor::UpperLeft);
    grid.SetConstraintCount(0);
    EXPECT_EQ(grid.ConstraintCount(), 1);
}

}  // namespace
