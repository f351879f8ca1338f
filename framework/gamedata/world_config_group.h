/*
 * Declares the rows of two tables, worlds and the maps in them, and the group that keeps a
 * separate optional list for each. Both row types carry a WorldId, but no pointer or index joins
 * them, so code that goes from a map to its world has to match the ids itself. Reading and writing
 * are overrides of the ConfigGroup interface, while VisitFields and VisitTables are static
 * templates resolved at compile time for each visitor.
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

// One row of the "AllWorld" table.
struct AllWorldConfig : Config {
    std::string ComboCoinIconImage;
    std::string FlyCoinEffect;
    // An int, unlike the bool flags of MapInWorldConfig, so a visitor handles it as a number.
    int InitiallyUnlocked = 0;
    std::string LevelTopCoinImage;
    int MaxLevelAmount = 0;
    std::string PayEffect;
    // The three reward fields are held as plain text; this type does not split or check their
    // content.
    std::string Sublevel1Rewards;
    std::string Sublevel2Rewards;
    std::string Sublevel3Rewards;
    std::string UpgradeCoinIconImage;
    std::string WorldBGM;
    int WorldId = 0;
    std::string WorldName;

    // The visitor must accept a text name with either a string or an int here; the map rows add
    // bool and lists of int.
    template <class Self, class Visitor>
    static void VisitFields(Self& self, Visitor& visit) {
        visit("ComboCoinIconImage", self.ComboCoinIconImage);
        visit("FlyCoinEffect", self.FlyCoinEffect);
        visit("InitiallyUnlocked", self.InitiallyUnlocked);
        visit("LevelTopCoinImage", self.LevelTopCoinImage);
        visit("MaxLevelAmount", self.MaxLevelAmount);
        visit("PayEffect", self.PayEffect);
        visit("Sublevel1Rewards", self.Sublevel1Rewards);
        visit("Sublevel2Rewards", self.Sublevel2Rewards);
        visit("Sublevel3Rewards", self.Sublevel3Rewards);
        visit("UpgradeCoinIconImage", self.UpgradeCoinIconImage);
        visit("WorldBGM", self.WorldBGM);
        visit("WorldId", self.WorldId);
        visit("WorldName", self.WorldName);
    }
};

// One row of the "MapInWorld" table.
struct MapInWorldConfig : Config {
    int CoinGemExchangeRate = 0;
    int ComboMultiplier = 0;
    int DishPriceMultiplier = 0;
    int MapId = 0;
    std::string MapName;
    int MapRoom = 0;
    std::string MapUnlockImage;
    bool Opened = false;
    bool OrderFlipX = false;
    int OrderMarginX = 0;
    // Two separate lists whose lengths are not tied together here.
    std::vector<int> UnlockBonusAmount;
    std::vector<int> UnlockBonusType;
    int WorldId = 0;

    template <class Self, class Visitor>
    static void VisitFields(Self& self, Visitor& visit) {
        visit("CoinGemExchangeRate", self.CoinGemExchangeRate);
        visit("ComboMultiplier", self.ComboMultiplier);
        visit("DishPriceMultiplier", self.DishPriceMultiplier);
        visit("MapId", self.MapId);
        visit("MapName", self.MapName);
        visit("MapRoom", self.MapRoom);
        visit("MapUnlockImage", self.MapUnlockImage);
        visit("Opened", self.Opened);
        visit("OrderFlipX", self.OrderFlipX);
        visit("OrderMarginX", self.OrderMarginX);
        visit("UnlockBonusAmount", self.UnlockBonusAmount);
        visit("UnlockBonusType", self.UnlockBonusType);
        visit("WorldId", self.WorldId);
    }
};

// The worlds and the restaurants placed in them. One list per table, none until loaded.
struct WorldConfigGroup : ConfigGroup {
    // Each list has its own optional, so one table can be present while the other is not; test the
    // one you need before reading it.
    std::optional<std::vector<AllWorldConfig>> AllWorldConfigList;
    std::optional<std::vector<MapInWorldConfig>> MapInWorldConfigList;

    // A view of a string literal, valid for the whole run of the program.
    static constexpr std::string_view kClassName = "WorldConfigGroup";
    bool ReadTable(std::string_view property_name, std::string_view property_type, engine::JsonValue json,
                   std::string& error) override;
    bool ReadTableDirect(std::string_view property_name, std::string_view property_type,
                         engine::JsonDirectValue* json) override;
    // Being const, it can pass only a const group to VisitTables, whose Self then deduces to const
    // and gives the visitor read-only lists.
    void WriteTables(engine::JsonWriter& writer) const override;

    template <class Self, class Visitor>
    static void VisitTables(Self& self, Visitor& visit) {
        // The first name has the List ending and the second has not; swapping them would still
        // compile, since both are text.
        visit("AllWorldConfigList", "AllWorldConfig", self.AllWorldConfigList);
        visit("MapInWorldConfigList", "MapInWorldConfig", self.MapInWorldConfigList);
    }
};

}  // namespace vexa
