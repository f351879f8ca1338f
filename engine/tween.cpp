/*
 * Moves values along eased curves over time and lays such tweens out on one timeline. AdvanceTo
 * turns elapsed time into a pass and a time within it, step applies that moment, and finish ends
 * the tween. A Sequence overrides step to advance its parts through the same AdvanceTo, so
 * sequences can nest. A step may run callbacks that kill the tween, so its state is asked again
 * afterwards. Set delay and loops before Append or Join, which read a part's length once.
 */
#include "engine/tween.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "engine/object.h"

namespace engine {

namespace {

// Four arcs of a falling ball, each landing on 1: the first 1/2.75 of the time, then ever smaller
// bounces with 3/4, 15/16 and 63/64 as their low points.
float out_bounce(float t) {
    // n is d squared, so the first arc reaches 1 at t = 1/d. The later arcs are centred on their
    // low points: the second reaches 0.5/d to each side of 1.5/d, where 7.5625 * (0.5/2.75)^2 =
    // 0.25 lifts 0.75 back to 1.
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1.f / d) return n * t * t;
    if (t < 2.f / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

}  // namespace

float Evaluate(Ease ease, float t) {
    t = std::clamp(t, 0.f, 1.f);
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return t * (2.f - t);
        case Ease::InOutQuad:
            return t < 0.5f ? 2.f * t * t : -1.f + (4.f - 2.f * t) * t;
        case Ease::OutCubic: {
            const float u = t - 1.f;
            return u * u * u + 1.f;
        }
        case Ease::InOutCubic: {
            if (t < 0.5f) return 4.f * t * t * t;
            const float u = 2.f * t - 2.f;
            return 0.5f * u * u * u + 1.f;
        }
        case Ease::OutQuart: {
            const float u = t - 1.f;
            return 1.f - u * u * u * u;
        }
        case Ease::OutExpo:
            // The power alone would end at 1 - 2^-10, about 0.999, so the end is given as 1
            // outright.
            return t >= 1.f ? 1.f : 1.f - std::pow(2.f, -10.f * t);
        case Ease::InBack: {
            constexpr float s = 1.70158f;
            return t * t * ((s + 1.f) * t - s);
        }
        case Ease::InBounce:
            return 1.f - out_bounce(1.f - t);
        case Ease::OutBounce:
            return out_bounce(t);
        case Ease::InOutBounce:
            // Each half plays a bounce at double speed and half height: t = 0.25 takes
            // out_bounce(0.5) = 0.765625 and gives about 0.117.
            return t < 0.5f ? 0.5f * (1.f - out_bounce(1.f - 2.f * t))
                            : 0.5f * (1.f + out_bounce(2.f * t - 1.f));
        case Ease::InCubic:
            return t * t * t;
        case Ease::InCirc:
            return 1.f - std::sqrt(std::max(0.f, 1.f - t * t));
        case Ease::InOutCirc: {
            if (t < 0.5f) return 0.5f * (1.f - std::sqrt(std::max(0.f, 1.f - 4.f * t * t)));
            const float u = 2.f * t - 2.f;
            return 0.5f * (std::sqrt(std::max(0.f, 1.f - u * u)) + 1.f);
        }
        case Ease::OutBack: {
            constexpr float s = 1.70158f;
            const float u = t - 1.f;
            return u * u * ((s + 1.f) * u + s) + 1.f;
        }
    }
    return t;
}

// A weak pointer that never held a token also reads as expired, so _has_target records whether one
// was given; otherwise a tween without a target would count as destroyed.
Tween::Tween(LifeToken target_life, const Object* target, float duration, Begin begin)
    : _target_life(target_life),
      _has_target(target_life != nullptr),
      _target(target),
      _duration(std::max(0.f, duration)),
      _begin(std::move(begin)) {}

Tween& Tween::SetEase(Ease ease) {
    _ease = ease;
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    _delay = std::max(0.f, seconds);
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
    _on_complete = std::move(callback);
    return *this;
}

Tween& Tween::SetUnscaled(bool unscaled) {
    _unscaled = unscaled;
    return *this;
}

Tween& Tween::OnUpdate(std::function<void()> callback) {
    _on_update = std::move(callback);
    return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
    _loops = loops < 0 ? -1 : std::max(1, loops);
    _loop_type = type;
    return *this;
}

Tween& Tween::Pause() {
    _paused = true;
    return *this;
}

Tween& Tween::Play() {
    _paused = false;
    return *this;
}

float Tween::Remaining() const {
    if (_loops < 0) return std::numeric_limits<float>::infinity();
    return std::max(0.f, _delay + _duration * static_cast<float>(_loops) - _elapsed);
}

float Tween::span() const { return _delay + _duration * static_cast<float>(std::max(1, _loops)); }

float Tween::pass_time(std::int64_t pass, float time_in_pass) const {
    // Time 0.5 into pass 1 of a 2-second yoyo becomes 1.5.
    const bool backwards = _loop_type == LoopType::Yoyo && pass % 2 == 1 && plays_backwards();
    return backwards ? _duration - time_in_pass : time_in_pass;
}

// _started and _apply are kept, so _begin does not run again, and a completion callback already
// taken by finish is not restored. A killed tween stays killed.
void Tween::replay() {
    if (_killed) return;
    _complete = false;
    _elapsed = 0.f;
    _loop_index = 0;
    rewind();
}

bool Tween::TargetDestroyed() const { return _has_target && _target_life.expired(); }

void Tween::Kill(bool complete) {
    if (!IsActive()) return;
    if (complete && !TargetDestroyed()) {
        // Endless loops end with the pass under way.
        const std::int64_t last = _loops < 0 ? _loop_index : _loops - 1;
        _loop_index = last;
        _elapsed = _delay + _duration * static_cast<float>(last + 1);
        // If no step was taken yet, this one still runs _begin, even within the delay. A yoyo
        // whose last pass is odd lands on its start value.
        step(pass_time(last, _duration));
        finish();
        return;
    }
    _killed = true;
    if (!_in_sequence) note_end();
    _on_complete = nullptr;
    _on_update = nullptr;
}

bool Tween::AdvanceTo(float elapsed) {
    if (!IsActive()) return true;
    if (target_gone()) {
        Kill();
        return true;
    }
    _elapsed = elapsed;
    const float local = _elapsed - _delay;
    if (local < 0.f) return false;
    // A zero duration must go this way, as the pass is found by dividing by it; such a tween
    // finishes on its first step whatever its loop count.
    if (_loops == 1 || _duration <= 0.f) {
        step(local);
        if (!IsActive()) return true;  // a callback inside the step killed it
        if (local < _duration) return false;
        finish();
        return true;
    }
    const bool endless = _loops < 0;
    // With a duration of 2, three loops and no delay, elapsed 4.5 is pass 2 at 0.5; elapsed 7
    // would be pass 3, so it is held at the end of pass 2.
    std::int64_t pass = static_cast<std::int64_t>(std::floor(local / _duration));
    float in_pass = local - static_cast<float>(pass) * _duration;
    if (!endless && pass >= _loops) {
        pass = _loops - 1;
        in_pass = _duration;
    }
    if (pass > _loop_index) {
        // The pass that was under way ends first; passes skipped by a long frame leave no trace.
        step(pass_time(_loop_index, _duration));
        if (!IsActive()) return true;
        _loop_index = pass;
        rewind();
    }
    step(pass_time(pass, std::clamp(in_pass, 0.f, _duration)));
    if (!IsActive()) return true;
    if (endless || pass < _loops - 1 || in_pass < _duration) return false;
    finish();
    return true;
}

void Tween::step(float local_time) {
    // AdvanceTo gets here only once the delay has passed, so _begin sees the values of that
    // moment.
    if (!_started) {
        _started = true;
        if (_begin) _apply = _begin();
    }
    const float value = progress(local_time);
    if (_apply) _apply(value);
    updated();
}

void Tween::finish() {
    // Kill with completion arrives here straight from a step whose callback may have ended the
    // tween already.
    if (!IsActive()) return;
    _complete = true;
    if (!_in_sequence) note_end();
    // Taken out first: the callback may start new tweens or kill this one.
    if (auto callback = std::exchange(_on_complete, nullptr)) callback();
}

Sequence::Sequence() : Tween(nullptr, nullptr, 0.f, {}) { SetEase(Ease::Linear); }

void Sequence::note_part(const Tween& tween) {
    if (const auto* sequence = dynamic_cast<const Sequence*>(&tween)) {
        s_parts_noted.fetch_add(1, std::memory_order_relaxed);
        _part_sequences.push_back(sequence);
        return;
    }
    if (!tween._has_target) return;
    // Counted even if the life is already listed: the new stamp makes target_gone ask again
    // instead of trusting its kept answer.
    s_parts_noted.fetch_add(1, std::memory_order_relaxed);
    // One life per target: the same control block expires for every tween of that target at once.
    const std::weak_ptr<const bool>& life = tween._target_life;
    for (const std::weak_ptr<const bool>& kept : _part_lives)
        if (!kept.owner_before(life) && !life.owner_before(kept)) return;
    _part_lives.push_back(life);
}

void Sequence::add_part(Part part) {
    // Append at 0 for 2 seconds, a callback at 2, then a Join back at 0 clears the flag.
    if (!_parts.empty() && part.start < _parts.back().start) _starts_in_order = false;
    _parts.push_back(std::move(part));
}

Sequence& Sequence::Append(const TweenHandle& tween) {
    if (!tween) return *this;
    tween->_in_sequence = true;
    // Changes the stamp the runner compares, so its next sweep drops the tween and only the
    // sequence advances it.
    note_end();
    if (tween->_loops < 0) tween->_loops = 1;
    _last_start = Duration();
    add_part({_last_start, tween, {}});
    note_part(*tween);
    set_duration(_last_start + tween->span());
    return *this;
}

Sequence& Sequence::Join(const TweenHandle& tween) {
    if (!tween) return *this;
    tween->_in_sequence = true;
    note_end();
    if (tween->_loops < 0) tween->_loops = 1;
    add_part({_last_start, tween, {}});
    note_part(*tween);
    // A shorter part must not cut the timeline: joined at 3, a 1-second part leaves a duration of
    // 5, a 4-second one makes it 7.
    set_duration(std::max(Duration(), _last_start + tween->span()));
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    // _last_start stays, so a Join after an interval still starts with the tween appended last.
    set_duration(Duration() + std::max(0.f, seconds));
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) {
    add_part({Duration(), nullptr, std::move(callback)});
    return *this;
}

bool Sequence::Targets(const Object& object) const {
    for (const Part& part : _parts)
        if (part.tween && part.tween->Targets(object)) return true;
    return false;
}

bool Sequence::TargetDestroyed() const {
    for (const std::weak_ptr<const bool>& life : _part_lives)
        if (life.expired()) return true;
    for (const Sequence* part : _part_sequences)
        if (part->target_gone()) return true;
    return false;
}

void Sequence::Kill(bool complete) {
    if (!IsActive()) return;
    // When completing, the parts must stay active, because the final step inside Tween::Kill plays
    // them to their ends.
    if (!complete || TargetDestroyed())
        for (Part& part : _parts)
            if (part.tween) part.tween->Kill();
    Tween::Kill(complete);
    for (Part& part : _parts) part.callback = nullptr;
}

void Sequence::rewind() {
    for (Part& part : _parts) {
        part.done = false;
        if (part.tween) part.tween->replay();
    }
}

void Sequence::step(float local_time) {
    // Index walk: a callback may append to this sequence.
    for (size_t i = 0; i < _parts.size() && IsActive(); ++i) {
        Part& part = _parts[i];
        if (part.start > local_time) {
            if (_starts_in_order) break;
            continue;
        }
        if (part.done) continue;
        if (part.tween) {
            // The part may move if a callback appends, but no part is ever taken out: its tween lives
            // as long as the sequence, without a count of its own taken and given back each frame.
            Tween& tween = *part.tween;
            // The part's own delay is included: started at 3 with a delay of 1, it gets 2 at
            // sequence time 5 and is 1 second into its first pass.
            const bool done = tween.AdvanceTo(local_time - part.start);
            // Indexed afresh, since a callback that appended may have moved the list and left the
            // reference dangling.
            _parts[i].done = done;
        } else {
            // Set before the call, after which this reference may no longer be valid.
            part.done = true;
            // A looping sequence calls it again on its next pass; otherwise it goes with the call.
            auto callback = Loops() == 1 ? std::move(part.callback) : part.callback;
            // The local copy outlives a callback that kills the sequence, which empties the parts'
            // own callbacks.
            if (callback) callback();
        }
    }
    if (_on_update && IsActive()) {
        auto callback = _on_update;
        callback();
    }
}

}  // namespace engine
