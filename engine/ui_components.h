#pragma once

namespace engine {

// Adds the UI component types (rects, canvases, groups, raycasters, graphics, widgets and the input
// dispatcher) to the template component table. Safe to call more than once.
void RegisterUiComponents();

}  // namespace engine
