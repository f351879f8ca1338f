#include "framework/core/logger.h"

#include "engine/log.h"
#include "platform/clock.h"

namespace vexa {

namespace {
const char* prefix(Logger::LogLevel severity) {
    switch (severity) {
        case Logger::LogLevel::Log:
            return "[I]> ";
        case Logger::LogLevel::Warning:
            return "[W]> ";
        default:
            return "[E]> ";
    }
}

engine::LogSeverity sink_severity(Logger::LogLevel severity) {
    switch (severity) {
        case Logger::LogLevel::Log:
            return engine::LogSeverity::Info;
        case Logger::LogLevel::Warning:
            return engine::LogSeverity::Warning;
        default:
            return engine::LogSeverity::Error;
    }
}

Logger::LogLevel level_of(engine::LogSeverity severity) {
    return severity == engine::LogSeverity::Error     ? Logger::LogLevel::Error
           : severity == engine::LogSeverity::Warning ? Logger::LogLevel::Warning
                                                      : Logger::LogLevel::Log;
}

void from_engine(engine::LogSeverity severity, std::string_view message) {
    Logger::Write(level_of(severity), message, {});
}

bool engine_message_enabled(engine::LogSeverity severity) { return Logger::IsEnabled(level_of(severity)); }
}  // namespace

void Logger::Write(LogLevel severity, std::string_view message, std::span<const platform::FormatArg> args) {
    // The sink's own level too: the time of day is not looked up for a line it drops.
    if (!IsEnabled(severity) || !engine::CurrentLogSink().Keeps(sink_severity(severity))) return;
    std::string line = prefix(severity);
    line += platform::LocalTimeOfDay();
    line += ' ';
    if (args.empty()) {
        line += message;
    } else {
        // A malformed text is written as it stands rather than lost: the line still leads to its source.
        line += platform::FormatList(message, args);
    }
    engine::CurrentLogSink().Write(sink_severity(severity), line);
}

void Logger::RouteEngineMessages() { engine::SetMessageReporter(&from_engine, &engine_message_enabled); }

}  // namespace vexa
