/*
 * Lets a test decide what game services answer and see what was asked of them. Code under test
 * calls through the service interface; the override then runs a hook the test assigned, returns a
 * plain field, or appends to a list or counter. That state sits in public fields read at the
 * moment of the call, so a test can change an answer midway. Callbacks and signals are the way
 * back: a reward, close or confirm callback goes to the hook or is run on the spot, and purchase
 * signals stay silent until the test raises them.
 */
#pragma once
#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/analytics/revenue_param.h"
#include "framework/localize/translator.h"
#include "game/model/services/game_random.h"
#include "game/model/services/live_ops_services.h"
#include "game/model/services/monetisation_services.h"
#include "game/model/services/progression_services.h"
#include "game/model/services/progression_windows.h"
#include "game/model/services/scene_router.h"
#include "game/model/zarn_restaurant.h"
#include "platform/format.h"

namespace game::testing {

// Scripted stand-ins for the game's services, to install in a fixture's registry. A hook left
// empty answers as the interface's default does, so a test scripts only what it looks at.

class ScriptedSceneRouter : public SceneRouter {
public:
    // StartZarn in ZarnManagerTest assigns this hook, OnEnterLevel and OnEnterLogin, so a test's
    // own version must be set after that call or it is overwritten.
    std::function<void(bool at_start)> OnEnterLobby;
    std::function<void(const RestaurantSceneParam& param)> OnEnterLevel;
    std::function<void()> OnEnterLogin;
    std::function<void()> OnEnterLoginBehindLoading;
    // Entering login through the methods below does not set this; a test that follows a route into
    // the login scene flips it itself, for instance inside the hook.
    bool InLogin = false;

    void EnterLobby(bool at_start) override {
        // The fallback names SceneRouter explicitly to bypass virtual dispatch; a plain
        // EnterLobby(at_start) would call this override again without end. The other hooked
        // overrides here fall back the same way.
        OnEnterLobby ? OnEnterLobby(at_start) : SceneRouter::EnterLobby(at_start);
    }
    void EnterLevel(const RestaurantSceneParam& param) override {
        OnEnterLevel ? OnEnterLevel(param) : SceneRouter::EnterLevel(param);
    }
    void EnterLogin() override { OnEnterLogin ? OnEnterLogin() : SceneRouter::EnterLogin(); }
    void EnterLoginBehindLoading() override {
        OnEnterLoginBehindLoading ? OnEnterLoginBehindLoading() : SceneRouter::EnterLoginBehindLoading();
    }
    bool InLoginScene() override { return InLogin; }
    // Independent of the routing calls, like InLogin: EnterLevel leaves it as it was.
    bool FromLevel = false;
    bool CameFromLevel() override { return FromLevel; }
};

class ScriptedMembership : public MembershipService {
public:
    // The two flags are not tied together, so a test can be subscribed while the membership is
    // still locked.
    bool Subscribed = false;
    bool Unlocked = false;

    bool IsSubscribed() override { return Subscribed; }
    bool IsMembershipUnlocked() override { return Unlocked; }
};

class ScriptedAds : public AdsService {
public:
    bool VideoReady = false;  // every placement's answer
    // Receives the reward callback but not the placement, which is already Shown.back() by then.
    // The hook may call on_reward at once, keep it for later, or drop it to act out a video that
    // was not watched to its end.
    std::function<void(std::function<void()> on_reward)> OnShowRewardedVideo;

    std::vector<LogicRewardedVideoPlacement> Shown;  // every placement a video was asked for, in order
    std::vector<std::string> AdsConfigs;             // every configuration handed over, in order
    std::vector<std::string> UserIds;

    bool IsPlacementReady(LogicRewardedVideoPlacement) override { return VideoReady; }
    // VideoReady is not consulted here, so a request made while no video is ready is still
    // recorded and passed on.
    void QuickShowRewardedVideo(LogicRewardedVideoPlacement placement,
                                std::function<void()> on_reward) override {
        Shown.push_back(placement);
        // Just one arm of the conditional is evaluated, so on_reward is moved from once although
        // both arms name it.
        OnShowRewardedVideo ? OnShowRewardedVideo(std::move(on_reward))
                            : AdsService::QuickShowRewardedVideo(placement, std::move(on_reward));
    }
    void UpdateAdsConfig(const std::string& config) override { AdsConfigs.push_back(config); }
    void SetUserId(const std::string& user_id) override { UserIds.push_back(user_id); }
};

class ScriptedStore : public StoreService {
public:
    std::function<void()> OnOpenStoreForDiamonds;
    int Restores = 0;

