/*
 * Tests two components that drive a SkeletonAnimation on a headless object tree: one hides the
 * view for a random gap and then plays an animation, the other plays the starting animation and
 * then a fixed sequence. Expected random values come from a second generator with the same seed,
 * which repeats the controller's draws through NextDraw. Each object is built inactive, configured
 * and only then activated, because activation makes the controllers act on their settings. Time
 * moves in steps of kDt, so durations in the skeleton translate into frame counts.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/random.h"
#include "engine/rect_transform.h"
#include "engine/skeleton_animation.h"
#include "framework/testing/headless_test.h"
#include "game/model/services/game_random.h"
#include "game/view/random_time_skeletal_controller.h"
#include "game/view/simple_skeletal_controller.h"

namespace game {
namespace {

using vexa::testing::HeadlessTest;

// Ten steps cover idle's 1.0 s, five cover wave's 0.5 s and four cover jump's 0.4 s, up to float
// rounding.
constexpr float kDt = 0.1f;

std::shared_ptr<const engine::SkeletonData> Skeleton() {
    std::string error;
    auto data = engine::SkeletonData::Parse(R"({"animations": [{"name": "idle", "duration": 1.0},
        {"name": "wave", "duration": 0.5}, {"name": "jump", "duration": 0.4}]})",
                                            "cat", &error);
    // A gtest ASSERT needs a function that returns void, so a parse failure is only recorded here
    // and the test goes on.
    EXPECT_TRUE(data) << error;
    return data;
}

// The draws the controller makes for one gap, replayed from the same seed.
struct Draw {
    float gap;
    // Index into the name list, from 0 to names - 1.
    int pick;
    Vector2Int pos;
};
// The order of the calls matters: gap, pick, x, then y, from one generator whose state carries
// over to the next round. The pick and the position are therefore drawn even for tests that have
// one name or leave the object in place.
Draw NextDraw(engine::Random& random, float min_gap, float max_gap, int names) {
    Draw d;
    // The floor turns a range of 0 to 0 into 0.001, so FramesFor would give one frame for it
    // rather than none.
    d.gap = std::max(0.001f, random.Range(min_gap, max_gap));
    d.pick = random.Range(0, names);
    d.pos.x = random.Range(0, 1664);
    // The upper end of an integer range is exclusive, so y runs from -200 to -81.
    d.pos.y = random.Range(-200, -80);
    return d;
}
// Frames of kDt until the controller's summed frame time reaches the gap.
int FramesFor(float gap) {
    float sum = 0.f;
    int frames = 0;
    // Adds step by step instead of dividing, to gather the same float rounding as a running sum.
    // For a gap of 1.25, twelve steps reach about 1.2 and the thirteenth passes it, so the answer
    // is 13.
    while (sum < gap) {
        sum += kDt;
        ++frames;
    }
    return frames;
}

class RandomTimeSkeletalTest : public HeadlessTest {
protected:
    RandomTimeSkeletalTest() : node(root.CreateChild("Cat")) {
        node.SetActive(false);
        node.AddComponent<engine::RectTransform>();
        view = &node.AddComponent<engine::SkeletonAnimation>();
        view->SetData(Skeleton());
        view->SetStartingAnimation("idle");
        controller = &node.AddComponent<RandomTimeSkeletalController>();
        controller->MinGapTime = 1.f;
        controller->MaxGapTime = 2.f;
        // The same seed as `replay` below; the two must change together.
        controller->SetRandom(engine::Random(42));
    }
    engine::Object& node;
    engine::SkeletonAnimation* view = nullptr;
    RandomTimeSkeletalController* controller = nullptr;
    // Take exactly one NextDraw from it for each gap the controller starts, or the two sequences
    // drift apart.
    engine::Random replay{42};
};

TEST_F(RandomTimeSkeletalTest, HidesForTheDrawnGapThenPlaysTheStartingAnimationOnce) {
    node.SetActive(true);
    const Draw first = NextDraw(replay, 1.f, 2.f, 1);
    EXPECT_FALSE(view->Enabled());
    EXPECT_FLOAT_EQ(controller->NextPlayTime(), first.gap);
    EXPECT_EQ(controller->NextPlayAnimationName(), "idle");  // the empty list took the starting one

    const int frames = FramesFor(first.gap);
    // Stops one frame short of the gap, so the next single frame pins the exact moment at which
    // the view appears.
    RunFrames(frames - 1, kDt);
    EXPECT_FALSE(view->Enabled());
    RunFrames(1, kDt);
    ASSERT_TRUE(view->Enabled());
    ASSERT_NE(view->Track(0), nullptr);
    EXPECT_EQ(view->Track(0)->animation, "idle");
    EXPECT_FALSE(view->Track(0)->loop);
    // Without randomPos the object stays where it was.
    EXPECT_EQ(node.GetTransform().LocalPosition(), (engine::Vector3{}));

    // Once played, it hides again with the next draw of the same source.
    ASSERT_TRUE(RunUntil([&] { return !view->Enabled(); }, 50, kDt));
    // Hiding is what triggers the next draw, so the replay is advanced only after the view is seen
    // disabled.
    const Draw second = NextDraw(replay, 1.f, 2.f, 1);
    EXPECT_FLOAT_EQ(controller->NextPlayTime(), second.gap);
}

TEST_F(RandomTimeSkeletalTest, PicksFromItsListAndMovesToTheDrawnPlace) {
    controller->RandomAnimationNameList = {"wave", "jump", "idle"};
    controller->randomPos = true;
    node.SetActive(true);
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        const Draw d = NextDraw(replay, 1.f, 2.f, 3);
        // The name and place are settled when the gap starts, so they can be read while the view
        // is still hidden.
        EXPECT_EQ(controller->NextPlayAnimationName(), controller->RandomAnimationNameList[d.pick]);
        EXPECT_EQ(controller->NextPlayAnimationPos(), d.pos);
        // Fifty frames are 5 s, well beyond the longest gap of 2 s; the same limit below outlasts
        // idle, the longest clip, at 1 s.
        ASSERT_TRUE(RunUntil([&] { return view->Enabled(); }, 50, kDt));
        EXPECT_EQ(view->Track(0)->animation, controller->RandomAnimationNameList[d.pick]);
        const engine::Vector2 at = node.GetComponent<engine::RectTransform>()->AnchoredPosition();
        EXPECT_FLOAT_EQ(at.x, static_cast<float>(d.pos.x));
        EXPECT_FLOAT_EQ(at.y, static_cast<float>(d.pos.y));
        // These bounds are tested on the replayed draw, which the checks above have matched to the
        // controller's.
        EXPECT_GE(d.pos.x, 0);
        EXPECT_LE(d.pos.x, 1663);
        EXPECT_GE(d.pos.y, -200);
        EXPECT_LE(d.pos.y, -81);
        // Without this wait the next round would advance the replay before the controller has
        // drawn again.
        ASSERT_TRUE(RunUntil([&] { return !view->Enabled(); }, 50, kDt));
    }
}

TEST_F(RandomTimeSkeletalTest, AGapOfZeroStillWaitsOneFrame) {
    controller->MinGapTime = 0.f;
    controller->MaxGapTime = 0.f;
    node.SetActive(true);
    EXPECT_FLOAT_EQ(controller->NextPlayTime(), 0.001f);
    EXPECT_FALSE(view->Enabled());
    // The first frame adds 0.1 s, which already exceeds the 0.001 s gap.
    RunFrames(1, kDt);
    EXPECT_TRUE(view->Enabled());
}

// Adds no setup: the test builds its own controllers and leaves out SetRandom, so that they must
// find a seed themselves.
class UnseededSkeletalTest : public HeadlessTest {};

TEST_F(UnseededSkeletalTest, EachControllerSeedsASequenceOfItsOwnFromTheGameRandom) {
    // Two controllers made in the same order from the same game seed draw the same gaps; each keeps a
    // sequence of its own, so the second does not repeat the first.
    GameRandom game_random(7);
    // Installed before the controllers are created, so it is in place whenever they ask for a
    // seed.
    const auto installed = services.Install<GameRandom>(game_random);
    GameRandom replay_source(7);
    // Seeds are taken in creation order: the first belongs to "First", the next to "Second".
    engine::Random first_replay(replay_source.NextSeed());
    engine::Random second_replay(replay_source.NextSeed());
    std::vector<RandomTimeSkeletalController*> controllers;
    for (const char* name : {"First", "Second"}) {
        engine::Object& node = root.CreateChild(name);
        node.SetActive(false);
        auto& view = node.AddComponent<engine::SkeletonAnimation>();
        view.SetData(Skeleton());
        view.SetStartingAnimation("idle");
        auto& controller = node.AddComponent<RandomTimeSkeletalController>();
        controller.MinGapTime = 1.f;
        // The wide range makes it very unlikely that two different sequences open with the same
        // gap, which the last check relies on.
        controller.MaxGapTime = 50.f;
        node.SetActive(true);
        controllers.push_back(&controller);
    }
    const Draw first = NextDraw(first_replay, 1.f, 50.f, 1);
    const Draw second = NextDraw(second_replay, 1.f, 50.f, 1);
    EXPECT_FLOAT_EQ(controllers[0]->NextPlayTime(), first.gap);
    EXPECT_FLOAT_EQ(controllers[1]->NextPlayTime(), second.gap);
    EXPECT_NE(first.gap, second.gap);
}

class SimpleSkeletalTest : public HeadlessTest {
protected:
    SimpleSkeletalTest() : node(root.CreateChild("Chef")) {
        node.SetActive(false);
        view = &node.AddComponent<engine::SkeletonAnimation>();
        view->SetData(Skeleton());
        view->SetStartingAnimation("idle");
        controller = &node.AddComponent<SimpleSkeletalController>();
        // wave plays once and hands over to jump, which loops and so ends the sequence.
        controller->AnimationSequence = {{"wave", false, 0.f}, {"jump", true, 0.f}};
    }
    engine::Object& node;
    engine::SkeletonAnimation* view = nullptr;
    SimpleSkeletalController* controller = nullptr;
};

TEST_F(SimpleSkeletalTest, EveryEnableRestartsTheStartingAnimationThenTheSequence) {
    node.SetActive(true);
    ASSERT_NE(view->Track(0), nullptr);
    EXPECT_EQ(view->Track(0)->animation, "idle");
    // wave and jump wait behind idle.
    EXPECT_EQ(view->Track(0)->queued, 2);
    const int applied = view->ApplyCount();
    EXPECT_GE(applied, 1);  // the first pose was applied at once

    // Eleven frames are 1.1 s, a tenth into wave; the spare frame keeps float rounding at the 1.0
    // s boundary from mattering. Six more make 1.7 s, past wave's end at 1.5 s.
    RunFrames(11, kDt);  // past idle's second
    EXPECT_EQ(view->Track(0)->animation, "wave");
    RunFrames(6, kDt);  // past wave's half second: jump loops from then on
    EXPECT_EQ(view->Track(0)->animation, "jump");
    EXPECT_TRUE(view->Track(0)->loop);

    // jump is looping at this point. Enabling again must replace it, not queue behind it, hence
    // time 0 and two queued entries as at the start.
    node.SetActive(false);
    node.SetActive(true);
    EXPECT_EQ(view->Track(0)->animation, "idle");
    EXPECT_FLOAT_EQ(view->Track(0)->time, 0.f);
    EXPECT_EQ(view->Track(0)->queued, 2);
    EXPECT_GT(view->ApplyCount(), applied);
}

TEST_F(SimpleSkeletalTest, DoesNothingWithoutAStartingAnimation) {
    view->SetStartingAnimation("");
    node.SetActive(true);
    // The sequence set in the fixture is not queued either: there is no track at all.
    EXPECT_TRUE(view->Tracks().empty());
}

}  // namespace
}  // namespace game
