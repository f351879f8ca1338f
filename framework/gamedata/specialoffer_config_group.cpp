/*
 * Ties the special-offer group to the shared table templates, passing *this with its concrete type
 * so that they can use its VisitTables list.
 */
#include "framework/gamedata/specialoffer_config_group.h"

namespace vexa {

bool SpecialofferConfigGroup::ReadTable(std::string_view property_name, std::string_view property_type,
                                        engine::JsonValue json, std::string& error) {
    return ReadGroupTable(*this, property_name, property_type, json, error);
}

// Reports a failure only by its result, without a reason.
bool SpecialofferConfigGroup::ReadTableDirect(std::string_view property_name, std::string_view property_type,
                                              engine::JsonDirectValue* json) {
    return ReadGroupTableDirect(*this, property_name, property_type, json);
}

void SpecialofferConfigGroup::WriteTables(engine::JsonWriter& writer) const {
    WriteGroupTables(*this, writer);
}

}  // namespace vexa
