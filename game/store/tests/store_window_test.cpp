// The store window as a player meets it, over the shipped shop and the desktop store: the recommended
// order, the breviary page with its activity cell, the whole page, the boosts with their tutorial,
// each cell's content and buy, the gift offered on leaving, and a diamond pack bought by taps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/rect_transform.h"
#include "engine/ui_scroll_rect.h"
#include "engine/ui_text.h"
#include "framework/gamedata/game_config_group.h"
#include "framework/localize/translator.h"
#include "game/model/game_event_manager.h"
#include "game/model/services/activity_names.h"
#include "game/model/services/fly_targets.h"
#include "game/model/services/game_random.h"
#include "game/model/services/live_ops_services.h"
#include "game/model/services/lobby_services.h"
#include "game/model/services/progression_windows.h"
#include "game/model/services/world_guide_types.h"
#include "game/model/zarn_level.h"
#include "game/model/zarn_restaurant.h"
#include "game/rewards/claim_reward_window.h"
#include "game/store/membership_windows.h"
#include "game/store/store_item_cells.h"
#include "game/store/store_window.h"
#include "game/store/tests/store_fixture.h"
#include "game/testing/editable_tables.h"
#include "game/testing/window_taps.h"

namespace game::testing {
namespace {

// Every draw answers `value`.
class FixedDraw : public GameRandom {
public:
    using GameRandom::Range;
    int value = 99;
    // Hides the base's other Range overloads, hence the using-declaration. The bounds are ignored,
    // so the answer can lie outside the range the caller asked for. The default of 99 is past both
    // activity shares, so a test that sets nothing sees no activity cell.
    int Range(int, int) override { return value; }
};

// The battle pass open or not; the main windows asked for.
class PassState : public LobbyActivityState, public LobbyActivities {
public:
    // Read at each call, so a test can flip it between two windows without installing the fake
    // again.
    bool pass_open = false;
    std::vector<std::string> opened;
    bool IsOpen(const std::string& name) override { return pass_open && name == activity_names::kBattlePass; }
    // Only the name is kept. The callback is dropped without being called, so nothing that waits
    // for the window's result goes on.
    bool OpenMainWindow(const std::string& name, std::function<void(bool)>) override {
        opened.push_back(name);
        return true;
    }
};

// The videos of the closed store, and the gift window's openings.
class StoreAds : public FakeAds {
public:
    int gift_windows = 0;
    // Counts the call and opens nothing: the tests compare the count before and after a store
    // window closes.
    vexa::WindowUI* OpenAdsDiamondWindow() override {
        ++gift_windows;
        return nullptr;
    }
};

// The tutorial steps asked for, answered as shown.
class RecordingGuides : public WorldGuideSteps {
public:
    std::vector<WorldGuideRequest> shown;
    // Answers that the step is shown but does not run the request's `inside` action. A test that
    // wants the player's tap on the target calls it itself.
    bool TryShowGuide(const WorldGuideRequest& request) override {
        shown.push_back(request);
        return true;
    }
};

// One object stands in for two services, the notice of a locked level and the tip bubble. The two
// Open overloads are told apart by their parameters, and each keeps its own list.
class RecordingNotices : public LevelNoticeWindow, public TipWindowService {
public:
    std::vector<int> levels;
    std::vector<std::string> tips;
    bool Open(int level_id) override {
        levels.push_back(level_id);
        return true;
    }
    // The message is kept as it arrives, which for the boosts is the translation key and not the
    // translated text.
    bool Open(const std::string& message, const engine::Object&, int, int) override {
        tips.push_back(message);
        return true;
    }
};

// Puts the fakes behind the store's services and leaves the store unstarted, so that a test can
// still edit the tables. The first Start, called directly or through Open, then loads them.
class StoreWindowTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        installs.push_back(services.Install<GameRandom>(draw));
        installs.push_back(services.Install<LobbyActivityState>(pass));
        installs.push_back(services.Install<LobbyActivities>(pass));
        installs.push_back(services.Install<AdsService>(ads));
        installs.push_back(services.Install<WorldGuideSteps>(guides));
        installs.push_back(services.Install<LevelNoticeWindow>(notices));
        installs.push_back(services.Install<TipWindowService>(notices));
    }
    void TearDown() override {
        // The installations are given up before the base tears down, the reverse of the order in
        // SetUp.
        installs.clear();
        StoreTest::TearDown();
    }
    // The store over the tables as the test has them.
    void Start() {
        // Only the first call does the work, so tests call Start and Open freely. It also means
        // that a table edit made after the first call is not handed over.
        if (store) return;
        // Has to come before StartStore, so that the store starts over the edited rows.
        tables.HandOver(overrides);
        // The counters hear of the wallet through the event hub.
        auto& hub = root.AddComponent<GameEventManager>();
        // Init is a task, so a frame is run after it is started to let it proceed before the store
        // comes up.
        engine.StartTask(hub, hub.Init(nullptr, {}));
        RunFrames(1);
        StartStore();
    }
    // Starts the store if need be, asks it for the window as the game would and gives it ten
    // frames to come up. Whatever decides the page, such as the draw, the open pass or past
    // purchases, must be set before this call.
    StoreWindow& Open(RevenuePlacement placement, StorePageType page, StoreFocusType focus) {
        Start();
        store->OpenStoreWindow(placement, page, focus);
        RunFrames(10);
        StoreWindow* window = Window<StoreWindow>();
        EXPECT_NE(window, nullptr);
        return *window;
    }
    // Waits until the window is really gone, for at most 60 steps. Tests find the window by its
    // type, so one still closing could be taken for the next one opened.
    void Close(StoreWindow& window) {
        window.Close();
        RunUntil([&] { return Window<StoreWindow>() == nullptr; }, 60);
    }
    // Reads a list of cells as row ids in display order. A cell without a row keeps its place as
    // 0, so a breviary row of the membership and two bundles reads {0, 12, 13}, and a page's packs
    // read {1, 2, 3, 0}.
    template <class Cell>
    static std::vector<int> Ids(const std::vector<engine::Ref<Cell>>& cells) {
        std::vector<int> ids;
        for (const auto& cell : cells) {
            const auto* row = cell.Get() ? cell.Get()->Config() : nullptr;
            ids.push_back(row ? row->Id : 0);  // 0: a cell of no row (the activity, the way on)
        }
        return ids;
    }
    // The boost cell of that id.
    StoreBoostItemUI* BoostCell(StoreWindow& window, int id) {
        // Counts on every boost cell having a row; the boost page has no activity cell or way on.
        // The answer belongs to the given window, so it must be looked up again after a reopening.
        for (const auto& cell : window.BoostCells())
            if (cell.Get() && cell.Get()->Config()->Id == id) return cell.Get();
        return nullptr;
    }
    // The first level played: the super cook unlocks with the next.
    void WinTheFirstLevel() { zarn->FinishLevel(*zarn->GetRestaurant(1)->LevelList().front()); }

