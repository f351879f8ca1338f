// The look-ups of ConfigExtension over a restaurant's own tables, which level play reads.
#include <algorithm>
#include <set>

#include "framework/gamedata/config_extension.h"
#include "platform/format.h"

namespace vexa {

namespace {

// A phase the row does not list counts as formula 0 rather than being skipped, so
// ConvertCookAreaConfig can add one entry per row to each phase list.
int phase_formula(const CookareaconfigsConfig& row, size_t phase) {
    return row.PhaseFormulaId.size() > phase ? row.PhaseFormulaId[phase] : 0;
}

// Scans the table in order, so the first of several rows with the same Id wins. A missing table
// and an unknown id both give null. The pointer leads into the group's own list and must not be
// kept once that list is changed.
const FoodConfig* find_food(const MapconfigConfigGroup& group, int id) {
    if (!group.FoodConfigList) return nullptr;
    for (const FoodConfig& food : *group.FoodConfigList)
        if (food.Id == id) return &food;
    return nullptr;
}

const FormulaConfig* find_formula(const MapconfigConfigGroup& group, int id) {
    if (!group.FormulaConfigList) return nullptr;
    for (const FormulaConfig& formula : *group.FormulaConfigList)
        if (formula.Id == id) return &formula;
    return nullptr;
}

// Looks a recipe up by what it makes instead of by its Id. When several formulas share an Output,
// table order decides.
const FormulaConfig* find_formula_making(const MapconfigConfigGroup& group, int output) {
    if (!group.FormulaConfigList) return nullptr;
    for (const FormulaConfig& formula : *group.FormulaConfigList)
        if (formula.Output == output) return &formula;
    return nullptr;
}

// Type is read as a set of letters, so their order does not matter. Null has no letters, which
// lets callers pass a failed look-up straight in.
bool has_letter(const FoodConfig* food, char letter) {
    return food && food->Type.find(letter) != std::string::npos;
}

// One pricing walk: the foods being priced on the way down, so a recipe that refers back to one of
// them ends instead of recursing without end.
class FoodPricer {
public:
    // Keeps references only, so the group and both callbacks must outlive the pricer.
    FoodPricer(const MapconfigConfigGroup& group, const ConfigExtension::FoodLevelOf& level,
               const ConfigExtension::Report& report)
        : _group(group), _level(level), _report(report) {}

    // Price and price_of call each other down the recipe tree. Price handles loops and unknown
    // ids, while price_of picks the rule for a known row.
    int Price(int food_id) {
        if (_pricing.count(food_id)) {
            report(platform::Format("Food {0}: its recipe leads back to itself; that part is priced 0",
                                    food_id));
            return 0;
        }
        const FoodConfig* food = find_food(_group, food_id);
        if (!food) {
            report(platform::Format("Food {0}: no row; priced 0", food_id));
            return 0;
        }
        // The id is marked only while its own recipe is being walked. If food 1 is made of 2 and
        // 3, and both contain 4, then 4 is priced under each; without the erase its second use
        // would pass for a loop and count 0.
        _pricing.insert(food_id);
        const int price = price_of(*food);
        _pricing.erase(food_id);
        return price;
    }

private:
    // The order of the tests is the rule: a food without ingredients uses its own price, a
    // positive FormulaId means the weighted sum even if the row has prices, then come the row's
    // prices, and last the formula that makes the food.
    int price_of(const FoodConfig& food) {
        if (food.Ingredients.empty()) return own_price(food);
        if (food.FormulaId > 0) {
            const FormulaConfig* formula = find_formula(_group, food.FormulaId);
            if (!formula)
                report(
                    platform::Format("Food {0}, FormulaId: no Formula row {1}; every ingredient counts once",
                                     food.Id, food.FormulaId));
            // Ingredients priced 5 and 8 with weights 2 and 1 give 5*2 + 8*1 = 18. The sum is
            // 64-bit so that large products cannot wrap before the clamp brings the result back
            // into int range.
            std::int64_t sum = 0;
            for (int ingredient : food.Ingredients)
                sum += static_cast<std::int64_t>(Price(ingredient)) * weight(formula, ingredient);
            return static_cast<int>(std::clamp<std::int64_t>(sum, INT32_MIN, INT32_MAX));
        }
        if (!food.Price.empty()) return own_price(food);
        // Only the first ingredient of the making formula sets the price here; its weights and
        // other ingredients play no part. Without such a formula the price is 0 and nothing is
        // reported.
        const FormulaConfig* making = find_formula_making(_group, food.Id);
        if (!making || making->Ingredients.empty()) return 0;
        return Price(making->Ingredients.front());
    }

