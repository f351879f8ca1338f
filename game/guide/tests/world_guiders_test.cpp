// The guiders: the lobby chain's guide checks (hourly bonus, boost store, play button, locked
// restaurant) with how they hand the chain on, and the cooker-upgrade walkthroughs' conditions and
// the failed and retry windows' steps.
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>

#include "framework/services/share_data_manager.h"
#include "game/guide/food_cooker_guider.h"
#include "game/guide/tests/world_guide_fixture.h"
#include "game/guide/world_guiders.h"
#include "framework/scenes/base_loading_scene.h"
#include "framework/scenes/scene_manager.h"
#include "game/lobby/lobby_components.h"
#include "game/lobby/lobby_scene.h"
#include "game/lobby/lobby_window_services.h"
#include "game/lobby/reminder_button_ui.h"
#include "game/lobby/world_main_ui.h"
#include "game/lobby/world_restaurant_ui.h"
#include "game/lobby/world_ui.h"
#include "game/model/services/lobby_services.h"
#include "game/model/services/progression_windows.h"
#include "game/rewards/reward_components.h"
#include "game/testing/game_window_ui.h"
#include "game/testing/service_fakes.h"
#include "game/view/view_components.h"
#include "engine/animator.h"
#include "game/model/restaurant_share_data.h"
#include "game/model/zarn_restaurant.h"
#include "game/model/zarn_round.h"
#include "game/model/zarn_sublevel.h"

