// The lobby's pop-up chain as a visit meets it: the checks asked in their order, each handing on
// exactly once, whether it showed nothing, opened a window, ran out of time or had its window
// closed early, and the checks that only a level just left makes due.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/ui_components.h"
#include "game/lobby/tests/lobby_fixture.h"
#include "game/model/services/activity_names.h"
#include "game/model/services/game_random.h"
#include "game/model/services/lobby_services.h"
#include "game/rewards/claim_reward_window.h"

namespace game {
namespace {

using testing::LobbyTest;

bool TouchOn(const vexa::WindowUI& window) {
    const auto* raycaster = window.GetObject().GetComponent<engine::GraphicRaycaster>();
    return raycaster && raycaster->Enabled();
}

// Ads that record what the chain asked and hold a shown interstitial until the test closes it.
class HeldAds : public LobbyAds {
public:
    bool show = false;
    std::vector<std::string> asked;
    LobbyNext pending;
    vexa::UIManager* ui = nullptr;  // set: the box opens as a window
    int boxes = 0;
    bool QuickShowInterstitial(InterstitialPlacement placement, LobbyNext next, int level_id) override {
        asked.push_back(std::to_string(static_cast<int>(placement)) + " " + std::to_string(level_id));
        if (!show) return false;
        pending = std::move(next);
        return true;
    }
    vexa::WindowUI* OpenAdsBoxWindow() override {
        ++boxes;
        return ui ? ui->OpenWindow<ClaimRewardWindow>(vexa::UILayer::Common) : nullptr;
    }
};

// A daily bonus whose window the player has already closed when it is handed back.
class EarlyClosedBonus : public DailyBonusPopup {
public:
    vexa::UIManager* ui = nullptr;
    int opened = 0;
    bool TryOpenDailyBonus(vexa::WindowUI*& window) override {
        auto* claim = ui->OpenWindow<ClaimRewardWindow>(vexa::UILayer::Common);
        if (!claim) return false;
        claim->Close();
        window = claim;
        ++opened;
        return true;
    }
};

class LobbyChainTest : public LobbyTest {
protected:
    void SetUp() override {
        LobbyTest::SetUp();
        StartGame();
    }

    // Restarts the chain with every check replaced by a recorder of its turn; `script[i]` decides
    // what check i does with its next.
    using Script = std::function<bool(int index, LobbyScene::NextCallback next)>;
    void RunScripted(LobbyScene& lobby, Script script) {
        for (int i = 0; i < LobbyScene::CheckCount; ++i)
            lobby.ReplaceCheck(i, [this, i, script](LobbyScene::NextCallback next) {
                asked.push_back(i);
                return script(i, std::move(next));
            });
        lobby.start_checkingflow();
    }

