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
    return settings;
}
}  // namespace

DesktopPurchases::DesktopPurchases(const std::string& data_folder, platform::PurchaseDialogueAnswer answer)
    : _store(settings_of(data_folder, answer)) {
    platform::SetCurrentPurchaseStore(&_store);
}

DesktopPurchases::~DesktopPurchases() {
    if (&platform::CurrentPurchaseStore() == &_store) platform::SetCurrentPurchaseStore(nullptr);
}

}  // namespace game
