/*
 * Runs tweens in frames of fixed length and compares the values they write with ones worked out by
 * hand. The fixture's tests share its engine and root node, make tweens through the static Tweens
 * functions and advance time with RunFrames. Node state and time scales carry over from one case
 * to the next inside a test, so the loops over cases set their start values again and kill or
 * finish a tween before the next case begins. Two tests build engines of their own, because they
 * compare what separate engines start from.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/object.h"
#include "engine/random.h"
#include "engine/rect_transform.h"
#include "engine/testing/frame_loop.h"
#include "engine/tweens.h"
#include "engine/ui_image.h"

namespace {

using engine::Ease;
using engine::LoopType;
using engine::Object;
using engine::Tweens;
using engine::Vector3;

float length(Vector3 v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

TEST(EaseExtrasTest, EndsAndInnerPoints) {
    struct Case {
        Ease ease;
        float at;
        float value;
    };
    // The values follow from the curves: in-cubic at 0.25 is 0.25^3 = 0.015625, in-circ at 0.8 is
    // 1 - sqrt(1 - 0.64) = 0.4, and in-out-circ at 0.25 is half of in-circ at 0.5.
    const Case cases[] = {
        {Ease::InCubic, 0.5f, 0.125f},        {Ease::InCubic, 0.25f, 0.015625f},
        {Ease::InCirc, 0.5f, 0.1339746f},     {Ease::InCirc, 0.8f, 0.4f},
        {Ease::InOutCirc, 0.25f, 0.0669873f}, {Ease::InOutCirc, 0.5f, 0.5f},
        {Ease::InOutCirc, 0.75f, 0.9330127f}, {Ease::OutBack, 0.5f, 1.0876975f},
        {Ease::OutBack, 0.25f, 0.8174097f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.ease));
        SCOPED_TRACE(c.at);
        EXPECT_NEAR(engine::Evaluate(c.ease, 0.f), 0.f, 1e-6f);
        EXPECT_NEAR(engine::Evaluate(c.ease, 1.f), 1.f, 1e-6f);
        EXPECT_NEAR(engine::Evaluate(c.ease, c.at), c.value, 1e-5f);
        EXPECT_NEAR(engine::Evaluate(c.ease, -1.f), 0.f, 1e-6f) << "progress is clamped";
    }
    // Back out overshoots on the way and settles at 1; the others never leave 0..1.
    float highest = 0.f;
    // The peak, about 1.1 near progress 0.58, lies between the points listed above, so the curve
    // is sampled in hundredths to find it.
    for (int i = 0; i <= 100; ++i) highest = std::max(highest, engine::Evaluate(Ease::OutBack, i / 100.f));
    EXPECT_GT(highest, 1.09f);
    for (Ease ease : {Ease::InCubic, Ease::InCirc, Ease::InOutCirc})
        for (int i = 0; i <= 100; ++i) {
            const float v = engine::Evaluate(ease, i / 100.f);
            EXPECT_GE(v, 0.f);
            EXPECT_LE(v, 1.f);
        }
}

// node is a second name for the base fixture's root, so a change made through either is seen
// through both.
class TweenExtrasTest : public engine::testing::FrameLoopTest {
protected:
    // A quarter is exact in binary, so four steps add up to 1 without rounding and a tween of one
    // second ends on its fourth frame, not a frame later.
    static constexpr float kStep = 0.25f;  // a quarter of the unit tween
    TweenExtrasTest() : FrameLoopTest("Node") {}
    // A linear 0 -> 1 value tween over one second.
    engine::TweenHandle unit(float& out) {
        // The callback keeps a reference to the caller's float, which must therefore outlive every
        // frame in which the tween still runs.
        auto tween = Tweens::Value(0.f, 1.f, 1.f, [&out](float v) { out = v; });
        tween->SetEase(Ease::Linear);
        return tween;
    }
    Object& node = root;
};

TEST_F(TweenExtrasTest, GlobalTimeScaleMultipliesScaledAndUnscaledTweens) {
    struct Case {
        float engine_scale;
        float tween_scale;
        bool unscaled;
        float after_one_frame;
    };
    // Expected time is 0.25 x tween scale x engine scale, the engine's factor being left out when
    // unscaled: 0.25 x 2 x 0.5 = 0.25 in the second case, and 0.25 x 2 = 0.5 in the fourth
    // although the engine stands still.
    const Case cases[] = {
        {1.f, 2.f, false, 0.5f}, {0.5f, 2.f, false, 0.25f}, {0.f, 2.f, false, 0.f},
        {0.f, 2.f, true, 0.5f},  {1.f, 0.f, true, 0.f},     {1.f, -3.f, false, 0.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.engine_scale << " x " << c.tween_scale << " unscaled " << c.unscaled);
        engine.SetTimeScale(c.engine_scale);
        Tweens::SetTimeScale(c.tween_scale);
        // Starting at -1 makes the cases that expect 0 prove something: the tween must write its
        // start value even in a frame that moves it no time forward.
        float value = -1.f;
        auto tween = unit(value);
        tween->SetUnscaled(c.unscaled);
        RunFrames(1, kStep);
        EXPECT_NEAR(tween->Elapsed(), c.after_one_frame, 1e-6f);
        EXPECT_NEAR(value, c.after_one_frame, 1e-6f);
        // value ends with this pass of the loop. A tween left running would write through a
        // dangling reference in the next case's frame.
        tween->Kill();
    }
    EXPECT_FLOAT_EQ(Tweens::TimeScale(), 0.f) << "a negative scale counts as 0";
    Tweens::SetTimeScale(1.f);
    engine.SetTimeScale(1.f);
    float value = 0.f;
    unit(value);
    RunFrames(1, kStep);
    EXPECT_FLOAT_EQ(value, 0.25f) << "back to 1, tweens run at frame speed again";
}

// The first engine is gone before the second is made, so a scale of 3 that lived on between
// engines would show in the last check. The fixture is not used, as it would bring an engine of
// its own.
TEST(TweenTimeScaleTest, EachEngineStartsAtOne) {
    {
        engine::Engine engine;
        EXPECT_FLOAT_EQ(Tweens::TimeScale(), 1.f);
        Tweens::SetTimeScale(3.f);
        EXPECT_FLOAT_EQ(Tweens::TimeScale(), 3.f);
    }
    engine::Engine engine;
    EXPECT_FLOAT_EQ(Tweens::TimeScale(), 1.f);
}

TEST_F(TweenExtrasTest, RelativeMoveWidthColourRotationReachTheirEnds) {
    node.GetTransform().SetLocalPosition({5.f, 2.f, 1.f});
    Object& panel = node.CreateChild("Panel");
    auto& rect = panel.AddComponent<engine::RectTransform>();
    rect.SetWidth(100.f);
    auto& image = panel.AddComponent<engine::Image>();
    image.SetColor({1.f, 1.f, 1.f, 1.f});
    Object& light = engine.CreateObject("Light");

    auto move = Tweens::LocalMoveXBy(node, 3.f, 1.f);
    move->SetEase(Ease::Linear).SetDelay(0.3f);
    Tweens::Width(rect, 300.f, 1.f)->SetEase(Ease::Linear);
    Tweens::ColorTo(image, {0.f, 0.5f, 1.f, 0.f}, 1.f)->SetEase(Ease::Linear);
    Tweens::RotateZBy(light, 360.f, 1.f)->SetEase(Ease::Linear);

    RunFrames(1, kStep);
    node.GetTransform().SetLocalPosition({10.f, 2.f, 1.f});  // relative to where it is when the delay ends
    // This frame brings the time to 0.5 s. The move has waited 0.3 s of it and run for 0.2 s, so
    // it stands at 10 + 3 x 0.2 = 10.6, while the tweens without a delay are exactly halfway.
    RunFrames(1, kStep);
    EXPECT_NEAR(node.GetTransform().LocalPosition().x, 10.6f, 1e-5f);
    EXPECT_NEAR(rect.Width(), 200.f, 1e-3f);
    const engine::Color half = image.GetColor();
    EXPECT_NEAR(half.r, 0.5f, 1e-6f);
    EXPECT_NEAR(half.g, 0.75f, 1e-6f);
    EXPECT_NEAR(half.b, 1.f, 1e-6f);
    EXPECT_NEAR(half.a, 0.5f, 1e-6f);
    // Turning a point and looking at where it lands tests the rotation itself; comparing
    // quaternion parts would not, since q and -q are the same turn.
    const Vector3 turned = light.GetTransform().LocalRotation().Rotate({1.f, 0.f, 0.f});
    EXPECT_NEAR(turned.x, -1.f, 1e-5f) << "half of a full turn, not of none";
    EXPECT_NEAR(turned.y, 0.f, 1e-5f);

    // Six frames make 1.5 s, past the delayed move's end at 1.3 s. Position and colour are then
    // compared exactly, so the last step must write the end value itself and not a sum that comes
    // close.
    RunFrames(4, kStep);
    EXPECT_EQ(node.GetTransform().LocalPosition(), (Vector3{13.f, 2.f, 1.f}));
    EXPECT_NEAR(rect.Width(), 300.f, 1e-3f);
    EXPECT_EQ(image.GetColor(), (engine::Color{0.f, 0.5f, 1.f, 0.f}));
    const Vector3 back = light.GetTransform().LocalRotation().Rotate({1.f, 0.f, 0.f});
    EXPECT_NEAR(back.x, 1.f, 1e-5f);
    EXPECT_NEAR(back.y, 0.f, 1e-5f);
}

TEST_F(TweenExtrasTest, IntValueCountsUpInRoundedSteps) {
    struct Case {
        int from, to;
        std::vector<int> steps;  // one per quarter second
    };
    // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3. An unchanging value is still
    // written at each step. The largest int needs more precision than a float has, since three
    // quarters of it is 1610612735.25 and a float cannot hold 1610612735.
    const Case cases[] = {
        {0, 10, {3, 5, 8, 10}},
        {0, -10, {-3, -5, -8, -10}},
        {7, 7, {7, 7, 7, 7}},
        {0, std::numeric_limits<int>::max(), {536870912, 1073741824, 1610612735, 2147483647}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
        std::vector<int> written;
        int updates = 0;
        auto tween = Tweens::ValueInt(c.from, c.to, 1.f, [&](int v) { written.push_back(v); });
        tween->SetEase(Ease::Linear).OnUpdate([&] { ++updates; });
        // Two frames more than the tween needs, so a write or an update after the end would make
        // the lists or the count too long.
        RunFrames(6, kStep);
        EXPECT_EQ(written, c.steps);
        EXPECT_EQ(updates, 4) << "the per-step callback follows every step";
    }
}

TEST_F(TweenExtrasTest, PunchScaleSwingsOutAndSettlesWhereItWas) {
    struct Case {
        float elasticity;
        bool swings_below;
    };
    // With elasticity 1 the swing passes below the resting scale of 2; with 0 it comes back to 2
    // and goes no further.
    for (const Case c : {Case{1.f, true}, Case{0.f, false}}) {
        SCOPED_TRACE(c.elasticity);
        node.GetTransform().SetLocalScale({2.f, 2.f, 2.f});
        auto punch = Tweens::PunchScale(node, {1.f, 0.f, 0.f}, 1.f, 6, c.elasticity);
        float highest = 2.f, lowest = 2.f;
        // Runs until the tween itself reports its end, because a hundred frames of 0.01f need not
        // add up to exactly one second.
        while (punch->IsActive()) {
            RunFrames(1, 0.01f);
            const Vector3 s = node.GetTransform().LocalScale();
            highest = std::max(highest, s.x);
            lowest = std::min(lowest, s.x);
            EXPECT_FLOAT_EQ(s.y, 2.f);
        }
        EXPECT_GT(highest, 2.7f);
        // The punch adds at most its own size, 1, to the resting 2. Only x is punched, which is
        // why y is checked to stay at 2 in each frame.
        EXPECT_LE(highest, 3.f);
        if (c.swings_below) {
            EXPECT_LT(lowest, 1.5f);
        } else {
            EXPECT_GE(lowest, 2.f - 1e-6f);
        }
        EXPECT_EQ(node.GetTransform().LocalScale(), (Vector3{2.f, 2.f, 2.f}));
    }
}

TEST_F(TweenExtrasTest, ShakeFromTheSameSeedRepeatsAndReturnsToRest) {
    Object& twin = engine.CreateObject("Twin");
    Object& other = engine.CreateObject("Other");
    for (Object* o : {&node, &twin, &other}) o->GetTransform().SetLocalPosition({5.f, 5.f, 3.f});
    // Separate generators, two with equal seeds: if node and twin drew from one generator, the
    // twin would get the numbers after node's and the two could not match.
    engine::Random a(42), b(42), c(43);
    Tweens::ShakePosition(node, 2.f, 10.f, 10, 90.f, false, true, &a);
    Tweens::ShakePosition(twin, 2.f, 10.f, 10, 90.f, false, true, &b);
    Tweens::ShakePosition(other, 2.f, 10.f, 10, 90.f, false, true, &c);
    bool differs = false;
    float late_largest = 0.f;
    for (int i = 1; i <= 220; ++i) {  // past the end whatever the rounding of the sum of frames
        RunFrames(1, 0.01f);
        const Vector3 p = node.GetTransform().LocalPosition();
        EXPECT_EQ(p, twin.GetTransform().LocalPosition());
        differs = differs || p != other.GetTransform().LocalPosition();
        EXPECT_FLOAT_EQ(p.z, 3.f);
        const Vector3 offset = p - Vector3{5.f, 5.f, 3.f};
        EXPECT_LE(length(offset), 10.f + 1e-4f);
        // Frames 181 to 200 cover about the last tenth of the 2 seconds, when the offsets should
        // have sunk far below the full 10. Later frames are left out, as the node is then at rest.
        if (i > 180 && i <= 200) late_largest = std::max(late_largest, length(offset));
    }
    EXPECT_TRUE(differs);
    EXPECT_LT(late_largest, 1.5f) << "fading out";
    EXPECT_EQ(node.GetTransform().LocalPosition(), (Vector3{5.f, 5.f, 3.f}));
}

TEST_F(TweenExtrasTest, ShakePointsFollowRandomnessFadeAndSnapping) {
    // One second at vibrato 4: rest, four points, rest, a fifth of a second apart.
    struct Case {
        bool fade_out;
        bool snapping;
        std::vector<float> sizes;
    };
    // Fading takes an equal share off each of the four points: 10 x (1 - 1/4) = 7.5, then 5, then
    // 2.5. The snapping case lists no sizes because rounding the parts changes the length, so just
    // the whole-number check applies to it.
    const Case cases[] = {
        {false, false, {10.f, 10.f, 10.f, 10.f}},
        {true, false, {10.f, 7.5f, 5.f, 2.5f}},
        {false, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "fade " << c.fade_out << " snap " << c.snapping);
        // A resting place off the whole numbers tells the two kinds of rounding apart: it is the
        // offset that must be whole, not the position.
        node.GetTransform().SetLocalPosition({0.5f, 0.25f, 0.f});
        engine::Random random(7);
        auto shake = Tweens::ShakePosition(node, 1.f, 10.f, 4, 0.f, c.snapping, c.fade_out, &random);
        std::vector<Vector3> points;
        for (int i = 0; i < 4; ++i) {
            RunFrames(1, 0.2f);
            points.push_back(node.GetTransform().LocalPosition() - Vector3{0.5f, 0.25f, 0.f});
        }
        for (size_t i = 0; i < c.sizes.size(); ++i) {
            EXPECT_NEAR(length(points[i]), c.sizes[i], 1e-3f) << i;
            if (i > 0) {  // randomness 0: every point turns straight back
                // Each point is divided by its expected size, so that points of different sizes
                // under fading can be compared by direction alone.
                const Vector3 dir = points[i] * (1.f / c.sizes[i]),
                              prev = points[i - 1] * (1.f / c.sizes[i - 1]);
                EXPECT_NEAR(dir.x, -prev.x, 1e-3f) << i;
                EXPECT_NEAR(dir.y, -prev.y, 1e-3f) << i;
            }
        }
        if (c.snapping)
            for (const Vector3& p : points) {
                EXPECT_FLOAT_EQ(p.x, std::round(p.x));
                EXPECT_FLOAT_EQ(p.y, std::round(p.y));
            }
        RunFrames(2, 0.2f);
        EXPECT_FALSE(shake->IsActive());
        EXPECT_EQ(node.GetTransform().LocalPosition(), (Vector3{0.5f, 0.25f, 0.f}));
    }
}

TEST(TweenShakeTest, WithoutAGivenSourceTheShakeDrawsFromItsEnginesSource) {
    // Where the node is after the first step of a shake made in a fresh engine with that seed.
    auto shaken = [](std::uint64_t seed, int shakes) {
        // Each call gets a new loop and engine, and the seed is set before the shakes are made, so
        // that nothing is drawn from an unseeded source.
        engine::testing::FrameLoop loop("Node");
        loop.engine.SetRandomSeed(seed);
        for (int i = 0; i < shakes; ++i) Tweens::ShakePosition(loop.root, 1.f, 5.f);
        loop.RunFrames(1, 0.13f);
        return loop.root.GetTransform().LocalPosition();
    };
    EXPECT_NE(shaken(99, 1), Vector3{});
    EXPECT_EQ(shaken(99, 1), shaken(99, 1)) << "the same seed replays the shake";
    EXPECT_NE(shaken(99, 1), shaken(100, 1));
    // A second shake goes on drawing from the same source: not a copy of the first.
    const Vector3 one = shaken(99, 1), two = shaken(99, 2);
    // The first shake's offset is in both results, so the difference is what the second one adds.
    // If each shake began the seed's numbers afresh, that difference would equal one.
    EXPECT_NE(two - one, one) << "the second shake's offset is its own";
}

TEST_F(TweenExtrasTest, LoopsRestartOrYoyoAndCompleteOnceAfterTheLast) {
    struct Case {
        std::string name;
        int loops;
        LoopType type;
        float delay;
        std::vector<float> values;  // one per quarter-second frame
        int complete_at;            // frame of the completion, 0: never
    };
    // On the frame where a pass ends, a restarting tween already shows the next pass's start, 0,
    // and reaches 1 only after the last pass. A yoyo of two passes ends back at 0. In the delayed
    // case the first frame leaves the -1 untouched, the delay runs out on the second, and the
    // delay is not repeated: 0.5 + 2 x 1 s is 10 frames.
    const Case cases[] = {
        {"restart 3",
         3,
         LoopType::Restart,
         0.f,
         {.25f, .5f, .75f, 0.f, .25f, .5f, .75f, 0.f, .25f, .5f, .75f, 1.f},
         12},
        {"yoyo 2", 2, LoopType::Yoyo, 0.f, {.25f, .5f, .75f, 1.f, .75f, .5f, .25f, 0.f, 0.f}, 8},
        {"delay once",
         2,
         LoopType::Restart,
         0.5f,
         {-1.f, 0.f, .25f, .5f, .75f, 0.f, .25f, .5f, .75f, 1.f},
         10},
        {"endless yoyo",
         -1,
         LoopType::Yoyo,
         0.f,
         {.25f, .5f, .75f, 1.f, .75f, .5f, .25f, 0.f, .25f, .5f, .75f, 1.f},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        float value = -1.f;
        int completed = 0, completed_at = 0;
        auto tween = unit(value);
        tween->SetLoops(c.loops, c.type).SetDelay(c.delay).OnComplete([&] { ++completed; });
        for (size_t i = 0; i < c.values.size(); ++i) {
            RunFrames(1, kStep);
            EXPECT_NEAR(value, c.values[i], 1e-5f) << "frame " << i + 1;
            // Keeps the first frame that saw a completion, counted from 1 so that 0 can mean
            // never.
            if (completed && !completed_at) completed_at = static_cast<int>(i) + 1;
        }
        // Eight further frames, two whole passes, would bring out a second completion or an
        // endless tween that stops.
        RunFrames(8, kStep);
        EXPECT_EQ(completed_at, c.complete_at);
        if (c.complete_at) {
            EXPECT_EQ(completed, 1);
            EXPECT_FLOAT_EQ(tween->Remaining(), 0.f);
        } else {
            EXPECT_TRUE(tween->IsActive());
            EXPECT_TRUE(std::isinf(tween->Remaining()));
            tween->Kill();
        }
    }
}

TEST_F(TweenExtrasTest, YoyoRunsTheEaseBackwardsAndAnEndlessLoopCompletesWithItsPass) {
    float value = 0.f;
    int completed = 0;
    auto tween = unit(value);
    tween->SetEase(Ease::InQuad).SetLoops(-1, LoopType::Yoyo).OnComplete([&] { ++completed; });
    RunFrames(5, kStep);  // into the second, backward pass
    // At 1.25 s the backward pass stands at 0.75 of the way, and 0.75^2 = 0.5625. Easing the way
    // back afresh would give 1 - 0.25^2 = 0.9375 instead.
    EXPECT_NEAR(value, 0.5625f, 1e-5f);
    EXPECT_EQ(tween->CompletedLoops(), 1);
    EXPECT_TRUE(Tweens::Kill(tween, true));
    EXPECT_FLOAT_EQ(value, 0.f) << "a backward pass ends at the start";
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(Tweens::Kill(tween, true));
    EXPECT_EQ(completed, 1);
}

TEST_F(TweenExtrasTest, LoopingSequenceReplaysItsPartsAndCallbacks) {
    int callbacks = 0, completed = 0;
    auto seq = Tweens::NewSequence();
    // SetEase returns the tween itself, and shared_from_this turns that back into the shared
    // handle that Append takes.
    seq->Append(Tweens::ScaleTo(node, 2.f, 0.5f)->SetEase(Ease::Linear).shared_from_this());
    seq->AppendCallback([&] { ++callbacks; });
    seq->SetLoops(2).OnComplete([&] { ++completed; });
    // The second frame ends the first pass and begins the next, so the scale reads 1 and never
    // shows 2 there. The callback at the end of that pass must run all the same, hence the count
    // of 2.
    const float expected[] = {1.5f, 1.f, 1.5f, 2.f};
    for (float scale : expected) {
        RunFrames(1, kStep);
        EXPECT_NEAR(node.GetTransform().LocalScale().x, scale, 1e-5f);
    }
    EXPECT_EQ(callbacks, 2);
    EXPECT_EQ(completed, 1);

    // An endless part plays once inside a sequence, so the sequence still ends.
    auto endless = Tweens::ScaleTo(node, 3.f, 0.5f);
    endless->SetLoops(-1);
    auto outer = Tweens::NewSequence();
    outer->Append(endless);
    // One pass of the part is what counts towards the length; its own endless loop would otherwise
    // make the sequence endless too.
    EXPECT_FLOAT_EQ(outer->Duration(), 0.5f);
    RunFrames(3, kStep);
    EXPECT_TRUE(outer->IsComplete());
    EXPECT_FLOAT_EQ(node.GetTransform().LocalScale().x, 3.f);
}

TEST_F(TweenExtrasTest, SequenceBuiltPausedStartsWhenPlayed) {
    std::vector<std::string> journal;
    auto seq = Tweens::NewSequence();
    seq->Pause();
    seq->Append(Tweens::ScaleTo(node, 2.f, 0.5f)->SetEase(Ease::Linear).shared_from_this());
    seq->AppendCallback([&] { journal.push_back("callback"); });
    seq->OnComplete([&] { journal.push_back("done"); });
    // One second, twice what the sequence needs, so any time leaking through the pause would show
    // in the scale or the journal.
    RunFrames(4, kStep);
    EXPECT_FLOAT_EQ(node.GetTransform().LocalScale().x, 1.f);
    EXPECT_FLOAT_EQ(seq->Elapsed(), 0.f);
    EXPECT_TRUE(Tweens::IsTweening(node)) << "paused is still running";
    seq->Play();
    RunFrames(1, kStep);
    EXPECT_NEAR(node.GetTransform().LocalScale().x, 1.5f, 1e-5f);
    seq->Pause();
    RunFrames(3, kStep);
    EXPECT_NEAR(node.GetTransform().LocalScale().x, 1.5f, 1e-5f) << "keeps its place";
    EXPECT_TRUE(journal.empty());
    seq->Play();
    RunFrames(1, kStep);
    // The callback sits at the very end of the sequence, so it and the completion fall in the same
    // frame, and the callback must come first.
    EXPECT_EQ(journal, (std::vector<std::string>{"callback", "done"}));
}

TEST_F(TweenExtrasTest, PausedTweenIsStillKilledWithItsTargetAndByNode) {
    Object& other = engine.CreateObject("Other");
    auto doomed = Tweens::ScaleTo(other, 2.f, 1.f);
    doomed->Pause();
    auto paused = Tweens::ScaleTo(node, 2.f, 1.f);
    paused->Pause();
    auto looping = Tweens::MoveX(node, 2.f, 1.f);
    looping->SetLoops(-1, LoopType::Yoyo);
    auto elsewhere = Tweens::DelayedCall(5.f, [] {});
    engine::Destroy(other);
    RunFrames(2, kStep);  // swept at the end of the first
    EXPECT_TRUE(doomed->IsKilled());
    // The two are the paused and the looping tween on this node. The one on the destroyed node is
    // already gone, and the delayed call belongs to no node, so it is the one left active.
    EXPECT_EQ(Tweens::Kill(node), 2);
    EXPECT_TRUE(paused->IsKilled());
    EXPECT_TRUE(looping->IsKilled());
    EXPECT_TRUE(elsewhere->IsActive());
    EXPECT_EQ(Tweens::ActiveCount(), 1);
}

TEST_F(TweenExtrasTest, KillByHandle) {
    // One count runs through the whole test: a plain kill leaves it at 0, the completing kill
    // makes it 1, the sequence makes it 2, and the tween that kills itself must not raise it.
    int completed = 0;
    auto first = Tweens::ScaleTo(node, 2.f, 1.f);
    first->OnComplete([&] { ++completed; });
    EXPECT_TRUE(Tweens::Kill(first));
    EXPECT_FALSE(Tweens::Kill(first)) << "already stopped";
    EXPECT_FALSE(Tweens::Kill(engine::TweenHandle{}));

    auto jump = Tweens::ScaleTo(node, 4.f, 1.f);
    jump->OnComplete([&] { ++completed; });
    EXPECT_TRUE(Tweens::Kill(jump, true));
    EXPECT_FLOAT_EQ(node.GetTransform().LocalScale().x, 4.f);
    EXPECT_EQ(completed, 1);

    // A part killed by its handle drops out; its sequence goes on with the rest.
    Object& other = engine.CreateObject("Other");
    auto part = Tweens::MoveX(other, 10.f, 0.5f);
    auto seq = Tweens::NewSequence();
    seq->Append(Tweens::ScaleTo(node, 1.f, 0.5f)).Join(part);
    seq->OnComplete([&] { ++completed; });
    RunFrames(1, kStep);
    const float x = other.GetTransform().Position().x;
    EXPECT_TRUE(Tweens::Kill(part));
    // Brings the sequence to 0.75 s, past its 0.5 s. The killed part keeps the x it had reached,
    // while the scaling beside it still arrives at 1.
    RunFrames(2, kStep);
    EXPECT_FLOAT_EQ(other.GetTransform().Position().x, x);
    EXPECT_FLOAT_EQ(node.GetTransform().LocalScale().x, 1.f);
    EXPECT_EQ(completed, 2);

    // Killed from its own per-step callback: no completion, no further steps.
    int steps = 0;
    auto self = Tweens::ScaleTo(node, 3.f, 1.f);
    // The callback captures the handle by reference, so the tween does not hold a share in itself.
    // Six frames are enough for all four steps and the completion, had the kill at the second step
    // not taken effect.
    self->OnComplete([&] { ++completed; }).OnUpdate([&] {
        if (++steps == 2) Tweens::Kill(self);
    });
    RunFrames(6, kStep);
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(completed, 2);
}

}  // namespace
