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

void from_engine(engine::LogSeverity severity, std::string_view message) {
    const Logger::LogLevel level = severity == engine::LogSeverity::Error     ? Logger::LogLevel::Error
                                   : severity == engine::LogSeverity::Warning ? Logger::LogLevel::Warning
                                                                              : Logger::LogLevel::Log;
    Logger::Write(level, message, {});
}
}  // namespace

void Logger::Write(LogLevel severity, std::string_view message, std::span<const platform::FormatArg> args) {
    if (!IsEnabled(severity)) return;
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

void Logger::RouteEngineMessages() { engine::SetMessageReporter(&from_engine); }

}  // namespace vexa