    // The test's own copy of the shipped tables. Edits go in before the first Start.
    EditableTables tables{"Config/Common/game"};
    FixedDraw draw;
    PassState pass;
    StoreAds ads;
    RecordingGuides guides;
    RecordingNotices notices;
    // Declared after the fakes, so it is destroyed before them and no installation outlives the
    // object it points to.
    std::vector<vexa::ServiceRegistry::Installation> installs;
};

// RecommendedOrder is a static function of the rows and the last price, so this needs neither the
// fixture nor a running store. Only Id and Price are filled in.
TEST(StoreWindowOrder, ThePriceOfTheLastPurchaseDecidesTheRecommendedOrder) {
    vexa::ShopConfig a, b, c, d;
    a.Id = 1, a.Price = 0.99f;
    b.Id = 2, b.Price = 4.99f;
    c.Id = 3, c.Price = 9.99f;
    // The same price as row 2, for the case of equal rows.
    d.Id = 4, d.Price = 4.99f;
    struct Case {
        const char* name;
        std::vector<const vexa::ShopConfig*> rows;
        float last;
        std::vector<int> order;
    };
    // The order starts at the dearest row not above the last price, goes up through the dearer
    // ones, then down through the rest. For 5.00 that is 4.99, then 9.99, then 0.99. With rows 1,
    // 4, 2, 3 and a last price of 4.99, row 4 leads as the first of the equals, 3 follows as
    // dearer, and row 2 comes after it with the rest, ahead of 1.
    const Case cases[] = {
        {"no purchase yet: the cheapest first", {&c, &a, &b}, 0.f, {1, 2, 3}},
        {"the row of the last price, then dearer, then cheaper", {&a, &b, &c}, 4.99f, {2, 3, 1}},
        {"the dearest not above it", {&a, &b, &c}, 5.f, {2, 3, 1}},
        {"above every row: dearest first", {&a, &b, &c}, 100.f, {3, 2, 1}},
        {"below every row: the cheapest", {&b, &c, &a}, 0.5f, {1, 2, 3}},
        {"of equal rows the first", {&a, &d, &b, &c}, 4.99f, {4, 3, 2, 1}},
        {"one row", {&b}, 1.f, {2}},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        std::vector<int> ids;
        for (const vexa::ShopConfig* row : StoreWindow::RecommendedOrder(item.rows, item.last))
            ids.push_back(row->Id);
        EXPECT_EQ(ids, item.order);
    }
    EXPECT_TRUE(StoreWindow::RecommendedOrder({}, 1.f).empty()) << "no row: nothing, and the error logged";
}

