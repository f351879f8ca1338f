#pragma once
#include <cstddef>

namespace game {

// What a start-up to its first scene takes from the heap, made resident ahead of its first touch;
// the first frames' part of it at launch. The program's launch and the benches that play as it does
// prepare the same heap.
inline constexpr std::size_t kStartUpHeapBytes = std::size_t{4} << 20;
inline constexpr std::size_t kFirstFramesHeapBytes = std::size_t{2} << 20;

}  // namespace game
