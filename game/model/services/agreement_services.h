#pragma once

namespace vexa {
class WindowUI;
}

namespace game {

// The consent, rating and social pop-ups, asked by the login window, the lobby's pop-up chain and
// the level's completed window. Each check answers whether its window opened; when one did, `window`
// is that window (a caller that waits for it connects to its OnWindowClose), otherwise null.
// Default: no window opens, and the privacy terms count as not accepted.
class AgreementService {
public:
    virtual ~AgreementService();
    // The consent window, when the privacy terms are not accepted yet.
    virtual bool TryPopupPrivacy();
    // Rate-us after a won level: at most once a day, from the configured level, until answered.
    virtual bool TryPopupRateUs(vexa::WindowUI*& window);
    // Connect the social account after a won level: at most once a day, from the configured level,
    // until answered or bound.
    virtual bool TryPopupBindFacebook(vexa::WindowUI*& window);
    // The like-us window has no rule: it never opens from a check.
    virtual bool TryPopupLikeUs(vexa::WindowUI*& window);
};

// The settings window, which the lobby's menu opens. Default: it does not open (logged).
class SettingsWindowService {
public:
    virtual ~SettingsWindowService();
    // Opens the settings window on the Common layer; the window, or null when it could not open.
    virtual vexa::WindowUI* Open();
};

}  // namespace game
