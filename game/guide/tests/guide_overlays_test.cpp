// The tutorials' overlays as their managers make them from the shipped templates: the mask's hole
// and its touch test, its transparency and shrink, the finger's loop and the touch catcher.
#include <gtest/gtest.h>

#include "engine/canvas.h"
#include "engine/tweens.h"
#include "engine/ui_image.h"
#include "game/guide/guide_arrow_ui.h"
#include "game/guide/guide_mask_ui.h"
#include "game/guide/guide_npc_say_ui.h"
#include "game/guide/guide_touch_anywhere_ui.h"
#include "game/guide/tests/guide_fixture.h"
#include "game/guide/world_guide_manager.h"

namespace game::testing {
namespace {

// Drives the tutorial overlays directly, with no guide of its own running. A test points the mask
// at a target or shows an overlay, lets frames pass, then reads back what the overlay exposes:
// radius, material values, image colour, tween count. Touches take another path: a tap at a canvas
// point is delivered in the next frame, and the mask's callback records its verdict in a list that
// the test checks. That callback is attached once in the set-up, after the subsystem has started,
// because the mask comes from the running manager.
class GuideOverlaysTest : public GuideTest {
protected:
    void SetUp() override {
        GuideTest::SetUp();
        // Both lists are empty, so no guide step retargets the mask while a test is using it.
        StartGuides(nlohmann::json::array(), nlohmann::json::array());
        mask = Guide().GuideMask();
        ASSERT_NE(mask, nullptr);
        mask->SetOnTouchMaskEvent([this](GameGuideTouchMask result, engine::Vector2 pos, engine::Vector2 touch) {
            touches.push_back({result, pos, touch});
        });
    }
    struct Touch {
        GameGuideTouchMask result;
        // The first is in canvas units with zero at the screen's middle, the second in screen
        // pixels, where that middle is 540, 960.
        engine::Vector2 pos, screen;
    };
    GuideMaskUI* mask = nullptr;
    std::vector<Touch> touches;
};

TEST_F(GuideOverlaysTest, EachTutorialHasItsOwnHiddenOverlaysOnTheGuideLayerKeptAcrossScenes) {
    WorldGuideManager& world = *Guides()->WorldGuide();
    ASSERT_NE(world.Overlays().Mask.Get(), nullptr);
    ASSERT_NE(world.Overlays().TouchAnywhere.Get(), nullptr);
    // The two managers must not share a mask, or one tutorial would retarget the other's hole.
    EXPECT_NE(world.Overlays().Mask.Get(), mask);
    for (const vexa::BaseUI* panel :
         {static_cast<const vexa::BaseUI*>(mask), static_cast<const vexa::BaseUI*>(Guide().GuideArrow()),
          static_cast<const vexa::BaseUI*>(Guide().GuideNpcSay()),
          static_cast<const vexa::BaseUI*>(world.Overlays().TouchAnywhere.Get())}) {
        ASSERT_NE(panel, nullptr);
        EXPECT_FALSE(panel->InShow());
        EXPECT_TRUE(panel->DontCleanup);
        EXPECT_EQ(panel->GetObject().Parent()->Name(), "Guide");
    }
    const auto order = [](const vexa::BaseUI* panel) {
        return panel->GetObject().GetComponent<engine::Canvas>()->SortingOrder();
    };
    // The orders are relative to the mask of the same manager, so the dialogue and the finger sort
    // above the dimming.
    EXPECT_EQ(order(Guide().GuideNpcSay()), order(mask) + 1);
    EXPECT_EQ(order(Guide().GuideArrow()), order(mask) + 2);
    EXPECT_EQ(order(world.Overlays().TouchAnywhere.Get()), order(world.Overlays().Mask.Get()) + 3);
    framework->UIManager()->OnCleanupScene();
    // One frame passes so that a removal put off until the next frame would also be noticed.
    Frames(1);
    EXPECT_NE(Guide().GuideMask(), nullptr) << "a scene change keeps the overlays";
}

struct TouchCase {
    const char* name;
    float radius;
    engine::Vector2 touch;  // canvas point
    GameGuideTouchMask expected;
};

class MaskTouchTable : public GuideOverlaysTest, public ::testing::WithParamInterface<TouchCase> {};

TEST_P(MaskTouchTable, JudgesTheTouchAgainstTheCircleOfTheHole) {
    const TouchCase& c = GetParam();
    SCOPED_TRACE(c.name);
    mask->ChangeTarget(engine::Vector2{100.f, -200.f}, c.radius, 20.f, false, false);
    TouchCanvas(c.touch.x, c.touch.y);
    ASSERT_EQ(touches.size(), 1u);
    EXPECT_EQ(touches[0].result, c.expected);
    EXPECT_EQ(touches[0].screen, (engine::Vector2{540.f + c.touch.x, 960.f + c.touch.y}));
    if (c.radius > 0.f) {
        // The position is the touched point, not the hole's centre; the two edge cases tell them
        // apart.
        EXPECT_EQ(touches[0].pos, c.touch);
    } else {
        EXPECT_EQ(touches[0].pos, (engine::Vector2{})) << "a mask without a hole gives no position";
    }
}

// The edge counts as inside: x 180 lies 80 from the centre at 100, x 181 lies 81. The last two
// cases touch the exact centre, where the distance is 0. A plain distance <= radius test would
// accept radius 0, and a test on squares would accept -5 because 0 <= 25, so a hole must be ruled
// out first.
INSTANTIATE_TEST_SUITE_P(Cases, MaskTouchTable,
                         ::testing::Values(TouchCase{"at the centre", 80.f, {100.f, -200.f}, GameGuideTouchMask::Within},
                                           TouchCase{"on the edge", 80.f, {180.f, -200.f}, GameGuideTouchMask::Within},
                                           TouchCase{"just outside", 80.f, {181.f, -200.f}, GameGuideTouchMask::Outside},
                                           TouchCase{"no hole", 0.f, {100.f, -200.f}, GameGuideTouchMask::Outside},
                                           TouchCase{"a negative hole", -5.f, {100.f, -200.f}, GameGuideTouchMask::Outside}));

TEST_F(GuideOverlaysTest, ARectangularHoleIsDrawnAsARectangleButTouchesAreJudgedByItsCircle) {
    engine::Object& element = root.CreateChild("Element");
    auto& rect = element.AddComponent<engine::RectTransform>();
    rect.SetSizeDelta({200.f, 100.f});
    rect.SetPivot({0.f, 0.f});
    // With the pivot in the corner, the element covers canvas x 0 to 200 and y 0 to 100, which
    // puts its middle at 100, 50 and not at its position.
    element.GetTransform().SetPosition({540.f, 960.f, 0.f});  // the lower-left corner at the screen's middle
    mask->ChangeTarget(rect, 0.f, 0.5f, false, true, {200.f, 100.f}, {0.f, 0.f});
    EXPECT_EQ(mask->WorldCenter(), (engine::Vector2{100.f, 50.f})) << "the rectangle's middle, whatever its pivot";
    // The radius passed in is 0, yet the circle comes out as 100, half of the 200 width.
    EXPECT_FLOAT_EQ(mask->TargetRadius(), 100.f);
    const engine::MaterialParameters& material = mask->MaskImage()->Material();
    EXPECT_FLOAT_EQ(material.GetFloat("_Rect"), 1.f);
    EXPECT_FLOAT_EQ(material.GetFloat("_Gradient"), 15.f);
    EXPECT_EQ(material.GetVector("_Extend"), (engine::Vector4{200.f, 100.f, 0.f, 0.f}));
    EXPECT_EQ(material.GetVector("_Center"), (engine::Vector4{100.f, 50.f, 0.f, 0.f}));
    // The offset from the middle is 95, 45, a distance of about 105, just over the radius of 100.
    TouchCanvas(195.f, 95.f);  // inside the rectangle, outside the circle
    // The offset is 0, 90, within the radius although y 140 is above the top edge at 100.
    TouchCanvas(100.f, 140.f);  // outside the rectangle, inside the circle
    ASSERT_EQ(touches.size(), 2u);
    EXPECT_EQ(touches[0].result, GameGuideTouchMask::Outside);
    EXPECT_EQ(touches[1].result, GameGuideTouchMask::Within);
}

TEST_F(GuideOverlaysTest, TransparencyChangesOnlyOnAChangeAndRestoresTheColourOfCreation) {
    const engine::Color origin = mask->MaskImage()->GetColor();
    mask->SetIsTransparent(false);
    EXPECT_EQ(mask->MaskImage()->GetColor(), origin);
    mask->SetIsTransparent(true);
    EXPECT_FLOAT_EQ(mask->MaskImage()->Alpha(), 0.f);
    // Green is a marker: a repeated call that still wrote to the image would set its alpha back to
    // 0.
    mask->MaskImage()->SetColor({0.f, 1.f, 0.f, 0.3f});
    mask->SetIsTransparent(true);
    EXPECT_EQ(mask->MaskImage()->GetColor(), (engine::Color{0.f, 1.f, 0.f, 0.3f})) << "no change, nothing set";
    mask->SetIsTransparent(false);
    // The first colour returns, not the green one, so the restored value is not read from the
    // image at the switch.
    EXPECT_EQ(mask->MaskImage()->GetColor(), origin);
    // A transparent mask still catches the touch.
    mask->ChangeTarget(engine::Vector2{}, 50.f, 20.f, true, false);
    TouchCanvas(10.f, 0.f);
    ASSERT_EQ(touches.size(), 1u);
    EXPECT_EQ(touches[0].result, GameGuideTouchMask::Within);
}

TEST_F(GuideOverlaysTest, TheHoleShrinksFromHalfAsLargeAgainAndANewTargetRestartsIt) {
    mask->ChangeTarget(engine::Vector2{}, 100.f, 20.f, false, false);
    // The start is one and a half times the target radius: 100 gives 150, and 40 below gives 60.
    EXPECT_FLOAT_EQ(mask->CurrentRadius(), 150.f);
    EXPECT_FLOAT_EQ(mask->MaskImage()->Material().GetFloat("_Silder"), 150.f);
    // Two frames are 0.1 s, which must leave the shrink under way for both bounds to hold.
    Frames(2);
    const float shrinking = mask->CurrentRadius();
    EXPECT_LT(shrinking, 150.f);
    EXPECT_GT(shrinking, 100.f);
    EXPECT_FLOAT_EQ(mask->MaskImage()->Material().GetFloat("_Silder"), shrinking);
    // The new target arrives in mid-shrink, with the radius still above 100, so 60 proves a
    // restart and not a continuation.
    mask->ChangeTarget(engine::Vector2{}, 40.f, 20.f, false, false);
    EXPECT_FLOAT_EQ(mask->CurrentRadius(), 60.f);
    Frames(60);
    EXPECT_NEAR(mask->CurrentRadius(), 40.f, 0.01f);
    EXPECT_GE(mask->CurrentRadius(), 40.f) << "the shrink never goes past the hole";
}

TEST_F(GuideOverlaysTest, TheFingerBeckonsInOneLoopWhileShownAndStopsWhenHidden) {
    GuideArrowUI& arrow = *Guide().GuideArrow();
    // Counts are compared with this starting value, so tweens already running elsewhere do not
    // matter.
    const int before = engine::Tweens::ActiveCount();
    arrow.PointTo({100.f, 50.f, 0.f}, 100.f, true);
    arrow.Show();
    EXPECT_EQ(engine::Tweens::ActiveCount(), before + 1) << "showing twice leaves one loop";
    EXPECT_LT(arrow.FingerImage()->GetObject().GetTransform().LocalScale().x, 0.f) << "mirrored";
    EXPECT_EQ(arrow.FingerImage()->GetObject().GetTransform().LocalPosition().x, 100.f - 40.f);
    Frames(6);  // 0.3 s: half way out
    const engine::Vector3 moved = arrow.FingerImage()->GetObject().GetTransform().LocalPosition();
    EXPECT_GT(moved.x, 60.f);
    EXPECT_LT(moved.y, 10.f);
    arrow.Hide();
    // A loop has no end of its own, so hiding must stop it or the count would stay one higher.
    EXPECT_EQ(engine::Tweens::ActiveCount(), before);
    EXPECT_FALSE(arrow.InShow());
}

TEST_F(GuideOverlaysTest, TheTouchCatcherTakesEveryTouchAsInside) {
    GuideTouchAnywhereUI& catcher = *Guides()->WorldGuide()->Overlays().TouchAnywhere.Get();
    // A separate list is needed because the fixture's callback listens only to the other manager's
    // mask.
    std::vector<Touch> caught;
    catcher.SetOnTouchMaskEvent([&](GameGuideTouchMask result, engine::Vector2 pos, engine::Vector2 touch) {
        caught.push_back({result, pos, touch});
    });
    catcher.Show();
    TouchCanvas(-400.f, 800.f);
    ASSERT_EQ(caught.size(), 1u);
    EXPECT_EQ(caught[0].result, GameGuideTouchMask::Within);
    EXPECT_EQ(caught[0].pos, (engine::Vector2{}));
    // From the canvas point: 540 - 400 = 140 and 960 + 800 = 1760.
    EXPECT_EQ(caught[0].screen, (engine::Vector2{140.f, 1760.f}));
    EXPECT_NE(catcher.Target(), nullptr);
}

}  // namespace
}  // namespace game::testing
