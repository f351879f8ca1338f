// The lobby's seams as the whole program answers them: the world-map guides that press the HUD's
// candy button and open the key window, the download question on mobile data, the battle pass
// answering the chain's portrait check, its flight after a won level and its random reminder, the
// special restaurant's invitation leading into its world and mode, and the interstitial and reward box
// after a won level.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "app/game.h"
#include "app/testing/game_process.h"
#include "app/tests/program_log.h"
#include "app/tests/run_progress.h"
#include "app/tests/run_windows.h"
#include "engine/device.h"
#include "engine/engine.h"
#include "engine/object.h"
#include "engine/rect_transform.h"
#include "engine/testing/temp_folder.h"
#include "engine/ui_button.h"
#include "engine/ui_image.h"
#include "engine/ui_input.h"
#include "framework/gamedata/common_storage.h"
#include "framework/gamedata/cook_storage.h"
#include "framework/localize/translator.h"
#include "framework/save/storage_manager.h"
#include "framework/scenes/scene_manager.h"
#include "framework/ui/common_window.h"
#include "game/events/battle_pass/battle_pass_activity.h"
#include "game/events/battle_pass/battle_pass_panels.h"
#include "game/events/event_restaurants/event_mode_ui.h"
#include "game/events/event_restaurants/event_restaurant_activity.h"
#include "game/events/event_restaurants/event_restaurant_windows.h"
#include "game/features/achievements/achievement_manager.h"
#include "game/features/achievements/achievement_window.h"
#include "game/features/daily_bonus/daily_bonus_window.h"
#include "game/features/social/player_info_window.h"
#include "game/guide/guide_manager.h"
#include "game/guide/world_guide_manager.h"
#include "game/guide/world_guiders.h"
#include "game/liveops/activity_entry_ui.h"
#include "game/liveops/activity_window.h"
#include "game/liveops/inner_activity_manager.h"
#include "game/lobby/common_notice_windows.h"
#include "game/lobby/find_key_window.h"
#include "game/lobby/hourly_bonus_window.h"
#include "game/lobby/lobby_scene.h"
#include "game/lobby/top_ui.h"
#include "game/lobby/world_main_ui.h"
#include "game/model/currency_types.h"
#include "game/model/restaurant_scene_param.h"
#include "game/model/services/live_ops_services.h"
#include "game/model/services/scene_router.h"
#include "game/model/services/world_guide_types.h"
#include "game/model/zarn_currency_manager.h"
#include "game/model/zarn_level.h"
#include "game/model/zarn_manager.h"
#include "game/model/zarn_restaurant.h"
#include "game/model/zarn_round.h"
#include "game/model/zarn_sublevel.h"
#include "game/restaurant/level_completed_ui.h"
#include "game/restaurant/restaurant_scene.h"
#include "game/rewards/claim_reward_window.h"
#include "game/store/ads/ads_reward_windows.h"
#include "game/store/membership_windows.h"
#include "game/store/offers/event_pack_activity.h"
#include "game/store/store_window.h"
#include "platform/clock.h"

namespace game {
namespace {

namespace fs = std::filesystem;
using S = WorldGuideStepType;

// One frame's share of time, a sixtieth of a second. The frame budgets passed to StepUntil count
// these, so 300 frames allow 5 seconds of stepped time and 2400 allow 40.
constexpr float kFrame = 1.f / 60.f;

// Fixture that holds one run of the program on a hand-moved clock. The run is made by Start and
// not by the constructor, because a test may have to prepare the engine first; until then `run` is
// null and the helpers below, which dereference it, must not be called.
class LobbyFeaturesRunTest : public ::testing::Test {
protected:
    // `before_game` receives the engine, which lets a test swap the package folder. The ASSERT
    // leaves this function only, so a test whose start failed still runs on into its next line.
    void Start(const std::function<void(engine::Engine&)>& before_game = {}) {
        // The player's files get their own subfolder, so a test can keep other things, such as an
        // altered package, beside them in the same temp folder.
        run = std::make_unique<testing::GameProcess>((dir.Path() / "player").string(), before_game);
        ASSERT_TRUE(StepUntil([&] { return run->GetGame().IsGameStarted(); }, 3000));
    }
    // One frame, the clock moving with it (the buttons' debounce and the guides' waits read it).
    void Step(int n = 1) { testing::StepWithClock(*run, clock, kFrame, n); }
    // Returns false when `max_frames` pass without `done` turning true; nothing is reported here,
    // so the caller has to wrap the call in EXPECT or ASSERT. Many conditions also act while they
    // poll, for instance closing pop-ups, so they must bear being called again and again.
    bool StepUntil(const std::function<bool()>& done, int max_frames) {
        return testing::StepWithClockUntil(*run, clock, kFrame, done, max_frames);
    }
    ZarnManager& Zarn() { return *run->Subsystem<ZarnManager>(); }
    WorldGuideManager& Guides() { return *run->Subsystem<GuideManager>()->WorldGuide(); }
    vexa::ServiceRegistry& Services() { return run->GetGame().HostedServices(); }
    vexa::CommonStorage& Common() {
        return *run->GetGame().Framework().StorageManager()->Storage<vexa::CommonStorage>();
    }
    vexa::CookStorage& Cook() {
        return *run->GetGame().Framework().StorageManager()->Storage<vexa::CookStorage>();
    }
    // The open window of that type, or null. Waits look it up anew on each poll instead of keeping
    // an earlier pointer, since windows come and go between frames.
    template <class T>
    T* Window() {
        return testing::RunWindow<T>(*run);
    }

