/*
 * Defines the row types of the game-wide configuration tables and the group object that owns one
 * list per table. Each row type pairs plain default-initialised fields with a static VisitFields,
 * which hands a visitor every field it declares together with its key. GameConfigGroup repeats the
 * pattern one level up: VisitTables hands over each list with its property name and row type name.
 * ReadTable and ReadTableDirect take a property name and type to say which table is meant, and
 * WriteTables goes the other way. The rows hold no logic, so range checks and lookups between
 * tables belong to the code that uses them.
 */
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/config/config.h"
#include "framework/config/config_group.h"
#include "framework/config/config_value_types.h"

namespace vexa {

// One row of the "Global" table.
struct GlobalConfig : Config {
    // Each setting starts at 0, so one that was never filled reads the same as one set to 0, and
    // nothing in the row records the difference. A new setting needs both a member here and a
    // visit line below.
    int MaxUserEnergy = 0;
    int EnergyRefillTime = 0;
    int EnergyRefillAmount = 0;
    int CoinInitialAmount = 0;
    int GemInitialAmount = 0;
    int EnergyGemPrice = 0;
    int DailyBonusUnlockLevel = 0;
    int LikeUsUnlockLevel = 0;
    int AchievementUnlockLevel = 0;
    int DailyTaskUnlockLevel = 0;
    int RateUsUnlockLevel = 0;
    int FacebookLoginUnlockLevel = 0;
    // HourlybonusConfig has a field of the same name. The two are separate values, and changing
    // one leaves the other as it was.
    int SmallMagicFoodMaxCount = 0;
    int FBFriendEnergyDailyClaimLimitation = 0;
    int GameVersion = 0;
    int InviteRewardDiamond = 0;
    int InviteRewardLevel = 0;
    int AnouncementUnlockLevel = 0;
    int SeverActivityDataFetchCD = 0;
    int ExpChangeGemArgu = 0;
    int GalleryPassLevel = 0;
    int UpgradeLastFailedLevel = 0;
    int UpgradeForceStartPassLevel = 0;
    int SelectStar2LevelPassLevel = 0;
    int UpgradeForceFailedTimes = 0;
    int CoinSpinUnlockLevel = 0;
    int MembershipUnlockLevel = 0;
    int MembershipPopupUnlockLevel = 0;
    // This is stored apart from MaxUserEnergy. The row neither chooses between the two nor
    // requires one to be larger, so that decision lies with the caller.
    int MaxUserEnergyInSubscribe = 0;

    // Self is deduced from the argument: a const GlobalConfig gives the visitor const int
    // references, while a mutable row gives int references it can assign through. The visitor is
    // taken by non-const reference, so it can gather state across calls, but it must be a named
    // object and not a temporary.
    template <class Self, class Visitor>
    static void VisitFields(Self& self, Visitor& visit) {
        // The key is a plain string, independent of the member it stands beside. Renaming the
        // member in code leaves the key as it was, while editing the string changes the name that
        // visitors see.
        visit("MaxUserEnergy", self.MaxUserEnergy);
        visit("EnergyRefillTime", self.EnergyRefillTime);
        visit("EnergyRefillAmount", self.EnergyRefillAmount);
        visit("CoinInitialAmount", self.CoinInitialAmount);
        visit("GemInitialAmount", self.GemInitialAmount);
        visit("EnergyGemPrice", self.EnergyGemPrice);
        visit("DailyBonusUnlockLevel", self.DailyBonusUnlockLevel);
        visit("LikeUsUnlockLevel", self.LikeUsUnlockLevel);
        visit("AchievementUnlockLevel", self.AchievementUnlockLevel);
        visit("DailyTaskUnlockLevel", self.DailyTaskUnlockLevel);
        visit("RateUsUnlockLevel", self.RateUsUnlockLevel);
        visit("FacebookLoginUnlockLevel", self.FacebookLoginUnlockLevel);
        visit("SmallMagicFoodMaxCount", self.SmallMagicFoodMaxCount);
        visit("FBFriendEnergyDailyClaimLimitation", self.FBFriendEnergyDailyClaimLimitation);
        visit("GameVersion", self.GameVersion);
        visit("InviteRewardDiamond", self.InviteRewardDiamond);
        visit("InviteRewardLevel", self.InviteRewardLevel);
        // The spelling here is part of the key. Keep it in step with the table data, because a
        // changed string is a different key even if the member still compiles.
        visit("AnouncementUnlockLevel", self.AnouncementUnlockLevel);
        visit("SeverActivityDataFetchCD", self.SeverActivityDataFetchCD);
        visit("ExpChangeGemArgu", self.ExpChangeGemArgu);
        visit("GalleryPassLevel", self.GalleryPassLevel);
        visit("UpgradeLastFailedLevel", self.UpgradeLastFailedLevel);
        visit("UpgradeForceStartPassLevel", self.UpgradeForceStartPassLevel);
        visit("SelectStar2LevelPassLevel", self.SelectStar2LevelPassLevel);
        visit("UpgradeForceFailedTimes", self.UpgradeForceFailedTimes);
        visit("CoinSpinUnlockLevel", self.CoinSpinUnlockLevel);
        visit("MembershipUnlockLevel", self.MembershipUnlockLevel);
        visit("MembershipPopupUnlockLevel", self.MembershipPopupUnlockLevel);
        visit("MaxUserEnergyInSubscribe", self.MaxUserEnergyInSubscribe);
    }
};

// One row of the "Membership" table.
struct MembershipConfig : Config {
    // The id is lowercase in this row and in the level tables, while rows such as ShopConfig use
    // Id. Generic code cannot count on one spelling for both.
    int id = 0;
    // The counts and the items are two independent vectors, and the row does not compare their
    // lengths. Code that walks them side by side should stop at the shorter one: with 3 items and
    // 2 counts, index 2 is valid in only one of them.
    std::vector<int> MembershipItemCountList;
    std::vector<int> MembershipItemList;

