#pragma once

// The names of the live-ops activity kinds: what a kind's runs are saved and configured under, and
// what the lobby and the level windows ask the live-ops engine by. Kept below both, so a kind built
// in a library above the engine and the lobby, which cannot see the engine, spell each name once.
namespace game::activity_names {

inline constexpr const char* kFestivalPack = "FestivalPackActivity";
inline constexpr const char* kFestivalBattlePass = "FestivalBattlePassActivity";
inline constexpr const char* kFestivalRestaurant = "FestivalRestaurantActivity";
inline constexpr const char* kChristmasPack = "ChristmasPackActivity";
inline constexpr const char* kChristmasBattlePass = "ChristmasBattlePassActivity";
inline constexpr const char* kChristmasRestaurant = "ChristmasRestaurantActivity";
inline constexpr const char* kSpecialPack = "SpecialPackActivity";
inline constexpr const char* kSpecialBattlePass = "SpecialBattlePassActivity";
inline constexpr const char* kSpecialRestaurant = "SpecialRestaurantActivity";
inline constexpr const char* kStarterPack = "StarterPackActivity";
inline constexpr const char* kJuniorFund = "JuniorFundActivity";
inline constexpr const char* kFoodRush = "FoodRushActivity";
inline constexpr const char* kPiggyBank = "PiggyBankActivity";
inline constexpr const char* kOnePlusOne = "OfferOnePlusOneActivity";
inline constexpr const char* kSweetCake = "SweetCakeActivity";
inline constexpr const char* kGiftCar = "GiftCarActivity";
inline constexpr const char* kPuppyHouse = "PuppyHouseActivity";
inline constexpr const char* kMagicHat = "MagicHatActivity";
inline constexpr const char* kMagicGift = "MagicGiftActivity";
inline constexpr const char* kTimePack = "TimePackActivity";
inline constexpr const char* kWeeklyRank = "WeeklyRankActivity";
inline constexpr const char* kBattlePass = "BattlePassActivity";

}  // namespace game::activity_names
