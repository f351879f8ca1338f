#include "framework/localize/localize_config.h"

#include <vector>

#include "engine/json_fields.h"

namespace vexa {

std::string LocalizeConfig::TablePath(std::string_view language) {
    return "Config/LocalizeConfig/localize_" + std::string(language);
}

std::optional<LocalizeData> LocalizeConfig::ParseTable(std::string_view json, std::string* error) {
    engine::JsonDocument document;
    if (!document.Parse(json, error)) return std::nullopt;
    if (!document.Root().IsArray()) {
        if (error) *error = std::string("expected a list of rows, got ") + document.Root().KindName();
        return std::nullopt;
    }
    std::vector<LocalizeConfig> rows;
    engine::JsonReadContext context;
    if (!engine::ReadJson(document.Root(), rows, context)) {
        if (error) *error = context.Error();
        return std::nullopt;
    }
    LocalizeData table;
    for (LocalizeConfig& row : rows) {
        if (row.Key.empty()) continue;
        table.insert_or_assign(std::move(row.Key), std::move(row.Value));
    }
    return table;
}

}  // namespace vexa
