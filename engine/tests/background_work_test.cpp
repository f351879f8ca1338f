/*
 * Checks on which thread posted work runs and how its end reaches the waiter. A worker may take
 * the work once it is posted; if none has begun it, the thread that waits runs it itself. HeldJob
 * fixes that choice by keeping a worker occupied, and the tests then compare thread ids with
 * RanOnWorker. BackgroundValue adds a result, or an exception, that Take hands over. Whether
 * workers are running is asked without an instance, so each test keeps its BackgroundWorkers in a
 * local scope.
 */
#include "engine/background_work.h"

#include <gtest/gtest.h>

#include <future>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace engine {
namespace {

// A job that tells when a worker has begun it and then holds that worker until the test lets it go, so
// that which thread runs it is settled by the test rather than by the scheduler.
struct HeldJob {
    std::promise<void> begun;
    std::promise<void> release;
    std::thread::id ran_on;
    std::shared_ptr<BackgroundJob> job;

    void Post() {
        // The shared future keeps the lambda copyable, which a captured std::future would not. The
        // lambda also holds this, so the HeldJob must stay in place until the job has ended.
        job = PostBackgroundWork([this, released = release.get_future().share()] {
            ran_on = std::this_thread::get_id();
            // A promise can be set once, so a second run of the same job would throw here.
            begun.set_value();
            released.wait();
        });
    }
};

TEST(BackgroundWork, WithoutWorkersTheWorkWaitsForItsWaitAndRunsOnTheCaller) {
    ASSERT_FALSE(BackgroundWorkers::Running());
    bool ran = false;
    std::thread::id ran_on;
    const auto job = PostBackgroundWork([&] {
        ran = true;
        ran_on = std::this_thread::get_id();
    });
    EXPECT_FALSE(ran) << "nothing runs it before its wait";
    job->Wait();
    EXPECT_TRUE(ran);
    EXPECT_EQ(ran_on, std::this_thread::get_id());
    EXPECT_FALSE(job->RanOnWorker());
    job->Wait();  // a second wait neither runs it again nor blocks
}

TEST(BackgroundWork, AWorkerRunsPostedWorkAndTheWaitTakesItsEnd) {
    BackgroundWorkers workers(2);
    EXPECT_TRUE(BackgroundWorkers::Running());
    HeldJob held;
    held.Post();
    held.begun.get_future().wait();  // a worker has it: the wait below must not run it again
    // Must come before the wait below: the worker is blocked on this promise, and waiting first
    // would never return.
    held.release.set_value();
    held.job->Wait();
    EXPECT_TRUE(held.job->RanOnWorker());
    EXPECT_NE(held.ran_on, std::this_thread::get_id());
}

TEST(BackgroundWork, AWaitRunsQueuedWorkItselfWhileTheWorkersAreBusy) {
    BackgroundWorkers workers(1);
    HeldJob held;
    held.Post();
    held.begun.get_future().wait();  // the only worker is held
    std::thread::id ran_on;
    const auto queued = PostBackgroundWork([&] { ran_on = std::this_thread::get_id(); });
    queued->Wait();
    EXPECT_EQ(ran_on, std::this_thread::get_id());
    EXPECT_FALSE(queued->RanOnWorker());
    held.release.set_value();
    // held is destroyed before workers, so the job has to be over by the end of the scope;
    // otherwise the worker could still be using its promises.
    held.job->Wait();
}

TEST(BackgroundWork, WorkPostedAfterTheWorkersStoppedRunsAtItsWait) {
    { BackgroundWorkers workers(2); }
    EXPECT_FALSE(BackgroundWorkers::Running());
    BackgroundValue<std::thread::id> where([] { return std::this_thread::get_id(); });
    EXPECT_EQ(where.Take(), std::this_thread::get_id());
    EXPECT_FALSE(where.RanOnWorker());
}

TEST(BackgroundWork, WhatTheWorkThrowsIsThrownAtTheWaitWithOrWithoutWorkers) {
    for (const bool with_workers : {false, true}) {
        SCOPED_TRACE(with_workers ? "with workers" : "without workers");
        // Declared before the value, so the workers outlive it; left empty, it gives the run
        // without workers.
        std::optional<BackgroundWorkers> workers;
        if (with_workers) workers.emplace(2);
        BackgroundValue<int> failing([]() -> int { throw std::runtime_error("broken table"); });
        try {
            (void)failing.Take();
            ADD_FAILURE() << "the work's exception was swallowed";
        } catch (const std::runtime_error& thrown) {
            EXPECT_EQ(std::string(thrown.what()), "broken table");
        }
    }
}

TEST(BackgroundWork, ManyValuesComeBackEachToItsOwnTaker) {
    for (const unsigned count : {0u, 1u, 3u}) {
        SCOPED_TRACE(count);
        std::optional<BackgroundWorkers> workers;
        if (count > 0) workers.emplace(count);
        // No space is reserved, so the vector relocates its values as it grows, while workers may
        // already be running their work.
        std::vector<BackgroundValue<std::string>> values;
        // The length of the text identifies its job: value 7 must return 7 characters, and value 0
        // an empty string.
        for (int i = 0; i < 40; ++i)
            values.emplace_back([i] { return std::string(static_cast<size_t>(i), 'x'); });
        for (int i = 0; i < 40; ++i)
            EXPECT_EQ(values[static_cast<size_t>(i)].Take().size(), static_cast<size_t>(i));
    }
}

}  // namespace
}  // namespace engine
