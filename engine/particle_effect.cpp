#include "engine/particle_effect.h"

#include <cmath>

#include "engine/animation_clock.h"
#include "engine/engine.h"

namespace engine {

void ParticleEffect::Awake() {
    AnimationClock& clock = GetEngine().GetAnimationClock();
    clock.Join(*this, *this);
    // Most effects wait stopped in their copies until played: those rest out of the clock's walk.
    clock.SetResting(*this, !_playing);
}

void ParticleEffect::OnDestroy() { GetEngine().GetAnimationClock().Leave(*this); }

// Template properties are read before the component is enabled, so "play on awake" is honoured here.
void ParticleEffect::OnEnable() {
    if (_play_on_awake && !_awake_played) {
        _awake_played = true;
        Play();
    }
}

void ParticleEffect::Play() {
    if (_playing) return;
    _playing = true;
    _time = 0.f;
    ++_play_count;
    GetEngine().GetAnimationClock().SetResting(*this, false);
}

void ParticleEffect::Stop() {
    _playing = false;
    GetEngine().GetAnimationClock().SetResting(*this, true);
}

void ParticleEffect::Clear() { _time = 0.f; }

void ParticleEffect::Replay() {
    Clear();
    if (_playing) {
        ++_play_count;
        return;
    }
    Play();
}

void ParticleEffect::Advance(const TimeState& time) {
    if (!_playing || IsDestroyed()) return;
    _time += time.delta_time;
    if (_time < _duration) return;
    if (_loop && _duration > 0.f) {
        _time = std::fmod(_time, _duration);
        return;
    }
    _time = _duration;
    _playing = false;
    GetEngine().GetAnimationClock().SetResting(*this, true);
}

void RegisterParticleEffectComponent() { ComponentFactory::Register<ParticleEffect>("ParticleEffect"); }

}  // namespace engine
