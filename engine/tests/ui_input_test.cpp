/*
 * Tests how queued touches find their target and reach buttons, scrolls, sliders, toggles and
 * event triggers. The fixture lays canvases over a 1000x1000 screen, sends touches through one
 * dispatcher and records button clicks by name. A touch reaches its handlers when a frame runs, so
 * a test queues, calls frame and then checks. RaycastAll needs no frame and is compared with
 * slower references: a point-in-rect check for each node, and plain_walk, which visits the tree
 * with no memory of earlier walks. The random tests draw from fixed seeds, so a failure can be
 * replayed from the seed it prints.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/canvas.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/random.h"
#include "engine/rect_transform.h"
#include "engine/testing/filler_components.h"
#include "engine/testing/frame_loop.h"
#include "engine/ui_button.h"
#include "engine/ui_event_trigger.h"
#include "engine/ui_graphic.h"
#include "engine/ui_image.h"
#include "engine/ui_input.h"
#include "engine/ui_raycast.h"
#include "engine/ui_scroll_rect.h"
#include "engine/ui_toggle.h"

namespace {

using engine::Button;
using engine::Canvas;
using engine::Object;
using engine::RectTransform;
using engine::Vector2;

// Two canvases over the same screen area, each with a full-size button, and the input dispatcher.
class UiInputTest : public engine::testing::FrameLoopTest {
protected:
    // The square screen makes a full-size canvas 1000 units on each side, so points given to the
    // dispatcher and positions on a canvas are the same numbers. Node paths in the tests start
    // with UI, the name passed here.
    UiInputTest() : FrameLoopTest("UI") {
        engine.GetScreen().width = 1000;
        engine.GetScreen().height = 1000;
        input = &engine.CreateObject("EventSystem").AddComponent<engine::UiInput>();
    }

    // Anchors at 0 and 1 with no size delta stretch the canvas over its parent. Overriding the
    // sorting makes the order count even if another canvas lies above this one; without it a
    // nested canvas would keep the order it inherits, as plain_walk spells out.
    Canvas& make_canvas(const std::string& name, int order) {
        Object& object = ui.CreateChild(name);
        auto& rect = object.AddComponent<RectTransform>();
        rect.SetAnchorMin({0.f, 0.f});
        rect.SetAnchorMax({1.f, 1.f});
        rect.SetSizeDelta({0.f, 0.f});
        rect.SetAnchoredPosition({0.f, 0.f});
        auto& canvas = object.AddComponent<Canvas>();
        canvas.SetOverrideSorting(true);
        canvas.SetSortingOrder(order);
        object.AddComponent<engine::GraphicRaycaster>();
        return canvas;
    }
    // A 200x100 image centred at `at` with a button counting its clicks under `names`.
    Button& make_button(Object& parent, const std::string& name, Vector2 at) {
        Object& object = parent.CreateChild(name);
        auto& rect = object.AddComponent<RectTransform>();
        rect.SetSizeDelta({200.f, 100.f});
        // With both anchors on the parent's bottom-left corner the position counts from there, and
        // the size delta is the size itself. A button at {550, 500} thus spans x 450..650 and y
        // 450..550.
        rect.SetAnchorMin({0.f, 0.f});
        rect.SetAnchorMax({0.f, 0.f});
        rect.SetAnchoredPosition(at);
        object.AddComponent<engine::Image>();
        auto& button = object.AddComponent<Button>();
        // The name is captured by copy, since the handler runs long after the caller's string may
        // be gone.
        button.OnClick().Connect([this, name] { clicks.push_back(name); });
        return button;
    }
    void frame() { RunFrames(1, 1.f / 60.f); }

    Object& ui = root;
    engine::UiInput* input = nullptr;
    std::vector<std::string> clicks;
};

TEST_F(UiInputTest, TapGoesToTheTopCanvasAndWaitsForTheFrame) {
    Object& low = make_canvas("Low", 100).GetObject();
    Object& high = make_canvas("High", 200).GetObject();
    make_button(low, "Under", {500.f, 500.f});
    make_button(high, "Over", {550.f, 500.f});

    // Under spans x 400..600 and Over 450..650, so Under's centre at 500 lies in both. TapNode
    // aims at a place on the screen and gives the named node no preference: whatever is top-most
    // there takes the tap.
    input->TapNode("UI/Low/Under");
    EXPECT_TRUE(clicks.empty()) << "input waits for the next frame";
    frame();
    // The lower button's centre lies under the higher one: the higher one takes the tap.
    EXPECT_EQ(clicks, (std::vector<std::string>{"Over"}));

    input->Tap({410.f, 500.f});  // only the lower button is there
    frame();
    EXPECT_EQ(clicks, (std::vector<std::string>{"Over", "Under"}));

    auto hits = engine::RaycastAll(engine, {500.f, 500.f});
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].object->Name(), "Over");
    EXPECT_EQ(hits[0].sorting_order, 200);
    EXPECT_EQ(hits[1].object->Name(), "Under");
}

// Both buttons have the same canvas and so the same sorting order, which leaves depth to decide.
// Graphics are numbered in tree order, and the higher number, here the later sibling, comes first.
TEST_F(UiInputTest, WithinOneCanvasTheLaterSiblingIsOnTop) {
    Object& canvas = make_canvas("Main", 0).GetObject();
    make_button(canvas, "First", {500.f, 500.f});
    make_button(canvas, "Second", {500.f, 500.f});
    input->Tap({500.f, 500.f});
    frame();
    EXPECT_EQ(clicks, (std::vector<std::string>{"Second"}));
}

TEST_F(UiInputTest, WhatStopsATouch) {
    struct Case {
        const char* name;
        void (*change)(Object& over);
        bool over_takes_it;
    };
    // Each change is made to Over or to the canvas that holds it, after both buttons stand. A
    // false over_takes_it covers two outcomes that are told apart further down: the touch falls
    // through to Under, or Over's graphic swallows it without a click.
    const Case cases[] = {
        {"nothing", [](Object&) {}, true},
        {"inactive", [](Object& o) { o.SetActive(false); }, false},
        {"graphic not a raycast target",
         [](Object& o) { o.GetComponent<engine::Image>()->SetRaycastTarget(false); }, false},
        {"group lets touches through",
         [](Object& o) { o.Parent()->AddComponent<engine::CanvasGroup>().SetBlocksRaycasts(false); }, false},
        {"window scaled to nothing (an opening animation's first frame)",
         [](Object& o) {
             o.Parent()->GetTransform().SetLocalScale({0.f, 0.f, 1.f});
         },
         false},
        {"raycaster off",
         [](Object& o) { o.Parent()->GetComponent<engine::GraphicRaycaster>()->SetEnabled(false); }, false},
        {"not interactable: taken but no click",
         [](Object& o) { o.GetComponent<Button>()->SetInteractable(false); }, false},
        {"group not interactable: no click",
         [](Object& o) { o.Parent()->AddComponent<engine::CanvasGroup>().SetInteractable(false); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clicks.clear();
        Object& low = make_canvas("Low", 100).GetObject();
        Object& high = make_canvas("High", 200).GetObject();
        make_button(low, "Under", {500.f, 500.f});
        Object& over = make_button(high, "Over", {500.f, 500.f}).GetObject();
        c.change(over);
        input->Tap({500.f, 500.f});
        frame();
        // The expected outcome hangs on the case's name: a name with "interactable" in it expects
        // no click at all, while the other false cases expect Under. Rewording a name can
        // therefore change what is checked.
        const bool blocked_by_widget = std::string(c.name).find("interactable") != std::string::npos;
        if (c.over_takes_it)
            EXPECT_EQ(clicks, (std::vector<std::string>{"Over"}));
        else if (blocked_by_widget)
            EXPECT_TRUE(clicks.empty()) << "the higher graphic still takes the touch";
        else
            EXPECT_EQ(clicks, (std::vector<std::string>{"Under"}));
        engine.DestroyImmediate(low);
        engine.DestroyImmediate(high);
    }
}

// The expected set comes from geometry alone: a node is hit when the screen point, carried into
// its own space, lies in its rect. Nodes turn about z only and no scale is below 0.5, so they stay
// in the screen's plane and each transform can be inverted.
TEST_F(UiInputTest, ATargetIsHitExactlyWhereThePointInItsOwnSpaceLiesInItsRectHoweverDeepAndTurned) {
    for (const std::uint64_t seed : {1u, 7u, 42u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        engine::Random random(seed);
        Object& canvas = make_canvas("Main", 0).GetObject();
        // Each node under one made before it, so chains run deep; turned and scaled at every level.
        std::vector<Object*> nodes{&canvas};
        for (int i = 0; i < 60; ++i) {
            // The integer Range leaves out its upper bound, so the draw is a valid index; with the
            // canvas alone in the list it gives 0.
            Object& parent = *nodes[static_cast<size_t>(random.Range(0, static_cast<int>(nodes.size())))];
            Object& node = parent.CreateChild("n" + std::to_string(i));
            auto& rect = node.AddComponent<RectTransform>();
            const Vector2 anchor{random.Range(0.f, 1.f), random.Range(0.f, 1.f)};
            // Equal minimum and maximum anchors mean no stretching, so the size delta is the full
            // size, 40 to 500 a side, whatever the parent's size.
            rect.SetAnchorMin(anchor);
            rect.SetAnchorMax(anchor);
            rect.SetSizeDelta({random.Range(40.f, 500.f), random.Range(40.f, 500.f)});
            rect.SetAnchoredPosition({random.Range(-150.f, 150.f), random.Range(-150.f, 150.f)});
            node.GetTransform().SetLocalRotation(
                engine::Quaternion::AngleAxis(random.Range(-180.f, 180.f), {0.f, 0.f, 1.f}));
            node.GetTransform().SetLocalScale({random.Range(0.5f, 1.6f), random.Range(0.5f, 1.6f), 1.f});
            node.AddComponent<engine::Image>();
            nodes.push_back(&node);
        }
        int hit_count = 0;
        for (int query = 0; query < 200; ++query) {
            const Vector2 point{random.Range(0.f, 1000.f), random.Range(0.f, 1000.f)};
            std::vector<Object*> expected;
            // Starts at 1 because the canvas at index 0 carries no graphic and so can't be hit.
            for (size_t i = 1; i < nodes.size(); ++i) {
                const engine::Vector3 local =
                    nodes[i]->GetTransform().InverseTransformPoint({point.x, point.y, 0.f});
                if (nodes[i]->GetComponent<RectTransform>()->LocalRect().Contains({local.x, local.y}))
                    expected.push_back(nodes[i]);
            }
            std::vector<Object*> hit;
            for (const engine::RaycastResult& result : engine::RaycastAll(engine, point))
                hit.push_back(result.object);
            // Sorting both lists by address drops the draw order, so just the set of nodes is
            // compared here; the order is checked by the plain-walk tests below.
            std::sort(expected.begin(), expected.end());
            std::sort(hit.begin(), hit.end());
            EXPECT_EQ(hit, expected) << "at " << point.x << ", " << point.y;
            hit_count += static_cast<int>(hit.size());
        }
        EXPECT_GT(hit_count, 200) << "the points fell on targets often enough to mean something";
        engine.DestroyImmediate(canvas);
    }
}

// A graphic whose Component part does not start its object, as in a class that also derives from an
// interface listed first.
class Interface {
public:
    virtual ~Interface() = default;
    long tag = 0;
};
// Interface has a virtual destructor and a field, so with the usual layouts it takes up room ahead
// of EmptyGraphic, and the address of the graphic part differs from that of the whole object. A
// lookup that skips the pointer adjustment of the cast would return a wrong pointer for this type.
class OffsetGraphic : public Interface, public engine::EmptyGraphic {
public:
    static void VisitFields(engine::FieldVisitor<OffsetGraphic> auto& v) {
        engine::InheritFields<engine::EmptyGraphic>(v);
    }
};
// Components of many types, so a walk keeps answers for many side by side.
constexpr int kFillerTypes = 160;

// The hit test as each node's components answer GetComponent, node by node.
void plain_walk(Object& object, bool in_canvas, int order, bool raycaster_on, bool blocked, bool collapsed,
                Vector2 point, int& depth, std::vector<engine::RaycastResult>& hits) {
    // State passed by value flows down to a node's children and ends with its subtree, while depth
    // and hits are shared by the whole walk. A node that is inactive or marked for destruction
    // ends the walk here, so graphics below it get no depth number.
    if (!object.ActiveSelf() || object.IsDestroyed()) return;
    const engine::Vector3 scale = object.GetTransform().LocalScale();
    if (scale.x == 0.f || scale.y == 0.f) collapsed = true;
    if (auto* canvas = object.GetComponent<Canvas>()) {
        // A disabled canvas drops its whole subtree, nested canvases included, before any graphic
        // there is counted. An enabled one sets the order if it is outermost or overrides: below a
        // canvas of order 5, one of order 9 without the override still yields 5.
        if (!canvas->Enabled()) return;
        if (!in_canvas || canvas->OverrideSorting()) order = canvas->SortingOrder();
        in_canvas = true;
    }
    // The nearest raycaster decides: one that is enabled turns hits back on below a disabled one.
    // The walk starts with true, so a canvas with no raycaster above its graphics still gives
    // hits.
    if (auto* raycaster = object.GetComponent<engine::GraphicRaycaster>())
        raycaster_on = raycaster->Enabled();
    if (auto* group = object.GetComponent<engine::CanvasGroup>()) {
        // A group that ignores its parents replaces the inherited answer; any other group can add
        // a block but not lift one.
        if (group->IgnoreParentGroups())
            blocked = !group->BlocksRaycasts();
        else if (!group->BlocksRaycasts())
            blocked = true;
    }
    auto* rect = object.GetComponent<RectTransform>();
    if (in_canvas)
        if (auto* graphic = object.GetComponent<engine::Graphic>()) {
            // The number is taken for each graphic inside a canvas, even one that can't take the
            // touch, so that depth is the draw position. Of three graphics in a row whose second
            // is no raycast target, the hits carry 0 and 2.
            const int mine = depth++;
            const engine::Vector3 local =
                object.GetTransform().InverseTransformPoint({point.x, point.y, 0.f});
            // A node can carry a graphic without a RectTransform, hence the null check; it then
            // uses up a depth number but is not hit.
            if (rect && graphic->Enabled() && graphic->RaycastTarget() && raycaster_on && !blocked &&
                !collapsed && rect->LocalRect().Contains({local.x, local.y}))
                hits.push_back({graphic, &object, order, mine});
        }
    // Children come after their parent's own graphic and in sibling order, so a child or a later
    // sibling gets the higher depth and lies on top.
    for (int i = 0; i < object.ChildCount(); ++i)
        plain_walk(*object.Child(i), in_canvas, order, raycaster_on, blocked, collapsed, point, depth, hits);
}

// Every root walked plainly, the hits ordered as RaycastAll orders them.
std::vector<engine::RaycastResult> plain_raycast(const engine::Engine& engine, Vector2 point) {
    std::vector<engine::RaycastResult> hits;
    // One counter runs on across all roots, so no two hits share a depth and the sort below meets
    // no ties.
    int depth = 0;
    for (int i = 0; i < engine.RootCount(); ++i)
        plain_walk(*engine.Root(i), false, 0, true, false, false, point, depth, hits);
    // Higher sorting order first, then higher depth. Hits given as order/depth 0/7, 5/2 and 0/9
    // come out as 5/2, 0/9, 0/7.
    std::stable_sort(hits.begin(), hits.end(), [](const auto& a, const auto& b) {
        return a.sorting_order != b.sorting_order ? a.sorting_order > b.sorting_order : a.depth > b.depth;
    });
    return hits;
}

// Nodes with the walk's parts in every order, twice over, marked for destruction, offset in their
// object, and among components of many more types: every hit, its sorting order and its place are
// those of the plain walk.
TEST_F(UiInputTest, EveryHitIsThePlainWalksWhateverANodesComponentsAreAndInWhatOrder) {
    for (const std::uint64_t seed : {3u, 29u, 42u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        engine::Random random(seed);
        Object& top = make_canvas("Main", 0).GetObject();
        std::vector<Object*> nodes{&top};
        for (int i = 0; i < 120; ++i) {
            Object& parent = *nodes[static_cast<size_t>(random.Range(0, static_cast<int>(nodes.size())))];
            Object& node = parent.CreateChild("n" + std::to_string(i));
            // One to five parts, each drawn afresh, so a node can get two canvases or two images,
            // or a graphic before its rect. Which of two is meant is whatever GetComponent
            // answers, as that is what plain_walk asks.
            for (int part = random.Range(1, 6); part > 0; --part) {
                switch (random.Range(0, 12)) {
                    case 0:
                    case 1:
                    case 2: {
                        auto& rect = node.AddComponent<RectTransform>();
                        rect.SetSizeDelta({random.Range(200.f, 900.f), random.Range(200.f, 900.f)});
                        rect.SetAnchoredPosition({random.Range(-250.f, 250.f), random.Range(-250.f, 250.f)});
                        break;
                    }
                    case 3:
                    case 4:
                        node.AddComponent<engine::Image>().SetRaycastTarget(random.Range(0, 5) != 0);
                        break;
                    case 5:
                        node.AddComponent<OffsetGraphic>();
                        break;
                    case 6: {
                        auto& canvas = node.AddComponent<Canvas>();
                        canvas.SetOverrideSorting(random.Range(0, 2) == 0);
                        canvas.SetSortingOrder(random.Range(-5, 5));
                        canvas.SetEnabled(random.Range(0, 10) != 0);
                        break;
                    }
                    case 7:
                        node.AddComponent<engine::GraphicRaycaster>().SetEnabled(random.Range(0, 5) != 0);
                        break;
                    case 8: {
                        auto& group = node.AddComponent<engine::CanvasGroup>();
                        group.SetBlocksRaycasts(random.Range(0, 5) != 0);
                        group.SetIgnoreParentGroups(random.Range(0, 2) == 0);
                        break;
                    }
                    default:
                        engine::testing::AddFiller(node, random.Range(0, kFillerTypes),
                                                   std::make_integer_sequence<int, kFillerTypes>{});
                }
            }
            // No frame runs before the queries, so a component marked here is still attached when
            // both walks meet the node.
            if (node.ComponentCount() > 0 && random.Range(0, 5) == 0)
                engine.Destroy(node.ComponentAt(random.Range(0, node.ComponentCount())));
            if (random.Range(0, 20) == 0) node.GetTransform().SetLocalScale({0.f, 1.f, 1.f});
            nodes.push_back(&node);
        }
        int hit_count = 0;
        for (int query = 0; query < 100; ++query) {
            const Vector2 point{random.Range(0.f, 1000.f), random.Range(0.f, 1000.f)};
            const std::vector<engine::RaycastResult> expected = plain_raycast(engine, point);
            const std::vector<engine::RaycastResult> hits = engine::RaycastAll(engine, point);
            // Fatal, since the loop below reads expected up to the size of hits.
            ASSERT_EQ(hits.size(), expected.size()) << "at " << point.x << ", " << point.y;
            for (size_t i = 0; i < hits.size(); ++i) {
                EXPECT_EQ(hits[i].graphic, expected[i].graphic) << i;
                EXPECT_EQ(hits[i].object, expected[i].object) << i;
                EXPECT_EQ(hits[i].sorting_order, expected[i].sorting_order) << i;
                EXPECT_EQ(hits[i].depth, expected[i].depth) << i;
            }
            hit_count += static_cast<int>(hits.size());
        }
        EXPECT_GT(hit_count, 100) << "the points fell on targets often enough to mean something";
        engine.DestroyImmediate(top);
    }
}

// Whether a node is gone or going: marked itself or below a marked node.
bool marked_or_below_marked(const Object& node) {
    // Climbs from the node itself to its root. The parents are read on the way, so this has to be
    // asked before a frame frees the marked nodes.
    for (const Object* at = &node; at; at = at->Parent())
        if (at->IsDestroyed()) return true;
    return false;
}

// The hit test passes over subtrees it found, on an earlier walk, to hold nothing a touch can take.
// Seeded changes of every kind that can put a target or a canvas into such a subtree, or take one
// out, come between walks, in the same layout round and across rounds, inside canvases and among world
// nodes outside them: every walk answers as the plain walk of the tree as it stands, to each hit's
// draw position.
TEST_F(UiInputTest, EveryHitIsThePlainWalksWhileTheTreeChangesBetweenWalks) {
    for (const std::uint64_t seed : {5u, 17u, 61u, 2024u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        engine::Random random(seed);
        std::vector<Object*> nodes;
        // Needs a list that isn't empty, which is why the removal step below puts in a fresh node
        // when it has emptied it.
        auto pick = [&]() -> Object& {
            return *nodes[static_cast<size_t>(random.Range(0, static_cast<int>(nodes.size())))];
        };
        auto add_rect = [&](Object& node) {
            auto& rect = node.AddComponent<RectTransform>();
            rect.SetSizeDelta({random.Range(100.f, 700.f), random.Range(100.f, 700.f)});
            rect.SetAnchoredPosition({random.Range(-200.f, 200.f), random.Range(-200.f, 200.f)});
        };
        auto add_canvas = [&](Object& node) {
            auto& canvas = node.AddComponent<Canvas>();
            canvas.SetOverrideSorting(random.Range(0, 2) == 0);
            canvas.SetSortingOrder(random.Range(-3, 4));
        };
        // Mostly graphics that take no touch, as a window's texts and pictures.
        auto add_graphic = [&](Object& node) {
            // A quarter are offset graphics, half of them targets, and the rest images, a third of
            // them targets: 1/8 + 1/4, so about three in eight take touches. The others fill
            // subtrees with nothing to hit, which is what a later walk can pass over.
            if (random.Range(0, 4) == 0)
                node.AddComponent<OffsetGraphic>().SetRaycastTarget(random.Range(0, 2) == 0);
            else
                node.AddComponent<engine::Image>().SetRaycastTarget(random.Range(0, 3) == 0);
        };
        auto add_node = [&](Object& parent) {
            Object& node = parent.CreateChild("n" + std::to_string(nodes.size()));
            if (random.Range(0, 5) != 0) add_rect(node);
            if (random.Range(0, 2) == 0) add_graphic(node);
            if (random.Range(0, 12) == 0) add_canvas(node);
            if (random.Range(0, 10) == 0) node.AddComponent<engine::CanvasGroup>();
            if (random.Range(0, 4) == 0)
                engine::testing::AddFiller(node, random.Range(0, kFillerTypes),
                                           std::make_integer_sequence<int, kFillerTypes>{});
            nodes.push_back(&node);
        };
        // Two screen canvases, and world nodes outside every canvas, one of them holding a canvas.
        // The first is never changed itself, only below, so the tree keeps targets to hit.
        Object& main = make_canvas("Main", 0).GetObject();
        // main is kept out of nodes, so pick can't return it, yet a quarter of the draws make it
        // the parent.
        auto pick_parent = [&]() -> Object& { return random.Range(0, 4) == 0 ? main : pick(); };
        nodes.push_back(&make_canvas("Over", 5).GetObject());
        for (const char* name : {"World", "Street"}) nodes.push_back(&engine.CreateObject(name));
        for (int i = 0; i < 90; ++i) add_node(pick_parent());
        // nodes[1] is World, as Over was put in first. The new child isn't listed, so no step
        // picks it directly, though steps on World reach it.
        add_canvas(nodes[1]->CreateChild("WorldCanvas"));

        int hit_count = 0;
        int top_hits = 0;
        // Which of the two walks comes first is drawn apart, so the tree's changes are those drawn before.
        engine::Random order(seed + 1);
        for (int step = 0; step < 600; ++step) {
            Object& node = pick();
            // Fifteen equal draws for fourteen changes: the last one leaves the tree alone, so
            // some walks repeat over a tree that has not moved.
            switch (random.Range(0, 15)) {
                case 0:
                    node.SetActive(!node.ActiveSelf());
                    break;
                case 1:
                    if (auto* canvas = node.GetComponent<Canvas>())
                        canvas->SetEnabled(!canvas->Enabled());
                    else
                        add_canvas(node);
                    break;
                case 2:
                    if (node.ComponentCount() > 0) {
                        engine::Component& component =
                            node.ComponentAt(random.Range(0, node.ComponentCount()));
                        if (!component.IsDestroyed()) engine.Destroy(component);
                    }
                    break;
                case 3:
                    add_graphic(node);
                    break;
                case 4:
                    if (auto* graphic = node.GetComponent<engine::Graphic>())
                        graphic->SetRaycastTarget(!graphic->RaycastTarget());
                    break;
                case 5:
                    if (auto* graphic = node.GetComponent<engine::Graphic>())
                        graphic->SetEnabled(!graphic->Enabled());
                    break;
                case 6:
                    node.SetParent(random.Range(0, 8) == 0 ? nullptr : &pick_parent());
                    break;
                case 7:
                    if (auto* group = node.GetComponent<engine::CanvasGroup>()) {
                        group->SetBlocksRaycasts(!group->BlocksRaycasts());
                        group->SetIgnoreParentGroups(random.Range(0, 2) == 0);
                    } else {
                        node.AddComponent<engine::CanvasGroup>().SetBlocksRaycasts(random.Range(0, 2) == 0);
                    }
                    break;
                case 8:
                    node.GetTransform().SetLocalScale(node.GetTransform().LocalScale().x == 0.f
                                                          ? engine::Vector3::One()
                                                          : engine::Vector3{0.f, 1.f, 1.f});
                    break;
                case 9:
                    // Nodes go only while more than 40 are listed, but one removal takes
                    // everything below the node too and can even empty the list. The dropped
                    // pointers must leave the list now, while the marked nodes still exist: after
                    // a frame they would dangle and pick could return one.
                    if (nodes.size() > 40 && random.Range(0, 2) == 0) {
                        engine.Destroy(node);
                        std::erase_if(nodes, [](Object* n) { return marked_or_below_marked(*n); });
                        if (nodes.empty()) nodes.push_back(&engine.CreateObject("Fresh"));
                    }
                    break;
                case 10:
                    for (int i = random.Range(1, 4); i > 0; --i) add_node(node);
                    break;
                case 11:
                    node.SetSiblingIndex(random.Range(-1, 6));
                    break;
                case 12:
                    // Of the nodes pick can return, Over alone was built with a raycaster, so
                    // elsewhere this adds a rect, often a second one.
                    if (auto* raycaster = node.GetComponent<engine::GraphicRaycaster>())
                        raycaster->SetEnabled(!raycaster->Enabled());
                    else
                        add_rect(node);
                    break;
                case 13:
                    frame();  // frees what was marked
                    break;
                default:
                    break;
            }
            // Walks in the round of the change and, after it closes, walks that find their notes.
            if (random.Range(0, 2) == 0) engine::CloseLayoutRound();
            for (int query = 0; query < 3; ++query) {
                const Vector2 point{random.Range(0.f, 1000.f), random.Range(0.f, 1000.f)};
                const std::vector<engine::RaycastResult> expected = plain_raycast(engine, point);
                // The walk for the top-most hit alone passes over what lies under the hit it found,
                // yet keeps the notes the walk of every hit reads: asked before or after that one.
                const bool top_first = order.Range(0, 2) == 0;
                engine::Graphic* top = top_first ? engine::RaycastTop(engine, point) : nullptr;
                const std::vector<engine::RaycastResult> hits = engine::RaycastAll(engine, point);
                if (!top_first) top = engine::RaycastTop(engine, point);
                // plain_raycast sorts top-most first, so its front is the graphic expected here,
                // and null when the point hits nothing.
                ASSERT_EQ(top, expected.empty() ? nullptr : expected.front().graphic)
                    << "step " << step << " at " << point.x << ", " << point.y;
                top_hits += top != nullptr;
                ASSERT_EQ(hits.size(), expected.size())
                    << "step " << step << " at " << point.x << ", " << point.y;
                for (size_t i = 0; i < hits.size(); ++i) {
                    ASSERT_EQ(hits[i].graphic, expected[i].graphic) << "step " << step << ", hit " << i;
                    ASSERT_EQ(hits[i].object, expected[i].object) << "step " << step << ", hit " << i;
                    ASSERT_EQ(hits[i].sorting_order, expected[i].sorting_order) << "step " << step;
                    ASSERT_EQ(hits[i].depth, expected[i].depth) << "step " << step << ", hit " << i;
                }
                hit_count += static_cast<int>(hits.size());
            }
        }
        EXPECT_GT(hit_count, 300) << "the points fell on targets often enough to mean something";
        EXPECT_GT(top_hits, 300) << "the top-most hits were asked for often enough";
        // The next seed starts from the fixture's own nodes.
        for (int i = 0; i < ui.ChildCount(); ++i) engine.Destroy(*ui.Child(i));
        // Roots are cleared too, since nodes were made or moved there; UI and the holder of the
        // dispatcher stay. The loops go by index because Destroy marks and leaves the lists as
        // they are until the frame below.
        for (int i = 0; i < engine.RootCount(); ++i)
            if (Object* top = engine.Root(i); top != &ui && !top->GetComponent<engine::UiInput>())
                engine.Destroy(*top);
        frame();
    }
}

TEST_F(UiInputTest, InvisibleTargetBlocksAndDisabledDispatcherDropsInput) {
    Object& low = make_canvas("Low", 100).GetObject();
    Object& high = make_canvas("High", 200).GetObject();
    make_button(low, "Under", {500.f, 500.f});
    Object& blocker = high.CreateChild("Blocker");
    auto& rect = blocker.AddComponent<RectTransform>();
    rect.SetAnchorMin({0.f, 0.f});
    rect.SetAnchorMax({1.f, 1.f});
    rect.SetSizeDelta({0.f, 0.f});
    // A graphic with no button: it takes the touch from the lower canvas, and with no handler on
    // it the tap ends there.
    blocker.AddComponent<engine::EmptyGraphic>();
    input->Tap({500.f, 500.f});
    frame();
    EXPECT_TRUE(clicks.empty());
    EXPECT_EQ(input->LastHit(), &blocker);

    // The blocker goes first, so the missing click that follows is down to the disabled dispatcher
    // alone. The frame empties its queue all the same, and the tap isn't saved up: after enabling,
    // one new tap gives one click.
    blocker.SetActive(false);
    input->SetEnabled(false);
    input->Tap({500.f, 500.f});
    frame();
    EXPECT_TRUE(clicks.empty());
    EXPECT_EQ(input->QueuedCount(), 0);
    input->SetEnabled(true);
    input->Tap({500.f, 500.f});
    frame();
    EXPECT_EQ(clicks, (std::vector<std::string>{"Under"}));
}

TEST_F(UiInputTest, PressAndReleaseAcrossFramesClickOnlyOverTheSameButton) {
    Object& canvas = make_canvas("Main", 0).GetObject();
    make_button(canvas, "A", {200.f, 500.f});
    make_button(canvas, "B", {800.f, 500.f});
    input->PressNode("UI/Main/A");
    frame();
    EXPECT_EQ(input->PressedObject()->Name(), "A");
    // The release is queued in a later frame than the press, so the pressed button has to be
    // remembered between them. Released over B it clicks neither A nor B, and the memory is
    // cleared for the next press.
    input->ReleaseNode("UI/Main/B");
    frame();
    EXPECT_TRUE(clicks.empty());
    EXPECT_EQ(input->PressedObject(), nullptr);

    input->PressNode("UI/Main/A");
    frame();
    input->ReleaseNode("UI/Main/A");
    frame();
    EXPECT_EQ(clicks, (std::vector<std::string>{"A"}));
}

TEST_F(UiInputTest, MissingNodeIsReportedAndInputQueuedByAHandlerWaits) {
    Object& canvas = make_canvas("Main", 0).GetObject();
    Button& button = make_button(canvas, "A", {500.f, 500.f});
    // Each click queues another tap, which waits for the frame after: the queue is delivered as it
    // stood when the frame began, else this would go round without end. The unknown path queued
    // first is logged and doesn't hold up the tap behind it.
    button.OnClick().Connect([this] { input->TapNode("UI/Main/A"); });
    input->TapNode("UI/Main/Nope");
    input->TapNode("UI/Main/A");
    frame();
    EXPECT_EQ(clicks.size(), 1u);
    frame();
    EXPECT_EQ(clicks.size(), 2u);
    EXPECT_TRUE(log.Contains("UI/Main/Nope"));
}

// A drag past the content's end: followed to the end and no further (clamped), followed all the way
// and put back at the end when it ends (elastic), or followed and left there (unrestricted).
TEST_F(UiInputTest, TheScrollsMovementDecidesHowFarADragTakesTheContentPastItsEnd) {
    Object& canvas = make_canvas("Main", 0).GetObject();
    Object& view = canvas.CreateChild("View");
    view.AddComponent<RectTransform>().SetSizeDelta({400.f, 400.f});
    view.AddComponent<engine::EmptyGraphic>();
    auto& scroll = view.AddComponent<engine::ScrollRect>();
    auto& content_rect = view.CreateChild("Content").AddComponent<RectTransform>();
    content_rect.SetSizeDelta({400.f, 800.f});  // y 100..900 in a 300..700 view: 200 up to its end
    scroll.SetContent(&content_rect);
    scroll.SetHorizontal(false);
    EXPECT_EQ(scroll.Movement(), engine::ScrollRect::MovementType::Elastic) << "the default";
    using Movement = engine::ScrollRect::MovementType;
    const struct {
        Movement movement;
        float highest_while_dragging, after;
    } cases[] = {{Movement::Clamped, 200.f, 200.f},
                 {Movement::Elastic, 600.f, 200.f},
                 {Movement::Unrestricted, 600.f, 600.f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.movement));
        content_rect.SetAnchoredPosition({0.f, 0.f});
        scroll.SetMovement(c.movement);
        float highest = 0.f;
        const auto id =
            scroll.OnValueChanged().Connect([&](Vector2 at) { highest = std::max(highest, at.y); });
        // 600 up in six steps of 100. Clamped stops at 200; elastic reaches 600 and is back at 200
        // once the drag ends, in the same frame; unrestricted stays at 600. The end point lies
        // above the view's top at 700, and the drag goes on all the same.
        input->Drag({500.f, 400.f}, {500.f, 1000.f}, 6);
        frame();
        // The listener holds highest by reference, and that variable ends with this round of the
        // loop.
        scroll.OnValueChanged().Disconnect(id);
        EXPECT_FLOAT_EQ(highest, c.highest_while_dragging);
        EXPECT_FLOAT_EQ(content_rect.AnchoredPosition().y, c.after);
    }
}

TEST_F(UiInputTest, DragMovesScrollContentAndSetsSliderButNeverClicks) {
    Object& canvas = make_canvas("Main", 0).GetObject();
    Object& view = canvas.CreateChild("View");
    auto& view_rect = view.AddComponent<RectTransform>();
    view_rect.SetSizeDelta({400.f, 400.f});
    view.AddComponent<engine::EmptyGraphic>();
    auto& scroll = view.AddComponent<engine::ScrollRect>();
    Object& content = view.CreateChild("Content");
    auto& content_rect = content.AddComponent<RectTransform>();
    content_rect.SetSizeDelta({400.f, 800.f});
    scroll.SetContent(&content_rect);
    scroll.SetHorizontal(false);
    // Content's corner is at {300, 100}, so Item is centred on {500, 500}, just where the drag
    // begins: the press lands on a button, and still the scroll takes the drag and no click
    // follows.
    Button& item = make_button(content, "Item", {200.f, 400.f});
    (void)item;
    int changes = 0;
    scroll.OnValueChanged().Connect([&](Vector2) { ++changes; });

    // 30 across and 100 up in four steps. With horizontal off the 30 are dropped, and each step of
    // 25 up gives one change.
    input->Drag({500.f, 500.f}, {530.f, 600.f}, 4);
    frame();
    EXPECT_EQ(content_rect.AnchoredPosition(), (Vector2{0.f, 100.f}));
    EXPECT_EQ(changes, 4);
    EXPECT_FALSE(scroll.IsDragging());
    // Content spans y 200..1000 in a 300..700 view: a quarter of its overflow lies below.
    EXPECT_FLOAT_EQ(scroll.VerticalNormalizedPosition(), 0.25f);
    EXPECT_FLOAT_EQ(scroll.HorizontalNormalizedPosition(), 0.f) << "the content fits across";
    EXPECT_TRUE(clicks.empty());
    // Set from code: the bottom, the top, and past either end clamped.
    for (const auto& [asked, got] :
         {std::pair{0.f, 0.f}, {1.f, 1.f}, {0.5f, 0.5f}, {-3.f, 0.f}, {7.f, 1.f}}) {
        SCOPED_TRACE(asked);
        scroll.SetVerticalNormalizedPosition(asked);
        EXPECT_NEAR(scroll.VerticalNormalizedPosition(), got, 1e-5f);
    }
    scroll.SetVerticalNormalizedPosition(0.f);
    EXPECT_EQ(content_rect.AnchoredPosition(), (Vector2{0.f, 200.f})) << "its bottom on the view's bottom";

    Object& slider_node = canvas.CreateChild("Slider");
    auto& slider_rect = slider_node.AddComponent<RectTransform>();
    slider_rect.SetSizeDelta({200.f, 50.f});
    slider_rect.SetAnchorMin({0.f, 0.f});
    slider_rect.SetAnchorMax({0.f, 0.f});
    slider_rect.SetAnchoredPosition({200.f, 100.f});  // spans x 100..300
    slider_node.AddComponent<engine::EmptyGraphic>();
    auto& slider = slider_node.AddComponent<engine::Slider>();
    std::vector<float> values;
    slider.OnValueChanged().Connect([&](float v) { values.push_back(v); });
    // The press at x 150 is 50 into the slider's 200, hence 0.25 as the first value; 400 is past
    // its right end at 300 and is held at 1.
    input->Drag({150.f, 100.f}, {400.f, 100.f}, 2);
    frame();
    EXPECT_FLOAT_EQ(slider.Value(), 1.f);
    ASSERT_FALSE(values.empty());
    EXPECT_FLOAT_EQ(values.front(), 0.25f);
}

TEST_F(UiInputTest, ToggleFlipsOnTapAndSilentSetDoesNotNotify) {
    Object& canvas = make_canvas("Main", 0).GetObject();
    Object& node = canvas.CreateChild("Toggle");
    node.AddComponent<RectTransform>().SetSizeDelta({1000.f, 1000.f});
    node.AddComponent<engine::EmptyGraphic>();
    auto& toggle = node.AddComponent<engine::Toggle>();
    std::vector<bool> seen;
    toggle.OnValueChanged().Connect([&](bool on) { seen.push_back(on); });
    input->TapNode("UI/Main/Toggle");
    frame();
    input->TapNode("UI/Main/Toggle");
    frame();
    // Already on when SetIsOn comes, so that call changes nothing and isn't told; the two events
    // are those of the taps, on then off.
    toggle.SetIsOnWithoutNotify(true);
    toggle.SetIsOn(true);
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
    EXPECT_TRUE(toggle.IsOn());
}

TEST_F(UiInputTest, EventTriggerHearsPressReleaseAndClickWithPositionsOnAChildsTouch) {
    Object& canvas = make_canvas("Main", 0).GetObject();
    Object& area = canvas.CreateChild("Area");
    area.AddComponent<RectTransform>().SetSizeDelta({1000.f, 1000.f});
    // Area covers the screen but has no graphic, so it can't be hit itself; it hears the touch
    // because the event goes up from Icon, which spans 450..550.
    auto& trigger = area.AddComponent<engine::EventTrigger>();
    Object& icon = area.CreateChild("Icon");  // the touched graphic; the trigger sits above it
    icon.AddComponent<RectTransform>().SetSizeDelta({100.f, 100.f});
    icon.AddComponent<engine::EmptyGraphic>();
    std::vector<std::string> seen;
    trigger.OnPointerDownEvent().Connect([&](const engine::PointerEventData& e) {
        seen.push_back("down " + std::to_string(static_cast<int>(e.position.x)));
    });
    trigger.OnPointerUpEvent().Connect([&](const engine::PointerEventData& e) {
        seen.push_back("up " + std::to_string(static_cast<int>(e.position.x)));
    });
    trigger.OnPointerClickEvent().Connect([&](const engine::PointerEventData& e) {
        seen.push_back("click " + std::to_string(static_cast<int>(e.press_position.x)));
    });
    // All four wait for one frame and come in the order queued. The click follows the release and
    // is reported at its press position, 490 rather than 510.
    input->Press({490.f, 500.f});
    input->Release({510.f, 500.f});
    input->Press({520.f, 500.f});
    input->Release({900.f, 900.f});  // off the icon: released, no click
    frame();
    EXPECT_EQ(seen, (std::vector<std::string>{"down 490", "up 510", "click 490", "down 520", "up 900"}));
}

TEST(UiImageTest, NativeSizeFollowsTheSpriteAndFillIsClamped) {
    engine::Engine engine;
    Object& node = engine.CreateObject("Icon");
    auto& rect = node.AddComponent<RectTransform>();
    auto& image = node.AddComponent<engine::Image>();
    // A new rect is 100x100, and without a sprite there is no size to take over.
    image.SetNativeSize();  // no sprite: nothing changes
    EXPECT_EQ(rect.Size(), (Vector2{100.f, 100.f}));
    auto sprite = std::make_shared<engine::Sprite>();
    sprite->Width = 64.f;
    sprite->Height = 32.f;
    image.SetSprite(sprite);
    image.SetNativeSize();
    EXPECT_EQ(rect.Size(), (Vector2{64.f, 32.f}));
    image.SetFillAmount(1.5f);
    EXPECT_FLOAT_EQ(image.FillAmount(), 1.f);
    image.SetFillAmount(-1.f);
    EXPECT_FLOAT_EQ(image.FillAmount(), 0.f);
}

}  // namespace

namespace {

TEST_F(UiInputTest, TouchesThatBeganAreKeptForTheFrameOfTheirDelivery) {
    Canvas& canvas = make_canvas("Canvas", 0);
    make_button(canvas.GetObject(), "Button", {100.f, 50.f});
    input->Tap({100.f, 50.f});
    input->Press({700.f, 700.f});  // over nothing: still a touch
    input->Release({700.f, 700.f});
    input->Drag({10.f, 10.f}, {50.f, 50.f});
    EXPECT_TRUE(input->TouchesBeganThisFrame().empty()) << "nothing is delivered before the frame";
    frame();
    const std::vector<Vector2> began = input->TouchesBeganThisFrame();
    ASSERT_EQ(began.size(), 3u) << "the tap, the press and the drag's start; a release begins nothing";
    EXPECT_EQ(began[0], (Vector2{100.f, 50.f}));
    EXPECT_EQ(began[1], (Vector2{700.f, 700.f}));
    EXPECT_EQ(began[2], (Vector2{10.f, 10.f}));
    // The list is started anew each frame, even if nothing was queued, so readers must look at it
    // in the frame of delivery.
    frame();
    EXPECT_TRUE(input->TouchesBeganThisFrame().empty()) << "the next frame has touches of its own";
    input->SetEnabled(false);
    input->Tap({100.f, 50.f});
    frame();
    EXPECT_TRUE(input->TouchesBeganThisFrame().empty()) << "a disabled input delivers nothing";
}

TEST_F(UiInputTest, TheCurrentInputIsTheFirstEnabledOneOfItsEngine) {
    EXPECT_EQ(engine::UiInput::Current(engine), input);
    // Made after the fixture's own dispatcher, so it comes second and is picked once that one is
    // disabled.
    auto& second = engine.CreateObject("Second").AddComponent<engine::UiInput>();
    EXPECT_EQ(engine::UiInput::Current(engine), input);
    input->SetEnabled(false);
    EXPECT_EQ(engine::UiInput::Current(engine), &second);
    second.GetObject().SetActive(false);
    EXPECT_EQ(engine::UiInput::Current(engine), nullptr);
    {
        engine::Engine other;
        EXPECT_EQ(engine::UiInput::Current(other), nullptr) << "another engine's inputs are not this one's";
    }
}

}  // namespace

namespace {

// Hears only the press, and changes the tree when told of it.
class PressMutator : public engine::Behaviour, public engine::PointerDownHandler {
public:
    // Empty until set right after the component is added. The check before the call matters, as
    // calling an empty std::function throws.
    std::function<void()> on_down;
    void OnPointerDown(const engine::PointerEventData&) override {
        if (on_down) on_down();
    }
};

// Hears only the release, and changes the tree when told of it.
class ReleaseMutator : public engine::Behaviour, public engine::PointerUpHandler {
public:
    std::function<void()> on_up;
    void OnPointerUp(const engine::PointerEventData&) override {
        if (on_up) on_up();
    }
};

}  // namespace

// A tap is a press and a release at one point in one delivery. Delivered as a press followed by a
// release, each walks the tree as it then stands; a tap must click exactly as they do, whatever the
// handlers told of its press or of its release change between the two: buttons that move away, stop
// taking touches, switch off, or a cover that comes over them.
TEST_F(UiInputTest, ATapClicksAsAPressAndAReleaseWhateverTheirHandlersChangeBetweenThem) {
    // The values run from 0 to 4 and are drawn as Range(0, 5), so a new one needs that bound
    // raised.
    enum class Change { Move, StopTarget, SwitchOff, Cover, None };
    for (const std::uint64_t seed : {2u, 13u, 77u, 4096u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        // The same seeded tree and touches twice: delivered as taps, then as presses and releases.
        std::vector<std::string> seen[2];
        size_t clicked[2] = {0, 0};
        for (int as_tap = 1; as_tap >= 0; --as_tap) {
            // Started again from the seed in each pass. Handlers draw from it as well as the
            // steps, so the passes stay alike only while the same handlers run at the same
            // moments; one difference shifts the later draws and shows in the records after it.
            engine::Random random(seed);
            clicks.clear();
            Object& canvas = make_canvas("Main", 0).GetObject();
            // Made before the buttons, the cover would lie beneath them even when active;
            // Change::Cover therefore also moves it to the end. It has an image and no button, so
            // it takes touches without clicking.
            Object& cover = canvas.CreateChild("Cover");
            cover.AddComponent<RectTransform>().SetSizeDelta({1000.f, 1000.f});
            cover.AddComponent<engine::Image>();
            cover.SetActive(false);
            std::vector<Vector2> centres;
            for (int i = 0; i < 12; ++i) {
                const Vector2 at{random.Range(100.f, 900.f), random.Range(100.f, 900.f)};
                centres.push_back(at);
                Button& button = make_button(canvas, "b" + std::to_string(i), at);
                Object& node = button.GetObject();
                const auto change = static_cast<Change>(random.Range(0, 5));
                // Node, cover and generator are held by reference. All outlast the handler: the
                // canvas is destroyed and a frame run at the end of the pass, before the generator
                // goes out of scope.
                auto apply = [&node, &cover, change, &random] {
                    switch (change) {
                        case Change::Move:
                            node.GetComponent<RectTransform>()->SetAnchoredPosition(
                                {random.Range(0.f, 1000.f), random.Range(0.f, 1000.f)});
                            break;
                        case Change::StopTarget: {
                            auto* image = node.GetComponent<engine::Image>();
                            image->SetRaycastTarget(!image->RaycastTarget());
                            break;
                        }
                        case Change::SwitchOff:
                            node.SetActive(false);
                            break;
                        case Change::Cover:
                            cover.SetActive(!cover.ActiveSelf());
                            cover.SetAsLastSibling();
                            break;
                        case Change::None:
                            break;
                    }
                };
                switch (random.Range(0, 3)) {
                    case 0:
                        node.AddComponent<PressMutator>().on_down = apply;
                        break;
                    case 1:
                        node.AddComponent<ReleaseMutator>().on_up = apply;
                        break;
                    default:
                        break;  // a plain button: its tap tells no handler before the click
                }
            }
            frame();
            for (int step = 0; step < 120; ++step) {
                // Mostly on a button's first place, where a change between the walks matters most.
                const Vector2 point = random.Range(0, 4) != 0
                                          ? centres[static_cast<size_t>(random.Range(0, 12))]
                                          : Vector2{random.Range(0.f, 1000.f), random.Range(0.f, 1000.f)};
                if (as_tap) {
                    input->Tap(point);
                } else {
                    input->Press(point);
                    input->Release(point);
                }
                frame();
                const Object* hit = input->LastHit();
                // Step, last hit, clicks so far and the last click go into one string, so the
                // first entry that differs names the step where the passes parted. back() is read
                // only once there is a click.
                seen[as_tap].push_back(std::to_string(step) + " pressed " + (hit ? hit->Name() : "-") +
                                       " clicks " + std::to_string(clicks.size()) +
                                       (clicks.empty() ? "" : " last " + clicks.back()));
                if (random.Range(0, 3) == 0) {  // now and then everything back on
                    // The cover is a child too and has an image, so the loop turns it on with the
                    // buttons and it has to be switched off after. Moved buttons stay where they
                    // went.
                    for (int i = 0; i < canvas.ChildCount(); ++i) {
                        canvas.Child(i)->SetActive(true);
                        canvas.Child(i)->GetComponent<engine::Image>()->SetRaycastTarget(true);
                    }
                    cover.SetActive(false);
                }
            }
            clicked[as_tap] = clicks.size();
            // The next pass builds its own canvas under the same name, so this one has to be gone
            // first, or its buttons would take touches as well.
            engine.Destroy(canvas);
            frame();
        }
        EXPECT_EQ(seen[1], seen[0]);
        EXPECT_EQ(clicked[1], clicked[0]);
        // Out of 120 steps a seed; two passes that clicked nothing would agree too.
        EXPECT_GT(clicked[0], 8u) << "enough taps clicked to mean something";
    }
}