namespace game::testing {
namespace {

using S = WorldGuideStepType;

// The HUD's and the windows' answers, scripted.
class FakeLobbyHooks : public LobbyGuideHooks {
public:
    // Off by default, so a test that wants the hourly bonus guide has to switch it on; the value
    // is read afresh each time the hook is asked.
    bool hourly_icon = false;
    // When false, WatchStoreWindow refuses and drops the callback it was given, which leaves
    // store_closed as it was before.
    bool store_opens = true;
    // The three windows never open here. Their close callbacks are kept instead, so a test picks
    // the moment of closing by calling one, and can check that the chain stands still until then.
    std::function<void()> hourly_next, store_closed, find_key_closed;
    ZarnRound* find_key_round = nullptr;
    int hourly_clicks = 0;
    bool ShouldShowHourlyBonusIcon() override { return hourly_icon; }
    bool ClickHourlyBonus(std::function<void()> next) override {
        ++hourly_clicks;
        hourly_next = std::move(next);
        return true;
    }
    bool WatchStoreWindow(std::function<void()> on_close) override {
        if (!store_opens) return false;
        store_closed = std::move(on_close);
        return true;
    }
    bool OpenFindKeyWindow(ZarnRound& round, std::function<void()> on_close) override {
        find_key_round = &round;
        find_key_closed = std::move(on_close);
        return true;
    }
};

// The level window as the play button asks for it: recorded, not opened.
class RecordingLevelWindow : public LevelChooseWindow {
public:
    // Grows for the whole life of the fixture, so a test that loops over cases has to compare with
    // a count taken beforehand.
    int opened = 0;
    LevelChooseUI* Open(ZarnRestaurant&) override {
        ++opened;
        return nullptr;
    }
};

// The hourly bonus button as a bare panel on the HUD's node (its own window belongs elsewhere).
class CandyOnTheNode : public CandyButtonFactory {
public:
    // The HUD's node owns the added component, so nothing has to be freed here, and a touch on
    // that node's rectangle counts as a touch on the button.
    vexa::BaseUI* CreateSmallFoodUI(vexa::BaseUI&, engine::Object& node) override {
        return &node.AddComponent<vexa::BaseUI>();
    }
};

// Builds the save's per-sublevel results, keyed by the id as text: Won({1011, 1012}) gives
// {"1011": {"_success": true}, "1012": {"_success": true}}. An empty list gives an empty object,
// not null, because the result starts out as an object.
nlohmann::json Won(const std::vector<int>& sublevels) {
    nlohmann::json results = nlohmann::json::object();
    for (int id : sublevels) results[std::to_string(id)] = {{"_success", true}};
    return results;
}

// Puts a real map window and a real HUD in front of the guiders and fakes what lies behind them:
// hooks, bonus button, level window and store. Tests ask a guider for a check, touch the canvas,
// run frames, then read the counters. The count in nexts is how often the lobby's chain was handed
// on.
class GuidersTest : public WorldGuideTest {
protected:
    // The constructor runs before SetUp, so the component types are known by the time SetUp opens
    // the windows that are built from them.
    GuidersTest() {
        engine::RegisterAnimationComponents();
        RegisterViewComponents();
        RegisterRewardComponents();
        RegisterLobbyComponents();
    }
    // The base SetUp comes first because the framework and world used below come from it. The
    // fakes are installed before the windows open, so anything a window looks up while opening
    // already finds them. A failed ASSERT here ends SetUp, and gtest then skips the test body but
    // still runs TearDown.
    void SetUp() override {
        WorldGuideTest::SetUp();
        ConnectShippedContent(*framework, no_template_overrides, played);
        hooks_installation = world->Services().Install<LobbyGuideHooks>(hooks);
        candy_installation = world->Services().Install<CandyButtonFactory>(candy);
        level_window_installation = world->Services().Install<LevelChooseWindow>(level_window);
        store_installation = world->Services().Install<StoreService>(store);
        // The lobby's own windows, as it opens them on entering.
        vexa::UIManager* ui = framework->UIManager();
        map = ui->OpenWindow<WorldUI>(vexa::UILayer::Common);
        ASSERT_NE(map, nullptr);
        map->Init(1, 1);
        hud = ui->OpenWindow<WorldMainUI>(vexa::UILayer::Common);
        ASSERT_NE(hud, nullptr);
        Frames(20);
    }
    // The fakes leave the world's services before the base class tears down, while the registry
    // they were installed in is still there.
    void TearDown() override {
        hooks_installation.Remove();
        candy_installation.Remove();
        level_window_installation.Remove();
        store_installation.Remove();
        WorldGuideTest::TearDown();
    }
    WorldCheckGuider& Check() { return *world->CheckGuider(); }
    // Each call returns a fresh callback on the same counter, so nexts adds up over several checks
    // in one test unless the test resets it.
    std::function<void()> Next() {
        return [this] { ++nexts; };
    }
    // The shared level record after playing `sublevel_id`; a sublevel the shipped first restaurant
    // lacks stands in on its first level's row.
    RestaurantShareData& Record(int sublevel_id) {
        // The record is the shared one from the data manager, so a second call changes the
        // sublevel that an earlier returned reference shows.
        auto record = framework->ShareDataManager()->Data<RestaurantShareData>();
        ZarnSublevel* sublevel = nullptr;
        if (!zarn->TryGetSublevel(sublevel_id, sublevel)) {
            ZarnSublevel* first = nullptr;
            EXPECT_TRUE(zarn->TryGetSublevel(1011, first));
            // The row is copied before its id is changed, which leaves the shipped row of 1011
            // untouched. An id the restaurant lacks therefore gets 1011's settings under its own
            // number.
            vexa::LevelConfig row = first->Config();
            row.LevelId = sublevel_id;
            stand_in = std::make_unique<ZarnSublevel>(first->Level(), row, 0);
            sublevel = stand_in.get();
        }
        record->SetSublevel(sublevel);
        return *record;
    }
    // Touches the middle of a node by moving its centre into TouchCanvas's coordinates, whose
    // origin lies at (540, 960): a centre at (640, 460) becomes (100, -500). A null node fails the
    // test, but the ASSERT leaves just this helper, so the calling test runs on.
    void Touch(engine::Object* node) {
        ASSERT_NE(node, nullptr);
        const engine::Vector2 c = node->GetComponent<engine::RectTransform>()->WorldRect().Center();
        TouchCanvas(c.x - 540.f, c.y - 960.f);
    }
    // Null while the HUD has no bonus button, which Touch reports as a failure instead of
    // dereferencing it.
    engine::Object* Candy() { return hud->SmallFoodUI() ? &hud->SmallFoodUI()->GetObject() : nullptr; }
    engine::Object* Store() { return hud->StoreButton() ? &hud->StoreButton()->GetObject() : nullptr; }

