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
    bool hourly_icon = false;
    bool store_opens = true;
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

nlohmann::json Won(const std::vector<int>& sublevels) {
    nlohmann::json results = nlohmann::json::object();
    for (int id : sublevels) results[std::to_string(id)] = {{"_success", true}};
    return results;
}

class GuidersTest : public WorldGuideTest {
protected:
    void SetUp() override {
        WorldGuideTest::SetUp();
        hooks_installation = world->Services().Install<LobbyGuideHooks>(hooks);
        hud = &root.CreateChild("WorldMainUI");
        Element("SmallFoodUI", -300.f, 600.f, hud);
        Element("StoreButton", 300.f, 600.f, hud);
        Element("PlayButton", 0.f, -700.f, hud);
        map = &root.CreateChild("WorldUI");
        engine::Object& restaurant2 = map->CreateChild("Restaurant2");
        Element("LockRT", 200.f, 0.f, &restaurant2);
    }
    void TearDown() override {
        hooks_installation.Remove();
        WorldGuideTest::TearDown();
    }
    WorldCheckGuider& Check() { return *world->CheckGuider(); }
    std::function<void()> Next() {
        return [this] { ++nexts; };
    }
    // The shared level record after playing `sublevel_id`; a sublevel the shipped first restaurant
    // lacks stands in on its first level's row.
    RestaurantShareData& Record(int sublevel_id) {
        auto record = framework->ShareDataManager()->Data<RestaurantShareData>();
        ZarnSublevel* sublevel = nullptr;
        if (!zarn->TryGetSublevel(sublevel_id, sublevel)) {
            ZarnSublevel* first = nullptr;
            EXPECT_TRUE(zarn->TryGetSublevel(1011, first));
            vexa::LevelConfig row = first->Config();
            row.LevelId = sublevel_id;
            stand_in = std::make_unique<ZarnSublevel>(first->Level(), row, 0);
            sublevel = stand_in.get();
        }
        record->SetSublevel(sublevel);
        return *record;
    }
    // The canvas point of a node's middle.
    static engine::Vector2 At(engine::Object* node) {
        const engine::Vector2 c = node->GetComponent<engine::RectTransform>()->WorldRect().Center();
        return {c.x - 540.f, c.y - 960.f};
    }
    void Touch(engine::Object* node) {
        const engine::Vector2 p = At(node);
        TouchCanvas(p.x, p.y);
    }

    FakeLobbyHooks hooks;
    vexa::ServiceRegistry::Installation hooks_installation;
    engine::Object* hud = nullptr;
    engine::Object* map = nullptr;
    int nexts = 0;
    std::unique_ptr<ZarnSublevel> stand_in;
};

TEST_F(GuidersTest, TheGuidersAreChildrenInTheirFixedOrder) {
    ASSERT_NE(world->CommonGuider(), nullptr);
    ASSERT_NE(world->BoostGuider(), nullptr);
    ASSERT_NE(world->CheckGuider(), nullptr);
    ASSERT_NE(world->CookerGuider(), nullptr);
    EXPECT_EQ(&world->Services().Get<LevelFailGuides>(), static_cast<LevelFailGuides*>(world->CookerGuider()));
    EXPECT_EQ(&world->Services().Get<WorldGuideFlows>(), static_cast<WorldGuideFlows*>(world));
}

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
    Touch(hud->FindChild("SmallFoodUI"));
    EXPECT_EQ(hooks.hourly_clicks, 1);
    EXPECT_TRUE(world->IsFinished(S::E_HourlyBonus));
    Frames(80);
    EXPECT_EQ(nexts, 0) << "the bonus window calls next when it closes";
    ASSERT_TRUE(hooks.hourly_next);
    hooks.hourly_next();
    EXPECT_EQ(nexts, 1);
    // Shown once only.
    EXPECT_FALSE(Check().CheckGuideBeforeChooseLevel(map, hud, Next()));
}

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
    LoadSave(nlohmann::json{{"_maxunlockroundid", 1},
                            {"_maxlevel", 1013},
                            {"_upgradedict", {{"1", {{"_levelresultdict", Won({1011, 1012, 1013})}}}}}}
                 .dump());
    ASSERT_TRUE(zarn->IsSublevelUnlocked(unlock));
    ASSERT_TRUE(Wallet().IsBoostFreeBuy(BoostType::SupperCook)) << "the shipped boost is free in the tutorial";

    hooks.hourly_icon = true;
    ASSERT_TRUE(Check().CheckGuideBeforeChooseLevel(map, hud, Next()));
    EXPECT_EQ(world->CurrentStep(), S::E_HourlyBonus) << "the hourly bonus first";
    Touch(hud->FindChild("SmallFoodUI"));
    hooks.hourly_next();
    EXPECT_EQ(nexts, 1);
    Frames(60);

    ASSERT_TRUE(Check().CheckGuideBeforeChooseLevel(map, hud, Next()));
    EXPECT_EQ(world->CurrentStep(), S::E_BoostStore);
    auto* store = hud->FindChild("StoreButton")->GetComponent<engine::Button>();
    Touch(hud->FindChild("StoreButton"));
    EXPECT_EQ(store->ClickCount(), 1) << "the guide pressed the store button";
    EXPECT_FALSE(world->IsFinished(S::E_BoostStore)) << "the store's boost page finishes it";
    Frames(60);
    EXPECT_EQ(nexts, 1);
    ASSERT_TRUE(hooks.store_closed);
    hooks.store_closed();
    EXPECT_EQ(nexts, 2);

    // Without a store window the chain goes on at once.
    hooks.store_opens = false;
    ASSERT_TRUE(Check().CheckGuideBeforeChooseLevel(map, hud, Next()));
    Touch(hud->FindChild("StoreButton"));
    EXPECT_EQ(nexts, 3);
    Frames(60);
    EXPECT_EQ(nexts, 3);
}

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
        engine::Object* play = hud->FindChild("PlayButton");
        const int before = play->GetComponent<engine::Button>()->ClickCount();
        ASSERT_TRUE(Check().CheckGuide(Record(1051), map, hud, Next()));
        EXPECT_EQ(world->CurrentStep(), S::E_PlayLevel);
        if (c.inside)
            Touch(play);
        else
            TouchCanvas(-450.f, 800.f);
        EXPECT_FALSE(world->Running());
        EXPECT_TRUE(world->IsFinished(S::E_PlayLevel));
        EXPECT_EQ(play->GetComponent<engine::Button>()->ClickCount() - before, c.presses);
        Frames(60);
        EXPECT_EQ(nexts, 1);
    }
    EXPECT_FALSE(Check().CheckGuide(Record(1051), map, hud, Next())) << "finished";
}

