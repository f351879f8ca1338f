#pragma once
#include <string>

#include "platform/desktop_purchase_store.h"

namespace game {

// The desktop purchase store of one run of the program: its purchases kept in the data folder, its
// receipts signed with the build's receipt key (which the local game server checks), its purchase
// dialogue answered as the run was told. Installed as the current purchase store while it lives; the
// game's store subsystem must be gone before it.
class DesktopPurchases {
public:
    DesktopPurchases(const std::string& data_folder, platform::PurchaseDialogueAnswer answer);
    DesktopPurchases(const DesktopPurchases&) = delete;
    DesktopPurchases& operator=(const DesktopPurchases&) = delete;
    ~DesktopPurchases();

    platform::DesktopPurchaseStore& Store() { return _store; }

private:
    platform::DesktopPurchaseStore _store;
};

}  // namespace game
