#include "framework/core/logger.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "framework/core/vexa_behaviour.h"
#include "framework/testing/headless_test.h"

namespace vexa::testing {
namespace {

TEST(LoggerThreshold, StartsAtError) { EXPECT_EQ(Logger::Level(), Logger::LogLevel::Error); }

class LoggerTest : public HeadlessTest {
protected:
    LoggerTest() {
        // 2023-11-14 22:13:20.123 UTC, shown an hour ahead.
        clock.Set(1'700'000'000'123ull);
        clock.SetOffset(3'600'000);
    }
    std::vector<std::string> lines() const {
        std::vector<std::string> out;
        for (const auto& line : log.Lines()) out.push_back(line.text);
        return out;
    }
};

TEST_F(LoggerTest, NothingBelowTheThresholdIsWritten) {
    struct Case {
        Logger::LogLevel level;
        size_t lines;
    };
    for (const Case c : {Case{Logger::LogLevel::None, 0},
                         {Logger::LogLevel::Error, 1},
                         {Logger::LogLevel::Warning, 2},
                         {Logger::LogLevel::Log, 3}}) {
        SCOPED_TRACE(static_cast<int>(c.level));
        log.Clear();
        Logger::SetLevel(c.level);
        Logger::Log("info");
        Logger::Warning("warn");
        Logger::Error("error");
        EXPECT_EQ(log.Lines().size(), c.lines);
    }
}

TEST_F(LoggerTest, LineIsPrefixLocalTimeAndMessage) {
    Logger::Error("{0} apples", 5);
    Logger::Warning("plain");
    Logger::Log("ready");
    EXPECT_EQ(lines(), (std::vector<std::string>{"[E]> 23:13:20.123 5 apples", "[W]> 23:13:20.123 plain",
                                                 "[I]> 23:13:20.123 ready"}));
    const auto all = log.Lines();
    EXPECT_EQ(all[0].severity, engine::LogSeverity::Error);
    EXPECT_EQ(all[1].severity, engine::LogSeverity::Warning);
    EXPECT_EQ(all[2].severity, engine::LogSeverity::Info);
}

TEST_F(LoggerTest, MessagesWithoutArgumentsStandAsTheyAre) {
    Logger::Log("{0} stays {braced}");
    Logger::Log(nullptr);
    Logger::Log(static_cast<const char*>(nullptr));
    Logger::Log(std::runtime_error("failure text"));
    Logger::Log(42);
    Logger::Log("bad {0", 1);  // malformed: written unformatted rather than lost
    const auto got = lines();
    ASSERT_EQ(got.size(), 6u);
    EXPECT_TRUE(got[0].ends_with(" {0} stays {braced}"));
    EXPECT_TRUE(got[1].ends_with(" NULL"));
    EXPECT_TRUE(got[2].ends_with(" NULL"));
    EXPECT_TRUE(got[3].ends_with(" failure text"));
    EXPECT_TRUE(got[4].ends_with(" 42"));
    EXPECT_TRUE(got[5].ends_with(" bad {0"));
}

TEST_F(LoggerTest, BehaviourLinesStartWithTheClassName) {
    struct ShopWindow : VexaBehaviour {};
    auto& window = root.AddComponent<ShopWindow>();
    window.warning("opened {0} times", 3);
    window.log(nullptr);
    const auto got = lines();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_TRUE(got[0].ends_with(" ShopWindow opened 3 times"));
    EXPECT_TRUE(got[1].ends_with(" ShopWindow NULL"));
}

TEST_F(LoggerTest, EngineMessagesBecomeLoggerLines) {
    engine.StartTask([]() -> engine::Task {
        co_await engine::NextFrame{};
        throw std::runtime_error("step failed");
    }());
    RunFrames(1);
    const auto got = lines();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_TRUE(got[0].starts_with("[E]> 23:13:20.123 Task: an exception ended the task: step failed"));
}

}  // namespace
}  // namespace vexa::testing
