/*
 * Reads whole numbers out of guide table text and turns event kinds into names for the log. Both
 * handle unexpected input without throwing over its content: bad text gives no value, and an
 * unnamed kind gives its number.
 */
#include "game/guide/guide_types.h"

#include <charconv>

namespace game {

std::optional<int> ParseGuideInt(std::string_view text) {
    int value = 0;
    const char* end = text.data() + text.size();
    // The empty test has to come first, as front() needs at least one character.
    if (text.empty() || text.front() == '+') return std::nullopt;
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // Stopping before the end means trailing text, so "12a" is refused; "x1" and a number too
    // large for int fail through `ec`, while "-1" passes.
    if (ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

std::string ToString(GameGuideEventType type) {
    switch (type) {
        case GameGuideEventType::None: return "None";
        case GameGuideEventType::LevelStart: return "LevelStart";
        case GameGuideEventType::LevelFailed: return "LevelFailed";
        case GameGuideEventType::LevelSuccess: return "LevelSuccess";
        case GameGuideEventType::CustomerShowOrder: return "CustomerShowOrder";
        case GameGuideEventType::CustomerProduced: return "CustomerProduced";
        case GameGuideEventType::AreaWorkFinished: return "AreaWorkFinished";
        case GameGuideEventType::AreaWorkStart: return "AreaWorkStart";
        case GameGuideEventType::FoodDone: return "FoodDone";
        case GameGuideEventType::FoodBurn: return "FoodBurn";
        case GameGuideEventType::DropFood: return "DropFood";
        case GameGuideEventType::GuideFinished: return "GuideFinished";
        case GameGuideEventType::Immediately: return "Immediately";
        case GameGuideEventType::TouchAny: return "TouchAny";
        case GameGuideEventType::TouchSmallFoodButton: return "TouchSmallFoodButton";
        case GameGuideEventType::TouchBigFoodButton: return "TouchBigFoodButton";
        case GameGuideEventType::TouchArea: return "TouchArea";
        case GameGuideEventType::TouchHole: return "TouchHole";
        case GameGuideEventType::PopLevelFailedUI: return "PopLevelFailedUI";
        case GameGuideEventType::ProvideFood: return "ProvideFood";
        case GameGuideEventType::AreaBeginTurnOver: return "AreaBeginTurnOver";
    }
    // Reached only by a value that none of the cases names; a new event kind needs its own case to
    // be logged by name.
    return std::to_string(static_cast<int>(type));
}

}  // namespace game
