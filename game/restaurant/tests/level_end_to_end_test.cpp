// The first level played whole on the shipped content, by taps at screen points: the real playfield,
// the real guests, the level's rules; only the windows are the fixture's.
#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>

#include "game/model/restaurant_share_data.h"
#include "game/restaurant/order_ui.h"
#include "game/restaurant/tests/kitchen_fixture.h"

namespace game::testing {
namespace {

using State = RestaurantSceneState;

constexpr int kBurger = 104, kCola = 105, kBunPlate = 111;

// A player of the burger diner who looks at the guests' orders and the stations and taps the screen
// where a player would: serves what is ready, puts patties on buns, keeps the grills and buns coming,
// throws burnt patties away (a burnt patty refuses the first tap, so the next one is a double tap).
class DinerTest : public KitchenTest {
protected:
    // Plans one tap for this frame; empty when there is nothing worth tapping.
    std::optional<std::string> NextTap() {
        RestaurantSceneUI& view = *playfield;
        std::map<int, int> wanted;  // food -> entries waiting for it, not yet sent
        auto* guests = view.Services().Find<CustomerManager>();
        if (!guests) return std::nullopt;
        for (const auto& guest : guests->CustomerBornList()) {
            if (guest->State != CustomerState::WaitFinishing || !guest->GetOrderUI() ||
                !guest->GetOrderUI()->InShow())
                continue;
            for (const auto& food : guest->FoodDataList)
                if (!food.IsProvided) ++wanted[food.FoodID];
        }
        std::vector<RestaurantTrayComponent*> plates, drinks;
        for (RestaurantTrayComponent* tray : view.TrayComponentList()) {
            if (!tray->IsUnlock) continue;
            (tray->TrayComponentType == TrayComponentType::ProcessByCook_ToOrder ? drinks : plates)
                .push_back(tray);
        }
        for (RestaurantTrayComponent* tray : drinks)
            if (wanted[kCola] > 0 && tray->CurrentFoodID == kCola && !tray->IsFlying()) return area(*tray);
        int burgers_ready = 0, buns = 0, empty_plates = 0;
        for (RestaurantTrayComponent* tray : plates) {
            if (tray->CurrentFoodID == kBurger) {
                if (wanted[kBurger] > 0) return area(*tray);
                ++burgers_ready;
            }
            if (tray->CurrentFoodID == kBunPlate) ++buns;
            if (tray->CurrentFoodID == 0) ++empty_plates;
        }
        int cooking = 0;
        for (RestaurantCookComponent* grill : view.CookComponentList()) {
            if (!grill->IsUnlock || grill->CookComponentType != CookComponentType::ProcessRawMachine_TrayArea)
                continue;
            if (grill->IsOverCooked) return area(*grill);
            if (grill->IsIdle()) continue;
            ++cooking;
            if (!grill->IsWork() && buns > 0) return area(*grill);
        }
        const int missing = wanted[kBurger] - burgers_ready;
        if (missing > buns && empty_plates > 0) return std::string("dish_bun");
        if (missing > cooking && cooking < buns + empty_plates &&
            view.RegisteredComponent("dish_patty")->CheckEnableTriggerClick())
            return std::string("dish_patty");
        return std::nullopt;
    }

    // Plays until the level settles or `max_seconds` of frames have run; a tap at most every other
    // frame, at the middle of the planned station's tap area.
    State PlayByTaps(float max_seconds) {
        const int frames = static_cast<int>(max_seconds / kFrame);
        for (int i = 0; i < frames && Data().State() == State::Playing; ++i) {
            if (i % 2 == 0)
                if (auto target = NextTap()) {
                    input->Tap(ScreenPointOf(*target));
                    ++taps;
                }
            Step();
        }
        return Data().State();
    }

