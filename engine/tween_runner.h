#pragma once
#include <cstdint>
#include <vector>

#include "engine/time.h"
#include "engine/tween.h"

namespace engine {

// The running tweens and sequences of one engine, advanced once per frame after the animation
// clock. A tween added while the runner advances is first moved in the next frame; one added at any
// other time is moved in the coming frame's walk.
class TweenRunner {
public:
    TweenRunner() = default;
    TweenRunner(const TweenRunner&) = delete;
    TweenRunner& operator=(const TweenRunner&) = delete;

    void Add(TweenHandle tween);
    bool Empty() const { return _tweens.empty() && _incoming.empty(); }
    void Advance(const TimeState& time);

    // Calls `fn` on every running tween outside sequences, over a copy: a kill with completion may
    // start new tweens.
    template <class Fn>
    void ForEach(Fn&& fn) const {
        std::vector<TweenHandle> all = _tweens;
        all.insert(all.end(), _incoming.begin(), _incoming.end());
        for (const auto& tween : all)
            if (tween->IsActive() && !tween->InSequence()) fn(*tween);
    }

    // Multiplies every tween's frame time, 1 until set; below 0 counts as 0.
    float TimeScale() const { return _time_scale; }
    void SetTimeScale(float scale);

private:
    // Lets go of the tweens that ended, once the outermost walk is over, and takes in those started
    // during it.
    void sweep();
    static constexpr std::uint64_t kSweepDue = ~std::uint64_t{0};  // no count of ends is ever this
    float _time_scale = 1.f;
    std::vector<TweenHandle> _tweens;
    std::vector<TweenHandle> _incoming;  // started while advancing: first moved next frame
    // Walks under way: more than one only when a frame is run from a tween's callback.
    int _walks = 0;
    // The count of tween ends (Tween::ends_stamp) read when the list was last swept: while no tween
    // has ended since, and none came in ended, the list holds only tweens of its own, and the sweep,
    // which reads every running tween, is passed over.
    std::uint64_t _swept_at = kSweepDue;
};

}  // namespace engine
