/*
 * Types the rows of the extra-guests purchase offer and the group that holds them. The row lists
 * its columns in VisitFields and the group its single table in VisitTables, and reading and
 * writing both go through these two lists.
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

// One row of the "MoreGuestBundleConfig" table.
struct MoreGuestBundleConfigConfig : Config {
    // Text, and a column separate from the numeric Price below; nothing here keeps the two in
    // step.
    std::string CurPrice;
    int Id = 0;
    int IsOpen = 0;
    std::string Name;
    std::vector<int> OpenType;
    std::vector<int> OpenTypeParam;
    int OriginalItem = 0;
    float Price = 0.f;
    // Not tied in length to RewardItemList, so pairing counts with items by index needs a check of
    // both sizes.
    std::vector<int> RewardItemCountList;
    std::vector<int> RewardItemList;
    int ShopItemId = 0;

    template <class Self, class Visitor>
    static void VisitFields(Self& self, Visitor& visit) {
        visit("CurPrice", self.CurPrice);
        visit("Id", self.Id);
        visit("IsOpen", self.IsOpen);
        visit("Name", self.Name);
        visit("OpenType", self.OpenType);
        visit("OpenTypeParam", self.OpenTypeParam);
        visit("OriginalItem", self.OriginalItem);
        visit("Price", self.Price);
        visit("RewardItemCountList", self.RewardItemCountList);
        visit("RewardItemList", self.RewardItemList);
        visit("ShopItemId", self.ShopItemId);
    }
};

// The extra-guests purchase offer. One list per table, none until loaded.
struct MoreguestbundleConfigGroup : ConfigGroup {
    // Config appears twice because the table's own name already ends in it and the row type adds
    // another.
    std::optional<std::vector<MoreGuestBundleConfigConfig>> MoreGuestBundleConfigConfigList;

    static constexpr std::string_view kClassName = "MoreguestbundleConfigGroup";
    bool ReadTable(std::string_view property_name, std::string_view property_type, engine::JsonValue json,
                   std::string& error) override;
    bool ReadTableDirect(std::string_view property_name, std::string_view property_type,
                         engine::JsonDirectValue* json) override;
    void WriteTables(engine::JsonWriter& writer) const override;

    template <class Self, class Visitor>
    static void VisitTables(Self& self, Visitor& visit) {
        // Both names must equal what the read calls are given; the doubled Config belongs to them.
        visit("MoreGuestBundleConfigConfigList", "MoreGuestBundleConfigConfig",
              self.MoreGuestBundleConfigConfigList);
    }
};

}  // namespace vexa
