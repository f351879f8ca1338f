#include "platform/machine_facts.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace platform {
namespace {

TEST(MachineFactsTest, TakesTheFirstProcessorsFrequencyInWholeMegahertz) {
    struct Case {
        std::string_view text;
        int expected;
    };
    const Case cases[] = {
        {"processor\t: 0\nmodel name\t: Some CPU\ncpu MHz\t\t: 2399.998\ncache size\t: 512 KB\n\n"
         "processor\t: 1\ncpu MHz\t\t: 3100.000\n",
         2399},
        {"cpu MHz : 800\n", 800},
        {"cpu MHz\t\t: 1249.999", 1249},  // no line end: the slow-processor limit is 1250
        {"processor\t: 0\nbogomips\t: 4800.00\n", 0},
        {"cpu MHz without a value\ncpu MHz : 2000\n", 0},          // only the first such line counts
        {"model name\t: cpu MHz : 1000\ncpu MHz : 1500\n", 1500},  // the name must start the line
        {"", 0},
    };
    for (const Case& c : cases) {
        std::istringstream text{std::string(c.text)};
        EXPECT_EQ(ParseProcessorFrequencyMhz(text), c.expected) << c.text;
    }
}

TEST(MachineFactsTest, ReadsTheMachinesFrequencyOnceForEveryCaller) {
    std::vector<int> seen(4, -1);
    {
        std::vector<std::jthread> callers;
        for (int& value : seen) callers.emplace_back([&value] { value = ProcessorFrequencyMhz(); });
    }
    const int first = seen.front();
    for (int value : seen) EXPECT_EQ(value, first);
    EXPECT_EQ(ProcessorFrequencyMhz(), first);
    // Where the system lists a frequency, the value is the one it listed, not the unread 0.
    std::ifstream cpuinfo("/proc/cpuinfo");
    std::stringstream text;
    text << cpuinfo.rdbuf();
    if (text.str().find("\ncpu MHz") != std::string::npos || text.str().starts_with("cpu MHz"))
        EXPECT_GT(first, 0);
    else
        EXPECT_EQ(first, 0);
}

}  // namespace
}  // namespace platform
