/*
 * Ties the extra-guests group to the shared table readers and writer: the overrides pass on *this
 * with its concrete type, so those templates can reach its VisitTables list.
 */
#include "framework/gamedata/moreguestbundle_config_group.h"

namespace vexa {

bool MoreguestbundleConfigGroup::ReadTable(std::string_view property_name, std::string_view property_type,
                                           engine::JsonValue json, std::string& error) {
    return ReadGroupTable(*this, property_name, property_type, json, error);
}

// Has no error text to fill, unlike ReadTable.
bool MoreguestbundleConfigGroup::ReadTableDirect(std::string_view property_name,
                                                 std::string_view property_type,
                                                 engine::JsonDirectValue* json) {
    return ReadGroupTableDirect(*this, property_name, property_type, json);
}

void MoreguestbundleConfigGroup::WriteTables(engine::JsonWriter& writer) const {
    WriteGroupTables(*this, writer);
}

}  // namespace vexa
