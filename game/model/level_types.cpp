/*
 * Gives the level enums their text, each overload mapping a value to its enumerator's identifier
 * through a switch and falling back to the decimal number after it. The functions are stateless
 * and independent of each other. Changing a string here changes what every reader of the text
 * sees, while the enum's number stays the same.
 */
#include "game/model/level_types.h"

namespace game {

// None is -1 here, not 0 as in the fail type and the scene state, so a zeroed value reads "Coin"
// and not "None".
std::string ToString(LevelPassType value) {
    switch (value) {
        case LevelPassType::None:
            return "None";
        case LevelPassType::Coin:
            return "Coin";
        case LevelPassType::Dish:
            return "Dish";
        case LevelPassType::Happy:
            return "Happy";
        case LevelPassType::ComboCoin:
            return "ComboCoin";
    }
    return std::to_string(static_cast<int>(value));
}

std::string ToString(LevelFailType value) {
    switch (value) {
        case LevelFailType::None:
            return "None";
        case LevelFailType::Drop:
            return "Drop";
        case LevelFailType::Burnt:
            return "Burnt";
        case LevelFailType::Leave:
            return "Leave";
        case LevelFailType::All:
            return "All";
    }
    return std::to_string(static_cast<int>(value));
}

// There is no None and the numbers start at 1, so a zero comes out as "0".
std::string ToString(LevelStartType value) {
    switch (value) {
        case LevelStartType::Entry:
            return "Entry";
        case LevelStartType::Retry:
            return "Retry";
    }
    return std::to_string(static_cast<int>(value));
}

std::string ToString(RestaurantSceneState value) {
    switch (value) {
        case RestaurantSceneState::None:
            return "None";
        case RestaurantSceneState::Playing:
            return "Playing";
        case RestaurantSceneState::Completed:
            return "Completed";
        case RestaurantSceneState::Failed:
            return "Failed";
        case RestaurantSceneState::Breaked:
            return "Breaked";
    }
    return std::to_string(static_cast<int>(value));
}

}  // namespace game
