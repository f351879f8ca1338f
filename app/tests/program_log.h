#pragma once
#include "engine/log.h"
#include "engine/testing/frame_loop.h"
#include "framework/core/logger.h"

namespace game::testing {

// Every log line of the program's runs in a test, kept in memory while this lives, the framework's
// from `level` up. The sink, the engine's message reporter (which a run's framework takes over) and
// the level are process-wide: all three are put back afterwards.
class ProgramLog : public engine::testing::LogCapture {
public:
    explicit ProgramLog(vexa::Logger::LogLevel level = vexa::Logger::Level()) : _previous(vexa::Logger::Level()) {
        vexa::Logger::SetLevel(level);
    }
    ~ProgramLog() {
        engine::SetMessageReporter(nullptr);
        vexa::Logger::SetLevel(_previous);
    }

private:
    vexa::Logger::LogLevel _previous;
};

}  // namespace game::testing
