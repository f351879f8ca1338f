#pragma once
#include <filesystem>

#include <gtest/gtest.h>

#include "app/runner.h"
#include "engine/log.h"
#include "engine/testing/temp_folder.h"
#include "framework/core/logger.h"

namespace game::testing {

// Whole runs of the program in a fresh temporary folder, with every log line captured and the
// process-wide log settings put back afterwards.
class ProgramRunTest : public ::testing::Test {
protected:
    ProgramRunTest() {
        engine::SetLogSink(&sink);
        options.data_dir = (dir.Path() / "data").string();
    }
    ~ProgramRunTest() override {
        engine::SetLogSink(nullptr);
        engine::SetMessageReporter(nullptr);
        vexa::Logger::SetLevel(vexa::Logger::LogLevel::Error);
    }
    engine::MemoryLogSink sink;
    engine::testing::TempFolder dir;
    RunOptions options;
};

}  // namespace game::testing
