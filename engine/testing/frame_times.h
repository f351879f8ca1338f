#pragma once
#include "engine/random.h"

namespace engine::testing {

// A frame time drawn for tests of what a frame passes over: mostly a plain frame, now and then none at
// all, a sliver, or a stretch over many loops of a short clip.
inline float DrawFrameTime(engine::Random& random) {
    switch (random.Range(0, 10)) {
        case 0:
            return 0.f;
        case 1:
            return random.Range(0.f, 4.f);
        case 2:
            return random.Range(0.f, 1e-4f);
        default:
            return 1.f / 60.f;
    }
}

}  // namespace engine::testing
