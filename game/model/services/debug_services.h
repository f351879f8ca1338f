#pragma once

namespace game {

#if QB_DEBUG_TOOLS
// The developers' debug window, hidden in the shipped game and left out of builds without the
// developer tools. Default: there is none (logged).
class DebugWindowService {
public:
    virtual ~DebugWindowService();
    // Opens the debug window on its world-map levels tab.
    virtual void OpenLevelTab();
    // Opens the debug window on its in-level tab.
    virtual void OpenGameTab();
    // Opens the debug window on its account tab.
    virtual void OpenAccountTab();
};

// What the debug window asks of the program's entry behaviour, which stands above the tools.
// Default: nothing happens (logged) and the store stays open.
class DebugProgramHooks {
public:
    virtual ~DebugProgramHooks();
    // Hides the debug console entry again.
    virtual void DisableDebugEntry();
    // Keeps the store window shut for the rest of the run.
    virtual void DisableStore();
    virtual bool IsStoreDisabled();
};
#endif

}  // namespace game
