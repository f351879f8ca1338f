/*
 * Checks which log lines reach a sink, in what order, and that the text of a dropped line is never
 * built. The tests put a MemoryLogSink at the end of a chain, place filters or a hold in front of
 * it, and compare the texts it collected. Filters can be written to directly, but WriteLogLine,
 * ReportMessageOf and CurrentLogSink take no sink, so tests using them install the chain with
 * SetLogSink first. The installed sink and reporter outlive a test while the sinks are locals, so
 * they are set back to null at the end.
 */
#include "engine/log.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace {

using engine::LogSeverity;

TEST(SeverityFilterLogSink, PassesTheLinesFromItsLowestSeverityUp) {
    struct Case {
        const char* name;
        // An empty optional lies above the highest severity: the filter then passes nothing, not
        // even errors.
        std::optional<LogSeverity> lowest;
        std::vector<std::string> passed;
    };
    const Case cases[] = {
        {"every line", LogSeverity::Info, {"info", "warning", "error"}},
        {"warnings and errors", LogSeverity::Warning, {"warning", "error"}},
        {"errors only", LogSeverity::Error, {"error"}},
        {"nothing", std::nullopt, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each case so no lines carry over, and declared before the filter, which
        // writes into it and so must be destroyed first.
        engine::MemoryLogSink next;
        engine::SeverityFilterLogSink filter(next, c.lowest);
        filter.Write(LogSeverity::Info, "info");
        filter.Write(LogSeverity::Warning, "warning");
        filter.Write(LogSeverity::Error, "error");
        std::vector<std::string> passed;
        for (const auto& line : next.Lines()) passed.push_back(line.text);
        EXPECT_EQ(passed, c.passed);
    }
}

// The line's severity equals the filter's lowest, so this also covers the inclusive edge of the
// range.
TEST(SeverityFilterLogSink, KeepsEachLineAndItsSeverityWhole) {
    engine::MemoryLogSink next;
    engine::SeverityFilterLogSink filter(next, LogSeverity::Warning);
    filter.Write(LogSeverity::Warning, "KeyValueStore: cannot write 'level': disk full");
    const auto lines = next.Lines();
    // An assertion that ends the test, because lines[0] below would be out of bounds on an empty
    // result.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].severity, LogSeverity::Warning);
    EXPECT_EQ(lines[0].text, "KeyValueStore: cannot write 'level': disk full");
}

// At each lowest severity a filter keeps, a writer is told which lines it would drop, and a line built
// only when kept reaches the sink as it was built; a dropped one is never built.
TEST(SeverityFilterLogSink, LinesItDropsAreNeverBuilt) {
    struct Case {
        const char* name;
        std::optional<LogSeverity> lowest;
        bool info, warning, error;  // kept
    };
    const Case cases[] = {
        {"every line", LogSeverity::Info, true, true, true},
        {"warnings and errors", LogSeverity::Warning, false, true, true},
        {"errors only", LogSeverity::Error, false, false, true},
        {"nothing", std::nullopt, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::MemoryLogSink next;
        engine::SeverityFilterLogSink filter(next, c.lowest);
        EXPECT_EQ(filter.Keeps(LogSeverity::Info), c.info);
        EXPECT_EQ(filter.Keeps(LogSeverity::Warning), c.warning);
        EXPECT_EQ(filter.Keeps(LogSeverity::Error), c.error);
        engine::SetLogSink(&filter);
        // Filled from inside the builder, so it records the builder calls themselves and not what
        // the sink received.
        std::vector<std::string> built;
        // std::pair turns each literal into a const char*, giving the three pairs the one type a
        // braced list needs. The braces in the first text must come through untouched.
        for (const auto& [severity, text] : {std::pair{LogSeverity::Info, "bundle: 'lobby' {0}"},
                                             std::pair{LogSeverity::Warning, "no sprite 'a'"},
                                             std::pair{LogSeverity::Error, "cannot write 'save'"}})
            engine::WriteLogLine(severity, [&, text = text] {
                built.push_back(text);
                return std::string(text);
            });
        engine::SetLogSink(nullptr);
        std::vector<std::string> written;
        for (const auto& line : next.Lines()) written.push_back(line.text);
        EXPECT_EQ(written, built) << "every line built was written, as it was built";
        // The comparison above would also hold if both lists were empty, so the number is checked
        // too: with Warning as the lowest, 0 + 1 + 1 = 2 lines are built.
        EXPECT_EQ(built.size(), static_cast<size_t>(c.info + c.warning + c.error));
    }
}

// A filter in front of another that drops a severity drops it too.
TEST(SeverityFilterLogSink, KeepsOnlyWhatTheNextSinkKeeps) {
    engine::MemoryLogSink last;
    engine::SeverityFilterLogSink errors(last, LogSeverity::Error);
    // Its own lowest is Info, so the refusals below can come only from the filter behind it.
    engine::SeverityFilterLogSink front(errors, LogSeverity::Info);
    EXPECT_FALSE(front.Keeps(LogSeverity::Info));
    EXPECT_FALSE(front.Keeps(LogSeverity::Warning));
    EXPECT_TRUE(front.Keeps(LogSeverity::Error));
    engine::MemoryLogSink plain;
    EXPECT_TRUE(plain.Keeps(LogSeverity::Info));
}

// The engine's messages are built only when both their reporter and the sink would write them; the
// default reporter leaves the choice to the sink.
TEST(ReportedMessages, AreBuiltOnlyWhenTheyWouldReachTheLog) {
    // Static, so the reporter lambda can reach it without a capture. It keeps its contents between
    // runs in one process, hence the clear.
    static std::vector<std::string> reported;
    reported.clear();
    const engine::MessageReporter keep = [](LogSeverity, std::string_view message) {
        reported.emplace_back(message);
    };
    const engine::MessageFilter warnings_up = [](LogSeverity severity) {
        return severity != LogSeverity::Info;
    };
    struct Case {
        const char* name;
        engine::MessageReporter reporter;
        engine::MessageFilter filter;
        std::optional<LogSeverity> sink_lowest;
        std::vector<std::string> written;
    };
    // A null reporter selects the default one, and a null filter sets no limit. In the third case
    // the reporter would take "i", but the sink's lowest is Warning, so "i" is not built and two
    // messages remain.
    const Case cases[] = {
        {"the default reporter, a sink keeping all", nullptr, nullptr, LogSeverity::Info, {"i", "w", "e"}},
        {"the default reporter, a sink keeping errors", nullptr, nullptr, LogSeverity::Error, {"e"}},
        {"a reporter keeping all, a sink keeping warnings", keep, nullptr, LogSeverity::Warning, {"w", "e"}},
        {"a reporter dropping infos, a sink keeping all", keep, warnings_up, LogSeverity::Info, {"w", "e"}},
        {"a reporter dropping infos, a sink keeping nothing", keep, warnings_up, std::nullopt, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reported.clear();
        engine::MemoryLogSink next;
        engine::SeverityFilterLogSink filter(next, c.sink_lowest);
        engine::SetLogSink(&filter);
        engine::SetMessageReporter(c.reporter, c.filter);
        int built = 0;
        for (const auto& [severity, text] :
             {std::pair{LogSeverity::Info, "i"}, std::pair{LogSeverity::Warning, "w"},
              std::pair{LogSeverity::Error, "e"}})
            engine::ReportMessageOf(severity, [&, text = text] {
                ++built;
                return std::string(text);
            });
        engine::SetMessageReporter(nullptr);
        engine::SetLogSink(nullptr);
        // The custom reporter stores messages here and the default one sends them to the sink, so
        // joining the two lists covers both routes. A message that took both would appear twice
        // and fail the comparison.
        std::vector<std::string> written = reported;
        for (const auto& line : next.Lines()) written.push_back(line.text);
        EXPECT_EQ(written, c.written);
        EXPECT_EQ(built, static_cast<int>(c.written.size()));
    }
    EXPECT_TRUE(engine::ReportsMessages(LogSeverity::Info)) << "the defaults are back";
}

}  // namespace

namespace {

std::vector<std::string> texts(const engine::MemoryLogSink& sink) {
    std::vector<std::string> out;
    for (const auto& line : sink.Lines()) out.push_back(line.text);
    return out;
}

// A hold keeps this thread's lines, asks the sink beneath which to build, and lets each batch be written
// at a later turn; lines it still has when it ends are written then.
TEST(LogHold, KeepsThisThreadsLinesUntilTheyAreWrittenAtTheirTurn) {
    engine::MemoryLogSink last;
    engine::SeverityFilterLogSink warnings(last, LogSeverity::Warning);
    engine::SetLogSink(&warnings);
    // Declared outside the hold's scope so that the taken batch can be written after the hold has
    // ended.
    std::vector<engine::HeldLogLine> first;
    {
        engine::LogHold hold;
        EXPECT_FALSE(engine::CurrentLogSink().Keeps(LogSeverity::Info)) << "asked of the sink beneath";
        EXPECT_TRUE(engine::CurrentLogSink().Keeps(LogSeverity::Warning));
        engine::WriteLogLine(LogSeverity::Warning, [] { return std::string("first load"); });
        // Taking empties the hold, so "first load" is no longer among the lines its end writes;
        // "second load", written afterwards, still is.
        first = hold.Take();
        engine::CurrentLogSink().Write(LogSeverity::Error, "second load");
        // Another thread's line is not held.
        std::thread([] { engine::CurrentLogSink().Write(LogSeverity::Error, "elsewhere"); }).join();
        // The join guarantees the other thread's write has finished. The two lines from this
        // thread are absent, one taken and one still held.
        EXPECT_EQ(texts(last), std::vector<std::string>{"elsewhere"});
    }
    // The hold's end writes what it still had; the taken batch waits for its writer.
    EXPECT_EQ(texts(last), (std::vector<std::string>{"elsewhere", "second load"}));
    engine::CurrentLogSink().Write(LogSeverity::Error, "in turn");
    engine::WriteHeldLines(first);
    EXPECT_EQ(texts(last), (std::vector<std::string>{"elsewhere", "second load", "in turn", "first load"}));
    // The last line is "first load", so its severity survived being held, taken and written later.
    EXPECT_EQ(last.Lines().back().severity, LogSeverity::Warning);
    engine::SetLogSink(nullptr);
}

// An ending hold writes to the sink that was beneath it, which for the inner one is the outer hold
// and not the memory sink.
TEST(LogHold, AnInnerHoldGivesItsLinesToTheOuterOne) {
    engine::MemoryLogSink last;
    engine::SetLogSink(&last);
    {
        engine::LogHold outer;
        {
            engine::LogHold inner;
            engine::CurrentLogSink().Write(LogSeverity::Info, "inner");
        }
        EXPECT_TRUE(last.Lines().empty());
        // Leaves the outer hold empty, so its end has nothing to write and the sink stays empty
        // after the scope.
        std::vector<engine::HeldLogLine> held = outer.Take();
        ASSERT_EQ(held.size(), 1u);
        EXPECT_EQ(held.front().text, "inner");
    }
    EXPECT_TRUE(last.Lines().empty()) << "taken lines are the taker's to write";
    engine::SetLogSink(nullptr);
}

}  // namespace
