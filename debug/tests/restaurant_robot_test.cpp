// The auto-player's planning on a small kitchen of its own: stations that record the taps they get
// and answer as the test sets them, guests that carry only their order and patience, and the map's
// tables written here.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "debug/restaurant_robot.h"
#include "engine/component_fields.h"
#include "framework/gamedata/mapconfig_config_group.h"
#include "framework/testing/headless_test.h"
#include "game/restaurant/customer.h"
#include "game/restaurant/restaurant_cook_component.h"
#include "game/restaurant/restaurant_food_component.h"
#include "game/restaurant/restaurant_tray_component.h"

namespace game {
namespace {

using Decision = RestaurantRobot::Decision;
using Trail = std::vector<std::string>;

// Foods of the test kitchen. A bun goes on a tray; a patty is cooked from a raw patty; a burger is a
// bun with a patty; cola comes from a source; cheese is a limited topping; fries cook by themselves.
constexpr int kBun = 1, kRawPatty = 2, kPatty = 3, kBurger = 4, kCola = 5, kCheese = 6, kCheeseBurger = 7,
              kFries = 8, kToast = 9, kCharred = 10, kSoup = 11;

class FakeCooker : public RestaurantCookComponent {
public:
    Trail* trail = nullptr;
    bool idle = true, work = false, trigger = false, click_acts = true, double_click_acts = true;
    bool IsIdle() override { return idle; }
    bool IsWork() override { return work; }
    bool CheckEnableTriggerClick() override { return trigger; }
    bool OnClicked(bool do_scale) override {
        trail->push_back("tap cooker " + std::to_string(AreaID()) + (do_scale ? " scaled" : ""));
        return click_acts;
    }
    bool OnDoubleClicked(bool) override {
        trail->push_back("double tap cooker " + std::to_string(AreaID()));
        return double_click_acts;
    }
    static void VisitFields(engine::FieldVisitor<FakeCooker> auto& v) {
        engine::InheritFields<RestaurantCookComponent>(v);
    }
};

class FakeSource : public RestaurantFoodComponent {
public:
    Trail* trail = nullptr;
    bool trigger = false;
    bool CheckEnableTriggerClick() override { return trigger; }
    bool OnClicked(bool do_scale) override {
        trail->push_back("tap source " + std::to_string(AreaID()) + (do_scale ? " scaled" : ""));
        return true;
    }
    static void VisitFields(engine::FieldVisitor<FakeSource> auto& v) {
        engine::InheritFields<RestaurantFoodComponent>(v);
    }
};

class FakeTray : public RestaurantTrayComponent {
public:
    Trail* trail = nullptr;
    bool trigger = false;
    bool CheckEnableTriggerClick() override { return trigger; }
    bool OnClicked(bool) override {
        trail->push_back("tap tray " + std::to_string(AreaID()));
        return true;
    }
    static void VisitFields(engine::FieldVisitor<FakeTray> auto& v) {
        engine::InheritFields<RestaurantTrayComponent>(v);
    }
};

vexa::FoodConfig Food(int id, std::string type, std::vector<int> ingredients = {}, int formula = 0) {
    vexa::FoodConfig row;
    row.Id = id;
    row.Type = std::move(type);
    row.Ingredients = std::move(ingredients);
    row.FormulaId = formula;
    return row;
}
vexa::FormulaConfig Formula(int id, std::vector<int> ingredients, int output) {
    vexa::FormulaConfig row;
    row.Id = id;
    row.Ingredients = std::move(ingredients);
    row.Output = output;
    return row;
}
vexa::CookareaconfigsConfig CookArea(int area, int first_formula, int supply, int auto_start) {
    vexa::CookareaconfigsConfig row;
    row.AreaId = area;
    row.PhaseFormulaId = {first_formula};
    row.SupplyMaterial = supply;
    row.AutoStart = auto_start;
    return row;
}

class RobotTest : public vexa::testing::HeadlessTest {
protected:
    RobotTest() : robot(root.CreateChild("Robot").AddComponent<RestaurantRobot>()) {
        map.FoodConfigList = std::vector<vexa::FoodConfig>{
            Food(kBun, "c"),         Food(kRawPatty, "bd"),
            Food(kPatty, "c"),       Food(kBurger, "ce", {kBun, kPatty}, 2),
            Food(kCola, "f"),        Food(kCheese, "c"),
            Food(kCheeseBurger, "ce", {kBun, kPatty, kCheese}, 5),
            Food(kFries, "f"),       Food(kToast, "f"),
            Food(kCharred, "d"),     Food(kSoup, "f")};
        map.FormulaConfigList = std::vector<vexa::FormulaConfig>{
            Formula(1, {kRawPatty}, kPatty),           // boxed: a burger is a bun and a patty
            Formula(2, {kBun, kPatty}, kBurger),       // a bun from its source, no box
            Formula(3, {}, kFries),                    // a machine that starts by itself
            Formula(4, {}, kToast),                    // a machine started by a tap
            Formula(5, {kBun, kPatty, kCheese}, kCheeseBurger),  // three parts: not prepared
            Formula(6, {kRawPatty}, kCharred),         // burns: not prepared
            Formula(7, {}, kSoup),                     // its cooker is locked
        };
        map.CookareaconfigsConfigList = std::vector<vexa::CookareaconfigsConfig>{
            CookArea(1, 1, kRawPatty, 1), CookArea(3, 3, kFries, 1), CookArea(4, 4, kToast, 0),
            CookArea(5, 7, kSoup, 0)};
        grill = &Cooker(1, CookComponentType::ProcessRawMachine_TrayArea);
        fryer = &Cooker(3, CookComponentType::NoInputMachine_FoodArea);
        toaster = &Cooker(4, CookComponentType::NoInputMachine_FoodArea);
        Cooker(5, CookComponentType::NoInputMachine_FoodArea).IsUnlock = false;
        bun = &Source(20, kBun);
        raw_patty = &Source(21, kRawPatty);
        cola = &Source(22, kCola);
        cheese = &Source(23, kCheese, /*limit=*/1);
        for (int area : {10, 11}) trays.push_back(&Tray(area, {kBun}));
        trays.push_back(&Tray(12, {kCola}));
    }

