#pragma once
#include <string_view>

#include "game/model/services/debug_services.h"

namespace vexa {
class Framework;
}

namespace game {

class DebugWindow;

// The program's way into the debug window, which the three hidden debug buttons ask for: the window
// opens on the common layer at the button's tab.
class DebugWindowOpener : public DebugWindowService {
public:
    explicit DebugWindowOpener(vexa::Framework& framework) : _framework(framework) {}
    void OpenLevelTab() override;
    void OpenGameTab() override;
    void OpenAccountTab() override;
    // Null when there is no window manager or the window's template is missing.
    DebugWindow* Open(std::string_view tab);

private:
    vexa::Framework& _framework;
};

}  // namespace game
