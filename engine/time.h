#pragma once
#include <cstdint>

namespace engine {

// The engine's frame timing, renewed at the start of every frame.
struct TimeState {
    float delta_time = 0.f;           // scaled seconds of this frame
    float unscaled_delta_time = 0.f;  // seconds of this frame as given to RunFrame
    float time_scale = 1.f;
    double time = 0.0;  // scaled seconds since the engine started
    double unscaled_time = 0.0;
    std::uint64_t frame_count = 0;  // frames begun; 0 before the first
};

// Reads the current engine's timing from anywhere.
class Time {
public:
    static float DeltaTime();
    static float UnscaledDeltaTime();
    static float TimeScale();
    static void SetTimeScale(float scale);
    static double TimeSinceStart();
    static double UnscaledTimeSinceStart();
    static std::uint64_t FrameCount();
};

}  // namespace engine
