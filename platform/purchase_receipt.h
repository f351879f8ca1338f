#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// What the desktop purchase store's receipt says about one purchase. The store signs it with the
// receipt key; the game server, which holds the same key, checks it before it believes a payment.
struct PurchaseReceipt {
    static constexpr std::string_view StoreName = "DesktopStore";

    std::string transaction_id;
    std::string product_id;
    std::uint64_t purchase_time_ms = 0;  // UTC
    std::uint64_t expiry_time_ms = 0;    // UTC; 0 for a product that does not run out

    // The receipt text: {"Store", "TransactionID", "Payload", "Signature"}, where the payload is the
    // JSON text of the fields and the signature the Base64 HMAC-SHA256 of the payload's bytes.
    std::string Sign(std::string_view key) const;
    // The fields of a receipt whose signature checks out under `key`; none, with `why` set, for text
    // that is no receipt of this store, a payload that does not read or a signature that differs.
    static std::optional<PurchaseReceipt> Read(std::string_view receipt, std::string_view key,
                                               std::string* why = nullptr);

    friend bool operator==(const PurchaseReceipt&, const PurchaseReceipt&) = default;
};

}  // namespace platform