    void WinBefore(int map_id, int before_id) { testing::WinBefore(Zarn(), map_id, before_id); }
    LobbyScene* Lobby() { return dynamic_cast<LobbyScene*>(run->CurrentScene()); }
    // Into the lobby as a level's way out goes; the entering has ended when this returns.
    LobbyScene* EnterLobby() {
        // The player may already stand in a lobby. Without remembering it, the wait below would be
        // met at once by the old scene, before the new one has replaced it.
        LobbyScene* before = Lobby();
        Services().Get<SceneRouter>().EnterLobby(/*at_start=*/false);
        vexa::SceneManager* scenes = run->GetGame().Framework().SceneManager();
        EXPECT_TRUE(
            StepUntil([&] { return Lobby() && Lobby() != before && !scenes->IsChangingScene(); }, 1200));
        return Lobby();
    }
    // Into sublevel `id` as the level window's play button goes.
    RestaurantScene* EnterLevel(int id) {
        ZarnSublevel* sublevel = nullptr;
        // Fills `sublevel` by reference. An unknown id is reported here and ends in a null return,
        // so callers assert on the result before using it.
        EXPECT_TRUE(Zarn().TryGetSublevel(id, sublevel));
        if (!sublevel) return nullptr;
        RestaurantSceneParam param;
        param.Sublevel = sublevel;
        Zarn().EnterLevel(param);
        return StartedLevel();
    }
    // The level being entered, once it has started; null when it did not (reported).
    RestaurantScene* StartedLevel() {
        // Split from EnterLevel because a level can also be entered by tapping through the
        // windows, as the special restaurant's test does; both ways then wait for the same state.
        vexa::SceneManager* scenes = run->GetGame().Framework().SceneManager();
        RestaurantScene* level = nullptr;
        EXPECT_TRUE(StepUntil(
            [&] {
                // The cast is repeated on each poll: while the lobby is still the current scene it
                // gives null, which keeps the condition false until the restaurant scene has taken
                // over.
                level = dynamic_cast<RestaurantScene*>(run->CurrentScene());
                return level && !scenes->IsChangingScene() && level->IsStarted();
            },
            1200));
        return level;
    }
    // Touches where the world-map guide points, as the player would.
    void TouchTheGuide() {
        // An empty point means that no guide is asking for a touch. The ASSERT then returns before
        // the tap, so nothing is pressed at a made-up place.
        const auto point = Guides().PendingTouchPoint();
        ASSERT_TRUE(point.has_value()) << "no guide waits for a touch";
        // Moves the clock without running a frame, so that this tap lies clear of the one before
        // it for the buttons' debounce.
        clock.Advance(300);
        run->GetGame().UIInput->Tap(*point);
        Step(2);
    }
    // Closes the pop-ups the chain shows on its way: the activities' (the battle pass's, once it
    // opened) and the membership's offer, which it counts, and the daily features' (the login bonus,
    // the notice of a reached achievement).
    int CloseActivityPopups() {
        // Tests that count pop-ups rely on this number: only the activities' and the membership's
        // windows raise it, while the daily windows are closed silently. With one pass window and
        // one login bonus open, both close and the result is 1.
        int closed = 0;
        for (vexa::WindowUI* window : run->GetGame().Framework().UIManager()->AllWindow()) {
            // A window still playing its opening animation is left alone. Callers poll this
            // method, so it is closed on a later call, once it has opened.
            if (window->State() != vexa::WindowUI::WindowState::Opened) continue;
            if (dynamic_cast<ActivityWindow*>(window) || dynamic_cast<MembershipWindow*>(window)) {
                window->Close();
                ++closed;
            } else if (dynamic_cast<DailyBonusWindow*>(window) ||
                       dynamic_cast<AchievementCompleteWindow*>(window)) {
                window->Close();
            }
        }
        return closed;
    }
    // Waits up to 900 frames, 15 seconds of stepped time, for the guide to reach exactly this step
    // and sub-step. Pop-ups are closed on the way because they would otherwise hold the chain
    // before it gets to the guide.
    bool GuideUp(S step, int sub_step) {
        return StepUntil(
            [&] {
                CloseActivityPopups();
                return Guides().Running() && Guides().CurrentStep() == step && Guides().SubStep() == sub_step;
            },
            900);
    }
    // The node of that name below `node`, active or not.
    static engine::Object* Descendant(engine::Object& node, const std::string& name) {
        // Depth first, starting with the node itself, so when several nodes share a name the first
        // one in child order wins. Gives null when there is none.
        if (node.Name() == name) return &node;
        for (int i = 0; i < node.ChildCount(); ++i)
            if (engine::Object* found = Descendant(*node.Child(i), name)) return found;
        return nullptr;
    }
    // Presses through the input, at the centre of the node's rectangle, and not by calling a
    // handler, so the touch takes the way a player's would. The node must have a RectTransform;
    // whether it is active is not looked at, so tests wait for that themselves.
    void Tap(engine::Object& node) {
        clock.Advance(300);
        run->GetGame().UIInput->Tap(node.GetComponent<engine::RectTransform>()->WorldRect().Center());
        Step(2);
    }

    // Prints the captured log of a failed test when QB_DUMP_LOG is set, to whatever value. The
    // members still exist at this point, so the lines are there to print.
    void TearDown() override {
        if (::testing::Test::HasFailure() && std::getenv("QB_DUMP_LOG"))
            for (const auto& line : sink.Lines()) std::fprintf(stderr, "%s\n", line.text.c_str());
    }

