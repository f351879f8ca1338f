#pragma once

namespace game {

// Puts the reward counters and flying-reward pieces in the template component table, so window
// templates can carry them.
void RegisterRewardComponents();

}  // namespace game
