/*
 * Drives Animator components through headless engines and checks what they fire, when their states
 * end and what time they show. AnimationEvents routes a clip's events by function name to
 * registered component types, and the Receiver here records the calls, so the order of `calls` is
 * the order of firing. Further tests give the same state lists to LoadStates and to an object
 * template, and expect the same states or the same refusal from both. The last test runs a plain
 * model beside the animator through seeded steps and compares the two after each step.
 */
#include "engine/animator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/object_template.h"
#include "engine/particle_effect.h"
#include "engine/random.h"
#include "engine/testing/frame_loop.h"
#include "engine/testing/frame_times.h"

namespace {

using engine::Animator;
using engine::Object;

// Receives the operations the test clips call.
class Receiver : public engine::Component {
public:
    void OnKeyCollected() { calls.push_back("key"); }
    void OnOpenEnd() { calls.push_back("open-end"); }
    // Makes an animated component from inside the clock's walk, so a test can see in which frame
    // it is first advanced.
    void OnSpawn() {
        auto& effect = GetObject().CreateChild("Burst").AddComponent<engine::ParticleEffect>();
        effect.SetDuration(1.f);
        effect.Play();
    }
    // Plays another state from inside the end event of the one that is just ending.
    void OnChain() {
        calls.push_back("chain");
        if (auto* animator = GetObject().GetComponent<Animator>()) animator->Play("Idle");
    }
    static void VisitFields(engine::FieldVisitor<Receiver> auto&) {}
    std::vector<std::string> calls;
};

// Open has its event half way to its end. Spin loops and yet names an end function, which must not
// be called. Appear has no length and so no clip, which leaves four clips for five states. Chain
// starts Idle through its end event.
constexpr const char* kStates = R"([
  {"name": "Open", "clip": "WindowOpen", "length": 0.5, "end": "OnOpenEnd",
   "events": [{"time": 0.25, "name": "Key_collect", "function": "OnKeyCollected"}]},
  {"name": "Spin", "length": 0.3, "loop": true, "end": "OnOpenEnd",
   "events": [{"time": 0.0, "function": "OnKeyCollected"}]},
  {"name": "Appear", "end": "OnOpenEnd"},
  {"name": "Chain", "length": 0.2, "end": "OnChain"},
  {"name": "Idle", "length": 1.0, "loop": true}
])";

class AnimatorTest : public engine::testing::FrameLoopTest {
protected:
    AnimatorTest() : FrameLoopTest("Window") {}
    // Runs once, before the suite's first engine exists: registrations are kept by name apart from
    // an engine, so the fresh engine of each test finds them.
    static void SetUpTestSuite() {
        engine::RegisterAnimationComponents();
        engine::AnimationEvents::Register<Receiver>("OnKeyCollected", &Receiver::OnKeyCollected);
        engine::AnimationEvents::Register<Receiver>("OnOpenEnd", &Receiver::OnOpenEnd);
        engine::AnimationEvents::Register<Receiver>("OnChain", &Receiver::OnChain);
        engine::AnimationEvents::Register<Receiver>("OnSpawn", &Receiver::OnSpawn);
    }
    // The states are loaded here and not in the constructor because ASSERT_TRUE returns from the
    // function it stands in, which a constructor does not allow. A failure here also keeps the
    // test body from running.
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(animator.LoadStates(kStates, &error)) << error;
    }
    // The base class has already built the engine and its root when these initialisers run. They
    // run in the order of declaration, so `node` must stay ahead of the two components added
    // through it.
    Object& node = root;
    Receiver& receiver = node.AddComponent<Receiver>();
    Animator& animator = node.AddComponent<Animator>();
};

