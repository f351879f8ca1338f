#pragma once
// The lobby's small windows over the shipped tables and templates, on the level window's fixture
// (window manager, taps at screen points, scriptable store), with the candy maker started.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "game/lobby/hourly_bonus_manager.h"
#include "game/lobby/tests/level_choose_fixture.h"
#include "game/model/currency_types.h"

namespace game::testing {

class LobbyWindowsTest : public LevelChooseTest {
protected:
    // Candy maker levels of batches 3 and 4, waits of one and two hours, caps of 6 and 8.
    void StartLobby() {
        Table("Config/Common/game")["Hourlybonus"] = nlohmann::json::parse(R"([
            {"Id": 1, "CostDiamond": 0, "ProduceCount": 3, "RefreshInterval": 1, "SmallMagicFoodMaxCount": 6},
            {"Id": 2, "CostDiamond": 20, "ProduceCount": 4, "RefreshInterval": 2, "SmallMagicFoodMaxCount": 8}])");
        Table("Config/Common/game")["Hourlybonusprice"] = nlohmann::json::parse(R"([
            {"Id": 1, "TimeMin": "0", "TimeMax": "120", "Price": "5", "PriceArgu": "0.1"}])");
        // A second world with one restaurant, whose own bundles are not on the device.
        Table("Config/WorldConfig/world")["AllWorld"].push_back({{"WorldId", 2}, {"WorldName", "w2"}});
        Table("Config/WorldConfig/world")["MapInWorld"].push_back(
            {{"MapId", 4}, {"WorldId", 2}, {"Opened", true}});
        StartGame();
        maker = &root.AddComponent<HourlyBonusManager>();
        engine.StartTask(*maker, maker->Init(framework->SubsystemContainer(), {}));
        ASSERT_TRUE(RunUntil([&] { return maker->IsEnabled(); }));
        drive(*maker);
    }

    template <class T>
    T* OpenWindow() {
        T* window = ui->OpenWindow<T>(vexa::UILayer::Common);
        EXPECT_NE(window, nullptr);
        return window;
    }
    template <class T>
    bool WaitOpened(T* window) {
        return RunUntil([&] { return window && window->State() == vexa::WindowUI::WindowState::Opened; }, 600,
                        kFrame);
    }
    template <class T>
    bool WaitClosed() {
        return RunUntil([&] { return Window<T>() == nullptr; }, 600, kFrame);
    }

    int Candies() { return Wallet().GetBoostCount(BoostType::SmallFood); }
    void Diamonds(int count) {
        Wallet().SetDiamond(count, vexa::ItemChangeParam(vexa::ItemReason::REASON_DEBUG));
    }
    void Candy(int count) {
        const int held = Candies();
        if (count > held)
            Wallet().AddBoostCount(BoostType::SmallFood,
                                   vexa::ItemChangeParam(vexa::ItemReason::REASON_DEBUG), count - held,
                                   GetWay::Free);
        else if (count < held)
            Wallet().CostBoostCount(BoostType::SmallFood,
                                    vexa::ItemChangeParam(vexa::ItemReason::REASON_DEBUG), held - count);
    }

    HourlyBonusManager* maker = nullptr;
};

}  // namespace game::testing
