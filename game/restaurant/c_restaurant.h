#pragma once

namespace game {

// The scene tags the shared station functions and the cookers look for (RestaurantTag).
struct CRestaurant {
    // Nodes that pulse when their station is tapped.
    static constexpr const char* Tag_DoScale = "DoScale";
    // Display nodes whose skeletal animation goes back to its start when a cooker goes idle.
    static constexpr const char* Tag_ResetAnimation = "ResetAnim";
};

}  // namespace game
