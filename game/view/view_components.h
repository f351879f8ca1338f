#pragma once

namespace game {

// Puts the scene and effect helpers in the template component table, so scene and window templates
// can carry them.
void RegisterViewComponents();

}  // namespace game
