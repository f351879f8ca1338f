// The end windows of a level driven as a player would: completed and collected, failed, retried,
// and the boost roll of a rewarded retry.
#include <gtest/gtest.h>

#include <cstddef>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/animator.h"
#include "engine/particle_effect.h"
#include "framework/core/utils.h"
#include "framework/gamedata/common_storage.h"
#include "framework/localize/localize_manager.h"
#include "game/level_start/level_target_ui.h"
#include "game/model/zarn_level.h"
#include "game/restaurant/level_completed_ui.h"
#include "game/restaurant/level_failed_ui.h"
#include "game/restaurant/level_retry_ui.h"
#include "game/restaurant/random_boost_ui.h"
#include "game/restaurant/restaurant_controller_ui.h"
#include "game/restaurant/tests/level_window_fixture.h"
#include "game/rewards/buy_energy_window.h"

namespace game {
namespace {

using State = RestaurantSceneState;
using testing::FakeCustomer;

// The activities a level end feeds, scripted.
class FakeActivities : public LevelActivities {
public:
    // Tests set these fields before the level ends, since the completed window draws on them as it
    // opens. The defaults mean no drop, no offer and no battle pass.
    int piggy_drop = 0;
    std::vector<int> piggy_opened;
    bool offer_exists = false, offer_open = false, offer_can_open = true;
    // One entry per opened bundle, false for the smaller and true for the bigger. An empty list
    // means the draw opened none, which the draw tests compare against.
    std::vector<bool> offers_opened;  // bigger bundle?
    bool battle_pass = false;
    int battle_pass_exp = 0;
    int AddPiggyBankReward() override { return piggy_drop; }
    bool OpenPiggyBankCollect(int reward) override {
        piggy_opened.push_back(reward);
        return true;
    }
    bool HasOfferOnePlusOne() override { return offer_exists; }
    bool IsOfferOnePlusOneOpen() override { return offer_open; }
    bool CanOpenOfferOnePlusOne() override { return offer_can_open; }
    void OpenOfferOnePlusOne(bool bigger) override { offers_opened.push_back(bigger); }
    bool IsBattlePassOpen() override { return battle_pass; }
    int BattlePassLevelExp() override { return battle_pass_exp; }
};

// A test that plays to an end window keeps to an order: SetLevel writes the rule, StartGame brings
// the game up, then Complete or Fail plays the level out. The target comes from the caller's
// SetLevel, so Complete needs one that a single burger reaches.
class ResultWindowTest : public testing::LevelWindowTest {
protected:
    // Installed before a level starts; the handle kept in installs holds the activities in place
    // for the test.
    ResultWindowTest() { installs.push_back(services.Install<LevelActivities>(activities)); }

    // Plays `level_id` with a coin target of 10 and serves one burger: the clock then completes it.
    LevelCompletedUI* Complete(int level_id = 1011, RestaurantSceneParam param = {}) {
        // A param that already carries a sublevel wins over level_id; an empty one is filled from
        // it.
        if (!param.Sublevel) param = Param(level_id);
        StartLevel(param);
        TapTargetAway();
        FakeCustomer& guest = guests()->Arrive({104});
        guests()->Serve(guest, {104});
        // The guest is served long before the clock runs out, so most of the wait is the clock
        // itself. The number caps the frames waited, and tests that need the window check the
        // result for null.
        return WaitOpen<LevelCompletedUI>(60 * 60);
    }
    // Plays `level_id` without serving anyone until its clock runs out.
    LevelFailedUI* Fail(int level_id = 1011) {
        StartWithWindows(level_id);
        TapTargetAway();
        return WaitOpen<LevelFailedUI>(60 * 60);
    }
    // A wrong path reads as false, just like a disabled button, so an EXPECT_FALSE here carries
    // weight beside an EXPECT_TRUE on the same path.
    bool Interactable(const vexa::WindowUI& window, const std::string& path) {
        engine::Object* node = window.GetObject().Find(path);
        auto* button = node ? node->GetComponent<engine::Button>() : nullptr;
        return button && button->Interactable();
    }

