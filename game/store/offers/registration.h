#pragma once

namespace game {

class ActivityKindMakers;

// Hands the special, festival and Christmas packs to the live-ops engine, each at its place.
void AddEventPackKinds(ActivityKindMakers& makers);
// Hands the paid offers of the lobby (the starter pack, the time-limited pack, the buy-one-get-one
// offer and the piggy bank) to the live-ops engine, each at its place.
void AddOfferKinds(ActivityKindMakers& makers);

}  // namespace game
