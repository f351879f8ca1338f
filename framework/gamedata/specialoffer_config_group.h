/*
 * Types the rows of the special purchase offers and the group that holds them. VisitFields names a
 * row's columns and VisitTables the group's one table; reading and writing both follow these
 * lists.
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

// One row of the "Specialofferconfig" table.
struct SpecialofferconfigConfig : Config {
    // Text and not a number, as is Discount, so neither can be calculated with directly.
    std::string CurPrice;
    std::string Desc;
    std::string Discount;
    int Duration = 0;
    // Plain int, like StartTime and Duration. The row does not check that the end lies after the
    // start, and a missing column gives 0.
    int EndTime = 0;
    std::string Icon;
    int Id = 0;
    int IsOpen = 0;
    int MaxBuyCount = 0;
    int NewABtest = 0;
    int OfferType = 0;
    std::vector<int> OpenType;
    std::vector<int> OpenTypeParam;
    // Nothing keeps this list as long as RewardItemList; check both sizes before pairing them by
    // index.
    std::vector<int> RewardItemCountList;
    std::vector<int> RewardItemList;
    int ShopItemId = 0;
    int StartTime = 0;
    std::string Title;

    template <class Self, class Visitor>
    static void VisitFields(Self& self, Visitor& visit) {
        visit("CurPrice", self.CurPrice);
        visit("Desc", self.Desc);
        visit("Discount", self.Discount);
        visit("Duration", self.Duration);
        visit("EndTime", self.EndTime);
        visit("Icon", self.Icon);
        visit("Id", self.Id);
        visit("IsOpen", self.IsOpen);
        visit("MaxBuyCount", self.MaxBuyCount);
        visit("NewABtest", self.NewABtest);
        visit("OfferType", self.OfferType);
        visit("OpenType", self.OpenType);
        visit("OpenTypeParam", self.OpenTypeParam);
        visit("RewardItemCountList", self.RewardItemCountList);
        visit("RewardItemList", self.RewardItemList);
        visit("ShopItemId", self.ShopItemId);
        visit("StartTime", self.StartTime);
        visit("Title", self.Title);
    }
};

// The special purchase offers. One list per table, none until loaded.
struct SpecialofferConfigGroup : ConfigGroup {
    // Still none after a load that did not bring this table, which differs from a table with no
    // rows.
    std::optional<std::vector<SpecialofferconfigConfig>> SpecialofferconfigConfigList;

    static constexpr std::string_view kClassName = "SpecialofferConfigGroup";
    bool ReadTable(std::string_view property_name, std::string_view property_type, engine::JsonValue json,
                   std::string& error) override;
    bool ReadTableDirect(std::string_view property_name, std::string_view property_type,
                         engine::JsonDirectValue* json) override;
    void WriteTables(engine::JsonWriter& writer) const override;

    template <class Self, class Visitor>
    static void VisitTables(Self& self, Visitor& visit) {
        // The lower-case config inside these names comes from the table's name; the strings are
        // compared as data, so the case matters.
        visit("SpecialofferconfigConfigList", "SpecialofferconfigConfig", self.SpecialofferconfigConfigList);
    }
};

}  // namespace vexa