    FakeActivities activities;
};

// ---- completed ----

TEST_F(ResultWindowTest, ACompletedLevelIsPaidSavedAndReportedOnceThenNextLeadsToTheLobby) {
    SetLevel(1011, LevelPassType::Coin, 10, LevelFailType::None, 20);
    StartGame();
    const int coins = Wallet().Coin();
    std::vector<std::string> events;
    // Both handlers are connected before the level is played and share one list, so the order of
    // the two events is checked along with their content.
    hub->OnServedCustomer.Connect([&](int n) { events.push_back(platform::Format("served {0}", n)); });
    hub->OnCompletedLevel.Connect([&](ZarnSublevel* s) {
        // The result is in the progression by the time the level's events go out.
        events.push_back(
            platform::Format("completed {0} saved {1}", s->ID(), zarn->IsSublevelCompleted(1011)));
    });
    LevelCompletedUI* window = Complete();
    ASSERT_NE(window, nullptr);
    const RestaurantShareData& data = Data();
    EXPECT_EQ(Wallet().Coin(), coins + data.RewardCoins());
    // Without a combo there is nothing to hold back from doubling, so the two amounts are equal;
    // the double video test shows them apart.
    EXPECT_EQ(data.FinallyCoin, data.RewardCoins());
    EXPECT_EQ(events, (std::vector<std::string>{"served 1", "completed 1011 saved True"}));
    EXPECT_EQ(LevelInfoCount(), 1);
    EXPECT_EQ(*LastLevelInfo().Get<std::string>("level_result"), "Completed");

    const std::string lines = "LevelCompletedUI/UI/MiddleBG/Target/";
    EXPECT_EQ(Text(*window, lines + "TargetCoin/Text"), platform::Format("+{0}", data.RewardCoins()));
    EXPECT_FALSE(Shown(*window, lines + "TargetCoinVideo"));
    EXPECT_FALSE(Shown(*window, lines + "TargetDiamond")) << "no diamonds earned: no line";
    EXPECT_FALSE(Shown(*window, lines + "TargetKey"));
    EXPECT_EQ(Text(*window, lines + "TargetCookerExp/Text"), std::to_string(data.RewardExp()));
    EXPECT_FALSE(Shown(*window, lines + "TargetBattlePassExp"));
    EXPECT_EQ(Text(*window, "LevelCompletedUI/UI/Title"), Sublevel(1011)->DisplayID());
    EXPECT_FALSE(Shown(*window, "LevelCompletedUI/UI/close"));
    EXPECT_FALSE(Shown(*window, "LevelCompletedUI/Button/DoubleButton")) << "no video is ready";
    EXPECT_EQ(Plays("sfx_win"), 1);

    // The buttons wait for the window's appearance.
    EXPECT_FALSE(Interactable(*window, "LevelCompletedUI/Button/NextButton"));
    // At 60 frames the button is still off and at 80 it is on, which brackets the end of the
    // appearance without fixing its exact frame.
    RunFrames(60, kFrame);
    EXPECT_FALSE(Interactable(*window, "LevelCompletedUI/Button/NextButton"));
    RunFrames(20, kFrame);
    EXPECT_TRUE(Interactable(*window, "LevelCompletedUI/Button/NextButton"));
    TapAt(*window, "LevelCompletedUI/Button/NextButton");
    // A second tap must neither leave for the lobby again nor pay again.
    TapAt(*window, "LevelCompletedUI/Button/NextButton");
    EXPECT_EQ(routes, (std::vector<std::string>{"lobby"}));
    EXPECT_EQ(Tracked("FTEEvent").back(), "FTEEvent FTE_EVENT_LEVEL_TAP_NEXT_1_1");
    EXPECT_EQ(Wallet().Coin(), coins + data.RewardCoins()) << "paid once";
}

TEST_F(ResultWindowTest, NextOnASublevelOutsideTheFunnelRecordsNoFunnelStep) {
    SetLevel(1012, LevelPassType::Coin, 10, LevelFailType::None, 20);
    StartGame();
    LevelCompletedUI* window = Complete(1012);
    ASSERT_NE(window, nullptr);
    // Past the 80 frames after which the buttons respond, so the tap lands.
    RunFrames(90, kFrame);
    TapAt(*window, "LevelCompletedUI/Button/NextButton");
    EXPECT_EQ(routes, (std::vector<std::string>{"lobby"}));
    for (const std::string& step : Tracked("FTEEvent"))
        EXPECT_EQ(step.find("TAP_NEXT"), std::string::npos) << step;
}

TEST_F(ResultWindowTest, TheDoubleVideoPaysTheCoinsLessTheUndoubledComboCoinsOnceMore) {
    SetLevel(1011, LevelPassType::Coin, 10, LevelFailType::None, 20);
    StartGame();
    // Readiness has to be scripted before the window opens: it decides which buttons are shown.
    ads.ready = {LogicRewardedVideoPlacement::GameWin};
    Give(BoostType::DoubleProfit, 1);
    RestaurantSceneParam param = Param(1011);
    param.ActivedBoostList = {BoostType::DoubleProfit};
    StartLevel(param);
    TapTargetAway();
    FakeCustomer& guest = guests()->Arrive({104});
    // One guest with one burger cannot make a combo, so the event is sent by hand; its coins are
    // the part the video must not double.
    scene->OnCombo.Emit(&guest, 2);
    guests()->Serve(guest, {104});
    LevelCompletedUI* window = WaitOpen<LevelCompletedUI>(60 * 60);
    ASSERT_NE(window, nullptr);
    const RestaurantShareData& data = Data();
    // Without combo coins the next check would hold even if nothing were held back.
    ASSERT_GT(data.ComboCoin, 0);
    // The combo coins are outside the boost's doubling and outside the video's: a reward of 58
    // with 10 of combo would leave 48 to pay again.
    EXPECT_EQ(data.FinallyCoin, data.RewardCoins() - data.ComboCoin);
    // Read after completion, so the level's own reward is already in it and the video's payment
    // shows by itself.
    const int paid = Wallet().Coin();
    EXPECT_TRUE(Shown(*window, "LevelCompletedUI/Button/DoubleButton"));
    EXPECT_TRUE(Shown(*window, "LevelCompletedUI/Button/NextButtonVideo"));
    // While the video is on offer, a second Next button with its own path stands in for the usual
    // one.
    EXPECT_FALSE(Shown(*window, "LevelCompletedUI/Button/NextButton"));
    // The double button comes alive after the appearance, before the others (a player who never paid
    // watches the video offer for three seconds).
    RunFrames(80, kFrame);
    EXPECT_TRUE(Interactable(*window, "LevelCompletedUI/Button/DoubleButton"));
    EXPECT_FALSE(Interactable(*window, "LevelCompletedUI/Button/NextButtonVideo"));
    EXPECT_EQ(window->GetObject().GetComponent<engine::Animator>()->CurrentState(),
              "Completed_Rewarded_Video");
    TapAt(*window, "LevelCompletedUI/Button/DoubleButton");
    EXPECT_EQ(ads.shown, (std::vector<LogicRewardedVideoPlacement>{LogicRewardedVideoPlacement::GameWin}));
    EXPECT_EQ(Wallet().Coin(), paid + data.FinallyCoin);
    EXPECT_EQ(Text(*window, "LevelCompletedUI/UI/MiddleBG/Target/TargetCoinVideo/Text"),
              platform::Format("+{0}", data.FinallyCoin));
    EXPECT_TRUE(Shown(*window, "LevelCompletedUI/Button/NextButton"));
    EXPECT_FALSE(Shown(*window, "LevelCompletedUI/Button/DoubleButton"));
    // The button is hidden by now and a tap could not reach it, so it is pressed directly: the
    // handler itself has to refuse a second payment.
    window->GetObject().Find("LevelCompletedUI/Button/DoubleButton")->GetComponent<engine::Button>()->Press();
    EXPECT_EQ(Wallet().Coin(), paid + data.FinallyCoin) << "the video pays once";
}

TEST_F(ResultWindowTest, AVideoClosedEarlyPaysNothingAndKeepsTheOffer) {
    SetLevel(1011, LevelPassType::Coin, 10, LevelFailType::None, 20);
    StartGame();
    ads.ready = {LogicRewardedVideoPlacement::GameWin};
    ads.reward = false;
    LevelCompletedUI* window = Complete();
    // Longer than the three seconds a player who never paid waits for the buttons, so the tap
    // below is not lost to the appearance.
    RunFrames(300, kFrame);
    const int coins = Wallet().Coin();
    TapAt(*window, "LevelCompletedUI/Button/DoubleButton");
    EXPECT_EQ(Wallet().Coin(), coins);
    EXPECT_TRUE(Shown(*window, "LevelCompletedUI/Button/DoubleButton"));
    EXPECT_FALSE(Shown(*window, "LevelCompletedUI/Button/NextButton"));
}

TEST_F(ResultWindowTest, APayingPlayerSeesTheShortVideoOfferAndTheButtonsComeBackSooner) {
    SetLevel(1011, LevelPassType::Coin, 10, LevelFailType::None, 20);
    StartGame();
    // Set before the level ends, since the window picks its video animation by whether the player
    // has paid.
    Common().SetRevenueUSDCents(499);
    ads.ready = {LogicRewardedVideoPlacement::GameWin};
    LevelCompletedUI* window = Complete();
    RunFrames(80, kFrame);
    EXPECT_EQ(window->GetObject().GetComponent<engine::Animator>()->CurrentState(), "Completed_video_scale");
    EXPECT_FALSE(Interactable(*window, "LevelCompletedUI/Button/NextButtonVideo"));
    RunFrames(40, kFrame);
    EXPECT_TRUE(Interactable(*window, "LevelCompletedUI/Button/NextButtonVideo"));
}

TEST_F(ResultWindowTest, TheBuyOneGetOneDrawOpensABundleByTheDrawAndWhetherThePlayerHasPaid) {
    struct Case {
        const char* name;
        bool paid;
        int n;
        std::vector<bool> opened;
    };
    // The numbers sit on the edges of the table. For a player who paid, up to 7 gives the smaller
    // bundle, 8 to 21 the bigger and 22 on none; for one who did not, up to 19 gives the smaller
    // and 20 on none. A draw of 8 thus differs by player: bigger for the first, smaller for the
    // second.
    const Case cases[] = {
        {"paid, smaller", true, 7, {false}},      {"paid, bigger from 8", true, 8, {true}},
        {"paid, bigger to 21", true, 21, {true}}, {"paid, none", true, 22, {}},
        {"unpaid, smaller", false, 19, {false}},  {"unpaid, none", false, 20, {}},
    };
    SetLevel(1011, LevelPassType::Coin, 10, LevelFailType::None, 20);
    StartGame();
    activities.offer_exists = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Common().SetRevenueUSDCents(c.paid ? 100 : 0);
        activities.offers_opened.clear();
        // next scripts the coming draw and asked records the ranges requested, so both are reset
        // for each case.
        random.next = {c.n};
        random.asked.clear();
        // The first case completes the level; the others open the window again over the finished
        // level: the draw is the first step of its open hook.
        if (!scene) {
            Complete();
        } else {
            ASSERT_NE(ui->OpenWindow<LevelCompletedUI>(vexa::UILayer::Common), nullptr);
            RunFrames(5, kFrame);
        }
        EXPECT_EQ(activities.offers_opened, c.opened);
        // front() on an empty list is undefined, so this has to stop the test before the next
        // line.
        ASSERT_FALSE(random.asked.empty());
        EXPECT_EQ(random.asked.front(), (std::pair<int, int>{0, 99}));
        // Closed before the next case so that the open hook, and with it the draw, runs anew.
        if (LevelCompletedUI* open = Window<LevelCompletedUI>()) open->Close();
        RunFrames(5, kFrame);
    }
}

// The roll comes from the game's seed and the moment, beside the game's sequence: a seed replays it,
// and the levels after it draw as they would have without it.
TEST_F(ResultWindowTest, TheBuyOneGetOneRollReplaysForItsSeedAndLeavesTheGamesSequence) {
    SetLevel(1011, LevelPassType::Coin, 10, LevelFailType::None, 20);
    StartGame();
    // The level completed first, with no offer to roll for; then the window again over it, where the
    // roll is the first step of its open hook.
    Complete();
    if (LevelCompletedUI* open = Window<LevelCompletedUI>()) open->Close();
    RunFrames(5, kFrame);
    activities.offer_exists = true;
    std::set<bool> outcomes;
    for (std::uint64_t seed : {1u, 7u, 42u, 2024u, 5u, 11u}) {
        SCOPED_TRACE(seed);
        // Stands in for the scripted random until the end of this turn of the loop. Declared after
        // seeded, the handle is released before the generator it was given is destroyed.
        GameRandom seeded(seed);
        const auto installed = services.Install<GameRandom>(seeded);
        activities.offers_opened.clear();
        // Taken just before the window opens, so that the test and the roll use the same moment;
        // frames run in between could part them.
        const std::uint64_t now = vexa::Utils::CurrentTimestamp();
        // A fresh generator with the same seed predicts the roll, because a side draw depends on
        // the seed and the moment and not on how many draws came before.
        const int n = GameRandom(seed).SideRange(now, 0, 99);
        ASSERT_NE(ui->OpenWindow<LevelCompletedUI>(vexa::UILayer::Common), nullptr);
        RunFrames(5, kFrame);
        // The unpaid half of the table above: 19 and below opens the smaller bundle, 20 and above
        // none.
        const std::vector<bool> expected = n <= 19 ? std::vector<bool>{false} : std::vector<bool>{};
        EXPECT_EQ(activities.offers_opened, expected) << "n = " << n << ", a player who never paid";
        outcomes.insert(expected.empty());
        EXPECT_TRUE(log.Contains(platform::Format("n = {0}, ", n)));
        GameRandom untouched(seed);
        // Four equal draws from a generator that never rolled show that the window took nothing
        // from the sequence; a single draw used up would shift those that follow.
        for (int i = 0; i < 4; ++i) EXPECT_EQ(seeded.Range(0, 1000), untouched.Range(0, 1000));
        if (LevelCompletedUI* open = Window<LevelCompletedUI>()) open->Close();
        RunFrames(5, kFrame);
    }
    // Guards the seed list: if all six rolled the same way, one branch of the expectation would go
    // untested.
    EXPECT_EQ(outcomes.size(), 2u) << "the seeds roll both ways";
}

TEST_F(ResultWindowTest, APiggyBankDropOpensItsCollectWindowAndReplaysTheBurstAfterwards) {
    SetLevel(1011, LevelPassType::Coin, 10, LevelFailType::None, 20);
    StartGame();
    activities.piggy_drop = 6;
    activities.battle_pass = true;
    activities.battle_pass_exp = 15;
    LevelCompletedUI* window = Complete();
    RunFrames(2, kFrame);
    EXPECT_EQ(activities.piggy_opened, (std::vector<int>{6}));
    EXPECT_EQ(Text(*window, "LevelCompletedUI/UI/MiddleBG/Target/TargetBattlePassExp/Text"), "15");
    auto* burst = window->GetObject().Find("Particle_System")->GetComponent<engine::ParticleEffect>();
    const int plays = burst->PlayCount();
    // The replay comes between 180 and 210 frames later: first the count must hold, then rise by
    // exactly one.
    RunFrames(3 * 60, kFrame);
    EXPECT_EQ(burst->PlayCount(), plays);
    RunFrames(30, kFrame);
    EXPECT_EQ(burst->PlayCount(), plays + 1);
}

// ---- failed ----

TEST_F(ResultWindowTest, AFailedLevelIsCountedAndReportedAndItsRowsShowWhatWasMissed) {
    SetLevel(1011, LevelPassType::Coin, 300, LevelFailType::None, 20);
    StartGame();
    std::vector<ZarnSublevel*> failed;
    hub->OnLevelFailed.Connect([&](ZarnSublevel* s) { failed.push_back(s); });
    LevelFailedUI* window = Fail();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(Data().LevelFailTimes, 1);
    EXPECT_EQ(failed, (std::vector<ZarnSublevel*>{Sublevel(1011)}));
    EXPECT_EQ(LevelInfoCount(), 1);
    EXPECT_EQ(*LastLevelInfo().Get<std::string>("level_result"), "Failed");
    const std::string rows = "LevelFailedUI/ui/MiddleBG/Target/";
    EXPECT_TRUE(Shown(*window, rows + "Target1/Coin"));
    EXPECT_EQ(Text(*window, rows + "Target1/Text"), "0/300");
    EXPECT_FALSE(Shown(*window, rows + "Target3")) << "no second target";
    EXPECT_FALSE(Shown(*window, rows + "Target2")) << "no failure trigger";
    EXPECT_EQ(Text(*window, "LevelFailedUI/ui/LevelTitle"),
              "UI_common_text_LevelLabel" + Sublevel(1011)->DisplayID());
    EXPECT_TRUE(Shown(*window, "LevelFailedUI/ui/Title_en"));
    EXPECT_FALSE(Shown(*window, "LevelFailedUI/ui/Title"));
    EXPECT_EQ(Plays("sfx_lose"), 1);
}

TEST_F(ResultWindowTest, TheFailedWindowsTitleImageIsTheEnglishOneOnlyInEnglish) {
    SetLevel(1011, LevelPassType::Coin, 300, LevelFailType::None, 20);
    StartGame();
    // Set before the level is lost, because the window chooses its title image as it appears.
    framework->LocalizeManager()->SetLocalName("de");
    LevelFailedUI* window = Fail();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(Shown(*window, "LevelFailedUI/ui/Title"));
    EXPECT_FALSE(Shown(*window, "LevelFailedUI/ui/Title_en"));
}

TEST_F(ResultWindowTest, TheFailureRowMarksWhetherItsTriggerFired) {
    struct Case {
        LevelFailType type;
        bool fired;
        const char* icon;
    };
    SetLevel(1012, LevelPassType::Dish, 300, LevelFailType::Leave, 0);
    StartGame();
    // The level is merely started and never lost: the window's failure row follows the rule and
    // the trigger in the shared data, so writing those two fields is enough for each case.
    StartWithWindows(1012);
    TapTargetAway();
    for (const Case& c :
         {Case{LevelFailType::Leave, true, "Angry"}, Case{LevelFailType::Leave, false, "Angry"},
          Case{LevelFailType::Drop, true, "Throw"}, Case{LevelFailType::Burnt, false, "Scorch"}}) {
        SCOPED_TRACE(c.icon);
        Data().FailType = c.type;
        Data().TriggeredFailedType = c.fired ? c.type : LevelFailType::None;
        ui->OpenWindow<LevelFailedUI>(vexa::UILayer::Common)->Init(*scene);
        LevelFailedUI* window = WaitOpen<LevelFailedUI>();
        const std::string row = "LevelFailedUI/ui/MiddleBG/Target/Target2/";
        EXPECT_TRUE(Shown(*window, row + c.icon));
        EXPECT_EQ(Shown(*window, row + "Lose"), c.fired);
        EXPECT_EQ(Shown(*window, row + "Checked"), !c.fired);
        window->Close();
        // Closing takes frames. The next case must not find this window still open and check the
        // old rows.
        ASSERT_TRUE(RunUntil([&] { return !Window<LevelFailedUI>(); }, 60, kFrame));
    }
}

TEST_F(ResultWindowTest, TheFailedWindowHoldsTouchesAMomentThenRetryOpensTheRetryWindow) {
    SetLevel(1011, LevelPassType::Coin, 300, LevelFailType::None, 20);
    StartGame();
    LevelFailedUI* window = Fail();
    const int boxes = Cook().MysteryBoxLevelCounter();
    clock.Advance(300);
    auto* retry_rect =
        window->GetObject().Find("LevelFailedUI/Button/RetryButton")->GetComponent<engine::RectTransform>();
    // The tap is sent to the button's centre as raw input, so the block on touches is what stops
    // it.
    input->Tap(retry_rect->WorldRect().Center());
    RunFrames(2, kFrame);
    EXPECT_FALSE(Window<LevelRetryUI>()) << "touches are off while the window appears";
    RunFrames(90, kFrame);
    TapAt(*window, "LevelFailedUI/Button/RetryButton");
    LevelRetryUI* retry = WaitOpen<LevelRetryUI>();
    ASSERT_NE(retry, nullptr);
    RunFrames(30, kFrame);
    EXPECT_FALSE(Window<LevelFailedUI>());
    EXPECT_EQ(Cook().MysteryBoxLevelCounter(), boxes + 1);
    EXPECT_EQ(Text(*retry, "ROOT/BgImage/TitleGroup/__TitleText"), "LEVEL    " + Sublevel(1011)->DisplayID());
    EXPECT_TRUE(Shown(*retry, "ROOT/BgImage/MainGroup/InformationGroup/LevelStarStates"));
    EXPECT_TRUE(Shown(*retry, "ROOT/BgImage/__BottomGroup")) << "no retry video is ready";
    EXPECT_FALSE(Shown(*retry, "ROOT/BgImage/__VideoButtonGroup"));
    const std::string targets = "ROOT/BgImage/MainGroup/GameModeGroup/";
    EXPECT_EQ(Text(*retry, targets + "Targets/Target1/Text"), "300");
    EXPECT_FALSE(Shown(*retry, targets + "Targets/Target2"));
    EXPECT_TRUE(Shown(*retry, targets + "Mode/Time"));
}

// The three markers show the level's sublevels: a won one its star, one still to win the key it gives
// or else a gem; a replayed level shows its replay star on every marker.
TEST_F(ResultWindowTest, TheRetryWindowsMarkersShowEachSublevelsStateAndTheTargetsItsRows) {
    SetLevel(1012, LevelPassType::Dish, 12, LevelFailType::Burnt, 0);
    // Without a key to give, the third sublevel falls back to the gem marker.
    LevelRow(1013)["UnlockFragment"] = 0;
    StartGame();
    // Sublevel 1011 has to be won before the window opens for its marker to show a star; the
    // assertion makes sure the setup worked.
    zarn->FinishLevel(Sublevel(1011)->Level());
    ASSERT_EQ(Sublevel(1011)->State(), SublevelState::Completed);
    StartWithWindows(1012);
    TapTargetAway();
    guests()->queue = 0;  // the guests ran out before the dishes were served
    LevelFailedUI* failed_window = WaitOpen<LevelFailedUI>(60 * 60);
    ASSERT_NE(failed_window, nullptr);
    LevelRetryUI* retry = Retry(*failed_window);
    ASSERT_NE(retry, nullptr);
    const std::string stars = "ROOT/BgImage/MainGroup/InformationGroup/LevelStarStates/StarBackgroundGroup/Star";
    // The four flags state what is shown and, just as much, what is not: a marker with the right
    // icon and an extra one fails too.
    struct Marker {
        const char* node;
        bool star, replay, key, gem;
    };
    auto expect_markers = [&](const Marker (&markers)[3]) {
        for (const Marker& m : markers) {
            SCOPED_TRACE(m.node);
            const std::string at = stars + m.node + "BG/";
            EXPECT_EQ(Shown(*retry, at + "Star"), m.star);
            EXPECT_EQ(Shown(*retry, at + "ReunlockStar"), m.replay);
            EXPECT_EQ(Shown(*retry, at + "KeyGemRT/Key"), m.key);
            EXPECT_EQ(Shown(*retry, at + "KeyGemRT/Gem"), m.gem);
            EXPECT_EQ(Shown(*retry, at + "KeyGemRT"), m.key || m.gem);
        }
    };
    expect_markers({{"1", true, false, false, false}, {"2", false, false, true, false}, {"3", false, false, false, true}});
    const std::string targets = "ROOT/BgImage/MainGroup/GameModeGroup/";
    EXPECT_TRUE(Shown(*retry, targets + "Targets/Target1/Dish"));
    EXPECT_FALSE(Shown(*retry, targets + "Targets/Target1/Coin"));
    EXPECT_EQ(Text(*retry, targets + "Targets/Target1/Text"), "12");
    EXPECT_TRUE(Shown(*retry, targets + "Targets/Target2/Scorch"));
    EXPECT_FALSE(Shown(*retry, targets + "Targets/Target2/Angry"));
    EXPECT_TRUE(Shown(*retry, targets + "Mode/Pepole")) << "a guest level ends when its guests run out";
    EXPECT_FALSE(Shown(*retry, targets + "Mode/Time"));

    // A replay: each marker shows the replay star, whatever its sublevel's state.
    const ZarnLevel& level = Sublevel(1011)->Level();
    // Refreshing the open window's markers with is_reunlock set checks the replay look without
    // playing a replayed level. The sublevels' states stay as they were, so the flag alone has to
    // override them.
    for (int i = 0; i < 3; ++i) {
        engine::Object* node = retry->GetObject().Find(stars + std::to_string(i + 1) + "BG");
        ASSERT_NE(node, nullptr);
        auto* marker = node->GetComponent<LevelStarUI>();
        ASSERT_NE(marker, nullptr);
        marker->Refresh(*level.SublevelList()[static_cast<size_t>(i)], /*is_reunlock=*/true);
    }
    expect_markers({{"1", false, true, false, false}, {"2", false, true, false, false}, {"3", false, true, false, false}});
}

TEST_F(ResultWindowTest, UpgradeLeavesForTheLobbysUpgradePage) {
    SetLevel(1011, LevelPassType::Coin, 300, LevelFailType::None, 20);
    StartGame();
    LevelFailedUI* window = Fail();
    RunFrames(100, kFrame);
    TapAt(*window, "LevelFailedUI/Button/UpgradeButton");
    // Left in the shared data for the lobby, which is reached by its plain route; the route itself
    // does not name the page.
    EXPECT_TRUE(Data().IsOpenUpgradeWindow);
    EXPECT_EQ(routes, (std::vector<std::string>{"lobby"}));
}

// ---- retry ----

TEST_F(ResultWindowTest, PlayInTheRetryWindowRestartsTheLevelWithThePickedBoostsAndReportsTheFailureAgain) {
    SetLevel(1011, LevelPassType::Coin, 300, LevelFailType::None, 20);
    StartGame();
    UnlockBoost(BoostType::SupperCook, 1);
    LevelFailedUI* failed_window = Fail();
    std::vector<ZarnSublevel*> failed;
    // Connected after Fail, so it misses the failure the level reported then and hears just the
    // one sent when the player retries.
    hub->OnLevelFailed.Connect([&](ZarnSublevel* s) { failed.push_back(s); });
    LevelRetryUI* retry = Retry(*failed_window);
    TapAt(*retry, "ROOT/BgImage/MainGroup/PropGroup/PropsGroup/Prop1");
    // Read right before Play, so that the difference is the cost of the new attempt.
    const int energy = Energy();
    TapAt(*retry, "ROOT/BgImage/__BottomGroup/__PlayButton");
    EXPECT_EQ(Data().State(), State::Playing);
    EXPECT_EQ(Data().StartType, LevelStartType::Retry);
    EXPECT_TRUE(Data().UseSuperCookBoost);
    EXPECT_EQ(Wallet().GetBoostCount(BoostType::SupperCook), 0) << "a picked boost is charged";
    EXPECT_EQ(Energy(), energy - 1);
    EXPECT_EQ(failed, (std::vector<ZarnSublevel*>{Sublevel(1011)}));
    // The picked boosts are also passed on with the request for a magic boost, once for the retry.
    EXPECT_EQ(kept_streaks.magic_asked, (std::vector<std::vector<BoostType>>{{BoostType::SupperCook}}));
    EXPECT_NE(WaitOpen<StartGameTargetUI>(), nullptr) << "the new attempt starts behind its target window";
    EXPECT_TRUE(RunUntil([&] { return !Window<LevelRetryUI>(); }, 60, kFrame));
}

TEST_F(ResultWindowTest, WithoutEnergyPlayOpensTheEnergyWindowAndTheRetryWindowStays) {
    SetLevel(1011, LevelPassType::Coin, 300, LevelFailType::None, 20);
    StartGame();
    LevelFailedUI* failed_window = Fail();
    // Emptied after the failure, because the first attempt has to be able to start.
    Wallet().SetEnergy(0, vexa::ItemChangeParam(vexa::ItemReason::REASON_DEBUG));
    LevelRetryUI* retry = Retry(*failed_window);
    TapAt(*retry, "ROOT/BgImage/__BottomGroup/__PlayButton");
    EXPECT_NE(WaitOpen<BuyEnergyWindow>(), nullptr);
    EXPECT_TRUE(IsOpen<LevelRetryUI>());
    EXPECT_EQ(Data().State(), State::Failed);
}

TEST_F(ResultWindowTest, TheRetryRollShowsEveryImageInTurnTheLastIncluded) {
    SetLevel(1011, LevelPassType::Coin, 300, LevelFailType::None, 20);
    StartGame();
    // The roll is part of the video offer, so a video must be ready when the window opens.
    ads.ready = {LogicRewardedVideoPlacement::LevelRetry};
    LevelFailedUI* failed_window = Fail();
    LevelRetryUI* retry = Retry(*failed_window);
    ASSERT_TRUE(retry->IsRolling());
    ASSERT_EQ(retry->RollImages().size(), 4u);
    std::vector<int> seen;
    // Samples the roll every 12 frames until eight entries are seen. The cap of 40 samples ends
    // the loop if the roll stands still, and the check after it then fails on a short list.
    for (int step = 0; step < 40 && seen.size() < 8; ++step) {
        RunFrames(12, kFrame);
        int shown = -1, count = 0;
        for (size_t k = 0; k < retry->RollImages().size(); ++k)
            if (retry->RollImages()[k]->GetObject().ActiveSelf()) {
                shown = static_cast<int>(k);
                ++count;
            }
        ASSERT_EQ(count, 1);
        // An image that stays up over several samples is recorded once.
        if (seen.empty() || seen.back() != shown) seen.push_back(shown);
    }
    // Two full rounds show that the roll goes from the last image back to the first without
    // skipping one.
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3, 0, 1, 2, 3}));
}

