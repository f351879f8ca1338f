#pragma once
// The candy maker over the shipped tables, with its level and price tables replaced by the rows a
// test gives, on the fixture's settable clock.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "engine/file_system.h"
#include "game/lobby/hourly_bonus_manager.h"
#include "game/model/currency_types.h"
#include "game/model/zarn_currency_manager.h"
#include "game/model/zarn_level.h"
#include "game/model/zarn_restaurant.h"
#include "game/model/zarn_round.h"
#include "game/model/zarn_sublevel.h"
#include "game/testing/zarn_manager_fixture.h"

namespace game::testing {

class HourlyBonusTest : public ZarnManagerTest {
protected:
    // Three maker levels: batches of 3, 4 and 5 candies, waits of 1, 2 and 600 hours.
    static nlohmann::json DefaultLevels() {
        return nlohmann::json::parse(R"([
            {"Id": 1, "CostDiamond": 0, "ProduceCount": 3, "RefreshInterval": 1, "SmallMagicFoodMaxCount": 6},
            {"Id": 2, "CostDiamond": 20, "ProduceCount": 4, "RefreshInterval": 2, "SmallMagicFoodMaxCount": 8},
            {"Id": 3, "CostDiamond": 30, "ProduceCount": 5, "RefreshInterval": 600, "SmallMagicFoodMaxCount": 10}])");
    }
    static nlohmann::json DefaultBands() {
        return nlohmann::json::parse(R"([
            {"Id": 1, "TimeMin": "0", "TimeMax": "1", "Price": "1", "PriceArgu": "0"},
            {"Id": 2, "TimeMin": "1", "TimeMax": "10", "Price": "5", "PriceArgu": "2"},
            {"Id": 3, "TimeMin": "10", "TimeMax": "120", "Price": "20", "PriceArgu": "0.5"}])");
    }

    void StartMaker(const nlohmann::json& levels = DefaultLevels(),
                    const nlohmann::json& bands = DefaultBands()) {
        auto game = nlohmann::json::parse(
            *engine::files::ReadAllText(std::string(QB_DATA_DIR) + "/Config/Common/game.json"));
        game["Hourlybonus"] = levels;
        game["Hourlybonusprice"] = bands;
        overrides["Config/Common/game"] = game.dump();
        StartZarn();
        // A new save keeps even the first round closed; these tests win its levels.
        zarn->UnlockRound(*zarn->GetRestaurant(1)->RoundList().front(), /*force=*/true);
        maker = &root.AddComponent<HourlyBonusManager>();
        engine.StartTask(*maker, maker->Init(framework->SubsystemContainer(), {}));
        ASSERT_TRUE(RunUntil([&] { return maker->IsEnabled(); }));
        drive(*maker);
    }

    int Candies() { return Wallet().GetBoostCount(BoostType::SmallFood); }
    std::int64_t Now() const { return static_cast<std::int64_t>(clock.UtcNowMs()); }
    void Diamonds(int count) {
        Wallet().SetDiamond(count, vexa::ItemChangeParam(vexa::ItemReason::REASON_DEBUG));
    }
    // Wins every sublevel up to and including `last_level_id` of world 1's first restaurant.
    void WinUpTo(int last_level_id) {
        for (ZarnLevel* level : zarn->GetRestaurant(1)->LevelList())
            for (ZarnSublevel* sublevel : level->SublevelList()) {
                if (sublevel->ID() > last_level_id) return;
                if (sublevel->State() != SublevelState::Completed) zarn->FinishLevel(*level);
            }
    }

    HourlyBonusManager* maker = nullptr;
};

}  // namespace game::testing
