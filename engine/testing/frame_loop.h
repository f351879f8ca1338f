#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/object.h"

namespace engine::testing {

// Takes the engine's log lines into memory while it lives, so tests can read them back; the default
// sink is put back afterwards.
class LogCapture {
public:
    LogCapture() { SetLogSink(&_sink); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    ~LogCapture() { SetLogSink(nullptr); }

    bool Contains(std::string_view fragment) const { return _sink.Contains(fragment); }
    std::vector<MemoryLogSink::Line> Lines() const { return _sink.Lines(); }
    void Clear() { _sink.Clear(); }

private:
    MemoryLogSink _sink;
};

// A fresh headless engine with one root object, driven frame by frame with fixed frame times, and
// its log lines captured. The capture outlives the engine, whose teardown runs destroy hooks.
class FrameLoop {
public:
    static constexpr float kFrameTime = 0.1f;

    explicit FrameLoop(std::string root_name = "Root") : root(engine.CreateObject(std::move(root_name))) {}
    FrameLoop(const FrameLoop&) = delete;
    FrameLoop& operator=(const FrameLoop&) = delete;

    void RunFrames(int count, float dt = kFrameTime) {
        for (int i = 0; i < count; ++i) engine.RunFrame(dt);
    }
    // Runs frames until `done` answers true, at most `max_frames`; whether it did.
    bool RunUntil(const std::function<bool()>& done, int max_frames, float dt = kFrameTime) {
        for (int i = 0; i < max_frames; ++i) {
            if (done()) return true;
            engine.RunFrame(dt);
        }
        return done();
    }

    LogCapture log;
    Engine engine;
    Object& root;
};

// The same as a GoogleTest fixture.
class FrameLoopTest : public ::testing::Test, public FrameLoop {
protected:
    explicit FrameLoopTest(std::string root_name = "Root") : FrameLoop(std::move(root_name)) {}
};

}  // namespace engine::testing