    FakeCooker& Cooker(int area, CookComponentType type) {
        auto& cooker = root.CreateChild("cook_" + std::to_string(area)).AddComponent<FakeCooker>();
        cooker.trail = &trail;
        cooker.IsUnlock = true;
        cooker.Config.AreaId = area;
        cooker.CookComponentType = type;
        kitchen.Cookers.push_back(&cooker);
        return cooker;
    }
    FakeSource& Source(int area, int food, int limit = -1) {
        auto& source = root.CreateChild("dish_" + std::to_string(area)).AddComponent<FakeSource>();
        source.trail = &trail;
        source.IsUnlock = true;
        source.Config.AreaId = area;
        source.Config.Limit = limit;
        source.FoodConfig = Row(food);
        kitchen.FoodSources.push_back(&source);
        return source;
    }
    FakeTray& Tray(int area, std::vector<int> supplies) {
        auto& tray = root.CreateChild("tray_" + std::to_string(area)).AddComponent<FakeTray>();
        tray.trail = &trail;
        tray.IsUnlock = true;
        tray.Config.AreaId = area;
        tray.Config.SupplyMaterials = std::move(supplies);
        kitchen.Trays.push_back(&tray);
        return tray;
    }
    const vexa::FoodConfig* Row(int food) const {
        for (const vexa::FoodConfig& row : *map.FoodConfigList)
            if (row.Id == food) return &row;
        return nullptr;
    }
    // A guest with this order and patience left (0..1).
    Customer& Guest(int index, std::vector<int> foods, float patience_left = 1.f) {
        auto guest = std::make_unique<Customer>();
        guest->CustomerIndex = index;
        guest->CustomerName = "guest" + std::to_string(index);
        guest->TimelineItem.Foods = foods;
        guest->PatienceScheduler.Init(100.f);
        guest->PatienceScheduler.EscapeValue = 100.f * (1.f - patience_left);
        guests.push_back(std::move(guest));
        return *guests.back();
    }
    void Start() { robot.Setup(map, kitchen); }
    // Decides and carries out every queued tap at once.
    Decision DecideAndTap() {
        const Decision decision = robot.Decide();
        while (robot.ExecuteNextAction()) {
        }
        return decision;
    }