    // The weight at the ingredient's first place in the formula; 1 when it is not listed.
    int weight(const FormulaConfig* formula, int ingredient) {
        if (!formula) return 1;
        const auto at = std::find(formula->Ingredients.begin(), formula->Ingredients.end(), ingredient);
        if (at == formula->Ingredients.end()) return 1;
        const size_t index = static_cast<size_t>(at - formula->Ingredients.begin());
        // PriceWeights runs parallel to Ingredients by index and may be shorter.
        if (index >= formula->PriceWeights.size()) {
            report(platform::Format("Formula {0}, PriceWeights: no weight for ingredient {1}; it counts once",
                                    formula->Id, ingredient));
            return 1;
        }
        return formula->PriceWeights[index];
    }

    // Price is indexed by level from 0, and without a level callback level 0 is used. With prices
    // 10, 12, 15, level 1 gives 12 and level 5 gives 15 with a report. A negative level gives 0
    // before the prices are looked at.
    int own_price(const FoodConfig& food) {
        const int level = _level ? _level(food.Id) : 0;
        if (level < 0) return 0;
        if (food.Price.empty()) {
            report(platform::Format("Food {0}, Price: no prices; priced 0", food.Id));
            return 0;
        }
        if (static_cast<size_t>(level) >= food.Price.size()) {
            report(platform::Format("Food {0}, Price: no price for level {1}; the last one is used", food.Id,
                                    level));
            return food.Price.back();
        }
        return food.Price[level];
    }

    void report(const std::string& problem) {
        if (_report) _report(problem);
    }

