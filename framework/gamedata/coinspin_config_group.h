/*
 * Groups two game-data tables with different row types, so that they are read and written through
 * one object. A visitor passed to VisitTables gets both lists in turn, and VisitFields of the
 * matching row type then opens up each row. The tables don't refer to each other here.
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

// One row of the "Coinspin" table.
struct CoinspinConfig : Config {
    int Id = 0;
    std::vector<int> PriceList;
    std::vector<IntV2> RewardItem;

    template <class Self, class Visitor>
    static void VisitFields(Self& self, Visitor& visit) {
        visit("Id", self.Id);
        visit("PriceList", self.PriceList);
        visit("RewardItem", self.RewardItem);
    }
};

// One row of the "Coinspinrewardbox" table.
struct CoinspinrewardboxConfig : Config {
    std::string Icon;
    int Id = 0;
    std::vector<IntV3> Reward;
    int Type = 0;

    // The visitor gets a text, an int and a list of IntV3 by reference, so its call operator must
    // take all of these types.
    template <class Self, class Visitor>
    static void VisitFields(Self& self, Visitor& visit) {
        visit("Icon", self.Icon);
        visit("Id", self.Id);
        visit("Reward", self.Reward);
        visit("Type", self.Type);
    }
};

// The coin-spin mini-game: wheels and reward boxes. One list per table, none until loaded.
struct CoinspinConfigGroup : ConfigGroup {
    // Each table has its own optional, so one can be present while the other is still missing;
    // test the one about to be used.
    std::optional<std::vector<CoinspinConfig>> CoinspinConfigList;
    std::optional<std::vector<CoinspinrewardboxConfig>> CoinspinrewardboxConfigList;

    static constexpr std::string_view kClassName = "CoinspinConfigGroup";
    bool ReadTable(std::string_view property_name, std::string_view property_type, engine::JsonValue json,
                   std::string& error) override;
    bool ReadTableDirect(std::string_view property_name, std::string_view property_type,
                         engine::JsonDirectValue* json) override;
    void WriteTables(engine::JsonWriter& writer) const override;

    // The two lists have different types, so the visitor needs a template or an overload for each.
    template <class Self, class Visitor>
    static void VisitTables(Self& self, Visitor& visit) {
        visit("CoinspinConfigList", "CoinspinConfig", self.CoinspinConfigList);
        visit("CoinspinrewardboxConfigList", "CoinspinrewardboxConfig", self.CoinspinrewardboxConfigList);
    }
};

}  // namespace vexa
