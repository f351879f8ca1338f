#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace google::protobuf {
class Descriptor;
}

namespace tools {

// What the server answers for.
enum class RouteKind {
    Login,
    Refresh,
    ReadProfile,
    UpdateProfile,
    ClientConfig,
    UpdatePersona,
    StarRank,
    ReadMails,
    ClaimMail,
    ReadComplaints,
    SendComplaint,
    DeleteAccount,
    RankStatus,
    RankRead,
    RankUpdate,
    PreparePayment,
    VerifyPayment,
    FulfillPayment,
    ReadMembership,
    ClaimMembership,
    DeleteMembershipClaims,  // a developers' route
    Placeholder,             // answers a valid empty reply until its behaviour is built
};

// One route of the server: its path and method, the messages it reads and writes, and whether it
// goes without the sign-in headers.
struct ServerRoute {
    std::string path;
    std::string method;
    const google::protobuf::Descriptor* request = nullptr;
    const google::protobuf::Descriptor* reply = nullptr;
    bool without_sign_in = false;
    RouteKind kind = RouteKind::Placeholder;
    // Served only by a server that runs with its developers' routes on.
    bool debug_only = false;
};

// Every route the server serves; anything else is 404.
const std::vector<ServerRoute>& ServerRoutes();
// The route of exactly this path and method, or null.
const ServerRoute* FindServerRoute(std::string_view path, std::string_view method);

}  // namespace tools
