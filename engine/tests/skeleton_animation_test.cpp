/*
 * Drives SkeletonAnimation through frames of known length and compares what its listeners hear,
 * and where its tracks then stand, with hand-written lists or with a second way of playing the
 * same steps. The fixture tests share one small skeleton and record events and completions in a
 * single list, so the order between the two kinds is checked as well. The seeded tests apply the
 * same random changes to both ways of playing and compare after every step. The remaining tests
 * cover parsing a skeleton from JSON and building and copying the components through object
 * templates. A skeleton needs its data set before a track can start, and listeners must be
 * connected before the frame whose calls they record.
 */
#include "engine/skeleton_animation.h"
#include "engine/skeleton_graphic.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/animator.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/object_template.h"
#include "engine/random.h"
#include "engine/testing/frame_loop.h"
#include "engine/testing/frame_times.h"

namespace {

using engine::SkeletonAnimation;
using engine::SkeletonData;

// The times fit frames of 0.1 s, the length RunFrames uses when none is given: blink is reached
// after five frames and jump is over after four. The land event is listed before lift, so the
// order lift, land expected below holds only because Parse puts events in time order.
constexpr const char* kSkeleton = R"({"animations": [
  {"name": "idle", "duration": 1.0, "events": [{"name": "blink", "time": 0.5}]},
  {"name": "jump", "duration": 0.4, "events": [{"name": "land", "time": 0.4}, {"name": "lift", "time": 0.1}]},
  {"name": "wave", "duration": 0.6}
], "skins": ["default", "gold"]})";

// Records both signals in one list. A completion is written as "track:name" and an event as
// "name/event", so a colon marks a completion and a slash marks an event.
class SkeletonAnimationTest : public engine::testing::FrameLoopTest {
protected:
    SkeletonAnimationTest() : FrameLoopTest("Chef") {}
    void SetUp() override {
        std::string error;
        auto data = SkeletonData::Parse(kSkeleton, "chef", &error);
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs on a
        // skeleton without data.
        ASSERT_TRUE(data) << error;
        skeleton.SetData(data);
        skeleton.Complete().Connect([this](int track, const std::string& name) {
            seen.push_back(std::to_string(track) + ":" + name);
        });
        skeleton.EventFired().Connect([this](int, const std::string& name, const std::string& event) {
            seen.push_back(name + "/" + event);
        });
    }
    // The base class is constructed before this member, so root already exists when the component
    // is added to it.
    SkeletonAnimation& skeleton = root.AddComponent<SkeletonAnimation>();
    std::vector<std::string> seen;
};

TEST_F(SkeletonAnimationTest, LoopingTrackFiresEventsAndACompletionEveryLoop) {
    ASSERT_TRUE(skeleton.SetAnimation(0, "idle", true));
    RunFrames(5);
    EXPECT_EQ(seen, (std::vector<std::string>{"idle/blink"}));
    // One long frame from 0.5 to 1.5 crosses the loop's end at 1.0 and the next blink at 1.5. Both
    // must be heard, the completion first. The track then reports 0.5, its time within the current
    // loop and not the total played.
    RunFrames(1, 1.0f);
    EXPECT_EQ(seen, (std::vector<std::string>{"idle/blink", "0:idle", "idle/blink"}));
    ASSERT_NE(skeleton.Track(0), nullptr);
    EXPECT_EQ(skeleton.Track(0)->animation, "idle");
    EXPECT_NEAR(skeleton.Track(0)->time, 0.5f, 1e-3f);
}

TEST_F(SkeletonAnimationTest, QueuedEntriesFollowAfterTheEndOrAfterADelayFromTheStart) {
    skeleton.SetAnimation(1, "jump", false);
    // The two delays are read differently: zero waits for the end of the entry before it, a
    // positive one counts from that entry's start. Four frames play jump to 0.4 s and hand over to
    // wave; two more bring wave to 0.2 of its 0.6 s, where idle takes over.
    skeleton.AddAnimation(1, "wave", false, 0.f);  // at jump's end
    skeleton.AddAnimation(1, "idle", true, 0.2f);  // 0.2 s after wave starts, cutting it short
    EXPECT_EQ(skeleton.Track(1)->queued, 2);
    RunFrames(4);
    EXPECT_EQ(seen, (std::vector<std::string>{"jump/lift", "jump/land", "1:jump"}));
    EXPECT_EQ(skeleton.Track(1)->animation, "wave");
    RunFrames(2);
    EXPECT_EQ(skeleton.Track(1)->animation, "idle");
    EXPECT_EQ(skeleton.Track(1)->queued, 0);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "1:wave"), 0) << "wave was cut before its end";
}

