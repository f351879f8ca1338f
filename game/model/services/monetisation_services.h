#pragma once
#include <functional>

namespace game {

// The membership subscription. Default: not subscribed, and the offer is not unlocked.
class MembershipService {
public:
    virtual ~MembershipService();
    // An active subscription raises the energy cap.
    virtual bool IsSubscribed();
    // Whether the player may be offered the membership yet.
    virtual bool IsMembershipUnlocked();
};

// Rewarded videos of the energy placement. Default: none is ready and none is shown.
class AdsService {
public:
    virtual ~AdsService();
    virtual bool IsRewardedVideoReady();
    // Shows a video; `on_earned` is called once, when the reward has been earned.
    virtual void ShowRewardedVideo(std::function<void()> on_earned);
};

// The store. Default: no store opens; the request is logged.
class StoreService {
public:
    virtual ~StoreService();
    // Opens the store on its diamond page, above whatever window asked.
    virtual void OpenStoreForDiamonds();
};

}  // namespace game
