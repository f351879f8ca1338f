/*
 * Checks which log lines get through at each level, how they read, and that a dropped line is
 * never put together. The fixture fixes the time and offset, so whole lines can be compared as
 * text with what reached its log. The last two tests put a filtering sink and a clock that counts
 * its reads in place around the calls they check, then set the fixture's own back before
 * comparing.
 */
#include "framework/core/logger.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/log.h"
#include "framework/core/vexa_behaviour.h"
#include "framework/testing/headless_test.h"
#include "platform/clock.h"

namespace vexa::testing {
namespace {

// Runs without the fixture and sets no level, so it holds only while nothing run earlier in the
// process has left another level in place.
TEST(LoggerThreshold, StartsAtError) { EXPECT_EQ(Logger::Level(), Logger::LogLevel::Error); }

class LoggerTest : public HeadlessTest {
protected:
    LoggerTest() {
        // 2023-11-14 22:13:20.123 UTC, shown an hour ahead.
        clock.Set(1'700'000'000'123ull);
        // The offset is in milliseconds: 3,600,000 is one hour, so 22:13:20.123 UTC is expected as
        // 23:13:20.123 in the lines below.
        clock.SetOffset(3'600'000);
    }
    // Gives the texts alone, in the order the log holds them; a test that needs the severity reads
    // log.Lines() itself.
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
        // Without this the counts would add up over the cases: Warning would find 3 lines, the 1
        // left from Error and its own 2.
        log.Clear();
        Logger::SetLevel(c.level);
        Logger::Log("info");
        Logger::Warning("warn");
        Logger::Error("error");
        EXPECT_EQ(log.Lines().size(), c.lines);
    }
}

// No level is set here, so the expected info line needs the fixture to let that level through.
TEST_F(LoggerTest, LineIsPrefixLocalTimeAndMessage) {
    Logger::Error("{0} apples", 5);
    Logger::Warning("plain");
    Logger::Log("ready");
    EXPECT_EQ(lines(), (std::vector<std::string>{"[E]> 23:13:20.123 5 apples", "[W]> 23:13:20.123 plain",
                                                 "[I]> 23:13:20.123 ready"}));
    const auto all = log.Lines();
    // The severity reaches the sink apart from the text, so a right prefix alone would not prove
    // it.
    EXPECT_EQ(all[0].severity, engine::LogSeverity::Error);
    EXPECT_EQ(all[1].severity, engine::LogSeverity::Warning);
    EXPECT_EQ(all[2].severity, engine::LogSeverity::Info);
}

TEST_F(LoggerTest, MessagesWithoutArgumentsStandAsTheyAre) {
    // With no arguments the text is not treated as a format, so its braces must come out
    // untouched.
    Logger::Log("{0} stays {braced}");
    Logger::Log(nullptr);
    // A typed null pointer can choose another overload than a bare nullptr, so both are tried.
    Logger::Log(static_cast<const char*>(nullptr));
    Logger::Log(std::runtime_error("failure text"));
    Logger::Log(42);
    Logger::Log("bad {0", 1);  // malformed: written unformatted rather than lost
    const auto got = lines();
    // An ASSERT, because the checks below index up to got[5] and would read past the end if a line
    // were missing.
    ASSERT_EQ(got.size(), 6u);
    EXPECT_TRUE(got[0].ends_with(" {0} stays {braced}"));
    EXPECT_TRUE(got[1].ends_with(" NULL"));
    EXPECT_TRUE(got[2].ends_with(" NULL"));
    EXPECT_TRUE(got[3].ends_with(" failure text"));
    EXPECT_TRUE(got[4].ends_with(" 42"));
    EXPECT_TRUE(got[5].ends_with(" bad {0"));
}

TEST_F(LoggerTest, BehaviourLinesStartWithTheClassName) {
    // The class is local to the test body, so the expected prefix also shows that the name comes
    // without its enclosing scope.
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
    // The task waits for a frame before it throws, so the exception comes up while RunFrames
    // drives the engine and not inside this call. The lambda captures nothing, so the coroutine
    // does not depend on the temporary lambda, which is gone by then.
    engine.StartTask([]() -> engine::Task {
        co_await engine::NextFrame{};
        throw std::runtime_error("step failed");
    }());
    RunFrames(1);
    const auto got = lines();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_TRUE(got[0].starts_with("[E]> 23:13:20.123 Task: an exception ended the task: step failed"));
}

// A clock that counts how often the time is read: a line's time of day is looked up only for a line
// that is written.
class CountingClock final : public platform::Clock {
public:
    // Gives the same instant and offset as the fixture's clock, so the expected lines read alike
    // under either. The counter is mutable because this override is const.
    std::uint64_t UtcNowMs() const override {
        ++reads;
        return 1'700'000'000'123ull;
    }
    std::int64_t LocalOffsetMs(std::uint64_t) const override { return 3'600'000; }
    mutable int reads = 0;
};

// The program's log level holds for the logger, the engine's messages and the lines written to the
// sink directly: at each level, a line that is dropped is never built (nor its time read), and a kept
// line reads as it always has.
TEST_F(LoggerTest, AtEachLevelOnlyTheKeptLinesAreBuilt) {
    // The threshold is given twice, as the logger's own level and as the lowest severity the
    // filtering sink passes; the two must agree in each row. With no lowest severity, nothing is
    // expected through.
    struct Case {
        Logger::LogLevel level;
        std::optional<engine::LogSeverity> lowest;
        std::vector<std::string> written;
    };
    const Case cases[] = {
        {Logger::LogLevel::None, std::nullopt, {}},
        {Logger::LogLevel::Error,
         engine::LogSeverity::Error,
         {"[E]> 23:13:20.123 3 left", "[E]> 23:13:20.123 engine error", "sink error"}},
        {Logger::LogLevel::Warning,
         engine::LogSeverity::Warning,
         {"[W]> 23:13:20.123 warn 2", "[E]> 23:13:20.123 3 left", "[W]> 23:13:20.123 engine warning",
          "[E]> 23:13:20.123 engine error", "sink warning", "sink error"}},
        {Logger::LogLevel::Log,
         engine::LogSeverity::Info,
         {"[I]> 23:13:20.123 info 1", "[W]> 23:13:20.123 warn 2", "[E]> 23:13:20.123 3 left",
          "[I]> 23:13:20.123 engine info", "[W]> 23:13:20.123 engine warning",
          "[E]> 23:13:20.123 engine error", "sink info", "sink warning", "sink error"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.level));
        log.Clear();
        CountingClock counting;
        platform::SetCurrentClock(&counting);
        engine::SeverityFilterLogSink filter(log, c.lowest);
        engine::SetLogSink(&filter);
        Logger::SetLevel(c.level);
        int built = 0;
        // Passed inside lambdas below, so the count rises only when the callee really asks for the
        // text.
        auto text = [&](const char* made) {
            ++built;
            return std::string(made);
        };
        Logger::Log("info {0}", 1);
        Logger::Warning("warn {0}", 2);
        Logger::Error("{0} left", 3);
        // Taken before the engine and sink calls, because the logger's own three lines do not go
        // through text and must be left out of the count.
        const int logger_lines = static_cast<int>(log.Lines().size());
        engine::ReportMessageOf(engine::LogSeverity::Info, [&] { return text("engine info"); });
        engine::ReportMessageOf(engine::LogSeverity::Warning, [&] { return text("engine warning"); });
        engine::ReportMessageOf(engine::LogSeverity::Error, [&] { return text("engine error"); });
        engine::WriteLogLine(engine::LogSeverity::Info, [&] { return text("sink info"); });
        engine::WriteLogLine(engine::LogSeverity::Warning, [&] { return text("sink warning"); });
        engine::WriteLogLine(engine::LogSeverity::Error, [&] { return text("sink error"); });
        // The filter and the counting clock are locals of this pass of the loop, so both must be
        // taken out before it ends.
        engine::SetLogSink(&log);
        platform::SetCurrentClock(&clock);
        EXPECT_EQ(lines(), c.written);
        // At Warning six lines are written, two of them by the logger calls, so four texts must
        // have been built.
        EXPECT_EQ(built, static_cast<int>(c.written.size()) - logger_lines);
        // One reading for each line of the logger's written, the engine's messages included.
        const int timed = static_cast<int>(std::count_if(
            c.written.begin(), c.written.end(), [](const std::string& line) { return line[0] == '['; }));
        // Lines written to the sink directly carry no prefix and need no time: at Warning four of
        // the six lines start with a bracket, so four reads are expected.
        EXPECT_EQ(counting.reads, timed);
    }
}

// A sink that drops what the logger's threshold lets through (a filter stricter than the level) is
// asked first: the line is not put together.
TEST_F(LoggerTest, ASinkDroppingALineSparesItsFormatting) {
    CountingClock counting;
    platform::SetCurrentClock(&counting);
    engine::SeverityFilterLogSink filter(log, engine::LogSeverity::Error);
    engine::SetLogSink(&filter);
    // At this level the logger would let all three lines through, so only the filter can drop the
    // first two.
    Logger::SetLevel(Logger::LogLevel::Log);
    Logger::Log("ready {0}", 1);
    Logger::Warning("late");
    Logger::Error("failed");
    engine::SetLogSink(&log);
    platform::SetCurrentClock(&clock);
    EXPECT_EQ(lines(), std::vector<std::string>{"[E]> 23:13:20.123 failed"});
    // The single read belongs to the error line; a second would mean that a dropped line had been
    // given its time.
    EXPECT_EQ(counting.reads, 1);
}

}  // namespace
}  // namespace vexa::testing