// The breviary page: the activity cell the draw gives (the membership below 30 for a player past its
// level, the battle pass below 60 while it runs), two bundles of the recommendation beside it, the
// second cell of the row badged, three diamond packs and the way to the whole page.
TEST_F(StoreWindowTest, TheBreviaryPageShowsTheDrawnActivityAndTheRecommendedRows) {
    struct Case {
        const char* name;
        int draw;
        bool past_membership_level;
        bool pass_open;
        float last_price;  // 0: no purchase yet
        int activity;      // 0: none
        std::vector<int> bundles;
        // The id of the bundle that wears the badge. It follows the second place in the row: 12
        // both in {activity, 12, 13} and in {11, 12}, but 14 in {13, 14}.
        int most;
        std::vector<int> packs;
    };
    // An activity takes the place of the first recommended bundle and does not push the last one
    // out: {11, 12} becomes {12, 13} behind it. The last case shows that the same past price moves
    // both lists on, the bundles to 13 and the packs to 4.
    const Case cases[] = {
        {"the membership", 10, true, false, 0.f, StoreActivityItemUI::Membership, {12, 13}, 12, {1, 2, 3}},
        {"the membership's level not reached", 10, false, false, 0.f, 0, {11, 12}, 12, {1, 2, 3}},
        {"the battle pass", 40, true, true, 0.f, StoreActivityItemUI::BattlePass, {12, 13}, 12, {1, 2, 3}},
        {"no pass running", 40, true, false, 0.f, 0, {11, 12}, 12, {1, 2, 3}},
        {"no activity drawn", 70, true, true, 0.f, 0, {11, 12}, 12, {1, 2, 3}},
        {"after a purchase of 9.99", 70, true, false, 9.99f, 0, {13, 14}, 14, {4, 5, 6}},
    };
    // All cases share one store, since Start works only once. Each turn therefore sets every input
    // again, so that nothing is left from the case before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        draw.value = c.draw;
        pass.pass_open = c.pass_open;
        // Called ahead of Open because the player's state below must be in place before the window
        // is built.
        Start();
        // Without the clearing, an earlier case's purchase would still steer the recommendation. A
        // last price of 0 leaves the history empty, which is how "no purchase yet" is made.
        Cook().RechargedValues().Clear();
        if (c.last_price > 0.f) Cook().RechargedValues().Add(c.last_price);
        // Tests the boundary itself: the unlock level counts as reached, and one level below it
        // does not.
        Cook().SetMaxLevel(zarn->GameConfigGroup()->GlobalConfigList->front().MembershipUnlockLevel +
                           (c.past_membership_level ? 0 : -1));
        StoreWindow& window = Open(RevenuePlacement::Lobby, StorePageType::Breviary, StoreFocusType::None);
        EXPECT_EQ(window.Page(), StorePageType::Breviary);
        EXPECT_TRUE(NodeShown(window, "Store/__Menu1BreviaryGroup"));
        EXPECT_FALSE(NodeShown(window, "Store/__Menu1CompleteGroup"));
        std::vector<int> bundles = Ids(window.BreviaryBundleCells());
        // When an activity is expected, it must be the first cell, and its 0 is taken off before
        // the ids are compared. When none is expected the list is left alone, so a stray activity
        // cell would show up as a 0 and fail the comparison.
        if (c.activity != 0) {
            ASSERT_FALSE(bundles.empty());
            auto* activity = dynamic_cast<StoreActivityItemUI*>(window.BreviaryBundleCells().front().Get());
            ASSERT_NE(activity, nullptr);
            EXPECT_EQ(activity->Type(), c.activity);
            EXPECT_EQ(NodeShown(*activity, "BG/Subscribe"), c.activity == StoreActivityItemUI::Membership);
            EXPECT_EQ(NodeShown(*activity, "BG/BattlePass"), c.activity == StoreActivityItemUI::BattlePass);
            bundles.erase(bundles.begin());
        }
        EXPECT_EQ(bundles, c.bundles);
        ASSERT_NE(window.CurMostCell(), nullptr);
        EXPECT_EQ(window.CurMostCell()->Id, c.most);
        for (const auto& cell : window.BreviaryBundleCells()) {
            // The activity cell has no row and so no id to compare with the badged one.
            if (!cell.Get()->Config()) continue;
            EXPECT_EQ(cell.Get()->IsMost(), cell.Get()->Config()->Id == c.most);
        }
        // The last cell is the way on to the whole page. Its 0 is dropped once its type is
        // checked, which leaves the packs.
        std::vector<int> packs = Ids(window.BreviaryDiamondCells());
        ASSERT_FALSE(packs.empty());
        EXPECT_NE(dynamic_cast<StorePurchaseGoToItemUI*>(window.BreviaryDiamondCells().back().Get()),
                  nullptr);
        packs.pop_back();
        EXPECT_EQ(packs, c.packs);
        Close(window);
    }
}

