#pragma once
#include <thread>

namespace vexa {

// The message descriptions are built when a message's description is first asked for, which the first
// request does, a few hundred microseconds into the start-up; this builds them on a helper thread beside
// the start-up instead. Hold it for the program's run: it waits for the helper when it goes.
class DescriptorWarmUp {
public:
    DescriptorWarmUp();
    DescriptorWarmUp(const DescriptorWarmUp&) = delete;
    DescriptorWarmUp& operator=(const DescriptorWarmUp&) = delete;
    ~DescriptorWarmUp();

    // The schema's files by their description paths, for the warm-up and its test.
    static const char* const* SchemaFiles(int& count);

private:
    std::thread _helper;
};

}  // namespace vexa
