#include "game/game_subsystems.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "framework/analytics/bi_manager.h"
#include "framework/subsystem_container.h"
#include "framework/testing/game_storage_test.h"
#include "game/agreement/agreement_manager.h"
#include "game/events/restaurant_modes/event_restaurant_manager.h"
#include "game/liveops/inner_activity_manager.h"
#include "game/model/game_event_manager.h"
#include "game/model/services/agreement_services.h"
#include "game/model/services/live_ops_services.h"
#include "game/model/zarn_manager.h"
#include "game/store/ads/ads_manager.h"
#include "game/store/ads/logic_ads_manager.h"
#include "game/store/store_manager.h"

namespace game {
namespace {

TEST(GameSubsystemRows, TheRowsKeepTheFixedOrder) {
    const auto rows = GameSubsystemRows();
    ASSERT_FALSE(rows.empty());
    std::set<std::string_view> names;
    int previous = 0;
    for (const GameSubsystemRow& row : rows) {
        SCOPED_TRACE(std::string(row.Name));
        EXPECT_GT(row.Row, previous) << "rows are listed in their order, each once";
        EXPECT_NE(row.Register, nullptr);
        EXPECT_TRUE(names.insert(row.Name).second) << "a subsystem has one row";
        previous = row.Row;
    }
    // The rows of today's subsystems are fixed: the event hub first, then the API client, the
    // account and the A/B tests, the progression fifth, the store seventh, the ad rules eighth, the
    // consent and pop-ups ninth, the live-ops engine at its row 22.
    struct Fixed {
        int row;
        std::string_view name;
    };
    for (const Fixed& fixed :
         {Fixed{1, "GameEventManager"}, Fixed{2, "APIManager"}, Fixed{3, "AccountManager"},
          Fixed{4, "ABTestManager"}, Fixed{5, "ZarnManager"}, Fixed{6, "ResourceUpdateManager"},
          Fixed{7, "StoreManager"}, Fixed{8, "LogicAdsManager"}, Fixed{9, "AgreementManager"},
          Fixed{13, "HourlyBonusManager"}, Fixed{19, "SpecialRestaurantManager"},
          Fixed{20, "FestivalRestaurantManager"}, Fixed{21, "ChristmasRestaurantManager"},
          Fixed{22, "InnerActivityManager"}}) {
        SCOPED_TRACE(std::string(fixed.name));
        bool found = false;
        for (const GameSubsystemRow& row : rows)
            if (row.Name == fixed.name) {
                found = true;
                EXPECT_EQ(row.Row, fixed.row);
            }
        EXPECT_TRUE(found);
    }
}

class RegisterGameSubsystemsTest : public vexa::testing::GameStorageTest {
protected:
    void SetUp() override { StartFramework(); }
};

TEST_F(RegisterGameSubsystemsTest, EachRowStartsBeforeTheNextIsMadeAndItsSubsystemIsInstalled) {
    vexa::SubsystemContainer* container = framework->SubsystemContainer();
    ASSERT_NE(container, nullptr);
    bool finished = false;
    engine.StartTask(*container, [](vexa::SubsystemContainer* c, bool* done) -> engine::Task {
        co_await RegisterGameSubsystems(c, GameSubsystemRows());
        *done = true;
    }(container, &finished));
    bool hub_started_before_progression = true;
    for (int frame = 0; frame < 200 && !finished; ++frame) {
        RunFrames(1);
        if (container->Subsystem<ZarnManager>()) {
            const GameEventManager* hub = container->Subsystem<GameEventManager>();
            hub_started_before_progression &= hub && hub->IsEnabled();
        }
    }
    ASSERT_TRUE(finished);
    EXPECT_TRUE(hub_started_before_progression);
    // Two more than the rows: the account registers the analytics buffer and the ad rules their
    // bridge to the ads SDK themselves.
    EXPECT_EQ(container->SubmoduleCount(), static_cast<int>(GameSubsystemRows().size()) + 2);
    EXPECT_NE(container->Subsystem<vexa::BIManager>(), nullptr);
    EXPECT_NE(container->Subsystem<AdsManager>(), nullptr);
    // Each started subsystem is what the registry answers for its class.
    EXPECT_EQ(services.Find<GameEventManager>(), container->Subsystem<GameEventManager>());
    EXPECT_EQ(services.Find<ZarnManager>(), container->Subsystem<ZarnManager>());
    EXPECT_NE(services.Find<ZarnManager>(), nullptr);
    // The pop-up checks and the settings window answer through their interfaces.
    AgreementManager* agreement = container->Subsystem<AgreementManager>();
    ASSERT_NE(agreement, nullptr);
    EXPECT_EQ(services.Find<AgreementService>(), agreement);
    EXPECT_EQ(services.Find<SettingsWindowService>(), agreement);
    EXPECT_EQ(services.Find<InnerActivityManager>(), container->Subsystem<InnerActivityManager>());
    ASSERT_NE(services.Find<InnerActivityManager>(), nullptr);
    EXPECT_EQ(services.Find<InnerActivityManager>()->ActivityList().size(), 22u);
    // The store sells for the whole game.
    ASSERT_NE(container->Subsystem<StoreManager>(), nullptr);
    EXPECT_EQ(&services.Get<StoreService>(), container->Subsystem<StoreManager>());
    // The ad rules answer the features' videos and the lobby's interstitials.
    LogicAdsManager* ads = container->Subsystem<LogicAdsManager>();
    ASSERT_NE(ads, nullptr);
    EXPECT_EQ(&services.Get<AdsService>(), ads);
    EXPECT_EQ(&services.Get<LobbyAds>(), ads);
    // The event modes start before the live-ops engine, which reads them through its gate.
    EXPECT_EQ(services.Find<SpecialRestaurantManager>(), container->Subsystem<SpecialRestaurantManager>());
    EXPECT_NE(services.Find<FestivalRestaurantManager>(), nullptr);
    EXPECT_NE(services.Find<ChristmasRestaurantManager>(), nullptr);
    ASSERT_TRUE(services.IsInstalled<RestaurantModes>());
    services.Find<ChristmasRestaurantManager>()->SetFestivalMode(true);
    EXPECT_TRUE(services.Get<RestaurantModes>().IsChristmasMode());
    EXPECT_FALSE(services.Get<RestaurantModes>().IsFestivalMode());

    // Cleaned up, they leave the registry.
    engine.StartTask(*container, container->DeregisterSubsystem<ZarnManager>());
    EXPECT_TRUE(RunUntil([&] { return services.Find<ZarnManager>() == nullptr; }, 10));
    EXPECT_NE(services.Find<GameEventManager>(), nullptr);
}

TEST_F(RegisterGameSubsystemsTest, WithoutAContainerNothingStartsAndTheFaultIsLogged) {
    bool finished = false;
    engine.StartTask(*framework, [](bool* done) -> engine::Task {
        co_await RegisterGameSubsystems(nullptr, GameSubsystemRows());
        *done = true;
    }(&finished));
    RunFrames(1);
    EXPECT_TRUE(finished);
    EXPECT_TRUE(log.Contains("RegisterGameSubsystems: no subsystem container"));
    EXPECT_EQ(services.Find<ZarnManager>(), nullptr);
}

}  // namespace
}  // namespace game
