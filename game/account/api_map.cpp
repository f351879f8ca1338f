/*
 * Holds the table that ties each request message type to its path, HTTP method, reply type and
 * sign-in rule. The table is built on the first lookup and then kept, and APIManager searches it
 * once per send by the request's descriptor. A request type without an entry is never sent: the
 * caller gets API_NOT_EXISTS_ERROR instead.
 */
#include "game/account/api_map.h"

#include "framework/api/proto/api/account.pb.h"
#include "framework/api/proto/api/activity.pb.h"
#include "framework/api/proto/api/bi.pb.h"
#include "framework/api/proto/api/client_config.pb.h"
#include "framework/api/proto/api/complain.pb.h"
#include "framework/api/proto/api/mail.pb.h"
#include "framework/api/proto/api/payment.pb.h"
#include "framework/api/proto/api/persona.pb.h"
#include "framework/api/proto/api/profile.pb.h"
#include "framework/api/proto/api/subscription.pb.h"

namespace game {

namespace {

using platform::HttpMethod;

// Request and Reply must be the pair the sender passes to APIManager::Send; a success body whose
// route names another reply type is reported as a failure. Fields not set here keep their
// defaults, so a route's time-out of 10 seconds becomes 10 * 1000 = 10000 ms in send.
template <class Request, class Reply>
APIMap::Route route(std::string uri, HttpMethod method, bool ignore_auth = false,
                    std::vector<std::string> required = {}) {
    APIMap::APIConfig config;
    config.ResponseType = Reply::descriptor();
    config.Uri = std::move(uri);
    config.MethodType = method;
    config.IgnoreAuth = ignore_auth;
    // These are looked up with FindFieldByName, so they must be the field names of the .proto
    // message. A name the reply type lacks makes every success reply on that route count as
    // failed.
    config.RequiredReplyMembers = std::move(required);
    return {Request::descriptor(), std::move(config)};
}

}  // namespace

// The parameter is read only inside the QB_DEBUG_TOOLS blocks, so a build without them would
// otherwise warn that it is unused.
std::vector<APIMap::Route> APIMap::BuildRoutes([[maybe_unused]] bool with_debug_routes) {
    constexpr HttpMethod Post = HttpMethod::Post;
    std::vector<APIMap::Route> routes;
    // Login and refresh skip the sign-in headers because they are the requests that obtain a
    // token; with the check on, a player without a stored token would be refused before anything
    // was sent.
    routes.push_back(
        route<CLogin, SLogin>("/login", Post, true, {"player_id", "token", "refresh_token", "secret"}));
    routes.push_back(route<CRefreshToken, SRefreshToken>("/refresh", Post, true, {"token", "refresh_token"}));
    routes.push_back(
        route<CUpdateProfile, SUpdateProfile>("/api/game/profile/update", Post, false, {"profile"}));
    routes.push_back(route<CGetProfile, SGetProfile>("/api/game/profile/read", Post, false, {"profile"}));
    routes.push_back(
        route<CPreparePayment, SPreparePayment>("/api/game/payment/prepare", Post, false, {"payment"}));
    routes.push_back(
        route<CVerifyPayment, SVerifyPayment>("/api/game/payment/verify", Post, false, {"payment"}));
    routes.push_back(
        route<CFulfillPayment, SFulfillPayment>("/api/game/payment/fullfill", Post, false, {"payment"}));
    // A build without the developer tools holds not even the debug routes' paths.
#if QB_DEBUG_TOOLS
    if (with_debug_routes)
        routes.push_back(route<CDeleteAccount, SDeleteAccount>("/api/debug/account", HttpMethod::Delete));
#endif
    // The routes from here on name no required members, so a reply with every field at its default
    // still reaches the sender as a success.
    routes.push_back(route<CListMails, SListMails>("/api/game/mail/read", Post));
    routes.push_back(route<CUpdateMail, SUpdateMail>("/api/game/mail/update", Post));
    routes.push_back(route<CClaimMail, SClaimMail>("/api/game/mail/claim", Post));
    routes.push_back(route<CClientConfig, SClientConfig>("/api/game/config/read", Post));
    routes.push_back(route<CCreateBI, SCreateBI>("/api/game/bi/create", Post));
    routes.push_back(route<CListComplainMessage, SListComplainMessage>("/api/game/complain/read", Post));
    routes.push_back(route<CSendComplainMessage, SSendComplainMessage>("/api/game/complain/update", Post));
    routes.push_back(route<ReqQuerySubstitution, RespQuerySubstitution>("/api/game/subscription/read", Post));
    routes.push_back(
        route<ReqClaimSubstitution, RespClaimSubstitution>("/api/game/subscription/claim", Post));
#if QB_DEBUG_TOOLS
    if (with_debug_routes)
        routes.push_back(
            route<ReqDeleteSubstitution, RespDeleteSubstitution>("/api/debug/subscription/delete", Post));
#endif
    routes.push_back(route<CUpdateRankActivity, SUpdateRankActivity>("/api/game/activity/rank/update", Post));
    routes.push_back(route<CListRankActivity, SListRankActivity>("/api/game/activity/rank/read", Post));
    routes.push_back(route<CUpdatePersona, SUpdatePersona>("/api/game/persona/update", Post));
    routes.push_back(route<CGetActivityStatus, SGetActivityStatus>("/api/game/activity/rank/status", Post));
    routes.push_back(route<CGetStarRank, SGetStarRank>("/api/game/starrank/read", Post));
    return routes;
}

const std::vector<APIMap::Route>& APIMap::APIConfigDict() {
    // The vector is never changed after this, so the pointers Find hands out stay valid while an
    // exchange waits for its reply.
    static const std::vector<Route> routes = BuildRoutes(HasDebugRoutes);
    return routes;
}

const APIMap::APIConfig* APIMap::Find(const google::protobuf::Descriptor& request_type) {
    // Compares descriptor addresses, not names, which works because a generated message type has a
    // single descriptor. The first match wins, so a second entry for the same request type would
    // never be used.
    for (const Route& r : APIConfigDict())
        if (r.first == &request_type) return &r.second;
    return nullptr;
}

}  // namespace game
