#pragma once

namespace game {

// Puts the game model's scene and effect helpers in the template component table, so scene and
// window templates can carry them.
void RegisterGameModelComponents();

}  // namespace game