    // The fields differ in type, so the visitor has to accept both int and std::vector<int>. A
    // generic lambda or a set of overloads does this, but a callable taking only int& would not
    // compile.
    template <class Self, class Visitor>
    static void VisitFields(Self& self, Visitor& visit) {
        visit("id", self.id);
        visit("MembershipItemCountList", self.MembershipItemCountList);
        visit("MembershipItemList", self.MembershipItemList);
    }
};

// One row of the "Weeklyranklevel" table.
struct WeeklyranklevelConfig : Config {
    // The twelve fields match those of ChallengelevelConfig in name, type and order. They are
    // still unrelated types, so shared code has to be a template, and a column added here does not
    // appear there.
    int Accerlation = 0;
    std::string DisplayName;
    int id = 0;
    int LevelFailType = 0;
    int LevelPassType = 0;
    // The value is a bare int whose reading is not settled in this struct. LevelPassType is stored
    // beside it as a separate int, and neither is checked against the other.
    int LevelPassValue = 0;
    int MapId = 0;
    std::vector<int> RewardCountList;
    std::vector<int> RewardList;
    int TimelineLevelId = 0;
    int Timeout = 0;
    int UnlockLevel = 0;

    // Visiting follows declaration order, so a visitor that writes as it goes emits Accerlation
    // first and UnlockLevel last. Moving a line changes that order but not the keys.
    template <class Self, class Visitor>
    static void VisitFields(Self& self, Visitor& visit) {
        visit("Accerlation", self.Accerlation);
        visit("DisplayName", self.DisplayName);
        visit("id", self.id);
        visit("LevelFailType", self.LevelFailType);
        visit("LevelPassType", self.LevelPassType);
        visit("LevelPassValue", self.LevelPassValue);
        visit("MapId", self.MapId);
        visit("RewardCountList", self.RewardCountList);
        visit("RewardList", self.RewardList);
        visit("TimelineLevelId", self.TimelineLevelId);
        visit("Timeout", self.Timeout);
        visit("UnlockLevel", self.UnlockLevel);
    }
};

// One row of the "Shop" table.
struct ShopConfig : Config {
    int Amount = 0;
    int Best_deal = 0;
    std::string Description;
    int Discount = 0;
    int Id = 0;
    std::string Image;
    std::string Name;
    int NoAds = 0;
    // A float holds most decimal prices only approximately: 0.99f is stored as about 0.9900000095,
    // so comparing it with the double literal 0.99 gives false. Round when formatting, and avoid
    // exact comparison.
    float Price = 0.f;
    // The three product identifiers are kept side by side and the row does not pick one. Each
    // defaults to an empty string, so code that selects one has to decide what an empty identifier
    // means.
    std::string Product_id;
    std::string Product_id_ios;
    std::string Product_id_ios_cn;
    int ProductType = 0;
    int PurchaseType = 0;
    std::string Title;

    // This row mixes int, float and std::string, so a visitor must take all three. If it assigns
    // through the reference, it should do so by type, since the same call shape covers Amount,
    // Price and Title.
    template <class Self, class Visitor>
    static void VisitFields(Self& self, Visitor& visit) {
        visit("Amount", self.Amount);
        visit("Best_deal", self.Best_deal);
        visit("Description", self.Description);
        visit("Discount", self.Discount);
        visit("Id", self.Id);
        visit("Image", self.Image);
        visit("Name", self.Name);
        visit("NoAds", self.NoAds);
        visit("Price", self.Price);
        visit("Product_id", self.Product_id);
        visit("Product_id_ios", self.Product_id_ios);
        visit("Product_id_ios_cn", self.Product_id_ios_cn);
        visit("ProductType", self.ProductType);
        visit("PurchaseType", self.PurchaseType);
        visit("Title", self.Title);
    }
};

// One row of the "Challengelevel" table.
struct ChallengelevelConfig : Config {
    // This repeats the columns of WeeklyranklevelConfig as its own type, which lets the group keep
    // the two tables in separately typed lists. A change meant for both has to be made in both
    // structs and in both VisitFields.
    int Accerlation = 0;
    std::string DisplayName;
    int id = 0;
    int LevelFailType = 0;
    int LevelPassType = 0;
    int LevelPassValue = 0;
    int MapId = 0;
    // Both reward vectors start empty, so a row without rewards needs no special marker. Test the
    // size before taking element 0, because indexing an empty vector is undefined.
    std::vector<int> RewardCountList;
    std::vector<int> RewardList;
    int TimelineLevelId = 0;
    int Timeout = 0;
    int UnlockLevel = 0;

    template <class Self, class Visitor>
    static void VisitFields(Self& self, Visitor& visit) {
        visit("Accerlation", self.Accerlation);
        visit("DisplayName", self.DisplayName);
        visit("id", self.id);
        visit("LevelFailType", self.LevelFailType);
        visit("LevelPassType", self.LevelPassType);
        visit("LevelPassValue", self.LevelPassValue);
        visit("MapId", self.MapId);
        visit("RewardCountList", self.RewardCountList);
        visit("RewardList", self.RewardList);
        visit("TimelineLevelId", self.TimelineLevelId);
        visit("Timeout", self.Timeout);
        visit("UnlockLevel", self.UnlockLevel);
    }
};

// One row of the "Bundle" table.
struct BundleConfig : Config {
    // The row is identified by BundleId and has no plain Id field, so a template that reads row.Id
    // will not compile for this type.
    int BundleId = 0;
    std::vector<int> BundleItemCountList;
    std::vector<int> BundleItemList;
    std::string Description;
    int Discount = 0;
    std::string Icon;
    std::string Image;
    std::string Name;
    // This is a separate number from BundleId, and the row does nothing to resolve it. Mixing the
    // two up would still compile, since both are plain ints.
    int ShopItemId = 0;

