#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/animation_clock.h"
#include "engine/component.h"
#include "engine/component_fields.h"
#include "engine/resource.h"

namespace engine {

// Plays one audio clip on its object. Headless: nothing is heard, but the play position moves with
// unscaled time, so a source that does not loop stops when its clip's length has passed, and tests
// can list what is playing.
class AudioSource : public Behaviour, public Animated {
public:
    ~AudioSource() override;
    void Awake() override;
    void OnDestroy() override;
    void OnDisable() override;
    void Advance(const TimeState& time) override;

    // A copy is stopped, at the start of the clip.
    static void VisitFields(FieldVisitor<AudioSource> auto& v) {
        v.State(&AudioSource::_clip);
        v.Field("loop", &AudioSource::_loop);
        v.Field("volume", &AudioSource::_volume, &AudioSource::SetVolume);
        v.Field("mute", &AudioSource::_mute);
    }

    const std::shared_ptr<const AudioClip>& Clip() const { return _clip; }
    // A new clip stops the one playing.
    void SetClip(std::shared_ptr<const AudioClip> clip);
    bool Loop() const { return _loop; }
    void SetLoop(bool loop) { _loop = loop; }
    float Volume() const { return _volume; }
    void SetVolume(float volume);  // clamped to 0..1
    bool Mute() const { return _mute; }
    void SetMute(bool mute) { _mute = mute; }

    // Plays the clip from its start; a warning and nothing when there is no clip or the source is
    // disabled or on an inactive object.
    void Play();
    void Stop();
    // Keeps the position; Resume goes on from it. Pausing what is not playing does nothing.
    void Pause();
    void Resume();
    bool IsPlaying() const { return _playing && !_paused; }
    bool IsPaused() const { return _paused; }
    // Seconds into the clip.
    float Time() const { return _time; }
    int PlayCount() const { return _play_count; }

    // The sources of the engine that are playing, in creation order.
    static std::vector<AudioSource*> Playing(const Engine& engine);

private:
    std::shared_ptr<const AudioClip> _clip;
    bool _loop = false;
    float _volume = 1.f;
    bool _mute = false;
    bool _playing = false;
    bool _paused = false;
    float _time = 0.f;
    int _play_count = 0;
};

void RegisterAudioSourceComponent();

}  // namespace engine
