#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "engine/signal.h"

namespace engine {
class Object;
}
namespace vexa {
class WindowUI;
struct ShopConfig;
struct RevenueParam;
struct ActivityParam;
class BaseUI;
}  // namespace vexa

namespace game {

// The places a rewarded video is shown from; the ads table has a row per place.
enum class LogicRewardedVideoPlacement {
    None = 0,
    GameBoost = 1,
    RefreshDailyTask = 2,
    GameWin = 3,
    AskForEnergy = 4,
    DailyBonus = 5,
    CloseStore = 6,
    LevelStart = 7,
    RewardBoxFromLevel = 8,
    SpinInsteadCoin = 9,
    MoreChance = 10,
    MainScene = 11,
    LevelRetry = 12,
    DoubleAchievement = 13,
    BeginnerAid = 14,
    CookerTrial = 15,
    DailySpin = 16,
};

// The places an interstitial is shown from; the ads table has a row per place.
enum class LogicInterstitialPlacement {
    None = 0,
    Background = 1,
    BackToLobby = 2,
    LevelCompleted = 3,
    LevelFailed = 4,
    LevelQuit = 5,
};

// The placement's name: the key of its row in the ads table and the revenue records' placement.
std::string_view ToString(LogicRewardedVideoPlacement placement);
std::string_view ToString(LogicInterstitialPlacement placement);
// The revenue record of an ad view: the placement's name and the row's analytics group.
vexa::RevenueParam MakeAdsRevenueParam(LogicRewardedVideoPlacement placement, std::string group_id);
vexa::RevenueParam MakeAdsRevenueParam(LogicInterstitialPlacement placement, std::string group_id);

// Where a purchase was started, for the revenue records.
enum class RevenuePlacement {
    None = 0,
    Debug = 1,
    TopUI = 2,
    Lobby = 3,
    Level = 4,
    Upgrade = 5,
    BuyEnergy = 6,
    BuyBoost = 7,
    CandyMaker = 8,
    StarterPack = 9,
    Activity = 10,
    Subscription = 11,
    CoinGame = 12,
    BattlePass = 13,
};

// The placement's name, as the revenue records carry it ("Activity").
std::string_view ToString(RevenuePlacement placement);
// The revenue record a purchase starts with: the placement's name, the shop row and, for a purchase
// started from an activity's window, that activity's part (null: none).
vexa::RevenueParam MakeRevenueParam(RevenuePlacement placement, int shop_config_id,
                                    const vexa::ActivityParam* activity = nullptr);

// The store window's page and the group it scrolls to.
enum class StorePageType { None = 0, Breviary = 1, Whole = 2, Boost = 3 };
enum class StoreFocusType { None = 0, Diamond = 1, Boost = 2, GiftBag = 3 };

// The membership subscription. Default: not subscribed, the offer is not unlocked, no free second
// chance or free tile-match game is left and no membership window opens.
class MembershipService {
public:
    virtual ~MembershipService();
    // An active subscription raises the energy cap.
    virtual bool IsSubscribed();
    // Whether IsSubscribed answers for this run yet: not while the store that holds the receipts has
    // not answered its start. Default: yes (no membership, so no member).
    virtual bool IsSubscriptionKnown();
    // Whether the player may be offered the membership yet.
    virtual bool IsMembershipUnlocked();
    // The subscriber's free second chances left today.
    virtual int GetFreeReviveCountToday();
    // Uses one of today's free second chances; false when none is left.
    virtual bool FreeRevive();
    // The subscriber's free tile-match games left today.
    virtual int GetFreeMatchCountToday();
    // Uses today's free tile-match game; false when none is left (the caller then starts nothing).
    virtual bool FreeMatch();
    // Opens the membership window on the Common layer with its buttons refreshed; null when it could
    // not open.
    virtual vexa::WindowUI* OpenMembershipWindow();
    // Makes `node` of the window `host` the button that opens the membership window; null when there
    // is no membership to offer.
    virtual vexa::BaseUI* CreateSubscribeButton(vexa::BaseUI& host, engine::Object& node);
};

// The ads: rewarded videos by placement, and the settings the account hands on. Default: no video is
// ready and none is shown; the server's ads configuration and the player id are not taken (each
// configuration is logged).
class AdsService {
public:
    virtual ~AdsService();
    // The ads part of the server's client configuration, in the JSON form of the ads table; empty
    // when the server has none.
    virtual void UpdateAdsConfig(const std::string& config);
    // The signed-in player's id, as the ads service's user id.
    virtual void SetUserId(const std::string& user_id);
    // The placement's rules allow a video now and one is loaded.
    virtual bool IsPlacementReady(LogicRewardedVideoPlacement placement);
    // Shows a video of the placement with the scene music paused; `on_reward` is called once, when
    // the reward has been earned, and never for a video closed early or not shown.
    virtual void QuickShowRewardedVideo(LogicRewardedVideoPlacement placement,
                                        std::function<void()> on_reward);
    // The video offer of a gift when the store window closes, opened on the Common layer; null when
    // it could not open.
    virtual vexa::WindowUI* OpenAdsDiamondWindow();
};

// One purchase the game server has verified, as the store reports it.
struct VerifiedPurchase {
    const vexa::ShopConfig& shop_config;
    // The platform store's id of the purchase: the same at every report of one purchase (a delivery
    // again after a restart or a restore), so a listener that grants can refuse a repeated report.
    std::string_view transaction_id;
};

// The store. Default: no store opens and nothing is restored (each request is logged), and nothing
// is ever bought.
class StoreService {
public:
    virtual ~StoreService();
    // Opens the store on its diamond page, above whatever window asked.
    virtual void OpenStoreForDiamonds();
    // Asks the platform store for the earlier purchases again; they come back through the store's
    // purchase processing, and the store tells the player how it went.
    virtual void RestorePurchase();
    // Opens the store window on the page and focus, tagged with the placement.
    virtual void OpenStoreWindow(RevenuePlacement placement, StorePageType page, StoreFocusType focus);
    // Whether pressing the lobby's store button opens a store window; the tutorials that lead into
    // the store stay away without one. Default: no.
    virtual bool HasStoreWindow();
    // Whether the store is open to the player yet (the lobby shows its store button by it). Default: no.
    virtual bool IsUnlocked();
    // The store window opened last stops its advert check on close and runs `on_close` once when it
    // closes (the tutorial that leads into the store goes on then); false when no store window is
    // open. Default: none is.
    virtual bool WatchStoreWindow(std::function<void()> on_close);
    // Raised with the shop row and transaction of every purchase that succeeded: once per
    // transaction, and only after the game server has verified its receipt, so a listener may grant
    // what was bought. The signal lives as long as the service.
    virtual engine::Signal<const VerifiedPurchase&>& OnPurchaseSuccess();
    // Whether a purchase of the shop row with that id can be started now. Default: no.
    virtual bool IsPurchasable(int shop_config_id);
    // Starts the platform purchase of the shop row with that id, tagged for the revenue records;
    // false when it could not be started (nothing is purchasable by default, which is logged). The
    // result comes later, through OnPurchaseSuccess only.
    virtual bool Purchase(int shop_config_id, const vexa::RevenueParam& param);
    // The store's localised price of the row; without one, "$" and the row's price.
    virtual std::string GetProductPrice(const vexa::ShopConfig& shop_config);
    // A product that removes interstitials is in the purchase history. Default: none is.
    virtual bool IsRemoveAds();

private:
    engine::Signal<const VerifiedPurchase&> _never_bought;
};

}  // namespace game