TEST_F(AnimatorTest, ClipEventsAndTheEndEventFireAtTheirTimesFrameByFrame) {
    EXPECT_FLOAT_EQ(animator.StateLength("Open"), 0.5f);
    ASSERT_TRUE(animator.Play("Open"));
    int ended = 0;
    animator.StateEnded().Connect([&](const std::string& state, int layer) {
        EXPECT_EQ(state, "Open");
        EXPECT_EQ(layer, 0);
        ++ended;
    });
    RunFrames(2);
    EXPECT_TRUE(receiver.calls.empty()) << "0.2 s is before the event at 0.25 s";
    RunFrames(1);
    EXPECT_EQ(receiver.calls, (std::vector<std::string>{"key"}));
    EXPECT_TRUE(animator.IsPlaying());
    RunFrames(2);
    EXPECT_EQ(receiver.calls, (std::vector<std::string>{"key", "open-end"}));
    EXPECT_FALSE(animator.IsPlaying());
    // The ended state stays the current one and is held at its full length; ending does not clear
    // it.
    EXPECT_EQ(animator.CurrentState(), "Open");
    EXPECT_FLOAT_EQ(animator.NormalizedTime(), 1.f);
    RunFrames(5);
    EXPECT_EQ(receiver.calls.size(), 2u) << "a finished state fires nothing more";
    EXPECT_EQ(ended, 1);
    ASSERT_EQ(animator.FiredEvents().size(), 2u);
    EXPECT_EQ(animator.FiredEvents()[0].function, "OnKeyCollected");
}

TEST_F(AnimatorTest, LoopingClipFiresItsEventsEveryCycleAndNeverEnds) {
    animator.Play("Spin");
    // A frame of no time sets the event at 0 apart from the wraps: the time stays 0, so the next
    // frame's calls come from new cycles alone.
    RunFrames(1, 0.f);
    EXPECT_EQ(receiver.calls.size(), 1u) << "an event at 0 fires with the first advance";
    RunFrames(1, 1.0f);  // crosses three more cycle starts: 0.3, 0.6, 0.9
    // One call comes from the first frame and three from the wraps. "open-end" is missing although
    // Spin names it, because a loop wraps and does not end. Three cycles of 0.3 s out of 1.0 s
    // leave the 0.1 s checked below.
    EXPECT_EQ(receiver.calls, (std::vector<std::string>(4, "key")));
    EXPECT_TRUE(animator.IsPlaying());
    EXPECT_NEAR(animator.StateTime(), 0.1f, 1e-4f);
}

TEST_F(AnimatorTest, StateWithoutClipDataEndsAfterTheDefaultLength) {
    // Set after the states were loaded and still effective: the length of a state without a clip
    // is looked up when needed, not fixed at loading. At 0.4 s the end falls in the fourth frame.
    animator.SetDefaultLength(0.4f);
    EXPECT_FLOAT_EQ(animator.StateLength("Appear"), 0.4f);
    EXPECT_TRUE(animator.Clips().size() == 4u) << "Appear has no clip";
    animator.Play("Appear");
    RunFrames(3);
    EXPECT_TRUE(receiver.calls.empty());
    RunFrames(1);
    EXPECT_EQ(receiver.calls, (std::vector<std::string>{"open-end"}));
}

TEST_F(AnimatorTest, PlayContinuesTheSameStateUnlessAStartIsGivenAndRejectsUnknownStates) {
    animator.Play("Idle");
    RunFrames(3);
    animator.Play("Idle");
    EXPECT_NEAR(animator.StateTime(), 0.3f, 1e-4f) << "already playing: continues";
    animator.Play("Idle", 0, 0.f);
    EXPECT_FLOAT_EQ(animator.StateTime(), 0.f);
    // The start is a fraction of the state's length, not a time; Idle lasts 1.0 s, so the two are
    // the same number here.
    animator.Play("Idle", 0, 0.5f);
    EXPECT_FLOAT_EQ(animator.StateTime(), 0.5f);

    animator.Play("Open", 1);
    EXPECT_EQ(animator.CurrentState(1), "Open");
    EXPECT_EQ(animator.CurrentState(0), "Idle") << "layers are independent";

    // A refused Play answers false, reports to the log and leaves the current state as it was.
    EXPECT_FALSE(animator.Play("Missing"));
    EXPECT_TRUE(log.Contains("no state \"Missing\""));
    EXPECT_EQ(animator.CurrentState(), "Idle");
}

