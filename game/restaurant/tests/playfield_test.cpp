// The playfield built from the map templates and tables: its stations, seats, entrances, tap layer
// and decorations, the upgrade levels it works out, the routing of taps (nearest area first, single,
// double and plain taps on a settable clock, taps at screen points through the engine's input), and
// the window's fit to the screen.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <vector>

#include "engine/rect_transform.h"
#include "game/model/restaurant_share_data.h"
#include "game/model/services/game_random.h"
#include "game/model/zarn_challenge_level.h"
#include "game/restaurant/restaurant_animation_component.h"
#include "game/restaurant/seat_ui.h"
#include "game/restaurant/station_animations.h"
#include "game/restaurant/tests/kitchen_fixture.h"

namespace game::testing {
namespace {

using Event = GameGuideEventType;
using json = nlohmann::json;

// Level 1011 opens with a part of the map locked. A locked station still has its component, so
// Cooker finds cook_grill_2 with IsUnlock false, but a locked tray gets no area in the tap layer.
TEST_F(KitchenTest, TheFirstLevelsPlayfieldHasItsStationsSeatsAndTapAreas) {
    StartKitchen();
    RestaurantSceneUI& view = PlayKitchen(1011);
    EXPECT_EQ(view.CookComponentList().size(), 4u);
    EXPECT_EQ(view.TrayComponentList().size(), 5u);
    EXPECT_EQ(view.FoodComponentList().size(), 4u);
    EXPECT_EQ(view.AnimationComponentList().size(), 2u);
    EXPECT_EQ(view.Seats().size(), 4u);
    EXPECT_EQ(Cooker("cook_grill_1").CookComponentType, CookComponentType::ProcessRawMachine_TrayArea);
    EXPECT_EQ(Cooker("cook_drink").CookComponentType, CookComponentType::NoInputMachine_TrayArea);
    EXPECT_FALSE(Cooker("cook_grill_2").IsUnlock) << "the second grill opens in the third level";
    EXPECT_EQ(view.RegisteredComponent("cook_grill_1"), &Cooker("cook_grill_1"));
    EXPECT_EQ(view.RegisteredComponent("tray_plate_1"), &Tray("tray_plate_1"))
        << "an area of a group in the template is an area of the tap layer";
    EXPECT_EQ(view.RegisteredComponent("tray_plate_3"), nullptr) << "a locked tray is not tappable";
    // The ResponseArea node serves as a source of rectangles and stays inactive, so a tap is
    // matched by comparing its point with those rectangles and not by hitting an active object.
    EXPECT_FALSE(view.GetObject().FindChild("ResponseArea")->ActiveSelf()) << "taps are found by arithmetic";
    // The entrances stand just outside the playfield's edges, the walk stretched to the screen.
    const float w = 120.f, W = 1080.f;
    ASSERT_EQ(view.EntryList.size(), 2u);
    // With these numbers the entrances sit at -600 and 600. An entrance 120 wide centred at -600
    // covers -660 to -540, so its inner edge just meets the playfield's edge at -540.
    EXPECT_FLOAT_EQ(view.EntryList[0]->GetTransform().LocalPosition().x, -(W + w) / 2);
    EXPECT_FLOAT_EQ(view.EntryList[1]->GetTransform().LocalPosition().x, (W + w) / 2);
    // The template's entrances are at -560 and 560, and taking off one entrance's width leaves a
    // walk of 1000. Stretched over 1080, that gives a factor of 1.08.
    EXPECT_FLOAT_EQ(view.ScreenScaleFactor, W / (560.f + 560.f - w));
    EXPECT_EQ(view.GetCustomerRoot(), view.CustomerRoot);
}

TEST_F(KitchenTest, AStationOfAHigherLevelIsTappedThroughItsOwnArea) {
    StartKitchen();
    auto upgrade = std::make_shared<vexa::CookUpgradeStorage>();
    // The bought level is stored before PlayKitchen, so it is in place when the stations are
    // built. Key "10050" is the first grill's upgrade entry.
    upgrade->UpgradeLevelDict().Set("10050", 2);
    Cook().UpgradeDict().Set("1", upgrade);
    RestaurantSceneUI& view = PlayKitchen(1011);
    // An upgraded station is registered under its area name with the level appended, and the plain
    // name is then not registered at all. Code that looks an area up by name has to allow for the
    // suffix.
    EXPECT_EQ(view.RegisteredComponent("cook_grill_1Level2"), &Cooker("cook_grill_1"));
    EXPECT_EQ(view.RegisteredComponent("cook_grill_1"), nullptr);
    EXPECT_TRUE(Cooker("cook_grill_1").GetObject().Find("Normal/Level2")->ActiveSelf());
    EXPECT_FALSE(Cooker("cook_grill_1").GetObject().Find("Normal/Level0")->ActiveSelf());
}

// Two trays with overlapping tap areas: A centred at the layer's origin, B 80 to the right.
class TapRoutingTest : public KitchenTest {
protected:
    static json Rect(float w, float h) {
        return {{"type", "RectTransform"}, {"properties", {{"size", {w, h}}}}};
    }
    static json Node(const std::string& name, float x, float y, json components = json::array(),
                     json children = json::array()) {
        // The braces make a JSON object because each inner pair starts with a string. Lists of
        // nodes and components are built with json::array instead, so that a short list cannot be
        // read as a key and its value.
        return {{"name", name},
                {"transform", {{"position", {x, y, 0.0}}}},
                {"components", components},
                {"children", children}};
    }
    // Builds a tray as nested nodes: Level0, then Scale, then the bun with a look for each of its
    // two levels. This function hides the fixture's Tray(name) inside the class, which is why
    // SetUp spells out KitchenTest::Tray to reach the built trays.
    static json Tray(const std::string& name, float x) {
        json scale = Node("Scale", 0, 0, json::array({Rect(100, 100)}),
                          json::array({Node("bun", 0, 0, json::array({Rect(50, 50)}),
                                            json::array({Node("Level0", 0, 0), Node("Level1", 0, 0)}))}));
        return Node(name, x, 0, json::array({Rect(100, 100)}),
                    json::array({Node("Level0", 0, 0, json::array({Rect(100, 100)}), json::array({scale}))}));
    }
    void SetUp() override {
        KitchenTest::SetUp();
        json seats = json::array({Node("Entrance1", -560, 0, json::array({Rect(120, 300)})),
                                  Node("Entrance2", 560, 0, json::array({Rect(120, 300)}))});
        // Seats 1 to 4 land at x = -100, 100, 300 and 500.
        for (int i = 1; i <= 4; ++i) seats.push_back(Node("Seat" + std::to_string(i), -300.f + 200.f * i, 0));
        // In tap layer coordinates A covers x from -100 to 100 and B from -20 to 180, so they
        // share -20 to 100. A test that wants A alone taps at x = -50. The cookie areas overlap
        // from 450 to 550 and differ in width, 100 against 300, which the ordering test relies on.
        json areas = json::array({Node("tray_plate_1", 0, 0, json::array({Rect(200, 200)})),
                                  Node("tray_plate_2", 80, 0, json::array({Rect(200, 200)})),
                                  Node("Cookie_small", 500, 500, json::array({Rect(100, 100)})),
                                  Node("Cookie_wide", 560, 500, json::array({Rect(300, 100)}))});
        json map = Node("map1", 0, 0, json::array({Rect(1080, 1920)}),
                        json::array({Node("NPC", 0, 560, json::array({Rect(1080, 400)}), seats), Tray("tray_plate_1", 0),
                                     Tray("tray_plate_2", 80), Node("FlyFoodRoot", 0, 0),
                                     Node("ResponseArea", 0, 0, json::array({Rect(1080, 1920)}), areas)}));
        // The template has to be replaced before StartKitchen and PlayKitchen, because the level
        // they start is built from it. The pointers a and b are fetched last, once the trays
        // exist.
        templates["Prefab/UI/Map/Map1/map1"] = map.dump();
        StartKitchen();
        PlayKitchen(1011);
        a = &KitchenTest::Tray("tray_plate_1");
        b = &KitchenTest::Tray("tray_plate_2");
    }
    // Taps the tap layer's point through the screen.
    void TapLayer(engine::Vector2 local) {
        const auto* rect = playfield->GetObject().FindChild("ResponseArea")->GetComponent<engine::RectTransform>();
        // The ResponseArea's own transform turns the layer's point into a world point, whose x and
        // y are then used as the screen point. Tests can thus write positions relative to A's
        // centre and still go through the whole input path.
        const engine::Vector3 world = rect->GetTransform().TransformPoint({local.x, local.y, 0.f});
        TapAt({world.x, world.y});
    }
    // The trays hold burgers; only `wanted` trays' burgers are wanted by a guest.
    void Burgers() {
        // RecoverDropFood puts food 104, the burger, straight onto a tray without any tap, so no
        // touch is counted and no double tap is begun by the setup.
        a->RecoverDropFood(104);
        b->RecoverDropFood(104);
    }
    RestaurantTrayComponent* a = nullptr;
    RestaurantTrayComponent* b = nullptr;
};

// Both areas contain the tapped point, so the outcome depends on the order of trying and on
// whether the nearer tray accepts. A refusal passes the tap on to the next area instead of ending
// it.
TEST_F(TapRoutingTest, TheNearestAreaThatTakesATapGetsIt) {
    Burgers();
    Guests().Order({104});
    TapLayer({60.f, 0.f});  // 60 from A's middle, 20 from B's
    EXPECT_EQ(b->CurrentFoodID, 0) << "B is nearer and serves";
    EXPECT_EQ(a->CurrentFoodID, 104);
    // TouchArea events carry the number of the area that took the tap: 10 for tray_plate_1 and 11
    // for tray_plate_2.
    EXPECT_EQ(EventCount(Event::TouchArea, 11), 1);
    EXPECT_TRUE(log.Contains("Trigger Component Click: tray_plate_2"));
    // B empty refuses; A, further, serves the next guest.
    Guests().Order({104});
    TapLayer({60.f, 0.f});
    EXPECT_EQ(a->CurrentFoodID, 0);
    EXPECT_EQ(EventCount(Event::TouchArea, 10), 1);
}

// An area is half open on both axes: A takes -100 <= x < 100 and -100 <= y < 100. With this rule
// two areas that share an edge never both claim a point on it.
TEST_F(TapRoutingTest, AnAreaOwnsItsLeftAndBottomEdgesButNotItsRightAndTopOnes) {
    struct Case {
        const char* name;
        engine::Vector2 at;
        bool a_hit;
    };
    const Case cases[] = {{"left edge", {-100.f, 0.f}, true},  {"bottom edge", {-50.f, -100.f}, true},
                          {"top edge", {-50.f, 100.f}, false}, {"right edge of A, inside B", {100.f, 50.f}, false},
                          {"outside", {-101.f, 0.f}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both trays are filled again for each case, since an earlier tap may have served from
        // either one. At (100, 50), for example, A is missed but B covers the point and serves the
        // order.
        Burgers();
        Guests().Order({104});
        TapLayer(c.at);
        EXPECT_EQ(a->CurrentFoodID == 0, c.a_hit);
        // An order that no tap served would carry over and give the next case two waiting guests,
        // so the orders are emptied after each round.
        Guests().shop.clear();
    }
}

TEST_F(TapRoutingTest, ATapOutsideEveryAreaDoesNothingAndKeepsTheDoubleTapMemory) {
    a->RecoverDropFood(104);  // nobody wants it: a tap is a plain tap, a quick second one throws it
    TapLayer({-50.f, 0.f});
    EXPECT_EQ(EventCount(Event::TouchArea, 10), 1);
    // This point lies in no area. Each tap takes one 50 ms frame, so the third tap comes 100 ms
    // after the first, well within the double tap's 400 ms, and still pairs with it.
    TapLayer({-400.f, -400.f});
    EXPECT_EQ(EventCount(Event::TouchArea, 10), 1) << "no area there";
    TapLayer({-50.f, 0.f});
    EXPECT_EQ(a->CurrentFoodID, 0) << "the memory survived the miss: a double tap";
}

struct DoubleCase {
    const char* name;
    std::uint64_t gap_ms;
    bool first_taken;  // the first tap serves (a single tap), so the second can never be a double
    // Whether the second tap throws the burger away, which empties the tray and raises one
    // DropFood event for food 104.
    bool thrown;
};

class DoubleTap : public TapRoutingTest, public ::testing::WithParamInterface<DoubleCase> {};

TEST_P(DoubleTap, IsASecondTapOnTheSameAreaWithinFourTenthsOfASecond) {
    const DoubleCase& c = GetParam();
    a->RecoverDropFood(104);
    if (c.first_taken) Guests().Order({104});
    TapLayer({-50.f, 0.f});
    // The served tray is empty, so it is filled again. The second tap then finds a burger it could
    // throw, and the burger staying there shows that a tap which served does not count as the
    // first half of a double tap.
    if (c.first_taken) a->RecoverDropFood(104);
    // The fixture's frames move the clock 50 ms; the rest of the gap goes by without a frame.
    clock.Advance(c.gap_ms - static_cast<std::uint64_t>(kFrame * 1000.f));
    TapLayer({-50.f, 0.f});
    EXPECT_EQ(a->CurrentFoodID == 0, c.thrown);
    EXPECT_EQ(EventCount(Event::DropFood, 104), c.thrown ? 1 : 0);
}

// The window includes its end: 400 ms still throws and 410 ms does not. The generated names, such
// as 400 and 100_taken, must be unique and use only letters, digits and underscores, so the
// readable text in the name field cannot serve here.
INSTANTIATE_TEST_SUITE_P(Gaps, DoubleTap,
                         ::testing::Values(DoubleCase{"at 0.4 s", 400, false, true},
                                           DoubleCase{"at 0.41 s", 410, false, false},
                                           DoubleCase{"after a taken tap", 100, true, false}),
                         [](const auto& info) { return std::to_string(info.param.gap_ms) + (info.param.first_taken ? "_taken" : ""); });

TEST_F(TapRoutingTest, DoubleTapsAndTapsCanBeSwitchedOffAndTheTutorialsPointIsTakenAsItIs) {
    a->RecoverDropFood(104);
    // With double taps off, two taps 50 ms apart count as two plain taps, and as nobody has
    // ordered the burger it stays on the tray.
    playfield->SetAllowDoubleClick(false);
    TapLayer({-50.f, 0.f});
    TapLayer({-50.f, 0.f});
    EXPECT_EQ(a->CurrentFoodID, 104) << "no double taps";
    playfield->SetAllowDoubleClick(true);
    playfield->SetAllowClick(false);
    // The order is placed while taps are off, so a tap that got through would serve the burger.
    // The forced tap further down relies on the same waiting guest.
    Guests().Order({104});
    TapLayer({-50.f, 0.f});
    EXPECT_EQ(a->CurrentFoodID, 104) << "no taps at all";
    // A forced check passes over the switch set by SetAllowClick and takes its point in tap layer
    // coordinates, with no conversion from the screen.
    playfield->CheckClickEvent({-50.f, 1.f}, /*force_check=*/true);
    EXPECT_EQ(a->CurrentFoodID, 0) << "a forced point of the tap layer";
}

TEST_F(TapRoutingTest, OverlappingCookieAreasAreTriedWidestFirst) {
    // (510, 500) is 10 from the small cookie's middle and 50 from the wide one's: the width rule wins.
    EXPECT_EQ(playfield->HitAreaNames({510.f, 500.f}), (std::vector<std::string>{"Cookie_wide", "Cookie_small"}));
    // At x = 60 the distance is 20 to B's middle and 60 to A's, so B comes first although A stands
    // earlier in the template.
    EXPECT_EQ(playfield->HitAreaNames({60.f, 0.f}), (std::vector<std::string>{"tray_plate_2", "tray_plate_1"}))
        << "other areas: nearest first";
    EXPECT_TRUE(playfield->HitAreaNames({-400.f, -400.f}).empty());
}

TEST_F(KitchenTest, ATapAtAScreenPointThroughTheEnginesInputReachesTheStationThere) {
    StartKitchen();
    PlayKitchen(1011);
    RestaurantTrayComponent& plate = Tray("tray_plate_1");
    TapArea("dish_bun");
    EXPECT_EQ(plate.CurrentFoodID, 111) << "the bun went onto the first plate";
    TapArea("dish_patty");
    EXPECT_EQ(Cooker("cook_grill_1").PhaseIndex(), 0) << "the patty went onto the first grill";
    EXPECT_EQ(EventCount(Event::TouchArea, 20), 1);
    EXPECT_EQ(EventCount(Event::TouchArea, 21), 1);
    // Both touches are queued before the single Step, so they arrive in the same frame. The first
    // plate already holds a bun and the third is locked, which leaves the second plate as the one
    // that can take the next bun.
    input->Tap(ScreenPointOf("dish_bun"));
    input->Tap(ScreenPointOf("dish_bun"));
    Step();
    EXPECT_EQ(Tray("tray_plate_2").CurrentFoodID, 111) << "two touches in one frame: two taps";
    EXPECT_EQ(Tray("tray_plate_3").IsUnlock, false);
}

// A blocked area neither acts nor reports a touch, while areas outside the blocked set work as
// usual. Area 20 is the bun source and 21 the patty source.
TEST_F(KitchenTest, AStationTheRunningGuideBlocksTakesNoTapWhileTheOthersStillDo) {
    StartKitchen();
    PlayKitchen(1011);
    tutorial.running = true;
    tutorial.blocked = {20};  // the bun source
    TapArea("dish_bun");
    EXPECT_EQ(Tray("tray_plate_1").CurrentFoodID, 0) << "no bun left the blocked source";
    EXPECT_EQ(EventCount(Event::TouchArea, 20), 0) << "the guide hears no touch of it";
    // The guide's own tap through its hole is held to the same rule.
    const std::optional<engine::Vector2> bun = playfield->ScreenToTapLayer(ScreenPointOf("dish_bun"));
    ASSERT_TRUE(bun);
    // Forcing the check gets past the switch for taps but not past the guide's block, so the
    // source gives no bun here either.
    playfield->CheckClickEvent(*bun, /*force_check=*/true);
    EXPECT_EQ(Tray("tray_plate_1").CurrentFoodID, 0);

    TapArea("dish_patty");
    EXPECT_EQ(Cooker("cook_grill_1").PhaseIndex(), 0) << "a station the guide does not block works";
    EXPECT_EQ(EventCount(Event::TouchArea, 21), 1);

    tutorial.blocked.clear();
    tutorial.running = false;
    TapArea("dish_bun");
    EXPECT_EQ(Tray("tray_plate_1").CurrentFoodID, 111) << "once the guide lets go, the source works again";
    EXPECT_EQ(EventCount(Event::TouchArea, 20), 1);
}

TEST_F(KitchenTest, ABlockedTrayTakesNoDoubleTapEither) {
    StartKitchen();
    PlayKitchen(1011);
    RestaurantTrayComponent& plate = Tray("tray_plate_1");
    plate.RecoverDropFood(104);  // a burger nobody ordered
    // Nobody ordered the burger, so a double tap is the one thing that could empty this plate, and
    // the test therefore checks the block on that path. Area 10 is tray_plate_1.
    tutorial.blocked = {10};
    TapArea("tray_plate_1");
    TapArea("tray_plate_1");
    EXPECT_EQ(plate.CurrentFoodID, 104) << "the blocked plate keeps its burger";
    EXPECT_EQ(EventCount(Event::DropFood, 104), 0);
    tutorial.blocked.clear();
    // Ten frames of 50 ms make 500 ms, more than the 400 ms window, so the first tap after
    // unblocking cannot pair with one of the blocked taps.
    Step(10);  // past the double tap's window
    TapArea("tray_plate_1");
    TapArea("tray_plate_1");
    EXPECT_EQ(plate.CurrentFoodID, 0) << "unblocked, a double tap throws the burger away";
    EXPECT_EQ(EventCount(Event::DropFood, 104), 1);
}

TEST_F(KitchenTest, SeatsAreChosenAtRandomFromTheGameSourceOrTheFirstFreeWhenFixed) {
    StartKitchen();
    RestaurantSceneUI& view = PlayKitchen(1011);
    // The seed makes the draws repeatable. The generator is declared before its installation, so
    // it is destroyed after it and is never gone while still installed.
    GameRandom random(7);
    auto installation = services.Install<GameRandom>(random);
    const std::vector<SeatUI*>& seats = view.Seats();
    std::vector<SeatUI*> drawn;
    // FindEmptySeat only picks a seat and does not occupy it, so eight draws from four seats are
    // possible. A seat counts as taken once BindCustomer is called on it.
    for (int i = 0; i < 8; ++i) drawn.push_back(view.FindEmptySeat());
    random.Seed(7);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(view.FindEmptySeat(), drawn[i]) << "the same seed, the same seats";
    EXPECT_GT(std::set<SeatUI*>(drawn.begin(), drawn.end()).size(), 1u);
    // From here the choice no longer draws from the generator. Seat 0 is bound, so the next empty
    // one, seat 1, is returned.
    view.SetFixedCustomerPositionIndex(1);
    FakeCustomer guest;
    seats[0]->BindCustomer(guest);
    EXPECT_EQ(view.FindEmptySeat(), seats[1]) << "the lowest-numbered empty seat";
    for (SeatUI* seat : seats)
        if (seat->IsEmpty()) seat->BindCustomer(guest);
    // A full house gives a null pointer, so a caller has to check the result before using it.
    EXPECT_EQ(view.FindEmptySeat(), nullptr);
    EXPECT_FALSE(view.IsExistEmptySeat());
    // Binding to a taken seat logs an error. The expected text must match the logged spelling
    // exactly.
    seats[0]->BindCustomer(guest);
    EXPECT_TRUE(log.Contains("BindCustomer Erorr: Customer Already Exist"));
    // All seats must be empty again before the draws are repeated, because the same seed gives the
    // same seats only when the same seats are free.
    for (SeatUI* seat : seats) seat->UnbindCustomer();
    view.Restart();
    random.Seed(7);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(view.FindEmptySeat(), drawn[i]) << "a restart unfixes the seat";
}

TEST_F(KitchenTest, AChallengeLevelHasFiveSeatsInItsOwnPlace) {
    StartKitchen();
    vexa::ChallengelevelConfig row;
    row.MapId = 1;
    row.TimelineLevelId = 1011;
    row.Timeout = 60;
    row.Accerlation = 100;
    RestaurantSceneParam param = Param(1013);
    param.IsChallengeMode = true;
    param.Acceleration = 1.f;
    // The mode flag and the challenge level are both set on the parameters before the level
    // starts. The playfield then uses CustomerRootChallengeMode as its customer root, with five
    // seats under it instead of the usual four.
    param.ChallengeLevel = std::make_shared<ZarnChallengeLevel>(*zarn, false, row);
    StartLevel(param);
    RestaurantSceneUI* view = services.Find<RestaurantSceneUI>();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->Seats().size(), 5u);
    EXPECT_EQ(view->Seats().front()->GetObject().Parent(), view->CustomerRootChallengeMode);
    EXPECT_EQ(view->GetCustomerRoot(), view->CustomerRootChallengeMode);
}

TEST_F(KitchenTest, DecorationsFollowTheirConditionsAndAMissingNodeSkipsOnlyItsRow) {
    // The row with the unknown node goes in at the front, so it is handled before the valid ones.
    // If it stopped the loop, the plant and the lamps checked below would not be set up.
    Map1()["Decorationbindconfigs"].insert(Map1()["Decorationbindconfigs"].begin(),
                                            json::object({{"DecorationId", 9},
                                             {"HungNode", "deco_missing"},
                                             {"UltraBindType", 0},
                                             {"UnlockBindType1", 0},
                                             {"UnlockBindValue1", 0},
                                             {"UnlockBindType", json::array()},
                                             {"UnlockBindValue", json::array()},
                                             {"UpgradeBindType", 0},
                                             {"UpgradeBindValue", 0}}));
    StartKitchen();
    auto upgrade = std::make_shared<vexa::CookUpgradeStorage>();
    // The grill's level 1 selects the plant's look: Level1 is shown and Level0 hidden, so a
    // decoration can follow the level of a station.
    upgrade->UpgradeLevelDict().Set("10050", 1);
    Cook().UpgradeDict().Set("1", upgrade);
    RestaurantSceneUI& view = PlayKitchen(1011);
    EXPECT_EQ(LogCount("decoration 9: no node \"deco_missing\""), 1);
    engine::Object& map = view.GetObject();
    EXPECT_TRUE(map.FindChild("deco_plant")->ActiveSelf()) << "always shown, after the missing row";
    EXPECT_TRUE(map.Find("deco_plant/Level1")->ActiveSelf()) << "at the grill's level";
    EXPECT_FALSE(map.Find("deco_plant/Level0")->ActiveSelf());
    EXPECT_FALSE(map.FindChild("deco_cheese_sign")->ActiveSelf()) << "cheese is locked here";
    EXPECT_FALSE(map.FindChild("deco_ultra_lamp")->ActiveSelf());
    EXPECT_TRUE(map.FindChild("deco_lamp")->ActiveSelf());
    // The boost flag is set before ActivateSuperCook is called. The call then swaps the two lamps,
    // showing the ultra one and hiding the plain one, without rebuilding the playfield.
    Data().UseSuperCookBoost = true;
    view.ActivateSuperCook();
    EXPECT_TRUE(map.FindChild("deco_ultra_lamp")->ActiveSelf()) << "the super cooker's lamp";
    EXPECT_FALSE(map.FindChild("deco_lamp")->ActiveSelf());
}

struct LevelRuleCase {
    const char* name;
    // rows is how many of the grill's upgrade rows stay in the table, bought and trial are the two
    // stored amounts, and grill_level is the level expected from them.
    int rows, bought, trial, grill_level;
};

class UpgradeLevelRule : public KitchenTest, public ::testing::WithParamInterface<LevelRuleCase> {};

TEST_P(UpgradeLevelRule, GivesTheGrillItsLevel) {
    const LevelRuleCase& c = GetParam();
    json rows = json::array();
    // Integer division groups the ids 10050 to 10059 under 1005, the grill's rows, and the first
    // c.rows of them are kept. The copy replaces the table after the loop, so the array is not
    // changed while it is being walked.
    for (const auto& row : Map1()["Upgrade"])
        if (row["Id"].get<int>() / 10 == 1005 && static_cast<int>(rows.size()) < c.rows) rows.push_back(row);
    Map1()["Upgrade"] = rows;
    StartKitchen();
    auto upgrade = std::make_shared<vexa::CookUpgradeStorage>();
    upgrade->UpgradeLevelDict().Set("10050", c.bought);
    upgrade->CookerOneTimeUpgrade().Set("10050", c.trial);
    Cook().UpgradeDict().Set("1", upgrade);
    PlayKitchen(1011);
    EXPECT_EQ(Cooker("cook_grill_1").Level, c.grill_level);
    // Area 1 is the first grill. The flag chooses between the station's level and the level of its
    // look, and both must agree with the cooker's own Level.
    EXPECT_EQ(playfield->CalculateAreaLevel(1, false), c.grill_level);
    EXPECT_EQ(playfield->CalculateAreaLevel(1, true), c.grill_level) << "the look's level is the same";
}

// Three rows stand for levels 0 to 2, so 2 bought plus 1 trial is held at 2, while 0 plus 1 gives
// 1. With two rows the level stays 0 even though 2 were bought.
INSTANTIATE_TEST_SUITE_P(Rules, UpgradeLevelRule,
                         ::testing::Values(LevelRuleCase{"two_rows_give_no_levels", 2, 2, 0, 0},
                                           LevelRuleCase{"a_trial_on_the_top_level_stays_there", 3, 2, 1, 2},
                                           LevelRuleCase{"bought_and_trial_add_up", 3, 0, 1, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(KitchenTest, RegionRulesOpenAnAreaInItsLevelRangeAndAnUnusableRangeAsOpen) {
    // An empty range cannot be tested against the level number, so the region counts as open and a
    // message is logged.
    Map1()["Regionunlock"].push_back({{"Id", 3}, {"Level", 0}, {"LevelRange", json::array()}});
    // Level 1011 lies within this range, but the row also asks for area level 1. A check with
    // level 0 therefore fails on the second condition alone.
    Map1()["Regionunlock"].push_back({{"Id", 13}, {"Level", 1}, {"LevelRange", {1011, 1063}}});
    StartKitchen();
    RestaurantSceneUI& view = PlayKitchen(1011);
    EXPECT_FALSE(view.CheckRegionUnlock(2, 0)) << "the second grill: 1031 to 1063";
    EXPECT_TRUE(view.CheckRegionUnlock(1, 0)) << "no region row";
    EXPECT_TRUE(view.CheckRegionUnlock(3, 0));
    EXPECT_TRUE(log.Contains("Range is null"));
    EXPECT_FALSE(view.CheckRegionUnlock(13, 0)) << "below the row's least level";
    // An area level of -1 means locked, as opposed to 0, the lowest open level.
    EXPECT_EQ(view.CalculateAreaLevel(13, false), -1);
    EXPECT_FALSE(Tray("tray_drink_1").IsUnlock);
    // Area 3 passes the region check above and still comes out as -1, so an area needs both an
    // open region and an unlocked food.
    EXPECT_EQ(view.CalculateAreaLevel(3, false), -1) << "an area whose foods are all locked";
    EXPECT_FALSE(view.CheckFoodUnlock(999)) << "a food without a row is locked";
    EXPECT_EQ(view.GetFoodLevel(999), -1);
}

TEST_F(KitchenTest, TheWindowFitsItsScaleToTheShapeOfTheScreen) {
    struct Case {
        float w, h, scale;
    };
    // The scale is capped at 1.1: a ratio of 2.4 over 13:6 would give about 1.108. A ratio of 2.2
    // gives about 1.015 and stays under the cap. The same screen turned on its side gives the same
    // scale, and a width of 0 gives 1.
    const Case cases[] = {{1000.f, 2400.f, 1.1f},       {1000.f, 2200.f, 2.2f / 2.1666667f},
                          {1000.f, 1400.f, 0.75f},      {1080.f, 1920.f, 1.f},
                          {2400.f, 1000.f, 1.1f},       {0.f, 1920.f, 1.f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(platform::Format("{0}x{1}", c.w, c.h));
        EXPECT_NEAR(RestaurantUI::ScaleFor(c.w, c.h), c.scale, 1e-4f);
    }
    StartKitchen();
    PlayKitchen(1011);
    auto* window = framework->UIManager()->FindWindow<RestaurantUI>(std::string(RestaurantUI::DefaultPrefabPath));
    ASSERT_NE(window, nullptr);
    EXPECT_FLOAT_EQ(window->GetObject().GetTransform().LocalScale().x, 1.f);
    // The safe area is changed while the window is already open, and one frame is enough for the
    // window to take up the new scale.
    engine.GetScreen().safe_area = {0.f, 0.f, 1000.f, 2400.f};
    Step();
    const engine::Vector3 tall = window->GetObject().GetTransform().LocalScale();
    EXPECT_FLOAT_EQ(tall.x, 1.1f) << "a safe area taller than 13:6 widens it";
    EXPECT_FLOAT_EQ(tall.z, 0.f);
}

TEST_F(KitchenTest, PauseHoldsEveryCookerAndRestartResetsEveryStation) {
    StartKitchen();
    RestaurantSceneUI& view = PlayKitchen(1011);
    RestaurantCookComponent& grill = Cooker("cook_grill_1");
    grill.StartProcessRawFoodWork(102, false);
    Tray("tray_plate_1").RecoverDropFood(104);
    Step(10);
    // The time is read after ten frames of work and compared for exact equality after the pause,
    // so even a single frame's progress while paused would fail the test.
    const float cooked = grill.EscapeTime();
    scene->Pause();
    EXPECT_TRUE(view.InPause());
    EXPECT_TRUE(grill.IsPause);
    Step(10);
    EXPECT_EQ(grill.EscapeTime(), cooked);
    scene->Resume();
    Step(1);
    EXPECT_GT(grill.EscapeTime(), cooked);
    // The lists are copied before Restart, since the components' own lists may be changed by it.
    // They are matched by index afterwards, so the figures must keep their order.
    std::vector<std::vector<RestaurantCookComponent*>> bound;
    for (RestaurantAnimationComponent* animation : view.AnimationComponentList())
        bound.push_back(animation->CookComponentList);
    // Without any figures the loop below would check nothing and still pass.
    ASSERT_FALSE(bound.empty());
    view.Restart();
    EXPECT_TRUE(grill.IsIdle());
    EXPECT_EQ(Tray("tray_plate_1").CurrentFoodID, 0);
    for (size_t i = 0; i < bound.size(); ++i) {
        RestaurantAnimationComponent& animation = *view.AnimationComponentList()[i];
        SCOPED_TRACE(animation.AnimationNodeName);
        EXPECT_FALSE(bound[i].empty());
        EXPECT_EQ(animation.CookComponentList, bound[i]) << "each cooker is bound to its figure again";
        EXPECT_EQ(animation.VisitedIndex(), -1) << "and the figure is back at rest";
    }
    // The new attempt's figures follow their cookers again: the grill's machine starts working.
    auto* machine = dynamic_cast<StaticAnimationComponent*>(grill.AnimationComponent);
    ASSERT_NE(machine, nullptr);
    grill.StartProcessRawFoodWork(102, false);
    Step(3);
    EXPECT_EQ(machine->State(), StaticAnimationComponent::AnimState::Work);
}

// The HUD's and the target window's flights, asked through the playfield service, fly on the
// playfield: the target is hidden while its icon flies and shown as it lands; with no guest to fly
// from, a flight lands at once.
TEST_F(KitchenTest, FlightsAskedThroughThePlayfieldServiceFlyOnThePlayfield) {
    StartKitchen();
    RestaurantSceneUI& view = PlayKitchen(1011);
    RestaurantPlayfield& service = services.Get<RestaurantPlayfield>();
    // The service must be the very playfield on screen, because a flight asked of any other object
    // would not show there.
    ASSERT_EQ(&service, static_cast<RestaurantPlayfield*>(&view));
    engine::Object& goal = root.CreateChild("Goal");
    auto& goal_rect = goal.AddComponent<engine::RectTransform>();
    // The callback captures this local by reference, so it has to live until the flight lands. The
    // loop below waits for that.
    int landed = 0;
    service.FlyTarget("levelstart_icon_goal_time_2", &goal_rect, [&] { ++landed; });
    EXPECT_FALSE(goal.ActiveSelf()) << "hidden while its icon flies";
    EXPECT_EQ(landed, 0);
    // The loop ends at the landing or after 200 frames, which is 10 seconds of game time, so a
    // flight that never lands fails the test instead of hanging it.
    for (int i = 0; i < 200 && landed == 0; ++i) Step();
    EXPECT_EQ(landed, 1);
    EXPECT_TRUE(goal.ActiveSelf());
    int at_once = 0;
    // No frame runs between these calls and the check, so both callbacks must have been called
    // before FlyDish and FlyCoin return.
    service.FlyDish(nullptr, [&] { ++at_once; });
    service.FlyCoin(nullptr, [&] { ++at_once; });
    EXPECT_EQ(at_once, 2);
}

}  // namespace
}  // namespace game::testing