TEST_F(StoreWindowTest, TheActivityCellOpensTheMembershipOrThePassWindow) {
    Start();
    // High enough for the membership to be offered. With the draw of 10 the first cell is then the
    // membership's.
    Cook().SetMaxLevel(1100);
    draw.value = 10;
    StoreWindow& first = Open(RevenuePlacement::Lobby, StorePageType::Breviary, StoreFocusType::None);
    TapIn(*first.BreviaryBundleCells().front().Get(), "__Button");
    RunFrames(10);
    EXPECT_NE(Window<MembershipWindow>(), nullptr);
    Window<MembershipWindow>()->Close();
    Close(first);
    // Between the two shares: too high for the membership, low enough for the pass while it runs.
    draw.value = 50;
    pass.pass_open = true;
    StoreWindow& second = Open(RevenuePlacement::Lobby, StorePageType::Breviary, StoreFocusType::None);
    TapIn(*second.BreviaryBundleCells().front().Get(), "__Button");
    // The pass window is asked for by name through the lobby's activities, so the fake's list
    // shows it and no window has to be found.
    EXPECT_EQ(pass.opened, std::vector<std::string>{activity_names::kBattlePass});
}

// From the battle pass the whole page opens scrolled to the diamonds, the pass's points among them,
// and no bundle wears the badge of the breviary page, which was never built.
TEST_F(StoreWindowTest, TheWholePageFromThePassIsScrolledToTheDiamondsWithoutABadge) {
    pass.pass_open = true;
    StoreWindow& window = Open(RevenuePlacement::BattlePass, StorePageType::Whole, StoreFocusType::Diamond);
    EXPECT_EQ(window.Page(), StorePageType::Whole);
    EXPECT_TRUE(NodeShown(window, "Store/__Menu1CompleteGroup"));
    EXPECT_FALSE(NodeShown(window, "Store/NextButton"));
    EXPECT_EQ(Ids(window.WholeBundleCells()), (std::vector<int>{14, 13, 12, 11})) << "dearest first";
    for (const auto& cell : window.WholeBundleCells()) EXPECT_FALSE(cell.Get()->IsMost());
    // The six diamond packs come first and the two point packs, 59 and 60, last. That is why the
    // point cells are looked up at positions 6 and 7.
    EXPECT_EQ(Ids(window.WholeDiamondCells()), (std::vector<int>{1, 2, 3, 4, 5, 6, 59, 60}));
    auto* points = dynamic_cast<StorePurchaseBPItemUI*>(window.WholeDiamondCells()[6].Get());
    ASSERT_NE(points, nullptr);
    EXPECT_EQ(LabelText(*points, "__PriceGroup/__nowGemNumber"), "100") << "the points its bundle adds";
    EXPECT_TRUE(NodeShown(*points, "__purchaseIcon/Points1"));
    EXPECT_FALSE(NodeShown(*points, "__purchaseIcon/Points2"));
    EXPECT_TRUE(NodeShown(*window.WholeDiamondCells()[7].Get(), "__purchaseIcon/Points2"));
    // The diamonds' group starts at the top of the view.
    auto* view = window.GetObject()
                     .Find("Store/__Menu1CompleteGroup/__BankCompleteScrollView")
                     ->GetComponent<engine::ScrollRect>();
    const auto* group = window.GetObject()
                            .Find(
                                "Store/__Menu1CompleteGroup/__BankCompleteScrollView/Viewport/"
                                "__GridLayoutGroupContent/__CommodityGroup")
                            ->GetComponent<engine::RectTransform>();
    const engine::Rect shown = group->WorldRect();
    const engine::Rect frame = view->Viewport()->WorldRect();
    // A rect's y is its lower edge, so y + height is the top. The two tops must meet within one
    // unit.
    EXPECT_NEAR(shown.y + shown.height, frame.y + frame.height, 1.f);
    // No level has been won in this test, so there is no free boost to point at.
    EXPECT_EQ(guides.shown.size(), 0u);
}