TEST_F(AnimatorTest, EndEventMayPlayTheNextStateAndAnUnregisteredOperationIsOnlyReported) {
    animator.Play("Chain");
    // Chain lasts 0.2 s and ends in the second frame. Its end event plays Idle while the animator
    // is still dealing with the end, and Idle must not be marked as ended along with it.
    RunFrames(2);
    EXPECT_EQ(receiver.calls, (std::vector<std::string>{"chain"}));
    EXPECT_EQ(animator.CurrentState(), "Idle");
    EXPECT_TRUE(animator.IsPlaying());

    // This form of operation receives the event as well as the component, so it can read the
    // event's parameters.
    engine::AnimationEvents::Register<Receiver>(
        "OnLabel",
        std::function<void(Receiver&, const engine::AnimationEvent&)>(
            [](Receiver& r, const engine::AnimationEvent& e) { r.calls.push_back(e.string_parameter); }));
    animator.AddState(
        {"Label", engine::AnimationClipData{"Label", 0.1f, false, {{0.05f, "", "OnLabel", "gold"}}}, ""});
    // One frame of 0.1 s passes the event at 0.05 s and the end. The state names no end function,
    // so the record gains a single entry.
    animator.Play("Label");
    RunFrames(1);
    EXPECT_EQ(receiver.calls, (std::vector<std::string>{"chain", "gold"}))
        << "the parameter reaches the operation";

    engine::AnimationEvent event;
    event.function = "OnNothing";
    // Send answers 0 when no component takes the function, and the log names both the function and
    // the object.
    EXPECT_EQ(engine::AnimationEvents::Send(node, event), 0);
    EXPECT_TRUE(log.Contains("\"OnNothing\" on \"Window\" has no receiver"));
}

TEST_F(AnimatorTest, DisabledAnimatorStandsStill) {
    animator.Play("Open");
    animator.SetEnabled(false);
    // Ten frames make 1 s, twice the length of Open, so both its event and its end would have
    // fired had the animator been running.
    RunFrames(10);
    EXPECT_FLOAT_EQ(animator.StateTime(), 0.f);
    EXPECT_TRUE(receiver.calls.empty());
}

TEST_F(AnimatorTest, ComponentMadeByAnEventIsAdvancedFromTheNextFrameAndLeavesTheClockWhenDestroyed) {
    animator.AddState({"Spawn", engine::AnimationClipData{"Spawn", 0.1f, false, {}}, "OnSpawn"});
    // A baseline: the test looks at the difference, whatever else has joined the clock already.
    const int before = engine.GetAnimationClock().Count();
    animator.Play("Spawn");
    // The state lasts exactly one frame, so OnSpawn runs inside this frame's walk of the clock and
    // the effect joins while that walk is under way.
    RunFrames(1);
    auto* effect = node.Find("Burst")->GetComponent<engine::ParticleEffect>();
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(engine.GetAnimationClock().Count(), before + 1);
    EXPECT_FLOAT_EQ(effect->Time(), 0.f) << "not advanced in the frame that made it";
    RunFrames(1);
    EXPECT_NEAR(effect->Time(), 0.1f, 1e-5f);
    engine::Destroy(*node.Find("Burst"));
    // Destroy marks the object, and the frame that follows takes it out; the count is therefore
    // read after one more frame.
    RunFrames(1);
    EXPECT_EQ(engine.GetAnimationClock().Count(), before);
}

TEST(AnimatorStatesTest, MalformedStatesAreRejectedWhole) {
    // Events need a length to lie within, so a list with events and no length is refused, as is an
    // event at 2 s in a clip of 1 s. The last list opens with a good state, which must be dropped
    // with the bad one after it.
    const char* cases[] = {
        R"({"name": "A"})",
        R"([{"length": 1}])",
        R"([{"name": "A", "length": -1}])",
        R"([{"name": "A", "length": 1, "events": [{"time": 2, "function": "F"}]}])",
        R"([{"name": "A", "length": 1, "events": [{"time": 0.5}]}])",
        R"([{"name": "A", "events": [{"time": 0, "function": "F"}]}])",
        R"([{"name": "A", "length": 1}, {"name": "B", "length": "x"}])",
    };
    engine::Engine engine;
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        // A new animator for each text, so that a state left by one case cannot show up in the
        // next.
        Animator& animator = engine.CreateObject("A").AddComponent<Animator>();
        std::string error;
        EXPECT_FALSE(animator.LoadStates(text, &error));
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(animator.FindState("A"), nullptr) << "nothing of a rejected list is kept";
    }
}

