/*
 * Describes the tutorial tables as plain row structs that list their own fields, and a group that
 * lists its own tables. A visitor given to VisitTables receives a table's property name, its row
 * type name and the optional list; one given to VisitFields receives a column name and the
 * matching member. Both are templates over the object type, so one listing serves const and
 * mutable objects alike.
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

// One row of the "GameGuideGroup" table.
struct GameGuideGroupConfig : Config {
    std::vector<int> AreaList;
    std::vector<int> BlackAreaList;
    int FailedType = 0;
    std::vector<int> FoodList;
    int Id = 0;
    bool IsNeedResetTime = false;
    int PassType = 0;
    std::vector<int> SupportBoostList;
    int TriggerType = 0;
    // Strings, unlike the row's other lists, which hold ints; a numeric entry has to be parsed by
    // whoever uses it.
    std::vector<std::string> TriggerValue;

    // A new column needs both a member and a line here, since a member without a line never
    // reaches a visitor.
    template <class Self, class Visitor>
    static void VisitFields(Self& self, Visitor& visit) {
        visit("AreaList", self.AreaList);
        visit("BlackAreaList", self.BlackAreaList);
        visit("FailedType", self.FailedType);
        visit("FoodList", self.FoodList);
        visit("Id", self.Id);
        visit("IsNeedResetTime", self.IsNeedResetTime);
        visit("PassType", self.PassType);
        visit("SupportBoostList", self.SupportBoostList);
        visit("TriggerType", self.TriggerType);
        visit("TriggerValue", self.TriggerValue);
    }
};

// One row of the "GameGuideStep" table.
struct GameGuideStepConfig : Config {
    // Stays text whatever ActionType holds; the struct neither converts nor checks it.
    std::string ActionParm1;
    int ActionType = 0;
    bool AllowDoubleClick = false;
    int DelayEndTime = 0;
    std::string DialogKey;
    std::vector<int> DialogPos;
    std::string FinishParm1;
    int FinishType = 0;
    int FixedDuration = 0;
    bool FreeClick = false;
    // A plain number: neither this struct nor the group below checks that a GameGuideGroupConfig
    // row with that Id exists.
    int GroupId = 0;
    bool HasArrow = false;
    bool HasMask = false;
    int HoleBindType = 0;
    int HoleBindValue = 0;
    int HoleGradient = 0;
    std::vector<int> HoleMarginPos;
    int HoleRadius = 0;
    bool IsTransparentMask = false;
    std::string StartBIEvent;
    int StepId = 0;

    template <class Self, class Visitor>
    static void VisitFields(Self& self, Visitor& visit) {
        visit("ActionParm1", self.ActionParm1);
        visit("ActionType", self.ActionType);
        visit("AllowDoubleClick", self.AllowDoubleClick);
        visit("DelayEndTime", self.DelayEndTime);
        visit("DialogKey", self.DialogKey);
        visit("DialogPos", self.DialogPos);
        visit("FinishParm1", self.FinishParm1);
        visit("FinishType", self.FinishType);
        visit("FixedDuration", self.FixedDuration);
        visit("FreeClick", self.FreeClick);
        visit("GroupId", self.GroupId);
        visit("HasArrow", self.HasArrow);
        visit("HasMask", self.HasMask);
        visit("HoleBindType", self.HoleBindType);
        visit("HoleBindValue", self.HoleBindValue);
        visit("HoleGradient", self.HoleGradient);
        visit("HoleMarginPos", self.HoleMarginPos);
        visit("HoleRadius", self.HoleRadius);
        visit("IsTransparentMask", self.IsTransparentMask);
        visit("StartBIEvent", self.StartBIEvent);
        visit("StepId", self.StepId);
    }
};

// The level tutorials: their groups and steps. One list per table, none until loaded.
struct GameguideConfigGroup : ConfigGroup {
    // No value and an empty vector are different states, so test the optional before going through
    // the rows.
    std::optional<std::vector<GameGuideGroupConfig>> GameGuideGroupConfigList;
    std::optional<std::vector<GameGuideStepConfig>> GameGuideStepConfigList;

    static constexpr std::string_view kClassName = "GameguideConfigGroup";
    bool ReadTable(std::string_view property_name, std::string_view property_type, engine::JsonValue json,
                   std::string& error) override;
    // Has no error parameter, so unlike ReadTable it can hand its caller no message, just the
    // bool.
    bool ReadTableDirect(std::string_view property_name, std::string_view property_type,
                         engine::JsonDirectValue* json) override;
    void WriteTables(engine::JsonWriter& writer) const override;

    template <class Self, class Visitor>
    static void VisitTables(Self& self, Visitor& visit) {
        visit("GameGuideGroupConfigList", "GameGuideGroupConfig", self.GameGuideGroupConfigList);
        visit("GameGuideStepConfigList", "GameGuideStepConfig", self.GameGuideStepConfigList);
    }
};

}  // namespace vexa