// The first tab stands for two pages. It returns to the breviary page until the whole page has
// been asked for, and to the whole page from then on.
TEST_F(StoreWindowTest, TheTabsAndTheNextButtonsSwitchPagesAndTheFirstTabKeepsTheWholePage) {
    StoreWindow& window = Open(RevenuePlacement::Lobby, StorePageType::Breviary, StoreFocusType::None);
    EXPECT_TRUE(NodeShown(window, "Store/__menuButton1/UnselectedSign")) << "the selected tab shows the sign";
    EXPECT_FALSE(NodeShown(window, "Store/__menuButton2/UnselectedSign"));
    TapIn(window, "Store/__menuButton2");
    EXPECT_EQ(window.Page(), StorePageType::Boost);
    EXPECT_TRUE(NodeShown(window, "Store/__menuButton2/UnselectedSign"));
    TapIn(window, "Store/__menuButton1");
    EXPECT_EQ(window.Page(), StorePageType::Breviary) << "the whole page was never asked for";
    TapIn(window, "Store/NextButton");
    EXPECT_EQ(window.Page(), StorePageType::Whole);
    TapIn(window, "Store/__menuButton2");
    TapIn(window, "Store/__menuButton1");
    EXPECT_EQ(window.Page(), StorePageType::Whole) << "the first tab goes back to it";
    Close(window);
    // A new window starts on the page it is opened with, whatever the last one showed. The second
    // way to the whole page, the cell after the packs, is tried from there.
    StoreWindow& again = Open(RevenuePlacement::Lobby, StorePageType::Breviary, StoreFocusType::None);
    TapIn(*again.BreviaryDiamondCells().back().Get(), "GoTo/NextButton");
    EXPECT_EQ(again.Page(), StorePageType::Whole) << "the way on at the end of the diamonds";
}

// The boost page: the boosts for sale in their order, each locked until its level, free the first
// time while the tutorial offers it, then sold for diamonds; too few diamonds lead to the packs.
TEST_F(StoreWindowTest, TheBoostCellsUnlockGiveTheFirstFreeAndSellForDiamonds) {
    StoreWindow& window = Open(RevenuePlacement::BuyBoost, StorePageType::Boost, StoreFocusType::Boost);
    EXPECT_EQ(Ids(window.BoostCells()), (std::vector<int>{1, 2, 3, 9, 6, 7, 4, 5, 8}))
        << "negative indexes last";
    StoreBoostItemUI* super_cook = BoostCell(window, 1);
    ASSERT_NE(super_cook, nullptr);
    EXPECT_TRUE(NodeShown(*super_cook, "ButtonUnlock"));
    EXPECT_FALSE(NodeShown(*super_cook, "Button"));
    EXPECT_FALSE(NodeShown(*super_cook, "ButtonFree"));
    EXPECT_EQ(LabelText(*super_cook, "__Name"),
              services.Get<vexa::Translator>().Translate("&key.UI_boost_name_1", {}));
    TapIn(*super_cook, "ButtonUnlock");
    // Tapping a locked boost buys nothing and asks for the notice of the level that unlocks it.
    EXPECT_EQ(notices.levels, std::vector<int>{1021});
    TapIn(*super_cook, "Button2");
    EXPECT_EQ(notices.tips, std::vector<std::string>{"&key.UI_boost_desc_1"});
    Close(window);

    WinTheFirstLevel();
    StoreWindow& open = Open(RevenuePlacement::BuyBoost, StorePageType::Boost, StoreFocusType::Boost);
    // The earlier pointer belonged to the closed window, so the cell is looked up again in the new
    // one.
    super_cook = BoostCell(open, 1);
    ASSERT_TRUE(NodeShown(*super_cook, "ButtonFree"));
    EXPECT_FALSE(NodeShown(*super_cook, "ButtonUnlock"));
    const int boosts = Wallet().GetBoostCount(1);
    TapIn(*super_cook, "ButtonFree");
    EXPECT_EQ(Wallet().GetBoostCount(1), boosts + 1);
    // The free boost counts as a buy, and from here the cell shows its price instead of the free
    // button.
    EXPECT_EQ(Wallet().BoostBuyCount(1), 1);
    ASSERT_TRUE(NodeShown(*super_cook, "Button")) << "sold from now on";
    EXPECT_EQ(LabelText(*super_cook, "Button/Text"), "35");
    // Twice the price of 35, so that the purchase below leaves a balance that is neither zero nor
    // untouched.
    Wallet().SetDiamond(70, vexa::ItemChangeParam(vexa::ItemReason::REASON_DEBUG), GetWay::Free, true);
    ASSERT_EQ(Wallet().Diamond(), 70);
    TapIn(*super_cook, "Button");
    EXPECT_EQ(Wallet().Diamond(), 35);
    // One from the free take and three from the purchase, counted from the number held before
    // both.
    EXPECT_EQ(Wallet().GetBoostCount(1), boosts + 4) << "three for the price";
    EXPECT_EQ(open.Page(), StorePageType::Boost);
    // The 35 left would pay for another purchase, so they are spent by hand to make the next tap
    // fall short.
    ASSERT_TRUE(Wallet().CostDiamond(35, vexa::ItemChangeParam(vexa::ItemReason::REASON_DEBUG)));
    ASSERT_EQ(Wallet().Diamond(), 0);
    TapIn(*super_cook, "Button");
    EXPECT_EQ(Wallet().GetBoostCount(1), boosts + 4);
    // A tap that cannot be paid changes the page and leaves the boost count as it was.
    EXPECT_EQ(open.Page(), StorePageType::Breviary) << "to the packs that sell diamonds";
}

