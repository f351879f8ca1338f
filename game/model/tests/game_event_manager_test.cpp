/*
 * Checks the event hub by starting it on a headless engine and raising its events by hand.
 * StartHub adds the component and runs its start-up task over one frame; the tests then connect
 * listeners to the hub, emit, and compare what was heard.
 */
#include "game/model/game_event_manager.h"

#include <gtest/gtest.h>

#include "framework/testing/headless_test.h"
#include "platform/format.h"

namespace game {
namespace {

using vexa::testing::HeadlessTest;

class GameEventManagerTest : public HeadlessTest {
protected:
    GameEventManager& StartHub() {
        vexa::Logger::SetLevel(vexa::Logger::LogLevel::Error);  // the start line does not depend on it
        auto& hub = root.AddComponent<GameEventManager>();
        engine.StartTask(hub, hub.Init(nullptr, {}));
        EXPECT_FALSE(hub.IsEnabled());  // it waits one frame before it finishes
        RunFrames(1);
        EXPECT_TRUE(hub.IsEnabled());
        return hub;
    }
};

TEST_F(GameEventManagerTest, StartsWithItsLineAndOneFrame) {
    StartHub();
    EXPECT_TRUE(log.Contains("abtest: init GameEventManager"));
}

TEST_F(GameEventManagerTest, ListenersHearRaisesInSubscriptionOrderUntilTheyLeave) {
    GameEventManager& hub = StartHub();
    std::vector<std::string> heard;
    const auto first = hub.OnCurrencyChanged.Connect([&](CurrencyType type, int now, int change) {
        heard.push_back(platform::Format("first {0} {1} {2}", type, now, change));
    });
    // The handle is dropped here, yet the listener stays connected: it still hears the raise after
    // the first one has left.
    hub.OnCurrencyChanged.Connect([&](CurrencyType type, int now, int change) {
        heard.push_back(platform::Format("second {0} {1} {2}", type, now, change));
    });
    hub.OnCurrencyChanged.Emit(CurrencyType::Diamond, 120, 20);
    // Leaving needs the handle that Connect gave. From here one listener is left, so `heard` ends
    // with three entries, not four.
    hub.OnCurrencyChanged.Disconnect(first);
    hub.OnCurrencyChanged.Emit(CurrencyType::Coin, 5, -1);
    EXPECT_EQ(heard, (std::vector<std::string>{"first Diamond 120 20", "second Diamond 120 20",
                                               "second Coin 5 -1"}));

    std::map<std::string, int> dishes;
    hub.OnCompletedFood.Connect([&](const std::map<std::string, int>& served) { dishes = served; });
    hub.OnCompletedFood.Emit({{"Burger", 3}, {"Cola", 1}});
    EXPECT_EQ(dishes.at("Burger"), 3);
}

}  // namespace
}  // namespace game
