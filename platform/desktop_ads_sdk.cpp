/*
 * Plays the part of an ads SDK inside the process: loads, shows and closes change a little state
 * and queue a closure, and listeners hear the outcome when Poll runs the queue. A shown ad moves
 * from Opening to Playing, then to Played or straight to Closing, each step queueing the next
 * under the show's id. Nothing is reported until Poll is called, and the settings are mostly read
 * when a step runs, so changing them affects loads already queued.
 */
#include "platform/desktop_ads_sdk.h"

#include <algorithm>
#include <utility>

namespace platform {

// Matches whole words exactly, case included. The default answer is Fill and Watch, so "watch"
// returns it untouched and "no-fill" changes the load half only.
std::optional<DesktopAdsAnswer> DesktopAdsAnswer::Parse(std::string_view text) {
    DesktopAdsAnswer answer;
    if (text == "watch") return answer;
    if (text == "close-early") {
        answer.show = Show::CloseEarly;
        return answer;
    }
    if (text == "display-fail") {
        answer.show = Show::DisplayFail;
        return answer;
    }
    if (text == "no-fill") {
        answer.load = Load::NoFill;
        return answer;
    }
    if (text == "load-fail") {
        answer.load = Load::Fail;
        return answer;
    }
    return std::nullopt;
}

void DesktopAdsSdk::Initialize() {
    // A repeated call, while the first is queued or after it ran, is ignored, so SdkInitialized is
    // sent once.
    if (_initialized || _initializing) return;
    _initializing = true;
    _due.push_back([this] {
        _initializing = false;
        // Set before the event goes out, so a listener that shows or loads from it already finds
        // the SDK initialised.
        _initialized = true;
        deliver(AdsSdkEvent::SdkInitialized, std::string());
    });
}

void DesktopAdsSdk::AddListener(AdsSdkListener& listener) {
    // The list holds bare pointers: a listener must remove itself before it is destroyed. Adding
    // it twice does not make it hear an event twice.
    if (std::find(_listeners.begin(), _listeners.end(), &listener) == _listeners.end())
        _listeners.push_back(&listener);
}

void DesktopAdsSdk::RemoveListener(const AdsSdkListener& listener) { std::erase(_listeners, &listener); }

void DesktopAdsSdk::Poll() {
    // Polled every frame, and nearly every frame has nothing due: that answer takes no list and
    // sets up no frame for the calls, which are out of line.
    if (!_due.empty()) run_due();
}

[[gnu::noinline]] void DesktopAdsSdk::run_due() {
    // What a delivery starts is due in the next Poll, not this one.
    std::vector<std::function<void()>> due;
    // Swapping leaves _due empty before the first call runs, so a call that queues more cannot
    // reallocate the vector being walked.
    due.swap(_due);
    for (auto& call : due) call();
}

int DesktopAdsSdk::Loads(const std::string& unit_id) const {
    // Looked up with find, since operator[] would create a unit for a mere question.
    const auto it = _units.find(unit_id);
    return it == _units.end() ? 0 : it->second.loads;
}

int DesktopAdsSdk::Shows(const std::string& unit_id) const {
    const auto it = _units.find(unit_id);
    return it == _units.end() ? 0 : it->second.shows;
}

std::optional<std::string> DesktopAdsSdk::AdOnScreen() const {
    if (!_on_screen) return std::nullopt;
    return _on_screen->unit_id;
}

bool DesktopAdsSdk::AdOnScreenHasPlayed() const {
    return _on_screen && _on_screen->phase == OnScreen::Phase::Played;
}

bool DesktopAdsSdk::ClickAdOnScreen() {
    // An Opening ad has been accepted but not yet displayed, so it cannot be tapped.
    if (!_on_screen || _on_screen->phase == OnScreen::Phase::Opening) return false;
    const AdsSdkEvent event = _on_screen->format == Format::Rewarded ? AdsSdkEvent::RewardedAdClicked
                                                                     : AdsSdkEvent::InterstitialClicked;
    Raise(event, _on_screen->unit_id);
    return true;
}

bool DesktopAdsSdk::CloseAdOnScreen() {
    if (!_on_screen) return false;
    OnScreen& ad = *_on_screen;
    if (ad.phase == OnScreen::Phase::Opening || ad.phase == OnScreen::Phase::Closing) return false;
    // A close while the ad plays ends it there: its end, already due, finds it closing and does nothing.
    ad.phase = OnScreen::Phase::Closing;
    // Captures the show's id, not a pointer: by the time this runs the ad may be gone.
    _due.push_back([this, id = ad.show_id] { hidden(id); });
    return true;
}

void DesktopAdsSdk::Raise(AdsSdkEvent event, const std::string& unit_id, AdsError error, double revenue) {
    _due.push_back([this, event, unit_id, error = std::move(error), revenue] {
        deliver(event, unit_id, error, revenue);
    });
}

void DesktopAdsSdk::load(Format format, const std::string& unit_id) {
    Unit& unit = _units[unit_id];
    unit.format = format;
    // Counts requests, so a load that later fails is included.
    ++unit.loads;
    // The outcome is decided when Poll runs this, not at the call. Initialize followed by a load
    // in the same frame therefore works: the queue keeps their order, and the SDK is initialised
    // by the time the load is looked at.
    _due.push_back([this, format, unit_id] {
        const bool rewarded = format == Format::Rewarded;
        const AdsSdkEvent failed =
            rewarded ? AdsSdkEvent::RewardedAdLoadFailed : AdsSdkEvent::InterstitialLoadFailed;
        AdsError error;
        if (!_initialized) {
            error = {AdsErrorCode::NotInitialized, "the SDK has not initialised", ""};
        } else if (_settings.failing_loads > 0) {
            // Used up only by loads made once initialised: with 2 set, the next two fail and the
            // third follows the answer.
            --_settings.failing_loads;
            error = {AdsErrorCode::NetworkError, "the ad request failed", "desktop: no network reached"};
        } else if (_settings.answer.load == DesktopAdsAnswer::Load::NoFill) {
            error = {AdsErrorCode::NoFill, "no ad to show", "desktop: no network had an ad"};
        } else if (_settings.answer.load == DesktopAdsAnswer::Load::Fail) {
            error = {AdsErrorCode::NetworkError, "the ad request failed", "desktop: no network reached"};
        } else {
            Unit& loaded = _units[unit_id];
            loaded.format = format;
            // Marked before the event, so a listener may show the ad as soon as it hears of it.
            loaded.loaded = true;
            deliver(rewarded ? AdsSdkEvent::RewardedAdLoaded : AdsSdkEvent::InterstitialLoaded, unit_id);
            return;
        }
        // A failed load leaves the unit empty, even if an earlier load had given it an ad.
        _units[unit_id].loaded = false;
        deliver(failed, unit_id, error);
    });
}

bool DesktopAdsSdk::ready(Format format, const std::string& unit_id) const {
    const auto it = _units.find(unit_id);
    // The format must match the unit's latest load: a unit loaded as rewarded is not ready as an
    // interstitial.
    return _initialized && it != _units.end() && it->second.format == format && it->second.loaded &&
           !_settings.not_ready.contains(unit_id);
}

void DesktopAdsSdk::show(Format format, const std::string& unit_id) {
    if (!_initialized)
        return display_failed(format, unit_id, AdsErrorCode::NotInitialized, "the SDK has not initialised");
    // The screen counts as taken from the accepted show until hidden, so a second show in the same
    // frame is refused. That refusal comes before the unit's ad is used up, and the ad stays
    // loaded.
    if (_on_screen)
        return display_failed(format, unit_id, AdsErrorCode::AlreadyShowing, "another ad is on the screen");
    if (!ready(format, unit_id))
        return display_failed(format, unit_id, AdsErrorCode::NotReady, "the unit has no ad loaded");
    Unit& unit = _units[unit_id];
    unit.loaded = false;  // an ad is shown once; the unit loads another
    if (_settings.answer.show == DesktopAdsAnswer::Show::DisplayFail)
        return display_failed(format, unit_id, AdsErrorCode::InternalError, "the ad could not be played");
    // Reached only by ads that get the screen; one refused with DisplayFail has lost its ad but is
    // not counted.
    ++unit.shows;
    _on_screen = OnScreen{unit_id, format, OnScreen::Phase::Opening, _next_show_id++};
    _due.push_back([this, id = _on_screen->show_id] { displayed(id); });
}

void DesktopAdsSdk::display_failed(Format format, const std::string& unit_id, AdsErrorCode code,
                                   std::string message) {
    const AdsSdkEvent event = format == Format::Rewarded ? AdsSdkEvent::RewardedAdDisplayFailed
                                                         : AdsSdkEvent::InterstitialDisplayFailed;
    // Queued like any other outcome, so the caller of a show never hears the failure from inside
    // its own call.
    _due.push_back([this, event, unit_id, error = AdsError{code, std::move(message), ""}] {
        deliver(event, unit_id, error);
    });
}

DesktopAdsSdk::OnScreen* DesktopAdsSdk::on_screen(std::uint64_t show_id) {
    // Ids are not reused, so a step left over from show 1 finds nothing once show 2 has the
    // screen.
    return _on_screen && _on_screen->show_id == show_id ? &*_on_screen : nullptr;
}

void DesktopAdsSdk::displayed(std::uint64_t show_id) {
    OnScreen* ad = on_screen(show_id);
    if (!ad) return;
    ad->phase = OnScreen::Phase::Playing;
    const bool rewarded = ad->format == Format::Rewarded;
    const std::string unit_id = ad->unit_id;
    if (_settings.answer.show == DesktopAdsAnswer::Show::CloseEarly) {
        // Going straight to Closing means played is never queued, so no reward is earned, and
        // CloseAdOnScreen answers false.
        ad->phase = OnScreen::Phase::Closing;
        _due.push_back([this, show_id] { hidden(show_id); });
    } else {
        // Queued before the events below. If a listener closes the ad on hearing Displayed, hidden
        // lands behind played, and played then sees Closing and gives no reward.
        _due.push_back([this, show_id] { played(show_id); });
    }
    deliver(rewarded ? AdsSdkEvent::RewardedAdDisplayed : AdsSdkEvent::InterstitialDisplayed, unit_id);
    deliver(rewarded ? AdsSdkEvent::RewardedAdRevenuePaid : AdsSdkEvent::InterstitialRevenuePaid, unit_id, {},
            _settings.revenue_per_view);
}

void DesktopAdsSdk::played(std::uint64_t show_id) {
    OnScreen* ad = on_screen(show_id);
    if (!ad || ad->phase != OnScreen::Phase::Playing) return;  // closed before its end
    ad->phase = OnScreen::Phase::Played;
    const bool rewarded = ad->format == Format::Rewarded;
    const std::string unit_id = ad->unit_id;
    if (rewarded) deliver(AdsSdkEvent::RewardedAdReceivedReward, unit_id);
    // Leaves the ad in Played, holding the screen until CloseAdOnScreen.
    if (_settings.player_closes) return;
    // Looked up again because a listener may have closed the ad on hearing of the reward; its
    // hidden is then already queued and this leaves the closing to it.
    if (OnScreen* still = on_screen(show_id); still && still->phase == OnScreen::Phase::Played) {
        still->phase = OnScreen::Phase::Closing;
        hidden(show_id);
    }
}

void DesktopAdsSdk::hidden(std::uint64_t show_id) {
    OnScreen* ad = on_screen(show_id);
    if (!ad) return;
    const bool rewarded = ad->format == Format::Rewarded;
    // Copied, since the reset below destroys the ad that holds the original.
    const std::string unit_id = ad->unit_id;
    _on_screen.reset();  // before the listeners, who may show the next ad at once
    deliver(rewarded ? AdsSdkEvent::RewardedAdHidden : AdsSdkEvent::InterstitialHidden, unit_id);
}

void DesktopAdsSdk::deliver(AdsSdkEvent event, const std::string& unit_id, const AdsError& error,
                            double revenue) {
    // A listener may remove itself or another while it hears the event.
    const std::vector<AdsSdkListener*> listeners = _listeners;
    // Walks the copy but skips whoever has left the real list, so a listener removed mid-event is
    // not called through a stale pointer. One added mid-event first hears the next event.
    for (AdsSdkListener* listener : listeners)
        if (std::find(_listeners.begin(), _listeners.end(), listener) != _listeners.end())
            DeliverAdsEvent(*listener, event, unit_id, error, revenue);
}

}  // namespace platform
