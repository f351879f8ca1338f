#pragma once

namespace game {

class ActivityKindMakers;

// Hands the special, festival and Christmas packs to the live-ops engine, each at its place.
void AddEventPackKinds(ActivityKindMakers& makers);

}  // namespace game
