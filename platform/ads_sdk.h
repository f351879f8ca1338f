#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Why the mediation could not load or show an ad.
enum class AdsErrorCode {
    Unspecified = 0,
    NoFill = 1,          // no network had an ad to give
    NetworkError = 2,    // the request did not reach the networks
    Timeout = 3,         // no network answered in time
    NotInitialized = 4,  // the SDK has not initialised yet
    NotReady = 5,        // shown while the unit has no ad loaded
    AlreadyShowing = 6,  // shown while another ad is on the screen
    InternalError = 7,   // the ad could not be played
};

std::string_view ToString(AdsErrorCode code);
// The code of that name; none for a name no code has.
std::optional<AdsErrorCode> AdsErrorCodeNamed(std::string_view name);

// What a failure event says: its code, the SDK's message and, for a load, the networks' own account.
struct AdsError {
    AdsErrorCode code = AdsErrorCode::Unspecified;
    std::string message;
    std::string load_failure_info;
};

// The sixteen events of the ads mediation SDK, each about one ad unit but the first.
enum class AdsSdkEvent {
    SdkInitialized,
    InterstitialLoaded,
    InterstitialLoadFailed,
    InterstitialDisplayed,
    InterstitialDisplayFailed,
    InterstitialClicked,
    InterstitialRevenuePaid,
    InterstitialHidden,
    RewardedAdLoaded,
    RewardedAdLoadFailed,
    RewardedAdDisplayed,
    RewardedAdDisplayFailed,
    RewardedAdClicked,
    RewardedAdRevenuePaid,
    RewardedAdHidden,
    RewardedAdReceivedReward,
};
inline constexpr int kAdsSdkEventCount = 16;

std::string_view ToString(AdsSdkEvent event);

// The game's side of the SDK. Each call comes in a later Poll, on the thread that polls.
class AdsSdkListener {
public:
    virtual ~AdsSdkListener() = default;
    virtual void OnSdkInitialized() = 0;

    virtual void OnInterstitialLoaded(const std::string& unit_id) = 0;
    virtual void OnInterstitialLoadFailed(const std::string& unit_id, const AdsError& error) = 0;
    virtual void OnInterstitialDisplayed(const std::string& unit_id) = 0;
    virtual void OnInterstitialDisplayFailed(const std::string& unit_id, const AdsError& error) = 0;
    virtual void OnInterstitialClicked(const std::string& unit_id) = 0;
    // `revenue`: what the view earned, in US dollars.
    virtual void OnInterstitialRevenuePaid(const std::string& unit_id, double revenue) = 0;
    virtual void OnInterstitialHidden(const std::string& unit_id) = 0;

    virtual void OnRewardedAdLoaded(const std::string& unit_id) = 0;
    virtual void OnRewardedAdLoadFailed(const std::string& unit_id, const AdsError& error) = 0;
    virtual void OnRewardedAdDisplayed(const std::string& unit_id) = 0;
    virtual void OnRewardedAdDisplayFailed(const std::string& unit_id, const AdsError& error) = 0;
    virtual void OnRewardedAdClicked(const std::string& unit_id) = 0;
    virtual void OnRewardedAdRevenuePaid(const std::string& unit_id, double revenue) = 0;
    virtual void OnRewardedAdHidden(const std::string& unit_id) = 0;
    // The player watched long enough to earn the reward.
    virtual void OnRewardedAdReceivedReward(const std::string& unit_id) = 0;
};

// Calls the listener's handler of `event` (`error` for the failures, `revenue` for the payments).
void DeliverAdsEvent(AdsSdkListener& listener, AdsSdkEvent event, const std::string& unit_id,
                     const AdsError& error = {}, double revenue = 0.0);

// The platform's ads mediation SDK: interstitial and rewarded ad units by id, each loaded, asked
// whether it is ready and shown; what happens is told through the listeners' events.
class AdsSdk {
public:
    virtual ~AdsSdk() = default;
    // The account the SDK serves; set before Initialize.
    virtual void SetSdkKey(const std::string& sdk_key) = 0;
    // The player the ads are shown to (the networks' user id).
    virtual void SetUserId(const std::string& user_id) = 0;
    // Starts the SDK; it answers OnSdkInitialized in a later Poll.
    virtual void Initialize() = 0;
    // Each load ends with one loaded or load-failed event of the unit.
    virtual void LoadInterstitial(const std::string& unit_id) = 0;
    virtual void LoadRewardedAd(const std::string& unit_id) = 0;
    // Whether the unit has an ad that can be shown now; answered at once.
    virtual bool IsInterstitialReady(const std::string& unit_id) const = 0;
    virtual bool IsRewardedAdReady(const std::string& unit_id) const = 0;
    // Each show ends with one hidden or display-failed event of the unit.
    virtual void ShowInterstitial(const std::string& unit_id) = 0;
    virtual void ShowRewardedAd(const std::string& unit_id) = 0;
    // A listener hears every event from its call on; it must be removed before it goes away.
    virtual void AddListener(AdsSdkListener& listener) = 0;
    virtual void RemoveListener(const AdsSdkListener& listener) = 0;
    // Delivers what is due; the listeners are called only in here.
    virtual void Poll() = 0;
};

// The ads SDK the program talks to. Null restores the default: a desktop SDK that fills every load
// and rewards every video. The caller keeps the SDK alive while it is set.
AdsSdk& CurrentAdsSdk();
void SetCurrentAdsSdk(AdsSdk* sdk);

class ScopedAdsSdk {
public:
    explicit ScopedAdsSdk(AdsSdk& sdk) { SetCurrentAdsSdk(&sdk); }
    ~ScopedAdsSdk() { SetCurrentAdsSdk(nullptr); }
    ScopedAdsSdk(const ScopedAdsSdk&) = delete;
    ScopedAdsSdk& operator=(const ScopedAdsSdk&) = delete;
};

}  // namespace platform