TEST_F(SkeletonAnimationTest, AddOnAnEmptyTrackWaitsItsDelayAndSetAnimationDropsTheQueue) {
    // An empty track has no earlier entry to count from, so the delay runs from the call. Three
    // frames use up the 0.3 s with the time still at 0, and two more play about 0.2 s of jump,
    // past lift at 0.1 but short of land at 0.4.
    skeleton.AddAnimation(0, "jump", false, 0.3f);
    RunFrames(3);
    EXPECT_FLOAT_EQ(skeleton.Track(0)->time, 0.f);
    EXPECT_TRUE(seen.empty());
    RunFrames(2);
    EXPECT_EQ(seen, (std::vector<std::string>{"jump/lift"}));

    skeleton.AddAnimation(0, "wave", false, 0.f);
    skeleton.SetAnimation(0, "idle", false);
    EXPECT_EQ(skeleton.Track(0)->queued, 0);
    // Runs 1.2 s, longer than idle's 1.0 s, so the entry has ended and stood still for a while
    // before the checks.
    RunFrames(12);
    EXPECT_EQ(skeleton.Track(0)->animation, "idle") << "a finished entry stays on its track";
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "0:idle"), 1) << "once: it does not loop";
}

TEST_F(SkeletonAnimationTest, CallbacksMayChangeTheTracksAndUnknownNamesLeaveThemAlone) {
    skeleton.Complete().Connect([this](int track, const std::string& name) {
        // Starts a new entry on the very track whose completion is being reported, so the
        // component must cope with its current entry being replaced in the middle of the call.
        if (name == "jump") skeleton.SetAnimation(track, "wave", true);
    });
    skeleton.SetAnimation(0, "jump", false);
    RunFrames(5);
    EXPECT_EQ(skeleton.Track(0)->animation, "wave");

    // A name the skeleton lacks returns false and is logged, and the looping wave goes on as the
    // current entry.
    EXPECT_FALSE(skeleton.SetAnimation(0, "fly", true));
    EXPECT_FALSE(skeleton.AddAnimation(0, "fly", true, 0.f));
    EXPECT_TRUE(log.Contains("no animation \"fly\""));
    EXPECT_EQ(skeleton.Track(0)->animation, "wave");

    skeleton.ClearTracks();
    EXPECT_EQ(skeleton.Track(0), nullptr);
    EXPECT_TRUE(skeleton.Tracks().empty());
}

TEST_F(SkeletonAnimationTest, AFrameAdvancesTheTracksItStartedWithWhateverItsListenersChange) {
    // Few tracks are listed in place, more in a list of their own: both ways take the same tracks.
    for (const int tracks : {2, 3, 8, 9, 12}) {
        SCOPED_TRACE(tracks);
        seen.clear();
        skeleton.ClearTracks();
        for (int track = 0; track < tracks; ++track) skeleton.SetAnimation(track, "jump", false);
        // The first track's end clears the last one and starts one the frame did not start with.
        const auto changes = skeleton.Complete().Connect([&](int track, const std::string&) {
            if (track != 0) return;
            skeleton.ClearTrack(tracks - 1);
            skeleton.SetAnimation(100, "idle", true);
        });
        // Jump lasts 0.4 s, so this single frame carries it past both events and its end.
        RunFrames(1, 0.5f);
        std::vector<std::string> expected;
        for (int track = 0; track < tracks - 1; ++track) {
            expected.push_back("jump/lift");
            expected.push_back("jump/land");
            expected.push_back(std::to_string(track) + ":jump");
        }
        EXPECT_EQ(seen, expected);
        EXPECT_EQ(skeleton.Track(tracks - 1), nullptr);
        ASSERT_NE(skeleton.Track(100), nullptr);
        EXPECT_FLOAT_EQ(skeleton.Track(100)->time, 0.f) << "started during the frame, advanced from the next";
        // The listener holds a reference to this turn's loop variable, so it has to be
        // disconnected before the next turn begins.
        skeleton.Complete().Disconnect(changes);
        RunFrames(1, 0.25f);
        EXPECT_FLOAT_EQ(skeleton.Track(100)->time, 0.25f);
    }
}