TEST(AnimatorTemplateTest, TemplateGivesStatesAndTheStartStateAndCopiesKeepThem) {
    engine::RegisterAnimationComponents();
    // The template names its components by type, so the type must be registered before the
    // template is built.
    engine::ComponentFactory::Register<Receiver>("TestReceiver");
    engine::AnimationEvents::Register<Receiver>("OnOpenEnd", &Receiver::OnOpenEnd);
    engine::Engine engine;
    std::string error;
    auto source = engine::ObjectTemplate::Parse(
        R"({"name": "Panel", "components": [{"type": "TestReceiver"}, {"type": "Animator", "properties": {
             "default_length": 0.2, "state": "Appear", "states": [{"name": "Appear", "end": "OnOpenEnd"},
             {"name": "Open", "length": 1.5}]}}]})",
        "Prefab/Panel", &error);
    ASSERT_TRUE(source) << error;
    Object& made = engine::Instantiate(*source, nullptr);
    auto* animator = made.GetComponent<Animator>();
    ASSERT_NE(animator, nullptr);
    EXPECT_EQ(animator->CurrentState(), "Appear");
    EXPECT_FLOAT_EQ(animator->StateLength("Open"), 1.5f);
    // Copied before a frame has run, while Appear is the source's current state. The copy brings
    // along the states and the default length of 0.2 s, but starts with no state playing.
    Object& copy = engine::Instantiate(made, nullptr);
    auto* copied = copy.GetComponent<Animator>();
    ASSERT_NE(copied, nullptr);
    EXPECT_FLOAT_EQ(copied->StateLength("Appear"), 0.2f);
    EXPECT_EQ(copied->CurrentState(), "") << "a copy does not carry the play position";
    // 0.25 s is past the end of Appear, which has no clip and so lasts the template's default of
    // 0.2 s.
    engine.RunFrame(0.25f);
    EXPECT_EQ(made.GetComponent<Receiver>()->calls, (std::vector<std::string>{"open-end"}));
}

