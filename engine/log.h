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
    // False when lines of `severity` would be dropped, so a writer can skip building them.
    virtual bool Keeps(LogSeverity /*severity*/) const { return true; }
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
    bool Keeps(LogSeverity severity) const override;

private:
    bool passes(LogSeverity severity) const;

    LogSink& _next;
    std::optional<LogSeverity> _lowest;
};

// A line kept to be written later.
struct HeldLogLine {
    LogSeverity severity;
    std::string text;
};

// While one lives, the lines its thread writes are kept in it instead of written, so that work done
// ahead of its turn can have its lines written later, where doing it in turn would have written them
// (WriteHeldLines). Whether a line is kept at all is asked of the sink beneath, as for a line written at
// once. Only the thread that made it is held, so no other thread ever sees it; one made inside another
// holds in its place until it ends.
class LogHold final : public LogSink {
public:
    LogHold();
    LogHold(const LogHold&) = delete;
    LogHold& operator=(const LogHold&) = delete;
    // The lines still held are written on.
    ~LogHold() override;

    void Write(LogSeverity severity, std::string_view line) override;
    bool Keeps(LogSeverity severity) const override;
    // The lines held so far, in the order they came; the hold goes on.
    std::vector<HeldLogLine> Take();

private:
    LogSink& beneath() const;

    LogHold* _outer;
    std::vector<HeldLogLine> _lines;
};

// Writes lines in their order to this thread's current sink.
void WriteHeldLines(const std::vector<HeldLogLine>& lines);

// This thread's hold, if it has one, else the process's sink.
LogSink& CurrentLogSink();
// Null restores the default sink. The caller keeps the sink alive while it is set.
void SetLogSink(LogSink* sink);

// Writes the line `make` builds to the current sink; a line the sink would drop is never built, so a
// silenced line costs a check of its severity.
template <class Make>
void WriteLogLine(LogSeverity severity, Make&& make) {
    LogSink& sink = CurrentLogSink();
    if (sink.Keeps(severity)) sink.Write(severity, make());
}

// The engine's own messages (a failed task, a failed hook) pass through a reporter, so the layer that
// formats log lines can take them over; the default writes them to the sink as they are.
using MessageReporter = void (*)(LogSeverity severity, std::string_view message);
// Answers whether the reporter would write a message of a severity, so that one it drops is not built;
// null keeps every severity, leaving the choice to the sink.
using MessageFilter = bool (*)(LogSeverity severity);
void SetMessageReporter(MessageReporter reporter, MessageFilter filter = nullptr);
void ReportMessage(LogSeverity severity, std::string_view message);
// True when a message of `severity` would reach the log.
bool ReportsMessages(LogSeverity severity);
// Reports the message `make` builds, building it only when it would reach the log.
template <class Make>
void ReportMessageOf(LogSeverity severity, Make&& make) {
    if (ReportsMessages(severity)) ReportMessage(severity, make());
}

}  // namespace engine