// The quiet tracks of a frame are stepped where they were listed only until a track is advanced the
// long way: a listener of that one may have moved the others in the list.
TEST_F(SkeletonAnimationTest, QuietTracksAfterOneWhoseListenerMovesTheListAreFoundAgain) {
    for (const bool shift : {false, true}) {
        SCOPED_TRACE(shift ? "a track put in before the quiet ones" : "the last quiet one cleared");
        seen.clear();
        skeleton.ClearTracks();
        skeleton.SetAnimation(2, "idle", true);
        skeleton.SetAnimation(3, "idle", true);
        skeleton.SetAnimation(4, "idle", true);
        RunFrames(1, 0.05f);  // past their first frame: quiet until the blink
        // Track 0 goes in ahead of the three quiet ones and is advanced first, so its listener
        // changes the list while tracks 2 to 4 are still waiting for their step.
        skeleton.SetAnimation(0, "jump", false);
        const auto changes = skeleton.Complete().Connect([&](int track, const std::string&) {
            if (track != 0) return;
            if (shift)
                skeleton.SetAnimation(1, "wave", false);
            else
                skeleton.ClearTrack(4);
        });
        // The frame ends jump exactly at 0.4 and brings the idle tracks from 0.05 to 0.45, just
        // short of the blink at 0.5. The list must therefore hold track 0's calls only, and a
        // quiet track that was skipped or stepped twice would show in its time.
        RunFrames(1, 0.4f);
        skeleton.Complete().Disconnect(changes);
        const std::vector<std::string> expected{"jump/lift", "jump/land", "0:jump"};
        EXPECT_EQ(seen, expected);
        EXPECT_FLOAT_EQ(skeleton.Track(2)->time, 0.45f);
        EXPECT_FLOAT_EQ(skeleton.Track(3)->time, 0.45f);
        if (shift) {
            EXPECT_FLOAT_EQ(skeleton.Track(4)->time, 0.45f);
            ASSERT_NE(skeleton.Track(1), nullptr);
            EXPECT_FLOAT_EQ(skeleton.Track(1)->time, 0.f)
                << "started during the frame, advanced from the next";
        } else {
            EXPECT_EQ(skeleton.Track(4), nullptr);
        }
    }
}

TEST_F(SkeletonAnimationTest, TracksPlayInIndexOrderWhateverOrderTheyWereStartedAndCleared) {
    for (const int track : {5, -2, 3, 9, 0}) skeleton.SetAnimation(track, "jump", false);
    // On an empty track with no delay this starts at once, so track 7 takes part in the next
    // frame. Wave lasts 0.6 s and is at 0.5 after it, which is why it has no completion in the
    // list.
    skeleton.AddAnimation(7, "wave", false, 0.f);
    skeleton.ClearTrack(9);
    skeleton.ClearTrack(4);  // never started: nothing to clear
    EXPECT_EQ(skeleton.Tracks(), (std::vector<int>{-2, 0, 3, 5, 7}));
    RunFrames(1, 0.5f);
    std::vector<std::string> completions;
    for (const std::string& heard : seen)
        if (heard.find(':') != std::string::npos) completions.push_back(heard);
    EXPECT_EQ(completions, (std::vector<std::string>{"-2:jump", "0:jump", "3:jump", "5:jump"}));
    ASSERT_NE(skeleton.Track(7), nullptr);
    EXPECT_FLOAT_EQ(skeleton.Track(7)->time, 0.5f);
    EXPECT_EQ(skeleton.Track(9), nullptr);
    skeleton.SetAnimation(4, "idle", true);
    EXPECT_EQ(skeleton.Tracks(), (std::vector<int>{-2, 0, 3, 4, 5, 7}));
}

TEST_F(SkeletonAnimationTest, EveryListenerHearsTheNamesAfterOneReplacesTheSkeleton) {
    // The first listener lets go of the only skeleton the names were read from.
    std::vector<std::string> later;
    skeleton.EventFired().Connect([&](int, const std::string&, const std::string&) {
        // Nothing else holds the first skeleton, as SetUp's own pointer went out of scope. The
        // listener connected after this one must still receive "jump" and "lift", although the
        // data they came from has been replaced between the two calls.
        auto other = SkeletonData::Parse(R"({"animations": [{"name": "sit", "duration": 1.0}]})", "stool");
        ASSERT_TRUE(other);
        skeleton.SetData(other);
    });
    skeleton.EventFired().Connect([&](int track, const std::string& name, const std::string& event) {
        later.push_back(std::to_string(track) + ":" + name + "/" + event);
    });
    skeleton.SetAnimation(2, "jump", false);
    RunFrames(1, 0.2f);
    EXPECT_EQ(later, (std::vector<std::string>{"2:jump/lift"}));
    EXPECT_EQ(skeleton.Track(2), nullptr) << "the new skeleton starts with empty tracks";
    EXPECT_TRUE(skeleton.SetAnimation(0, "sit", false));
}

