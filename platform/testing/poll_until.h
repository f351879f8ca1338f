#pragma once
#include <chrono>
#include <functional>

namespace platform::testing {

// The one deadline of every test that waits on real sockets, threads or child processes. It is
// generous on purpose: a passing test never comes near it, and a machine loaded by a parallel build
// must not turn a slow pass into a failure. Only a test that is wrong waits that long.
inline constexpr std::chrono::seconds kRealWaitLimit{60};

// Runs `step` (a poll, a frame, a short wait for the network) until `done` holds, checking before the
// first step and after every one; false when it still does not hold once `limit` has passed. A test
// that shows that something does not happen passes a short `limit` and expects false.
bool PollUntil(const std::function<bool()>& done, const std::function<void()>& step,
               std::chrono::milliseconds limit = kRealWaitLimit);

// A step for waits that have nothing to poll: a millisecond's pause for the other threads.
void PauseBriefly();

}  // namespace platform::testing
