#pragma once

namespace game {

// The developers' debug window, hidden in the shipped game. Default: there is none (logged).
class DebugWindowService {
public:
    virtual ~DebugWindowService();
    // Opens the debug window on its in-level tab.
    virtual void OpenGameTab();
};

}  // namespace game