TEST_F(SkeletonAnimationTest, UpdateAppliesAtOnceAndADisabledComponentStandsStill) {
    skeleton.SetAnimation(0, "idle", true);
    const int applied = skeleton.ApplyCount();
    // An update of zero seconds moves no time but still counts as one application of the pose.
    skeleton.Update(0.f);
    EXPECT_EQ(skeleton.ApplyCount(), applied + 1);
    EXPECT_FLOAT_EQ(skeleton.Track(0)->time, 0.f);
    skeleton.SetEnabled(false);
    RunFrames(3);
    EXPECT_FLOAT_EQ(skeleton.Track(0)->time, 0.f);
    skeleton.SetEnabled(true);
    // The scale multiplies the frame's time: one frame of 0.1 s at scale 2 moves the track to 0.2.
    // The time starts from 0 because the three frames spent disabled added nothing.
    skeleton.SetTimeScale(2.f);
    RunFrames(1);
    EXPECT_NEAR(skeleton.Track(0)->time, 0.2f, 1e-4f);
}

TEST_F(SkeletonAnimationTest, TrackTimeRewindsTheCurrentEntryAndSkinsMustBeListed) {
    skeleton.SetAnimation(0, "idle", true);
    // Seven frames reach 0.7, past the blink. After the rewind to 0, five more reach 0.5 again, so
    // setting the time back must also make the event due once more.
    RunFrames(7);
    ASSERT_EQ(seen.size(), 1u);
    ASSERT_TRUE(skeleton.SetTrackTime(0, 0.f));
    EXPECT_FLOAT_EQ(skeleton.Track(0)->time, 0.f);
    RunFrames(5);
    EXPECT_EQ(seen, (std::vector<std::string>{"idle/blink", "idle/blink"})) << "the event fires again";
    // Track 3 was never started, so there is no entry whose time could be set.
    EXPECT_FALSE(skeleton.SetTrackTime(3, 0.f));

    EXPECT_TRUE(skeleton.SetSkin("gold"));
    // A skin that the skeleton does not list is refused and logged, and the skin set before it
    // stays in use.
    EXPECT_FALSE(skeleton.SetSkin("silver"));
    EXPECT_EQ(skeleton.Skin(), "gold");
    EXPECT_TRUE(log.Contains("no skin \"silver\""));
}

// One track's current entry played the plain way: every advance walks its events and cycles afresh.
struct PlainEntry {
    int track = 0;
    const SkeletonData::Animation* animation = nullptr;
    bool loop = false;
    // Total time since the start, not wrapped at a loop's end: a looping entry of 1.0 s played for
    // 2.7 s holds 2.7 here. It is only wrapped when compared with the skeleton's time.
    float time = 0.f;
    // Index of the first event not yet fired in the current cycle. It relies on the events being
    // sorted by time, as the walk stops at the first one still ahead.
    size_t next_event = 0;
    // For a looping entry this is the number of finished cycles, from which the start of the
    // current one is computed. For one that does not loop it is 0 or 1 and keeps the completion
    // from being reported twice.
    int completions = 0;

