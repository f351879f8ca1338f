#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/json_direct.h"
#include "engine/json_fields.h"
#include "engine/random.h"
#include "framework/config/fixed_point.h"

namespace vexa {

// Small value records of the configuration tables, each with a compact text form. Parsers answer
// nothing for empty text or a part that must be a number and is not.
struct IntV2 {
    int V1 = 0, V2 = 0;
    static std::optional<IntV2> TryParse(std::string_view text);
    friend bool operator==(const IntV2&, const IntV2&) = default;

    template <class Self, class Visitor>
    static void VisitFields(Self& self, Visitor& visit) {
        visit("V1", self.V1);
        visit("V2", self.V2);
    }
};

struct IntV3 {
    int V1 = 0, V2 = 0, V3 = 0;
    static std::optional<IntV3> TryParse(std::string_view text);
    friend bool operator==(const IntV3&, const IntV3&) = default;

    template <class Self, class Visitor>
    static void VisitFields(Self& self, Visitor& visit) {
        visit("V1", self.V1);
        visit("V2", self.V2);
        visit("V3", self.V3);
    }
};

struct IntV4 {
    int V1 = 0, V2 = 0, V3 = 0, V4 = 0;
    static std::optional<IntV4> TryParse(std::string_view text);
    friend bool operator==(const IntV4&, const IntV4&) = default;

    template <class Self, class Visitor>
    static void VisitFields(Self& self, Visitor& visit) {
        visit("V1", self.V1);
        visit("V2", self.V2);
        visit("V3", self.V3);
        visit("V4", self.V4);
    }
};

// A base value with a growth factor per level and a second one per battle level.
struct GrowableValue {
    FixedPoint BV, GF, GF2;
    static std::optional<GrowableValue> TryParse(std::string_view text);

    template <class Self, class Visitor>
    static void VisitFields(Self& self, Visitor& visit) {
        visit("BV", self.BV);
        visit("GF", self.GF);
        visit("GF2", self.GF2);
    }
};

struct RandomValue {
    FixedPoint Min, Max;
    static std::optional<RandomValue> TryParse(std::string_view text);

    template <class Self, class Visitor>
    static void VisitFields(Self& self, Visitor& visit) {
        visit("Min", self.Min);
        visit("Max", self.Max);
    }
};

enum class CoinSpinItemType { RewardItem = 1, RewardBox = 2 };

struct CoinSpinItem {
    CoinSpinItemType Type = CoinSpinItemType::RewardItem;
    int ID = 0, Count = 0, Weight = 0;
    std::string ImageName;
    static std::optional<CoinSpinItem> TryParse(std::string_view text);
    static std::string ToStr(const CoinSpinItem& item);
};

struct Address {
    std::string IP;
    int Port = 0;
    static std::optional<Address> TryParse(std::string_view text);
};

// The meaningful values of the store table's best-deal column.
struct ConfigConst {
    static constexpr int ShopConfig_Best = 1;
    static constexpr int ShopConfig_Most = 2;
};

struct GrowableValueExtension {
    // BV × GF^(level − 1) × GF2^(battle_level − 1), each product in fixed point; 0 for none.
    static FixedPoint Value(const GrowableValue* value, int level, int battle_level);
};

struct RandomValueExtension {
    // An integer drawn from [floor(Min), floor(Max)) as fixed point, from `random`, or from the current
    // engine's source when none is given; 0 for none.
    static FixedPoint RandomValue(const vexa::RandomValue* value, engine::Random* random = nullptr);
};

}  // namespace vexa

// A fixed-point cell is a JSON number; a fraction is truncated toward zero to 32 bits.
template <>
struct engine::JsonAdapter<vexa::FixedPoint> {
    static void Write(JsonWriter& writer, const vexa::FixedPoint& value) { writer.Double(value.ToDouble()); }
    static bool Read(JsonValue json, vexa::FixedPoint& value, JsonReadContext& context) {
        double number = 0;
        if (!json.TryGetDouble(number)) {
            context.FailKind(json, "a number");
            return false;
        }
        value = vexa::FixedPoint::FromFloat(number);
        return true;
    }
    static bool ReadDirect(JsonDirectValue& json, vexa::FixedPoint& value) {
        double number = 0;
        if (!json.ReadDouble(number)) return false;
        value = vexa::FixedPoint::FromFloat(number);
        return true;
    }
};
