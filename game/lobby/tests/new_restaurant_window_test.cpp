/*
 * Drives the new-restaurant window through a running lobby and checks what each way of leaving it
 * does to the wallet, the restaurant's opening flag and the recorded events. Tests that need
 * particular bonuses edit the world table first and start the lobby afterwards. They then open the
 * window on a restaurant and tap its buttons or close it directly. Results are read from the
 * shared wallet and the restaurant model rather than from the window, which is gone by then.
 */
#include "game/lobby/new_restaurant_window.h"

#include <gtest/gtest.h>

#include <string>

#include "game/lobby/tests/lobby_windows_fixture.h"
#include "game/rewards/claim_reward_window.h"

namespace game::testing {
namespace {

class NewRestaurantWindowTest : public LobbyWindowsTest {
protected:
    // Returns null only when no window could be created. A window that never finishes opening
    // fails the test but is still returned, so callers assert on the pointer alone.
    NewRestaurantWindow* Open(int map_id) {
        auto* window = OpenWindow<NewRestaurantWindow>();
        if (!window) return nullptr;
        window->Init(Restaurant(map_id));
        EXPECT_TRUE(WaitOpened(window));
        return window;
    }
    // Keeps the order of recording. The 9 characters cut off are "FTEEvent" and the space after
    // it, which leaves the bare step name.
    std::vector<std::string> Funnel() {
        std::vector<std::string> steps;
        for (const std::string& line : Tracked("FTEEvent"))
            if (line.find("COMPLETE_MAP1") != std::string::npos) steps.push_back(line.substr(9));
        return steps;
    }
    static constexpr const char* kClaim = "NewRestaurant/BonusLayout/Button/Button";
    static constexpr const char* kShare = "NewRestaurant/BonusLayout/Button/Button2";
};

TEST_F(NewRestaurantWindowTest, TheBonusSlotsShowTheRowsAndClaimingGrantsThemOnceAndMarksTheOpening) {
    // Map 2's row: rewards 2 and 1 (coins and diamonds) of 400 and 20.
    auto& maps = Table("Config/WorldConfig/world")["MapInWorld"];
    for (auto& row : maps)
        if (row["MapId"] == 2) {
            row["UnlockBonusType"] = {2, 1};
            row["UnlockBonusAmount"] = {400, 20};
        }
    StartLobby();
    // Balances are compared with these starting amounts, so the test does not depend on what a new
    // player owns.
    const int coins = Wallet().Coin(), diamonds = Wallet().Diamond();
    auto* window = Open(2);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->BonusCount(), 2);
    EXPECT_TRUE(Shown(*window, "NewRestaurant/BonusLayout/Bonus"));
    EXPECT_EQ(Text(*window, "NewRestaurant/BonusLayout/Bonus/1/Number"), "400");
    EXPECT_EQ(Text(*window, "NewRestaurant/BonusLayout/Bonus/2/Number"), "20");
    EXPECT_FALSE(Restaurant(2).GetRestaurantOpenAnimationPlayed());

    // The second tap lands on a window already claimed. A second grant would show as coins + 800
    // below.
    TapAt(*window, kClaim);
    TapAt(*window, kClaim);
    EXPECT_EQ(Wallet().Coin(), coins + 400);
    EXPECT_EQ(Wallet().Diamond(), diamonds + 20);
    EXPECT_TRUE(Restaurant(2).GetRestaurantOpenAnimationPlayed());
    ASSERT_TRUE(WaitClosed<NewRestaurantWindow>());
    auto* claim = Window<ClaimRewardWindow>();
    ASSERT_NE(claim, nullptr) << "the granted bonus is shown";
    EXPECT_EQ(Funnel(),
              (std::vector<std::string>{"FTE_EVENT_COMPLETE_MAP1_POP", "FTE_EVENT_COMPLETE_MAP1_TAP_OK"}));
    EXPECT_EQ(Tracked("GameEvent").back(), "GameEvent GAME_EVENT_UNLOCK_MAP_CLOSE 2");
}

TEST_F(NewRestaurantWindowTest, ARestaurantWithoutBonusOnlyMarksTheOpeningAndRecordsNoFunnelStep) {
    auto& maps = Table("Config/WorldConfig/world")["MapInWorld"];
    for (auto& row : maps)
        if (row["MapId"] == 3) {
            // An explicit empty array is needed, because assigning empty braces would store a JSON
            // null.
            row["UnlockBonusType"] = nlohmann::json::array();
            row["UnlockBonusAmount"] = nlohmann::json::array();
        }
    StartLobby();
    const int coins = Wallet().Coin();
    auto* window = Open(3);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->BonusCount(), 0);
    EXPECT_FALSE(Shown(*window, "NewRestaurant/BonusLayout/Bonus"));
    TapAt(*window, kShare);
    EXPECT_NE(Window<NewRestaurantWindow>(), nullptr) << "sharing keeps the window open";
    TapAt(*window, kClaim);
    ASSERT_TRUE(WaitClosed<NewRestaurantWindow>());
    EXPECT_EQ(Wallet().Coin(), coins);
    EXPECT_EQ(Window<ClaimRewardWindow>(), nullptr);
    EXPECT_TRUE(Restaurant(3).GetRestaurantOpenAnimationPlayed());
    EXPECT_TRUE(Funnel().empty());
    EXPECT_EQ(Tracked("GameEvent").back(), "GameEvent GAME_EVENT_UNLOCK_MAP_CLOSE 3");
}

TEST_F(NewRestaurantWindowTest, ClosingOtherwiseGrantsNothingAndLeavesTheOpeningToReplay) {
    StartLobby();
    const int coins = Wallet().Coin();
    auto* window = Open(2);
    ASSERT_NE(window, nullptr);
    // Closing without the claim button must leave the flag unset, so the opening can be shown
    // again.
    window->Close();
    ASSERT_TRUE(WaitClosed<NewRestaurantWindow>());
    EXPECT_EQ(Wallet().Coin(), coins);
    EXPECT_FALSE(Restaurant(2).GetRestaurantOpenAnimationPlayed());
}

}  // namespace
}  // namespace game::testing