    // Adds the step, then walks cycle by cycle. A looping idle with events at 0, 0.5 and 1.0,
    // going from 0.9 to 1.6, fires the event at 1.0, completes, and then fires the next cycle's
    // events at 1.0 and 1.5. The one due at 2.0 stops the walk. The skeleton's times are compared
    // for exact equality, so the order of the float operations matters here.
    void Advance(float delta, std::vector<std::string>& heard) {
        time += delta;
        const auto complete = [&] { heard.push_back(std::to_string(track) + ":" + animation->name); };
        const float duration = animation->duration;
        // A zero-length entry would make the cycle's end equal its start and the walk could not
        // move on, so it completes once, on its first advance, and fires no events.
        if (duration <= 0.f) {
            if (completions == 0) {
                ++completions;
                complete();
            }
            return;
        }
        // One call walks at most 64 cycles, which is 3.2 s for an entry of 0.05 s. Cycles left
        // over are not lost: time keeps the total and completions the position, so the next call
        // carries on from there.
        for (int loops = 0; loops < 64; ++loops) {
            const float cycle_start = static_cast<float>(loop ? completions : 0) * duration;
            const float cycle_end = cycle_start + duration;
            while (next_event < animation->events.size() &&
                   cycle_start + animation->events[next_event].time <= std::min(time, cycle_end))
                heard.push_back(animation->name + "/" + animation->events[next_event++].name);
            if (time < cycle_end) return;
            if (!loop) {
                if (completions == 0) {
                    completions = 1;
                    complete();
                }
                return;
            }
            ++completions;
            next_event = 0;
            complete();
        }
    }
    // Moves the entry without firing anything. On a looping entry of 1.0 s, 2.7 gives two finished
    // cycles and 0.7 within the third, so events before 0.7 count as past. An event exactly at the
    // new time is still to come. An entry that does not loop and is set at or past its end counts
    // as completed, while a zero-length one will complete again.
    void SetTime(float seconds) {
        time = seconds < 0.f ? 0.f : seconds;
        const float duration = animation->duration;
        const float local = loop && duration > 0.f ? std::fmod(time, duration) : time;
        completions = loop && duration > 0.f ? static_cast<int>(time / duration)
                                             : (duration > 0.f && time >= duration ? 1 : 0);
        next_event = 0;
        while (next_event < animation->events.size() && animation->events[next_event].time < local)
            ++next_event;
    }
};

// The skeleton passes over the frames that reach neither an event nor a cycle's end: through seeded
// steps of every size, rewinds and replays, on one track and on several, it fires what the plain walk
// over its events fires, in track order, and keeps each track's time as the plain walk does.
TEST(SkeletonAnimationQuietFrames, FireWhatThePlainWalkFiresThroughSeededStepsRewindsAndReplays) {
    constexpr const char* kEvents = R"({"animations": [
      {"name": "idle", "duration": 1.0, "events": [{"name": "start", "time": 0}, {"name": "blink", "time": 0.5},
                                                  {"name": "end", "time": 1.0}]},
      {"name": "dash", "duration": 0.05, "events": [{"name": "step", "time": 0.02}]},
      {"name": "tail", "duration": 0.3, "events": [{"name": "last", "time": 0.3}]},
      {"name": "still", "duration": 0}
    ]})";
    for (const int tracks : {1, 3}) {
        for (const std::uint64_t seed : {1u, 7u, 42u}) {
            SCOPED_TRACE("tracks " + std::to_string(tracks) + ", seed " + std::to_string(seed));
            engine::testing::FrameLoop loop("Chef");
            std::string error;
            auto data = SkeletonData::Parse(kEvents, "chef", &error);
            ASSERT_TRUE(data) << error;
            auto& skeleton = loop.root.AddComponent<SkeletonAnimation>();
            skeleton.SetData(data);
            std::vector<std::string> heard, expected;
            skeleton.Complete().Connect([&](int track, const std::string& name) {
                heard.push_back(std::to_string(track) + ":" + name);
            });
            skeleton.EventFired().Connect([&](int, const std::string& name, const std::string& event) {
                heard.push_back(name + "/" + event);
            });
            engine::Random random(seed);
            std::vector<PlainEntry> plain(static_cast<size_t>(tracks));
            // Starts the same random entry on both sides, resetting the plain one completely. The
            // animation pointer leads into the skeleton held by data, which must live as long as
            // plain does. A failed ASSERT leaves only this lambda; the step loop stops through its
            // HasFailure condition.
            auto replay = [&](int track) {
                const auto& animations = data->Animations();
                PlainEntry& entry = plain[static_cast<size_t>(track)];
                entry = PlainEntry{};
                entry.track = track;
                entry.animation =
                    &animations[static_cast<size_t>(random.Range(0, static_cast<int>(animations.size())))];
                entry.loop = random.Range(0, 3) != 0;
                ASSERT_TRUE(skeleton.SetAnimation(track, entry.animation->name, entry.loop));
            };
            for (int track = 0; track < tracks; ++track) replay(track);
            int quiet = 0;
            size_t compared = 0;
            for (int step = 0; step < 3000 && !testing::Test::HasFailure(); ++step) {
                SCOPED_TRACE("step " + std::to_string(step));
                // Of twenty equally likely values, one replays a track, one moves its time and
                // eighteen advance all tracks. The draw for the time reaches below zero, where the
                // plain side clamps to 0 and the skeleton must do the same.
                const int what = random.Range(0, 20);
                const int track = random.Range(0, tracks);
                if (what == 0) {
                    replay(track);
                } else if (what == 1) {
                    const float seconds = random.Range(-0.5f, 3.f);
                    plain[static_cast<size_t>(track)].SetTime(seconds);
                    ASSERT_TRUE(skeleton.SetTrackTime(track, seconds));
                } else {
                    const float delta = engine::testing::DrawFrameTime(random);
                    const size_t before = expected.size();
                    // The plain entries are advanced in index order, so expected also fixes the
                    // order between tracks, not only within one.
                    for (PlainEntry& entry : plain) entry.Advance(delta, expected);
                    if (expected.size() == before) ++quiet;
                    skeleton.Update(delta);
                }
                // Checking the sizes first keeps the index below in range and catches calls too
                // many or too few. The counter compared survives from step to step, so only new
                // entries are looked at.
                ASSERT_EQ(heard.size(), expected.size());
                for (; compared < heard.size(); ++compared) ASSERT_EQ(heard[compared], expected[compared]);
                for (const PlainEntry& entry : plain) {
                    const SkeletonAnimation::TrackState* state = skeleton.Track(entry.track);
                    ASSERT_NE(state, nullptr);
                    const float duration = entry.animation->duration;
                    const float time = std::max(0.f, entry.time);
                    // A looping track reports its time within the cycle, a total of 2.7 over 1.0 s
                    // giving 0.7; one that does not loop stops at its length, 1.2 over 0.3 s
                    // giving 0.3.
                    ASSERT_EQ(state->time, entry.loop && duration > 0.f ? std::fmod(time, duration)
                                                                        : std::min(time, duration))
                        << "track " << entry.track;
                }
            }
            // Guards against a run that proves little. A step is quiet only if no track fired,
            // which is rarer with more tracks, so the bound falls from 1000 for one track to 333
            // for three.
            EXPECT_GT(quiet, 1000 / tracks);
            EXPECT_GT(expected.size(), 300u);
        }
    }
}

