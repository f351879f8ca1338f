/*
 * Checks the game's table of API routes from three sides: the complete ordered list, the effect of
 * the debug switch on its size, and lookup by protobuf message descriptor. The expected values are
 * written out by hand here, so a change to a route in the table has to be repeated in this test to
 * pass. Requests and replies are identified by their descriptors, which lets the tests compare
 * types without building or sending a message.
 */
#include "game/account/api_map.h"

#include <gtest/gtest.h>

#include <google/protobuf/descriptor.h>

#include <set>
#include <vector>

#include "framework/api/proto/api/account.pb.h"
#include "framework/api/proto/api/activity.pb.h"
#include "framework/api/proto/api/profile.pb.h"
#include "framework/api/proto/api/subscription.pb.h"

namespace game {
namespace {

using platform::HttpMethod;

TEST(APIMap, HoldsTheRoutesInTableOrder) {
    struct Row {
        const char* request;
        const char* reply;
        const char* uri;
        bool debug = false;
    };
    // Order matters, because the loop below pairs rows with table entries by index. A new route
    // belongs at the same position here as in the table.
    const Row rows[] = {
        {"CLogin", "SLogin", "/login"},
        {"CRefreshToken", "SRefreshToken", "/refresh"},
        {"CUpdateProfile", "SUpdateProfile", "/api/game/profile/update"},
        {"CGetProfile", "SGetProfile", "/api/game/profile/read"},
        {"CPreparePayment", "SPreparePayment", "/api/game/payment/prepare"},
        {"CVerifyPayment", "SVerifyPayment", "/api/game/payment/verify"},
        {"CFulfillPayment", "SFulfillPayment", "/api/game/payment/fullfill"},
        {"CDeleteAccount", "SDeleteAccount", "/api/debug/account", true},
        {"CListMails", "SListMails", "/api/game/mail/read"},
        {"CUpdateMail", "SUpdateMail", "/api/game/mail/update"},
        {"CClaimMail", "SClaimMail", "/api/game/mail/claim"},
        {"CClientConfig", "SClientConfig", "/api/game/config/read"},
        {"CCreateBI", "SCreateBI", "/api/game/bi/create"},
        {"CListComplainMessage", "SListComplainMessage", "/api/game/complain/read"},
        {"CSendComplainMessage", "SSendComplainMessage", "/api/game/complain/update"},
        {"ReqQuerySubstitution", "RespQuerySubstitution", "/api/game/subscription/read"},
        {"ReqClaimSubstitution", "RespClaimSubstitution", "/api/game/subscription/claim"},
        {"ReqDeleteSubstitution", "RespDeleteSubstitution", "/api/debug/subscription/delete", true},
        {"CUpdateRankActivity", "SUpdateRankActivity", "/api/game/activity/rank/update"},
        {"CListRankActivity", "SListRankActivity", "/api/game/activity/rank/read"},
        {"CUpdatePersona", "SUpdatePersona", "/api/game/persona/update"},
        {"CGetActivityStatus", "SGetActivityStatus", "/api/game/activity/rank/status"},
        {"CGetStarRank", "SGetStarRank", "/api/game/starrank/read"},
    };
    // Debug rows are dropped when the build has no debug routes, so later rows move up: index 7 is
    // then CListMails instead of CDeleteAccount.
    std::vector<Row> built;
    for (const Row& row : rows)
        if (!row.debug || APIMap::HasDebugRoutes) built.push_back(row);
    const auto& table = APIMap::APIConfigDict();
    // Fatal on mismatch, since the loop indexes built with the table's size and would otherwise
    // read past its end.
    ASSERT_EQ(table.size(), built.size());
    for (size_t i = 0; i < table.size(); ++i) {
        const auto& [request, config] = table[i];
        SCOPED_TRACE(built[i].request);
        // full_name includes the protobuf package, so a bare name here also requires that the
        // message is declared in no package.
        EXPECT_EQ(request->full_name(), built[i].request);
        ASSERT_NE(config.ResponseType, nullptr);
        EXPECT_EQ(config.ResponseType->full_name(), built[i].reply);
        EXPECT_EQ(config.Uri, built[i].uri);
        // Only CDeleteAccount expects Delete; ReqDeleteSubstitution is sent as Post despite its
        // name and path.
        const bool is_delete = request->name() == "CDeleteAccount";
        EXPECT_EQ(config.MethodType, is_delete ? HttpMethod::Delete : HttpMethod::Post);
        // Relies on login and refresh being the first two rows; neither is a debug row, so
        // filtering never shifts them.
        EXPECT_EQ(config.IgnoreAuth, i < 2) << "only the login and the refresh go without sign-in";
        EXPECT_EQ(config.Timeout, 10);
        EXPECT_EQ(config.Scheme, "https");
        EXPECT_FALSE(config.Gzip);
        // Compares addresses: Find must return the entry inside this very table, not an equal
        // copy.
        EXPECT_EQ(APIMap::Find(*request), &config);
        // A required name that the reply type doesn't declare fails here. An empty list passes.
        for (const std::string& member : config.RequiredReplyMembers)
            EXPECT_NE(config.ResponseType->FindFieldByName(member), nullptr) << member;
    }
}

TEST(APIMap, TheDebugRoutesAreInDebugBuildsOnly) {
    EXPECT_EQ(APIMap::HasDebugRoutes, QB_DEBUG_TOOLS != 0);
    for (const bool debug : {false, true}) {
        SCOPED_TRACE(debug ? "a debug build" : "a shipped build");
        const auto table = APIMap::BuildRoutes(debug);
        // Asking for debug routes isn't enough: without QB_DEBUG_TOOLS, BuildRoutes(true) must
        // still give 21 routes, the 23 rows above less the two debug ones.
        const bool with_debug = debug && QB_DEBUG_TOOLS;
        EXPECT_EQ(table.size(), with_debug ? 23u : 21u);
        int debug_paths = 0;
        for (const auto& [request, config] : table)
            debug_paths += config.Uri.starts_with("/api/debug/") ? 1 : 0;
        EXPECT_EQ(debug_paths, with_debug ? 2 : 0);
    }
}

TEST(APIMap, LooksUpTheExactTypeOnly) {
    // Schema requests without a route, including ones whose replies share a route's reply type.
    for (const google::protobuf::Descriptor* unrouted :
         {CBindFacebook::descriptor(), CUnbindApple::descriptor(), CCreateProfile::descriptor(),
          CListProfiles::descriptor(), CGetTestGroups::descriptor(), Profile::descriptor(),
          SLogin::descriptor()}) {
        SCOPED_TRACE(unrouted->name());
        EXPECT_EQ(APIMap::Find(*unrouted), nullptr);
    }
    const APIMap::APIConfig* status = APIMap::Find(*CGetActivityStatus::descriptor());
    ASSERT_NE(status, nullptr);
    // Pointer equality is enough, as a generated message type has a single descriptor.
    EXPECT_EQ(status->ResponseType, SGetActivityStatus::descriptor());
}

TEST(APIMap, RepliesThatMustCarryDataNameTheirMembers) {
    struct Case {
        const google::protobuf::Descriptor* request;
        // As a set, the order of the names is ignored, but an extra or missing name fails. An
        // empty set demands that the route requires nothing.
        std::set<std::string> required;
    };
    const Case cases[] = {
        {CLogin::descriptor(), {"player_id", "token", "refresh_token", "secret"}},
        {CRefreshToken::descriptor(), {"token", "refresh_token"}},
        {CGetProfile::descriptor(), {"profile"}},
        {CUpdateProfile::descriptor(), {"profile"}},
        // A claim count of 0 and a closed tournament encode as nothing: an empty reply is a real answer.
        {ReqQuerySubstitution::descriptor(), {}},
        {CGetActivityStatus::descriptor(), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request->name());
        const APIMap::APIConfig* config = APIMap::Find(*c.request);
        ASSERT_NE(config, nullptr);
        EXPECT_EQ(
            std::set<std::string>(config->RequiredReplyMembers.begin(), config->RequiredReplyMembers.end()),
            c.required);
    }
}

}  // namespace
}  // namespace game
