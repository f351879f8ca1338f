#pragma once
// The ad rules as the start-up runs them: the framework with its window manager over the shipped
// templates, the progression over the shipped tables (the ads table replaced by the test's rows), the
// A/B groups, and the rules registered in the subsystem container, which register their bridge to
// the desktop ads SDK. The SDK's ad units come from a data asset the fixture writes; the clock is the
// fixture's own.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/file_system.h"
#include "engine/resources.h"
#include "engine/testing/temp_folder.h"
#include "framework/gamedata/popup_data_storage.h"
#include "framework/subsystem_container.h"
#include "game/account/ab_test_manager.h"
#include "game/model/services/game_random.h"
#include "game/model/services/monetisation_services.h"
#include "game/model/zarn_level.h"
#include "game/model/zarn_restaurant.h"
#include "game/model/zarn_round.h"
#include "game/model/zarn_sublevel.h"
#include "game/rewards/reward_components.h"
#include "game/store/ads/ads_manager.h"
#include "game/store/ads/logic_ads_manager.h"
#include "game/testing/service_fakes.h"
#include "game/testing/ui_test_helpers.h"
#include "game/testing/zarn_manager_fixture.h"
#include "game/view/view_components.h"
#include "platform/desktop_ads_sdk.h"

namespace game::testing {

// The store as the rules ask it: whether ads were bought away.
class RemoveAdsStore : public StoreService {
public:
    bool RemoveAds = false;
    bool IsRemoveAds() override { return RemoveAds; }
};

// Draws that the test sets, one by one; the range's start once they are used up.
class ScriptedRandom : public GameRandom {
public:
    std::vector<int> draws;
    std::vector<std::pair<int, int>> asked;  // every range asked for
    int Range(int min, int max_exclusive) override {
        asked.emplace_back(min, max_exclusive);
        if (draws.empty()) return min;
        const int value = draws.front();
        draws.erase(draws.begin());
        return value;
    }
};

// Public, so that the cases of a table can set the fixture up.
class AdsTest : public GameUiTest<ZarnManagerTest> {
public:
    static constexpr const char* kUnits = R"({"SDKKey": "test-sdk-key", "ConfigItemList": [
        {"AdsPlatform": 1, "AdsType": 2, "Key": "rv-1"},
        {"AdsPlatform": 1, "AdsType": 2, "Key": "rv-2"},
        {"AdsPlatform": 1, "AdsType": 1, "Key": "is-1"},
        {"AdsPlatform": 2, "AdsType": 2, "Key": "ios-rv"},
        {"AdsPlatform": 1, "AdsType": 3, "Key": "banner"}]})";
    // GameWin: 30 s apart, twice a day; MainScene: after 1012; the reward box and the diamond gift
    // with three prizes weighted 1, 1, 1; DailyBonus never. BackToLobby: 120 s apart, twice a day, any
    // level; LevelCompleted after 1012 and 1013 only; LevelFailed: after 1012.
    static constexpr const char* kTable = R"({
        "RewardVideo": [
            {"Id": 1, "Placement": "GameWin", "GroupId": "A", "UnlockLevel": 1011, "Interval": 30, "MaxCount": 2},
            {"Id": 2, "Placement": "MainScene", "GroupId": "B", "UnlockLevel": 1012, "Interval": 0, "MaxCount": 5},
            {"Id": 3, "Placement": "RewardBoxFromLevel", "GroupId": "A", "UnlockLevel": 1011, "Interval": 0,
             "MaxCount": 10, "RewardList": [2, 1, 3], "RewardCountList": [100, 5, 1], "RewardWeightList": [1, 1, 1]},
            {"Id": 4, "Placement": "CloseStore", "GroupId": "A", "UnlockLevel": 1011, "Interval": 0,
             "MaxCount": 10, "RewardList": [1, 1, 1], "RewardCountList": [5, 10, 20], "RewardWeightList": [1, 1, 1]},
            {"Id": 5, "Placement": "DailyBonus", "GroupId": "A", "UnlockLevel": 1011, "Interval": 0, "MaxCount": 0},
            {"Id": 6, "Placement": "GameWin", "GroupId": "second row, never read", "UnlockLevel": 1011,
             "Interval": 0, "MaxCount": 99}],
        "Interstitial": [
            {"Id": 1, "Placement": "BackToLobby", "GroupId": "I", "UnlockLevel": 1011, "Interval": 120, "MaxCount": 2,
             "TriggerLevelList": []},
            {"Id": 2, "Placement": "LevelCompleted", "GroupId": "I", "UnlockLevel": 1011, "Interval": 0,
             "MaxCount": 9, "TriggerLevelList": [1012, 1013]},
            {"Id": 3, "Placement": "LevelFailed", "GroupId": "I", "UnlockLevel": 1012, "Interval": 0, "MaxCount": 9}],
        "GroupRules": [], "RewardVideoGroups": [], "InterstitialGroups": []})";

    AdsTest() {
        RegisterViewComponents();
        RegisterRewardComponents();
        installs.push_back(services.Install<StoreService>(store));
        installs.push_back(services.Install<MembershipService>(membership));
    }
    ~AdsTest() override { engine::Resources::SetRoot(""); }

    void SetUp() override {
        ZarnManagerTest::SetUp();
        ConnectGameUi();
        overrides["Config/Common/ads"] = kTable;
        WriteUnits(kUnits);
    }
    void TearDown() override { StopAds(); }

    void WriteUnits(const std::string& json) {
        ASSERT_TRUE(engine::files::CreateDirectories((resources.Path() / "ProjectConfiguration").string()));
        ASSERT_TRUE(engine::files::WriteAllText(
            (resources.Path() / "ProjectConfiguration/AdsPluginConfiguration.asset").string(), json));
        engine::Resources::SetRoot(resources.Path().string());
    }

    // The progression (with sublevel 1011 won) and the A/B groups, then the ad rules, which register
    // their bridge; then frames until the SDK has initialised and every unit has loaded.
    LogicAdsManager& StartAds() {
        if (!zarn) {
            StartZarn();
            zarn->UnlockRound(*zarn->GetRestaurant(1)->RoundList().front(), /*force=*/true);
            WinUpTo(1011);
            vexa::SubsystemContainer* container = framework->SubsystemContainer();
            engine.StartTask(*container, container->RegisterSubsystem<ABTestManager>());
            EXPECT_TRUE(RunUntil([&] { return Started<ABTestManager>(); }));
        }
        sdk_scope = std::make_unique<platform::ScopedAdsSdk>(Sdk());
        vexa::SubsystemContainer* container = framework->SubsystemContainer();
        engine.StartTask(*container, container->RegisterSubsystem<LogicAdsManager>());
        EXPECT_TRUE(RunUntil([&] { return Started<LogicAdsManager>(); }));
        ads = container->Subsystem<LogicAdsManager>();
        bridge = container->Subsystem<AdsManager>();
        EXPECT_NE(bridge, nullptr);
        Frames(3);
        return *ads;
    }
    // Both subsystems cleaned up, as at the end of a run.
    void StopAds() {
        if (!ads) return;
        vexa::SubsystemContainer* container = framework->SubsystemContainer();
        engine.StartTask(*container, container->DeregisterSubsystem<LogicAdsManager>());
        engine.StartTask(*container, container->DeregisterSubsystem<AdsManager>());
        EXPECT_TRUE(RunUntil(
            [&] { return !container->Subsystem<LogicAdsManager>() && !container->Subsystem<AdsManager>(); },
            10));
        ads = nullptr;
        bridge = nullptr;
        sdk_scope.reset();
    }
    // The next run of the game: the save as it was written read back, a new SDK, the rules started anew.
    void Restart() {
        StopAds();
        const std::string saved = storage->SerializeStorage();
        ASSERT_TRUE(storage->ReplaceStorage(saved));
        sdk = std::make_unique<platform::DesktopAdsSdk>();
        StartAds();
    }

    template <class T>
    bool Started() {
        T* subsystem = framework->SubsystemContainer()->Subsystem<T>();
        return subsystem && subsystem->IsEnabled();
    }
    void Frames(int n, float dt = kFrame) { RunFrames(n, dt); }
    std::uint64_t Now() const { return clock.UtcNowMs(); }
    // Runs frames for `seconds` of game time, the clock moving with them.
    void Pass(float seconds, float dt = 0.5f) {
        for (float t = 0.f; t < seconds - 1e-4f; t += dt) {
            clock.Advance(static_cast<std::uint64_t>(dt * 1000.f));
            RunFrames(1, dt);
        }
    }
    // Wins every sublevel of the first restaurant up to and including `last_level_id`.
    void WinUpTo(int last_level_id) {
        for (ZarnLevel* level : zarn->GetRestaurant(1)->LevelList())
            for (ZarnSublevel* sublevel : level->SublevelList()) {
                if (sublevel->ID() > last_level_id) return;
                if (sublevel->State() != SublevelState::Completed) zarn->FinishLevel(*level);
            }
    }

    std::shared_ptr<vexa::PopupDataStorage> Counter(const std::string& key) {
        return Common().CommonPopupDataDict().EnsureGetValue(key);
    }
    // "<kind> <placement> <group>" of every revenue event so far.
    std::vector<std::string> Revenue() const {
        std::vector<std::string> out;
        for (const auto& event : analytics.Events()) {
            if (event.name != "RevenueEvent") continue;
            std::string line;
            for (const char* key : {"event_name", "Placement", "GroupID"})
                if (const auto* value = event.properties.Get<std::string>(key))
                    line += (line.empty() ? "" : " ") + *value;
            out.push_back(line);
        }
        return out;
    }
    // The names of the attribution events so far.
    std::vector<std::string> Attribution() const {
        std::vector<std::string> out;
        for (const auto& event : analytics.Events())
            if (event.name.starts_with("attribution_")) out.push_back(event.name.substr(12));
        return out;
    }
    bool Logged(const std::string& line) const {
        for (const auto& kept : log.Lines())
            if (kept.text.find(line) != std::string::npos) return true;
        return false;
    }

    platform::DesktopAdsSdk& Sdk() { return *sdk; }

    engine::testing::TempFolder resources;
    std::unique_ptr<platform::DesktopAdsSdk> sdk = std::make_unique<platform::DesktopAdsSdk>();
    std::unique_ptr<platform::ScopedAdsSdk> sdk_scope;
    RemoveAdsStore store;
    ScriptedMembership membership;
    std::vector<vexa::ServiceRegistry::Installation> installs;
    LogicAdsManager* ads = nullptr;
    AdsManager* bridge = nullptr;
};

}  // namespace game::testing