    template <class Self, class Visitor>
    static void VisitFields(Self& self, Visitor& visit) {
        visit("BundleId", self.BundleId);
        visit("BundleItemCountList", self.BundleItemCountList);
        visit("BundleItemList", self.BundleItemList);
        visit("Description", self.Description);
        visit("Discount", self.Discount);
        visit("Icon", self.Icon);
        visit("Image", self.Image);
        visit("Name", self.Name);
        visit("ShopItemId", self.ShopItemId);
    }
};

// One row of the "Specialrestaurantlevel" table.
struct SpecialrestaurantlevelConfig : Config {
    // These are the twelve columns of ChallengelevelConfig plus CookIdList and CookLevelList,
    // fourteen in all. Nothing is inherited between the level rows, so the common columns are
    // repeated here in full.
    int Accerlation = 0;
    // CookIdList and CookLevelList are filled independently, and equal length is not enforced
    // here. Check both sizes before using one index for the two.
    std::vector<int> CookIdList;
    std::vector<int> CookLevelList;
    std::string DisplayName;
    int id = 0;
    int LevelFailType = 0;
    int LevelPassType = 0;
    int LevelPassValue = 0;
    int MapId = 0;
    std::vector<int> RewardCountList;
    std::vector<int> RewardList;
    int TimelineLevelId = 0;
    int Timeout = 0;
    int UnlockLevel = 0;

    template <class Self, class Visitor>
    static void VisitFields(Self& self, Visitor& visit) {
        visit("Accerlation", self.Accerlation);
        visit("CookIdList", self.CookIdList);
        visit("CookLevelList", self.CookLevelList);
        visit("DisplayName", self.DisplayName);
        visit("id", self.id);
        visit("LevelFailType", self.LevelFailType);
        visit("LevelPassType", self.LevelPassType);
        visit("LevelPassValue", self.LevelPassValue);
        visit("MapId", self.MapId);
        visit("RewardCountList", self.RewardCountList);
        visit("RewardList", self.RewardList);
        visit("TimelineLevelId", self.TimelineLevelId);
        visit("Timeout", self.Timeout);
        visit("UnlockLevel", self.UnlockLevel);
    }
};

// One row of the "Festivalrestaurantlevel" table.
struct FestivalrestaurantlevelConfig : Config {
    // This row has the fourteen columns of SpecialrestaurantlevelConfig plus LevelId. Code that
    // handles both types through a template can use the shared fields but not LevelId.
    int Accerlation = 0;
    std::vector<int> CookIdList;
    std::vector<int> CookLevelList;
    std::string DisplayName;
    int id = 0;
    int LevelFailType = 0;
    // LevelId and id are distinct columns of the same type, so passing one where the other is
    // wanted compiles without complaint. Check which of them a lookup expects.
    int LevelId = 0;
    int LevelPassType = 0;
    int LevelPassValue = 0;
    int MapId = 0;
    std::vector<int> RewardCountList;
    std::vector<int> RewardList;
    int TimelineLevelId = 0;
    int Timeout = 0;
    int UnlockLevel = 0;

    template <class Self, class Visitor>
    static void VisitFields(Self& self, Visitor& visit) {
        visit("Accerlation", self.Accerlation);
        visit("CookIdList", self.CookIdList);
        visit("CookLevelList", self.CookLevelList);
        visit("DisplayName", self.DisplayName);
        visit("id", self.id);
        visit("LevelFailType", self.LevelFailType);
        visit("LevelId", self.LevelId);
        visit("LevelPassType", self.LevelPassType);
        visit("LevelPassValue", self.LevelPassValue);
        visit("MapId", self.MapId);
        visit("RewardCountList", self.RewardCountList);
        visit("RewardList", self.RewardList);
        visit("TimelineLevelId", self.TimelineLevelId);
        visit("Timeout", self.Timeout);
        visit("UnlockLevel", self.UnlockLevel);
    }
};

// One row of the "Festivalreward" table.
struct FestivalrewardConfig : Config {
    // All three scalar columns are lowercase here, including mapid, where the level rows write
    // MapId. The strings in VisitFields follow the same lowercase form and have to stay that way
    // to match.
    int id = 0;
    int level = 0;
    int mapid = 0;
    std::vector<int> RewardCountList;
    std::vector<int> RewardList;

    template <class Self, class Visitor>
    static void VisitFields(Self& self, Visitor& visit) {
        visit("id", self.id);
        visit("level", self.level);
        visit("mapid", self.mapid);
        visit("RewardCountList", self.RewardCountList);
        visit("RewardList", self.RewardList);
    }
};

// One row of the "Newchef" table.
struct NewchefConfig : Config {
    int Duration = 0;
    // The flag is an int, so a test such as IsOpen != 0 treats any nonzero value as set. The
    // default of 0 leaves a row that was never filled unset.
    int IsOpen = 0;
    // LowLimit and UpLimit both start at 0 and are not ordered or checked here. Whether the ends
    // are included is decided by the code that compares against them.
    int LowLimit = 0;
    int ShopItemId = 0;
    int UpLimit = 0;

    template <class Self, class Visitor>
    static void VisitFields(Self& self, Visitor& visit) {
        visit("Duration", self.Duration);
        visit("IsOpen", self.IsOpen);
        visit("LowLimit", self.LowLimit);
        visit("ShopItemId", self.ShopItemId);
        visit("UpLimit", self.UpLimit);
    }
};

// One row of the "Recommendedlevel" table.
struct RecommendedlevelConfig : Config {
    // The row stores the two levels without requiring FromLevel to be at most ToLevel. A search
    // over the rows has to settle for itself what gaps, overlaps and the end values mean.
    int FromLevel = 0;
    int Id = 0;
    int ToLevel = 0;

