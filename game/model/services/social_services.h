#pragma once

namespace game {

class ZarnRestaurant;

// Sharing: the invitation of friends through the system share sheet, and a newly opened
// restaurant's picture. Default: nothing is shared (logged).
class ShareService {
public:
    virtual ~ShareService();
    virtual void SendSystemInvite();
    virtual void ShareNewRestaurant(ZarnRestaurant& restaurant);
};

}  // namespace game