// The retry window of a failed level whose video roll keeps only the first `keep` of the shipped
// template's images.
class RollImagesTest : public ResultWindowTest, public ::testing::WithParamInterface<size_t> {
protected:
    // Edits a copy of the shipped template in memory and registers it as an override, which has to
    // happen before the retry window is opened. keep must not exceed the number of images in the
    // template.
    LevelRetryUI* RetryWithRollImages(size_t keep) {
        SetLevel(1011, LevelPassType::Coin, 300, LevelFailType::None, 20);
        StartGame();
        ads.ready = {LogicRewardedVideoPlacement::LevelRetry};
        std::ifstream file(std::string(QB_DATA_DIR) + "/Prefab/UI/Common/GameUI/LevelRetry.prefab");
        std::stringstream text;
        text << file.rdbuf();
        nlohmann::json retry_template = nlohmann::json::parse(text.str());
        // A std::function because the lambda calls itself by name, which a plain auto lambda
        // cannot do.
        std::function<void(nlohmann::json&)> trim = [&](nlohmann::json& node) {
            if (node.value("name", "") == "RandomProps") {
                auto& kids = node["children"];
                // Erases from position keep to the end: with 1 the first image stays, with 0 the
                // list becomes empty.
                kids.erase(kids.begin() + static_cast<std::ptrdiff_t>(keep), kids.end());
            }
            if (node.contains("children"))
                for (auto& child : node["children"]) trim(child);
        };
        trim(retry_template);
        template_overrides["Prefab/UI/Common/GameUI/LevelRetry"] = retry_template.dump();
        return Retry(*Fail());
    }
};

