#include "engine/log.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using engine::LogSeverity;

TEST(SeverityFilterLogSink, PassesTheLinesFromItsLowestSeverityUp) {
    struct Case {
        const char* name;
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

TEST(SeverityFilterLogSink, KeepsEachLineAndItsSeverityWhole) {
    engine::MemoryLogSink next;
    engine::SeverityFilterLogSink filter(next, LogSeverity::Warning);
    filter.Write(LogSeverity::Warning, "KeyValueStore: cannot write 'level': disk full");
    const auto lines = next.Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].severity, LogSeverity::Warning);
    EXPECT_EQ(lines[0].text, "KeyValueStore: cannot write 'level': disk full");
}

}  // namespace
