#pragma once

namespace vexa {

// A countdown of an elapsed value towards a length: level timers, window countdowns, patience.
struct SchedulerFloat {
    float EscapeValue = 0.f;  // elapsed
    float MaxValue = 0.f;     // length

    SchedulerFloat& Init(float max_value) {
        MaxValue = max_value;
        EscapeValue = 0.f;
        return *this;
    }
    // Adds dt until the length is reached; answers whether it has arrived. With auto_reset an arrival
    // starts over from 0 (dropping the overshoot). A length of 0 or less never arrives.
    bool Tick(float dt, bool auto_reset);
    SchedulerFloat& Reset() {
        EscapeValue = 0.f;
        return *this;
    }
    SchedulerFloat& Sub(float value);
    // Elapsed over length, within 0..1; 0 for a scheduler without a length.
    float Percent() const;
    bool IsArrived() const { return EscapeValue >= MaxValue; }
};

}  // namespace vexa
