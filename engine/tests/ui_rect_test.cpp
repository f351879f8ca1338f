/*
 * Checks how a RectTransform turns anchors, pivot, size delta and anchored position into a world
 * rect, and how screen and world points map back into it. The fixture builds a panel with one
 * child, and most tests set fields on the child and compare the results with numbers worked out
 * from the panel's 400x200 area at (100, 50). Sizes read again after a change are compared with a
 * recursive recomputation that never reads a kept size. Copies of nodes are compared with their
 * sources component by component. The last two tests follow group alpha, interaction and canvas
 * sorting order down a chain of parents.
 */
#include <gtest/gtest.h>

#include <functional>
#include <typeinfo>
#include <utility>

#include "engine/camera.h"
#include "engine/canvas.h"
#include "engine/engine.h"
#include "engine/object.h"
#include "engine/object_template.h"
#include "engine/rect_transform.h"
#include "engine/testing/frame_loop.h"

namespace {

using engine::CanvasGroup;
using engine::Object;
using engine::Rect;
using engine::RectTransform;
using engine::Vector2;

// With anchors and pivot at (0, 0), the panel's anchored position is its lower-left corner, so it
// covers x from 100 to 500 and y from 50 to 250. The child is left with the anchors and pivot a
// new rect has, and tests that don't set them count on these being the centre.
class RectTransformTest : public engine::testing::FrameLoopTest {
protected:
    // The member initialisers below have already added both rects when this body runs, so the
    // screen size is set under rects that exist.
    RectTransformTest() : FrameLoopTest("Panel") {
        engine.GetScreen().width = 1000;
        engine.GetScreen().height = 2000;
        parent_rect.SetAnchorMin({0.f, 0.f});
        parent_rect.SetAnchorMax({0.f, 0.f});
        parent_rect.SetPivot({0.f, 0.f});
        parent_rect.SetSizeDelta({400.f, 200.f});
        parent_rect.SetAnchoredPosition({100.f, 50.f});
    }
    // Members are initialised in the order they are declared, and each of these four uses the one
    // before it. Reordering them would read a reference that is not bound yet.
    Object& parent = root;
    RectTransform& parent_rect = parent.AddComponent<RectTransform>();
    Object& child = parent.CreateChild("Child");
    RectTransform& rect = child.AddComponent<RectTransform>();
};

TEST_F(RectTransformTest, AnchorsPivotAndSizePlaceTheRectInItsParent) {
    // Each world rect is its lower-left corner followed by width and height. In "centre" the
    // anchor point is (100 + 200, 50 + 100) = (300, 150), and half of 40x20 is taken off to give
    // (280, 140). In "top-left pivot" the anchor point is (100, 250) and the rect hangs 20 below
    // it, so y is 230. In "stretch with margins" the size delta is added to the parent's size: 400
    // - 20 = 380 and 200 - 10 = 190.
    struct Case {
        const char* name;
        Vector2 anchor_min, anchor_max, pivot, size_delta, anchored;
        Rect world;
    };
    const Case cases[] = {
        // Centred in the 400x200 parent whose lower-left corner is at (100, 50).
        {"centre",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {40.f, 20.f},
         {0.f, 0.f},
         {280.f, 140.f, 40.f, 20.f}},
        {"offset",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {40.f, 20.f},
         {10.f, -5.f},
         {290.f, 135.f, 40.f, 20.f}},
        {"top-left pivot",
         {0.f, 1.f},
         {0.f, 1.f},
         {0.f, 1.f},
         {40.f, 20.f},
         {0.f, 0.f},
         {100.f, 230.f, 40.f, 20.f}},
        {"stretch with margins",
         {0.f, 0.f},
         {1.f, 1.f},
         {0.5f, 0.5f},
         {-20.f, -10.f},
         {0.f, 0.f},
         {110.f, 55.f, 380.f, 190.f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One rect serves all the cases, so each round sets all five fields and nothing carries
        // over from the case before.
        rect.SetAnchorMin(c.anchor_min);
        rect.SetAnchorMax(c.anchor_max);
        rect.SetPivot(c.pivot);
        rect.SetSizeDelta(c.size_delta);
        rect.SetAnchoredPosition(c.anchored);
        EXPECT_EQ(rect.WorldRect(), c.world);
        // Reading the world rect must leave the anchored position as it was set.
        EXPECT_EQ(rect.AnchoredPosition(), c.anchored);
    }
}

TEST_F(RectTransformTest, MovingTheTransformMovesTheAnchoredPositionAndScaleGrowsTheWorldRect) {
    rect.SetSizeDelta({40.f, 20.f});
    rect.SetAnchoredPosition({0.f, 0.f});
    // The move goes through the transform and not the rect, so the anchored position has to be
    // found back from where the transform now stands.
    child.GetTransform().SetLocalPosition(child.GetTransform().LocalPosition() +
                                          engine::Vector3{5.f, 7.f, 0.f});
    EXPECT_EQ(rect.AnchoredPosition(), (Vector2{5.f, 7.f}));

    // Undoes the move, which puts the pivot back at (200, 100) from the panel's corner. Doubled by
    // the scale below, it lands at (100 + 400, 50 + 200) = (500, 250), and half of the doubled
    // 80x40 size taken off gives (460, 230).
    rect.SetAnchoredPosition({0.f, 0.f});
    parent.GetTransform().SetLocalScale({2.f, 2.f, 1.f});
    // The parent scales about its own pivot, its lower-left corner at (100, 50).
    EXPECT_EQ(rect.WorldRect(), (Rect{460.f, 230.f, 80.f, 40.f}));
    EXPECT_EQ(rect.WorldSize(), (Vector2{80.f, 40.f}));
}

TEST_F(RectTransformTest, WidthOfAStretchedRectAccountsForItsAnchors) {
    rect.SetAnchorMin({0.f, 0.f});
    rect.SetAnchorMax({1.f, 1.f});
    // The anchors already span the parent's 400, so a width of 100 has to be stored as 100 - 400 =
    // -300 in the size delta. Storing 100 there would make the rect 500 wide.
    rect.SetWidth(100.f);
    EXPECT_FLOAT_EQ(rect.Width(), 100.f);
    EXPECT_FLOAT_EQ(rect.SizeDelta().x, -300.f);
}

TEST_F(RectTransformTest, ScreenPointToLocalAndZeroScaleFails) {
    rect.SetSizeDelta({40.f, 20.f});
    rect.SetAnchoredPosition({0.f, 0.f});  // pivot at (300, 150)
    // With no camera given, the screen point is taken as a world point. The result is measured
    // from the pivot: (310 - 300, 145 - 150) = (10, -5).
    auto local = engine::ScreenToLocalInRect(rect, {310.f, 145.f});
    ASSERT_TRUE(local);
    EXPECT_FLOAT_EQ(local->x, 10.f);
    EXPECT_FLOAT_EQ(local->y, -5.f);
    // A zero scale on x flattens the rect to a line, so no single local x belongs to a point. The
    // call answers with an empty optional, which a caller has to test before reading it.
    child.GetTransform().SetLocalScale({0.f, 1.f, 1.f});
    EXPECT_FALSE(engine::ScreenToLocalInRect(rect, {310.f, 145.f}));
}

// An offset is the distance from an anchor corner to the rect's matching corner, whatever the
// pivot is. For "stretched", the lower-left corner is (100 + 10, 50 + 20) = (110, 70) and the
// upper-right is (500 - 30, 250 - 40) = (470, 210), which makes 360x140. The second case changes
// only the pivot and expects the same rect.
TEST_F(RectTransformTest, SettingAnOffsetMovesThatCornerOnly) {
    struct Case {
        const char* name;
        Vector2 anchor_min, anchor_max, pivot;
        Vector2 offset_min, offset_max;
        Rect world;
    };
    const Case cases[] = {
        // Inset from the 400x200 parent at (100, 50), as a safe area would be.
        {"stretched",
         {0.f, 0.f},
         {1.f, 1.f},
         {0.5f, 0.5f},
         {10.f, 20.f},
         {-30.f, -40.f},
         {110.f, 70.f, 360.f, 140.f}},
        {"stretched, pivot at a corner",
         {0.f, 0.f},
         {1.f, 1.f},
         {0.f, 1.f},
         {10.f, 20.f},
         {-30.f, -40.f},
         {110.f, 70.f, 360.f, 140.f}},
        // Anchored at the parent's centre (300, 150): the corners are offsets from that point.
        {"centred anchors",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.f, 1.f},
         {-50.f, -60.f},
         {40.f, 0.f},
         {250.f, 90.f, 90.f, 60.f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rect.SetAnchorMin(c.anchor_min);
        rect.SetAnchorMax(c.anchor_max);
        rect.SetPivot(c.pivot);
        // Puts the rect back to a known start, since the offsets of the case before are still held
        // in its size delta and anchored position.
        rect.SetSizeDelta({40.f, 20.f});
        rect.SetAnchoredPosition({0.f, 0.f});
        const Rect before = rect.WorldRect();
        // Each setter has to change the size delta and the anchored position together, or the
        // opposite corner would drift. The lower-left corner is set and checked alone first, while
        // the upper-right still has its old place to compare with.
        rect.SetOffsetMin(c.offset_min);
        const Rect after_min = rect.WorldRect();
        // The upper-right corner has not moved.
        EXPECT_FLOAT_EQ(after_min.x + after_min.width, before.x + before.width);
        EXPECT_FLOAT_EQ(after_min.y + after_min.height, before.y + before.height);
        rect.SetOffsetMax(c.offset_max);
        EXPECT_EQ(rect.WorldRect(), c.world);
        // Reading the lower offset after the upper one was set shows that the second setter left
        // the first corner alone.
        EXPECT_EQ(rect.OffsetMin(), c.offset_min);
        EXPECT_EQ(rect.OffsetMax(), c.offset_max);
    }
}

// Screen (500, 1000) is the middle of the screen and looks at world (0, 0). At 100 pixels per
// unit, world (1, 2) is seen at (500 + 100, 1000 + 200).
TEST_F(RectTransformTest, ScreenPointsThroughACameraAndWorldPointsToLocal) {
    engine::Object& eye = engine.CreateObject("UICamera");
    eye.GetTransform().SetPosition({0.f, 0.f, -10.f});
    auto& camera = eye.AddComponent<engine::Camera>();
    camera.SetOrthographicSize(10.f);  // 0.01 world units per pixel of the 2000 high screen
    // A unit square at world (1, 2), seen by the camera at screen (600, 1200).
    auto& marker = engine.CreateObject("Marker").AddComponent<RectTransform>();
    marker.SetSizeDelta({1.f, 1.f});
    marker.GetTransform().SetPosition({1.f, 2.f, 0.f});

    struct Case {
        const char* name;
        Vector2 screen;
        const engine::Camera* camera;
        bool inside;
    };
    // The square spans 0.5 to 1.5 by 1.5 to 2.5 in the world, which is 550 to 650 by 1150 to 1250
    // on the screen. The point (650, 1250) is its upper-right corner, and the edge counts as
    // inside. The point (700, 1230) maps to world x 2.0, outside.
    const Case cases[] = {
        {"inside through the camera", {620.f, 1230.f}, &camera, true},
        {"on the edge", {650.f, 1250.f}, &camera, true},
        {"beside it", {700.f, 1230.f}, &camera, false},
        // Without a camera the screen point is a UI world point, far from the unit square.
        {"no camera", {620.f, 1230.f}, nullptr, false},
        {"no camera, at its world position", {1.2f, 2.3f}, nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(engine::RectangleContainsScreenPoint(marker, c.screen, c.camera), c.inside);
    }
    // Screen (620, 1230) is world (1.2, 2.3), which lies (0.2, 0.3) from the marker's pivot at (1,
    // 2). The small tolerance allows for rounding on the way through the camera.
    auto local = engine::ScreenToLocalInRect(marker, {620.f, 1230.f}, &camera);
    ASSERT_TRUE(local);
    EXPECT_NEAR(local->x, 0.2f, 1e-4f);
    EXPECT_NEAR(local->y, 0.3f, 1e-4f);

    // A world point seen by the camera, as a position in the pixel-space child rect (pivot at (300, 150)).
    rect.SetSizeDelta({40.f, 20.f});
    rect.SetAnchoredPosition({0.f, 0.f});
    // The point goes to the screen first: (500 - 190, 1000 - 840) = (310, 160). That pixel is then
    // read as a position in the child's space, (10, 10) from its pivot at (300, 150).
    auto canvas_local = engine::WorldToLocalInRect(rect, {-1.9f, -8.4f, 0.f}, &camera);
    ASSERT_TRUE(canvas_local);
    EXPECT_NEAR(canvas_local->x, 10.f, 1e-2f);
    EXPECT_NEAR(canvas_local->y, 10.f, 1e-2f);

    // As with screen points, a rect without width on x gives no local position. It contains no
    // point either, not even the one at its own pivot.
    child.GetTransform().SetLocalScale({0.f, 1.f, 1.f});
    EXPECT_FALSE(engine::WorldToLocalInRect(rect, {-1.9f, -8.4f, 0.f}, &camera));
    EXPECT_FALSE(engine::RectangleContainsScreenPoint(rect, {300.f, 150.f}));
}

// A rect's size worked out afresh from what it and the rects above it hold now.
Vector2 SizeFromScratch(const RectTransform& rect) {
    Vector2 parent{static_cast<float>(rect.GetEngine().GetScreen().width),
                   static_cast<float>(rect.GetEngine().GetScreen().height)};
    if (const Object* above = rect.GetObject().Parent())
        if (const auto* parent_rect = above->GetComponent<RectTransform>())
            parent = SizeFromScratch(*parent_rect);
    return {parent.x * (rect.AnchorMax().x - rect.AnchorMin().x) + rect.SizeDelta().x,
            parent.y * (rect.AnchorMax().y - rect.AnchorMin().y) + rect.SizeDelta().y};
}

// Sizes are kept between reads: every change that moves a size shows at the next read of every rect
// below it, however it is made.
TEST_F(RectTransformTest, ASizeReadAgainFollowsEveryChangeAboveIt) {
    // The child stretches over its parent, with a grandchild stretched over it, so each size passes on.
    rect.SetAnchorMin({0.f, 0.f});
    rect.SetAnchorMax({1.f, 1.f});
    rect.SetSizeDelta({-20.f, -10.f});
    Object& grandchild = child.CreateChild("Grandchild");
    auto& inner = grandchild.AddComponent<RectTransform>();
    inner.SetAnchorMin({0.f, 0.f});
    inner.SetAnchorMax({0.5f, 1.f});
    inner.SetSizeDelta({0.f, 0.f});
    Object& other = engine.CreateObject("Other");
    auto& other_rect = other.AddComponent<RectTransform>();
    // This rect and the next stay apart from the panel: one becomes a new parent for the child,
    // the other is the source of a copied component.
    other_rect.SetSizeDelta({70.f, 30.f});
    auto& source = engine.CreateObject("Source").AddComponent<RectTransform>();
    source.SetSizeDelta({500.f, 300.f});

    // The changes build on each other and must run in this order: the child leaves the panel
    // before it comes back, and the panel's rect is destroyed before a new one is added. The
    // lambdas capture by reference and act when called, not when the table is built.
    struct Case {
        const char* name;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"the parent's size delta",
         [&] {
             parent_rect.SetSizeDelta({300.f, 150.f});
         }},
        {"the parent's anchors",
         [&] {
             // The size delta of 300x150 stays, so with anchors spanning half the width and a
             // quarter of the height of the 1000x2000 screen, the panel becomes 800x650.
             parent_rect.SetAnchorMin({0.f, 0.f});
             parent_rect.SetAnchorMax({0.5f, 0.25f});
         }},
        {"the parent's width and height",
         [&] {
             parent_rect.SetWidth(640.f);
             parent_rect.SetHeight(320.f);
         }},
        {"the child's corners",
         [&] {
             // Two setters in a row, with no read between them, leave the child's size delta at
             // (-7 - 5, -8 - 6) = (-12, -14).
             rect.SetOffsetMin({5.f, 6.f});
             rect.SetOffsetMax({-7.f, -8.f});
         }},
        {"the screen", [&] { engine.GetScreen().width = 1200; }},
        {"the child moved under another rect", [&] { child.SetParent(&other); }},
        {"the child moved to the roots", [&] { child.SetParent(nullptr); }},
        {"the child back under the parent", [&] { child.SetParent(&parent); }},
        {"a copy written into the parent's rect", [&] { engine::CopyComponent(source, parent); }},
        {"the parent's rect marked for destruction", [&] { engine.Destroy(parent_rect); }},
        // Its own size is its fields' first values: only its coming can change the sizes below.
        {"a rect added above the child", [&] { parent.AddComponent<RectTransform>(); }},
        {"the added rect's size delta",
         [&] {
             parent.GetComponent<RectTransform>()->SetSizeDelta({90.f, 45.f});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        (void)inner.Size();  // read before the change, so that a kept size would be stale
        (void)rect.Size();
        c.change();
        // The expected sizes are worked out after the change and before either Size() is read, so
        // they depend on the fields alone.
        const Vector2 child_now = SizeFromScratch(rect), inner_now = SizeFromScratch(inner);
        EXPECT_FLOAT_EQ(rect.Size().x, child_now.x);
        EXPECT_FLOAT_EQ(rect.Size().y, child_now.y);
        EXPECT_FLOAT_EQ(inner.Size().x, inner_now.x);
        EXPECT_FLOAT_EQ(inner.Size().y, inner_now.y);
    }
    // The destroyed rect is swept away; the one added meanwhile is the parent's now.
    engine.RunFrame(1.f / 60.f);
    // From here the fixture's parent_rect refers to a destroyed component, so the rect has to be
    // looked up on the object again.
    ASSERT_NE(parent.GetComponent<RectTransform>(), nullptr);
    EXPECT_FLOAT_EQ(inner.Size().x, SizeFromScratch(inner).x);
}

// Gives its node a rect as it wakes, as a widget that needs one does.
struct AddsRect : engine::Component {
    static void VisitFields(engine::FieldVisitor<AddsRect> auto&) {}
    void Awake() override { GetObject().GetOrAddComponent<RectTransform>(); }
};

// A copy's node holds one rect however its source's list has it: first, after another component, or
// after one that makes a rect as it wakes, whose copy then is the rect the source's is written into.
TEST_F(RectTransformTest, ACopyHoldsOneRectWithItsSourcesFieldsWhereverTheSourceListsIt) {
    struct Case {
        const char* name;
        std::function<void(Object&)> build;
    };
    const Case cases[] = {
        {"the rect alone", [](Object& node) { node.AddComponent<RectTransform>(); }},
        {"the rect before a rect maker",
         [](Object& node) {
             node.AddComponent<RectTransform>();
             node.AddComponent<AddsRect>();
         }},
        {"a rect maker before the rect", [](Object& node) { node.AddComponent<AddsRect>(); }},
        {"a group before the rect",
         [](Object& node) {
             node.AddComponent<CanvasGroup>();
             node.AddComponent<RectTransform>();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Object& source = parent.CreateChild("Source");
        c.build(source);
        auto* source_rect = source.GetComponent<RectTransform>();
        ASSERT_NE(source_rect, nullptr);
        // Values unlike those a new rect starts with, so a copy that kept its first values would
        // fail the comparison below.
        source_rect->SetSizeDelta({31.f, 17.f});
        source_rect->SetPivot({0.25f, 0.75f});
        Object& leaf = source.CreateChild("Leaf");
        leaf.AddComponent<RectTransform>().SetSizeDelta({5.f, 6.f});

        Object& copy = engine::Instantiate(source, &parent);
        // The same checks run on the copied node and on its child, so nested nodes are covered
        // too.
        for (const auto& [from, to] : {std::pair<Object*, Object*>{&source, &copy}, {&leaf, copy.Child(0)}}) {
            ASSERT_NE(to, nullptr);
            ASSERT_EQ(to->ComponentCount(), from->ComponentCount());
            int rects = 0;
            for (int i = 0; i < to->ComponentCount(); ++i) {
                // typeid on a reference to a polymorphic object gives its real type, so this
                // compares the order of the components and not just their number.
                EXPECT_EQ(typeid(to->ComponentAt(i)), typeid(from->ComponentAt(i))) << i;
                // Counts by walking the list, because GetComponent hands back one rect and would
                // hide a second.
                if (dynamic_cast<RectTransform*>(&to->ComponentAt(i))) ++rects;
            }
            EXPECT_EQ(rects, 1);
            const auto* from_rect = from->GetComponent<RectTransform>();
            const auto* to_rect = to->GetComponent<RectTransform>();
            ASSERT_TRUE(from_rect && to_rect);
            EXPECT_EQ(to_rect->SizeDelta(), from_rect->SizeDelta());
            EXPECT_EQ(to_rect->Pivot(), from_rect->Pivot());
        }
        // Both trees go at once, so the next case starts with the panel as this one found it.
        engine.DestroyImmediate(copy);
        engine.DestroyImmediate(source);
    }
}

// The leaf has no group of its own and takes 0.5 * 0.5 = 0.25 from the two above it. Once the
// inner group ignores its parents, the walk up stops there: alpha is 0.5, and the outer group's
// ban on interaction no longer reaches the leaf. An alpha of 3 is clamped to 1 when set.
TEST(CanvasGroupTest, AlphaMultipliesAndIgnoringParentsCutsTheChain) {
    engine::Engine engine;
    Object& outer = engine.CreateObject("Outer");
    Object& inner = outer.CreateChild("Inner");
    Object& leaf = inner.CreateChild("Leaf");
    auto& outer_group = outer.AddComponent<CanvasGroup>();
    auto& inner_group = inner.AddComponent<CanvasGroup>();
    outer_group.SetAlpha(0.5f);
    inner_group.SetAlpha(0.5f);
    EXPECT_FLOAT_EQ(engine::GroupAlpha(leaf), 0.25f);
    outer_group.SetInteractable(false);
    EXPECT_FALSE(engine::GroupsAllowInteraction(leaf));
    inner_group.SetIgnoreParentGroups(true);
    EXPECT_FLOAT_EQ(engine::GroupAlpha(leaf), 0.5f);
    EXPECT_TRUE(engine::GroupsAllowInteraction(leaf));
    inner_group.SetAlpha(3.f);
    EXPECT_FLOAT_EQ(inner_group.Alpha(), 1.f);
}

// The nested canvas keeps its own order of 300 while it reports 100 from the root canvas, so
// switching the override on brings 300 back without setting it again.
TEST(CanvasTest, NestedCanvasTakesTheOrderAboveUnlessItOverrides) {
    engine::Engine engine;
    Object& root = engine.CreateObject("UI");
    auto& top = root.AddComponent<engine::Canvas>();
    top.SetSortingOrder(100);
    auto& nested = root.CreateChild("Window").AddComponent<engine::Canvas>();
    nested.SetSortingOrder(300);
    EXPECT_TRUE(top.IsRootCanvas());
    EXPECT_FALSE(nested.IsRootCanvas());
    EXPECT_EQ(nested.EffectiveSortingOrder(), 100);
    nested.SetOverrideSorting(true);
    EXPECT_EQ(nested.EffectiveSortingOrder(), 300);
}

}  // namespace
