#pragma once

namespace game {

class ActivityKindMakers;

// Hands the mini events to the live-ops engine, each at its place.
void AddMiniEventKinds(ActivityKindMakers& makers);

// The animation events of the mini events' templates.
void RegisterMiniEventComponents();

}  // namespace game
