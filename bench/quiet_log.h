#pragma once
// The game's log lines would dominate a benchmark's measure and its output: while a QuietLog lives,
// they go nowhere.
#include <string_view>

#include "engine/log.h"

namespace bench {

class QuietSink final : public engine::LogSink {
public:
    void Write(engine::LogSeverity, std::string_view) override {}
};

struct QuietLog {
    QuietSink sink;
    QuietLog() { engine::SetLogSink(&sink); }
    ~QuietLog() { engine::SetLogSink(nullptr); }
};

}  // namespace bench