    template <class Self, class Visitor>
    static void VisitFields(Self& self, Visitor& visit) {
        visit("FromLevel", self.FromLevel);
        visit("Id", self.Id);
        visit("ToLevel", self.ToLevel);
    }
};

// One row of the "Rewards" table.
struct RewardsConfig : Config {
    // Two image sets are stored: AtlasPath with Image, and MaxAtlasPath with MaxImage. The row has
    // no fallback from one to the other, so an empty string in either set reaches the caller as it
    // is.
    std::string AtlasPath;
    int BoostId = 0;
    int BoostParam = 0;
    int Id = 0;
    std::string Image;
    std::string LocalizeKey;
    std::string MaxAtlasPath;
    std::string MaxImage;
    std::string Name;
    // Type is an int here, while TaskConfig and PushnotificationConfig store a field of the same
    // name as text. Comparison code cannot be moved between them unchanged.
    int Type = 0;

    template <class Self, class Visitor>
    static void VisitFields(Self& self, Visitor& visit) {
        visit("AtlasPath", self.AtlasPath);
        visit("BoostId", self.BoostId);
        visit("BoostParam", self.BoostParam);
        visit("Id", self.Id);
        visit("Image", self.Image);
        visit("LocalizeKey", self.LocalizeKey);
        visit("MaxAtlasPath", self.MaxAtlasPath);
        visit("MaxImage", self.MaxImage);
        visit("Name", self.Name);
        visit("Type", self.Type);
    }
};

// One row of the "Dailybonus" table.
struct DailybonusConfig : Config {
    // Arg1 is an int in this row but a string in AchievementConfig, so a helper shared by both has
    // to be generic over the type.
    int Arg1 = 0;
    int Id = 0;
    std::string Image;
    int Reward = 0;
    int Type = 0;

    template <class Self, class Visitor>
    static void VisitFields(Self& self, Visitor& visit) {
        visit("Arg1", self.Arg1);
        visit("Id", self.Id);
        visit("Image", self.Image);
        visit("Reward", self.Reward);
        visit("Type", self.Type);
    }
};

// One row of the "Hourlybonusprice" table.
struct HourlybonuspriceConfig : Config {
    int Id = 0;
    // The price and time columns are text, so they must be parsed before any arithmetic or range
    // test. Comparing the strings directly gives text order, in which "10" comes before "9".
    std::string Price;
    std::string PriceArgu;
    std::string TimeMax;
    std::string TimeMin;

    template <class Self, class Visitor>
    static void VisitFields(Self& self, Visitor& visit) {
        visit("Id", self.Id);
        visit("Price", self.Price);
        visit("PriceArgu", self.PriceArgu);
        visit("TimeMax", self.TimeMax);
        visit("TimeMin", self.TimeMin);
    }
};

// One row of the "Hourlybonus" table.
struct HourlybonusConfig : Config {
    // All columns are ints here, unlike HourlybonuspriceConfig, which keeps its price and times as
    // text. The two tables have similar names but separate rows, lists and property names.
    int CostDiamond = 0;
    int Id = 0;
    int ProduceCount = 0;
    int RefreshInterval = 0;
    int SmallMagicFoodMaxCount = 0;

    template <class Self, class Visitor>
    static void VisitFields(Self& self, Visitor& visit) {
        visit("CostDiamond", self.CostDiamond);
        visit("Id", self.Id);
        visit("ProduceCount", self.ProduceCount);
        visit("RefreshInterval", self.RefreshInterval);
        visit("SmallMagicFoodMaxCount", self.SmallMagicFoodMaxCount);
    }
};

// One row of the "Boosts" table.
struct BoostsConfig : Config {
    int BuyCount = 0;
    // CanBuy and IsFreeinTutorial are ints rather than bools, so test them against 0 and do not
    // assume the table limits them to 0 and 1.
    int CanBuy = 0;
    int CostDiamond = 0;
    std::string Desc;
    int Duration = 0;
    int Id = 0;
    std::string Image;
    // Index is stored apart from Id, and neither is tied to the row's position in the list.
    // Sorting or filtering the list changes positions but leaves both values alone.
    int Index = 0;
    int InitAmount = 0;
    int IsFreeinTutorial = 0;
    std::string Name;
    int UnlockLevel = 0;

    template <class Self, class Visitor>
    static void VisitFields(Self& self, Visitor& visit) {
        visit("BuyCount", self.BuyCount);
        visit("CanBuy", self.CanBuy);
        visit("CostDiamond", self.CostDiamond);
        visit("Desc", self.Desc);
        visit("Duration", self.Duration);
        visit("Id", self.Id);
        visit("Image", self.Image);
        visit("Index", self.Index);
        visit("InitAmount", self.InitAmount);
        visit("IsFreeinTutorial", self.IsFreeinTutorial);
        visit("Name", self.Name);
        visit("UnlockLevel", self.UnlockLevel);
    }
};

// One row of the "Rounds" table.
struct RoundsConfig : Config {
    int Id = 0;
    // The region is carried as one unparsed string. Code that needs separate parts has to split it
    // and handle an empty value, which is the default.
    std::string LevelRegion;
    int MapId = 0;
    int UnlockFragmentCount = 0;
    int WorldId = 0;

    template <class Self, class Visitor>
    static void VisitFields(Self& self, Visitor& visit) {
        visit("Id", self.Id);
        visit("LevelRegion", self.LevelRegion);
        visit("MapId", self.MapId);
        visit("UnlockFragmentCount", self.UnlockFragmentCount);
        visit("WorldId", self.WorldId);
    }
};

// One row of the "Configad" table.
struct ConfigadConfig : Config {
    // The fields are declared and visited in the same order, which is not alphabetical here. A
    // visitor must therefore not rely on sorted keys, for example to run a binary search while
    // visiting.
    int AdSettingMaxCount = 0;
    int AdSettingLevel = 0;
    int AdsMinInterval = 0;
    int AdRewardLevel = 0;
    int ShowAds = 0;
    int ShowReward = 0;

