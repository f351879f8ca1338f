// A player's way through the program by taps at screen points: the first level played to its win,
// back in the lobby the map's guides followed and the restaurant's level window opened from the model
// with the win's flight and its guide to the next level's play button left to time out, a cooker
// upgraded by diamonds and a food by experience, and the next sublevel started from the play button,
// whose kitchen shows the upgraded stations.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/game.h"
#include "app/testing/game_process.h"
#include "app/tests/program_log.h"
#include "app/tests/run_windows.h"
#include "engine/camera.h"
#include "engine/rect_transform.h"
#include "engine/testing/temp_folder.h"
#include "engine/ui_input.h"
#include "game/guide/game_guide_manager.h"
#include "game/guide/guide_manager.h"
#include "game/guide/world_guide_manager.h"
#include "game/lobby/cooker_food_upgrade_ui.h"
#include "game/lobby/level_choose_ui.h"
#include "game/lobby/level_info_ui.h"
#include "game/lobby/level_list_ui.h"
#include "game/lobby/lobby_scene.h"
#include "game/lobby/upgrade_find_exp_window.h"
#include "game/model/restaurant_share_data.h"
#include "game/model/zarn_currency_manager.h"
#include "game/model/zarn_level.h"
#include "game/model/zarn_manager.h"
#include "game/model/zarn_restaurant.h"
#include "game/model/zarn_restaurant_upgrade.h"
#include "game/model/zarn_restaurant_upgrade_item.h"
#include "game/restaurant/customer_manager.h"
#include "game/restaurant/level_completed_ui.h"
#include "game/restaurant/order_ui.h"
#include "game/restaurant/restaurant_cook_component.h"
#include "game/restaurant/restaurant_scene.h"
#include "game/restaurant/restaurant_scene_ui.h"
#include "game/restaurant/restaurant_tray_component.h"
#include "game/restaurant/restaurant_ui.h"
#include "game/restaurant/start_game_target_ui.h"
#include "game/store/store_window.h"
#include "platform/clock.h"

namespace game {
namespace {

constexpr float kFrame = 1.f / 60.f;
constexpr int kBurger = 104, kCola = 105, kBunPlate = 111;

class LevelSelectRunTest : public ::testing::Test {
protected:
    template <class T>
    T* Window() {
        return testing::RunWindow<T>(*run);
    }
    ZarnManager& Zarn() { return *run->Subsystem<ZarnManager>(); }
    vexa::BaseScene* Scene() { return run->CurrentScene(); }
    // One frame, the clock the double taps read moving with it.
    void Step(int n = 1) { testing::StepWithClock(*run, clock, kFrame, n); }
    bool StepUntil(const std::function<bool()>& done, int max_frames) {
        return testing::StepWithClockUntil(*run, clock, kFrame, done, max_frames);
    }
    // The target window's appear clip ends; a tap anywhere starts play.
    void TapTargetAway() {
        ASSERT_TRUE(StepUntil(
            [&] { return Window<StartGameTargetUI>() && Window<StartGameTargetUI>()->CloseEnabled(); }, 600));
        const engine::Screen& screen = run->Engine().GetScreen();
        taps.TapScreen(*run, {screen.width * 0.5f, screen.height * 0.5f});
        ASSERT_TRUE(StepUntil([&] { return Window<StartGameTargetUI>() == nullptr; }, 120));
    }

