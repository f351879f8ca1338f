/*
 * Declares the row type of the win-streak activity table, a second row type that stands apart from
 * the group, and the group with its single optional list. Visitors learn the fields from
 * VisitFields and the table from VisitTables, each entry pairing a text name with a reference to
 * the member. The names are case-sensitive text, separate from the C++ identifiers, so renaming a
 * member does not rename its entry.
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

// One row of the "WinStreakActivity" table.
struct WinStreakActivityConfig : Config {
    std::vector<int> CloseParamList;
    std::vector<int> CloseTypeList;
    int Id = 0;
    // Unsigned and 64 bits wide, so it holds values past 2147483647, where the int fields end;
    // subtracting a larger value wraps round instead of going negative.
    std::uint64_t OpenDuration = 0;
    std::vector<int> OpenParamList;
    std::vector<int> OpenTypeList;
    std::vector<int> RewardList;

    // The visitor comes by non-const reference, so it can gather state from one field to the next,
    // and a temporary cannot be passed.
    template <class Self, class Visitor>
    static void VisitFields(Self& self, Visitor& visit) {
        visit("CloseParamList", self.CloseParamList);
        visit("CloseTypeList", self.CloseTypeList);
        visit("Id", self.Id);
        visit("OpenDuration", self.OpenDuration);
        visit("OpenParamList", self.OpenParamList);
        visit("OpenTypeList", self.OpenTypeList);
        visit("RewardList", self.RewardList);
    }
};

// A row type kept for the tools that write tables; no group holds it.
struct TestActivityConfig : Config {
    std::uint64_t Duration = 0;
    int Id = 0;
    std::uint64_t OpenInterval = 0;
    std::vector<int> RewardCountList;
    std::vector<int> RewardList;
    int ServeCustomer = 0;
    int UnlockLevel = 0;
    std::vector<int> WeeklyOpenDayList;

    // TestActivityConfig is absent from VisitTables below, so its fields are reached only by code
    // that names this type itself.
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

// The win-streak activity table. One list per table, none until loaded.
struct WinstreakactivityConfigGroup : ConfigGroup {
    std::optional<std::vector<WinStreakActivityConfig>> WinStreakActivityConfigList;

    static constexpr std::string_view kClassName = "WinstreakactivityConfigGroup";
    bool ReadTable(std::string_view property_name, std::string_view property_type, engine::JsonValue json,
                   std::string& error) override;
    // With no error parameter, unlike ReadTable, this reports its outcome through the returned
    // bool alone.
    bool ReadTableDirect(std::string_view property_name, std::string_view property_type,
                         engine::JsonDirectValue* json) override;
    void WriteTables(engine::JsonWriter& writer) const override;

    template <class Self, class Visitor>
    static void VisitTables(Self& self, Visitor& visit) {
        visit("WinStreakActivityConfigList", "WinStreakActivityConfig", self.WinStreakActivityConfigList);
    }
};

}  // namespace vexa