    template <class Self, class Visitor>
    static void VisitFields(Self& self, Visitor& visit) {
        visit("AdSettingMaxCount", self.AdSettingMaxCount);
        visit("AdSettingLevel", self.AdSettingLevel);
        visit("AdsMinInterval", self.AdsMinInterval);
        visit("AdRewardLevel", self.AdRewardLevel);
        visit("ShowAds", self.ShowAds);
        visit("ShowReward", self.ShowReward);
    }
};

// One row of the "Tutorial" table.
struct TutorialConfig : Config {
    int Id = 0;
    // The length of Pos is not fixed by the type. Check the size before reading a component, since
    // a row without the column leaves the vector empty.
    std::vector<int> Pos;
    std::string Tips;

    template <class Self, class Visitor>
    static void VisitFields(Self& self, Visitor& visit) {
        visit("Id", self.Id);
        visit("Pos", self.Pos);
        visit("Tips", self.Tips);
    }
};

// One row of the "Configsettingads" table.
struct ConfigsettingadsConfig : Config {
    std::string Desc;
    int Id = 0;
    int PlaceId = 0;
    // ShowAfterNewBee and ShowInterval are both plain ints with no unit or range given by the
    // type, so keep any conversion at the place where they are used.
    int ShowAfterNewBee = 0;
    int ShowInterval = 0;

    template <class Self, class Visitor>
    static void VisitFields(Self& self, Visitor& visit) {
        visit("Desc", self.Desc);
        visit("Id", self.Id);
        visit("PlaceId", self.PlaceId);
        visit("ShowAfterNewBee", self.ShowAfterNewBee);
        visit("ShowInterval", self.ShowInterval);
    }
};

// One row of the "Task" table.
struct TaskConfig : Config {
    // Category is an int while Type is a string, so the two take different comparisons. An unset
    // Category reads as 0 and an unset Type reads as an empty string.
    int Category = 0;
    int Coin = 0;
    int Count = 0;
    std::string Desc;
    int Diamond = 0;
    int Guide = 0;
    std::string Hint;
    int Id = 0;
    std::string Name;
    int Point = 0;
    // Probability is a whole number, and the row sets no scale or total for it. Code that draws
    // from several rows has to sum or normalise the values itself and cope with a sum of 0.
    int Probability = 0;
    std::string TaskIcon;
    std::string Type;
    int Valid = 0;

    template <class Self, class Visitor>
    static void VisitFields(Self& self, Visitor& visit) {
        visit("Category", self.Category);
        visit("Coin", self.Coin);
        visit("Count", self.Count);
        visit("Desc", self.Desc);
        visit("Diamond", self.Diamond);
        visit("Guide", self.Guide);
        visit("Hint", self.Hint);
        visit("Id", self.Id);
        visit("Name", self.Name);
        visit("Point", self.Point);
        visit("Probability", self.Probability);
        visit("TaskIcon", self.TaskIcon);
        visit("Type", self.Type);
        visit("Valid", self.Valid);
    }
};

// One row of the "WeeklyRank" table.
struct WeeklyRankConfig : Config {
    // This row has seven int columns followed by seven float columns and no id, so rows can be
    // told apart only by their contents or position.
    int CoinExchangeScore = 0;
    int PlateExchangeScore = 0;
    int NiceExchangeScore = 0;
    int LevelRange = 0;
    int RealPlayerCount = 0;
    int RankGroupCount = 0;
    int TimeChangeInterval = 0;
    // The Min and Max values are stored as read, with no check that Min is at most Max. This
    // matters to standard helpers: std::clamp and std::uniform_real_distribution both require
    // ordered bounds.
    float ABotParamMin = 0.f;
    float ABotParamMax = 0.f;
    float BBotParamMin = 0.f;
    float BBotParamMax = 0.f;
    float ScoreUpOnDown = 0.f;
    float ParamMaxChangeOnTenth = 0.f;
    float ParamMaxChangeOnFirst = 0.f;

    // A visitor needs to treat the floats as floats. One that takes its value as a plain int by
    // value would still compile, but it would turn 0.5 into 0 without any error.
    template <class Self, class Visitor>
    static void VisitFields(Self& self, Visitor& visit) {
        visit("CoinExchangeScore", self.CoinExchangeScore);
        visit("PlateExchangeScore", self.PlateExchangeScore);
        visit("NiceExchangeScore", self.NiceExchangeScore);
        visit("LevelRange", self.LevelRange);
        visit("RealPlayerCount", self.RealPlayerCount);
        visit("RankGroupCount", self.RankGroupCount);
        visit("TimeChangeInterval", self.TimeChangeInterval);
        visit("ABotParamMin", self.ABotParamMin);
        visit("ABotParamMax", self.ABotParamMax);
        visit("BBotParamMin", self.BBotParamMin);
        visit("BBotParamMax", self.BBotParamMax);
        visit("ScoreUpOnDown", self.ScoreUpOnDown);
        visit("ParamMaxChangeOnTenth", self.ParamMaxChangeOnTenth);
        visit("ParamMaxChangeOnFirst", self.ParamMaxChangeOnFirst);
    }
};

// One row of the "WeeklyRankReward" table.
struct WeeklyRankRewardConfig : Config {
    // The range is one int, not a pair of ends, so a single row cannot say where its span begins
    // and finishes. The reward vectors again have independent lengths.
    int Range = 0;
    std::vector<int> RewardCountList;
    std::vector<int> RewardList;

    template <class Self, class Visitor>
    static void VisitFields(Self& self, Visitor& visit) {
        visit("Range", self.Range);
        visit("RewardCountList", self.RewardCountList);
        visit("RewardList", self.RewardList);
    }
};

// One row of the "Frenzypoint" table.
struct FrenzypointConfig : Config {
    int Id = 0;
    std::string Image;
    int RequirePoint = 0;
    // RewardCount and RewardType are strings here, where WeeklyRankRewardConfig has vectors of
    // ints. Code that grants rewards from both has to convert this form first and handle text that
    // does not parse.
    std::string RewardCount;
    std::string RewardType;

