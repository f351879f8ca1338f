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

// Game frames until `done`, within the same deadline: `frame(dt)` runs one frame of `dt` game time,
// or of none while `on_its_way()` holds (an answer or a download the game waits for), and
// `let_network_move()` gives the network a moment between frames. So the game's clock moves only in
// frames where nothing is on its way, and how many of those there are follows from the game alone:
// how long a server or a download takes in real time never lets a toast fade, a period come round or
// a window's time run out.
bool FramesUntil(const std::function<bool()>& done, const std::function<bool()>& on_its_way,
                 const std::function<void(float dt)>& frame, const std::function<void()>& let_network_move,
                 float dt = 1.f / 60.f, std::chrono::milliseconds limit = kRealWaitLimit);

}  // namespace platform::testing