    void OpenStoreForDiamonds() override {
        OnOpenStoreForDiamonds ? OnOpenStoreForDiamonds() : StoreService::OpenStoreForDiamonds();
    }
    // Counts the request without running the base class's restore.
    void RestorePurchase() override { ++Restores; }
};

// Videos that are ready or not by placement, and that the test plays to their reward or not.
class FakeAds : public AdsService {
public:
    // Empty means no placement is ready. It affects IsPlacementReady alone; showing a placement
    // missing from this list is still recorded and can still pay out.
    std::vector<LogicRewardedVideoPlacement> ready;
    bool reward = true;  // a shown video is watched to its end
    std::vector<LogicRewardedVideoPlacement> shown;
    bool IsPlacementReady(LogicRewardedVideoPlacement placement) override {
        return std::find(ready.begin(), ready.end(), placement) != ready.end();
    }
    void QuickShowRewardedVideo(LogicRewardedVideoPlacement placement,
                                std::function<void()> on_reward) override {
        shown.push_back(placement);
        // The reward runs before this call returns, so the caller sees its effects in the very
        // next statement. Testing on_reward first matters because calling an empty std::function
        // throws.
        if (reward && on_reward) on_reward();
    }
};

// The store windows asked for, as "placement page focus", and purchases the test raises.
// A store whose purchases a test reports by hand, as the store would after the game server verified
// them; it records what was asked of it.
class ReportedPurchaseStore : public StoreService {
public:
    // Holds attempts, refused ones included, because the id is stored before purchasable is
    // returned. Purchase with 7 and then 9 leaves {7, 9} here, while last_param keeps just the
    // second call's parameters.
    std::vector<int> started;
    bool purchasable = true;
    bool Purchase(int shop_config_id, const vexa::RevenueParam& param) override {
        started.push_back(shop_config_id);
        last_param = param;
        return purchasable;
    }
    bool IsPurchasable(int) override { return purchasable; }
    engine::Signal<const VerifiedPurchase&>& OnPurchaseSuccess() override { return verified; }
    // Purchase never raises this. Subscribers get this same object by reference from
    // OnPurchaseSuccess, so raising it here reaches them.
    engine::Signal<const VerifiedPurchase&> verified;
    vexa::RevenueParam last_param;
};

class FakeStore : public StoreService {
public:
    std::vector<std::string> opened;  // "placement page focus"
    engine::Signal<const VerifiedPurchase&> purchases;
    bool has_window = true;
    bool HasStoreWindow() override { return has_window; }
    void OpenStoreWindow(RevenuePlacement placement, StorePageType page, StoreFocusType focus) override {
        // The enums are written as their numeric values: placement 2, page 0, focus 1 becomes "2 0
        // 1". The entry is added even when has_window is false.
        opened.push_back(platform::Format("{0} {1} {2}", static_cast<int>(placement), static_cast<int>(page),
                                          static_cast<int>(focus)));
    }
    engine::Signal<const VerifiedPurchase&>& OnPurchaseSuccess() override { return purchases; }
};

class ScriptedLevelChooseWindow : public LevelChooseWindow {
public:
    // The returned pointer goes to the caller unchanged and is not kept here, so whoever made the
    // window must keep it alive while the caller uses it.
    std::function<LevelChooseUI*(ZarnRestaurant& restaurant)> OnOpen;
    std::function<void(LevelChooseUI& window, ZarnLevel& level)> OnFocusLevel;

    LevelChooseUI* Open(ZarnRestaurant& restaurant) override {
        return OnOpen ? OnOpen(restaurant) : LevelChooseWindow::Open(restaurant);
    }
    void FocusLevel(LevelChooseUI& window, ZarnLevel& level) override {
        OnFocusLevel ? OnFocusLevel(window, level) : LevelChooseWindow::FocusLevel(window, level);
    }
};

// Records every window it is asked to open, as "<kind> mode <map>" or "<kind> result".
class RecordingEventModeWindows : public EventModeWindows {
public:
    // Not owned. While null, requests are dropped silently; once set, the vector must outlive the
    // calls. Pointing it at a list shared with other recorders gives one combined order.
    std::vector<std::string>* Opened = nullptr;

