// The target window and the HUD over a level, driven frame by frame and by taps.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>

#include <string>
#include <vector>

#include "engine/ui_text.h"
#include "engine/ui_toggle.h"
#include "game/restaurant/restaurant_controller_ui.h"
#include "game/restaurant/start_game_target_ui.h"
#include "game/restaurant/tests/level_window_fixture.h"

namespace game {
namespace {

using testing::FakeCustomer;
using testing::LevelWindowTest;
using State = RestaurantSceneState;

// ---- the level-start target window ----

TEST_F(LevelWindowTest, TheTargetCardsShowTheLevelsPassTargetFailureTriggerAndTimeLimit) {
    // A target of 300 coins, failure when a guest leaves and a limit of 90 seconds: each of the
    // three settings must turn up on its own card. The level is set up before StartGame(), the
    // order the other tests here keep too.
    SetLevel(1011, LevelPassType::Coin, 300, LevelFailType::Leave, 90);
    StartGame();
    StartGameTargetUI* target = StartWithWindows(1011);
    ASSERT_NE(target, nullptr);
    const std::string cards = "Root/TargetGroup/TargetLayout/";
    EXPECT_TRUE(Shown(*target, cards + "Target1"));
    EXPECT_EQ(Text(*target, cards + "Target1/QuantityText"), "300");
    // The sprite is asserted before its name is read, so a card without a picture fails instead of
    // crashing.
    auto* coin = target->GetObject().Find(cards + "Target1/Coin")->GetComponent<engine::Image>();
    ASSERT_TRUE(coin->GetSprite());
    EXPECT_EQ(coin->GetSprite()->Name, "reward_icon_coin1");
    // Leave selects the Angry marker among those on the second card, and the Throw marker must be
    // off at the same time.
    EXPECT_TRUE(Shown(*target, cards + "Target2/Angry"));
    EXPECT_FALSE(Shown(*target, cards + "Target2/Throw"));
    // Labels come out as localisation keys in these tests, so the expected text is the key, with
    // the limit of 90 filled in after it on the third card.
    EXPECT_EQ(Text(*target, cards + "Target2/DescText"), "UI_no_customer_unhappy");
    EXPECT_TRUE(Shown(*target, cards + "Target3/Time"));
    EXPECT_FALSE(Shown(*target, cards + "Target3/Pepole"));
    EXPECT_EQ(Text(*target, cards + "Target3/DescText"), "UI_time_limit 90s");
}

// No failure trigger and a limit of 0 are the two empty settings; each has to hide its whole card
// rather than show it blank.
TEST_F(LevelWindowTest, ALevelWithoutLimitOrTriggerShowsOnlyItsPassCardAndNoTimeFlight) {
    SetLevel(1011, LevelPassType::Dish, 8, LevelFailType::None, 0);
    StartGame();
    StartGameTargetUI* target = StartWithWindows(1011);
    const std::string cards = "Root/TargetGroup/TargetLayout/";
    EXPECT_TRUE(Shown(*target, cards + "Target1"));
    EXPECT_FALSE(Shown(*target, cards + "Target2"));
    EXPECT_FALSE(Shown(*target, cards + "Target3"));
    // Closing the window is what sends the icons to the HUD, so the flights can be compared only
    // after this.
    TapTargetAway();
    // The pass icon flies to the goal; the level-type node is shown as it is, without a flight.
    EXPECT_EQ(flight_kitchen.flights, (std::vector<std::string>{"target levelstart_icon_goal_dish"}));
    auto* hud = Window<RestaurantControllerUI>();
    ASSERT_NE(hud, nullptr);
    // The fake flight hides its target and shows it again on landing. As flights land at once
    // here, the goal being active means its landing callback ran; the level-type node had no
    // flight and must simply not have been hidden.
    EXPECT_TRUE(hud->LevelTypeTargetRT()->GetObject().ActiveSelf());
    EXPECT_TRUE(hud->GoalRT()->GetObject().ActiveSelf());
}

// Covers both sides of the moment the window starts to accept a tap: the same tap is made before
// and after, and only the second may close it and let play begin.
TEST_F(LevelWindowTest, ATapWhileTheTargetsAppearDoesNothingAndOneAfterClosesTheWindowATenthLater) {
    StartGame();
    StartGameTargetUI* target = StartWithWindows(1011);
    // The precondition of the first half: if the clip had ended already, the next tap would be a
    // valid one and the test would prove nothing.
    ASSERT_FALSE(target->CloseEnabled());
    TapAt(*target, "");
    RunFrames(30, kFrame);
    EXPECT_TRUE(IsOpen<StartGameTargetUI>()) << "a tap before the appear clip ended is ignored";
    EXPECT_TRUE(scene->InPause());
    ASSERT_TRUE(RunUntil([&] { return target->CloseEnabled(); }, 600, kFrame));
    TapAt(*target, "");
    // The tap starts a countdown, and one frame of it has passed by the time TapAt() returns,
    // hence the delay less one frame.
    EXPECT_NEAR(target->CloseTime(), StartGameTargetUI::TapCloseDelay - kFrame, 1e-4);
    RunFrames(5, kFrame);
    EXPECT_TRUE(Window<StartGameTargetUI>()) << "still up before the tenth of a second has passed";
    // Ten more frames are well past the tenth of a second, so the check does not depend on the
    // exact frame of closing. The pause must end with the window.
    RunFrames(10, kFrame);
    EXPECT_FALSE(Window<StartGameTargetUI>());
    EXPECT_FALSE(scene->InPause());
}

// Nobody taps here, so the window has to close by its own timer. Frames are counted from the
// moment closing is allowed, not from the opening, which leaves the clip's own length out of the
// figure.
TEST_F(LevelWindowTest, UntappedTheTargetWindowClosesOneAppearLengthAfterItsClipAllowedIt) {
    StartGame();
    StartGameTargetUI* target = StartWithWindows(1011);
    int frames = 0;
    ASSERT_TRUE(RunUntil([&] { return target->CloseEnabled(); }, 600, kFrame));
    // The limit of 600 keeps a window that stays open from hanging the test; the count then breaks
    // the upper bound below.
    while (Window<StartGameTargetUI>() && frames < 600) {
        RunFrames(1, kFrame);
        ++frames;
    }
    // The shipped appear clip lasts one second; the window goes a frame or two after that.
    EXPECT_GE(frames, 59);
    // With frames of about a sixtieth of a second, one second is 60 frames; the range from 59 to
    // 64 leaves room for rounding and for the frames it takes to remove the window.
    EXPECT_LE(frames, 64);
    EXPECT_FALSE(scene->InPause());
}

TEST_F(LevelWindowTest, TheStartBoostsFlyToTheirBuffsOverABackdropASecondAfterTheTargets) {
    // All three cards are in use here, so three target flights come first and the boost flights
    // must follow as the fourth and fifth.
    SetLevel(1011, LevelPassType::Coin, 100, LevelFailType::Drop, 60);
    StartGame();
    Give(BoostType::DoubleProfit, 1);
    Give(BoostType::AddComboTime, 1);
    RestaurantSceneParam param = Param(1011);
    // The boosts are listed in the opposite order to the flights expected below, which shows that
    // the flights do not follow the order of this list.
    param.ActivedBoostList = {BoostType::AddComboTime, BoostType::DoubleProfit};
    StartLevel(param);
    TapTargetAway();
    EXPECT_EQ(flight_kitchen.flights,
              (std::vector<std::string>{"target levelstart_icon_goal_time_2", "target reward_icon_coin1",
                                        "target levelstart_icon_limit_throw"}));
    // Seventy frames take play just past the second that separates the boosts' flights from the
    // targets' flights.
    RunFrames(70, kFrame);
    EXPECT_EQ(flight_kitchen.flights.size(), 5u);
    EXPECT_EQ(flight_kitchen.flights[3], "target reward_icon_doublecoin");
    EXPECT_EQ(flight_kitchen.flights[4], "target reward_icon_addcombotime");
    // Both boosts share one backdrop, so exactly one is counted among the root windows, found by
    // its type.
    std::vector<vexa::BaseUI*> roots = ui->AllRootUI();
    ASSERT_EQ(std::count_if(roots.begin(), roots.end(),
                            [](vexa::BaseUI* r) { return dynamic_cast<EmptyBackgroundUI*>(r) != nullptr; }),
              1);
    EXPECT_EQ(LogCount("fly double coin"), 1);
    EXPECT_EQ(LogCount("fly add combo time"), 1);
    RunFrames(90, kFrame);
    // The list is fetched again because the earlier one is a copy, whose pointers may belong to
    // windows that have closed since.
    roots = ui->AllRootUI();
    EXPECT_EQ(std::count_if(roots.begin(), roots.end(),
                            [](vexa::BaseUI* r) { return dynamic_cast<EmptyBackgroundUI*>(r) != nullptr; }),
              0)
        << "the backdrop fades out and goes a second later";
    auto* hud = Window<RestaurantControllerUI>();
    // A buff is lit for a boost the level was started with; one that was not in the list stays
    // dark.
    EXPECT_TRUE(hud->FindBuffUI(BoostType::DoubleProfit)->InShow());
    EXPECT_FALSE(hud->FindBuffUI(BoostType::SupperCook)->InShow());
}

// ---- the HUD ----

TEST_F(LevelWindowTest, TheClockCountsDownFrameByFrameAndWarnsBelowFourSeconds) {
    // A target of 1000 coins with nobody served, and no failure trigger, leaves the clock as the
    // one thing that can end this level.
    SetLevel(1011, LevelPassType::Coin, 1000, LevelFailType::None, 90);
    StartGame();
    StartWithWindows(1011);
    auto* hud = Window<RestaurantControllerUI>();
    ASSERT_NE(hud, nullptr);
    RestaurantControllerUI::InGameTopUI& top = *hud->InGameTop();
    EXPECT_EQ(Text(top, "Image/NumberText"), "90");
    EXPECT_TRUE(Shown(top, "Image/LevelType/Time"));
    EXPECT_FALSE(Shown(top, "Image/LevelType/Customer"));
    TapTargetAway();
    // Two rounds more than the limit of 90, so the loop reaches the end of the level; it leaves by
    // the state check as soon as play is over.
    for (int second = 1; second <= 92; ++second) {
        Frames(4);
        // The time left can drop below zero, but the label is expected to stop at 0.
        const int left = std::max(scene->GetLeftTimeSeconds(), 0);
        if (Data().State() != State::Playing) break;
        SCOPED_TRACE(second);
        ASSERT_EQ(Text(top, "Image/NumberText"), std::to_string(left));
        // The warning must be shown exactly below four: hidden with 4 on the clock, shown with 3.
        // Checking it in each round also catches a warning that flickers.
        ASSERT_EQ(Shown(top, "TimeUp"), left < 4);
    }
    EXPECT_EQ(Text(top, "TimeUp/barText"), "UI_cookingtask_time_up");
    // The warning stays up for several rounds, but its sound is played once.
    EXPECT_EQ(Plays("sfx_time_is_up"), 1);
}

// The counterpart of the clock test for a level without a time limit: the same label counts
// guests, and the warning has its own threshold and text.
TEST_F(LevelWindowTest, AGuestLevelCountsTheGuestsLeftAndWarnsAtTheLastOne) {
    SetLevel(1012, LevelPassType::Dish, 1000, LevelFailType::None, 0);
    StartGame();
    StartWithWindows(1012);
    auto* hud = Window<RestaurantControllerUI>();
    RestaurantControllerUI::InGameTopUI& top = *hud->InGameTop();
    EXPECT_TRUE(Shown(top, "Image/LevelType/Customer"));
    EXPECT_FALSE(Shown(top, "Image/LevelType/Time"));
    TapTargetAway();
    Frames(1);
    EXPECT_EQ(Text(top, "Image/NumberText"), std::to_string(guests()->GetLeftCustomerCount()));
    // Each round brings one guest in and sends it away unserved, and the count has to fall for the
    // loop to end. The warning is off with two guests left and on with one.
    while (guests()->GetLeftCustomerCount() > 1) {
        guests()->Leave(guests()->Arrive({104}), {}, false);
        Frames(1);
        ASSERT_EQ(Text(top, "Image/NumberText"), std::to_string(guests()->GetLeftCustomerCount()));
        ASSERT_EQ(Shown(top, "TimeUp"), guests()->GetLeftCustomerCount() < 2);
    }
    EXPECT_TRUE(Shown(top, "TimeUp"));
    EXPECT_EQ(Text(top, "TimeUp/barText"), "UI_cookingtask_closed");
}

// The count is written again only when it changed or the label shows something else; through seeded
// counts that stay or move and labels written over from outside, every frame must show the count.
TEST_F(LevelWindowTest, TheGuestCountShowsTheCountLeftEveryFrameThroughSeededChangesAndWritesOver) {
    SetLevel(1012, LevelPassType::Dish, 1000, LevelFailType::None, 0);
    StartGame();
    StartWithWindows(1012);
    RestaurantControllerUI::InGameTopUI& top = *Window<RestaurantControllerUI>()->InGameTop();
    engine::Object* node = top.GetObject().Find("Image/NumberText");
    ASSERT_NE(node, nullptr);
    // The label is fetched directly so that the test can write over it without the HUD being told.
    auto* label = node->GetComponent<engine::RichTextLabel>();
    ASSERT_NE(label, nullptr);
    TapTargetAway();
    // Fixed seeds make a failing run repeatable, and the seed and frame in the trace tell where to
    // look.
    for (unsigned seed : {1u, 7u, 42u}) {
        std::mt19937 random(seed);
        int written_over = 0;
        for (int frame = 0; frame < 300; ++frame) {
            // The queue changes in about one frame of four and may draw the number it already had.
            // It is not set to 0, as the loop asserts below that the level is still being played.
            if (std::uniform_int_distribution<int>(0, 3)(random) == 0)
                guests()->queue = std::uniform_int_distribution<int>(1, 12)(random);
            // About a third of the frames spoil the label: one case writes a number from 0 to 12,
            // which may happen to be the right one, and the other clears it. In the remaining
            // frames the label is left alone.
            switch (std::uniform_int_distribution<int>(0, 5)(random)) {
                case 0:
                    label->SetText(std::to_string(std::uniform_int_distribution<int>(0, 12)(random)));
                    ++written_over;
                    break;
                case 1:
                    label->SetText("");
                    ++written_over;
                    break;
                default:
                    break;
            }
            // One frame is all the HUD gets to put the label right.
            Frames(1);
            ASSERT_EQ(Data().State(), State::Playing);
            SCOPED_TRACE(platform::Format("seed {0}, frame {1}", seed, frame));
            ASSERT_EQ(Text(top, "Image/NumberText"), std::to_string(guests()->GetLeftCustomerCount()));
        }
        // Two cases of six over 300 frames give about 100 spoiled labels; the bound of 50 makes
        // sure the run really tested them.
        EXPECT_GT(written_over, 50);
    }
}

TEST_F(LevelWindowTest, TheComboBarShowsTheSliderOfTheComboLength) {
    StartGame();
    StartWithWindows(1011);
    TapTargetAway();
    RestaurantControllerUI::InGameTopUI& top = *Window<RestaurantControllerUI>()->InGameTop();
    struct Case {
        int count;
        int slider;
    };
    // The steps are uneven, and the slider number does not simply rise with the combo: 0 to 2 use
    // slider 1, 3 uses 2, 4 and 5 use 3, 6 and 7 use 5, and from 8 on it is 4. The pairs sit on
    // both sides of each change.
    for (const Case& c : {Case{0, 1}, Case{1, 1}, Case{2, 1}, Case{3, 2}, Case{4, 3}, Case{5, 3}, Case{6, 5},
                          Case{7, 5}, Case{8, 4}, Case{12, 4}}) {
        SCOPED_TRACE(c.count);
        scene->OnCombo.Emit(nullptr, c.count);
        const std::vector<RestaurantControllerUI::ComboUI*> bars = top.ComboUIList();
        for (int i = 0; i < 5; ++i) {
            // The list counts from 0 and the sliders from 1, so for a combo of 6 the bar at index
            // 4 is the one shown and the other four are hidden.
            EXPECT_EQ(bars[static_cast<size_t>(i)]->InShow(), i + 1 == c.slider) << "slider " << i + 1;
            // The hidden bars take the count as well, so a bar is already right when it comes into
            // view.
            EXPECT_EQ(bars[static_cast<size_t>(i)]->ComboCountText->GetText(), std::to_string(c.count));
        }
    }
    scene->OnComboProgress.Emit(0.25f);
    for (auto* bar : top.ComboUIList()) EXPECT_FLOAT_EQ(bar->ProgressSlider()->Value(), 0.25f);
}

// The bars take the combo's time left on every frame; a bar somebody listens to must still tell them,
// and whether anybody listens is asked of each emit, not remembered from an earlier one.
// A level's HUD once its target window is tapped away, with its five combo bars.
class ComboBarsTest : public LevelWindowTest {
protected:
    // The base SetUp() comes first because it connects the game's UI, which the level's windows
    // need.
    void SetUp() override {
        LevelWindowTest::SetUp();
        StartGame();
        StartWithWindows(1011);
        TapTargetAway();
        bars = Window<RestaurantControllerUI>()->InGameTop()->ComboUIList();
        // A fatal failure in SetUp() keeps the test body from running, so the tests may index bars
        // 0 to 4 without checking.
        ASSERT_EQ(bars.size(), 5u);
    }
    // Plain pointers to bars the HUD owns. A test that ends bars has to hold them through
    // engine::Ref instead.
    std::vector<RestaurantControllerUI::ComboUI*> bars;
};

// A model runs beside the real bars: `shown` is the value they should hold and `expected_heard` is
// what the listener should have been told. Both are compared after each emit.
TEST_F(ComboBarsTest, TheComboBarsTakeEveryProgressAndTellTheirListenersOfEachChange) {
    // Only the third bar gets a listener; the other four are checked by value alone, so bars with
    // and without a listener take the same emits.
    engine::Slider& heard_bar = *bars[2]->ProgressSlider();
    for (unsigned seed : {1u, 7u, 42u}) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        std::vector<float> heard;
        std::vector<float> expected_heard;
        // Zero stands for nobody connected.
        engine::Signal<float>::Id listener = 0;
        // The bars keep their value from one seed to the next, so the model starts from what is
        // shown and not from 0.
        float shown = heard_bar.Value();
        int listened_steps = 0, quiet_steps = 0;
        for (int step = 0; step < 400; ++step) {
            // Now and then the listener comes or goes, between two emits.
            if (std::uniform_int_distribution<int>(0, 9)(random) == 0) {
                if (listener) {
                    heard_bar.OnValueChanged().Disconnect(listener);
                    listener = 0;
                } else {
                    // The listener holds a reference to `heard`, which lives only as long as this
                    // seed's round; it is therefore disconnected at the end of the round if it is
                    // still there.
                    listener = heard_bar.OnValueChanged().Connect([&heard](float v) { heard.push_back(v); });
                }
            }
            float progress = 0.f;
            switch (std::uniform_int_distribution<int>(0, 5)(random)) {
                case 0:
                    progress = shown;  // the same value again: nobody is told
                    break;
                case 1:
                    // Values below 0 and, in the next case, from 1 upwards must be clamped to the
                    // ends. Two of the same kind in a row clamp to the same value, so the second
                    // is not a change.
                    progress = std::uniform_real_distribution<float>(-1.f, 0.f)(random);
                    break;
                case 2:
                    progress = std::uniform_real_distribution<float>(1.f, 2.f)(random);
                    break;
                default:
                    progress = std::uniform_real_distribution<float>(0.f, 1.f)(random);
                    break;
            }
            const float clamped = std::clamp(progress, 0.f, 1.f);
            // Worked out before the emit, while `shown` is still the old value. With 0 shown, a
            // progress of -0.4 clamps to 0 and tells nobody; 1.7 then clamps to 1 and the listener
            // hears 1, not 1.7.
            if (listener && clamped != shown) expected_heard.push_back(clamped);
            (listener ? listened_steps : quiet_steps)++;
            scene->OnComboProgress.Emit(progress);
            shown = clamped;
            SCOPED_TRACE(step);
            for (auto* bar : bars) ASSERT_EQ(bar->ProgressSlider()->Value(), clamped);
            // The whole history is compared, so a call that is missing, repeated or out of order
            // fails at the step where it happens.
            ASSERT_EQ(heard, expected_heard);
        }
        if (listener) heard_bar.OnValueChanged().Disconnect(listener);
        // These bounds make sure the seed produced enough steps with a listener, without one, and
        // with real changes to mean something.
        EXPECT_GT(listened_steps, 50);
        EXPECT_GT(quiet_steps, 50);
        EXPECT_GT(expected_heard.size(), 30u);
    }
}

// A bar whose behaviour has ended is skipped and its slider keeps what it showed; a bar whose slider
// has ended is skipped; every other bar takes each progress. Lives that end elsewhere change nothing.
TEST_F(ComboBarsTest, TheComboBarsWriteExactlyTheBarsStillStandingWhileBarsAndOtherLivesEnd) {
    // The bars and their sliders end separately, so each is followed by its own Ref, which gives
    // null once its target is gone. The plain pointers in `bars` must not be followed after that.
    std::vector<engine::Ref<RestaurantControllerUI::ComboUI>> uis;
    std::vector<engine::Ref<engine::Slider>> sliders;
    for (auto* bar : bars) {
        uis.emplace_back(bar);
        sliders.emplace_back(bar->ProgressSlider());
    }
    std::vector<float> frozen(bars.size(), 0.f);  // what a bar without its behaviour still shows
    std::mt19937 random(19);
    // Two bars lose their behaviour and one its slider, at seeded steps; the last two always stand.
    int bars_ended = 0, sliders_ended = 0, other_ends = 0, written = 0;
    for (int step = 0; step < 600; ++step) {
        // Of forty values, 0 ends a behaviour, 1 ends a slider and 2 to 12 end an unrelated
        // object. A 0 or 1 whose conditions do not hold falls through to the last branch, so it
        // ends an unrelated object too.
        const int change = std::uniform_int_distribution<int>(0, 39)(random);
        // Only the first three bars are drawn, which leaves the last two standing for the step at
        // 500.
        const size_t bar = std::uniform_int_distribution<size_t>(0, 2)(random);
        bool froze = false;
        // The bar must still have its slider as well, because the slider's value is read after the
        // frame and compared from then on.
        if (change == 0 && bars_ended < 2 && uis[bar].Get() && sliders[bar].Get()) {
            // Ends only the behaviour; its slider lives on and must keep its value.
            engine::Destroy(*uis[bar].Get());
            ++bars_ended;
            froze = true;
        } else if (change == 1 && sliders_ended < 1 && sliders[bar].Get()) {
            engine::Destroy(*sliders[bar].Get());
            ++sliders_ended;
        } else if (change <= 12) {
            engine::Destroy(engine.CreateObject("passer-by"));
            ++other_ends;
        }
        // Ended parts are freed at the frame's end.
        RunFrames(1, kFrame);
        // Read after the frame, when the behaviour is gone, so this is the last value the slider
        // was given.
        if (froze) frozen[bar] = sliders[bar]->Value();
        // The listener sits on the fourth bar and ends the fifth, which comes later in the list,
        // so the emit below meets a bar that was there when its walk began and has gone before its
        // turn.
        if (step == 500) {
            // Outside a frame a listener may end a bar at once, in the middle of the bars' walk.
            engine::Slider& heard = *sliders[3].Get();
            // The listener needs its own id to disconnect, but the id is known only once Connect()
            // has returned. The shared pointer lets the copy inside the listener see the value
            // written afterwards.
            auto id = std::make_shared<engine::Signal<float>::Id>();
            *id = heard.OnValueChanged().Connect([this, &heard, id, last = uis[4].Get()](float) {
                // Disconnected before anything else, so it runs once; a second run would use
                // `last` after its object is gone.
                heard.OnValueChanged().Disconnect(*id);
                // Ends the whole object at once, so the bar's behaviour and its slider go
                // together, as the checks after the loop confirm.
                engine.DestroyImmediate(last->GetObject());
            });
        }
        const float progress = std::uniform_real_distribution<float>(-0.5f, 1.5f)(random);
        scene->OnComboProgress.Emit(progress);
        SCOPED_TRACE(step);
        for (size_t i = 0; i < bars.size(); ++i) {
            engine::Slider* slider = sliders[i].Get();
            // A bar whose slider has ended has nothing to compare; what counts is that the emit
            // got past it.
            if (!slider) continue;
            if (uis[i].Get()) {
                ASSERT_EQ(slider->Value(), std::clamp(progress, 0.f, 1.f)) << "bar " << i;
                ++written;
            } else {
                ASSERT_EQ(slider->Value(), frozen[i]) << "bar " << i << " has no behaviour";
            }
        }
    }
    // These checks prove that the planned endings took place. Of the writes, the last two bars
    // give about 1,100 (600 and 500), so more than 1,200 also needs the first three to have taken
    // part.
    EXPECT_FALSE(uis[4].Get());
    EXPECT_FALSE(sliders[4].Get());
    EXPECT_EQ(bars_ended, 2);
    EXPECT_EQ(sliders_ended, 1);
    EXPECT_GT(other_ends, 100);
    EXPECT_GT(written, 1200);
}

TEST_F(LevelWindowTest, ServedCoinsMoveTheGoalBarWhenTheirFlightLands) {
    SetLevel(1011, LevelPassType::Coin, 200, LevelFailType::None, 60);
    StartGame();
    StartWithWindows(1011);
    TapTargetAway();
    RestaurantControllerUI::InGameTopUI& top = *Window<RestaurantControllerUI>()->InGameTop();
    EXPECT_EQ(Text(top, "Image/Slider/NumberText"), "0/200");
    // Holds the landings back, so the moment between serving and arriving can be looked at.
    flight_kitchen.hold = true;
    FakeCustomer& guest = guests()->Arrive({104});
    guests()->Serve(guest, {104});
    // The level's own count rises as soon as the guest is served, while the label below must still
    // read 0; the two agree again only after the landing.
    const int reached = Data().CurrentPassValue();
    ASSERT_GT(reached, 0);
    EXPECT_EQ(Text(top, "Image/Slider/NumberText"), "0/200") << "nothing moves before the coins land";
    flight_kitchen.hold = false;
    // The held landings are moved out before they are run, so the list being walked cannot change
    // under the loop. `hold` is cleared first, so a flight started by a landing lands at once.
    for (auto& land : std::exchange(flight_kitchen.held, {})) land();
    RunFrames(40, kFrame);
    EXPECT_EQ(Text(top, "Image/Slider/NumberText"), platform::Format("{0}/200", reached));
    // The slider holds the share of the target: 50 coins of 200 would be 0.25. The frames before
    // this give the bar time to move there.
    EXPECT_NEAR(top.Slider()->Slider()->Value(), reached / 200.f, 1e-5);
    EXPECT_TRUE(Shown(top, "Image/Slider/CoinStar"));
}

TEST_F(LevelWindowTest, ADishLevelFliesEachServedDishAndCountsItOnTheGoalBar) {
    SetLevel(1012, LevelPassType::Dish, 5, LevelFailType::None, 0);
    StartGame();
    StartWithWindows(1012);
    TapTargetAway();
    RestaurantControllerUI::InGameTopUI& top = *Window<RestaurantControllerUI>()->InGameTop();
    // Drops the flights of the target icons, so that only what the guests cause is compared.
    flight_kitchen.flights.clear();
    FakeCustomer& first = guests()->Arrive({104});
    guests()->Serve(first, {104});
    // Gives the first dish time to be counted before the second guest is served.
    RunFrames(40, kFrame);
    FakeCustomer& second = guests()->Arrive({105});
    guests()->Serve(second, {105});
    RunFrames(40, kFrame);
    EXPECT_EQ(flight_kitchen.flights, (std::vector<std::string>{"dish", "dish"}));
    EXPECT_EQ(Text(top, "Image/Slider/NumberText"), "2/5");
    // Both sounds are expected once for each dish, which makes two of each.
    EXPECT_EQ(Plays("sfx_get_dish"), 2);
    EXPECT_EQ(Plays("sfx_collect_2"), 2);
}

TEST_F(LevelWindowTest, TheInPlayBoostButtonsUseTheirBoostAndShowTheWalletsCounts) {
    StartGame();
    zarn->SetMaxLevel(1031);  // both in-play boosts unlocked
    // Three of one boost and a single one of the other, so one tap leaves some of the first and
    // uses up the second.
    Give(BoostType::SmallFood, 3);
    Give(BoostType::BigFood, 1);
    StartWithWindows(1011);
    TapTargetAway();
    auto* hud = Window<RestaurantControllerUI>();
    // The HUD the playfield's flights find: where they land and start, and the window they fly over.
    RestaurantHud& installed = services.Get<RestaurantHud>();
    EXPECT_EQ(installed.Window(), hud);
    ASSERT_NE(installed.GoalRT(), nullptr);
    EXPECT_EQ(&installed.GoalRT()->GetObject(), hud->GetObject().Find("TopGameUI/Image/Slider/target"));
    ASSERT_NE(installed.SmallFoodRT(), nullptr);
    EXPECT_EQ(&installed.SmallFoodRT()->GetObject(), hud->GetObject().Find("CakeButton"));
    EXPECT_EQ(Text(*hud, "CakeButton/Text"), "3");
    EXPECT_EQ(Text(*hud, "CakeButton2/Text"), "1");
    guests()->Arrive({104});
    TapAt(*hud, "CakeButton");
    EXPECT_EQ(Wallet().GetBoostCount(BoostType::SmallFood), 2);
    EXPECT_EQ(Text(*hud, "CakeButton/Text"), "2");
    TapAt(*hud, "CakeButton2");
    EXPECT_EQ(Wallet().GetBoostCount(BoostType::BigFood), 0);
    EXPECT_EQ(Text(*hud, "CakeButton2/Text"), "0");
    // With none left the button changes nothing.
    TapAt(*hud, "CakeButton2");
    // The use count stays at 1 after the second tap, which found none left.
    EXPECT_EQ(Data().BigFoodUseCount, 1);
    // One tap on CakeButton and two on CakeButton2. The tap with none left is still reported to
    // the tutorial, so its event appears twice although only one boost was used.
    const std::vector<std::string> expected = {"43 0", "44 0", "44 0"};
    std::vector<std::string> taps;
    for (const std::string& e : tutorial.events)
        if (e.rfind("43 ", 0) == 0 || e.rfind("44 ", 0) == 0) taps.push_back(e);
    EXPECT_EQ(taps, expected);
}

TEST_F(LevelWindowTest, OnATabletShapedScreenThePadButtonsAreLiveAndALockedSmallFoodStaysHidden) {
    // A 3 to 4 screen, set before the level starts so that the HUD is laid out for it from the
    // beginning.
    engine.GetScreen().width = 1536;
    engine.GetScreen().height = 2048;
    StartGame();
    StartWithWindows(1011);  // the small food unlocks after this level
    auto* hud = Window<RestaurantControllerUI>();
    // The boost is locked, so neither form of its button may show, while the pause button shows
    // its tablet form only.
    EXPECT_FALSE(Shown(*hud, "CakeButton"));
    EXPECT_FALSE(Shown(*hud, "CakeButton_Pad"));
    EXPECT_TRUE(Shown(*hud, "PauseButton_Pad"));
    EXPECT_FALSE(Shown(*hud, "PauseButton"));
    // The live form of the locked button is the tablet one, kept hidden.
    ASSERT_NE(hud->SmallFoodRT(), nullptr);
    EXPECT_EQ(&hud->SmallFoodRT()->GetObject(), hud->GetObject().Find("CakeButton_Pad"));
    // A turn of the device lays the buttons out again for the new shape, keeping what is hidden.
    engine.GetScreen().width = 2048;
    // Two changes in a row, each with two frames to take effect: first the tablet on its side,
    // then a tall phone shape. The checks apply to the last one, where the pause button has
    // changed form and the locked button is still hidden in both.
    engine.GetScreen().height = 1536;
    RunFrames(2, kFrame);
    engine.GetScreen().width = 1080;
    engine.GetScreen().height = 1920;
    RunFrames(2, kFrame);
    EXPECT_TRUE(Shown(*hud, "PauseButton"));
    EXPECT_FALSE(Shown(*hud, "PauseButton_Pad"));
    EXPECT_FALSE(Shown(*hud, "CakeButton"));
    EXPECT_FALSE(Shown(*hud, "CakeButton_Pad"));
}

TEST_F(LevelWindowTest, TheHudKeepsItsContentInsideTheSafeArea) {
    // The area starts at 60 and is 1780 high, so it ends at 1840. On a screen 1920 high that
    // leaves 80 at the top, which the rect carries as an upper offset of -80.
    engine.GetScreen().safe_area = {0.f, 60.f, 1080.f, 1780.f};
    StartGame();
    StartWithWindows(1011);
    auto* rect = Window<RestaurantControllerUI>()->GetObject().GetComponent<engine::RectTransform>();
    EXPECT_EQ(rect->OffsetMin().y, 60.f);
    EXPECT_EQ(rect->OffsetMax().y, -80.f);
}

}  // namespace
}  // namespace game
