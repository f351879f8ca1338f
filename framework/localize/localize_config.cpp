#include "framework/localize/localize_config.h"

#include <vector>

#include "engine/json_direct.h"
#include "engine/json_fields.h"

namespace vexa {

std::string LocalizeConfig::TablePath(std::string_view language) {
    return "Config/LocalizeConfig/localize_" + std::string(language);
}

namespace {
// The rows as the general reader gives them, or its error.
std::optional<std::vector<LocalizeConfig>> read_rows(std::string_view json, std::string* error) {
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
    return rows;
}
}  // namespace

std::optional<LocalizeData> LocalizeConfig::ParseTable(std::string_view json, std::string* error) {
    std::vector<LocalizeConfig> rows;
    if (!engine::ReadJsonTextDirect(json, rows)) {
        auto general = read_rows(json, error);
        if (!general) return std::nullopt;
        rows = std::move(*general);
    } else if (error) {
        error->clear();
    }
    LocalizeData table;
    for (LocalizeConfig& row : rows) {
        if (row.Key.empty()) continue;
        table.insert_or_assign(std::move(row.Key), std::move(row.Value));
    }
    return table;
}

}  // namespace vexa
