/*
 * Pins down how a dynamic level is generated: how many foods the guests order, how the foods are
 * drawn by weight, what target the level gets and which rows are refused. The fixture owns one
 * small kitchen and hands the generator pointers into it, so a test changes the tables first and
 * builds the input afterwards. Log and error lines land in the fixture's vectors, which lets tests
 * check the reported text and that a refused level logs nothing. Exact figures come from a
 * scripted draw, a fixed gap or plain arithmetic, while seeded levels are checked against bounds
 * that hold whatever is drawn.
 */
#include "game/restaurant/dynamic_level_generator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <limits>
#include <map>
#include <numeric>
#include <string>
#include <vector>

#include "game/model/services/game_random.h"

namespace game {
namespace {

// Integer draws come from a script while it lasts, then from the seed.
class ScriptedDraws : public GameRandom {
public:
    using GameRandom::Range;
    // Values are handed out from the front without a check against the requested range, so a test
    // has to script numbers that the real draw could have given.
    std::deque<int> script;
    // Replaces the integer overload alone; the using declaration above keeps the base class's
    // other overloads visible, which this override would otherwise hide.
    int Range(int min, int max_exclusive) override {
        if (script.empty()) return GameRandom::Range(min, max_exclusive);
        const int value = script.front();
        script.pop_front();
        return value;
    }
};

// An unlock level of 0 leaves the food open at level 1011, which these tests use.
vexa::FoodConfig Food(int id, const std::string& name, int unlock_level = 0) {
    vexa::FoodConfig food;
    food.Id = id;
    food.Name = name;
    food.UnlockLevel = unlock_level;
    return food;
}

// The group's weight is repeated on each of its rows, so rows of one group should carry the same
// number, as those of Kitchen do.
vexa::FoodgroupConfig Group(const std::string& food, const std::string& group, int group_weight, int weight) {
    vexa::FoodgroupConfig row;
    row.Name = food;
    row.GroupName = group;
    row.GroupWeight = group_weight;
    row.Weight = weight;
    return row;
}

// Two groups of two foods, a fifth food only from sublevel 1021 on.
struct Kitchen {
    // The ids must match the keys of prices and the names must match the rows of groups, because
    // foods and groups are joined by name and prices are looked up by id.
    std::vector<vexa::FoodConfig> foods{Food(101, "burger"), Food(102, "cheeseburger"), Food(103, "fries"),
                                        Food(104, "cola"), Food(105, "salad", 1021)};
    // Without the locked salad the weights read as percentages: main 60 and side 40 make 100,
    // burger 60 and cheeseburger 40 make 100, fries 70 and cola 30 make 100. With salad, side sums
    // to 150.
    std::vector<vexa::FoodgroupConfig> groups{
        Group("burger", "main", 60, 60), Group("cheeseburger", "main", 60, 40),
        Group("fries", "side", 40, 70), Group("cola", "side", 40, 30), Group("salad", "side", 40, 50)};
    std::map<int, int> prices{{101, 10}, {102, 15}, {103, 5}, {104, 4}, {105, 8}};
};

// Minimum and maximum density are set to the same value, so the food count follows from customers
// times density and does not depend on a draw. A timeout of 0 gives a guest level, a positive one
// a time level.
vexa::LevelConfig Level(int customers, float density, float min_spawn = 3.f, float max_spawn = 6.f,
                        int timeout = 0) {
    vexa::LevelConfig level;
    level.LevelId = 1011;
    level.CustomerCount = customers;
    level.MinDensity = density;
    level.MaxDensity = density;
    level.MinSpawn = min_spawn;
    level.MaxSpawn = max_spawn;
    level.Timeout = timeout;
    return level;
}

class DynamicLevelTest : public testing::Test {
protected:
    // The input keeps the address of the level and of the kitchen's tables, so the level passed in
    // must outlive the call to Generate; the tests therefore hold it in a named variable. The pass
    // value 77 is a marker that shows whether the generator replaced the target.
    DynamicLevelInput Input(const vexa::LevelConfig& level, LevelPassType type = LevelPassType::Dish) {
        DynamicLevelInput input;
        input.Level = &level;
        input.LevelID = 1011;
        input.PassType = type;
        input.PassValue = 77;
        input.Foods = &kitchen.foods;
        input.FoodGroups = &kitchen.groups;
        input.FoodPrice = [this](int id) { return kitchen.prices.at(id); };
        return input;
    }
    // Both callbacks append to the fixture's vectors, the first for progress and the second for
    // errors. The lines pile up over several generators in one test, so loops that count them
    // clear the vectors between cases.
    DynamicLevelGenerator Generator(GameRandom& random) {
        return DynamicLevelGenerator(
            random, [this](const std::string& line) { logs.push_back(line); },
            [this](const std::string& line) { errors.push_back(line); });
    }
    static int FoodsIn(const std::vector<vexa::TimelineItem>& items) {
        int n = 0;
        for (const auto& item : items) n += static_cast<int>(item.Foods.size());
        return n;
    }