TEST_F(GuidersTest, TheLockedSecondRestaurantGuideOpensTheFindKeyWindow) {
    ASSERT_TRUE(Check().CheckGuide(Record(1151), map, hud, Next()));
    EXPECT_EQ(world->CurrentStep(), S::E_PlayRestaurantFrament);
    EXPECT_EQ(world->SubStep(), 1);
    Touch(map->Find("Restaurant2/LockRT"));
    ASSERT_NE(hooks.find_key_round, nullptr);
    EXPECT_EQ(hooks.find_key_round->Restaurant().ID(), 2);
    EXPECT_FALSE(world->IsFinished(S::E_PlayRestaurantFrament)) << "the find-key window finishes it";
    Frames(60);
    EXPECT_EQ(nexts, 0);
    hooks.find_key_closed();
    EXPECT_EQ(nexts, 1);

    // Without the restaurant's element on the map nothing shows.
    engine.Destroy(*map->FindChild("Restaurant2"));
    Frames(1);
    EXPECT_FALSE(Check().CheckGuide(Record(1151), map, hud, Next()));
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

TEST_F(GuidersTest, TheFailedLevelUpgradeGuideIsDueOnlyFor2051) {
    FoodCookerGuider& guider = *world->CookerGuider();
    ZarnSublevel* s2051 = nullptr;
    ZarnSublevel* s2052 = nullptr;
    ASSERT_TRUE(zarn->TryGetSublevel(2051, s2051));
    ASSERT_TRUE(zarn->TryGetSublevel(2052, s2052));
    EXPECT_TRUE(guider.EnableTriggerCookerUpgradeAfterFailed2051(s2051));
    EXPECT_FALSE(guider.EnableTriggerCookerUpgradeAfterFailed2051(s2052));
    EXPECT_FALSE(guider.EnableTriggerCookerUpgradeAfterFailed2051(nullptr));
    auto& button = Element("Button");
    ASSERT_TRUE(world->TryShowGuide(Step(S::E_PlayLevel, &button)));
    EXPECT_FALSE(guider.EnableTriggerCookerUpgradeAfterFailed2051(s2051)) << "another guide is up";
    world->HideGuide();
    world->SaveStep(S::E_UpgradeCookerAfterFailed2051);
    EXPECT_FALSE(guider.EnableTriggerCookerUpgradeAfterFailed2051(s2051)) << "finished";
}

TEST_F(GuidersTest, AQuitKeepsAWalkthroughFinishedOnlyAfterAnUpgrade) {
    FoodCookerGuider& guider = *world->CookerGuider();
    guider.Save();
    EXPECT_TRUE(Saved().empty()) << "nothing in progress";
    EXPECT_EQ(guider.CurrentFlow(), S::E_None);
}

}  // namespace
}  // namespace game::testing
