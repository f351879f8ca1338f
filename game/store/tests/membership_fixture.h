#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "framework/gamedata/common_storage.h"
#include "framework/gamedata/cook_storage.h"
#include "framework/subsystem_container.h"
#include "game/model/zarn_currency_manager.h"
#include "game/store/membership_mgr.h"
#include "game/store/membership_windows.h"
#include "game/store/tests/store_fixture.h"
#include "platform/clock.h"

namespace game::testing {

// The membership as the start-up runs it, after the store, against the local game server: the weekly
// membership bought from the desktop store (a purchase the server verifies, with its receipt's end),
// the clock set to noon UTC of a known day.
class MembershipTest : public StoreTest {
public:
    static constexpr int kWeeklyId = 8;
    static constexpr std::uint64_t kDayMs = 86'400'000;
    static constexpr const char* kRead = "/api/game/subscription/read";
    static constexpr const char* kClaim = "/api/game/subscription/claim";

    void SetUp() override {
        StoreTest::SetUp();
        clock.Set(At(2026, 3, 10, 12));
        store_settings.listing[StoreManager::WeeklyMemberShipProductId.data()] = {"$4.99", "4.99", "USD",
                                                                                  "Chef Club", "Membership"};
        MakeDesktopStore();
    }
    void TearDown() override {
        StopMembership();
        StoreTest::TearDown();
    }

    static std::uint64_t At(int year, int month, int day, int hour, int minute = 0) {
        return static_cast<std::uint64_t>(platform::UnixMsFromCivil({year, month, day, hour, minute, 0, 0}));
    }

    // The store, then the membership subsystem in its row after it.
    MembershipMgr& StartMembership() {
        if (!store) StartStore();
        vexa::SubsystemContainer* container = framework->SubsystemContainer();
        engine.StartTask(*container, container->RegisterSubsystem<MembershipMgr>());
        EXPECT_TRUE(RunUntil([&] { return Started<MembershipMgr>(); }));
        membership = container->Subsystem<MembershipMgr>();
        return *membership;
    }
    void StopMembership() {
        if (!membership) return;
        vexa::SubsystemContainer* container = framework->SubsystemContainer();
        engine.StartTask(*container, container->DeregisterSubsystem<MembershipMgr>());
        EXPECT_TRUE(RunUntil([&] { return container->Subsystem<MembershipMgr>() == nullptr; }, 10));
        membership = nullptr;
    }
    // The next run of the game: the store and the membership started again over the same save.
    void Restart() {
        StopMembership();
        RestartStore();
        StartMembership();
    }
    // The weekly membership bought and verified.
    void Subscribe() {
        ASSERT_TRUE(Buy(kWeeklyId));
        ASSERT_TRUE(store->IsMembershipSubscribed());
    }

    // The day's reward asked for as the lobby asks: true when the exchange started; `finished` counts
    // its ends. A reward window that opens is claimed as the player claims it.
    bool Claim() {
        const bool started = membership->RequestClaimDailyMembershipReward([this] { ++finished; });
        Finish();
        if (MembershipRewardWindow* reward = Window<MembershipRewardWindow>()) {
            RunFrames(30);
            Tap(PathOf(*reward->GetObject().Find("MembershipReward/ClaimButton")));
            RunUntil([&] { return Window<MembershipRewardWindow>() == nullptr; }, 300);
        }
        return started;
    }
    bool ClaimedOn(const std::string& date) {
        bool claimed = false;
        Common().MembershipClaimHistory().TryGetValue(date, claimed);
        return claimed;
    }
    std::string Today() const { return MembershipMgr::LocalDate(clock.UtcNowMs()); }
    // Whether the server holds a claim of the player's day that holds `utc_ms` in zone `hours`.
    bool ServerClaimed(std::uint64_t utc_ms, std::int64_t hours = 0) {
        const std::uint64_t day =
            static_cast<std::uint64_t>(static_cast<std::int64_t>(utc_ms / 1000) + hours * 3600) / 86'400;
        return server->Store().FindMembershipClaim(Common().PlayerID(), day).has_value();
    }
    void SetMaxLevel(int level) { Cook().SetMaxLevel(level); }
    const vexa::GlobalConfig& Global() { return zarn->GameConfigGroup()->GlobalConfigList->front(); }

    MembershipMgr* membership = nullptr;
    int finished = 0;
};

}  // namespace game::testing