    template <class Self, class Visitor>
    static void VisitFields(Self& self, Visitor& visit) {
        visit("Id", self.Id);
        visit("Image", self.Image);
        visit("RequirePoint", self.RequirePoint);
        visit("RewardCount", self.RewardCount);
        visit("RewardType", self.RewardType);
    }
};

// One row of the "Newworldbonus" table.
struct NewworldbonusConfig : Config {
    // BonusAmount and BonusType are separate vectors, and the struct does not keep them the same
    // length. The row has no Id, so MapId and WorldId are the only scalar columns to look it up
    // by.
    std::vector<int> BonusAmount;
    std::vector<int> BonusType;
    int MapId = 0;
    int WorldId = 0;

    template <class Self, class Visitor>
    static void VisitFields(Self& self, Visitor& visit) {
        visit("BonusAmount", self.BonusAmount);
        visit("BonusType", self.BonusType);
        visit("MapId", self.MapId);
        visit("WorldId", self.WorldId);
    }
};

// One row of the "Taskbonus" table.
struct TaskbonusConfig : Config {
    // Average, Difference, Max and Min are stored side by side, and none is computed from the
    // others. Editing one leaves the rest as they were, so any relation between them must be kept
    // in the data.
    int Average = 0;
    int BoostId = 0;
    int Difference = 0;
    int Id = 0;
    std::string Image;
    int Max = 0;
    int Min = 0;
    int Probability = 0;

    template <class Self, class Visitor>
    static void VisitFields(Self& self, Visitor& visit) {
        visit("Average", self.Average);
        visit("BoostId", self.BoostId);
        visit("Difference", self.Difference);
        visit("Id", self.Id);
        visit("Image", self.Image);
        visit("Max", self.Max);
        visit("Min", self.Min);
        visit("Probability", self.Probability);
    }
};

// One row of the "Comboconfig" table.
struct ComboconfigConfig : Config {
    std::string Audio;
    int ComboCount = 0;
    int ComboSlider = 0;
    // Display is the one bool column among these rows; other flags, such as IsOpen and CanBuy, are
    // ints. A visitor that works through overloads therefore needs a bool& case as well, because a
    // bool does not bind to int&.
    bool Display = false;
    int GamePrefabEnum = 0;
    int Id = 0;
    int Score = 0;
    float Time = 0.f;

    template <class Self, class Visitor>
    static void VisitFields(Self& self, Visitor& visit) {
        visit("Audio", self.Audio);
        visit("ComboCount", self.ComboCount);
        visit("ComboSlider", self.ComboSlider);
        visit("Display", self.Display);
        visit("GamePrefabEnum", self.GamePrefabEnum);
        visit("Id", self.Id);
        visit("Score", self.Score);
        visit("Time", self.Time);
    }
};

// One row of the "Autocandyconfig" table.
struct AutocandyconfigConfig : Config {
    // The percentage is an int, so fractions cannot be stored. Integer division also drops the
    // remainder: 35 / 100 is 0, so multiply first or convert to a floating type.
    int AutoCandyPercent = 0;
    int Id = 0;
    int IsTimeout = 0;
    int LevelPassType = 0;

    template <class Self, class Visitor>
    static void VisitFields(Self& self, Visitor& visit) {
        visit("AutoCandyPercent", self.AutoCandyPercent);
        visit("Id", self.Id);
        visit("IsTimeout", self.IsTimeout);
        visit("LevelPassType", self.LevelPassType);
    }
};

// One row of the "Pushnotification" table.
struct PushnotificationConfig : Config {
    int Id = 0;
    std::string Text;
    // TimeInDay and TimeInSecond are independent ints. The row does not combine them or limit
    // their range, so the scheduling code has to do both.
    int TimeInDay = 0;
    int TimeInSecond = 0;
    std::string Type;

    template <class Self, class Visitor>
    static void VisitFields(Self& self, Visitor& visit) {
        visit("Id", self.Id);
        visit("Text", self.Text);
        visit("TimeInDay", self.TimeInDay);
        visit("TimeInSecond", self.TimeInSecond);
        visit("Type", self.Type);
    }
};

// One row of the "Pushnotification_new" table.
struct Pushnotification_newConfig : Config {
    // Each platform has a text list and a weight list, which are meant to be edited together
    // because the row does not check that their lengths agree. With 4 texts and 3 weights, a pick
    // by shared index has no weight for index 3.
    std::vector<std::string> AndroidTextList;
    std::vector<int> AndroidTextWeightList;
    std::vector<std::string> AppleTextList;
    std::vector<int> AppleTextWeightList;
    int Id = 0;
    int TimeInDay = 0;
    int TimeInSecond = 0;
    // Type is an int here and a string in PushnotificationConfig, so the two rows cannot stand in
    // for each other even though several other columns share their names.
    int Type = 0;

    template <class Self, class Visitor>
    static void VisitFields(Self& self, Visitor& visit) {
        visit("AndroidTextList", self.AndroidTextList);
        visit("AndroidTextWeightList", self.AndroidTextWeightList);
        visit("AppleTextList", self.AppleTextList);
        visit("AppleTextWeightList", self.AppleTextWeightList);
        visit("Id", self.Id);
        visit("TimeInDay", self.TimeInDay);
        visit("TimeInSecond", self.TimeInSecond);
        visit("Type", self.Type);
    }
};

// One row of the "Customer" table.
struct CustomerConfig : Config {
    int CustomerWalkSpeed = 0;
    int CutomerId = 0;
    // DecPatienceSpeed and PatientSteps are the float vectors in this header, so a visitor for
    // this row needs a std::vector<float> case besides int. Their lengths are independent and both
    // start empty.
    std::vector<float> DecPatienceSpeed;
    std::vector<float> PatientSteps;
    int ServingPatience = 0;

