// The world-map tutorial's one step at a time: what it refuses, how touches inside and outside end
// a step, the time-out, the saved steps, the hide listeners and the speech bubble.
#include <gtest/gtest.h>

#include "framework/localize/localize_text_label.h"
#include "game/guide/guide_arrow_ui.h"
#include "game/guide/guide_mask_ui.h"
#include "game/guide/guide_npc_say_ui.h"
#include "game/guide/guide_touch_anywhere_ui.h"
#include "game/guide/tests/world_guide_fixture.h"

namespace game::testing {
namespace {

using S = WorldGuideStepType;

TEST(WorldGuideStepType, NamesEveryStepForAnalytics) {
    EXPECT_EQ(ToString(S::E_HourlyBonus), "E_HourlyBonus");
    EXPECT_EQ(ToString(S::E_UpgradeCookerOrFoodAfterFailed), "E_UpgradeCookerOrFoodAfterFailed");
    EXPECT_EQ(ToString(S::E_SecondaryTargetLevel), "E_SecondaryTargetLevel");
    // The number is pinned as well as the name, because finished steps are kept in storage as
    // plain integers: a renumbered step would no longer match what a player has already saved.
    EXPECT_EQ(static_cast<int>(S::E_PlayRestaurantFrament), 10152);
    // A value without an enumerator comes out as its decimal digits, so an unknown step still
    // gives a readable text instead of an empty one.
    EXPECT_EQ(ToString(static_cast<S>(12345)), "12345");
}

// Plays one step through its whole life: shown, touched inside, saved, hidden, then asked for
// again.
TEST_F(WorldGuideTest, AnInsideTouchSavesRunsTheCallbacksInOrderAndHides) {
    auto& button = Element("Button");
    ASSERT_TRUE(world->TryShowGuide(Step(S::E_HourlyBonus, &button)));
    EXPECT_TRUE(world->Running());
    EXPECT_EQ(world->CurrentStep(), S::E_HourlyBonus);
    EXPECT_TRUE(world->Overlays().Mask->InShow());
    EXPECT_TRUE(world->Overlays().Arrow->InShow());
    EXPECT_FALSE(world->Overlays().TouchAnywhere->InShow());
    EXPECT_EQ(LogCount("TryShowGuide Start guide step : E_HourlyBonus"), 1);

    // The button spans -50 to 50 around the middle on both axes, so 10, -10 is inside it without
    // being its exact centre.
    TouchCanvas(10.f, -10.f);
    // The order is part of the contract: the plain inside callback, the one with the position,
    // then the post callback. The outside and time-out callbacks stay silent.
    EXPECT_EQ(trail, (std::vector<std::string>{"inside", "inside at", "post"}));
    EXPECT_FALSE(world->Running());
    EXPECT_EQ(world->CurrentStep(), static_cast<S>(0));
    EXPECT_FALSE(world->Overlays().Mask->InShow());
    EXPECT_FALSE(world->Overlays().Arrow->InShow());
    // 3 is the integer value of E_HourlyBonus, the form in which the saved list holds it.
    EXPECT_EQ(Saved(), (std::vector<int>{3}));
    EXPECT_TRUE(world->IsFinished(S::E_HourlyBonus));
    EXPECT_EQ(WorldEvents(), (std::vector<std::string>{"WORLDGUIDE_EVENT_GUIDE_BEGAN E_HourlyBonus 0",
                                                       "WORLDGUIDE_EVENT_GUIDE_END E_HourlyBonus 0"}));

    // Finished: refused, unless finished steps are asked for again.
    EXPECT_FALSE(world->TryShowGuide(Step(S::E_HourlyBonus, &button)));
    // ignoreFinished passes over the finished check, but the second inside touch must not add a
    // second 3 to the saved list.
    EXPECT_TRUE(world->TryShowGuide(Step(S::E_HourlyBonus, &button), /*ignoreFinished=*/true));
    TouchCanvas(0.f, 0.f);
    EXPECT_EQ(Saved(), (std::vector<int>{3})) << "saved once";
}

// A refusal has to leave no trace: no running step, no mask and no analytics event.
TEST_F(WorldGuideTest, RequestsThatCannotBeShownAreRefusedAndChangeNothing) {
    auto& button = Element("Button");
    struct Case {
        const char* name;
        WorldGuideData data;
    };
    WorldGuideData no_target = Step(S::E_PlayLevel, nullptr);
    // Both inside callbacks have to be empty for the refusal; with just one of them set the step
    // is shown, as checked further down.
    WorldGuideData no_inside = Step(S::E_PlayLevel, &button);
    no_inside.callbackInside = nullptr;
    no_inside.callbackInsideWithPos = nullptr;
    for (Case& c : std::vector<Case>{{"no target", no_target}, {"no inside callback", no_inside}}) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(world->TryShowGuide(c.data));
        EXPECT_FALSE(world->Running());
        EXPECT_FALSE(world->Overlays().Mask->InShow());
    }
    WorldGuideData only_with_pos = Step(S::E_PlayLevel, &button);
    only_with_pos.callbackInside = nullptr;
    EXPECT_TRUE(world->TryShowGuide(only_with_pos)) << "either inside callback will do";
    // This request is valid in itself and is turned down because E_PlayLevel is still up; the
    // running step is neither replaced nor queued behind.
    EXPECT_FALSE(world->TryShowGuide(Step(S::E_HourlyBonus, &button))) << "one step at a time";
    EXPECT_EQ(world->CurrentStep(), S::E_PlayLevel);
    // The one event is the beginning of E_PlayLevel; the three refused requests sent nothing.
    EXPECT_TRUE(WorldEvents().size() == 1u);
}

TEST_F(WorldGuideTest, OutsideTouchesByTheKindOfStep) {
    struct Case {
        const char* name;
        bool force, outside_as_inside, is_save;
        std::vector<std::string> trail;
        bool running;
        std::vector<int> saved;
    };
    // outsideAsInside outranks forceGuide: the third row is forced and still closes on the first
    // touch. Even then the outside callback runs, not the inside ones; what it shares with an
    // inside touch is the saving, and that still depends on isSave. The second row has isSave set
    // and saves nothing, since a plain outside touch does not finish a step.
    const std::vector<Case> cases{
        {"forced: stays up, runs the outside callback each time", true, false, true,
         {"outside", "outside"}, true, {}},
        {"not forced: hides without saving", false, false, true, {"outside", "post"}, false, {}},
        {"outside as inside: saves and hides", true, true, true, {"outside", "post"}, false, {10051}},
        {"outside as inside, not saved", false, true, false, {"outside", "post"}, false, {}},
    };
    // The rounds share one manager, and the forced row leaves its step up, so each round first
    // empties the saved steps and hides the guide. The trail and the events are cleared after that
    // hide, so that nothing from the round before is counted.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Cook().GuiderStepArray().Clear();
        world->HideGuide();
        trail.clear();
        analytics.ClearEvents();
        auto& button = Element("Button");
        WorldGuideData data = Step(S::E_PlayLevel, &button);
        data.forceGuide = c.force;
        data.outsideAsInside = c.outside_as_inside;
        data.isSave = c.is_save;
        ASSERT_TRUE(world->TryShowGuide(std::move(data)));
        // 400, 400 is well outside the button's 50 units to each side. A step that stays up gets a
        // second touch, to show that the outside callback runs again.
        TouchCanvas(400.f, 400.f);
        if (c.running) TouchCanvas(-400.f, 300.f);
        EXPECT_EQ(trail, c.trail);
        EXPECT_EQ(world->Running(), c.running);
        EXPECT_EQ(Saved(), c.saved);
        EXPECT_EQ(WorldEvents().size(), 1u) << "an outside touch sends no end event";
    }
}

