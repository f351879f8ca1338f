#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "game/restaurant/game_guide_event.h"

namespace game {

// Where a touch on a guide mask fell.
enum class GameGuideTouchMask { Within = 0, Outside = 1 };

// The level object a guide step's hole sits on.
enum class GameGuideHoleBindType {
    None = 0,
    FixedArea = 1,
    DropArea = 2,
    BurntArea = 3,
    CustomerPatience = 4,
    CustomerLike = 5,
    SmallFood = 6,
    BigFood = 7,
    Customer = 8,
    GameIcon = 9,
    GameTimeIcon = 10,
    GameCombo = 11,
};

// What a guide step does to the level when it begins.
enum class GameGuideStepActionType {
    None = 0,
    PauseGame = 8,
    ResumGame = 9,
    PauseArea = 10,
    ResumeArea = 11,
    PauseAllArea = 12,
    ResumeAllArea = 13,
    PauseCustomerQueue = 20,
    ResumeCustomerQueue = 21,
    PauseCustomer = 22,
    ResumeCustomer = 23,
    SetCustomerPatience = 24,
    ShowSmallCakeButton = 25,
    ShowBigCakeButton = 26,
    SetCustomerCount = 27,
    RecoverWastedFood = 28,
    FixCustomerPositionIndex = 30,
    ForceProduceCustomer = 33,
    ForceProduceFood = 34,
    CookAreaInstantWork = 35,
    PauseCombo = 36,
    ResumeCombo = 37,
    PauseAutoCake = 38,
    ResumeAutoCake = 39,
};

// A whole number written in decimal in a text cell of the guide tables, and nothing else (no blanks,
// no plus sign, no trailing text); none for any other text.
std::optional<int> ParseGuideInt(std::string_view text);

// The event kind's name as the tutorial's log writes it; the number for a value without a name.
std::string ToString(GameGuideEventType type);

}  // namespace game
