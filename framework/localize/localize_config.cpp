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
using Rows = std::vector<LocalizeData::value_type>;

// Rows without a key are skipped; the table keeps the later of two rows with one key.
void put_row(Rows& rows, std::string key, std::optional<std::string> value) {
    if (key.empty()) return;
    rows.emplace_back(std::move(key), std::move(value));
}

// Straight from the text into the table's rows, each row read into one reused record so that no list of
// records is built and dropped; false, with nothing to keep, wherever the general reader decides.
bool read_table_direct(std::string_view json, Rows& rows) {
    engine::JsonDirectText text;
    engine::JsonDirectValue root;
    if (!text.Begin(json, root) || !root.BeginArray()) return false;
    // A row takes some sixty bytes of text or more: enough room for most tables without a regrowth.
    rows.reserve(json.size() / 64);
    LocalizeConfig row;
    engine::JsonDirectValue element;
    while (root.NextElement(element)) {
        row.Key.clear();
        row.Value.reset();
        if (!engine::ReadJsonDirect(element, row)) return false;
        put_row(rows, std::move(row.Key), std::move(row.Value));
    }
    return !root.Failed() && text.Finish();
}
}  // namespace

std::optional<LocalizeData> LocalizeConfig::ParseTable(std::string_view json, std::string* error) {
    Rows rows;
    if (read_table_direct(json, rows)) {
        if (error) error->clear();
        return LocalizeData(std::move(rows));
    }
    rows.clear();
    auto records = read_rows(json, error);
    if (!records) return std::nullopt;
    for (LocalizeConfig& record : *records) put_row(rows, std::move(record.Key), std::move(record.Value));
    return LocalizeData(std::move(rows));
}

}  // namespace vexa
