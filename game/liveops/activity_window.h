#pragma once
#include "framework/ui/window_ui.h"

namespace game {

// The base of every activity's main window. It remembers whether the player left it to play a
// level, which its close handlers read: the analytics then record an entered level, and the lobby's
// pop-up chain goes no further.
class ActivityWindow : public vexa::WindowUI {
public:
    // Set by the concrete window's play button.
    bool ClickedPlay = false;
};

}  // namespace game
