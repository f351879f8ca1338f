#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/fwd.h"
#include "engine/ref.h"
#include "engine/time.h"

namespace engine {

// A component part that moves with the frame: advanced once per frame by its engine's clock.
class Animated {
public:
    Animated() = default;
    // A copy joins its clock on its own.
    Animated(const Animated&) {}
    Animated& operator=(const Animated&) { return *this; }
    virtual ~Animated() = default;
    // Called only while the behaviour it joined with was last told it is enabled, which it is exactly
    // while it is active and enabled, and while it has not said it rests: only a mark for
    // destruction is left for it to ask about.
    virtual void Advance(const TimeState& time) = 0;

private:
    friend class AnimationClock;
    static constexpr std::uint32_t kNotJoined = ~std::uint32_t{0};
    // Where its entry lies in its clock's list while it has joined: a rest or a wake goes straight
    // to it.
    std::uint32_t _clock_entry = kNotJoined;
};

// The animated components of one engine (animators, skeletons, particle effects, audio sources),
// advanced in the order they joined, first of the engine's frame services, each while its behaviour
// is active and enabled. Components join when attached and leave when destroyed; one that joins during
// the walk is first advanced the next frame.
class AnimationClock {
public:
    AnimationClock() = default;
    AnimationClock(const AnimationClock&) = delete;
    AnimationClock& operator=(const AnimationClock&) = delete;

    // `owner` is the behaviour `item` belongs to, whose enable notices the engine hands on to the clock.
    void Join(Animated& item, Behaviour& owner);
    void Leave(Animated& item);
    // A part with nothing to move for now (a stopped effect, an animator playing no state), whose
    // advance would do nothing, rests out of the walk until it says it moves again; it tells the
    // clock before any advance could find something to do. A part that has not joined (or has left)
    // is passed over: it tells again once it has joined. Joining, a part moves.
    void SetResting(Animated& item, bool resting);
    // How many have joined and not left.
    int Count() const;
    // How many of them have a behaviour last told it is enabled, resting or not.
    int AwakeCount() const;
    // How many of them a frame advances now: those awake that do not rest.
    int MovingCount() const { return static_cast<int>(_awake.size()); }
    bool Empty() const { return _items.empty(); }
    void Advance(const TimeState& time);

private:
    friend class Engine;
    struct Entry {
        Animated* item;
        Behaviour* owner;
        std::weak_ptr<const bool> life;
        // Most joined components stand in closed windows and pooled copies: the walk passes over
        // those in the list itself, without reaching into each component to ask.
        bool awake;
        bool resting = false;  // see SetResting
    };
    // The engine's enable notice of a behaviour that joined: OnEnable wakes its entries, OnDisable
    // puts them to sleep.
    void set_awake(const Behaviour& owner, bool awake);
    void compact();
    void mark(std::uint32_t index, bool awake);

    std::vector<Entry> _items;
    // The awake entries that do not rest, in join order, each with where it lies in `_items`: the walk goes
    // from one to the next, past the many asleep, and reads neither their entries nor their life tokens (each
    // in an allocation of its own). An awake entry's behaviour was last told it is enabled, which a component
    // hears before it goes, so every component listed here is alive. Bumped with each change of the list, so
    // a walk finds its place again after it.
    struct AwakeEntry {
        Animated* item;
        std::uint32_t index;
    };
    std::vector<AwakeEntry> _awake;
    std::uint64_t _awake_changes = 0;
    // Entries are to be taken out: the walk over every entry that does so is skipped until enough
    // have left (see Leave) or the walk meets one whose behaviour went without leaving.
    bool _stale = false;
    std::size_t _left = 0;  // entries emptied by Leave and still in `_items`
    // Some behaviour joined with more than one part: a notice then looks through every entry.
    bool _joined_twice = false;
};

}  // namespace engine
