#include "engine/audio_source.h"

#include <algorithm>
#include <cmath>

#include "engine/animation_clock.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/object.h"

namespace engine {

namespace {

// Every live source of the process in creation order; sources leave it as they are freed.
std::vector<AudioSource*>& sources() {
    static std::vector<AudioSource*> list;
    return list;
}

}  // namespace

AudioSource::~AudioSource() { std::erase(sources(), this); }

void AudioSource::Awake() {
    sources().push_back(this);
    GetEngine().GetAnimationClock().Join(*this, *this);
}

void AudioSource::OnDestroy() {
    Stop();
    GetEngine().GetAnimationClock().Leave(*this);
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::SetClip(std::shared_ptr<const AudioClip> clip) {
    if (clip != _clip) Stop();
    _clip = std::move(clip);
}

void AudioSource::SetVolume(float volume) {
    _volume = std::isnan(volume) ? 0.f : std::clamp(volume, 0.f, 1.f);
}

void AudioSource::Play() {
    if (!_clip) {
        ReportMessage(LogSeverity::Warning, "AudioSource on \"" + GetObject().Name() + "\": no clip to play");
        return;
    }
    if (!IsActiveAndEnabled()) {
        ReportMessage(LogSeverity::Warning,
                      "AudioSource on \"" + GetObject().Name() + "\": cannot play a disabled source");
        return;
    }
    _playing = true;
    _paused = false;
    _time = 0.f;
    ++_play_count;
}

void AudioSource::Stop() {
    _playing = false;
    _paused = false;
    _time = 0.f;
}

void AudioSource::Pause() {
    if (_playing) _paused = true;
}

void AudioSource::Resume() { _paused = false; }

void AudioSource::Advance(const TimeState& time) {
    if (!_playing || _paused || !_clip || IsDestroyed()) return;
    _time += time.unscaled_delta_time;
    const float length = _clip->Length();
    if (_time < length) return;
    if (_loop && length > 0.f) {
        _time = std::fmod(_time, length);
        return;
    }
    Stop();
}

std::vector<AudioSource*> AudioSource::Playing(const Engine& engine) {
    std::vector<AudioSource*> out;
    for (AudioSource* source : sources())
        if (&source->GetEngine() == &engine && !source->IsDestroyed() && source->IsPlaying())
            out.push_back(source);
    return out;
}

void RegisterAudioSourceComponent() { ComponentFactory::Register<AudioSource>("AudioSource"); }

}  // namespace engine
