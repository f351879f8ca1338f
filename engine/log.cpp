/*
 * Sends a finished log line to the calling thread's innermost LogHold if it has one, otherwise to
 * the sink set for the process, otherwise to standard error. Engine messages take one step more:
 * ReportMessage hands them to the reporter, whose default writes to that same current sink. Holds
 * chain through _outer, so those of one thread must end in the reverse order of their making.
 */
#include "engine/log.h"

#include <atomic>
#include <cstdio>
#include <string>
#include <utility>

namespace engine {

namespace {
StderrLogSink& default_sink() {
    static StderrLogSink sink;
    return sink;
}
std::atomic<LogSink*> g_sink{nullptr};

void write_plain(LogSeverity severity, std::string_view message) {
    CurrentLogSink().Write(severity, message);
}
std::atomic<MessageReporter> g_reporter{&write_plain};
std::atomic<MessageFilter> g_filter{nullptr};
// A plain pointer: a thread-local with a destructor would register it under the dynamic loader's lock.
thread_local LogHold* t_hold = nullptr;

LogSink& process_sink() {
    // Pairs with the release store in SetLogSink: a thread that sees the new pointer also sees the
    // sink as it was built before the call.
    LogSink* sink = g_sink.load(std::memory_order_acquire);
    return sink ? *sink : default_sink();
}
}  // namespace

void StderrLogSink::Write(LogSeverity, std::string_view line) {
    // One write per line: stderr has no buffer, and the line and its end go out together.
    std::string text;
    text.reserve(line.size() + 1);
    text.append(line);
    text += '\n';
    std::lock_guard lock(_mutex);
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

void MemoryLogSink::Write(LogSeverity severity, std::string_view line) {
    std::lock_guard lock(_mutex);
    _lines.push_back({severity, std::string(line)});
}

std::vector<MemoryLogSink::Line> MemoryLogSink::Lines() const {
    std::lock_guard lock(_mutex);
    return _lines;
}

bool MemoryLogSink::Contains(std::string_view fragment) const {
    std::lock_guard lock(_mutex);
    for (const auto& line : _lines)
        if (line.text.find(fragment) != std::string::npos) return true;
    return false;
}

void MemoryLogSink::Clear() {
    std::lock_guard lock(_mutex);
    _lines.clear();
}

void SeverityFilterLogSink::Write(LogSeverity severity, std::string_view line) {
    if (passes(severity)) _next.Write(severity, line);
}

bool SeverityFilterLogSink::Keeps(LogSeverity severity) const {
    return passes(severity) && _next.Keeps(severity);
}

bool SeverityFilterLogSink::passes(LogSeverity severity) const {
    // Compares by enum order: with Warning (1) as lowest, Info (0) fails and Error (2) passes.
    return _lowest && static_cast<int>(severity) >= static_cast<int>(*_lowest);
}

LogHold::LogHold() : _outer(t_hold) { t_hold = this; }

LogHold::~LogHold() {
    // Unhooked before writing: a sink that logs from its own Write would otherwise add to _lines
    // while the loop walks it.
    t_hold = _outer;
    for (const HeldLogLine& line : _lines) beneath().Write(line.severity, line.text);
}

LogSink& LogHold::beneath() const { return _outer ? *_outer : process_sink(); }

void LogHold::Write(LogSeverity severity, std::string_view line) {
    _lines.push_back({severity, std::string(line)});
}

bool LogHold::Keeps(LogSeverity severity) const { return beneath().Keeps(severity); }

// Leaves the hold empty, so its destructor does not write the taken lines again.
std::vector<HeldLogLine> LogHold::Take() { return std::exchange(_lines, {}); }

void WriteHeldLines(const std::vector<HeldLogLine>& lines) {
    for (const HeldLogLine& line : lines) CurrentLogSink().Write(line.severity, line.text);
}

LogSink& CurrentLogSink() {
    if (LogHold* hold = t_hold) return *hold;
    return process_sink();
}

void SetLogSink(LogSink* sink) { g_sink.store(sink, std::memory_order_release); }

void SetMessageReporter(MessageReporter reporter, MessageFilter filter) {
    // A filter speaks only for the reporter it came with, so restoring the default drops it too.
    g_filter.store(reporter ? filter : nullptr);
    g_reporter.store(reporter ? reporter : &write_plain);
}

void ReportMessage(LogSeverity severity, std::string_view message) { g_reporter.load()(severity, message); }

bool ReportsMessages(LogSeverity severity) {
    const MessageFilter filter = g_filter.load();
    return (!filter || filter(severity)) && CurrentLogSink().Keeps(severity);
}

}  // namespace engine