    // A player of the burger diner: serves what is ready, puts patties on buns, keeps the grills and
    // buns coming and throws burnt patties away, tapping the station's area on the screen.
    std::optional<engine::Vector2> NextTap(RestaurantSceneUI& view) {
        std::map<int, int> wanted;  // food -> entries waiting for it
        auto* guests = view.Services().Find<CustomerManager>();
        if (!guests) return std::nullopt;
        for (const auto& guest : guests->CustomerBornList()) {
            if (guest->State != CustomerState::WaitFinishing || !guest->GetOrderUI() ||
                !guest->GetOrderUI()->InShow())
                continue;
            for (const auto& food : guest->FoodDataList)
                if (!food.IsProvided) ++wanted[food.FoodID];
        }
        auto at = [&](IRestaurantComponent& station) { return point_of(view, view.TapAreaOf(station)); };
        std::vector<RestaurantTrayComponent*> plates, drinks;
        for (RestaurantTrayComponent* tray : view.TrayComponentList()) {
            if (!tray->IsUnlock) continue;
            (tray->TrayComponentType == TrayComponentType::ProcessByCook_ToOrder ? drinks : plates)
                .push_back(tray);
        }
        for (RestaurantTrayComponent* tray : drinks)
            if (wanted[kCola] > 0 && tray->CurrentFoodID == kCola && !tray->IsFlying()) return at(*tray);
        int burgers_ready = 0, buns = 0, empty_plates = 0;
        for (RestaurantTrayComponent* tray : plates) {
            if (tray->CurrentFoodID == kBurger) {
                if (wanted[kBurger] > 0) return at(*tray);
                ++burgers_ready;
            }
            if (tray->CurrentFoodID == kBunPlate) ++buns;
            if (tray->CurrentFoodID == 0) ++empty_plates;
        }
        int cooking = 0;
        for (RestaurantCookComponent* grill : view.CookComponentList()) {
            if (!grill->IsUnlock || grill->CookComponentType != CookComponentType::ProcessRawMachine_TrayArea)
                continue;
            if (grill->IsOverCooked) return at(*grill);
            if (grill->IsIdle()) continue;
            ++cooking;
            if (!grill->IsWork() && buns > 0) return at(*grill);
        }
        const int missing = wanted[kBurger] - burgers_ready;
        if (missing > buns && empty_plates > 0) return point_of(view, "dish_bun");
        if (missing > cooking && cooking < buns + empty_plates &&
            view.RegisteredComponent("dish_patty")->CheckEnableTriggerClick())
            return point_of(view, "dish_patty");
        return std::nullopt;
    }
    static engine::Vector2 point_of(RestaurantSceneUI& view, const std::string& area) {
        engine::Object* node = view.GetObject().Find("ResponseArea/" + area);
        if (!node) return {};
        // Where the UI camera shows the area on the screen, as the playfield maps touches back.
        engine::Vector3 at = node->GetTransform().Position();
        if (const engine::Camera* camera = engine::Camera::Ui(view.GetEngine()))
            at = camera->WorldToScreen(at);
        return {at.x, at.y};
    }
    WorldGuideManager* WorldTutorial() {
        auto* guides = run->Subsystem<GuideManager>();
        return guides ? guides->WorldGuide() : nullptr;
    }
    GameGuideManager* Tutorial() { return testing::RunLevelTutorial(*run); }
    // Plays the level on the screen until it settles; a tap at most every other frame.
    RestaurantSceneState PlayByTaps(RestaurantScene& level, float max_seconds) {
        const int frames = static_cast<int>(max_seconds / kFrame);
        for (int i = 0; i < frames && level.GetRestaurantShareData().State() == RestaurantSceneState::Playing;
             ++i) {
            RestaurantUI* playfield = Window<RestaurantUI>();
            if (GameGuideManager* guide = Tutorial(); guide && guide->IsRunning()) {
                // The first level's tutorial takes only the touches it points at.
                if (i % 40 == 39)
                    if (auto point = guide->PendingTouchPoint()) {
                        run->GetGame().UIInput->Tap(*point);
                        ++play_taps;
                    }
            } else if (i % 2 == 0 && playfield && playfield->GetRestaurantSceneUI())
                if (auto point = NextTap(*playfield->GetRestaurantSceneUI())) {
                    run->GetGame().UIInput->Tap(*point);
                    ++play_taps;
                }
            Step();
        }
        return level.GetRestaurantShareData().State();
    }

