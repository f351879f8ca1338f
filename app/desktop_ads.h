#pragma once
#include "platform/desktop_ads_sdk.h"

namespace game {

// The desktop ads SDK of one run of the program: its loads and shows answered as the run was told,
// and, for a player at the screen, each ad left on it until the player closes it. Installed as the
// current ads SDK while it lives; the game's ads bridge must be gone before it.
class DesktopAds {
public:
    DesktopAds(platform::DesktopAdsAnswer answer, bool player_closes);
    DesktopAds(const DesktopAds&) = delete;
    DesktopAds& operator=(const DesktopAds&) = delete;
    ~DesktopAds();

    platform::DesktopAdsSdk& Sdk() { return _sdk; }

private:
    platform::DesktopAdsSdk _sdk;
};

}  // namespace game