// While the first boost is free, the store points the player at its boost tab, and its cell at the
// free button; from the boost picker the page is open already and only the free button is shown.
TEST_F(StoreWindowTest, TheFreeBoostTutorialLeadsToTheTabAndThenTheFreeButton) {
    // Started by hand because the level has to be won before the first window opens.
    Start();
    WinTheFirstLevel();
    StoreWindow& picker = Open(RevenuePlacement::BuyBoost, StorePageType::Boost, StoreFocusType::Boost);
    RunFrames(20);
    ASSERT_EQ(guides.shown.size(), 1u) << "no tab to point at";
    EXPECT_EQ(guides.shown[0].sub_step, 3);
    Close(picker);
    // Emptied so that the indexes below count the next window's steps only. The analytics events
    // are not cleared and run on across both windows.
    guides.shown.clear();

    StoreWindow& window = Open(RevenuePlacement::Lobby, StorePageType::Breviary, StoreFocusType::None);
    ASSERT_EQ(guides.shown.size(), 1u);
    // A copy, not a reference: running `inside` makes the store ask for the next step, which grows
    // the list and may move its elements.
    const WorldGuideRequest tab = guides.shown[0];
    EXPECT_EQ(tab.step, static_cast<int>(WorldGuideStepType::E_BoostStore));
    EXPECT_EQ(tab.sub_step, 2);
    EXPECT_FALSE(tab.is_save);
    EXPECT_EQ(tab.target, window.GetObject().Find("Store/__menuButton2"));
    // Plays the player's tap on the highlighted tab. The page turns, and some frames later the
    // step for the free button is asked for.
    tab.inside();
    EXPECT_EQ(window.Page(), StorePageType::Boost);
    RunFrames(20);
    ASSERT_EQ(guides.shown.size(), 2u);
    const WorldGuideRequest free = guides.shown[1];
    EXPECT_EQ(free.sub_step, 3);
    EXPECT_EQ(free.tutorial_id, 201);
    EXPECT_TRUE(free.has_circle);
    EXPECT_TRUE(free.is_save) << "the walkthrough ends with it";
    StoreBoostItemUI* super_cook = BoostCell(window, 1);
    EXPECT_EQ(free.target, super_cook->GetObject().Find("ButtonFree"));
    const int boosts = Wallet().GetBoostCount(1);
    // Does what a tap on the free button does: one boost is added.
    free.inside();
    EXPECT_EQ(Wallet().GetBoostCount(1), boosts + 1);
    // The first entry comes from the window opened by the boost picker, which highlighted the free
    // button and was closed without a tap. The other three are the second window's tab tap,
    // highlight and free take.
    EXPECT_EQ(Tracked("FTEEvent"),
              (std::vector<std::string>{"FTEEvent FTE_EVENT_FREE_BOOST_HIGHLIGHT_FREE_BUY",
                                        "FTEEvent FTE_EVENT_FREE_BOOST_TAP_SHOP_TAB_BOOST",
                                        "FTEEvent FTE_EVENT_FREE_BOOST_HIGHLIGHT_FREE_BUY",
                                        "FTEEvent FTE_EVENT_FREE_BOOST_TAP_FREE_BUY"}));
}

