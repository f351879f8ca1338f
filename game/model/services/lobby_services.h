#pragma once
#include <functional>
#include <string>

namespace engine {
class Object;
class RectTransform;
}  // namespace engine
namespace vexa {
class WindowUI;
}

namespace game {

class RestaurantShareData;

// The lobby's pop-up chain asks the features of other subsystems whether they want to show
// something on arriving in the lobby. A participant takes part in one of two forms:
// - window form: it answers true and hands back the window it opened through `window`; the lobby
//   goes on when that window closes;
// - callback form: it takes `next` and answers whether it started something; when it answered true
//   it calls `next` exactly once, when that is over (also on a time-out and when its window is
//   closed early); when it answered false it never calls `next`.
// Every default below shows nothing, so a feature that is not built yet is skipped.
using LobbyNext = std::function<void()>;

// Where an interstitial is asked for on arriving in the lobby.
enum class InterstitialPlacement { BackToLobby = 0, LevelQuit = 1, LevelFailed = 2, LevelCompleted = 3 };

// The ads placement rules, as the lobby asks them. Default: no ad and no reward box is shown.
class LobbyAds {
public:
    virtual ~LobbyAds();
    // Callback form: shows an interstitial of the placement (`level_id`: the sublevel left, 0 when
    // none) and calls `next` when it closes.
    virtual bool QuickShowInterstitial(InterstitialPlacement placement, LobbyNext next, int level_id);
    // The rewarded-video reward box offered after a level, opened on the Common layer; null when it
    // could not open.
    virtual vexa::WindowUI* OpenAdsBoxWindow();
};

// The daily login bonus. Default: nothing claimable.
class DailyBonusPopup {
public:
    virtual ~DailyBonusPopup();
    // Window form: the bonus window when today's bonus waits.
    virtual bool TryOpenDailyBonus(vexa::WindowUI*& window);
};

// The achievements. Default: no notice.
class AchievementPopup {
public:
    virtual ~AchievementPopup();
    // Callback form: the notice of achievements reached since the last visit.
    virtual bool CheckAchievementNotify(LobbyNext next);
};

// The windows of the daily features that the lobby's HUD opens, and the unlock and reminder states
// their buttons show. The store and the membership answer for their own buttons (StoreService,
// MembershipService), the debug window for its hidden one (DebugWindowService).
enum class LobbyFeature {
    CoinSpin = 0,
    TileMatch = 1,
    DailyTask = 2,
    PlayerInfo = 3,
    StarRank = 4,
    DailyBonus = 5,
    Mail = 6,
    Achievement = 7,
};

// Default: every feature is locked, shows no reminder and opens no window (logged).
class LobbyHudFeatures {
public:
    virtual ~LobbyHudFeatures();
    // Opens the feature's window on the Common layer; null when it could not open.
    virtual vexa::WindowUI* OpenWindow(LobbyFeature feature);
    virtual bool IsUnlocked(LobbyFeature feature);
    virtual bool HasReminder(LobbyFeature feature);
};

// The membership's pop-ups in the lobby. Default: no pop-up, nothing to claim.
class MembershipPopup {
public:
    virtual ~MembershipPopup();
    // Window form: the membership offer.
    virtual bool TryPopupMembershipWindow(vexa::WindowUI*& window);
    virtual bool CanClaimedToday();
    // Callback form: claims today's member reward from the server.
    virtual bool RequestClaimDailyMembershipReward(LobbyNext next);
};

// The world-map walkthroughs that take part in the chain. `world_ui` is the lobby's map window and
// `hud` its HUD window. Default: no walkthrough is due.
class WorldCheckGuides {
public:
    virtual ~WorldCheckGuides();
    // Callback form: the walkthroughs due before the level window opens.
    virtual bool CheckGuideBeforeChooseLevel(vexa::WindowUI& world_ui, vexa::WindowUI& hud, LobbyNext next);
    // Callback form: the walkthroughs due after the level just left.
    virtual bool CheckGuide(const RestaurantShareData& data, vexa::WindowUI& world_ui, vexa::WindowUI& hud,
                            LobbyNext next);
    // The cooker-upgrade walkthrough after a failed `sublevel_id` is due.
    virtual bool EnableTriggerCookerUpgradeAfterFailed2051(int sublevel_id);
};

// One request of the world-map tutorial to show a step over a lobby window.
struct WorldGuideRequest {
    int step = 0;
    int sub_step = 0;
    bool is_save = false;
    bool touch_anywhere = false;  // any touch finishes the current sub-step
    bool has_circle = false;
    bool show_arrow = true;
    int tutorial_id = 0;
    bool is_transparent = false;
    engine::Object* target = nullptr;  // null: no pointer target
    std::function<void()> inside;      // a touch on the target
    std::function<void()> outside;     // a touch elsewhere
};

// The world-map tutorial's steps as the map and its windows ask for them. Default: every step counts
// as finished and no guide is shown.
class WorldGuideSteps {
public:
    virtual ~WorldGuideSteps();
    virtual bool IsStepFinished(int step);
    // False when refused (another guide runs); nothing of the request is kept then.
    virtual bool TryShowGuide(const WorldGuideRequest& request);
    virtual void SaveStep(int step);
    virtual void HideGuide();
};

// The state of the live-ops activities that the chain's own checks read and change, by activity name
// ("PiggyBankActivity"). Default: no activity exists, none is open, no progress is waiting.
class LobbyActivityState {
public:
    virtual ~LobbyActivityState();
    virtual bool Exists(const std::string& activity_name);
    virtual bool IsOpen(const std::string& activity_name);
    // Progress not yet shown by a flight (the piggy bank's diamonds put in).
    virtual int GetAnimationProgress(const std::string& activity_name);
    virtual void SetProgressAnimationPlayed(const std::string& activity_name);
    // The run's `_progress` and `_animateprogress`.
    virtual int Progress(const std::string& activity_name);
    virtual int AnimateProgress(const std::string& activity_name);
    virtual void SetAnimateProgress(const std::string& activity_name, int value);
    // The run's `randomCheckCount`.
    virtual int RandomCheckCount(const std::string& activity_name);
    virtual void SetRandomCheckCount(const std::string& activity_name, int value);
    // A pass reward waits to be claimed.
    virtual bool HasRewardWaitClaim(const std::string& activity_name);
    // The piggy bank run's full mark (`RewardEnd` of its row). Default: a mark no progress reaches,
    // so a bank whose row is not known is never taken for full.
    virtual int PiggyBankRewardEnd();
    // The puppy house's current level.
    virtual int PuppyHouseCurrentLevel();
    // The battle pass run the pass window shows has been bought.
    virtual bool IsBattlePassPurchased();
    // The closing window of the festival (or Christmas) pass when it is due; does not mark it shown.
    virtual bool TryOpenFestivalPassCloseWindow(bool christmas, vexa::WindowUI*& window);
    // Festival, Christmas and special packs that are not open: arms them so that their next opening
    // pops them at once; true when that opening happened now and its window opened.
    virtual bool ArmEventPack(const std::string& activity_name, vexa::WindowUI*& window);
    // The entry button of the activity under `column` (inactive ones included), null when none.
    virtual engine::Object* FindActivityEntry(engine::Object& column, const std::string& activity_name);
    // The node the entry's flights land on; null when none.
    virtual engine::RectTransform* EntryFlyTarget(engine::Object& entry);
    // The entry's own count-up of `amount`.
    virtual void PlayEntryAnimation(engine::Object& entry, int amount);
    // Callback form: the weekly rank's reward flow of the week that ended.
    virtual bool CheckWeeklyRankFinishState(LobbyNext next);
};

}  // namespace game
