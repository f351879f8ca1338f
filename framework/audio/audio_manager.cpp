/*
 * Plays music and sounds through one engine player per record. A play builds a path, gets its
 * clip, adds a player to the context's audio node and appends a record, whose ID callers use from
 * then on. Sound plays are capped per path by the live counts; music plays are not counted and may
 * fade. A stop removes the record at once or starts a fade that on_tick finishes, and on_tick also
 * drops records whose player has gone quiet. Both end in remove_audio, which updates records,
 * counts and spare path strings together. on_init has to fill the context before a play can
 * succeed.
 */
#include "framework/audio/audio_manager.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/engine.h"
#include "engine/object.h"
#include "framework/assets/resources_manager.h"
#include "framework/core/logger.h"

namespace vexa {

namespace {

// Reads the framework's audio settings once the framework carries them.
template <class C>
std::optional<AudioContext> framework_context(C* context) {
    // Decided at compile time: for a context type without this member the branch is dropped and
    // the result is nullopt, as it is for a null pointer.
    if constexpr (requires { context->AudioContext; }) {
        if (context) return context->AudioContext;
    }
    return std::nullopt;
}

// The record of `id` in a list kept in ID order, or the list's end.
template <class Audios>
auto find_by_id(Audios& audios, int id) {
    // A binary search, so the list must stay sorted. With IDs 2, 5 and 9, asking for 5 stops on 5,
    // while asking for 6 stops on 9, which is not equal and so gives the end.
    auto it =
        std::lower_bound(audios.begin(), audios.end(), id,
                         [](const AudioManager::Audio& audio, int wanted) { return audio.ID < wanted; });
    return it != audios.end() && it->ID == id ? it : audios.end();
}

// Enough for the sounds that end close together; a room is only a string's buffer.
constexpr std::size_t kPathRooms = 16;

}  // namespace

AudioManager::AudioManager(std::optional<AudioContext> context) : _given_context(std::move(context)) {}

AudioManager::~AudioManager() = default;

engine::Task AudioManager::on_init(ParamList) {
    if (_given_context) {
        _context = *_given_context;
    } else {
        Framework* framework = _main_module ? _main_module : Framework::Instance();
        // With no framework or no audio settings the defaults apply: empty folders, a cap of 1 and
        // no node, so that plays return -1.
        _context = framework_context(framework ? &framework->Context() : nullptr).value_or(AudioContext{});
    }
    _audio_dict.clear();
    // The entries of _counts stay for their strings; with none live, no search looks at them.
    _live_counts = 0;
    _newest_audio_id = 0;
    // IDs start at 1, so 0 matches no record and last_music gives null until a music has started.
    _last_music_id = 0;
    _is_music_open = true;
    _is_sound_open = true;
    if (!_context.DefaultAudioNode)
        Logger::Log("AudioManager: no audio node in the context, music and sounds are not played");
    return {};  // one frame
}

engine::Task AudioManager::on_cleanup() {
    // remove_audio erases from the list, so the IDs are gathered first. It is called in place of
    // stop_audio because a fade would need further ticks.
    std::vector<int> ids;
    for (const Audio& audio : _audio_dict) ids.push_back(audio.ID);
    for (int id : ids) remove_audio(id);
    return {};
}

std::shared_ptr<const engine::AudioClip> AudioManager::load_clip(std::string_view path) {
    // A loader that was set has the last word: when it returns null, the resources manager is not
    // asked.
    if (_clip_loader) return _clip_loader(path);
    if (auto* resources = GetObject().GetComponent<ResourcesManager>())
        return resources->LoadResource<engine::AudioClip>(path);
    return nullptr;
}

AudioManager::Audio* AudioManager::try_create_audio(std::string&& path, float volume, bool loop,
                                                    bool is_music) {
    // What can fail comes before the player is added, so a failed attempt leaves no player behind
    // and uses up no ID.
    engine::Object* node = _context.DefaultAudioNode;
    if (!node) return nullptr;
    std::shared_ptr<const engine::AudioClip> clip = load_clip(path);
    if (!clip) return nullptr;
    auto& source = node->AddComponent<engine::AudioSource>();
    source.SetClip(clip);
    source.SetLoop(loop);
    source.SetVolume(volume);
    // Made in place: nothing above reads the records or the ids.
    Audio& audio = _audio_dict.emplace_back();
    // Appending under a larger ID than the ones before keeps the list sorted for find_by_id.
    audio.ID = ++_newest_audio_id;
    audio.Path = std::move(path);
    audio.Volume = volume;
    audio.Loop = loop;
    audio.IsMusic = is_music;
    audio.Clip = std::move(clip);
    audio.Source = source;
    return &audio;
}

// The string may still hold an ended sound's path, so the caller has to write over all of it.
std::string AudioManager::take_path_room() {
    if (_path_rooms.empty()) return {};
    std::string room = std::move(_path_rooms.back());
    _path_rooms.pop_back();
    return room;
}

void AudioManager::keep_path_room(std::string&& path) {
    if (_path_rooms.size() < kPathRooms) _path_rooms.push_back(std::move(path));
}

AudioManager::Count* AudioManager::find_count(std::string_view path) {
    // Entries past _live_counts keep old paths; searching them too could find a sound that no
    // longer plays.
    for (std::size_t i = 0; i < _live_counts; ++i)
        if (_counts[i].Path == path) return &_counts[i];
    return nullptr;
}

const AudioManager::Count* AudioManager::find_count(std::string_view path) const {
    return const_cast<AudioManager*>(this)->find_count(path);
}

int AudioManager::PlayMusic(std::string_view name, float volume, bool loop, float fade_in_seconds,
                            float fade_out_seconds) {
    return play_music(AssetPathIn(_context.MusicResourceRootPath, name), volume, loop, fade_in_seconds,
                      fade_out_seconds);
}

int AudioManager::PlayMusicWithFullPath(std::string_view path, float volume, bool loop, float fade_in_seconds,
                                        float fade_out_seconds) {
    return play_music(std::string(path), volume, loop, fade_in_seconds, fade_out_seconds);
}

int AudioManager::play_music(std::string path, float volume, bool loop, float fade_in, float fade_out) {
    // The record keeps the volume as given (the fades scale by it); the player clamps what it plays.
    Audio* audio = try_create_audio(std::move(path), volume, loop, true);
    if (!audio) return -1;
    audio->FadeInTime = fade_in;
    audio->FadeOutTime = fade_out;
    // With the switch off the record is still made and its ID returned. Pausing keeps on_tick from
    // removing it as ended, so SetMusicOpen can start it later.
    if (_is_music_open)
        audio->Source->Play();
    else
        audio->Pausing = true;
    if (fade_in > 0.f) {
        // The player got the full volume when it was made; it is silenced here and on_tick raises
        // it.
        audio->Source->SetVolume(0.f);
        audio->InFadeIn = true;
        audio->FadeEscapeTime = 0.f;
    }
    // Pause, resume, volume and the music switch act on this ID alone; an earlier music plays on
    // beside the new one.
    _last_music_id = audio->ID;
    return audio->ID;
}

int AudioManager::PlaySound(std::string_view name, bool loop) {
    std::string path = take_path_room();
    AssetPathInto(path, _context.SoundResourceRootPath, name);
    return play_sound(std::move(path), loop);
}

int AudioManager::PlaySoundWithFullPath(std::string_view path, bool loop) {
    std::string room = take_path_room();
    room.assign(path);
    return play_sound(std::move(room), loop);
}

int AudioManager::play_sound(std::string path, bool loop) {
    if (!_is_sound_open) {
        keep_path_room(std::move(path));
        return -1;
    }
    // The count is found once: nothing between the look-up and the count's update touches the counts.
    Count* counted = find_count(path);
    const int n = counted ? counted->Playing : 0;
    // With a cap of 4, the first four plays see 0 to 3 and pass; a fifth sees 4 and is refused
    // before its clip is looked up.
    if (n >= _context.SameSoundMaxPlayingCount) {
        keep_path_room(std::move(path));
        return -1;
    }
    Audio* audio = try_create_audio(std::move(path), 1.f, loop, false);
    if (!audio) {
        // A failed attempt has left the path where it was.
        Logger::Log("AudioManager: not found audio [{0}]", path);
        keep_path_room(std::move(path));
        return -1;
    }
    audio->Source->Play();
    if (counted) {
        counted->Playing = n + 1;
    } else {
        // A spare entry is used before the vector grows: with two live entries out of three, the
        // third is overwritten and _live_counts becomes 3.
        if (_live_counts == _counts.size()) _counts.emplace_back();
        Count& count = _counts[_live_counts++];
        count.Path.assign(audio->Path);
        count.Playing = 1;
    }
    // Read before the listeners run, as a sound started by one of them may move the records and
    // leave `audio` dangling.
    int id = audio->ID;
    // The listeners hear a copy, as they may start or end sounds and so move the records; with none
    // there is no copy to make.
    if (n == 0 && !AudioPlayCallback.Empty()) AudioPlayCallback.Emit(std::string(audio->Path));
    return id;
}

// True means the ID had a record, even if its music only starts to fade now; false means there was
// none.
bool AudioManager::stop_audio(int id) {
    auto it = find_by_id(_audio_dict, id);
    if (it == _audio_dict.end()) return false;
    Audio& audio = *it;
    if (audio.IsMusic && audio.FadeOutTime > 0.f) {
        // A second stop lets a running fade go on: starting it again would lift the volume back up.
        if (!audio.InFadeOut) {
            audio.InFadeIn = false;
            audio.InFadeOut = true;
            audio.FadeEscapeTime = 0.f;
        }
        return true;
    }
    remove_audio(id);
    return true;
}

void AudioManager::remove_audio(int id) {
    auto it = find_by_id(_audio_dict, id);
    if (it == _audio_dict.end()) return;
    // The record goes below, so its path is taken rather than copied.
    std::string path = std::move(it->Path);
    if (engine::AudioSource* source = it->Source.Get()) {
        source->Stop();
        engine::Destroy(*source);
    }
    // Record and count both go before the listeners are told, so Find and PlayingCount already
    // answer without this sound and a listener may start it again.
    _audio_dict.erase(it);
    if (Count* counted = find_count(path)) {
        if (counted->Playing < 2) {
            // The last live entry takes the ended one's place, which keeps the ended path's room.
            Count& last = _counts[--_live_counts];
            // With A at 1 and B at 3 live, ending A lowers _live_counts to 1 and swaps them: B now
            // stands first and is still found, and A's string waits in second place.
            if (counted != &last) std::swap(*counted, last);
            AudioStopCallback.Emit(path);
        } else {
            --counted->Playing;
        }
    }
    // Given up only now, because the listeners were handed this very string.
    keep_path_room(std::move(path));
}

void AudioManager::StopAllSound() {
    std::vector<int> ids;
    for (const Audio& audio : _audio_dict)
        if (!audio.IsMusic) ids.push_back(audio.ID);
    for (int id : ids) stop_audio(id);
}

AudioManager::Audio* AudioManager::last_music() {
    auto it = find_by_id(_audio_dict, _last_music_id);
    return it == _audio_dict.end() ? nullptr : &*it;
}

void AudioManager::PauseMusic() {
    Audio* music = last_music();
    if (!_is_music_open || !music) return;
    // Without this mark on_tick would take the silent player for an ended one and remove the
    // record.
    music->Pausing = true;
    if (music->Source) music->Source->Pause();
}

void AudioManager::ResumeMusic() {
    Audio* music = last_music();
    if (!_is_music_open || !music) return;
    music->Pausing = false;
    if (!music->Source) return;
    if (music->Source->IsPaused())
        music->Source->Resume();
    else if (!music->Source->IsPlaying())
        music->Source->Play();
}

void AudioManager::SetMusicOpen(bool is_open) {
    _is_music_open = is_open;
    MusicOpenStatusUpdateCallback.Emit(is_open);
    // Looked up after the listeners have run, since they may start or end music and so move the
    // records.
    Audio* music = last_music();
    if (!music) return;
    if (is_open) {
        music->Pausing = false;
        if (music->Source) music->Source->Play();
    } else {
        music->Pausing = true;
        if (music->Source) music->Source->Stop();
    }
}

void AudioManager::SetSoundOpen(bool is_open) {
    _is_sound_open = is_open;
    SoundOpenStatusUpdateCallback.Emit(is_open);
    if (is_open) return;
    // The players are only stopped here. The next tick finds them silent, removes their records
    // and tells the stop listeners. A music that is not the last one is stopped as well.
    for (Audio& audio : _audio_dict)
        if (audio.ID != _last_music_id && audio.Source) audio.Source->Stop();
}

float AudioManager::SetMusicVolume(float volume) {
    volume = std::clamp(volume, 0.f, 1.f);
    Audio* music = last_music();
    if (!music || !music->Source) return 0.f;
    // Read from the player and not the record, so during a fade it is the faded volume.
    float before = music->Source->Volume();
    music->Volume = volume;
    music->Source->SetVolume(volume);
    return before;
}

bool AudioManager::IsAudioPlaying(int id) const {
    const Audio* audio = Find(id);
    return audio && audio->Source && audio->Source->IsPlaying();
}

const AudioManager::Audio* AudioManager::Find(int id) const {
    auto it = find_by_id(_audio_dict, id);
    return it == _audio_dict.end() ? nullptr : &*it;
}

int AudioManager::PlayingCount(std::string_view path) const {
    const Count* counted = find_count(path);
    return counted ? counted->Playing : 0;
}

// Moves the fades on by `dt` and notes which records are over. They are removed after the walk,
// because an erase, or a play started by a listener, would move the records under the loop.
void AudioManager::on_tick(float dt) {
    // A frame that removes takes the room the last one left: a sound ends every few frames, and each
    // such frame would otherwise make its list anew. Taken, not shared, in case a removal's listener
    // reaches this tick again.
    std::vector<int> removals;
    auto remove_later = [&](int id) {
        if (removals.capacity() == 0) removals = std::move(_spare_removals);
        removals.push_back(id);
    };
    for (Audio& audio : _audio_dict) {
        const int id = audio.ID;
        engine::AudioSource* source = audio.Source.Get();
        if (audio.IsMusic && audio.InFadeIn) {
            audio.FadeEscapeTime += dt;
            if (audio.FadeEscapeTime >= audio.FadeInTime) {
                audio.InFadeIn = false;
                if (source) source->SetVolume(audio.Volume);
            } else if (source) {
                // Half a second into a one-second fade towards 0.8 gives 0.5 * 0.8 = 0.4.
                source->SetVolume(audio.FadeEscapeTime / audio.FadeInTime * audio.Volume);
            }
        } else if (audio.IsMusic && audio.InFadeOut) {
            audio.FadeEscapeTime += dt;
            if (audio.FadeEscapeTime >= audio.FadeOutTime) {
                audio.InFadeOut = false;
                if (source) source->SetVolume(0.f);
                remove_later(id);
                continue;
            }
            if (source) source->SetVolume((1.f - audio.FadeEscapeTime / audio.FadeOutTime) * audio.Volume);
        }
        // Reached by sounds and music alike, fading or not, so a music whose player falls silent
        // in mid-fade goes now and does not wait for the fade's end.
        if ((!source || !source->IsPlaying()) && !audio.Pausing) remove_later(id);
    }
    if (removals.empty()) return;
    // A listener may already have ended one of these; remove_audio finds no record for it and
    // returns.
    for (int id : removals) remove_audio(id);
    removals.clear();
    if (removals.capacity() > _spare_removals.capacity()) _spare_removals = std::move(removals);
}

}  // namespace vexa
