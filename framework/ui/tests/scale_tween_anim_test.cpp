#include <gtest/gtest.h>

#include "engine/object.h"
#include "engine/tween.h"
#include "framework/testing/window_test_support.h"

namespace vexa::testing {
namespace {

using ScaleTweenAnimTest = WindowTest;

// The scale-in sequence, played by its caller: from nothing to 1.04 of the former scale with a bounce out,
// then to 0.997 and back with bounces in and out. Frames land on the points that tell a bounce from the cubic
// curves of the common animation.
TEST_F(ScaleTweenAnimTest, BouncesToTheFormerScale) {
    StartUI();
    engine::Object& node = ui_root.CreateChild("Badge");
    node.GetTransform().SetLocalScale({2.f, 2.f, 1.f});
    engine::SequenceHandle sequence = ui->LoadScaleTweenAnim(node);
    ASSERT_NE(sequence, nullptr);
    EXPECT_EQ(sequence->PartCount(), 3);
    EXPECT_FLOAT_EQ(node.GetTransform().LocalScale().x, 0.f);
    // Nothing moves until the caller plays it.
    RunFrames(3, 0.1f);
    EXPECT_FLOAT_EQ(node.GetTransform().LocalScale().x, 0.f);
    EXPECT_FALSE(sequence->IsComplete());
    sequence->Play();

    struct Case {
        float dt;
        float scale_x;
        float scale_z;
        const char* where;
    };
    const Case cases[] = {
        {0.13f / 2.75f, 2.08f, 1.04f, "the first bounce lands at 1.04 a 2.75th into the first step"},
        {0.13f / 2.f - 0.13f / 2.75f, 2.08f * 0.765625f, 1.04f * 0.765625f, "half the first step"},
        {0.13f / 2.f, 2.08f, 1.04f, "the first step's end"},
        {0.17f / 4.f, 2.08f + (1.994f - 2.08f) * 0.1171875f, 1.04f + (0.997f - 1.04f) * 0.1171875f,
         "a quarter into the second step"},
        {0.17f / 4.f, 2.08f + (1.994f - 2.08f) * 0.5f, 1.04f + (0.997f - 1.04f) * 0.5f, "its middle"},
        {0.17f / 2.f, 1.994f, 0.997f, "its end"},
        {0.13f, 2.f, 1.f, "the former scale at the end"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        RunFrames(1, c.dt);
        EXPECT_NEAR(node.GetTransform().LocalScale().x, c.scale_x, 2e-3f);
        EXPECT_NEAR(node.GetTransform().LocalScale().z, c.scale_z, 2e-3f);
    }
    EXPECT_TRUE(sequence->IsComplete());
}

}  // namespace
}  // namespace vexa::testing
