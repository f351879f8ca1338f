#pragma once
// A level played headless on the shipped tables with the level's real windows over it: the HUD,
// the target window and the result windows opened from the shipped templates on a UI with its nine
// layers, driven by taps at the buttons' screen points through the engine's input. The kitchen and
// the guests are the level fixture's fakes; the services the windows call are scriptable.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/animator.h"
#include "engine/canvas.h"
#include "engine/object_template.h"
#include "engine/rect_transform.h"
#include "engine/resource.h"
#include "engine/ui_button.h"
#include "engine/ui_components.h"
#include "engine/ui_image.h"
#include "engine/ui_input.h"
#include "engine/ui_text.h"
#include "framework/audio/audio_manager.h"
#include "framework/gamedata/game_data_layout.h"
#include "framework/localize/localize_text_label.h"
#include "framework/localize/translator.h"
#include "framework/services/object_pool_manager.h"
#include "framework/ui/ui_manager.h"
#include "game/model/services/activity_services.h"
#include "game/model/services/game_random.h"
#include "game/model/services/monetisation_services.h"
#include "game/model/services/progression_windows.h"
#include "game/model/services/win_streak_services.h"
#include "game/restaurant/level_failed_ui.h"
#include "game/restaurant/level_retry_ui.h"
#include "game/restaurant/level_window_components.h"
#include "game/restaurant/restaurant_controller_ui.h"
#include "game/restaurant/restaurant_level_windows.h"
#include "game/restaurant/start_game_target_ui.h"
#include "game/restaurant/tests/level_fixture.h"
#include "game/rewards/reward_components.h"
#include "game/testing/service_fakes.h"
#include "game/testing/ui_test_helpers.h"
#include "game/view/view_components.h"

namespace game::testing {

class FakeMembership : public MembershipService {
public:
    bool subscribed = false, unlocked = false;
    int free_revives = 0, used = 0;
    bool IsSubscribed() override { return subscribed; }
    bool IsMembershipUnlocked() override { return unlocked; }
    int GetFreeReviveCountToday() override { return free_revives; }
    bool FreeRevive() override {
        if (free_revives <= 0) return false;
        --free_revives;
        ++used;
        return true;
    }
};

// The draws the windows make, in order, on the game's sequence or beside it; each answers `next`
// (clamped into its range).
class ScriptedRandom : public GameRandom {
public:
    using GameRandom::Range;
    std::vector<int> next;
    std::vector<std::pair<int, int>> asked;
    int Range(int min, int max_exclusive) override {
        asked.emplace_back(min, max_exclusive);
        if (next.empty()) return min;
        const int value = next.front();
        next.erase(next.begin());
        return std::clamp(value, min, max_exclusive - 1);
    }
    // The draws of their own sequence come from the same script.
    int SideRange(std::uint64_t, int min, int max_exclusive) override { return Range(min, max_exclusive); }
};

// The playfield's flights to the HUD, recorded as "<kind> <image or template>" and landed at once
// (each coin of a coin flight lands: `coins` per flight), or held until the test lands them.
class FlightKitchen : public FakeKitchen {
public:
    std::vector<std::string> flights;
    int coins = 2;
    bool hold = false;
    std::vector<std::function<void()>> held;
    void FlyCoin(Customer*, std::function<void()> on_arrived) override {
        flights.push_back("coin");
        for (int i = 0; i < coins; ++i) land(on_arrived);
    }
    void FlyDish(Customer*, std::function<void()> on_arrived) override {
        flights.push_back("dish");
        land(on_arrived);
    }
    void FlyLike(Customer*, std::function<void()> on_arrived) override {
        flights.push_back("like");
        land(on_arrived);
    }
    void FlyActivity(Customer*, const std::string& path, engine::Vector3,
                     std::function<void()> on_arrived) override {
        flights.push_back("activity " + path);
        land(on_arrived);
    }
    void FlyTarget(const std::string& image, engine::RectTransform* target,
                   std::function<void()> on_arrived) override {
        flights.push_back("target " + image);
        if (target) target->GetObject().SetActive(false);
        land([target_ref = engine::Ref<engine::RectTransform>(target), on_arrived] {
            if (engine::RectTransform* t = target_ref.Get()) t->GetObject().SetActive(true);
            if (on_arrived) on_arrived();
        });
    }

private:
    void land(const std::function<void()>& on_arrived) {
        if (!on_arrived) return;
        if (hold)
            held.push_back(on_arrived);
        else
            on_arrived();
    }
};

// The locked-feature notices asked for, by level.
class ScriptedLevelNotice : public LevelNoticeWindow {
public:
    std::vector<int> opened;
    bool Open(int level_id) override {
        opened.push_back(level_id);
        return true;
    }
};

// The streak warnings, keeping what each was told to do on either answer.
class KeptStreaks : public FakeStreaks {
public:
    std::function<void()> exit, stay;
    bool OpenMagicHatWarning(std::function<void()> on_exit, std::function<void()> on_continue) override {
        exit = std::move(on_exit);
        stay = std::move(on_continue);
        return FakeStreaks::OpenMagicHatWarning(nullptr, nullptr);
    }
    bool OpenPuppyHouseWarning(std::function<void()> on_exit, std::function<void()> on_continue) override {
        exit = std::move(on_exit);
        stay = std::move(on_continue);
        return FakeStreaks::OpenPuppyHouseWarning(nullptr, nullptr);
    }
    std::vector<std::vector<BoostType>> magic_asked;
    std::vector<int> magic;
    std::vector<int> GetActivateBoostList(const std::vector<BoostType>& activated,
                                          const ZarnLevel*) override {
        magic_asked.push_back(activated);
        return magic;
    }
};

// The level's windows without the playfield's host window: these tests fly and serve through
// FlightKitchen, so the kitchen's own view stays out of them.
class WindowsWithoutPlayfield : public RestaurantLevelWindows {
public:
    bool OpenPlayfield(RestaurantScene&) override { return false; }
};

class LevelWindowTest : public GameUiTest<LevelTest> {
protected:
    LevelWindowTest() {
        RegisterViewComponents();
        RegisterRewardComponents();
        RegisterLevelWindowComponents();
        installs.push_back(services.Install<LevelWindows>(level_windows));
        flight_kitchen.trail = &trail;
        installs.push_back(services.Install<RestaurantPlayfield>(flight_kitchen));
        installs.push_back(services.Install<AdsService>(ads));
        installs.push_back(services.Install<MembershipService>(membership));
        installs.push_back(services.Install<StoreService>(store));
        installs.push_back(services.Install<GameRandom>(random));
        installs.push_back(services.Install<WinStreakService>(kept_streaks));
    }

