#pragma once
#include <functional>
#include <string>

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

// The ads: rewarded videos of the energy placement, and the settings the account hands on.
// Default: no video is ready and none is shown; the server's ads configuration and the player id
// are not taken (each configuration is logged).
class AdsService {
public:
    virtual ~AdsService();
    virtual bool IsRewardedVideoReady();
    // Shows a video; `on_earned` is called once, when the reward has been earned.
    virtual void ShowRewardedVideo(std::function<void()> on_earned);
    // The ads part of the server's client configuration, in the JSON form of the ads table; empty
    // when the server has none.
    virtual void UpdateAdsConfig(const std::string& config);
    // The signed-in player's id, as the ads service's user id.
    virtual void SetUserId(const std::string& user_id);
};

// The store. Default: no store opens and nothing is restored; each request is logged.
class StoreService {
public:
    virtual ~StoreService();
    // Opens the store on its diamond page, above whatever window asked.
    virtual void OpenStoreForDiamonds();
    // Asks the platform store for the earlier purchases again; they come back through the store's
    // purchase processing, and the store tells the player how it went.
    virtual void RestorePurchase();
};

}  // namespace game
