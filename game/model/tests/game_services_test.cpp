/*
 * Checks what the game's services answer when no provider is installed, then the random source and
 * the revenue records. The first test is a table: each case asks a fresh registry for a service
 * through a small function that folds the answers into one text, and the loop below the table asks
 * twice and counts the log lines. The random tests compare generators of equal and different seeds
 * draw by draw, so the order of the draws matters in them. The last two tests check how placements
 * become names in a record.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/log.h"
#include "framework/analytics/revenue_param.h"
#include "framework/core/service_registry.h"
#include "framework/gamedata/inneractivity_config_group.h"
#include "framework/gamedata/mapconfig_config_group.h"
#include "framework/localize/translator.h"
#include "framework/testing/headless_test.h"
#include "framework/ui/ui_manager.h"
#include "game/model/restaurant_scene_param.h"
#include "game/model/services/activity_services.h"
#include "game/model/services/agreement_services.h"
#include "game/model/services/debug_services.h"
#include "game/model/services/fly_targets.h"
#include "game/model/services/game_random.h"
#include "game/model/services/monetisation_services.h"
#include "game/model/services/progression_services.h"
#include "game/model/services/progression_windows.h"
#include "game/model/services/scene_router.h"
#include "game/model/services/social_services.h"
#include "game/model/services/win_streak_services.h"

namespace game {
namespace {

using vexa::ServiceRegistry;

class GameServicesTest : public vexa::testing::HeadlessTest {
protected:
    // Counts log lines, not occurrences: a line that holds the fragment twice adds one. The
    // severity must match as well.
    int lines_containing(const std::string& fragment, engine::LogSeverity severity) const {
        int count = 0;
        for (const auto& line : log.Lines())
            if (line.severity == severity && line.text.find(fragment) != std::string::npos) ++count;
        return count;
    }
};

// With nothing installed each service answers what the game did before it had the feature: nothing
// opens, nothing is sent, no membership, no video, no group, no counter. Each reports its missing
// provider once per registry, however often it is asked; some also log each request that goes
// nowhere, as before.
TEST_F(GameServicesTest, WithNothingInstalledEachServiceGivesTheSafeDefault) {
    // One row of the table. `ask` must give the same text on both calls, so it may keep nothing
    // between them; its local flags start afresh inside the function. A service may have several
    // rows, as MembershipService does, because each row gets its own registry.
    struct Case {
        const char* service;
        std::function<std::string(ServiceRegistry&)> ask;
        const char* answer;
        const char* request_line;  // logged at every request, or null
        engine::LogSeverity request_severity;
    };
    auto yes_no = [](bool b) { return std::string(b ? "yes" : "no"); };
    vexa::UIManager& ui = root.AddComponent<vexa::UIManager>();  // not started: no window is open
    const Case cases[] = {
        {"MembershipService",
         [&](ServiceRegistry& r) {
             return yes_no(r.Get<MembershipService>().IsSubscribed()) + " " +
                    yes_no(r.Get<MembershipService>().IsMembershipUnlocked());
         },
         "no no",
         nullptr,
         {}},
        {"AdsService",
         [&](ServiceRegistry& r) {
             return yes_no(r.Get<AdsService>().IsPlacementReady(LogicRewardedVideoPlacement::AskForEnergy)) +
                    " " + yes_no(r.Get<AdsService>().OpenAdsDiamondWindow() != nullptr);
         },
         "no no",
         nullptr,
         {}},
        {"StoreService",
         [](ServiceRegistry& r) {
             // Two requests in one ask, both logged with the shared beginning "StoreService: no
             // store to ", which is why the expected line stops there.
             r.Get<StoreService>().OpenStoreForDiamonds();
             r.Get<StoreService>().RestorePurchase();
             return std::string(r.Get<StoreService>().IsRemoveAds() ? "asked, ads removed" : "asked");
         },
         "asked", "StoreService: no store to ", engine::LogSeverity::Warning},
        {"ABTestService",
         [](ServiceRegistry& r) { return "[" + r.Get<ABTestService>().Map23ABTestGroup() + "]"; },
         "[]",
         nullptr,
         {}},
        {"SceneRouter",
         [](ServiceRegistry& r) {
             // The four requests log three different endings, the lobby, the level and the login
             // scene twice, so the expected line is cut off at "enter the". Two asks leave eight
             // such lines, and the loop requires at least two.
             r.Get<SceneRouter>().EnterLobby(true);
             r.Get<SceneRouter>().EnterLevel(RestaurantSceneParam{});
             r.Get<SceneRouter>().EnterLogin();
             r.Get<SceneRouter>().EnterLoginBehindLoading();
             return std::string("nowhere") + (r.Get<SceneRouter>().InLoginScene() ? " in login" : "");
         },
         "nowhere", "ZarnManager: no scene router to enter the", engine::LogSeverity::Error},
        {"AgreementService",
         [&](ServiceRegistry& r) {
             AgreementService& popups = r.Get<AgreementService>();
             // A stale value in each, which a check that opens nothing clears.
             vexa::WindowUI* rate = reinterpret_cast<vexa::WindowUI*>(std::uintptr_t{0x40});
             // The made-up address only has to differ from null. It is compared and never
             // followed, so no window object is needed.
             vexa::WindowUI* bind = rate;
             vexa::WindowUI* like = rate;
             // The chain goes on only while each check gives false, so all four run just when none
             // claims to have opened a popup. A pointer left uncleared then shows up as "yes" in
             // the second half of the answer.
             const bool any = popups.TryPopupPrivacy() || popups.TryPopupRateUs(rate) ||
                              popups.TryPopupBindFacebook(bind) || popups.TryPopupLikeUs(like);
             return yes_no(any) + " " + yes_no(rate || bind || like);
         },
         "no no",
         nullptr,
         {}},
        {"SettingsWindowService",
         [&](ServiceRegistry& r) { return yes_no(r.Get<SettingsWindowService>().Open() != nullptr); }, "no",
         "SettingsWindowService: no settings window to open", engine::LogSeverity::Warning},
        {"ShareService",
         [](ServiceRegistry& r) {
             r.Get<ShareService>().SendSystemInvite();
             return std::string("nothing shared");
         },
         "nothing shared", "ShareService: no share sheet to invite with", engine::LogSeverity::Warning},
        {"InfinityEnergyRewardWindow",
         [&](ServiceRegistry& r) { return yes_no(r.Get<InfinityEnergyRewardWindow>().Open()); }, "no",
         "no window to grant the hour of unlimited energy", engine::LogSeverity::Warning},
        {"ConfirmWindow",
         [&](ServiceRegistry& r) {
             bool called = false;
             // Both buttons set the same flag. The default has to return false and run neither
             // callback, since a caller that sees false takes its own way on and must not be
             // called back as well.
             const bool opened = r.Get<ConfirmWindow>().Open(
                 "Fetch map 3?", "OK", [&] { called = true; }, [&] { called = true; });
             return yes_no(opened) + " " + yes_no(called);
         },
         "no no", "ConfirmWindow: no confirm window to ask \"Fetch map 3?\"", engine::LogSeverity::Warning},
        {"EventModeWindows",
         [](ServiceRegistry& r) {
             r.Get<EventModeWindows>().OpenSpecialResultWindow();
             r.Get<EventModeWindows>().OpenFestivalResultWindow();
             r.Get<EventModeWindows>().OpenChristmasResultWindow();
             return std::string("none opened");
         },
         "none opened",
         nullptr,
         {}},
        {"WeeklyRankReporter",
         [](ServiceRegistry& r) {
             r.Get<WeeklyRankReporter>().SendWeeklyRankPlayerInfo();
             return std::string("nothing sent");
         },
         "nothing sent",
         nullptr,
         {}},
        {"Translator",
         [](ServiceRegistry& r) {
             // The key comes back unchanged and the argument "x" leaves no trace in it.
             return r.Get<vexa::Translator>().Translate("&key.UI_button_confirm", {"x"});
         },
         "&key.UI_button_confirm",
         nullptr,
         {}},
        {"MembershipService",
         [&](ServiceRegistry& r) {
             MembershipService& membership = r.Get<MembershipService>();
             return std::to_string(membership.GetFreeReviveCountToday()) + " " +
                    yes_no(membership.FreeRevive()) + " " +
                    std::to_string(membership.GetFreeMatchCountToday()) + " " +
                    yes_no(membership.FreeMatch());
         },
         "0 no 0 no",
         nullptr,
         {}},
        {"AdsService",
         [&](ServiceRegistry& r) {
             bool rewarded = false;
             // The expected line shows the placement by its number, so GameWin has to stay 3 for
             // the text to match. The reward callback must not run when no video was shown.
             r.Get<AdsService>().QuickShowRewardedVideo(LogicRewardedVideoPlacement::GameWin,
                                                        [&] { rewarded = true; });
             return yes_no(r.Get<AdsService>().IsPlacementReady(LogicRewardedVideoPlacement::LevelRetry)) +
                    " " + yes_no(rewarded);
         },
         "no no", "AdsService: no video to show for placement 3", engine::LogSeverity::Warning},
        {"StoreService",
         [](ServiceRegistry& r) {
             // The three arguments come back in the expected line as their enum numbers, 7, 3 and
             // 2. Renumbering one of these enums changes that text.
             r.Get<StoreService>().OpenStoreWindow(RevenuePlacement::BuyBoost, StorePageType::Boost,
                                                   StoreFocusType::Boost);
             return std::to_string(r.Get<StoreService>().OnPurchaseSuccess().Count()) + " listeners, " +
                    (r.Get<StoreService>().HasStoreWindow() ? "a store window" : "no store window");
         },
         "0 listeners, no store window", "StoreService: no store to open (placement 7, page 3, focus 2)",
         engine::LogSeverity::Warning},
        {"LevelActivities",
         [&](ServiceRegistry& r) {
             LevelActivities& a = r.Get<LevelActivities>();
             std::vector<RewardData> granted;
             // Each `||` goes on only after a false answer, so a final "no" means that every call
             // in the chain was made and gave its default. The check of `granted` comes after the
             // claim on purpose: it catches a claim that returns false but still adds rewards.
             const bool any =
                 a.IsFoodRushOpen() || a.IsWeeklyRankOpen() || a.IsBattlePassOpen() ||
                 a.AddPiggyBankReward() > 0 || a.OpenPiggyBankCollect(3) || a.HasOfferOnePlusOne() ||
                 a.IsOfferOnePlusOneOpen() || a.CanOpenOfferOnePlusOne() ||
                 a.ShowActivityScheduler(ui, root) ||
                 a.GetWeeklyRankClaimState(vexa::WeeklyRankActivityConfig{}) != ActivitySubStatus::None ||
                 a.TryClaimWeeklyRankReward(vexa::WeeklyRankActivityConfig{}, granted) || !granted.empty() ||
                 a.BattlePassLevelExp() != 0;
             return yes_no(any);
         },
         "no",
         nullptr,
         {}},
        {"WinStreakService",
         [](ServiceRegistry& r) {
             return std::to_string(
                 r.Get<WinStreakService>().GetActivateBoostList({BoostType::SupperCook}, nullptr).size());
         },
         "0",
         nullptr,
         {}},
        {"LevelNoticeWindow",
         [&](ServiceRegistry& r) { return yes_no(r.Get<LevelNoticeWindow>().Open(1051)); }, "no",
         "LevelNoticeWindow: no notice to open for level 1051", engine::LogSeverity::Warning},
#if QB_DEBUG_TOOLS
        {"DebugWindowService",
         [](ServiceRegistry& r) {
             r.Get<DebugWindowService>().OpenLevelTab();
             r.Get<DebugWindowService>().OpenGameTab();
             r.Get<DebugWindowService>().OpenAccountTab();
             return std::string("asked");
         },
         "asked", "DebugWindowService: no debug window", engine::LogSeverity::Warning},
        {"DebugProgramHooks",
         [&](ServiceRegistry& r) {
             r.Get<DebugProgramHooks>().DisableStore();
             // The request to shut the store is logged and forgotten, so the question right after
             // it is still answered with no.
             return yes_no(r.Get<DebugProgramHooks>().IsStoreDisabled());
         },
         "no", "DebugProgramHooks: no program to shut the store of", engine::LogSeverity::Warning},
#endif
        {"LobbyFlyTargets",
         [&](ServiceRegistry& r) {
             // Seven targets of three interfaces are asked in one chain. The loop counts the
             // missing-provider line of LobbyFlyTargets alone, the name this row carries.
             LobbyFlyTargets& lobby = r.Get<LobbyFlyTargets>();
             return yes_no(lobby.CoinCounter(ui) || lobby.DiamondCounter(ui) || lobby.EnergyCounter(ui) ||
                           lobby.StoreButton(ui) || lobby.SmallFoodCounter(ui) ||
                           r.Get<StoreFlyTargets>().DiamondIcon(ui) ||
                           r.Get<CoinSpinFlyTargets>().CoinIcon(ui));
         },
         "no",
         nullptr,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.service);
        // Lines of earlier rows must not be counted here: MembershipService, AdsService and
        // StoreService come up in two rows each.
        log.Clear();
        // A new registry for every row, because a missing provider is reported once per registry.
        // With a shared one, the second MembershipService row would find no report of its own and
        // the count below would be 0 instead of 1.
        ServiceRegistry registry;
        EXPECT_EQ(c.ask(registry), c.answer);
        EXPECT_EQ(c.ask(registry), c.answer) << "the same answer when asked again";
        // Exactly one, although the two asks call Get at least twice and often more. The leading
        // "no " and the trailing "is installed" tie the count to this report and keep the request
        // lines out.
        EXPECT_EQ(
            lines_containing(std::string("no ") + c.service + " is installed", engine::LogSeverity::Warning),
            1);
        // Rows without a request line are silent services; for them only the answer and the single
        // report are checked. The others need at least one line for each of the two asks.
        if (c.request_line) {
            EXPECT_GE(lines_containing(c.request_line, c.request_severity), 2) << "each request is logged";
        }
    }
}

TEST_F(GameServicesTest, TheDefaultRandomSourceRepeatsTheDefaultSeedsDraws) {
    // Two registries stand for two separate runs. All three generators are drawn once per turn of
    // the loop, so they stay in step and the eighth draw is compared with the eighth.
    ServiceRegistry first, second;
    GameRandom expected(GameRandom::DefaultSeed);
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        const int drawn = first.Get<GameRandom>().Range(0, 1000);
        EXPECT_EQ(drawn, second.Get<GameRandom>().Range(0, 1000)) << "nothing comes from the clock";
        EXPECT_EQ(drawn, expected.Range(0, 1000));
    }
    // Seeding starts a seed's sequence over.
    GameRandom random(99);
    // After the reseed the same two kinds of draw are made in the same order. Swapping them would
    // compare draws from different places in the sequence.
    const float a = random.Range(0.f, 1.f);
    const std::uint64_t seed = random.NextSeed();
    random.Seed(99);
    EXPECT_EQ(random.Range(0.f, 1.f), a);
    EXPECT_EQ(random.NextSeed(), seed);
}

TEST_F(GameServicesTest, ADrawBesideTheSequenceLeavesItAndRepeatsForTheSameSeedAndSalt) {
    // `random` makes all the side draws, `untouched` has the same seed and makes none, and
    // `other_seed` differs by one. The comparison near the end relies on `untouched` not being
    // used before it.
    GameRandom random(7), untouched(7), other_seed(8);
    std::set<int> seen;
    for (std::uint64_t salt = 1000; salt < 1040; ++salt) {
        const int drawn = random.SideRange(salt, 0, 99);
        EXPECT_GE(drawn, 0);
        // The upper bound is excluded: Range and SideRange with 0 and 99 give 0 to 98.
        EXPECT_LT(drawn, 99);
        EXPECT_EQ(GameRandom(7).SideRange(salt, 0, 99), drawn) << "the same seed and salt: the same draw";
        seen.insert(drawn);
    }
    // Forty salts in a row must give at least 21 different numbers. A few may meet by chance, so
    // the test doesn't ask for forty.
    EXPECT_GT(seen.size(), 20u) << "neighbouring salts are spread over the range";
    int differ = 0;
    for (std::uint64_t salt = 0; salt < 20; ++salt)
        differ += random.SideRange(salt, 0, 1000) != other_seed.SideRange(salt, 0, 1000);
    // Of twenty salts at least 16 must differ between seeds 7 and 8; single matches among a
    // thousand numbers are allowed.
    EXPECT_GT(differ, 15) << "another seed, other draws";
    // A sequence beside it, for a part that draws more than once: the same for the same seed and salt.
    GameRandom side = random.Side(1234), again = GameRandom(7).Side(1234), other_salt = random.Side(1235);
    int other = 0;
    for (int i = 0; i < 8; ++i) {
        const int drawn = side.Range(0, 1000);
        EXPECT_EQ(again.Range(0, 1000), drawn);
        // Counts the draws in which salt 1235 departs from salt 1234. `drawn` is taken once per
        // turn and serves both comparisons, so all three sequences move one step each time.
        other += other_salt.Range(0, 1000) != drawn;
    }
    EXPECT_GT(other, 4) << "another salt, another sequence";
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(random.Range(0, 1000), untouched.Range(0, 1000)) << "its sequence stands";
    // Start and end are equal, so with an excluded end there is nothing to draw from; the start is
    // returned rather than an error.
    EXPECT_EQ(random.SideRange(5, 3, 3), 3) << "an empty range gives its start";
}

// A purchase's revenue record starts with the placement's name, the row and the activity's part.
TEST(MakeRevenueParam, NamesThePlacementAndKeepsTheActivitysPart) {
    // The activity is handed over by address and may be left out. With it the record carries the
    // activity's name; without it, as for Lobby below, the record's Activity stays empty.
    const vexa::ActivityParam activity("BattlePassActivity", false, "", 0);
    const vexa::RevenueParam from_pass = MakeRevenueParam(RevenuePlacement::Activity, 58, &activity);
    EXPECT_EQ(from_pass.Placement, "Activity");
    EXPECT_EQ(from_pass.ShopConfigID, 58);
    // Stops the test here when the part is missing, because the next line reads through it.
    ASSERT_TRUE(from_pass.Activity.has_value());
    EXPECT_EQ(from_pass.Activity->ActivityName, "BattlePassActivity");
    EXPECT_EQ(from_pass.PriceUs, 0) << "the store fills the product's part";
    const vexa::RevenueParam from_lobby = MakeRevenueParam(RevenuePlacement::Lobby, 1);
    EXPECT_EQ(from_lobby.Placement, "Lobby");
    EXPECT_FALSE(from_lobby.Activity.has_value());
    EXPECT_EQ(ToString(RevenuePlacement::BattlePass), "BattlePass");
    EXPECT_EQ(ToString(RevenuePlacement::None), "None");
    // A number without a name is given the text None, the same as the None value itself, so a bad
    // cast still yields a usable record.
    EXPECT_EQ(ToString(static_cast<RevenuePlacement>(40)), "None");
}

// An ad view's record carries the placement's name and the row's group, and nothing of a product.
TEST(MakeAdsRevenueParam, NamesThePlacementAndTheGroup) {
    const vexa::RevenueParam video = MakeAdsRevenueParam(LogicRewardedVideoPlacement::DailyBonus, "A");
    EXPECT_EQ(video.Placement, "DailyBonus");
    EXPECT_EQ(video.GroupID, "A");
    // No shop row and no product belong to an ad view, so both fields keep their empty values.
    EXPECT_EQ(video.ShopConfigID, 0);
    EXPECT_TRUE(video.ProductID.empty());
    // The same function name takes the interstitial placements through an overload; an empty group
    // is accepted.
    EXPECT_EQ(MakeAdsRevenueParam(LogicInterstitialPlacement::LevelQuit, "").Placement, "LevelQuit");
    EXPECT_EQ(ToString(LogicRewardedVideoPlacement::DailySpin), "DailySpin");
    EXPECT_EQ(ToString(LogicRewardedVideoPlacement::RewardBoxFromLevel), "RewardBoxFromLevel");
    EXPECT_EQ(ToString(LogicInterstitialPlacement::BackToLobby), "BackToLobby");
    EXPECT_EQ(ToString(static_cast<LogicRewardedVideoPlacement>(17)), "None");
    // Negative numbers get None too, so the name lookup has to check both ends of its range.
    EXPECT_EQ(ToString(static_cast<LogicInterstitialPlacement>(-1)), "None");
}

}  // namespace
}  // namespace game
