/*
 * Turns the tables of a map file into typed rows. A row struct pairs its column names with its
 * members in VisitFields, and MapconfigConfigGroup pairs its table names and row types with its
 * lists in VisitTables. A reader or writer sends a visitor through these lists, and Self lets the
 * same list serve a const object for writing and a mutable one for reading. A new column therefore
 * needs a member and a visit line, since a member without one is neither read nor written. Members
 * start at zero or empty, which is what a row lacking the column keeps.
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

// One entry of a guest timeline: when the guest comes, its kind and the foods it orders. A table
// cell holds it as an object {"Time", "Type", "Foods"} or as the text "2.5#0#1001,1002" (seconds after
// the previous guest, kind, the ordered food ids); both read, the object form is written.
struct TimelineItem {
    // A delay and not a point in time: items of 2.5 and then 3 bring the second guest 5.5 seconds
    // after the start, so a guest's arrival is the sum of the items up to it.
    float Time = 0.f;
    int Type = 0;
    // Order counts in the comparison below: {1001, 1002} and {1002, 1001} make unequal items.
    std::vector<int> Foods;

    // The text form; nothing for empty text, a time that is no number, a kind that is no integer or a
    // food id that is no integer. One or two parts leave the foods empty; parts after the third are
    // ignored.
    static std::optional<TimelineItem> TryParse(std::string_view text);
    // Gives the short text; a JSON cell is written as an object instead, through the adapter at
    // the end of the header.
    static std::string ToStr(const TimelineItem& item);
    friend bool operator==(const TimelineItem&, const TimelineItem&) = default;

    // An item is no Config, yet it lists its fields the same way, which is what the object form of
    // a cell is read and written by.
    template <class Self, class Visitor>
    static void VisitFields(Self& self, Visitor& visit) {
        visit("Time", self.Time);
        visit("Type", self.Type);
        visit("Foods", self.Foods);
    }
};

// One row of the "Upgrade" table.
struct UpgradeConfig : Config {
    // A list, so one upgrade can name several areas; a row without the column leaves it empty.
    std::vector<int> AreaIds;
    int Cash = 0;
    int CookerExp = 0;
    int Diamond = 0;
    std::vector<int> FoodIds;
    // Nothing here keeps ids unique or sorted: the rows lie in a plain vector, so finding one by
    // its id takes a search.
    int Id = 0;
    std::string Image;
    int Level = 0;
    int LockedBoxSize = 0;
    std::string Name;
    int RecommendLevel = 0;
    int RecommendPriority = 0;
    int ShowPriority = 0;
    int Type = 0;
    int UnlockLevelId = 0;

    // The order of these calls is the column order of a written row; reading accepts the columns
    // in any order.
    template <class Self, class Visitor>
    static void VisitFields(Self& self, Visitor& visit) {
        visit("AreaIds", self.AreaIds);
        visit("Cash", self.Cash);
        visit("CookerExp", self.CookerExp);
        visit("Diamond", self.Diamond);
        visit("FoodIds", self.FoodIds);
        visit("Id", self.Id);
        visit("Image", self.Image);
        visit("Level", self.Level);
        visit("LockedBoxSize", self.LockedBoxSize);
        visit("Name", self.Name);
        visit("RecommendLevel", self.RecommendLevel);
        visit("RecommendPriority", self.RecommendPriority);
        visit("ShowPriority", self.ShowPriority);
        visit("Type", self.Type);
        visit("UnlockLevelId", self.UnlockLevelId);
    }
};

// One row of the "Food" table.
struct FoodConfig : Config {
    std::string Audio;
    std::string FoodHungPoint;
    int FormulaId = 0;
    int Id = 0;
    // Several texts here, where an UpgradeConfig row has a single one under the same column name.
    std::vector<std::string> Image;
    std::vector<int> Ingredients;
    // Level and Price are separate lists whose lengths the row does not tie together, so code that
    // pairs them by index has to check both.
    std::vector<int> Level;
    std::string Name;
    std::string OrderHungPoint;
    std::string OrderPrefab;
    std::vector<int> Price;
    int Servable = 0;
    // Text, unlike the integer Type of an upgrade row.
    std::string Type;
    int UnlockLevel = 0;
    float ScaleInBuffer = 0.f;
    float ScaleInOrder = 0.f;
    // This scale and ScaleInTray are whole numbers, while ScaleInBuffer and ScaleInOrder are
    // fractions; mixing them in one formula needs care with integer division.
    int ScaleInTheCombineDialog = 0;
    int ScaleInTray = 0;
    std::string HungPoint;
    int MaxCookCount = 0;
    int OffsetY = 0;
    std::vector<int> BindExtraFoodIds;
    std::string MutexHungPoint;

    // The quoted names are the keys looked up in the file. A member can be renamed freely, but a
    // changed key no longer finds its column, and the member then stays at its default.
    template <class Self, class Visitor>
    static void VisitFields(Self& self, Visitor& visit) {
        visit("Audio", self.Audio);
        visit("FoodHungPoint", self.FoodHungPoint);
        visit("FormulaId", self.FormulaId);
        visit("Id", self.Id);
        visit("Image", self.Image);
        visit("Ingredients", self.Ingredients);
        visit("Level", self.Level);
        visit("Name", self.Name);
        visit("OrderHungPoint", self.OrderHungPoint);
        visit("OrderPrefab", self.OrderPrefab);
        visit("Price", self.Price);
        visit("Servable", self.Servable);
        visit("Type", self.Type);
        visit("UnlockLevel", self.UnlockLevel);
        visit("ScaleInBuffer", self.ScaleInBuffer);
        visit("ScaleInOrder", self.ScaleInOrder);
        visit("ScaleInTheCombineDialog", self.ScaleInTheCombineDialog);
        visit("ScaleInTray", self.ScaleInTray);
        visit("HungPoint", self.HungPoint);
        visit("MaxCookCount", self.MaxCookCount);
        visit("OffsetY", self.OffsetY);
        visit("BindExtraFoodIds", self.BindExtraFoodIds);
        visit("MutexHungPoint", self.MutexHungPoint);
    }
};

// One row of the "Level" table.
struct LevelConfig : Config {
    int BonusDiamond = 0;
    int CookerExp = 0;
    int CustomerCount = 0;
    // Kept as the raw text of the cell; this row type does not take it apart.
    std::string FoodWeightFix;
    int InvalidExtraLevel = 0;
    int LevelFailType = 0;
    int LevelId = 0;
    int LevelPassType = 0;
    int LevelPassValue = 0;
    // Text here, while RestaurantDataStorage keeps its map id as a 32-bit integer, so comparing
    // the two takes a conversion.
    std::string MapId;
    float MaxDensity = 0.f;
    float MaxSpawn = 0.f;
    float MinSpawn = 0.f;
    int OverlappedDefaultPatience = 0;
    int ShuffleTimeline = 0;
    int Timeout = 0;
    int UnlockFragment = 0;
    // Sits apart from MaxDensity because the members follow the column order. No check makes the
    // minimum the smaller one.
    float MinDensity = 0.f;
    // The key visited below is spelled exactly like this member, and it has to stay equal to the
    // column name in the data.
    int Diffculty = 0;
    int NewFoodId = 0;
    // A row without the two second-pass columns has 0 in both, which cannot be told from a row
    // that states 0.
    int SecondLevelPassType = 0;
    int SecondLevelPassValue = 0;
    int HasWorldMapDotWater = 0;

    template <class Self, class Visitor>
    static void VisitFields(Self& self, Visitor& visit) {
        visit("BonusDiamond", self.BonusDiamond);
        visit("CookerExp", self.CookerExp);
        visit("CustomerCount", self.CustomerCount);
        visit("FoodWeightFix", self.FoodWeightFix);
        visit("InvalidExtraLevel", self.InvalidExtraLevel);
        visit("LevelFailType", self.LevelFailType);
        visit("LevelId", self.LevelId);
        visit("LevelPassType", self.LevelPassType);
        visit("LevelPassValue", self.LevelPassValue);
        visit("MapId", self.MapId);
        visit("MaxDensity", self.MaxDensity);
        visit("MaxSpawn", self.MaxSpawn);
        visit("MinSpawn", self.MinSpawn);
        visit("OverlappedDefaultPatience", self.OverlappedDefaultPatience);
        visit("ShuffleTimeline", self.ShuffleTimeline);
        visit("Timeout", self.Timeout);
        visit("UnlockFragment", self.UnlockFragment);
        visit("MinDensity", self.MinDensity);
        visit("Diffculty", self.Diffculty);
        visit("NewFoodId", self.NewFoodId);
        visit("SecondLevelPassType", self.SecondLevelPassType);
        visit("SecondLevelPassValue", self.SecondLevelPassValue);
        visit("HasWorldMapDotWater", self.HasWorldMapDotWater);
    }
};

// One row of the "Cookareaconfigs" table.
struct CookareaconfigsConfig : Config {
    int ActionInstantCook = 0;
    // Not unique in the table: several rows may share an area, and the level play's merge joins
    // them by this value.
    int AreaId = 0;
    std::string AudioBegin;
    std::string AudioBurnt;
    std::string AudioEnd;
    std::string AudioWork;
    int AutoGatherCount = 0;
    int AutoStart = 0;
    std::string HungNode;
    int Id = 0;
    std::vector<int> PhaseFormulaId;
    // A list of lists: the inner lists may differ in length, so both indexes need a check of their
    // own.
    std::vector<std::vector<int>> PhaseTime;
    int ProgressBarStyle = 0;
    int SupplyMaterial = 0;
    std::string AnimNode;
    int AnimType = 0;
    std::string EffectInstantCook;
    int IsDirectServeToCustomer = 0;
    std::vector<float> AnimSpeedRatio;
    int TriggerCooker = 0;
    // Not in the file: filled by the level play's merge of the rows that share an AreaId.
    bool IsCombinedFoodCook = false;
    // This list, the four after it and the flag above have no visit line. A row fresh from the
    // file has them empty and false, and writing a merged row drops what the merge put there.
    std::vector<int> SupplyMaterialList;
    // Three flat lists with the number in the name, where PhaseTime nests; a fourth phase would
    // need a member of its own.
    std::vector<int> PhaseFormulaId1_List;
    std::vector<int> PhaseFormulaId2_List;
    std::vector<int> PhaseFormulaId3_List;
    std::vector<int> IngredientsList;

    // Ends at TriggerCooker. Visiting the merged members too would add them to written tables and
    // let a file fill them before the merge runs.
    template <class Self, class Visitor>
    static void VisitFields(Self& self, Visitor& visit) {
        visit("ActionInstantCook", self.ActionInstantCook);
        visit("AreaId", self.AreaId);
        visit("AudioBegin", self.AudioBegin);
        visit("AudioBurnt", self.AudioBurnt);
        visit("AudioEnd", self.AudioEnd);
        visit("AudioWork", self.AudioWork);
        visit("AutoGatherCount", self.AutoGatherCount);
        visit("AutoStart", self.AutoStart);
        visit("HungNode", self.HungNode);
        visit("Id", self.Id);
        visit("PhaseFormulaId", self.PhaseFormulaId);
        visit("PhaseTime", self.PhaseTime);
        visit("ProgressBarStyle", self.ProgressBarStyle);
        visit("SupplyMaterial", self.SupplyMaterial);
        visit("AnimNode", self.AnimNode);
        visit("AnimType", self.AnimType);
        visit("EffectInstantCook", self.EffectInstantCook);
        visit("IsDirectServeToCustomer", self.IsDirectServeToCustomer);
        visit("AnimSpeedRatio", self.AnimSpeedRatio);
        visit("TriggerCooker", self.TriggerCooker);
    }
};

// One row of the "Regionunlock" table.
struct RegionunlockConfig : Config {
    int Id = 0;
    int Level = 0;
    // The type does not fix the length, so a reader of two bounds must check the size first; a row
    // without the column gives an empty list.
    std::vector<int> LevelRange;

    template <class Self, class Visitor>
    static void VisitFields(Self& self, Visitor& visit) {
        visit("Id", self.Id);
        visit("Level", self.Level);
        visit("LevelRange", self.LevelRange);
    }
};

// One row of the "Trayareaconfigs" table.
struct TrayareaconfigsConfig : Config {
    int AreaId = 0;
    std::string HungNode;
    int Id = 0;
    int IsTrayDishFromCooker = 0;
    int StaticSpritesBindFood = 0;
    // Several ids for a tray area, where cooking and dish areas have a single SupplyMaterial
    // column.
    std::vector<int> SupplyMaterials;
    int StaticSpritesBindArea = 0;
    // A flag held as an integer, as in the other tables here; a missing column reads as 0.
    int IsCombinedRawFood = 0;
    std::vector<int> DependOnFoodList;
    std::string DependOnFoodNode;

    template <class Self, class Visitor>
    static void VisitFields(Self& self, Visitor& visit) {
        visit("AreaId", self.AreaId);
        visit("HungNode", self.HungNode);
        visit("Id", self.Id);
        visit("IsTrayDishFromCooker", self.IsTrayDishFromCooker);
        visit("StaticSpritesBindFood", self.StaticSpritesBindFood);
        visit("SupplyMaterials", self.SupplyMaterials);
        visit("StaticSpritesBindArea", self.StaticSpritesBindArea);
        visit("IsCombinedRawFood", self.IsCombinedRawFood);
        visit("DependOnFoodList", self.DependOnFoodList);
        visit("DependOnFoodNode", self.DependOnFoodNode);
    }
};

// One row of the "Dishareaconfigs" table.
struct DishareaconfigsConfig : Config {
    int AreaId = 0;
    std::string HungNode;
    int Id = 0;
    int Limit = 0;
    // Read independently of Limit: a row whose count is above its limit loads as it stands.
    int OriginalCount = 0;
    int SupplyMaterial = 0;
    int StaticSpritesBindArea = 0;

    template <class Self, class Visitor>
    static void VisitFields(Self& self, Visitor& visit) {
        visit("AreaId", self.AreaId);
        visit("HungNode", self.HungNode);
        visit("Id", self.Id);
        visit("Limit", self.Limit);
        visit("OriginalCount", self.OriginalCount);
        visit("SupplyMaterial", self.SupplyMaterial);
        visit("StaticSpritesBindArea", self.StaticSpritesBindArea);
    }
};

// One row of the "Decorationbindconfigs" table.
struct DecorationbindconfigsConfig : Config {
    int DecorationId = 0;
    std::string HungNode;
    int UltraBindType = 0;
    // UnlockBindType1 and UnlockBindValue1 are single numbers and columns of their own. They
    // differ from the two lists below only by the final 1 in the key, so a slip in a key would
    // read the wrong kind of cell.
    int UnlockBindType1 = 0;
    int UnlockBindValue1 = 0;
    // Nothing makes this list as long as UnlockBindValue; walk the two together only up to the
    // shorter one.
    std::vector<int> UnlockBindType;
    std::vector<int> UnlockBindValue;
    int UpgradeBindType = 0;
    int UpgradeBindValue = 0;

    template <class Self, class Visitor>
    static void VisitFields(Self& self, Visitor& visit) {
        visit("DecorationId", self.DecorationId);
        visit("HungNode", self.HungNode);
        visit("UltraBindType", self.UltraBindType);
        visit("UnlockBindType1", self.UnlockBindType1);
        visit("UnlockBindValue1", self.UnlockBindValue1);
        visit("UnlockBindType", self.UnlockBindType);
        visit("UnlockBindValue", self.UnlockBindValue);
        visit("UpgradeBindType", self.UpgradeBindType);
        visit("UpgradeBindValue", self.UpgradeBindValue);
    }
};

// An earlier form of a decoration's binding row, kept as a row type; no group has a table of it.
struct Decorationbindconfigs_bakConfig : Config {
    int BindType = 0;
    int BindValue = 0;
    int DecorationId = 0;
    std::string HungNode;
    int LimitType = 0;
    int LimitValue = 0;

    // MapconfigConfigGroup's VisitTables does not name this type, so such a row is read and
    // written on its own, as one JSON object with its columns in this order.
    template <class Self, class Visitor>
    static void VisitFields(Self& self, Visitor& visit) {
        visit("BindType", self.BindType);
        visit("BindValue", self.BindValue);
        visit("DecorationId", self.DecorationId);
        visit("HungNode", self.HungNode);
        visit("LimitType", self.LimitType);
        visit("LimitValue", self.LimitValue);
    }
};

// One row of the "Foodgroup" table.
struct FoodgroupConfig : Config {
    std::string Description;
    // Rows that share a GroupId each carry their own GroupName and GroupWeight; nothing here makes
    // these agree within a group.
    int GroupId = 0;
    std::string GroupName;
    int GroupWeight = 0;
    int Id = 0;
    std::string Name;
    int Weight = 0;

    template <class Self, class Visitor>
    static void VisitFields(Self& self, Visitor& visit) {
        visit("Description", self.Description);
        visit("GroupId", self.GroupId);
        visit("GroupName", self.GroupName);
        visit("GroupWeight", self.GroupWeight);
        visit("Id", self.Id);
        visit("Name", self.Name);
        visit("Weight", self.Weight);
    }
};

// One row of the "Formula" table.
struct FormulaConfig : Config {
    int AutoApply = 0;
    int Id = 0;
    std::vector<int> Ingredients;
    // One result per formula, while the ingredients are a list; a formula with two results would
    // take two rows.
    int Output = 0;
    // Lists independent in length from Ingredients as far as this row is concerned, and the same
    // holds for Priority.
    std::vector<int> PriceWeights;
    std::vector<int> Priority;

    template <class Self, class Visitor>
    static void VisitFields(Self& self, Visitor& visit) {
        visit("AutoApply", self.AutoApply);
        visit("Id", self.Id);
        visit("Ingredients", self.Ingredients);
        visit("Output", self.Output);
        visit("PriceWeights", self.PriceWeights);
        visit("Priority", self.Priority);
    }
};

// One row of the "Timeline" table.
struct TimelineConfig : Config {
    // The elements pass through the JsonAdapter below, so one cell may mix objects and texts.
    // Their order must be kept, because a Time counts from the guest before.
    std::vector<TimelineItem> Items;
    int LevelId = 0;

    template <class Self, class Visitor>
    static void VisitFields(Self& self, Visitor& visit) {
        visit("Items", self.Items);
        visit("LevelId", self.LevelId);
    }
};

// One restaurant's map file: upgrades, foods, levels, cooking, tray and dish areas, recipes, guest timelines.
// One list per table, none until loaded.
struct MapconfigConfigGroup : ConfigGroup {
    // None and an empty list are different: none means the table was not loaded, an empty list
    // that it had no rows. Test the optional before using it, since dereferencing an empty one is
    // undefined behaviour.
    std::optional<std::vector<UpgradeConfig>> UpgradeConfigList;
    std::optional<std::vector<FoodConfig>> FoodConfigList;
    std::optional<std::vector<LevelConfig>> LevelConfigList;
    std::optional<std::vector<CookareaconfigsConfig>> CookareaconfigsConfigList;
    std::optional<std::vector<RegionunlockConfig>> RegionunlockConfigList;
    std::optional<std::vector<TrayareaconfigsConfig>> TrayareaconfigsConfigList;
    std::optional<std::vector<DishareaconfigsConfig>> DishareaconfigsConfigList;
    std::optional<std::vector<DecorationbindconfigsConfig>> DecorationbindconfigsConfigList;
    std::optional<std::vector<FoodgroupConfig>> FoodgroupConfigList;
    std::optional<std::vector<FormulaConfig>> FormulaConfigList;
    std::optional<std::vector<TimelineConfig>> TimelineConfigList;

    // A text copy of the struct's name; the compiler does not tie the two, so a rename has to
    // change both.
    static constexpr std::string_view kClassName = "MapconfigConfigGroup";
    // Takes one table per call, picked by its property name and row type, and has a place for the
    // reason of a failure.
    bool ReadTable(std::string_view property_name, std::string_view property_type, engine::JsonValue json,
                   std::string& error) override;
    // The same choice of table for a value read straight from the text; with no error parameter,
    // the caller learns of a failure only from the result.
    bool ReadTableDirect(std::string_view property_name, std::string_view property_type,
                         engine::JsonDirectValue* json) override;
    void WriteTables(engine::JsonWriter& writer) const override;

    // Each call gives the list's name, the name of its row type and the list itself. The first two
    // are what the property_name and property_type of the read calls refer to, so they must match
    // what the callers pass.
    template <class Self, class Visitor>
    static void VisitTables(Self& self, Visitor& visit) {
        visit("UpgradeConfigList", "UpgradeConfig", self.UpgradeConfigList);
        visit("FoodConfigList", "FoodConfig", self.FoodConfigList);
        visit("LevelConfigList", "LevelConfig", self.LevelConfigList);
        visit("CookareaconfigsConfigList", "CookareaconfigsConfig", self.CookareaconfigsConfigList);
        visit("RegionunlockConfigList", "RegionunlockConfig", self.RegionunlockConfigList);
        visit("TrayareaconfigsConfigList", "TrayareaconfigsConfig", self.TrayareaconfigsConfigList);
        visit("DishareaconfigsConfigList", "DishareaconfigsConfig", self.DishareaconfigsConfigList);
        // The only decoration table of the group; Decorationbindconfigs_bakConfig has no entry
        // beside it.
        visit("DecorationbindconfigsConfigList", "DecorationbindconfigsConfig",
              self.DecorationbindconfigsConfigList);
        visit("FoodgroupConfigList", "FoodgroupConfig", self.FoodgroupConfigList);
        visit("FormulaConfigList", "FormulaConfig", self.FormulaConfigList);
        visit("TimelineConfigList", "TimelineConfig", self.TimelineConfigList);
    }
};

}  // namespace vexa

// A timeline cell in either form: the object by its fields, the text through TimelineItem::TryParse.
template <>
struct engine::JsonAdapter<vexa::TimelineItem> {
    // A specialization must be declared before the first use that would instantiate the adapter
    // for TimelineItem. It can stand this low because the visiting functions above are templates,
    // instantiated only where they are called.
    static void Write(JsonWriter& writer, const vexa::TimelineItem& item);
    // Has to look at the kind of the value first, because a cell may be an object or a text.
    static bool Read(JsonValue json, vexa::TimelineItem& item, JsonReadContext& context);
    // Must accept the same two forms as Read, or a table would load differently depending on the
    // way it is read.
    static bool ReadDirect(JsonDirectValue& json, vexa::TimelineItem& item);
};