// A template's states are read from its parsed value: the same states, clips and events as the same
// list read from its text, and the same refusal of a list that breaks the form.
TEST(AnimatorTemplateTest, StatesFromATemplateReadAsTheirText) {
    engine::RegisterAnimationComponents();
    struct Case {
        std::string list;
        bool valid;
    };
    // The first list holds what two ways of reading could treat differently: events out of time
    // order, whole numbers where fractions go, states without a clip and a length beyond 32 bits.
    // The second has events without a length, and the third is not a list.
    const std::vector<Case> cases{
        {R"([{"name": "Open", "clip": "WindowOpen", "length": 0.75, "loop": true, "end": "OnOpenEnd",
            "events": [{"time": 0.5, "function": "Late", "int": -3, "float": 2},
                       {"time": 0.125, "name": "Key", "function": "Early", "string": "s", "float": -0.0}]},
           {"name": "Idle"}, {"name": "Big", "length": 12345678901, "events": []}])",
         true},
        {R"([{"name": "Open", "events": [{"time": 0, "function": "F"}]}])", false},
        {R"({"name": "Open"})", false},
    };
    for (const auto& [list, valid] : cases) {
        SCOPED_TRACE(list);
        engine::Engine engine;
        Object& holder = engine.CreateObject("Holder");
        auto& direct = holder.AddComponent<Animator>();
        std::string direct_error;
        // The text's reading is what the template's is compared with; `valid` pins the outcome
        // itself, so both going wrong in the same way would still show.
        const bool direct_ok = direct.LoadStates(list, &direct_error);

        engine::MemoryLogSink sink;
        // A refused list does not make Parse fail: the reason comes out in the log instead, so the
        // lines are gathered while the template is parsed and built.
        engine::SetLogSink(&sink);
        std::string error;
        auto source = engine::ObjectTemplate::Parse(
            R"({"name": "Panel", "components": [{"type": "Animator", "properties": {"states": )" + list +
                "}}]}",
            "Prefab/Panel", &error);
        ASSERT_TRUE(source) << error;
        Object& made = engine::Instantiate(*source, nullptr);
        engine::SetLogSink(nullptr);
        const Animator& read = *made.GetComponent<Animator>();

        ASSERT_EQ(direct_ok, valid) << direct_error;
        if (!valid) {
            EXPECT_TRUE(sink.Contains(direct_error)) << "the same reason";
        }
        EXPECT_EQ(read.FindState("Open") != nullptr, valid)
            << "a list that breaks the form is kept whole or not";
        const std::vector<engine::AnimationClipData> clips = direct.Clips(), read_clips = read.Clips();
        // Asserted and not just expected, because the loop below indexes both lists with the same
        // number.
        ASSERT_EQ(read_clips.size(), clips.size());
        for (std::size_t c = 0; c < clips.size(); ++c) {
            EXPECT_EQ(read_clips[c].name, clips[c].name);
            EXPECT_EQ(read_clips[c].length, clips[c].length);
            EXPECT_EQ(read_clips[c].loop, clips[c].loop);
            ASSERT_EQ(read_clips[c].events.size(), clips[c].events.size());
            for (std::size_t e = 0; e < clips[c].events.size(); ++e) {
                const engine::AnimationEvent &x = read_clips[c].events[e], &y = clips[c].events[e];
                EXPECT_EQ(x.time, y.time);
                EXPECT_EQ(x.function, y.function);
                EXPECT_EQ(x.name, y.name);
                EXPECT_EQ(x.string_parameter, y.string_parameter);
                EXPECT_EQ(x.float_parameter, y.float_parameter);
                EXPECT_EQ(x.int_parameter, y.int_parameter);
            }
        }
        for (const char* state : {"Open", "Idle", "Big"}) {
            // Held against the text's reading and not against `valid`, so one loop serves lists
            // that lack some of these names.
            EXPECT_EQ(read.FindState(state) != nullptr, direct.FindState(state) != nullptr) << state;
            if (read.FindState(state)) {
                EXPECT_EQ(read.FindState(state)->end_function, direct.FindState(state)->end_function);
            }
            // For a name that neither side holds, this compares what StateLength answers for an
            // unknown state.
            EXPECT_EQ(read.StateLength(state), direct.StateLength(state)) << state;
        }
    }
}

