#pragma once
#include <functional>
#include <string>

#include "engine/math.h"

namespace engine {
class RectTransform;
}

namespace game {

// The steps of the world-map tutorial: each is saved by its number once finished, and analytics
// carry its name.
enum class WorldGuideStepType : int {
    E_None = -1,
    E_SuperBoost = 1,
    E_BoostStore = 2,
    E_HourlyBonus = 3,
    E_InstantBoost = 4,
    E_DoubleProfit = 5,
    E_AddComboTime = 6,
    E_ReUnlockLv = 8,
    E_CollectFrag = 9,
    E_Select_1021 = 1021,
    E_Select_1031 = 1031,
    E_PlayLevel = 10051,
    E_PlayRestaurantFrament = 10152,
    E_UpgradeCookerOrFoodNoForce = 101041,
    E_UpgradeCookerOrFood = 101061,
    E_UpgradeCookerAfterFailed2051 = 102051,
    E_UpgradeCookerOrFoodAfterFailed = 111061,
    E_UnlockNewRestaurant = 111085,
    E_PlayLevel1 = 100511,
    E_PlayRestaurant = 10151,
    E_Gallery = 111081,
    E_GalleryAfterLottery = 111082,
    E_Gallery1stRepeatedCard = 111083,
    E_GalleryAchievementCard = 111084,
    E_GalleryNextAchievementCard = 111086,
    E_GallerySwitchCardPackage = 111090,
    E_CoinSpin = 111091,
    E_GallleryBingoMainUIIcon = 111095,
    E_GalleryBingoShopCell = 111096,
    E_GalleryBingoHelp = 111097,
    E_LastKey2NewWorldUnlock = 111099,
    E_NewWorldUnlock = 111100,
    E_NewWorld1stRestaurant = 111101,
    E_ThanksgivingGalleryActivity = 111119,
    E_MAIN_LEFT_BOTTOM = 111190,
    E_MAIN_UI_ACTIVITY_LIST_NEXT_BUTTON = 111191,
    E_XmasSonwActivityButton = 200001,
    E_XmasBellActivityButton = 200002,
    E_XmasSonwActivityLevelStartTip = 200011,
    E_XmasBellActivityLevelStartTip = 200012,
    E_XmasBellActivityBuilding = 200022,
    E_XmasBellActivityGallery = 200030,
    E_Easter2020MainUiButton = 41001,
    E_Easter2020CoinButton = 41002,
    E_Easter2020Card = 41003,
    E_Easter2020GoldenItem = 41004,
    E_Easter2020GoldenCoupon = 41005,
    E_Easter2020PlayButton = 41006,
    E_Easter2020LevelPassInfo = 41007,
    E_Easter2020Gallery = 41008,
    E_Easter2020BuyCard = 41009,
    E_Halloween2020MainUiButton = 60001,
    E_Halloween2020MainUIReward = 60002,
    E_Halloween2020MainUIGetReward = 60003,
    E_Halloween2020MainUILevelBundle = 60004,
    E_Halloween2020MainUIPlay = 60005,
    E_Halloween2020MainUIGoldenTicket = 60006,
    E_Christmas2020MainUiButton = 70001,
    E_Christmas2020MainUIReward = 70002,
    E_Christmas2020MainUIGetReward = 70003,
    E_Christmas2020MainUILevelBundle = 70004,
    E_Christmas2020MainUIPlay = 70005,
    E_Christmas2020MainUIGoldenTicket = 70006,
    E_Christmas2020MainUIWinStreaksEntrance = 70007,
    E_GalleryWorld2Guide = 500001,
    E_GalleryWorld2CardPackageGuide = 500002,
    E_Halloween2020SuperCustomerTip = 600001,
    E_Halloween2020SuperCustomerShow = 600002,
    E_Halloween2020SuperCustomerRewardBoostBuff = 600003,
    E_Halloween2020SuperCustomerFailContinueLife = 600004,
    E_LevelRushActivedCards = 610001,
    E_RogueLikeMainIcon = 710001,
    E_RogueLikeMainUi = 710002,
    E_RogueLikeLevelDot = 710003,
    E_RogueLikeChooseBuff = 710004,
    E_RogueLikePlayLevel = 710005,
    E_RogueLikeReservation = 710011,
    E_RogueLikeStageReward = 710012,
    E_RogueLikeInfinite = 710013,
    E_RogueLikeSecondaryTargetWorld = 710014,
    E_RogueLikeSecondaryTargetLevel = 710015,
    E_SecondaryTargetWorld = 720014,
    E_SecondaryTargetLevel = 720015,
};

// The step's name; the number for a value without one.
std::string ToString(WorldGuideStepType step);

// One request to show a world-map guide step, built fresh by its caller for every step.
struct WorldGuideData {
    WorldGuideStepType step = static_cast<WorldGuideStepType>(0);
    // What the hole and the finger point at; it must live until the request is shown.
    engine::RectTransform* target = nullptr;
    std::function<void()> callbackInside;
    std::function<void(engine::Vector2)> callbackInsideWithPos;  // with the touch's screen point
    std::function<void()> callbackOutside;
    std::function<void()> postCallback;  // after the guide was hidden by a touch
    std::function<void()> timeoutCallback;
    int tutorialId = -1;  // the Tutorial row of the speech bubble
    bool showMask = true;
    bool showArrow = true;
    bool forceGuide = true;  // a touch outside keeps the guide up
    bool isSave = true;
    float radiusOffset = 0.f;
    float radiusScale = 0.5f;
    bool hasCircle = false;
    int subStep = 0;
    float maxWaitTime = 30.f;
    bool canTouchAnywhere2FinishCurrentSubStep = false;
    bool isTransparent = false;
    bool arrowPointFromLeft2Right = false;
    bool outsideAsInside = false;
    bool rectMask = false;
    engine::Vector2 rectSize{0.f, 0.f};
    engine::Vector2 offset{0.f, 0.f};
    float npcScale = 1.f;
};

}  // namespace game
