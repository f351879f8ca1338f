/*
 * Builds the pumpkin and lamp decorations from their templates and checks how they look for a pair
 * of level numbers, the current level and the level shown. Make starts the lobby and creates the
 * decoration, a refresh sets its state and may start tweens, and the frames run afterwards carry
 * those tweens to the checked moments. Taps go through the action from Opener, which counts them
 * in one shared counter. The shake timer is driven apart from this, by calling OnTick with chosen
 * times and a seeded random source.
 */
#include "game/lobby/event_map_decoration_ui.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/animator.h"
#include "engine/tweens.h"
#include "engine/ui_image.h"
#include "game/lobby/tests/lobby_windows_fixture.h"
#include "game/model/services/game_random.h"

namespace game::testing {
namespace {

// The decorations from their templates, on the Common layer, with a tap action that counts.
class EventMapDecorationTest : public LobbyWindowsTest {
protected:
    // Starts the lobby itself, since the layers and UI it passes on are read after that. A test
    // calls it once and creates a further decoration directly.
    EventMapDecorationUI* Make(const char* name) {
        StartLobby();
        return vexa::BaseUI::Create<EventMapDecorationUI>(std::string("Map/EventDecoration/") + name,
                                                          layers[3], *ui, nullptr);
    }
    // The action captures the fixture, so taps on different parts, or after a second refresh, add
    // to the same count.
    std::function<void()> Opener() {
        return [this] { ++opened; };
    }
    // Gives -1 when the node or its image is missing. No expected alpha has that value, so a wrong
    // path fails the check instead of passing as a transparent image.
    float Alpha(const EventMapDecorationUI& d, const std::string& path) {
        engine::Object* n = d.GetObject().Find(path);
        auto* image = n ? n->GetComponent<engine::Image>() : nullptr;
        return image ? image->Alpha() : -1.f;
    }
    float Fill(const EventMapDecorationUI& d) {
        return d.GetObject().Find("PumpkinTitle/Green")->GetComponent<engine::Image>()->FillAmount();
    }
    std::string State(const EventMapDecorationUI& d, int k) {
        auto* animator =
            d.GetObject().Find(EventMapDecorationUI::PumpkinPath(k))->GetComponent<engine::Animator>();
        return animator ? animator->CurrentState() : "<no animator>";
    }
    static std::string P(int k) { return EventMapDecorationUI::PumpkinPath(k); }
    static std::string L(int j) { return EventMapDecorationUI::LampPath(j); }