    testing::ProgramLog sink;
    engine::testing::TempFolder dir;
    platform::ManualClock clock{1'700'000'000'000ull};
    platform::ScopedClock clock_scope{clock};
    // Past the buttons' debounce before each tap, and the clock moving with the frame that delivers it.
    testing::PlayerTaps taps{&clock, 300, [this](testing::GameProcess&) { Step(); }};
    std::optional<testing::GameProcess> run;
    int play_taps = 0;
};

TEST_F(LevelSelectRunTest, ThePlayerWinsTheFirstLevelUpgradesInTheLevelWindowAndStartsTheNextSublevel) {
    run.emplace(dir.Path().string());
    ASSERT_TRUE(StepUntil([&] { return run->GetGame().IsGameStarted(); }, 1200));
    auto* first = dynamic_cast<RestaurantScene*>(Scene());
    ASSERT_NE(first, nullptr) << "a new player starts in the first level";
    TapTargetAway();
    ASSERT_EQ(PlayByTaps(*first, 120.f), RestaurantSceneState::Completed) << "after " << play_taps << " taps";
    RestaurantShareData& data = first->GetRestaurantShareData();
    ASSERT_EQ(data.Sublevel()->ID(), 1011);
    ASSERT_TRUE(StepUntil([&] { return Window<LevelCompletedUI>() != nullptr; }, 600));
    Step(600);  // the window's own flow, until its buttons answer
    taps.TapAt(*run, *Window<LevelCompletedUI>(), "LevelCompletedUI/Button/NextButton");
    ASSERT_TRUE(StepUntil([&] { return dynamic_cast<LobbyScene*>(Scene()) != nullptr; }, 1200));
    // The lobby's chain as the player meets it: the world-map guides of the map and the HUD take the
    // touches they point at, until the chain opens the level window with the win's flight.
    ZarnRestaurant& diner = *Zarn().GetRestaurant(1);
    auto* lobby = dynamic_cast<LobbyScene*>(Scene());
    ASSERT_NE(lobby, nullptr);
    constexpr int kChooseLevelCheck = 31;  // counted from 0
    int guide_touches = 0;
    bool store_closed = false;
    const int boosts = Zarn().Currency()->GetBoostCount(BoostType::SupperCook);
    ASSERT_TRUE(StepUntil(
        [&] {
            if (lobby->CurrentCheckIndex() >= kChooseLevelCheck) return true;
            WorldGuideManager* world = WorldTutorial();
            if (auto point = world ? world->PendingTouchPoint() : std::nullopt) {
                taps.TapScreen(*run, *point);
                ++guide_touches;
            } else if (StoreWindow* store = Window<StoreWindow>();
                       store && store->State() == vexa::WindowUI::WindowState::Opened && guide_touches == 3) {
                // The free boost taken, the player leaves the store.
                taps.TapAt(*run, *store, "close");
                store_closed = true;
            }
            return false;
        },
        1200));
    // The free boost in the store is pointed out, as the super cook has just unlocked: the store
    // button, the store's boost tab, the free boost; the chain goes on once the store is left.
    EXPECT_EQ(guide_touches, 3) << "the store, its boost tab and the free boost";
    EXPECT_TRUE(store_closed);
    EXPECT_EQ(Zarn().Currency()->GetBoostCount(BoostType::SupperCook), boosts + 1);
    EXPECT_TRUE(WorldTutorial()->IsFinished(WorldGuideStepType::E_BoostStore));
    ASSERT_EQ(dynamic_cast<LobbyScene*>(Scene()), lobby) << "no map guide leads into a level";

    // The level window: the flight ends on the suggested level, the next one, and the list points at
    // its play button.
    WorldGuideManager& world = *WorldTutorial();
    ASSERT_TRUE(StepUntil(
        [&] { return world.Running() && world.CurrentStep() == WorldGuideStepType::E_Select_1021; }, 1200));
    LevelChooseUI* window = Window<LevelChooseUI>();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->Restaurant(), &diner);
    LevelListUI& list = *window->LevelList();
    ASSERT_NE(list.SelectedCell(), nullptr);
    EXPECT_EQ(list.SelectedCell()->Level(), diner.FindLevel());
    ASSERT_NE(diner.FindLevel()->CurrentSublevel(), nullptr);
    EXPECT_EQ(diner.FindLevel()->CurrentSublevel()->ID(), 1021);
    EXPECT_EQ(world.SubStep(), 2)
        << "the suggested cell is selected already: the guide goes to its play button";
    const engine::Object* play =
        window->GetObject().Find("ROOT/LevelToggleList/InformationGroup/State1/PlayButton");
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(world.PendingTouchPoint(), play->GetComponent<engine::RectTransform>()->WorldRect().Center());
    EXPECT_EQ(lobby->CurrentCheckIndex(), kChooseLevelCheck) << "the chain waits while a guide is up";

    // The player looks around instead of pressing play: the step times out and the chain goes on.
    ASSERT_TRUE(StepUntil([&] { return lobby->CurrentCheckIndex() > kChooseLevelCheck; }, 40 * 60));
    EXPECT_FALSE(world.Running());
    ASSERT_EQ(dynamic_cast<LobbyScene*>(Scene()), lobby);

