#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/object.h"
#include "framework/core/logger.h"
#include "framework/core/module.h"
#include "framework/core/service_registry.h"
#include "platform/clock.h"

namespace vexa::testing {

// A fresh headless engine per test with a root object, a settable clock and captured log lines
// (the logger's threshold is opened to Log so tests can read every line). The root hosts a fresh
// service registry, so every component under it shares `services` and nothing installed by one test
// is seen by another.
class HeadlessTest : public ::testing::Test {
protected:
    HeadlessTest();

    void RunFrames(int n, float dt = 1.f / 60.f);
    // Runs frames until `done` holds; false when it still does not after `max_frames`.
    bool RunUntil(const std::function<bool()>& done, int max_frames = 1000, float dt = 1.f / 60.f);

    // Adds a module of class M to the root object, starts it with no parent and runs frames until its
    // start has ended; from then on the root drives it once per frame.
    template <class M, class... Args>
    M& StartModule(ParamList params = {}, Args&&... args) {
        M& module = root.AddComponent<M>(std::forward<Args>(args)...);
        engine.StartTask(module, module.Init(nullptr, std::move(params)));
        EXPECT_TRUE(RunUntil([&] { return module.IsEnabled(); })) << "the module's start did not end";
        drive(module);
        return module;
    }
    // Drives a module's tree once per frame from now on.
    void drive(ModuleCore& module);

    // Restores what the fixture changed after the engine is gone (declared first, destroyed last).
    struct Globals {
        Globals();
        ~Globals();
        engine::MemoryLogSink sink;
        platform::ManualClock clock{1'700'000'000'000ull};
        Logger::LogLevel level;
    };
    Globals globals;
    engine::MemoryLogSink& log = globals.sink;
    platform::ManualClock& clock = globals.clock;
    // Outlives the engine: providers destroyed with it still find their registry to leave.
    ServiceRegistry services;
    engine::Engine engine;
    engine::Object& root;
};

}  // namespace vexa::testing