// A time-out is an ending of its own: it runs the timeout callback without the post callback, and
// it saves the step if isSave is set.
TEST_F(WorldGuideTest, AnUnansweredStepTimesOutOnce) {
    auto& button = Element("Button");
    struct Case {
        const char* name;
        bool is_save;
        std::vector<int> saved;
    };
    for (const Case& c : {Case{"saved", true, {1}}, Case{"not saved", false, {}}}) {
        SCOPED_TRACE(c.name);
        Cook().GuiderStepArray().Clear();
        trail.clear();
        WorldGuideData data = Step(S::E_SuperBoost, &button);
        data.isSave = c.is_save;
        data.maxWaitTime = 1.f;
        ASSERT_TRUE(world->TryShowGuide(std::move(data)));
        // A frame is 0.05 s, so 19 of them stay just under the 1 s limit and the next two bring
        // the total to 1.05 s.
        Frames(19);  // 0.95 s
        EXPECT_TRUE(world->Running());
        Frames(2);
        EXPECT_FALSE(world->Running());
        EXPECT_FALSE(world->Overlays().Mask->InShow());
        // Two more seconds, twice the limit, in which a timer left running would write a second
        // "timeout".
        Frames(40);
        EXPECT_EQ(trail, (std::vector<std::string>{"timeout"}));
        EXPECT_EQ(Saved(), c.saved);
    }
    // The last round ran with isSave off, so the step is not finished and is accepted without
    // ignoreFinished.
    EXPECT_TRUE(world->TryShowGuide(Step(S::E_SuperBoost, &button))) << "a step timed out unsaved comes again";
}

