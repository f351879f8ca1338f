/*
 * Steps a particle effect frame by frame and checks its clock, its play count and its setup from a
 * template. The expected times rest on frames of 0.1 s before scaling: four frames at normal speed
 * bring Time() to 0.4. Each test starts an effect through Play, Replay or a template, runs frames
 * and reads the state left behind.
 */
#include "engine/particle_effect.h"

#include <gtest/gtest.h>

#include "engine/animator.h"
#include "engine/engine.h"
#include "engine/object.h"
#include "engine/object_template.h"
#include "engine/testing/frame_loop.h"

namespace {

using engine::ParticleEffect;

class ParticleEffectTest : public engine::testing::FrameLoopTest {
protected:
    ParticleEffectTest() : FrameLoopTest("Sparks") {}
    ParticleEffect& effect = root.AddComponent<ParticleEffect>();
};

TEST_F(ParticleEffectTest, PlaysForItsDurationOnScaledTime) {
    effect.SetDuration(0.5f);
    effect.Play();
    // At half speed a frame adds 0.05 s, so nine frames reach 0.45 and the tenth reaches the
    // duration and ends the play.
    engine.SetTimeScale(0.5f);
    RunFrames(9);
    EXPECT_TRUE(effect.IsPlaying());
    EXPECT_NEAR(effect.Time(), 0.45f, 1e-4f);
    RunFrames(1);
    EXPECT_FALSE(effect.IsPlaying());
}

TEST_F(ParticleEffectTest, PlayGoesOnWhilePlayingAndReplayStartsOver) {
    effect.SetDuration(1.f);
    effect.Play();
    RunFrames(4);
    effect.Play();
    EXPECT_NEAR(effect.Time(), 0.4f, 1e-4f);
    effect.Replay();
    EXPECT_TRUE(effect.IsPlaying());
    EXPECT_FLOAT_EQ(effect.Time(), 0.f);
    // Play on an effect already playing keeps its time and is not counted; the first Play and this
    // Replay make two.
    EXPECT_EQ(effect.PlayCount(), 2);
    effect.Stop();
    RunFrames(2);
    EXPECT_FALSE(effect.IsPlaying());
    effect.Replay();
    EXPECT_TRUE(effect.IsPlaying());
    EXPECT_EQ(effect.PlayCount(), 3);

    effect.SetLoop(true);
    // 25 frames are 2.5 s, two whole rounds of the 1 s duration and half of a third.
    RunFrames(25);
    EXPECT_TRUE(effect.IsPlaying()) << "a looping effect does not end";
    EXPECT_NEAR(effect.Time(), 0.5f, 1e-3f);
}

TEST_F(ParticleEffectTest, TemplateGivesDurationAndPlaysOnAwake) {
    engine::RegisterAnimationComponents();
    std::string error;
    auto source = engine::ObjectTemplate::Parse(
        R"({"name": "Fx", "components": [{"type": "ParticleEffect", "properties": {
             "duration": 0.3, "play_on_awake": true, "sorting_order": 120}}]})",
        "Effect/Fx", &error);
    ASSERT_TRUE(source) << error;
    auto* fx = engine::Instantiate(*source, nullptr).GetComponent<ParticleEffect>();
    ASSERT_NE(fx, nullptr);
    EXPECT_TRUE(fx->IsPlaying());
    EXPECT_EQ(fx->SortingOrder(), 120);
    RunFrames(3);
    EXPECT_FALSE(fx->IsPlaying());
}

}  // namespace
