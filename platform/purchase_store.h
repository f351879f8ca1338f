#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// How a product is sold: used up by the game, owned for good, or owned while the subscription runs.
enum class ProductKind { Consumable = 0, NonConsumable = 1, Subscription = 2 };

enum class InitializationFailureReason {
    PurchasingUnavailable = 0,
    NoProductsAvailable = 1,
    AppNotKnown = 2
};

enum class PurchaseFailureReason {
    PurchasingUnavailable = 0,
    ExistingPurchasePending = 1,
    ProductUnavailable = 2,
    SignatureInvalid = 3,
    UserCancelled = 4,
    PaymentDeclined = 5,
    DuplicateTransaction = 6,
    Unknown = 7,
};

std::string_view ToString(ProductKind kind);
std::string_view ToString(InitializationFailureReason reason);
std::string_view ToString(PurchaseFailureReason reason);
// The reason of that name; none for a name no reason has.
std::optional<PurchaseFailureReason> PurchaseFailureReasonNamed(std::string_view name);

// What the store tells about a product in the player's currency.
struct ProductMetadata {
    std::string localized_price_string;  // "$4.99"
    std::string localized_price;         // the same as a plain decimal number: "4.99"
    std::string iso_currency_code;       // "USD"
    std::string localized_title;
    std::string localized_description;
};

// A product of the store's collection. The receipt and the transaction id are those of the product's
// latest purchase: pending until confirmed, and kept afterwards while a non-consumable or a
// subscription is owned.
struct Product {
    std::string id;
    ProductKind kind = ProductKind::Consumable;
    bool available_to_purchase = false;
    std::string receipt;
    std::string transaction_id;
    ProductMetadata metadata;

    bool HasReceipt() const { return !receipt.empty(); }
};

// The products the game sells, by id and kind.
class ProductCatalogue {
public:
    struct Entry {
        std::string id;
        ProductKind kind = ProductKind::Consumable;
    };
    // A second entry of an id replaces the first's kind.
    void AddProduct(std::string id, ProductKind kind);
    const std::vector<Entry>& Entries() const { return _entries; }
    std::size_t Size() const { return _entries.size(); }

private:
    std::vector<Entry> _entries;
};

// The store once it has initialised: its product collection and the purchases made through it.
class StoreController {
public:
    virtual ~StoreController() = default;
    // The product of that id; null when the catalogue or the store has none. A product stays where it
    // is, its receipt kept up to date, until the store initialises again.
    virtual const Product* FindProduct(std::string_view id) const = 0;
    // Opens the purchase dialogue of the product; the answer comes through the listener.
    virtual void InitiatePurchase(const Product& product) = 0;
    // The game has what it bought: the store stops delivering the product's pending purchase.
    virtual void ConfirmPendingPurchase(const Product& product) = 0;
};

// The store's platform operations beside the controller.
class StoreExtensions {
public:
    virtual ~StoreExtensions() = default;
    // Delivers the player's unconfirmed purchases again through the listener, then reports whether
    // the restore went through.
    virtual void RestoreTransactions(std::function<void(bool success)> on_result) = 0;
};

// What the purchase processing tells the store: the purchase is done with, or it stays unconfirmed
// until the game confirms it.
enum class PurchaseProcessingResult { Complete, Pending };

// The game's side of the store. Each call comes in a later Poll, on the thread that polls.
class StoreListener {
public:
    virtual ~StoreListener() = default;
    virtual void OnInitialized(StoreController& controller, StoreExtensions& extensions) = 0;
    // `message` is none when the store gives no text.
    virtual void OnInitializeFailed(InitializationFailureReason reason,
                                    const std::optional<std::string>& message) = 0;
    // A purchase with its receipt, new or delivered again.
    virtual PurchaseProcessingResult ProcessPurchase(const Product& product) = 0;
    virtual void OnPurchaseFailed(const Product& product, PurchaseFailureReason reason) = 0;
    // The player chose a payment that completes later (cash at a shop): the purchase comes through
    // ProcessPurchase once it is paid, in this run or a later one.
    virtual void OnPurchaseDeferred(const Product& product) { (void)product; }
};

// What the store reads from a subscription's receipt.
struct SubscriptionInfo {
    bool is_subscribed = false;
    std::uint64_t expiry_time_ms = 0;  // UTC; 0 when the receipt names none
};

// The platform's in-app purchase store.
class PurchaseStore {
public:
    virtual ~PurchaseStore() = default;
    // Starts the store with the catalogue; it answers `listener` once, initialised or failed, and
    // sends it every purchase from then on. A later call starts again with the new catalogue.
    virtual void Initialize(const ProductCatalogue& catalogue, StoreListener& listener) = 0;
    // Forgets the listener: nothing more is sent to it (before it goes away).
    virtual void RemoveListener(const StoreListener& listener) = 0;
    // The subscription state that the product's receipt gives at this moment.
    virtual SubscriptionInfo GetSubscriptionInfo(const Product& product) const = 0;
    // Delivers what is due; the store's callbacks run only in here.
    virtual void Poll() = 0;
};

// The purchase store the program talks to. Null restores the default: a desktop store that keeps
// nothing on disk and signs with no key, so the game server believes none of its receipts. The
// caller keeps the store alive while it is set.
PurchaseStore& CurrentPurchaseStore();
void SetCurrentPurchaseStore(PurchaseStore* store);

class ScopedPurchaseStore {
public:
    explicit ScopedPurchaseStore(PurchaseStore& store) { SetCurrentPurchaseStore(&store); }
    ~ScopedPurchaseStore() { SetCurrentPurchaseStore(nullptr); }
    ScopedPurchaseStore(const ScopedPurchaseStore&) = delete;
    ScopedPurchaseStore& operator=(const ScopedPurchaseStore&) = delete;
};

}  // namespace platform
