// The playfield built from the shipped map templates and tables: its stations, seats, tap layer and
// decorations, and the routing of taps at screen points to the stations.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace game::testing
