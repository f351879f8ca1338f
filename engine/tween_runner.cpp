#include "engine/tween_runner.h"

#include <algorithm>
#include <utility>

namespace engine {

namespace {
// A tween that ended or went into a sequence (whose parts it steps) is no longer the runner's own.
bool let_go(const Tween& tween) { return !tween.IsActive() || tween.InSequence(); }
}  // namespace

void TweenRunner::Add(TweenHandle tween) {
    if (_walks > 0) {
        _incoming.push_back(std::move(tween));
        return;
    }
    if (let_go(*tween)) _swept_at = kSweepDue;
    _tweens.push_back(std::move(tween));
}

[[gnu::noinline]] void TweenRunner::sweep() {
    // Read before the sweep: a tween let go may take with it what kills another, which the next
    // sweep then finds.
    const std::uint64_t ends = Tween::ends_stamp();
    if (ends != _swept_at) {
        _swept_at = ends;
        std::erase_if(_tweens, [](const TweenHandle& t) { return let_go(*t); });
    }
    for (auto& tween : _incoming) {
        if (let_go(*tween)) _swept_at = kSweepDue;
        _tweens.push_back(std::move(tween));
    }
    _incoming.clear();
}

void TweenRunner::SetTimeScale(float scale) { _time_scale = std::max(0.f, scale); }

void TweenRunner::Advance(const TimeState& time) {
    if (_tweens.empty() && _incoming.empty()) return;
    struct Walk {
        TweenRunner& runner;
        explicit Walk(TweenRunner& r) : runner(r) { ++runner._walks; }
        ~Walk() {
            // Only the outermost walk changes the list, so no walk's tween is freed under it.
            if (--runner._walks > 0) return;
            // Most frames end no tween and start none: that is answered here, so the sweep, with the
            // frame it sets up, is entered only when it has something to do.
            if (Tween::ends_stamp() != runner._swept_at || !runner._incoming.empty()) runner.sweep();
        }
    } walk(*this);
    // A completion callback may kill others, which only marks them, and a tween started meanwhile
    // waits in the incoming list: the list itself stays as it is until the walk ends, so it is stepped
    // through where it lies, and each tween is moved without a count of its own taken and given back
    // (two atomic steps) for every running tween every frame.
    for (const TweenHandle& held : _tweens) {
        Tween& tween = *held;
        if (let_go(tween)) continue;
        if (tween.IsPaused()) {
            if (tween.target_gone()) tween.Kill();
            continue;
        }
        const float dt = tween.IsUnscaled() ? time.unscaled_delta_time : time.delta_time;
        tween.Advance(dt * _time_scale);
    }
}

}  // namespace engine