// One image keeps showing; with none the roll still runs and shows nothing, and the video is offered.
TEST_P(RollImagesTest, ARollOfOneImageKeepsShowingItAndOneOfNoneRunsWithoutAny) {
    const size_t keep = GetParam();
    LevelRetryUI* retry = RetryWithRollImages(keep);
    ASSERT_NE(retry, nullptr);
    ASSERT_EQ(retry->RollImages().size(), keep);
    EXPECT_TRUE(retry->IsRolling());
    RunFrames(5 * 60, kFrame);
    // The counter has to move on even with no image to show, so stepping must not depend on there
    // being one.
    EXPECT_GT(retry->RollCounter(), 3);
    if (keep == 1) {
        EXPECT_TRUE(retry->RollImages()[0]->GetObject().ActiveSelf());
    }
    EXPECT_TRUE(Shown(*retry, "ROOT/BgImage/__VideoButtonGroup/__RewardedVideoButton"));
}

INSTANTIATE_TEST_SUITE_P(Images, RollImagesTest, ::testing::Values(size_t{1}, size_t{0}));

// The index is the number drawn and also the position of the image shown for it, so the draw
// table, the roll's images and these rows share one order.
struct DrawCase {
    int index;
    BoostType boost;
};

class RewardedRetryTest : public ResultWindowTest, public ::testing::WithParamInterface<DrawCase> {};