    const MapconfigConfigGroup& _group;
    const ConfigExtension::FoodLevelOf& _level;
    const ConfigExtension::Report& _report;
    std::set<int> _pricing;
};

}  // namespace

// Folds all rows of one AreaId into a single station row, kept in order of first appearance;
// fields not merged here come from the area's first row. Run it once per loaded table: a second
// run would find one row per area and cut the lists back to the first supply.
void ConfigExtension::ConvertCookAreaConfig(MapconfigConfigGroup& group) {
    if (!group.CookareaconfigsConfigList) return;
    std::vector<CookareaconfigsConfig> merged;
    for (const CookareaconfigsConfig& row : *group.CookareaconfigsConfigList) {
        // The iterator stays valid because merged grows only in the branch that ends in continue.
        auto station = std::find_if(merged.begin(), merged.end(),
                                    [&](const CookareaconfigsConfig& m) { return m.AreaId == row.AreaId; });
        if (station == merged.end()) {
            CookareaconfigsConfig first = row;
            first.IsCombinedFoodCook = false;
            first.SupplyMaterialList = {row.SupplyMaterial};
            // Index i in each phase list belongs to supply i. Rows with formulas {5, 6} and {7}
            // give the lists {5, 7}, {6, 0} and {0, 0}.
            first.PhaseFormulaId1_List = {phase_formula(row, 0)};
            first.PhaseFormulaId2_List = {phase_formula(row, 1)};
            first.PhaseFormulaId3_List = {phase_formula(row, 2)};
            merged.push_back(std::move(first));
            continue;
        }
        station->IsCombinedFoodCook = true;
        station->SupplyMaterialList.push_back(row.SupplyMaterial);
        station->PhaseFormulaId1_List.push_back(phase_formula(row, 0));
        station->PhaseFormulaId2_List.push_back(phase_formula(row, 1));
        station->PhaseFormulaId3_List.push_back(phase_formula(row, 2));
    }
    // Needs the finished supply lists, hence a second pass. Supplies made of {1, 2} and {2, 3}
    // give {1, 2, 3}: first-seen order, no repeats, and only one recipe level deep.
    for (CookareaconfigsConfig& station : merged) {
        station.IngredientsList.clear();
        auto add = [&](int id) {
            if (std::find(station.IngredientsList.begin(), station.IngredientsList.end(), id) ==
                station.IngredientsList.end())
                station.IngredientsList.push_back(id);
        };
        for (int supply : station.SupplyMaterialList) {
            const FoodConfig* food = find_food(group, supply);
            // A supply without a food row adds no ingredient but keeps its place in
            // SupplyMaterialList.
            if (!food) continue;
            if (food->Ingredients.empty())
                add(food->Id);
            else
                for (int ingredient : food->Ingredients) add(ingredient);
        }
    }
    group.CookareaconfigsConfigList = std::move(merged);
}

// Each call starts a new pricer, so no price is cached and the level callback is asked afresh.
int ConfigExtension::CalculateFoodPrice(const MapconfigConfigGroup& group, int food_id,
                                        const FoodLevelOf& food_level, const Report& report) {
    FoodPricer pricer(group, food_level, report);
    return pricer.Price(food_id);
}

// An unusable phase gives no value, but a level out of range is pulled to the nearest end. Times
// {8, 6, 5} give 8 for level -1, 6 for level 1, and 5 for level 9 with a report.
std::optional<int> ConfigExtension::GetPhaseTime(const CookareaconfigsConfig& row, int phase, int level,
                                                 const Report& report) {
    // Refusing an empty list here is what lets times.back() and times[level] below rely on at
    // least one entry.
    if (phase < 0 || static_cast<size_t>(phase) >= row.PhaseTime.size() || row.PhaseTime[phase].empty()) {
        if (report)
            report(platform::Format("Cookareaconfigs {0} (area {1}), PhaseTime: no times for phase {2}",
                                    row.Id, row.AreaId, phase));
        return std::nullopt;
    }
    const std::vector<int>& times = row.PhaseTime[phase];
    if (level < 0) level = 0;
    if (static_cast<size_t>(level) >= times.size()) {
        if (report)
            report(
                platform::Format("Cookareaconfigs {0} (area {1}), PhaseTime: phase {2} has no time for level "
                                 "{3}; the last one "
                                 "is used",
                                 row.Id, row.AreaId, phase, level));
        return times.back();
    }
    return times[level];
}

bool FoodConfigExtension::IsOrderFood(const FoodConfig* food) {
    return food && food->Servable == 1 && has_letter(food, 'f');
}

// The letter f is enough on its own, so whatever passes IsOrderFood passes here too; e alone
// allows providing but not ordering.
bool FoodConfigExtension::EnableProvide(const FoodConfig* food) {
    return food && food->Servable == 1 && (has_letter(food, 'e') || has_letter(food, 'f'));
}

bool FoodConfigExtension::EnableProcess(const FoodConfig* food) { return has_letter(food, 'b'); }

bool FoodConfigExtension::EnableMerge(const FoodConfig* food) { return has_letter(food, 'c'); }

bool FoodConfigExtension::EnableScorched(const FoodConfig* food) { return has_letter(food, 'd'); }

// A child may go on once each ingredient of higher Priority is present. With ingredients {1, 2, 3}
// and priorities {3, 2, 1}, food 1 can go on at once, 2 needs 1, and 3 needs both.
bool FormulaConfigExtension::EnableInsertChildFood(const FormulaConfig& formula,
                                                   const std::vector<int>& current_children,
                                                   int child_food_id) {
    const auto& ingredients = formula.Ingredients;
    // Searches from the back, so a repeated ingredient takes the priority of its last place: for
    // {7, 8, 7}, child 7 gives index 2.
    const auto last = std::find(ingredients.rbegin(), ingredients.rend(), child_food_id);
    if (last == ingredients.rend()) return false;
    const size_t at = static_cast<size_t>(ingredients.rend() - last) - 1;
    // A formula without a priority for the child lets it on in any order.
    if (at >= formula.Priority.size()) return true;
    const int priority = formula.Priority[at];
    for (size_t i = 0; i < formula.Priority.size() && i < ingredients.size(); ++i) {
        // Equal priorities do not wait for each other, and the child never waits for itself.
        if (formula.Priority[i] <= priority) continue;
        if (std::find(current_children.begin(), current_children.end(), ingredients[i]) ==
            current_children.end())
            return false;
    }
    return true;
}

}  // namespace vexa
