/*
 * Describes the rows of six advertising tables and the group that holds them. Each row type lists
 * its columns in VisitFields, pairing a text name with the member that takes the value. The group
 * does the same one level up: VisitTables pairs each list with its property name and its row type
 * name, the same two texts that ReadTable and ReadTableDirect take as arguments. A new table needs
 * a row type, an optional list and an entry in VisitTables.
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

// One row of the "RewardVideo" table.
struct RewardVideoConfig : Config {
    std::string GroupId;
    // Numbers start at 0 and texts and lists start empty, so a column that is never filled cannot
    // be told from one that holds 0 or nothing.
    int Id = 0;
    int Interval = 0;
    int MaxCount = 0;
    std::string Placement;
    std::vector<int> RewardCountList;
    std::vector<int> RewardList;
    std::vector<int> RewardWeightList;
    int UnlockLevel = 0;

    // Static and templated on Self, so one column list works for const rows and for rows being
    // filled. A member left out here is not offered to the visitor and keeps its initial value.
    template <class Self, class Visitor>
    static void VisitFields(Self& self, Visitor& visit) {
        visit("GroupId", self.GroupId);
        visit("Id", self.Id);
        visit("Interval", self.Interval);
        visit("MaxCount", self.MaxCount);
        visit("Placement", self.Placement);
        visit("RewardCountList", self.RewardCountList);
        visit("RewardList", self.RewardList);
        visit("RewardWeightList", self.RewardWeightList);
        visit("UnlockLevel", self.UnlockLevel);
    }
};

// One row of the "Interstitial" table.
struct InterstitialConfig : Config {
    std::string GroupId;
    int Id = 0;
    int Interval = 0;
    int MaxCount = 0;
    std::string Placement;
    // This list takes the place of the three reward lists of the reward video row; the remaining
    // columns are the same.
    std::vector<int> TriggerLevelList;
    int UnlockLevel = 0;

    template <class Self, class Visitor>
    static void VisitFields(Self& self, Visitor& visit) {
        visit("GroupId", self.GroupId);
        visit("Id", self.Id);
        visit("Interval", self.Interval);
        visit("MaxCount", self.MaxCount);
        visit("Placement", self.Placement);
        visit("TriggerLevelList", self.TriggerLevelList);
        visit("UnlockLevel", self.UnlockLevel);
    }
};

// One row of the "GroupRules" table.
struct GroupRulesConfig : Config {
    // The columns of this table begin with a lower-case letter, unlike those of the other tables.
    // The visited strings repeat that spelling, so groupID here and GroupId elsewhere are
    // different names.
    std::string campaign;
    std::string country;
    std::string currentGroupID;
    std::string groupID;
    int iapTotalMax = 0;
    int iapTotalMin = 0;
    // The day and count limits from here on are texts, while the two iapTotal limits are integers.
    // A text can be empty and so differ from "0", but it has to be converted before it is compared
    // as a number.
    std::string lastLoginDaysMax;
    std::string lastLoginDaysMin;
    std::string lastPayDaysMax;
    std::string lastPayDaysMin;
    std::string platform;
    std::string rvCountPDayMax;
    std::string rvCountPDayMin;

    template <class Self, class Visitor>
    static void VisitFields(Self& self, Visitor& visit) {
        visit("campaign", self.campaign);
        visit("country", self.country);
        visit("currentGroupID", self.currentGroupID);
        visit("groupID", self.groupID);
        visit("iapTotalMax", self.iapTotalMax);
        visit("iapTotalMin", self.iapTotalMin);
        visit("lastLoginDaysMax", self.lastLoginDaysMax);
        visit("lastLoginDaysMin", self.lastLoginDaysMin);
        visit("lastPayDaysMax", self.lastPayDaysMax);
        visit("lastPayDaysMin", self.lastPayDaysMin);
        visit("platform", self.platform);
        visit("rvCountPDayMax", self.rvCountPDayMax);
        visit("rvCountPDayMin", self.rvCountPDayMin);
    }
};

// One row of the "RewardVideoGroups" table.
struct RewardVideoGroupsConfig : Config {
    // Has the same columns as RewardVideoConfig but is a type of its own, with no shared base
    // beyond Config. A column meant for both tables has to be added to both structs and to both
    // VisitFields.
    std::string GroupId;
    int Id = 0;
    int Interval = 0;
    int MaxCount = 0;
    std::string Placement;
    std::vector<int> RewardCountList;
    std::vector<int> RewardList;
    std::vector<int> RewardWeightList;
    int UnlockLevel = 0;

    template <class Self, class Visitor>
    static void VisitFields(Self& self, Visitor& visit) {
        visit("GroupId", self.GroupId);
        visit("Id", self.Id);
        visit("Interval", self.Interval);
        visit("MaxCount", self.MaxCount);
        visit("Placement", self.Placement);
        visit("RewardCountList", self.RewardCountList);
        visit("RewardList", self.RewardList);
        visit("RewardWeightList", self.RewardWeightList);
        visit("UnlockLevel", self.UnlockLevel);
    }
};

// One row of the "InterstitialGroups" table.
struct InterstitialGroupsConfig : Config {
    // Repeats the columns of InterstitialConfig in the same way, again as an independent type.
    std::string GroupId;
    int Id = 0;
    int Interval = 0;
    int MaxCount = 0;
    std::string Placement;
    std::vector<int> TriggerLevelList;
    int UnlockLevel = 0;

    template <class Self, class Visitor>
    static void VisitFields(Self& self, Visitor& visit) {
        visit("GroupId", self.GroupId);
        visit("Id", self.Id);
        visit("Interval", self.Interval);
        visit("MaxCount", self.MaxCount);
        visit("Placement", self.Placement);
        visit("TriggerLevelList", self.TriggerLevelList);
        visit("UnlockLevel", self.UnlockLevel);
    }
};

// One row of the "CountryClass" table.
struct CountryClassConfig : Config {
    std::string Country;
    std::string CountryClass;
    // An integer here, whereas GroupId in the ad tables is a string, so matching the two needs a
    // conversion.
    int GroupId = 0;
    int Id = 0;

    template <class Self, class Visitor>
    static void VisitFields(Self& self, Visitor& visit) {
        visit("Country", self.Country);
        visit("CountryClass", self.CountryClass);
        visit("GroupId", self.GroupId);
        visit("Id", self.Id);
    }
};

// The ad placements and their groups. One list per table, none until loaded.
struct AdsConfigGroup : ConfigGroup {
    // The optional keeps two cases apart: no value means the table has not been loaded, an empty
    // vector means it was loaded without rows. Check for a value before using the list.
    std::optional<std::vector<RewardVideoConfig>> RewardVideoConfigList;
    std::optional<std::vector<InterstitialConfig>> InterstitialConfigList;
    std::optional<std::vector<GroupRulesConfig>> GroupRulesConfigList;
    std::optional<std::vector<RewardVideoGroupsConfig>> RewardVideoGroupsConfigList;
    std::optional<std::vector<InterstitialGroupsConfig>> InterstitialGroupsConfigList;
    std::optional<std::vector<CountryClassConfig>> CountryClassConfigList;

    static constexpr std::string_view kClassName = "AdsConfigGroup";
    // Takes the table by property name and row type name, and has an error text to fill besides
    // the returned bool.
    bool ReadTable(std::string_view property_name, std::string_view property_type, engine::JsonValue json,
                   std::string& error) override;
    // The counterpart for a directly read JSON value; it has no error text, so the bool is all the
    // caller gets back.
    bool ReadTableDirect(std::string_view property_name, std::string_view property_type,
                         engine::JsonDirectValue* json) override;
    void WriteTables(engine::JsonWriter& writer) const override;

    template <class Self, class Visitor>
    static void VisitTables(Self& self, Visitor& visit) {
        // The second text names the row type, not the list: "RewardVideoConfigList" goes with
        // "RewardVideoConfig". Both have to agree with the member passed as the third argument,
        // since the compiler does not check the texts against it.
        visit("RewardVideoConfigList", "RewardVideoConfig", self.RewardVideoConfigList);
        visit("InterstitialConfigList", "InterstitialConfig", self.InterstitialConfigList);
        visit("GroupRulesConfigList", "GroupRulesConfig", self.GroupRulesConfigList);
        visit("RewardVideoGroupsConfigList", "RewardVideoGroupsConfig", self.RewardVideoGroupsConfigList);
        visit("InterstitialGroupsConfigList", "InterstitialGroupsConfig", self.InterstitialGroupsConfigList);
        visit("CountryClassConfigList", "CountryClassConfig", self.CountryClassConfigList);
    }
};

}  // namespace vexa
