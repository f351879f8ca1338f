#pragma once
#include <string>

namespace game {

// The `LevelPassType` column of a level row: what the player must reach to win.
enum class LevelPassType { None = -1, Coin = 0, Dish = 1, Happy = 2, ComboCoin = 3 };
// The `LevelFailType` column of a level row: what loses the level.
enum class LevelFailType { None = 0, Drop = 1, Burnt = 2, Leave = 3, All = 4 };
// How a level attempt began: from a level window, or again inside the level after a failure.
enum class LevelStartType { Entry = 1, Retry = 2 };
// Where a level stands; kept after the level scene is left, for the lobby.
enum class RestaurantSceneState { None = 0, Playing = 1, Completed = 2, Failed = 3, Breaked = 4 };

// The names the analytics and the logs use ("Coin", "Drop", "Entry", "Breaked", ...); the number for
// a value without a name.
std::string ToString(LevelPassType value);
std::string ToString(LevelFailType value);
std::string ToString(LevelStartType value);
std::string ToString(RestaurantSceneState value);

// The fixed bounds of level play.
struct RestaurantConst {
    // Highest upgrade level of a food or cooker.
    static constexpr int MaxUpgradeLevel = 2;
    // Highest cooking phase index.
    static constexpr int MaxPhase = 2;
    // Guests that one more-customers second chance queues.
    static constexpr int AddCustomerCountOnce = 3;
    // Second-chance offers in one visit of a level.
    static constexpr int MaxSecondChanceTimes = 99;
};

}  // namespace game
