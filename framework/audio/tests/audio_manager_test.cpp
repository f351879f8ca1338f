/*
 * Drives an AudioManager frame by frame without real assets: clips come from a table of paths and
 * lengths, and listeners write what they hear into a list of events. The first tests each fix one
 * behaviour with hand-worked times and volumes, such as the cap, the two switches, the fades and
 * the removal of ended clips. The last two run seeded random plays and stops against a simple
 * model and compare the two as they go. Start has to be called first in a test, since it makes the
 * manager, waits for its start-up and connects the listeners.
 */
#include "framework/audio/audio_manager.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "engine/audio_source.h"
#include "engine/engine.h"
#include "engine/object.h"
#include "framework/testing/headless_test.h"
#include "platform/format.h"

namespace vexa::testing {
namespace {

// Holds what the manager borrows: the clip table its loader reads, the node its players are added
// to and the list its listeners write to.
class AudioManagerTest : public HeadlessTest {
protected:
    // Lengths in seconds. "click" and "short" end within the frames a test runs, while "long" and
    // "bgm" outlast them.
    AudioManagerTest() {
        clips["Audio/Music/bgm"] = 10.f;
        clips["Audio/Music/short"] = 0.5f;
        clips["Audio/Sound/click"] = 0.3f;
        clips["Audio/Sound/long"] = 30.f;
    }

    // Gives back a manager that is enabled and listened to. The cap of 4 set here is the number
    // the tests below count against.
    AudioManager& Start() {
        AudioContext context;
        context.MusicResourceRootPath = "Audio/Music";
        context.SoundResourceRootPath = "Audio/Sound";
        context.DefaultAudioNode = &audio_node;
        context.SameSoundMaxPlayingCount = 4;
        AudioManager& manager = root.AddComponent<AudioManager>(context);
        manager.SetClipLoader([this](std::string_view path) -> std::shared_ptr<const engine::AudioClip> {
            // The map is keyed by std::string and its default comparison takes no string_view, so
            // the path is copied for the look-up.
            auto it = clips.find(std::string(path));
            if (it == clips.end()) return nullptr;
            return std::make_shared<engine::AudioClip>(std::string(path), it->second);
        });
        engine.StartTask(manager, manager.Init(nullptr, {}));
        EXPECT_TRUE(RunUntil([&] { return manager.IsEnabled(); }));
        drive(manager);
        listen(manager);
        return manager;
    }
    // Kept apart from Start so that a test which has cleared the signals can connect them again.
    void listen(AudioManager& manager) {
        manager.AudioPlayCallback.Connect([this](const std::string& p) { events.push_back("play " + p); });
        manager.AudioStopCallback.Connect([this](const std::string& p) { events.push_back("stop " + p); });
    }
    // Counts the players under the audio node, which shows that ended clips leave no player behind
    // as well as no record.
    int Sources() const {
        return static_cast<int>(audio_node.GetComponentsInChildren<engine::AudioSource>().size());
    }

