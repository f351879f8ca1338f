#pragma once
// What the harnesses share: a log sink that drops every line (bad input is expected to log, and
// writing it out would only slow the run), a check that stops the run on a broken property, and the
// splitting of an input into a first line and the rest.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "engine/log.h"

namespace fuzz {

class DropLogSink final : public engine::LogSink {
public:
    void Write(engine::LogSeverity, std::string_view) override {}
};

// Installs the dropping sink for the whole run; lines are still built, so the formatting of every log
// line the input causes is exercised.
inline void DropLogLines() {
    static DropLogSink sink;
    engine::SetLogSink(&sink);
}

// A property that must hold for every input; a failure is a finding like a crash.
inline void Check(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

inline std::string_view AsText(const std::uint8_t* data, std::size_t size) {
    return std::string_view(reinterpret_cast<const char*>(data), size);
}

// "<first line>\n<rest>": harnesses that need to name a table or a message type take the name from
// the first line, so seeds stay readable. Without a line break the whole input is the rest.
struct Split {
    std::string_view head;
    std::string_view rest;
};
inline Split SplitFirstLine(std::string_view input) {
    const std::size_t line_end = input.find('\n');
    if (line_end == std::string_view::npos) return {{}, input};
    return {input.substr(0, line_end), input.substr(line_end + 1)};
}

}  // namespace fuzz
