/*
 * Describes the activity tables as data: a row struct per table, then one group that holds an
 * optional list of rows for each. The structs have no logic beyond naming their columns to a
 * visitor, so the rules for opening, rewarding or selling an activity belong to the code that uses
 * the rows. Control enters through the group's read and write overrides, while VisitTables pairs
 * names with lists and VisitFields pairs names with members. Many rows look alike but share no
 * base beyond Config, and the same idea may be an int in one row and a list in another.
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

// One row of the "StarterPackActivity" table.
struct StarterPackActivityConfig : Config {
    int CompletedTimesLimit = 0;
    // Unsigned 64-bit, like OpenInterval below, so values beyond the 32-bit range fit. Subtracting
    // a larger value wraps instead of going negative: 5 - 7 gives 18446744073709551614. Compare
    // before subtracting.
    std::uint64_t Duration = 0;
    int Id = 0;
    std::uint64_t OpenInterval = 0;
    // A list in this row, while OfferOnePlusOneActivityConfig has a single int under the same
    // name. It starts empty, so check the size before taking the first entry.
    std::vector<int> ShopConfigID;
    int UnlockLevel = 0;

    // Self is deduced as const or mutable from the argument, so the same lines can fill a row or
    // read it out. The visitor is taken by reference and may carry state from one field to the
    // next. To compile against this row it must accept int, std::uint64_t and std::vector<int>.
    template <class Self, class Visitor>
    static void VisitFields(Self& self, Visitor& visit) {
        visit("CompletedTimesLimit", self.CompletedTimesLimit);
        visit("Duration", self.Duration);
        visit("Id", self.Id);
        visit("OpenInterval", self.OpenInterval);
        visit("ShopConfigID", self.ShopConfigID);
        visit("UnlockLevel", self.UnlockLevel);
    }
};

// One row of the "FoodRushActivity" table.
struct FoodRushActivityConfig : Config {
    std::uint64_t Duration = 0;
    int Id = 0;
    std::uint64_t OpenInterval = 0;
    // Nothing here ties its length to that of RewardList, so code that pairs the two by index has
    // to check both sizes. With 3 counts and 2 rewards, index 2 exists in this list alone.
    std::vector<int> RewardCountList;
    std::vector<int> RewardList;
    int ServeCustomer = 0;
    int UnlockLevel = 0;
    // Plain ints with no range check in the struct. An untouched row has an empty list, and the
    // reader of the row must decide what that means.
    std::vector<int> WeeklyOpenDayList;

    template <class Self, class Visitor>
    static void VisitFields(Self& self, Visitor& visit) {
        visit("Duration", self.Duration);
        visit("Id", self.Id);
        visit("OpenInterval", self.OpenInterval);
        visit("RewardCountList", self.RewardCountList);
        visit("RewardList", self.RewardList);
        visit("ServeCustomer", self.ServeCustomer);
        visit("UnlockLevel", self.UnlockLevel);
        visit("WeeklyOpenDayList", self.WeeklyOpenDayList);
    }
};

// One row of the "PiggyBankActivity_CN" table.
struct PiggyBankActivity_CNConfig : Config {
    // Optional, so a row without a value can be told apart from one that holds a pair of zeros.
    // Test it before dereferencing, because reading through an empty optional is undefined
    // behaviour.
    std::optional<IntV2> DropDiamond;
    std::uint64_t Duration = 0;
    int Id = 0;
    std::uint64_t OpenInterval = 0;
    int PriceOff = 0;
    int RewardBegan = 0;
    int RewardEnd = 0;
    int RewardFull = 0;
    int ShopConfigID = 0;
    int UnlockLevel = 0;

    // Same columns in the same order as PiggyBankActivityConfig further down. The two types are
    // still unrelated apart from Config, so a function written for one will not accept the other,
    // and a column added to one has to be added to the other by hand if both need it.
    template <class Self, class Visitor>
    static void VisitFields(Self& self, Visitor& visit) {
        visit("DropDiamond", self.DropDiamond);
        visit("Duration", self.Duration);
        visit("Id", self.Id);
        visit("OpenInterval", self.OpenInterval);
        visit("PriceOff", self.PriceOff);
        visit("RewardBegan", self.RewardBegan);
        visit("RewardEnd", self.RewardEnd);
        visit("RewardFull", self.RewardFull);
        visit("ShopConfigID", self.ShopConfigID);
        visit("UnlockLevel", self.UnlockLevel);
    }
};

// One row of the "JuniorFundActivity" table.
struct JuniorFundActivityConfig : Config {
    // This row has a Duration but no OpenInterval, so a template written over several activity
    // rows cannot count on finding both.
    std::uint64_t Duration = 0;
    int Id = 0;
    std::vector<int> RewardCountList;
    std::vector<int> RewardList;
    int UnlockLevel = 0;

    template <class Self, class Visitor>
    static void VisitFields(Self& self, Visitor& visit) {
        visit("Duration", self.Duration);
        visit("Id", self.Id);
        visit("RewardCountList", self.RewardCountList);
        visit("RewardList", self.RewardList);
        visit("UnlockLevel", self.UnlockLevel);
    }
};

// One row of the "PiggyBankActivity" table.
struct PiggyBankActivityConfig : Config {
    // The visitor receives the optional itself rather than the IntV2 inside, so it has to handle
    // the empty state when writing and engage the optional when reading.
    std::optional<IntV2> DropDiamond;
    std::uint64_t Duration = 0;
    int Id = 0;
    std::uint64_t OpenInterval = 0;
    int PriceOff = 0;
    int RewardBegan = 0;
    int RewardEnd = 0;
    int RewardFull = 0;
    int ShopConfigID = 0;
    int UnlockLevel = 0;

    template <class Self, class Visitor>
    static void VisitFields(Self& self, Visitor& visit) {
        visit("DropDiamond", self.DropDiamond);
        visit("Duration", self.Duration);
        visit("Id", self.Id);
        visit("OpenInterval", self.OpenInterval);
        visit("PriceOff", self.PriceOff);
        visit("RewardBegan", self.RewardBegan);
        visit("RewardEnd", self.RewardEnd);
        visit("RewardFull", self.RewardFull);
        visit("ShopConfigID", self.ShopConfigID);
        visit("UnlockLevel", self.UnlockLevel);
    }
};

// One row of the "OfferOnePlusOneActivity" table.
struct OfferOnePlusOneActivityConfig : Config {
    // Zero is also what an untouched row holds, so this field cannot show whether a 0 came from
    // the table or was never set. DropDiamond avoids that in the piggy bank rows by being
    // optional.
    int CompletedTimesLimit = 0;
    std::uint64_t Duration = 0;
    int Id = 0;
    std::uint64_t OpenInterval = 0;
    // One id, not a list as in StarterPackActivityConfig; code shared between the two rows needs a
    // separate path for each form.
    int ShopConfigID = 0;
    int UnlockLevel = 0;

    template <class Self, class Visitor>
    static void VisitFields(Self& self, Visitor& visit) {
        visit("CompletedTimesLimit", self.CompletedTimesLimit);
        visit("Duration", self.Duration);
        visit("Id", self.Id);
        visit("OpenInterval", self.OpenInterval);
        visit("ShopConfigID", self.ShopConfigID);
        visit("UnlockLevel", self.UnlockLevel);
    }
};

// One row of the "SweetCakeActivity" table.
struct SweetCakeActivityConfig : Config {
    std::uint64_t Duration = 0;
    int Id = 0;
    std::uint64_t OpenInterval = 0;
    std::vector<int> RewardCountList;
    std::vector<int> RewardList;
    int ServeCustomer = 0;
    int UnlockLevel = 0;
    std::vector<int> WeeklyOpenDayList;

    // Lists the same eight columns as FoodRushActivityConfig. The match is by convention alone:
    // the compiler will not notice if one of the rows gains or loses a column.
    template <class Self, class Visitor>
    static void VisitFields(Self& self, Visitor& visit) {
        visit("Duration", self.Duration);
        visit("Id", self.Id);
        visit("OpenInterval", self.OpenInterval);
        visit("RewardCountList", self.RewardCountList);
        visit("RewardList", self.RewardList);
        visit("ServeCustomer", self.ServeCustomer);
        visit("UnlockLevel", self.UnlockLevel);
        visit("WeeklyOpenDayList", self.WeeklyOpenDayList);
    }
};

// One row of the "PuppyHouseActivity" table.
struct PuppyHouseActivityConfig : Config {
    std::uint64_t Duration = 0;
    int Id = 0;
    std::uint64_t OpenInterval = 0;
    std::vector<int> RewardCountList;
    std::vector<int> RewardList;
    int UnlockLevel = 0;
    std::vector<int> WeeklyOpenDayList;
    // Spelled with a lower-case i, as in MagicHatActivityConfig, whereas MagicGiftActivityConfig
    // has WInCount. Templates that name the member directly will not compile for both spellings.
    int WinCount = 0;

    template <class Self, class Visitor>
    static void VisitFields(Self& self, Visitor& visit) {
        visit("Duration", self.Duration);
        visit("Id", self.Id);
        visit("OpenInterval", self.OpenInterval);
        visit("RewardCountList", self.RewardCountList);
        visit("RewardList", self.RewardList);
        visit("UnlockLevel", self.UnlockLevel);
        visit("WeeklyOpenDayList", self.WeeklyOpenDayList);
        visit("WinCount", self.WinCount);
    }
};

// One row of the "BattlePassActivity" table.
struct BattlePassActivityConfig : Config {
    int AddExp = 0;
    // Second pair of reward lists beside RewardCountList and RewardList. All four are separate
    // vectors whose lengths are not tied together here, so an index that is valid in one may be
    // out of range in another.
    std::vector<int> BetterRewardCountList;
    std::vector<int> BetterRewardList;
    std::uint64_t Duration = 0;
    int Experience = 0;
    int Id = 0;
    std::uint64_t OpenInterval = 0;
    std::vector<int> PopupLevelList;
    std::vector<int> RewardCountList;
    std::vector<int> RewardList;
    // A list here, while SpecialBattlePassActivityConfig and FestivalBattlePassActivityConfig keep
    // a single int named ShopConfigID1.
    std::vector<int> ShopConfigID;
    int UnlockLevel = 0;

    template <class Self, class Visitor>
    static void VisitFields(Self& self, Visitor& visit) {
        visit("AddExp", self.AddExp);
        visit("BetterRewardCountList", self.BetterRewardCountList);
        visit("BetterRewardList", self.BetterRewardList);
        visit("Duration", self.Duration);
        visit("Experience", self.Experience);
        visit("Id", self.Id);
        visit("OpenInterval", self.OpenInterval);
        visit("PopupLevelList", self.PopupLevelList);
        visit("RewardCountList", self.RewardCountList);
        visit("RewardList", self.RewardList);
        visit("ShopConfigID", self.ShopConfigID);
        visit("UnlockLevel", self.UnlockLevel);
    }
};

// One row of the "GiftCarActivity" table.
struct GiftCarActivityConfig : Config {
    std::uint64_t Duration = 0;
    int FreeParentId = 0;
    int Id = 0;
    // The lower-case name is repeated exactly in the key passed to the visitor. A case-sensitive
    // lookup for "Loop" would not match it.
    int loop = 0;
    std::uint64_t OpenInterval = 0;
    // A list of lists, where the inner lists may differ in length. For {{1, 2}, {5}} the outer
    // size is 2 and the inner sizes are 2 and 1, so [1][1] is out of range. Check both levels,
    // here and in RewardList.
    std::vector<std::vector<int>> RewardCountList;
    std::vector<std::vector<int>> RewardList;
    int ShopConfigID = 0;
    int UnlockLevel = 0;
    std::vector<int> WeeklyOpenDayList;

    // Besides the flat types, the visitor must accept std::vector<std::vector<int>>; one that
    // handles only flat lists will not compile against this row.
    template <class Self, class Visitor>
    static void VisitFields(Self& self, Visitor& visit) {
        visit("Duration", self.Duration);
        visit("FreeParentId", self.FreeParentId);
        visit("Id", self.Id);
        visit("loop", self.loop);
        visit("OpenInterval", self.OpenInterval);
        visit("RewardCountList", self.RewardCountList);
        visit("RewardList", self.RewardList);
        visit("ShopConfigID", self.ShopConfigID);
        visit("UnlockLevel", self.UnlockLevel);
        visit("WeeklyOpenDayList", self.WeeklyOpenDayList);
    }
};

// One row of the "GiftCarActivity_CN" table.
struct GiftCarActivity_CNConfig : Config {
    std::uint64_t Duration = 0;
    int FreeParentId = 0;
    int Id = 0;
    int loop = 0;
    std::uint64_t OpenInterval = 0;
    std::vector<std::vector<int>> RewardCountList;
    std::vector<std::vector<int>> RewardList;
    int ShopConfigID = 0;
    int UnlockLevel = 0;
    std::vector<int> WeeklyOpenDayList;

    // Repeats the ten columns of GiftCarActivityConfig, nested reward lists included. Being a
    // distinct type, it gets its own list in the group, and rows of the two tables cannot be mixed
    // in one vector.
    template <class Self, class Visitor>
    static void VisitFields(Self& self, Visitor& visit) {
        visit("Duration", self.Duration);
        visit("FreeParentId", self.FreeParentId);
        visit("Id", self.Id);
        visit("loop", self.loop);
        visit("OpenInterval", self.OpenInterval);
        visit("RewardCountList", self.RewardCountList);
        visit("RewardList", self.RewardList);
        visit("ShopConfigID", self.ShopConfigID);
        visit("UnlockLevel", self.UnlockLevel);
        visit("WeeklyOpenDayList", self.WeeklyOpenDayList);
    }
};

// One row of the "MagicHatActivity" table.
struct MagicHatActivityConfig : Config {
    int Id = 0;
    std::uint64_t OpenDuration = 0;
    // Separate from OpenTypeList, with no check that the two have equal length. This row has no
    // OpenInterval and no UnlockLevel, so code that expects those fields in an activity row cannot
    // be used on it.
    std::vector<int> OpenParamList;
    std::vector<int> OpenTypeList;
    // No RewardCountList goes with it in this row, unlike FoodRushActivityConfig, so a helper that
    // expects both lists does not fit.
    std::vector<int> RewardList;
    std::vector<int> WeeklyOpenDayList;
    int WinCount = 0;

    template <class Self, class Visitor>
    static void VisitFields(Self& self, Visitor& visit) {
        visit("Id", self.Id);
        visit("OpenDuration", self.OpenDuration);
        visit("OpenParamList", self.OpenParamList);
        visit("OpenTypeList", self.OpenTypeList);
        visit("RewardList", self.RewardList);
        visit("WeeklyOpenDayList", self.WeeklyOpenDayList);
        visit("WinCount", self.WinCount);
    }
};

// One row of the "TimePackActivity" table.
struct TimePackActivityConfig : Config {
    int Id = 0;
    // Lower case in both the member and its key; keep the two in step when renaming, because the
    // compiler does not compare the string with the member.
    int money = 0;
    std::uint64_t OpenDuration = 0;
    // Has the same type as in MagicHatActivityConfig, and the same neighbours, OpenDuration and
    // OpenTypeList. Code that uses just these three members can be a template over both rows.
    std::vector<int> OpenParamList;
    std::vector<int> OpenTypeList;
    int ShopConfigID = 0;

    template <class Self, class Visitor>
    static void VisitFields(Self& self, Visitor& visit) {
        visit("Id", self.Id);
        visit("money", self.money);
        visit("OpenDuration", self.OpenDuration);
        visit("OpenParamList", self.OpenParamList);
        visit("OpenTypeList", self.OpenTypeList);
        visit("ShopConfigID", self.ShopConfigID);
    }
};

// One row of the "MagicGiftActivity" table.
struct MagicGiftActivityConfig : Config {
    int DiamondCount = 0;
    int Id = 0;
    std::uint64_t OpenDuration = 0;
    std::uint64_t OpenInterval = 0;
    int ShopConfigID = 0;
    int UnlockLevel = 0;
    std::vector<int> WeeklyOpenDayList;
    int WInCount = 0;

    template <class Self, class Visitor>
    static void VisitFields(Self& self, Visitor& visit) {
        visit("DiamondCount", self.DiamondCount);
        visit("Id", self.Id);
        visit("OpenDuration", self.OpenDuration);
        visit("OpenInterval", self.OpenInterval);
        visit("ShopConfigID", self.ShopConfigID);
        visit("UnlockLevel", self.UnlockLevel);
        visit("WeeklyOpenDayList", self.WeeklyOpenDayList);
        visit("WInCount", self.WInCount);
    }
};

// One row of the "SpecialRestaurantActivity" table.
struct SpecialRestaurantActivityConfig : Config {
    int Id = 0;
    std::uint64_t OpenDuration = 0;
    std::uint64_t OpenInterval = 0;
    int UnlockLevel = 0;

    // The span is called OpenDuration here, not Duration as in the earlier rows such as
    // StarterPackActivityConfig. FestivalRestaurantActivityConfig has the same four columns.
    template <class Self, class Visitor>
    static void VisitFields(Self& self, Visitor& visit) {
        visit("Id", self.Id);
        visit("OpenDuration", self.OpenDuration);
        visit("OpenInterval", self.OpenInterval);
        visit("UnlockLevel", self.UnlockLevel);
    }
};

// One row of the "SpecialPackActivity" table.
struct SpecialPackActivityConfig : Config {
    int Id = 0;
    // Plain int with no check against any map in this struct. Zero is the value of an untouched
    // row, so it does not prove that the table supplied a 0.
    int MapId = 0;
    std::uint64_t OpenDuration = 0;
    std::uint64_t OpenInterval = 0;
    int ShopConfigID = 0;

    // Same five columns as FestivalPackActivityConfig; there is no UnlockLevel to visit in either.
    template <class Self, class Visitor>
    static void VisitFields(Self& self, Visitor& visit) {
        visit("Id", self.Id);
        visit("MapId", self.MapId);
        visit("OpenDuration", self.OpenDuration);
        visit("OpenInterval", self.OpenInterval);
        visit("ShopConfigID", self.ShopConfigID);
    }
};

// One row of the "SpecialBattlePassActivity" table.
struct SpecialBattlePassActivityConfig : Config {
    std::vector<int> BetterRewardCountList;
    std::vector<int> BetterRewardList;
    int Experience = 0;
    int Id = 0;
    int MapId = 0;
    std::vector<int> PopupLevelList;
    std::vector<int> RewardCountList;
    std::vector<int> RewardList;
    // The trailing 1 is part of the key, so this is a different column from ShopConfigID, and a
    // lookup by that shorter name does not find it.
    int ShopConfigID1 = 0;

    // No Duration, OpenDuration or OpenInterval is listed, so code that needs a time span for this
    // activity has to take it from somewhere other than this row.
    template <class Self, class Visitor>
    static void VisitFields(Self& self, Visitor& visit) {
        visit("BetterRewardCountList", self.BetterRewardCountList);
        visit("BetterRewardList", self.BetterRewardList);
        visit("Experience", self.Experience);
        visit("Id", self.Id);
        visit("MapId", self.MapId);
        visit("PopupLevelList", self.PopupLevelList);
        visit("RewardCountList", self.RewardCountList);
        visit("RewardList", self.RewardList);
        visit("ShopConfigID1", self.ShopConfigID1);
    }
};

// One row of the "FestivalRestaurantActivity" table.
struct FestivalRestaurantActivityConfig : Config {
    int Id = 0;
    std::uint64_t OpenDuration = 0;
    std::uint64_t OpenInterval = 0;
    int UnlockLevel = 0;

    // Kept apart from SpecialRestaurantActivityConfig although the columns agree, which lets
    // either table change its columns without touching the other.
    template <class Self, class Visitor>
    static void VisitFields(Self& self, Visitor& visit) {
        visit("Id", self.Id);
        visit("OpenDuration", self.OpenDuration);
        visit("OpenInterval", self.OpenInterval);
        visit("UnlockLevel", self.UnlockLevel);
    }
};

// One row of the "FestivalPackActivity" table.
struct FestivalPackActivityConfig : Config {
    int Id = 0;
    int MapId = 0;
    std::uint64_t OpenDuration = 0;
    // Unsigned, as is OpenDuration. Adding the two stays in 64 bits, but assigning the result to
    // an int can lose the upper part.
    std::uint64_t OpenInterval = 0;
    int ShopConfigID = 0;

    template <class Self, class Visitor>
    static void VisitFields(Self& self, Visitor& visit) {
        visit("Id", self.Id);
        visit("MapId", self.MapId);
        visit("OpenDuration", self.OpenDuration);
        visit("OpenInterval", self.OpenInterval);
        visit("ShopConfigID", self.ShopConfigID);
    }
};

// One row of the "FestivalBattlePassActivity" table.
struct FestivalBattlePassActivityConfig : Config {
    std::vector<int> BetterRewardCountList;
    std::vector<int> BetterRewardList;
    int Experience = 0;
    int Id = 0;
    int MapId = 0;
    std::vector<int> PopupLevelList;
    // The one column that SpecialBattlePassActivityConfig does not have; the other nine agree in
    // name and type. A template over both rows must leave this member out or treat it separately.
    int ProgressId = 0;
    std::vector<int> RewardCountList;
    std::vector<int> RewardList;
    int ShopConfigID1 = 0;

    // Fields are visited in name order, ignoring case, as in the other rows. A visitor that writes
    // as it goes will produce its output in this order, so moving a line changes that output.
    template <class Self, class Visitor>
    static void VisitFields(Self& self, Visitor& visit) {
        visit("BetterRewardCountList", self.BetterRewardCountList);
        visit("BetterRewardList", self.BetterRewardList);
        visit("Experience", self.Experience);
        visit("Id", self.Id);
        visit("MapId", self.MapId);
        visit("PopupLevelList", self.PopupLevelList);
        visit("ProgressId", self.ProgressId);
        visit("RewardCountList", self.RewardCountList);
        visit("RewardList", self.RewardList);
        visit("ShopConfigID1", self.ShopConfigID1);
    }
};

// One row of the "WeeklyRankActivity" table.
struct WeeklyRankActivityConfig : Config {
    int Id = 0;
    std::uint64_t OpenDuration = 0;
    std::uint64_t OpenInterval = 0;
    // Paired with RewardList by name only. Both start empty, and either can be filled without the
    // other, so compare the sizes before using one index for both.
    std::vector<int> RewardCountList;
    std::vector<int> RewardList;
    int UnlockLevel = 0;
    std::vector<int> WeeklyOpenDayList;

    template <class Self, class Visitor>
    static void VisitFields(Self& self, Visitor& visit) {
        visit("Id", self.Id);
        visit("OpenDuration", self.OpenDuration);
        visit("OpenInterval", self.OpenInterval);
        visit("RewardCountList", self.RewardCountList);
        visit("RewardList", self.RewardList);
        visit("UnlockLevel", self.UnlockLevel);
        visit("WeeklyOpenDayList", self.WeeklyOpenDayList);
    }
};

// One table per kind of time-limited activity. One list per table, none until loaded.
struct InneractivityConfigGroup : ConfigGroup {
    // Rows are stored by value inside the optional's vector. Replacing or growing the list
    // destroys or moves them, so do not keep a pointer or reference to a row across a reload. An
    // empty optional also differs from a list with no rows, which is why callers should test it
    // first.
    std::optional<std::vector<StarterPackActivityConfig>> StarterPackActivityConfigList;
    std::optional<std::vector<FoodRushActivityConfig>> FoodRushActivityConfigList;
    // Held separately from PiggyBankActivityConfigList; the group does not merge the two or choose
    // between them, so the caller picks the list it needs.
    std::optional<std::vector<PiggyBankActivity_CNConfig>> PiggyBankActivity_CNConfigList;
    std::optional<std::vector<JuniorFundActivityConfig>> JuniorFundActivityConfigList;
    std::optional<std::vector<PiggyBankActivityConfig>> PiggyBankActivityConfigList;
    std::optional<std::vector<OfferOnePlusOneActivityConfig>> OfferOnePlusOneActivityConfigList;
    std::optional<std::vector<SweetCakeActivityConfig>> SweetCakeActivityConfigList;
    std::optional<std::vector<PuppyHouseActivityConfig>> PuppyHouseActivityConfigList;
    std::optional<std::vector<BattlePassActivityConfig>> BattlePassActivityConfigList;
    std::optional<std::vector<GiftCarActivityConfig>> GiftCarActivityConfigList;
    std::optional<std::vector<GiftCarActivity_CNConfig>> GiftCarActivity_CNConfigList;
    std::optional<std::vector<MagicHatActivityConfig>> MagicHatActivityConfigList;
    std::optional<std::vector<TimePackActivityConfig>> TimePackActivityConfigList;
    std::optional<std::vector<MagicGiftActivityConfig>> MagicGiftActivityConfigList;
    std::optional<std::vector<SpecialRestaurantActivityConfig>> SpecialRestaurantActivityConfigList;
    std::optional<std::vector<SpecialPackActivityConfig>> SpecialPackActivityConfigList;
    std::optional<std::vector<SpecialBattlePassActivityConfig>> SpecialBattlePassActivityConfigList;
    std::optional<std::vector<FestivalRestaurantActivityConfig>> FestivalRestaurantActivityConfigList;
    std::optional<std::vector<FestivalPackActivityConfig>> FestivalPackActivityConfigList;
    std::optional<std::vector<FestivalBattlePassActivityConfig>> FestivalBattlePassActivityConfigList;
    std::optional<std::vector<WeeklyRankActivityConfig>> WeeklyRankActivityConfigList;

    // A compile-time constant that can be read without creating a group. It views a string
    // literal, so it stays valid for the whole run.
    static constexpr std::string_view kClassName = "InneractivityConfigGroup";
    // The name and type arguments correspond to the string pairs in VisitTables. For the food rush
    // table these are "FoodRushActivityConfigList" and "FoodRushActivityConfig". The error string
    // is the caller's own, passed by reference.
    bool ReadTable(std::string_view property_name, std::string_view property_type, engine::JsonValue json,
                   std::string& error) override;
    bool ReadTableDirect(std::string_view property_name, std::string_view property_type,
                         engine::JsonDirectValue* json) override;
    // Const, so a visitor started from here with *this sees the optional lists as const and can
    // read them but not fill them.
    void WriteTables(engine::JsonWriter& writer) const override;

    // A new table needs three things: a row struct, an optional list in the group and a line here.
    // Without the line the list never reaches a visitor. The property name is the row type name
    // with "List" added, so StarterPackActivityConfig gives StarterPackActivityConfigList. The
    // strings are not checked against the member, so a copied line with an old name still
    // compiles.
    template <class Self, class Visitor>
    static void VisitTables(Self& self, Visitor& visit) {
        visit("StarterPackActivityConfigList", "StarterPackActivityConfig",
              self.StarterPackActivityConfigList);
        visit("FoodRushActivityConfigList", "FoodRushActivityConfig", self.FoodRushActivityConfigList);
        visit("PiggyBankActivity_CNConfigList", "PiggyBankActivity_CNConfig",
              self.PiggyBankActivity_CNConfigList);
        visit("JuniorFundActivityConfigList", "JuniorFundActivityConfig", self.JuniorFundActivityConfigList);
        visit("PiggyBankActivityConfigList", "PiggyBankActivityConfig", self.PiggyBankActivityConfigList);
        visit("OfferOnePlusOneActivityConfigList", "OfferOnePlusOneActivityConfig",
              self.OfferOnePlusOneActivityConfigList);
        visit("SweetCakeActivityConfigList", "SweetCakeActivityConfig", self.SweetCakeActivityConfigList);
        visit("PuppyHouseActivityConfigList", "PuppyHouseActivityConfig", self.PuppyHouseActivityConfigList);
        visit("BattlePassActivityConfigList", "BattlePassActivityConfig", self.BattlePassActivityConfigList);
        visit("GiftCarActivityConfigList", "GiftCarActivityConfig", self.GiftCarActivityConfigList);
        // The underscore and suffix belong to both strings. Dropping them would give this list the
        // same names as the GiftCarActivityConfigList line above, and a lookup by name could no
        // longer tell the two apart.
        visit("GiftCarActivity_CNConfigList", "GiftCarActivity_CNConfig", self.GiftCarActivity_CNConfigList);
        visit("MagicHatActivityConfigList", "MagicHatActivityConfig", self.MagicHatActivityConfigList);
        visit("TimePackActivityConfigList", "TimePackActivityConfig", self.TimePackActivityConfigList);
        visit("MagicGiftActivityConfigList", "MagicGiftActivityConfig", self.MagicGiftActivityConfigList);
        visit("SpecialRestaurantActivityConfigList", "SpecialRestaurantActivityConfig",
              self.SpecialRestaurantActivityConfigList);
        visit("SpecialPackActivityConfigList", "SpecialPackActivityConfig",
              self.SpecialPackActivityConfigList);
        visit("SpecialBattlePassActivityConfigList", "SpecialBattlePassActivityConfig",
              self.SpecialBattlePassActivityConfigList);
        visit("FestivalRestaurantActivityConfigList", "FestivalRestaurantActivityConfig",
              self.FestivalRestaurantActivityConfigList);
        visit("FestivalPackActivityConfigList", "FestivalPackActivityConfig",
              self.FestivalPackActivityConfigList);
        visit("FestivalBattlePassActivityConfigList", "FestivalBattlePassActivityConfig",
              self.FestivalBattlePassActivityConfigList);
        // Tables are visited in the order they are declared above, ending here. The visitor is
        // called for unloaded tables too, so it has to cope with an empty optional.
        visit("WeeklyRankActivityConfigList", "WeeklyRankActivityConfig", self.WeeklyRankActivityConfigList);
    }
};

}  // namespace vexa