    Kitchen kitchen;
    std::vector<std::string> logs;
    std::vector<std::string> errors;
};

TEST(RoundHalfToEven, HalvesGoToTheEvenNeighbour) {
    struct Case {
        std::int64_t num, den, expected;
    };
    // The first four cases and 16.5, 5.5 and -2.5 are exact halves: 22.5 goes down to 22 but 23.5
    // goes up to 24. The cases 4.4 and 4.6 show that other fractions go to the nearest integer.
    for (const Case& c :
         {Case{225, 10, 22}, Case{235, 10, 24}, Case{45, 10, 4}, Case{55, 10, 6}, Case{44, 10, 4},
          Case{46, 10, 5}, Case{1650, 100, 16}, Case{550, 100, 6}, Case{-25, 10, -2}, Case{0, 5, 0}}) {
        SCOPED_TRACE(std::to_string(c.num) + "/" + std::to_string(c.den));
        EXPECT_EQ(DynamicLevelGenerator::RoundHalfToEven(c.num, c.den), c.expected);
    }
}

TEST_F(DynamicLevelTest, PackageSizesSplitTheFoodsOverTheGuests) {
    // Density 2 with 10 guests: 20 foods, the one-food guests drawn from [0, 5).
    ScriptedDraws random;
    // A single value is scripted, so the later calls in this test fall back to the seeded draw.
    random.script = {3};
    DynamicLevelGenerator generator = Generator(random);
    // With three one-food guests the rest is fixed: the sizes must add up to 20 over 10 guests, so
    // there are as many threes as ones. That gives 3 x 1 + 4 x 2 + 3 x 3 = 20. The sizes are
    // counted and not compared in order, as their order is not part of the check.
    std::vector<int> packages = generator.GeneratePackageList(10, 20);
    ASSERT_EQ(packages.size(), 10u);
    EXPECT_EQ(std::count(packages.begin(), packages.end(), 1), 3);
    EXPECT_EQ(std::count(packages.begin(), packages.end(), 2), 4);
    EXPECT_EQ(std::count(packages.begin(), packages.end(), 3), 3);

    // An empty range takes its lower bound: one food each for as many foods as guests.
    packages = generator.GeneratePackageList(10, 10);
    EXPECT_EQ(packages, std::vector<int>(10, 1));
    // Three foods each at the top density.
    packages = generator.GeneratePackageList(7, 21);
    EXPECT_EQ(packages, std::vector<int>(7, 3));
}

TEST_F(DynamicLevelTest, SeededLevelsHoldTheirCountsAndDensities) {
    struct Case {
        const char* name;
        int customers;
        float density;
        int foods;
    };
    // The food count is customers times density, rounded half to even: 10 x 2.25 = 22.5 gives 22
    // and 5 x 1.5 = 7.5 gives 8. 85 x 3 = 255 is the largest count accepted; 258 is refused
    // further down.
    for (const Case& c : {Case{"whole density", 10, 2.f, 20}, Case{"22.5 rounds to even", 10, 2.25f, 22},
                          Case{"7.5 rounds to even", 5, 1.5f, 8}, Case{"one food each", 12, 1.f, 12},
                          Case{"three each", 9, 3.f, 27}, Case{"at the shuffle's limit", 85, 3.f, 255}}) {
        // Several seeds per case, since the checks below are bounds that must hold for any draw
        // and not results of one lucky seed.
        for (std::uint64_t seed : {1u, 2u, 3u, 42u}) {
            SCOPED_TRACE(std::string(c.name) + ", seed " + std::to_string(seed));
            GameRandom random(seed);
            const vexa::LevelConfig level = Level(c.customers, c.density);
            std::optional<DynamicLevel> made = Generator(random).Generate(Input(level));
            ASSERT_TRUE(made.has_value());
            const auto& items = made->Timeline.Items;
            EXPECT_EQ(made->Timeline.LevelId, 1011);
            ASSERT_EQ(static_cast<int>(items.size()), c.customers);
            EXPECT_EQ(FoodsIn(items), c.foods);
            // The level has no timeout, so the dish target is the whole food count and not the
            // part that can be seen in time.
            EXPECT_EQ(made->PassValue, c.foods) << "a guest level's dish target is every food";
            std::map<int, int> per_food;
            for (const auto& item : items) {
                EXPECT_GE(item.Foods.size(), 1u);
                EXPECT_LE(item.Foods.size(), 3u);
                EXPECT_GE(item.Time, 3.f);
                EXPECT_LE(item.Time, 6.f);
                EXPECT_EQ(item.Type, 0);
                for (int id : item.Foods) ++per_food[id];
            }
            EXPECT_EQ(per_food.count(105), 0u) << "salad unlocks at 1021";
            // Each group gets at least its share of the foods (main 60 of 100), each food its share of
            // its group (burger 60 of 100 within main).
            const int main = per_food[101] + per_food[102];
            // Integer division rounds each share down, and the next bound builds on the main count
            // actually drawn. With 12 foods main gets at least 7; if it gets exactly 7, burger
            // gets at least 4 of them and fries at least 3 of the other 5.
            EXPECT_GE(main, 60 * c.foods / 100);
            EXPECT_GE(per_food[101], 60 * main / 100);
            EXPECT_GE(per_food[103], 70 * (c.foods - main) / 100);
            // The streamed message is evaluated on failure alone, so front() is not called on an
            // empty vector.
            EXPECT_TRUE(errors.empty()) << errors.front();
            errors.clear();
        }
    }
}

TEST_F(DynamicLevelTest, TheSameSeedDrawsTheSameLevel) {
    const vexa::LevelConfig level = Level(20, 1.8f);
    // Each level gets its own source, because drawing advances the state: a second level from the
    // same object would start where the first one stopped.
    GameRandom first(9), second(9), other(10);
    auto a = Generator(first).Generate(Input(level));
    auto b = Generator(second).Generate(Input(level));
    auto c = Generator(other).Generate(Input(level));
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(a->Timeline.Items, b->Timeline.Items);
    // With 20 guests, 36 foods and a gap drawn for each guest, two seeds giving an equal timeline
    // would be a sign that the seed is not used.
    EXPECT_NE(a->Timeline.Items, c->Timeline.Items);
}

TEST_F(DynamicLevelTest, TheGenerationIsLogged) {
    GameRandom random(5);
    // Equal spawn bounds fix the gap at 4, so the logged time can be compared as text.
    const vexa::LevelConfig level = Level(3, 2.f, 4.f, 4.f);
    ASSERT_TRUE(Generator(random).Generate(Input(level, LevelPassType::Happy)));
    // Three guests take five lines: the opening line with the counts, three lines in between, and
    // the closing line with the target. The happy target is the number of guests, 3, and not the 6
    // foods.
    ASSERT_EQ(logs.size(), 5u);
    EXPECT_EQ(logs.front(), "generate_dynamic_level: customer_count=3, food_count=6");
    EXPECT_NE(logs[1].find("generate_dynamic_level: pakcage="), std::string::npos);
    EXPECT_NE(logs[1].find(", time=4"), std::string::npos);
    EXPECT_EQ(logs.back(), "generate_dynamic_level: pass_value=3");
}

TEST_F(DynamicLevelTest, WeightFixesChangeAFoodOrElseAGroup) {
    GameRandom random(1);
    DynamicLevelGenerator generator = Generator(random);
    std::vector<const vexa::FoodConfig*> foods;
    // The pointers refer to elements of kitchen.foods, so that vector must not grow while they are
    // in use. Salad is passed too, since the method takes the foods it is given; that is why side
    // ends up with three foods.
    for (const auto& food : kitchen.foods) foods.push_back(&food);
    kitchen.groups.push_back(Group("cola", "B", 5, 1));  // a second row of cola: its first row counts
    // The first character is not read; pieces without an integer amount are skipped.
    const LevelFoodWeightData data =
        generator.GenerateLevelFoodWeightData(foods, kitchen.groups, "Xburger,20#side,-5#bad#x,y#");
    // The extra row still creates its group B, although its cola is not added there, so there are
    // three groups in the order in which their names first appear.
    ASSERT_EQ(data.FoodGroupWeightDataList.size(), 3u);
    const FoodGroupWeightData& main = data.FoodGroupWeightDataList[0];
    const FoodGroupWeightData& side = data.FoodGroupWeightDataList[1];
    EXPECT_EQ(main.GroupWeight, 60);
    // A piece that names a food changes that food's weight, here 60 + 20 = 80, and leaves the
    // group's 60 alone. A piece that names a group changes the group, here 40 - 5 = 35.
    EXPECT_EQ(main.FoodWeightDataList[0].Weight, 80);
    // QuickSum is the running total up to and including the entry: burger 80, then cheeseburger 80
    // + 40 = 120, which equals the group's total.
    EXPECT_EQ(main.FoodWeightDataList[0].QuickSum, 80);
    EXPECT_EQ(main.FoodWeightDataList[1].QuickSum, 120);
    EXPECT_EQ(main.TotalFoodWeight, 120);
    EXPECT_EQ(side.GroupWeight, 35);
    EXPECT_EQ(side.FoodWeightDataList.size(), 3u);
    EXPECT_EQ(side.TotalFoodWeight, 150);
    EXPECT_EQ(data.FoodGroupWeightDataList[2].GroupWeight, 5);
    EXPECT_TRUE(data.FoodGroupWeightDataList[2].FoodWeightDataList.empty())
        << "cola stays in its first group";
    // Groups carry the same kind of running total, built after the fixes: 60, then 60 + 35 = 95,
    // then 95 + 5 = 100.
    EXPECT_EQ(main.QuickSum, 60);
    EXPECT_EQ(side.QuickSum, 95);
    EXPECT_EQ(data.TotalFoodGroupWeight, 100);
}

TEST_F(DynamicLevelTest, ATimeLevelCountsTheGuestsItCanSee) {
    // 90 s with a gap of 4 s: 21 guests before the last five seconds, the timeline wrapping; one food
    // each at density 1.
    const vexa::LevelConfig level = Level(10, 1.f, 4.f, 4.f, 90);
    struct Case {
        LevelPassType type;
        int expected;
    };
    // (90 - 5) / 4 = 21.25 gives the 21 dishes. The happy target comes out one higher for the same
    // level, so the two pass types do not share one guest count.
    for (const Case& c : {Case{LevelPassType::Dish, 21}, Case{LevelPassType::Happy, 22}}) {
        GameRandom random(3);
        auto made = Generator(random).Generate(Input(level, c.type));
        ASSERT_TRUE(made);
        EXPECT_EQ(made->PassValue, c.expected) << static_cast<int>(c.type);
    }
    // A gap below 3.5 s counts as 3.5 s: 85 / 3.5 gives 24 guests.
    const vexa::LevelConfig quick = Level(10, 1.f, 2.f, 2.f, 90);
    GameRandom random(3);
    auto made = Generator(random).Generate(Input(quick, LevelPassType::Dish));
    ASSERT_TRUE(made);
    EXPECT_EQ(made->PassValue, 24);
    // The coin target prices the same 21 guests.
    GameRandom coin_random(3);
    auto coins = Generator(coin_random).Generate(Input(level, LevelPassType::Coin));
    ASSERT_TRUE(coins);
    std::vector<vexa::TimelineItem> seen;
    // The timeline holds 10 entries, so guests 11 to 20 repeat them and guest 21 is the first
    // entry again.
    for (int i = 0; i < 21; ++i) seen.push_back(coins->Timeline.Items[i % 10]);
    EXPECT_EQ(coins->PassValue, DynamicLevelGenerator::CalculateTotalCoin(
                                    seen, [this](int id) { return kitchen.prices.at(id); }));
    EXPECT_EQ(coins->PassValue % 5, 0);
}

TEST_F(DynamicLevelTest, AnUnknownPassTypeKeepsTheTarget) {
    GameRandom random(3);
    const vexa::LevelConfig level = Level(10, 1.f);
    auto made = Generator(random).Generate(Input(level, LevelPassType::ComboCoin));
    // The level is still made: an unknown pass type is reported as an error but does not refuse
    // the level, and the target from Input stays.
    ASSERT_TRUE(made);
    EXPECT_EQ(made->PassValue, 77);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "generate_dynamic_level: error pass type 3");
}

TEST(CalculateTotalCoin, PricesEachGuestThenAddsTheFoodAllowance) {
    auto price = [](int id) { return id; };  // the id is the price
    auto entry = [](std::vector<int> foods) {
        vexa::TimelineItem item;
        item.Foods = std::move(foods);
        return item;
    };
    struct Case {
        const char* name;
        std::vector<vexa::TimelineItem> entries;
        // The final price after it has been rounded to a multiple of five, so a comment ending in
        // 24 stands for 120 here.
        int expected;
    };
    const std::vector<Case> cases{
        // 15 x 1.1 = 16.5 rounds to 16; 16 / 5 = 3.2 rounds to 3.
        {"one food, half to even", {entry({15})}, 15},
        // 5 x 1.1 = 5.5 rounds to 6; 6 / 5 rounds to 1.
        {"one food, half up to even", {entry({5})}, 5},
        // 30 x 1.18 = 35.4 -> 35, twice 20 x 1.15 = 23: 81 + floor(7 / 5) x 40 + 0 = 121, / 5 -> 24.
        {"seven foods", {entry({10, 10, 10}), entry({10, 10}), entry({10, 10})}, 120},
        // Four foods: 2 x (20 x 1.15 = 23) = 46 + 25 = 71, / 5 = 14.2 -> 14.
        {"four foods add 25", {entry({10, 10}), entry({10, 10})}, 70},
        // Three foods: 30 x 1.18 = 35.4 -> 35, + 10 = 45.
        {"three foods add 10", {entry({10, 10, 10})}, 45},
        {"nothing", {}, 0},
    };
    // A guest's sum is raised by 1.1, 1.15 or 1.18 for one, two or three foods and rounded by
    // itself. The allowance for the total food count is then added, and the result is divided by
    // five, rounded half to even and multiplied by five again.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DynamicLevelGenerator::CalculateTotalCoin(c.entries, price), c.expected);
    }
}