    template <class Self, class Visitor>
    static void VisitFields(Self& self, Visitor& visit) {
        visit("CustomerWalkSpeed", self.CustomerWalkSpeed);
        visit("CutomerId", self.CutomerId);
        visit("DecPatienceSpeed", self.DecPatienceSpeed);
        visit("PatientSteps", self.PatientSteps);
        visit("ServingPatience", self.ServingPatience);
    }
};

// One row of the "Returnbonus" table.
struct ReturnbonusConfig : Config {
    int Id = 0;
    int MinDays = 0;
    // As in FrenzypointConfig, the reward columns are text rather than int vectors. An empty
    // string is the default and should be handled before any parsing.
    std::string RewardCount;
    std::string RewardType;

    template <class Self, class Visitor>
    static void VisitFields(Self& self, Visitor& visit) {
        visit("Id", self.Id);
        visit("MinDays", self.MinDays);
        visit("RewardCount", self.RewardCount);
        visit("RewardType", self.RewardType);
    }
};

// One row of the "Achievement" table.
struct AchievementConfig : Config {
    std::string AchievementIcon;
    std::string Arg1;
    // CardId, DescArg1, DiamondRewards and Targets are four separate vectors. Nothing here makes
    // them equally long, so an index checked against Targets is not thereby valid for
    // DiamondRewards.
    std::vector<int> CardId;
    std::string Desc;
    std::vector<std::string> DescArg1;
    std::vector<int> DiamondRewards;
    int Id = 0;
    std::vector<int> Targets;
    std::string Title;
    int Type = 0;

    // Between them the fields need four visitor cases: int, std::string, std::vector<int> and
    // std::vector<std::string>. Leaving one out fails to compile where the template is
    // instantiated.
    template <class Self, class Visitor>
    static void VisitFields(Self& self, Visitor& visit) {
        visit("AchievementIcon", self.AchievementIcon);
        visit("Arg1", self.Arg1);
        visit("CardId", self.CardId);
        visit("Desc", self.Desc);
        visit("DescArg1", self.DescArg1);
        visit("DiamondRewards", self.DiamondRewards);
        visit("Id", self.Id);
        visit("Targets", self.Targets);
        visit("Title", self.Title);
        visit("Type", self.Type);
    }
};

// The game-wide tables: settings, rewards, boosts, store, rounds, event levels, bonuses, combos, customers.
// One list per table, none until loaded.
struct GameConfigGroup : ConfigGroup {
    // The optional separates two cases that an empty vector alone would merge: no value means the
    // table is not loaded, while a present but empty vector is a table with zero rows. Test the
    // optional before using * or ->, since both are undefined without a value.
    std::optional<std::vector<GlobalConfig>> GlobalConfigList;
    std::optional<std::vector<MembershipConfig>> MembershipConfigList;
    std::optional<std::vector<WeeklyranklevelConfig>> WeeklyranklevelConfigList;
    std::optional<std::vector<ShopConfig>> ShopConfigList;
    std::optional<std::vector<ChallengelevelConfig>> ChallengelevelConfigList;
    std::optional<std::vector<BundleConfig>> BundleConfigList;
    std::optional<std::vector<SpecialrestaurantlevelConfig>> SpecialrestaurantlevelConfigList;
    std::optional<std::vector<FestivalrestaurantlevelConfig>> FestivalrestaurantlevelConfigList;
    std::optional<std::vector<FestivalrewardConfig>> FestivalrewardConfigList;
    std::optional<std::vector<NewchefConfig>> NewchefConfigList;
    std::optional<std::vector<RecommendedlevelConfig>> RecommendedlevelConfigList;
    std::optional<std::vector<RewardsConfig>> RewardsConfigList;
    // Each list stores its rows by value. Pointers and references to rows, or iterators into the
    // list, become invalid when the list is reassigned, reset or reallocated, so look them up
    // again after a reload.
    std::optional<std::vector<DailybonusConfig>> DailybonusConfigList;
    std::optional<std::vector<HourlybonuspriceConfig>> HourlybonuspriceConfigList;
    std::optional<std::vector<HourlybonusConfig>> HourlybonusConfigList;
    std::optional<std::vector<BoostsConfig>> BoostsConfigList;
    std::optional<std::vector<RoundsConfig>> RoundsConfigList;
    std::optional<std::vector<ConfigadConfig>> ConfigadConfigList;
    std::optional<std::vector<TutorialConfig>> TutorialConfigList;
    std::optional<std::vector<ConfigsettingadsConfig>> ConfigsettingadsConfigList;
    std::optional<std::vector<TaskConfig>> TaskConfigList;
    // WeeklyRankConfigList and WeeklyranklevelConfigList differ in the case of one letter as well
    // as in their endings. They hold different row types, so a mix-up between them is usually
    // caught at compile time.
    std::optional<std::vector<WeeklyRankConfig>> WeeklyRankConfigList;
    std::optional<std::vector<WeeklyRankRewardConfig>> WeeklyRankRewardConfigList;
    std::optional<std::vector<FrenzypointConfig>> FrenzypointConfigList;
    std::optional<std::vector<NewworldbonusConfig>> NewworldbonusConfigList;
    std::optional<std::vector<TaskbonusConfig>> TaskbonusConfigList;
    std::optional<std::vector<ComboconfigConfig>> ComboconfigConfigList;
    std::optional<std::vector<AutocandyconfigConfig>> AutocandyconfigConfigList;
    std::optional<std::vector<PushnotificationConfig>> PushnotificationConfigList;
    // The declaration order here matches the call order in VisitTables. C++ does not require this,
    // but it makes a table missing from either place easy to spot.
    std::optional<std::vector<Pushnotification_newConfig>> Pushnotification_newConfigList;
    std::optional<std::vector<CustomerConfig>> CustomerConfigList;
    std::optional<std::vector<ReturnbonusConfig>> ReturnbonusConfigList;
    std::optional<std::vector<AchievementConfig>> AchievementConfigList;

