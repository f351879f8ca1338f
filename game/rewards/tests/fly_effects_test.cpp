/*
 * Checks the flying-reward effects by stepping frames by hand and reading what a flight leaves
 * behind: the wallet's events, the effect objects and the callbacks. A typical test sets a
 * balance, puts up a counter as the target, starts a flight through FlyEffectUIExtension, then
 * runs frames to just before and just after an expected moment. Two times matter: the seconds a
 * currency flight returns, after which its callback fires, and the later landing of the last
 * sprite, after which the effect is gone. Later tests also drive a single flying sprite and its
 * curve directly, and the key effect, which runs as a task.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/animator.h"
#include "engine/engine.h"
#include "engine/rect_transform.h"
#include "engine/ui_image.h"
#include "game/model/services/game_random.h"
#include "game/rewards/earn_currency_ui.h"
#include "game/rewards/fly_effect_ui.h"
#include "game/rewards/fly_effect_ui_extension.h"
#include "game/rewards/key_collect_ui.h"
#include "game/testing/reward_ui_test_fixture.h"

namespace game {
namespace {

constexpr float kDt = 1.f / 60.f;

class FlyEffectsTest : public testing::RewardUiTest {
protected:
    // The final false keeps the setup out of the event list, so a test sees just what its flight
    // reports.
    void SetCoins(int coins) { wallet->SetCoin(coins, vexa::ItemReason::REASON_DEBUG, false); }
    void SetDiamonds(int diamonds) {
        wallet->SetDiamond(diamonds, vexa::ItemReason::REASON_DEBUG, GetWay::Free, false);
    }
    // Runs frames for about `seconds`.
    void RunFor(float seconds) { RunFrames(static_cast<int>(seconds / kDt + 0.5f), kDt); }
    // Uses EXPECT because a failed ASSERT cannot return from a function with a result. It may
    // return null, so callers check the pointer before using it.
    EarnCurrencyUI* OnlyEffect() {
        auto effects = RootUIs<EarnCurrencyUI>();
        EXPECT_EQ(effects.size(), 1u);
        return effects.empty() ? nullptr : effects.front();
    }
};

TEST(FlyCoinSprites, FourPerDozenWithinTwoToTwelve) {
    struct Case {
        int coins, sprites;
    };
    // The pairs sit on both sides of each step: 23 holds one full dozen and gives 4, 24 holds two
    // and gives 8. 500 holds 41 dozens, which would be 164 sprites, and is held to 12.
    for (const Case& c : {Case{0, 2}, Case{11, 2}, Case{12, 4}, Case{23, 4}, Case{24, 8}, Case{35, 8},
                          Case{36, 12}, Case{500, 12}}) {
        SCOPED_TRACE(c.coins);
        EXPECT_EQ(FlyEffectUIExtension::CoinSpriteCount(c.coins), c.sprites);
    }
}

TEST_F(FlyEffectsTest, CoinFlightWarnsTheWalletLandsOnTheCounterAndCallsBackOnce) {
    SetCoins(100);
    PutTarget(FlyTarget::LobbyCoin, {500.f, 900.f, 0.f}, {70.f, 70.f});
    int called = 0;
    const float seconds =
        FlyEffectUIExtension::FlyCoin(*ui, {100.f, 100.f, 0.f}, 36, {}, 0.5f, [&] { ++called; });
    // Twelve sprites have 11 gaps of 0.03 s, plus the 0.5 s passed in: 0.83 s. This is the
    // callback's time, well before the last sprite lands.
    EXPECT_FLOAT_EQ(seconds, 11 * 0.03f + 0.5f);
    // The balance of 100 already includes the 36 coins, so the warning carries 100 - 36 = 64. It
    // has to come before the change is announced.
    EXPECT_EQ(events, (std::vector<std::string>{"prepare Coin 64", "changed Coin 100 0"}));

    EarnCurrencyUI* effect = OnlyEffect();
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->SpriteCount(), 12);
    EXPECT_TRUE(effect->LabelShown());
    EXPECT_EQ(effect->LabelText(), "+ 36");

    // Stops about 0.05 s short of the callback; the next run ends about 0.05 s past it, which pins
    // the moment from both sides.
    RunFor(seconds - 0.05f);
    EXPECT_EQ(called, 0);
    RunFor(0.1f);
    EXPECT_EQ(called, 1);
    // The Ref turns false once the object is destroyed, whereas the plain pointer would dangle.
    engine::Ref<EarnCurrencyUI> alive(effect);
    // The last sprite lands 11/12 + 1.6 s after the start; the effect then removes itself.
    RunFor(2.f);
    EXPECT_FALSE(alive);
    EXPECT_EQ(called, 1);
}

TEST_F(FlyEffectsTest, CoinSpinCounterTakesPrecedenceOverTheLobby) {
    PutTarget(FlyTarget::LobbyCoin, {500.f, 900.f, 0.f});
    PutTarget(FlyTarget::CoinSpinCoin, {200.f, 300.f, 0.f});
    // Twelve coins make four sprites, which start a quarter of a second apart.
    FlyEffectUIExtension::FlyCoin(*ui, {0.f, 0.f, 0.f}, 12, {}, 0.5f, nullptr);
    EarnCurrencyUI* effect = OnlyEffect();
    ASSERT_NE(effect, nullptr);
    RunFor(2.f);  // the first of four sprites has landed (at 1.6 s), the last has not (2.35 s)
    ASSERT_TRUE(engine::Ref<EarnCurrencyUI>(effect));
    engine::Object* first = effect->GetObject().Child(0);
    // Makes sure that child 0 is a sprite and not some other part of the effect before its
    // position is read.
    ASSERT_NE(first->GetComponent<engine::Image>(), nullptr);
    EXPECT_FLOAT_EQ(first->GetTransform().Position().x, 200.f);
    EXPECT_FLOAT_EQ(first->GetTransform().Position().y, 300.f);
}

// Callers grant with notification off and leave the counters to the flight: with no counter open the
// flight must still tell the counters and call back.
TEST_F(FlyEffectsTest, FlightWithoutACounterReportsTheBalanceAndCallsBackAtOnce) {
    struct Case {
        const char* name;
        CurrencyType type;
        std::string changed;
    };
    const Case cases[] = {{"coins", CurrencyType::Coin, "changed Coin 100 0"},
                          {"diamonds", CurrencyType::Diamond, "changed Diamond 40 0"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetCoins(100);
        SetDiamonds(40);
        // Drops what the case before reported, as the list is compared whole below.
        events.clear();
        int called = 0;
        const float seconds =
            c.type == CurrencyType::Coin
                ? FlyEffectUIExtension::FlyCoin(*ui, {}, 50, {}, 0.8f, [&] { ++called; })
                : FlyEffectUIExtension::FlyDiamonds(*ui, {}, 50, {}, 0.8f, [&] { ++called; });
        EXPECT_FLOAT_EQ(seconds, 0.f);
        EXPECT_TRUE(RootUIs<EarnCurrencyUI>().empty());
        // The event carries the wallet's balance, 100 or 40, and not the 50 that was asked to fly.
        EXPECT_EQ(events, std::vector<std::string>{c.changed});  // no fly warning: nothing counts up
        // Two frames are allowed, so the callback need not run inside the call itself.
        RunFrames(2, kDt);
        EXPECT_EQ(called, 1);
        RunFor(2.f);
        EXPECT_EQ(called, 1);
    }
}

TEST_F(FlyEffectsTest, DiamondsShowAtMostTwentySpritesEachStandingForAShare) {
    SetDiamonds(200);
    PutTarget(FlyTarget::StoreDiamond, {300.f, 300.f, 0.f});
    PutTarget(FlyTarget::LobbyDiamond, {900.f, 900.f, 0.f});
    int called = 0;
    const float seconds = FlyEffectUIExtension::FlyDiamonds(*ui, {}, 80, {}, 0.8f, [&] { ++called; });
    // The amount counts as at most 50 here: 49 gaps of 0.03 s plus 0.8 s make 2.27 s, where 80
    // would give 79 gaps.
    EXPECT_FLOAT_EQ(seconds, 49 * 0.03f + 0.8f);
    // The warning still uses the full amount: 200 - 80 = 120.
    EXPECT_EQ(events, (std::vector<std::string>{"prepare Diamond 120", "changed Diamond 200 0"}));
    EarnCurrencyUI* effect = OnlyEffect();
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->SpriteCount(), 20);
    // The same 50 shared among 20 sprites gives 2.5 each, while the label below shows all 80.
    EXPECT_FLOAT_EQ(effect->Step(), 2.5f);
    EXPECT_EQ(effect->LabelText(), "+ 80");
    RunFor(seconds + 0.1f);
    EXPECT_EQ(called, 1);
}

TEST_F(FlyEffectsTest, TheEffectTemplateMayTuneTheSpriteLimit) {
    // Replaces one template and passes every other path to the shipped ones, so the rest of the UI
    // loads as usual.
    pool->SetTemplateLoader([](const std::string& path) -> std::shared_ptr<const engine::ObjectTemplate> {
        if (path != "Prefab/UI/Common/EarnCurrency/EarnCurrencyViewController")
            return LoadShippedTemplate(path);
        return engine::ObjectTemplate::Parse(R"({"name": "Tuned", "components": [
            {"type": "RectTransform"}, {"type": "EarnCurrencyUI", "properties": {"max_count": 5}}]})",
                                             path);
    });
    PutTarget(FlyTarget::LobbyDiamond, {300.f, 300.f, 0.f});
    int called = 0;
    FlyEffectUIExtension::FlyDiamonds(*ui, {}, 30, {}, 0.8f, [&] { ++called; });
    EarnCurrencyUI* effect = OnlyEffect();
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->SpriteCount(), 5);
    // 30 diamonds over the tuned limit of 5 sprites: 6 each.
    EXPECT_FLOAT_EQ(effect->Step(), 6.f);
    EXPECT_EQ(effect->LabelText(), "");  // this template has no amount label
    RunFor(3.f);
    EXPECT_EQ(called, 1);
    EXPECT_TRUE(RootUIs<EarnCurrencyUI>().empty());
}

TEST_F(FlyEffectsTest, AFlightOfNoSpritesMakesNoEffectAndCallsBackAtOnce) {
    engine::RectTransform& target = PutTarget(FlyTarget::LobbyDiamond, {300.f, 300.f, 0.f});
    int diamonds_called = 0;
    std::vector<bool> arrivals;
    // This overload is handed its target. A counter is there, so the zero amount alone must be
    // what ends the flight early.
    EXPECT_FLOAT_EQ(
        FlyEffectUIExtension::FlyDiamonds(*ui, {}, &target, 0, {}, 0.8f, [&] { ++diamonds_called; }), 0.f);
    EXPECT_FLOAT_EQ(FlyEffectUIExtension::CreateFlySprite(
                        *ui, nullptr, {60.f, 60.f}, 0, {}, {100.f, 0.f, 0.f}, {}, 0.8f,
                        [&](bool all) { arrivals.push_back(all); }, 1.f),
                    0.f);
    EXPECT_TRUE(RootUIs<EarnCurrencyUI>().empty());
    RunFrames(2, kDt);
    EXPECT_EQ(diamonds_called, 1);
    // With nothing to land, the generic callback still runs once with true, so a caller that waits
    // for the last arrival is not left waiting.
    EXPECT_EQ(arrivals, std::vector<bool>{true});
    RunFor(1.f);
    EXPECT_EQ(diamonds_called, 1);
    EXPECT_EQ(arrivals.size(), 1u);
}

TEST_F(FlyEffectsTest, GenericFlightLandsEverySpriteAndTellsWhenTheLastHasArrived) {
    const engine::Vector3 destination{640.f, 480.f, 0.f};
    std::vector<bool> arrivals;
    std::vector<engine::Vector3> at_last;
    // Captured by reference and filled in after the flight has started, hence the null check in
    // the callback.
    EarnCurrencyUI* effect = nullptr;
    FlyEffectUIExtension::CreateFlySprite(
        *ui, nullptr, {60.f, 60.f}, 3, {10.f, 10.f, 0.f}, destination, {}, 0.5f,
        [&](bool all) {
            arrivals.push_back(all);
            if (!all || !effect) return;
            // Positions are read inside the last arrival's callback, because the effect removes
            // itself afterwards. Children without an image are passed over.
            for (int i = 0; i < effect->GetObject().ChildCount(); ++i) {
                engine::Object* child = effect->GetObject().Child(i);
                if (child->GetComponent<engine::Image>()) at_last.push_back(child->GetTransform().Position());
            }
        },
        1.f);
    effect = OnlyEffect();
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->LabelText(), "+ 3");
    RunFor(3.f);
    EXPECT_EQ(arrivals, (std::vector<bool>{false, false, true}));
    // All three are still there at the last arrival, so sprites that landed earlier stay at the
    // destination until then.
    ASSERT_EQ(at_last.size(), 3u);
    for (const engine::Vector3& p : at_last) {
        EXPECT_FLOAT_EQ(p.x, destination.x);
        EXPECT_FLOAT_EQ(p.y, destination.y);
    }
}

TEST_F(FlyEffectsTest, RewardFlightsChooseTheirCounterAndCallBackOnce) {
    struct Case {
        const char* name;
        int reward_id;
        int count;
        bool lobby;
        int sprites;  // -1: no effect
        bool label;
        float callback_at;
    };
    // The time column follows the sprites: ten boosts take 9 * 0.03 + 0.8 = 1.07 s, three candies
    // 2 * 0.03 + 0.8 = 0.86 s. Energy without its counter shows nothing but still waits the full
    // 0.8 s, unlike coins, which call back at once.
    const Case cases[] = {
        {"energy flies one sprite", 3, 5, true, 1, false, 0.8f},
        {"boosts are limited to ten sprites", 5, 25, true, 10, true, 9 * 0.03f + 0.8f},
        {"one boost has no label", 5, 1, true, 1, false, 0.8f},
        {"candy flies to its own counter", 6, 3, true, 3, true, 2 * 0.03f + 0.8f},
        {"energy without the lobby", 3, 5, false, -1, false, 0.8f},
        {"a type that does not fly", 7, 5, true, -1, false, 0.8f},
        {"coins without a counter call back at once", 2, 40, false, -1, false, 0.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Counters from the case before must be gone before the next flight looks for one, so they
        // are destroyed immediately and then dropped from the map. An entry whose object has
        // already gone is skipped.
        for (auto& [kind, target] : targets)
            if (target) engine.DestroyImmediate(target->GetObject());
        targets.clear();
        if (c.lobby) {
            // No coin counter is put up in any case, which the last one relies on.
            PutTarget(FlyTarget::LobbyEnergy, {100.f, 1800.f, 0.f});
            PutTarget(FlyTarget::LobbyStoreButton, {1000.f, 100.f, 0.f});
            PutTarget(FlyTarget::SmallFood, {900.f, 1800.f, 0.f}, {50.f, 50.f});
        }
        int called = 0;
        FlyEffectUIExtension::FlyReward(*ui, {540.f, 960.f, 0.f}, Reward(c.reward_id), c.count, {}, 0.8f,
                                        [&] { ++called; });
        auto effects = RootUIs<EarnCurrencyUI>();
        if (c.sprites < 0) {
            EXPECT_TRUE(effects.empty());
        } else {
            // Stops the test here, since front() on an empty list is undefined.
            ASSERT_EQ(effects.size(), 1u);
            EXPECT_EQ(effects.front()->SpriteCount(), c.sprites);
            EXPECT_EQ(effects.front()->LabelShown(), c.label);
        }
        // A callback due at 0 has no earlier moment to check, so that case goes straight to the
        // run below.
        if (c.callback_at > 0.1f) {
            RunFor(c.callback_at - 0.05f);
            EXPECT_EQ(called, 0);
        }
        RunFor(0.1f);
        EXPECT_EQ(called, 1);
        RunFor(3.f);  // every effect has landed and gone
        EXPECT_EQ(called, 1);
        EXPECT_TRUE(RootUIs<EarnCurrencyUI>().empty());
    }
}

TEST_F(FlyEffectsTest, ActivationCallsBackWhenTheLastPointLands) {
    int called = 0;
    FlyEffectUIExtension::FlyActivation(*ui, {}, {500.f, 500.f, 0.f}, {}, 30, 0.5f, [&] { ++called; });
    EarnCurrencyUI* effect = OnlyEffect();
    ASSERT_NE(effect, nullptr);
    // 30 points are shown by ten sprites.
    EXPECT_EQ(effect->SpriteCount(), 10);
    // By 1.5 s a wait reckoned as for coins, 9 * 0.03 + 0.5 = 0.77 s, would be over. No call yet
    // shows that this callback hangs on the landing itself.
    RunFor(1.5f);
    EXPECT_EQ(called, 0);  // the last of ten lands 0.9 + 1.6 s after the start
    RunFor(1.5f);
    EXPECT_EQ(called, 1);
}

// Answers every draw at the top of its range, so each draw shows where it came from.
class TopDraws : public GameRandom {
public:
    // The integer bound is exclusive, so its top is one below; the float version returns the bound
    // itself.
    int Range(int, int max_exclusive) override { return max_exclusive - 1; }
    float Range(float, float max) override { return max; }
};

TEST_F(FlyEffectsTest, TheCurveTheBurstAndTheArrivalSoundDrawFromTheGameRandom) {
    // Declared before the installation so that it outlives it: locals are destroyed in reverse
    // order.
    TopDraws top;
    const auto installed = services.Install<GameRandom>(top);

    engine::Object& node = ui->LayerRoot(vexa::UILayer::SceneUIEffect)->CreateChild("Fly");
    auto& fly = node.AddComponent<FlyTargetUI>();
    fly.Init({0.f, 0.f}, {100.f, 0.f}, 1.f, 0.f, nullptr);
    // The flight (100, 0) turned 45 degrees clockwise is (70.71, -70.71); the top factor 0.7 makes
    // x about 49.5.
    EXPECT_NEAR(fly.ControlPosition1().x, 0.7f * 70.7107f, 1e-3f) << "the bend's top: 0.7";

    SetCoins(100);
    PutTarget(FlyTarget::LobbyCoin, {500.f, 900.f, 0.f});
    FlyEffectUIExtension::FlyCoin(*ui, {100.f, 100.f, 0.f}, 12, {}, 0.5f, nullptr);
    EarnCurrencyUI* effect = OnlyEffect();
    ASSERT_NE(effect, nullptr);
    EXPECT_FLOAT_EQ(effect->SpawnDistribution(), 1.f) << "the burst radius' top";
    RunFor(3.f);
    EXPECT_GT(Plays("sfx_ui_coin_3"), 0) << "the last of the three arrival sounds";
    EXPECT_EQ(Plays("sfx_ui_coin_1") + Plays("sfx_ui_coin_2"), 0);
}

TEST_F(FlyEffectsTest, AFlightGivenDrawsOfItsOwnTakesNoneFromTheGameRandom) {
    // Two generators with the same seed give the same numbers as long as both have been drawn from
    // equally often.
    GameRandom game(7), untouched(7);
    const auto installed = services.Install<GameRandom>(game);
    SetDiamonds(100);
    engine::RectTransform& target = PutTarget(FlyTarget::LobbyDiamond, {500.f, 900.f, 0.f});
    FlyEffectUIExtension::FlyDiamonds(*ui, {100.f, 100.f, 0.f}, &target, 12, {}, 0.5f, nullptr,
                                      std::make_shared<TopDraws>());
    EarnCurrencyUI* effect = OnlyEffect();
    ASSERT_NE(effect, nullptr);
    EXPECT_FLOAT_EQ(effect->SpawnDistribution(), 1.f) << "the burst radius from the flight's own draws";
    RunFor(3.f);
    EXPECT_GT(Plays("sfx_ui_gem_3"), 0) << "and the arrival sounds";
    EXPECT_EQ(Plays("sfx_ui_gem_1") + Plays("sfx_ui_gem_2"), 0);
    // A draw taken by the flight would have moved game ahead of its twin. Four values are
    // compared, since a single one could match by chance.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(game.Range(0, 1000), untouched.Range(0, 1000));
}

TEST_F(FlyEffectsTest, FlyingSpriteFollowsItsCurveAfterTheDelayAndCallsBackOnce) {
    engine::Object& node = ui->LayerRoot(vexa::UILayer::SceneUIEffect)->CreateChild("Fly");
    node.GetTransform().SetPosition({0.f, 0.f, 3.f});
    auto& fly = node.AddComponent<FlyTargetUI>();
    int called = 0;
    // From the origin to x = 100 in 1 s, after a 0.5 s wait. The callback destroys the flying
    // node, so the frames at the end also check that no second call comes once it is on its way
    // out.
    fly.Init({0.f, 0.f}, {100.f, 0.f}, 1.f, 0.5f, [&] {
        ++called;
        engine.Destroy(node);
    });
    // Each control point is the flight turned 45 degrees clockwise, scaled by a random 0.3..0.7.
    const engine::Vector2 c1 = fly.ControlPosition1();
    // A clockwise turn of 45 degrees from the x axis leaves y equal to -x.
    EXPECT_NEAR(c1.x, -c1.y, 1e-3f);
    EXPECT_GE(c1.x, 0.3f * 70.71f);
    EXPECT_LE(c1.x, 0.7f * 70.72f);
    const engine::Vector2 c2 = fly.ControlPosition2();
    // Both points use the same random factor: if the first is (30, -30), the second is (70, 30).
    EXPECT_NEAR(c2.x, 100.f - c1.x, 1e-3f);
    EXPECT_NEAR(c2.y, -c1.y, 1e-3f);  // the same turn seen from the target: an S-shaped curve

    constexpr float kStep = 0.125f;  // exact in binary, so the delay runs out on a frame boundary
    RunFrames(4, kStep);
    // Four steps of 0.125 s use up just the delay, so the sprite has not moved.
    EXPECT_EQ(node.GetTransform().Position(), (engine::Vector3{0.f, 0.f, 3.f}));
    RunFrames(4, kStep);
    // Half of the 1 s flight has passed, so the sprite must be at parameter 0.5 of its curve. Its
    // depth of 3 is kept, as the curve is flat.
    const engine::Vector2 mid = fly.CurvePoint(0.5f);
    EXPECT_FLOAT_EQ(node.GetTransform().Position().x, mid.x);
    EXPECT_FLOAT_EQ(node.GetTransform().Position().y, mid.y);
    EXPECT_FLOAT_EQ(node.GetTransform().Position().z, 3.f);
    RunFrames(4, kStep);
    EXPECT_FLOAT_EQ(node.GetTransform().Position().x, 100.f);
    EXPECT_EQ(called, 0);  // landed this frame; the user hears of it the next
    RunFrames(1, kStep);
    EXPECT_EQ(called, 1);
    RunFrames(3, kStep);
    EXPECT_EQ(called, 1);
}

TEST(FlyEffectRotate, TurnsCounterClockwise) {
    const engine::Vector2 v = FlyEffectUI::Rotate({1.f, 0.f}, 90.f);
    // The tolerance covers the cosine of 90 degrees, which floating point does not make exactly
    // zero. Since positive angles turn this way, the clockwise bend of the curve is a turn of -45.
    EXPECT_NEAR(v.x, 0.f, 1e-6f);
    EXPECT_NEAR(v.y, 1.f, 1e-6f);
}

TEST_F(FlyEffectsTest, KeyCollectionScrollsCollectsFliesAndRemovesItself) {
    engine::Object& target = root.CreateChild("KeySlot");
    target.GetTransform().SetPosition({700.f, 1500.f, 0.f});
    std::vector<std::string> order;
    engine::Object& runner = root.CreateChild("Runner");
    auto& owner = runner.AddComponent<vexa::VexaBehaviour>();
    // The task runs up to its first wait inside StartTask, so the key and its playing clip can be
    // checked below before any frame has passed.
    const engine::TaskId task =
        engine.StartTask(owner, FlyEffectUIExtension::FlyKeyCollected(
                                    ui, {100.f, 200.f, 9.f}, &target, [&] { order.push_back("scroll"); },
                                    [&] { order.push_back("collected"); }));
    auto keys = RootUIs<KeyCollectUI>();
    ASSERT_EQ(keys.size(), 1u);
    engine::Ref<KeyCollectUI> key(keys.front());
    // The start position's depth of 9 is not taken over.
    EXPECT_FLOAT_EQ(key->GetTransform().Position().z, 0.f);
    auto* animator = key->GetObject().GetComponent<engine::Animator>();
    ASSERT_NE(animator, nullptr);
    EXPECT_EQ(animator->CurrentState(), "Key_collect");

    // Past the first step of 0.417 s, where the scroll starts, and before the clip's collect
    // moment.
    RunFor(0.5f);
    EXPECT_EQ(order, std::vector<std::string>{"scroll"});
    RunFor(0.5f);  // the clip's collect moment
    EXPECT_EQ(order, (std::vector<std::string>{"scroll", "collected"}));
    // Now at about 1.45 s: the flight began at 0.833 s and ended at 1.4 s, and the key is removed
    // at 1.5 s. This is the short gap in which it rests on the target.
    RunFor(0.45f);
    ASSERT_TRUE(key);
    EXPECT_NEAR(key->GetTransform().Position().x, 700.f, 0.5f);
    EXPECT_NEAR(key->GetTransform().Position().y, 1500.f, 0.5f);
    RunFor(0.3f);
    EXPECT_FALSE(key);
    // The outer task must end with the effect and not stay behind waiting for a destroyed key.
    EXPECT_FALSE(engine.IsTaskRunning(task));
}

}  // namespace
}  // namespace game