    int opened = 0;
};

TEST_F(EventMapDecorationTest, WithNoLevelLeftEveryPumpkinIsLitAndTheTitleIsFullAtOnce) {
    auto* pumpkins = Make("FestivalPumpkin");
    ASSERT_NE(pumpkins, nullptr);
    // With the current and the shown level equal there is nothing to animate, so the end state is
    // checked without running a frame.
    pumpkins->RefreshPumpkin(41, 41, Opener());
    for (int k = 1; k <= 14; ++k) {
        SCOPED_TRACE(k);
        EXPECT_FLOAT_EQ(Alpha(*pumpkins, P(k) + "/Yellow"), 1.f);
        EXPECT_FLOAT_EQ(Alpha(*pumpkins, P(k) + "/Green"), 1.f);
    }
    // Pumpkin 15 is left out of the loop because it carries the rewards and ends on its green
    // image with the yellow one hidden.
    EXPECT_FALSE(Shown(*pumpkins, P(15) + "/Yellow"));
    EXPECT_TRUE(Shown(*pumpkins, P(15) + "/Green"));
    EXPECT_FLOAT_EQ(Fill(*pumpkins), 1.f);
    EXPECT_TRUE(log.Contains("id:41 show:41"));
    TapAt(*pumpkins, P(7));
    TapAt(*pumpkins, "PumpkinTitle");
    EXPECT_EQ(opened, 2);
}

TEST_F(EventMapDecorationTest, TheRowsRewardPumpkinSwapsAfterASecondAndSoundsAtOneAndAHalf) {
    auto* pumpkins = Make("FestivalPumpkin");
    ASSERT_NE(pumpkins, nullptr);
    // Level 14 has just been passed: pumpkin 14 jumps and starts transparent, 13 is already lit,
    // and 15 waits to swap its empty image for the reward.
    pumpkins->RefreshPumpkin(15, 14, Opener());
    EXPECT_EQ(State(*pumpkins, 14), "Jump");
    EXPECT_FLOAT_EQ(Alpha(*pumpkins, P(14) + "/Yellow"), 0.f);
    EXPECT_FLOAT_EQ(Alpha(*pumpkins, P(13) + "/Yellow"), 1.f);
    EXPECT_TRUE(Shown(*pumpkins, P(15) + "/Empty"));
    EXPECT_FALSE(Shown(*pumpkins, P(15) + "/YellowReward"));
    // The runs add up from the refresh: 54 frames, then 66, then 96. The checks therefore fall
    // just before and after the swap at 1 s, and after the sound at 1.5 s.
    RunFrames(54, 1.f / 60.f);  // 0.9 s
    EXPECT_TRUE(Shown(*pumpkins, P(15) + "/Empty"));
    EXPECT_GT(Alpha(*pumpkins, P(14) + "/Yellow"), 0.f) << "fading in from 0.5 s";
    RunFrames(12, 1.f / 60.f);  // 1.1 s
    EXPECT_FALSE(Shown(*pumpkins, P(15) + "/Empty"));
    EXPECT_TRUE(Shown(*pumpkins, P(15) + "/YellowReward"));
    EXPECT_EQ(Plays("pumpkin_get_reward"), 0);
    RunFrames(30, 1.f / 60.f);  // 1.6 s
    EXPECT_EQ(Plays("pumpkin_get_reward"), 1);
    EXPECT_FLOAT_EQ(Alpha(*pumpkins, P(14) + "/Yellow"), 1.f);
}

TEST_F(EventMapDecorationTest, TheTitleFillsInTwelfthsFromLevel29) {
    struct Case {
        int current, shown;
        float fill;
    };
    auto* pumpkins = Make("FestivalPumpkin");
    ASSERT_NE(pumpkins, nullptr);
    // The fill is (current - 29) / 12: level 30 gives 1/12, level 35 gives 6/12 = 0.5, and level
    // 41 would give a full title. In these cases the shown level is not the one just before the
    // current one, so the fill is set at once and needs no frames.
    for (const Case& c : {Case{29, 41, 0.f}, Case{30, 41, 1.f / 12.f}, Case{35, 20, 0.5f}}) {
        SCOPED_TRACE(c.current);
        pumpkins->RefreshPumpkin(c.current, c.shown, Opener());
        EXPECT_NEAR(Fill(*pumpkins), c.fill, 1e-5f);
    }
}

TEST_F(EventMapDecorationTest, TheLastLevelAnimatesTheTitleAndSwapsTheFinalReward) {
    auto* pumpkins = Make("FestivalPumpkin");
    ASSERT_NE(pumpkins, nullptr);
    pumpkins->RefreshPumpkin(41, 40, Opener());
    EXPECT_LT(Fill(*pumpkins), 1.f) << "animated, not set";
    EXPECT_TRUE(Shown(*pumpkins, P(15) + "/Green"));
    EXPECT_FALSE(Shown(*pumpkins, P(15) + "/GreenReward"));
    // The final reward has swapped by 0.7 s, earlier than the row's reward, which is still empty
    // at 0.9 s. The title's fill is checked later, at 42 + 24 = 66 frames.
    RunFrames(42, 1.f / 60.f);  // 0.7 s
    EXPECT_FALSE(Shown(*pumpkins, P(15) + "/Green"));
    EXPECT_TRUE(Shown(*pumpkins, P(15) + "/GreenReward"));
    RunFrames(24, 1.f / 60.f);  // 1.1 s
    EXPECT_FLOAT_EQ(Fill(*pumpkins), 1.f);
    EXPECT_EQ(Plays("pumpkin_get_reward"), 1);
}

TEST_F(EventMapDecorationTest, TheChristmasLampOfTheShownLevelFadesInAndTheSecondHalfShowsYellow) {
    auto* lamps = Make("ChristmasLamp");
    ASSERT_NE(lamps, nullptr);
    lamps->RefreshLamp(21, 20, Opener());
    EXPECT_TRUE(Shown(*lamps, L(20) + "/Yellow"));
    EXPECT_FALSE(Shown(*lamps, L(20) + "/Empty"));
    // Shown and transparent at once: the yellow image is active from the start and its alpha is
    // what fades in. That is why lamp 20 passes the loop below before a frame has run.
    EXPECT_FLOAT_EQ(Alpha(*lamps, L(20) + "/Yellow"), 0.f);
    for (int j = 1; j <= 20; ++j) {
        SCOPED_TRACE(j);
        EXPECT_TRUE(Shown(*lamps, L(j) + "/Yellow"));
        EXPECT_FALSE(Shown(*lamps, L(j) + "/Green"));
    }
    // The log line pins which branch of the refresh was taken, which the images alone do not tell.
    EXPECT_TRUE(log.Contains("i : 21, case-4"));
    RunFrames(60, 1.f / 60.f);
    EXPECT_FLOAT_EQ(Alpha(*lamps, L(20) + "/Yellow"), 1.f);
    EXPECT_TRUE(engine::Tweens::IsTweening(*lamps->GetObject().Find("Root (20)")))
        << "the lamp pulses from 0.6 s";

    // The same decoration is refreshed back to an earlier level. Lamps below the current level are
    // lit, so 4 is yellow and 5 is empty again.
    lamps->RefreshLamp(5, 41, Opener());
    EXPECT_TRUE(Shown(*lamps, L(4) + "/Yellow"));
    EXPECT_FALSE(Shown(*lamps, L(5) + "/Yellow"));
    EXPECT_TRUE(Shown(*lamps, L(5) + "/Empty"));
    TapAt(*lamps, L(3));
    EXPECT_EQ(opened, 1);
}

TEST_F(EventMapDecorationTest, OnlyTheFestivalMapShakesAPumpkinOnItsRandomTimer) {
    auto* pumpkins = Make("FestivalPumpkin");
    ASSERT_NE(pumpkins, nullptr);
    GameRandom random(7);
    // Three seconds is past the first limit of 2 s, yet on this world the timer does not even
    // start to count.
    pumpkins->OnTick(3.f, EventMapDecorationUI::ChristmasWorldId, random);
    EXPECT_FLOAT_EQ(pumpkins->ShakeTime(), 0.f);
    pumpkins->OnTick(1.5f, EventMapDecorationUI::FestivalWorldId, random);
    EXPECT_EQ(pumpkins->LastShaken(), 0) << "the first limit is 2 s";
    // 1.5 + 0.6 = 2.1 s passes the limit: one of pumpkins 1 to 14 shakes, the timer goes back to 0
    // and a new limit between 2 and 5 s is drawn. Until then LastShaken is 0, which is no
    // pumpkin's number.
    pumpkins->OnTick(0.6f, EventMapDecorationUI::FestivalWorldId, random);
    const int k = pumpkins->LastShaken();
    EXPECT_GE(k, 1);
    EXPECT_LE(k, 14);
    EXPECT_FLOAT_EQ(pumpkins->ShakeTime(), 0.f);
    EXPECT_GE(pumpkins->ShakeTimeLimit(), 2.f);
    EXPECT_LE(pumpkins->ShakeTimeLimit(), 5.f);
    EXPECT_TRUE(engine::Tweens::IsTweening(*pumpkins->GetObject().Find(P(k))));
    // The same seed draws the same pumpkin.
    GameRandom again(7);
    auto* other = vexa::BaseUI::Create<EventMapDecorationUI>("Map/EventDecoration/FestivalPumpkin", layers[3],
                                                             *ui, nullptr);
    // One tick of 2.1 s replaces the several ticks above. For the draws to match, ticks that shake
    // nothing must take no number from the random source.
    other->OnTick(2.1f, EventMapDecorationUI::FestivalWorldId, again);
    EXPECT_EQ(other->LastShaken(), k);
}

}  // namespace
}  // namespace game::testing
