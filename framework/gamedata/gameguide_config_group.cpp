/*
 * Binds the group's three virtual table calls to the shared group templates. Passing *this as the
 * concrete type lets those templates reach GameguideConfigGroup's static VisitTables, which a
 * plain ConfigGroup reference would not offer.
 */
#include "framework/gamedata/gameguide_config_group.h"

namespace vexa {

bool GameguideConfigGroup::ReadTable(std::string_view property_name, std::string_view property_type,
                                     engine::JsonValue json, std::string& error) {
    return ReadGroupTable(*this, property_name, property_type, json, error);
}

bool GameguideConfigGroup::ReadTableDirect(std::string_view property_name, std::string_view property_type,
                                           engine::JsonDirectValue* json) {
    return ReadGroupTableDirect(*this, property_name, property_type, json);
}

void GameguideConfigGroup::WriteTables(engine::JsonWriter& writer) const { WriteGroupTables(*this, writer); }

}  // namespace vexa
