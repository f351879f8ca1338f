/*
 * Advances an elapsed value towards a length, takes time back off it and gives the progress as a
 * fraction.
 */
#include "framework/core/scheduler_float.h"

#include <algorithm>

namespace vexa {

bool SchedulerFloat::Tick(float dt, bool auto_reset) {
    if (MaxValue <= 0.f) return false;
    // Without auto_reset an arrived value stops growing: with length 2, 1.5 plus 0.75 stays at
    // 2.25 and later ticks still answer true.
    if (EscapeValue < MaxValue) {
        EscapeValue += dt;
        if (EscapeValue < MaxValue) return false;
    }
    if (auto_reset) EscapeValue = 0.f;
    return true;
}

SchedulerFloat& SchedulerFloat::Sub(float value) {
    EscapeValue = std::max(0.f, EscapeValue - value);
    return *this;
}

float SchedulerFloat::Percent() const {
    if (MaxValue <= 0.f) return 0.f;
    return std::clamp(EscapeValue / MaxValue, 0.f, 1.f);
}

}  // namespace vexa