// A skeleton on a few tracks steps its quiet ones where they lie until one needs the long way; one
// on more tracks than it lists in place finds every track again by index. Both are driven through
// the same seeded steps, queued entries and a listener that moves tracks included: the few tracks
// must fire what the many fire, in the same order, and stand as they stand after every step.
TEST(SkeletonAnimationQuietFrames, AFewTracksStepWhatTheLongWayOfManyTracksSteps) {
    constexpr const char* kAnimations = R"({"animations": [
      {"name": "idle", "duration": 1.0, "events": [{"name": "start", "time": 0}, {"name": "blink", "time": 0.5}]},
      {"name": "dash", "duration": 0.05, "events": [{"name": "step", "time": 0.02}]},
      {"name": "tail", "duration": 0.3, "events": [{"name": "last", "time": 0.3}]},
      {"name": "still", "duration": 0},
      {"name": "hold", "duration": 100000}
    ]})";
    constexpr int kTracks = 4;
    constexpr int kFillers = 9;  // the many: more tracks than are listed in place
    // Leaves out "hold", which is for the fillers only. The draw of a name below relies on there
    // being four entries here.
    const std::vector<std::string> names{"idle", "dash", "tail", "still"};
    for (const std::uint64_t seed : {1u, 7u, 42u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        engine::testing::FrameLoop loop("Kitchen");
        std::string error;
        auto data = SkeletonData::Parse(kAnimations, "chef", &error);
        ASSERT_TRUE(data) << error;
        struct Side {
            SkeletonAnimation* skeleton = nullptr;
            std::vector<std::string> heard;
        };
        Side few, many;
        few.skeleton = &loop.engine.CreateObject("Few").AddComponent<SkeletonAnimation>();
        many.skeleton = &loop.engine.CreateObject("Many").AddComponent<SkeletonAnimation>();
        for (Side* side : {&few, &many}) {
            SkeletonAnimation& skeleton = *side->skeleton;
            skeleton.SetData(data);
            // The pointer side is captured by value because the loop variable is gone after its
            // turn. Capturing skeleton by reference is fine, since it is itself a reference and
            // leads to the component.
            skeleton.Complete().Connect([side, &skeleton](int track, const std::string& name) {
                side->heard.push_back(std::to_string(track) + ":" + name);
                // Moves the tracks during a frame: one after it cleared, one before it queued onto.
                if (track == 1 && name == "tail") {
                    skeleton.ClearTrack(3);
                    skeleton.AddAnimation(0, "dash", false, 0.f);
                }
            });
            skeleton.EventFired().Connect(
                [side](int track, const std::string& name, const std::string& event) {
                    side->heard.push_back(std::to_string(track) + ":" + name + "/" + event);
                });
        }
        // The fillers sit at indices above the four compared tracks, so they are advanced after
        // them. Hold has no events and a cycle of 100000 s, so it adds nothing to the heard list
        // unless a cycle ends.
        for (int filler = 0; filler < kFillers; ++filler)
            ASSERT_TRUE(many.skeleton->SetAnimation(100 + filler, "hold", true));
        engine::Random random(seed);
        // Applies one change to both sides. Random values must be drawn before the call, as below:
        // drawn inside the change, they would differ between the two skeletons and shift the
        // sequence.
        auto both = [&](auto&& change) {
            change(*few.skeleton);
            change(*many.skeleton);
        };
        for (int track = 0; track < kTracks; ++track)
            both([&](SkeletonAnimation& s) { s.SetAnimation(track, "idle", true); });
        int frames = 0, quiet = 0, queued = 0;
        for (int step = 0; step < 3000 && !testing::Test::HasFailure(); ++step) {
            SCOPED_TRACE("step " + std::to_string(step));
            // Of twenty-four values, eighteen advance the tracks, so about 2250 of the 3000 steps
            // are frames. That is why the check after the loop can ask for more than 2000.
            const int what = random.Range(0, 24);
            const int track = random.Range(0, kTracks);
            const std::string name = names[static_cast<size_t>(random.Range(0, 4))];
            const bool looping = random.Range(0, 2) == 0;
            if (what == 0) {
                both([&](SkeletonAnimation& s) { s.SetAnimation(track, name, looping); });
            } else if (what <= 3) {
                // The range covers delays below, at and above zero. What a given delay means is
                // not checked here, only that both skeletons treat it alike.
                const float delay = random.Range(-0.2f, 0.6f);
                both([&](SkeletonAnimation& s) { s.AddAnimation(track, name, looping, delay); });
            } else if (what == 4) {
                both([&](SkeletonAnimation& s) { s.ClearTrack(track); });
            } else if (what == 5) {
                const float seconds = random.Range(0.f, 2.f);
                both([&](SkeletonAnimation& s) { s.SetTrackTime(track, seconds); });
            } else {
                const float delta = engine::testing::DrawFrameTime(random);
                const size_t before = few.heard.size();
                both([&](SkeletonAnimation& s) { s.Update(delta); });
                ++frames;
                if (few.heard.size() == before) ++quiet;
            }
            ASSERT_EQ(few.heard, many.heard);
            for (int t = 0; t < kTracks; ++t) {
                SCOPED_TRACE("track " + std::to_string(t));
                const SkeletonAnimation::TrackState* a = few.skeleton->Track(t);
                const SkeletonAnimation::TrackState* b = many.skeleton->Track(t);
                // A track may have been cleared by a step or by the listener, so both sides must
                // lack it or both must have it before the states are read.
                ASSERT_EQ(a == nullptr, b == nullptr);
                if (!a) continue;
                EXPECT_EQ(a->animation, b->animation);
                EXPECT_EQ(a->loop, b->loop);
                EXPECT_EQ(a->queued, b->queued);
                ASSERT_EQ(a->time, b->time);
                // Counts waiting tracks per step, so one step can add up to four.
                if (a->queued > 0) ++queued;
            }
        }
        EXPECT_GT(frames, 2000);
        EXPECT_GT(quiet, frames / 4) << "the quiet walk must have been taken";
        EXPECT_GT(queued, 1000) << "queued entries must have waited on their tracks";
        EXPECT_GT(few.heard.size(), 500u);
    }
}

