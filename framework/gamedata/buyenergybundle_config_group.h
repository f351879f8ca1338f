/*
 * Holds the rows of one game-data table and names the table and its fields, so that generic code
 * can walk them without knowing the types. VisitTables hands a visitor the group's list with its
 * property name and row type name, and VisitFields does the same for the fields of a single row.
 * Neither keeps any state; what happens to a value is up to the visitor.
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

// One row of the "BuyEnergyBundleConfig" table.
struct BuyEnergyBundleConfigConfig : Config {
    int Id = 0;
    int ShopItemId = 0;
    int MaxBuyCount = 0;
    std::vector<int> OpenType;
    std::vector<int> OpenTypeParam;
    int IsOpen = 0;
    std::string Discount;
    float Price = 0.f;
    std::string CurPrice;
    std::vector<int> RewardItemList;
    std::vector<int> RewardItemCountList;
    std::string Desc;

    // Self is deduced, so one list serves a const row for reading and a mutable row for filling. A
    // new field needs its own visit line, or no visitor sees it.
    template <class Self, class Visitor>
    static void VisitFields(Self& self, Visitor& visit) {
        visit("Id", self.Id);
        visit("ShopItemId", self.ShopItemId);
        visit("MaxBuyCount", self.MaxBuyCount);
        visit("OpenType", self.OpenType);
        visit("OpenTypeParam", self.OpenTypeParam);
        visit("IsOpen", self.IsOpen);
        visit("Discount", self.Discount);
        visit("Price", self.Price);
        visit("CurPrice", self.CurPrice);
        visit("RewardItemList", self.RewardItemList);
        visit("RewardItemCountList", self.RewardItemCountList);
        visit("Desc", self.Desc);
    }
};

// The energy purchase offer. One list per table, none until loaded.
struct BuyenergybundleConfigGroup : ConfigGroup {
    // An empty optional means there is no table yet, while a list with zero rows is a loaded
    // table; test the optional before dereferencing it.
    std::optional<std::vector<BuyEnergyBundleConfigConfig>> BuyEnergyBundleConfigConfigList;

    static constexpr std::string_view kClassName = "BuyenergybundleConfigGroup";
    bool ReadTable(std::string_view property_name, std::string_view property_type, engine::JsonValue json,
                   std::string& error) override;
    bool ReadTableDirect(std::string_view property_name, std::string_view property_type,
                         engine::JsonDirectValue* json) override;
    void WriteTables(engine::JsonWriter& writer) const override;

    template <class Self, class Visitor>
    static void VisitTables(Self& self, Visitor& visit) {
        visit("BuyEnergyBundleConfigConfigList", "BuyEnergyBundleConfigConfig",
              self.BuyEnergyBundleConfigConfigList);
    }
};

}  // namespace vexa