TEST_F(DynamicLevelTest, RowsThatCannotMakeALevelAreRefused) {
    struct Case {
        const char* name;
        vexa::LevelConfig level;
        std::string error;
    };
    vexa::LevelConfig no_density = Level(10, 0.f);
    // A minimum of -1 makes the generator use the maximum instead, so the message must name 0.05
    // and not -1.
    vexa::LevelConfig max_only = Level(10, -1.f);
    max_only.MaxDensity = 0.05f;
    // Each row breaks one rule and is otherwise usable, so the message shows which check stopped
    // it. 10 x 0.8 gives 8 foods for 10 guests, and 86 x 3 gives 258.
    const std::vector<Case> cases{
        {"no guests", Level(0, 2.f), "generate_dynamic_level error: customer_count was 0!"},
        {"no density", no_density, "generate_dynamic_level error: density was 0!"},
        {"the max density when the min is -1", max_only, "generate_dynamic_level error: density was 0.05!"},
        {"above three", Level(10, 3.5f), "generate_dynamic_level error: density was 3.5!"},
        {"no gap", Level(10, 2.f, 0.f, 4.f),
         "generate_dynamic_level error: customer interval error, min = 0, max = 4!"},
        {"fewer foods than guests", Level(10, 0.8f),
         "generate_dynamic_level error: density was 0.8, below one food per guest!"},
        {"more foods than the shuffle takes", Level(86, 3.f),
         "generate_dynamic_level error: food_count=258 is above 255!"},
        // Counted in 64 bits before it becomes a count: six billion foods do not fit an int.
        {"more foods than an int holds", Level(2'000'000'000, 3.f),
         "generate_dynamic_level error: food_count=6000000000 is above 255!"},
        {"a density that is not a number", Level(10, std::numeric_limits<float>::quiet_NaN()),
         "generate_dynamic_level error: density was NaN!"},
        {"an endless gap", Level(10, 2.f, 3.f, std::numeric_limits<float>::infinity()),
         "generate_dynamic_level error: customer interval error, min = 3, max = Infinity!"},
        {"a gap that is not a number", Level(10, 2.f, std::numeric_limits<float>::quiet_NaN(), 4.f),
         "generate_dynamic_level error: customer interval error, min = NaN, max = 4!"},
        // Its guests are counted one by one over its time: a year of them is not allocated.
        {"a time level of a year", Level(10, 1.f, 4.f, 4.f, 365 * 24 * 3600),
         "generate_dynamic_level error: timeout=31536000 is above 3600 seconds!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        errors.clear();
        logs.clear();
        GameRandom random(1);
        EXPECT_FALSE(Generator(random).Generate(Input(c.level)).has_value());
        // Exactly one error, so a refused row ends at the first failed check. The empty log shows
        // that this happens before the opening line with the counts.
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0], c.error);
        EXPECT_TRUE(logs.empty()) << "nothing was generated";
    }
}

