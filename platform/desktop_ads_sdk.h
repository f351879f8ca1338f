#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ads_sdk.h"

namespace platform {

// How the desktop SDK's loads and shows turn out.
struct DesktopAdsAnswer {
    enum class Load {
        Fill,    // every load gets an ad
        NoFill,  // no network has an ad: every load fails with NoFill
        Fail,    // every load fails with a network error
    };
    enum class Show {
        Watch,        // the ad plays to its end (a rewarded ad earns its reward), then closes
        CloseEarly,   // the player closes the ad before its end: no reward
        DisplayFail,  // the ad cannot be played: display failed
    };
    Load load = Load::Fill;
    Show show = Show::Watch;

    // "watch", "close-early", "display-fail", "no-fill" or "load-fail"; none for anything else.
    static std::optional<DesktopAdsAnswer> Parse(std::string_view text);
    friend bool operator==(const DesktopAdsAnswer&, const DesktopAdsAnswer&) = default;
};

// The desktop stand-in of the ads mediation SDK: a real SDK of its kind, keeping each unit's ad
// loaded until it is shown and the one ad on the screen, answering every call in a later Poll. A
// shown ad is displayed (and paid for) in the next Poll and plays to its end in the one after, where
// a rewarded ad earns its reward; it then closes, or, when the player closes ads, stays on the
// screen until CloseAdOnScreen. Loads and shows turn out as the answer says; tests also make units
// fail their next loads, report not ready, and raise any event as a misbehaving network would.
class DesktopAdsSdk final : public AdsSdk {
public:
    struct Settings {
        DesktopAdsAnswer answer;
        int failing_loads = 0;            // the next loads fail with a network error, whatever the answer
        bool player_closes = false;       // a played ad waits for CloseAdOnScreen
        std::set<std::string> not_ready;  // units that answer not ready even with an ad loaded
        double revenue_per_view = 0.002;  // US dollars
    };

    DesktopAdsSdk() = default;
    explicit DesktopAdsSdk(Settings settings) : _settings(std::move(settings)) {}
    DesktopAdsSdk(const DesktopAdsSdk&) = delete;
    DesktopAdsSdk& operator=(const DesktopAdsSdk&) = delete;

    void SetSdkKey(const std::string& sdk_key) override { _sdk_key = sdk_key; }
    void SetUserId(const std::string& user_id) override { _user_id = user_id; }
    void Initialize() override;
    void LoadInterstitial(const std::string& unit_id) override { load(Format::Interstitial, unit_id); }
    void LoadRewardedAd(const std::string& unit_id) override { load(Format::Rewarded, unit_id); }
    bool IsInterstitialReady(const std::string& unit_id) const override {
        return ready(Format::Interstitial, unit_id);
    }
    bool IsRewardedAdReady(const std::string& unit_id) const override {
        return ready(Format::Rewarded, unit_id);
    }
    void ShowInterstitial(const std::string& unit_id) override { show(Format::Interstitial, unit_id); }
    void ShowRewardedAd(const std::string& unit_id) override { show(Format::Rewarded, unit_id); }
    void AddListener(AdsSdkListener& listener) override;
    void RemoveListener(const AdsSdkListener& listener) override;
    void Poll() override;

    Settings& GetSettings() { return _settings; }
    bool IsInitialized() const { return _initialized; }
    const std::string& SdkKey() const { return _sdk_key; }
    const std::string& UserId() const { return _user_id; }
    // How often a unit was asked to load, and how many of its ads were put on the screen.
    int Loads(const std::string& unit_id) const;
    int Shows(const std::string& unit_id) const;

    // The unit whose ad is on the screen; none when no ad is.
    std::optional<std::string> AdOnScreen() const;
    // The ad on the screen has played to its end (a rewarded one has earned its reward).
    bool AdOnScreenHasPlayed() const;
    // The player taps the ad on the screen: clicked, in the next Poll. False when no ad is displayed.
    bool ClickAdOnScreen();
    // The player closes the ad on the screen: hidden, in the next Poll; a rewarded ad closed before
    // its end earns nothing. False when no ad is displayed or it is closing already.
    bool CloseAdOnScreen();
    // The event, delivered in the next Poll as the SDK would send it, whatever the unit's state.
    void Raise(AdsSdkEvent event, const std::string& unit_id, AdsError error = {}, double revenue = 0.0);

private:
    enum class Format { Interstitial, Rewarded };
    struct Unit {
        Format format = Format::Interstitial;
        bool loaded = false;
        int loads = 0;
        int shows = 0;
    };
    struct OnScreen {
        enum class Phase { Opening, Playing, Played, Closing };
        std::string unit_id;
        Format format = Format::Interstitial;
        Phase phase = Phase::Opening;
        std::uint64_t show_id = 0;
    };

    void load(Format format, const std::string& unit_id);
    bool ready(Format format, const std::string& unit_id) const;
    void show(Format format, const std::string& unit_id);
    void display_failed(Format format, const std::string& unit_id, AdsErrorCode code, std::string message);
    void displayed(std::uint64_t show_id);
    void played(std::uint64_t show_id);
    void hidden(std::uint64_t show_id);
    OnScreen* on_screen(std::uint64_t show_id);
    void deliver(AdsSdkEvent event, const std::string& unit_id, const AdsError& error = {},
                 double revenue = 0.0);

    Settings _settings;
    std::string _sdk_key;
    std::string _user_id;
    bool _initialized = false;
    bool _initializing = false;
    std::map<std::string, Unit> _units;
    std::optional<OnScreen> _on_screen;
    std::uint64_t _next_show_id = 1;
    std::vector<AdsSdkListener*> _listeners;
    std::vector<std::function<void()>> _due;  // run in the next Poll, in order
    void run_due();
};

}  // namespace platform
