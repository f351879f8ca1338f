#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>

#include "framework/analytics/analytics_enums.h"
#include "platform/format.h"

namespace vexa {

// The description of one wallet or item change that the item-change analytics event carries: why,
// what paid for it, the level it belongs to and free details, each detail kept as its text form.
class ItemChangeParam {
public:
    ItemReason Reason = ItemReason::REASON_DEBUG;
    std::optional<std::string> Data1;  // none when the caller gave none
    std::optional<std::string> Data2;
    std::string Currency;  // "DIAMOND", or the store row id; empty when none
    std::int32_t CurrencyCount = 0;
    std::int32_t LevelID = 0;  // 0 when none

    // A reason alone converts to a description with no details.
    ItemChangeParam(ItemReason reason) : Reason(reason) {}  // NOLINT(google-explicit-constructor)
    // Details may be numbers, flags, texts, enumerations with a name, or none (nullptr, nullopt).
    template <class D1, class D2 = std::nullptr_t>
    ItemChangeParam(ItemReason reason, const D1& data1, const D2& data2 = nullptr)
        : Reason(reason), Data1(TextOf(data1)), Data2(TextOf(data2)) {}

    ItemChangeParam& SetLevelID(std::int32_t level_id) {
        LevelID = level_id;
        return *this;
    }
    template <class T>
    ItemChangeParam& SetCurrency(const T& currency) {
        Currency = TextOf(currency).value_or(std::string());
        return *this;
    }
    ItemChangeParam& SetCurrencyCount(std::int32_t count) {
        CurrencyCount = count;
        return *this;
    }

    // The text form of a detail; none for none.
    template <class T>
    static std::optional<std::string> TextOf(const T& value) {
        if constexpr (std::is_same_v<T, std::nullptr_t> || std::is_same_v<T, std::nullopt_t>) {
            return std::nullopt;
        } else if constexpr (requires {
                                 value.has_value();
                                 *value;
                             }) {
            if (!value.has_value()) return std::nullopt;
            return TextOf(*value);
        } else if constexpr (std::is_pointer_v<T>) {
            static_assert(std::is_same_v<std::remove_cv_t<std::remove_pointer_t<T>>, char>,
                          "pass the value, not a pointer to it");
            if (value == nullptr) return std::nullopt;
            return std::string(value);
        } else {
            return platform::ToText(platform::FormatArg(value));
        }
    }
};

}  // namespace vexa
