/*
 * Signs a receipt with a key, reads it back, and checks that reading succeeds for the untouched
 * text and fails with a reason for altered text or another key. Both tests start from the same
 * constant receipt, so a refusal comes from the one thing a case changes.
 */
#include "platform/purchase_receipt.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>

namespace {

const platform::PurchaseReceipt kBought{"QBD.1a2b-3c4d-5e6f-7a8b-00001", "com.example.gems1",
                                        1'700'000'000'000ull, 0};

TEST(PurchaseReceipt, ReadsBackWhatItSignedUnderTheSameKey) {
    const std::string text = kBought.Sign("the-key");
    std::string why;
    const auto read = platform::PurchaseReceipt::Read(text, "the-key", &why);
    ASSERT_TRUE(read) << why;
    EXPECT_EQ(*read, kBought);

    platform::PurchaseReceipt subscription = kBought;
    subscription.expiry_time_ms = kBought.purchase_time_ms + 1000;
    // Read gives an optional, and an empty one never equals a receipt, so a refusal here fails the
    // check without being dereferenced.
    EXPECT_EQ(platform::PurchaseReceipt::Read(subscription.Sign("the-key"), "the-key"), subscription);
}

// Whatever part of a receipt is changed after signing, or signed under another key, is refused.
TEST(PurchaseReceipt, RefusesForgedAndDamagedReceipts) {
    const nlohmann::json genuine = nlohmann::json::parse(kBought.Sign("the-key"));
    // Each call changes one member of a fresh copy and keeps the old signature, so the changes of
    // one case never reach the next.
    const auto with = [&](const char* member, nlohmann::json value) {
        nlohmann::json changed = genuine;
        changed[member] = std::move(value);
        return changed.dump();
    };
    // The payload is JSON text held in a string member, so it is parsed separately and dumped back
    // to text.
    nlohmann::json payload = nlohmann::json::parse(genuine["Payload"].get<std::string>());
    payload["productId"] = "com.example.gems6";
    struct Case {
        const char* name;
        std::string text;
    };
    const Case cases[] = {
        {"another key", kBought.Sign("another-key")},
        {"another product in the payload", with("Payload", payload.dump())},
        {"another transaction outside the payload", with("TransactionID", "QBD.other-00002")},
        {"another store", with("Store", "ElsewhereStore")},
        {"a signature that is not Base64", with("Signature", "***")},
        {"no signature", with("Signature", "")},
        {"not JSON", "{receipt"},
        {"empty", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared inside the loop so that a reason left by one case cannot satisfy the next.
        std::string why;
        EXPECT_FALSE(platform::PurchaseReceipt::Read(c.text, "the-key", &why));
        EXPECT_FALSE(why.empty());
    }
}

}  // namespace
