#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio_source.h"
#include "engine/resource.h"
#include "engine/signal.h"
#include "framework/audio/audio_context.h"
#include "framework/core/module.h"
#include "framework/framework.h"

namespace vexa {

// Plays music and sound effects: one player per playing clip, music fades, a cap on plays of one
// sound, and a switch each for music and sound.
class AudioManager : public Module<Framework> {
public:
    // One playing clip.
    struct Audio {
        std::string Path;
        int ID = 0;
        float Volume = 1.f;  // the target volume
        bool Loop = false;
        engine::Ref<engine::AudioSource> Source;
        std::shared_ptr<const engine::AudioClip> Clip;
        float FadeInTime = 0.f;
        float FadeOutTime = 0.f;
        bool InFadeIn = false;
        bool InFadeOut = false;
        float FadeEscapeTime = 0.f;
        bool Pausing = false;  // paused, or held back by the music switch
        bool IsMusic = false;
    };
    using ClipLoader = std::function<std::shared_ptr<const engine::AudioClip>(std::string_view path)>;

    // Without a context given here, the start takes the framework's.
    explicit AudioManager(std::optional<AudioContext> context = std::nullopt);
    ~AudioManager() override;

    int PlayMusic(std::string_view name, float volume = 1.f, bool loop = true, float fade_in_seconds = 0.f,
                  float fade_out_seconds = 0.f);
    int PlayMusicWithFullPath(std::string_view path, float volume = 1.f, bool loop = true,
                              float fade_in_seconds = 0.f, float fade_out_seconds = 0.f);
    bool StopMusic(int id) { return stop_audio(id); }
    bool StopSound(int id) { return stop_audio(id); }
    int PlaySound(std::string_view name, bool loop = false);
    int PlaySoundWithFullPath(std::string_view path, bool loop = false);
    void StopAllSound();
    void PauseMusic();
    void ResumeMusic();
    void SetMusicOpen(bool is_open);
    void SetSoundOpen(bool is_open);
    // Clamped to 0..1; the last music's volume before the change, 0 when there is none.
    float SetMusicVolume(float volume);
    bool IsAudioPlaying(int id) const;
    bool IsMusicOpen() const { return _is_music_open; }
    bool IsSoundOpen() const { return _is_sound_open; }

    const AudioContext& Context() const { return _context; }
    // Valid until the next sound or music starts or ends.
    const Audio* Find(int id) const;
    int LastMusicId() const { return _last_music_id; }
    int PlayingCount(std::string_view path) const;
    // Clips come from the resources manager beside this module unless a loader is set.
    void SetClipLoader(ClipLoader loader) { _clip_loader = std::move(loader); }

    engine::Signal<const std::string&> AudioPlayCallback;
    engine::Signal<const std::string&> AudioStopCallback;
    engine::Signal<bool> MusicOpenStatusUpdateCallback;
    engine::Signal<bool> SoundOpenStatusUpdateCallback;

protected:
    engine::Task on_init(ParamList param_list) override;
    engine::Task on_cleanup() override;
    void on_tick(float dt) override;

private:
    // The path is taken whole into the record a play makes.
    int play_music(std::string path, float volume, bool loop, float fade_in, float fade_out);
    int play_sound(std::string path, bool loop);
    bool stop_audio(int id);
    // Takes the path only once the record is made: a failed attempt leaves it to the caller.
    Audio* try_create_audio(std::string&& path, float volume, bool loop, bool is_music);
    // A sound's path is built in the room an ended sound's path left, so a play and its end neither
    // make nor free a string once the room is there.
    std::string take_path_room();
    void keep_path_room(std::string&& path);
    std::shared_ptr<const engine::AudioClip> load_clip(std::string_view path);
    void remove_audio(int id);
    Audio* last_music();

    std::optional<AudioContext> _given_context;
    AudioContext _context;
    ClipLoader _clip_loader;
    bool _is_music_open = true;
    bool _is_sound_open = true;
    // By ID, which only grows: a new record goes at the end. Walked every frame, so kept in one block.
    std::vector<Audio> _audio_dict;
    // How many sounds of each path play. Sounds start and end every few frames, so a path's count
    // goes as its last sound ends while its entry stays, with the path's room, for the next path to
    // play: the first _live_counts entries count, in no order; each path is in at most one of them.
    struct Count {
        std::string Path;
        int Playing = 0;
    };
    Count* find_count(std::string_view path);
    const Count* find_count(std::string_view path) const;
    std::vector<Count> _counts;
    std::size_t _live_counts = 0;
    std::vector<std::string> _path_rooms;
    int _newest_audio_id = 0;
    std::vector<int> _spare_removals;  // on_tick's list between the frames that remove
    int _last_music_id = 0;
};

}  // namespace vexa
