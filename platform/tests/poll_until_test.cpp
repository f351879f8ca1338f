/*
 * Runs FramesUntil on lambdas that stand for the game and the network. In the scripted cases the
 * list of frame times is the only clock: running a frame appends to it, and both conditions read
 * its length, so the outcome doesn't depend on real time. The endless wait alone is ended by a
 * real time limit.
 */
#include "platform/testing/poll_until.h"

#include <gtest/gtest.h>

#include <vector>

namespace platform::testing {
namespace {

// A scripted wait: the answer is on its way during the frames [`sent`, `answered`), and the wait is
// over once `needed` frames have run.
struct WaitCase {
    const char* name;
    int sent;
    int answered;
    int needed;
    float game_time;  // what the frames add up to
};

TEST(FramesUntil, OnlyFramesWithNothingOnItsWayTakeGameTime) {
    constexpr float kDt = 0.25f;
    const WaitCase cases[] = {
        {"nothing_is_asked", 0, 0, 4, 4 * kDt},
        {"an_answer_on_its_way_for_three_frames", 1, 4, 6, 3 * kDt},
        {"a_ten_times_slower_answer_takes_no_more", 1, 31, 33, 3 * kDt},
        {"already_done_runs_no_frame", 0, 5, 0, 0.f},
    };
    for (const WaitCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<float> frames;
        int network_turns = 0;
        const int on_its_way_from = c.sent, on_its_way_to = c.answered;
        // The list's length is the index of the frame about to run. With sent 1, answered 4 and
        // needed 6, frames 1 to 3 add no time and frames 0, 4 and 5 add 0.25 each, 0.75 in all.
        const auto on_its_way = [&] {
            const int next = static_cast<int>(frames.size());
            return next >= on_its_way_from && next < on_its_way_to;
        };
        EXPECT_TRUE(FramesUntil([&] { return static_cast<int>(frames.size()) >= c.needed; }, on_its_way,
                                [&](float dt) { frames.push_back(dt); }, [&] { ++network_turns; }, kDt));
        // With needed 0 this also shows that the end condition is asked before any frame runs.
        ASSERT_EQ(static_cast<int>(frames.size()), c.needed);
        EXPECT_EQ(network_turns, c.needed) << "the network moves after every frame";
        float total = 0.f;
        for (float dt : frames) total += dt;
        EXPECT_FLOAT_EQ(total, c.game_time);
    }
}

TEST(FramesUntil, AWaitThatNeverEndsAnswersFalseAtItsLimit) {
    EXPECT_FALSE(FramesUntil([] { return false; }, [] { return true; }, [](float) {}, [] {}, 1.f,
                             std::chrono::milliseconds(5)));
}

}  // namespace
}  // namespace platform::testing
