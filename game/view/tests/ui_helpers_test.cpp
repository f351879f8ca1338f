/*
 * Tests two UI helpers on a headless interface: one lowers a label's font size until the text fits
 * its box, the other keeps a panel over an object in the world. Both are created through CreateUI
 * on a prepared node. The font tests run frames before reading the size back from the Text
 * component, while the follow test takes its expected place from the camera's own projection.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/camera.h"
#include "engine/rect_transform.h"
#include "engine/ui_text.h"
#include "game/testing/reward_ui_test_fixture.h"
#include "game/view/bm_font_scale.h"
#include "game/view/follow_ui.h"

namespace game {
namespace {

constexpr float kDt = 1.f / 60.f;

class UiHelpersTest : public testing::RewardUiTest {
protected:
    // A label of that text and first size in a box of that height, set up as a panel.
    BMFontScale& Label(const std::string& text, int size, float height, int max_size = 40) {
        engine::Object& node = ui->LayerRoot(vexa::UILayer::Common)->CreateChild("Label");
        node.AddComponent<engine::RectTransform>().SetSizeDelta({400.f, height});
        auto& label = node.AddComponent<engine::Text>();
        label.SetText(text);
        label.SetFontSize(size);
        // Inactive while the component is added and its maximum set, so that it starts on a
        // finished label.
        node.SetActive(false);
        auto& fit = node.AddComponent<BMFontScale>();
        fit.max_size = max_size;
        ui->CreateUI<BMFontScale>(node, nullptr);
        node.SetActive(true);
        return fit;
    }
    static int Size(const BMFontScale& fit) {
        return fit.GetObject().GetComponent<engine::Text>()->FontSize();
    }
};

TEST_F(UiHelpersTest, FontScaleFitsTheBoxWithinMinimumAndFirstSize) {
    struct Case {
        const char* name;
        std::string text;
        int size;
        float height;
        int want;
        int max_size = 40;
    };
    // Headless, a line is 1.2 x the size high.
    const Case cases[] = {
        {"room to spare stays at the first size, not the maximum", "Claim", 30, 60.f, 30},
        {"shrinks until one line fits", "Claim", 30, 31.f, 25},
        {"two lines", "Claim\nnow", 30, 61.f, 25},
        {"never grows past its first size", "Claim", 12, 100.f, 12},
        {"a first size above the maximum is brought down", "Claim", 50, 100.f, 40, 40},
        {"a box too small goes one below the minimum", "Claim", 30, 5.f, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BMFontScale& fit = Label(c.text, c.size, c.height, c.max_size);
        // The recorded first size is the label's own, even where the maximum is lower: the fifth
        // case keeps 50 here and still ends at 40.
        EXPECT_EQ(fit.fontOriginSize, c.size);
        RunFrames(1, kDt);
        EXPECT_EQ(Size(fit), c.want);
    }
}

TEST_F(UiHelpersTest, FontScaleStopsFittingAfterThreeSeconds) {
    BMFontScale& fit = Label("Claim", 30, 60.f);
    RunFrames(1, kDt);
    EXPECT_EQ(Size(fit), 30);
    fit.GetObject().GetComponent<engine::RectTransform>()->SetHeight(31.f);
    RunFrames(1, kDt);
    EXPECT_EQ(Size(fit), 25);  // still fitting
    // 200 frames at 60 per second are about 3.3 s, just over the limit.
    RunFrames(200, kDt);
    EXPECT_FALSE(fit.needUpdate);
    // A box of 15 would call for size 12 (14.4 high), so staying at 25 shows that the fitting has
    // stopped.
    fit.GetObject().GetComponent<engine::RectTransform>()->SetHeight(15.f);
    RunFrames(5, kDt);
    EXPECT_EQ(Size(fit), 25);
}

TEST_F(UiHelpersTest, FollowPanelSitsOverItsTargetPlusTheOffset) {
    engine::Object& world_camera = root.CreateChild("MainCamera");
    auto& camera = world_camera.AddComponent<engine::Camera>();
    camera.SetOrthographicSize(5.f);
    engine::Object& target = root.CreateChild("Customer");
    target.GetTransform().SetPosition({1.f, 2.f, 0.f});

    engine::Object& node = ui->LayerRoot(vexa::UILayer::SceneUI)->CreateChild("Bubble");
    node.AddComponent<engine::RectTransform>();
    auto* follow = ui->CreateUI<FollowUI>(node, nullptr);
    ASSERT_NE(follow, nullptr);
    // Only x and y shift the projected point; z becomes the panel's local depth, as the checks
    // below expect.
    follow->SetFollowDiff({10.f, 20.f, -1.f});
    follow->init(&target, &camera, nullptr);
    const engine::Vector3 screen = camera.WorldToScreen({1.f, 2.f, 0.f});
    // Takes the bare projected point and adds the offset itself, so callers pass WorldToScreen's
    // result unchanged.
    auto expect_over = [&](engine::Vector3 screen_point) {
        const engine::Vector3 at = node.GetTransform().Position();
        EXPECT_NEAR(at.x, screen_point.x + 10.f, 1e-3f);
        EXPECT_NEAR(at.y, screen_point.y + 20.f, 1e-3f);
        EXPECT_FLOAT_EQ(node.GetTransform().LocalPosition().z, -1.f);
    };
    // No frame has run since init, so the panel must already be in place when init returns.
    expect_over(screen);

    // It follows after every frame.
    target.GetTransform().SetPosition({-2.f, 0.5f, 0.f});
    RunFrames(1, kDt);
    expect_over(camera.WorldToScreen({-2.f, 0.5f, 0.f}));
}

}  // namespace
}  // namespace game
