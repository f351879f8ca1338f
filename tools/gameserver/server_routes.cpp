/*
 * Holds the table that ties a path and method to a pair of protobuf message types and to the
 * behaviour that answers them. The templates turn message types into descriptors, build() lists
 * the entries, ServerRoutes() keeps the one table and FindServerRoute() searches it. The table
 * does not change after its first use, so pointers into it can be kept.
 */
#include "tools/gameserver/server_routes.h"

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

namespace tools {

namespace {

// The message types are template arguments, so a misspelled message fails to compile. The defaults
// describe the common case: a POST that needs the sign-in headers. A route given no kind is a
// placeholder.
template <class Request, class Reply>
ServerRoute route(std::string path, RouteKind kind = RouteKind::Placeholder, std::string method = "POST",
                  bool without_sign_in = false) {
    // The values follow the order of ServerRoute's fields, so a field added in the middle there
    // needs a value here. The descriptors belong to the generated protobuf code and are not freed.
    return {std::move(path),
            std::move(method),
            Request::descriptor(),
            Reply::descriptor(),
            without_sign_in,
            kind,
            false};
}
template <class Request, class Reply>
ServerRoute debug_route(std::string path, RouteKind kind) {
    // Takes the defaults of route(), so a developers' route made here is a POST that needs
    // sign-in.
    ServerRoute r = route<Request, Reply>(std::move(path), kind);
    r.debug_only = true;
    return r;
}

// The server keeps its own table rather than reading the client's: a path or method the client gets
// wrong then shows as a 404 in the tests instead of agreeing with itself.
std::vector<ServerRoute> build() {
    // A new route needs its line here, and a kind once it has behaviour of its own. No two lines
    // may share both path and method, as the search returns the first match.
    return {
        route<CLogin, SLogin>("/login", RouteKind::Login, "POST", true),
        route<CRefreshToken, SRefreshToken>("/refresh", RouteKind::Refresh, "POST", true),
        route<CUpdateProfile, SUpdateProfile>("/api/game/profile/update", RouteKind::UpdateProfile),
        route<CGetProfile, SGetProfile>("/api/game/profile/read", RouteKind::ReadProfile),
        route<CPreparePayment, SPreparePayment>("/api/game/payment/prepare", RouteKind::PreparePayment),
        route<CVerifyPayment, SVerifyPayment>("/api/game/payment/verify", RouteKind::VerifyPayment),
        // Spelled so by the client.
        route<CFulfillPayment, SFulfillPayment>("/api/game/payment/fullfill", RouteKind::FulfillPayment),
        route<CDeleteAccount, SDeleteAccount>("/api/debug/account", RouteKind::DeleteAccount, "DELETE"),
        route<CListMails, SListMails>("/api/game/mail/read", RouteKind::ReadMails),
        route<CUpdateMail, SUpdateMail>("/api/game/mail/update"),
        route<CClaimMail, SClaimMail>("/api/game/mail/claim", RouteKind::ClaimMail),
        route<CClientConfig, SClientConfig>("/api/game/config/read", RouteKind::ClientConfig),
        route<CCreateBI, SCreateBI>("/api/game/bi/create"),
        route<CListComplainMessage, SListComplainMessage>("/api/game/complain/read",
                                                          RouteKind::ReadComplaints),
        route<CSendComplainMessage, SSendComplainMessage>("/api/game/complain/update",
                                                          RouteKind::SendComplaint),
        route<ReqQuerySubstitution, RespQuerySubstitution>("/api/game/subscription/read",
                                                           RouteKind::ReadMembership),
        route<ReqClaimSubstitution, RespClaimSubstitution>("/api/game/subscription/claim",
                                                           RouteKind::ClaimMembership),
        debug_route<ReqDeleteSubstitution, RespDeleteSubstitution>("/api/debug/subscription/delete",
                                                                   RouteKind::DeleteMembershipClaims),
        route<CUpdateRankActivity, SUpdateRankActivity>("/api/game/activity/rank/update",
                                                        RouteKind::RankUpdate),
        route<CListRankActivity, SListRankActivity>("/api/game/activity/rank/read", RouteKind::RankRead),
        route<CUpdatePersona, SUpdatePersona>("/api/game/persona/update", RouteKind::UpdatePersona),
        route<CGetActivityStatus, SGetActivityStatus>("/api/game/activity/rank/status",
                                                      RouteKind::RankStatus),
        route<CGetStarRank, SGetStarRank>("/api/game/starrank/read", RouteKind::StarRank),
    };
}

}  // namespace

const std::vector<ServerRoute>& ServerRoutes() {
    // Built on the first call; C++ makes this initialisation happen once even when several threads
    // arrive together.
    static const std::vector<ServerRoute> routes = build();
    return routes;
}

// Both parts must match exactly: "/api/debug/account" is found with "DELETE" but gives null with
// "POST". Developers' routes are returned like the rest, so the caller has to look at debug_only.
const ServerRoute* FindServerRoute(std::string_view path, std::string_view method) {
    for (const ServerRoute& r : ServerRoutes())
        if (r.path == path && r.method == method) return &r;
    return nullptr;
}

}  // namespace tools
