// The cookers of the shipped kitchens, frame by frame: their phases and times by upgrade level,
// holding and burning, turning over, the instant-cook and super-cook boosts, machines that start and
// deliver by themselves, taps that serve, throw away or trigger other cookers, and rows the tables
// leave incomplete.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <ostream>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/animator.h"
#include "engine/skeleton_animation.h"
#include "engine/skeleton_graphic.h"
#include "game/model/restaurant_share_data.h"
#include "game/restaurant/c_restaurant.h"
#include "game/restaurant/restaurant_animation_component.h"
#include "game/restaurant/restaurant_tray_component.h"
#include "game/restaurant/tests/kitchen_fixture.h"
#include "platform/format.h"

namespace game::testing {
namespace {

using Event = GameGuideEventType;
constexpr float kQuarter = 0.25f;  // exact in binary, so times add up without noise

class CookerTest : public KitchenTest {
public:
    nlohmann::json& CookRow(const std::string& node) {
        return map1_tables.Row("Cookareaconfigs", "HungNode", node);
    }

protected:
    // The map-1 grill item at `level` in the save.
    void GrillLevel(int level) {
        auto upgrade = std::make_shared<vexa::CookUpgradeStorage>();
        upgrade->UpgradeLevelDict().Set("10050", level);
        Cook().UpgradeDict().Set("1", upgrade);
    }
    // Frames of a quarter second until `done` holds; the frame it first held (1 = the first), or -1.
    int FramesUntil(const std::function<bool()>& done, int max = 400, float dt = kQuarter) {
        for (int frame = 1; frame <= max; ++frame) {
            RunFrames(1, dt);
            if (done()) return frame;
        }
        return -1;
    }
};

struct LevelCase {
    int level;
    float t0, t1;
    int done_frame, burn_frames;  // frames to the food done, and from there to burnt
};

class CookerByLevel : public CookerTest, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(CookerByLevel, CooksHoldsAndBurnsOnTheTimesOfItsLevel) {
    const LevelCase& c = GetParam();
    StartKitchen();
    GrillLevel(c.level);
    PlayKitchen(1011);
    RestaurantCookComponent& grill = Cooker("cook_grill_1");
    ASSERT_EQ(grill.Level, c.level);
    ASSERT_TRUE(grill.StartProcessRawFoodWork(102, /*only_check=*/false));
    EXPECT_EQ(grill.PhaseTimes()[0], c.t0);
    EXPECT_EQ(grill.PhaseTimes()[1], c.t1);
    EXPECT_EQ(grill.PhaseTimes()[2], -1.f) << "no turn-over";
    EXPECT_TRUE(grill.IsWork());
    EXPECT_EQ(FramesUntil([&] { return grill.PhaseIndex() == 1; }), c.done_frame);
    EXPECT_EQ(EventCount(Event::AreaWorkFinished, 1), 1);
    EXPECT_EQ(EventCount(Event::FoodDone, 102), 1);
    EXPECT_FALSE(grill.IsWork()) << "done and holding";
    EXPECT_EQ(FramesUntil([&] { return grill.IsOverCooked; }), c.burn_frames);
    EXPECT_EQ(EventCount(Event::FoodBurn, 102), 1);
    EXPECT_EQ(SoundCount("sfx_cook_burnt"), 1);
}

// T0 / 0.25 frames reach T0 exactly, which is not above it: one frame more.
INSTANTIATE_TEST_SUITE_P(Levels, CookerByLevel,
                         ::testing::Values(LevelCase{0, 5.f, 9.f, 21, 37}, LevelCase{1, 4.f, 10.f, 17, 41},
                                           LevelCase{2, 3.f, 11.f, 13, 45}));

struct FailCase {
    LevelFailType fail;
    bool burn_fails, drop_fails;
};

class BurnAndDrop : public CookerTest, public ::testing::WithParamInterface<FailCase> {};

TEST_P(BurnAndDrop, FailTheLevelOnlyWhenItsFailTypeNamesThem) {
    const FailCase& c = GetParam();
    SetLevel(1011, LevelPassType::Coin, 110, c.fail, 90);
    StartKitchen();
    PlayKitchen(1011);
    RestaurantCookComponent& grill = Cooker("cook_grill_1");
    grill.StartProcessRawFoodWork(102, false);
    ASSERT_GT(FramesUntil([&] { return grill.IsOverCooked; }), 0);
    const auto burn = std::find(tutorial.events.begin(), tutorial.events.end(),
                                platform::Format("{0} 102", static_cast<int>(Event::FoodBurn)));
    const auto failed = std::find(tutorial.events.begin(), tutorial.events.end(),
                                  platform::Format("{0} 2", static_cast<int>(Event::LevelFailed)));
    ASSERT_NE(burn, tutorial.events.end());
    EXPECT_EQ(failed != tutorial.events.end(), c.burn_fails);
    if (c.burn_fails) {
        EXPECT_LT(failed, burn) << "the failure is told before the burn";
    }
    EXPECT_EQ(Data().TriggeredFailedType, c.burn_fails ? LevelFailType::Burnt : LevelFailType::None);

    Data().TriggeredFailedType = LevelFailType::None;
    EXPECT_FALSE(grill.CheckEnableTriggerClick()) << "burnt food takes no single tap";
    EXPECT_TRUE(grill.CheckEnableTriggerDoubleClick());
    EXPECT_TRUE(grill.OnDoubleClicked(true));
    EXPECT_TRUE(grill.IsIdle());
    EXPECT_FALSE(grill.IsOverCooked);
    EXPECT_EQ(EventCount(Event::DropFood, 102), 1);
    EXPECT_EQ(EventCount(Event::LevelFailed, 1), c.drop_fails ? 1 : 0);
    EXPECT_EQ(Data().TriggeredFailedType, c.drop_fails ? LevelFailType::Drop : LevelFailType::None);
    EXPECT_EQ(SoundCount("sfx_trash"), 1);
    EXPECT_EQ(Data().BurntCount, 1);
    EXPECT_EQ(Data().DropCount, 1);
}

INSTANTIATE_TEST_SUITE_P(FailTypes, BurnAndDrop,
                         ::testing::Values(FailCase{LevelFailType::None, false, false},
                                           FailCase{LevelFailType::Drop, false, true},
                                           FailCase{LevelFailType::Burnt, true, false},
                                           FailCase{LevelFailType::All, true, true}));

class InstantCook : public CookerTest, public ::testing::WithParamInterface<float> {};

TEST_P(InstantCook, EndsATwelveSecondPhaseInItsSeventhFrameWhateverTheFrameTime) {
    CookRow("cook_grill_1")["PhaseTime"] = {{12, 12, 12}, {9, 10, 11}};
    StartKitchen();
    PlayKitchen(1011);
    Data().UseInstantBoost = true;
    RestaurantCookComponent& grill = Cooker("cook_grill_1");
    grill.StartProcessRawFoodWork(102, false);
    RunFrames(6, GetParam());
    EXPECT_EQ(grill.PhaseIndex(), 0) << "six steps of 2 s reach 12, which is not above it";
    EXPECT_EQ(grill.EscapeTime(), 12.f);
    RunFrames(1, GetParam());
    EXPECT_EQ(grill.PhaseIndex(), 1);
    EXPECT_EQ(SoundCount("sfx_grill_work"), 0) << "instant cooking is silent";
}

INSTANTIATE_TEST_SUITE_P(FrameTimes, InstantCook, ::testing::Values(0.01f, 0.25f, 1.f));

// Cooking, the bar shows and the work sound starts once however many frames ask for it; once the
// instant boost is on, the very next frame's look has no bar, and the cooking runs on to its end.
TEST_F(CookerTest, TheInstantCookBoostHidesAWorkingCookersBarFromTheNextFrameOn) {
    CookRow("cook_grill_1")["PhaseTime"] = {{12, 12, 12}, {9, 10, 11}};
    StartKitchen();
    PlayKitchen(1011);
    RestaurantCookComponent& grill = Cooker("cook_grill_1");
    const engine::Object* bar = grill.GetObject().Find("Normal/Level0/CookProgress");
    ASSERT_NE(bar, nullptr);
    grill.StartProcessRawFoodWork(102, false);
    for (int frame = 0; frame < 8; ++frame) {
        RunFrames(1, kQuarter);
        ASSERT_EQ(grill.PhaseIndex(), 0);
        EXPECT_TRUE(bar->ActiveSelf()) << "frame " << frame;
    }
    EXPECT_EQ(SoundCount("sfx_grill_work"), 1);
    Data().UseInstantBoost = true;
    int boosted = 0;
    for (;; ++boosted) {
        ASSERT_LT(boosted, 6) << "the boost ends the phase within six frames";
        RunFrames(1, kQuarter);
        if (grill.PhaseIndex() != 0) break;
        EXPECT_FALSE(bar->ActiveSelf()) << "frame " << boosted << " under the boost";
    }
    EXPECT_GE(boosted, 3);
}

// A cooker that goes idle starts over the figures tagged for it: those on each food level of its burnt
// look and its phases (and their direct children), and those tagged to reset on the parts that
// disappear. The kitchen's tree is changed between resets, seeded: figures come and go under the
// right and the wrong nodes, tags change, a "food" node is renamed or moved in front of another, and
// each reset is compared with the look-ups by path of the tree as it is then.
TEST_F(CookerTest, AResetStartsOverTheTaggedFiguresThatItsTreeHoldsAtThatReset) {
    StartKitchen();
    PlayKitchen(1011);
    RestaurantCookComponent& grill = Cooker("cook_grill_1");
    engine::Object* level = grill.GetObject().Find("Normal/Level0");
    ASSERT_NE(level, nullptr);
    engine::Object* over = level->FindChild("Overcooked");
    engine::Object* work = level->FindChild("Work");
    ASSERT_NE(over, nullptr);
    ASSERT_NE(work, nullptr);
    std::vector<engine::Object*> phases;
    for (const char* name : {"Phase0", "Phase1", "Phase2"})
        if (engine::Object* phase = work->FindChild(name)) phases.push_back(phase);
    ASSERT_FALSE(phases.empty());
    std::vector<engine::Object*> holders{over};
    holders.insert(holders.end(), phases.begin(), phases.end());
    const char* const tags[] = {CRestaurant::Tag_ResetAnimation, "RebuildSkeletonObj", "Other", nullptr};
    const char* const levels[] = {"Level0", "Level1", "Level2"};

    // What a reset starts over, worked out by path on the tree as it stands.
    auto tagged = [](const engine::Object& n, bool rebuild_too) {
        const RestaurantTag* tag = n.GetComponent<RestaurantTag>();
        return tag && (tag->Tag == CRestaurant::Tag_ResetAnimation ||
                       (rebuild_too && tag->Tag == "RebuildSkeletonObj"));
    };
    auto expect_reset = [&](std::map<const engine::Object*, int>& expected) {
        auto visit = [&](engine::Object* node, bool rebuild_too) {
            if (!node) return;
            if (tagged(*node, rebuild_too)) ++expected[node];
            for (int i = 0; i < node->ChildCount(); ++i)
                if (tagged(*node->Child(i), rebuild_too)) ++expected[node->Child(i)];
        };
        for (const char* name : levels)
            for (engine::Object* holder : holders) visit(holder->Find(std::string("food/") + name), true);
        for (engine::Object* phase : phases) visit(phase->FindChild("disappear"), false);
    };

    std::vector<engine::Object*> figures;
    std::map<const engine::Object*, int> expected;
    for (unsigned seed : {1u, 7u, 42u}) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        auto pick = [&random](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
        auto holder = [&] { return holders[static_cast<size_t>(pick(static_cast<int>(holders.size())))]; };
        auto child_named = [](engine::Object& parent, const std::string& name) -> engine::Object& {
            engine::Object* found = parent.FindChild(name);
            return found ? *found : parent.CreateChild(name);
        };
        int started_over = 0;
        for (int step = 0; step < 300; ++step) {
            SCOPED_TRACE(step);
            switch (pick(8)) {
                case 0:
                case 1: {
                    // A figure on a food level, on a node below one, deeper still, on a part that
                    // disappears, or a food level of its own.
                    engine::Object& h = *holder();
                    engine::Object& food = child_named(h, "food");
                    engine::Object& food_level = child_named(food, levels[pick(3)]);
                    engine::Object* parent = &food_level;
                    std::string name = "figure";
                    switch (pick(5)) {
                        case 4:
                            // A food level itself, found only while no other of its name is before it.
                            parent = &food;
                            name = food_level.Name();
                            break;
                        case 1:
                            parent = &child_named(food_level, "part");
                            break;
                        case 2:
                            parent = &child_named(child_named(food_level, "part"), "deep");
                            break;
                        case 3:
                            parent = &child_named(h, "disappear");
                            break;
                        default:
                            break;
                    }
                    engine::Object& figure = parent->CreateChild(name);
                    if (name != "figure" && pick(2) == 0) figure.SetAsFirstSibling();
                    figure.AddComponent<engine::SkeletonAnimation>();
                    figure.AddComponent<engine::SkeletonGraphic>();
                    if (const char* tag = tags[pick(4)]) figure.AddComponent<RestaurantTag>().Tag = tag;
                    figures.push_back(&figure);
                    break;
                }
                case 2:
                    if (!figures.empty()) {
                        engine::Object& figure =
                            *figures[static_cast<size_t>(pick(static_cast<int>(figures.size())))];
                        RestaurantTag* tag = figure.GetComponent<RestaurantTag>();
                        if (!tag) tag = &figure.AddComponent<RestaurantTag>();
                        tag->Tag = tags[pick(3)];
                    }
                    break;
                case 3: {
                    // A food node renamed away, or back.
                    engine::Object& h = *holder();
                    if (h.ChildCount() == 0) break;
                    engine::Object& child = *h.Child(pick(h.ChildCount()));
                    if (child.Name() == "food")
                        child.SetName("food_old");
                    else if (child.Name() == "food_old")
                        child.SetName("food");
                    break;
                }
                case 4: {
                    // Another node of the same name put first: a look-up by path finds it.
                    engine::Object& h = *holder();
                    engine::Object* named = nullptr;
                    for (int i = 0; i < h.ChildCount(); ++i)
                        if (h.Child(i)->Name() == "food" || h.Child(i)->Name() == "food_old")
                            named = h.Child(i);
                    if (named) named->SetAsFirstSibling();
                    break;
                }
                case 5:
                    grill.StartWork();
                    expect_reset(expected);
                    ++started_over;
                    break;
                default:
                    grill.Reset();
                    expect_reset(expected);
                    ++started_over;
                    break;
            }
            for (const engine::Object* figure : figures) {
                const auto* animation = figure->GetComponent<engine::SkeletonAnimation>();
                ASSERT_EQ(animation->SetupPoseCount(), expected[figure]) << figure->Name();
            }
        }
        EXPECT_GT(started_over, 60);
    }
    int reset_figures = 0, left_figures = 0;
    for (const engine::Object* figure : figures) (expected[figure] > 0 ? reset_figures : left_figures)++;
    EXPECT_GT(reset_figures, 20);
    EXPECT_GT(left_figures, 20);
}

TEST_F(CookerTest, UnderTheSuperCookBoostNothingBurnsAndTheBurnBarsHide) {
    StartKitchen();
    PlayKitchen(1011);
    RestaurantCookComponent& grill = Cooker("cook_grill_1");
    engine::Object& node = grill.GetObject();
    EXPECT_TRUE(node.FindChild("Normal")->ActiveSelf());
    Data().UseSuperCookBoost = true;
    playfield->ActivateSuperCook();
    EXPECT_FALSE(node.FindChild("Normal")->ActiveSelf()) << "the super cooker's look";
    EXPECT_TRUE(node.FindChild("Ultra")->ActiveSelf());
    grill.StartProcessRawFoodWork(102, false);
    ASSERT_GT(FramesUntil([&] { return grill.PhaseIndex() == 1; }), 0);
    RunFrames(400, kQuarter);
    EXPECT_FALSE(grill.IsOverCooked);
    EXPECT_EQ(grill.PhaseIndex(), 1);
    EXPECT_FALSE(node.Find("Ultra/Level0/CookProgress")->ActiveSelf()) << "no burn countdown to show";
}

TEST_F(CookerTest, UnderTheSuperCookBoostAFoodWaitsUnburntToBeTurnedAndThenHoldsUnburnt) {
    StartKitchen();
    PlayKitchen(2011);
    RestaurantCookComponent& pan = Cooker("cook_pan_1");
    Data().UseSuperCookBoost = true;
    playfield->ActivateSuperCook();
    ASSERT_TRUE(pan.StartProcessRawFoodWork(202, false));
    ASSERT_GT(FramesUntil([&] { return EventCount(Event::AreaBeginTurnOver, 1) == 1; }), 0);
    // Far beyond the 7 s it would burn in (and well inside the level's 90 s): it still waits to be
    // turned, without a burn countdown.
    RunFrames(80, kQuarter);
    ASSERT_FALSE(pan.IsPause) << "the level still runs";
    EXPECT_FALSE(pan.IsOverCooked);
    EXPECT_EQ(EventCount(Event::FoodBurn, 202), 0);
    EXPECT_EQ(pan.PhaseIndex(), 0);
    EXPECT_FALSE(pan.IsWork());
    EXPECT_TRUE(pan.GetObject().Find("Ultra/Level0/TurnOver")->ActiveSelf());
    EXPECT_FALSE(pan.GetObject().Find("Ultra/Level0/CookProgress")->ActiveSelf());
    // Turned, it cooks its second side and then holds it, unburnt, for as long.
    ASSERT_TRUE(pan.OnClicked(false));
    ASSERT_GT(FramesUntil([&] { return pan.PhaseIndex() == 2; }), 0);
    RunFrames(80, kQuarter);
    ASSERT_FALSE(pan.IsPause);
    EXPECT_FALSE(pan.IsOverCooked);
    EXPECT_EQ(pan.PhaseIndex(), 2);
    EXPECT_EQ(EventCount(Event::FoodBurn, 202), 0);
}

TEST_F(CookerTest, TheSuperCookBoostOnABurntCookerKeepsItBurntWithoutASecondBurn) {
    StartKitchen();
    PlayKitchen(1011);
    RestaurantCookComponent& grill = Cooker("cook_grill_1");
    grill.StartProcessRawFoodWork(102, false);
    ASSERT_GT(FramesUntil([&] { return grill.IsOverCooked; }), 0);
    Data().UseSuperCookBoost = true;
    playfield->ActivateSuperCook();
    EXPECT_TRUE(grill.IsOverCooked);
    EXPECT_EQ(grill.PhaseIndex(), 1);
    EXPECT_EQ(EventCount(Event::FoodBurn, 102), 1);
    EXPECT_TRUE(grill.GetObject().Find("Ultra/Level0/Overcooked")->ActiveSelf());
}

TEST_F(CookerTest, ATurnOverFoodBurnsUnlessTurnedAndThenCooksItsSecondSide) {
    StartKitchen();
    PlayKitchen(2011);
    RestaurantCookComponent& pan = Cooker("cook_pan_1");
    ASSERT_TRUE(pan.StartProcessRawFoodWork(202, false));
    ASSERT_TRUE(pan.IsNeedTurnOver());
    EXPECT_EQ(FramesUntil([&] { return EventCount(Event::AreaBeginTurnOver, 1) == 1; }), 13);
    EXPECT_FALSE(pan.IsWork());
    EXPECT_TRUE(pan.GetObject().Find("Normal/Level0/TurnOver")->ActiveSelf());
    // Left alone it waits T2 (7 s) beyond T0, a quarter more each frame, and burns.
    EXPECT_EQ(FramesUntil([&] { return pan.IsOverCooked; }), 27);
    EXPECT_EQ(EventCount(Event::FoodDone, 202), 0);

    // Turned in time, it cooks its second side.
    pan.OnDoubleClicked(false);
    ASSERT_TRUE(pan.StartProcessRawFoodWork(202, false));
    ASSERT_GT(FramesUntil([&] { return !pan.IsWork() && pan.PhaseIndex() == 0; }), 0);
    EXPECT_TRUE(pan.CheckEnableTriggerClick());
    EXPECT_TRUE(pan.OnClicked(false)) << "a tap turns it";
    EXPECT_TRUE(pan.IsTurnOver());
    RunFrames(1, kQuarter);
    EXPECT_EQ(pan.PhaseIndex(), 1);
    EXPECT_EQ(pan.EscapeTime(), 0.f) << "the second side starts from 0";
    EXPECT_TRUE(pan.IsWork());
    EXPECT_EQ(FramesUntil([&] { return pan.PhaseIndex() == 2; }), 13);
    EXPECT_EQ(EventCount(Event::FoodDone, 202), 1);
    // Done: a tap moves the sausage to the first board that takes it, one with a base.
    EXPECT_FALSE(pan.CheckEnableTriggerClick()) << "no board holds a base";
    ASSERT_TRUE(Source("dish_base").OnClicked(false));
    EXPECT_EQ(Tray("tray_board_1").CurrentFoodID, 211);
    EXPECT_TRUE(pan.OnClicked(false));
    EXPECT_EQ(Tray("tray_board_1").CurrentFoodID, 212);
    EXPECT_TRUE(pan.IsIdle());
}

TEST_F(CookerTest, BurntFoodWaitsBurntAndIsNeverDone) {
    StartKitchen();
    PlayKitchen(2011);
    RestaurantCookComponent& pan = Cooker("cook_pan_1");
    pan.StartProcessRawFoodWork(202, false);
    ASSERT_GT(FramesUntil([&] { return pan.IsOverCooked; }), 0);
    const int phase = pan.PhaseIndex();
    const int sounds_before = SoundCount("sfx_fry_work");
    RunFrames(80, kQuarter);
    EXPECT_EQ(pan.PhaseIndex(), phase);
    EXPECT_EQ(EventCount(Event::AreaWorkFinished, 1), 0) << "a burnt food is not cooked on";
    EXPECT_EQ(EventCount(Event::FoodDone, 202), 0);
    EXPECT_EQ(SoundCount("sfx_fry_work"), sounds_before);
    EXPECT_FALSE(pan.IsWork());
    EXPECT_TRUE(pan.CheckEnableTriggerDoubleClick()) << "it can be thrown away at once";
    EXPECT_TRUE(pan.GetObject().Find("Normal/Level0/Overcooked")->ActiveSelf());
}

TEST_F(CookerTest, AMachineDeliversToAtMostItsGatherCountAndStartsAgainOnlyWhileOneLacks) {
    StartKitchen();
    PlayKitchen(2011);
    RestaurantCookComponent& jug = Cooker("cook_jug");
    RestaurantFoodComponent& first = Source("dish_juice_1");
    RestaurantFoodComponent& second = Source("dish_juice_2");
    ASSERT_EQ(jug.CookComponentType, CookComponentType::NoInputMachine_FoodArea);
    ASSERT_EQ(first.FoodComponentType, FoodComponentType::ProductionFood);
    RunFrames(1, kQuarter);
    EXPECT_EQ(jug.PhaseIndex(), 0) << "both sources lack juice: it starts by itself";
    // Frames shorter than the refill's flight, to see it on its way.
    ASSERT_GT(FramesUntil([&] { return jug.IsIdle(); }, 200, 0.05f), 0);
    EXPECT_TRUE(first.IsFlying() && second.IsFlying()) << "a gather count of 2 fills both";
    EXPECT_FALSE(first.IsLackLimitFood(214)) << "a refill counts from its start";
    EXPECT_FALSE(first.OnClicked(false)) << "a source with juice landing takes no tap";
    RunFrames(2, kQuarter);
    EXPECT_TRUE(first.HasUnit() && second.HasUnit());
    EXPECT_TRUE(jug.IsIdle()) << "no source lacks juice";
    EXPECT_EQ(SoundCount("sfx_food_done"), 0) << "juice has no sound of its own";

    ASSERT_TRUE(first.OnClicked(true)) << "the juice goes onto a glass";
    EXPECT_EQ(Tray("tray_glass_1").CurrentFoodID, 205);
    EXPECT_FALSE(first.HasUnit());
    RunFrames(1, kQuarter);
    EXPECT_EQ(jug.PhaseIndex(), 0) << "a source lacks juice again";
}

TEST_F(CookerTest, AMachineThatFeedsTraysDeliversOnceAndWaitsForAFreeTray) {
    StartKitchen();
    PlayKitchen(1011);
    RestaurantCookComponent& machine = Cooker("cook_drink");
    RestaurantTrayComponent& tray = Tray("tray_drink_1");
    ASSERT_EQ(machine.CookComponentType, CookComponentType::NoInputMachine_TrayArea);
    RunFrames(1, kQuarter);
    ASSERT_EQ(machine.PhaseIndex(), 0);
    ASSERT_GT(FramesUntil([&] { return machine.IsIdle(); }, 200, 0.05f), 0);
    EXPECT_TRUE(tray.IsFlying()) << "the cola flies from the machine to the tray";
    EXPECT_FALSE(tray.OnClicked(false)) << "a tray with food landing takes no tap";
    RunFrames(2, kQuarter);
    EXPECT_FALSE(tray.IsFlying());
    EXPECT_EQ(tray.CurrentFoodID, 105);
    EXPECT_EQ(SoundCount("sfx_food_done"), 1) << "the cola's sound when it lands";
    RunFrames(40, kQuarter);
    EXPECT_TRUE(machine.IsIdle()) << "no tray can take another cola";
    tray.Reset();
    RunFrames(1, kQuarter);
    EXPECT_EQ(machine.PhaseIndex(), 0);
}

// A machine that delivers asks for its next start in the same frame: with one cola a batch and a
// second tray free, it is working again when the first cola leaves it.
TEST_F(CookerTest, AMachineThatDeliversStartsItsNextBatchInTheSameFrame) {
    CookRow("cook_drink")["AutoGatherCount"] = 1;
    StartKitchen();
    PlayKitchen(1021);  // the second drink tray's first level
    RestaurantCookComponent& machine = Cooker("cook_drink");
    RestaurantTrayComponent& first = Tray("tray_drink_1");
    RestaurantTrayComponent& second = Tray("tray_drink_2");
    ASSERT_TRUE(second.IsUnlock);
    RunFrames(1, kQuarter);
    ASSERT_EQ(machine.PhaseIndex(), 0);
    ASSERT_GT(FramesUntil([&] { return first.IsFlying(); }, 200, 0.05f), 0);
    EXPECT_FALSE(second.IsFlying()) << "one cola a batch";
    EXPECT_EQ(machine.PhaseIndex(), 0) << "the second tray is free: no frame passes idle";
    EXPECT_EQ(EventCount(Event::AreaWorkStart, 4), 2);
}

// The drink trays a running guide holds to another dish (their areas, with no child food allowed) and
// where the cola machine's first cola lands; none: the machine does not start.
struct HeldTraysCase {
    const char* name;
    std::set<int> held;
    const char* lands_on;
};
// Cases print as their names in the test output.
void PrintTo(const HeldTraysCase& c, std::ostream* os) { *os << c.name; }
class HeldDrinkTrays : public CookerTest, public ::testing::WithParamInterface<HeldTraysCase> {};

TEST_P(HeldDrinkTrays, TheColaMachineDeliversOnlyWhereTheGuideLetsIt) {
    const HeldTraysCase& c = GetParam();
    StartKitchen();
    PlayKitchen(1021);  // the second drink tray's first level
    ASSERT_EQ(Tray("tray_drink_1").AreaID(), 13);
    ASSERT_EQ(Tray("tray_drink_2").AreaID(), 14);
    ASSERT_TRUE(Tray("tray_drink_2").IsUnlock);
    tutorial.running = true;
    for (int area : c.held) tutorial.takes_only[area] = {};
    RestaurantCookComponent& machine = Cooker("cook_drink");
    auto cola_on = [&](const char* node) { return Tray(node).CurrentFoodID == 105; };
    if (!c.lands_on) {
        RunFrames(40, kQuarter);  // several times what a cola and its flight take
        EXPECT_TRUE(machine.IsIdle()) << "nowhere to deliver, so nothing to start";
        EXPECT_EQ(EventCount(Event::AreaWorkStart, 4), 0);
        EXPECT_FALSE(cola_on("tray_drink_1") || cola_on("tray_drink_2"));
        return;
    }
    ASSERT_GT(FramesUntil([&] { return cola_on("tray_drink_1") || cola_on("tray_drink_2"); }, 40), 0);
    EXPECT_TRUE(cola_on(c.lands_on)) << "the first cola went elsewhere";
}

INSTANTIATE_TEST_SUITE_P(Trays, HeldDrinkTrays,
                         ::testing::Values(HeldTraysCase{"none_held", {}, "tray_drink_1"},
                                           HeldTraysCase{"first_held", {13}, "tray_drink_2"},
                                           HeldTraysCase{"both_held", {13, 14}, nullptr}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CookerTest, ASelfServingMachineStartsOnATapAndServesTheGuestWhoWantsItsFood) {
    StartKitchen();
    PlayKitchen(2021);
    RestaurantCookComponent& toaster = Cooker("cook_toaster");
    ASSERT_EQ(toaster.CookComponentType, CookComponentType::NoInputMachine_SelfArea);
    RunFrames(4, kQuarter);
    EXPECT_TRUE(toaster.IsIdle()) << "it does not start by itself";
    EXPECT_TRUE(toaster.CheckEnableTriggerClick());
    EXPECT_TRUE(toaster.OnClicked(false));
    EXPECT_EQ(EventCount(Event::AreaWorkStart, 5), 1);
    EXPECT_FALSE(toaster.OnClicked(false)) << "working";
    ASSERT_GT(FramesUntil([&] { return toaster.PhaseIndex() == 1; }), 0);
    EXPECT_FALSE(toaster.CheckEnableTriggerClick()) << "nobody wants garlic bread";
    ServedCustomer& guest = Guests().Order({206});
    EXPECT_TRUE(toaster.OnClicked(false));
    EXPECT_TRUE(toaster.IsIdle()) << "the bread has left";
    EXPECT_TRUE(guest.FoodDataList[0].IsProvided);
    EXPECT_EQ(guest.provided, std::vector<int>{206}) << "no icon to fly to: it arrives at once";
}

TEST_F(CookerTest, AnOvenServesItsPizzaAndADoubleTapThrowsEvenGoodFood) {
    StartKitchen();
    PlayKitchen(2011);
    Data().FailType = LevelFailType::Drop;
    RestaurantCookComponent& oven = Cooker("cook_oven");
    ASSERT_EQ(oven.CookComponentType, CookComponentType::ProcessRawMachine_SelfArea);
    ASSERT_TRUE(oven.Config.IsCombinedFoodCook);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        RestaurantTrayComponent& board = Tray("tray_board_1");
        board.RecoverDropFood(212);
        ASSERT_TRUE(board.OnClicked(false)) << "the board loads the raw pizza into the oven";
        EXPECT_EQ(board.CurrentFoodID, 0);
        EXPECT_EQ(oven.CurrentFoodConfig->Id, 212);
        // The oven shows the raw pizza's parts: base and sausage, not mushroom.
        engine::Object* food = oven.GetObject().Find("Normal/Level0/Work/Phase0/food");
        EXPECT_TRUE(food->FindChild("base")->FindChild("Level0")->ActiveSelf());
        EXPECT_TRUE(food->FindChild("sausage")->FindChild("Level0")->ActiveSelf());
        EXPECT_FALSE(food->FindChild("mushroom")->FindChild("Level0")->ActiveSelf());
        ASSERT_GT(FramesUntil([&] { return oven.PhaseIndex() == 1; }), 0);
        if (round == 0) {
            ServedCustomer& guest = Guests().Order({204});
            EXPECT_TRUE(oven.OnClicked(false));
            EXPECT_EQ(guest.provided, std::vector<int>{204});
            EXPECT_TRUE(oven.IsIdle());
        } else {
            EXPECT_TRUE(oven.CheckEnableTriggerDoubleClick()) << "good pizza can be thrown away";
            EXPECT_TRUE(oven.OnDoubleClicked(false));
            EXPECT_EQ(EventCount(Event::DropFood, 212), 1);
            EXPECT_EQ(Data().TriggeredFailedType, LevelFailType::Drop);
        }
    }
}

TEST_F(CookerTest, ATapOnACookerAlsoTapsTheCookersItTriggersFirst) {
    StartKitchen();
    PlayKitchen(3031);
    RestaurantCookComponent& pot = Cooker("cook_pot_1");
    RestaurantCookComponent& second = Cooker("cook_pot_2");
    ASSERT_TRUE(second.IsUnlock);
    ASSERT_EQ(second.Config.TriggerCooker, pot.AreaID());
    TapArea("cook_pot_1");
    EXPECT_EQ(pot.PhaseIndex(), 0);
    EXPECT_EQ(second.PhaseIndex(), 0) << "triggered by the first pot";
    const auto start_1 = std::find(tutorial.events.begin(), tutorial.events.end(),
                                   platform::Format("{0} 4", static_cast<int>(Event::AreaWorkStart)));
    const auto start_2 = std::find(tutorial.events.begin(), tutorial.events.end(),
                                   platform::Format("{0} 5", static_cast<int>(Event::AreaWorkStart)));
    EXPECT_LT(start_2, start_1) << "the triggered cooker acts before the tapped one";
    TapArea("cook_pot_2");
    EXPECT_EQ(pot.PhaseIndex(), 0) << "the second pot triggers nobody";
}

TEST_F(CookerTest, ALockedCookerIsHiddenNeverTicksAndRefusesEveryTap) {
    StartKitchen();
    PlayKitchen(1011);
    RestaurantCookComponent& fryer = Cooker("cook_fryer");
    EXPECT_FALSE(fryer.IsUnlock);
    EXPECT_FALSE(fryer.GetObject().ActiveSelf());
    RunFrames(20, kQuarter);
    EXPECT_TRUE(fryer.IsIdle());
    EXPECT_FALSE(fryer.OnClicked(true));
    EXPECT_FALSE(fryer.OnDoubleClicked(true));
    EXPECT_EQ(playfield->RegisteredComponent("cook_fryer"), nullptr) << "a locked station cannot be tapped";
}

// Every node under a cooker in walk order: its shown flag as '1' or '0' appended to `flags`, and, when
// `paths` is given, its path.
void AppendLook(const engine::Object& node, std::string& flags, std::vector<std::string>* paths) {
    auto walk = [&](const engine::Object& at, const std::string& path, auto& self) -> void {
        flags.push_back(at.ActiveSelf() ? '1' : '0');
        if (paths) paths->push_back(path);
        for (int i = 0; i < at.ChildCount(); ++i)
            self(*at.Child(i), paths ? path + "/" + at.Child(i)->Name() : path, self);
    };
    walk(node, node.Name(), walk);
}

struct LookCase {
    const char* name;
    int level;
    // 0 none, 1 the instant-cook boost, 2 the super-cook boost; switched on at frame `boost_at`.
    int boost;
    int boost_at;
};

// One kitchen played twice, first with every node set on every refresh and then with the kept look,
// each run in its own fixture.
template <class Run, class Case>
std::pair<std::unique_ptr<Run>, std::unique_ptr<Run>> PlainAndKept(const Case& c) {
    auto play = [&c](bool keeps_look) {
        auto run = std::make_unique<Run>();
        run->Play(c, keeps_look);
        return run;
    };
    std::unique_ptr<Run> plain = play(false);
    return {std::move(plain), play(true)};
}

// A kitchen played outside a test's own fixture, one run of PlainAndKept.
class CookerRun : public CookerTest {
public:
    ~CookerRun() override { TearDown(); }

protected:
    // The level started, and its open cookers, each keeping its look or setting every node.
    std::vector<RestaurantCookComponent*> OpenCookers(int level, bool keeps_look) {
        StartKitchen();
        PlayKitchen(level);
        std::vector<RestaurantCookComponent*> cookers;
        for (RestaurantCookComponent* cooker : playfield->CookComponentList())
            if (cooker->IsUnlock && !cooker->IsBroken()) cookers.push_back(cooker);
        for (RestaurantCookComponent* cooker : cookers) cooker->SetKeepsLook(keeps_look);
        return cookers;
    }
    // An idle cooker started as a player's tap starts it: a raw-food machine on its own material.
    static void Start(RestaurantCookComponent& cooker) {
        if (cooker.IsProcessRawMachine())
            cooker.StartProcessRawFoodWork(cooker.Config.SupplyMaterial, false);
        else
            cooker.StartWork();
    }
    // 0 none, 1 the instant-cook boost, 2 the super-cook boost, switched on at frame `at`.
    void SwitchBoost(int boost, int frame, int at) {
        if (frame != at) return;
        if (boost == 1) Data().UseInstantBoost = true;
        if (boost == 2) {
            Data().UseSuperCookBoost = true;
            playfield->ActivateSuperCook();
        }
    }

private:
    void TestBody() override {}
};

// One kitchen played by a fixed hand: each frame's look of every cooker, and what the play went
// through.
class LookRun : public CookerRun {
public:
    static constexpr int kFrames = 240;
    std::vector<std::string> frames;  // per frame, every cooker's flags in a row
    std::vector<std::string> paths;   // the nodes of the first frame's flags
    int phases_changed = 0, thrown = 0;