    // The grills' cooker, short of experience, bought with diamonds through the help window.
    taps.TapAt(*run, *window, "ROOT/ToggleGroup/CookerToggle");
    ASSERT_TRUE(StepUntil([&] { return !window->MaskActive(); }, 600));
    Step(30);
    CookerFoodUpgradeUI& cookers = *window->CookerPage();
    UpgradeCellUI* grills = nullptr;
    for (const auto& cell : cookers.CellList())
        if (cell.Get()->Item().CurrentConfig().Id == 10050) grills = cell.Get();
    ASSERT_NE(grills, nullptr);
    taps.TapAt(*run, *grills, "Cell");
    ZarnCurrencyManager& wallet = *Zarn().Currency();
    const int price = grills->Item().GetUpgradeCostDiamondCount();
    wallet.AddDiamond(price, vexa::ItemChangeParam(vexa::ItemReason::REASON_DEBUG));
    const int diamonds = wallet.Diamond();
    taps.TapAt(*run, *window, "ROOT/__FoodCookerStates/__FCStateInfo/InfoGroup/UpgradeButton");
    ASSERT_TRUE(StepUntil([&] { return Window<UpgradeFindExpWindow>() != nullptr; }, 60));
    Step(30);
    taps.TapAt(*run, *Window<UpgradeFindExpWindow>(),
               "CookerLevelUpAtRestaurantUI/UpgradeUILayout/InstantlyUpgradeItem/UpgradeButton");
    EXPECT_EQ(grills->Item().Level(), 1);
    EXPECT_EQ(wallet.Diamond(), diamonds - price);
    // The help window closes after the upgrade; the player's next tap lands once it has gone.
    ASSERT_TRUE(StepUntil([&] { return Window<UpgradeFindExpWindow>() == nullptr; }, 120));

    // The burger, with the experience of the win and more, upgraded by experience.
    taps.TapAt(*run, *window, "ROOT/ToggleGroup/FoodToggle");
    ASSERT_TRUE(StepUntil([&] { return !window->MaskActive(); }, 600));
    Step(30);
    UpgradeCellUI& burger = *window->FoodPage()->CellList().front().Get();
    EXPECT_GT(burger.Item().CurrentExp(), 0) << "the win gave experience";
    burger.Item().AddExp(burger.Item().CurrentConfig().CookerExp);
    burger.Item().RefreshStorage();
    window->FoodPage()->OnCellClicked(burger, true);
    taps.TapAt(*run, *window, "ROOT/__FoodCookerStates/__FCStateInfo/InfoGroup/UpgradeButton");
    EXPECT_EQ(burger.Item().Level(), 1);

    // Back to the list and play: the next sublevel loads with the upgraded grills.
    taps.TapAt(*run, *window, "ROOT/ToggleGroup/LevelToggle");
    // The first round is open from the start: the player picks the level just won, whose next
    // sublevel is up.
    EXPECT_EQ(list.KeyBoxCell() ? list.KeyBoxCell()->NextLockedRound() : nullptr, diner.RoundList()[1]);
    LevelCellUI* won = nullptr;
    for (const auto& cell : list.Cells())
        if (cell.Get()->Level() == &data.Sublevel()->Level()) won = cell.Get();
    ASSERT_NE(won, nullptr);
    taps.TapNode(*run, won->GetObject());
    ASSERT_EQ(list.InfoState1()->Level(), &data.Sublevel()->Level());
    taps.TapAt(*run, *window, "ROOT/LevelToggleList/InformationGroup/State1/PlayButton");
    RestaurantScene* next = nullptr;
    ASSERT_TRUE(StepUntil(
        [&] {
            next = dynamic_cast<RestaurantScene*>(Scene());
            return next && Window<RestaurantUI>() && Window<RestaurantUI>()->GetRestaurantSceneUI();
        },
        1200));
    EXPECT_EQ(next->LevelParam().Sublevel->ID(), 1012);
    bool grill_found = false;
    for (RestaurantCookComponent* cooker :
         Window<RestaurantUI>()->GetRestaurantSceneUI()->CookComponentList())
        if (cooker->IsUnlock && (cooker->Config.AreaId == 1 || cooker->Config.AreaId == 2)) {
            grill_found = true;
            EXPECT_EQ(cooker->Level, 1) << "area " << cooker->Config.AreaId;
        }
    EXPECT_TRUE(grill_found);
    // The level's start runs to its target window, as the player would see it.
    EXPECT_TRUE(StepUntil([&] { return Window<StartGameTargetUI>() != nullptr; }, 600));
}

}  // namespace
}  // namespace game
