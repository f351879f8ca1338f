// The food sources and trays of the shipped kitchens: what each kind of source offers, the one-unit
// sources' refills, dish assembly by recipe and priority, serving, throwing away, flights onto trays
// and the trays' bounce.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>

#include "game/model/restaurant_share_data.h"
#include "game/restaurant/tests/kitchen_fixture.h"

namespace game::testing {
namespace {

using Event = GameGuideEventType;

// Tests that need other tables change them before StartKitchen, then call PlayKitchen, which sets
// `playfield`; the station look-ups of the fixture read that pointer and so come last.
class SourceTrayTest : public KitchenTest {
protected:
    // Gives a reference into the table itself, so an assignment to one of its columns changes the
    // row the level will be built from.
    nlohmann::json& DishRow(const std::string& node) {
        return map1_tables.Row("Dishareaconfigs", "HungNode", node);
    }
    // Every food of the level's tables, and no food and an unknown one as well.
    std::vector<int> FoodsToAsk() const {
        std::vector<int> foods{0, 999999};
        // Reads the config of the running level, so this needs PlayKitchen first; before that
        // `playfield` is null.
        for (const vexa::FoodConfig& row : *playfield->MapConfig()->FoodConfigList) foods.push_back(row.Id);
        return foods;
    }
};

// `unlocked` is the expected answer to several questions at once: the source's own flag, whether
// its object is active and whether the playfield has it registered.
struct KindCase {
    int level;
    const char* node;
    FoodComponentType kind;
    bool unlocked;
};

class SourceKind : public SourceTrayTest, public ::testing::WithParamInterface<KindCase> {};

// Kind and lock are separate matters: dish_cheese at level 1011 is locked and still has to report
// ChildFood, the same kind it has unlocked at level 1041.
TEST_P(SourceKind, ComesFromItsFoodsLettersAndALockedSourceIsHidden) {
    const KindCase& c = GetParam();
    StartKitchen();
    PlayKitchen(c.level);
    RestaurantFoodComponent& source = Source(c.node);
    EXPECT_EQ(source.FoodComponentType, c.kind);
    EXPECT_EQ(source.IsUnlock, c.unlocked);
    EXPECT_EQ(source.GetObject().ActiveSelf(), c.unlocked);
    EXPECT_EQ(playfield->RegisteredComponent(c.node) != nullptr, c.unlocked);
    // The tap is called on the component directly, past the hidden object and the tap layer, so
    // the refusal has to come from the source itself.
    if (!c.unlocked) {
        EXPECT_FALSE(source.OnClicked(true));
    }
}

INSTANTIATE_TEST_SUITE_P(Sources, SourceKind,
                         ::testing::Values(KindCase{1011, "dish_bun", FoodComponentType::ChildFood, true},
                                           KindCase{1011, "dish_patty", FoodComponentType::RawFood, true},
                                           // cheese comes in the fourth level, fries in the second
                                           KindCase{1011, "dish_cheese", FoodComponentType::ChildFood, false},
                                           KindCase{1011, "dish_fries", FoodComponentType::OrderFood, false},
                                           KindCase{1041, "dish_cheese", FoodComponentType::ChildFood, true},
                                           KindCase{2011, "dish_juice_1", FoodComponentType::ProductionFood, true},
                                           KindCase{3011, "dish_rice_1", FoodComponentType::ProductionFood, true},
                                           KindCase{3011, "dish_fish", FoodComponentType::RawFood, true}));

TEST_F(SourceTrayTest, AMergeableFoodWithALimitOffersNothing) {
    // Without a limit the same node at the same level is a ChildFood source, as the cases of
    // SourceKind show, so the limit alone turns its kind into None.
    DishRow("dish_bun")["Limit"] = 3;
    StartKitchen();
    PlayKitchen(1011);
    RestaurantFoodComponent& source = Source("dish_bun");
    EXPECT_EQ(source.FoodComponentType, FoodComponentType::None);
    EXPECT_FALSE(source.CheckEnableTriggerClick());
    EXPECT_FALSE(source.OnClicked(true));
    // A refused tap must leave no trace: the bun would otherwise have started a dish on the first
    // plate.
    EXPECT_EQ(Tray("tray_plate_1").CurrentFoodID, 0);
}

TEST_F(SourceTrayTest, AnEmptyOrderFoodSourceRefusesATapWithItsTapSound) {
    StartKitchen();
    PlayKitchen(1021);
    RestaurantFoodComponent& fries = Source("dish_fries");
    ASSERT_TRUE(fries.IsUnlock);
    EXPECT_FALSE(fries.HasUnit()) << "a one-unit source starts empty";
    // Food 106 is the fries; being out of them is what the source has to report for its own food
    // while it holds no unit.
    EXPECT_TRUE(fries.IsLackLimitFood(106));
    EXPECT_FALSE(fries.OnClicked(true));
    EXPECT_EQ(SoundCount("sfx_tap_food"), 1);
    // The fryer fills it; a guest who wants fries then gets them by a tap on the source.
    ASSERT_TRUE(RunUntil([&] { return fries.HasUnit(); }, 400, kFrame));
    // A full source is not enough for a tap, an open order has to exist too. The guest is
    // therefore added after this check, and nothing but the order changes before the tap that
    // succeeds.
    EXPECT_FALSE(fries.CheckEnableTriggerClick()) << "nobody wants fries yet";
    ServedCustomer& guest = Guests().Order({106});
    EXPECT_TRUE(fries.OnClicked(true));
    EXPECT_FALSE(fries.HasUnit()) << "the unit has left";
    EXPECT_EQ(guest.provided, std::vector<int>{106});
}

// The cases share their trays and run in order, each starting from the dish the one before it
// left. The plate goes from 0 to 111 with the bun and from 111 to 104 with the patty, so moving a
// case changes what the later ones mean.
TEST_F(SourceTrayTest, AnEmptyTrayStartsOnlyTheDishesItSuppliesAndTheNextTrayMayTakeAFood) {
    StartKitchen();
    PlayKitchen(1011);
    RestaurantTrayComponent& plate = Tray("tray_plate_1");
    RestaurantTrayComponent& drink = Tray("tray_drink_1");
    // `dish` is what the tray holds after the case, also when the food was refused: the second bun
    // leaves 111 in place.
    struct Case {
        RestaurantTrayComponent* tray;
        int food;
        bool takes;
        int dish;
    };
    const Case cases[] = {
        {&plate, 103, false, 0},    // a patty starts no dish: bun first
        {&plate, 102, false, 0},    // a raw patty has no place on a tray
        {&drink, 101, false, 0},    // a bun's one-part dish is not the drink tray's
        {&plate, 101, true, 111},   // the bun plate
        {&plate, 101, false, 111},  // the dish holds a bun already
        {&plate, 108, false, 111},  // cheese is locked here, and would need the patty first
        {&plate, 103, true, 104},   // bun and patty: the burger
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(platform::Format("{0} onto {1}", c.food, c.tray->GetObject().Name()));
        // The check must answer like the real call and change nothing. If checking the bun already
        // put it on the plate, the real call after it would find a bun there and answer false
        // instead of true.
        EXPECT_EQ(c.tray->TryAddChildFood(c.food, /*only_check=*/true, nullptr), c.takes);
        EXPECT_EQ(c.tray->TryAddChildFood(c.food, false, nullptr), c.takes);
        EXPECT_EQ(c.tray->CurrentFoodID, c.dish);
    }
    // Through the playfield the first tray in list order that takes a food keeps it.
    EXPECT_TRUE(playfield->TryAddChildFood(101));
    // The first plate holds the burger 104 by now, which has its bun, so the search has to go on
    // to the second plate and start the bun plate 111 there.
    EXPECT_EQ(Tray("tray_plate_2").CurrentFoodID, 111) << "the first plate is full";
}

TEST_F(SourceTrayTest, APartOfHigherPriorityGoesOnFirst) {
    StartKitchen();
    // Cheese is unlocked at this level and locked at 1011, so the refusal below comes from the
    // order of the parts and not from the lock.
    PlayKitchen(1041);
    RestaurantTrayComponent& plate = Tray("tray_plate_1");
    ASSERT_TRUE(plate.TryAddChildFood(101, false, nullptr));
    EXPECT_FALSE(plate.TryAddChildFood(108, false, nullptr)) << "cheese (1) waits for the patty (2)";
    ASSERT_TRUE(plate.TryAddChildFood(103, false, nullptr));
    // The dish grows in steps, 111 with the bun, 104 with the patty and 109 with the cheese, and
    // at each step the tray must name the finished recipe for the parts it has, not the larger one
    // it may become.
    EXPECT_EQ(plate.CurrentFoodID, 104) << "the smaller recipe listed first";
    EXPECT_FALSE(plate.TryAddChildFood(103, false, nullptr)) << "it has its patty";
    EXPECT_TRUE(plate.TryAddChildFood(108, false, nullptr));
    EXPECT_EQ(plate.CurrentFoodID, 109);
    // The tray draws the parts of its dish at their levels.
    engine::Object* scale = plate.GetObject().Find("Level0/Scale");
    for (const char* part : {"bun", "patty", "cheese"}) {
        SCOPED_TRACE(part);
        EXPECT_TRUE(scale->FindChild(part)->ActiveSelf());
        EXPECT_TRUE(scale->FindChild(part)->FindChild("Level0")->ActiveSelf());
        // Both looks are checked, since a part that showed Level1 on top of Level0 would still
        // pass the line above.
        EXPECT_FALSE(scale->FindChild(part)->FindChild("Level1")->ActiveSelf());
    }
}

TEST_F(SourceTrayTest, ATapServesTheDishToTheGuestWhoWantsItAndOtherwiseKeepsIt) {
    StartKitchen();
    PlayKitchen(1011);
    RestaurantTrayComponent& plate = Tray("tray_plate_1");
    EXPECT_FALSE(plate.OnClicked(true)) << "an empty tray";
    // Puts a finished dish on the tray in one step, without the recipe steps of TryAddChildFood,
    // and replaces what was there: the burger 104 below takes the place of the bun plate 111.
    plate.RecoverDropFood(111);
    EXPECT_FALSE(plate.OnClicked(true)) << "a lone bun is served to nobody";
    plate.RecoverDropFood(104);
    EXPECT_FALSE(plate.OnClicked(true)) << "nobody wants a burger";
    EXPECT_EQ(plate.CurrentFoodID, 104);
    // The burger is the second entry of the order, so the hand-over has to find it by its food and
    // not simply take the first open entry.
    ServedCustomer& guest = Guests().Order({105, 104});
    EXPECT_TRUE(plate.CheckEnableTriggerClick());
    EXPECT_TRUE(plate.OnClicked(true));
    EXPECT_EQ(plate.CurrentFoodID, 0);
    EXPECT_EQ(guest.provided, std::vector<int>{104});
    // The fake guest's ProvideFood just records the food, so the mark on the entry has to come
    // from the hand-over. FindMatchOrder skips marked entries, which keeps a second burger from
    // going to the same order.
    EXPECT_TRUE(guest.FoodDataList[1].IsProvided);
    EXPECT_FALSE(guest.FoodDataList[0].IsProvided);
    EXPECT_EQ(SoundCount("sfx_tap_plate"), 1) << "four taps in one frame: the sound starts once";
}

class ThrowDish : public SourceTrayTest, public ::testing::WithParamInterface<LevelFailType> {};

TEST_P(ThrowDish, ADoubleTapThrowsTheDishAwayAndFailsOnlyALevelThatForbidsIt) {
    const LevelFailType fail = GetParam();
    StartKitchen();
    PlayKitchen(1011);
    // Written into the running level's data after its start, so one level serves for all four fail
    // types.
    Data().FailType = fail;
    RestaurantTrayComponent& plate = Tray("tray_plate_1");
    // The empty tray comes first on purpose: the drop count of 1 at the end also proves that this
    // double tap counted nothing.
    EXPECT_FALSE(plate.CheckEnableTriggerDoubleClick()) << "nothing to throw";
    EXPECT_FALSE(plate.OnDoubleClicked(true));
    plate.RecoverDropFood(104);
    EXPECT_TRUE(plate.OnDoubleClicked(true));
    EXPECT_EQ(plate.CurrentFoodID, 0);
    EXPECT_EQ(EventCount(Event::DropFood, 104), 1);
    // Throwing the dish away works under each fail type; the type decides just whether the level
    // fails. None and Burnt leave it running, Drop and All end it.
    const bool fails = fail == LevelFailType::Drop || fail == LevelFailType::All;
    EXPECT_EQ(EventCount(Event::LevelFailed, 1), fails ? 1 : 0);
    // The reason recorded is what happened, not what the level forbids: with All the expected
    // value is still Drop.
    EXPECT_EQ(Data().TriggeredFailedType, fails ? LevelFailType::Drop : LevelFailType::None);
    // The drop is counted whether or not it fails the level.
    EXPECT_EQ(Data().DropCount, 1);
}

INSTANTIATE_TEST_SUITE_P(FailTypes, ThrowDish,
                         ::testing::Values(LevelFailType::None, LevelFailType::Burnt, LevelFailType::Drop,
                                           LevelFailType::All));

TEST_F(SourceTrayTest, ABoardKeepsItsDishWhenNoOvenIsIdle) {
    StartKitchen();
    PlayKitchen(2011);
    RestaurantTrayComponent& board = Tray("tray_board_1");
    RestaurantTrayComponent& second = Tray("tray_board_2");
    ASSERT_EQ(board.TrayComponentType, TrayComponentType::CombinedRawFood_ToMachine);
    board.RecoverDropFood(212);
    // The first raw pizza leaves for the oven and frees the board for the next one. No frame runs
    // before the second tap, so the oven cannot have finished in between.
    ASSERT_TRUE(board.OnClicked(false));
    board.RecoverDropFood(212);
    EXPECT_FALSE(second.IsUnlock) << "the second board comes later";
    EXPECT_FALSE(board.CheckEnableTriggerClick()) << "the oven is busy";
    EXPECT_FALSE(board.OnClicked(false));
    // The dish may leave the board only when a machine takes it; a refused tap that cleared the
    // board would lose the food.
    EXPECT_EQ(board.CurrentFoodID, 212);
    board.RecoverDropFood(211);
    EXPECT_FALSE(board.OnClicked(false)) << "a lone base is no raw pizza";
}

TEST_F(SourceTrayTest, ATrayTakesNoFoodWhileADishFliesToItAndTakesItOnceItLanded) {
    // Ice that grows a cola into an iced cola, so the cola flying onto its tray could be grown.
    map1_tables.Row("Food", "Id", 105)["Type"] = "ce";
    // Builds a full row of the Food table. Only the id, type, hang point, ingredients and recipe
    // differ between the two foods added here; the rest is the same filler for both.
    auto food = [](int id, const char* type, const char* hung_point, nlohmann::json ingredients,
                   int formula) {
        return nlohmann::json{{"Id", id},
                              {"Name", "test_" + std::to_string(id)},
                              {"Type", type},
                              {"FoodHungPoint", hung_point},
                              {"Price", {5, 6, 7}},
                              {"Ingredients", ingredients},
                              {"FormulaId", formula},
                              {"UnlockLevel", 1011},
                              {"Level", {0, 1, 2}},
                              {"Servable", 1}};
    };
    // The ice is a plain part: its ingredients are null and its recipe is 0. Both foods and the
    // recipe are added before StartKitchen, so the level is built with them.
    Map1()["Food"].push_back(food(913, "c", "ice", nlohmann::json(), 0));
    // The iced cola 912 names recipe 91, and recipe 91 names 912 as its output, so the two rows
    // have to agree. Ingredients and priorities pair up by position: 110 has 2 and the ice 913 has
    // 1, so the ice goes on after 110.
    Map1()["Food"].push_back(food(912, "ce", "", {110, 913}, 91));
    Map1()["Formula"].push_back({{"Id", 91},
                                 {"Ingredients", {110, 913}},
                                 {"PriceWeights", {1, 1}},
                                 {"Priority", {2, 1}},
                                 {"Output", 912},
                                 {"AutoApply", 0}});
    StartKitchen();
    PlayKitchen(1011);
    RestaurantTrayComponent& tray = Tray("tray_drink_1");
    ASSERT_TRUE(RunUntil([&] { return tray.IsFlying(); }, 400, 0.05f)) << "the machine's cola takes off";
    // The tray already names the cola 105 while it is still in the air. The dish alone would
    // therefore accept the ice, and it is the flight that has to hold it back.
    ASSERT_EQ(tray.CurrentFoodID, 105);
    EXPECT_FALSE(tray.TryAddChildFood(913, true, nullptr));
    EXPECT_FALSE(playfield->CheckAddChildFood(913)) << "no tray takes the ice while the cola flies";
    EXPECT_FALSE(tray.TryAddChildFood(913, false, nullptr));
    EXPECT_EQ(tray.CurrentFoodID, 105);
    ASSERT_TRUE(RunUntil([&] { return !tray.IsFlying(); }, 40, 0.05f));
    // The tray holds 105 now just as it did during the refusals above. An answer kept for the dish
    // alone would still say no, so the landing itself has to make the old answer void.
    EXPECT_TRUE(playfield->CheckAddChildFood(913)) << "the landing alone lets the ice onto the cola";
    EXPECT_TRUE(tray.TryAddChildFood(913, false, nullptr)) << "landed, the cola takes its ice";
    EXPECT_EQ(tray.CurrentFoodID, 912);
}

TEST_F(SourceTrayTest, TwoFoodsLandingTogetherBounceTheTrayUniformly) {
    StartKitchen();
    PlayKitchen(1011);
    RestaurantTrayComponent& plate = Tray("tray_plate_1");
    engine::Object& scale = *plate.GetObject().Find("Level0/Scale");
    // Moves the clock far past kTogetherMs, so that nothing earlier counts as landing together
    // with the bun.
    clock.Advance(1000);
    ASSERT_TRUE(plate.TryAddChildFood(101, false, nullptr));
    // The bounce sets its first pose within the call, before a frame has run: narrow and tall,
    // turning to wide and low in the frame below.
    EXPECT_EQ(scale.GetTransform().LocalScale(), (engine::Vector3{0.9f, 1.1f, 0.f}));
    RunFrames(1, 0.11f);
    EXPECT_NEAR(scale.GetTransform().LocalScale().x, 1.1f, 1e-4f) << "a lone food: squash and stretch";
    EXPECT_NEAR(scale.GetTransform().LocalScale().y, 0.9f, 1e-4f);
    clock.Advance(1000);
    ASSERT_TRUE(plate.TryAddChildFood(103, false, nullptr));
    // One millisecond inside the window. No frame runs between the two landings, so this is the
    // whole gap between them.
    clock.Advance(RestaurantTrayComponent::kTogetherMs - 1);
    // The first patty made the plate a burger, which refuses another patty. Putting the bun plate
    // 111 back lets a second food land without waiting.
    plate.RecoverDropFood(111);
    ASSERT_TRUE(plate.TryAddChildFood(103, false, nullptr)) << "a second food lands 9 ms after the first";
    RunFrames(1, 0.13f);
    // All three axes tell the two bounces apart: squash and stretch would have y near 0.9 while x
    // is near 1.1, the uniform one has 1.1 on each.
    const engine::Vector3 s = scale.GetTransform().LocalScale();
    EXPECT_NEAR(s.x, 1.1f, 1e-4f) << "two foods together: one uniform bounce";
    EXPECT_NEAR(s.y, 1.1f, 1e-4f);
    EXPECT_NEAR(s.z, 1.1f, 1e-4f);
}

struct AnswerCase {
    int level;
    unsigned seed;
};

class KeptTrayAnswers : public SourceTrayTest, public ::testing::WithParamInterface<AnswerCase> {};

// A tray keeps its answer to whether it takes a food until its dish changes. Through seeded
// fillings, throws, resets, dishes put back and frames in which the machines deliver, every answer
// must be the one worked out from the tables at that moment.
TEST_P(KeptTrayAnswers, AreWhatWorkingThemOutGivesThroughSeededChanges) {
    const AnswerCase& c = GetParam();
    StartKitchen();
    PlayKitchen(c.level);
    std::vector<RestaurantTrayComponent*> trays;
    // Trays locked at this level are left out here, while KeptTrayChecks takes them all and flips
    // their locks.
    for (RestaurantTrayComponent* tray : playfield->TrayComponentList())
        if (tray->IsUnlock) trays.push_back(tray);
    ASSERT_GE(trays.size(), 2u);
    const std::vector<int> foods = FoodsToAsk();
    // A seed repeats its run with the same standard library. The engine's numbers are fixed by the
    // C++ standard but those of uniform_int_distribution are not, so another library may take
    // other steps from the same seed.
    std::mt19937 random(c.seed);
    // The list must not be empty: size() - 1 would wrap around to the largest size_t and the index
    // would run past the end.
    auto pick = [&random](const auto& list) {
        return list[std::uniform_int_distribution<size_t>(0, list.size() - 1)(random)];
    };
    // The reference answer comes from the same tray with keeping switched off for one question. It
    // asks with only_check, so the dish stays as it is for the comparison that follows.
    auto plain = [](RestaurantTrayComponent& tray, int food) {
        tray.SetKeepsAnswers(false);
        const bool takes = tray.TryAddChildFood(food, /*only_check=*/true, nullptr);
        tray.SetKeepsAnswers(true);
        return takes;
    };
    int taken = 0, refused = 0, changes = 0;
    for (int step = 0; step < 600; ++step) {
        RestaurantTrayComponent& tray = *pick(trays);
        const int food = pick(foods);
        SCOPED_TRACE(platform::Format("step {0}: {1} onto {2} holding {3}", step, food,
                                      tray.GetObject().Name(), int{tray.CurrentFoodID}));
        const bool expected = plain(tray, food);
        ASSERT_EQ(tray.TryAddChildFood(food, true, nullptr), expected);
        (expected ? taken : refused) += 1;
        // Ten equal draws: three try to add the food, four do something else to the tray or the
        // time, and 7 to 9 do nothing, so that some later questions meet a tray that has not
        // changed.
        switch (std::uniform_int_distribution<int>(0, 9)(random)) {
            case 0:
            case 1:
            case 2: {
                const int held = tray.CurrentFoodID;
                // Nothing has touched the tray since `expected` was worked out, so the real call
                // must agree with it as well as the check did.
                ASSERT_EQ(tray.TryAddChildFood(food, false, nullptr), expected);
                changes += tray.CurrentFoodID != held;
                break;
            }
            case 3:
                tray.Reset();
                ++changes;
                break;
            case 4:
                // The pick may be 0 or the unknown 999999, so the answers also have to agree for a
                // tray that holds no dish or one missing from the tables.
                tray.RecoverDropFood(pick(foods));
                ++changes;
                break;
            case 5:
                changes += tray.OnDoubleClicked(false);
                break;
            case 6:
                // Up to 20 frames of 0.05 s, so at most one second of play, in which machines may
                // put food on the trays by themselves.
                Step(std::uniform_int_distribution<int>(1, 20)(random));
                break;
            default:
                break;
        }
    }
    // These bounds keep the run from proving nothing: if nearly all of the 600 questions had the
    // same answer, a tray that always gave that answer would pass.
    EXPECT_GT(taken, 30) << "some foods went onto the trays";
    EXPECT_GT(refused, 30);
    EXPECT_GT(changes, 100) << "the trays' dishes changed all along";
}

INSTANTIATE_TEST_SUITE_P(Kitchens, KeptTrayAnswers,
                         ::testing::Values(AnswerCase{1011, 1}, AnswerCase{1041, 7}, AnswerCase{2011, 42},
                                           AnswerCase{3031, 7}),
                         [](const auto& info) {
                             // GoogleTest allows just letters, digits and underscores in these
                             // names, hence level_1011_seed_1 with no dashes or spaces.
                             return platform::Format("level_{0}_seed_{1}", info.param.level, info.param.seed);
                         });

// `dishes_fly` belongs to the level, not to the seed: a new level has to state it correctly,
// because it decides whether flights are demanded at the end.
struct CheckCase {
    int level;
    unsigned seed;
    bool dishes_fly;  // the level has a machine that puts its food on a tray by itself
};

class KeptTrayChecks : public SourceTrayTest, public ::testing::WithParamInterface<CheckCase> {};

// The waiting machines' check keeps its answer for each food until a tray's taking state is
// written or a guide may hold a tray back. Through seeded dishes put on, reset and put back, trays
// locked and unlocked and dishes written behind the playfield's back, trays set up again with other
// supplies, answers kept and not, guides holding trays and letting go, and frames in which the
// machines deliver and dishes fly, every answer must be the plain one.
TEST_P(KeptTrayChecks, AreWhatAskingEveryTrayGivesThroughSeededChanges) {
    const CheckCase& c = GetParam();
    StartKitchen();
    PlayKitchen(c.level);
    const std::vector<RestaurantTrayComponent*>& trays = playfield->TrayComponentList();
    ASSERT_GE(trays.size(), 2u);
    const std::vector<int> foods = FoodsToAsk();
    std::mt19937 random(c.seed);
    auto pick = [&random](const auto& list) {
        return list[std::uniform_int_distribution<size_t>(0, list.size() - 1)(random)];
    };
    // Works the answer out tray by tray without the playfield: one tray is enough, but it must
    // both be allowed the food by the guide and take it itself. A tray that would take the food
    // does not count while a guide holds it back.
    auto plain = [&](int food) {
        return std::any_of(trays.begin(), trays.end(), [&](RestaurantTrayComponent* tray) {
            return tutorial.CheckIfCanAddChildFood(tray->AreaID(), food) && tray->TakesChildFood(food);
        });
    };
    // Mirrors the setting of each tray, so that a draw of 6 can flip it. Trays with and without
    // kept answers then stand side by side in one check.
    std::map<RestaurantTrayComponent*, bool> keeps;
    for (RestaurantTrayComponent* tray : trays) keeps[tray] = true;
    int taken = 0, refused = 0, held_steps = 0, flights = 0;
    for (int step = 0; step < 500; ++step) {
        RestaurantTrayComponent& tray = *pick(trays);
        // Thirteen equal draws: 0 to 8 change a tray, its setting or the guide, and the remaining
        // four let time pass.
        switch (std::uniform_int_distribution<int>(0, 12)(random)) {
            case 0:
            case 1:
            case 2:
                // The result is ignored, since a refused food is as good a step as an accepted
                // one; the questions after the switch do the checking.
                tray.TryAddChildFood(pick(foods), false, nullptr);
                break;
            case 3:
                tray.Reset();
                break;
            case 4:
                // Every other time the dish is written straight into the field, past the tray's steps.
                if (step % 2 == 0)
                    tray.RecoverDropFood(pick(foods));
                else
                    tray.CurrentFoodID = pick(foods);
                break;
            case 5:
                // Written straight into the field, so the playfield has to notice the write
                // itself. Trays the level starts locked can open here too.
                tray.IsUnlock = !tray.IsUnlock;
                break;
            case 6:
                keeps[&tray] = !keeps[&tray];
                tray.SetKeepsAnswers(keeps[&tray]);
                break;
            case 8:
                // Set up again as another tray: other supplies, the same dish (none) as before.
                tray.Init(*playfield, pick(trays)->Config);
                break;
            case 7:
                // One draw of 7 starts a hold that names two foods for this tray, the next one
                // ends it. There is thus never more than one hold, and both its start and its end
                // have to make kept answers void.
                if (tutorial.takes_only.empty())
                    tutorial.takes_only[tray.AreaID()] = {pick(foods), pick(foods)};
                else
                    tutorial.takes_only.clear();
                break;
            default:
                Step(std::uniform_int_distribution<int>(1, 15)(random));
                break;
        }
        // Counts the steps spent under a hold, not the holds: one that starts at step 10 and ends
        // at step 25 adds 15.
        held_steps += !tutorial.takes_only.empty();
        flights += std::any_of(trays.begin(), trays.end(), [](auto* t) { return t->IsFlying(); });
        // Each food twice: the second ask finds the first's kept answer.
        for (int round = 0; round < 2; ++round)
            for (const int food : foods) {
                SCOPED_TRACE(platform::Format("step {0}, food {1}", step, food));
                // The playfield is asked before the plain pass for the same food, so that
                // questions put to the trays there cannot prepare its answer.
                const bool asked = playfield->CheckAddChildFood(food);
                ASSERT_EQ(asked, plain(food));
                (asked ? taken : refused) += 1;
            }
    }
    // Counted per question, not per step: each of the 500 steps asks about each food twice, so the
    // totals grow far faster than in KeptTrayAnswers.
    EXPECT_GT(taken, 200) << "some trays took some foods";
    EXPECT_GT(refused, 200);
    EXPECT_GT(held_steps, 50) << "a guide held the trays for a while";
    // Without this bound a run in which nothing flew would pass and leave the refusals during
    // flights unchecked. Level 2011 is exempt, as no machine there puts its food on a tray by
    // itself.
    if (c.dishes_fly) {
        EXPECT_GT(flights, 5) << "dishes flew onto trays while they were asked";
    }
}

INSTANTIATE_TEST_SUITE_P(Kitchens, KeptTrayChecks,
                         ::testing::Values(CheckCase{1011, 1, true}, CheckCase{1041, 7, true},
                                           CheckCase{2011, 42, false}, CheckCase{3031, 7, true}),
                         [](const auto& info) {
                             // Seed 7 serves both level 1041 and level 3031, so the name needs
                             // both numbers: names within one suite must be unique.
                             return platform::Format("level_{0}_seed_{1}", info.param.level, info.param.seed);
                         });

}  // namespace
}  // namespace game::testing
