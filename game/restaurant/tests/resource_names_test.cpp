// Names from the tables that become parts of resource paths: which are taken, and what the level
// does with one it refuses (an order icon, a sound).
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "game/restaurant/customer_manager.h"
#include "game/restaurant/order_ui.h"
#include "game/restaurant/resource_names.h"
#include "game/restaurant/tests/kitchen_fixture.h"

namespace game::testing {
namespace {

// Each name is checked twice, first as a single name and then with folders allowed. The one row
// where the two answers differ is "Order/order_burger": a slash between two valid parts passes
// only when folders are asked for.
TEST(ResourceName, TakesLettersDigitsAndUnderscoresAndFoldersOnlyWhereAsked) {
    struct Case {
        const char* name;
        bool plain, with_folders;
    };
    // A slash alone is not enough with folders allowed. "Order/" and "Order//burger" leave an
    // empty part, "/etc/passwd" starts with one, and ".." fails because a dot is refused even
    // inside a plain name such as "order.burger".
    const Case cases[] = {{"sfx_trash", true, true},        {"Order/order_burger", false, true},
                          {"Combo2_effect", true, true},    {"", false, false},
                          {"../Music/theme", false, false}, {"Order/../../Config", false, false},
                          {"/etc/passwd", false, false},    {"Order/", false, false},
                          {"Order//burger", false, false},  {"Order\\burger", false, false},
                          {"order burger", false, false},   {"order.burger", false, false},
                          {"%2e%2e", false, false},         {"caf\xC3\xA9", false, false},
                          {"sfx\ntrash", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsResourceName(c.name), c.plain);
        EXPECT_EQ(IsResourceName(c.name, /*folders=*/true), c.with_folders);
    }
}

// The table rows are edited before StartKitchen, so the level starts with the bad names in place
// and has to go on without them.
TEST_F(KitchenTest, AnOrderIconOrASoundWhoseNameIsNoResourceNameIsRefusedWithAnError) {
    for (auto& food : Map1()["Food"]) {
        if (food["Id"] == 105) food["OrderPrefab"] = "../../Common/Base/OrderFrame";
        if (food["Id"] == 104) food["Audio"] = "../Music/map1";
    }
    Map1()["Cookareaconfigs"][0]["AudioBurnt"] = "sfx cook burnt";
    // One guest ordering both foods puts a good icon and a refused one in the same order.
    for (auto& row : Map1()["Timeline"])
        if (row["LevelId"] == 1011)
            row["Items"] = nlohmann::json::array({{{"Time", 0}, {"Type", 0}, {"Foods", {104, 105}}}});
    StartKitchen(/*real_guests=*/true);
    RestaurantSceneUI& view = PlayKitchen(1011);
    auto* guests = view.Services().Find<CustomerManager>();
    ASSERT_NE(guests, nullptr);
    // With the queue paused, the forced guest is the one guest in the born list, so front() is
    // certain to be the edited order.
    guests->PauseQueue();
    guests->ForceProduceCustomer(1);
    ASSERT_EQ(guests->CustomerBornList().size(), 1u);
    Customer& guest = *guests->CustomerBornList().front();
    EXPECT_EQ(guest.GetOrderUI()->Foods().size(), 1u) << "the burger's icon, none for the cola";
    EXPECT_TRUE(
        log.Contains("names the order template \"../../Common/Base/OrderFrame\", which is no resource name"));
    EXPECT_FALSE(view.PlayFoodSound(104));
    EXPECT_TRUE(log.Contains("the sound \"../Music/map1\" is no resource name"));
    // A refused sound returns -1, while a playing one returns a handle of 0 or more.
    EXPECT_EQ(view.PlaySound("sfx cook burnt", false), -1);
    EXPECT_EQ(SoundCount("map1"), 0);
    EXPECT_EQ(view.PlaySound("sfx_trash", false) >= 0, true) << "a plain name plays";
}

}  // namespace
}  // namespace game::testing
