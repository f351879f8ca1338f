/*
 * Hands each table read to the shared ReadGroupTable, passing the group itself, both names and the
 * error.
 */
#include "framework/gamedata/world_config_group.h"

namespace vexa {

bool WorldConfigGroup::ReadTable(std::string_view property_name, std::string_view property_type,
                                 engine::JsonValue json, std::string& error) {
    return ReadGroupTable(*this, property_name, property_type, json, error);
}

}  // namespace vexa
