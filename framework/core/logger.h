#pragma once
#include <atomic>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "platform/format.h"

namespace vexa {

// The framework's logger: three severities below a shared threshold. A line is the severity's
// prefix, the local time of day and the message; a message with arguments is a composite format
// text ("{0} apples"), one without is written as it stands. Callable from any thread.
class Logger {
public:
    enum class LogLevel { None = 0, Error = 1, Warning = 2, Log = 3 };

    static LogLevel Level() { return _level.load(std::memory_order_relaxed); }
    static void SetLevel(LogLevel level) { _level.store(level, std::memory_order_relaxed); }
    static bool IsEnabled(LogLevel severity) {
        return severity != LogLevel::None && static_cast<int>(Level()) >= static_cast<int>(severity);
    }

    template <class Obj, class... Args>
    static void Log(const Obj& obj, const Args&... args) {
        emit(LogLevel::Log, obj, args...);
    }
    template <class Obj, class... Args>
    static void Warning(const Obj& obj, const Args&... args) {
        emit(LogLevel::Warning, obj, args...);
    }
    template <class Obj, class... Args>
    static void Error(const Obj& obj, const Args&... args) {
        emit(LogLevel::Error, obj, args...);
    }

    // The text a logged object stands for: "NULL" for none, a text as it is, a value in its text form.
    static std::string MessageText(std::nullptr_t) { return "NULL"; }
    static std::string MessageText(const char* text) { return text ? text : "NULL"; }
    static std::string MessageText(const platform::FormatArg& value) { return platform::ToText(value); }

    // Writes one line when `severity` passes the threshold; `args` fill the message when not empty.
    static void Write(LogLevel severity, std::string_view message, std::span<const platform::FormatArg> args);
    // The engine's own messages (a failed task or hook) become error and warning lines of this logger.
    static void RouteEngineMessages();

private:
    template <class Obj, class... Args>
    static void emit(LogLevel severity, const Obj& obj, const Args&... args) {
        if (!IsEnabled(severity)) return;  // before any formatting: silenced lines cost a comparison
        const std::string message = MessageText(obj);
        if constexpr (sizeof...(Args) == 0) {
            Write(severity, message, {});
        } else {
            const platform::FormatArg list[] = {platform::FormatArg(args)...};
            Write(severity, message, list);
        }
    }

    static inline std::atomic<LogLevel> _level{LogLevel::Error};
};

}  // namespace vexa