    std::vector<int> asked;
};

TEST_F(LobbyChainTest, AVisitFromStartUpRunsEveryCheckOnceWithinTheFirstFramesAndShowsNothingOfALevel) {
    HeldAds ads;
    installs.push_back(services.Install<LobbyAds>(ads));
    LobbyScene* lobby = EnterLobby();
    ASSERT_NE(lobby, nullptr);
    EXPECT_TRUE(lobby->ChainOver());
    EXPECT_EQ(lobby->CurrentCheckIndex(), LobbyScene::CheckCount);
    EXPECT_TRUE(ads.asked.empty()) << "no interstitial is asked for when no level was left";
    EXPECT_EQ(ads.boxes, 0);
    ASSERT_NE(lobby->WorldView(), nullptr);
    ASSERT_NE(lobby->Hud(), nullptr);
    EXPECT_EQ(lobby->SceneMusicName, "world1/m_world1");
    // The activation check always answers true: its flows call next themselves.
    EXPECT_TRUE(log.Contains("check 34, blocked = True"));
    EXPECT_FALSE(log.Contains("check 0,"));
    ASSERT_FALSE(activities.asked.empty());
    EXPECT_EQ(activities.asked.front(), "main GiftCarActivity");
}

TEST_F(LobbyChainTest, ChecksAreAskedInOrderAndEachHandsOnOnceWhateverItDid) {
    LobbyScene* lobby = EnterLobby();
    ASSERT_NE(lobby, nullptr);
    // 2 opens a window, 5 calls next before returning, 7 calls next twice, 9 hands on from a
    // time-out, everything else shows nothing.
    LobbyScene::NextCallback held;
    RunScripted(*lobby, [&](int i, LobbyScene::NextCallback next) {
        switch (i) {
            case 2:
            case 9:
                held = std::move(next);
                return true;
            case 5:
                next();
                return true;
            case 7:
                next();
                next();
                return true;
            default:
                return false;
        }
    });
    EXPECT_EQ(asked, (std::vector<int>{0, 1, 2})) << "the chain waits on the window of check 2";
    EXPECT_EQ(lobby->CurrentCheckIndex(), 2);
    auto close_window = std::exchange(held, nullptr);
    close_window();
    EXPECT_EQ(asked, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(lobby->CurrentCheckIndex(), 9) << "a check calling next twice moves the chain on once";
    // A second hand-on of an earlier check is ignored.
    close_window();
    EXPECT_EQ(lobby->CurrentCheckIndex(), 9);

    lobby->DelayCall(std::exchange(held, nullptr), 2.f);  // the participant's own time-out
    Frames(60);
    EXPECT_EQ(lobby->CurrentCheckIndex(), 9);
    Frames(90);
    EXPECT_TRUE(lobby->ChainOver());
    ASSERT_EQ(asked.size(), static_cast<size_t>(LobbyScene::CheckCount));
    for (int i = 0; i < LobbyScene::CheckCount; ++i) EXPECT_EQ(asked[static_cast<size_t>(i)], i);
    // A next after the last check does nothing.
    lobby->on_checkingflow_next();
    EXPECT_EQ(lobby->CurrentCheckIndex(), LobbyScene::CheckCount);
}

TEST_F(LobbyChainTest, AnActivationPopupHoldsTheChainUntilClosedAndPlayFromItEndsTheVisit) {
    activities.opening = {"JuniorFundActivity", "PuppyHouseActivity"};
    LobbyScene* lobby = EnterLobby();
    ASSERT_NE(lobby, nullptr);
    EXPECT_EQ(lobby->CurrentCheckIndex(), 13);
    EXPECT_TRUE(lobby->ActivityOpenState().count("JuniorFundActivity"));
    ASSERT_TRUE(activities.Close("JuniorFundActivity"));
    // Food rush shows nothing, so the puppy house's pop-up follows at once.
    EXPECT_EQ(activities.asked.back(), "notification PuppyHouseActivity");
    EXPECT_EQ(lobby->CurrentCheckIndex(), 13);
    ASSERT_TRUE(activities.Close("PuppyHouseActivity", /*clicked_play=*/true));
    Frames(5);
    EXPECT_EQ(lobby->CurrentCheckIndex(), 13) << "the player went to play: the chain ends for this visit";
    EXPECT_EQ(std::count(activities.asked.begin(), activities.asked.end(), "notification TimePackActivity"), 0);
}

TEST_F(LobbyChainTest, AWindowClosedBeforeTheChainListensStillHandsOnOnce) {
    EarlyClosedBonus bonus;
    bonus.ui = ui;
    installs.push_back(services.Install<DailyBonusPopup>(bonus));
    LobbyScene* lobby = EnterLobby();
    ASSERT_NE(lobby, nullptr);
    Frames(60);
    EXPECT_EQ(bonus.opened, 1);
    EXPECT_TRUE(lobby->ChainOver());
    EXPECT_FALSE(log.Contains("handed on a second time"));
}

TEST_F(LobbyChainTest, TheLevelRewardFlightsHoldTouchesAndTheChainForTheirWait) {
    router.FromLevel = true;
    Shared().SetState(RestaurantSceneState::Completed);
    Shared().SetRewardCoins(50);
    HeldAds ads;
    installs.push_back(services.Install<LobbyAds>(ads));
    LobbyScene* lobby = EnterLobby();
    ASSERT_NE(lobby, nullptr);
    EXPECT_EQ(lobby->CurrentCheckIndex(), 1);
    ASSERT_NE(lobby->Hud(), nullptr);
    EXPECT_FALSE(TouchOn(*lobby->Hud()));
    Frames(60);  // about 1.0 s
    EXPECT_EQ(lobby->CurrentCheckIndex(), 1) << "coins alone wait 1.2 s";
    Frames(30);
    EXPECT_GT(lobby->CurrentCheckIndex(), 1);
    EXPECT_TRUE(TouchOn(*lobby->Hud()));
    // After the flights the level's interstitial is asked for with the way back to the lobby.
    ASSERT_FALSE(ads.asked.empty());
    EXPECT_EQ(ads.asked.front(), "0 0");
}

TEST_F(LobbyChainTest, AHeldInterstitialGoesOnWhenTheAdCloses) {
    router.FromLevel = true;
    Shared().SetState(RestaurantSceneState::Failed);
    Shared().SetSublevel(Sublevel(1011));
    HeldAds ads;
    ads.show = true;
    installs.push_back(services.Install<LobbyAds>(ads));
    LobbyScene* lobby = EnterLobby();
    ASSERT_NE(lobby, nullptr);
    EXPECT_EQ(lobby->CurrentCheckIndex(), 2);
    ASSERT_TRUE(ads.pending);
    EXPECT_EQ(ads.asked, (std::vector<std::string>{"2 1011"})) << "a failed level's own placement and sublevel";
    std::exchange(ads.pending, nullptr)();
    Frames(5);
    EXPECT_TRUE(lobby->ChainOver());
}

TEST_F(LobbyChainTest, TheRewardBoxComesAfterEnoughLevelsAndResetsTheCounter) {
    router.FromLevel = true;
    Shared().SetState(RestaurantSceneState::Completed);
    ads.ready = {LogicRewardedVideoPlacement::RewardBoxFromLevel};
    HeldAds lobby_ads;
    lobby_ads.ui = ui;
    installs.push_back(services.Install<LobbyAds>(lobby_ads));
    GameRandom random(7);
    installs.push_back(services.Install<GameRandom>(random));
    struct Case {
        int counter;
        int boxes;
        int counter_after;
    };
    // The threshold is 2 or 3: 1 never reaches it, 3 always does.
    for (const Case c : {Case{1, 0, 1}, Case{3, 1, 0}}) {
        SCOPED_TRACE(c.counter);
        lobby_ads.boxes = 0;
        Cook().SetMysteryBoxLevelCounter(c.counter);
        LobbyScene* lobby = EnterLobby();
        ASSERT_NE(lobby, nullptr);
        Frames(10);
        EXPECT_EQ(lobby_ads.boxes, c.boxes);
        EXPECT_EQ(Cook().MysteryBoxLevelCounter(), c.counter_after);
    }
}

// A tournament whose server answer the test gives, and whose window after one of its levels the test
// closes.
class HeldTournament : public WeeklyRankLobby {
public:
    std::vector<std::function<void()>> asks;  // the chain's server checks waiting for their answer
    bool level_played = false;
    std::function<void(bool)> window_close;
    void TryOpenActivity(std::function<void()> next) override { asks.push_back(std::move(next)); }
    bool TryReopenAfterLevel(std::function<void(bool)> on_close) override {
        if (!std::exchange(level_played, false)) return false;
        window_close = std::move(on_close);
        return true;
    }
};

constexpr int kWeeklyRankCheck = 19;       // counted from 0
constexpr int kLastWeeklyRankWindow = 30;

long Count(const std::vector<std::string>& asked, const std::string& what) {
    return std::count(asked.begin(), asked.end(), what);
}

// The activities open, with the chain's counters kept; it tells nothing else, as a provider that
// answers only part of the activity state does.
class OpenActivities : public LobbyActivityState {
public:
    std::vector<std::string> open;
    std::map<std::string, int> counts;
    bool IsOpen(const std::string& name) override {
        return std::find(open.begin(), open.end(), name) != open.end();
    }
    int RandomCheckCount(const std::string& name) override { return counts[name]; }
    void SetRandomCheckCount(const std::string& name, int value) override { counts[name] = value; }
};

TEST_F(LobbyChainTest, APiggyBankWhoseFullMarkIsNotKnownIsNeverPoppedAsFull) {
    router.FromLevel = true;
    Shared().SetState(RestaurantSceneState::Completed);
    // An open piggy bank that does not tell its run's full mark.
    OpenActivities piggy;
    piggy.open = {activity_names::kPiggyBank};
    installs.push_back(services.Install<LobbyActivityState>(piggy));
    GameRandom random(7);
    installs.push_back(services.Install<GameRandom>(random));
    // The random check's counter rule lets a full bank through on the third visit at the latest.
    for (int visit = 0; visit < 4; ++visit) {
        SCOPED_TRACE(visit);
        ASSERT_NE(EnterLobby(), nullptr);
        Frames(10);
    }
    EXPECT_EQ(Count(activities.asked, std::string("open ") + activity_names::kPiggyBank), 0)
        << ::testing::PrintToString(activities.asked);
}

// The activities the re-show step finds open, each with a reward waiting and a bank full.
class OpenForTheReshowStep : public OpenActivities {
public:
    bool HasRewardWaitClaim(const std::string&) override { return true; }
    int Progress(const std::string&) override { return 500; }
    int PiggyBankRewardEnd() override { return 500; }
};

TEST_F(LobbyChainTest, TheOffersReshowChecksDrawBesideTheLobbysSequenceAndThePassesFromIt) {
    router.FromLevel = true;
    Shared().SetState(RestaurantSceneState::Completed);
    OpenForTheReshowStep state;
    installs.push_back(services.Install<LobbyActivityState>(state));
    GameRandom random(7);
    installs.push_back(services.Install<GameRandom>(random));
    // What the lobby's sequence gives next once the chain has run, with these activities open.
    auto next_draw = [&](std::vector<std::string> open) {
        state.open = std::move(open);
        state.counts.clear();
        Cook().SetMysteryBoxLevelCounter(0);
        if (!EnterLobby()) return -1;
        Frames(10);
        EXPECT_FALSE(state.counts.empty() && !state.open.empty()) << "the re-show step asked none";
        return services.Get<GameRandom>().Range(0, 1 << 30);
    };
    const int alone = next_draw({});
    ASSERT_GE(alone, 0);
    EXPECT_EQ(next_draw({}), alone) << "the same visit draws the same";
    EXPECT_EQ(next_draw({activity_names::kTimePack, activity_names::kPiggyBank, activity_names::kOnePlusOne}),
              alone)
        << "the time pack's, the full bank's and the buy-one-get-one's checks leave the sequence";
    EXPECT_NE(next_draw({activity_names::kBattlePass}), alone) << "the pass's check draws from it";
}

TEST_F(LobbyChainTest, TheWeeklyRankCheckWaitsForTheServerAnswerThenOffersThePopupOnce) {
    HeldTournament tournament;
    installs.push_back(services.Install<WeeklyRankLobby>(tournament));
    for (const bool pops : {false, true}) {
        SCOPED_TRACE(pops ? "the pop-up opens" : "nothing pops up");
        tournament.asks.clear();
        activities.asked.clear();
        activities.opening.clear();
        if (pops) activities.opening = {"WeeklyRankActivity"};
        LobbyScene* lobby = EnterLobby();
        ASSERT_NE(lobby, nullptr);
        EXPECT_EQ(lobby->CurrentCheckIndex(), kWeeklyRankCheck);
        ASSERT_EQ(tournament.asks.size(), 1u);
        EXPECT_EQ(Count(activities.asked, "main WeeklyRankActivity"), 0) << "not before the answer";

        tournament.asks.front()();
        tournament.asks.front()();  // an answer given twice
        Frames(2);
        EXPECT_EQ(Count(activities.asked, "main WeeklyRankActivity"), 1);
        if (pops) {
            EXPECT_EQ(lobby->CurrentCheckIndex(), kWeeklyRankCheck) << "the chain waits for the window";
            ASSERT_TRUE(activities.Close("WeeklyRankActivity"));
            Frames(2);
        }
        EXPECT_TRUE(lobby->ChainOver());
        EXPECT_FALSE(log.Contains("a check handed on a second time"));
    }
}

TEST_F(LobbyChainTest, AServerAnswerAfterTheVisitEndedShowsNothingAndMovesNoOtherVisit) {
    HeldTournament tournament;
    installs.push_back(services.Install<WeeklyRankLobby>(tournament));
    activities.opening = {"WeeklyRankActivity"};
    ASSERT_NE(EnterLobby(), nullptr);
    LobbyScene* second = EnterLobby();
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(tournament.asks.size(), 2u);
    tournament.asks.front()();  // the first visit's answer, late
    Frames(2);
    EXPECT_EQ(Count(activities.asked, "main WeeklyRankActivity"), 0);
    EXPECT_EQ(second->CurrentCheckIndex(), kWeeklyRankCheck);
    activities.opening.clear();
    tournament.asks.back()();
    Frames(2);
    EXPECT_TRUE(second->ChainOver());
}

TEST_F(LobbyChainTest, BackFromATournamentLevelTheChainWaitsForTheTournamentWindow) {
    HeldTournament tournament;
    installs.push_back(services.Install<WeeklyRankLobby>(tournament));
    for (const bool play : {false, true}) {
        SCOPED_TRACE(play ? "the player goes to play from it" : "the player closes it");
        tournament.asks.clear();
        tournament.level_played = true;
        LobbyScene* lobby = EnterLobby();
        ASSERT_NE(lobby, nullptr);
        ASSERT_EQ(tournament.asks.size(), 1u);
        tournament.asks.front()();
        Frames(2);
        EXPECT_EQ(lobby->CurrentCheckIndex(), kLastWeeklyRankWindow);
        ASSERT_TRUE(tournament.window_close);
        std::exchange(tournament.window_close, nullptr)(play);
        Frames(2);
        EXPECT_EQ(lobby->ChainOver(), !play) << "play from the window ends the visit's chain";
    }
    // No tournament level this time: the check shows nothing.
    tournament.asks.clear();
    LobbyScene* lobby = EnterLobby();
    ASSERT_NE(lobby, nullptr);
    ASSERT_EQ(tournament.asks.size(), 1u);
    tournament.asks.front()();
    Frames(2);
    EXPECT_TRUE(lobby->ChainOver());
    EXPECT_FALSE(tournament.window_close);
}

}  // namespace
}  // namespace game