// Each cell shows its row: a bundle its name, price, diamonds and further rewards; a pack its amount,
// price and badge; and each buys its row tagged with the window's placement.
TEST_F(StoreWindowTest, EachCellShowsItsRowAndBuysItUnderTheWindowsPlacement) {
    StoreWindow& window = Open(RevenuePlacement::TopUI, StorePageType::Whole, StoreFocusType::GiftBag);
    // The whole page lists the dearest bundle first, so the front cell is row 14.
    StoreGiftbagItemUI* banquet = window.WholeBundleCells().front().Get();
    ASSERT_EQ(banquet->Config()->Id, 14);
    EXPECT_EQ(LabelText(*banquet, "TitleGroup/__TitleText"),
              services.Get<vexa::Translator>().Translate("&key.UI_store_bundle_name_4", {}));
    EXPECT_EQ(LabelText(*banquet, "__Button/__price"), "$19.99") << "a product the store names no price of";
    EXPECT_EQ(LabelText(*banquet, "goods/reward1/diamond/__Text"), "2,000");
    ASSERT_EQ(banquet->RewardItems().size(), 4u) << "every item after the diamonds";
    EXPECT_EQ(LabelText(*banquet->RewardItems()[0].Get(), "__Text"), "x10");
    EXPECT_EQ(LabelText(*banquet->RewardItems()[3].Get(), "__Text"), "2H") << "two hours of unlimited energy";
    EXPECT_FALSE(NodeShown(*banquet, "BestGroup"));
    EXPECT_TRUE(NodeShown(*window.WholeBundleCells()[1].Get(), "BestGroup"))
        << "the chef's chest is the best deal";
    const auto& packs = window.WholeDiamondCells();
    EXPECT_EQ(LabelText(*packs[0].Get(), "__PriceGroup/__nowGemNumber"), "60");
    EXPECT_EQ(LabelText(*packs[0].Get(), "__button/__nowPriceText"), "$0.99") << "the store's price";
    EXPECT_TRUE(NodeShown(*packs[3].Get(), "MostGroup"));
    EXPECT_TRUE(NodeShown(*packs[5].Get(), "BestGroup"));
    EXPECT_FALSE(NodeShown(*packs[0].Get(), "MostGroup"));
    // The shipped rows shown here carry no such mark. The test of the mark has to edit a row to
    // get one.
    for (const auto& cell : packs) EXPECT_FALSE(NodeShown(*cell.Get(), "__noads"));

    TapIn(*banquet, "__Button");
    Finish();
    ASSERT_FALSE(reported.empty());
    EXPECT_EQ(reported.back(), 14);
    bool tagged = false;
    // Each revenue event with a placement overwrites the flag, so the last one decides. An earlier
    // event with the right placement does not hide a later wrong one.
    for (const auto& event : analytics.Events())
        if (event.name == "RevenueEvent")
            if (const auto* placement = event.properties.Get<std::string>("Placement"))
                tagged = *placement == "TopUI";
    EXPECT_TRUE(tagged) << "the window's placement";
}

// A row that removes ads wears the mark until such a product is bought; the open cells hear of the
// purchase and lose it, and cells made later never show it.
TEST_F(StoreWindowTest, TheNoAdsMarkGoesOnceSuchAProductIsBought) {
    // Done before Open, whose first call hands the tables to the store. A later edit would come
    // too late.
    tables.Row("Shop", "Id", 2)["NoAds"] = 1;
    StoreWindow& window = Open(RevenuePlacement::Lobby, StorePageType::Breviary, StoreFocusType::None);
    StorePurchaseItemUI* second = window.BreviaryDiamondCells()[1].Get();
    ASSERT_EQ(second->Config()->Id, 2);
    EXPECT_TRUE(NodeShown(*second, "__noads"));
    EXPECT_FALSE(NodeShown(*window.BreviaryDiamondCells()[0].Get(), "__noads"));
    TapIn(*second, "__button");
    Finish();
    EXPECT_TRUE(store->IsRemoveAds());
    // The same cell object as before the purchase: the window was not reopened, so the cell itself
    // must have been refreshed.
    EXPECT_FALSE(NodeShown(*second, "__noads"));
    // Builds the whole page's cells after the purchase, the case of cells made later.
    TapIn(window, "Store/NextButton");
    for (const auto& cell : window.WholeDiamondCells()) EXPECT_FALSE(NodeShown(*cell.Get(), "__noads"));
}