    vexa::MapconfigConfigGroup map;
    RestaurantRobot::Kitchen kitchen;
    RestaurantRobot& robot;
    Trail trail;
    FakeCooker* grill = nullptr;
    FakeCooker* fryer = nullptr;
    FakeCooker* toaster = nullptr;
    FakeSource* bun = nullptr;
    FakeSource* raw_patty = nullptr;
    FakeSource* cola = nullptr;
    FakeSource* cheese = nullptr;
    std::vector<FakeTray*> trays;
    std::vector<std::unique_ptr<Customer>> guests;
};

TEST_F(RobotTest, PreparesWhatTheFormulasAllowWithTheirLimitsAndOutputs) {
    Start();
    struct Entry {
        int input, output, box;
        IRestaurantComponent* station;
        RestaurantFoodComponent* box_station;
    };
    // Three parts, a burning output, a self-starting machine and a locked cooker give no entry.
    const std::vector<Entry> expected = {{kRawPatty, kBurger, kBun, raw_patty, bun},
                                         {kBun, kBurger, 0, bun, nullptr},
                                         {kToast, kToast, 0, toaster, nullptr}};
    const auto& list = robot.PrepareDataList();
    ASSERT_EQ(list.size(), expected.size());
    for (size_t i = 0; i < list.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(list[i].Input, expected[i].input);
        EXPECT_EQ(list[i].Output, expected[i].output);
        EXPECT_EQ(list[i].Box, expected[i].box);
        EXPECT_EQ(list[i].FoodComponent, expected[i].station);
        EXPECT_EQ(list[i].BoxComponent, expected[i].box_station);
    }
    // Raw patties: as many as trays take buns (the box); buns: as many trays as take burgers (none);
    // toast: none, as no tray or source takes it.
    EXPECT_EQ(robot.PrepareLimits(), (std::map<int, int>{{kRawPatty, 2}, {kBun, 0}, {kToast, 0}}));
    // A later entry with the same output wins; a box leads to every food that holds it.
    EXPECT_EQ(robot.PrepareOutputs(),
              (std::map<int, int>{{kBurger, kBun}, {kCheeseBurger, kRawPatty}, {kToast, kToast}}));
}

TEST_F(RobotTest, AnOutputWithItsOwnSourceMayBePreparedOnceAtATime) {
    Source(24, kToast);
    Start();
    EXPECT_EQ(robot.PrepareLimits().at(kToast), 1);
}

TEST_F(RobotTest, WithoutAnyPreparationItOnlyServesAndCollects) {
    map.FormulaConfigList = std::vector<vexa::FormulaConfig>{Formula(5, {kBun, kPatty, kCheese}, kCheeseBurger)};
    Start();
    EXPECT_TRUE(robot.PrepareDataList().empty());
    EXPECT_EQ(robot.Decide(), Decision::None);
    robot.OnCustomerOrder(&Guest(0, {kCola}));
    EXPECT_EQ(DecideAndTap(), Decision::Serve);
    grill->idle = false;
    robot.OnProvideFood(guests[0].get(), kCola);
    EXPECT_EQ(DecideAndTap(), Decision::CollectOrThrow);
    EXPECT_EQ(trail, (Trail{"tap source 22", "tap cooker 1"}));
}

// Each case takes away what the rule before it needed, so the next rule in the order decides.
TEST_F(RobotTest, DecidesMergeThenServeThenCollectThenPrepare) {
    Start();
    trays[0]->CurrentFoodID = kBurger;  // a bun on it has become the start of a burger
    grill->idle = false;                // a patty is done on the grill
    Customer& guest = Guest(0, {kCheeseBurger, kCola});
    robot.OnCustomerOrder(&guest);
    cheese->Config.Limit = -1;  // the topping is there to take

    EXPECT_EQ(DecideAndTap(), Decision::Merge);
    EXPECT_EQ(trail, (Trail{"tap source 23"})) << "the cheese goes on the tray of the burger";
    trail.clear();
    EXPECT_EQ(DecideAndTap(), Decision::Serve) << "the slot waits ten decisions after its merge";
    EXPECT_EQ(trail, (Trail{"tap source 22"}));
    trail.clear();
    robot.OnProvideFood(&guest, kCola);
    EXPECT_EQ(DecideAndTap(), Decision::CollectOrThrow);
    EXPECT_EQ(trail, (Trail{"tap cooker 1"}));
    trail.clear();
    grill->idle = true;
    EXPECT_EQ(DecideAndTap(), Decision::Prepare);
    EXPECT_EQ(trail, (Trail{"tap source 21", "tap source 20"})) << "the raw patty, then its box";
    EXPECT_EQ(robot.PrepareLimits().at(kRawPatty), 1);
    EXPECT_EQ(DecideAndTap(), Decision::Prepare);
    EXPECT_EQ(DecideAndTap(), Decision::None) << "both trays that take buns are spoken for";
}

TEST_F(RobotTest, AMergeLocksItsSlotForTenDecisionsAndItsTrayForFive) {
    for (FakeTray* tray : trays) tray->Config.SupplyMaterials.clear();  // nothing to prepare meanwhile
    Start();
    trays[0]->CurrentFoodID = kBurger;
    cheese->Config.Limit = -1;
    Customer& first = Guest(0, {kCheeseBurger}, 0.2f);
    Customer& second = Guest(1, {kCheeseBurger}, 0.9f);
    robot.OnCustomerOrder(&second);
    robot.OnCustomerOrder(&first);
    EXPECT_EQ(robot.Decide(), Decision::Merge);
    EXPECT_TRUE(log.Contains("merge food: 7"));
    // The least patient guest's slot is locked; the other guest's slot finds the tray locked for the
    // next five tries, then merges.
    std::vector<Decision> decisions;
    for (int i = 0; i < 6; ++i) decisions.push_back(robot.Decide());
    EXPECT_EQ(decisions, (std::vector<Decision>{Decision::None, Decision::None, Decision::None, Decision::None,
                                                 Decision::None, Decision::Merge}));
}

TEST_F(RobotTest, ServingTakesSourcesThenCookersThenTraysAndFreesTheTray) {
    Start();
    Customer& guest = Guest(0, {kToast, kBurger});
    robot.OnCustomerOrder(&guest);
    toaster->CurrentFoodConfig = Row(kToast);
    toaster->trigger = false;
    trays[1]->CurrentFoodID = kBurger;
    // Nothing to merge: a burger is whole. The toaster cannot be tapped yet, so the tray serves.
    EXPECT_EQ(DecideAndTap(), Decision::Serve);
    toaster->trigger = true;
    EXPECT_EQ(DecideAndTap(), Decision::Serve);
    EXPECT_EQ(trail, (Trail{"tap tray 11", "tap cooker 4"}));
}

TEST_F(RobotTest, ABurntResultIsThrownWithADoubleTapWhenTheTapDoesNothing) {
    Start();
    grill->idle = false;
    grill->IsOverCooked = true;
    grill->click_acts = false;
    EXPECT_EQ(robot.Decide(), Decision::CollectOrThrow);
    EXPECT_EQ(robot.QueuedActions(), (std::vector<std::string>{"RobotThrowAction: FakeCooker, 1"}));
    robot.ExecuteNextAction();
    EXPECT_EQ(trail, (Trail{"tap cooker 1", "double tap cooker 1"}));
    trail.clear();
    grill->click_acts = true;
    robot.Decide();
    robot.ExecuteNextAction();
    EXPECT_EQ(trail, (Trail{"tap cooker 1"})) << "a tap that acted needs no double tap";
}

TEST_F(RobotTest, GuestsOpenAndCloseTheirOrderSlots) {
    Start();
    Customer& guest = Guest(3, {kBurger, kCola, kBurger});
    robot.OnCustomerOrder(&guest);
    EXPECT_EQ(robot.FoodOrderCounts(), (std::map<int, int>{{kBurger, 2}, {kCola, 1}}));
    robot.OnProvideFood(&guest, kBurger);
    EXPECT_EQ(robot.CustomerOrders().at(3).FoodIDList, (std::vector<int>{0, kCola, kBurger}));
    EXPECT_EQ(robot.PrepareLimits().at(kBun), 1) << "a burger handed over frees one more preparation";
    robot.OnCustomerLeave(&guest);
    EXPECT_TRUE(robot.CustomerOrders().empty());
    EXPECT_EQ(robot.FoodOrderCounts(), (std::map<int, int>{{kBurger, 0}, {kCola, 0}}));

    // A dish that reaches a guest who already left still frees a preparation.
    robot.OnProvideFood(&guest, kBurger);
    EXPECT_TRUE(log.Contains("Provide customer guest3 food=>4 when leave"));
    EXPECT_EQ(robot.PrepareLimits().at(kBun), 2);
}

TEST_F(RobotTest, AnOrderShownAgainReplacesTheOldOneWithoutCountingItTwice) {
    Start();
    Customer& guest = Guest(0, {kCola});
    robot.OnCustomerOrder(&guest);
    robot.OnCustomerOrder(&guest);
    EXPECT_EQ(robot.FoodOrderCounts().at(kCola), 1);
}

TEST_F(RobotTest, AGuestClearedWithoutLeavingIsForgotten) {
    Start();
    robot.OnCustomerOrder(&Guest(0, {kCola}));
    guests.clear();  // a new attempt empties the shop without the guests walking out
    EXPECT_NE(robot.Decide(), Decision::Serve) << "nothing is served to a guest who is gone";
    EXPECT_TRUE(robot.CustomerOrders().empty());
    EXPECT_EQ(robot.FoodOrderCounts().at(kCola), 0);
}

TEST_F(RobotTest, DecidesThenTapsOnceEveryFifthOfASecondOfLevelTime) {
    Start();
    robot.OnCustomerOrder(&Guest(0, {kCola}));
    robot.OnCustomerOrder(&Guest(1, {kCola}));
    std::vector<int> taps_at;  // the step of each tap
    // Tenths of a second add up to fifths exactly in floats.
    for (int step = 1; step <= 10; ++step) {
        const size_t before = trail.size();
        robot.Advance(0.1f);
        if (trail.size() > before) taps_at.push_back(step);
    }
    // One second: five decisions, each followed in the same step by one tap.
    EXPECT_EQ(taps_at, (std::vector<int>{2, 4, 6, 8, 10}));
    EXPECT_EQ(robot.ActionsDone(), 5);
    EXPECT_EQ(robot.QueuedActions().size(), 0u) << "each tap was the one just decided";

    robot.Pause();
    for (int step = 0; step < 10; ++step) robot.Advance(0.1f);
    EXPECT_EQ(robot.ActionsDone(), 5) << "a paused level holds the robot";
    robot.Resume();
    robot.Advance(0.2f);
    EXPECT_EQ(robot.ActionsDone(), 6);
}

TEST_F(RobotTest, QueuedTapsRunOneAtATimeInOrder) {
    Start();
    grill->idle = true;
    robot.Decide();  // prepare: the raw patty and its box
    EXPECT_EQ(robot.QueuedActions(),
              (std::vector<std::string>{"RobotAction: FakeSource, 21", "RobotAction: FakeSource, 20"}));
    robot.Advance(0.2f);  // a decision queues the next preparation, the action takes the first tap
    EXPECT_EQ(trail, (Trail{"tap source 21"}));
    EXPECT_EQ(robot.QueuedActions().size(), 3u);
}

// A pizzeria's kitchen on top of the burger kitchen: a pizza base starts a board, a cooked sausage
// makes it a raw pizza, the board feeds the oven, which bakes it into the pizza that is ordered; a jug
// fills a one-unit source with juice, which a glass turns into the lemonade that is ordered.
class PizzeriaRobotTest : public RobotTest {
protected:
    static constexpr int kBase = 21, kBoard = 22, kRawSausage = 23, kSausage = 24, kRawPizza = 25,
                         kPizza = 26, kJuice = 27, kLemonade = 28, kMushroom = 41, kRawMushroomPizza = 42,
                         kMushroomPizza = 43, kMushroomToast = 44;
    PizzeriaRobotTest() {
        // The burger kitchen's sources point into the food table, which grows here.
        std::vector<int> supplied;
        for (RestaurantFoodComponent* source : kitchen.FoodSources) supplied.push_back(source->FoodConfig->Id);
        for (const vexa::FoodConfig& row :
             {Food(kBase, "c"), Food(kBoard, "c", {kBase}), Food(kRawSausage, "bd"), Food(kSausage, "c"),
              Food(kRawPizza, "bc", {kBase, kSausage}, 30), Food(kPizza, "e"), Food(kJuice, "bc"),
              Food(kLemonade, "e", {kJuice}), Food(kMushroom, "c"),
              Food(kRawMushroomPizza, "bc", {kBase, kSausage, kMushroom}, 35), Food(kMushroomPizza, "e"),
              Food(kMushroomToast, "ce", {kBase, kMushroom}, 37)})
            map.FoodConfigList->push_back(row);
        for (size_t i = 0; i < supplied.size(); ++i) kitchen.FoodSources[i]->FoodConfig = Row(supplied[i]);
        for (const vexa::FormulaConfig& row :
             {Formula(30, {kBase, kSausage}, kRawPizza), Formula(31, {kRawSausage}, kSausage),
              Formula(32, {kRawPizza}, kPizza), Formula(33, {kPizza}, kPizza), Formula(34, {}, kJuice),
              Formula(35, {kBase, kSausage, kMushroom}, kRawMushroomPizza),
              Formula(36, {kRawMushroomPizza}, kMushroomPizza),
              Formula(37, {kBase, kMushroom}, kMushroomToast)})
            map.FormulaConfigList->push_back(row);
        pan = &Cooker(6, CookComponentType::ProcessRawMachine_TrayArea);
        oven = &Cooker(7, CookComponentType::ProcessRawMachine_SelfArea);
        base = &Source(30, kBase);
        raw_sausage = &Source(31, kRawSausage);
        juice = &Source(32, kJuice, /*limit=*/1);
        juice->FoodComponentType = FoodComponentType::ProductionFood;
        mushroom = &Source(33, kMushroom);
        board = &Tray(13, {kBoard, kBase});
        board->TrayComponentType = TrayComponentType::CombinedRawFood_ToMachine;
        glass = &Tray(14, {kLemonade});
        glass->TrayComponentType = TrayComponentType::Normal_ToOrder;
        // Only the pizzeria's trays: the burger plates would take the base as well.
        kitchen.Trays = {board, glass};
    }
    FakeCooker* pan = nullptr;
    FakeCooker* oven = nullptr;
    FakeSource* base = nullptr;
    FakeSource* raw_sausage = nullptr;
    FakeSource* juice = nullptr;
    FakeSource* mushroom = nullptr;
    FakeTray* board = nullptr;
    FakeTray* glass = nullptr;
};

TEST_F(PizzeriaRobotTest, ARawDishOnItsBoardLeadsToTheDishItIsBakedInto) {
    Start();
    auto leads = [&](int from, int to) {
        const auto found = robot.LeadsTo().find(from);
        return found != robot.LeadsTo().end() && found->second.count(to) != 0;
    };
    EXPECT_TRUE(leads(kBoard, kRawPizza) && leads(kBoard, kPizza))
        << "a board grows into a raw pizza, then bakes";
    EXPECT_TRUE(leads(kJuice, kLemonade));
    EXPECT_FALSE(leads(kPizza, kRawPizza)) << "baking does not go back";
    EXPECT_FALSE(leads(kRawPizza, kBoard));
    // The sausage's preparation (with the base as its box) is given back when the baked pizza is
    // served, not only when the raw one is.
    EXPECT_EQ(robot.PrepareOutputs().at(kRawPizza), kRawSausage);
    EXPECT_EQ(robot.PrepareOutputs().at(kPizza), kRawSausage);
    const int before = robot.PrepareLimits().at(kRawSausage);
    Customer& guest = Guest(0, {kPizza});
    robot.OnCustomerOrder(&guest);
    robot.OnProvideFood(&guest, kPizza);
    EXPECT_EQ(robot.PrepareLimits().at(kRawSausage), before + 1);
}

TEST_F(PizzeriaRobotTest, CarriesAMadeFoodOnOnlyWhenItIsOrderedAndTheNextStationTakesIt) {
    Start();
    board->CurrentFoodID = kRawPizza;
    struct Case {
        const char* what;
        std::vector<int> order;
        bool* takes_it;  // the station's answer whether its tap would act
        const char* tap;
        bool carried;
    };
    const std::vector<Case> cases = {
        {"nobody wants a pizza", {kLemonade}, &board->trigger, "tap tray 13", false},
        {"the oven is busy", {kPizza}, nullptr, "tap tray 13", false},
        {"a pizza is ordered and the oven is free", {kPizza}, &board->trigger, "tap tray 13", true},
        {"nobody wants lemonade", {kPizza}, &juice->trigger, "tap source 32", false},
        {"the juice source is empty or no glass is free", {kLemonade}, nullptr, "tap source 32", false},
        {"lemonade is ordered and a glass is free", {kLemonade}, &juice->trigger, "tap source 32", true}};
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        robot.OnCustomerOrder(&Guest(index, c.order));
        board->trigger = juice->trigger = false;
        if (c.takes_it) *c.takes_it = true;
        trail.clear();
        EXPECT_EQ(DecideAndTap() == Decision::Carry, c.carried);
        EXPECT_EQ(std::count(trail.begin(), trail.end(), c.tap), c.carried ? 1 : 0);
        robot.OnCustomerLeave(guests.back().get());
        ++index;
    }
    // Once the juice has made the lemonade, the glass is served, and no second juice follows it.
    robot.OnCustomerOrder(&Guest(index, {kLemonade}));
    glass->CurrentFoodID = kLemonade;
    trail.clear();
    EXPECT_EQ(DecideAndTap(), Decision::Serve);
    EXPECT_EQ(trail, (Trail{"tap tray 14"}));
}

// A made food goes on towards a dish only while more of the dish is awaited than the trays already
// hold or are making.
TEST_F(PizzeriaRobotTest, AMadeFoodIsCarriedOnlyWhileMoreOfItsDishIsAwaitedThanTheTraysHold) {
    Start();
    juice->trigger = true;
    struct Case {
        int awaiting;     // guests who ordered lemonade
        int glass_holds;  // what the glass holds: juice is on its way to lemonade
        bool carried;
    };
    const std::vector<Case> cases = {{0, 0, false},     {1, 0, true},       {1, kJuice, false},
                                     {2, kJuice, true}, {0, kJuice, false}, {2, 0, true}};
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.awaiting << " awaiting, the glass holding " << c.glass_holds);
        std::vector<Customer*> waiting;
        for (int n = 0; n < c.awaiting; ++n) {
            waiting.push_back(&Guest(index++, {kLemonade}));
            robot.OnCustomerOrder(waiting.back());
        }
        glass->CurrentFoodID = c.glass_holds;
        trail.clear();
        EXPECT_EQ(DecideAndTap() == Decision::Carry, c.carried);
        EXPECT_EQ(std::count(trail.begin(), trail.end(), "tap source 32"), c.carried ? 1 : 0);
        for (Customer* guest : waiting) robot.OnCustomerLeave(guest);
    }
}

