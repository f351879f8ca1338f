#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/fwd.h"
#include "engine/ref.h"

namespace engine {

// The curves a tween's progress follows, the standard ones of those names. OutQuad is the default of
// every new tween. The bounces overshoot nothing: they stay within 0..1 and touch 1 (InBounce: 0) at
// each bounce. OutBack overshoots 1 before it settles; InBack dips below 0 first.
enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    OutCubic,
    InOutCubic,
    OutQuart,
    OutExpo,
    InBack,
    InBounce,
    OutBounce,
    InOutBounce,
    InCubic,
    InCirc,
    InOutCirc,
    OutBack
};

// How a looping tween plays its passes after the first: from its start again, or backwards and
// forwards in turn.
enum class LoopType { Restart, Yoyo };

// The eased value of progress t in 0..1.
float Evaluate(Ease ease, float t);

// A change of a value over time, advanced by the engine once per frame in its animate phase. Made by
// the functions of Tweens; it is first advanced in the animate phase after it was made, by that
// frame's dt. The start value is read when its delay has passed. A tween whose target is destroyed
// is killed without its completion callback.
class Tween : public std::enable_shared_from_this<Tween> {
public:
    using Begin = std::function<std::function<void(float)>()>;
    Tween(LifeToken target_life, const Object* target, float duration, Begin begin);
    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;
    virtual ~Tween() = default;

    Tween& SetEase(Ease ease);
    Tween& SetDelay(float seconds);
    Tween& OnComplete(std::function<void()> callback);
    // On unscaled time: goes on while the game's time scale is 0.
    Tween& SetUnscaled(bool unscaled);
    // Called after every step that applied a value, after the value.
    Tween& OnUpdate(std::function<void()> callback);
    // Plays `loops` passes (-1: without end) after the delay, which is waited once. A restart pass
    // begins again from the start values read when the delay ended; a yoyo pass runs the ease
    // backwards. The completion callback comes after the last pass; an endless tween never completes
    // unless killed with completion. A sequence replays its parts and callbacks on every pass, always
    // forwards; a part's own completion callback only runs on the first pass. Set before the tween
    // goes into a sequence; an endless part plays once there.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    // A paused tween keeps its place and is not advanced until played again. Only what the runner
    // drives can be paused: a part follows its sequence.
    Tween& Pause();
    Tween& Play();

    // Stops it; with `complete`, first jumps to the end and calls the completion callback.
    virtual void Kill(bool complete = false);

    Ease GetEase() const { return _ease; }
    float Delay() const { return _delay; }
    float Duration() const { return _duration; }
    float Elapsed() const { return _elapsed; }  // delay included
    // Until the end of the last pass; infinity for endless loops.
    float Remaining() const;
    int Loops() const { return _loops; }
    LoopType GetLoopType() const { return _loop_type; }
    // The pass under way, from 0.
    std::int64_t CompletedLoops() const { return _loop_index; }
    bool IsPaused() const { return _paused; }
    // The eased progress last applied, 0..1.
    float Value() const { return _value; }
    bool IsUnscaled() const { return _unscaled; }
    bool IsComplete() const { return _complete; }
    bool IsKilled() const { return _killed; }
    bool IsActive() const { return !_complete && !_killed; }
    bool InSequence() const { return _in_sequence; }
    // Whether it acts on this object (or a component of it).
    virtual bool Targets(const Object& object) const { return _target == &object; }
    virtual bool TargetDestroyed() const;

