#pragma once
#include "engine/animation_clock.h"
#include "engine/component.h"
#include "engine/component_fields.h"

namespace engine {

// A particle effect on its object. Headless: no particles exist, but the effect plays for its
// duration on scaled time (again and again when it loops), so its playing flag and progress are
// observable. Ordered among renderers by its sorting order.
class ParticleEffect : public Behaviour, public Animated {
public:
    void Awake() override;
    void OnDestroy() override;
    void OnEnable() override;
    void Advance(const TimeState& time) override;

    // A copy is not playing and plays on awake again when it is told to.
    static void VisitFields(FieldVisitor<ParticleEffect> auto& v) {
        v.Field("duration", &ParticleEffect::_duration, &ParticleEffect::SetDuration);
        v.Field("loop", &ParticleEffect::_loop);
        v.Field("play_on_awake", &ParticleEffect::_play_on_awake);
        v.Field("sorting_order", &ParticleEffect::_sorting_order);
    }

    float Duration() const { return _duration; }
    void SetDuration(float seconds) { _duration = seconds < 0.f ? 0.f : seconds; }
    bool Loop() const { return _loop; }
    void SetLoop(bool loop) { _loop = loop; }
    bool PlayOnAwake() const { return _play_on_awake; }
    void SetPlayOnAwake(bool play) { _play_on_awake = play; }
    int SortingOrder() const { return _sorting_order; }
    void SetSortingOrder(int order) { _sorting_order = order; }

    // Starts from the beginning when it is not playing; a playing effect goes on.
    void Play();
    // Ends the emission; the time stays where it was.
    void Stop();
    // Removes what was emitted: the effect starts over from the beginning, playing or not.
    void Clear();
    // Clear, then Play: always from the beginning.
    void Replay();
    bool IsPlaying() const { return _playing; }
    float Time() const { return _time; }
    int PlayCount() const { return _play_count; }

private:
    float _duration = 5.f;
    bool _loop = false;
    bool _play_on_awake = false;
    bool _awake_played = false;
    int _sorting_order = 0;
    bool _playing = false;
    float _time = 0.f;
    int _play_count = 0;
};

void RegisterParticleEffectComponent();

}  // namespace engine
