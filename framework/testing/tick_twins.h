#pragma once

namespace vexa::testing {

// A module as the program has it, with its tick's sleep flag in view (a flag the module sets with
// sleep_ticks and clears with wake_ticks; no clock is involved).
template <class M>
class TickWatched : public M {
public:
    bool TicksAsleep() const { return this->ticks_asleep(); }
};

// The module's tick called every frame whether or not it sleeps: the plain computation a sleeping
// twin is compared with frame by frame.
template <class M>
class TickedEveryFrame : public M {
public:
    void Deliver(float dt) { this->on_tick(dt); }
};

}  // namespace vexa::testing