// Optional members of another kind than they convert from refuse the whole list with a reason, from
// a text and from a template alike, and the template's copy is still built; booleans and fractions
// read as numbers where numbers go, as the document converts them.
TEST(AnimatorStatesTest, OptionalMembersOfAnotherKindRefuseTheList) {
    engine::RegisterAnimationComponents();
    struct Case {
        const char* name;
        std::string list;
        const char* reason;  // null: read
        // This and the members below it are looked at just for lists that are read; refused cases
        // leave them at their defaults.
        const char* clip = "";
        bool loop = false;
        float float_parameter = 0.f;
        int int_parameter = 0;
        const char* event_name = "";
    };
    // A clip without a name of its own takes its state's, hence "A" for the booleans case. A
    // fraction is cut towards zero, so -2.75 becomes -2. Numbers take booleans, true reading as 1,
    // but not the other way round: a "loop" of 1 is refused.
    const Case cases[] = {
        {"text loop", R"([{"name": "A", "length": 1, "loop": "yes"}])",
         R"(state "A": "loop" is not true or false)"},
        {"null loop", R"([{"name": "A", "length": 1, "loop": null}])", R"("loop" is not true or false)"},
        {"number clip", R"([{"name": "A", "length": 1, "clip": 5}])", R"(state "A": "clip" is not text)"},
        {"number event name",
         R"([{"name": "A", "length": 1, "events": [{"time": 0, "function": "F", "name": 1}]}])",
         R"(state "A": an event's "name" is not text)"},
        {"null event string",
         R"([{"name": "A", "length": 1, "events": [{"time": 0, "function": "F", "string": null}]}])",
         R"(an event's "string" is not text)"},
        {"text float",
         R"([{"name": "A", "length": 1, "events": [{"time": 0, "function": "F", "float": "x"}]}])",
         R"(an event's "float" is not a number)"},
        {"list int", R"([{"name": "A", "length": 1, "events": [{"time": 0, "function": "F", "int": [1]}]}])",
         R"(an event's "int" is not a number)"},
        {"a later state's fault", R"([{"name": "A", "length": 1}, {"name": "B", "length": 1, "loop": 1}])",
         R"(state "B": "loop" is not true or false)"},
        {"booleans as numbers",
         R"([{"name": "A", "length": 1, "loop": true,
              "events": [{"time": 0.5, "function": "F", "float": true, "int": true, "name": "N"}]}])",
         nullptr, "A", true, 1.f, 1, "N"},
        {"a fraction as a whole number",
         R"([{"name": "A", "clip": "C", "length": 1, "events": [{"time": 0, "function": "F", "int": -2.75,
              "float": 3}]}])",
         nullptr, "C", false, 3.f, -2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Engine engine;
        auto& from_text = engine.CreateObject("Holder").AddComponent<Animator>();
        std::string error;
        // A null reason stands for a list that must be read, so the expected answer follows from
        // it.
        EXPECT_EQ(from_text.LoadStates(c.list, &error), c.reason == nullptr) << error;

        engine::MemoryLogSink sink;
        engine::SetLogSink(&sink);
        std::string parse_error;
        auto source = engine::ObjectTemplate::Parse(
            R"({"name": "Panel", "components": [{"type": "Animator", "properties": {"states": )" + c.list +
                "}}]}",
            "Prefab/Panel", &parse_error);
        ASSERT_TRUE(source) << parse_error;
        Object& made = engine::Instantiate(*source, nullptr);
        engine::SetLogSink(nullptr);
        const Animator& from_template = *made.GetComponent<Animator>();

        // The cast gives both entries one type, without which the braced list could not be
        // deduced: `from_text` is not const and `from_template` is.
        for (const Animator* animator : {static_cast<const Animator*>(&from_text), &from_template}) {
            if (c.reason) {
                // Looked for as a part of the message, since some reasons in the table leave out
                // the state they belong to.
                EXPECT_NE(error.find(c.reason), std::string::npos) << error;
                EXPECT_EQ(animator->FindState("A"), nullptr) << "nothing of a refused list is kept";
                continue;
            }
            const engine::AnimatorStateData* state = animator->FindState("A");
            ASSERT_NE(state, nullptr);
            ASSERT_TRUE(state->clip.has_value());
            EXPECT_EQ(state->clip->name, c.clip);
            EXPECT_EQ(state->clip->loop, c.loop);
            ASSERT_EQ(state->clip->events.size(), 1u);
            EXPECT_EQ(state->clip->events[0].float_parameter, c.float_parameter);
            EXPECT_EQ(state->clip->events[0].int_parameter, c.int_parameter);
            EXPECT_EQ(state->clip->events[0].name, c.event_name);
        }
        if (c.reason) {
            // The template's log must hold the very message that LoadStates gave for the text.
            EXPECT_TRUE(sink.Contains(error)) << "the template's build says why";
            EXPECT_TRUE(sink.Contains("Animator on \"Panel"));
        }
    }
}

}  // namespace

namespace {

// Layer 0 played the plain way: every advance walks the state's events and end afresh.
struct PlainLayer {
    // Borrowed from the animator through FindState and compared by address. The test adds its
    // states before the first Play and none afterwards.
    const engine::AnimatorStateData* state = nullptr;
    float time = 0.f;
    // The first event not yet fired in this cycle. A single index is enough because the events are
    // in time order.
    size_t next_event = 0;
    // Set when a state that does not loop reaches its length; Advance then does nothing until the
    // next Play.
    bool ended = false;

