// The food and cooker tabs of the level window by taps: the cells and their pips, the detail panel's
// rows and experience, upgrading by experience and by diamonds through the help window, the trial
// video, and a tab without items.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/file_system.h"
#include "engine/ui_toggle.h"
#include "game/lobby/cooker_food_upgrade_ui.h"
#include "game/lobby/food_cooker_state_ui.h"
#include "game/lobby/level_list_ui.h"
#include "game/lobby/tests/level_choose_fixture.h"
#include "game/lobby/upgrade_find_exp_window.h"
#include "game/model/zarn_restaurant_upgrade.h"
#include "game/model/zarn_restaurant_upgrade_item.h"
#include "game/model/zarn_upgrade_shop_item_detail.h"

namespace game {
namespace {

// Node path of the detail panel. The trailing slash lets tests append a child's path, and the bare
// prefix is also passed to Shown to ask about the panel itself.
constexpr const char* kInfo = "ROOT/__FoodCookerStates/__FCStateInfo/";

class UpgradePagesTest : public testing::LevelChooseTest {
protected:
    // Opens the window after the first level is won and turns to a tab; the new items' reveal runs
    // to its end.
    LevelChooseUI* OpenOn(const char* tab) {
        // The game starts here, so a test that edits tables or sets ready ads has to do it before
        // calling OpenOn.
        StartGame();
        WinUpTo(1011);
        LevelChooseUI* window = OpenLevelWindow();
        window->FocusLevel(Level(1011), false);
        Frames(1);
        TapAt(*window, std::string("ROOT/ToggleGroup/") + tab);
        // The reveal is over when the mask goes. The wait is bounded, and a timeout fails the test
        // without stopping it, so the window is returned either way.
        EXPECT_TRUE(RunUntil([&] { return !window->MaskActive(); }, 600, kFrame));
        Frames(30);
        return window;
    }
    // Experience as a won sublevel gives it: stored, then read back.
    static void GiveExp(ZarnRestaurantUpgradeItem& item, int exp) {
        item.AddExp(exp);
        item.RefreshStorage();
    }
    // Matches by the item's address, not its id, so the argument must be the very object the page
    // shows and not a copy. Returns null when no cell holds it.
    static UpgradeCellUI* CellOf(const CookerFoodUpgradeUI& page, const ZarnRestaurantUpgradeItem& item) {
        for (const auto& cell : page.CellList())
            if (&cell.Get()->Item() == &item) return cell.Get();
        return nullptr;
    }
};

TEST_F(UpgradePagesTest, TheFoodTabShowsOneCellPerFoodAndTheFirstInTheDetailPanel) {
    LevelChooseUI* window = OpenOn("FoodToggle");
    CookerFoodUpgradeUI& page = *window->FoodPage();
    ASSERT_TRUE(page.InShow());
    EXPECT_FALSE(window->LevelList()->InShow());
    // The cooker page has its cells as well, although only the food tab has been turned to.
    EXPECT_EQ(page.CellList().size(), 4u);
    EXPECT_EQ(window->CookerPage()->CellList().size(), 3u);
    UpgradeCellUI& first = *page.CellList().front().Get();
    EXPECT_TRUE(first.IsSelected());
    EXPECT_EQ(first.Item().State(), RestaurantUpgradeItemState::Unlocked) << "the reveal introduced it";
    // One pip more than the item's level is lit: level 0 lights the first, and level 1, in the
    // tests below, lights the first two.
    EXPECT_EQ(first.PipsShown(), (std::array<bool, 3>{true, false, false}));
    EXPECT_EQ(Text(*window, std::string(kInfo) + "ShowGroup/BG/NameGroup/NameText"), "UI_food_name_104");
    EXPECT_EQ(Text(*window, std::string(kInfo) + "InfoGroup/Slider/ExpText"), "5/10")
        << "the first win's experience";
    EXPECT_TRUE(Shown(*window, std::string(kInfo) + "ShowGroup/BG/UpgradeInfoGroup/Coin"));
    EXPECT_FALSE(Shown(*window, std::string(kInfo) + "ShowGroup/BG/UpgradeInfoGroup/Trench"))
        << "the burger has no counter rows";
    // A food still locked shows where it unlocks.
    UpgradeCellUI& locked = *page.CellList().back().Get();
    // The last food in the list is still locked after a single won level, so tapping it must swap
    // the detail panel for the locked panel. The two are never expected together.
    TapNode(*locked.GetObject().Find("Cell"));
    EXPECT_TRUE(Shown(*window, "ROOT/__FoodCookerStates/__FCLockedState"));
    EXPECT_FALSE(Shown(*window, kInfo));
    EXPECT_EQ(Plays("sfx_upgrade_locked"), 1);
    EXPECT_TRUE(Shown(locked, "Cell/CookerLid"));
}

TEST_F(UpgradePagesTest, EnoughExperienceUpgradesByTapAndTheCellShowsTheNextPip) {
    LevelChooseUI* window = OpenOn("FoodToggle");
    CookerFoodUpgradeUI& page = *window->FoodPage();
    ZarnRestaurantUpgradeItem& burger = page.CellList().front().Get()->Item();
    // The first win left 5 experience, so 7 more make 12. The first upgrade costs 10, which leaves
    // 2 towards the next cost of 25, hence "2/25" at the end.
    GiveExp(burger, 7);
    // The experience was given straight to the item, behind the page's back. Clicking the cell
    // again redraws the panel, and the next call brings the tab's upgrade notice up to date before
    // both are read.
    page.OnCellClicked(*page.CellList().front().Get(), true);
    page.RefreshUpgradeSign(-1);
    EXPECT_TRUE(window->FoodToggle()->UpgradeNoticeShown());
    EXPECT_EQ(Text(*window, std::string(kInfo) + "InfoGroup/DescriptionText"), "UpgradeItem_Tips_Up");
    TapAt(*window, std::string(kInfo) + "InfoGroup/UpgradeButton");
    EXPECT_EQ(burger.Level(), 1);
    EXPECT_EQ(burger.CurrentExp(), 2) << "the surplus is kept";
    // The cell is looked up again from its item, so the check does not rely on the page having
    // kept the same cell object through the upgrade.
    EXPECT_EQ(CellOf(page, burger)->PipsShown(), (std::array<bool, 3>{true, true, false}));
    EXPECT_EQ(Plays("sfx_upgrade_confirm"), 1);
    EXPECT_FALSE(window->FoodToggle()->UpgradeNoticeShown());
    EXPECT_EQ(Text(*window, std::string(kInfo) + "InfoGroup/Slider/ExpText"), "2/25");
}

// The burger diner's drink cooker, found by the id its table gives it, is a step of the first-time
// funnel when it is upgraded; the grills are not.
TEST_F(UpgradePagesTest, UpgradingTheDrinkCookerIsAFunnelStep) {
    LevelChooseUI* window = OpenOn("CookerToggle");
    CookerFoodUpgradeUI& page = *window->CookerPage();
    // Cells are found by item id and not by position, so reordering the table does not break the
    // test. Both must exist before the loop below uses them.
    UpgradeCellUI* drink = nullptr;
    UpgradeCellUI* grills = nullptr;
    for (const auto& cell : page.CellList()) {
        if (cell->Item().ID() == FoodCookerStateUI::DrinkItemId) drink = cell.Get();
        if (cell->Item().ID() == 10050) grills = cell.Get();
    }
    ASSERT_TRUE(drink && grills);
    const std::string drink_step = "FTEEvent FTE_EVENT_UPGRADE_COOKER_TAP_UPGRADE_DRINK";
    // Counts whole lines equal to the drink step, over everything recorded so far. Other funnel
    // events do not disturb the count.
    const auto steps = [&] {
        const auto events = Tracked("FTEEvent");
        return std::count(events.begin(), events.end(), drink_step);
    };
    // The order matters because the count is cumulative: the grills must leave it at 0 before the
    // drink cooker raises it to 1. With the drink first, the grills' expected 0 would fail.
    for (UpgradeCellUI* cell : {grills, drink}) {
        // The full cost of the current level is added on top of whatever the item already holds,
        // so a single tap is sure to have enough for one level.
        GiveExp(cell->Item(), cell->Item().CurrentConfig().CookerExp);
        page.OnCellClicked(*cell, true);
        TapAt(*window, std::string(kInfo) + "InfoGroup/UpgradeButton");
        EXPECT_EQ(cell->Item().Level(), 1);
        EXPECT_EQ(steps(), cell == drink ? 1 : 0);
    }
}

TEST_F(UpgradePagesTest, ShortOfExperienceTheHelpWindowUpgradesForDiamondsOrSendsToTheStore) {
    LevelChooseUI* window = OpenOn("CookerToggle");
    CookerFoodUpgradeUI& page = *window->CookerPage();
    UpgradeCellUI& cell = *page.CellList().front().Get();
    ZarnRestaurantUpgradeItem& cooker = cell.Item();
    ASSERT_EQ(cooker.State(), RestaurantUpgradeItemState::Unlocked);
    EXPECT_FALSE(Shown(*window, std::string(kInfo) + "ShowGroup/BG/UpgradeInfoGroup/Coin"))
        << "a cooker has no food price";
    // Read from the model before any purchase, so the test follows the price in the tables. A
    // price of 0 would make the "one diamond short" case below meaningless.
    const int price = cooker.GetUpgradeCostDiamondCount();
    ASSERT_GT(price, 0);

    // One diamond short is the closest case that must be refused: the store opens, and neither the
    // level nor the balance changes.
    Wallet().SetDiamond(price - 1, vexa::ItemChangeParam(vexa::ItemReason::REASON_DEBUG));
    TapAt(*window, std::string(kInfo) + "InfoGroup/UpgradeButton");
    auto* help = Window<UpgradeFindExpWindow>();
    ASSERT_NE(help, nullptr);
    Frames(30);
    const std::string instant =
        "CookerLevelUpAtRestaurantUI/UpgradeUILayout/InstantlyUpgradeItem/UpgradeButton";
    EXPECT_EQ(Text(*help, instant + "/Text"), std::to_string(price));
    TapAt(*help, instant);
    EXPECT_EQ(store.opened, (std::vector<std::string>{"5 1 1"}));
    EXPECT_EQ(cooker.Level(), 0);
    EXPECT_EQ(Wallet().Diamond(), price - 1);
    // Gives the help window time to close by itself. It has to be gone before the second attempt
    // opens a new one.
    Frames(60);
    EXPECT_EQ(Window<UpgradeFindExpWindow>(), nullptr);

    // Exactly the price is enough, and paying it empties the wallet to 0.
    Wallet().SetDiamond(price, vexa::ItemChangeParam(vexa::ItemReason::REASON_DEBUG));
    TapAt(*window, std::string(kInfo) + "InfoGroup/UpgradeButton");
    Frames(30);
    TapAt(*Window<UpgradeFindExpWindow>(), instant);
    EXPECT_EQ(cooker.Level(), 1);
    // Paying with diamonds leaves no experience behind, unlike the upgrade by experience, where
    // the surplus is carried over.
    EXPECT_EQ(cooker.CurrentExp(), 0);
    EXPECT_EQ(Wallet().Diamond(), 0);
    EXPECT_EQ(cell.PipsShown(), (std::array<bool, 3>{true, true, false}));
    EXPECT_TRUE(cell.IsSelected());
}

TEST_F(UpgradePagesTest, FindExperienceFocusesAnOpenLevelInTheSameWindow) {
    LevelChooseUI* window = OpenOn("CookerToggle");
    // No experience has been given beyond the first win's, so the upgrade button opens the help
    // window instead of upgrading.
    TapAt(*window, std::string(kInfo) + "InfoGroup/UpgradeButton");
    auto* help = Window<UpgradeFindExpWindow>();
    ASSERT_NE(help, nullptr);
    Frames(30);
    TapAt(*help, "CookerLevelUpAtRestaurantUI/UpgradeUILayout/ExpUpgradeItem/UpgradeButton");
    Frames(60);
    // Compares the pointer, so closing the level window and opening another in its place would
    // fail. The same window must now show its level list, with the open level 1011 selected.
    EXPECT_EQ(Window<LevelChooseUI>(), window) << "the open window is reused";
    EXPECT_TRUE(window->LevelList()->InShow());
    EXPECT_EQ(window->LevelList()->SelectedCell()->Level(), Level(1011));
    EXPECT_EQ(Window<UpgradeFindExpWindow>(), nullptr);
}

TEST_F(UpgradePagesTest, TheTrialVideoShowsOnlyOnTheRecommendedItemAndBlinksTheNextPip) {
    // The trial placement has to be ready before the window opens. The recommendation and the
    // tab's red point are read right after that, with no later refresh.
    ads.ready = {LogicRewardedVideoPlacement::CookerTrial};
    LevelChooseUI* window = OpenOn("FoodToggle");
    CookerFoodUpgradeUI& page = *window->FoodPage();
    UpgradeCellUI* recommended = nullptr;
    for (const auto& cell : page.CellList())
        if (cell.Get()->IsRecommended) recommended = cell.Get();
    ASSERT_NE(recommended, nullptr) << "the level selected at 1012 recommends a food";
    EXPECT_TRUE(window->FoodToggle()->RedPointShown());
    // Every other unlocked food is selected in turn to show that the video button belongs to the
    // recommended item alone. Locked foods are passed over because they show the locked panel,
    // which has no such button.
    for (const auto& cell : page.CellList()) {
        if (cell.Get() == recommended || cell.Get()->Item().State() == RestaurantUpgradeItemState::Locked)
            continue;
        page.OnCellClicked(*cell.Get(), false);
        EXPECT_FALSE(Shown(*window, std::string(kInfo) + "InfoGroup/RewardedVideoButton"));
    }
    page.OnCellClicked(*recommended, false);
    ASSERT_TRUE(Shown(*window, std::string(kInfo) + "InfoGroup/RewardedVideoButton"));
    TapAt(*window, std::string(kInfo) + "InfoGroup/RewardedVideoButton");
    EXPECT_TRUE(recommended->Item().IsOneTimeUpgraded());
    // The burger-style pips of a level 0 item gain one for the trial. PipBlinking counts from 1,
    // so pip 2 is the second entry of the array: it is lit and blinks, while pip 3 stays dark and
    // still.
    EXPECT_EQ(recommended->PipsShown(), (std::array<bool, 3>{true, true, false}));
    EXPECT_TRUE(recommended->PipBlinking(2));
    EXPECT_FALSE(recommended->PipBlinking(3));
}

TEST_F(UpgradePagesTest, ATabWithoutItemsOfItsKindShowsAnEmptyPage) {
    nlohmann::json& map = Table("Config/MapConfig/Map1Config/mapconfig");
    nlohmann::json foods_only = nlohmann::json::array();
    for (const auto& row : map["Upgrade"])
        if (row["Type"] == 0) foods_only.push_back(row);
    // Replaced only after the loop, which is still walking the old array. The edit also has to
    // come before OpenOn, which starts the game.
    map["Upgrade"] = foods_only;
    LevelChooseUI* window = OpenOn("CookerToggle");
    EXPECT_TRUE(window->CookerPage()->InShow());
    EXPECT_TRUE(window->CookerPage()->CellList().empty());
    // With no cells there is no selection, so neither the detail panel nor the locked panel has an
    // item to show and both must be hidden.
    EXPECT_EQ(window->CookerPage()->SelectedCell(), nullptr);
    EXPECT_FALSE(Shown(*window, kInfo));
    EXPECT_FALSE(Shown(*window, "ROOT/__FoodCookerStates/__FCLockedState"));
    TapAt(*window, "ROOT/ToggleGroup/FoodToggle");
    // Turning to a tab that does have items must bring the hidden detail panel back.
    EXPECT_TRUE(Shown(*window, kInfo));
}

TEST_F(UpgradePagesTest, TheRowsShowThePriceNowAndNextAndOnlyTheNowAtTheTopLevel) {
    LevelChooseUI* window = OpenOn("FoodToggle");
    CookerFoodUpgradeUI& page = *window->FoodPage();
    UpgradeCellUI& cell = *page.CellList().front().Get();
    ZarnRestaurantUpgradeItem& burger = cell.Item();
    const ZarnUpgradeShopItemDetail detail(burger);
    ASSERT_TRUE(detail.UpCoin);
    // Makes sure the shipped tables really raise the price at this level. With equal prices the
    // "next" text and the arrow would have nothing to show.
    ASSERT_LT(detail.CoinFrom, detail.CoinTo);
    const std::string coin = std::string(kInfo) + "ShowGroup/BG/UpgradeInfoGroup/Coin/UpgradeScheduleGroup/";
    EXPECT_EQ(Text(*window, coin + "CurrentText"), std::to_string(detail.CoinFrom));
    EXPECT_EQ(Text(*window, coin + "NextText"), std::to_string(detail.CoinTo));
    EXPECT_TRUE(Shown(*window, coin + "ArrowImage"));

    // The burger starts with 5 experience. Adding 10 covers the first cost of 10, and adding 25
    // covers the second cost of 25, with or without the surplus, so both upgrades succeed.
    GiveExp(burger, 10);
    ASSERT_TRUE(burger.UpgradeByExp());
    GiveExp(burger, 25);
    ASSERT_TRUE(burger.UpgradeByExp());
    // Both upgrades were made on the model without a tap, so the cell is clicked again to redraw
    // the panel.
    page.OnCellClicked(cell, true);
    const ZarnUpgradeShopItemDetail top(burger);
    // At the top level there is no next price, and the detail reports the same number for both.
    // The panel then shows only the current one.
    EXPECT_EQ(top.CoinFrom, top.CoinTo);
    EXPECT_EQ(Text(*window, coin + "CurrentText"), std::to_string(top.CoinFrom));
    EXPECT_FALSE(Shown(*window, coin + "NextText"));
    EXPECT_FALSE(Shown(*window, coin + "ArrowImage"));
    // Nothing is left to buy or collect, so the button and the experience bar disappear and the
    // description says the maximum is reached.
    EXPECT_FALSE(Shown(*window, std::string(kInfo) + "InfoGroup/UpgradeButton"));
    EXPECT_FALSE(Shown(*window, std::string(kInfo) + "InfoGroup/Slider"));
    EXPECT_EQ(Text(*window, std::string(kInfo) + "InfoGroup/DescriptionText"),
              "UI_hourlybonus_maxlevel_button");
}

TEST_F(UpgradePagesTest, AnItemWhoseLevelNeedsNoExperienceShowsAnEmptyBarAndAPriceOnlyTheStoreCanPay) {
    nlohmann::json& map = Table("Config/MapConfig/Map1Config/mapconfig");
    for (auto& row : map["Upgrade"])
        if (row["Id"] == 10050) row["CookerExp"] = 0;
    LevelChooseUI* window = OpenOn("CookerToggle");
    UpgradeCellUI& cell = *window->CookerPage()->CellList().front().Get();
    // Confirms that the first cooker is the one whose cost was set to 0 above. Otherwise the
    // checks below would look at an ordinary item.
    ASSERT_EQ(cell.Item().CurrentConfig().Id, 10050);
    EXPECT_EQ(Text(*window, std::string(kInfo) + "InfoGroup/Slider/ExpText"), "5/0");
    auto* bar =
        window->GetObject().Find(std::string(kInfo) + "InfoGroup/Slider")->GetComponent<engine::Slider>();
    // The fraction would be 5 divided by 0, which is not a usable bar position, so the bar is
    // expected to stand at 0.
    EXPECT_FLOAT_EQ(bar->Value(), 0.f);
    // Holding 5 experience against a cost of 0 does not count as enough: the tap leads to the help
    // window and the level stays 0.
    TapAt(*window, std::string(kInfo) + "InfoGroup/UpgradeButton");
    auto* help = Window<UpgradeFindExpWindow>();
    ASSERT_NE(help, nullptr);
    Frames(30);
    const std::string instant =
        "CookerLevelUpAtRestaurantUI/UpgradeUILayout/InstantlyUpgradeItem/UpgradeButton";
    // This is the largest 32-bit signed integer, far above the wallet's balance here, so the
    // purchase goes to the store.
    EXPECT_EQ(Text(*help, instant + "/Text"), "2147483647");
    TapAt(*help, instant);
    EXPECT_EQ(store.opened.size(), 1u);
    EXPECT_EQ(cell.Item().Level(), 0);
}

// Every picture the level window names is in the sprite list it names: the items' pictures in their
// restaurant's atlas, the window's own in "LevelChooseAtlas" and "UpgradeAtlas".
TEST(LevelWindowData, EveryPictureTheWindowNamesShipsInItsAtlas) {
    // Reads the data files directly, without starting the game, so this test needs no fixture.
    auto read = [](const std::string& path) {
        return nlohmann::json::parse(*engine::files::ReadAllText(std::string(QB_DATA_DIR) + "/" + path));
    };
    auto names = [](const nlohmann::json& atlas) {
        std::set<std::string> out;
        for (const auto& sprite : atlas["Sprites"]) out.insert(sprite["Name"].get<std::string>());
        return out;
    };
    for (int map : {1, 2, 3}) {
        SCOPED_TRACE(map);
        const std::string id = std::to_string(map);
        const auto sprites = names(read("SpriteAtlas/Map/Map" + id + "/Map" + id + "Atlas.spriteatlas"));
        const auto tables = read("Config/MapConfig/Map" + id + "Config/mapconfig.json");
        // An empty list would let the loop below pass without checking a single picture.
        ASSERT_FALSE(tables["Upgrade"].empty());
        for (const auto& row : tables["Upgrade"])
            EXPECT_TRUE(sprites.count(row["Image"].get<std::string>())) << row["Image"];
    }
    std::map<std::string, std::set<std::string>> atlases = {
        {"LevelChooseAtlas", names(read("SpriteAtlas/Common/LevelChooseAtlas.spriteatlas"))},
        {"UpgradeAtlas", names(read("SpriteAtlas/Common/UpgradeAtlas.spriteatlas"))}};
    // These names are checked directly, whether or not one of the prefabs below mentions them.
    EXPECT_TRUE(atlases["LevelChooseAtlas"].count("icon_exp"));
    EXPECT_TRUE(atlases["UpgradeAtlas"].count("upgrade_Icon_CookerLockPot_1"));
    EXPECT_TRUE(atlases["UpgradeAtlas"].count("upgrade_Icon_CookerLockBox_1"));
    // A std::function, because the lambda has to call itself for the children. An auto variable
    // could not be used inside its own initializer.
    std::function<void(const nlohmann::json&, const std::string&)> walk = [&](const nlohmann::json& node,
                                                                              const std::string& file) {
        for (const auto& component : node.value("components", nlohmann::json::array())) {
            // value() returns a copy, or the empty object when the key is absent. Binding it to a
            // const reference keeps that copy alive for the rest of the loop body.
            const auto& p = component.value("properties", nlohmann::json::object());
            if (component["type"] != "Image" || !p.contains("atlas")) continue;
            const std::string atlas = p["atlas"];
            // Only the two atlases loaded above are checked. An image that names another atlas is
            // skipped, not failed.
            if (atlases.count(atlas)) {
                EXPECT_TRUE(atlases[atlas].count(p["sprite"].get<std::string>()))
                    << file << " " << p["sprite"];
            }
        }
        for (const auto& child : node.value("children", nlohmann::json::array())) walk(child, file);
    };
    for (const char* file :
         {"MainUI/LevelChoose", "MainUI/LevelCell", "MainUI/EnableState", "MainUI/DisableState",
          "MainUI/FoodCookerCell", "Base/CookerLevelUpAtRestaurantUI"})
        walk(read(std::string("Prefab/UI/Common/") + file + ".prefab"), file);
}

}  // namespace
}  // namespace game