TEST_P(RewardedRetryTest, TheVideosDrawnBoostRollsIntoViewAndTheRestartGivesItFree) {
    const DrawCase& c = GetParam();
    SetLevel(1011, LevelPassType::Coin, 300, LevelFailType::None, 20);
    StartGame();
    ads.ready = {LogicRewardedVideoPlacement::LevelRetry};
    LevelFailedUI* failed_window = Fail();
    LevelRetryUI* retry = Retry(*failed_window);
    // Scripted after the retry window is open, so no earlier draw can use up the number meant for
    // the video.
    random.next = {c.index};
    random.asked.clear();
    TapAt(*retry, "ROOT/BgImage/__VideoButtonGroup/__RewardedVideoButton");
    // The range excludes its upper end: 0 to 4 yields 0, 1, 2 or 3.
    EXPECT_EQ(random.asked, (std::vector<std::pair<int, int>>{{0, 4}})) << "one of four, each as likely";
    RandomBoostUI* roll = WaitOpen<RandomBoostUI>();
    ASSERT_NE(roll, nullptr);
    EXPECT_TRUE(roll->IsRolling());
    EXPECT_FALSE(Shown(*roll, "CloseButton"));
    RunFrames(3 * 60 + 5, kFrame);
    ASSERT_FALSE(roll->IsRolling());
    for (size_t k = 0; k < roll->Images().size(); ++k)
        EXPECT_EQ(roll->Images()[k]->GetObject().ActiveSelf(), static_cast<int>(k) == c.index) << k;
    EXPECT_TRUE(Shown(*roll, "CloseButton"));
    EXPECT_TRUE(Shown(*roll, "Root/Light"));
    EXPECT_EQ(Plays("sfx_ads_ding"), 1);
    EXPECT_EQ(Data().State(), State::Failed) << "the restart waits for the roll's window to close";
    RunFrames(30, kFrame);
    TapAt(*roll, "CloseButton");
    ASSERT_TRUE(RunUntil([&] { return Data().State() == State::Playing; }, 120, kFrame));
    EXPECT_EQ(scene->GetActivedBoostList(), (std::vector<BoostType>{c.boost}));
    EXPECT_TRUE(scene->IsBoostFree(c.boost));
    EXPECT_EQ(Wallet().GetBoostCount(c.boost), 0) << "nothing was charged for the drawn boost";
    const RestaurantShareData& data = Data();
    // Written in the order of the draw table, so that position i stands for the boost of index i.
    // All four are checked to show that no other boost came along.
    const bool on[] = {data.UseSuperCookBoost, data.UseDoubleCoinBoost, data.UseInstantBoost,
                       data.UseAddComboTimeBoost};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(on[i], i == c.index) << i;
    EXPECT_TRUE(RunUntil([&] { return !Window<LevelRetryUI>(); }, 60, kFrame));
}

