#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/object.h"
#include "engine/testing/frame_loop.h"
#include "engine/ui_button.h"
#include "engine/ui_graphic.h"
#include "engine/ui_image.h"
#include "engine/ui_pointer.h"
#include "engine/ui_text.h"
#include "engine/ui_toggle.h"

namespace {

using engine::Object;

// Looks itself up as it is attached, when nothing about the new list can have been remembered yet.
class SelfFinder : public engine::Component {
public:
    void Awake() override { found_self = GetObject().GetComponent<SelfFinder>() == this; }
    bool found_self = false;
};

// One bare object to put components on.
class ComponentLookupTest : public engine::testing::FrameLoopTest {
protected:
    ComponentLookupTest() : FrameLoopTest("Node") {}
    Object& node = root;
};

// Each step asks again after the list changed, so a remembered answer that went stale shows.
TEST_F(ComponentLookupTest, FirstInOrderThatIsATWhateverWasAskedBefore) {
    EXPECT_EQ(node.GetComponent<engine::Graphic>(), nullptr);
    EXPECT_EQ(node.GetComponent<engine::PointerClickHandler>(), nullptr);

    auto& text = node.AddComponent<engine::Text>();
    EXPECT_EQ(node.GetComponent<engine::Graphic>(), &text) << "a none remembered before is not kept";
    auto& image = node.AddComponent<engine::Image>();
    EXPECT_EQ(node.GetComponent<engine::Graphic>(), &text) << "the first in order, not the latest";
    EXPECT_EQ(node.GetComponent<engine::Image>(), &image);

    auto& button = node.AddComponent<engine::Button>();
    auto& toggle = node.AddComponent<engine::Toggle>();
    // An interface sits at another address inside the component: the answer must be the adjusted one.
    engine::PointerClickHandler* handler = node.GetComponent<engine::PointerClickHandler>();
    EXPECT_EQ(handler, static_cast<engine::PointerClickHandler*>(&button));
    EXPECT_EQ(node.GetComponent<engine::PointerClickHandler>(), handler) << "the same when remembered";
    EXPECT_EQ(node.GetComponent<engine::Selectable>(), &button);

    // Marked for destruction: skipped at once, before the end of the frame frees it.
    engine::Destroy(text);
    EXPECT_EQ(node.GetComponent<engine::Graphic>(), &image);
    engine::Destroy(button);
    EXPECT_EQ(node.GetComponent<engine::PointerClickHandler>(),
              static_cast<engine::PointerClickHandler*>(&toggle));
    EXPECT_EQ(node.GetComponent<engine::Text>(), nullptr);
    engine.RunFrame(0.01f);
    EXPECT_EQ(node.ComponentCount(), 2);
    EXPECT_EQ(node.GetComponent<engine::Graphic>(), &image);
    EXPECT_EQ(node.GetComponent<engine::Selectable>(), &toggle);

    engine::Destroy(image);
    engine.RunFrame(0.01f);
    EXPECT_EQ(node.GetComponent<engine::Graphic>(), nullptr) << "nothing left that is one";
    auto& again = node.AddComponent<engine::Text>();
    EXPECT_EQ(node.GetComponent<engine::Graphic>(), &again);
    EXPECT_EQ(node.GetOrAddComponent<engine::Text>().GetObject().ComponentCount(), 2);
}

TEST_F(ComponentLookupTest, AnswersArePerObjectAndSeenFromAwake) {
    Object& other = engine.CreateObject("Other");
    auto& mine = node.AddComponent<engine::Image>();
    EXPECT_EQ(other.GetComponent<engine::Image>(), nullptr);
    EXPECT_EQ(node.GetComponent<engine::Image>(), &mine);
    auto& theirs = other.AddComponent<engine::Image>();
    EXPECT_EQ(other.GetComponent<engine::Image>(), &theirs);
    EXPECT_EQ(node.GetComponent<engine::Image>(), &mine);

    node.GetComponent<SelfFinder>();  // remember "none" first
    EXPECT_TRUE(node.AddComponent<SelfFinder>().found_self);
    EXPECT_EQ(node.GetComponentInChildren<engine::Graphic>(), &mine);
}

}  // namespace
