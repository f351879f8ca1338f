/*
 * Turns the compact text of table cells into small value records, and computes grown and random
 * values from them. Each parser splits its text at one separator and reads the parts by index
 * through Config, whose readers fail on a missing or unreadable part; the parsers differ in which
 * of those failures they forgive. The two extension functions take a record by pointer, answer
 * zero for null and compute their results in fixed point.
 */
#include "framework/config/config_value_types.h"

#include <algorithm>
#include <cstdint>

#include "engine/engine.h"
#include "framework/config/config.h"
#include "framework/core/logger.h"
#include "platform/format.h"

namespace vexa {

namespace {
// Empty parts are kept, so there is always at least one part: "1,,2" gives "1", "" and "2", and a
// trailing separator gives an empty last part. The views point into the text, which must outlive
// them.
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

// The first part must be a number; each later part that is there must be one too, a missing one is 0.
template <size_t N>
bool parse_ints(std::string_view text, int (&out)[N]) {
    if (text.empty()) return false;
    const auto parts = split(text, ',');
    // A failed read leaves 0 in its slot, which is the default wanted for a missing part: "7" read
    // into four slots gives 7, 0, 0, 0, while "1,x" fails at index 1 because that part exists.
    // Parts past N are not looked at.
    for (size_t i = 0; i < N; ++i)
        if (!Config::TryReadInt(parts, i, out[i]) && (i == 0 || i < parts.size())) return false;
    return true;
}

bool parse_fixed(const std::vector<std::string_view>& parts, size_t index, FixedPoint& value) {
    float f = 0.f;
    if (!Config::TryReadFloat(parts, index, f)) return false;
    value = FixedPoint::FromFloat(f);
    return true;
}

// Multiplies exponent − 1 times, so an exponent of 1 or less gives 1 and leaves the base value
// unchanged; base 1.5 with exponent 3 gives 2.25.
FixedPoint power(FixedPoint base, int exponent) {
    FixedPoint result = FixedPoint::FromInt(1);
    for (int i = 1; i < exponent; ++i) result = result * base;
    return result;
}
}  // namespace

std::optional<IntV2> IntV2::TryParse(std::string_view text) {
    int v[2];
    if (!parse_ints(text, v)) return std::nullopt;
    return IntV2{v[0], v[1]};
}

std::optional<IntV3> IntV3::TryParse(std::string_view text) {
    int v[3];
    if (!parse_ints(text, v)) return std::nullopt;
    return IntV3{v[0], v[1], v[2]};
}

std::optional<IntV4> IntV4::TryParse(std::string_view text) {
    int v[4];
    if (!parse_ints(text, v)) return std::nullopt;
    return IntV4{v[0], v[1], v[2], v[3]};
}

std::optional<GrowableValue> GrowableValue::TryParse(std::string_view text) {
    if (text.empty()) return std::nullopt;
    const auto parts = split(text, '^');
    GrowableValue value;
    if (!parse_fixed(parts, 0, value.BV)) return std::nullopt;
    // A factor left out stays 0, which has no effect at level 1 but makes the whole value 0 from
    // level 2 on.
    if (parts.size() >= 2 && !parse_fixed(parts, 1, value.GF)) return std::nullopt;
    if (parts.size() >= 3 && !parse_fixed(parts, 2, value.GF2)) return std::nullopt;
    return value;
}

std::optional<RandomValue> RandomValue::TryParse(std::string_view text) {
    if (text.empty()) return std::nullopt;
    const auto parts = split(text, ',');
    RandomValue value;
    if (!parse_fixed(parts, 0, value.Min) || !parse_fixed(parts, 1, value.Max)) return std::nullopt;
    return value;
}

std::optional<CoinSpinItem> CoinSpinItem::TryParse(std::string_view text) {
    if (text.empty()) return std::nullopt;
    const auto parts = split(text, '#');
    CoinSpinItem item;
    int type = 0;
    if (!Config::TryReadInt(parts, 0, type) || !Config::TryReadInt(parts, 1, item.ID) ||
        !Config::TryReadInt(parts, 2, item.Count) || !Config::TryReadInt(parts, 3, item.Weight) ||
        !Config::TryReadString(parts, 4, item.ImageName))
        return std::nullopt;
    item.Type = static_cast<CoinSpinItemType>(type);
    return item;
}

std::string CoinSpinItem::ToStr(const CoinSpinItem& item) {
    return platform::Format("{0}#{1}#{2}#{3}#{4}", static_cast<int>(item.Type), item.ID, item.Count,
                            item.Weight, item.ImageName);
}

std::optional<Address> Address::TryParse(std::string_view text) {
    if (text.empty()) return std::nullopt;
    const auto parts = split(text, ':');
    Address address;
    address.IP = std::string(parts[0]);
    if (parts.size() >= 2 && !Config::TryReadInt(parts, 1, address.Port)) return std::nullopt;
    return address;
}

FixedPoint GrowableValueExtension::Value(const GrowableValue* value, int level, int battle_level) {
    if (!value) return {};
    return (value->BV * power(value->GF, level)) * power(value->GF2, battle_level);
}

FixedPoint RandomValueExtension::RandomValue(const vexa::RandomValue* value, engine::Random* random) {
    if (!value) return {};
    // Both bounds are rounded down before the draw, so "2.9,5.5" draws from 2, 3 and 4.
    const std::int64_t low = value->Min.ToInt();
    const std::int64_t high = value->Max.ToInt();
    // Equal or reversed bounds give the floored minimum, and this answer needs no random source.
    if (low >= high) return FixedPoint::FromInt(low);
    engine::Engine* engine = engine::Engine::CurrentOrNull();
    if (!random && !engine) {
        Logger::Warning("RandomValueExtension.RandomValue: no source to draw from, the minimum is used");
        return FixedPoint::FromInt(low);
    }
    engine::Random& source = random ? *random : engine->Random();
    // The range of a table cell fits an int; clamp so a wild cell cannot overflow the draw.
    const auto clamp = [](std::int64_t v) {
        return static_cast<int>(std::max<std::int64_t>(INT32_MIN, std::min<std::int64_t>(INT32_MAX, v)));
    };
    return FixedPoint::FromInt(source.Range(clamp(low), clamp(high)));
}

}  // namespace vexa
