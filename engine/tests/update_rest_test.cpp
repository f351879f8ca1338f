#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/component_fields.h"
#include "engine/engine.h"
#include "engine/object.h"
#include "engine/random.h"
#include "engine/testing/frame_loop.h"
#include "engine/time.h"

namespace {

// Adds each frame's delta time it is called in; the plain count of a twin that rests.
class PlainCounter : public engine::Behaviour {
public:
    static void VisitFields(engine::FieldVisitor<PlainCounter> auto&) {}
    void Update() override {
        ++calls;
        sum += engine::Time::DeltaTime();
        last_frame = engine::Time::FrameCount();
    }
    int calls = 0;
    float sum = 0.f;
    std::uint64_t last_frame = 0;
};

// The same count, resting after each call for a length drawn from `random`, and making up for the
// frames it missed with the delta time it rested at, in the same order of sums.
class RestingCounter : public PlainCounter {
public:
    static void VisitFields(engine::FieldVisitor<RestingCounter> auto&) {}
    void Update() override {
        catch_up();
        PlainCounter::Update();
        if (!random) return;
        rest_dt = engine::Time::DeltaTime();
        GetObject().GetEngine().RestUpdates(*this, static_cast<std::uint32_t>(random->Range(0, 6)), missed);
    }
    void catch_up() {
        for (; missed > 0; --missed) {
            ++calls;
            sum += rest_dt;
        }
    }
    engine::Random* random = nullptr;
    float rest_dt = 0.f;
    std::uint32_t missed = 0;
};

// Switches the pairs' objects on and off from inside the update walk, before or after them in its order.
class Switcher : public engine::Behaviour {
public:
    static void VisitFields(engine::FieldVisitor<Switcher> auto&) {}
    void Update() override {
        if (act) act();
    }
    std::function<void()> act;
};

struct Pair {
    engine::Object* object;
    PlainCounter* plain;
    RestingCounter* resting;
};

// Where in the frame a change of the pairs' state happens: before the walk, inside it (ahead of the
// pairs or behind them), after it among the update hooks, late in the frame, or between frames.
enum class When { Poll, WalkAhead, WalkBehind, UpdateHook, EndOfFrame, Between };

TEST(UpdateRest, ARestingBehaviourMakesUpExactlyTheFramesItWasLeftOutOf) {
    for (const std::uint64_t seed : {1u, 7u, 42u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        engine::testing::FrameLoop loop;
        engine::Random random(seed);
        std::vector<std::function<void()>> due;  // the changes drawn for the current point of the frame
        When when = When::Between;
        auto run_if = [&](When at) {
            if (when != at) return;
            for (auto& change : due) change();
            due.clear();
        };
        auto& ahead = loop.root.CreateChild("Ahead").AddComponent<Switcher>();
        ahead.act = [&] { run_if(When::WalkAhead); };
        std::vector<Pair> pairs;
        for (int i = 0; i < 4; ++i) {
            engine::Object& object = loop.root.CreateChild("Pair" + std::to_string(i));
            // Each half on an object of its own, so one walk's order puts the plain one first.
            auto& plain = object.CreateChild("Plain").AddComponent<PlainCounter>();
            auto& resting = object.CreateChild("Resting").AddComponent<RestingCounter>();
            resting.random = &random;
            pairs.push_back({&object, &plain, &resting});
        }
        auto& behind = loop.root.CreateChild("Behind").AddComponent<Switcher>();
        behind.act = [&] { run_if(When::WalkBehind); };
        loop.engine.AddFrameHook(engine::FramePhase::Poll, [&] { run_if(When::Poll); });
        loop.engine.AddFrameHook(engine::FramePhase::Update, [&] { run_if(When::UpdateHook); });
        loop.engine.AddFrameHook(engine::FramePhase::EndOfFrame, [&] { run_if(When::EndOfFrame); });

        float dt = 1.f / 60.f;
        int ended_early = 0;
        for (int frame = 0; frame < 600; ++frame) {
            // Now and then another delta time, or another time scale.
            if (random.Range(0, 10) == 0) dt = random.Range(0, 2) == 0 ? 1.f / 60.f : 1.f / 30.f;
            if (random.Range(0, 25) == 0) loop.engine.SetTimeScale(random.Range(0, 3) == 0 ? 0.5f : 1.f);
            when = static_cast<When>(random.Range(0, 6));
            for (Pair& pair : pairs) {
                const int draw = random.Range(0, 12);
                if (draw == 0) {
                    due.push_back([&pair] { pair.object->SetActive(!pair.object->ActiveSelf()); });
                } else if (draw == 1) {
                    due.push_back([&pair] { pair.resting->SetEnabled(!pair.resting->Enabled()); });
                    due.push_back([&pair] { pair.plain->SetEnabled(!pair.plain->Enabled()); });
                } else if (draw == 2) {
                    due.push_back([&pair, &loop] { loop.engine.Wake(*pair.resting); });
                }
            }
            for (Pair& pair : pairs)
                if (loop.engine.IsResting(*pair.resting)) ++ended_early;
            run_if(When::Between);
            loop.engine.RunFrame(dt);
            due.clear();
            for (const Pair& pair : pairs) {
                // Whenever it is not resting, it has made up for every frame it missed.
                if (loop.engine.IsResting(*pair.resting)) {
                    EXPECT_LE(pair.resting->last_frame, pair.plain->last_frame);
                    continue;
                }
                RestingCounter& resting = *pair.resting;
                resting.catch_up();
                ASSERT_EQ(resting.calls, pair.plain->calls) << "frame " << frame;
                ASSERT_EQ(resting.sum, pair.plain->sum) << "frame " << frame;
            }
        }
        EXPECT_GT(ended_early, 100);  // the draws did rest them, often
        for (const Pair& pair : pairs) EXPECT_GT(pair.plain->calls, 100);
    }
}

// Notes its name in the walk's order and rests for a set length after each call.
class Noter : public engine::Behaviour {
public:
    static void VisitFields(engine::FieldVisitor<Noter> auto&) {}
    void Update() override {
        order->push_back(name);
        if (rest > 0) GetObject().GetEngine().RestUpdates(*this, rest, missed);
    }
    std::vector<std::string>* order = nullptr;
    std::string name;
    std::uint32_t rest = 0;
    std::uint32_t missed = 0;
};

TEST(UpdateRest, ARestKeepsTheBehavioursPlaceInTheWalk) {
    engine::testing::FrameLoop loop;
    std::vector<std::string> order;
    std::vector<Noter*> noters;
    for (const char* name : {"a", "b", "c"}) {
        auto& noter = loop.root.CreateChild(name).AddComponent<Noter>();
        noter.order = &order;
        noter.name = name;
        noters.push_back(&noter);
    }
    noters[1]->rest = 2;
    loop.RunFrames(7);
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "c", "a", "c", "a", "c", "a", "b", "c", "a", "c",
                                               "a", "c", "a", "b", "c"}));
    EXPECT_EQ(noters[1]->missed, 4u);
    // Its rest under way runs out; then one asked for between frames, and a second one refused.
    noters[1]->rest = 0;
    order.clear();
    loop.RunFrames(3);
    EXPECT_EQ(order, (std::vector<std::string>{"a", "c", "a", "c", "a", "b", "c"}));
    EXPECT_EQ(noters[1]->missed, 6u);
    loop.engine.RestUpdates(*noters[2], 3, noters[2]->missed);
    loop.engine.RestUpdates(*noters[2], 9, noters[2]->missed);
    order.clear();
    loop.RunFrames(4);
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "a", "b", "a", "b", "a", "b", "c"}));
    EXPECT_EQ(noters[2]->missed, 3u);
    // Destroyed while resting: the rest ends with it.
    loop.engine.RestUpdates(*noters[2], 3, noters[2]->missed);
    EXPECT_TRUE(loop.engine.IsResting(*noters[2]));
    engine::Destroy(noters[2]->GetObject());
    order.clear();
    loop.RunFrames(2);
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "a", "b"}));
}

}  // namespace
