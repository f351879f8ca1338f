#pragma once

namespace game {

// Puts every component type that the shipped templates may carry into the template table: the
// engine's widgets and animation, the framework's window pieces and localised labels, and the game's
// own panels and helpers. The program calls it before anything is loaded; the bundler calls it before
// it checks the templates, so a template the game cannot build fails the build.
void RegisterTemplateComponents();

}  // namespace game
