/*
 * Fills in the desktop purchase store's settings, owns the store and makes it the platform's
 * current one for as long as the object lives.
 */
#include "app/desktop_purchases.h"

#include "build_settings/game_server.h"

namespace game {

namespace {
platform::DesktopPurchaseStore::Settings settings_of(const std::string& data_folder,
                                                     platform::PurchaseDialogueAnswer answer) {
    platform::DesktopPurchaseStore::Settings settings;
    settings.folder = data_folder;
    settings.receipt_key = std::string(build_settings::StoreReceiptKey);
    settings.answer = answer;
    // The membership's longer periods; the weekly one runs the store's default week.
    constexpr std::uint64_t kDayMs = 24ull * 3600 * 1000;
    // Periods are in milliseconds, keyed by product id: 30 days is 30 * 86,400,000 =
    // 2,592,000,000, too large for a signed 32-bit integer.
    settings.subscription_periods["com.quorvix.pantrova.membership_month"] = 30 * kDayMs;
    settings.subscription_periods["com.quorvix.pantrova.membership_year"] = 365 * kDayMs;
    return settings;
}
}  // namespace

DesktopPurchases::DesktopPurchases(const std::string& data_folder, platform::PurchaseDialogueAnswer answer)
    : _store(settings_of(data_folder, answer)) {
    platform::SetCurrentPurchaseStore(&_store);
}

DesktopPurchases::~DesktopPurchases() {
    // A store set as current after this one is left in place.
    if (&platform::CurrentPurchaseStore() == &_store) platform::SetCurrentPurchaseStore(nullptr);
}

}  // namespace game
