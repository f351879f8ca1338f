/*
 * Answers questions about loaded game-data tables: finding rows, and turning their texts and
 * numbers into prices, times and labels. The lookups scan the lists in table order and return
 * pointers into them, which hold only while the list is unchanged; a missing table gives null or
 * an empty result. The hourly-bonus methods build on each other: the time texts become seconds,
 * which IsInterval uses to match a row and GetPrice to price it. Failures are reported by the bool
 * result, and the output counts only when that is true.
 */
#include "framework/gamedata/config_extension.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>

namespace vexa {

namespace {
// Reward types whose amount is a duration in seconds and not a number of pieces.
constexpr int kRewardInfinityEnergy = 4;
constexpr int kRewardUnlimitedBoost = 9;

// Accepts the text only if the number fills it: "1.5x" fails at the pointer check, though value
// may already hold 1.5. Empty and out-of-range texts fail too.
bool parse_float(const std::string& text, float& value) {
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    return !text.empty() && result.ec == std::errc() && result.ptr == end;
}

// Plain decimal texts ("0.7", "-2.25") are converted exactly: through a binary float "0.7" minutes
// would come out as 41 seconds instead of 42. Other number forms (exponents) go through a float.
bool minutes_to_seconds(const std::string& text, std::int64_t& seconds) {
    std::string_view rest(text);
    const bool negative = !rest.empty() && rest.front() == '-';
    // The sign is taken off here and put back at the end, so "-0.5" keeps its minus even though
    // its whole part is 0.
    if (!rest.empty() && (rest.front() == '-' || rest.front() == '+')) rest.remove_prefix(1);
    const std::size_t point = rest.find('.');
    const std::string_view whole = rest.substr(0, point);
    const std::string_view fraction =
        point == std::string_view::npos ? std::string_view() : rest.substr(point + 1);
    auto all_digits = [](std::string_view digits) {
        return std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    // At most 15 digits on each side keep the sums far inside 64 bits, even times 60. Forms like
    // ".5" and "5." don't pass this test and go on to the float path.
    if (!whole.empty() && whole.size() <= 15 && fraction.size() <= 15 && all_digits(whole) &&
        all_digits(fraction) && (point == std::string_view::npos || !fraction.empty())) {
        std::int64_t minutes = 0, numerator = 0, denominator = 1;
        for (char c : whole) minutes = minutes * 10 + (c - '0');
        for (char c : fraction) {
            numerator = numerator * 10 + (c - '0');
            denominator *= 10;
        }
        // Whole minutes times 60 plus the fraction's whole seconds (truncated, as the float form was).
        const std::int64_t magnitude = minutes * 60 + numerator * 60 / denominator;
        // "-2.25" gives 2 * 60 + 25 * 60 / 100 = 135, then -135. Adding the sign last makes the
        // truncation go towards zero on both sides.
        seconds = negative ? -magnitude : magnitude;
        return true;
    }
    float minutes = 0.f;
    if (!parse_float(text, minutes)) return false;
    const double product = static_cast<double>(minutes) * 60.0;
    // The float parser also accepts "inf" and "nan", which have no meaning as seconds.
    if (!std::isfinite(product)) return false;
    seconds = static_cast<std::int64_t>(
        std::clamp(product, -9.2e18, 9.2e18));  // within the 64-bit range before the conversion
    return true;
}
}  // namespace

// An exact match wins. Otherwise a count above the last row's gets that last row, and any other
// count gets null: with rows 2, 3 and 5, a count of 7 gives row 5, but 4 and 1 give null. This
// relies on the highest count standing last in the table.
const ComboconfigConfig* ConfigExtension::GetComboConfigByComboCount(const GameConfigGroup& group,
                                                                     int combo_count) {
    if (!group.ComboconfigConfigList || group.ComboconfigConfigList->empty()) return nullptr;
    for (const ComboconfigConfig& row : *group.ComboconfigConfigList)
        if (row.ComboCount == combo_count) return &row;
    const ComboconfigConfig& last = group.ComboconfigConfigList->back();
    return last.ComboCount < combo_count ? &last : nullptr;
}

const ComboconfigConfig* ConfigExtension::GetLastComboConfig(const GameConfigGroup& group) {
    if (!group.ComboconfigConfigList || group.ComboconfigConfigList->empty()) return nullptr;
    return &group.ComboconfigConfigList->back();
}

const ShopConfig* ConfigExtension::GetShopConfig(const GameConfigGroup& group, int shop_config_id) {
    if (!group.ShopConfigList) return nullptr;
    for (const ShopConfig& row : *group.ShopConfigList)
        if (row.Id == shop_config_id) return &row;
    return nullptr;
}

// Matches the bundle's ShopItemId and not its own Id; if several bundles share a shop item, the
// first in the table wins.
const BundleConfig* ConfigExtension::GetBundleConfigByShopId(const GameConfigGroup& group,
                                                             int shop_config_id) {
    if (!group.BundleConfigList) return nullptr;
    for (const BundleConfig& row : *group.BundleConfigList)
        if (row.ShopItemId == shop_config_id) return &row;
    return nullptr;
}

// Rounds up, so 100 diamonds for 3 pieces is 34 each and not 33.
int ConfigExtension::SinglePrice(const BoostsConfig& boost) {
    // A row without a piece count has no price per piece; it is not divided by zero.
    if (boost.BuyCount == 0) return boost.CostDiamond;
    // Only the most negative cost over -1 pieces leaves the int range; it stays at the largest price.
    const double each = std::ceil(static_cast<double>(boost.CostDiamond) / boost.BuyCount);
    return static_cast<int>(std::min(each, static_cast<double>(std::numeric_limits<int>::max())));
}

// Gives a sort key: a negative Index becomes the largest int, so such a boost sorts behind those
// with a smaller index.
int ConfigExtension::Order(const BoostsConfig& boost) {
    return boost.Index < 0 ? std::numeric_limits<int>::max() : boost.Index;
}

// Durations become hours when they divide evenly and whole minutes otherwise: 7200 is "2H", 5400
// is "90M" and 90 is "1M". The prefix appears only before plain amounts, and a null reward gives
// an empty text.
std::string ConfigExtension::ToRewardNumberText(const RewardsConfig* reward, int amount,
                                                std::string_view prefix) {
    if (!reward) return {};
    if (reward->Type == kRewardInfinityEnergy || reward->Type == kRewardUnlimitedBoost) {
        if (amount % 3600 == 0) return std::to_string(amount / 3600) + "H";
        return std::to_string(amount / 60) + "M";
    }
    return std::string(prefix) + std::to_string(amount);
}

bool ConfigExtension::SecondsMin(const HourlybonuspriceConfig& row, std::int64_t& seconds) {
    return minutes_to_seconds(row.TimeMin, seconds);
}

bool ConfigExtension::SecondsMax(const HourlybonuspriceConfig& row, std::int64_t& seconds) {
    return minutes_to_seconds(row.TimeMax, seconds);
}

// The lower bound is excluded and the upper one included, so rows that adjoin don't overlap: with
// 0 to 5 and 5 to 10 minutes, second 300 belongs to the first row and 301 to the second.
bool ConfigExtension::IsInterval(const HourlybonuspriceConfig& row, std::int64_t seconds) {
    std::int64_t low = 0, high = 0;
    if (!SecondsMin(row, low) || !SecondsMax(row, high)) return false;
    return low < seconds && seconds <= high;
}

bool ConfigExtension::PricePerMinute(const HourlybonuspriceConfig& row, float& value) {
    return parse_float(row.PriceArgu, value);
}

bool ConfigExtension::PriceAccumulate(const HourlybonuspriceConfig& row, float& value) {
    return parse_float(row.Price, value);
}

// Charges the time since the row's lower bound and adds the row's base price. With TimeMin "10",
// PriceArgu "2.5" and Price "5", second 690 is 1.5 minutes in: 3.75 + 5 = 8.75, rounded up to 9.
// It doesn't test IsInterval, so the caller picks the row first.
bool ConfigExtension::GetPrice(const HourlybonuspriceConfig& row, std::int64_t seconds, int& price) {
    std::int64_t low = 0;
    float per_minute = 0.f, base = 0.f;
    if (!SecondsMin(row, low) || !PricePerMinute(row, per_minute) || !PriceAccumulate(row, base))
        return false;
    std::int64_t elapsed = 0;
    // The bound can be as far out as 9.2e18 either way, so a plain subtraction could overflow.
    if (__builtin_sub_overflow(seconds, low, &elapsed)) return false;
    const float minutes = static_cast<float>(elapsed) / 60.f;
    const float rounded = std::ceil(minutes * per_minute + base);
    // A price that is not a number an int holds ("3e9", "inf") is as unusable as one that is no number.
    if (!(rounded >= -2147483648.f && rounded < 2147483648.f)) return false;
    price = static_cast<int>(rounded);
    return true;
}

// Collects the foods that list the child among their ingredients, in table order. The break adds a
// food once even if it lists the child twice.
std::vector<const FoodConfig*> ConfigExtension::FindParentFoodConfigList(const MapconfigConfigGroup& group,
                                                                         int child_food_id) {
    std::vector<const FoodConfig*> parents;
    if (!group.FoodConfigList) return parents;
    for (const FoodConfig& food : *group.FoodConfigList)
        for (int id : food.Ingredients)
            if (id == child_food_id) {
                parents.push_back(&food);
                break;
            }
    return parents;
}

// Selects by a non-empty FoodHungPoint alone; ingredients play no part.
std::vector<const FoodConfig*> ConfigExtension::CreateChildrenConfigList(const MapconfigConfigGroup& group) {
    std::vector<const FoodConfig*> children;
    if (!group.FoodConfigList) return children;
    for (const FoodConfig& food : *group.FoodConfigList)
        if (!food.FoodHungPoint.empty()) children.push_back(&food);
    return children;
}

}  // namespace vexa
