/*
 * Acts as an app store on the desktop, with purchases kept in a JSON file, or in memory alone when
 * no folder is set. Requests are queued and answered from Poll, in order, to the one listener. A
 * purchase starts as awaiting payment or unconfirmed, is written out before the listener learns of
 * it, and on confirmation is erased if consumable or becomes owned. Unconfirmed purchases are
 * delivered again after each successful initialisation and on restore, so the listener must be
 * ready to see the same transaction more than once.
 */
#include "platform/desktop_purchase_store.h"

#include <fcntl.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>

#include "platform/clock.h"
#include "platform/crypto.h"
#include "platform/hash.h"
#include "platform/purchase_receipt.h"

namespace platform {

namespace {

// A name's position is the numeric value of its State, in both directions, so the order must
// follow the enum. The names are also what the file holds: renaming one makes files already
// written unreadable.
constexpr std::array<std::string_view, 3> kStateNames = {"awaiting_payment", "unconfirmed", "owned"};

std::string_view state_name(DesktopPurchaseStore::Purchase::State state) {
    return kStateNames[static_cast<std::size_t>(state)];
}

std::optional<DesktopPurchaseStore::Purchase::State> state_named(std::string_view name) {
    const auto it = std::find(kStateNames.begin(), kStateNames.end(), name);
    // An unknown name is passed on as nothing, which makes load() reject the file.
    if (it == kStateNames.end()) return std::nullopt;
    return static_cast<DesktopPurchaseStore::Purchase::State>(it - kStateNames.begin());
}

// Writes `text` to `path` so that a crash at any instant leaves the old file or the new one: a side
// file, synced, renamed over the old one, and the folder synced.
bool write_durably(const std::filesystem::path& path, const std::string& text, std::string& error) {
    // Beside the target, because rename replaces a file in one step only within the same file
    // system.
    const std::filesystem::path side = path.string() + ".new";
    // Truncates what an interrupted write may have left behind; mode 0600 keeps a newly created
    // file to its owner.
    const int fd = ::open(side.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = "cannot write " + side.string() + ": " + std::strerror(errno);
        return false;
    }
    std::size_t done = 0;
    // write may take only part of the text: if 4096 of 10000 bytes go through, the next round
    // starts at offset 4096. A signal that interrupts it is no failure, so that round is repeated.
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    // Synced before the rename, or a crash could leave the final name on a file whose contents
    // never reached the disk.
    const bool written = done == text.size() && ::fsync(fd) == 0;
    ::close(fd);
    if (!written || ::rename(side.c_str(), path.c_str()) != 0) {
        error = "cannot write " + path.string() + ": " + std::strerror(errno);
        ::unlink(side.c_str());
        return false;
    }
    // The new file is in place by now, so a folder that cannot be opened does not turn the write
    // into a failure.
    const int dir = ::open(path.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

std::string random_install_id() {
    std::array<std::uint8_t, 8> bytes{};
    // Without random bytes the id stays empty. An empty id in the file counts as none, so the next
    // start draws again.
    if (!CryptoRandomBytes(bytes)) return {};
    const std::string hex = HexLower(bytes);
    // Eight bytes make 16 digits in four groups: 0123456789abcdef becomes 0123-4567-89ab-cdef.
    return hex.substr(0, 4) + "-" + hex.substr(4, 4) + "-" + hex.substr(8, 4) + "-" + hex.substr(12, 4);
}

}  // namespace

std::optional<PurchaseDialogueAnswer> PurchaseDialogueAnswer::Parse(std::string_view text) {
    PurchaseDialogueAnswer answer;
    if (text == "buy") return answer;
    if (text == "cancel") {
        answer.kind = Kind::Cancel;
        return answer;
    }
    if (text == "pending") {
        answer.kind = Kind::Pending;
        return answer;
    }
    if (text == "fail") {
        answer.kind = Kind::Fail;
        return answer;
    }
    constexpr std::string_view fail_with = "fail:";
    // A bare "fail" was taken above and keeps the default reason. After the colon the reason must
    // be a known one; anything else is refused as a whole instead of falling back to that default.
    if (!text.starts_with(fail_with)) return std::nullopt;
    const std::optional<PurchaseFailureReason> reason =
        PurchaseFailureReasonNamed(text.substr(fail_with.size()));
    if (!reason) return std::nullopt;
    answer.kind = Kind::Fail;
    answer.reason = *reason;
    return answer;
}

// The controller the listener is handed: every call goes to the store.
class DesktopPurchaseStore::Controller final : public StoreController, public StoreExtensions {
public:
    explicit Controller(DesktopPurchaseStore& store) : _store(store) {}
    const Product* FindProduct(std::string_view id) const override { return _store.product(id); }
    // Only the id crosses over: the Product the game holds may belong to a list that has since
    // been rebuilt, so the store looks it up afresh.
    void InitiatePurchase(const Product& product) override { _store.open_dialogue(product.id); }
    void ConfirmPendingPurchase(const Product& product) override { _store.confirm(product.id); }
    void RestoreTransactions(std::function<void(bool)> on_result) override {
        _store.restore(std::move(on_result));
    }

private:
    DesktopPurchaseStore& _store;
};

DesktopPurchaseStore::DesktopPurchaseStore(Settings settings)
    : _settings(std::move(settings)), _controller(std::make_unique<Controller>(*this)) {
    load();
}

// Defined here because Controller is complete only in this file, and the unique_ptr needs that to
// delete it.
DesktopPurchaseStore::~DesktopPurchaseStore() = default;

void DesktopPurchaseStore::load() {
    // Without a folder there is nothing to read, and the purchases live as long as this object.
    if (_settings.folder.empty()) {
        if (_settings.install_id.empty()) _settings.install_id = random_install_id();
        return;
    }
    const std::filesystem::path path = std::filesystem::path(_settings.folder) / FileName;
    std::ifstream in(path, std::ios::binary);
    if (in) {
        std::stringstream text;
        text << in.rdbuf();
        // Parsing with exceptions off turns broken text into a discarded value, which is not an
        // object and so counts as unreadable.
        const nlohmann::json stored = nlohmann::json::parse(text.str(), nullptr, false);
        bool read = stored.is_object();
        // Rows are gathered apart from _kept, which is replaced only once the whole file has
        // checked out.
        std::vector<Purchase> kept;
        if (read) {
            for (const nlohmann::json& row : stored.value("purchases", nlohmann::json::array())) {
                const auto state = state_named(row.value("state", std::string()));
                const int kind = row.value("kind", -1);
                // One bad row rejects the file: skipping it would lose that purchase at the next
                // write.
                if (!state || kind < 0 || kind > 2 || !row.contains("transaction_id")) {
                    read = false;
                    break;
                }
                kept.push_back({row.value("product_id", std::string()), static_cast<ProductKind>(kind),
                                row.value("transaction_id", std::string()),
                                row.value("receipt", std::string()), *state});
            }
        }
        if (read) {
            _kept = std::move(kept);
            _next_sequence = stored.value("next_sequence", std::uint64_t{1});
            // An id given in the settings wins over the stored one.
            if (_settings.install_id.empty())
                _settings.install_id = stored.value("install_id", std::string());
        } else {
            // Kept aside rather than overwritten: it may hold a purchase someone paid for.
            std::error_code ec;
            std::filesystem::rename(path, path.string() + ".unreadable", ec);
            _last_error = "the purchases in " + path.string() + " could not be read; kept aside";
        }
    }
    // Still empty when the file is new, was put aside or held no id. Writing the new id at once
    // keeps transaction ids under the same prefix after a restart.
    if (_settings.install_id.empty()) {
        _settings.install_id = random_install_id();
        std::error_code ec;
        std::filesystem::create_directories(_settings.folder, ec);
        persist();
    }
}

// Writes the complete state each time. Answers true without a folder, as there is nothing to
// write; on false, open_dialogue and confirm undo the change they had made.
bool DesktopPurchaseStore::persist() {
    if (_settings.folder.empty()) return true;
    nlohmann::json rows = nlohmann::json::array();
    for (const Purchase& p : _kept)
        rows.push_back({{"product_id", p.product_id},
                        {"kind", static_cast<int>(p.kind)},
                        {"transaction_id", p.transaction_id},
                        {"receipt", p.receipt},
                        {"state", state_name(p.state)}});
    const nlohmann::json stored = {
        {"install_id", _settings.install_id}, {"next_sequence", _next_sequence}, {"purchases", rows}};
    std::error_code ec;
    std::filesystem::create_directories(_settings.folder, ec);
    return write_durably(std::filesystem::path(_settings.folder) / FileName, stored.dump(1), _last_error);
}

std::vector<DesktopPurchaseStore::Purchase> DesktopPurchaseStore::Purchases() const { return _kept; }

void DesktopPurchaseStore::Initialize(const ProductCatalogue& catalogue, StoreListener& listener) {
    // There is a single listener: a second Initialize replaces the first one's, and answers still
    // queued go to the newcomer.
    _listener = &listener;
    _catalogue = catalogue;
    ++_initializations;
    _due.push_back([this] { answer_initialize(); });
}

void DesktopPurchaseStore::RemoveListener(const StoreListener& listener) {
    // A listener that has already been replaced must not cut off its successor.
    if (_listener != &listener) return;
    _listener = nullptr;
    // Drops queued dialogues and deliveries along with the listener. Purchases stay in _kept, so
    // the unconfirmed ones come back after the next initialisation.
    _due.clear();
}

void DesktopPurchaseStore::answer_initialize() {
    if (!_listener) return;
    // Each failure is used once, in order: with two listed, the third initialisation succeeds. A
    // failed one leaves the products collected earlier as they were.
    if (!_settings.init_failures.empty()) {
        const Settings::InitFailure failure = _settings.init_failures.front();
        _settings.init_failures.erase(_settings.init_failures.begin());
        _listener->OnInitializeFailed(failure.reason, failure.message);
        return;
    }
    _products.clear();
    _product_index.clear();
    _products.reserve(_catalogue.Size());
    for (const ProductCatalogue::Entry& entry : _catalogue.Entries()) {
        // An unlisted product never enters the list, so it cannot be bought and its unconfirmed
        // purchases wait.
        if (_settings.unlisted.contains(entry.id)) continue;
        Product product;
        product.id = entry.id;
        product.kind = entry.kind;
        product.available_to_purchase = !_settings.unavailable.contains(entry.id);
        if (const auto listed = _settings.listing.find(entry.id); listed != _settings.listing.end())
            product.metadata = listed->second;
        else
            product.metadata.iso_currency_code = "USD";
        refresh_product(product);
        _products.push_back(std::move(product));
    }
    // After the list is whole: the index holds views of its ids.
    for (std::size_t i = 0; i < _products.size(); ++i) _product_index.emplace(_products[i].id, i);
    _initialized = true;
    // One object serves as both the controller and the extensions.
    _listener->OnInitialized(*_controller, *_controller);
    // Whatever the game has not confirmed comes again, as after a restart of the app.
    for (const Purchase& p : std::vector<Purchase>(_kept))
        if (p.state == Purchase::State::Unconfirmed) deliver(p.transaction_id);
}

Product* DesktopPurchaseStore::product(std::string_view id) {
    const auto it = _product_index.find(id);
    // Points into _products, so it holds only until the next initialisation rebuilds the list.
    return it != _product_index.end() ? &_products[it->second] : nullptr;
}

DesktopPurchaseStore::Purchase* DesktopPurchaseStore::find_transaction(const std::string& transaction_id) {
    const auto it = std::find_if(_kept.begin(), _kept.end(),
                                 [&](const Purchase& p) { return p.transaction_id == transaction_id; });
    // Points into _kept: adding or erasing a purchase may invalidate it, so callers keep ids
    // across such steps.
    return it != _kept.end() ? &*it : nullptr;
}

// Open means awaiting payment or not yet confirmed; either one blocks a new purchase of the
// product.
DesktopPurchaseStore::Purchase* DesktopPurchaseStore::find_open(const std::string& product_id) {
    for (Purchase& p : _kept)
        if (p.product_id == product_id && p.state != Purchase::State::Owned) return &p;
    return nullptr;
}

DesktopPurchaseStore::Purchase* DesktopPurchaseStore::find_owned(const std::string& product_id) {
    for (Purchase& p : _kept)
        if (p.product_id == product_id && p.state == Purchase::State::Owned) return &p;
    return nullptr;
}

void DesktopPurchaseStore::refresh_product(Product& product) {
    // The latest purchase speaks for the product: the unconfirmed one, else the one owned.
    const Purchase* latest = nullptr;
    // Purchases are appended, so the last match is the newest: a renewal waiting for confirmation
    // wins over the expired subscription before it. Those awaiting payment are passed over, having
    // no receipt yet.
    for (const Purchase& p : _kept)
        if (p.product_id == product.id && p.state != Purchase::State::AwaitingPayment) latest = &p;
    // With no purchase left, as after a consumable is confirmed, both fields are cleared.
    product.receipt = latest ? latest->receipt : std::string();
    product.transaction_id = latest ? latest->transaction_id : std::string();
}

std::string DesktopPurchaseStore::next_transaction_id() {
    std::string sequence = std::to_string(_next_sequence++);
    // Pads to five digits: 7 becomes 00007, while 123456 stays as it is. The counter is saved with
    // the purchases, so numbers go on after a restart.
    if (sequence.size() < 5) sequence.insert(0, 5 - sequence.size(), '0');
    return "QBD." + _settings.install_id + "-" + sequence;
}

std::uint64_t DesktopPurchaseStore::subscription_period(const std::string& product_id) const {
    const auto it = _settings.subscription_periods.find(product_id);
    return it != _settings.subscription_periods.end() ? it->second : _settings.subscription_period_ms;
}

void DesktopPurchaseStore::open_dialogue(const std::string& product_id) {
    // Counts requests, including those refused below.
    ++_dialogues;
    _due.push_back([this, product_id] {
        if (!_listener) return;
        Product* bought = product(product_id);
        if (!bought) return;  // a product of an earlier collection
        const auto refuse = [&](PurchaseFailureReason reason) {
            _listener->OnPurchaseFailed(*bought, reason);
        };
        if (!bought->available_to_purchase) return refuse(PurchaseFailureReason::ProductUnavailable);
        // Holds for consumables too: the next one can be bought only after the last was confirmed.
        if (find_open(product_id)) return refuse(PurchaseFailureReason::ExistingPurchasePending);
        const std::uint64_t now = CurrentClock().UtcNowMs();
        Purchase* owned = find_owned(product_id);
        if (owned && bought->kind == ProductKind::NonConsumable)
            return refuse(PurchaseFailureReason::DuplicateTransaction);
        // An expired subscription passes, so it can be bought again although the old purchase is
        // still owned.
        if (owned && bought->kind == ProductKind::Subscription && GetSubscriptionInfo(*bought).is_subscribed)
            return refuse(PurchaseFailureReason::DuplicateTransaction);
        // Consulted only after the checks above: with the answer set to Cancel, buying an owned
        // non-consumable still reports DuplicateTransaction.
        switch (_settings.answer.kind) {
            case PurchaseDialogueAnswer::Kind::Cancel:
                return refuse(PurchaseFailureReason::UserCancelled);
            case PurchaseDialogueAnswer::Kind::Fail:
                return refuse(_settings.answer.reason);
            case PurchaseDialogueAnswer::Kind::Buy:
            case PurchaseDialogueAnswer::Kind::Pending:
                break;
        }
        Purchase purchase;
        purchase.product_id = product_id;
        purchase.kind = bought->kind;
        purchase.transaction_id = next_transaction_id();
        const bool paid = _settings.answer.kind == PurchaseDialogueAnswer::Kind::Buy;
        purchase.state = paid ? Purchase::State::Unconfirmed : Purchase::State::AwaitingPayment;
        if (paid) {
            // The expiry stays 0 except for subscriptions, where the period is added: bought at
            // 1,000,000 ms with a period of 60,000, it ends at 1,060,000.
            PurchaseReceipt receipt{purchase.transaction_id, product_id, now, 0};
            if (bought->kind == ProductKind::Subscription)
                receipt.expiry_time_ms = now + subscription_period(product_id);
            purchase.receipt = receipt.Sign(_settings.receipt_key);
        }
        _kept.push_back(purchase);
        // Paid for only once it is kept: a purchase the store could lose is refused instead.
        if (!persist()) {
            // Takes back the purchase just added, so memory agrees with the file. Its number is
            // not used again in this run.
            _kept.pop_back();
            return refuse(PurchaseFailureReason::Unknown);
        }
        if (paid)
            deliver(purchase.transaction_id);
        else
            _listener->OnPurchaseDeferred(*bought);
    });
}

void DesktopPurchaseStore::CompleteAwaitingPayments() {
    const std::uint64_t now = CurrentClock().UtcNowMs();
    std::vector<std::string> completed;
    for (Purchase& p : _kept) {
        if (p.state != Purchase::State::AwaitingPayment) continue;
        // Stamped with the time of payment, not of the request, so a subscription's period starts
        // now.
        PurchaseReceipt receipt{p.transaction_id, p.product_id, now, 0};
        if (p.kind == ProductKind::Subscription)
            receipt.expiry_time_ms = now + subscription_period(p.product_id);
        p.receipt = receipt.Sign(_settings.receipt_key);
        p.state = Purchase::State::Unconfirmed;
        completed.push_back(p.transaction_id);
    }
    if (completed.empty() || !persist()) return;
    if (!_initialized) return;  // delivered with the next initialisation
    // Queued by id, since an earlier delivery may confirm its purchase and shift the others in
    // _kept.
    for (const std::string& id : completed) _due.push_back([this, id] { deliver(id); });
}

void DesktopPurchaseStore::deliver(const std::string& transaction_id) {
    // Looked up anew because the purchase may have been confirmed since it was queued; it is then
    // gone or owned, and is not delivered again. Loops that call this walk a copy, as a
    // confirmation changes _kept.
    Purchase* purchase = find_transaction(transaction_id);
    if (!_listener || !purchase || purchase->state != Purchase::State::Unconfirmed) return;
    Product* bought = product(purchase->product_id);
    if (!bought) return;  // not in this collection: it waits for a catalogue that has it
    // Filled in first, so the listener finds the receipt of this very transaction on the product.
    bought->receipt = purchase->receipt;
    bought->transaction_id = purchase->transaction_id;
    // On any other result the purchase stays unconfirmed until the game calls
    // ConfirmPendingPurchase.
    if (_listener->ProcessPurchase(*bought) == PurchaseProcessingResult::Complete) confirm(bought->id);
}

void DesktopPurchaseStore::confirm(const std::string& product_id) {
    Purchase* purchase = nullptr;
    for (Purchase& p : _kept)
        if (p.product_id == product_id && p.state == Purchase::State::Unconfirmed) purchase = &p;
    // Confirming twice, or a product with nothing unconfirmed, does nothing.
    if (!purchase) return;
    const std::vector<Purchase> before = _kept;
    if (purchase->kind == ProductKind::Consumable) {
        // The pointer is turned into an index, since erase wants an iterator. With the row gone,
        // the consumable can be bought again.
        _kept.erase(_kept.begin() + (purchase - _kept.data()));
    } else {
        // Owned from now on: the older purchase of the product (an expired subscription) gives way.
        const std::string transaction_id = purchase->transaction_id;
        purchase->state = Purchase::State::Owned;
        std::erase_if(_kept, [&](const Purchase& p) {
            return p.product_id == product_id && p.state == Purchase::State::Owned &&
                   p.transaction_id != transaction_id;
        });
    }
    // A confirmation that cannot be kept is not made: the purchase comes again.
    if (!persist()) {
        // Puts back the erased or changed rows, so memory again matches the last file written.
        _kept = before;
        return;
    }
    if (Product* confirmed = product(product_id)) refresh_product(*confirmed);
}

// Delivers the unconfirmed purchases first and reports the result after them. With restore_fails
// set, nothing is delivered and the result is false.
void DesktopPurchaseStore::restore(std::function<void(bool)> on_result) {
    _due.push_back([this, on_result = std::move(on_result)] {
        if (!_listener) return;
        if (!_settings.restore_fails)
            for (const Purchase& p : std::vector<Purchase>(_kept))
                if (p.state == Purchase::State::Unconfirmed) deliver(p.transaction_id);
        if (on_result) on_result(!_settings.restore_fails);
    });
}

SubscriptionInfo DesktopPurchaseStore::GetSubscriptionInfo(const Product& product) const {
    SubscriptionInfo info;
    const std::optional<PurchaseReceipt> receipt =
        PurchaseReceipt::Read(product.receipt, _settings.receipt_key);
    // A receipt that cannot be read under the key, or that names another product, gives the
    // default answer.
    if (!receipt || receipt->product_id != product.id) return info;
    info.expiry_time_ms = receipt->expiry_time_ms;
    // Strictly later: at the very millisecond of expiry the subscription is over. An expiry of 0,
    // as other kinds have, never counts as subscribed.
    info.is_subscribed = receipt->expiry_time_ms > CurrentClock().UtcNowMs();
    return info;
}

void DesktopPurchaseStore::Poll() {
    // The usual frame has nothing due. The calls are out of line, so that answer sets up no frame
    // for them.
    if (!_due.empty()) run_due();
}

[[gnu::noinline]] void DesktopPurchaseStore::run_due() {
    // What a callback starts is due in the next Poll, not this one.
    std::vector<std::function<void()>> due;
    // Emptied by the swap before anything runs, so calls queued meanwhile do not disturb the loop.
    due.swap(_due);
    for (auto& call : due) {
        call();
        // RemoveListener clears _due but cannot reach this local batch, so the rest of it is
        // dropped here.
        if (!_listener) break;  // removed meanwhile: nothing more for it
    }
}

}  // namespace platform
