#pragma once

namespace game {

// Sharing: the invitation of friends through the system share sheet. Default: nothing is shared
// (logged).
class ShareService {
public:
    virtual ~ShareService();
    virtual void SendSystemInvite();
};

// The hidden debug window. Default: it does not open (logged).
class DebugWindowService {
public:
    virtual ~DebugWindowService();
    // Opens the debug window on its account tab.
    virtual void OpenAccountTab();
};

}  // namespace game