// Leaving the store without buying offers the diamond gift for a video, when one is ready; a purchase
// made in the window, or the tutorial that watches it, takes the offer away.
TEST_F(StoreWindowTest, LeavingWithoutBuyingOffersTheGiftWhenAVideoIsReady) {
    StoreWindow& none_ready = Open(RevenuePlacement::Lobby, StorePageType::Breviary, StoreFocusType::None);
    Close(none_ready);
    EXPECT_EQ(ads.gift_windows, 0) << "no video";
    // Only the placement for leaving the store is made ready. It stays so for the rest of the
    // test, so when the gift is missing further down, the lack of a video is not the reason.
    ads.ready = {LogicRewardedVideoPlacement::CloseStore};
    StoreWindow& ready = Open(RevenuePlacement::Lobby, StorePageType::Breviary, StoreFocusType::None);
    // Leaves by the window's own button, as a player does, and so does the waiting that Close
    // would do.
    TapIn(ready, "close");
    RunUntil([&] { return Window<StoreWindow>() == nullptr; }, 60);
    EXPECT_EQ(ads.gift_windows, 1);

    StoreWindow& bought = Open(RevenuePlacement::Lobby, StorePageType::Breviary, StoreFocusType::None);
    TapIn(*bought.BreviaryDiamondCells()[0].Get(), "__button");
    Finish();
    // The purchase clears this flag on the open window, which keeps the offer back when it closes.
    EXPECT_FALSE(bought.CheckAdsWindowWhenClosed);
    // The grant may have put its reward window over the store; it goes first if it is there.
    if (auto* shown = Window<ClaimRewardWindow>()) shown->Close();
    Close(bought);
    EXPECT_EQ(ads.gift_windows, 1) << "a purchase in the window";

    Open(RevenuePlacement::Lobby, StorePageType::Breviary, StoreFocusType::None);
    int closed = 0;
    // Needs an open store window to attach to. The callback runs once when that window closes, and
    // with none open the call answers false.
    ASSERT_TRUE(store->WatchStoreWindow([&] { ++closed; }));
    Close(*Window<StoreWindow>());
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(ads.gift_windows, 1) << "the tutorial that led in watches it";
    EXPECT_FALSE(store->WatchStoreWindow([&] { ++closed; })) << "no store window open";
}

// A diamond pack bought by taps from the window: the purchase through the desktop store, the grant the
// game server verified, the reward window, the diamonds flying to the window's icon and its counter
// counting up once they have landed.
TEST_F(StoreWindowTest, APlayerBuysADiamondPackFromTheWindowByTaps) {
    StoreWindow& window = Open(RevenuePlacement::TopUI, StorePageType::Breviary, StoreFocusType::Diamond);
    const int diamonds = Diamonds();
    EXPECT_EQ(LabelText(window, "Store/Mymoney/__MoneyCountText"), std::to_string(diamonds));
    // While the window is open the flying diamonds aim at its icon. After it closes there is no
    // icon to aim at and the answer is null, as the end of the test checks.
    EXPECT_EQ(services.Get<StoreFlyTargets>().DiamondIcon(*framework->UIManager()), window.DiamondIcon());
    StorePurchaseItemUI* pack = window.BreviaryDiamondCells()[0].Get();
    ASSERT_EQ(pack->Config()->Id, kGems1Id);
    TapIn(*pack, "__button");
    Finish();
    // The wallet is credited as soon as the server has verified the purchase, while the counter in
    // the window still shows the old number. The checks below follow that gap: the display catches
    // up only after the claim and the flight.
    EXPECT_EQ(Diamonds(), diamonds + 60) << "verified and granted";
    ASSERT_EQ(transactions.size(), 1u);
    // Looks at the server's own record of the payment, so the grant is checked on both sides.
    const auto payment = VerifiedPayment(transactions[0]);
    ASSERT_TRUE(payment);
    EXPECT_EQ(payment->status, Status::Fulfilled);
    ClaimRewardWindow* shown = Window<ClaimRewardWindow>();
    ASSERT_NE(shown, nullptr) << "the diamonds are shown";
    RunFrames(30);
    ASSERT_EQ(shown->Items().size(), 1u);
    EXPECT_EQ(LabelText(window, "Store/Mymoney/__MoneyCountText"), std::to_string(diamonds))
        << "not yet told";
    TapIn(*shown, "ContentGroup/Button");
    // Few enough frames that the diamonds are still in the air after the claim.
    RunFrames(6);
    EXPECT_EQ(LabelText(window, "Store/Mymoney/__MoneyCountText"), std::to_string(diamonds))
        << "waits for the flight";
    // Six seconds in steps of a sixtieth, long enough for the flight to land and the counter to
    // finish counting.
    RunFrames(6 * 60, 1.f / 60);
    EXPECT_EQ(LabelText(window, "Store/Mymoney/__MoneyCountText"), std::to_string(diamonds + 60));
    Close(window);
    EXPECT_EQ(services.Get<StoreFlyTargets>().DiamondIcon(*framework->UIManager()), nullptr);
}

}  // namespace
}  // namespace game::testing