    // The view points to a string literal, which lives for the whole program, so it can be kept or
    // passed around without copying. The text is separate from the struct name and does not follow
    // a rename.
    static constexpr std::string_view kClassName = "GameConfigGroup";
    // The two names choose the table, the parsed JSON supplies the rows, and the bool is paired
    // with an error string for details. Both names are views, so the caller's text must stay alive
    // during the call.
    bool ReadTable(std::string_view property_name, std::string_view property_type, engine::JsonValue json,
                   std::string& error) override;
    // This takes a pointer to a direct JSON value instead of a parsed one. It has no error
    // parameter, so the bool is the only result that its signature reports.
    bool ReadTableDirect(std::string_view property_name, std::string_view property_type,
                         engine::JsonDirectValue* json) override;
    // The method is const, so it sees the lists as const optionals and cannot fill in a missing
    // table while writing. Lists without a value have to be told apart from empty ones here too.
    void WriteTables(engine::JsonWriter& writer) const override;

    // Every list has a different type, so the visitor's call operator has to be a template or a
    // generic lambda. Inside it the row type is available from the list argument, which allows a
    // further call to that row's own VisitFields.
    template <class Self, class Visitor>
    static void VisitTables(Self& self, Visitor& visit) {
        // The arguments are the property name, the row type name and the list. The names follow
        // one pattern: table "Global" gives type "GlobalConfig" and property "GlobalConfigList".
        // Adding a table takes a row struct, an optional list and a line here.
        visit("GlobalConfigList", "GlobalConfig", self.GlobalConfigList);
        visit("MembershipConfigList", "MembershipConfig", self.MembershipConfigList);
        visit("WeeklyranklevelConfigList", "WeeklyranklevelConfig", self.WeeklyranklevelConfigList);
        visit("ShopConfigList", "ShopConfig", self.ShopConfigList);
        visit("ChallengelevelConfigList", "ChallengelevelConfig", self.ChallengelevelConfigList);
        visit("BundleConfigList", "BundleConfig", self.BundleConfigList);
        visit("SpecialrestaurantlevelConfigList", "SpecialrestaurantlevelConfig",
              self.SpecialrestaurantlevelConfigList);
        visit("FestivalrestaurantlevelConfigList", "FestivalrestaurantlevelConfig",
              self.FestivalrestaurantlevelConfigList);
        visit("FestivalrewardConfigList", "FestivalrewardConfig", self.FestivalrewardConfigList);
        visit("NewchefConfigList", "NewchefConfig", self.NewchefConfigList);
        visit("RecommendedlevelConfigList", "RecommendedlevelConfig", self.RecommendedlevelConfigList);
        visit("RewardsConfigList", "RewardsConfig", self.RewardsConfigList);
        visit("DailybonusConfigList", "DailybonusConfig", self.DailybonusConfigList);
        // This name and the next begin with the same text, "Hourlybonus". Compare the whole
        // property name, because a prefix test for "Hourlybonus" would accept both tables.
        visit("HourlybonuspriceConfigList", "HourlybonuspriceConfig", self.HourlybonuspriceConfigList);
        visit("HourlybonusConfigList", "HourlybonusConfig", self.HourlybonusConfigList);
        visit("BoostsConfigList", "BoostsConfig", self.BoostsConfigList);
        visit("RoundsConfigList", "RoundsConfig", self.RoundsConfigList);
        visit("ConfigadConfigList", "ConfigadConfig", self.ConfigadConfigList);
        visit("TutorialConfigList", "TutorialConfig", self.TutorialConfigList);
        visit("ConfigsettingadsConfigList", "ConfigsettingadsConfig", self.ConfigsettingadsConfigList);
        visit("TaskConfigList", "TaskConfig", self.TaskConfigList);
        visit("WeeklyRankConfigList", "WeeklyRankConfig", self.WeeklyRankConfigList);
        visit("WeeklyRankRewardConfigList", "WeeklyRankRewardConfig", self.WeeklyRankRewardConfigList);
        visit("FrenzypointConfigList", "FrenzypointConfig", self.FrenzypointConfigList);
        visit("NewworldbonusConfigList", "NewworldbonusConfig", self.NewworldbonusConfigList);
        visit("TaskbonusConfigList", "TaskbonusConfig", self.TaskbonusConfigList);
        // The pattern holds even where the table name already ends in "config": "Comboconfig"
        // still gains "Config" and then "List". Shortening the doubled part would break the match
        // between table, type and property.
        visit("ComboconfigConfigList", "ComboconfigConfig", self.ComboconfigConfigList);
        visit("AutocandyconfigConfigList", "AutocandyconfigConfig", self.AutocandyconfigConfigList);
        visit("PushnotificationConfigList", "PushnotificationConfig", self.PushnotificationConfigList);
        // The underscore and lowercase "new" belong to both strings. This entry and
        // "PushnotificationConfigList" are separate tables, so either one can be loaded while the
        // other has no value.
        visit("Pushnotification_newConfigList", "Pushnotification_newConfig",
              self.Pushnotification_newConfigList);
        visit("CustomerConfigList", "CustomerConfig", self.CustomerConfigList);
        visit("ReturnbonusConfigList", "ReturnbonusConfig", self.ReturnbonusConfigList);
        // The strings are not checked against the list passed beside them. A line copied from
        // another table with only the member changed would compile and present this list under the
        // wrong name, so check all three arguments when adding one.
        visit("AchievementConfigList", "AchievementConfig", self.AchievementConfigList);
    }
};

}  // namespace vexa
