/*
 * Looks up the current engine afresh on every call and keeps no timing itself, so values follow
 * whichever engine is current.
 */
#include "engine/time.h"

#include "engine/engine.h"

namespace engine {

float Time::DeltaTime() { return Engine::Current().Time().delta_time; }
float Time::UnscaledDeltaTime() { return Engine::Current().Time().unscaled_delta_time; }
float Time::TimeScale() { return Engine::Current().Time().time_scale; }
// The one write: it goes through the engine's own setter, not into the state read above.
void Time::SetTimeScale(float scale) { Engine::Current().SetTimeScale(scale); }
double Time::TimeSinceStart() { return Engine::Current().Time().time; }
double Time::UnscaledTimeSinceStart() { return Engine::Current().Time().unscaled_time; }
std::uint64_t Time::FrameCount() { return Engine::Current().Time().frame_count; }

}  // namespace engine
