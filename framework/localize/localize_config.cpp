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

namespace {
// A later row with the same key replaces an earlier one; rows without a key are skipped.
void put_row(LocalizeData& table, std::string key, std::optional<std::string> value) {
    if (key.empty()) return;
    table.insert_or_assign(std::move(key), std::move(value));
}

// Straight from the text into the table, each row read into one reused record so that no list of rows is
// built, moved as it grows and dropped; false, with nothing to keep, wherever the general reader decides.
bool read_table_direct(std::string_view json, LocalizeData& table) {
    engine::JsonDirectText text;
    engine::JsonDirectValue root;
    if (!text.Begin(json, root) || !root.BeginArray()) return false;
    LocalizeConfig row;
    engine::JsonDirectValue element;
    while (root.NextElement(element)) {
        row.Key.clear();  // keeps its buffer for the next key
        row.Value.reset();
        if (!engine::ReadJsonDirect(element, row)) return false;
        put_row(table, row.Key, std::move(row.Value));
    }
    return !root.Failed() && text.Finish();
}
}  // namespace

std::optional<LocalizeData> LocalizeConfig::ParseTable(std::string_view json, std::string* error) {
    LocalizeData table;
    if (read_table_direct(json, table)) {
        if (error) error->clear();
        return table;
    }
    table.clear();
    auto rows = read_rows(json, error);
    if (!rows) return std::nullopt;
    for (LocalizeConfig& row : *rows) put_row(table, std::move(row.Key), std::move(row.Value));
    return table;
}

}  // namespace vexa
