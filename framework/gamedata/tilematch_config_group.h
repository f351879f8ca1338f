/*
 * Declares the row types of the tile-match tables and the group that holds them. Each row lists
 * its fields under text names through VisitFields, and the group lists its tables the same way
 * through VisitTables, so one listing can serve both a const and a mutable object. A field or
 * table left out of its listing stays unknown to the visitors.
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

// One row of the "Tilematch" table.
struct TilematchConfig : Config {
    int CoinCost = 0;
    int Duration = 0;
    int GridHeight = 0;
    int GridWidth = 0;
    int Id = 0;
    // The three lists are independent vectors: nothing here keeps their lengths equal, so check
    // the sizes before pairing entries by index.
    std::vector<int> RandomRewardCountList;
    std::vector<int> RandomRewardList;
    std::vector<int> RewardProb;

    // Self deduces to const or non-const, so a visitor gets either read-only or writable fields
    // from the one list.
    template <class Self, class Visitor>
    static void VisitFields(Self& self, Visitor& visit) {
        visit("CoinCost", self.CoinCost);
        visit("Duration", self.Duration);
        visit("GridHeight", self.GridHeight);
        visit("GridWidth", self.GridWidth);
        visit("Id", self.Id);
        visit("RandomRewardCountList", self.RandomRewardCountList);
        visit("RandomRewardList", self.RandomRewardList);
        visit("RewardProb", self.RewardProb);
    }
};

// One row of the "TilematchMetaData" table.
struct TilematchMetaDataConfig : Config {
    int Id = 0;
    int MaxRetryTimes = 0;
    std::vector<int> RetryDiamondCost;
    int RetryTickAdvance = 0;

    template <class Self, class Visitor>
    static void VisitFields(Self& self, Visitor& visit) {
        visit("Id", self.Id);
        visit("MaxRetryTimes", self.MaxRetryTimes);
        visit("RetryDiamondCost", self.RetryDiamondCost);
        visit("RetryTickAdvance", self.RetryTickAdvance);
    }
};

// The tile-match mini-game. One list per table, none until loaded.
struct TilematchConfigGroup : ConfigGroup {
    // An empty optional means the table has not been loaded; an optional holding an empty vector
    // is a loaded table with no rows.
    std::optional<std::vector<TilematchConfig>> TilematchConfigList;
    std::optional<std::vector<TilematchMetaDataConfig>> TilematchMetaDataConfigList;

    static constexpr std::string_view kClassName = "TilematchConfigGroup";
    bool ReadTable(std::string_view property_name, std::string_view property_type, engine::JsonValue json,
                   std::string& error) override;
    bool ReadTableDirect(std::string_view property_name, std::string_view property_type,
                         engine::JsonDirectValue* json) override;
    void WriteTables(engine::JsonWriter& writer) const override;

    template <class Self, class Visitor>
    static void VisitTables(Self& self, Visitor& visit) {
        // Passes the member's name, then its row type's name, then the list itself.
        visit("TilematchConfigList", "TilematchConfig", self.TilematchConfigList);
        visit("TilematchMetaDataConfigList", "TilematchMetaDataConfig", self.TilematchMetaDataConfigList);
    }
};

}  // namespace vexa
