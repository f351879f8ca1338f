#include "app/runner.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/log.h"

namespace {

namespace fs = std::filesystem;

class RunnerTest : public ::testing::Test {
protected:
    RunnerTest() : dir(fs::temp_directory_path() / ("runner_test_" + std::to_string(::getpid()))) {
        fs::remove_all(dir);
        engine::SetLogSink(&sink);
        options.data_dir = (dir / "data").string();
        options.log_level = vexa::Logger::LogLevel::Log;
    }
    ~RunnerTest() override {
        engine::SetLogSink(nullptr);
        engine::SetMessageReporter(nullptr);
        vexa::Logger::SetLevel(vexa::Logger::LogLevel::Error);
        fs::remove_all(dir);
    }
    engine::MemoryLogSink sink;
    fs::path dir;
    game::RunOptions options;
};

TEST_F(RunnerTest, StartsTheFrameworkAndSummarisesTheRun) {
    options.frames = 60;  // one second: each framework manager takes at least a frame to start
    std::ostringstream out;
    EXPECT_EQ(game::Run(options, out), 0);
    EXPECT_TRUE(fs::is_directory(options.data_dir));
    EXPECT_TRUE(fs::exists(fs::path(options.data_dir) / "prefs.sqlite"));  // the device store lives there
    EXPECT_NE(out.str().find("ran 60 frames"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("framework: started"), std::string::npos) << out.str();
    EXPECT_TRUE(sink.Contains("framework on_init_finished"));
}

TEST_F(RunnerTest, TooFewFramesToStartIsAFailure) {
    options.frames = 1;
    std::ostringstream out;
    EXPECT_EQ(game::Run(options, out), 1);
    EXPECT_NE(out.str().find("did not finish starting within 1 frames"), std::string::npos) << out.str();
}

TEST_F(RunnerTest, AnUnusableDataFolderIsReported) {
    fs::create_directories(dir);
    const fs::path file = dir / "plain-file";
    std::ofstream(file) << "x";
    options.data_dir = (file / "data").string();
    std::ostringstream out;
    EXPECT_EQ(game::Run(options, out), 1);
    EXPECT_NE(out.str().find("cannot make the data folder"), std::string::npos) << out.str();
}

}  // namespace
