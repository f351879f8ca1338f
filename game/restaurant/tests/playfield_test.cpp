// The playfield built from the shipped map templates and tables: its stations, seats, tap layer and
// decorations, and the routing of taps at screen points to the stations.
#include <gtest/gtest.h>

#include "engine/rect_transform.h"

#include "game/restaurant/tests/kitchen_fixture.h"

namespace game::testing {
namespace {

TEST_F(KitchenTest, TheFirstLevelsPlayfieldHasItsStationsSeatsAndTapAreas) {
    StartKitchen();
    RestaurantSceneUI& view = PlayKitchen(1011);
    EXPECT_EQ(view.CookComponentList().size(), 4u);
    EXPECT_EQ(view.TrayComponentList().size(), 5u);
    EXPECT_EQ(view.FoodComponentList().size(), 4u);
    EXPECT_EQ(view.Seats().size(), 4u);
    EXPECT_EQ(view.EntryList.size(), 2u);
    EXPECT_EQ(Cooker("cook_grill_1").CookComponentType, CookComponentType::ProcessRawMachine_TrayArea);
    EXPECT_EQ(Cooker("cook_fryer").IsUnlock, false) << "fries come in the second level";
    EXPECT_EQ(Cooker("cook_drink").CookComponentType, CookComponentType::NoInputMachine_TrayArea);
    EXPECT_FALSE(Cooker("cook_grill_2").IsUnlock) << "the second grill opens in the third level";
    EXPECT_EQ(Source("dish_patty").FoodComponentType, FoodComponentType::RawFood);
    EXPECT_EQ(Source("dish_bun").FoodComponentType, FoodComponentType::ChildFood);
    EXPECT_EQ(view.RegisteredComponent("cook_grill_1"), &Cooker("cook_grill_1"));
    EXPECT_EQ(view.RegisteredComponent("tray_plate_1"), &Tray("tray_plate_1"));
}

// The HUD's and the target window's flights, asked through the playfield service, fly on the
// playfield: the target is hidden while its icon flies and shown as it lands; with no guest to fly
// from, a flight lands at once.
TEST_F(KitchenTest, FlightsAskedThroughThePlayfieldServiceFlyOnThePlayfield) {
    StartKitchen();
    RestaurantSceneUI& view = PlayKitchen(1011);
    RestaurantPlayfield& service = services.Get<RestaurantPlayfield>();
    ASSERT_EQ(&service, static_cast<RestaurantPlayfield*>(&view));
    engine::Object& goal = root.CreateChild("Goal");
    auto& goal_rect = goal.AddComponent<engine::RectTransform>();
    int landed = 0;
    service.FlyTarget("levelstart_icon_goal_time_2", &goal_rect, [&] { ++landed; });
    EXPECT_FALSE(goal.ActiveSelf()) << "hidden while its icon flies";
    EXPECT_EQ(landed, 0);
    for (int i = 0; i < 200 && landed == 0; ++i) Step();
    EXPECT_EQ(landed, 1);
    EXPECT_TRUE(goal.ActiveSelf());
    int at_once = 0;
    service.FlyDish(nullptr, [&] { ++at_once; });
    service.FlyCoin(nullptr, [&] { ++at_once; });
    EXPECT_EQ(at_once, 2);
}

}  // namespace
}  // namespace game::testing