    // The default length is passed in with each call and not stored, because the test changes it
    // while a state without a clip may be playing.
    static float LengthOf(const engine::AnimatorStateData& state, float default_length) {
        return state.clip ? state.clip->length : default_length;
    }
    void Play(const engine::AnimatorStateData& to, std::optional<float> normalized, float default_length) {
        // A state still running carries on when no start is given; one that has ended starts over.
        if (!normalized && state == &to && !ended) return;
        // Starts outside 0 to 1 are clamped: for a length of 0.4 s, 0.5 gives 0.2 s and 1.2 gives
        // 0.4 s, the end.
        const float start = std::clamp(normalized.value_or(0.f), 0.f, 1.f) * LengthOf(to, default_length);
        state = &to;
        time = start;
        ended = false;
        next_event = 0;
        // Skips the events strictly before the start, so one exactly at the start still fires.
        // Once, started at 0.2 s, skips its event at 0.1 s and keeps the one at 0.4 s.
        if (to.clip)
            while (next_event < to.clip->events.size() && to.clip->events[next_event].time < start)
                ++next_event;
    }
    void Advance(float dt, float default_length, std::vector<std::string>& fired,
                 std::vector<std::string>& ended_states) {
        if (!state || ended) return;
        const float length = LengthOf(*state, default_length);
        // A loop of no length would wrap without getting anywhere, so it is played as a state that
        // ends. This also keeps a zero divisor from the fmod below.
        const bool loop = state->clip && state->clip->loop && length > 0.f;
        const auto* events = state->clip ? &state->clip->events : nullptr;
        time += dt;
        // Each pass fires what is due up to the end of one cycle, then wraps. Loop at 0.9 s with a
        // frame of 0.3 s reaches 1.2 s: it fires the event at 1, wraps to 0.2 s and fires the one
        // at 0.
        for (int wraps = 0; wraps < 64; ++wraps) {
            const float until = std::min(time, length);
            while (events && next_event < events->size() && (*events)[next_event].time <= until)
                fired.push_back(state->name + "/" + (*events)[next_event++].function);
            if (time < length) return;
            if (!loop) break;
            time -= length;
            next_event = 0;
        }
        // Still looping here means that 64 cycles went by in one advance; the whole cycles that
        // remain are dropped without firing their events. Quick lasts 0.05 s, so a frame of 3.5 s,
        // 70 cycles, comes this way.
        if (loop) {
            time = std::fmod(time, length);
            return;
        }
        // Time beyond the end is dropped: Once at 0.35 s with a frame of 0.1 s rests at 0.4 s, not
        // 0.45 s.
        time = length;
        ended = true;
        // The end function joins the same record as the clip's events and comes after them, so an
        // event at the very end of a clip goes first.
        if (!state->end_function.empty()) fired.push_back(state->name + "/" + state->end_function);
        ended_states.push_back(state->name);
    }
};

// Without a length the state gets no clip, and `loop` and `event_times` go unused. The times must
// be given in rising order, as PlainLayer walks them by index. Event number i calls OnQuietTest
// followed by i, and the test registers the names from 0 to 2.
engine::AnimatorStateData state_with(std::string name, std::optional<float> length, bool loop,
                                     std::vector<float> event_times, std::string end = "") {
    engine::AnimatorStateData state;
    state.name = std::move(name);
    state.end_function = std::move(end);
    if (length) {
        engine::AnimationClipData clip;
        clip.name = state.name;
        clip.length = *length;
        clip.loop = loop;
        for (size_t i = 0; i < event_times.size(); ++i) {
            engine::AnimationEvent event;
            event.time = event_times[i];
            event.name = "e" + std::to_string(i);
            event.function = "OnQuietTest" + std::to_string(i);
            clip.events.push_back(event);
        }
        state.clip = std::move(clip);
    }
    return state;
}

// The animator passes over the frames that reach neither an event nor a state's end: through seeded
// frames of every size, replays, jumps and changes of the default length it fires what the plain walk
// fires and keeps the same time, bit for bit.
TEST(AnimatorQuietFrames, FireWhatThePlainWalkFiresThroughSeededFramesReplaysAndLengthChanges) {
    // The events' operations do nothing here; registered, they are not reported as missing.
    for (const char* function :
         {"OnQuietTest0", "OnQuietTest1", "OnQuietTest2", "OnQuietOnceEnd", "OnQuietBareEnd"})
        engine::AnimationEvents::Register<Animator>(function,
                                                    [](Animator&, const engine::AnimationEvent&) {});
    for (const std::uint64_t seed : {1u, 7u, 42u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        engine::testing::FrameLoop loop;
        auto& animator = loop.root.AddComponent<Animator>();
        // Loop has events at both ends of its cycle, so a wrap makes two due in one frame. Quick
        // is short enough to wrap many times in a long frame. Once has an event at the moment it
        // ends, and Bare follows the default length.
        animator.AddState(state_with("Loop", 1.f, true, {0.f, 0.5f, 1.f}));
        animator.AddState(state_with("Quick", 0.05f, true, {0.02f}));
        animator.AddState(state_with("Once", 0.4f, false, {0.1f, 0.4f}, "OnQuietOnceEnd"));
        animator.AddState(state_with("Bare", std::nullopt, false, {}, "OnQuietBareEnd"));
        const std::vector<std::string> names{"Loop", "Quick", "Once", "Bare"};
        std::vector<std::string> ended, expected_fired, expected_ended;
        animator.StateEnded().Connect([&](const std::string& name, int) { ended.push_back(name); });
        engine::Random random(seed);
        PlainLayer plain;
        int quiet = 0;
        size_t compared = 0;
        for (int step = 0; step < 3000 && !testing::Test::HasFailure(); ++step) {
            SCOPED_TRACE("step " + std::to_string(step));
            // On average 22 of 24 steps run a frame; the other two play a state or change the
            // default length.
            const int what = random.Range(0, 24);
            if (what == 0) {
                const std::string& name = names[static_cast<size_t>(random.Range(0, 4))];
                std::optional<float> normalized;
                // About half of the plays give no start. The others reach past both ends of the
                // range, so that the clamping is compared too.
                if (random.Range(0, 2) == 0) normalized = random.Range(-0.2f, 1.2f);
                plain.Play(*animator.FindState(name), normalized, animator.DefaultLength());
                ASSERT_TRUE(animator.Play(name, 0, normalized));
            } else if (what == 1) {
                // The new length may be shorter than the time Bare has already played; the next
                // advance then ends it and holds it at the new length.
                animator.SetDefaultLength(random.Range(0.f, 1.f));
            } else {
                const float dt = engine::testing::DrawFrameTime(random);
                const size_t before = expected_fired.size() + expected_ended.size();
                plain.Advance(dt, animator.DefaultLength(), expected_fired, expected_ended);
                // A frame that adds to neither list is one the animator may pass over, and the
                // last check asks for enough of them.
                if (expected_fired.size() + expected_ended.size() == before) ++quiet;
                loop.RunFrames(1, dt);
            }
            const auto& fired = animator.FiredEvents();
            ASSERT_EQ(fired.size(), expected_fired.size());
            // The record grows through the entire run, and `compared` marks how far it has been
            // checked, so no entry is looked at twice.
            for (; compared < fired.size(); ++compared)
                ASSERT_EQ(fired[compared].state + "/" + fired[compared].function, expected_fired[compared]);
            ASSERT_EQ(ended, expected_ended);
            // Exact, because the animator must add the same floats in the same order; a sum taken
            // another way could differ in its last bit.
            ASSERT_EQ(animator.StateTime(0), plain.time);
            // Before the first Play the model has no state, and the animator must say that it is
            // not playing.
            ASSERT_EQ(animator.IsPlaying(0), plain.state && !plain.ended);
        }
        // Two runs in which little happened would agree as well, so the seed must have brought up
        // both events and quiet frames in number.
        EXPECT_GT(expected_fired.size(), 300u);
        EXPECT_GT(quiet, 1000);
    }
}

}  // namespace
