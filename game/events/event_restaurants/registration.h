#pragma once

namespace game {

class ActivityKindMakers;

// Hands the special, festival and Christmas restaurant events to the live-ops engine, each at its
// place.
void AddEventRestaurantKinds(ActivityKindMakers& makers);

}  // namespace game
