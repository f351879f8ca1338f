/*
 * Turns a purchase into a signed JSON text and back. Sign writes the fields as an inner JSON text,
 * computes an HMAC over it and wraps both in an outer object with the store name and transaction
 * id. Read checks in a fixed order: outer shape, signature, payload fields, then agreement of the
 * two ids. The first check that fails ends the read through refuse.
 */
#include "platform/purchase_receipt.h"

#include <nlohmann/json.hpp>

#include <vector>

#include "platform/crypto.h"

namespace platform {

namespace {

std::optional<PurchaseReceipt> refuse(std::string* why, const char* reason) {
    if (why) *why = reason;
    return std::nullopt;
}

}  // namespace

std::string PurchaseReceipt::Sign(std::string_view key) const {
    nlohmann::json payload = {
        {"orderId", transaction_id}, {"productId", product_id}, {"purchaseTime", purchase_time_ms}};
    if (expiry_time_ms != 0) payload["expiryTime"] = expiry_time_ms;
    // The payload travels as a string inside the outer JSON, so Read gets back the exact bytes
    // that were signed and never has to serialise the fields the same way again.
    const std::string payload_text = payload.dump();
    Sha256Digest signature{};
    // An empty text tells the caller that no receipt could be signed.
    if (!HmacSha256(key, payload_text, signature)) return {};
    return nlohmann::json{{"Store", StoreName},
                          {"TransactionID", transaction_id},
                          {"Payload", payload_text},
                          {"Signature", Base64Encode(signature)}}
        .dump();
}

std::optional<PurchaseReceipt> PurchaseReceipt::Read(std::string_view receipt, std::string_view key,
                                                     std::string* why) {
    // The false turns off exceptions: text that does not parse gives a discarded value, which is
    // no object and is refused next.
    const nlohmann::json outer = nlohmann::json::parse(receipt, nullptr, false);
    if (!outer.is_object()) return refuse(why, "not a receipt");
    // The returned pointer points into the object it searched, so outer and payload must live
    // until the fields are copied.
    const auto text = [](const nlohmann::json& object, const char* name) -> const std::string* {
        const auto it = object.find(name);
        return it != object.end() && it->is_string() ? it->get_ptr<const std::string*>() : nullptr;
    };
    const std::string* store = text(outer, "Store");
    const std::string* payload_text = text(outer, "Payload");
    const std::string* signature_text = text(outer, "Signature");
    const std::string* outer_transaction = text(outer, "TransactionID");
    if (!store || *store != StoreName || !payload_text || !signature_text || !outer_transaction)
        return refuse(why, "not a receipt of this store");

    // The signature first: nothing of a payload is believed before it checks out.
    std::vector<std::uint8_t> signature;
    Sha256Digest expected{};
    if (!Base64Decode(*signature_text, signature) || !HmacSha256(key, *payload_text, expected) ||
        !DigestsEqual(signature, expected))
        return refuse(why, "the signature does not check out");

    const nlohmann::json payload = nlohmann::json::parse(*payload_text, nullptr, false);
    if (!payload.is_object()) return refuse(why, "the payload does not read");
    const std::string* order = text(payload, "orderId");
    const std::string* product = text(payload, "productId");
    const auto time = payload.find("purchaseTime");
    // Only non-negative whole numbers pass: 1700000000000 does, -5 and 1.5 do not.
    if (!order || !product || time == payload.end() || !time->is_number_unsigned())
        return refuse(why, "the payload lacks a field");
    // The outer id lies outside the signed bytes; this comparison ties it to the signed one.
    if (*order != *outer_transaction) return refuse(why, "the transaction ids differ");
    PurchaseReceipt fields;
    fields.transaction_id = *order;
    fields.product_id = *product;
    fields.purchase_time_ms = time->get<std::uint64_t>();
    if (const auto expiry = payload.find("expiryTime"); expiry != payload.end()) {
        if (!expiry->is_number_unsigned()) return refuse(why, "the expiry does not read");
        fields.expiry_time_ms = expiry->get<std::uint64_t>();
    }
    return fields;
}

}  // namespace platform