TEST(SkeletonDataTest, ParsesNamesLengthsAndSkinsAndRejectsBrokenFiles) {
    std::string error;
    auto data = SkeletonData::Parse(kSkeleton, "chef", &error);
    ASSERT_TRUE(data) << error;
    ASSERT_EQ(data->Animations().size(), 3u);
    EXPECT_FLOAT_EQ(data->FindAnimation("jump")->duration, 0.4f);
    EXPECT_EQ(data->FindAnimation("jump")->events.front().name, "lift") << "events in time order";
    EXPECT_EQ(data->Skins(), (std::vector<std::string>{"default", "gold"}));

    // Every text breaks one rule, such as a root that is not an object, a missing or negative
    // length, a name used twice, or an event later than its animation's end.
    const char* broken[] = {
        "[]",
        R"({"animations": {}})",
        R"({"animations": [{"duration": 1}]})",
        R"({"animations": [{"name": "a"}]})",
        R"({"animations": [{"name": "a", "duration": -1}]})",
        R"({"animations": [{"name": "a", "duration": 1}, {"name": "a", "duration": 2}]})",
        R"({"animations": [{"name": "a", "duration": 1, "events": [{"name": "e", "time": 2}]}]})",
        R"({"animations": [], "skins": [1]})",
    };
    for (const char* text : broken) {
        SCOPED_TRACE(text);
        std::string reason;
        EXPECT_EQ(SkeletonData::Parse(text, "bad", &reason), nullptr);
        // The reason must carry the name given to Parse, so that a message tells which skeleton
        // was refused.
        EXPECT_NE(reason.find("Skeleton \"bad\""), std::string::npos);
    }
}

