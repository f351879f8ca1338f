#include "platform/testing/poll_until.h"

#include <thread>

namespace platform::testing {

bool PollUntil(const std::function<bool()>& done, const std::function<void()>& step,
               std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        step();
    }
    return true;
}

void PauseBriefly() { std::this_thread::sleep_for(std::chrono::milliseconds(1)); }

bool FramesUntil(const std::function<bool()>& done, const std::function<bool()>& on_its_way,
                 const std::function<void(float dt)>& frame, const std::function<void()>& let_network_move,
                 float dt, std::chrono::milliseconds limit) {
    return PollUntil(
        done,
        [&] {
            frame(on_its_way() ? 0.f : dt);
            let_network_move();
        },
        limit);
}

}  // namespace platform::testing