    FakeLobbyHooks hooks;
    CandyOnTheNode candy;
    RecordingLevelWindow level_window;
    game::testing::FakeStore store;
    // Declared after the fakes they register, so they are destroyed before them even when TearDown
    // has not removed them.
    vexa::ServiceRegistry::Installation hooks_installation, candy_installation, level_window_installation,
        store_installation;
    WorldMainUI* hud = nullptr;
    WorldUI* map = nullptr;
    const std::map<std::string, std::string> no_template_overrides;
    std::vector<std::string> played;
    int nexts = 0;
    std::unique_ptr<ZarnSublevel> stand_in;
};

TEST_F(GuidersTest, TheGuidersAreChildrenInTheirFixedOrder) {
    ASSERT_NE(world->CommonGuider(), nullptr);
    ASSERT_NE(world->BoostGuider(), nullptr);
    ASSERT_NE(world->CheckGuider(), nullptr);
    ASSERT_NE(world->CookerGuider(), nullptr);
    // The casts matter: an object with several base classes can have a different address for each,
    // so the service is compared with the pointer converted to the same interface.
    EXPECT_EQ(&world->Services().Get<LevelFailGuides>(), static_cast<LevelFailGuides*>(world->CookerGuider()));
    EXPECT_EQ(&world->Services().Get<WorldGuideFlows>(), static_cast<WorldGuideFlows*>(world));
    EXPECT_EQ(&world->Services().Get<WorldCheckGuides>(), static_cast<WorldCheckGuides*>(world));
    EXPECT_EQ(&world->Services().Get<WorldGuideSteps>(), static_cast<WorldGuideSteps*>(world));
}

// False means the caller still owns the chain and must go on by itself. If a check answered false
// and also called next, the chain would advance twice, so frames are run to give a late call its
// chance to show up.
TEST_F(GuidersTest, NothingDueAnswersFalseAndNeverCallsNext) {
    EXPECT_FALSE(Check().CheckGuideBeforeChooseLevel(map, hud, Next()));
    EXPECT_FALSE(Check().CheckGuide(Record(1011), map, hud, Next()));
    Frames(100);
    EXPECT_EQ(nexts, 0);
    EXPECT_FALSE(world->Running());
}

TEST_F(GuidersTest, TheHourlyBonusGuidePressesTheButtonWhichThenOwnsTheChain) {
    hooks.hourly_icon = true;
    ASSERT_TRUE(Check().CheckGuideBeforeChooseLevel(map, hud, Next()));
    EXPECT_EQ(world->CurrentStep(), S::E_HourlyBonus);
    EXPECT_EQ(Tracked("FTEEvent"), (std::vector<std::string>{"FTEEvent FTE_EVENT_CANDY_MAKER_HIGHLIGHT_COLLECT"}));
    TouchCanvas(400.f, -400.f);  // outside: a forced guide stays
    EXPECT_TRUE(world->Running());
    // The touch inside runs the step's callback, which presses the bonus button through the hook
    // and gives it the chain's next. From here the fake holds that callback.
    Touch(Candy());
    EXPECT_EQ(hooks.hourly_clicks, 1);
    EXPECT_TRUE(world->IsFinished(S::E_HourlyBonus));
    // Hiding a guide tells its listeners with a delay, so frames must pass before a zero count
    // proves that the hide did not hand the chain on as well.
    Frames(80);
    EXPECT_EQ(nexts, 0) << "the bonus window calls next when it closes";
    ASSERT_TRUE(hooks.hourly_next);
    hooks.hourly_next();
    EXPECT_EQ(nexts, 1);
    // Shown once only.
    EXPECT_FALSE(Check().CheckGuideBeforeChooseLevel(map, hud, Next()));
}

// Covers the two endings in which no button takes over the chain. In both, next has to arrive
// exactly once; with none the lobby would stay stuck at this check, and with two it would run its
// later checks twice.
TEST_F(GuidersTest, AForcedGuideThatEndsWithoutATouchHandsTheChainOnOnce) {
    struct Case {
        const char* name;
        std::function<void()> end;
    };
    const std::vector<Case> cases{
        {"times out", [this] { Frames(30 * 20 + 1); }},
        {"hidden from elsewhere", [this] { world->HideGuide(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case before may have recorded the step as finished, and a finished step is refused,
        // so the list is emptied to let the guide show again.
        Cook().GuiderStepArray().Clear();
        nexts = 0;
        hooks.hourly_icon = true;
        ASSERT_TRUE(Check().CheckGuideBeforeChooseLevel(map, hud, Next()));
        c.end();
        Frames(60);
        EXPECT_FALSE(world->Running());
        EXPECT_EQ(nexts, 1);
        Frames(100);
        EXPECT_EQ(nexts, 1) << "never twice";
        EXPECT_EQ(hooks.hourly_clicks, 0);
    }
}

TEST_F(GuidersTest, TheBoostStoreGuideWaitsForTheStoreAndComesAfterTheHourlyBonus) {
    // A player who reached the super-cook boost's level and never bought one.
    const int unlock = Wallet().GetBoostConfig(static_cast<int>(BoostType::SupperCook))->UnlockLevel;
    // The three wins and _maxlevel 1013 bring the player past the boost's unlock level. The two
    // ASSERTs below check this setup against the shipped tables, so a change of content fails
    // there and not in the guide's own expectations.
    LoadSave(nlohmann::json{{"_maxunlockroundid", 1},
                            {"_maxlevel", 1013},
                            {"_upgradedict", {{"1", {{"_levelresultdict", Won({1011, 1012, 1013})}}}}}}
                 .dump());
    ASSERT_TRUE(zarn->IsSublevelUnlocked(unlock));
    ASSERT_TRUE(Wallet().IsBoostFreeBuy(BoostType::SupperCook)) << "the shipped boost is free in the tutorial";

    hooks.hourly_icon = true;
    ASSERT_TRUE(Check().CheckGuideBeforeChooseLevel(map, hud, Next()));
    EXPECT_EQ(world->CurrentStep(), S::E_HourlyBonus) << "the hourly bonus first";
    Touch(Candy());
    // Plays the bonus window's closing, which moves nexts from 0 to 1. The counts that follow
    // build on this one.
    hooks.hourly_next();
    EXPECT_EQ(nexts, 1);
    Frames(60);

    // A build without a store window could never finish the step: the guide stays away.
    store.has_window = false;
    EXPECT_FALSE(Check().CheckGuideBeforeChooseLevel(map, hud, Next()));
    EXPECT_FALSE(world->Running());
    EXPECT_EQ(nexts, 1);
    store.has_window = true;

    // The icon is still on, but the hourly step is now recorded as finished, so the same call gets
    // through to the boost store.
    ASSERT_TRUE(Check().CheckGuideBeforeChooseLevel(map, hud, Next()));
    EXPECT_EQ(world->CurrentStep(), S::E_BoostStore);
    Touch(Store());
    EXPECT_EQ(Tracked("FTEEvent").back(), "FTEEvent FTE_EVENT_FREE_BOOST_TAP_OPEN_SHOP");
    EXPECT_FALSE(world->IsFinished(S::E_BoostStore)) << "the store's boost page finishes it";
    Frames(60);
    EXPECT_EQ(nexts, 1);
    // The press handed next to the store's close callback; the count stays at 1 until the fake
    // store closes and then becomes 2.
    ASSERT_TRUE(hooks.store_closed);
    hooks.store_closed();
    EXPECT_EQ(nexts, 2);

    // Without a store window the chain goes on at once.
    hooks.store_opens = false;
    // The step can be shown again because touching the button did not finish it. This time the
    // hook refuses to watch a window, so next runs within the touch itself and nexts is 3 before a
    // frame passes; the frames afterwards check that the hide adds no fourth call.
    ASSERT_TRUE(Check().CheckGuideBeforeChooseLevel(map, hud, Next()));
    Touch(Store());
    EXPECT_EQ(nexts, 3);
    Frames(60);
    EXPECT_EQ(nexts, 3);
}

// Either touch finishes this step and hands the chain on. The difference is that a touch inside
// also presses the play button, seen as one more opening of the level window.
TEST_F(GuidersTest, ThePlayButtonGuideAfter1051) {
    struct Case {
        const char* name;
        bool inside;
        int presses;
    };
    for (const Case& c : {Case{"inside presses play", true, 1}, Case{"outside saves and goes on", false, 0}}) {
        SCOPED_TRACE(c.name);
        Cook().GuiderStepArray().Clear();
        nexts = 0;
        engine::Object* play = hud->PlayButton();
        ASSERT_NE(play, nullptr);
        // The level window's counter is not reset between the cases, so each case measures its own
        // difference.
        const int before = level_window.opened;
        ASSERT_TRUE(Check().CheckGuide(Record(1051), map, hud, Next()));
        EXPECT_EQ(world->CurrentStep(), S::E_PlayLevel);
        if (c.inside)
            Touch(play);
        else
            TouchCanvas(-450.f, 800.f);
        EXPECT_FALSE(world->Running());
        EXPECT_TRUE(world->IsFinished(S::E_PlayLevel));
        EXPECT_EQ(level_window.opened - before, c.presses) << "the play button opens the level window";
        Frames(60);
        EXPECT_EQ(nexts, 1);
    }
    EXPECT_FALSE(Check().CheckGuide(Record(1051), map, hud, Next())) << "finished";
}

TEST_F(GuidersTest, TheLockedSecondRestaurantGuideOpensTheFindKeyWindow) {
    ASSERT_TRUE(
        Check().CheckGuide(Record(WorldCheckGuider::LockedRestaurantGuideSublevelId), map, hud, Next()));
    EXPECT_EQ(world->CurrentStep(), S::E_PlayRestaurantFrament);
    EXPECT_EQ(world->SubStep(), 1);
    // The markers are searched by restaurant id and not by position in the list, and a marker
    // without a restaurant is passed over.
    WorldRestaurantUI* second = nullptr;
    ASSERT_NE(map->CurrentWorldMap(), nullptr);
    for (WorldRestaurantUI* marker : map->CurrentWorldMap()->RestaurantUIList())
        if (marker->Restaurant() && marker->Restaurant()->ID() == 2) second = marker;
    ASSERT_NE(second, nullptr);
    // The step points at the lock and not at the whole marker, so the lock's centre is what has to
    // be touched.
    Touch(second->LockRT());
    ASSERT_NE(hooks.find_key_round, nullptr);
    EXPECT_EQ(hooks.find_key_round->Restaurant().ID(), 2);
    EXPECT_FALSE(world->IsFinished(S::E_PlayRestaurantFrament)) << "the find-key window finishes it";
    Frames(60);
    EXPECT_EQ(nexts, 0);
    hooks.find_key_closed();
    EXPECT_EQ(nexts, 1);

    // Finished by the find-key window: not shown again.
    world->SaveStep(S::E_PlayRestaurantFrament);
    EXPECT_FALSE(
        Check().CheckGuide(Record(WorldCheckGuider::LockedRestaurantGuideSublevelId), map, hud, Next()));
}

// ---- the cooker-upgrade guides' conditions ----

TEST_F(GuidersTest, TheUpgradeWalkthroughsStartBetweenTheirTwoSublevels) {
    // The shipped Global row: the walkthrough from 1023, until 1063 is won.
    struct Case {
        const char* name;
        std::vector<int> won;
        std::vector<int> finished;
        bool force, failed;
    };
    // The ids 101061 and 111061 each switch off one of the two guides. With 1023 won and 101061
    // recorded, the forced guide is refused while the failed-window guide may still start; with
    // 111061 it is the other way round. Winning 1063 refuses both, whatever is recorded.
    const std::vector<Case> cases{
        {"before the start level", {1011, 1012, 1013, 1021, 1022}, {}, false, false},
        {"after the start level", {1011, 1012, 1013, 1021, 1022, 1023}, {}, true, true},
        {"the forced one finished", {1023}, {101061}, false, true},
        {"the failed-window one finished", {1023}, {111061}, true, false},
        {"after the last level", {1023, 1063}, {}, false, false},
        {"after the last level, finished or not", {1023, 1063}, {101061, 111061}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The unlocked round and _maxlevel are the same in every case, even in the one where 1023
        // is not won, so the different answers can come only from the won and finished lists.
        nlohmann::json save = {{"_maxunlockroundid", 2},
                               {"_maxlevel", 1023},
                               {"_guidersteparray", c.finished},
                               {"_upgradedict", {{"1", {{"_levelresultdict", Won(c.won)}}}}}};
        LoadSave(save.dump());
        FoodCookerGuider& guider = *world->CookerGuider();
        EXPECT_EQ(guider.CanStartForceGuide(), c.force);
        EXPECT_EQ(guider.CanStartFailedGuide(), c.failed);
    }
}

// Asks the guider by sublevel and the world by id, since the lobby's chain knows just the number.
// Each refusal is set up alone: a different sublevel, null, another guide on screen, and the step
// already finished.
TEST_F(GuidersTest, TheFailedLevelUpgradeGuideIsDueOnlyFor2051) {
    FoodCookerGuider& guider = *world->CookerGuider();
    ZarnSublevel* s2051 = nullptr;
    ZarnSublevel* s2052 = nullptr;
    ASSERT_TRUE(zarn->TryGetSublevel(2051, s2051));
    ASSERT_TRUE(zarn->TryGetSublevel(2052, s2052));
    EXPECT_TRUE(guider.EnableTriggerCookerUpgradeAfterFailed2051(s2051));
    EXPECT_TRUE(world->Services().Get<WorldCheckGuides>().EnableTriggerCookerUpgradeAfterFailed2051(2051))
        << "as the lobby's chain asks it";
    EXPECT_FALSE(guider.EnableTriggerCookerUpgradeAfterFailed2051(s2052));
    EXPECT_FALSE(guider.EnableTriggerCookerUpgradeAfterFailed2051(nullptr));
    auto& button = Element("Button");
    ASSERT_TRUE(world->TryShowGuide(Step(S::E_PlayLevel, &button)));
    EXPECT_FALSE(guider.EnableTriggerCookerUpgradeAfterFailed2051(s2051)) << "another guide is up";
    EXPECT_FALSE(world->Services().Get<WorldCheckGuides>().EnableTriggerCookerUpgradeAfterFailed2051(2051));
    // The other guide has to be down before the step is saved; otherwise the last refusal could
    // still be due to a running guide and would prove nothing about the saved step.
    world->HideGuide();
    world->SaveStep(S::E_UpgradeCookerAfterFailed2051);
    EXPECT_FALSE(guider.EnableTriggerCookerUpgradeAfterFailed2051(s2051)) << "finished";
}

// With no walkthrough running, Save must leave the finished list empty, or quitting the game would
// mark a walkthrough the player has not seen.
TEST_F(GuidersTest, AQuitKeepsAWalkthroughFinishedOnlyAfterAnUpgrade) {
    FoodCookerGuider& guider = *world->CookerGuider();
    guider.Save();
    EXPECT_TRUE(Saved().empty()) << "nothing in progress";
    EXPECT_EQ(guider.CurrentFlow(), S::E_None);
}

}  // namespace
}  // namespace game::testing

namespace game::testing {
namespace {

// ---- through the lobby scene ----

class LobbyGuideTest : public GuidersTest {
protected:
    LobbyGuideTest() {
        // The earlier hook is copied into the lambda because the lambda replaces it in the same
        // member; calling the member from inside would call itself without end. The copy runs
        // first, so the scene root set here is the one that stays.
        install_data_layout = [this, base = install_data_layout](vexa::FrameworkContext& context) {
            if (base) base(context);
            context.SceneRoot = &scene_root;
        };
    }
    void SetUp() override {
        GuidersTest::SetUp();
        // The lobby opens its own map and HUD.
        map->Close();
        hud->Close();
        Frames(5);
    }
    // Loads the lobby the way the game does and waits, up to a limit, until the change is over and
    // a scene is current. The extra frames give the lobby time to open its windows and run its
    // chain up to the first check that holds it.
    void EnterLobby() {
        vexa::SceneManager* scenes = framework->SceneManager();
        ASSERT_NE(scenes, nullptr);
        scenes->StartLoadScene<LobbyScene>();
        ASSERT_TRUE(RunUntil([&] { return !scenes->IsChangingScene() && scenes->CurrentScene(); }, 600, kFrame));
        Frames(10);
    }
    // Scenes get a node of their own under the fixture's root. As a member initializer this runs
    // before the constructor body, so the node exists when the layout hook takes its address.
    engine::Object& scene_root = root.CreateChild("Scenes");
};

TEST_F(LobbyGuideTest, TheChainWaitsForTheHourlyBonusGuideAndGoesOnOnceWhenItTimesOut) {
    hooks.hourly_icon = true;
    EnterLobby();
    ASSERT_TRUE(world->Running());
    EXPECT_EQ(world->CurrentStep(), S::E_HourlyBonus);
    // Checks 14 and 20 hand on from inside their own call (the weekly tournament answers at once
    // here), so their lines come after check 28's and carry the position the chain stopped at.
    EXPECT_EQ(LogCount("check 28, blocked = True"), 3) << "the world-guide check holds the chain";
    EXPECT_EQ(LogCount("check 28, blocked = False"), 0);
    EXPECT_EQ(LogCount("check 29, blocked"), 0);
    EXPECT_EQ(LogCount("check 33, blocked"), 0);
    // Runs the guide into its time-out. That ending hands the chain on, so check 29, absent from
    // the log until now, and the last check each appear once.
    Frames(30 * 20 + 10);
    EXPECT_FALSE(world->Running());
    EXPECT_EQ(LogCount("check 29, blocked"), 1);
    EXPECT_EQ(LogCount("check 33, blocked"), 1) << "the chain went on to its last check";
    Frames(100);
    EXPECT_EQ(LogCount("check 33, blocked"), 1) << "and only once";
    EXPECT_EQ(hooks.hourly_clicks, 0);
}

TEST_F(LobbyGuideTest, LeavingTheLobbyTakesItsGuideDown) {
    hooks.hourly_icon = true;
    EnterLobby();
    ASSERT_TRUE(world->Running());
    // While the scenes change, the manager's tick sees it and hides the step without saving it or
    // calling its time-out callback. The hourly step is thus still due when the second lobby runs
    // its chain.
    EnterLobby();  // any scene change, as into a level
    EXPECT_EQ(LogCount("taken down for a scene change"), 1);
    EXPECT_FALSE(world->IsFinished(S::E_HourlyBonus)) << "not saved: it comes again";
    EXPECT_TRUE(world->Running()) << "the new lobby's chain shows it again";
}

// The counterpart of the held chain: check 28 answers false, logs itself once as not blocked, and
// the chain reaches its last check without a touch or a time-out.
TEST_F(LobbyGuideTest, WithNothingDueTheChainRunsPastTheWorldGuides) {
    EnterLobby();
    EXPECT_FALSE(world->Running());
    EXPECT_EQ(LogCount("check 28, blocked = False"), 1);
    EXPECT_EQ(LogCount("check 33, blocked"), 1);
}

}  // namespace
}  // namespace game::testing
