/*
 * Builds a random timeline for a level from its row and the food tables. Generate validates the
 * input, turns the tables into weights, fixes the total number of foods, and then makes three
 * things: how many foods each guest orders, the order in which food groups appear, and the foods
 * drawn for each group. Dealing the foods out along that order fills the guests, and the finished
 * timeline yields the pass value. The steps must agree on one food count. They also share one
 * random source, so changing the order of the draws changes the level a given random sequence
 * produces.
 */
#include "game/restaurant/dynamic_level_generator.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <sstream>
#include <utility>

#include "game/model/services/game_random.h"
#include "game/restaurant/restaurant_component_extension.h"
#include "platform/format.h"

namespace game {

namespace {

// A sequence with this many equal groups in a row is shuffled again.
constexpr int kMaxRun = 5;
// When the last permitted shuffle still has such a run, that order is kept, so the loop is sure to
// end.
constexpr int kMaxSequenceShuffles = 10;
// Also bounds the work in pass_value, which steps through a timed level by the average gap.
constexpr float kMinAverageGap = 3.5f;
// The coin estimate's allowance per whole five foods, and for the foods beyond them.
constexpr int kCoinPerFiveFoods = 40;
// Indexed by the foods left over after whole fives: 9 foods earn 40 + 25, while 7 earn 40 + 0.
constexpr int kCoinRemainder[5] = {0, 0, 0, 10, 25};
// The draws take 32-bit bounds: a sum of weights above this cannot be drawn from.
constexpr std::int64_t kMostDrawnWeight = std::numeric_limits<int>::max();

// An empty piece between two separators is kept, but none follows a trailing one: "a,,b" gives
// three parts, "a," gives one and empty text gives none.
std::vector<std::string> split(const std::string& text, char by) {
    std::vector<std::string> parts;
    std::stringstream in(text);
    for (std::string part; std::getline(in, part, by);) parts.push_back(part);
    return parts;
}

// Accepts a number only if it takes up the text to its end, so "12x" is refused. std::stoi throws
// for text without a number and for values beyond an int, and both become nullopt.
std::optional<int> parse_int(const std::string& text) {
    try {
        std::size_t used = 0;
        const int value = std::stoi(text, &used);
        if (used != text.size()) return std::nullopt;
        return value;
    } catch (...) {
        return std::nullopt;
    }
}

// Compares each window of kMaxRun neighbours with its first element. A sequence shorter than the
// window has none and returns false.
bool has_run(const std::vector<int>& sequence) {
    for (std::size_t start = 0; start + kMaxRun <= sequence.size(); ++start) {
        int same = 0;
        for (int k = 0; k < kMaxRun; ++k)
            if (sequence[start + k] == sequence[start]) ++same;
        if (same == kMaxRun) return true;
    }
    return false;
}

}  // namespace

// Either sink may be empty; each use tests it first.
DynamicLevelGenerator::DynamicLevelGenerator(GameRandom& random, LogSink log, LogSink error)
    : _random(random), _log(std::move(log)), _error(std::move(error)) {}

// Needs a positive denominator. 5/2 lies halfway and goes to the even 2, 7/2 goes to 4. For -5/2
// the division gives -2 remainder -1, corrected to -3 remainder 1; that is a tie on an odd number,
// so the result is -2.
std::int64_t DynamicLevelGenerator::RoundHalfToEven(std::int64_t numerator, std::int64_t denominator) {
    std::int64_t q = numerator / denominator;
    std::int64_t r = numerator % denominator;
    if (r < 0) {  // floor division, so that negative values round the same way
        r += denominator;
        --q;
    }
    if (2 * r > denominator || (2 * r == denominator && q % 2 != 0)) ++q;
    return q;
}

// Takes its bytes from the same source as the weighted draws, so each shuffle also moves on the
// numbers the later draws will see.
template <class T>
void DynamicLevelGenerator::shuffle(std::vector<T>& list) {
    RestaurantComponentExtension::Shuffle(list, [this](std::uint8_t& byte) {
        byte = static_cast<std::uint8_t>(_random.Range(0, 256));
        return true;
    });
}

// Picks the first item whose running total exceeds r, with r from 0 up to but not including the
// total. Weights 2, 0, 3 have totals 2, 2, 5: r of 0 or 1 gives the first, 2 to 4 the third, and
// the zero weight is never hit. Totals must not fall along the list.
template <class T>
const T* DynamicLevelGenerator::draw_by_weight(const std::vector<T>& list, std::int64_t r) {
    for (const T& item : list)
        if (item.QuickSum > r) return &item;
    return list.empty() ? nullptr : &list.back();
}

// Joins the group rows with the unlocked foods by name. The result points into both inputs instead
// of copying the rows, so they must outlive it.
LevelFoodWeightData DynamicLevelGenerator::GenerateLevelFoodWeightData(
    const std::vector<const vexa::FoodConfig*>& foods, const std::vector<vexa::FoodgroupConfig>& groups,
    const std::string& weight_fix) const {
    std::map<std::string, const vexa::FoodConfig*> available;
    // Of two foods with the same name, the later one is used.
    for (const vexa::FoodConfig* food : foods) available[food->Name] = food;

    LevelFoodWeightData level;
    std::vector<FoodWeightData> entries;
    std::map<std::string, std::size_t> entry_of_name;
    std::map<std::string, std::size_t> group_of_name;
    for (const vexa::FoodgroupConfig& row : groups) {
        auto food = available.find(row.Name);
        if (food == available.end()) continue;
        // The first row naming a food decides its weight and group; later rows for that food add
        // no second entry.
        if (!entry_of_name.count(row.Name)) {
            entry_of_name[row.Name] = entries.size();
            entries.push_back(FoodWeightData{&row, food->second, row.Weight, 0});
        }
        // Likewise the first usable row of a group sets its weight. A group whose foods are all
        // locked never gets here, so it takes no share of the total.
        if (!group_of_name.count(row.GroupName)) {
            group_of_name[row.GroupName] = level.FoodGroupWeightDataList.size();
            FoodGroupWeightData group;
            group.Config = &row;
            group.GroupWeight = row.GroupWeight;
            level.FoodGroupWeightDataList.push_back(std::move(group));
        }
    }

    // The fix text starts with one character of its own, then "name,amount" pieces joined by "#".
    if (!weight_fix.empty()) {
        // For "xrice,3#soups,-2" the x is dropped, rice gains 3 and soups loses 2. A name is
        // looked up among the foods first and among the groups second; unknown names and malformed
        // pieces are passed over silently.
        for (const std::string& piece : split(weight_fix.substr(1), '#')) {
            if (piece.empty()) continue;
            const std::vector<std::string> parts = split(piece, ',');
            if (parts.size() < 2) continue;
            const std::optional<int> amount = parse_int(parts[1]);
            if (!amount) continue;
            if (auto entry = entry_of_name.find(parts[0]); entry != entry_of_name.end())
                entries[entry->second].Weight += *amount;
            else if (auto group = group_of_name.find(parts[0]); group != group_of_name.end())
                level.FoodGroupWeightDataList[group->second].GroupWeight += *amount;
        }
    }

    // The entries are copied into their groups, so this has to wait until the fixes are in; a
    // later change to entries would not reach the groups.
    for (const FoodWeightData& entry : entries)
        level.FoodGroupWeightDataList[group_of_name[entry.GroupConfig->GroupName]]
            .FoodWeightDataList.push_back(entry);
    // Builds the running totals draw_by_weight searches, once across the groups and once within
    // each group. They depend on the final weights, so any change of weight must come before this.
    for (FoodGroupWeightData& group : level.FoodGroupWeightDataList) {
        level.TotalFoodGroupWeight += group.GroupWeight;
        group.QuickSum = level.TotalFoodGroupWeight;
        for (FoodWeightData& food : group.FoodWeightDataList) {
            group.TotalFoodWeight += food.Weight;
            food.QuickSum = group.TotalFoodWeight;
        }
    }
    return level;
}

// Splits the foods into one to three per guest. With a guests on one food, 3c - f - 2a get two and
// f - 2c + a get three, which adds up to c guests and f foods for any a. Needs f between c and 3c,
// which the density check in Generate ensures.
std::vector<int> DynamicLevelGenerator::GeneratePackageList(int customer_count, int food_count) {
    const int c = customer_count;
    const int f = food_count;
    // Fewer ones than this would make the number of threes negative, and more than high would do
    // the same to the twos. For 10 guests and 18 foods the bounds are 2 and 6; drawing 3 gives 3
    // ones, 6 twos and 1 three.
    const int low = std::max(0, 2 * c - f);
    const int high = (3 * c - f) / 2;
    // The upper bound itself is not drawn. When the bounds meet, as with 10 guests and 30 foods,
    // there is one split and no draw is made.
    const int ones = low < high ? _random.Range(low, high) : low;
    std::vector<int> packages;
    packages.insert(packages.end(), ones, 1);
    packages.insert(packages.end(), std::max(0, 3 * c - f - 2 * ones), 2);
    packages.insert(packages.end(), std::max(0, f - 2 * c + ones), 3);
    shuffle(packages);
    return packages;
}

// Gives each group its share rounded down, then draws groups by weight for what is missing.
// Weights 3 and 1 with 10 foods give 7 and 2, and one more is drawn. The sequence holds indexes
// into the group list.
std::vector<int> DynamicLevelGenerator::generate_group_sequence(LevelFoodWeightData& weights,
                                                                int food_count) {
    std::vector<int> sequence;
    auto& groups = weights.FoodGroupWeightDataList;
    for (std::size_t g = 0; g < groups.size(); ++g) {
        // Whole numbers: a float quotient can land a hair below an exact count.
        groups[g].GroupFoodCount =
            static_cast<int>(groups[g].GroupWeight * food_count / weights.TotalFoodGroupWeight);
        sequence.insert(sequence.end(), groups[g].GroupFoodCount, static_cast<int>(g));
    }
    while (static_cast<int>(sequence.size()) < food_count) {
        // The cast cannot lose anything: Generate has refused totals beyond an int, and totals of
        // zero or less.
        const int r = _random.Range(0, static_cast<int>(weights.TotalFoodGroupWeight));
        const FoodGroupWeightData* drawn = draw_by_weight(groups, r);
        // The drawn pointer refers to an element of groups itself, so the difference is its index.
        const int g = static_cast<int>(drawn - groups.data());
        // The count must match how often the group occurs in the sequence, since
        // generate_food_list makes exactly that many foods and Generate takes one for each
        // occurrence.
        ++groups[g].GroupFoodCount;
        sequence.push_back(g);
    }
    for (int shuffles = 0; shuffles < kMaxSequenceShuffles; ++shuffles) {
        shuffle(sequence);
        if (!has_run(sequence)) break;
    }
    return sequence;
}

// Fills FoodList with exactly GroupFoodCount foods, or reports the group and returns false.
bool DynamicLevelGenerator::generate_food_list(FoodGroupWeightData& group) {
    group.FoodList.clear();
    // Tested before the weights: a group without drawable foods is an error only when foods have
    // been allotted to it.
    if (group.GroupFoodCount == 0) return true;
    if (group.TotalFoodWeight <= 0 || group.FoodWeightDataList.empty()) {
        if (_error)
            _error(platform::Format(
                "generate_dynamic_level error: group {0} has no food weight to draw {1} foods from!",
                group.Config->GroupName, group.GroupFoodCount));
        return false;
    }
    for (const FoodWeightData& food : group.FoodWeightDataList) {
        // Shares are rounded down as for the groups: weights 1 and 2 with 4 foods give 1 and 2,
        // and the loop below draws the fourth.
        const std::int64_t times = food.Weight * group.GroupFoodCount / group.TotalFoodWeight;
        group.FoodList.insert(group.FoodList.end(), static_cast<std::size_t>(times), food.Config);
    }
    while (static_cast<int>(group.FoodList.size()) < group.GroupFoodCount) {
        const int r = _random.Range(0, static_cast<int>(group.TotalFoodWeight));
        group.FoodList.push_back(draw_by_weight(group.FoodWeightDataList, r)->Config);
    }
    // The shares were added in blocks of the same food, so unshuffled they would be served block
    // after block.
    for (int i = 0; i < 3; ++i) shuffle(group.FoodList);
    return true;
}

// Adds up each guest's prices times its factor, plus an allowance by number of foods, rounded to a
// multiple of 5. One guest with prices 10 and 20 gives 30 * 1.15 = 34.5, rounded to the even 34;
// two foods earn no allowance, and 34 becomes 35.
int DynamicLevelGenerator::CalculateTotalCoin(const std::vector<vexa::TimelineItem>& entries,
                                              const std::function<int(int)>& food_price) {
    // Per-cent factors by the guest's number of foods: 1.1, 1.15 and 1.18.
    constexpr int kFactor[4] = {0, 110, 115, 118};
    std::int64_t sum = 0;
    std::int64_t foods = 0;
    for (const vexa::TimelineItem& entry : entries) {
        std::int64_t prices = 0;
        for (int id : entry.Foods) prices += food_price ? food_price(id) : 0;
        const std::size_t n = entry.Foods.size();
        // The test keeps the index inside the table. With more than three foods a guest adds no
        // price, but its foods still count towards the allowance.
        const int factor = n < 4 ? kFactor[n] : 0;
        sum += RoundHalfToEven(prices * factor, 100);
        foods += static_cast<std::int64_t>(n);
    }
    const std::int64_t total = sum + foods / 5 * kCoinPerFiveFoods + kCoinRemainder[foods % 5];
    // Prices far beyond any table's would wrap round as an int: the estimate stops at the largest.
    return static_cast<int>(
        std::min<std::int64_t>(RoundHalfToEven(total, 5) * 5, std::numeric_limits<int>::max()));
}

// Works out the goal from the finished timeline. The entries must not be empty, since the average
// divides by their number.
int DynamicLevelGenerator::pass_value(const DynamicLevelInput& input,
                                      const std::vector<vexa::TimelineItem>& entries) const {
    float total_time = 0.f;
    for (const vexa::TimelineItem& entry : entries) total_time += entry.Time;
    // The lower bound keeps a run of very short gaps from inflating the number of guests a timed
    // level is reckoned to see.
    const float average = std::max(kMinAverageGap, total_time / static_cast<float>(entries.size()));
    const int timeout = input.Level->Timeout;

    std::vector<vexa::TimelineItem> counted;
    if (timeout > 0) {
        // The guests a time level can see before its last five seconds, the timeline wrapping round:
        // at most the level's time over the shortest gap (Generate bounds the time).
        counted.reserve(static_cast<std::size_t>(std::max(0, timeout - 5) / kMinAverageGap) + 1);
        // With a timeout of 60 and an average gap of 5, the clock runs from 5 to 55 and counts 11
        // guests; a timeline of 4 rows is gone through almost three times.
        std::size_t next = 0;
        for (float clock = average; clock <= static_cast<float>(timeout - 5); clock += average)
            counted.push_back(entries[next++ % entries.size()]);
    } else {
        // Without a time limit each guest comes exactly once.
        counted = entries;
    }
    int foods = 0;
    for (const vexa::TimelineItem& entry : counted) foods += static_cast<int>(entry.Foods.size());

    switch (input.PassType) {
        case LevelPassType::Dish:
            return foods;
        // Counts guests, not foods. In a timed level it divides the whole timeout, without the
        // five seconds held back above: 60 over 5 gives 12.
        case LevelPassType::Happy:
            return timeout > 0 ? static_cast<int>(std::floor(static_cast<float>(timeout) / average))
                               : static_cast<int>(entries.size());
        case LevelPassType::Coin:
            return CalculateTotalCoin(counted, input.FoodPrice);
        default:
            // An unknown type does not fail the level; it is reported and the goal passed in is
            // kept.
            if (_error)
                _error(platform::Format("generate_dynamic_level: error pass type {0}",
                                        static_cast<int>(input.PassType)));
            return input.PassValue;
    }
}

// Returns nullopt when the input cannot give a level, after reporting the reason to the error sink
// if there is one. All checks on the input come before the first random draw, so a refusal there
// leaves the random source untouched.
std::optional<DynamicLevel> DynamicLevelGenerator::Generate(const DynamicLevelInput& input) {
    auto fail = [this](const std::string& message) -> std::optional<DynamicLevel> {
        if (_error) _error(message);
        return std::nullopt;
    };
    if (!input.Level) return fail("generate_dynamic_level error: no level row!");
    const vexa::LevelConfig& level = *input.Level;

    // Pointers into the caller's table, limited to foods unlocked at this level. A missing table
    // leaves the list empty, which the check on the total group weight then refuses.
    std::vector<const vexa::FoodConfig*> foods;
    if (input.Foods)
        for (const vexa::FoodConfig& food : *input.Foods)
            if (food.UnlockLevel <= input.LevelID) foods.push_back(&food);

    const int customers = level.CustomerCount;
    if (customers == 0) return fail("generate_dynamic_level error: customer_count was 0!");
    if (level.MinDensity == 0.f && level.MaxDensity == 0.f)
        return fail("generate_dynamic_level error: density was 0!");
    // The minimum is used when it is set; 0 and -1 both mean unset and give way to the maximum. So
    // -1 and 2.5 give 2.5, while 1.5 and 2.5 give 1.5.
    const float density =
        (level.MinDensity == 0.f || level.MinDensity == -1.f) ? level.MaxDensity : level.MinDensity;
    // Written so that a density that is not a number is refused too.
    if (!(density >= 0.1f && density <= 3.f))
        return fail(platform::Format("generate_dynamic_level error: density was {0}!", density));
    // The negated comparisons refuse a gap that is not a number, and isfinite refuses an endless
    // one.
    if (!(level.MinSpawn > 0.f) || !(level.MaxSpawn > 0.f) || !std::isfinite(level.MinSpawn) ||
        !std::isfinite(level.MaxSpawn))
        return fail(
            platform::Format("generate_dynamic_level error: customer interval error, min = {0}, max = {1}!",
                             level.MinSpawn, level.MaxSpawn));
    if (level.Timeout > MaxTimeoutSeconds)
        return fail(platform::Format("generate_dynamic_level error: timeout={0} is above {1} seconds!",
                                     level.Timeout, MaxTimeoutSeconds));
    // Below one food per guest no split into guests of one to three foods exists.
    if (density < 1.f)
        return fail(platform::Format(
            "generate_dynamic_level error: density was {0}, below one food per guest!", density));
    if (customers < 0)
        return fail(platform::Format("generate_dynamic_level error: customer_count was {0}!", customers));

    // The weights point into the rows: the table itself, never a copy of it.
    static const std::vector<vexa::FoodgroupConfig> kNoGroups;
    // Not const, because the later steps write their counts and food lists into the groups.
    LevelFoodWeightData weights = GenerateLevelFoodWeightData(
        foods, input.FoodGroups ? *input.FoodGroups : kNoGroups, level.FoodWeightFix);
    // Also catches the case where no unlocked food appears in the group table.
    if (weights.TotalFoodGroupWeight <= 0)
        return fail(platform::Format("generate_dynamic_level error: no food group weight among {0} groups!",
                                     static_cast<int>(weights.FoodGroupWeightDataList.size())));
    // A negative weight would make the running totals step back and the draws count foods twice.
    for (const FoodGroupWeightData& group : weights.FoodGroupWeightDataList) {
        if (group.GroupWeight < 0)
            return fail(platform::Format("generate_dynamic_level error: group {0} has weight {1}!",
                                         group.Config->GroupName, group.GroupWeight));
        for (const FoodWeightData& food : group.FoodWeightDataList)
            if (food.Weight < 0)
                return fail(platform::Format("generate_dynamic_level error: food {0} has weight {1}!",
                                             food.Config->Name, food.Weight));
        // The draws cast these totals to int, so larger ones are refused here. A total of zero
        // passes and matters only if the group is allotted foods.
        if (group.TotalFoodWeight > kMostDrawnWeight)
            return fail(platform::Format("generate_dynamic_level error: group {0} weighs {1}, above {2}!",
                                         group.Config->GroupName, group.TotalFoodWeight, kMostDrawnWeight));
    }
    if (weights.TotalFoodGroupWeight > kMostDrawnWeight)
        return fail(platform::Format("generate_dynamic_level error: the groups weigh {0}, above {1}!",
                                     weights.TotalFoodGroupWeight, kMostDrawnWeight));

    // Tenths of a food are rounded the way the tables were balanced: halves to the even count.
    const double exact = static_cast<double>(density) * customers;
    double whole = std::floor(exact);
    const double rest = exact - whole;
    // 1.5 foods for each of 3 guests make 4.5 and become 4; for 5 guests they make 7.5 and become
    // 8.
    if (rest > 0.5 || (rest == 0.5 && std::fmod(whole, 2.0) != 0.0)) whole += 1.0;
    // Bounded before it becomes a count: a table's guests times its density may be far beyond an int.
    if (whole > MaxFoodCount)
        return fail(platform::Format("generate_dynamic_level error: food_count={0} is above {1}!",
                                     static_cast<std::int64_t>(whole), MaxFoodCount));
    const int food_count = static_cast<int>(whole);
    if (_log)
        _log(platform::Format("generate_dynamic_level: customer_count={0}, food_count={1}", customers,
                              food_count));

    // The packages add up to food_count and the sequence has that same length. This equality keeps
    // the dealing below within bounds.
    const std::vector<int> packages = GeneratePackageList(customers, food_count);
    const std::vector<int> sequence = generate_group_sequence(weights, food_count);
    for (FoodGroupWeightData& group : weights.FoodGroupWeightDataList)
        if (!generate_food_list(group)) return std::nullopt;

    // One position per group: the sequence 0, 1, 0 takes the first food of group 0, the first of
    // group 1, then the second of group 0.
    std::vector<std::size_t> taken(weights.FoodGroupWeightDataList.size(), 0);
    std::vector<int> food_sequence;
    food_sequence.reserve(sequence.size());
    for (int g : sequence)
        food_sequence.push_back(weights.FoodGroupWeightDataList[g].FoodList[taken[g]++]->Id);

    DynamicLevel result;
    result.Timeline.LevelId = level.LevelId;
    std::size_t next_food = 0;
    for (int n : packages) {
        vexa::TimelineItem entry;
        // Each guest draws its own gap to the previous arrival, within the spawn limits checked
        // above.
        entry.Time = _random.Range(level.MinSpawn, level.MaxSpawn);
        entry.Type = 0;
        // next_food runs on from guest to guest, so the foods are handed out in sequence order,
        // each one once.
        for (int k = 0; k < n; ++k) entry.Foods.push_back(food_sequence[next_food++]);
        if (_log) _log(platform::Format("generate_dynamic_level: pakcage={0}, time={1}", n, entry.Time));
        result.Timeline.Items.push_back(std::move(entry));
    }
    // Comes last because the goal depends on the gaps and foods actually drawn.
    result.PassValue = pass_value(input, result.Timeline.Items);
    if (_log) _log(platform::Format("generate_dynamic_level: pass_value={0}", result.PassValue));
    return result;
}

}  // namespace game
