#pragma once
#include <memory>
#include <vector>

#include "engine/ref.h"
#include "engine/time.h"

namespace engine {

// A component part that moves with the frame: advanced once per frame by its engine's clock.
class Animated {
public:
    virtual ~Animated() = default;
    virtual void Advance(const TimeState& time) = 0;
};

// The animated components of one engine (animators, skeletons, particle effects, audio sources),
// advanced in the order they joined, first of the engine's frame services. Components join when
// attached and leave when destroyed; one that joins during the walk is first advanced the next frame.
class AnimationClock {
public:
    AnimationClock() = default;
    AnimationClock(const AnimationClock&) = delete;
    AnimationClock& operator=(const AnimationClock&) = delete;

    void Join(Animated& item, const LifeToken& life);
    void Leave(Animated& item);
    // How many are advanced each frame.
    int Count() const;
    bool Empty() const { return _items.empty(); }
    void Advance(const TimeState& time);

private:
    struct Entry {
        Animated* item;
        std::weak_ptr<const bool> life;
    };
    void compact();

    std::vector<Entry> _items;
    bool _advancing = false;
    // An entry may be gone: the walk over every entry that takes them out is skipped while none is.
    bool _stale = false;
};

}  // namespace engine
