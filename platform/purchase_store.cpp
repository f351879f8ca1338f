/*
 * Holds the name tables of the purchase enums, the catalogue's insertion and the program's current
 * store. Failure reasons convert both ways through one table, while product kinds and
 * initialisation failures only convert to text. CurrentPurchaseStore hands out the store that was
 * set, or a desktop store built on demand.
 */
#include "platform/purchase_store.h"

#include <algorithm>
#include <array>
#include <utility>

#include "platform/desktop_purchase_store.h"

namespace platform {

namespace {

// The position is the enum's number, so the order must follow PurchaseFailureReason:
// PaymentDeclined is 5 and reads entry 5.
constexpr std::array<std::string_view, 8> kFailureNames = {
    "PurchasingUnavailable", "ExistingPurchasePending", "ProductUnavailable",   "SignatureInvalid",
    "UserCancelled",         "PaymentDeclined",         "DuplicateTransaction", "Unknown",
};

PurchaseStore* g_current = nullptr;

}  // namespace

std::string_view ToString(ProductKind kind) {
    switch (kind) {
        case ProductKind::Consumable:
            return "Consumable";
        case ProductKind::NonConsumable:
            return "NonConsumable";
        case ProductKind::Subscription:
            return "Subscription";
    }
    return "Unknown";
}

std::string_view ToString(InitializationFailureReason reason) {
    switch (reason) {
        case InitializationFailureReason::PurchasingUnavailable:
            return "PurchasingUnavailable";
        case InitializationFailureReason::NoProductsAvailable:
            return "NoProductsAvailable";
        case InitializationFailureReason::AppNotKnown:
            return "AppNotKnown";
    }
    return "Unknown";
}

std::string_view ToString(PurchaseFailureReason reason) {
    // A negative value becomes a huge index here, so the one bound check below covers both ends.
    const auto index = static_cast<std::size_t>(reason);
    return index < kFailureNames.size() ? kFailureNames[index] : std::string_view("Unknown");
}

std::optional<PurchaseFailureReason> PurchaseFailureReasonNamed(std::string_view name) {
    const auto it = std::find(kFailureNames.begin(), kFailureNames.end(), name);
    if (it == kFailureNames.end()) return std::nullopt;
    return static_cast<PurchaseFailureReason>(it - kFailureNames.begin());
}

void ProductCatalogue::AddProduct(std::string id, ProductKind kind) {
    for (Entry& entry : _entries)
        if (entry.id == id) {
            // The entry keeps its place in the list; only its kind changes.
            entry.kind = kind;
            return;
        }
    _entries.push_back({std::move(id), kind});
}

PurchaseStore& CurrentPurchaseStore() {
    if (g_current) return *g_current;
    // Built at the first call that finds no store set, then kept, with its state, until the
    // program ends.
    static DesktopPurchaseStore fallback(DesktopPurchaseStore::Settings{});
    return fallback;
}

void SetCurrentPurchaseStore(PurchaseStore* store) { g_current = store; }

}  // namespace platform