    std::string area(IRestaurantComponent& station) { return playfield->TapAreaOf(station); }
    int taps = 0;
};

TEST_F(DinerTest, TheFirstLevelIsPlayedByTapsUntilItIsCompleted) {
    StartKitchen(/*real_guests=*/true);
    int coins_paid = -1;
    playfield_windows.on_completed = [&](RestaurantScene& scene) {
        coins_paid = scene.GetRestaurantShareData().RewardCoins();
    };
    PlayKitchen(1011);
    const State end = PlayByTaps(120.f);
    ASSERT_EQ(end, State::Completed) << "after " << taps << " taps: " << Data().CurrentPassValue() << " of "
                                     << Data().PassValue << " coins";
    EXPECT_GE(Data().CurrentPassValue(), Data().PassValue);
    EXPECT_GT(Data().ServeCustomerCount, 0);
    EXPECT_EQ(Data().TriggeredFailedType, LevelFailType::None);
    EXPECT_EQ(coins_paid, Data().RewardCoins()) << "the completed window saw the result";
    EXPECT_FALSE(scene->HasFoodFlying());
    EXPECT_EQ(std::count(opened.begin(), opened.end(), "completed"), 1);
}

TEST_F(KitchenTest, TheFirstLevelLeftAloneRunsOutOfTimeToFailure) {
    StartKitchen(/*real_guests=*/true);
    PlayKitchen(1011);
    int left = 0;
    GameEventManager& events = *hub;
    events.RobotEvent_CustomerLeave.Connect([&](Customer*) { ++left; });
    Step(static_cast<int>(88.f / kFrame));
    EXPECT_EQ(Data().State(), State::Playing) << "the clock has two seconds to go";
    Step(static_cast<int>(3.f / kFrame));
    EXPECT_EQ(Data().State(), State::Failed);
    EXPECT_EQ(Data().CurrentPassValue(), 0);
    EXPECT_GT(left, 0) << "unserved guests walked out";
    EXPECT_GT(Data().LeaveCount, 0);
    EXPECT_EQ(std::count(opened.begin(), opened.end(), "failed"), 1);
}

// Every shipped sublevel of the first world's three restaurants, by id.
std::vector<int> ShippedSublevels() {
    std::vector<int> ids;
    for (int map = 1; map <= 3; ++map) {
        const std::string path =
            platform::Format("{0}/Config/MapConfig/Map{1}Config/mapconfig.json", QB_DATA_DIR, map);
        const auto text = engine::files::ReadAllText(path);
        if (!text) continue;
        const nlohmann::json tables = nlohmann::json::parse(*text);
        for (const auto& row : tables["Level"]) ids.push_back(row["LevelId"].get<int>());
    }
    return ids;
}

class ShippedSublevel : public KitchenTest, public ::testing::WithParamInterface<int> {};

TEST_P(ShippedSublevel, StartsWithItsKitchenAndGuestsWhoseOrdersAllShowWithoutAnError) {
    const int level = GetParam();
    StartKitchen(/*real_guests=*/true);
    log.Clear();  // what the fixture's start says is not the level's
    RestaurantSceneUI& view = PlayKitchen(level);
    int open = 0;
    for (RestaurantCookComponent* cooker : view.CookComponentList()) open += cooker->IsUnlock;
    for (RestaurantTrayComponent* tray : view.TrayComponentList()) open += tray->IsUnlock;
    EXPECT_GE(open, 3) << "cookers and trays open in " << level;
    auto* guests = view.Services().Find<CustomerManager>();
    ASSERT_NE(guests, nullptr);
    int shown = 0;
    for (int i = 0; i < static_cast<int>(15.f / kFrame) && Data().State() == State::Playing; ++i) {
        Step();
        for (const auto& guest : guests->CustomerBornList()) {
            OrderUI* order = guest->GetOrderUI();
            if (!order || !order->InShow()) continue;
            ++shown;
            EXPECT_EQ(order->Foods().size(), guest->FoodDataList.size()) << "an icon for every food ordered";
        }
    }
    EXPECT_GT(shown, 0) << "guests came and ordered";
    for (const auto& line : log.Lines()) EXPECT_NE(line.severity, engine::LogSeverity::Error) << line.text;
}

INSTANTIATE_TEST_SUITE_P(World1, ShippedSublevel, ::testing::ValuesIn(ShippedSublevels()),
                         [](const auto& info) { return std::to_string(info.param); });

}  // namespace
}  // namespace game::testing
