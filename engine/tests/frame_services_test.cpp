/*
 * Checks that one frame runs animators, then tweens, then layout, whichever of them was used
 * first. Two probe components and a tween callback append their names to one shared list while a
 * FrameLoop runs frames, and the first test compares that list with the fixed order. The second
 * test checks what the order is for: a width changed by a tween reaches the sibling's position
 * within the same frame.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/animation_clock.h"
#include "engine/engine.h"
#include "engine/object.h"
#include "engine/rect_transform.h"
#include "engine/testing/frame_loop.h"
#include "engine/tweens.h"
#include "engine/ui_layout.h"

namespace {

using engine::Object;
using engine::RectTransform;
using engine::Tweens;
using engine::testing::FrameLoop;

// Notes each advance of the animation clock.
class ClockProbe : public engine::Behaviour, public engine::Animated {
public:
    explicit ClockProbe(std::vector<std::string>& order) : _order(order) {}
    // Joined here and left in OnDestroy, so the clock's membership follows the life of the probe.
    void Awake() override { GetEngine().GetAnimationClock().Join(*this, *this); }
    void OnDestroy() override { GetEngine().GetAnimationClock().Leave(*this); }
    void Advance(const engine::TimeState&) override { _order.push_back("animators"); }

private:
    std::vector<std::string>& _order;
};

// A layout group whose spacing changes every frame, so every frame lays it out.
class LayoutProbe : public engine::HorizontalLayoutGroup {
public:
    explicit LayoutProbe(std::vector<std::string>& order) : _order(order) {}
    static void VisitFields(engine::FieldVisitor<LayoutProbe> auto& v) {
        engine::InheritFields<HorizontalLayoutGroup>(v);
    }
    void Update() override { SetSpacing(static_cast<float>(GetEngine().Time().frame_count)); }
    void SetLayout(int axis) override {
        // Layout is set per axis, so only axis 0 is noted: one pass then adds one entry, as the
        // exact comparison in the test expects.
        if (axis == 0) _order.push_back("layout");
        HorizontalLayoutGroup::SetLayout(axis);
    }

private:
    std::vector<std::string>& _order;
};

TEST(FrameServices, RunAnimatorsThenTweensThenLayoutWhicheverWasUsedFirst) {
    const std::vector<std::vector<std::string>> first_uses = {{"animators", "tweens", "layout"},
                                                              {"layout", "tweens", "animators"},
                                                              {"tweens", "layout", "animators"}};
    for (const auto& uses : first_uses) {
        SCOPED_TRACE(uses[0] + ", " + uses[1] + ", " + uses[2]);
        // Declared before the loop so that it is destroyed after it: the probes in the loop hold
        // references to this list.
        std::vector<std::string> order;
        FrameLoop loop;
        loop.root.AddComponent<RectTransform>();
        for (const std::string& use : uses) {
            if (use == "animators") loop.root.AddComponent<ClockProbe>(order);
            if (use == "layout") loop.root.AddComponent<LayoutProbe>(order);
            // The long duration keeps the tween running into the second frame, which must note it
            // as well.
            if (use == "tweens")
                Tweens::Value(0.f, 1.f, 10.f, [&order](float) { order.push_back("tweens"); });
        }
        for (int frame = 0; frame < 2; ++frame) {
            order.clear();
            loop.RunFrames(1);
            // Whole lists are compared, so a service that ran twice or not at all fails too, not
            // just a wrong order.
            EXPECT_EQ(order, (std::vector<std::string>{"animators", "tweens", "layout"}))
                << "frame " << frame;
        }
    }
}

// A row of two children placed side by side by a horizontal group; the first one's width is
// tweened, which moves the second.
TEST(FrameServices, ASiblingIsPlacedAfterAWidthTweenedInTheSameFrame) {
    for (const bool tween_used_first : {false, true}) {
        SCOPED_TRACE(tween_used_first ? "a tween ran before the group was made"
                                      : "the group was made before any tween ran");
        FrameLoop loop("Row");
        loop.engine.GetScreen().width = 1000;
        loop.engine.GetScreen().height = 1000;
        auto& row = loop.root.AddComponent<RectTransform>();
        // With anchors and pivot at zero the row starts at world x 0, so a child's world x is its
        // offset in the row.
        row.SetAnchorMin({0.f, 0.f});
        row.SetAnchorMax({0.f, 0.f});
        row.SetPivot({0.f, 0.f});
        row.SetSizeDelta({500.f, 40.f});
        row.SetAnchoredPosition({0.f, 0.f});
        // The return type is spelled out because a deduced one would drop the reference and return
        // a copy.
        auto child = [&](const char* name, float width) -> RectTransform& {
            auto& rect = loop.root.CreateChild(name).AddComponent<RectTransform>();
            rect.SetSizeDelta({width, 40.f});
            return rect;
        };
        RectTransform& first = child("First", 100.f);
        RectTransform& second = child("Second", 50.f);
        if (tween_used_first) {
            // Gets tweens used, and a frame run, before the group exists.
            Tweens::DelayedCall(0.f, [] {});
            loop.RunFrames(1);
        }
        auto& group = loop.root.AddComponent<engine::HorizontalLayoutGroup>();
        group.SetSpacing(10.f);
        loop.RunFrames(1);
        // First width 100 plus spacing 10.
        ASSERT_FLOAT_EQ(second.WorldRect().x, 110.f);

        Tweens::Width(first, 200.f, 0.1f)->SetEase(engine::Ease::Linear);
        // One frame as long as the tween takes the width to its end, so the sibling belongs at 200
        // + 10 = 210. Had layout run before tweens, it would still be at 110.
        loop.RunFrames(1, 0.1f);
        EXPECT_FLOAT_EQ(first.Width(), 200.f);
        EXPECT_FLOAT_EQ(second.WorldRect().x, 210.f) << "the sibling follows the new width in the same frame";
    }
}

}  // namespace
