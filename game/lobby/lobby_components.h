#pragma once

namespace game {

// The lobby's template hooks: the world map markers' "open" clip ends in OnRestaurantUnlocked.
void RegisterLobbyComponents();

}  // namespace game
