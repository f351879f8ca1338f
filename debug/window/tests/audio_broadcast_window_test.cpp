/*
 * Drives the audio broadcast window by emitting the audio manager's play and stop callbacks by
 * hand, so no sound has to be played, and then reads the window's entries. Time passes only
 * through Wait, which runs frames. The cases cover one sound's entry being reused, the order of
 * several entries, and their removal after a stop.
 */
#include "debug/window/audio_broadcast_window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "debug/window/tests/debug_window_fixture.h"
#include "engine/animator.h"
#include "engine/ui_text.h"
#include "framework/audio/audio_manager.h"

namespace game {
namespace {

using Item = AudioBroadcastWindow::AudioBroadcastItem;

class AudioBroadcastWindowTest : public testing::DebugWindowTest {
protected:
    // The base set-up comes first because it provides the manager used here. Each case starts with
    // an empty list, which the last assertion checks.
    void SetUp() override {
        DebugWindowTest::SetUp();
        window = ui->OpenWindow<AudioBroadcastWindow>(vexa::UILayer::Message);
        ASSERT_NE(window, nullptr);
        WaitOpen<AudioBroadcastWindow>();
        audio = ui->GetAudioManager();
        ASSERT_NE(audio, nullptr);
        // The window's own opening sound is the first it lists; it ends and goes before the cases.
        Wait(4.f);
        ASSERT_EQ(window->NewItem(), nullptr) << Shown(window->NewItem());
    }
    void Play(const std::string& path) { audio->AudioPlayCallback.Emit(path); }
    void Stop(const std::string& path) { audio->AudioStopCallback.Emit(path); }
    // The window ticks every 0.2 s of frames.
    void Wait(float seconds) { RunFrames(static_cast<int>(seconds * 60.f + 0.5f), kFrame); }
    // Accepts a missing entry, so a failure message can be printed for it; Alpha does not and
    // needs an entry with a text.
    static std::string Shown(const Item* item) {
        return item && item->Text ? item->Text->GetText() : "<none>";
    }
    static float Alpha(const Item* item) { return item->Text->Alpha(); }
    std::vector<std::string> Older() const {
        std::vector<std::string> out;
        for (const Item* item : window->OlderItems()) out.push_back(item->Path);
        return out;
    }

    AudioBroadcastWindow* window = nullptr;
    vexa::AudioManager* audio = nullptr;
};

TEST_F(AudioBroadcastWindowTest, ASoundPlayedAgainWithinTwoSecondsKeepsItsOneEntry) {
    Play("Audio/Sound/ui/click_01");
    const Item* entry = window->NewItem();
    EXPECT_EQ(Shown(entry), "click_01");
    Stop("Audio/Sound/ui/click_01");
    // A stopped entry is dimmed to 0.6 while it waits to be removed.
    EXPECT_FLOAT_EQ(Alpha(entry), 0.6f);
    Wait(1.f);
    Play("Audio/Sound/ui/click_01");
    EXPECT_EQ(window->NewItem(), entry);
    EXPECT_FLOAT_EQ(Alpha(entry), 1.f);
    // Four seconds after the stop and three after the replay, both beyond the two-second delay, so
    // a countdown still running would have removed the entry.
    Wait(3.f);
    EXPECT_EQ(window->NewItem(), entry) << "the countdown was cancelled";
    EXPECT_TRUE(Older().empty());
}

TEST_F(AudioBroadcastWindowTest, ANewSoundPushesTheNewestEntryToTheTopOfTheOlderOnes) {
    Play("Audio/Sound/a");
    Play("Audio/Sound/b");
    Play("Audio/Sound/c");
    EXPECT_EQ(Shown(window->NewItem()), "c");
    // The older entries run from newest to oldest: c takes the first place, b moves to the top of
    // the rest and a sinks below it.
    EXPECT_EQ(Older(), (std::vector<std::string>{"Audio/Sound/b", "Audio/Sound/a"}));
    auto* animator = window->GetObject().Find("MessageGroup")->GetComponent<engine::Animator>();
    EXPECT_EQ(animator->CurrentState(), "Appear");
}

TEST_F(AudioBroadcastWindowTest, StoppedEntriesGoTwoSecondsLaterAndAStopWithoutEntryChangesNothing) {
    Play("Audio/Sound/a");
    Play("Audio/Sound/b");
    Stop("Audio/Sound/never-listed");
    EXPECT_FLOAT_EQ(Alpha(window->NewItem()), 1.f);
    Stop("Audio/Sound/a");
    // 1.8 s is 108 frames, just short of the two seconds; the further 0.6 s makes 2.4 s, which
    // leaves room for the 0.2 s tick.
    Wait(1.8f);
    EXPECT_EQ(Older(), std::vector<std::string>{"Audio/Sound/a"});
    Wait(0.6f);
    EXPECT_TRUE(Older().empty());
    Stop("Audio/Sound/b");
    Wait(2.4f);
    EXPECT_EQ(window->NewItem(), nullptr);
}

}  // namespace
}  // namespace game