// Fixes that push a weight past an int are summed without wrapping and refused as too heavy to draw.
TEST_F(DynamicLevelTest, WeightFixesBeyondAnIntAreRefused) {
    struct Case {
        const char* fix;
        std::string error;
    };
    // Fixes for one name add up: 60 + 2 x 2147483647 + 40 for cheeseburger = 4294967394. In the
    // second case the groups sum to 60 + 40 + 2147483647 = 2147483747, which is over the limit by
    // 100.
    for (const Case& c :
         {Case{"Xburger,2147483647#burger,2147483647",
               "generate_dynamic_level error: group main weighs 4294967394, "
               "above 2147483647!"},
          Case{"Xside,2147483647",
               "generate_dynamic_level error: the groups weigh 2147483747, above 2147483647!"}}) {
        SCOPED_TRACE(c.fix);
        errors.clear();
        vexa::LevelConfig level = Level(10, 1.5f);
        level.FoodWeightFix = c.fix;
        GameRandom random(1);
        EXPECT_FALSE(Generator(random).Generate(Input(level)).has_value());
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0], c.error);
    }
}

TEST_F(DynamicLevelTest, TablesWithoutWeightsAreRefused) {
    struct Case {
        const char* name;
        std::vector<vexa::FoodgroupConfig> groups;
    };
    const std::vector<Case> cases{
        {"no groups", {}},
        {"groups of no weight", {Group("burger", "main", 0, 10), Group("fries", "side", 0, 10)}},
        {"a drawn group whose foods weigh nothing", {Group("burger", "main", 10, 0)}},
        {"a food of negative weight", {Group("burger", "main", 10, 5), Group("fries", "main", 10, -9)}},
        // Summed in 64 bits, and refused where the sum is beyond what a draw takes.
        {"groups weighing more than a draw takes",
         {Group("burger", "main", std::numeric_limits<int>::max(), 10),
          Group("fries", "side", std::numeric_limits<int>::max(), 10)}},
        {"foods weighing more than a draw takes",
         {Group("burger", "main", 10, std::numeric_limits<int>::max()),
          Group("cheeseburger", "main", 10, std::numeric_limits<int>::max())}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        errors.clear();
        // The table is swapped before Input takes its address. The level itself, 10 guests at 1.5,
        // is valid, so a refusal can come from the weights alone.
        kitchen.groups = c.groups;
        GameRandom random(1);
        const vexa::LevelConfig level = Level(10, 1.5f);
        EXPECT_FALSE(Generator(random).Generate(Input(level)).has_value());
        EXPECT_EQ(errors.size(), 1u);
    }
}

}  // namespace
}  // namespace game