// A hide starts a 2 s wait, and its end tells the listeners only if no step is up by then. This
// keeps a listener from running between two steps of one flow.
TEST_F(WorldGuideTest, HideListenersRunTwoSecondsAfterAHideWhenNoStepIsUp) {
    auto& button = Element("Button");
    int heard = 0;
    world->OnGuideHideOnce([&] { ++heard; });
    EXPECT_EQ(heard, 1) << "no step is up: at once";

    ASSERT_TRUE(world->TryShowGuide(Step(S::E_PlayLevel, &button)));
    world->OnGuideHideOnce([&] { ++heard; });
    TouchCanvas(0.f, 0.f);
    Frames(20);  // 1 s after the hide: a flow's next step comes up in between
    ASSERT_TRUE(world->TryShowGuide(Step(S::E_HourlyBonus, &button)));
    // 1.5 s more makes 2.5 s since the first hide, so its wait has ended with E_HourlyBonus up and
    // the listener stays registered.
    Frames(30);
    EXPECT_EQ(heard, 1) << "a step is up when the first hide's wait ends";
    TouchCanvas(0.f, 0.f);
    // 1.5 s after the second hide is still too early; the 20 frames that follow bring it to 2.5 s.
    Frames(30);
    EXPECT_EQ(heard, 1);
    Frames(20);
    EXPECT_EQ(heard, 2) << "told after the later hide, once";
    Frames(60);
    EXPECT_EQ(heard, 2);
}

TEST_F(WorldGuideTest, TheBubbleSaysTheTutorialRowAtItsPlace) {
    auto& button = Element("Button");
    WorldGuideData data = Step(S::E_HourlyBonus, &button);
    data.tutorialId = 210;
    data.npcScale = 0.8f;
    ASSERT_TRUE(world->TryShowGuide(std::move(data)));
    // The pointer is kept over the hide and the next step below, so the test relies on the bubble
    // being hidden and shown again, not built anew.
    GuideNpcSayUI* npc = world->Overlays().NpcSay.Get();
    ASSERT_NE(npc, nullptr);
    EXPECT_TRUE(npc->InShow());
    EXPECT_NE(npc->Text()->Term.find("UI_tutorial_tips_210"), std::string::npos) << npc->Text()->Term;
    const engine::Vector3 at = npc->GetObject().GetTransform().LocalPosition();
    EXPECT_EQ(at.x, 0.f);
    EXPECT_EQ(at.y, 300.f);
    EXPECT_FLOAT_EQ(npc->GetObject().GetTransform().LocalScale().x, 0.8f);
    world->HideGuide();
    EXPECT_FALSE(npc->InShow());

    WorldGuideData none = Step(S::E_HourlyBonus, &button);
    // An id without a row costs the step its bubble and nothing else: the step itself is still
    // shown.
    none.tutorialId = 777;  // no row
    ASSERT_TRUE(world->TryShowGuide(std::move(none)));
    EXPECT_FALSE(npc->InShow());
}

// The data is filled in by hand because Step() would set a target and inside callbacks, and the
// point here is that a step without either is accepted once it can be finished by a touch
// anywhere.
TEST_F(WorldGuideTest, ATouchAnywhereStepTakesEveryTouchAsInside) {
    WorldGuideData data;
    data.step = S::E_UpgradeCookerOrFoodAfterFailed;
    data.canTouchAnywhere2FinishCurrentSubStep = true;
    data.isSave = false;
    data.showArrow = false;
    data.postCallback = [this] { trail.push_back("post"); };
    ASSERT_TRUE(world->TryShowGuide(std::move(data))) << "the catcher's target and a logging callback stand in";
    EXPECT_TRUE(world->Overlays().TouchAnywhere->InShow());
    EXPECT_FALSE(world->Overlays().Arrow->InShow());
    // The screen reaches 540 units sideways and 960 up and down from its middle, so this point is
    // close to a corner.
    TouchCanvas(450.f, -800.f);
    EXPECT_EQ(trail, (std::vector<std::string>{"post"}));
    EXPECT_EQ(LogCount("TryShowGuide GuideTouchAnywhere: E_UpgradeCookerOrFoodAfterFailed"), 1);
    EXPECT_FALSE(world->Overlays().TouchAnywhere->InShow());
    EXPECT_TRUE(Saved().empty());
}

// The lobby reaches the manager through the WorldGuides service, so its answers there must follow
// the steps started on the manager directly.
TEST_F(WorldGuideTest, TheManagerAnswersTheLobbysWaitsThroughItsService) {
    auto& button = Element("Button");
    WorldGuides& guides = world->Services().Get<WorldGuides>();
    EXPECT_FALSE(guides.IsRunning());
    ASSERT_TRUE(world->TryShowGuide(Step(S::E_PlayLevel, &button)));
    EXPECT_TRUE(guides.IsRunning());
    int heard = 0;
    guides.OnGuideHideOnce([&] { ++heard; });
    world->HideGuide();
    // 30 frames are 1.5 s, short of the 2 s wait after a hide; with 31 more it is past.
    Frames(30);
    EXPECT_EQ(heard, 0) << "told a while after the hide";
    Frames(31);
    EXPECT_EQ(heard, 1);
    EXPECT_TRUE(Saved().empty()) << "a hide saves nothing";
}

}  // namespace
}  // namespace game::testing