TEST(SkeletonTemplateTest, TemplateStartsItsAnimationWhenEnabled) {
    // The component types are registered first because the template refers to them by name.
    engine::RegisterAnimationComponents();
    engine::Engine engine;
    std::string error;
    auto source = engine::ObjectTemplate::Parse(
        R"({"name": "Chef", "components": [{"type": "SkeletonAnimation", "properties": {
             "skeleton": {"animations": [{"name": "idle", "duration": 2}]}, "animation": "idle", "loop": true}}]})",
        "Prefab/Chef", &error);
    ASSERT_TRUE(source) << error;
    engine::Object& made = engine::Instantiate(*source, nullptr);
    auto* skeleton = made.GetComponent<SkeletonAnimation>();
    ASSERT_NE(skeleton, nullptr);
    // No frame has been run, so the track must have been started by the instantiation itself.
    ASSERT_NE(skeleton->Track(0), nullptr);
    EXPECT_EQ(skeleton->Track(0)->animation, "idle");
    EXPECT_TRUE(skeleton->Track(0)->loop);
    auto* copy = engine::Instantiate(made, nullptr).GetComponent<SkeletonAnimation>();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->StartingAnimation(), "idle");
    // The copy refers to the same parsed skeleton as the object it was made from and does not get
    // one of its own.
    EXPECT_EQ(copy->Data(), skeleton->Data());
}

}  // namespace

namespace {

TEST(SkeletonGraphicTest, TemplateGraphicKeepsItsOpacityShowsItsAnimationAndCopies) {
    engine::RegisterAnimationComponents();
    engine::Engine engine;
    std::string error;
    auto source = engine::ObjectTemplate::Parse(
        R"({"name": "Mascot", "components": [
             {"type": "SkeletonAnimation", "properties": {"skeleton": {"animations": [{"name": "idle", "duration": 1}]}}},
             {"type": "SkeletonGraphic", "properties": {"alpha": 0.4, "raycast_target": false}}]})",
        "Prefab/Mascot", &error);
    ASSERT_TRUE(source) << error;
    engine::Object& made = engine::Instantiate(*source, nullptr);
    auto* graphic = made.GetComponent<engine::SkeletonGraphic>();
    ASSERT_NE(graphic, nullptr);
    EXPECT_FLOAT_EQ(graphic->Alpha(), 0.4f);
    EXPECT_FALSE(graphic->RaycastTarget());
    // The graphic finds the animation component on its own object; the template does not link the
    // two.
    EXPECT_EQ(graphic->Animation(), made.GetComponent<SkeletonAnimation>());
    EXPECT_NE(made.GetComponent<engine::Graphic>(), nullptr) << "found as a graphic by fades";
    auto* copy = engine::Instantiate(made, nullptr).GetComponent<engine::SkeletonGraphic>();
    ASSERT_NE(copy, nullptr);
    EXPECT_FLOAT_EQ(copy->Alpha(), 0.4f);
}

}  // namespace
