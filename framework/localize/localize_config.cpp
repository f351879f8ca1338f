#include "framework/localize/localize_config.h"

#include <memory>
#include <string_view>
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
// Rows without a key are skipped; the table keeps the later of two rows with one key.
void put_row(std::vector<LocalizeData::Row>& rows, std::string key, std::optional<std::string> value) {
    if (key.empty()) return;
    rows.emplace_back(std::move(key), std::move(value));
}

// A member of a row as the general reader takes it into a fresh record: null leaves it unset.
bool read_text(engine::JsonDirectValue& member, std::string_view& text, bool& set) {
    if (member.GetKind() == engine::JsonDirectValue::Kind::Null) return member.ReadNull();
    if (!member.ReadString(text)) return false;
    set = true;
    return true;
}

// One row as the general reader reads it into a fresh LocalizeConfig, its texts left where the reader
// found them: each known member once, others checked and passed over. The row is written where the
// table keeps it (a key left empty when there is none), rather than gathered first: a row put together
// beside and then copied in is written and read back in pieces of other sizes, which the processor
// cannot hand on from its stores.
bool read_row_direct(engine::JsonDirectValue& row, LocalizeData::value_type& out) {
    static const engine::JsonMemberName kKey("Key");
    static const engine::JsonMemberName kValue("Value");
    static const engine::JsonMemberName kNone;
    if (!row.BeginObject()) return false;
    bool has_key = false, has_value = false, key_set = false, value_set = false;
    std::string_view key, value;
    std::string_view name;
    engine::JsonDirectValue member;
    // The common row, a key and then a value, both plain texts, is read as it is found; anything else
    // from the first member that differs on is read member by member.
    using MemberStep = engine::JsonDirectValue::MemberStep;
    MemberStep step = row.NextMemberString(kKey, key, name, member);
    if (step == MemberStep::Read) {
        has_key = key_set = true;
        step = row.NextMemberString(kValue, value, name, member);
        if (step == MemberStep::Read) {
            has_value = value_set = true;
            step = row.NextMember(name, member, kNone) ? MemberStep::Member : MemberStep::Ended;
        }
    }
    for (bool have = step == MemberStep::Member; have;
         have = row.NextMember(name, member, has_key ? kValue : kKey)) {
        if (name == kKey.View()) {
            if (has_key || !read_text(member, key, key_set)) return false;
            has_key = true;
        } else if (name == kValue.View()) {
            if (has_value || !read_text(member, value, value_set)) return false;
            has_value = true;
        } else if (!member.Skip()) {
            return false;
        }
    }
    out.first = key_set ? key : std::string_view();
    if (value_set) out.second.emplace(value);
    return !row.Failed();
}

// Straight from the text into the table: no record per row, and the texts copied once, with the whole
// text, into the table's own storage; nothing wherever the general reader decides.
std::optional<LocalizeData> read_table_direct(std::string_view json) {
    // The table keeps the texts where the reader finds them, in its own padded copy of the text, which
    // takes the place of the reader's copy: the texts are not copied again one by one. Not for a text
    // past the size the allocator maps on its own: a fresh mapping of it each time faults in every page
    // (a tenfold table read 25 % slower so), where the reader's kept copy is written over in place.
    constexpr std::size_t kKeptWhole = 96 * 1024;
    std::shared_ptr<const engine::JsonPaddedText> source;
    if (json.size() <= kKeptWhole) source = std::make_shared<const engine::JsonPaddedText>(json);
    engine::JsonDirectText text;
    engine::JsonDirectValue root;
    if (!(source ? text.Begin(*source, root) : text.Begin(json, root)) || !root.BeginArray())
        return std::nullopt;
    std::vector<LocalizeData::value_type> rows;
    // A row takes some sixty bytes of text or more: enough room for most tables without a regrowth.
    rows.reserve(json.size() / 64);
    static const engine::JsonMemberName kKey("Key");
    static const engine::JsonMemberName kValue("Value");
    using MemberStep = engine::JsonDirectValue::MemberStep;
    engine::JsonDirectValue element;
    for (;;) {
        // The common row, a key and then a value, both plain texts, is read whole where it is found.
        std::string_view key, value;
        const MemberStep step = root.NextElementStringPair(kKey, kValue, key, value, element);
        if (step == MemberStep::Ended) break;
        // Rows without a key are skipped.
        if (step == MemberStep::Read) {
            if (!key.empty()) rows.emplace_back(key, value);
            continue;
        }
        LocalizeData::value_type& row = rows.emplace_back();
        if (!read_row_direct(element, row)) return std::nullopt;
        if (row.first.empty()) rows.pop_back();
    }
    if (root.Failed() || !text.Finish()) return std::nullopt;
    // Texts with escapes lie in the reader's own store: the table copies those before it is reused.
    return source ? LocalizeData::FromViews(std::move(rows), std::move(source))
                  : LocalizeData::FromViews(std::move(rows));
}
}  // namespace

std::optional<LocalizeData> LocalizeConfig::ParseTable(std::string_view json, std::string* error) {
    if (auto table = read_table_direct(json)) {
        if (error) error->clear();
        return table;
    }
    auto records = read_rows(json, error);
    if (!records) return std::nullopt;
    std::vector<LocalizeData::Row> rows;
    rows.reserve(records->size());
    for (LocalizeConfig& record : *records) put_row(rows, std::move(record.Key), std::move(record.Value));
    return LocalizeData(rows);
}

}  // namespace vexa
