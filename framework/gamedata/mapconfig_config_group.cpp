/*
 * Converts timeline entries between a JSON object and a compact text such as 2.5#0#101,102, and
 * passes the group's table reading and writing on to helpers. Both JSON readers choose by the kind
 * of value: text goes through TryParse, while objects are read by field. Writing to JSON produces
 * the object form, and ToStr produces the text. Read explains a refusal through its context,
 * whereas ReadDirect only returns false.
 */
#include "framework/gamedata/mapconfig_config_group.h"

#include "framework/config/config.h"
#include "platform/format.h"

namespace vexa {

namespace {
// Empty parts are kept, so "1,,2" gives three parts and an empty text gives one empty part; the
// result is never an empty list. The parts are views into text, which must outlive them.
std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    for (size_t start = 0;;) {
        const size_t at = text.find(separator, start);
        parts.push_back(
            text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) return parts;
        start = at + 1;
    }
}
}  // namespace

// Only the time is required: "2.5" leaves Type and Foods as a new item has them. Parts after the
// third are ignored.
std::optional<TimelineItem> TimelineItem::TryParse(std::string_view text) {
    if (text.empty()) return std::nullopt;
    const std::vector<std::string_view> parts = split(text, '#');
    TimelineItem item;
    if (!Config::TryReadFloat(parts, 0, item.Time)) return std::nullopt;
    if (parts.size() > 1 && !Config::TryReadInt(parts, 1, item.Type)) return std::nullopt;
    if (parts.size() > 2) {
        const std::vector<std::string_view> foods = split(parts[2], ',');
        for (size_t i = 0; i < foods.size(); ++i) {
            int food = 0;
            // One unreadable food refuses the whole entry, so callers never get a shortened list.
            if (!Config::TryReadInt(foods, i, food)) return std::nullopt;
            item.Foods.push_back(food);
        }
    }
    return item;
}

// Writes the parts in the order TryParse reads them. Both # signs are written even when there are
// no foods.
std::string TimelineItem::ToStr(const TimelineItem& item) {
    std::string foods;
    for (size_t i = 0; i < item.Foods.size(); ++i) {
        if (i > 0) foods += ',';
        foods += std::to_string(item.Foods[i]);
    }
    return platform::Format("{0}#{1}#{2}", item.Time, item.Type, foods);
}

bool MapconfigConfigGroup::ReadTable(std::string_view property_name, std::string_view property_type,
                                     engine::JsonValue json, std::string& error) {
    return ReadGroupTable(*this, property_name, property_type, json, error);
}

bool MapconfigConfigGroup::ReadTableDirect(std::string_view property_name, std::string_view property_type,
                                           engine::JsonDirectValue* json) {
    return ReadGroupTableDirect(*this, property_name, property_type, json);
}

void MapconfigConfigGroup::WriteTables(engine::JsonWriter& writer) const { WriteGroupTables(*this, writer); }

}  // namespace vexa

// Uses the same VisitFields as Read, which keeps the written and read field names in step.
void engine::JsonAdapter<vexa::TimelineItem>::Write(JsonWriter& writer, const vexa::TimelineItem& item) {
    writer.BeginObject();
    JsonFieldWriter fields(writer);
    vexa::TimelineItem::VisitFields(item, fields);
    writer.EndObject();
}

bool engine::JsonAdapter<vexa::TimelineItem>::Read(JsonValue json, vexa::TimelineItem& item,
                                                   JsonReadContext& context) {
    if (json.IsObject()) {
        JsonFieldReader fields(json, context);
        vexa::TimelineItem::VisitFields(item, fields);
        return fields.Ok();
    }
    if (json.GetKind() == JsonValue::Kind::String) {
        // Parsing goes into a separate value, so item is left untouched when the text is refused.
        if (std::optional<vexa::TimelineItem> parsed = vexa::TimelineItem::TryParse(json.StringView())) {
            item = std::move(*parsed);
            return true;
        }
        // The cell is table data, not a secret: quoting it tells the author what to mend.
        context.Fail("\"" + std::string(json.StringView()) + "\" is no timeline entry (time#kind#food,food)");
        return false;
    }
    context.FailKind(json, "a timeline entry (an object or the text time#kind#food,food)");
    return false;
}

// Has to take the same two forms as Read, since either may meet the same table data.
bool engine::JsonAdapter<vexa::TimelineItem>::ReadDirect(JsonDirectValue& json, vexa::TimelineItem& item) {
    switch (json.GetKind()) {
        case JsonDirectValue::Kind::Object: {
            // A level's guests are hundreds of entries, nearly all {"Time": 2.5, "Type": 0, "Foods": [101]}:
            // each such entry is read in one step rather than member by member.
            static const JsonMemberName kNames[] = {JsonMemberName("Time"), JsonMemberName("Type"),
                                                    JsonMemberName("Foods")};
            float time = 0.f;
            std::int64_t type = 0;
            JsonDirectValue::ShortIntList foods;
            // The targets must stand in the order of kNames. False here is no error yet: the entry
            // goes to the general record reader, and item has not been changed, because only
            // locals were passed.
            if (json.ReadCells(kNames, time, type, foods)) {
                item.Time = time;
                item.Type = static_cast<int>(type);
                // Replaces whatever foods item held before and copies the values, as the short
                // list ends with this block.
                item.Foods.assign(foods.values, foods.values + foods.count);
                return true;
            }
            return ReadJsonRecordDirect(json, item);
        }
        case JsonDirectValue::Kind::String: {
            std::string_view text;
            if (!json.ReadString(text)) return false;
            std::optional<vexa::TimelineItem> parsed = vexa::TimelineItem::TryParse(text);
            if (!parsed) return false;
            item = std::move(*parsed);
            return true;
        }
        // Other kinds, such as a number or an array, are refused.
        default:
            return false;
    }
}
