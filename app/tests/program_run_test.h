#pragma once
#include <filesystem>

#include <gtest/gtest.h>

#include "app/runner.h"
#include "app/tests/program_log.h"
#include "engine/testing/temp_folder.h"

namespace game::testing {

// Whole runs of the program in a fresh temporary folder, with every log line captured and the
// process-wide log settings put back afterwards.
class ProgramRunTest : public ::testing::Test {
protected:
    ProgramRunTest() { options.data_dir = (dir.Path() / "data").string(); }
    ProgramLog sink;
    engine::testing::TempFolder dir;
    RunOptions options;
};

}  // namespace game::testing