    void SetUp() override {
        LevelTest::SetUp();
        ConnectGameUi();
    }

    // Unlocks a boost for the player (as a purchase of it would) and leaves `count` of it.
    void UnlockBoost(BoostType boost, int count = 0) {
        Wallet().AddBoostCount(boost, vexa::ItemChangeParam(vexa::ItemReason::REASON_IAP), 1);
        Wallet().SetBoostCount(boost, vexa::ItemChangeParam(vexa::ItemReason::REASON_DEBUG), count);
    }

    // Starts the level and waits until its target window is up.
    StartGameTargetUI* StartWithWindows(int level_id) {
        StartLevel(Param(level_id));
        return WaitOpen<StartGameTargetUI>();
    }
    // Lets the target window's appear clip end and taps it away; play starts.
    void TapTargetAway() {
        StartGameTargetUI* target = WaitOpen<StartGameTargetUI>();
        ASSERT_NE(target, nullptr);
        ASSERT_TRUE(RunUntil([&] { return target->CloseEnabled(); }, 600, kFrame));
        TapAt(*target, "");
        ASSERT_TRUE(RunUntil([&] { return !Window<StartGameTargetUI>(); }, 600, kFrame));
        ASSERT_FALSE(scene->InPause());
    }

    // Once the failed window gives the touches back, its Retry; the retry window that opens.
    LevelRetryUI* Retry(const LevelFailedUI& failed) {
        RunFrames(100, kFrame);
        TapAt(failed, "LevelFailedUI/Button/RetryButton");
        return WaitOpen<LevelRetryUI>();
    }

    WindowsWithoutPlayfield level_windows;
    FlightKitchen flight_kitchen;
    KeptStreaks kept_streaks;
    FakeAds ads;
    FakeMembership membership;
    FakeStore store;
    ScriptedRandom random;
};

}  // namespace game::testing
