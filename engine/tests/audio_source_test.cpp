/*
 * Runs AudioSource components through counted frames and checks when a source counts as playing,
 * where its position stands and which sources the engine's playing list holds. Each frame moves a
 * playing source on by 0.1 s, so the expected times follow from the number of frames run. The
 * source() helper builds a source with its clip, and the tests drive it with Play, Pause, Resume
 * and Stop and read the state back.
 */
#include "engine/audio_source.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/testing/frame_loop.h"

namespace {

using engine::AudioClip;
using engine::AudioSource;

class AudioSourceTest : public engine::testing::FrameLoopTest {
protected:
    // Puts each source on an object of its own, named like its clip, so a test can deactivate or
    // destroy one without touching the others.
    AudioSource& source(const char* name, float length, bool loop = false) {
        auto& s = engine.CreateObject(name).AddComponent<AudioSource>();
        s.SetClip(std::make_shared<AudioClip>(name, length));
        s.SetLoop(loop);
        return s;
    }
};

TEST_F(AudioSourceTest, OneShotStopsWhenItsLengthHasPassedOnUnscaledTime) {
    AudioSource& click = source("click", 0.35f);
    engine.SetTimeScale(0.f);  // a paused game still plays its sounds to their end
    click.Play();
    EXPECT_TRUE(click.IsPlaying());
    RunFrames(3);
    EXPECT_TRUE(click.IsPlaying());
    EXPECT_NEAR(click.Time(), 0.3f, 1e-4f);
    // The fourth frame takes the position from 0.3 s to 0.4 s, past the length of 0.35 s.
    RunFrames(1);
    EXPECT_FALSE(click.IsPlaying());
    EXPECT_TRUE(AudioSource::Playing(engine).empty());
}

TEST_F(AudioSourceTest, LoopWrapsPauseKeepsThePositionAndStopRewinds) {
    AudioSource& music = source("bgm", 1.0f, true);
    music.Play();
    // Twelve frames make 1.2 s, which wraps to 0.2 s in a looping clip of 1.0 s.
    RunFrames(12);
    EXPECT_TRUE(music.IsPlaying());
    EXPECT_NEAR(music.Time(), 0.2f, 1e-3f);
    music.Pause();
    EXPECT_FALSE(music.IsPlaying());
    EXPECT_TRUE(music.IsPaused());
    RunFrames(5);
    EXPECT_NEAR(music.Time(), 0.2f, 1e-3f);
    music.Resume();
    RunFrames(1);
    EXPECT_NEAR(music.Time(), 0.3f, 1e-3f);
    music.Stop();
    EXPECT_FALSE(music.IsPlaying());
    EXPECT_FLOAT_EQ(music.Time(), 0.f);
    music.Resume();
    EXPECT_FALSE(music.IsPlaying()) << "resuming a stopped source does not start it";
}

TEST_F(AudioSourceTest, PlayingListShowsClipsAndVolumesAndLeavesOutStoppedAndDestroyed) {
    AudioSource& a = source("a", 5.f);
    AudioSource& b = source("b", 5.f);
    AudioSource& c = source("c", 5.f);
    a.SetVolume(0.25f);
    b.SetVolume(3.f);
    a.Play();
    b.Play();
    c.Play();
    c.Stop();
    auto playing = AudioSource::Playing(engine);
    ASSERT_EQ(playing.size(), 2u);
    EXPECT_EQ(playing[0]->Clip()->Name(), "a");
    EXPECT_FLOAT_EQ(playing[0]->Volume(), 0.25f);
    EXPECT_FLOAT_EQ(playing[1]->Volume(), 1.f) << "volume is clamped";
    engine::Destroy(a.GetObject());
    RunFrames(1);
    // The list fetched earlier still holds a pointer to a's source, so it is replaced after the
    // frame rather than read again.
    playing = AudioSource::Playing(engine);
    ASSERT_EQ(playing.size(), 1u);
    EXPECT_EQ(playing[0]->Clip()->Name(), "b");
}

TEST_F(AudioSourceTest, NoClipOrInactiveObjectPlaysNothingAndDisablingStops) {
    auto& empty = engine.CreateObject("empty").AddComponent<AudioSource>();
    empty.Play();
    EXPECT_FALSE(empty.IsPlaying());
    EXPECT_TRUE(log.Contains("no clip to play"));

    AudioSource& s = source("s", 2.f);
    s.GetObject().SetActive(false);
    s.Play();
    EXPECT_FALSE(s.IsPlaying());
    s.GetObject().SetActive(true);
    s.Play();
    ASSERT_TRUE(s.IsPlaying());
    s.GetObject().SetActive(false);
    EXPECT_FALSE(s.IsPlaying());

    AudioSource& zero = source("zero", 0.f);
    zero.Play();
    RunFrames(1);
    EXPECT_FALSE(zero.IsPlaying()) << "a clip of no length ends at once";
    EXPECT_EQ(zero.PlayCount(), 1);
}

}  // namespace
