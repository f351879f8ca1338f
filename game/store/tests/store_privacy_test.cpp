// What the store tells the log, the analytics and the attribution service: never a receipt, a
// transaction id or a sign-in token, which go to the game server only.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <set>
#include <string>
#include <vector>

#include "framework/api/proto/api/payment.pb.h"
#include "game/store/tests/store_fixture.h"

namespace game::testing {
namespace {

using Fault = tools::GameServer::Fault;

// The secrets the client sent the server: every transaction id and receipt of the verifications in
// the journal, with the receipt's signature and payload on their own, and the sign-in's credentials.
std::set<std::string> SentSecrets(const tools::GameServer& server) {
    std::set<std::string> secrets;
    for (const auto& entry : server.Journal()) {
        if (entry.path != "/api/game/payment/verify") continue;
        CVerifyPayment request;
        if (!request.ParseFromString(entry.body)) continue;
        secrets.insert(request.transaction_id());
        secrets.insert(request.receipt());
        const nlohmann::json receipt = nlohmann::json::parse(request.receipt(), nullptr, false);
        if (receipt.is_object()) {
            secrets.insert(receipt.value("Signature", std::string()));
            secrets.insert(receipt.value("Payload", std::string()));
        }
        for (const char* header : {"token", "playerSecret"})
            if (auto value = entry.Header(header)) secrets.insert(*value);
    }
    secrets.erase("");
    return secrets;
}

TEST_F(StoreTest, NoReceiptTransactionIdOrTokenReachesALogLineOrAnAnalyticsEvent) {
    StartStore();
    const vexa::ActivityParam activity("BattlePassActivity", false, "", 0);
    ASSERT_TRUE(Buy(kGems1Id, &activity));  // bought
    server->InjectFault("/api/game/payment/verify", Fault::WithStatus(502));
    ASSERT_TRUE(Buy(kGems4Id));  // not verified
    server->InjectFault("/api/game/payment/verify", Fault::Of(Fault::Kind::CloseMidReply));
    ASSERT_TRUE(Buy(7));  // verified, answer lost
    RestartStore();       // both delivered again
    store->RestorePurchase();
    Finish();
    ASSERT_TRUE(Buy(8));  // a subscription, whose receipt the store reads
    EXPECT_TRUE(store->IsMembershipSubscribed());
    // The two delivered again are verified side by side: their answers come in either order.
    ASSERT_EQ(std::multiset<int>(reported.begin(), reported.end()),
              (std::multiset<int>{kGems1Id, kGems4Id, 7, 8}))
        << "every kind of flow ran to its grant";

    const std::set<std::string> secrets = SentSecrets(*server);
    ASSERT_GE(secrets.size(), 4u * 4u) << "the verifications carried what the check looks for";
    const std::vector<std::string> told = EverythingTold();
    ASSERT_FALSE(told.empty());
    for (const std::string& secret : secrets)
        for (const std::string& text : told)
            EXPECT_EQ(text.find(secret), std::string::npos) << "told: " << text;
    // The order id the analytics and the attribution carry is the transaction's digest.
    bool digests = false;
    for (const std::string& transaction : transactions)
        for (const std::string& text : told)
            digests |= text.find(StoreManager::TransactionDigest(transaction)) != std::string::npos;
    EXPECT_TRUE(digests);
}

}  // namespace
}  // namespace game::testing
