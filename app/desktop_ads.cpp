/*
 * Owns a desktop ads SDK and makes it the platform's current one from construction to destruction.
 */
#include "app/desktop_ads.h"

namespace game {

namespace {
platform::DesktopAdsSdk::Settings settings_of(platform::DesktopAdsAnswer answer, bool player_closes) {
    platform::DesktopAdsSdk::Settings settings;
    settings.answer = answer;
    settings.player_closes = player_closes;
    return settings;
}
}  // namespace

DesktopAds::DesktopAds(platform::DesktopAdsAnswer answer, bool player_closes)
    : _sdk(settings_of(answer, player_closes)) {
    platform::SetCurrentAdsSdk(&_sdk);
}

DesktopAds::~DesktopAds() {
    // Withdrawn only while it is still the current one, so an SDK set later stays.
    if (&platform::CurrentAdsSdk() == &_sdk) platform::SetCurrentAdsSdk(nullptr);
}

}  // namespace game
