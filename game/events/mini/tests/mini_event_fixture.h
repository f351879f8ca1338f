#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/file_system.h"
#include "framework/gamedata/common_storage.h"
#include "framework/gamedata/cook_storage.h"
#include "framework/testing/storage_test_fixture.h"
#include "game/events/mini/registration.h"
#include "game/liveops/activity_kind_makers.h"
#include "game/liveops/inner_activity_manager.h"
#include "game/model/services/game_random.h"
#include "game/model/zarn_currency_manager.h"
#include "game/model/zarn_manager.h"
#include "game/rewards/reward_components.h"
#include "game/testing/live_ops_test_base.h"
#include "game/testing/service_fakes.h"
#include "game/testing/ui_test_helpers.h"
#include "platform/clock.h"

namespace game::testing {

// UTC milliseconds of a calendar day at noon, so the local weekday is the calendar's whatever
// offset a test sets within a few hours.
inline std::uint64_t NoonOf(int year, int month, int day) {
    return static_cast<std::uint64_t>(platform::UnixMsFromCivil({year, month, day, 12, 0, 0}));
}
// 2026-01-04 is a Sunday: that day plus `weekday` is the weekday of that number (0 Sunday).
inline std::uint64_t Weekday(int weekday) {
    return NoonOf(2026, 1, 4) + static_cast<std::uint64_t>(weekday) * 86'400'000;
}

// A scripted source of the game's draws: each Range answers the next value of `answers` (kept inside
// the range), and records the ranges asked.
class ScriptedRandom : public GameRandom {
public:
    std::vector<int> answers;
    std::vector<std::pair<int, int>> asked;
    int Range(int min, int max_exclusive) override {
        asked.emplace_back(min, max_exclusive);
        const int value = answers.empty() ? min : answers.front();
        if (!answers.empty()) answers.erase(answers.begin());
        return std::clamp(value, min, std::max(min, max_exclusive - 1));
    }
    using GameRandom::Range;
};

// The game's start as far as the mini events reach: the framework with the game's save layout over
// the shipped tables (any activity table replaceable) and templates, the hub, the progression, the
// restaurant modes as a test sets them, a store a test reports purchases through, and the live-ops
// engine with the mini events at their places.
class MiniEventTest : public LiveOpsTestBase<GameUiTest<vexa::testing::StorageTest>> {
protected:
    MiniEventTest() {
        RegisterRewardComponents();
        RegisterMiniEventComponents();
    }
    void SetUp() override {
        modes_installation = services.Install<RestaurantModes>(modes);
        store_installation = services.Install<StoreService>(store);
        random_installation = services.Install<GameRandom>(random);
        clock.Set(Weekday(4));
        StartFramework();
        ConnectGameUi();
    }

    InnerActivityManager& StartGame() {
        if (!configs) StartHubAndProgression();
        ActivityKindMakers makers;
        AddMiniEventKinds(makers);
        return StartActivityManager({makers});
    }
    // A new start of the game over the same save.
    InnerActivityManager& RestartGame() {
        StopActivityManager();
        return StartGame();
    }

    // The shipped activity tables with `table` replaced by `rows` (read when the tables start).
    void SetActivityTable(const std::string& table, nlohmann::json rows) {
        nlohmann::json tables = nlohmann::json::parse(
            overrides.count(kActivities)
                ? overrides[kActivities]
                : engine::files::ReadAllText(std::string(QB_DATA_DIR) + "/" + kActivities + ".json")
                      .value_or("{}"));
        tables[table] = std::move(rows);
        overrides[kActivities] = tables.dump();
    }
    static constexpr const char* kActivities = "Config/Common/inneractivity";

    template <class Kind>
    Kind& Get() {
        return *manager->GetActivity<Kind>();
    }
    ZarnCurrencyManager& Wallet() { return *zarn->Currency(); }
    ZarnSublevel* Sublevel(int id) {
        ZarnSublevel* found = nullptr;
        EXPECT_TRUE(zarn->TryGetSublevel(id, found)) << id;
        return found;
    }
    // The hub's level results, as the level's windows raise them.
    void Win(int sublevel = 1011, int times = 1) {
        for (int i = 0; i < times; ++i) hub->OnCompletedLevel.Emit(Sublevel(sublevel));
    }
    void Lose(int sublevel = 1011) { hub->OnLevelFailed.Emit(Sublevel(sublevel)); }
    // Reports a verified purchase of the product; a new transaction unless `transaction` names one.
    void ReportPurchase(int shop_config_id, std::string transaction = {}) {
        vexa::ShopConfig row;
        row.Id = shop_config_id;
        if (transaction.empty()) transaction = "mini-" + std::to_string(++purchases);
        store.verified.Emit(VerifiedPurchase{row, transaction});
    }
    static int Status(const InnerActivity& kind, int id) {
        const auto* found = kind.GroupStorage ? kind.GroupStorage->ActivityDataDict().Find(id) : nullptr;
        return found && *found ? (*found)->Status() : -1;
    }
    static int StatusOf(InnerActivity::ActivityStatus status) { return static_cast<int>(status); }

    ReportedPurchaseStore store;
    vexa::ServiceRegistry::Installation store_installation;
    ScriptedRandom random;
    vexa::ServiceRegistry::Installation random_installation;
    int purchases = 0;
};

}  // namespace game::testing
