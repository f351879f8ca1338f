#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/animator.h"
#include "engine/tweens.h"
#include "engine/ui_text.h"
#include "engine/ui_toggle.h"
#include "framework/testing/headless_test.h"
#include "game/model/zarn_utils.h"

namespace game {
namespace {

using ZarnUtilsAnimationTest = vexa::testing::HeadlessTest;

TEST_F(ZarnUtilsAnimationTest, ProgressJumpStepsThirtyTimesASecondAndCallsBackAtTheEnd) {
    auto& slider = root.AddComponent<engine::Slider>();
    std::vector<float> values;
    slider.OnValueChanged().Connect([&](float v) { values.push_back(v); });
    int done = 0;
    engine.StartTask(slider, ZarnUtils::DoProgressJump(slider, 0.f, 1.f, 0.5f, [&] {
                         ++done;
                         EXPECT_FLOAT_EQ(slider.Value(), 1.f)
                             << "the final value is shown before the callback";
                     }));
    RunFrames(40, 1.f / 30.f);
    // 15 steps from 0 (the first shows the start value, so it changes nothing) and the final one.
    ASSERT_EQ(values.size(), 15u);
    EXPECT_NEAR(values.front(), 1.f / 15.f, 1e-5f);
    EXPECT_NEAR(values[13], 14.f / 15.f, 1e-5f);
    EXPECT_FLOAT_EQ(values.back(), 1.f);
    EXPECT_EQ(done, 1);
}

TEST_F(ZarnUtilsAnimationTest, ProgressTextShowsWholeStepsThenTheExactEnd) {
    struct Case {
        const char* name;
        float from, to, time;
        const char* first;
        const char* last;
        size_t distinct;  // texts shown one after another
    };
    const Case cases[] = {
        {"whole numbers", 0.f, 100.f, 1.f, "0", "100", 31},
        {"a fractional end keeps its fraction", 10.f, 12.5f, 0.2f, "10", "12.5", 4},
        {"too short for one step ends at once", 0.f, 7.f, 0.01f, "7", "7", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto& holder = engine.CreateObject(c.name);
        auto& label = holder.AddComponent<engine::Text>();
        int done = 0;
        std::vector<std::string> shown;
        engine.StartTask(label, ZarnUtils::DoProgressText(label, c.from, c.to, c.time, [&] { ++done; }));
        // Frames a little shorter than a step, so every step is seen on a frame of its own.
        for (int i = 0; i < 80; ++i) {
            RunFrames(1, 1.f / 31.f);
            if (shown.empty() || shown.back() != label.GetText()) shown.push_back(label.GetText());
        }
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown.front(), c.first);
        EXPECT_EQ(shown.back(), c.last);
        EXPECT_EQ(shown.size(), c.distinct);
        EXPECT_EQ(done, 1);
    }
}

TEST_F(ZarnUtilsAnimationTest, ProgressEndsQuietlyWhenItsTargetGoes) {
    auto& holder = engine.CreateObject("holder");
    auto& slider = holder.AddComponent<engine::Slider>();
    auto& owner = root.AddComponent<engine::Text>();
    int done = 0;
    engine.StartTask(owner, ZarnUtils::DoProgressJump(slider, 0.f, 1.f, 1.f, [&] { ++done; }));
    RunFrames(3, 1.f / 30.f);
    engine.Destroy(holder);
    RunFrames(60, 1.f / 30.f);
    EXPECT_EQ(done, 0);
}

TEST_F(ZarnUtilsAnimationTest, AnimationTimeAndPlayThenContinue) {
    auto& animator = root.AddComponent<engine::Animator>();
    ASSERT_TRUE(animator.LoadStates(R"([{"name": "Open", "clip": "Open", "length": 0.4, "loop": false},
                                        {"name": "Idle", "clip": "Idle", "length": 1.5, "loop": true}])"));
    EXPECT_FLOAT_EQ(ZarnUtils::GetAnimationTime(&animator, "Open"), 0.4f);
    EXPECT_FLOAT_EQ(ZarnUtils::GetAnimationTime(&animator, "open"), 1.f) << "names match exactly";
    EXPECT_FLOAT_EQ(ZarnUtils::GetAnimationTime(nullptr, "Open"), 1.f);

    struct Case {
        const char* name;
        float magic_time;
        int frames_before_end;  // frames of 0.1 s after which the end state plays
    };
    const Case cases[] = {{"waits the clip's length", 0.f, 4}, {"or the given time", 0.2f, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int done = 0;
        engine.StartTask(animator, ZarnUtils::PlayAnimation(
                                       animator, "Open", "Idle", [&] { ++done; }, c.magic_time));
        RunFrames(1, 0.f);
        EXPECT_EQ(animator.CurrentState(), "Open");
        RunFrames(c.frames_before_end - 1, 0.1f);
        EXPECT_EQ(done, 0);
        RunFrames(2, 0.1f);
        EXPECT_EQ(animator.CurrentState(), "Idle");
        EXPECT_EQ(done, 1);
    }

    int done = 0;
    engine.StartTask(animator, ZarnUtils::PlayAnimation(
                                   nullptr, "Open", "Idle", [&] { ++done; }, 0.f));
    RunFrames(20, 0.1f);
    EXPECT_EQ(done, 0) << "without a controller nothing calls back";
}

TEST_F(ZarnUtilsAnimationTest, BuyBoostPunchesTheScale) {
    auto& node = engine.CreateObject("boost");
    ZarnUtils::TweenBuyBoost(node);
    RunFrames(10, 0.01f);
    EXPECT_NEAR(node.GetTransform().LocalScale().x, 1.2f, 1e-4f);
    RunFrames(10, 0.01f);
    EXPECT_NEAR(node.GetTransform().LocalScale().x, 1.f, 1e-4f);
    EXPECT_FALSE(engine::Tweens::IsTweening(node));
}

}  // namespace
}  // namespace game
