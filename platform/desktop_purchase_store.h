#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/purchase_store.h"

namespace platform {

// How the desktop store's purchase dialogue is answered.
struct PurchaseDialogueAnswer {
    enum class Kind {
        Buy,      // paid: the purchase is delivered with its receipt
        Cancel,   // the player closes the dialogue: failed, UserCancelled
        Fail,     // the payment fails with `reason`
        Pending,  // the payment waits (cash at a shop): nothing is delivered until it completes
    };
    Kind kind = Kind::Buy;
    PurchaseFailureReason reason = PurchaseFailureReason::PaymentDeclined;

    // "buy", "cancel", "pending", "fail" (declined) or "fail:<reason name>"; none for anything else.
    static std::optional<PurchaseDialogueAnswer> Parse(std::string_view text);
    friend bool operator==(const PurchaseDialogueAnswer&, const PurchaseDialogueAnswer&) = default;
};

// The desktop stand-in of the platform's in-app purchase store: a real store of its kind, kept in a
// file of its folder. Each purchase gets a transaction id and a receipt signed with the receipt key
// (the key the game server checks receipts with). A purchase stays unconfirmed until the game
// confirms it, and every unconfirmed one is delivered again after each initialisation and on a
// restore, also in a later run; an owned non-consumable or subscription keeps its receipt on its
// product. Everything is answered in a later Poll.
class DesktopPurchaseStore final : public PurchaseStore {
public:
    static constexpr const char* FileName = "purchases.json";

    struct Settings {
        std::string folder;       // where the purchases are kept; empty: in memory only
        std::string receipt_key;  // signs every receipt
        PurchaseDialogueAnswer answer;
        // What the store's listing says of a product; a catalogue product it does not list is sold
        // with no price text (the game then shows its own).
        std::map<std::string, ProductMetadata> listing;
        std::set<std::string> unlisted;     // products the store does not know: not in its collection
        std::set<std::string> unavailable;  // in the collection, not for sale
        // The next initialisations that fail, in turn; the store initialises once these are used up.
        struct InitFailure {
            InitializationFailureReason reason = InitializationFailureReason::PurchasingUnavailable;
            std::optional<std::string> message;
        };
        std::vector<InitFailure> init_failures;
        bool restore_fails = false;
        std::uint64_t subscription_period_ms = 7ull * 24 * 3600 * 1000;
        std::map<std::string, std::uint64_t> subscription_periods;  // by product, over the one above
        // The first part of every transaction id; empty: made at random once and kept in the file.
        std::string install_id;
    };

    // A purchase the store keeps.
    struct Purchase {
        enum class State { AwaitingPayment, Unconfirmed, Owned };
        std::string product_id;
        ProductKind kind = ProductKind::Consumable;
        std::string transaction_id;
        std::string receipt;
        State state = State::Unconfirmed;
    };

    explicit DesktopPurchaseStore(Settings settings);
    ~DesktopPurchaseStore() override;
    DesktopPurchaseStore(const DesktopPurchaseStore&) = delete;
    DesktopPurchaseStore& operator=(const DesktopPurchaseStore&) = delete;

    void Initialize(const ProductCatalogue& catalogue, StoreListener& listener) override;
    void RemoveListener(const StoreListener& listener) override;
    SubscriptionInfo GetSubscriptionInfo(const Product& product) const override;
    void Poll() override;

    Settings& GetSettings() { return _settings; }
    // Every purchase kept, oldest first.
    std::vector<Purchase> Purchases() const;
    // The purchases whose payment waits complete now and are delivered in the next Poll.
    void CompleteAwaitingPayments();
    int Initializations() const { return _initializations; }
    int DialoguesOpened() const { return _dialogues; }
    // Why the purchases could not be read or kept, the last time that happened; empty otherwise.
    const std::string& LastError() const { return _last_error; }

private:
    class Controller;

    void load();
    bool persist();
    void answer_initialize();
    void open_dialogue(const std::string& product_id);
    void deliver(const std::string& transaction_id);
    void confirm(const std::string& product_id);
    void restore(std::function<void(bool)> on_result);
    Product* product(std::string_view id);
    Purchase* find_transaction(const std::string& transaction_id);
    // The product's purchase that waits for its payment or its confirmation; null when none.
    Purchase* find_open(const std::string& product_id);
    Purchase* find_owned(const std::string& product_id);
    std::string next_transaction_id();
    std::uint64_t subscription_period(const std::string& product_id) const;
    void refresh_product(Product& product);

    Settings _settings;
    std::unique_ptr<Controller> _controller;
    StoreListener* _listener = nullptr;
    ProductCatalogue _catalogue;
    bool _initialized = false;
    std::vector<Product> _products;  // the collection once initialised; never resized afterwards
    // Each id's first product in _products: the game asks for its subscriptions by id every frame.
    std::unordered_map<std::string_view, std::size_t> _product_index;
    std::vector<Purchase> _kept;
    std::uint64_t _next_sequence = 1;
    std::vector<std::function<void()>> _due;  // run in the next Poll, in order
    void run_due();
    int _initializations = 0;
    int _dialogues = 0;
    std::string _last_error;
};

}  // namespace platform
