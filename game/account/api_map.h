#pragma once
#include <string>
#include <utility>
#include <vector>

#include "framework/api/fwd.h"
#include "platform/http_client.h"

namespace game {

// Where and how each request message the client may send goes on the game server: a constant of the
// build, looked up by the request's exact message type.
class APIMap {
public:
    // One route.
    struct APIConfig {
        const google::protobuf::Descriptor* ResponseType = nullptr;  // a success body decodes as this
        std::string Uri = "/";                                       // appended to the base address as is
        platform::HttpMethod MethodType = platform::HttpMethod::Get;
        std::string Scheme = "https";  // kept with the route; the base address carries the scheme
        int Timeout = 10;              // seconds for the whole exchange
        bool Gzip = false;             // kept with the route; bodies are never compressed
        bool IgnoreAuth = false;       // sent without the sign-in headers and without needing a token
        // Members of the reply without which a success reply is of no use to its sender (a profile
        // answer without a profile, a login answer without a token): when one is at its default, the
        // reply counts as failed instead of reaching the sender as an empty success.
        std::vector<std::string> RequiredReplyMembers{};
    };
    using Route = std::pair<const google::protobuf::Descriptor*, APIConfig>;

    // The debug routes of the server (the account deletion, the membership-claim deletion) go only
    // into debug builds: a shipped client cannot reach them.
    static constexpr bool HasDebugRoutes = QB_DEBUG_TOOLS != 0;

    // Every route in table order; built once, on first use, and never changed afterwards.
    static const std::vector<Route>& APIConfigDict();
    // The table as a build with or without the debug routes has it; a build without the developer
    // tools has no debug routes to add.
    static std::vector<Route> BuildRoutes(bool with_debug_routes);
    // The route of exactly this request type (no fall-back to a related type), or null.
    static const APIConfig* Find(const google::protobuf::Descriptor& request_type);
};

}  // namespace game