    void Play(const LookCase& c, bool keeps_look) {
        SetUp();
        const std::vector<RestaurantCookComponent*> cookers = OpenCookers(c.level, keeps_look);
        std::vector<int> phase(cookers.size(), RestaurantCookComponent::kIdlePhase);
        for (int frame = 0; frame < kFrames; ++frame) {
            SwitchBoost(c.boost, frame, c.boost_at);
            // A player who starts what is idle, takes what is ready now and then, and throws away
            // what burnt.
            for (RestaurantCookComponent* cooker : cookers) {
                if (cooker->IsIdle() && frame % 7 == 0) {
                    Start(*cooker);
                } else if (cooker->IsOverCooked && frame % 5 == 0) {
                    thrown += cooker->OnDoubleClicked(false);
                } else if (frame % 11 == 0 && cooker->CheckEnableTriggerClick()) {
                    cooker->OnClicked(false);
                }
            }
            RunFrames(1, kQuarter);
            std::string& seen = frames.emplace_back();
            for (size_t k = 0; k < cookers.size(); ++k) {
                AppendLook(cookers[k]->GetObject(), seen, frame == 0 ? &paths : nullptr);
                phases_changed += cookers[k]->PhaseIndex() != phase[k];
                phase[k] = cookers[k]->PhaseIndex();
            }
        }
    }
};

class KeptLook : public ::testing::TestWithParam<LookCase> {};

// A cooking frame sets only the nodes whose look changed since the frame before; whatever happens
// meanwhile (a phase ends, a turn-over, a burn, a throw, a restart, a boost), every frame must show
// what setting every node on every refresh shows.
TEST_P(KeptLook, ShowsEveryFrameWhatSettingEveryNodeShows) {
    const LookCase& c = GetParam();
    const auto [plain, kept] = PlainAndKept<LookRun>(c);
    ASSERT_EQ(kept->frames.size(), static_cast<size_t>(LookRun::kFrames));
    ASSERT_EQ(plain->frames.size(), kept->frames.size());
    for (size_t frame = 0; frame < kept->frames.size(); ++frame) {
        const std::string& a = kept->frames[frame];
        const std::string& b = plain->frames[frame];
        ASSERT_EQ(a.size(), b.size()) << "frame " << frame << ": the cookers' trees differ";
        for (size_t node = 0; node < a.size(); ++node)
            ASSERT_EQ(a[node], b[node])
                << "frame " << frame << ", " << (node < kept->paths.size() ? kept->paths[node] : "?");
    }
    EXPECT_EQ(kept->phases_changed, plain->phases_changed);
    EXPECT_GT(kept->phases_changed, 10) << "the cookers went through their phases";
    if (c.boost == 0) {
        EXPECT_GT(kept->thrown, 0) << "left alone now and then, some food burnt and was thrown away";
    }
}

INSTANTIATE_TEST_SUITE_P(Kitchens, KeptLook,
                         ::testing::Values(LookCase{"grill", 1011, 0, 0},
                                           LookCase{"turn_over_pan", 2011, 0, 0},
                                           LookCase{"third_restaurant", 3031, 0, 0},
                                           LookCase{"instant_boost_midway", 1011, 1, 60},
                                           LookCase{"super_boost_midway", 2011, 2, 60},
                                           LookCase{"super_boost_third_restaurant", 3031, 2, 90}),
                         [](const auto& info) { return std::string(info.param.name); });

struct HeldCase {
    const char* name;
    int level;
    unsigned seed;
    int boost;     // as in LookCase, switched on at frame 150
    int min_held;  // cooker frames that at least hold done food without a holding time
    // When given, changes the rows of map 1's cookers first.
    void (*edit)(CookerTest& kitchen) = nullptr;
    unsigned taps = 1;  // in 48: how often the hand taps a cooker that may be tapped
};

// One kitchen played by a seeded hand that mostly leaves done food where it is, so that cookers hold
// it for long stretches: now and then it starts, takes, throws away, pauses and resumes, and flips a
// node of a cooker's look and has the cooker forget its look, as a change made elsewhere would.
// Each frame notes every cooker's look and times, the figures' states, the trays and the sounds.
class HeldRun : public CookerRun {
public:
    static constexpr int kFrames = 320;
    std::vector<std::string> frames;
    int held = 0;  // cooker frames spent holding done food with no holding time
    int phases_changed = 0;

