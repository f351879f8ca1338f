#pragma once

namespace game {

// Puts what the level's window templates name in the tables: the target window's appear clip event.
void RegisterLevelWindowComponents();

}  // namespace game
