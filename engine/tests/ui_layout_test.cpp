#include "engine/ui_layout.h"
#include "engine/testing/frame_loop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/layout_runner.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/object_template.h"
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

// Notes each time the layout pass asks for its inputs.
class AskedGroup : public HorizontalLayoutGroup {
public:
    static void VisitFields(engine::FieldVisitor<AskedGroup> auto& v) {
        engine::InheritFields<HorizontalLayoutGroup>(v);
    }
    void AppendInputs(std::vector<double>& out) const override {
        if (asked) asked->insert(this);
        HorizontalLayoutGroup::AppendInputs(out);
    }
    static inline std::set<const AskedGroup*>* asked = nullptr;
};

TEST(LayoutRunner, AsksEveryLiveControllerAndNoOtherThroughEveryChangeOfTheTree) {
    engine::testing::FrameLoop loop;
    engine::testing::TreeChanges<AskedGroup> changes(loop.root, 59);
    std::set<const AskedGroup*> asked;
    AskedGroup::asked = &asked;
    int live_seen = 0, asleep_seen = 0;
    for (int change = 0; change < 40; ++change) changes.Change();  // a tree to start from
    for (int frame = 0; frame < 400 && !testing::Test::HasFailure(); ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        for (int change = 0; change < 3; ++change) changes.Change();
        std::set<const AskedGroup*> live;
        const std::vector<AskedGroup*> groups = changes.Behaviours();
        for (const AskedGroup* group : groups)
            if (group->IsActiveAndEnabled()) live.insert(group);
        asked.clear();
        loop.RunFrames(1);
        EXPECT_EQ(asked, live);
        const std::vector<AskedGroup*> after = changes.Behaviours();
        EXPECT_EQ(loop.engine.GetLayoutRunner().AwakeCount(),
                  std::count_if(after.begin(), after.end(),
                                [](const AskedGroup* g) { return g->IsActiveAndEnabled(); }));
        live_seen += static_cast<int>(live.size());
        asleep_seen += static_cast<int>(groups.size() - live.size());
    }
    AskedGroup::asked = nullptr;
    // The changes left groups on both sides often enough to mean something.
    EXPECT_GT(live_seen, 500);
    EXPECT_GT(asleep_seen, 500);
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