    void OpenSpecialModeWindow(ZarnRestaurant& restaurant) override { record("special mode", &restaurant); }
    void OpenSpecialResultWindow() override { record("special result", nullptr); }
    void OpenFestivalModeWindow(ZarnRestaurant& restaurant) override { record("festival mode", &restaurant); }
    void OpenFestivalResultWindow() override { record("festival result", nullptr); }
    void OpenChristmasModeWindow(ZarnRestaurant& restaurant) override {
        record("christmas mode", &restaurant);
    }
    void OpenChristmasResultWindow() override { record("christmas result", nullptr); }

private:
    // A null restaurant selects the form without an id: "festival mode" with a restaurant whose ID
    // is 23 gives "festival mode 23", while "festival result" is stored as it stands.
    void record(const std::string& what, const ZarnRestaurant* restaurant) {
        if (Opened) Opened->push_back(restaurant ? what + " " + std::to_string(restaurant->ID()) : what);
    }
};

class ScriptedWorldUnlockWindow : public WorldUnlockWindow {
public:
    // The override never runs on_close itself, so a hook that ignores it leaves the window looking
    // open to the caller. The returned bool is passed straight back.
    std::function<bool(ZarnWorld& world, ZarnWorld& next, std::function<void()> on_close)> OnOpen;

    bool Open(ZarnWorld& world, ZarnWorld& next, std::function<void()> on_close) override {
        return OnOpen ? OnOpen(world, next, std::move(on_close))
                      : WorldUnlockWindow::Open(world, next, std::move(on_close));
    }
};

class ScriptedConfirmWindow : public ConfirmWindow {
public:
    // Gets both callbacks and picks the player's choice by which it calls; neither is run for it.
    std::function<bool(const std::string& content, const std::string& confirm_text,
                       std::function<void()> on_confirm, std::function<void()> on_close)>
        OnOpen;

    bool Open(const std::string& content, const std::string& confirm_text, std::function<void()> on_confirm,
              std::function<void()> on_close) override {
        return OnOpen
                   ? OnOpen(content, confirm_text, std::move(on_confirm), std::move(on_close))
                   : ConfirmWindow::Open(content, confirm_text, std::move(on_confirm), std::move(on_close));
    }
};

class ScriptedABTest : public ABTestService {
public:
    std::string Group;
    std::string Map23ABTestGroup() override { return Group; }
};

class ScriptedResourceUpdater : public ResourceUpdater {
public:
    // Each hook falls back on its own, so scripting restaurants leaves world checks on the
    // default.
    std::function<void(ZarnRestaurant& restaurant)> OnUpdateRestaurantResource;
    std::function<void(ZarnWorld& world)> OnCheckUpdateWorldResource;

    void UpdateRestaurantResource(ZarnRestaurant& restaurant) override {
        OnUpdateRestaurantResource ? OnUpdateRestaurantResource(restaurant)
                                   : ResourceUpdater::UpdateRestaurantResource(restaurant);
    }
    void CheckUpdateWorldResource(ZarnWorld& world) override {
        OnCheckUpdateWorldResource ? OnCheckUpdateWorldResource(world)
                                   : ResourceUpdater::CheckUpdateWorldResource(world);
    }
};

// The restaurant modes as a test sets them.
class ScriptedModes : public RestaurantModes {
public:
    // Setting one flag does not clear another; switching modes means resetting the old one too.
    bool Special = false, Festival = false, Christmas = false;
    bool IsSpecialMode() override { return Special; }
    bool IsFestivalMode() override { return Festival; }
    bool IsChristmasMode() override { return Christmas; }
};

class CountingWeeklyRankReporter : public WeeklyRankReporter {
public:
    int Sent = 0;
    void SendWeeklyRankPlayerInfo() override { ++Sent; }
};

class ScriptedTranslator : public vexa::Translator {
public:
    // The key is a view, so a hook that records it should copy it into a std::string instead of
    // keeping the view past the call.
    std::function<std::string(std::string_view key, const std::vector<std::string>& args)> OnTranslate;

    std::string Translate(std::string_view key, const std::vector<std::string>& args) override {
        return OnTranslate ? OnTranslate(key, args) : vexa::Translator::Translate(key, args);
    }
};

// Every integer draw takes the first of the offered choices; other draws come from the seed.
class FirstChoiceDraws : public GameRandom {
public:
    using GameRandom::Range;
    // Range(3, 8) gives 3; the upper bound is ignored, even when it is below min. No base draw
    // happens here, so these calls do not advance the seeded sequence. The using declaration keeps
    // the base's other Range overloads visible, which this override would otherwise hide.
    int Range(int min, int) override { return min; }
};

}  // namespace game::testing