    std::map<std::string, float> clips;
    engine::Object& audio_node = root.CreateChild("Audio");
    std::vector<std::string> events;
};

TEST_F(AudioManagerTest, AtMostFourPlaysOfOneSound) {
    AudioManager& audio = Start();
    EXPECT_TRUE(audio.IsMusicOpen());
    EXPECT_TRUE(audio.IsSoundOpen());
    std::vector<int> ids;
    for (int i = 0; i < 4; ++i) ids.push_back(audio.PlaySound("long"));
    // The first four IDs are 1 to 4. The refused fifth play takes none and "click" gets 5, which
    // is why the later play of "long" is 6.
    for (size_t i = 0; i < ids.size(); ++i) EXPECT_EQ(ids[i], static_cast<int>(i) + 1);
    EXPECT_EQ(audio.PlaySound("long"), -1);
    EXPECT_EQ(audio.PlayingCount("Audio/Sound/long"), 4);
    EXPECT_GT(audio.PlaySound("click"), 0) << "the cap is per sound";
    // Four plays of "long" give one event, as the callback fires only when a path goes from no
    // plays to one.
    EXPECT_EQ(events, (std::vector<std::string>{"play Audio/Sound/long", "play Audio/Sound/click"}));

    EXPECT_TRUE(audio.StopSound(ids[0]));
    // A sound has no fade, so the first stop removed its record and the second finds nothing.
    EXPECT_FALSE(audio.StopSound(ids[0]));
    EXPECT_EQ(audio.PlayingCount("Audio/Sound/long"), 3);
    int again = audio.PlaySound("long");
    EXPECT_EQ(again, 6) << "ids are never reused, a refused play takes none";

    // A one-shot that ends is removed by the next tick, and frees its place.
    RunFrames(30, 1.f / 60.f);
    // Thirty frames of 1/60 s make 0.5 s: past the 0.3 s of "click", far short of the 30 s of
    // "long".
    EXPECT_EQ(audio.PlayingCount("Audio/Sound/click"), 0);
    EXPECT_EQ(events.back(), "stop Audio/Sound/click");
    audio.StopAllSound();
    RunFrames(1);
    EXPECT_EQ(Sources(), 0);
    EXPECT_EQ(events.back(), "stop Audio/Sound/long");
}

// The path a name is asked by is the folder's pattern filled with it, whatever the name holds.
TEST_F(AudioManagerTest, AClipIsAskedForByItsFolderAndNameAsThePatternFillsThem) {
    AudioManager& audio = Start();
    std::vector<std::string> asked;
    // Refusing each clip keeps the counts at zero, so the cap is never met and each sound play
    // gets as far as the loader.
    audio.SetClipLoader([&](std::string_view path) -> std::shared_ptr<const engine::AudioClip> {
        asked.emplace_back(path);
        return nullptr;
    });
    // Together with the folder and the slash this name fills the limit exactly; one more character
    // goes over it. The music folder's name is as long as the sound folder's, so the same names
    // test both.
    const std::string near_limit(platform::kMaxFormattedLength - std::string("Audio/Sound/").size(), 'n');
    // The braces would show a name being filled in a second time. The string with a zero byte
    // needs its length of 8 spelled out, or it would end after "nul".
    const std::vector<std::string> names = {
        "click", "", "{0}", "a/b\\c", "{{1}}", std::string("nul\0byte", 8), near_limit, near_limit + "x"};
    for (const std::string& name : names) {
        SCOPED_TRACE(name.substr(0, 20) + " (" + std::to_string(name.size()) + " bytes)");
        asked.clear();
        EXPECT_EQ(audio.PlaySound(name), -1);
        EXPECT_EQ(audio.PlayMusic(name), -1);
        // Sound first, then music, in the order of the two calls above.
        const std::vector<std::string> expected = {platform::Format("{0}/{1}", "Audio/Sound", name),
                                                   platform::Format("{0}/{1}", "Audio/Music", name)};
        EXPECT_EQ(asked, expected);
    }
    // This pins down what the expected paths above were for the longest name: the bare pattern,
    // which the manager then has to ask for as well.
    EXPECT_EQ(platform::Format("{0}/{1}", "Audio/Sound", near_limit + "x"), "{0}/{1}")
        << "past the limit the pattern comes back as it is";
}

TEST_F(AudioManagerTest, MissingClipsAndSoundSwitch) {
    AudioManager& audio = Start();
    log.Clear();
    EXPECT_EQ(audio.PlayMusic("nothing"), -1);
    // Only a sound play logs a missing clip; a music play just returns -1.
    EXPECT_FALSE(log.Contains("not found audio"));
    EXPECT_EQ(audio.PlaySound("nothing"), -1);
    EXPECT_TRUE(log.Contains("AudioManager: not found audio [Audio/Sound/nothing]"));

    std::vector<bool> switched;
    audio.SoundOpenStatusUpdateCallback.Connect([&](bool on) { switched.push_back(on); });
    // Started before `last`, so it is not the last music, and its fade-out of 1 s means that the
    // stop below leaves it playing for now.
    int fading = audio.PlayMusic("bgm", 1.f, true, 0.f, 1.f);
    int last = audio.PlayMusic("bgm", 1.f, true);
    int sound = audio.PlaySound("long");
    audio.StopMusic(fading);
    audio.SetSoundOpen(false);
    EXPECT_EQ(switched, std::vector<bool>{false});
    log.Clear();
    // With the switch off the play is refused before the clip is looked up, so there is nothing to
    // log.
    EXPECT_EQ(audio.PlaySound("click"), -1);
    EXPECT_EQ(log.Contains("AudioManager"), false);
    // The switch only stopped the players; it takes a tick to remove their records. One frame is
    // enough, although the fade of `fading` has barely begun.
    RunFrames(1);
    EXPECT_EQ(audio.Find(fading), nullptr) << "a fading second music is stopped too";
    EXPECT_EQ(audio.Find(sound), nullptr);
    EXPECT_TRUE(audio.IsAudioPlaying(last));
    audio.SetSoundOpen(true);
    EXPECT_GT(audio.PlaySound("click"), 0);
}

TEST_F(AudioManagerTest, MusicSwitchHoldsMusicBack) {
    AudioManager& audio = Start();
    std::vector<bool> switched;
    audio.MusicOpenStatusUpdateCallback.Connect([&](bool on) { switched.push_back(on); });
    audio.SetMusicOpen(false);
    int id = audio.PlayMusic("bgm");
    ASSERT_GT(id, 0);
    // Each tick drops records that are silent and not marked as pausing, so a few frames show that
    // the mark protects this one.
    RunFrames(3);
    ASSERT_NE(audio.Find(id), nullptr) << "a held-back music stays registered";
    EXPECT_TRUE(audio.Find(id)->Pausing);
    EXPECT_FALSE(audio.IsAudioPlaying(id));
    audio.SetMusicOpen(true);
    EXPECT_TRUE(audio.IsAudioPlaying(id));
    EXPECT_FALSE(audio.Find(id)->Pausing);
    EXPECT_EQ(switched, (std::vector<bool>{false, true}));

    audio.PauseMusic();
    RunFrames(3);
    EXPECT_FALSE(audio.IsAudioPlaying(id));
    ASSERT_NE(audio.Find(id), nullptr);
    audio.ResumeMusic();
    EXPECT_TRUE(audio.IsAudioPlaying(id));
}

TEST_F(AudioManagerTest, FadesAndVolume) {
    AudioManager& audio = Start();
    int id = audio.PlayMusic("bgm", 0.8f, true, 1.f, 1.f);
    // The player belongs to the audio node, so this pointer outlives moves of the records. It must
    // not be used once the music has been removed.
    const engine::AudioSource* source = audio.Find(id)->Source.Get();
    EXPECT_FLOAT_EQ(source->Volume(), 0.f);
    RunFrames(5, 0.1f);
    // Five frames of 0.1 s are half of the one-second fade: 0.5 * 0.8 = 0.4.
    EXPECT_NEAR(source->Volume(), 0.4f, 0.02f);
    RunFrames(6, 0.1f);
    // At 1.1 s the fade is over and the volume is set to the target itself, so no tolerance is
    // needed.
    EXPECT_FLOAT_EQ(source->Volume(), 0.8f);

    // 1.5 is clamped to 1 and the call returns the volume before it, 0.8. The next call clamps to
    // 0 and returns that 1.
    EXPECT_FLOAT_EQ(audio.SetMusicVolume(1.5f), 0.8f);
    EXPECT_FLOAT_EQ(source->Volume(), 1.f);
    EXPECT_FLOAT_EQ(audio.SetMusicVolume(-1.f), 1.f);
    EXPECT_FLOAT_EQ(source->Volume(), 0.f);
    // The fade-out scales by this volume, so putting it back to 1 makes the expected steps 0.9,
    // 0.8 and so on.
    audio.SetMusicVolume(1.f);

    EXPECT_TRUE(audio.StopMusic(id));
    float previous = source->Volume();
    // Nine steps of 0.1 s stop just short of the one-second fade, with the volume near 0.1 and the
    // music still playing.
    for (int i = 0; i < 9; ++i) {
        RunFrames(1, 0.1f);
        ASSERT_NE(audio.Find(id), nullptr);
        EXPECT_LT(source->Volume(), previous);
        EXPECT_NEAR(source->Volume(), 1.f - 0.1f * (i + 1), 0.02f);
        EXPECT_TRUE(audio.IsAudioPlaying(id));
        previous = source->Volume();
    }
    // Sums of 0.1 are not exact, so a second frame makes sure that the end of the fade has been
    // passed.
    RunFrames(2, 0.1f);
    EXPECT_EQ(audio.Find(id), nullptr);
}

TEST_F(AudioManagerTest, EndedMusicIsRemovedAndLastMusicOperationsDoNothing) {
    AudioManager& audio = Start();
    EXPECT_FLOAT_EQ(audio.SetMusicVolume(0.5f), 0.f);
    int id = audio.PlayMusic("short", 1.f, false);
    // Forty frames of 1/60 s are about 0.67 s, past the 0.5 s of the clip, which does not loop.
    RunFrames(40, 1.f / 60.f);
    EXPECT_EQ(audio.Find(id), nullptr);
    // The ID is kept although its record is gone. The calls below look it up, find nothing and
    // must neither fail nor start a player.
    EXPECT_EQ(audio.LastMusicId(), id);
    EXPECT_FLOAT_EQ(audio.SetMusicVolume(0.5f), 0.f);
    audio.PauseMusic();
    audio.ResumeMusic();
    audio.SetMusicOpen(false);
    audio.SetMusicOpen(true);
    RunFrames(1);
    EXPECT_EQ(Sources(), 0);
}

// Seeded plays and stops of sounds whose names sort before, between and after one another, against a
// plain count of what plays: each path's count, the cap, and the first play's and last stop's events.
TEST_F(AudioManagerTest, PlayCountsFollowSeededPlaysAndStops) {
    const std::vector<std::string> names = {"b", "a", "long", "c", "click"};
    // Also lengthens "click" from 0.3 s, so that a sound ends only when the test stops it.
    for (const std::string& name : names) clips["Audio/Sound/" + name] = 30.f;
    AudioManager& audio = Start();
    for (const unsigned seed : {1u, 7u, 42u}) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        std::map<std::string, std::vector<int>> playing;  // path -> ids, in the model
        std::vector<std::string> expected;
        events.clear();
        int refused = 0, stopped_last = 0;
        for (int step = 0; step < 400; ++step) {
            SCOPED_TRACE(step);
            const std::string& name =
                names[std::uniform_int_distribution<std::size_t>(0, names.size() - 1)(random)];
            const std::string path = "Audio/Sound/" + name;
            std::vector<int>& ids = playing[path];
            // An even choice between a play and a stop; a stop picked for a path with nothing
            // playing does nothing.
            if (std::uniform_int_distribution<int>(0, 1)(random) == 0) {
                const int id = audio.PlaySound(name);
                if (ids.size() >= 4) {
                    EXPECT_EQ(id, -1);
                    ++refused;
                } else {
                    ASSERT_GT(id, 0);
                    if (ids.empty()) expected.push_back("play " + path);
                    ids.push_back(id);
                }
            } else if (!ids.empty()) {
                // Stopping a random one of the plays takes records out of the middle of the list
                // as well as from its ends.
                const std::size_t k = std::uniform_int_distribution<std::size_t>(0, ids.size() - 1)(random);
                EXPECT_TRUE(audio.StopSound(ids[k]));
                ids.erase(ids.begin() + static_cast<std::ptrdiff_t>(k));
                if (ids.empty()) {
                    expected.push_back("stop " + path);
                    ++stopped_last;
                }
            }
            // Compares the paths seen so far and not just the one touched, because the end of one
            // path's last sound moves another path's count.
            for (const auto& [known, live] : playing)
                ASSERT_EQ(audio.PlayingCount(known), static_cast<int>(live.size())) << known;
            ASSERT_EQ(events, expected);
        }
        EXPECT_GT(refused, 20) << "the cap was met";
        EXPECT_GT(stopped_last, 20) << "counts went back to none and started again";
        audio.StopAllSound();
        for (const auto& [known, live] : playing) {
            EXPECT_EQ(audio.PlayingCount(known), 0) << known;
            if (!live.empty()) expected.push_back("stop " + known);
        }
        // StopAllSound ends sounds in ID order while the model lists them by path, so the two are
        // compared without regard to order.
        EXPECT_EQ(std::multiset<std::string>(events.begin(), events.end()),
                  std::multiset<std::string>(expected.begin(), expected.end()));
    }
    RunFrames(1);
    EXPECT_EQ(Sources(), 0);
}

// Seeded plays and stops of sounds and music whose paths are short, long and very long, and of
// sounds with no clip, so that each path is built in the room a shorter or a longer one left. Every
// step compares each live record's path and clip, the counts, the paths the loader was asked for,
// the "not found" lines and what the listeners heard (while there are any) with a plain model.
TEST_F(AudioManagerTest, PathsAndCountsStayRightWhateverRoomTheyAreBuiltIn) {
    // "missing" is the one name without a clip; the others give paths from 13 to 312 characters.
    const std::vector<std::string> names = {"a", "click", "a_sound_whose_name_is_long", std::string(300, 'v'),
                                            "missing"};
    for (const std::string& name : names)
        if (name != "missing") {
            clips["Audio/Sound/" + name] = 1000.f;
            clips["Audio/Music/" + name] = 1000.f;
        }
    AudioManager& audio = Start();
    std::vector<std::string> asked;
    audio.SetClipLoader([&](std::string_view path) -> std::shared_ptr<const engine::AudioClip> {
        asked.emplace_back(path);
        auto it = clips.find(std::string(path));
        if (it == clips.end()) return nullptr;
        return std::make_shared<engine::AudioClip>(std::string(path), it->second);
    });
    for (const unsigned seed : {1u, 7u, 42u}) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        auto pick = [&](std::size_t n) {
            return std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
        };
        std::map<int, std::string> live;    // id -> path, in the model
        std::map<std::string, int> counts;  // sound path -> plays, in the model
        std::vector<std::string> expected;
        bool listening = true;
        int missing = 0, grew = 0, shrank = 0;
        std::size_t last_length = 0;
        events.clear();
        for (int step = 0; step < 500; ++step) {
            SCOPED_TRACE(step);
            const std::string& name = names[pick(names.size())];
            // Of ten values, 0 to 3 play a sound by name, 4 plays one by full path, 5 plays music,
            // 6 to 8 stop something and 9 turns the listeners on or off.
            const int action = static_cast<int>(pick(10));
            asked.clear();
            log.Clear();
            if (action < 5) {
                const bool full = action == 4;
                const std::string path = "Audio/Sound/" + name;
                const int id = full ? audio.PlaySoundWithFullPath(path) : audio.PlaySound(name);
                // At the cap the loader must not be asked at all. "missing" never gets a count, so
                // it is asked for each time.
                ASSERT_EQ(asked,
                          (counts[path] < 4 ? std::vector<std::string>{path} : std::vector<std::string>{}));
                if (name == "missing") {
                    EXPECT_EQ(id, -1);
                    EXPECT_TRUE(log.Contains("AudioManager: not found audio [" + path + "]"));
                    ++missing;
                } else if (counts[path] >= 4) {
                    EXPECT_EQ(id, -1);
                } else {
                    ASSERT_GT(id, 0);
                    // The count goes up whether or not anyone listens, as it stands on the left of
                    // the &&.
                    if (counts[path]++ == 0 && listening) expected.push_back("play " + path);
                    live[id] = path;
                    (path.size() > last_length ? grew : shrank) += 1;
                    // A path as long as the one before it was counted with the shorter ones.
                    last_length = path.size();
                }
            } else if (action == 5) {
                if (name == "missing") continue;
                const std::string path = "Audio/Music/" + name;
                // Given no fade-out, so a stop removes this music at once, as it does a sound.
                const int id = audio.PlayMusic(name, 1.f, false);
                ASSERT_GT(id, 0);
                ASSERT_EQ(asked, std::vector<std::string>{path});
                live[id] = path;
            } else if (action < 9) {
                if (live.empty()) continue;
                auto it = std::next(live.begin(), static_cast<std::ptrdiff_t>(pick(live.size())));
                const bool music = audio.Find(it->first)->IsMusic;
                EXPECT_TRUE(music ? audio.StopMusic(it->first) : audio.StopSound(it->first));
                // Music paths never enter `counts`; find is used because operator[] would add
                // them.
                if (auto counted = counts.find(it->second); counted != counts.end() && counted->second > 0)
                    if (--counted->second == 0 && listening) expected.push_back("stop " + it->second);
                live.erase(it);
            } else {
                // The listeners come and go: with none, nothing is heard and the counts go on.
                listening = !listening;
                // Cleared in both cases, so that connecting again cannot leave two listeners
                // writing each event twice.
                audio.AudioPlayCallback.Clear();
                audio.AudioStopCallback.Clear();
                if (listening) listen(audio);
            }
            // Checks all live records, since one play or stop may have moved the others or written
            // over a string still in use.
            for (const auto& [id, path] : live) {
                const AudioManager::Audio* record = audio.Find(id);
                ASSERT_NE(record, nullptr) << id;
                ASSERT_EQ(record->Path, path) << id;
                ASSERT_EQ(record->Clip->Name(), path) << id;
                ASSERT_EQ(record->Source->Clip(), record->Clip) << id;
            }
            for (const auto& [path, n] : counts) ASSERT_EQ(audio.PlayingCount(path), n) << path;
            ASSERT_EQ(events, expected);
        }
        EXPECT_GT(missing, 10);
        EXPECT_GT(grew, 20) << "a path was often built after a shorter one";
        EXPECT_GT(shrank, 20) << "and after a longer one";
        for (const auto& [id, path] : live) {
            if (audio.Find(id)->IsMusic)
                audio.StopMusic(id);
            else
                audio.StopSound(id);
        }
        for (const auto& [path, n] : counts) EXPECT_EQ(audio.PlayingCount(path), 0) << path;
        // The next seed starts with `listening` true, so the listeners must be back by then.
        if (!listening) listen(audio);
    }
    RunFrames(1);
    EXPECT_EQ(Sources(), 0);
}

}  // namespace
}  // namespace vexa::testing
