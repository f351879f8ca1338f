// The pause window with its boost picker, and the quit confirmation, driven by taps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/audio/audio_manager.h"
#include "framework/core/utils.h"
#include "game/level_start/boost_group_ui.h"
#include "game/level_start/boost_tip_window.h"
#include "game/restaurant/restaurant_controller_ui.h"
#include "game/restaurant/restaurant_pause_ui.h"
#include "game/restaurant/tests/level_window_fixture.h"

namespace game {
namespace {

using State = RestaurantSceneState;

// Every test here starts from a level that is really running and drives the windows from there.
// Pausing needs that state: the target window holds its own pause, so it has to be tapped away
// before the HUD's button has any effect.
class PauseWindowTest : public testing::LevelWindowTest {
protected:
    // A level in play, paused by the HUD's pause button.
    RestaurantPauseUI* PlayAndPause(int level_id = 1031) {
        StartWithWindows(level_id);
        TapTargetAway();
        Frames(2);
        TapAt(*Window<RestaurantControllerUI>(), "PauseButton");
        return WaitOpen<RestaurantPauseUI>();
    }
    // Buttons are numbered from 1 and, in these tests, stand for super cook (1), double profit
    // (2), instant cook (3) and combo time (4). An index of 0 names no button.
    static std::string Prop(int i) { return "Pause/PropGroup/PropsGroup/Prop" + std::to_string(i); }
};

TEST_F(PauseWindowTest, ThePauseButtonPausesThePlayingLevelAndContinueResumesIt) {
    StartGame();
    RestaurantPauseUI* pause = PlayAndPause();
    ASSERT_NE(pause, nullptr);
    EXPECT_TRUE(scene->InPause());
    // This local hides the fixture's own clock inside this test; it is the level's elapsed time at
    // the moment of the pause, used first as the value that must not move and later as the one
    // that must be passed.
    const float clock = scene->ElapsedTime();
    Frames(8);
    EXPECT_FLOAT_EQ(scene->ElapsedTime(), clock) << "the clock stands while the window is up";
    TapAt(*pause, "Pause/Button/ContinueButton");
    RunFrames(30, kFrame);
    EXPECT_FALSE(scene->InPause());
    EXPECT_FALSE(Window<RestaurantPauseUI>());
    Frames(4);
    EXPECT_GT(scene->ElapsedTime(), clock);
}

// The counterpart to a pause in play: the target window is left open on purpose, so the scene is
// already paused and a second pause request must not open a window.
TEST_F(PauseWindowTest, ThePauseButtonDoesNothingOutsidePlay) {
    StartGame();
    StartWithWindows(1031);
    auto* hud = Window<RestaurantControllerUI>();
    // The target window covers the HUD; a press from code stands for a tap that reached the button.
    hud->GetObject().Find("PauseButton")->GetComponent<engine::Button>()->Press();
    RunFrames(5, kFrame);
    EXPECT_FALSE(Window<RestaurantPauseUI>()) << "the level was paused by its target window already";
}

// Super cook starts with 2, is switched on with the level and so stands at 1 before the pause.
// Double profit also starts with 2 and is picked, put back and picked again; continuing must
// charge it once, giving 1, while super cook stays at 1.
TEST_F(PauseWindowTest, ABoostPickedInThePauseIsChargedOnceAndOneOnBeforeIsNeitherTakenBackNorCharged) {
    StartGame();
    UnlockBoost(BoostType::SupperCook, 2);
    UnlockBoost(BoostType::DoubleProfit, 2);
    RestaurantSceneParam param = Param(1031);
    param.ActivedBoostList = {BoostType::SupperCook};
    StartLevel(param);
    TapTargetAway();
    ASSERT_EQ(Wallet().GetBoostCount(BoostType::SupperCook), 1);
    TapAt(*Window<RestaurantControllerUI>(), "PauseButton");
    RestaurantPauseUI* pause = WaitOpen<RestaurantPauseUI>();
    BoostGroupUI& group = *pause->BoostGroup();
    EXPECT_TRUE(Shown(*pause, Prop(1) + "/checked"));
    // Tapping a boost that was already on must do nothing. If it could be unpicked and picked
    // again, continuing would charge it a second time.
    TapAt(*pause, Prop(1));
    EXPECT_TRUE(group.FindBoostUI(BoostType::SupperCook)->Selected) << "on before the pause: stays on";
    TapAt(*pause, Prop(2));
    EXPECT_TRUE(Shown(*pause, Prop(2) + "/checked"));
    EXPECT_FALSE(Shown(*pause, Prop(2) + "/Number"));
    TapAt(*pause, Prop(2));
    EXPECT_FALSE(Shown(*pause, Prop(2) + "/checked")) << "picked in the pause: may be taken back";
    // The third tap on this button: on, off, on. Repeated picking may not add up, which the wallet
    // count of 1 shows after continuing.
    TapAt(*pause, Prop(2));
    TapAt(*pause, "Pause/Button/ContinueButton");
    EXPECT_TRUE(Data().UseDoubleCoinBoost);
    EXPECT_TRUE(Data().UseSuperCookBoost);
    EXPECT_EQ(Wallet().GetBoostCount(BoostType::DoubleProfit), 1);
    EXPECT_EQ(Wallet().GetBoostCount(BoostType::SupperCook), 1);
    EXPECT_EQ(flight_kitchen.super_cook, 0) << "super cook was on from the start";
}

TEST_F(PauseWindowTest, TheBoostButtonsDrawTheWalletAndTapsActByTheirState) {
    StartGame();
    UnlockBoost(BoostType::SupperCook, 2);
    UnlockBoost(BoostType::DoubleProfit);
    UnlockBoost(BoostType::InstantCook);  // combo time stays locked
    testing::ScriptedLevelNotice notice;
    // Installed before the pause window is opened, so the tap on the locked button reaches this
    // scripted notice and its argument is recorded.
    installs.push_back(services.Install<LevelNoticeWindow>(notice));
    RestaurantPauseUI* pause = PlayAndPause();
    RunFrames(15, kFrame);  // a window tick
    // Enough: its count; NeedBuy: "+"; Locked: the lock.
    EXPECT_EQ(Text(*pause, Prop(1) + "/Number/Text"), "2");
    EXPECT_EQ(Text(*pause, Prop(2) + "/Number/Text"), "+");
    EXPECT_TRUE(Shown(*pause, Prop(4) + "/BoostLock"));
    EXPECT_FALSE(Shown(*pause, Prop(4) + "/Boost"));
    EXPECT_FALSE(Shown(*pause, Prop(4) + "/Number"));
    TapAt(*pause, Prop(2));
    EXPECT_EQ(store.opened, (std::vector<std::string>{"7 3 2"})) << "NeedBuy opens the store's boost page";
    TapAt(*pause, Prop(4));
    // 1051 is the level that unlocks combo time; the tip bubble shows the same level's display id
    // in its lock text.
    EXPECT_EQ(notice.opened, (std::vector<int>{1051}));
    // Bought meanwhile: the next tick shows it and a tap picks it.
    Give(BoostType::DoubleProfit, 1);
    RunFrames(15, kFrame);
    EXPECT_EQ(Text(*pause, Prop(2) + "/Number/Text"), "1");
    TapAt(*pause, Prop(2));
    EXPECT_TRUE(pause->BoostGroup()->FindBoostUI(BoostType::DoubleProfit)->Selected);
    // Super cook is owned twice and still missing from the list: owning a boost is not enough, it
    // has to be picked.
    EXPECT_EQ(pause->BoostGroup()->GetActivatedBoostList(),
              (std::vector<BoostType>{BoostType::DoubleProfit}));
}

// An unlimited boost counts as activated while its Selected flag stays false, so code that needs
// the boosts in effect must ask GetActivatedBoostList and not the buttons. Instant cook would
// carry the recommendation in this level, and the running unlimited time has to suppress it on all
// four buttons.
TEST_F(PauseWindowTest, AnUnlimitedBoostIsActivatedUnpickedOnlyNoticesATapAndSilencesRecommendations) {
    SetLevel(1031, LevelPassType::Dish, 5, LevelFailType::None, 60);  // instant cook is recommended here
    StartGame();
    for (BoostType boost : BoostGroupUI::Boosts) UnlockBoost(boost, 1);
    // 3,600,000 milliseconds are one hour, far longer than the test runs, so the boost cannot
    // expire between the checks.
    Wallet().AddUnlimitedBoostTime(BoostType::InstantCook,
                                   vexa::ItemChangeParam(vexa::ItemReason::REASON_DEBUG), 3'600'000);
    RestaurantPauseUI* pause = PlayAndPause();
    RunFrames(15, kFrame);
    BoostGroupUI& group = *pause->BoostGroup();
    EXPECT_EQ(group.GetActivatedBoostList(), (std::vector<BoostType>{BoostType::InstantCook}));
    EXPECT_TRUE(Shown(*pause, Prop(3) + "/UnlimitedState"));
    // The expected text is formatted from the time the wallet has left at this moment, because
    // some of the hour may already have passed since it was given.
    EXPECT_EQ(Text(*pause, Prop(3) + "/UnlimitedState/TimeText"),
              vexa::Utils::FormatMillisecondToTimeString(
                  Wallet().GetUnlimitedBoostMillisecond(BoostType::InstantCook), false));
    for (int i = 1; i <= 4; ++i) EXPECT_FALSE(Shown(*pause, Prop(i) + "/Recommend")) << i;
    TapAt(*pause, Prop(3));
    RunFrames(5, kFrame);
    auto* notice = ui->FindWindow<vexa::CommonWindow>(std::string());
    ASSERT_NE(notice, nullptr);
    // The notice only informs: it offers neither cancel nor close, and the tap leaves the button
    // unselected.
    EXPECT_EQ(notice->GetData().Content, "&key.UI_winstreak_tip_boost_noneed");
    EXPECT_FALSE(notice->GetData().ShowCancel);
    EXPECT_FALSE(notice->GetData().ShowClose);
    EXPECT_FALSE(group.FindBoostUI(BoostType::InstantCook)->Selected);
}

// The plain case that the unlimited and free-guide tests depart from: with the same level settings
// and one of each boost, the badge sits on instant cook and not on super cook, and picking the
// boost removes it.
TEST_F(PauseWindowTest, ARecommendedBoostShowsItsBadgeUntilItIsPicked) {
    SetLevel(1031, LevelPassType::Dish, 5, LevelFailType::None, 60);
    StartGame();
    for (BoostType boost : BoostGroupUI::Boosts) UnlockBoost(boost, 1);
    RestaurantPauseUI* pause = PlayAndPause();
    RunFrames(15, kFrame);
    EXPECT_TRUE(Shown(*pause, Prop(3) + "/Recommend"));
    EXPECT_FALSE(Shown(*pause, Prop(1) + "/Recommend"));
    TapAt(*pause, Prop(3));
    EXPECT_FALSE(Shown(*pause, Prop(3) + "/Recommend"));
}

// The free-boost walkthrough hands one boost out: its funnel step, the free badge without a count,
// no recommendation on any button; a tap picks it, and being free it cannot be put back.
TEST_F(PauseWindowTest, AFreeGuideBoostShowsFreeSilencesRecommendationsAndStaysPicked) {
    SetLevel(1031, LevelPassType::Dish, 5, LevelFailType::None, 60);  // instant cook is recommended here
    StartGame();
    for (BoostType boost : BoostGroupUI::Boosts) UnlockBoost(boost, 1);
    RestaurantPauseUI* pause = PlayAndPause();
    RunFrames(15, kFrame);
    // The badge must be there before the guide starts; otherwise its absence afterwards would
    // prove nothing.
    ASSERT_TRUE(Shown(*pause, Prop(3) + "/Recommend"));
    pause->BoostGroup()->ActiveFreeGuide(BoostType::DoubleProfit);
    EXPECT_EQ(Tracked("FTEEvent").back(), "FTEEvent FTE_EVENT_DOUBLE_PRICE_FTE_POP");
    RunFrames(15, kFrame);  // a window tick redraws from the wallet
    EXPECT_TRUE(Shown(*pause, Prop(2) + "/Free"));
    EXPECT_FALSE(Shown(*pause, Prop(2) + "/Number"));
    for (int i = 1; i <= 4; ++i) EXPECT_FALSE(Shown(*pause, Prop(i) + "/Recommend")) << i;
    // The first click picks the free boost, and the tap after it goes to the same button. For a
    // paid boost that second tap would put it back; here Selected must remain true, and the store
    // must not open either.
    pause->BoostGroup()->FindBoostUI(BoostType::DoubleProfit)->TriggerClicked();
    EXPECT_TRUE(pause->BoostGroup()->FindBoostUI(BoostType::DoubleProfit)->Selected);
    TapAt(*pause, Prop(2));
    EXPECT_TRUE(pause->BoostGroup()->FindBoostUI(BoostType::DoubleProfit)->Selected);
    EXPECT_TRUE(store.opened.empty());
}

// Only super cook is unlocked, so the bubble shows both kinds of entry: item 1 has its description
// and no lock, item 4 has an empty description and the lock with the level that opens it.
TEST_F(PauseWindowTest, TheTipButtonOpensTheBoostBubbleWhichATapOutsideCloses) {
    StartGame();
    UnlockBoost(BoostType::SupperCook);
    RestaurantPauseUI* pause = PlayAndPause();
    // Counted after the pause window is up, so sounds played on the way here do not matter and
    // only the bubble's own opening is judged.
    const int window_sounds = Plays("sfx_panel_in");
    TapAt(*pause, "Pause/PropGroup/Button");
    BoostTipWindow* tip = WaitOpen<BoostTipWindow>();
    ASSERT_NE(tip, nullptr);
    const std::string item = "Image/RewardIconGroup/**IconImageGroup";
    EXPECT_EQ(Text(*tip, item + "1/__TtileText"), "UI_boost_name_1");
    EXPECT_EQ(Text(*tip, item + "1/__QuantityText"), "UI_boost_desc_1");
    EXPECT_FALSE(Shown(*tip, item + "1/__LockTextGroup"));
    EXPECT_EQ(Text(*tip, item + "4/__QuantityText"), "");
    EXPECT_TRUE(Shown(*tip, item + "4/__LockTextGroup"));
    EXPECT_EQ(Text(*tip, item + "4/__LockTextGroup/__LockLevelText"), zarn->GetDisplayID(1051));
    EXPECT_EQ(Plays("sfx_panel_in"), window_sounds) << "the bubble opens without the window sound";
    clock.Advance(300);
    // A raw tap in the corner of the screen, not aimed at any object. One frame delivers it and
    // the following 40 let the bubble finish closing. The pause window beneath must stay open, so
    // the tap may close the bubble only.
    input->Tap({5.f, 5.f});
    RunFrames(1, kFrame);
    RunFrames(40, kFrame);
    EXPECT_FALSE(Window<BoostTipWindow>());
    EXPECT_TRUE(IsOpen<RestaurantPauseUI>());
}

// Each switch shows sp1 while on and sp2 while off. Music is turned off and on again with the
// sound switched off in between, so the two settings must not drive each other.
TEST_F(PauseWindowTest, TheSwitchesTurnMusicAndSoundOffAndShowIt) {
    StartGame();
    RestaurantPauseUI* pause = PlayAndPause();
    vexa::AudioManager& audio = *framework->AudioManager();
    // The taps toggle, so the expected results hold only if music is on at the beginning.
    ASSERT_TRUE(audio.IsMusicOpen());
    EXPECT_TRUE(Shown(*pause, "Pause/MidUI/MusicButton/sp1"));
    TapAt(*pause, "Pause/MidUI/MusicButton");
    EXPECT_FALSE(audio.IsMusicOpen());
    EXPECT_FALSE(Shown(*pause, "Pause/MidUI/MusicButton/sp1"));
    EXPECT_TRUE(Shown(*pause, "Pause/MidUI/MusicButton/sp2"));
    TapAt(*pause, "Pause/MidUI/SoundButton");
    EXPECT_FALSE(audio.IsSoundOpen());
    EXPECT_TRUE(Shown(*pause, "Pause/MidUI/SoundButton/sp2"));
    TapAt(*pause, "Pause/MidUI/MusicButton");
    EXPECT_TRUE(audio.IsMusicOpen());
    EXPECT_TRUE(Shown(*pause, "Pause/MidUI/MusicButton/sp1"));
}

// Covers both answers to the quit question. Closing it must change nothing: still paused, no route
// taken. Confirming must end the level as Breaked, report the failure with this level and lead to
// the lobby.
TEST_F(PauseWindowTest, QuittingAsksFirstClosingTheQuestionKeepsThePauseAndConfirmingBreaksTheLevelOff) {
    StartGame();
    std::vector<ZarnSublevel*> failed;
    RestaurantPauseUI* pause = PlayAndPause(1031);
    hub->OnLevelFailed.Connect([&](ZarnSublevel* s) { failed.push_back(s); });
    TapAt(*pause, "Pause/Button/ExitButton");
    ExitUI* exit = WaitOpen<ExitUI>();
    ASSERT_NE(exit, nullptr);
    EXPECT_EQ(Text(*exit, "Exit/TitleText"), "UI_common_text_LevelLabel " + Sublevel(1031)->DisplayID());
    TapAt(*exit, "Exit/close");
    RunFrames(40, kFrame);
    EXPECT_FALSE(Window<ExitUI>());
    EXPECT_TRUE(IsOpen<RestaurantPauseUI>());
    EXPECT_TRUE(scene->InPause());
    EXPECT_TRUE(routes.empty());

    TapAt(*pause, "Pause/Button/ExitButton");
    // Fetched again, because the first question window has closed and its pointer may no longer be
    // used.
    exit = WaitOpen<ExitUI>();
    TapAt(*exit, "Exit/Button");
    // The second tap imitates an impatient double tap. It must have no effect: the checks below
    // allow exactly one route, one failure signal and one level record.
    TapAt(*exit, "Exit/Button");
    EXPECT_EQ(Data().State(), State::Breaked);
    EXPECT_EQ(routes, (std::vector<std::string>{"lobby"}));
    EXPECT_EQ(failed, (std::vector<ZarnSublevel*>{Sublevel(1031)}));
    EXPECT_EQ(*LastLevelInfo().Get<std::string>("level_result"), "Breaked");
    EXPECT_EQ(LevelInfoCount(), 1);
}

// With a streak at stake the exit button first leads to the warning, and the quit question comes
// only when the player goes on from there. The fake keeps that continuation in kept_streaks.exit,
// so the test can run it like the warning's own button would.
TEST_F(PauseWindowTest, AnOpenWinStreakWarnsBeforeTheQuitQuestion) {
    StartGame();
    kept_streaks.hat_open = true;
    kept_streaks.hat_progress = 3;
    RestaurantPauseUI* pause = PlayAndPause();
    TapAt(*pause, "Pause/Button/ExitButton");
    // Long enough for a quit window to have opened, so finding none afterwards means that the
    // warning really held it back.
    RunFrames(40, kFrame);
    EXPECT_EQ(kept_streaks.opened, (std::vector<std::string>{"magic hat warning"}));
    EXPECT_FALSE(Window<ExitUI>());
    EXPECT_TRUE(IsOpen<RestaurantPauseUI>());
    // Going on anyway asks the quit question over the pause window.
    ASSERT_TRUE(kept_streaks.exit);
    kept_streaks.exit();
    EXPECT_NE(WaitOpen<ExitUI>(), nullptr);
}

// No button is involved: the application's pause event alone must pause the scene and bring up the
// same window, so the player returns to a paused level and not to a running one.
TEST_F(PauseWindowTest, GoingToTheBackgroundPausesAndOpensThePauseWindow) {
    StartGame();
    StartWithWindows(1031);
    TapTargetAway();
    scene->OnApplicationPause(true);
    ASSERT_NE(WaitOpen<RestaurantPauseUI>(), nullptr);
    EXPECT_TRUE(scene->InPause());
}

}  // namespace
}  // namespace game
