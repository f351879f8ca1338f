/*
 * Types the animation tables of the customer characters, which share one row struct. The group
 * keeps a list for each table and names them in VisitTables, the path that both reading and
 * writing take.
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

// One animation step of a customer character: a row of the tables "Npc01" to "Npc08".
struct NpcConfig : Config {
    // Animation and AnimationId are two separate texts; neither is checked for being empty or
    // repeated.
    std::string Animation;
    std::string AnimationId;
    // A real bool, where the other tables in this folder hold their flags as integers; false when
    // the column is missing.
    bool BMirror = false;
    bool Loop = false;

    template <class Self, class Visitor>
    static void VisitFields(Self& self, Visitor& visit) {
        visit("Animation", self.Animation);
        visit("AnimationId", self.AnimationId);
        visit("BMirror", self.BMirror);
        visit("Loop", self.Loop);
    }
};

// The animation steps of the eight customer characters. One list per table, none until loaded.
struct NpcConfigGroup : ConfigGroup {
    // Each character loads on its own, so one list may be filled while the next is still none.
    std::optional<std::vector<NpcConfig>> Npc01ConfigList;
    std::optional<std::vector<NpcConfig>> Npc02ConfigList;
    std::optional<std::vector<NpcConfig>> Npc03ConfigList;
    std::optional<std::vector<NpcConfig>> Npc04ConfigList;
    std::optional<std::vector<NpcConfig>> Npc05ConfigList;
    std::optional<std::vector<NpcConfig>> Npc06ConfigList;
    std::optional<std::vector<NpcConfig>> Npc07ConfigList;
    std::optional<std::vector<NpcConfig>> Npc08ConfigList;

    static constexpr std::string_view kClassName = "NpcConfigGroup";
    bool ReadTable(std::string_view property_name, std::string_view property_type, engine::JsonValue json,
                   std::string& error) override;
    bool ReadTableDirect(std::string_view property_name, std::string_view property_type,
                         engine::JsonDirectValue* json) override;
    void WriteTables(engine::JsonWriter& writer) const override;

    // The row type is the same in each call, so only the first name tells the tables apart.
    // Pairing a name with the wrong member would give one character another's animations without a
    // compile error. A ninth character needs a member and a line here.
    template <class Self, class Visitor>
    static void VisitTables(Self& self, Visitor& visit) {
        visit("Npc01ConfigList", "NpcConfig", self.Npc01ConfigList);
        visit("Npc02ConfigList", "NpcConfig", self.Npc02ConfigList);
        visit("Npc03ConfigList", "NpcConfig", self.Npc03ConfigList);
        visit("Npc04ConfigList", "NpcConfig", self.Npc04ConfigList);
        visit("Npc05ConfigList", "NpcConfig", self.Npc05ConfigList);
        visit("Npc06ConfigList", "NpcConfig", self.Npc06ConfigList);
        visit("Npc07ConfigList", "NpcConfig", self.Npc07ConfigList);
        visit("Npc08ConfigList", "NpcConfig", self.Npc08ConfigList);
    }
};

}  // namespace vexa
