/*
 * Translates ad error codes and events into names, finds an error code by its name, passes an
 * event to the matching listener method and holds the SDK the program currently uses. The name
 * tables are indexed by enum value, so their order must follow the enums in the header. The
 * current SDK is a plain global pointer without a lock, so setting it must not overlap with its
 * use on another thread.
 */
#include "platform/ads_sdk.h"

#include <algorithm>
#include <array>

#include "platform/desktop_ads_sdk.h"

namespace platform {

namespace {

// Position is the code's value: entry 3 is "Timeout", as is code 3. A missing entry would still
// compile and leave an empty name at the end.
constexpr std::array<std::string_view, 8> kErrorNames = {
    "Unspecified",    "NoFill",   "NetworkError",   "Timeout",
    "NotInitialized", "NotReady", "AlreadyShowing", "InternalError",
};

// A new event needs its name here at the enum's position, a higher kAdsSdkEventCount and a case in
// DeliverAdsEvent.
constexpr std::array<std::string_view, kAdsSdkEventCount> kEventNames = {
    "SdkInitialized",           "InterstitialLoaded",        "InterstitialLoadFailed",
    "InterstitialDisplayed",    "InterstitialDisplayFailed", "InterstitialClicked",
    "InterstitialRevenuePaid",  "InterstitialHidden",        "RewardedAdLoaded",
    "RewardedAdLoadFailed",     "RewardedAdDisplayed",       "RewardedAdDisplayFailed",
    "RewardedAdClicked",        "RewardedAdRevenuePaid",     "RewardedAdHidden",
    "RewardedAdReceivedReward",
};

// Not owned; null selects the desktop SDK.
AdsSdk* g_current = nullptr;

}  // namespace

std::string_view ToString(AdsErrorCode code) {
    // The unsigned cast turns a negative value into a huge index, so the one comparison below
    // covers both ends.
    const auto index = static_cast<std::size_t>(code);
    return index < kErrorNames.size() ? kErrorNames[index] : std::string_view("Unspecified");
}

std::optional<AdsErrorCode> AdsErrorCodeNamed(std::string_view name) {
    // The match is exact, case included. The offset found is the code itself: "NoFill" is at 1 and
    // gives AdsErrorCode::NoFill.
    const auto it = std::find(kErrorNames.begin(), kErrorNames.end(), name);
    if (it == kErrorNames.end()) return std::nullopt;
    return static_cast<AdsErrorCode>(it - kErrorNames.begin());
}

std::string_view ToString(AdsSdkEvent event) {
    const auto index = static_cast<std::size_t>(event);
    // "Unknown" is no event's name, unlike the fallback for error codes, which is also the name of
    // code 0.
    return index < kEventNames.size() ? kEventNames[index] : std::string_view("Unknown");
}

void DeliverAdsEvent(AdsSdkListener& listener, AdsSdkEvent event, const std::string& unit_id,
                     const AdsError& error, double revenue) {
    // Without a default, compilers can warn about an event that has no case; a value outside the
    // enum calls no handler. The error and revenue reach only the handlers that take them.
    switch (event) {
        case AdsSdkEvent::SdkInitialized:
            return listener.OnSdkInitialized();
        case AdsSdkEvent::InterstitialLoaded:
            return listener.OnInterstitialLoaded(unit_id);
        case AdsSdkEvent::InterstitialLoadFailed:
            return listener.OnInterstitialLoadFailed(unit_id, error);
        case AdsSdkEvent::InterstitialDisplayed:
            return listener.OnInterstitialDisplayed(unit_id);
        case AdsSdkEvent::InterstitialDisplayFailed:
            return listener.OnInterstitialDisplayFailed(unit_id, error);
        case AdsSdkEvent::InterstitialClicked:
            return listener.OnInterstitialClicked(unit_id);
        case AdsSdkEvent::InterstitialRevenuePaid:
            return listener.OnInterstitialRevenuePaid(unit_id, revenue);
        case AdsSdkEvent::InterstitialHidden:
            return listener.OnInterstitialHidden(unit_id);
        case AdsSdkEvent::RewardedAdLoaded:
            return listener.OnRewardedAdLoaded(unit_id);
        case AdsSdkEvent::RewardedAdLoadFailed:
            return listener.OnRewardedAdLoadFailed(unit_id, error);
        case AdsSdkEvent::RewardedAdDisplayed:
            return listener.OnRewardedAdDisplayed(unit_id);
        case AdsSdkEvent::RewardedAdDisplayFailed:
            return listener.OnRewardedAdDisplayFailed(unit_id, error);
        case AdsSdkEvent::RewardedAdClicked:
            return listener.OnRewardedAdClicked(unit_id);
        case AdsSdkEvent::RewardedAdRevenuePaid:
            return listener.OnRewardedAdRevenuePaid(unit_id, revenue);
        case AdsSdkEvent::RewardedAdHidden:
            return listener.OnRewardedAdHidden(unit_id);
        case AdsSdkEvent::RewardedAdReceivedReward:
            return listener.OnRewardedAdReceivedReward(unit_id);
    }
}

AdsSdk& CurrentAdsSdk() {
    if (g_current) return *g_current;
    // Built on the first call that finds no SDK set, then kept until the program ends, so its
    // state survives a time in which another SDK was set.
    static DesktopAdsSdk fallback;
    return fallback;
}

void SetCurrentAdsSdk(AdsSdk* sdk) { g_current = sdk; }

}  // namespace platform
