#pragma once
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogSeverity { Info, Warning, Error };

// Where finished log lines go (the platform log). Write may be called from any thread.
class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void Write(LogSeverity severity, std::string_view line) = 0;
};

// The default sink: one line per call on standard error.
class StderrLogSink final : public LogSink {
public:
    void Write(LogSeverity severity, std::string_view line) override;

private:
    std::mutex _mutex;
};

// Keeps every line in memory; tests read them back.
class MemoryLogSink final : public LogSink {
public:
    struct Line {
        LogSeverity severity;
        std::string text;
    };
    void Write(LogSeverity severity, std::string_view line) override;
    std::vector<Line> Lines() const;
    // True when some line contains `fragment`.
    bool Contains(std::string_view fragment) const;
    void Clear();

private:
    mutable std::mutex _mutex;
    std::vector<Line> _lines;
};

// Passes the lines of `lowest` severity and above on to another sink and drops the rest; with no
// severity it drops every line. The program puts one in front of its sink, so that its log level holds
// for every line, also those written to the sink directly rather than through a levelled logger.
class SeverityFilterLogSink final : public LogSink {
public:
    SeverityFilterLogSink(LogSink& next, std::optional<LogSeverity> lowest) : _next(next), _lowest(lowest) {}
    void Write(LogSeverity severity, std::string_view line) override;

private:
    LogSink& _next;
    std::optional<LogSeverity> _lowest;
};

LogSink& CurrentLogSink();
// Null restores the default sink. The caller keeps the sink alive while it is set.
void SetLogSink(LogSink* sink);

// The engine's own messages (a failed task, a failed hook) pass through a reporter, so the layer that
// formats log lines can take them over; the default writes them to the sink as they are.
using MessageReporter = void (*)(LogSeverity severity, std::string_view message);
void SetMessageReporter(MessageReporter reporter);
void ReportMessage(LogSeverity severity, std::string_view message);

}  // namespace engine
