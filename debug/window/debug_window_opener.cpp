/*
 * Each tab method hands its own tab name to Open, which fetches the window manager anew on every
 * call and returns null as soon as the manager or the window is absent.
 */
#include "debug/window/debug_window_opener.h"

#include "debug/window/debug_window.h"
#include "framework/framework.h"
#include "framework/ui/ui_manager.h"

namespace game {

void DebugWindowOpener::OpenLevelTab() { Open(DebugWindow::Tab_Level); }
void DebugWindowOpener::OpenGameTab() { Open(DebugWindow::Tab_Game); }
void DebugWindowOpener::OpenAccountTab() { Open(DebugWindow::Tab_Account); }

DebugWindow* DebugWindowOpener::Open(std::string_view tab) {
    vexa::UIManager* ui = _framework.UIManager();
    DebugWindow* window = ui ? ui->OpenWindow<DebugWindow>(vexa::UILayer::Common) : nullptr;
    return window ? window->Refresh(tab) : nullptr;
}

}  // namespace game