    // Moves it forward; answers whether it has ended (completed or killed). Driven by the runner or
    // by the sequence that holds it.
    bool Advance(float dt) { return AdvanceTo(_elapsed + dt); }
    bool AdvanceTo(float elapsed);

protected:
    virtual void step(float local_time);  // local_time counts from the start of the pass
    // A restart of a pass: what is not a pure function of the time goes back to its start.
    virtual void rewind() {}
    // Whether yoyo passes may step backwards.
    virtual bool plays_backwards() const { return true; }
    void set_duration(float duration) { _duration = duration; }
    void finish();
    // What every step does around the value it applies: first the eased progress at `local_time`,
    // kept as the value; once the value is applied, the update callback.
    float progress(float local_time) {
        const float t = _duration <= 0.f ? 1.f : local_time / _duration;
        return _value = Evaluate(_ease, 1.f < t ? 1.f : t);
    }
    void updated() {
        if (_on_update && IsActive()) {
            auto callback = _on_update;  // a copy: the callback may kill this tween
            callback();
        }
    }

private:
    friend class Sequence;
    friend class TweenRunner;
    // TargetDestroyed's answer, kept from the last time it was no while no token has expired and no
    // sequence has gained a part: only those can make it yes. Each frame asks it of every running tween
    // and part, and reading the targets' tokens mostly misses the cache.
    bool target_gone() const {
        const std::uint64_t now = lives_stamp();
        if (_alive_at == now) return false;
        if (TargetDestroyed()) return true;
        _alive_at = now;
        return false;
    }
    static std::uint64_t lives_stamp() {
        return LivesEnded() + s_parts_noted.load(std::memory_order_relaxed);
    }
    // Tweens that completed or were killed outside a sequence, or went into one, so far, anywhere: only
    // those stop being a runner's own (a part is none), so while the count stays a runner's list holds
    // nothing to let go.
    static std::uint64_t ends_stamp() { return s_ends.load(std::memory_order_relaxed); }
    static void note_end() { s_ends.fetch_add(1, std::memory_order_relaxed); }
    static inline std::atomic<std::uint64_t> s_ends{0};
    // Parts given to any sequence so far: a part may come with a target already gone, and a sequence
    // answers for its parts, nested ones included.
    static inline std::atomic<std::uint64_t> s_parts_noted{0};
    float pass_time(std::int64_t pass, float time_in_pass) const;
    // The delay and every pass, as a sequence lays its parts out.
    float span() const;
    // Back to the start of its first pass for a sequence that plays again; start values are kept.
    void replay();
    std::weak_ptr<const bool> _target_life;
    bool _has_target;
    const Object* _target;
    float _duration;
    Begin _begin;
    std::function<void(float)> _apply;
    Ease _ease = Ease::OutQuad;
    float _delay = 0.f;
    float _elapsed = 0.f;
    float _value = 0.f;
    bool _started = false;
    bool _unscaled = false;
    bool _complete = false;
    bool _killed = false;
    bool _in_sequence = false;
    bool _paused = false;
    int _loops = 1;
    LoopType _loop_type = LoopType::Restart;
    std::int64_t _loop_index = 0;
    std::function<void()> _on_complete;
    std::function<void()> _on_update;
    mutable std::uint64_t _alive_at = ~std::uint64_t{0};  // no stamp is ever this
};

using TweenHandle = std::shared_ptr<Tween>;

// Tweens, intervals and callbacks on one timeline. Append puts a part after everything so far;
// Join runs a part alongside the one appended last. Killed, without its callbacks, when the target
// of any of its tweens is destroyed.
class Sequence : public Tween {
public:
    Sequence();
    Sequence& Append(const TweenHandle& tween);
    Sequence& Join(const TweenHandle& tween);
    Sequence& AppendInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> callback);
    int PartCount() const { return static_cast<int>(_parts.size()); }
    bool Targets(const Object& object) const override;  // any of its parts does
    bool TargetDestroyed() const override;
    void Kill(bool complete = false) override;

protected:
    void step(float local_time) override;
    void rewind() override;
    bool plays_backwards() const override { return false; }

private:
    struct Part {
        float start;
        TweenHandle tween;               // null for a callback
        std::function<void()> callback;  // called once when the timeline reaches start
        bool done = false;
    };
    void note_part(const Tween& tween);
    std::vector<Part> _parts;
    // Asked every frame whether a part's target went: the distinct targets' lives of the parts that
    // are plain tweens (a sequence's parts mostly act on one object), and the parts that are
    // sequences, which answer for their own parts.
    std::vector<std::weak_ptr<const bool>> _part_lives;
    std::vector<const Sequence*> _part_sequences;
    float _last_start = 0.f;
    // Whether the parts' starts never fall along the list: a join after a callback starts before it.
    // While they do not, a step ends at the first part still to start, as every part after it is too.
    bool _starts_in_order = true;
    void add_part(Part part);
};

using SequenceHandle = std::shared_ptr<Sequence>;

}  // namespace engine
