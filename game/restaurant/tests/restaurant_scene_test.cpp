/*
 * Plays whole levels against fake guests, kitchen, HUD and windows, and checks what the scene does
 * at each stage: start, target window, frames, settling, retry, quitting and pausing. A test edits
 * its tables, calls StartGame, then either Play or StartLevel with CloseTarget, since nothing
 * moves until the target window is gone. Frames then drives the clock in quarter-second steps.
 * Results are read from the shared level record, the wallet and the logs kept by the fakes. Failed
 * starts are covered too: they must lead back to the lobby with nothing charged.
 */
#include "game/restaurant/restaurant_scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "engine/tweens.h"
#include "framework/gamedata/cook_upgrade_storage.h"
#include "framework/services/share_data_manager.h"
#include "game/model/zarn_challenge_level.h"
#include "game/restaurant/tests/level_fixture.h"

namespace game::testing {
namespace {

using State = RestaurantSceneState;

// Follows one ordinary start from the record and the charge, through the wait behind the target
// window, to the first frames of play.
TEST_F(LevelTest, TheStartFillsTheRecordChargesEnergyAndWaitsBehindTheTargets) {
    StartGame();
    // Read before the start, as the level takes its energy while starting.
    const int energy = Energy();
    StartLevel(Param(1011));

    RestaurantShareData& data = Data();
    EXPECT_TRUE(scene->IsStarted());
    EXPECT_EQ(data.State(), State::Playing);
    EXPECT_EQ(data.LevelID(), 1011);
    EXPECT_EQ(data.MapID(), 1);
    EXPECT_EQ(data.WorldID(), 1);
    EXPECT_EQ(data.PassType, LevelPassType::Coin);
    EXPECT_EQ(data.PassValue, 110);
    EXPECT_EQ(data.SecondPassType, LevelPassType::None);
    EXPECT_EQ(data.StartType, LevelStartType::Entry);
    EXPECT_TRUE(scene->IsTimeType());
    EXPECT_EQ(scene->Remain(), 90);
    EXPECT_EQ(scene->AutoSmallFoodPatient(), 55) << "Coin target with a clock";
    EXPECT_EQ(scene->CustomerTypeConfig().CutomerId, 1);
    EXPECT_EQ(scene->TimelineConfig().LevelId, 1011);
    EXPECT_EQ(Energy(), energy - 1);
    EXPECT_EQ(scene->SceneMusicName, "map1/m_map1");
    EXPECT_EQ(opened, (Trail{"playfield", "HUD", "target"}));
    EXPECT_EQ(tutorial.entered, 1);
    EXPECT_EQ(Tracked("FTEEvent"), (std::vector<std::string>{"FTEEvent FTE_EVENT_LEVEL_FTE_POP_1_1"}));
    ASSERT_NE(guests(), nullptr);
    EXPECT_EQ(guests()->GetLeftCustomerCount(), 9);

    // Nothing moves behind the target window: no clock, no kitchen, the guests and combos paused.
    EXPECT_TRUE(scene->InPause());
    EXPECT_TRUE(guests()->paused);
    EXPECT_TRUE(scene->Combo()->IsPaused());
    EXPECT_FALSE(hud.buffs_shown);
    // Two seconds that must not count: the clock stays at 0 and the kitchen gets no tick.
    Frames(8);
    EXPECT_EQ(scene->ElapsedTime(), 0.f);
    EXPECT_TRUE(kitchen.ticks.empty());

    CloseTarget();
    EXPECT_FALSE(scene->InPause());
    EXPECT_FALSE(guests()->paused);
    EXPECT_TRUE(hud.buffs_shown);
    EXPECT_EQ(tutorial.events, (std::vector<std::string>{"reset 1011", "1 1011"}));

    // Each frame: the scene's own part (kitchen, HUD, result), then the guests, then the auto-player
    // only once it is switched on.
    trail.clear();
    // The order matters: guests tick after the scene has judged the result, so a frame that ends
    // the level is settled before they move on.
    Frames(1);
    EXPECT_EQ(trail, (Trail{"tick kitchen", "tick HUD", "tick guests"}));
    scene->submodule<FakeRobot>()->SetEnable(true);
    trail.clear();
    Frames(1);
    EXPECT_EQ(trail, (Trail{"tick kitchen", "tick HUD", "tick guests", "tick robot"}));
    EXPECT_FLOAT_EQ(scene->ElapsedTime(), 2 * kDt);
    // 90 - 0.5 = 89.5 s are left, shown as whole seconds rounded down.
    EXPECT_EQ(scene->GetLeftTimeSeconds(), 89);
}

// Two times run side by side. The kitchen and the tweens get real time multiplied by the
// acceleration, while the level clock gets it unchanged, so a faster mode does not shorten the
// level.
TEST_F(LevelTest, AModeLevelRunsItsKitchenFasterWhileTheClockKeepsRealSeconds) {
    StartGame();
    vexa::ChallengelevelConfig row;
    row.id = 7;
    row.Accerlation = 150;
    row.MapId = 1;
    // The timeline comes from another level than the sublevel being played, so the two ids can be
    // told apart below.
    row.TimelineLevelId = 1012;
    row.Timeout = 60;
    row.LevelPassType = 1;
    row.LevelPassValue = 3;
    RestaurantSceneParam param = Param(1013);
    param.IsChallengeMode = true;
    param.ChallengeLevel = std::make_shared<ZarnChallengeLevel>(*zarn, false, row);
    // The table holds a percentage: 150 becomes a factor of 1.5.
    param.Acceleration = row.Accerlation / 100.f;
    StartLevel(param);
    CloseTarget();

    // The level row is made from the challenge row, on the sublevel's id and map.
    EXPECT_EQ(scene->LevelConfig().LevelId, 1013);
    EXPECT_EQ(scene->LevelConfig().MapId, "1");
    EXPECT_EQ(scene->LevelConfig().Timeout, 60);
    EXPECT_EQ(scene->LevelConfig().OverlappedDefaultPatience, 25);
    EXPECT_EQ(scene->LevelConfig().ShuffleTimeline, 1);
    EXPECT_EQ(scene->LevelConfig().CookerExp, 0);
    EXPECT_EQ(scene->TimelineConfig().LevelId, 1012);
    EXPECT_EQ(Data().PassType, LevelPassType::Dish);
    EXPECT_EQ(Data().RewardDiamond, 0) << "a mode level pays no sublevel bonus";
    EXPECT_FLOAT_EQ(engine::Tweens::TimeScale(), 1.5f);

    // 40 frames of 0.25 s. The kitchen receives 10 × 1.5 = 15 s, and 60 - 10 = 50 s are left.
    Frames(40);  // 10 real seconds
    EXPECT_FLOAT_EQ(scene->ElapsedTime(), 10.f);
    EXPECT_FLOAT_EQ(kitchen.Ticked(), 15.f);
    EXPECT_EQ(scene->GetLeftTimeSeconds(), 50);
}

// The acceleration is left unset in both the row and the parameter. Taken as it is, a factor of 0
// would stop the kitchen while the clock ran on.
TEST_F(LevelTest, AModeLevelWithoutASpeedPlaysAtOne) {
    StartGame();
    vexa::ChallengelevelConfig row;
    row.MapId = 1;
    row.TimelineLevelId = 1012;
    row.Timeout = 60;
    RestaurantSceneParam param = Param(1013);
    param.IsChallengeMode = true;
    param.ChallengeLevel = std::make_shared<ZarnChallengeLevel>(*zarn, false, row);
    StartLevel(param);
    CloseTarget();
    EXPECT_FLOAT_EQ(scene->Timescale(), 1.f);
    EXPECT_TRUE(log.Contains("mode level with acceleration 0; played at speed 1"));
    Frames(4);
    EXPECT_FLOAT_EQ(kitchen.Ticked(), 1.f);
}

// Settling waits for every dish in the air, however the level's end came.
struct SettleCase {
    const char* name;
    int timeout;        // 0: a guest level, which ends when its guests are gone
    bool trigger;       // a failure trigger instead of the end
    bool land_by_drop;  // the flight goes because its holder goes (a hand-over that threw)
};

class SettleRule : public LevelTest, public ::testing::WithParamInterface<SettleCase> {};

// The end of the level is brought about while a dish is in the air, and play must go on until it
// lands. Settling earlier would judge the level without the dish that may still reach its guest.
TEST_P(SettleRule, WaitsForFoodInFlight) {
    const SettleCase& c = GetParam();
    // A target of 1000 coins cannot be met here, so once the level does settle it has to fail.
    SetLevel(1011, LevelPassType::Coin, 1000, LevelFailType::Drop, c.timeout);
    StartGame();
    Play(1011);
    // One guest is kept waiting so that the level does not end before the flight has begun.
    if (c.timeout == 0) guests()->queue = 1;
    // Held in an optional so that the test can destroy the holder without landing it.
    std::optional<FoodFlight> flight = scene->BeginFoodFlight();
    FoodFlight second_copy = *flight;  // a hand-over keeps a copy in its completion
    if (c.trigger)
        Data().TriggeredFailedType = LevelFailType::Drop;
    else if (c.timeout == 0)
        guests()->queue = 0;
    else
        Frames(c.timeout * 4);  // the clock runs out
    // Five more seconds after the end condition, in which settling would show.
    Frames(20);
    EXPECT_EQ(Data().State(), State::Playing) << "settled with a dish in the air";
    EXPECT_TRUE(scene->HasFoodFlying());
    if (c.timeout > 0 && !c.trigger) {
        EXPECT_LE(scene->Remain(), 0);
        EXPECT_GT(kitchen.ticks.size(), static_cast<size_t>(c.timeout * 4)) << "the kitchen went on";
    }
    // Dropping one holder is not enough: the flight ends when its last copy goes, so both are let
    // go here.
    if (c.land_by_drop) {
        flight.reset();
        second_copy = FoodFlight();
    } else {
        flight->Land();
        flight->Land();  // landing twice counts once
    }
    EXPECT_FALSE(scene->HasFoodFlying());
    // Landing through one copy ends the flight for the others as well.
    EXPECT_FALSE(second_copy.InFlight());
    // The result is looked at once a frame, so the level settles on the next one and not inside
    // Land.
    Frames(1);
    EXPECT_EQ(Data().State(), State::Failed);
}

INSTANTIATE_TEST_SUITE_P(Cases, SettleRule,
                         ::testing::Values(SettleCase{"clock ran out", 5, false, false},
                                           SettleCase{"guests are gone", 0, false, false},
                                           SettleCase{"failure trigger", 30, true, false},
                                           SettleCase{"flight dropped half-way", 5, false, true}),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores, so the
                             // readable case names are converted: "flight dropped half-way"
                             // becomes "flight_dropped_halfway".
                             std::string name = info.param.name;
                             std::replace(name.begin(), name.end(), ' ', '_');
                             std::erase(name, '-');
                             return name;
                         });

// The level counts flights, and each one may lower the count once. If landing the first dish and
// then dropping its copy counted twice, the level would settle with the second still in the air.
TEST_F(LevelTest, TwoDishesInTheAirHoldTheLevelUntilTheLastLands) {
    SetLevel(1011, LevelPassType::Coin, 1000, LevelFailType::None, 1);
    StartGame();
    Play(1011);
    FoodFlight first = scene->BeginFoodFlight();
    FoodFlight second = scene->BeginFoodFlight();
    // Two seconds on a one-second clock, so the flights alone hold the level open.
    Frames(8);
    first.Land();
    first = FoodFlight();  // its last copy goes too: not counted again
    Frames(2);
    EXPECT_EQ(Data().State(), State::Playing);
    second.Land();
    Frames(1);
    EXPECT_EQ(Data().State(), State::Failed);
}

// One served dish meets the target, and the level is completed once its 20 s are over.
TEST_F(LevelTest, ACompletedLevelReturnsTheEnergyAndOpensTheCompletedWindow) {
    SetLevel(1011, LevelPassType::Dish, 1, LevelFailType::None, 20);
    StartGame();
    Play(1011);
    // Read after the start has taken its energy, so the one returned shows as an increase.
    const int energy = Energy();
    FakeCustomer& guest = guests()->Arrive({104});
    guests()->Serve(guest, {104});
    Frames(20 * 4);
    EXPECT_EQ(Data().State(), State::Completed);
    EXPECT_TRUE(scene->InPause());
    EXPECT_EQ(Energy(), energy + 1);
    EXPECT_EQ(opened.back(), "completed");
    EXPECT_EQ(tutorial.events.back(), "3 1011");
    EXPECT_EQ(LevelInfoCount(), 0) << "the completed window sends the record";
    // The record keeps the outcome after the scene has gone, for the lobby.
    std::shared_ptr<RestaurantShareData> kept = framework->ShareDataManager()->Data<RestaurantShareData>();
    engine::Destroy(scene->GetObject());
    // The fixture's pointer is cleared so that nothing uses the destroyed scene.
    scene = nullptr;
    RunFrames(2);
    EXPECT_EQ(kept->State(), State::Completed);
}

// The end window normally sends the level record. When no window can open, the scene has to send
// it itself, or the result would be lost.
TEST_F(LevelTest, WithoutTheEndWindowsTheResultIsStillReported) {
    SetLevel(1011, LevelPassType::Dish, 1, LevelFailType::None, 5);
    StartGame();
    windows.opens = false;
    StartLevel(Param(1011));  // no target window: play starts at once
    EXPECT_FALSE(scene->InPause());
    Frames(5 * 4);
    EXPECT_EQ(Data().State(), State::Failed);
    EXPECT_EQ(LevelInfoCount(), 1);
    EXPECT_EQ(*LastLevelInfo().Get<std::string>("level_result"), "Failed");
}

// The level is still undecided when the player leaves, so it ends as Breaked and not as Failed,
// yet listeners of OnLevelFailed are told all the same.
TEST_F(LevelTest, QuittingBreaksTheLevelOffReportsItAndRaisesLevelFailed) {
    StartGame();
    Play(1011);
    std::vector<ZarnSublevel*> failed;
    hub->OnLevelFailed.Connect([&](ZarnSublevel* s) { failed.push_back(s); });
    scene->Pause();
    scene->OnQuit();
    EXPECT_EQ(Data().State(), State::Breaked);
    EXPECT_EQ(failed, (std::vector<ZarnSublevel*>{Sublevel(1011)}));
    const auto info = LastLevelInfo();
    EXPECT_EQ(*info.Get<std::string>("level_result"), "Breaked");
    EXPECT_EQ(*info.Get<std::string>("fail_reason"), "Breaked");
    // Nobody was served, so the report carries no coins.
    EXPECT_EQ(*info.Get<std::int32_t>("coin"), 0);
}

// A retry clears what belongs to the attempt (progress, guests, clock and trigger) and keeps what
// belongs to the visit (the failures and the second chances shown).
TEST_F(LevelTest, ARetryStartsAFreshAttemptInTheSameVisit) {
    SetLevel(1012, LevelPassType::Dish, 5, LevelFailType::Leave, 0);
    StartGame();
    Play(1012);
    // Gives the first attempt some progress, so the zeros after the restart show a real reset.
    FakeCustomer& guest = guests()->Arrive({104});
    guests()->Serve(guest, {104});
    Data().TriggeredFailedType = LevelFailType::Leave;
    Frames(1);
    ASSERT_EQ(Data().State(), State::Failed);
    Data().LevelFailTimes = 1;  // as the failed window counts it
    // The energy and the saved failure count are read after the failure and before the restart,
    // which changes both.
    const int energy = Energy();
    const int fail_times = Cook().LevelFailTimes();
    opened.clear();
    tutorial.events.clear();

    scene->Restart({}, {}, {});
    EXPECT_EQ(Data().State(), State::Playing);
    EXPECT_EQ(Data().StartType, LevelStartType::Retry);
    EXPECT_EQ(Data().CurrentPassValue(), 0);
    EXPECT_EQ(Data().OrderCustomerCount, 0);
    EXPECT_EQ(Data().TriggeredFailedType, LevelFailType::None);
    EXPECT_EQ(Data().LevelFailTimes, 1) << "the visit's count stays";
    EXPECT_EQ(Data().ShowSecondChanceTimes, 1);
    EXPECT_EQ(scene->ElapsedTime(), 0.f);
    // Each attempt costs one energy, a retry as much as an entry.
    EXPECT_EQ(Energy(), energy - 1);
    EXPECT_EQ(Cook().LevelFailTimes(), fail_times + 1);
    EXPECT_EQ(guests()->restarts, 1);
    EXPECT_EQ(kitchen.restarts, 1);
    EXPECT_EQ(hud.restarts, 1);
    EXPECT_TRUE(scene->InPause());
    // The playfield and the HUD are reused; only the target window opens again.
    EXPECT_EQ(opened, (Trail{"target"}));
    CloseTarget();
    EXPECT_EQ(tutorial.events, (std::vector<std::string>{"reset 1012", "1 1012"}));
    EXPECT_FALSE(scene->InPause());
}

// A level whose tables are short starts nothing: nothing charged, the player back in the lobby.
struct BrokenStartCase {
    const char* name;
    // Runs before StartGame and may edit map 1's rows or replace a whole config file.
    std::function<void(nlohmann::json& map1, std::map<std::string, std::string>& overrides)> break_it;
    // Text the log must contain, so that a start refused for another reason does not pass.
    const char* why;
};

class BrokenStart : public LevelTest, public ::testing::WithParamInterface<BrokenStartCase> {};

// The missing row has to be found before anything is paid for: energy and boost stay as they were,
// no window opens and the one route taken leads to the lobby.
TEST_P(BrokenStart, GoesBackToTheLobbyWithoutChargingAnything) {
    const BrokenStartCase& c = GetParam();
    c.break_it(Map1(), overrides);
    StartGame();
    Give(BoostType::DoubleProfit, 1);
    const int energy = Energy();
    RestaurantSceneParam param = Param(1011);
    param.ActivedBoostList = {BoostType::DoubleProfit};
    StartLevel(param);
    RunFrames(4, kDt);
    EXPECT_FALSE(scene->IsStarted());
    EXPECT_EQ(Energy(), energy);
    EXPECT_EQ(Wallet().GetBoostCount(BoostType::DoubleProfit), 1);
    EXPECT_EQ(routes, (std::vector<std::string>{"lobby"}));
    EXPECT_TRUE(log.Contains(c.why)) << c.why;
    EXPECT_TRUE(opened.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenStart,
    ::testing::Values(BrokenStartCase{"NoTimelineRow",
                                      [](nlohmann::json& map1, std::map<std::string, std::string>&) {
                                          auto& timelines = map1["Timeline"];
                                          for (auto it = timelines.begin(); it != timelines.end(); ++it)
                                              if ((*it)["LevelId"] == 1011) {
                                                  timelines.erase(it);
                                                  // Erasing invalidates the iterator, so the loop has
                                                  // to stop here.
                                                  break;
                                              }
                                      },
                                      "level 1011 cannot start: map 1 has no Timeline row 1011"},
                      BrokenStartCase{"NoCustomerType",
                                      [](nlohmann::json&, std::map<std::string, std::string>& overrides) {
                                          // The real game config is read and written back with an
                                          // empty Customer table, so the rest of it stays valid
                                          // and the missing customer type is the one thing wrong.
                                          nlohmann::json game =
                                              nlohmann::json::parse(*engine::files::ReadAllText(
                                                  std::string(QB_DATA_DIR) + "/Config/Common/game.json"));
                                          game["Customer"] = nlohmann::json::array();
                                          overrides["Config/Common/game"] = game.dump();
                                      },
                                      "the Customer table has no row with CutomerId 1"}),
    [](const auto& info) { return std::string(info.param.name); });

// The sublevel still exists in the game's tree, so the start gets as far as looking up the row and
// must stop there.
TEST_F(LevelTest, ALevelRowMissingFromItsMapIsRefusedBeforeAnythingIsCharged) {
    StartGame();
    // The row goes after the tree was built from it, as a replaced or edited table would leave it.
    auto& rows = *Sublevel(1011)->Restaurant().MapConfig()->LevelConfigList;
    std::erase_if(rows, [](const vexa::LevelConfig& r) { return r.LevelId == 1011; });
    const int energy = Energy();
    StartLevel(Param(1011));
    RunFrames(4, kDt);
    EXPECT_FALSE(scene->IsStarted());
    EXPECT_EQ(Energy(), energy);
    EXPECT_TRUE(log.Contains("level 1011 cannot start: map 1 has no Level row 1011"));
    EXPECT_EQ(routes, (std::vector<std::string>{"lobby"}));
}

// A default parameter names no level. The scene then has nothing to keep, which HasParam shows,
// and leaves at once.
TEST_F(LevelTest, AStartWithoutALevelGoesBackToTheLobby) {
    StartGame();
    StartLevel(RestaurantSceneParam{});
    RunFrames(2, kDt);
    EXPECT_FALSE(scene->HasParam());
    EXPECT_EQ(routes, (std::vector<std::string>{"lobby"}));
}

// Goes through the states one after another on the same level: already paused, guide running,
// coming back, plain play and, last, no pause window to open.
TEST_F(LevelTest, TheApplicationGoingAwayPausesOnlyALevelInPlay) {
    StartGame();
    StartLevel(Param(1011));
    scene->OnApplicationPause(true);  // behind the target window: already paused
    EXPECT_EQ(opened.back(), "target");
    CloseTarget();
    tutorial.running = true;
    scene->OnApplicationPause(true);
    EXPECT_FALSE(scene->InPause()) << "a running guide keeps the level";
    tutorial.running = false;
    scene->OnApplicationPause(false);
    EXPECT_FALSE(scene->InPause()) << "coming back does nothing";
    scene->OnApplicationPause(true);
    EXPECT_TRUE(scene->InPause());
    EXPECT_EQ(opened.back(), "pause");

    // Puts the level back in play, so the last check does not read the pause made above.
    scene->Resume();
    windows.opens = false;
    scene->OnApplicationPause(true);
    EXPECT_FALSE(scene->InPause()) << "without a pause window the player could never go on";
}

// The platform's trip to the background reaches the level through the engine, and the long frame
// the time away makes is cut to one frame interval, so coming back never runs the clock out.
TEST_F(LevelTest, TheEnginesApplicationPauseReachesTheLevelAndTheTimeAwayDoesNot) {
    StartGame();
    StartLevel(Param(1011));
    CloseTarget();
    RunFrames(4, kDt);
    float before = scene->ElapsedTime();
    engine.QueueApplicationPause(true);
    // The pause is queued before a frame that claims to last ten minutes; it has to take hold
    // before that time reaches the level clock.
    RunFrames(1, 600.f);
    EXPECT_TRUE(scene->InPause());
    EXPECT_EQ(opened.back(), "pause");
    EXPECT_FLOAT_EQ(scene->ElapsedTime(), before) << "paused before the frame's tick";

    // Back with the level running (a guide kept it from pausing): one frame interval at most.
    scene->Resume();
    tutorial.running = true;
    engine.QueueApplicationPause(false);
    before = scene->ElapsedTime();
    RunFrames(1, 600.f);
    EXPECT_FALSE(scene->InPause());
    // Even while the level runs, the ten-minute frame may add no more than a thirtieth of a
    // second.
    EXPECT_LE(scene->ElapsedTime() - before, 1.f / 30.f);
    EXPECT_GT(scene->GetLeftTimeSeconds(), 0);
}

// Closing the target window is not the end of the wait when a magic boost was given: the card
// opens next, and play starts once it is closed.
TEST_F(LevelTest, TheMagicCardRevealsTheBoostBeforePlayStarts) {
    StartGame();
    RestaurantSceneParam param = Param(1011);
    param.MagicBoostList = {24};
    StartLevel(param);
    CloseTarget();
    EXPECT_EQ(streaks.opened, (std::vector<std::string>{"card 24"}));
    EXPECT_TRUE(scene->InPause());
    EXPECT_EQ(windows.flights, 0);
    // The stored callback is taken out before it is called, so it runs once and the fake is empty
    // for the next card.
    std::exchange(streaks.close_card, nullptr)();
    EXPECT_EQ(windows.flights, 1);
    EXPECT_FALSE(scene->InPause());

    // A card that cannot open does not hold the level.
    streaks.card_opens = false;
    scene->Pause();
    // A failure is forced and settled by hand, so that Restart begins from a finished attempt. Its
    // third list holds the magic boosts.
    Data().TriggeredFailedType = LevelFailType::Leave;
    scene->Settle();
    scene->Restart({}, {}, {24});
    CloseTarget();
    // The boost still flies to its place without the card, and play starts straight away.
    EXPECT_EQ(windows.flights, 2);
    EXPECT_FALSE(scene->InPause());
}

// The hat streak warns from a progress of 3 and the puppy streak from 1. When both qualify, the
// hat goes first, which is why the second warning is the hat's although the puppy's still holds.
TEST_F(LevelTest, TheStreakWarningComesFromTheOpenStreak) {
    StartGame();
    Play(1011);
    EXPECT_FALSE(scene->TryWarningBeforeFail({}, {}));
    streaks.hat_open = true;
    streaks.hat_progress = 2;
    streaks.puppy_open = true;
    EXPECT_FALSE(scene->TryWarningBeforeFail({}, {})) << "a hat streak of 2 and a puppy streak of 0";
    streaks.puppy_progress = 1;
    EXPECT_TRUE(scene->TryWarningBeforeFail({}, {}));
    streaks.hat_progress = 3;
    EXPECT_TRUE(scene->TryWarningBeforeFail({}, {}));
    EXPECT_EQ(streaks.opened, (std::vector<std::string>{"puppy house warning", "magic hat warning"}));
}

TEST_F(LevelTest, TheStreakWarningGoesBackOrGivesUpAsTheCallerAsked) {
    StartGame();
    Play(1011);
    streaks.puppy_open = true;
    streaks.puppy_progress = 1;
    // At 0 the hat streak is closed and the puppy warning opens; at 3 the hat warning does. Both
    // windows must pass on the caller's callbacks alike.
    for (int hat_progress : {0, 3}) {
        SCOPED_TRACE(hat_progress);
        streaks.hat_open = hat_progress > 0;
        streaks.hat_progress = hat_progress;
        std::vector<std::string> took;
        ASSERT_TRUE(scene->TryWarningBeforeFail([&] { took.push_back("back"); },
                                                [&] { took.push_back("give up"); }));
        ASSERT_TRUE(streaks.warning_exit && streaks.warning_continue);
        // The callbacks are called in the opposite order to the arguments, so a window that
        // swapped them would give "back" first.
        streaks.warning_exit();
        streaks.warning_continue();
        EXPECT_EQ(took, (std::vector<std::string>{"give up", "back"}));
    }
}

// The save can hold a level the tables do not have. The level is cut to the highest one before it
// is used as an index or a price, and a locked food keeps level -1.
TEST_F(LevelTest, UpgradeLevelsFromTheSaveAreClampedAndPriceTheFood) {
    StartGame();
    auto upgrade = std::make_shared<vexa::CookUpgradeStorage>();
    upgrade->UpgradeLevelDict().Set("10010", 5);      // the burger item: no level 5
    upgrade->CookerOneTimeUpgrade().Set("10020", 1);  // the cola item: a one-time trial
    // Written before Play, because the level takes its upgrade levels from the save as it starts.
    Cook().UpgradeDict().Set("1", upgrade);
    Play(1011);
    EXPECT_TRUE(log.Contains("upgrade 10010 has stored level 5; clamped to 2"));
    EXPECT_EQ(scene->GetFoodLevel(104), 2);
    // No level is stored for the cola, so the trial alone lifts it to level 1.
    EXPECT_EQ(scene->GetFoodLevel(105), 1);
    EXPECT_EQ(scene->GetFoodLevel(109), -1) << "the cheeseburger unlocks in a later level";
    // A combined food costs the sum of its parts, here 26.
    EXPECT_EQ(scene->CalculateFoodPrice(104), 10 + 16) << "bun and patty at level 2";
    EXPECT_EQ(scene->CalculateFoodPrice(105), 17);
    // A locked food has no price instead of the price of its lowest level.
    EXPECT_EQ(scene->CalculateFoodPrice(106), 0) << "fries are locked in the first level";
}

#if QB_DEBUG_TOOLS
// A level can be ended once, so the restart in between makes it playable again before the opposite
// end is forced.
TEST_F(LevelTest, TheDebugOperationsForceEitherEnd) {
    StartGame();
    Play(1011);
    EXPECT_TRUE(scene->DebugCompleted());
    EXPECT_EQ(Data().State(), State::Completed);
    scene->Restart({}, {}, {});
    CloseTarget();
    EXPECT_TRUE(scene->DebugFailed());
    EXPECT_EQ(Data().State(), State::Failed);
}
#endif

// The timeline is generated from the level row's own limits, and the target is then set to suit
// it: 10 dishes for ten guests with one food each, in place of the table's 8.
TEST_F(LevelTest, AskedForAGeneratedTimelineTheLevelPlaysItAndItsTarget) {
    StartGame();
    // The flag sits in the shared record and has to be set before the start, which reads it while
    // choosing the timeline.
    framework->ShareDataManager()->Data<RestaurantShareData>()->UseDynamicTimeline = true;
    // 1012: ten guests, a dish target, one food per guest.
    StartLevel(Param(1012));
    ASSERT_TRUE(scene->IsStarted());
    const auto& items = scene->TimelineConfig().Items;
    ASSERT_EQ(items.size(), 10u);
    for (const auto& item : items) {
        EXPECT_EQ(item.Foods.size(), 1u);
        EXPECT_GE(item.Time, scene->LevelConfig().MinSpawn);
        EXPECT_LE(item.Time, scene->LevelConfig().MaxSpawn);
        // A guest ordering a locked food could never be served, so every generated food has to be
        // unlocked.
        EXPECT_TRUE(scene->CheckFoodUnlock(item.Foods[0])) << item.Foods[0];
    }
    EXPECT_EQ(Data().PassValue, 10);
    EXPECT_EQ(guests()->GetLeftCustomerCount(), 10);
    EXPECT_EQ(LogCount("generate_dynamic_level: pass_value=10"), 1);
}

// The same level without the flag, as the counterpart: the generator does not run and the table's
// target of 8 stays.
TEST_F(LevelTest, WithoutTheFlagTheTablesTimelineAndTargetStand) {
    StartGame();
    StartLevel(Param(1012));
    EXPECT_EQ(LogCount("generate_dynamic_level"), 0);
    EXPECT_EQ(Data().PassValue, 8);
    EXPECT_EQ(scene->TimelineConfig().LevelId, 1012);
}

}  // namespace
}  // namespace game::testing