    // Captures from the Log level up, because several tests take ordinary log lines as their
    // evidence, such as the start of a download or the number of a chain check.
    testing::ProgramLog sink{vexa::Logger::LogLevel::Log};
    engine::testing::TempFolder dir;
    // A fixed start, so that whatever depends on the time of day begins from the same moment in
    // each test.
    platform::ManualClock clock{1'700'000'000'000ull};
    platform::ScopedClock clock_scope{clock};
    // Declared last and so destroyed first: the program shuts down while the manual clock, the
    // temp folder and the log sink it works with still exist. Keep it below them.
    std::unique_ptr<testing::GameProcess> run;
};

// ChainOver is read before the touch, after the window has opened and after it has closed, so a
// chain that ran on too early fails here just as one that got stuck does.
TEST_F(LobbyFeaturesRunTest,
       TheCandyMakerGuidePressesTheHudsCandyButtonAndTheChainGoesOnWhenItsWindowCloses) {
    Start();
    WinBefore(1, 1013);  // the candy boost opens with 1012
    LobbyScene* lobby = EnterLobby();
    ASSERT_NE(lobby, nullptr);
    ASSERT_TRUE(GuideUp(S::E_HourlyBonus, 0)) << "the candy-maker guide shows over the HUD";
    EXPECT_FALSE(lobby->ChainOver()) << "the chain waits for the guide";
    TouchTheGuide();
    EXPECT_TRUE(Guides().IsFinished(S::E_HourlyBonus));
    // The candy maker's window, or the notice of the batch that is ready.
    vexa::WindowUI* opened = nullptr;
    // Either window will do, and the first one found is kept: once `opened` is set, later polls
    // skip the lookups.
    ASSERT_TRUE(StepUntil(
        [&] {
            if (!opened) opened = Window<HourlyBonusWindow>();
            if (!opened) opened = Window<RewardNoticeUI>();
            return opened != nullptr;
        },
        120))
        << "the candy button was pressed";
    EXPECT_FALSE(lobby->ChainOver()) << "its window holds the chain";
    opened->Close();
    EXPECT_TRUE(StepUntil([&] { return lobby->ChainOver(); }, 600)) << "and its close hands the chain on";
}

TEST_F(LobbyFeaturesRunTest, TheMapTwoLockGuideOpensTheKeyWindowWhosePointedButtonFinishesTheStep) {
    // The guide has two touches: sub-step 1 is the lock on the map, sub-step 2 the button inside
    // the key window. Only the second saves the step, so it is checked as unfinished between the
    // two.
    Start();
    // The candy maker's and the store's free-boost guides are behind the player.
    for (S step : {S::E_HourlyBonus, S::E_BoostStore}) Guides().SaveStep(step);
    WinBefore(1, WorldCheckGuider::LockedRestaurantGuideSublevelId);
    ASSERT_NE(EnterLevel(WorldCheckGuider::LockedRestaurantGuideSublevelId), nullptr);
    // Marks the last level in the first restaurant's list as won without playing it. This has to
    // come before EnterLobby, as the new lobby's chain is what looks at the progress and starts
    // the guide.
    Zarn().FinishLevel(*Zarn().GetRestaurant(1)->LevelList().back());
    LobbyScene* lobby = EnterLobby();
    ASSERT_NE(lobby, nullptr);
    ASSERT_TRUE(GuideUp(S::E_PlayRestaurantFrament, 1)) << "the guide points at the second restaurant's lock";
    TouchTheGuide();
    ASSERT_TRUE(StepUntil([&] { return Window<FindKeyWindow>() != nullptr; }, 120))
        << "the key window opened";
    ASSERT_TRUE(GuideUp(S::E_PlayRestaurantFrament, 2)) << "and points at its button";
    EXPECT_FALSE(Guides().IsFinished(S::E_PlayRestaurantFrament));
    TouchTheGuide();
    EXPECT_TRUE(Guides().IsFinished(S::E_PlayRestaurantFrament)) << "the key window's step is saved";
    EXPECT_TRUE(StepUntil([&] { return Window<FindKeyWindow>() == nullptr; }, 300));
    EXPECT_TRUE(StepUntil(
        [&] {
            CloseActivityPopups();
            return lobby->ChainOver() || Lobby() != lobby;
        },
        600));
}

// A package without the third restaurant's bundles, as a first install is before it fetches them.
void PackageWithoutTheThirdRestaurant(engine::Engine& engine, const fs::path& folder) {
    // Works on a copy, since the test package is shared and must stay whole for the other tests.
    fs::copy(QB_TEST_PACKAGE_DIR, folder, fs::copy_options::recursive);
    for (const char* bundle : {"Android/config/mapconfig/map3config.ab", "Android/audio/music/map3.ab",
                               "Android/prefab/ui/map/map3.ab", "Android/spriteatlas/map/map3.ab"})
        fs::remove(folder / bundle);
    // Has to happen in the hook before the game starts, so that the game looks for its bundles in
    // the reduced copy from the beginning.
    engine.GetApplication().streaming_assets_path = folder.string();
}

TEST_F(LobbyFeaturesRunTest, OnMobileDataTheNextRestaurantsDownloadIsAskedAndConfirmedItStarts) {
    const fs::path package = dir.Path() / "package";
    Start([&](engine::Engine& engine) { PackageWithoutTheThirdRestaurant(engine, package); });
    ZarnRestaurant& third = *Zarn().GetRestaurant(3);
    // Shows that removing the bundles took effect; with the resources present there would be no
    // download to ask about.
    ASSERT_EQ(third.ResourceState(), RestaurantResourceState::NotReady);
    for (S step : {S::E_HourlyBonus, S::E_BoostStore}) Guides().SaveStep(step);
    WinBefore(1, 2000);
    ZarnRestaurant& second = *Zarn().GetRestaurant(2);
    // Gives exactly the keys that the second restaurant's first round costs, so the unlock on the
    // next line can be paid.
    Zarn().Currency()->AddKey(second.RoundList().front()->GetUnlockKeyCost());
    ASSERT_TRUE(Zarn().UnlockRestaurant(second));
    // Leaves the player three short of the third restaurant's cost: with a cost of 30, say, the
    // total becomes 27. That is near enough for the download to be recommended, which the next
    // line confirms, while the restaurant itself is not yet affordable.
    Zarn().Storage()->SetTotalFragmentCount(third.TotalKeyUnlockCost() - 3);
    ASSERT_TRUE(third.IsRecommendDownloadResource());
    // Set only after the start and just before the lobby is entered, so that the chain's download
    // step is what meets the mobile connection.
    run->Engine().GetDevice().reachability = engine::NetworkReachability::ViaCarrierDataNetwork;

    LobbyScene* lobby = EnterLobby();
    ASSERT_NE(lobby, nullptr);
    vexa::CommonWindow* notice = nullptr;
    ASSERT_TRUE(StepUntil(
        [&] {
            CloseActivityPopups();
            notice = Window<vexa::CommonWindow>();
            return notice && notice->State() == vexa::WindowUI::WindowState::Opened;
        },
        900))
        << "the question on mobile data";
    // The expected text comes from the program's own translator, so the comparison holds whatever
    // language the run uses.
    EXPECT_EQ(notice->GetData().Content,
              Services().Get<vexa::Translator>().Translate("&key.UI_check_download_resources_tip", {}));
    EXPECT_FALSE(lobby->ChainOver()) << "the chain waits for the answer";
    engine::Object* confirm = Descendant(notice->GetObject(), "ConfirmButton");
    ASSERT_NE(confirm, nullptr);
    Tap(*confirm);
    // Only the start of the download is checked, by its log line; the test does not wait for the
    // bundles to arrive.
    EXPECT_TRUE(sink.Contains("map101: update restaurant resource, 3")) << "the confirm started the download";
    EXPECT_TRUE(StepUntil([&] { return lobby->ChainOver(); }, 600)) << "the answer hands the chain on";
}

// ---- the daily features ----

// Past the login bonus's unlock, with an achievement reached: the chain shows the bonus (a video is ready
// for its double claim), which the player claims and leaves by its OK button, then the achievement's
// notice, which the player confirms, and goes on; the next visit of the day shows neither.
TEST_F(LobbyFeaturesRunTest, TheChainShowsTheLoginBonusThenAReachedAchievementAndGoesOnAsTheyAreTaken) {
    // The guides are saved as done and the levels won before the lobby is entered, because its
    // chain reads both on the way: an unfinished guide could stop it ahead of the daily windows.
    Start();
    for (S step : {S::E_HourlyBonus, S::E_PlayLevel, S::E_PlayRestaurantFrament}) Guides().SaveStep(step);
    WinBefore(1, 1041);
    AchievementManager& achievements = *run->Subsystem<AchievementManager>();
    Achievement* served = achievements.Find(101);
    ASSERT_NE(served, nullptr);
    // Setting the progress to the target is enough to make the achievement reached, without
    // serving any guests.
    served->SetProgress(served->Target());
    // Both numbers are read before the claim, so the later check is a plain sum: with 20 diamonds
    // and a day-one reward of 5, the wallet must show 25.
    const int diamonds = Zarn().Currency()->Diamond();
    const int day_one = Zarn().GameConfigGroup()->DailybonusConfigList->front().Reward;
    // The activities' and the membership's pop-ups of the way are closed; the daily features' are taken.
    auto close_others = [&] {
        // CloseActivityPopups cannot be used here, as it would also close the login bonus and the
        // achievement notice that this test wants to tap.
        for (vexa::WindowUI* window : run->GetGame().Framework().UIManager()->AllWindow())
            if ((dynamic_cast<ActivityWindow*>(window) || dynamic_cast<MembershipWindow*>(window)) &&
                window->State() == vexa::WindowUI::WindowState::Opened)
                window->Close();
    };
    // The window type is deduced from the pointer passed in, and the found window is left in that
    // pointer for the caller. It waits for the Opened state, so a window still in its animation
    // does not count yet.
    auto opened = [&]<class W>(W*& window) {
        return StepUntil(
            [&] {
                close_others();
                window = Window<W>();
                return window && window->State() == vexa::WindowUI::WindowState::Opened;
            },
            900);
    };
    LobbyScene* lobby = EnterLobby();
    ASSERT_NE(lobby, nullptr);
    DailyBonusWindow* bonus = nullptr;
    ASSERT_TRUE(opened(bonus)) << "the login bonus's pop-up";
    EXPECT_FALSE(lobby->ChainOver());
    engine::Object* claim = bonus->GetObject().Find("Root/Button/RewardedVideoGroup/NextButton");
    ASSERT_TRUE(claim && claim->ActiveInHierarchy()) << "the video's group, as a video is ready";
    Tap(*claim);
    EXPECT_EQ(Zarn().Currency()->Diamond(), diamonds + day_one) << "day 1's diamonds";
    // The OK button exists from the start but stays inactive until the reward has flown, so the
    // node is fetched first and then watched until it becomes active.
    engine::Object* ok = bonus->GetObject().Find("Root/Button/Normal/NextButton");
    ASSERT_TRUE(StepUntil([&] { return ok->ActiveInHierarchy(); }, 300)) << "the reward has flown";
    Tap(*ok);
    AchievementCompleteWindow* notice = nullptr;
    ASSERT_TRUE(opened(notice)) << "the achievement's notice after the bonus";
    EXPECT_FALSE(lobby->ChainOver());
    Tap(*notice->GetObject().Find("Root/ButtonConfirm"));
    EXPECT_TRUE(StepUntil(
        [&] {
            close_others();
            return lobby->ChainOver();
        },
        2400));
    EXPECT_TRUE(served->AnimationPlayed());

    // The second visit happens on the same clock day. close_others leaves the two daily windows
    // alone, so if either came up again it would still be there for the checks below.
    lobby = EnterLobby();
    EXPECT_TRUE(StepUntil(
        [&] {
            close_others();
            return lobby->ChainOver();
        },
        2400));
    EXPECT_EQ(Window<DailyBonusWindow>(), nullptr) << "claimed today";
    EXPECT_EQ(Window<AchievementCompleteWindow>(), nullptr) << "announced once";
}

// The profile opened from the HUD's menu: a portrait chosen there is the menu's own once the window has
// closed by its OK button.
TEST_F(LobbyFeaturesRunTest, APortraitChosenInTheProfileIsTheMenusOnceTheProfileCloses) {
    Start();
    for (S step : {S::E_HourlyBonus, S::E_PlayLevel, S::E_PlayRestaurantFrament}) Guides().SaveStep(step);
    WinBefore(1, 1021);
    LobbyScene* lobby = EnterLobby();
    ASSERT_NE(lobby, nullptr);
    // The menu is used only after the chain is over, so that no pop-up or guide of the chain gets
    // between the taps and the HUD.
    ASSERT_TRUE(StepUntil(
        [&] {
            CloseActivityPopups();
            return lobby->ChainOver();
        },
        2400));
    WorldMainUI& hud = *lobby->Hud();
    auto shown = [&] {
        engine::Object* node =
            hud.GetObject().Find("IntegrationButton/IntegrationUI/PlayerInfo/Icon/mask/portrait");
        const auto* image = node ? node->GetComponent<engine::Image>() : nullptr;
        return image && image->GetSprite() ? image->GetSprite()->Name : std::string("<none>");
    };
    EXPECT_EQ(shown(), "portrait_1");
    Tap(*hud.GetObject().Find("IntegrationButton/Button"));
    Tap(*hud.GetObject().Find("IntegrationButton/IntegrationUI/PlayerInfo"));
    PlayerInfoWindow* profile = nullptr;
    ASSERT_TRUE(StepUntil(
        [&] {
            profile = Window<PlayerInfoWindow>();
            return profile && profile->State() == vexa::WindowUI::WindowState::Opened;
        },
        300));
    // The choice goes straight to the window's click handler instead of through a tap. Empty
    // entries in the list are skipped.
    for (const auto& item : profile->Portraits())
        if (item.Get() && item.Get()->Name() == "portrait_3") profile->OnClickPortrait(*item.Get());
    // The choice is stored at once while the menu keeps the old picture; the two differ until the
    // window closes, and the checks before and after the OK tap pin that down.
    EXPECT_EQ(Common().PlayerPortrait(), "portrait_3");
    EXPECT_EQ(shown(), "portrait_1") << "the menu follows once the window has closed";
    Tap(*profile->GetObject().Find("Root/OkButton"));
    ASSERT_TRUE(StepUntil([&] { return Window<PlayerInfoWindow>() == nullptr; }, 300));
    EXPECT_EQ(shown(), "portrait_3");
}

// ---- the battle pass ----

class BattlePassLobbyRunTest : public LobbyFeaturesRunTest {
protected:
    // A player past the pass's unlock level, back in the lobby, where the chain opens the pass.
    BattlePassActivity& OpenThePass() {
        Start();
        for (S step : {S::E_HourlyBonus, S::E_BoostStore, S::E_PlayLevel, S::E_PlayRestaurantFrament})
            Guides().SaveStep(step);
        WinBefore(1, 1041);
        EXPECT_NE(EnterLobby(), nullptr);
        EXPECT_TRUE(FinishChain());
        BattlePassActivity* pass = run->Subsystem<InnerActivityManager>()->GetActivity<BattlePassActivity>();
        EXPECT_TRUE(pass && pass->IsOpen()) << "the chain's open pass started a run";
        return *pass;
    }
    // Closes what the chain shows until it is over (the reward box a won level may bring too).
    bool FinishChain() {
        // The end of the chain is tested before anything is closed, so windows seen after it are
        // not added to `pass_windows`. While scenes change there is no lobby, and the poll simply
        // goes on.
        return StepUntil(
            [&] {
                LobbyScene* lobby = Lobby();
                if (!lobby) return false;
                if (lobby->ChainOver()) return true;
                pass_windows += CloseActivityPopups();
                // The reward box is closed without being counted, as it does not belong to the
                // pass.
                if (AdsBoxWindow* box = Window<AdsBoxWindow>();
                    box && box->State() == vexa::WindowUI::WindowState::Opened)
                    box->Close();
                return false;
            },
            2400);
    }
    // The stored record of the pass's current run, so a run must be open: call OpenThePass first.
    vexa::ActivityDataStorage& Record(BattlePassActivity& pass) { return *pass.CurrentActivity()->Storage; }
    // Adds up over all calls of FinishChain. A test that wants the windows of one lobby visit sets
    // it to 0 beforehand.
    int pass_windows = 0;
};

// The portrait is checked when the chain runs, so each half changes the purchase flag and enters
// the lobby again. The buyer's half comes first because the other one replaces the portrait:
// portrait_10 falls back to portrait_1.
TEST_F(BattlePassLobbyRunTest, ThePortraitOfTheBoughtPassStaysWithABuyerAndLeavesOthers) {
    BattlePassActivity& pass = OpenThePass();
    Common().SetPlayerPortrait("portrait_10");
    Record(pass).SetIsPurchase(true);
    EnterLobby();
    EXPECT_TRUE(FinishChain());
    EXPECT_EQ(Common().PlayerPortrait(), "portrait_10") << "the pass the window shows is bought";
    Record(pass).SetIsPurchase(false);
    EnterLobby();
    EXPECT_TRUE(FinishChain());
    EXPECT_EQ(Common().PlayerPortrait(), "portrait_1");
}

TEST_F(BattlePassLobbyRunTest, AfterAWonLevelThePassesProgressFliesToItsButtonAndItsReminderPopsItUp) {
    BattlePassActivity& pass = OpenThePass();
    Record(pass).SetRandomCheckCount(3);  // past any threshold the reminder draws
    // The reminder is expected only while a reward is waiting, so this is checked as a
    // precondition before the level is played.
    ASSERT_TRUE(pass.check_any_reward_wait_claim()) << "the first tier's reward waits";
    RestaurantScene* level = EnterLevel(1041);
    ASSERT_NE(level, nullptr);
    const int before = Record(pass).Progress();
    ASSERT_TRUE(level->DebugCompleted());
    ASSERT_TRUE(StepUntil([&] { return Window<LevelCompletedUI>() != nullptr; }, 600));
    // What this win added, as a difference, because the pass may already hold progress: going from
    // 40 to 55 gives 15. The same 15 must then be waiting as progress not yet shown on the button.
    const int gained = Record(pass).Progress() - before;
    ASSERT_GT(gained, 0) << "the won level gave the pass its experience";
    EXPECT_EQ(pass.GetAnimtaionProgress(), gained);
    // Forgets the windows closed while the pass was first opened, so the count at the end covers
    // just the visit after the won level.
    pass_windows = 0;

    LobbyScene* lobby = EnterLobby();
    ASSERT_NE(lobby, nullptr);
    engine::Object* column = lobby->Hud() ? lobby->Hud()->ActivityLeftRT() : nullptr;
    ASSERT_NE(column, nullptr);
    BattlePassActivityEntry* entry = nullptr;
    // Stops at the first child that carries the pass's entry; the column can hold other
    // activities' buttons too.
    for (int i = 0; i < column->ChildCount() && !entry; ++i)
        entry = column->Child(i)->GetComponent<BattlePassActivityEntry>();
    ASSERT_NE(entry, nullptr) << "the pass's button in the left column";
    ASSERT_TRUE(StepUntil([&] { return pass.GetAnimtaionProgress() == 0; }, 600))
        << "the flight landed on the button and the progress counts as shown";
    // The shown value has caught up with the real one, so the next visit would have nothing left
    // to fly.
    EXPECT_EQ(Record(pass).AnimateProgress(), Record(pass).Progress());
    EXPECT_FALSE(sink.Contains("cannot make the collect effect Effect/FlyBattlePass"));
    EXPECT_TRUE(FinishChain());
    EXPECT_EQ(pass_windows, 1) << "the random reminder opened the pass with its reward waiting";
    EXPECT_EQ(Record(pass).RandomCheckCount(), 0) << "the reminder's count starts again";
}

// ---- the event restaurants ----

// The player who reached the special restaurant's level meets its invitation in the lobby's chain;
// its play button leads into the special world, where the mode holds, the special pack the event
// opened has its entry, and the HUD's play button starts the first special level through its panel.
TEST_F(LobbyFeaturesRunTest, AtItsLevelTheSpecialRestaurantInvitesThePlayerIntoItsWorldAndItsMode) {
    Start();
    for (S step : {S::E_HourlyBonus, S::E_PlayLevel, S::E_PlayRestaurantFrament}) Guides().SaveStep(step);
    WinBefore(1, 1021);  // the special restaurant opens with 1013
    LobbyScene* lobby = EnterLobby();
    ASSERT_NE(lobby, nullptr);
    SpecialRestaurantWindow* invitation = nullptr;
    ASSERT_TRUE(StepUntil(
        [&] {
            // The early return matters: while the invitation is up, CloseActivityPopups is not
            // called, so it cannot close the invitation together with the other pop-ups.
            invitation = Window<SpecialRestaurantWindow>();
            if (invitation) return invitation->State() == vexa::WindowUI::WindowState::Opened;
            CloseActivityPopups();
            return false;
        },
        2400))
        << "the chain's special-restaurant step popped the invitation up";
    EXPECT_FALSE(lobby->ChainOver()) << "the invitation holds the chain";
    auto* manager = run->Subsystem<InnerActivityManager>();
    SpecialPackActivity* pack = manager->GetActivity<SpecialPackActivity>();
    ASSERT_NE(pack, nullptr);
    // Two different things are checked: the pack has a running activity, yet does not count as
    // open until the player is in the special mode. After the reload below, the same pack must
    // report itself open.
    EXPECT_NE(pack->CurrentActivity(), nullptr) << "the event's opening opened its pack";
    EXPECT_FALSE(pack->IsOpen()) << "which counts as open only in the special mode";

    Tap(*invitation->GetObject().Find("Root/PlayNowButton"));
    vexa::SceneManager* scenes = run->GetGame().Framework().SceneManager();
    // The play button leads to a new lobby scene in place of the old one, so the wait looks for a
    // different scene pointer and a finished change.
    ASSERT_TRUE(StepUntil([&] { return Lobby() && Lobby() != lobby && !scenes->IsChangingScene(); }, 1200))
        << "the lobby reloaded in the event's world";
    // Everything below must use the new lobby; the earlier pointer belongs to the scene that was
    // left.
    lobby = Lobby();
    EXPECT_TRUE(Services().Get<RestaurantModes>().IsSpecialMode());
    // The current world is now the event's, 101, while the ordinary world 1 is kept as the last
    // one.
    EXPECT_EQ(Zarn().CurrentWorldID(), 101);
    EXPECT_EQ(Zarn().Storage()->LastWorldId(), 1);
    EXPECT_TRUE(Zarn().Storage()->HasShowSpecialUnlook());
    EXPECT_TRUE(pack->IsOpen());
    EXPECT_FALSE(manager->GetActivity<SpecialRestaurantActivity>()->IsOpen())
        << "the event itself is closed in its own mode";
    ASSERT_TRUE(StepUntil(
        [&] {
            CloseActivityPopups();
            return lobby->ChainOver();
        },
        2400));
    ASSERT_NE(lobby->Hud(), nullptr);
    engine::Object* column = lobby->Hud()->ActivityRightRT();
    ASSERT_NE(column, nullptr);
    bool pack_entry = false;
    for (int i = 0; i < column->ChildCount(); ++i)
        if (const auto* entry = column->Child(i)->GetComponent<ActivityEntryUI>())
            pack_entry = pack_entry || entry->Activity() == pack;
    EXPECT_TRUE(pack_entry) << "the special pack's entry in the right-hand column";

    Tap(*lobby->Hud()->PlayButton());
    SpecialModeUI* panel = nullptr;
    ASSERT_TRUE(StepUntil(
        [&] {
            panel = Window<SpecialModeUI>();
            return panel && panel->State() == vexa::WindowUI::WindowState::Opened;
        },
        300))
        << "the HUD's play button opened the special level panel";
    Tap(*panel->GetObject().Find("ROOT/InformationGroup/MainGroup/PlayButton"));
    // The panel's button has already started the entering, so only the waiting half of EnterLevel
    // is needed.
    RestaurantScene* level = StartedLevel();
    ASSERT_NE(level, nullptr);
    EXPECT_TRUE(level->LevelParam().IsSpecialMode);
    ASSERT_NE(level->LevelParam().Sublevel, nullptr);
    EXPECT_EQ(level->LevelParam().Sublevel->ID(), 101011) << "the first special level's sublevel";
}

// ---- the ads ----

// After a won level the chain holds for an interstitial until the player closes it, then offers the
// reward box, whose prize comes with a watched video, and goes on to its next check when the box closes.
TEST_F(LobbyFeaturesRunTest, AfterAWonLevelTheLobbyHoldsForTheInterstitialThenOffersTheRewardBox) {
    Start();
    platform::DesktopAdsSdk& sdk = run->Ads().Sdk();
    // Keeps an ad on screen until the test closes it, which makes the time in between observable.
    // Without it the test could not show that the chain waits.
    sdk.GetSettings().player_closes = true;
    WinBefore(1, 1041);                   // past the interstitials' and the reward box's unlock levels
    Cook().SetMysteryBoxLevelCounter(2);  // the won level makes it 3, past any draw of 2 or 3
    RestaurantScene* level = EnterLevel(1041);
    ASSERT_NE(level, nullptr);
    ASSERT_TRUE(level->DebugCompleted());
    ASSERT_TRUE(StepUntil([&] { return Window<LevelCompletedUI>() != nullptr; }, 600));
    LobbyScene* lobby = EnterLobby();
    ASSERT_NE(lobby, nullptr);

    // The comma expression closes the pop-ups and then yields whether an ad is showing. The wait
    // also ends if the chain runs out, so a missing interstitial fails on the next line instead of
    // using up all the frames.
    ASSERT_TRUE(
        StepUntil([&] { return (CloseActivityPopups(), sdk.AdOnScreen()) || lobby->ChainOver(); }, 1200));
    ASSERT_TRUE(sdk.AdOnScreen()) << "an interstitial after the won level";
    EXPECT_EQ(*sdk.AdOnScreen(), "android-interstitial-main");
    ASSERT_TRUE(StepUntil([&] { return sdk.AdOnScreenHasPlayed(); }, 60));
    // Half a second of frames with the ad still up, in which a chain that did not wait would have
    // moved on or shown the box.
    Step(30);
    EXPECT_FALSE(lobby->ChainOver()) << "the chain waits for the ad";
    EXPECT_EQ(Window<AdsBoxWindow>(), nullptr);
    ASSERT_TRUE(sdk.CloseAdOnScreen());

    AdsBoxWindow* box = nullptr;
    ASSERT_TRUE(StepUntil(
        [&] {
            CloseActivityPopups();
            box = Window<AdsBoxWindow>();
            return box && box->State() == vexa::WindowUI::WindowState::Opened;
        },
        600))
        << "then the box";
    EXPECT_EQ(Cook().MysteryBoxLevelCounter(), 0);
    ZarnCurrencyManager& wallet = *Zarn().Currency();
    // The prize is drawn, so the test cannot know which it will be. It records the four balances a
    // prize may raise and later asks that at least one has grown.
    const int coins = wallet.Coin(), gems = wallet.Diamond();
    const int candies = wallet.GetBoostCount(BoostType::SmallFood),
              cooks = wallet.GetBoostCount(BoostType::InstantCook);
    Tap(*box->GetObject().Find("Root/Button"));
    ASSERT_TRUE(StepUntil([&] { return sdk.AdOnScreenHasPlayed(); }, 120)) << "a video for the prize";
    ASSERT_TRUE(sdk.CloseAdOnScreen());
    ClaimRewardWindow* prize = nullptr;
    ASSERT_TRUE(StepUntil(
        [&] {
            prize = Window<ClaimRewardWindow>();
            return prize && prize->State() == vexa::WindowUI::WindowState::Opened;
        },
        120));
    EXPECT_TRUE(wallet.Coin() > coins || wallet.Diamond() > gems ||
                wallet.GetBoostCount(BoostType::SmallFood) > candies ||
                wallet.GetBoostCount(BoostType::InstantCook) > cooks)
        << "the drawn prize is granted";
    EXPECT_FALSE(lobby->ChainOver()) << "the box holds the chain";
    // The box is the chain's fourth check (counted from 0): its close moves the chain to the next.
    auto next_checks = [&] {
        // Counts log lines, as the step itself leaves nothing else to look at. The comma in the
        // searched text keeps a number such as 40 from matching.
        int count = 0;
        for (const auto& line : sink.Lines())
            count += line.text.find("LobbyScene check 4,") != std::string::npos;
        return count;
    };
    // Taken before the prize is closed, since the captured log may hold this line from an earlier
    // lobby; only an increase proves that the chain moved on now.
    const int before = next_checks();
    Tap(*prize->GetObject().Find("ContentGroup/Button"));
    EXPECT_TRUE(StepUntil([&] { return Window<AdsBoxWindow>() == nullptr; }, 600));
    EXPECT_TRUE(StepUntil([&] { return next_checks() > before; }, 600)) << "and its close hands the chain on";
}

// A player who leaves the store window without buying is offered the diamond gift of the closed store:
// the real ads answer that a video is ready, the gift's video plays and its drawn diamonds are granted.
TEST_F(LobbyFeaturesRunTest, LeavingTheStoreWithoutBuyingOffersTheDiamondGiftForAVideo) {
    Start();
    platform::DesktopAdsSdk& sdk = run->Ads().Sdk();
    sdk.GetSettings().player_closes = true;
    WinBefore(1, 1041);  // past the gift's unlock level
    for (S step : {S::E_BoostStore, S::E_Select_1021, S::E_PlayLevel, S::E_HourlyBonus})
        Guides().SaveStep(step);
    LobbyScene* lobby = EnterLobby();
    ASSERT_NE(lobby, nullptr);
    AdsService& ads = Services().Get<AdsService>();
    // Waits for two things at once: the chain must be over so the HUD is free, and a video for the
    // closed store must be ready, as the gift is offered for one. An interstitial on the way is
    // closed only after it has played.
    ASSERT_TRUE(StepUntil(
        [&] {
            CloseActivityPopups();
            if (sdk.AdOnScreen() && sdk.AdOnScreenHasPlayed()) sdk.CloseAdOnScreen();  // an interstitial
            return lobby->ChainOver() && ads.IsPlacementReady(LogicRewardedVideoPlacement::CloseStore);
        },
        1800));
    WorldMainUI* hud = Window<WorldMainUI>();
    ASSERT_NE(hud, nullptr);
    ASSERT_NE(hud->GetTopUI(), nullptr);
    Tap(*hud->GetTopUI()->GetObject().Find("TopUILayout/TopDiamondsUI/TopDiamondsBT"));
    StoreWindow* store = nullptr;
    ASSERT_TRUE(StepUntil(
        [&] {
            store = Window<StoreWindow>();
            return store && store->State() == vexa::WindowUI::WindowState::Opened;
        },
        120))
        << "the top bar's diamonds open the store";
    Tap(*store->GetObject().Find("close"));

    AdsDiamondWindow* gift = nullptr;
    ASSERT_TRUE(StepUntil(
        [&] {
            gift = Window<AdsDiamondWindow>();
            return gift && gift->State() == vexa::WindowUI::WindowState::Opened;
        },
        300))
        << "the store's close offers the gift";
    // Read once the gift is open and before its button is pressed, so that diamonds from anything
    // earlier are not taken for the gift's.
    const int diamonds = Zarn().Currency()->Diamond();
    Tap(*gift->GetObject().Find("Root/Button"));
    ASSERT_TRUE(StepUntil([&] { return sdk.AdOnScreenHasPlayed(); }, 120)) << "a video of the closed store";
    ASSERT_TRUE(sdk.CloseAdOnScreen());
    // The amount is drawn and granted some frames after the video closes, so the test polls for
    // any increase and not for a fixed sum.
    ASSERT_TRUE(StepUntil([&] { return Zarn().Currency()->Diamond() > diamonds; }, 120))
        << "the drawn diamonds";
}

}  // namespace
}  // namespace game
