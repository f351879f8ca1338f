#include "framework/gamedata/gameguide_config_group.h"

namespace vexa {

bool GameguideConfigGroup::ReadTable(std::string_view property_name, std::string_view property_type,
                                     engine::JsonValue json, std::string& error) {
    return ReadGroupTable(*this, property_name, property_type, json, error);
}

}  // namespace vexa
