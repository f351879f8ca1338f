// Food handed from the stations to the guests on the first restaurant's playfield: dishes in flight
// and the settle rule that waits for them, a hand-over that fails, recipe prices, the coins' flight and
// the figures that serve the cookers.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/animator.h"
#include "game/model/services/game_random.h"
#include "game/restaurant/restaurant_animation_component.h"
#include "game/restaurant/tests/kitchen_fixture.h"

namespace game::testing {
namespace {

using json = nlohmann::json;
// The burger's id in the first restaurant's tables; its recipe is the bun 101 and the patty 103.
constexpr int kBurger = 104;

// A guest's entry goes through two stages: IsProvided is set when the dish leaves the tray, and
// the food is added to provided when it lands. Without the early mark the second tap would find
// the first entry still open and both dishes would fly to it.
TEST_F(KitchenTest, TwoDishesTappedInOneFrameGoToTwoEntriesAndTheLevelWaitsForBoth) {
    StartKitchen();
    PlayKitchen(1011);
    ServedCustomer& guest = Guests().Order({kBurger, kBurger}, 20.f, &root.CreateChild("Bubble"));
    Tray("tray_plate_1").RecoverDropFood(kBurger);
    Tray("tray_plate_2").RecoverDropFood(kBurger);
    // Both taps are queued before the one Step, so they are handled in the same frame.
    input->Tap(ScreenPointOf("tray_plate_1"));
    input->Tap(ScreenPointOf("tray_plate_2"));
    Step();
    EXPECT_TRUE(guest.FoodDataList[0].IsProvided && guest.FoodDataList[1].IsProvided)
        << "the first entry was marked as its dish left";
    EXPECT_EQ(Tray("tray_plate_1").CurrentFoodID, 0);
    EXPECT_EQ(Tray("tray_plate_2").CurrentFoodID, 0);
    EXPECT_TRUE(playfield->HasFoodFlying());
    EXPECT_TRUE(scene->HasFoodFlying()) << "the level does not settle meanwhile";
    EXPECT_EQ(EventCount(GameGuideEventType::ProvideFood, kBurger), 2);
    Step(6);  // a flight takes a quarter of a second
    EXPECT_EQ(guest.provided, (std::vector<int>{kBurger, kBurger}));
    EXPECT_FALSE(playfield->HasFoodFlying());
    EXPECT_FALSE(scene->HasFoodFlying());
}

TEST_F(KitchenTest, AHandOverThatFailsIsLoggedAndStillEndsTheFlight) {
    StartKitchen();
    PlayKitchen(1011);
    ServedCustomer& guest = Guests().Order({kBurger}, 20.f, &root.CreateChild("Bubble"));
    // Makes the guest throw when the food is handed over. That happens on landing, so the flight
    // below still starts normally.
    guest.throws = true;
    Tray("tray_plate_1").RecoverDropFood(kBurger);
    TapArea("tray_plate_1");
    EXPECT_TRUE(scene->HasFoodFlying());
    Step(6);
    EXPECT_TRUE(log.Contains("handing food over failed: the guest is gone"));
    // The flight has to be ended on the failing path as well; if it stayed counted, the scene
    // would report flying food for ever and the level could not settle.
    EXPECT_FALSE(scene->HasFoodFlying()) << "the level can still settle";
}

TEST_F(KitchenTest, AFoodNobodyWantsStaysOnItsTray) {
    StartKitchen();
    PlayKitchen(1011);
    Guests().Order({105});
    Tray("tray_plate_1").RecoverDropFood(kBurger);
    // With only_check set the call answers whether the food could be handed over and moves
    // nothing, so the tap below starts from the same state.
    EXPECT_FALSE(playfield->TryProvideFood(kBurger, /*only_check=*/true, Tray("tray_plate_1")));
    TapArea("tray_plate_1");
    EXPECT_EQ(Tray("tray_plate_1").CurrentFoodID, kBurger);
    EXPECT_FALSE(playfield->HasFoodFlying());
}

TEST_F(KitchenTest, AFoodTheRunningGuideDoesNotTeachStaysWhereItIs) {
    StartKitchen();
    PlayKitchen(1011);
    ServedCustomer& guest = Guests().Order({kBurger});
    // The first plate may hand out only cola, and take only a patty.
    tutorial.hands_out_only = {{10, 105}};
    // Both rules are keyed by tray id, 10 for the first plate and 11 for the second. One names the
    // single food a tray may hand out, the other the set of foods it may take; a tray without an
    // entry is not restricted.
    tutorial.takes_only = {{10, {103}}};
    RestaurantTrayComponent& first = Tray("tray_plate_1");
    first.RecoverDropFood(kBurger);
    EXPECT_FALSE(playfield->TryProvideFood(kBurger, /*only_check=*/true, first));
    // The plate refuses the click itself, so the tap causes neither a flight nor a guide event,
    // although a guest wants this very burger.
    EXPECT_FALSE(first.CheckEnableTriggerClick());
    TapArea("tray_plate_1");
    EXPECT_EQ(first.CurrentFoodID, kBurger) << "the plate keeps its burger";
    EXPECT_FALSE(guest.FoodDataList[0].IsProvided);
    EXPECT_EQ(EventCount(GameGuideEventType::ProvideFood, kBurger), 0);

    RestaurantTrayComponent& second = Tray("tray_plate_2");
    TapArea("dish_bun");
    EXPECT_EQ(second.CurrentFoodID, 111) << "the bun passes the held plate by and lands on the next";
    // Puts a finished burger in place of the bun that has just landed, so that the plate has
    // something to serve.
    second.RecoverDropFood(kBurger);
    TapArea("tray_plate_2");
    EXPECT_TRUE(guest.FoodDataList[0].IsProvided) << "a plate the guide does not name serves as ever";

    // With every open plate closed to buns, the bun source has nothing to do.
    first.Reset();
    tutorial.takes_only = {{10, {103}}, {11, {103}}};
    EXPECT_FALSE(playfield->CheckAddChildFood(101));
    EXPECT_FALSE(Source("dish_bun").CheckEnableTriggerClick());
    TapArea("dish_bun");
    EXPECT_EQ(first.CurrentFoodID, 0);
}

class RecipePrice : public KitchenTest {
protected:
    // Foods 901 (10) and 902 (5), and recipes over them, in the first restaurant's tables.
    void SetUp() override {
        // The rows must be added between the base set-up, which provides the tables, and
        // StartKitchen, so that the kitchen starts with them.
        KitchenTest::SetUp();
        // Price holds one value per upgrade level, and the test expects the first of them. An
        // empty array stands for a food without a price of its own, and a formula id of 0 for one
        // without a recipe.
        auto food = [](int id, json price, json ingredients, int formula, int unlock = 1011) {
            return json{{"Id", id},
                        {"Name", "test_" + std::to_string(id)},
                        {"Type", "c"},
                        {"Price", price},
                        {"Ingredients", ingredients},
                        {"FormulaId", formula},
                        {"UnlockLevel", unlock},
                        {"Level", {0, 1, 2}},
                        {"Servable", 1}};
        };
        json& foods = Map1()["Food"];
        foods.push_back(food(901, {10, 11, 12}, json(), 0));
        foods.push_back(food(902, {5, 6, 7}, json(), 0));
        foods.push_back(food(903, json::array(), {901, 902}, 99));
        // Lists 902 twice while its formula 98 weighs 901 alone, which gives the case of
        // ingredients unknown to the recipe: 3 x 10 + 5 + 5 = 40.
        foods.push_back(food(904, json::array(), {901, 902, 902}, 98));
        // Unlocks at 1063, after the level 1011 played here, so it counts as nothing in spite of
        // its price of 3.
        foods.push_back(food(905, {3, 4, 5}, json(), 0, 1063));
        foods.push_back(food(906, json::array(), {905}, 97));
        foods.push_back(food(907, {40, 41, 42}, {901}, 0));
        foods.push_back(food(908, json::array(), {902}, 0));
        json& formulas = Map1()["Formula"];
        auto formula = [](int id, json ingredients, json weights, int output) {
            return json{{"Id", id},         {"Ingredients", ingredients}, {"PriceWeights", weights},
                        {"Output", output}, {"Priority", weights},        {"AutoApply", 0}};
        };
        formulas.push_back(formula(99, {901, 902}, {2, 1}, 903));
        formulas.push_back(formula(98, {901}, {3}, 904));
        formulas.push_back(formula(97, {905}, {1}, 906));
        // Names 902 before 901, so the fallback price of 908 is 5; taking the other ingredient
        // would give 10.
        formulas.push_back(formula(96, {902, 901}, {1, 1}, 908));
        StartKitchen();
        PlayKitchen(1011);
    }
};

TEST_F(RecipePrice, SumsTheIngredientsByTheirWeightsAndPricesLockedFoodAtNothing) {
    struct Case {
        const char* name;
        int food, price;
    };
    // The cases cover the sources of a price: the weighted recipe, as in 2 x 10 + 1 x 5 = 25, then
    // the food's own price, then the formula whose output is the food. Being locked comes before
    // all of these.
    const Case cases[] = {
        {"weights 2 and 1 over 10 and 5", 903, 25},
        {"an ingredient the recipe does not list counts once, each time", 904, 30 + 5 + 5},
        {"a locked food", 905, 0},
        {"a recipe of locked foods", 906, 0},
        {"no recipe but a price of its own", 907, 40},
        {"no recipe and no price: the first ingredient of the recipe that makes it", 908, 5},
        {"the shipped burger: bun and patty", kBurger, 8 + 12}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(playfield->CalculateFoodPrice(c.food), c.price);
    }
}

TEST_F(KitchenTest, TheCoinsOfAnOrderFlyInTwosOrThreesAndTheCollectSoundComesWithTheNextToLast) {
    StartKitchen();
    PlayKitchen(1011);
    GameRandom random(11);
    auto installation = services.Install<GameRandom>(random);
    std::set<int> counts;
    // Eight rounds from one seeded source are enough for both possible coin counts to turn up,
    // which the set checks at the end.
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE(round);
        FakeCustomer guest;
        int landed = 0, landed_at_sound = -1;
        // The listener captures this round's counters by reference, so it must not outlive them.
        // Declared after them, the connection is destroyed first.
        engine::ScopedConnection heard(
            framework->AudioManager()->AudioPlayCallback,
            framework->AudioManager()->AudioPlayCallback.Connect([&](const std::string& path) {
                if (path.ends_with("sfx_collect_2")) landed_at_sound = landed;
            }));
        playfield->FlyCoin(guest, [&] { ++landed; });
        // Sounds are counted over the whole test and not per round, hence round + 1.
        EXPECT_EQ(SoundCount("sfx_earn_money"), round + 1);
        Step(19);
        EXPECT_EQ(landed, 0) << "the coin effect plays a second first";
        Step(22);
        EXPECT_TRUE(landed == 2 || landed == 3) << landed;
        // The sound plays before the landing coin is counted: with two coins none has been counted
        // yet, with three coins one has. The start value -1 would show that the sound was never
        // heard.
        EXPECT_EQ(landed_at_sound, landed - 2) << "heard as the next-to-last coin lands, before its count";
        counts.insert(landed);
    }
    EXPECT_EQ(counts, (std::set<int>{2, 3})) << "both counts come from the seeded source";
}

// Finds a figure by the node it is bound to and returns null when the view has none, which the
// tests also use to show that a figure was not made.
RestaurantAnimationComponent* Figure(RestaurantSceneUI& view, const std::string& node) {
    for (RestaurantAnimationComponent* figure : view.AnimationComponentList())
        if (figure->AnimationNodeName == node) return figure;
    return nullptr;
}

// The drink machine, started by hand here, with the grills' static machine or the bottle serving it.
class FigureTest : public KitchenTest {
protected:
    // Rewrites the drink machine's row before StartKitchen, so that the kitchen starts with the
    // new figure. AutoStart is turned off to let the test choose the moment at which work begins.
    // The tests pass kind 3 for the static machine and 4 for the bottle.
    void Start(const char* figure, int kind) {
        for (auto& row : Map1()["Cookareaconfigs"])
            if (row["HungNode"] == "cook_drink") {
                row["AutoStart"] = 0;
                row["AnimNode"] = figure;
                row["AnimType"] = kind;
            }
        StartKitchen();
        PlayKitchen(1011);
    }
    RestaurantCookComponent& Machine() { return Cooker("cook_drink"); }
};

TEST_F(FigureTest, AStaticMachinePlaysItsWorkLoopWhileACookerWorksAndItsIdleLoopOnceItIsDone) {
    Start("anim_grill", 3);
    RestaurantAnimationComponent* machine = Figure(*playfield, "anim_grill");
    ASSERT_NE(machine, nullptr);
    engine::Animator* animator = machine->GetObject().GetComponent<engine::Animator>();
    ASSERT_NE(animator, nullptr);
    EXPECT_EQ(Figure(*playfield, "anim_drink"), nullptr) << "no cooker names it any more";
    Machine().StartWork();
    EXPECT_EQ(animator->CurrentState(), "Map1_drink_work");
    ASSERT_EQ(machine->CookComponentList.size(), 2u) << "the drink machine and the open grill; not the locked one";
    // Steps slightly past the 4 s of work, so that the frame in which the work ends is certainly
    // included.
    Step(static_cast<int>(4.2f / kFrame));  // 4 s of work at level 0
    EXPECT_FALSE(Machine().IsWork());
    EXPECT_EQ(animator->CurrentState(), "Map1_drink_idle");
    // The boost has to be marked as used before it is activated. Activation sets the cookers up
    // again, and the figure must not list one of them twice.
    Data().UseSuperCookBoost = true;
    playfield->ActivateSuperCook();
    EXPECT_EQ(machine->CookComponentList.size(), 2u) << "a cooker set up again binds once";
}

TEST_F(FigureTest, TheBottleStaysAtTheMachineForItsWholeWorkAndLeavesJustBeforeTheEnd) {
    Start("anim_drink", 4);
    RestaurantAnimationComponent* bottle = Figure(*playfield, "anim_drink");
    ASSERT_NE(bottle, nullptr);
    engine::Animator* animator = bottle->GetObject().GetComponent<engine::Animator>();
    ASSERT_NE(animator, nullptr);
    Machine().StartWork();
    ASSERT_TRUE(Machine().IsWork());
    EXPECT_EQ(bottle->VisitedIndex(), 0);
    // The value is the time left at the cooker and runs down during the visit, which is why it can
    // be compared with the departure time below.
    EXPECT_FLOAT_EQ(bottle->WorkAnimationTime(), 4.f) << "one cooker: the whole of its work";
    EXPECT_EQ(animator->CurrentState(), "Map1_drink_move");
    Step(10);
    EXPECT_EQ(animator->CurrentState(), "Map1_drink_work") << "once it has arrived";
    float left_at_departure = -1.f;
    // Stops in the first frame that shows the leaving state and keeps the time left at that
    // moment. The limit of 100 steps ends the loop if the bottle never leaves, and the -1 then
    // fails the next check.
    for (int i = 0; i < 100 && left_at_departure < 0.f; ++i) {
        Step();
        if (animator->CurrentState() == "Map1_drink_move2") left_at_departure = bottle->WorkAnimationTime();
    }
    EXPECT_GT(left_at_departure, 0.f);
    EXPECT_LE(left_at_departure, RestaurantAnimationComponent::kDepartureSeconds);
    // The bottle leaves while the machine is still working; the few steps after this bring both
    // the end of the work and the bottle's return to rest, shown by the index -1.
    EXPECT_TRUE(Machine().IsWork());
    Step(6);
    EXPECT_FALSE(Machine().IsWork());
    EXPECT_EQ(bottle->VisitedIndex(), -1);
    EXPECT_EQ(animator->CurrentState(), "Map1_drink_idle");
}

TEST_F(KitchenTest, UnderTheInstantCookBoostTheFiguresRestForTheRestOfTheLevel) {
    StartKitchen();
    RestaurantSceneUI& view = PlayKitchen(1011);
    RestaurantAnimationComponent* bottle = Figure(view, "anim_drink");
    RestaurantAnimationComponent* machine = Figure(view, "anim_grill");
    ASSERT_TRUE(bottle && machine);
    Data().UseInstantBoost = true;
    view.ActivateInstantCook();
    EXPECT_EQ(bottle->VisitedIndex(), -1);
    // Starts a grill as well as the drink machine, so that both figures get a start to ignore: the
    // static machine serves the grills and the bottle serves the drink machine.
    Cooker("cook_grill_1").StartProcessRawFoodWork(102, false);
    Cooker("cook_drink").Reset();
    Cooker("cook_drink").StartWork();
    EXPECT_EQ(bottle->VisitedIndex(), -1) << "starts are ignored";
    EXPECT_EQ(machine->GetObject().GetComponent<engine::Animator>()->CurrentState(), "Map1_drink_idle");
}

}  // namespace
}  // namespace game::testing
