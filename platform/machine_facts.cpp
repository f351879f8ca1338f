/*
 * Takes the processor's frequency from the system's text, parsing it once and keeping the result
 * for later callers on any thread.
 */
#include "platform/machine_facts.h"

#include <cstdlib>
#include <fstream>
#include <istream>
#include <mutex>
#include <string>

namespace platform {

int ParseProcessorFrequencyMhz(std::istream& cpuinfo) {
    for (std::string line; std::getline(cpuinfo, line);) {
        if (!line.starts_with("cpu MHz")) continue;
        const size_t colon = line.find(':');
        // The fraction is cut, not rounded: "cpu MHz : 2899.9" gives 2899.
        return colon == std::string::npos ? 0 : std::atoi(line.c_str() + colon + 1);
    }
    return 0;
}

int ProcessorFrequencyMhz() {
    static std::once_flag read;
    static int mhz = 0;
    std::call_once(read, [] {
        std::ifstream cpuinfo("/proc/cpuinfo");
        mhz = ParseProcessorFrequencyMhz(cpuinfo);
    });
    return mhz;
}

}  // namespace platform