INSTANTIATE_TEST_SUITE_P(EachBoostOfTheDrawTable, RewardedRetryTest,
                         ::testing::Values(DrawCase{0, BoostType::SupperCook},
                                           DrawCase{1, BoostType::DoubleProfit},
                                           DrawCase{2, BoostType::InstantCook},
                                           DrawCase{3, BoostType::AddComboTime}));

TEST_F(ResultWindowTest, ARollFrameLongerThanAStepAdvancesOneStep) {
    StartGame();
    StartWithWindows(1011);
    auto* roll = ui->OpenWindow<RandomBoostUI>(vexa::UILayer::Common);
    ASSERT_NE(roll, nullptr);
    roll->Init(2);
    RunFrames(1, 0.5f);
    EXPECT_EQ(roll->Counter(), 1);
    // A frame of 0.01 completes a step with the help of what the 0.5 frame left over; dropping
    // that remainder would leave the counter at 1.
    RunFrames(1, 0.01f);
    EXPECT_EQ(roll->Counter(), 2) << "the frame's remainder carries into the next step";
    // 9 is past the last image; falling back to 0 keeps the index within the list.
    roll->Init(9);
    EXPECT_EQ(roll->PropIndex(), 0) << "an index outside the images rolls to the first";
}

}  // namespace
}  // namespace game
