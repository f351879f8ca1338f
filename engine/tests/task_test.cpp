/*
 * Drives coroutine tasks through an engine one frame at a time and checks when each step runs,
 * what ends a task and what does not. The coroutines append short strings, some with the frame
 * number, to a vector held by the fixture, and the tests compare that vector after a set number of
 * frames. A task runs up to its first wait inside StartTask, so its first entry is there before a
 * frame has passed. The last test instead asks the engine by task id which tasks still run as a
 * random tree of objects is torn down.
 */
#include "engine/task.h"

#include <gtest/gtest.h>

#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/ref.h"
#include "engine/testing/frame_loop.h"

namespace {

using engine::Engine;
using engine::Task;

struct Owner : engine::Behaviour {};

class TaskTest : public engine::testing::FrameLoopTest {
protected:
    TaskTest() : FrameLoopTest("owner") {}
    engine::Object& object = root;
    // Must stay below object: members initialise in declaration order, and this initialiser calls
    // through that reference.
    Owner& owner = object.AddComponent<Owner>();
    std::vector<std::string> steps;
};

// The coroutine frame stores references, not copies, so the vector and the engine must outlive the
// task.
Task Steps(std::vector<std::string>& steps, Engine& engine) {
    steps.push_back("a@" + std::to_string(engine.Time().frame_count));
    co_await engine::NextFrame{};
    steps.push_back("b@" + std::to_string(engine.Time().frame_count));
    co_await engine::NextFrame{};
    steps.push_back("c@" + std::to_string(engine.Time().frame_count));
}

TEST_F(TaskTest, RunsToItsFirstWaitAtOnceThenOneStepPerFrame) {
    const engine::TaskId id = engine.StartTask(owner, Steps(steps, engine));
    EXPECT_EQ(steps, (std::vector<std::string>{"a@0"}));
    EXPECT_TRUE(engine.IsTaskRunning(id));
    // One frame more than the two waits need, to show that a finished task adds nothing further.
    RunFrames(3);
    EXPECT_EQ(steps, (std::vector<std::string>{"a@0", "b@1", "c@2"}));
    EXPECT_FALSE(engine.IsTaskRunning(id));
}

Task Inner(std::vector<std::string>& steps) {
    steps.push_back("inner start");
    co_await engine::NextFrame{};
    steps.push_back("inner end");
}

Task Outer(std::vector<std::string>& steps) {
    steps.push_back("outer start");
    // The outer coroutine resumes in the same frame in which the inner one ends, so the whole
    // chain costs one frame, for Inner's single wait.
    co_await Inner(steps);
    steps.push_back("outer end");
    co_await Task{};  // no task: goes straight on
    steps.push_back("after none");
}

TEST_F(TaskTest, AwaitingATaskRunsItToItsEndFirst) {
    engine.StartTask(owner, Outer(steps));
    RunFrames(1);
    EXPECT_EQ(steps, (std::vector<std::string>{"outer start", "inner start", "inner end", "outer end",
                                               "after none"}));
}

Task Throws(std::vector<std::string>& steps) {
    co_await engine::NextFrame{};
    steps.push_back("inner threw");
    throw std::runtime_error("broken step");
}

Task AwaitsThrower(std::vector<std::string>& steps) {
    co_await Throws(steps);
    steps.push_back("outer carried on");
}

TEST_F(TaskTest, AnExceptionEndsTheChainAndIsLogged) {
    const engine::TaskId id = engine.StartTask(owner, AwaitsThrower(steps));
    RunFrames(3);
    EXPECT_EQ(steps, (std::vector<std::string>{"inner threw"}));
    EXPECT_FALSE(engine.IsTaskRunning(id));
    EXPECT_TRUE(log.Contains("broken step"));
}

Task Forever(std::vector<std::string>& steps) {
    for (;;) {
        steps.push_back("tick");
        co_await engine::NextFrame{};
    }
}

TEST_F(TaskTest, EndsWhenItsOwnerIsDestroyedOrStopsItsTasks) {
    engine.StartTask(owner, Forever(steps));
    RunFrames(2);
    // One tick inside StartTask and one for each of the two frames.
    EXPECT_EQ(steps.size(), 3u);
    engine.StopAllTasks(owner);
    RunFrames(2);
    EXPECT_EQ(steps.size(), 3u);

    steps.clear();
    engine.StartTask(owner, Forever(steps));
    // Only marks the object: the tick at the start and one in the next frame make two, and the
    // three frames after that add none.
    engine::Destroy(object);
    RunFrames(1);  // still runs in the frame its owner is marked
    RunFrames(3);
    EXPECT_EQ(steps.size(), 2u);
    EXPECT_EQ(engine.RunningTaskCount(), 0);
}

Task WaitsSeconds(std::vector<std::string>& steps, Engine& engine, bool real) {
    if (real)
        co_await engine::WaitRealSeconds{1.f};
    else
        co_await engine::WaitSeconds{1.f};
    steps.push_back("done@" + std::to_string(engine.Time().frame_count));
}

TEST_F(TaskTest, WaitSecondsOnScaledAndRealTime) {
    // At half scale a 0.25 s frame advances scaled time by 0.125 s, so the one-second wait takes 4
    // frames in real time and 8 in scaled time. Both steps are exact in binary floating point, so
    // the sums reach 1 without rounding.
    engine.SetTimeScale(0.5f);
    engine.StartTask(owner, WaitsSeconds(steps, engine, false));
    engine.StartTask(owner, WaitsSeconds(steps, engine, true));
    RunFrames(4, 0.25f);  // real 1.0 s, scaled 0.5 s
    EXPECT_EQ(steps, (std::vector<std::string>{"done@4"}));
    RunFrames(4, 0.25f);
    EXPECT_EQ(steps, (std::vector<std::string>{"done@4", "done@8"}));
}

Task WaitsUntil(std::vector<std::string>& steps, bool& flag) {
    // Captures by reference so that the test can change the flag while the task is waiting; the
    // flag must outlive the task.
    co_await engine::WaitUntil{[&flag] { return flag; }};
    steps.push_back("went on");
}

TEST_F(TaskTest, WaitUntilGoesOnWhenTheConditionHolds) {
    bool flag = true;
    engine.StartTask(owner, WaitsUntil(steps, flag));
    EXPECT_EQ(steps.size(), 1u);  // already true: no frame passes
    flag = false;
    engine.StartTask(owner, WaitsUntil(steps, flag));
    RunFrames(2);
    EXPECT_EQ(steps.size(), 1u);
    flag = true;
    RunFrames(1);
    EXPECT_EQ(steps.size(), 2u);
}

TEST_F(TaskTest, EndOfFrameResumesLaterInTheSameFrame) {
    struct Starter : engine::Behaviour {
        std::vector<std::string>* steps = nullptr;
        bool started = false;
        void Update() override {
            if (started) return;
            started = true;
            // The lambda captures nothing on purpose: the closure is a temporary that dies at the
            // end of this statement while the coroutine lives on, so captures would dangle.
            // Parameters are kept in the coroutine frame.
            GetEngine().StartTask(*this, [](std::vector<std::string>& s, Engine& e) -> Task {
                co_await engine::EndOfFrame{};
                s.push_back("eof@" + std::to_string(e.Time().frame_count));
                // Reached at the end of frame 1, so this second wait lasts until the end of frame
                // 2.
                co_await engine::EndOfFrame{};
                s.push_back("eof@" + std::to_string(e.Time().frame_count));
            }(*steps, GetEngine()));
        }
    };
    object.AddComponent<Starter>().steps = &steps;
    RunFrames(3);
    EXPECT_EQ(steps, (std::vector<std::string>{"eof@1", "eof@2"}));
}

TEST_F(TaskTest, ATaskMayStopItselfAndStartOthers) {
    auto self_stopping = [](Engine& e, Owner& o, std::vector<std::string>& s) -> Task {
        s.push_back("before");
        // Called from inside the running task, during StartTask. The wait below is then never
        // resumed.
        e.StopAllTasks(o);
        co_await engine::NextFrame{};
        s.push_back("never");
    };
    engine.StartTask(owner, self_stopping(engine, owner, steps));
    RunFrames(2);
    EXPECT_EQ(steps, (std::vector<std::string>{"before"}));
}

// Starts a task of its own from its destroy hook, which must not outlive it either.
struct LateStarter : engine::Component {
    std::vector<std::string>* steps = nullptr;
    std::vector<engine::TaskId>* started = nullptr;
    // Both pointers must be set before the object is destroyed. The new task ticks once before its
    // id is recorded.
    void OnDestroy() override { started->push_back(GetEngine().StartTask(*this, Forever(*steps))); }
};

// Through seeded destruction of subtrees, whose components own tasks or not (some watched through
// references, some starting a task as they go), a task runs exactly while its owner's object stands,
// from the moment the owner is destroyed on.
TEST_F(TaskTest, DestroyingAnObjectStopsTheTasksOfItsComponentsAndNoOthers) {
    std::mt19937 random(59);
    auto draw = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        engine::Object& top = engine.CreateObject("top");
        std::vector<engine::Object*> nodes{&top};
        // At step n the list holds n + 1 nodes, so draw(0, n) can pick any node made so far as the
        // parent, giving trees of varying depth.
        for (int n = 0; n < 30; ++n)
            nodes.push_back(&nodes[static_cast<size_t>(draw(0, n))]->CreateChild("n" + std::to_string(n)));
        struct Started {
            engine::TaskId id;
            engine::Ref<engine::Object> object;  // where its owner lives
        };
        std::vector<Started> tasks;
        std::vector<engine::Ref<Owner>> watched;
        std::vector<engine::TaskId> late;
        for (engine::Object* node : nodes)
            for (int c = draw(0, 3); c > 0; --c) {
                Owner& o = node->AddComponent<Owner>();
                switch (draw(0, 3)) {
                    case 0:
                        tasks.push_back({engine.StartTask(o, Forever(steps)), *node});
                        break;
                    case 1:
                        watched.emplace_back(o);  // a life token, but no task
                        break;
                    case 2: {
                        auto& starter = node->AddComponent<LateStarter>();
                        starter.steps = &steps;
                        starter.started = &late;
                        break;
                    }
                    default:
                        break;
                }
            }
        const engine::TaskId unowned = engine.StartTask(Forever(steps));
        // Captures by reference, so ids that destroy hooks add to late are checked as well; those
        // tasks must already be stopped when DestroyImmediate returns.
        auto expect_running_as_owners_stand = [&] {
            for (const Started& t : tasks) EXPECT_EQ(engine.IsTaskRunning(t.id), t.object.Get() != nullptr);
            for (const engine::TaskId id : late) EXPECT_FALSE(engine.IsTaskRunning(id));
            EXPECT_TRUE(engine.IsTaskRunning(unowned));
        };
        // Leaves out top, so the loop destroys only its descendants.
        std::vector<engine::Ref<engine::Object>> standing(nodes.begin() + 1, nodes.end());
        while (top.ChildCount() > 0) {
            // Destroying one node takes its subtree with it, so several references can turn null
            // at once. While top has a child that child is listed here, so the draw below has at
            // least one entry to choose from.
            std::erase_if(standing, [](const engine::Ref<engine::Object>& node) { return !node.Get(); });
            engine.DestroyImmediate(*standing[static_cast<size_t>(draw(0, static_cast<int>(standing.size()) - 1))]);
            expect_running_as_owners_stand();
            RunFrames(1);
            expect_running_as_owners_stand();
        }
        engine.DestroyImmediate(top);
        expect_running_as_owners_stand();
        engine.StopAllTasks(owner);
        // EXPECT failures don't stop the test, so this ends it after the first failing round.
        if (HasFailure()) return;
    }
}

}  // namespace