    void Play(const HeldCase& c, bool keeps_look) {
        SetUp();
        if (c.edit) c.edit(*this);
        const std::vector<RestaurantCookComponent*> cookers = OpenCookers(c.level, keeps_look);
        std::vector<int> phase(cookers.size(), RestaurantCookComponent::kIdlePhase);
        std::mt19937 draw(c.seed);
        for (int frame = 0; frame < kFrames; ++frame) {
            SwitchBoost(c.boost, frame, 150);
            for (RestaurantCookComponent* cooker : cookers) {
                // Two draws for every cooker and frame, whatever it does: both runs draw alike.
                const unsigned roll = draw() % 48;
                const unsigned pick = draw();
                if (cooker->IsIdle() && roll < 8) {
                    Start(*cooker);
                } else if (cooker->IsOverCooked && roll < 8) {
                    cooker->OnDoubleClicked(false);
                } else if (roll >= 16 && roll < 16 + c.taps && cooker->CheckEnableTriggerClick()) {
                    cooker->OnClicked(false);
                } else if (roll == 9 || roll == 10) {
                    std::vector<engine::Object*> nodes;
                    auto walk = [&nodes](engine::Object& at, auto& self) -> void {
                        nodes.push_back(&at);
                        for (int i = 0; i < at.ChildCount(); ++i) self(*at.Child(i), self);
                    };
                    walk(cooker->GetObject(), walk);
                    engine::Object* node = nodes[1 + pick % (nodes.size() - 1)];
                    node->SetActive(!node->ActiveSelf());
                    cooker->SetKeepsLook(keeps_look);
                } else if (roll == 11 && !cooker->IsPause) {
                    cooker->Pause();
                } else if (roll >= 12 && roll < 16 && cooker->IsPause) {
                    cooker->Resume();
                }
            }
            RunFrames(1, kQuarter);
            std::string& seen = frames.emplace_back();
            for (size_t k = 0; k < cookers.size(); ++k) {
                const RestaurantCookComponent& cooker = *cookers[k];
                AppendLook(cooker.GetObject(), seen, nullptr);
                seen += platform::Format(" {0} {1} {2};", cooker.PhaseIndex(), cooker.EscapeTime(),
                                         cooker.IsOverCooked);
                held += cooker.PhaseIndex() == 1 && cooker.PhaseTimes()[1] == -1.f;
                phases_changed += cooker.PhaseIndex() != phase[k];
                phase[k] = cooker.PhaseIndex();
            }
            for (RestaurantAnimationComponent* figure : playfield->AnimationComponentList())
                if (const auto* animator = figure->GetObject().GetComponent<engine::Animator>())
                    seen += " " + animator->CurrentState();
            for (const RestaurantTrayComponent* tray : playfield->TrayComponentList())
                seen += " " + std::to_string(tray->CurrentFoodID);
            seen += " " + std::to_string(sounds.size());
        }
    }
};

class HeldFood : public ::testing::TestWithParam<HeldCase> {};

// A cooker holding done food without a holding time skips its working frame while its look stands:
// through seeded starts, takes, throws, pauses, boosts and looks disturbed and forgotten, every frame
// must come out as the frame that refreshes every node every time.
TEST_P(HeldFood, FramesMatchTheFramesThatRefreshEveryNode) {
    const HeldCase& c = GetParam();
    const auto [plain, kept] = PlainAndKept<HeldRun>(c);
    ASSERT_EQ(kept->frames.size(), static_cast<size_t>(HeldRun::kFrames));
    ASSERT_EQ(plain->frames.size(), kept->frames.size());
    for (size_t frame = 0; frame < kept->frames.size(); ++frame)
        ASSERT_EQ(kept->frames[frame], plain->frames[frame]) << "frame " << frame;
    EXPECT_EQ(kept->phases_changed, plain->phases_changed);
    EXPECT_GT(kept->phases_changed, 10) << "the cookers went through their phases";
    EXPECT_GE(kept->held, c.min_held) << "cookers held done food for long stretches";
}

// A grill with no burning phase holds its done food with the grills' machine bound to it; a drink
// machine without its bottle hands its drink on from the frame it is done.
void grill_that_never_burns(CookerTest& kitchen) {
    nlohmann::json& grill = kitchen.CookRow("cook_grill_1");
    grill["PhaseFormulaId"] = {1};
    grill["PhaseTime"] = {{5, 4, 3}};
}
void drink_without_its_bottle(CookerTest& kitchen) { kitchen.CookRow("cook_drink")["AnimNode"] = ""; }

INSTANTIATE_TEST_SUITE_P(
    Kitchens, HeldFood,
    ::testing::Values(
        HeldCase{"grill", 1011, 3, 0, 10}, HeldCase{"turn_over_pan_instant", 2011, 41, 1, 0, nullptr, 20},
        HeldCase{"turn_over_pan_super", 2011, 43, 2, 0},
        HeldCase{"grill_that_never_burns", 1011, 5, 0, 200, grill_that_never_burns},
        HeldCase{"drink_without_its_bottle", 1011, 11, 0, 0, drink_without_its_bottle},
        HeldCase{"third_restaurant", 3031, 7, 0, 500}, HeldCase{"third_restaurant_seed_61", 3031, 61, 0, 500},
        HeldCase{"instant_boost_midway", 3031, 29, 1, 500}, HeldCase{"super_boost_midway", 3031, 53, 2, 500}),
    [](const auto& info) { return std::string(info.param.name); });

struct BrokenCase {
    const char* name;
    std::function<void(vexa::CookareaconfigsConfig&)> spoil;
    int level;
    const char* reported;
};

class IncompleteCooker : public CookerTest, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(IncompleteCooker, IsReportedOnceAndStaysIdle) {
    const BrokenCase& c = GetParam();
    StartKitchen();
    GrillLevel(c.level);
    PlayKitchen(1011);
    RestaurantCookComponent& grill = Cooker("cook_grill_1");
    vexa::CookareaconfigsConfig row = grill.Config;
    engine::Object* node = &grill.GetObject();
    RestaurantCookComponent* cooker = &grill;
    if (!c.spoil) {
        node = &playfield->GetObject().CreateChild("cook_bare");
        cooker = &node->AddComponent<RestaurantCookComponent>();
    } else {
        c.spoil(row);
    }
    cooker->Init(*playfield, row, false);
    cooker->Init(*playfield, row, false);
    EXPECT_TRUE(cooker->IsBroken());
    EXPECT_EQ(LogCount(c.reported), 1) << "reported once, however often it is set up";
    EXPECT_FALSE(cooker->StartProcessRawFoodWork(102, false));
    EXPECT_FALSE(cooker->OnClicked(true));
    cooker->StartWork();
    RunFrames(30, kQuarter);
    EXPECT_TRUE(cooker->IsIdle());
    EXPECT_FALSE(cooker->OnDoubleClicked(true));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, IncompleteCooker,
    ::testing::Values(BrokenCase{"no formula row", [](auto& row) { row.PhaseFormulaId1_List = {999}; }, 0,
                                 "no Formula row 999"},
                      BrokenCase{"no food row",
                                 [](auto& row) {
                                     row.SupplyMaterial = 998;
                                     row.SupplyMaterialList = {998};
                                 },
                                 0, "no Food row 998"},
                      BrokenCase{"times short of its level",
                                 [](auto& row) {
                                     row.PhaseTime = {{5}, {9}};
                                 },
                                 1, "PhaseTime has no time for phase 0 at level 1"},
                      BrokenCase{"no cooking formula", [](auto& row) { row.PhaseFormulaId1_List = {0}; }, 0,
                                 "has no cooking formula"},
                      BrokenCase{"a node without Normal", nullptr, 0, "its node has no \"Normal\""}),
    [](const auto& info) {
        std::string name = info.param.name;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

}  // namespace
}  // namespace game::testing
