/*
 * Drives the live-ops activity manager through the LiveOpsTest fixture and checks what the kinds,
 * the save and the lobby chain show afterwards. The ActivityManager fixture starts a manager with
 * no kind makers. A test gives a kind its rules with SetRules, opens a run with CheckOpen or
 * DebugOpen, and then moves the clock, the restaurant modes or the save. The manager's kinds, the
 * group data in the common storage and the services registry are shared state, so the order of
 * steps within a test matters. Tests that stop the manager start Cleanup as a task and run frames
 * until the registry or the store's signal shows that it has gone.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "framework/gamedata/game_config_group.h"
#include "framework/gamedata/inneractivity_config_group.h"
#include "game/liveops/live_ops_services.h"
#include "game/liveops/tests/live_ops_fixture.h"

namespace game::testing {
namespace {

using Status = InnerActivity::ActivityStatus;

// Fixture for tests that need a running manager before their first line. A test that hands in its
// own makers uses LiveOpsTest directly, because here the manager has already been started without
// any.
class ActivityManager : public LiveOpsTest {
protected:
    void SetUp() override {
        // The base set-up comes first: StartManager relies on what the base fixture prepares.
        LiveOpsTest::SetUp();
        StartManager();
    }
};

TEST_F(ActivityManager, CreatesTheKindsInTheirFixedOrderWithTheirNamesCapsAndModes) {
    struct Kind {
        const char* name;
        const char* display;
        char mode;  // 'o'rdinary, 'f'estival, 'c'hristmas, 's'pecial
    };
    // The position in this table is the expected index in ActivityList, so a new or moved kind
    // must be entered here at the same place. BattlePassActivity, for example, is entry 20, the
    // index that PlaceStandIn<20> and the maker test use.
    const Kind kinds[] = {
        {"FestivalPackActivity", "节日餐厅礼包", 'f'},      {"FestivalBattlePassActivity", "节日餐厅BattlePass", 'f'},
        {"FestivalRestaurantActivity", "节日餐厅", 'o'},    {"ChristmasPackActivity", "圣诞节餐厅礼包", 'c'},
        {"ChristmasBattlePassActivity", "圣诞节BattlePass", 'c'}, {"ChristmasRestaurantActivity", "圣诞节", 'o'},
        {"SpecialPackActivity", "活动餐厅礼包", 's'},       {"SpecialBattlePassActivity", "活动餐厅BattlePass", 's'},
        {"SpecialRestaurantActivity", "活动餐厅", 'o'},     {"StarterPackActivity", "新手礼包", 'o'},
        {"JuniorFundActivity", "新手基金", 'o'},            {"FoodRushActivity", "美食冲刺", 'o'},
        {"PiggyBankActivity", "小猪存钱罐", 'o'},           {"OfferOnePlusOneActivity", "Offer_1+1", 'o'},
        {"SweetCakeActivity", "甜蜜蛋糕", 'o'},             {"GiftCarActivity", "礼包小汽车", 'o'},
        {"PuppyHouseActivity", "小狗寻家", 'o'},            {"MagicHatActivity", "魔法帽连赢", 'o'},
        {"MagicGiftActivity", "魔法礼包", 'o'},             {"TimePackActivity", "限时礼包", 'o'},
        {"BattlePassActivity", "BattlePass", 'o'},          {"WeeklyRankActivity", "每周锦标赛", 'o'},
    };
    const auto& list = manager->ActivityList();
    // Fatal on purpose: the loops below index kinds by the list's positions, so a longer list
    // would read past the end of the table.
    ASSERT_EQ(list.size(), std::size(kinds));
    for (std::size_t i = 0; i < list.size(); ++i) {
        SCOPED_TRACE(kinds[i].name);
        EXPECT_EQ(list[i]->ActivityName(), kinds[i].name);
        EXPECT_EQ(list[i]->ActivityDebugDisplayName, kinds[i].display);
        EXPECT_EQ(list[i]->IsFestivalActivity(), kinds[i].mode == 'f');
        EXPECT_EQ(list[i]->IsChristmasActivity(), kinds[i].mode == 'c');
        EXPECT_EQ(list[i]->IsSpecialActivity(), kinds[i].mode == 's');
        EXPECT_EQ(manager->FindActivity(kinds[i].name), list[i]);
        ASSERT_NE(list[i]->GroupStorage, nullptr);
        // Compares addresses, not contents: the kind must work on the very group that the save
        // holds, or its changes would not be written out with the save.
        EXPECT_EQ(Common().ActivityGroupDataDict().Find(kinds[i].name)->get(), list[i]->GroupStorage.get());
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
        const auto* stand_in = dynamic_cast<const StandInActivity*>(list[i]);
        ASSERT_NE(stand_in, nullptr) << "no kind was handed in: each place holds its stand-in";
        // Address equality again: the kind must refer to the entry of kActivityKindOrder itself,
        // not to an equal one.
        EXPECT_EQ(&stand_in->Slot(), &kActivityKindOrder[i]);
    }
    EXPECT_EQ(manager->GetActivity<PlaceStandIn<20>>(), list[20])
        << "each place's stand-in is a class of its own";
    EXPECT_EQ(manager->GetActivity<InnerActivity>(), nullptr) << "only the kinds' own classes";
    // An unknown name gives null, so callers have to check the result before using it.
    EXPECT_EQ(manager->FindActivity("NoSuchActivity"), nullptr);
    EXPECT_EQ(services.Find<InnerActivityManager>(), manager);
    EXPECT_TRUE(log.Contains("abtest: init InnerActivityManager"));

    // The open caps: the starter pack's 1 (two runs) and the one-plus-one offer's 102400.
    auto& offer = *manager->FindActivity("OfferOnePlusOneActivity");
    SetRules(offer, {Rule(1, 1, 0, true)});
    // Five runs of the same rule, each closed at once and with no clock advance between them. The
    // rule's interval of 0 lets the next CheckOpen succeed straight away, and a cap lower than
    // five runs would stop the loop.
    for (int run = 0; run < 5; ++run) {
        ASSERT_TRUE(offer.CheckOpen(false));
        offer.CloseActiviy(Status::TimeEnd);
    }
}

// A kind built above the engine, as its library hands it in.
class MadeBattlePass : public InnerActivity {
public:
    MadeBattlePass() {
        // Has to equal the name passed to makers.Add. The test below looks for the absence of a
        // "names itself" message in the log.
        _activity_name = "BattlePassActivity";
        ActivityDebugDisplayName = "made";
    }
};

// Built on LiveOpsTest so that StartManager runs once, with the maker already in its list.
TEST_F(LiveOpsTest, AKindMakerBuildsItsKindAtTheKindsPlaceInTheOrder) {
    ActivityKindMakers makers;
    ASSERT_TRUE(makers.Add<MadeBattlePass>("BattlePassActivity"));
    StartManager({makers});
    const auto& list = manager->ActivityList();
    ASSERT_EQ(list.size(), 22u);
    // A made kind takes over its fixed place, here index 20, instead of being appended. The size
    // stays 22 and index 21 is still the weekly rank.
    EXPECT_EQ(list[20], manager->GetActivity<MadeBattlePass>());
    EXPECT_EQ(list[20]->ActivityDebugDisplayName, "made");
    EXPECT_EQ(manager->GetActivity<PlaceStandIn<20>>(), nullptr) << "no stand-in beside it";
    EXPECT_EQ(manager->FindActivity("BattlePassActivity"), list[20]);
    EXPECT_EQ(list[21]->ActivityName(), "WeeklyRankActivity") << "the kinds after it still follow";
    EXPECT_FALSE(log.Contains("names itself"));
}

TEST_F(ActivityManager, RebindsEveryKindWhenTheSaveIsReplacedOrCleared) {
    auto& fund = *manager->FindActivity("JuniorFundActivity");
    auto& rush = *manager->FindActivity("FoodRushActivity");
    SetRules(fund, {Rule(1, 3600), Rule(2, 3600)});
    SetRules(rush, {Rule(4, 3600)});
    ASSERT_TRUE(fund.CheckOpen(false));
    // Taken before the replacement, to show afterwards that the kind has let go of its old group.
    const auto old_group = fund.GroupStorage;

    // The cloud save taken over: another device ran rule 2 of the fund and nothing of the rush.
    const std::string taken = platform::Format(
        R"({{"CommonStorage": {{"_activitygroupdatadict": {{"JuniorFundActivity": {{"_activitydatadict": {{
            "2": {{"_status": 1, "_opentimes": 3, "_endtimestamp": {0}}}}}}}}}}}, "CookStorage": {{}}}})",
        Now() + 600'000);
    // In the format string a doubled brace yields one brace, and {0} is the end time. The five
    // pairs after it close rule 2, its data dictionary, the fund, the group dictionary and
    // CommonStorage.
    ASSERT_TRUE(storage->ReplaceStorage(taken));
    EXPECT_NE(fund.GroupStorage, old_group);
    EXPECT_EQ(fund.GroupStorage.get(), Common().ActivityGroupDataDict().Find("JuniorFundActivity")->get());
    ASSERT_NE(fund.CurrentActivity(), nullptr);
    // Rule 1 was running before the switch. The run now comes from the new save's record for rule
    // 2, without another CheckOpen.
    EXPECT_EQ(fund.CurrentActivity()->Config.Id, 2);
    // Timestamps are in milliseconds and the remaining time in seconds: the end lies 600'000 ms
    // ahead, which gives 600.
    EXPECT_EQ(fund.CalculateRemainingSeconds(), 600);
    EXPECT_EQ(Record(fund, 1), nullptr);
    EXPECT_EQ(rush.CurrentActivity(), nullptr);
    EXPECT_EQ(rush.ConfigList.size(), 1u) << "the rules stay as built";
    EXPECT_EQ(manager->CommonStorage().get(), &Common());
    EXPECT_EQ(manager->Storage().get(), &Cook());

    // The account deleted: every kind has no run and an empty group in the new save.
    storage->ClearStorage();
    for (InnerActivity* kind : manager->ActivityList()) {
        SCOPED_TRACE(kind->ActivityName());
        EXPECT_EQ(kind->CurrentActivity(), nullptr);
        ASSERT_NE(kind->GroupStorage, nullptr);
        EXPECT_TRUE(kind->GroupStorage->ActivityDataDict().Empty());
        EXPECT_EQ(kind->GroupStorage.get(), Common().ActivityGroupDataDict().Find(kind->ActivityName())->get());
    }
    // The new save keeps new runs.
    ASSERT_TRUE(fund.CheckOpen(false));
    // The search expects JSON without spaces and rule 1 as the first key. Finding it proves that
    // the run was recorded in the new save and not in the discarded one.
    EXPECT_NE(storage->SerializeStorage().find(R"("JuniorFundActivity":{"_activitydatadict":{"1":)"),
              std::string::npos);
}

TEST_F(ActivityManager, APurchaseNoKindRecognisesChangesNothing) {
    auto& fund = *manager->FindActivity("JuniorFundActivity");
    SetRules(fund, {Rule(1, 3600)});
    ASSERT_TRUE(fund.CheckOpen(false));
    // The whole save is compared as text, so a change to any stored field, not only to the fund's,
    // would fail the test.
    const std::string before = storage->SerializeStorage();
    vexa::ShopConfig product;
    product.Id = 101;
    // Calls the handler directly. The route through the store's signal is covered by
    // ListensToTheStoresPurchasesWhileItRuns.
    manager->on_purchase_success(VerifiedPurchase{product, "t-101"});
    EXPECT_EQ(storage->SerializeStorage(), before);
    EXPECT_NE(fund.CurrentActivity(), nullptr);
}

TEST_F(ActivityManager, DebugOperations) {
    auto& fund = *manager->FindActivity("JuniorFundActivity");
    const InnerActivityConfig first = Rule(1, 60, 3600, true);
    const InnerActivityConfig second = Rule(2, 60, 3600, true);
    SetRules(fund, {first, second});

    EXPECT_FALSE(fund.DebugClose()) << "nothing open";
    EXPECT_FALSE(fund.DebugClearOpenInterval()) << "no record";
    EXPECT_FALSE(fund.DebugOpen(Rule(3, 60))) << "not one of its rules";
    ASSERT_TRUE(fund.DebugOpen(second));
    EXPECT_EQ(fund.CurrentActivity()->Config.Id, 2);
    // Rule 2 is still running, so the request for rule 1 is refused and must not leave a record
    // for it either.
    EXPECT_FALSE(fund.DebugOpen(first)) << "already open: nothing changes";
    EXPECT_EQ(Record(fund, 1), nullptr);
    ASSERT_TRUE(fund.DebugClose());
    // Status(...) calls the fixture's helper, while Status:: names the alias at the top: name
    // lookup before :: ignores functions.
    EXPECT_EQ(Status(fund, 2), static_cast<int>(Status::DebugEnd));
    // Succeeds right after rule 2 ended, although the rules carry an interval of 3600: DebugOpen
    // does not wait for the interval, whereas the CheckOpen below does.
    ASSERT_TRUE(fund.DebugOpen(first));
    fund.CloseActiviy(Status::TimeEnd);

    // Two records, the first in the dictionary's order is rule 2's: clearing its end leaves the
    // interval running from rule 1's.
    ASSERT_TRUE(fund.DebugClearOpenInterval());
    // An end timestamp of 0 means that no end is recorded, so this record no longer holds back the
    // next opening.
    EXPECT_EQ(Record(fund, 2)->EndTimestamp(), 0u);
    EXPECT_NE(Record(fund, 1)->EndTimestamp(), 0u);
    EXPECT_FALSE(fund.CheckOpen(false));

    // A run hidden by a restaurant mode is dropped with the records.
    ASSERT_TRUE(fund.DebugOpen(first));
    modes.Festival = true;
    // Clearing has to work while the mode hides the run; otherwise the old run would come back
    // once the mode is switched off.
    ASSERT_TRUE(fund.DebugClearActivity());
    EXPECT_TRUE(fund.GroupStorage->ActivityDataDict().Empty());
    EXPECT_EQ(fund.CurrentActivity(), nullptr);
    modes.Festival = false;
    ASSERT_TRUE(fund.CheckOpen(false)) << "with no history the first rule starts again";
    // Rule 1 had been opened twice before the clearing. A count of 1 shows that the old history is
    // gone.
    EXPECT_EQ(Record(fund, 1)->OpenTimes(), 1);
}

TEST_F(ActivityManager, TheLobbyChainAsksEveryKindInOrderAndContinuesOnTheWindowsClose) {
    std::vector<std::string> opened;
    hub->OnActivityOpened.Connect([&](InnerActivity* kind) { opened.push_back(kind->ActivityName()); });
    std::vector<std::string> expected;
    InnerActivityConfig any_day = Rule(1, 3600);
    // All seven days are listed, so the outcome does not depend on the weekday the test clock
    // stands on.
    any_day.WeekList = {0, 1, 2, 3, 4, 5, 6};
    for (InnerActivity* kind : manager->ActivityList()) {
        SetRules(*kind, {any_day});
        expected.push_back(kind->ActivityName());
    }
    services.Get<LobbyActivities>().CheckActivityOpen();
    // Compares the sequence as well as the contents: the kinds must open in ActivityList order.
    EXPECT_EQ(opened, expected);
    for (InnerActivity* kind : manager->ActivityList()) EXPECT_NE(kind->CurrentActivity(), nullptr);

    // The chain's single asks, by name; a kind without a window lets the chain go on at once.
    LobbyActivities& lobby = services.Get<LobbyActivities>();
    int continued = 0;
    EXPECT_FALSE(lobby.TryPopupMainWindow("BattlePassActivity", false, [&](bool) { ++continued; }));
    EXPECT_FALSE(lobby.TryPopupMainWindow("NoSuchActivity", false, [&](bool) { ++continued; }));
    EXPECT_TRUE(log.Contains("no activity named NoSuchActivity"));

    // A false return tells the caller to go on by itself, so the callback must stay unused. Doing
    // both would advance the chain twice.
    EXPECT_EQ(continued, 0);

    // A kind with a window: the chain goes on once the window has closed, told whether the player
    // left it to play a level.
    auto& windowed = StartWindowed();
    SetRules(windowed, {Rule(1, 3600)});
    ASSERT_TRUE(windowed.CheckOpen(false));
    std::vector<bool> closes;
    // True means that the callback is now held until the window closes, hence the check that
    // closes is still empty.
    ASSERT_TRUE(LiveOpsServices::PopupMainWindow(&windowed, false, [&](bool played) { closes.push_back(played); }));
    EXPECT_TRUE(closes.empty());
    ActivityWindow* window = windowed.OpenMainWindow();
    ASSERT_NE(window, nullptr);
    // Set before Close, because this flag is what the callback receives as its argument.
    window->ClickedPlay = true;
    engine::Ref<ActivityWindow> alive(window);
    window->Close();
    // Closing takes frames to finish, so the test runs until the reference reads as empty before
    // it looks at the callback.
    ASSERT_TRUE(RunUntil([&] { return !alive; }, 500, kFrame));
    EXPECT_EQ(closes, std::vector<bool>{true});
    EXPECT_FALSE(LiveOpsServices::PopupMainWindow(&windowed, false, [&](bool) { ++continued; }))
        << "within the pop-up interval";
    EXPECT_FALSE(LiveOpsServices::PopupNotificationWindow(&windowed, [&](bool) { ++continued; }))
        << "the run has popped up once already";
    // Succeeds where both pop-up calls were just refused: showing the window on request is not
    // bound by the pop-up limits.
    EXPECT_TRUE(LiveOpsServices::ShowMainWindow(&windowed, [&](bool played) { closes.push_back(played); }));
    EXPECT_FALSE(LiveOpsServices::ShowMainWindow(manager->FindActivity("BattlePassActivity"), [&](bool) { ++continued; }));
    EXPECT_EQ(continued, 0);
}

// A tournament whose result is due: it holds the chain's next until the test hands the reward out.
class DueTournament : public WeeklyRankLobby {
public:
    bool due = false;
    LobbyNext held;
    // Returning false leaves next unused and lets the chain go on by itself. Returning true takes
    // next over, and the chain then waits until someone calls held.
    bool CheckActivityFinishState(std::function<void()> next) override {
        if (!due) return false;
        held = std::move(next);
        return true;
    }
};

TEST_F(ActivityManager, TheChainsActivityStateAnswersByNameAndHandsTheTournamentsResultOn) {
    LobbyActivityState& state = services.Get<LobbyActivityState>();
    // While the manager runs, the registry answers this interface with LiveOpsServices; after
    // Cleanup the same cast gives null.
    ASSERT_NE(dynamic_cast<LiveOpsServices*>(&state), nullptr) << "answered by the running manager";
    EXPECT_TRUE(state.Exists("WeeklyRankActivity"));
    EXPECT_TRUE(state.Exists("BattlePassActivity"));
    EXPECT_FALSE(state.Exists("NoSuchActivity"));
    EXPECT_FALSE(log.Contains("no activity named NoSuchActivity")) << "asking whether a kind exists is no fault";

    InnerActivity* pass = manager->FindActivity("BattlePassActivity");
    ASSERT_NE(pass, nullptr);
    EXPECT_FALSE(state.IsOpen("BattlePassActivity"));
    InnerActivityConfig any_day = Rule(1, 3600);
    any_day.WeekList = {0, 1, 2, 3, 4, 5, 6};
    SetRules(*pass, {any_day});
    ASSERT_TRUE(pass->CheckOpen(false));
    EXPECT_TRUE(state.IsOpen("BattlePassActivity"));
    EXPECT_FALSE(state.IsOpen("WeeklyRankActivity"));
    EXPECT_FALSE(state.IsOpen("NoSuchActivity"));
    // One millisecond past the 3600-second run. No frame is run and nothing is closed, so IsOpen
    // must judge by the time itself.
    clock.Advance(3600 * 1000 + 1);
    EXPECT_FALSE(state.IsOpen("BattlePassActivity")) << "the run is over";

    // The finished tournament's result: nothing without a tournament, else its own answer, with the
    // chain's next handed on untouched.
    int continued = 0;
    EXPECT_FALSE(state.CheckWeeklyRankFinishState([&] { ++continued; }));
    DueTournament tournament;
    // The returned handle controls the registration. It is removed before the manager is stopped,
    // and the tournament, declared earlier, outlives it.
    auto installed = services.Install<WeeklyRankLobby>(tournament);
    EXPECT_FALSE(state.CheckWeeklyRankFinishState([&] { ++continued; })) << "nothing has ended";
    EXPECT_FALSE(tournament.held);
    tournament.due = true;
    EXPECT_TRUE(state.CheckWeeklyRankFinishState([&] { ++continued; }));
    ASSERT_TRUE(tournament.held);
    EXPECT_EQ(continued, 0) << "the chain waits for the reward";
    tournament.held();
    EXPECT_EQ(continued, 1);
    installed.Remove();

    // Once the manager has stopped, the chain gets the defaults again.
    engine.StartTask(*framework, manager->Cleanup());
    // Cleanup is a task that needs frames to finish; the manager's disappearance from the registry
    // is the sign to wait for.
    ASSERT_TRUE(RunUntil([&] { return services.Find<InnerActivityManager>() == nullptr; }, 100, kFrame));
    EXPECT_EQ(dynamic_cast<LiveOpsServices*>(&services.Get<LobbyActivityState>()), nullptr);
    EXPECT_FALSE(services.Get<LobbyActivityState>().Exists("BattlePassActivity"));
}

}  // namespace
}  // namespace game::testing

namespace game::testing {
namespace {

TEST_F(ActivityManager, ThePiggyBankIsFullAtItsOpenRunsRewardEndAndNeverWithoutARow) {
    LobbyActivityState& state = services.Get<LobbyActivityState>();
    InnerActivity* bank = manager->FindActivity("PiggyBankActivity");
    ASSERT_NE(bank, nullptr);
    // Writes the progress into the open run's record and compares it with the mark. It
    // dereferences CurrentActivity, so it may be used only while a run is open.
    const auto full = [&](int progress) {
        bank->CurrentActivity()->Storage->SetProgress(progress);
        return bank->CurrentActivity()->Storage->Progress() >= state.PiggyBankRewardEnd();
    };
    // Without a run the mark is the largest int, which ordinary progress does not reach, so a
    // comparison with >= gives false.
    EXPECT_EQ(state.PiggyBankRewardEnd(), std::numeric_limits<int>::max()) << "no run";

    // A run whose rule carries no row has no mark: no content is full.
    SetRules(*bank, {Rule(1, 3600)});
    ASSERT_TRUE(bank->CheckOpen(false));
    // One below the largest int, because progress equal to it would satisfy the >= comparison.
    EXPECT_FALSE(full(std::numeric_limits<int>::max() - 1));
    // Ends the run that has no row, so that the CheckOpen below starts one from the new rules.
    ASSERT_TRUE(bank->DebugClose());

    // The run's own row decides, not the table's first.
    vexa::PiggyBankActivityConfig small;
    small.Id = 11;
    small.RewardEnd = 300;
    vexa::PiggyBankActivityConfig big;
    big.Id = 12;
    big.RewardEnd = 500;
    InnerActivityConfig small_rule = Rule(11, 3600);
    small_rule.SetOriginConfig(&small);
    small_rule.OpenTypeList = std::vector<std::int32_t>{1};
    small_rule.OpenParamList = {999'999};  // a level never reached: this row does not open
    InnerActivityConfig big_rule = Rule(12, 3600);
    big_rule.SetOriginConfig(&big);
    SetRules(*bank, {small_rule, big_rule});
    ASSERT_TRUE(bank->CheckOpen(false));
    // Rule 11 comes first but its condition is not met, so rule 12 opens. The mark must therefore
    // be 500; 300 would mean that the first row had been read.
    ASSERT_EQ(bank->CurrentActivity()->Config.Id, 12);
    EXPECT_EQ(state.PiggyBankRewardEnd(), 500);
    EXPECT_FALSE(full(499));
    EXPECT_TRUE(full(500));
    EXPECT_TRUE(full(501));

    // Hidden by a restaurant mode, or over, the bank is no open run: never full.
    modes.Special = true;
    EXPECT_EQ(state.PiggyBankRewardEnd(), std::numeric_limits<int>::max());
    modes.Special = false;
    // The mark returns with the mode switched off: hiding suspends the answer but does not end the
    // run.
    EXPECT_EQ(state.PiggyBankRewardEnd(), 500);
    clock.Advance(3600 * 1000 + 1);
    EXPECT_EQ(state.PiggyBankRewardEnd(), std::numeric_limits<int>::max());
}

TEST_F(ActivityManager, ListensToTheStoresPurchasesWhileItRuns) {
    // One connection serves the whole manager; the kinds do not each subscribe to the store.
    EXPECT_EQ(store.OnPurchaseSuccess().Count(), 1);
    vexa::ShopConfig product;
    product.Id = 7;
    store.OnPurchaseSuccess().Emit(VerifiedPurchase{product, "t-7"});  // reaches every kind; none of the base kinds reacts
    engine.StartTask(*framework, manager->Cleanup());
    // The connection must be gone once the manager has stopped, or a later purchase would still
    // call into it.
    EXPECT_TRUE(RunUntil([&] { return store.OnPurchaseSuccess().Count() == 0; }, 100, kFrame));
    EXPECT_EQ(services.Find<InnerActivityManager>(), nullptr);
}

}  // namespace
}  // namespace game::testing
