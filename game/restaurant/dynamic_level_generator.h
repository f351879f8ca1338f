#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "framework/gamedata/mapconfig_config_group.h"
#include "game/model/level_types.h"

namespace game {

class GameRandom;

// One food of a restaurant's weighted food groups, as the generated level draws it.
// Weights and their sums are 64-bit: a table's weights and fixes are any 32-bit numbers, and their
// sums must not wrap; a level draws only from sums that fit the draws' 32-bit range.
struct FoodWeightData {
    const vexa::FoodgroupConfig* GroupConfig = nullptr;
    const vexa::FoodConfig* Config = nullptr;
    std::int64_t Weight = 0;
    std::int64_t QuickSum = 0;  // running total of the weights within its group, this one included
};

// One food group: its weight among the groups, its foods and what is drawn from it.
struct FoodGroupWeightData {
    const vexa::FoodgroupConfig* Config = nullptr;  // the group's first Foodgroup row
    std::int64_t GroupWeight = 0;
    std::int64_t QuickSum = 0;  // running total of the group weights, this one included
    std::int64_t TotalFoodWeight = 0;
    std::vector<FoodWeightData> FoodWeightDataList;
    int GroupFoodCount = 0;
    std::vector<const vexa::FoodConfig*> FoodList;
};

// The groups of one level in the order they were first met in the Foodgroup table.
struct LevelFoodWeightData {
    std::vector<FoodGroupWeightData> FoodGroupWeightDataList;
    std::int64_t TotalFoodGroupWeight = 0;
};

// Everything a generated level is drawn from.
struct DynamicLevelInput {
    const vexa::LevelConfig* Level = nullptr;
    int LevelID = 0;  // the sublevel played: foods unlocked up to it take part
    LevelPassType PassType = LevelPassType::None;
    int PassValue = 0;  // the configured target, kept for a pass type without an estimate
    const std::vector<vexa::FoodConfig>* Foods = nullptr;
    const std::vector<vexa::FoodgroupConfig>* FoodGroups = nullptr;
    // A food's price at its upgrade level in this level.
    std::function<int(int food_id)> FoodPrice;
};

struct DynamicLevel {
    vexa::TimelineConfig Timeline;
    int PassValue = 0;
};

// Draws a guest timeline from a level's density, spawn gaps and weighted food groups, and a pass
// target that fits it. Every draw, the shuffles included, comes from the given GameRandom so that a
// seed replays the same level.
class DynamicLevelGenerator {
public:
    using LogSink = std::function<void(const std::string& message)>;

    // The most foods one level may hold: the shared shuffle takes no longer lists.
    static constexpr int MaxFoodCount = 255;
    // The longest a time level may last for its target to be estimated: the guests it can see in that
    // time are counted one by one.
    static constexpr int MaxTimeoutSeconds = 3600;

    DynamicLevelGenerator(GameRandom& random, LogSink log, LogSink error);

    // The generated level, or nothing (after an error line) when the level row or the restaurant's
    // tables cannot give one; the caller then plays the table's timeline and target unchanged.
    std::optional<DynamicLevel> Generate(const DynamicLevelInput& input);

    // The building blocks, public for their own tests.
    LevelFoodWeightData GenerateLevelFoodWeightData(const std::vector<const vexa::FoodConfig*>& foods,
                                                    const std::vector<vexa::FoodgroupConfig>& groups,
                                                    const std::string& weight_fix) const;
    // Guests' package sizes (1, 2 or 3 foods) for `customer_count` guests and `food_count` foods,
    // shuffled.
    std::vector<int> GeneratePackageList(int customer_count, int food_count);
    // The coin estimate of a list of guests, a multiple of 5.
    static int CalculateTotalCoin(const std::vector<vexa::TimelineItem>& entries,
                                  const std::function<int(int)>& food_price);
    // `numerator` / `denominator` rounded to the nearest integer, halves to the even one
    // (denominator > 0).
    static std::int64_t RoundHalfToEven(std::int64_t numerator, std::int64_t denominator);

private:
    template <class T>
    void shuffle(std::vector<T>& list);
    template <class T>
    static const T* draw_by_weight(const std::vector<T>& list, std::int64_t r);
    std::vector<int> generate_group_sequence(LevelFoodWeightData& weights, int food_count);
    bool generate_food_list(FoodGroupWeightData& group);
    int pass_value(const DynamicLevelInput& input, const std::vector<vexa::TimelineItem>& entries) const;

    GameRandom& _random;
    LogSink _log;
    LogSink _error;
};

}  // namespace game