TEST_F(PizzeriaRobotTest, AThrownBurntFoodGivesItsPreparationBack) {
    Start();
    const int start = robot.PrepareLimits().at(kRawSausage);
    // A burnt pizza in the oven and a burnt sausage on the pan: each was started by the sausage's
    // preparation. A double tap that did not throw gives nothing back.
    struct Case {
        FakeCooker* cooker;
        int food;
        bool thrown;
        int limit_after;
    };
    const std::vector<Case> cases = {{oven, kRawPizza, true, start + 1},
                                     {pan, kSausage, true, start + 2},
                                     {pan, kSausage, false, start + 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.food);
        for (FakeCooker* cooker : {oven, pan}) cooker->idle = true;
        c.cooker->idle = false;
        c.cooker->IsOverCooked = true;
        c.cooker->click_acts = false;
        c.cooker->double_click_acts = c.thrown;
        c.cooker->CurrentFoodConfig = Row(c.food);
        EXPECT_EQ(robot.Decide(), Decision::CollectOrThrow);
        ASSERT_TRUE(robot.ExecuteNextAction());
        EXPECT_EQ(robot.PrepareLimits().at(kRawSausage), c.limit_after);
        c.cooker->IsOverCooked = false;
    }
}

TEST_F(PizzeriaRobotTest, PutsARawDishTogetherForAGuestWhoWantsItBakedThenLoadsIt) {
    Start();
    EXPECT_EQ(robot.PrepareOutputs().at(kMushroomPizza), kRawSausage);
    board->CurrentFoodID = kRawPizza;
    robot.OnCustomerOrder(&Guest(0, {kMushroomPizza}));
    EXPECT_EQ(DecideAndTap(), Decision::Merge);
    EXPECT_EQ(trail, (Trail{"tap source 33"})) << "the mushroom goes on the sausage pizza";
    EXPECT_TRUE(log.Contains("merge food: 42"));
    trail.clear();
    board->CurrentFoodID = kRawMushroomPizza;
    board->trigger = true;
    EXPECT_EQ(DecideAndTap(), Decision::Carry);
    EXPECT_EQ(trail, (Trail{"tap tray 13"}));
}

