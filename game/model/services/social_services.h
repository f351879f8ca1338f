#pragma once

namespace game {

// Sharing: the invitation of friends through the system share sheet. Default: nothing is shared
// (logged).
class ShareService {
public:
    virtual ~ShareService();
    virtual void SendSystemInvite();
};

}  // namespace game
