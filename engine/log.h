#pragma once
#include <mutex>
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

LogSink& CurrentLogSink();
// Null restores the default sink. The caller keeps the sink alive while it is set.
void SetLogSink(LogSink* sink);

// The engine's own messages (a failed task, a failed hook) pass through a reporter, so the layer that
// formats log lines can take them over; the default writes them to the sink as they are.
using MessageReporter = void (*)(LogSeverity severity, std::string_view message);
void SetMessageReporter(MessageReporter reporter);
void ReportMessage(LogSeverity severity, std::string_view message);

}  // namespace engine
