// The restaurant tables as level play reads them: timeline cells, the merged cook areas, food kinds,
// the ingredient order, food prices and phase times.
#include <gtest/gtest.h>

#include <map>

#include "framework/config/config_manager.h"
#include "framework/config/config_registry.h"
#include "framework/gamedata/config_extension.h"
#include "framework/gamedata/game_data_layout.h"
#include "framework/gamedata/mapconfig_config_group.h"

namespace vexa::testing {
namespace {

// A cell's text is up to three parts split by '#': the time, the type and a comma-separated food
// list. Each row gives a text and either the item it must produce or the fact that it must be
// refused.
TEST(TimelineItemTest, TheTextForm) {
    struct Case {
        const char* text;
        bool ok;
        float time;
        int type;
        std::vector<int> foods;
    };
    // The accepted rows fix what may be left out: "4" alone reads as type 0 with no foods, "3#2"
    // has no foods, blanks around numbers are dropped and a fourth part is ignored. A food part
    // that is begun must hold numbers throughout, so "3#2#5,x" and "2#0#" are refused whole rather
    // than read in part.
    const Case cases[] = {
        {"2.5#0#1001,1002", true, 2.5f, 0, {1001, 1002}},
        {"3#2", true, 3.f, 2, {}},
        {"4", true, 4.f, 0, {}},
        {" 1.5 # 1 # 7 , 8 ", true, 1.5f, 1, {7, 8}},
        {"1#0#5#ignored", true, 1.f, 0, {5}},
        {"3#2#5,x", false, 0, 0, {}},
        {"3#two#5", false, 0, 0, {}},
        {"soon#0#5", false, 0, 0, {}},
        {"2#0#", false, 0, 0, {}},
        {"", false, 0, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<TimelineItem> item = TimelineItem::TryParse(c.text);
        ASSERT_EQ(item.has_value(), c.ok);
        // A refused text gives an empty optional, so the checks below must not dereference it; the
        // other values of such a row are only fillers.
        if (!c.ok) continue;
        EXPECT_FLOAT_EQ(item->Time, c.time);
        EXPECT_EQ(item->Type, c.type);
        EXPECT_EQ(item->Foods, c.foods);
    }
    const TimelineItem item{2.5f, 0, {1001, 1002}};
    EXPECT_EQ(TimelineItem::ToStr(item), "2.5#0#1001,1002");
    // An empty optional never equals an item, so this also fails if the written text can't be
    // parsed.
    EXPECT_EQ(TimelineItem::TryParse(TimelineItem::ToStr(item)), item);
    EXPECT_EQ(TimelineItem::ToStr(TimelineItem{3.f, 2, {}}), "3#2#");
}

// A map file with one timeline row whose cells are given.
std::string MapWithTimeline(const std::string& cells) {
    // The row for level 1011 is there so that the tested row sits at index 1, which lets an error
    // path show that it counts rows. The cells go in as raw JSON, so a caller may pass objects,
    // quoted text or bare numbers.
    return R"({"Level": [], "Timeline": [{"LevelId": 1011, "Items": []}, {"LevelId": 1012, "Items": [)" +
           cells + "]}]}";
}

// Each table of the JSON is mapped to a list of the group and to its row type. On failure the
// returned pointer is null and the reason is in `error`, which names both the table and the list
// from this mapping.
std::shared_ptr<ConfigGroup> ReadMap(const std::string& json, std::string& error) {
    ConfigRegistryItem item;
    item.GroupClassName = "MapconfigConfigGroup";
    item.JsonPath = "MapConfig/Map1Config/mapconfig.json";
    item.TableToPropertyDict.insert_or_assign("Level", {"LevelConfigList", "LevelConfig"});
    item.TableToPropertyDict.insert_or_assign("Timeline", {"TimelineConfigList", "TimelineConfig"});
    return ConfigManager::DeserializeConfigGroup(GameConfigGroups(), item, json, &error);
}

TEST(TimelineItemTest, ATableCellReadsInEitherFormAndABadOneNamesItsPlace) {
    std::string error;
    auto group =
        ReadMap(MapWithTimeline(R"({"Time": 1.5, "Type": 0, "Foods": [104]}, "2#1#105,106")"), error);
    ASSERT_TRUE(group) << error;
    // A cast to a reference throws when the group built is of another type, so the test can't go
    // on with the wrong one.
    const auto& map = dynamic_cast<const MapconfigConfigGroup&>(*group);
    const auto& items = (*map.TimelineConfigList)[1].Items;
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0], (TimelineItem{1.5f, 0, {104}}));
    EXPECT_EQ(items[1], (TimelineItem{2.f, 1, {105, 106}}));

    // One bad text and one value that is neither an object nor text. A good cell goes before each,
    // so the bad one must be reported as Items[1].
    for (const char* bad : {R"("2#1#105,x")", R"(17)"}) {
        SCOPED_TRACE(bad);
        // Without this the message of the previous round could satisfy the check below.
        error.clear();
        EXPECT_FALSE(ReadMap(MapWithTimeline(R"({"Time": 1, "Foods": [104]}, )" + std::string(bad)), error));
        // The table, the row and the cell.
        EXPECT_NE(error.find("Timeline: TimelineConfigList: [1].Items[1]"), std::string::npos) << error;
    }
    // After the loop `error` still holds the message for the last bad cell, the number 17.
    EXPECT_NE(error.find("a timeline entry"), std::string::npos) << error;
}

// Rows given the same `area` belong to one station, whatever their ids.
CookareaconfigsConfig Area(int id, int area, int supply, std::vector<int> formulas) {
    CookareaconfigsConfig row;
    row.Id = id;
    row.AreaId = area;
    row.SupplyMaterial = supply;
    row.PhaseFormulaId = std::move(formulas);
    return row;
}

// A formula of 0 means that the food names no formula of its own; the price tests rely on this
// default.
FoodConfig Food(int id, std::vector<int> ingredients = {}, std::vector<int> price = {}, int formula = 0) {
    FoodConfig food;
    food.Id = id;
    food.Ingredients = std::move(ingredients);
    food.Price = std::move(price);
    food.FormulaId = formula;
    return food;
}

TEST(ConvertCookAreaConfig, MergesTheRowsOfOneStation) {
    MapconfigConfigGroup group;
    group.FoodConfigList =
        std::vector<FoodConfig>{Food(101, {7, 8}), Food(102, {8, 9}), Food(103), Food(104)};
    // Rows 1, 3 and 4 share station 5, with row 2 of another station between them, so the merge
    // can't depend on neighbouring rows. Row 5 supplies food 999, which has no food row.
    group.CookareaconfigsConfigList = std::vector<CookareaconfigsConfig>{
        Area(1, 5, 101, {11, 12, 13}), Area(2, 6, 104, {41}), Area(3, 5, 102, {21, 22}), Area(4, 5, 103, {}),
        Area(5, 7, 999, {1})};
    ConfigExtension::ConvertCookAreaConfig(group);
    const auto& rows = *group.CookareaconfigsConfigList;
    ASSERT_EQ(rows.size(), 3u) << "one row per station, in the order each first appears";
    const CookareaconfigsConfig& merged = rows[0];
    EXPECT_EQ(merged.Id, 1);
    EXPECT_TRUE(merged.IsCombinedFoodCook);
    EXPECT_EQ(merged.SupplyMaterialList, (std::vector<int>{101, 102, 103}));
    // Each phase list has one entry per merged row, in the order of SupplyMaterialList, with 0
    // where a row has no such phase. Formulas {11, 12, 13}, {21, 22} and {} thus give 11, 21, 0
    // for the first phase and 13, 0, 0 for the third. Index i must mean the same food in all of
    // these lists.
    EXPECT_EQ(merged.PhaseFormulaId1_List, (std::vector<int>{11, 21, 0}));
    EXPECT_EQ(merged.PhaseFormulaId2_List, (std::vector<int>{12, 22, 0}));
    EXPECT_EQ(merged.PhaseFormulaId3_List, (std::vector<int>{13, 0, 0}));
    // Food 101 brings 7 and 8, and 102 adds only 9 because 8 is already there. Food 103 has no
    // ingredients, so its own id stands in for them.
    EXPECT_EQ(merged.IngredientsList, (std::vector<int>{7, 8, 9, 103}));
    const CookareaconfigsConfig& single = rows[1];
    EXPECT_FALSE(single.IsCombinedFoodCook);
    EXPECT_EQ(single.SupplyMaterialList, (std::vector<int>{104}));
    EXPECT_EQ(single.PhaseFormulaId1_List, (std::vector<int>{41}));
    // A station with a single row gets its lists filled too, so readers need no separate path for
    // it.
    EXPECT_EQ(single.PhaseFormulaId3_List, (std::vector<int>{0}));
    EXPECT_EQ(single.IngredientsList, (std::vector<int>{104}));
    EXPECT_TRUE(rows[2].IngredientsList.empty()) << "a supply food without a row adds nothing";
}

TEST(FoodConfigExtensionTest, KindsByTheLettersOfTheType) {
    struct Case {
        const char* type;
        int servable;
        bool order, provide, process, merge, scorch;
    };
    // The same letter "f" loses both order and provide when the food isn't servable, while "bcd"
    // keeps its three kinds with Servable at 0. "Dish" matches no kind, so a capital D doesn't
    // count as d.
    const Case cases[] = {{"f", 1, true, true, false, false, false},
                          {"f", 0, false, false, false, false, false},
                          {"e", 1, false, true, false, false, false},
                          {"bcd", 0, false, false, true, true, true},
                          {"Dish", 1, false, false, false, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        FoodConfig food;
        food.Type = c.type;
        food.Servable = c.servable;
        EXPECT_EQ(FoodConfigExtension::IsOrderFood(&food), c.order);
        EXPECT_EQ(FoodConfigExtension::EnableProvide(&food), c.provide);
        EXPECT_EQ(FoodConfigExtension::EnableProcess(&food), c.process);
        EXPECT_EQ(FoodConfigExtension::EnableMerge(&food), c.merge);
        EXPECT_EQ(FoodConfigExtension::EnableScorched(&food), c.scorch);
    }
    EXPECT_FALSE(FoodConfigExtension::IsOrderFood(nullptr));
    EXPECT_FALSE(FoodConfigExtension::EnableScorched(nullptr));
}

TEST(FormulaConfigExtensionTest, HigherPrioritiesGoOnADishFirst) {
    FormulaConfig formula;
    formula.Ingredients = {1, 2, 3};  // A, B, C
    // An ingredient may go on only when those of higher priority are already on the dish. Here 1
    // has priority 2 and must come first; 2 and 3 share priority 1, so neither waits for the
    // other.
    formula.Priority = {2, 1, 1};
    using F = FormulaConfigExtension;
    EXPECT_TRUE(F::EnableInsertChildFood(formula, {}, 1));
    EXPECT_FALSE(F::EnableInsertChildFood(formula, {}, 2)) << "B waits for A";
    EXPECT_TRUE(F::EnableInsertChildFood(formula, {1}, 2));
    EXPECT_TRUE(F::EnableInsertChildFood(formula, {1}, 3));
    EXPECT_TRUE(F::EnableInsertChildFood(formula, {1, 3}, 2)) << "B and C in either order";
    EXPECT_FALSE(F::EnableInsertChildFood(formula, {1}, 9)) << "not an ingredient";
    formula.Ingredients = {1, 2, 1};
    // Id 1 is listed with priorities 3 and 1, and the last one, 1, is used. On an empty dish it
    // therefore waits for id 2, whose priority is 2.
    formula.Priority = {3, 2, 1};
    EXPECT_FALSE(F::EnableInsertChildFood(formula, {}, 1)) << "the last place of a twice-listed id counts";
    EXPECT_TRUE(F::EnableInsertChildFood(formula, {1, 2}, 1));
}

class FoodPriceTest : public ::testing::Test {
protected:
    // Prices a food with the fixture's tables. A food without an entry in `levels` is at level 0,
    // and problems are kept in the order reported, so back() is the newest one.
    int Price(int food) {
        return ConfigExtension::CalculateFoodPrice(
            group, food,
            [this](int id) {
                const auto it = levels.find(id);
                return it == levels.end() ? 0 : it->second;
            },
            [this](const std::string& problem) { problems.push_back(problem); });
    }
    MapconfigConfigGroup group;
    // The level of each food by id, used as a zero-based index into its Price list; -1 stands for
    // a locked food.
    std::map<int, int> levels;
    std::vector<std::string> problems;
};

TEST_F(FoodPriceTest, RecipesAreTheirIngredientsWeighted) {
    FormulaConfig formula;
    formula.Id = 1;
    formula.Output = 3;
    formula.Ingredients = {1, 2};
    formula.PriceWeights = {2, 1};
    FormulaConfig drink;
    drink.Id = 2;
    drink.Output = 5;
    drink.Ingredients = {4};
    group.FormulaConfigList = std::vector<FormulaConfig>{formula, drink};
    group.FoodConfigList =
        std::vector<FoodConfig>{Food(1, {}, {10, 11, 12}), Food(2, {}, {5, 6, 7}),  Food(3, {1, 2}, {}, 1),
                                Food(6, {1, 2, 4}, {}, 1), Food(4, {}, {8, 9, 10}), Food(5, {4}, {}),
                                Food(7, {4}, {30, 31, 32})};
    // Formula 1 weighs food 1 twice and food 2 once: 2 * 10 + 5 = 25.
    EXPECT_EQ(Price(3), 2 * 10 + 5);
    EXPECT_EQ(Price(6), 25 + 8) << "an ingredient the formula does not list counts once";
    // Formula 2 has food 5 as its output and food 4 as its first ingredient, which costs 8 at
    // level 0.
    EXPECT_EQ(Price(5), 8) << "no formula of its own: the first ingredient of the formula making it";
    EXPECT_EQ(Price(7), 30) << "no formula of its own, but a price";
    levels[1] = 2;
    levels[2] = 1;
    EXPECT_EQ(Price(3), 2 * 12 + 6) << "each ingredient at its own level";
    // Locked ingredients add nothing and are no table problem, as the empty list at the end
    // confirms.
    levels[1] = -1;
    levels[2] = -1;
    EXPECT_EQ(Price(3), 0) << "a recipe of locked foods";
    EXPECT_TRUE(problems.empty()) << problems.front();
}

TEST_F(FoodPriceTest, ShortOrCircularTablesGiveASafePriceAndSayWhere) {
    // Formula 1 makes food 2 out of food 2, so pricing food 2 through the formula that makes it
    // comes straight back to where it began.
    FormulaConfig loop;
    loop.Id = 1;
    loop.Output = 2;
    loop.Ingredients = {2};
    group.FormulaConfigList = std::vector<FormulaConfig>{loop};
    group.FoodConfigList = std::vector<FoodConfig>{Food(1, {}, {10, 12}), Food(2, {3}, {}),
                                                   Food(3, {2}, {}, 1), Food(4, {1}, {}, 9)};
    levels[1] = 2;
    // Food 1 has prices for levels 0 and 1 only, so level 2 takes the last one, 12.
    EXPECT_EQ(Price(1), 12);
    EXPECT_EQ(problems.back(), "Food 1, Price: no price for level 2; the last one is used");
    EXPECT_EQ(Price(2), 0);
    EXPECT_EQ(problems.back(), "Food 2: its recipe leads back to itself; that part is priced 0");
    problems.clear();
    EXPECT_EQ(Price(4), 12);
    // This looks at the front because pricing ingredient 1 at level 2 reports its short price list
    // again, after the missing formula.
    EXPECT_EQ(problems.front(), "Food 4, FormulaId: no Formula row 9; every ingredient counts once");
    EXPECT_EQ(Price(99), 0);
    EXPECT_EQ(problems.back(), "Food 99: no row; priced 0");
}

TEST(PhaseTimeTest, ATimeForEachPhaseAndLevelOrTheLastThereIs) {
    CookareaconfigsConfig row = Area(3, 2, 101, {1, 2});
    // The outer index is the phase and the inner one the level: phase 0 at level 1 takes 4. Phase
    // 1 has a single time, so level 2 falls back to 8.
    row.PhaseTime = {{5, 4, 3}, {8}};
    std::vector<std::string> problems;
    auto report = [&](const std::string& p) { problems.push_back(p); };
    EXPECT_EQ(ConfigExtension::GetPhaseTime(row, 0, 1, report), 4);
    EXPECT_EQ(ConfigExtension::GetPhaseTime(row, 1, 2, report), 8);
    EXPECT_EQ(problems.back(),
              "Cookareaconfigs 3 (area 2), PhaseTime: phase 1 has no time for level 2; the last one "
              "is used");
    // A phase with no times at all has no last one to fall back to, so the result is empty rather
    // than 0.
    EXPECT_EQ(ConfigExtension::GetPhaseTime(row, 2, 0, report), std::nullopt);
    EXPECT_EQ(problems.back(), "Cookareaconfigs 3 (area 2), PhaseTime: no times for phase 2");
    // Two reports for three calls: the first call found its exact time and said nothing.
    EXPECT_EQ(problems.size(), 2u);
}

}  // namespace
}  // namespace vexa::testing
