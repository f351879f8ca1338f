#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/json_direct.h"
#include "engine/json_fields.h"

namespace vexa {

// The base of every configuration group: one list of rows per table of one configuration file.
class ConfigGroup {
public:
    virtual ~ConfigGroup() = default;

    // Fills the field `property_name`, whose rows must be of type `property_type`, from `json` (an
    // empty list when the member is missing). False with `error` for a field or row type this group
    // does not have, or a value that is not a list of such rows.
    virtual bool ReadTable(std::string_view property_name, std::string_view property_type,
                           engine::JsonValue json, std::string& error) = 0;
    // As ReadTable, from a text read directly (null when the member is missing); false, with no reason,
    // wherever ReadTable might answer otherwise: the loader then reads the file again through ReadTable.
    virtual bool ReadTableDirect(std::string_view property_name, std::string_view property_type,
                                 engine::JsonDirectValue* json) = 0;
    // Every table read so far as one object of row lists, by field name.
    virtual void WriteTables(engine::JsonWriter& writer) const = 0;
};

// The one implementation of ReadTable, over a group's table list.
template <class Group>
bool ReadGroupTable(Group& group, std::string_view property_name, std::string_view property_type,
                    engine::JsonValue json, std::string& error) {
    bool found = false;
    bool ok = true;
    auto visit = [&](std::string_view name, std::string_view row_type, auto& field) {
        if (found || name != property_name) return;
        found = true;
        if (row_type != property_type) {
            error = std::string("field ") + std::string(name) + " holds " + std::string(row_type) + ", not " +
                    std::string(property_type);
            ok = false;
            return;
        }
        field.emplace();
        engine::JsonReadContext context;
        if (!engine::ReadJson(json, *field, context)) {
            error = std::string(name) + ": " + context.Error();
            ok = false;
        }
    };
    Group::VisitTables(group, visit);
    if (!found) {
        error =
            std::string("no field ") + std::string(property_name) + " in " + std::string(Group::kClassName);
        return false;
    }
    return ok;
}

// The one implementation of ReadTableDirect: ReadGroupTable's, answering only yes or no.
template <class Group>
bool ReadGroupTableDirect(Group& group, std::string_view property_name, std::string_view property_type,
                          engine::JsonDirectValue* json) {
    bool found = false;
    bool ok = false;
    auto visit = [&](std::string_view name, std::string_view row_type, auto& field) {
        if (found || name != property_name) return;
        found = true;
        if (row_type != property_type) return;
        field.emplace();
        ok = !json || engine::ReadJsonDirect(*json, *field);
    };
    Group::VisitTables(group, visit);
    return ok;
}

// The one implementation of WriteTables.
template <class Group>
void WriteGroupTables(const Group& group, engine::JsonWriter& writer) {
    writer.BeginObject();
    auto visit = [&](std::string_view name, std::string_view, const auto& field) {
        if (!field) return;
        writer.Key(name);
        engine::WriteJson(writer, *field);
    };
    Group::VisitTables(group, visit);
    writer.EndObject();
}

}  // namespace vexa