TEST_F(PizzeriaRobotTest, ARawDishWaitingForItsMachineIsKeptForTheGuestWhoWantsItAsItIs) {
    Start();
    board->CurrentFoodID = kRawPizza;  // the oven is busy: it waits on the board
    Customer& impatient = Guest(0, {kMushroomPizza}, 0.2f);
    Customer& sausage_guest = Guest(1, {kPizza}, 0.9f);
    robot.OnCustomerOrder(&impatient);
    robot.OnCustomerOrder(&sausage_guest);
    auto mushrooms_in = [&](int decisions) {
        trail.clear();
        for (int i = 0; i < decisions; ++i) DecideAndTap();
        return std::count(trail.begin(), trail.end(), "tap source 33");
    };
    EXPECT_EQ(mushrooms_in(20), 0) << "the sausage pizza is not made a mushroom one";
    robot.OnCustomerLeave(&sausage_guest);
    EXPECT_EQ(mushrooms_in(20), 1) << "once nobody wants it as it is, it grows for the other guest";
}

TEST_F(PizzeriaRobotTest, AnOvenHoldingADishNobodyWantsLetsTheOtherRulesGoOn) {
    Start();
    oven->idle = false;  // a baked pizza waits in it
    oven->CurrentFoodConfig = Row(kRawPizza);
    struct Case {
        const char* what;
        bool guest_waits;
        Decision decision;
        Trail taps;
    };
    const std::vector<Case> cases = {
        {"nobody wants the pizza: the next sausage and base are started",
         false,
         Decision::Prepare,
         {"tap source 31", "tap source 30"}},
        {"a guest wants it: the oven is tapped", true, Decision::CollectOrThrow, {"tap cooker 7"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        oven->trigger = c.guest_waits;
        trail.clear();
        EXPECT_EQ(DecideAndTap(), c.decision);
        EXPECT_EQ(trail, c.taps);
    }
}

TEST_F(PizzeriaRobotTest, ASlotWhoseDishIsFlyingToItDoesNotSendAnotherIntoTheOven) {
    Start();
    board->CurrentFoodID = kRawPizza;
    board->trigger = true;
    Customer& guest = Guest(0, {kPizza});
    guest.FoodDataList = {{kPizza, /*IsProvided=*/true}};  // handed over, still in the air
    robot.OnCustomerOrder(&guest);
    EXPECT_NE(DecideAndTap(), Decision::Carry);
    EXPECT_EQ(std::count(trail.begin(), trail.end(), "tap tray 13"), 0);
    guest.FoodDataList[0].IsProvided = false;
    EXPECT_EQ(DecideAndTap(), Decision::Carry);
    EXPECT_EQ(trail.back(), "tap tray 13");
}

// The preparation whose box is the base leads to a raw pizza; a mushroom toast is a base with a
// mushroom, which grows on a board holding the base alone and never on one holding a raw pizza.
TEST_F(PizzeriaRobotTest, ADishThePreparationDoesNotLeadToGrowsOnATrayHoldingAPartOfIt) {
    FakeTray& first = Tray(15, {kBoard, kBase});
    kitchen.Trays = {&first, board, glass};
    Start();
    first.CurrentFoodID = kRawPizza;
    board->CurrentFoodID = kBoard;
    robot.OnCustomerOrder(&Guest(0, {kMushroomToast}));
    EXPECT_EQ(DecideAndTap(), Decision::Merge);
    EXPECT_EQ(trail, (Trail{"tap source 33"}));
    EXPECT_TRUE(log.Contains("merge food: 44"));
    // Without a board that holds a part of it, nothing is merged.
    trail.clear();
    board->CurrentFoodID = 0;
    robot.OnCustomerOrder(&Guest(1, {kMushroomToast}));
    EXPECT_NE(DecideAndTap(), Decision::Merge);
    EXPECT_EQ(std::count(trail.begin(), trail.end(), "tap source 33"), 0);
}

// What machines turn into a food is read off seeded tables, rows out of id order and some twice, as a
// scan of the food table asks each row.
TEST_F(RobotTest, TheFoodsMachinesTurnIntoADishAreThoseAScanOfTheFoodTableFinds) {
    for (const unsigned seed : {3u, 19u, 58u}) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        std::vector<int> ids;
        for (int id = 100; id < 130; ++id) ids.push_back(id);
        std::shuffle(ids.begin(), ids.end(), random);
        ids.push_back(ids[random() % ids.size()]);  // a row given twice
        std::vector<vexa::FoodConfig> foods;
        for (int id : ids) foods.push_back(Food(id, "c"));
        std::vector<vexa::FormulaConfig> formulas;
        for (int n = 0; n < 40; ++n) {
            const int from = ids[random() % ids.size()], to = ids[random() % ids.size()];
            // Most are one machine step; some put two foods together, which no machine does alone.
            if (random() % 4 == 0)
                formulas.push_back(Formula(200 + n, {from, ids[random() % ids.size()]}, to));
            else
                formulas.push_back(Formula(200 + n, {from}, to));
        }
        vexa::MapconfigConfigGroup tables;
        tables.FoodConfigList = foods;
        tables.FormulaConfigList = formulas;
        robot.Setup(tables, {});
        int cooked = 0;
        for (int dish = 99; dish <= 130; ++dish) {
            std::vector<int> scan;
            for (const vexa::FoodConfig& raw : foods)
                if (const auto into = robot.CooksInto().find(raw.Id);
                    into != robot.CooksInto().end() && into->second.count(dish) != 0)
                    scan.push_back(raw.Id);
            const auto found = robot.CookedFrom().find(dish);
            EXPECT_EQ(found == robot.CookedFrom().end() ? std::vector<int>{} : found->second, scan) << dish;
            cooked += scan.size() > 1;
        }
        EXPECT_GT(cooked, 5) << "several dishes come of more than one food";
    }
}

// The orders a merge walks come least patience left first and, among guests of equal patience, in
// index order: the order a stable sort by patience gives the index-ordered table, whatever order the
// orders come in.
TEST_F(RobotTest, AMergeWalksTheOrdersAsAStableSortByPatienceOfTheIndexOrderDoes) {
    for (const unsigned seed : {5u, 23u, 71u}) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        guests.clear();
        std::vector<RestaurantRobot::OrderData> orders(60);
        std::vector<RestaurantRobot::IndexedOrder> by_index;
        for (int index = 0; index < 60; ++index) {
            // A few levels of patience, so that many guests share one.
            const float left = 0.2f * static_cast<float>(1 + random() % 4);
            orders[static_cast<size_t>(index)].Customer = &Guest(index, {kBurger}, left);
            by_index.emplace_back(index * 3 + static_cast<int>(random() % 3),
                                  &orders[static_cast<size_t>(index)]);
        }
        std::vector<RestaurantRobot::IndexedOrder> plain = by_index;
        std::stable_sort(plain.begin(), plain.end(), [](const auto& a, const auto& b) {
            return a.second->Customer->PatienceProcess() < b.second->Customer->PatienceProcess();
        });
        std::vector<RestaurantRobot::IndexedOrder> sorted = by_index;
        std::shuffle(sorted.begin(), sorted.end(), random);
        RestaurantRobot::SortForMerge(sorted);
        EXPECT_EQ(sorted, plain);
    }
}

}  // namespace
}  // namespace game
