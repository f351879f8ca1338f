/*
 * Drives presses, releases and taps through a simulated input on a canvas and checks which touch
 * areas hear them. The fixture wires three buttons and the scroll view to counters, which the
 * tests read after a touch. A frame has to run after a press or release before its effect is
 * checked, while the held time comes from moving the clock by hand. Other tests raise clicks
 * directly or lay one touch area over another.
 */
#include "framework/ui/zarn_scroll_view.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/canvas.h"
#include "engine/rect_transform.h"
#include "engine/ui_button.h"
#include "engine/ui_input.h"
#include "engine/ui_raycast.h"
#include "framework/testing/headless_test.h"
#include "framework/ui/zarn_empty_button.h"
#include "framework/ui/zarn_empty_raycast.h"

namespace vexa::testing {
namespace {

engine::RectTransform& rect(engine::Object& node, engine::Vector2 size, bool root = false) {
    auto& r = node.AddComponent<engine::RectTransform>();
    r.SetSizeDelta(size);
    if (root) r.SetAnchoredPosition({0.f, 0.f});
    return r;
}

// A list on a canvas: a scroll view holding two empty buttons stacked on one spot and one elsewhere.
class TouchAreaTest : public HeadlessTest {
protected:
    TouchAreaTest() {
        rect(canvas_node, {1080.f, 1920.f}, true);
        canvas_node.AddComponent<engine::Canvas>();
        input = &canvas_node.AddComponent<engine::UiInput>();
        rect(list, {800.f, 800.f});
        list.AddComponent<ZarnEmptyRaycast>();
        scroll = &list.AddComponent<ZarnScrollView>();
        // The order here fixes the indices: 0 is lower, 1 is upper and 2 is apart, in both buttons
        // and clicks.
        for (engine::Object* item : {&lower, &upper, &apart}) {
            rect(*item, {300.f, 100.f});
            buttons.push_back(&item->AddComponent<ZarnEmptyButton>());
        }
        // A shift of 300 is more than the items' height of 100, so this rect shares no point with
        // the stacked pair.
        apart.GetTransform().SetLocalPosition({0.f, 300.f, 0.f});
        // The index is captured by value because the callbacks run after this loop has ended.
        for (size_t i = 0; i < buttons.size(); ++i)
            buttons[i]->SubscribePointClick([this, i] { ++clicks[i]; });
        scroll->OnTapScreen = [this] { ++presses; };
    }
    engine::Vector2 Centre() const {
        return lower.GetComponent<engine::RectTransform>()->WorldRect().Center();
    }

    // These references are set in declaration order, before the constructor body uses them, so a
    // parent has to stand above its children.
    engine::Object& canvas_node = root.CreateChild("Canvas");
    engine::Object& list = canvas_node.CreateChild("List");
    engine::Object& lower = list.CreateChild("Lower");
    engine::Object& upper = list.CreateChild("Upper");
    engine::Object& apart = list.CreateChild("Apart");
    engine::UiInput* input = nullptr;
    ZarnScrollView* scroll = nullptr;
    std::vector<ZarnEmptyButton*> buttons;
    int clicks[3] = {0, 0, 0};
    int presses = 0;
};

TEST_F(TouchAreaTest, ShortStillTouchesClickEveryEmptyButtonUnderTheFinger) {
    struct Case {
        const char* name;
        std::uint64_t held_ms;
        float moved;
        int expected;  // clicks of each stacked button
    };
    // The shortest held time that counts lies between 30 and 50 ms, and 1030 ms is still not too
    // long; a shift of 119 passes and one of 150 does not.
    const Case cases[] = {
        {"too quick", 30, 0.f, 0},     {"just long enough", 50, 0.f, 1}, {"a tap", 200, 10.f, 1},
        {"a long hold", 1030, 0.f, 1}, {"a drag", 200, 150.f, 0},        {"almost a drag", 200, 119.f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clicks[0] = clicks[1] = clicks[2] = 0;
        // Presses add up over the cases, so a difference is checked.
        const int presses_before = presses;
        input->Press(Centre());
        RunFrames(1);
        EXPECT_TRUE(scroll->IsTouched);
        EXPECT_EQ(presses, presses_before + 1);
        clock.Advance(c.held_ms);
        input->Release({Centre().x + c.moved, Centre().y});
        RunFrames(1);
        EXPECT_FALSE(scroll->IsTouched);
        EXPECT_EQ(clicks[0], c.expected);
        EXPECT_EQ(clicks[1], c.expected) << "stacked buttons both hear the tap";
        EXPECT_EQ(clicks[2], 0) << "a button elsewhere does not";
    }
}

TEST_F(TouchAreaTest, EmptyButtonsWithoutSubscribersAreSkippedAndListsMayChangeWhileRaised) {
    ZarnEmptyButton& button = *buttons[1];
    // Declared ahead of the lambda and captured by reference, since the id is known only once the
    // subscription returns.
    ZarnEmptyButton::Id self_removing = 0;
    int once = 0;
    self_removing = button.SubscribePointClick([&] {
        ++once;
        button.UnsubscribePointClick(self_removing);
        button.SubscribePointClick([] {});
    });
    button.OnClick();
    button.OnClick();
    EXPECT_EQ(once, 1);
    EXPECT_FALSE(button.UnsubscribePointClick(self_removing));

    engine::Object& bare = list.CreateChild("Bare");
    rect(bare, {200.f, 100.f});
    auto& silent = bare.AddComponent<ZarnEmptyButton>();
    EXPECT_FALSE(silent.HasSubscribers());
    // Three buttons lie under this point. The upper one has two subscribers by now, the fixture's
    // and the empty one added above, yet the count is 2: it goes by button, not by subscriber.
    scroll->OnTapClick({Centre(), Centre(), {}, nullptr});
    EXPECT_EQ(scroll->DispatchedTapCount(), 2) << "the two subscribed buttons under the point";
}

TEST_F(TouchAreaTest, EmptyRaycastTakesTouchesWithoutDrawing) {
    engine::Object& button_node = canvas_node.CreateChild("Button");
    rect(button_node, {100.f, 100.f}).GetTransform().SetLocalPosition({0.f, -700.f, 0.f});
    auto& button = button_node.AddComponent<engine::Button>();
    button_node.AddComponent<ZarnEmptyRaycast>();
    engine::Object& cover = canvas_node.CreateChild("Cover");
    rect(cover, {400.f, 400.f}).GetTransform().SetLocalPosition({0.f, -700.f, 0.f});
    auto& cover_canvas = cover.AddComponent<engine::Canvas>();
    // With its own sorting order the cover wins the ray over the smaller button at the same spot,
    // until it is made inactive.
    cover_canvas.SetOverrideSorting(true);
    cover_canvas.SetSortingOrder(10);
    cover.AddComponent<ZarnEmptyRaycast>();
    const engine::Vector2 point = button_node.GetComponent<engine::RectTransform>()->WorldRect().Center();
    EXPECT_EQ(engine::RaycastTop(engine, point), cover.GetComponent<ZarnEmptyRaycast>());
    input->Tap(point);
    RunFrames(1);
    EXPECT_EQ(button.ClickCount(), 0) << "the higher canvas's touch area takes the tap";
    cover.SetActive(false);
    input->Tap(point);
    RunFrames(1);
    EXPECT_EQ(button.ClickCount(), 1);
}

}  // namespace
}  // namespace vexa::testing
