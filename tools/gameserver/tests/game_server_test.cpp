/*
 * Runs GoogleTest cases against a real game server in the same process, over HTTPS, and parses its
 * replies as protobuf messages. The base fixture owns the data folder, manual clock, server and
 * client; its helpers build on one another, from Exchange, which sends and waits, through Post and
 * Login to SignIn, which turns a login into request headers. Derived fixtures add helpers for the
 * mail, tournament, payment and membership routes. Tests also call the server object directly to
 * inject faults, seed data or read its store. The server's time moves when a test moves the clock,
 * so limits are checked to the millisecond.
 */
#include "tools/gameserver/game_server.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <random>
#include <set>

#include "build_settings/game_server.h"
#include "framework/api/proto/api/account.pb.h"
#include "framework/api/proto/api/activity.pb.h"
#include "framework/api/proto/api/client_config.pb.h"
#include "framework/api/proto/api/complain.pb.h"
#include "framework/api/proto/api/mail.pb.h"
#include "framework/api/proto/api/payment.pb.h"
#include "framework/api/proto/api/persona.pb.h"
#include "framework/api/proto/api/profile.pb.h"
#include "framework/api/proto/api/subscription.pb.h"
#include "framework/api/proto/error_code.pb.h"
#include "platform/clock.h"
#include "platform/crypto.h"
#include "platform/http_client.h"
#include "platform/purchase_receipt.h"
#include "tools/gameserver/server_routes.h"

namespace tools {
namespace {

namespace fs = std::filesystem;
using platform::HttpMethod;
using platform::HttpResponse;
using platform::HttpResult;

// Milliseconds at which the manual clock starts. It is a whole number of seconds, so dividing by
// 1000 for the routes that count in seconds loses nothing, and a limit such as now plus 30 seconds
// is reached after exactly 30'000 ms.
constexpr std::uint64_t kStart = 1'700'000'000'000ull;

// A game server on an ephemeral port over a fresh data folder, and a client that trusts its authority.
class GameServerTest : public ::testing::Test {
protected:
    // The process id and a random number keep the folders of parallel or repeated runs apart, so
    // one test cannot pick up another's players. The checks here are EXPECT, because a fatal
    // ASSERT returns from the function and cannot be used in a constructor.
    GameServerTest()
        : folder(fs::path(::testing::TempDir()) / ("game-server-test-" + std::to_string(::getpid()) + "-" +
                                                   std::to_string(std::random_device{}()))) {
        server = MakeServer();
        std::string error;
        EXPECT_TRUE(server->Start(&error)) << error;
        // The order matters: the client reads the authority's certificate from this file, so the
        // file must be written before a request is made through the client. Without it the TLS
        // handshake with the server's own certificate would be refused.
        EXPECT_TRUE(server->WriteCaFile((folder / "ca-out.pem").string()));
        client = std::make_unique<platform::CurlHttpClient>(
            platform::CurlHttpClient::Settings{(folder / "ca-out.pem").string()});
    }
    ~GameServerTest() override {
        client.reset();  // its kept-alive connections first, so the workers end at once
        // The server is stopped before its folder is removed, so that it is no longer working in
        // the files being deleted. The error code overload keeps a failed removal from throwing
        // out of a destructor.
        server->Stop();
        std::error_code ec;
        fs::remove_all(folder, ec);
    }

    // Builds a server over the shared data folder without starting it. Calling it again after a
    // stop gives a new server over the same stored state, which is how restarts are tested;
    // debug_routes is read at this moment, so a later change of the flag needs another call.
    std::unique_ptr<GameServer> MakeServer() {
        GameServer::Settings settings;
        settings.data_dir = (folder / "data").string();
        // The server gets the address of the fixture's clock, so an Advance in a test is seen by
        // the running server at once.
        settings.clock = &clock;
        // Short lifetimes keep the arithmetic plain: an access token lives one minute and a
        // refresh token ten. A test that moves the clock by a minute or more has to log in again
        // or refresh before its next signed-in request.
        settings.token_lifetime_ms = 60'000;
        settings.refresh_token_lifetime_ms = 600'000;
        settings.debug_routes = debug_routes;
        return std::make_unique<GameServer>(settings);
    }

    // One request, polled for at most ten seconds.
    HttpResponse Exchange(HttpMethod method, const std::string& path,
                          std::vector<platform::HttpHeader> headers = {}, std::string body = {},
                          const std::string& base = {}) {
        HttpResponse response;
        bool done = false;
        platform::HttpHandlers handlers;
        // The handler writes into locals of this call by reference and there is no lock, so the
        // completion has to run on the thread that polls. Those locals are declared before the
        // request handle and thus outlive it.
        handlers.on_complete = [&](const HttpResponse& r) {
            response = r;
            done = true;
        };
        // An empty base means the current server. Its address is asked for on each call, since a
        // restarted server may listen on another port. The timeout equals the polling deadline
        // below.
        auto request = client->Send({.method = method,
                                     .url = (base.empty() ? server->BaseUrl() : base) + path,
                                     .headers = std::move(headers),
                                     .timeout_ms = 10000,
                                     .body = std::move(body)},
                                    std::move(handlers));
        // The waiting is measured on the real steady clock, because the manual clock stands still
        // while a request is on its way. The loop both polls and waits, so it makes progress
        // without spinning at full speed.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done && std::chrono::steady_clock::now() < deadline) {
            client->Poll();
            client->Wait(5);
        }
        // A request without an answer marks the test as failed but still returns the untouched
        // response, since this function returns a value and cannot use a fatal assertion. The
        // caller's own checks then fail as well.
        EXPECT_TRUE(done) << "no answer within ten seconds";
        return response;
    }
    HttpResponse Post(const std::string& path, const google::protobuf::Message& message,
                      std::vector<platform::HttpHeader> headers = {}) {
        return Exchange(HttpMethod::Post, path, std::move(headers), message.SerializeAsString());
    }

    // A login the server accepts, which tests then change in one point. The checksum is the SHA-1
    // hex of the device id followed by a shared constant. It covers nothing else, so a social
    // token may be added later without computing it again, while a changed device id would need a
    // new one.
    static CLogin LoginRequest(const std::string& device_id) {
        CLogin login;
        login.set_device_id(device_id);
        login.set_checksum(platform::Sha1Hex(device_id + std::string(build_settings::LoginChecksumConstant)));
        login.set_app_id(std::string(build_settings::AppID));
        login.set_platform(PLATFORM_GOOGLE);
        return login;
    }
    // Logs in by device id alone. Repeated calls with one id give the same player with a new
    // session, so tests also use it to get a fresh token after the clock has passed the old one's
    // lifetime.
    SLogin Login(const std::string& device_id) {
        SLogin reply;
        const HttpResponse response = Post("/login", LoginRequest(device_id));
        EXPECT_EQ(response.status, 200);
        EXPECT_TRUE(reply.ParseFromString(response.body));
        return reply;
    }
    // The four headers a signed-in route checks together, taken from one login. The secret has to
    // stay last: the header test removes it with pop_back to get a request without a secret.
    static std::vector<platform::HttpHeader> SignIn(const SLogin& login) {
        return {{"token", login.token()},
                {"appId", std::string(build_settings::AppID)},
                {"playerId", std::to_string(login.player_id())},
                {"playerSecret", login.secret()}};
    }
    // The server stopped and started again over its state.
    void Restart() {
        client.reset();  // its kept-alive connections first, so the workers end at once
        server->Stop();
        server = MakeServer();
        ASSERT_TRUE(server->Start());
        client = std::make_unique<platform::CurlHttpClient>(
            platform::CurlHttpClient::Settings{(folder / "ca-out.pem").string()});
    }
    // The code of an error reply; -1 when it is none.
    static int ErrorCodeOf(const HttpResponse& response) {
        if (response.status != 400 && response.status != 500) return -1;
        APIError error;
        return error.ParseFromString(response.body) ? error.code() : -1;
    }

    // The server serves its developers' routes (at its next start).
    bool debug_routes = false;
    fs::path folder;
    // Declared before the server on purpose: members are destroyed in reverse order, so the clock
    // the server points to is still there while the server is being destroyed.
    platform::ManualClock clock{kStart};
    std::unique_ptr<GameServer> server;
    std::unique_ptr<platform::CurlHttpClient> client;
};

TEST_F(GameServerTest, AnythingOffTheRouteTableIsNotFound) {
    struct Case {
        HttpMethod method;
        const char* path;
    };
    // Each entry is close to a real route: the right path with the wrong method, a trailing slash,
    // an unknown name. The account route exists for DELETE, so its POST is not found, and the
    // payment route is spelled "fullfill", so the usual spelling must miss.
    for (const Case& c :
         {Case{HttpMethod::Get, "/login"}, Case{HttpMethod::Post, "/api/game/nothing"},
          Case{HttpMethod::Delete, "/api/game/profile/read"}, Case{HttpMethod::Post, "/api/debug/account"},
          Case{HttpMethod::Post, "/login/"}, Case{HttpMethod::Post, "/api/game/payment/fulfill"}}) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(Exchange(c.method, c.path).status, 404);
    }
    // Pins the size of the route table. Adding or removing a route has to come with a change of
    // this number, which makes such a change a deliberate one.
    EXPECT_EQ(ServerRoutes().size(), 23u);
}

// A client's requests go over the one connection it keeps, well past the five a connection of the
// HTTP library carries by default.
TEST_F(GameServerTest, AConnectionCarriesManyRequests) {
    // Twelve requests in a row: the first opens one connection and the other eleven must open
    // none. A server that closed the connection after a few requests would show up as a 1 at a
    // later index.
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        const HttpResponse response = Post("/login", LoginRequest("device-a"));
        EXPECT_EQ(response.status, 200);
        EXPECT_EQ(response.new_connections, i == 0 ? 1 : 0);
    }
}

// The device id decides the player, so two logins of device-a share a player id while device-b
// gets another. Token, refresh token and secret differ between the two sessions of one player, and
// the lifetimes are told as durations in milliseconds, not as points in time.
TEST_F(GameServerTest, LoginMakesThePlayerOnceAndNewTokensEachTime) {
    const SLogin first = Login("device-a");
    const SLogin again = Login("device-a");
    const SLogin other = Login("device-b");
    EXPECT_NE(first.player_id(), 0u);
    EXPECT_EQ(again.player_id(), first.player_id());
    EXPECT_NE(other.player_id(), first.player_id());
    EXPECT_NE(again.token(), first.token());
    EXPECT_NE(again.refresh_token(), first.refresh_token());
    EXPECT_NE(again.secret(), first.secret());
    EXPECT_EQ(first.timestamp(), kStart);
    EXPECT_EQ(first.expire(), 60'000u);
    EXPECT_EQ(first.refresh_expire(), 600'000u);
    EXPECT_EQ(first.country(), "US");
    // Earlier sessions stay valid: overlapping logins each get a working answer.
    EXPECT_EQ(Post("/api/game/profile/read", CGetProfile(), SignIn(first)).status, 200);
    EXPECT_EQ(Post("/api/game/profile/read", CGetProfile(), SignIn(again)).status, 200);
}

TEST_F(GameServerTest, LoginChecksTheAppIdAndTheChecksum) {
    struct Case {
        const char* name;
        std::function<void(CLogin&)> change;
        int code;
    };
    // Each case starts from a valid login and changes one thing. Clearing the device id also makes
    // the checksum wrong, yet PARAMETER_ERROR is expected, so the server has to check for the id
    // before it compares checksums.
    const Case cases[] = {
        {"another app", [](CLogin& l) { l.set_app_id("1000000000000002"); }, CHECKSUM_ERROR},
        {"no app id", [](CLogin& l) { l.clear_app_id(); }, CHECKSUM_ERROR},
        {"wrong checksum", [](CLogin& l) { l.set_checksum(platform::Sha1Hex("device-a")); }, CHECKSUM_ERROR},
        {"upper-case checksum",
         [](CLogin& l) {
             std::string upper = l.checksum();
             // The comparison of checksums is case-sensitive, so the same digest in capitals is
             // refused. The cast to unsigned char is needed because toupper is undefined for
             // negative values, which a plain char may hold.
             for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
             l.set_checksum(upper);
         },
         CHECKSUM_ERROR},
        {"no device", [](CLogin& l) { l.clear_device_id(); }, PARAMETER_ERROR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CLogin login = LoginRequest("device-a");
        c.change(login);
        EXPECT_EQ(ErrorCodeOf(Post("/login", login)), c.code);
    }
    // Both bytes have the continuation bit of a protobuf varint set, so the first field tag never
    // ends and the message cannot be decoded. Such a body must give a 400 and not be taken for an
    // empty login.
    EXPECT_EQ(Exchange(HttpMethod::Post, "/login", {}, "\xff\xff").status, 400);
}

TEST_F(GameServerTest, SignedInRoutesCheckEveryHeader) {
    const SLogin login = Login("device-a");
    const SLogin other = Login("device-b");
    struct Case {
        const char* name;
        std::function<void(std::vector<platform::HttpHeader>&)> change;
        int status;
        int code;
    };
    // Makes a change that overwrites one header. The returned function keeps its own copies of the
    // name pointer and the value, because it is called long after this helper has returned.
    auto set = [](const char* name, std::string value) {
        return [name, value](std::vector<platform::HttpHeader>& headers) {
            for (auto& h : headers)
                if (h.first == name) h.second = value;
        };
    };
    // The replacement values for player and secret come from a second, valid session. They are
    // refused just the same, which shows that the four headers are checked against one session and
    // not each for itself. Every refusal has the same code, so the reply does not tell which
    // header was wrong.
    const Case cases[] = {
        {"all four", [](auto&) {}, 200, -1},
        {"no headers", [](auto& h) { h.clear(); }, 400, AUTH_FAIL_ERROR},
        {"unknown token", set("token", "0123"), 400, AUTH_FAIL_ERROR},
        {"another app", set("appId", "1000000000000002"), 400, AUTH_FAIL_ERROR},
        {"another player", set("playerId", std::to_string(other.player_id())), 400, AUTH_FAIL_ERROR},
        {"another secret", set("playerSecret", other.secret()), 400, AUTH_FAIL_ERROR},
        {"no secret", [](auto& h) { h.pop_back(); }, 400, AUTH_FAIL_ERROR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto headers = SignIn(login);
        c.change(headers);
        const HttpResponse response = Post("/api/game/profile/read", CGetProfile(), headers);
        EXPECT_EQ(response.status, c.status);
        EXPECT_EQ(ErrorCodeOf(response), c.code);
    }
    // The token's lifetime runs on the server's clock.
    clock.Advance(59'999);
    EXPECT_EQ(Post("/api/game/profile/read", CGetProfile(), SignIn(login)).status, 200);
    clock.Advance(1);
    EXPECT_EQ(ErrorCodeOf(Post("/api/game/profile/read", CGetProfile(), SignIn(login))), TOKEN_EXPIRE_ERROR);
}

TEST_F(GameServerTest, RefreshRotatesThePairOnceAndRefusesEverythingElse) {
    const SLogin login = Login("device-a");
    // Builds the refresh request of the first login, with an optional change made last. An empty
    // function means no change, hence the test before the call.
    auto request = [&](std::function<void(CRefreshToken&)> change = {}) {
        CRefreshToken r;
        r.set_player_id(login.player_id());
        r.set_secret(login.secret());
        r.set_app_id(std::string(build_settings::AppID));
        r.set_refresh_token(login.refresh_token());
        if (change) change(r);
        return r;
    };
    struct Case {
        const char* name;
        std::function<void(CRefreshToken&)> change;
    };
    // These refusals happen before the good refresh further down, which still has to work with the
    // same refresh token. A failed attempt must therefore not use the token up.
    for (const Case& c :
         {Case{"another player", [](CRefreshToken& r) { r.set_player_id(r.player_id() + 1); }},
          Case{"another secret", [](CRefreshToken& r) { r.set_secret("x"); }},
          Case{"another app", [](CRefreshToken& r) { r.set_app_id("1000000000000002"); }},
          Case{"unknown refresh token", [](CRefreshToken& r) { r.set_refresh_token("x"); }},
          Case{"no refresh token", [](CRefreshToken& r) { r.clear_refresh_token(); }}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ErrorCodeOf(Post("/refresh", request(c.change))), REFRESH_TOKEN_EXPIRE_ERROR);
    }

    clock.Advance(120'000);  // the access token has expired, the refresh token has not
    const HttpResponse renewed = Post("/refresh", request());
    ASSERT_EQ(renewed.status, 200);
    SRefreshToken reply;
    ASSERT_TRUE(reply.ParseFromString(renewed.body));
    EXPECT_EQ(reply.timestamp(), kStart + 120'000);
    EXPECT_EQ(reply.expire(), 60'000u);
    EXPECT_NE(reply.token(), login.token());
    EXPECT_NE(reply.refresh_token(), login.refresh_token());

    // A copy of the login with just the access token replaced. That it signs in shows that player
    // id and secret stay the same over a refresh.
    SLogin refreshed = login;
    refreshed.set_token(reply.token());
    EXPECT_EQ(Post("/api/game/profile/read", CGetProfile(), SignIn(refreshed)).status, 200);
    // The old access token is past its lifetime too, but the expected code is AUTH_FAIL_ERROR and
    // not TOKEN_EXPIRE_ERROR: the refresh has removed it, so it is now unknown instead of expired.
    EXPECT_EQ(ErrorCodeOf(Post("/api/game/profile/read", CGetProfile(), SignIn(login))), AUTH_FAIL_ERROR);
    EXPECT_EQ(ErrorCodeOf(Post("/refresh", request())), REFRESH_TOKEN_EXPIRE_ERROR);  // used once

    // The new refresh token was made at 120'000 ms and lives 600'000 ms, so this step lands
    // exactly on its end. It is refused there already, as with the access token.
    clock.Advance(600'000);
    EXPECT_EQ(ErrorCodeOf(Post("/refresh", request([&](CRefreshToken& r) {
                                   r.set_refresh_token(reply.refresh_token());
                               }))),
              REFRESH_TOKEN_EXPIRE_ERROR);
}

TEST_F(GameServerTest, ProfilesAreReadAlwaysAndUpdatedOnlyFromTheStoredVersion) {
    const auto headers = SignIn(Login("device-a"));
    auto read = [&] {
        SGetProfile reply;
        const HttpResponse response = Post("/api/game/profile/read", CGetProfile(), headers);
        EXPECT_EQ(response.status, 200);
        EXPECT_TRUE(reply.ParseFromString(response.body));
        EXPECT_TRUE(reply.has_profile());
        return reply.profile();
    };
    // Sends a profile with its new version and the version the client believes the server holds.
    // The answer is 200 whether it was stored or not, so a caller learns the outcome from the
    // version in the returned profile.
    auto update = [&](const std::string& json, std::uint64_t version, std::uint64_t old_version) {
        CUpdateProfile request;
        request.mutable_profile()->set_json(json);
        request.mutable_profile()->set_version(version);
        request.set_old_version(old_version);
        SUpdateProfile reply;
        const HttpResponse response = Post("/api/game/profile/update", request, headers);
        EXPECT_EQ(response.status, 200);
        EXPECT_TRUE(reply.ParseFromString(response.body));
        EXPECT_TRUE(reply.has_profile());
        return reply.profile();
    };
    EXPECT_EQ(read().version(), 0u);
    EXPECT_EQ(read().json(), "");

    // A player without a stored profile counts as version 0, so the first update names 0 as the
    // old version. The new number is the client's choice and need not be the next one: 0 goes to 5
    // here. The text has to come back byte for byte, including the non-ASCII letter.
    const Profile stored = update(R"({"a":"ü"})", 5, 0);
    EXPECT_EQ(stored.version(), 5u);
    EXPECT_EQ(stored.json(), R"({"a":"ü"})");
    // From a version the server does not hold: nothing stored, the stored profile answered.
    const Profile conflict = update(R"({"b":1})", 9, 3);
    EXPECT_EQ(conflict.version(), 5u);
    EXPECT_EQ(conflict.json(), R"({"a":"ü"})");
    // The old version 5 matches the stored one, so version 6 replaces the profile. The refused
    // attempt from version 3 must have left version 5 in place for this to work.
    EXPECT_EQ(update(R"({"c":2})", 6, 5).version(), 6u);
    EXPECT_EQ(read().json(), R"({"c":2})");

    // Each player has a profile of their own.
    SGetProfile other;
    ASSERT_TRUE(
        other.ParseFromString(Post("/api/game/profile/read", CGetProfile(), SignIn(Login("device-b"))).body));
    EXPECT_EQ(other.profile().version(), 0u);

    // The old version 6 is the stored one, so the absent profile is the sole reason for the
    // refusal.
    CUpdateProfile without;
    without.set_old_version(6);
    EXPECT_EQ(ErrorCodeOf(Post("/api/game/profile/update", without, headers)), PARAMETER_ERROR);
}

TEST_F(GameServerTest, SocialTokensBindOnceAndSignInAsTheBoundPlayer) {
    // Registers tokens with the server in place of asking the real networks: a token, the account
    // id it stands for and, for Facebook, a name and an address. Expired ones are known to the
    // server but must not sign anybody in.
    server->AddFacebookToken("fb-valid", "fb-1", "Ann", "ann@example.test");
    server->AddFacebookToken("fb-old", "fb-2", "Bo", "", /*expired=*/true);
    server->AddAppleToken("apple-old", "apple-2", /*expired=*/true);

    CLogin first = LoginRequest("device-a");
    first.set_facebook_token("fb-valid");
    SLogin bound;
    ASSERT_TRUE(bound.ParseFromString(Post("/login", first).body));
    EXPECT_EQ(bound.facebook_id(), "fb-1");
    EXPECT_EQ(bound.facebook_name(), "Ann");

    // The same social token from a second device. The token's binding goes before the device id,
    // so this login gives the player bound by the first device and not one for device-b.
    CLogin elsewhere = LoginRequest("device-b");
    elsewhere.set_facebook_token("fb-valid");
    SLogin same;
    ASSERT_TRUE(same.ParseFromString(Post("/login", elsewhere).body));
    EXPECT_EQ(same.player_id(), bound.player_id());
    EXPECT_NE(Login("device-b").player_id(), bound.player_id());  // the device's own player stays its own
    EXPECT_EQ(Login("device-a").facebook_id(), "fb-1");           // the binding shows on device logins too

    struct Case {
        const char* name;
        std::function<void(CLogin&)> change;
        int code;
    };
    // A token the server has never heard of is answered with the same code as an expired one. The
    // Apple case has its own code, so the reply tells which network refused.
    for (const Case& c :
         {Case{"expired", [](CLogin& l) { l.set_facebook_token("fb-old"); }, FACEBOOK_AUTH_EXPIRE_ERROR},
          Case{"unknown", [](CLogin& l) { l.set_facebook_token("fb-none"); }, FACEBOOK_AUTH_EXPIRE_ERROR},
          Case{"apple expired", [](CLogin& l) { l.set_apple_identity_token("apple-old"); },
               APPLE_ID_AUTH_EXPIRE_ERROR}}) {
        SCOPED_TRACE(c.name);
        CLogin login = LoginRequest("device-c");
        c.change(login);
        EXPECT_EQ(ErrorCodeOf(Post("/login", login)), c.code);
    }
}

TEST_F(GameServerTest, RoutesWithoutBehaviourYetAnswerAnEmptyReply) {
    const auto headers = SignIn(Login("device-a"));
    int placeholders = 0;
    for (const ServerRoute& route : ServerRoutes()) {
        // Walks the real route table, so a placeholder route added later is covered without a
        // change to the loop; just the count after the loop has to follow. Placeholder routes
        // still sit behind the sign-in, hence the headers.
        if (route.kind != RouteKind::Placeholder) continue;
        SCOPED_TRACE(route.path);
        ++placeholders;
        const HttpResponse response =
            Exchange(route.method == "DELETE" ? HttpMethod::Delete : HttpMethod::Post, route.path, headers);
        EXPECT_EQ(response.status, 200);
        EXPECT_TRUE(response.body.empty());
    }
    EXPECT_EQ(placeholders, 2);
}

TEST_F(GameServerTest, FaultsReplaceTheAnswerForTheirRouteAndCount) {
    const auto headers = SignIn(Login("device-a"));
    const std::string path = "/api/game/profile/read";
    struct Case {
        const char* name;
        GameServer::Fault fault;
        int status;
        std::function<void(const HttpResponse&)> check;
    };
    // One entry per kind of fault with the status it leads to and, where it matters, a check of
    // the body. The statuses cover both changed ones and a plain 200 whose body is empty, cannot
    // be decoded or holds unknown fields.
    const Case cases[] = {
        {"304", GameServer::Fault::WithStatus(304), 304,
         [](const HttpResponse& r) { EXPECT_TRUE(r.body.empty()); }},
        {"502", GameServer::Fault::WithStatus(502), 502, {}},
        {"empty body", GameServer::Fault::Of(GameServer::Fault::Kind::EmptyBody), 200,
         [](const HttpResponse& r) { EXPECT_TRUE(r.body.empty()); }},
        {"undecodable", GameServer::Fault::Of(GameServer::Fault::Kind::UndecodableBody), 200,
         [](const HttpResponse& r) {
             SGetProfile reply;
             EXPECT_FALSE(reply.ParseFromString(r.body));
         }},
        {"unknown fields", GameServer::Fault::Of(GameServer::Fault::Kind::UnknownFields), 200,
         [](const HttpResponse& r) {
             SGetProfile reply;
             // ASSERT in this lambda leaves the lambda alone and not the test. The reply must
             // still parse, with its profile intact and the three added fields kept as unknown
             // ones, as protobuf does for fields it has no definition for.
             ASSERT_TRUE(reply.ParseFromString(r.body));
             EXPECT_TRUE(reply.has_profile());
             EXPECT_EQ(reply.GetReflection()->GetUnknownFields(reply).field_count(), 3);
         }},
        {"error of an unknown code", GameServer::Fault::WithError(500, 999, "odd"), 500,
         [](const HttpResponse& r) {
             APIError error;
             ASSERT_TRUE(error.ParseFromString(r.body));
             EXPECT_EQ(static_cast<int>(error.code()), 999);
             EXPECT_EQ(error.desc(), "odd");
         }},
        {"delay", GameServer::Fault::Delayed(20), 200, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without a count a fault applies to one request. The first Post below uses it up, and the
        // second proves that the route is back to normal before the next case begins.
        server->InjectFault(path, c.fault);
        const HttpResponse response = Post(path, CGetProfile(), headers);
        EXPECT_EQ(response.status, c.status);
        if (c.check) c.check(response);
        EXPECT_EQ(Post(path, CGetProfile(), headers).status, 200) << "the fault outlived its count";
    }

    // Two requests of any route, then none.
    server->InjectFault("", GameServer::Fault::WithStatus(502), 2);
    EXPECT_EQ(Post("/api/game/mail/read", CGetProfile(), headers).status, 502);
    EXPECT_EQ(Post(path, CGetProfile(), headers).status, 502);
    EXPECT_EQ(Post(path, CGetProfile(), headers).status, 200);
    // Another route's fault leaves this one alone; one without a count stays until cleared.
    server->InjectFault("/api/game/mail/read", GameServer::Fault::WithStatus(401), -1);
    EXPECT_EQ(Post(path, CGetProfile(), headers).status, 200);
    EXPECT_EQ(Post("/api/game/mail/read", CGetProfile(), headers).status, 401);
    EXPECT_EQ(Post("/api/game/mail/read", CGetProfile(), headers).status, 401);
    server->ClearFaults();
    EXPECT_EQ(Post("/api/game/mail/read", CGetProfile(), headers).status, 200);
}

TEST_F(GameServerTest, AHeldAnswerComesWhenTheTestLetsItGoAndAnEarlyReleaseIsNotLost) {
    server->InjectFault("/login", GameServer::Fault::HeldBack());
    // The launch policy forces a thread of its own; a deferred task would not send the request
    // until get. The test thread leaves the client alone until get has returned, because both
    // would otherwise poll the same client.
    std::future<HttpResponse> held =
        std::async(std::launch::async, [&] { return Post("/login", LoginRequest("device-a")); });
    // Whatever the machine's speed, a held answer cannot come before its release.
    EXPECT_EQ(held.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
    server->ReleaseHeld();
    EXPECT_EQ(held.get().status, 200);

    // Released before the request arrives: it is answered at once rather than held for good.
    server->InjectFault("/login", GameServer::Fault::HeldBack());
    // A release without a waiting request has to be remembered for the next one. If it were lost,
    // this login would stay held until its ten seconds were over and the test would fail.
    server->ReleaseHeld();
    EXPECT_EQ(Post("/login", LoginRequest("device-b")).status, 200);
}

TEST_F(GameServerTest, AConnectionClosedMidReplyIsATransportError) {
    server->InjectFault("/login", GameServer::Fault::Of(GameServer::Fault::Kind::CloseMidReply));
    const HttpResponse response = Post("/login", LoginRequest("device-a"));
    // The reply breaks off, so no complete HTTP answer exists. The client must report it as a
    // transport error with a text, and not as a success with a shortened body.
    EXPECT_EQ(response.result, HttpResult::Error);
    EXPECT_FALSE(response.error.empty());
}

TEST_F(GameServerTest, TheJournalKeepsEveryRequestWithoutShowingCredentials) {
    // LoginRequest gives the same message for the same device id, so this copy equals the one that
    // Login sends next and can be compared with the journal byte by byte.
    const CLogin login = LoginRequest("device-a");
    const SLogin reply = Login("device-a");
    Exchange(HttpMethod::Post, "/nowhere");
    const auto journal = server->Journal();
    // The journal holds requests in order of arrival, including the one answered with 404. Both
    // were made without moving the clock, so the recorded time is still kStart.
    ASSERT_EQ(journal.size(), 2u);
    EXPECT_EQ(journal[0].method, "POST");
    EXPECT_EQ(journal[0].path, "/login");
    EXPECT_EQ(journal[0].status, 200);
    EXPECT_EQ(journal[0].body, login.SerializeAsString());
    EXPECT_NE(journal[0].decoded.find("PLATFORM_GOOGLE"), std::string::npos) << journal[0].decoded;
    // The checksum is still in the raw body compared above; it is the decoded, readable text that
    // leaves it out. Platform values, on the other hand, are shown there by their enum name.
    EXPECT_EQ(journal[0].decoded.find(login.checksum()), std::string::npos);
    EXPECT_EQ(journal[0].at_ms, kStart);
    EXPECT_FALSE(journal[0].Header("TOKEN").has_value());
    EXPECT_EQ(journal[1].path, "/nowhere");
    EXPECT_EQ(journal[1].status, 404);
    server->ClearJournal();
    EXPECT_TRUE(server->Journal().empty());
    EXPECT_NE(reply.token(), "");
}

TEST_F(GameServerTest, ItsAuthorityIsKeptAndItsCertificateNamesLocalhost) {
    const std::string authority = server->CaPem();
    EXPECT_NE(authority.find("BEGIN CERTIFICATE"), std::string::npos);
    const int port = server->Port();
    // The client checks the certificate against the host name, so a 404 is proof enough here: it
    // can arrive only after the handshake for localhost has succeeded.
    EXPECT_EQ(
        Exchange(HttpMethod::Post, "/nowhere", {}, {}, "https://localhost:" + std::to_string(port)).status,
        404);
    client.reset();
    server->Stop();
    // The next start over the same folder keeps the authority its clients already trust.
    server = MakeServer();
    ASSERT_TRUE(server->Start());
    // The authority's key and certificate are loaded from the data folder and not made anew.
    // Clients that stored the certificate earlier would otherwise refuse the server after each
    // restart.
    EXPECT_EQ(server->CaPem(), authority);
    // The private key's file must grant nothing to other users of the machine, neither reading,
    // writing nor executing.
    EXPECT_EQ(fs::status(folder / "data" / "ca.key").permissions() & fs::perms::others_all, fs::perms::none);
}

TEST_F(GameServerTest, EveryServerKnowsTheTestTokensOfBothNetworks) {
    struct Case {
        const char* name;
        std::function<void(CLogin&)> token;
        int code;           // -1: signed in
        const char* bound;  // the account id the reply names
    };
    for (const Case& c :
         {Case{"facebook 1", [](CLogin& l) { l.set_facebook_token("facebook-test-token-1"); }, -1,
               "fb-100001"},
          Case{"facebook 2", [](CLogin& l) { l.set_facebook_token("facebook-test-token-2"); }, -1,
               "fb-100002"},
          Case{"facebook expired", [](CLogin& l) { l.set_facebook_token("facebook-expired-token"); },
               FACEBOOK_AUTH_EXPIRE_ERROR, ""},
          Case{"apple 1", [](CLogin& l) { l.set_apple_identity_token("apple-test-token-1"); }, -1,
               "apple-000001"},
          Case{"apple expired", [](CLogin& l) { l.set_apple_identity_token("apple-expired-token"); },
               APPLE_ID_AUTH_EXPIRE_ERROR, ""}}) {
        SCOPED_TRACE(c.name);
        // The case name becomes part of the device id, so each case starts with a device of its
        // own and a binding from one case cannot decide the player of the next.
        CLogin login = LoginRequest(std::string("device-") + c.name);
        c.token(login);
        const HttpResponse response = Post("/login", login);
        EXPECT_EQ(ErrorCodeOf(response), c.code);
        // Refused cases end here, since their body is an APIError and not an SLogin. For the
        // others the reply names the account of the network used; the Facebook id is empty in the
        // Apple case, which is how the comparison below picks its field.
        if (c.code != -1) continue;
        SLogin reply;
        ASSERT_TRUE(reply.ParseFromString(response.body));
        EXPECT_EQ(reply.facebook_id().empty() ? reply.apple_account_id() : reply.facebook_id(), c.bound);
    }
    // A server told to go without them refuses them like any unknown token.
    GameServer::Settings bare;
    bare.data_dir = (folder / "bare").string();
    bare.clock = &clock;
    bare.with_test_tokens = false;
    GameServer other(bare);
    ASSERT_TRUE(other.Start());
    ASSERT_TRUE(other.WriteCaFile((folder / "bare-ca.pem").string()));
    client = std::make_unique<platform::CurlHttpClient>(
        platform::CurlHttpClient::Settings{(folder / "bare-ca.pem").string()});
    CLogin login = LoginRequest("device-bare");
    login.set_facebook_token("facebook-test-token-1");
    EXPECT_EQ(
        ErrorCodeOf(Exchange(HttpMethod::Post, "/login", {}, login.SerializeAsString(), other.BaseUrl())),
        FACEBOOK_AUTH_EXPIRE_ERROR);
    // The client goes first here too, so that its open connection does not hold up the stop. The
    // fixture's destructor then finds an empty client pointer, for which reset does nothing.
    client.reset();
    other.Stop();
}

TEST_F(GameServerTest, TheClientConfigurationAnswersTheAdsText) {
    const auto headers = SignIn(Login("device-a"));
    SClientConfig reply;
    ASSERT_TRUE(reply.ParseFromString(Post("/api/game/config/read", CClientConfig(), headers).body));
    EXPECT_EQ(reply.ads(), "");
    // The text takes effect on the running server without a restart and goes out unchanged.
    // ParseFromString clears the message first, so the reply object can be used again for the
    // second read.
    server->SetAdsConfig(R"({"AdsConfigList": []})");
    ASSERT_TRUE(reply.ParseFromString(Post("/api/game/config/read", CClientConfig(), headers).body));
    EXPECT_EQ(reply.ads(), R"({"AdsConfigList": []})");
}

TEST_F(GameServerTest, PersonasAreKeptAndRankedByStars) {
    struct Player {
        const char* device;
        const char* name;
        std::uint64_t stars;
    };
    // The ids are kept in order of creation, which is the order that breaks ties in the ranking.
    // The headers left over are those of the third player; any signed-in player may read the
    // board.
    std::vector<std::uint64_t> ids;
    std::vector<platform::HttpHeader> last;
    for (const Player& p :
         {Player{"device-a", "Ann", 5}, Player{"device-b", "Bo", 12}, Player{"device-c", "Cy", 5}}) {
        const SLogin login = Login(p.device);
        ids.push_back(login.player_id());
        last = SignIn(login);
        CUpdatePersona persona;
        persona.set_name(p.name);
        persona.set_star_count(p.stars);
        persona.set_avatar_id("portrait_2");
        persona.set_country("US");
        EXPECT_EQ(Post("/api/game/persona/update", persona, last).status, 200);
    }
    const auto kept = server->Store().PersonaOf(ids[1]);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->name, "Bo");
    EXPECT_EQ(kept->avatar_id, "portrait_2");
    SGetStarRank rank;
    ASSERT_TRUE(rank.ParseFromString(Post("/api/game/starrank/read", CGetStarRank(), last).body));
    // Twelve stars come first, then the two players with five: Ann, created before Cy, stays
    // ahead. The reply's start_count field carries the star_count that was sent, so the first
    // entry reads 12.
    ASSERT_EQ(rank.players_size(), 3);
    // Most stars first; a tie goes to the earlier player.
    EXPECT_EQ(rank.players(0).name(), "Bo");
    EXPECT_EQ(rank.players(1).player_id(), ids[0]);
    EXPECT_EQ(rank.players(2).player_id(), ids[2]);
    EXPECT_EQ(rank.players(0).start_count(), 12u);
}

TEST_F(GameServerTest, APersonaWithAnUncleanNameOrAnUnknownPictureIsRefusedAndNotStored) {
    const SLogin login = Login("device-a");
    struct Case {
        const char* name;
        std::function<void(CUpdatePersona&)> change;
        bool taken;
    };
    // The order is part of the test. The second case stores an empty name, and the refused cases
    // that change just a picture still send "Ann". Their check that the stored name differs holds
    // because of that empty name; with "Ann" still stored it would fail.
    const Case cases[] = {
        {"a clean one", [](CUpdatePersona&) {}, true},
        {"no name, no pictures",
         [](CUpdatePersona& p) { p.clear_name(), p.clear_avatar_id(), p.clear_avatar_frame_id(); }, true},
        {"a control character", [](CUpdatePersona& p) { p.set_name("Ann\nBo"); }, false},
        {"spaces at the end", [](CUpdatePersona& p) { p.set_name("Ann "); }, false},
        {"too long", [](CUpdatePersona& p) { p.set_name(std::string(21, 'a')); }, false},
        {"an unknown portrait", [](CUpdatePersona& p) { p.set_avatar_id("portrait_14"); }, false},
        {"a portrait named as a frame", [](CUpdatePersona& p) { p.set_avatar_id("portrait_frame_1"); },
         false},
        {"an unknown frame", [](CUpdatePersona& p) { p.set_avatar_frame_id("portrait_frame_8"); }, false},
        {"a padded number", [](CUpdatePersona& p) { p.set_avatar_frame_id("portrait_frame_01"); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The base persona uses portrait_13 and portrait_frame_7, which are accepted, so the
        // refused portrait_14 and portrait_frame_8 sit just past the end of each range. A number
        // must also be written without padding: portrait_frame_01 is refused.
        CUpdatePersona persona;
        persona.set_name("Ann");
        persona.set_avatar_id("portrait_13");
        persona.set_avatar_frame_id("portrait_frame_7");
        persona.set_star_count(4);
        c.change(persona);
        const HttpResponse response = Post("/api/game/persona/update", persona, SignIn(login));
        if (c.taken) {
            EXPECT_EQ(response.status, 200);
            const auto kept = server->Store().PersonaOf(login.player_id());
            ASSERT_TRUE(kept);
            EXPECT_EQ(kept->name, persona.name());
        } else {
            EXPECT_EQ(ErrorCodeOf(response), PARAMETER_ERROR);
            // The stored persona is read without a test for presence, which relies on an accepted
            // case having run first for this player. Accepted cases have to stay at the front of
            // the table.
            EXPECT_NE(server->Store().PersonaOf(login.player_id())->name, persona.name()) << "not stored";
        }
    }
}

TEST_F(GameServerTest, TheStarLeaderboardShowsTheSameSeededRivalsWhileNoPlayerIsOnIt) {
    const auto headers = SignIn(Login("device-a"));
    // Logging in alone does not put a player on the board, so both reads are answered with rivals.
    // They must be equal byte for byte: names, stars and order may not be drawn anew for each
    // request.
    SGetStarRank first, again;
    ASSERT_TRUE(first.ParseFromString(Post("/api/game/starrank/read", CGetStarRank(), headers).body));
    ASSERT_TRUE(again.ParseFromString(Post("/api/game/starrank/read", CGetStarRank(), headers).body));
    ASSERT_EQ(first.players_size(), 20);
    EXPECT_EQ(first.SerializeAsString(), again.SerializeAsString());
    for (int i = 1; i < first.players_size(); ++i)
        EXPECT_GE(first.players(i - 1).start_count(), first.players(i).start_count());
    for (const PlayerStarInfo& rival : first.players()) {
        EXPECT_FALSE(rival.name().empty());
        EXPECT_TRUE(rival.avatar_id().starts_with("portrait_"));
    }
    // One real persona is enough to replace all twenty rivals; the two kinds are not mixed. The
    // board then holds a single entry, even though the player has just three stars.
    CUpdatePersona persona;
    persona.set_name("Ann");
    persona.set_star_count(3);
    ASSERT_EQ(Post("/api/game/persona/update", persona, headers).status, 200);
    SGetStarRank real;
    ASSERT_TRUE(real.ParseFromString(Post("/api/game/starrank/read", CGetStarRank(), headers).body));
    ASSERT_EQ(real.players_size(), 1) << "the rivals stand in only for an empty board";
    EXPECT_EQ(real.players(0).name(), "Ann");
}

class MailRoutes : public GameServerTest {
protected:
    // A mail with a text, a German version of it and as many rewards as asked for, with values 10,
    // 11 and so on and ids from 1. Mail id and player id are left unset, because the server fills
    // them in. The expiry time is in seconds, and 0 means that the mail does not expire.
    static Mail MakeMail(const std::string& title, std::uint64_t expire_time, int rewards = 1) {
        Mail mail;
        mail.set_mail_type(NORMAL);
        mail.mutable_mail_info()->set_title(title);
        mail.mutable_mail_info()->set_message("message of " + title);
        MailInfo german;
        german.set_title("Titel " + title);
        (*mail.mutable_locale_mail_infos())["de"] = german;
        for (int i = 0; i < rewards; ++i) {
            Reward& reward = *mail.add_rewards();
            reward.set_reward_type("gem");
            reward.set_reward_value(10 + i);
            reward.set_reward_id(i + 1);
        }
        mail.set_expire_time(expire_time);
        return mail;
    }
    SListMails List(const std::vector<platform::HttpHeader>& headers) {
        SListMails list;
        const HttpResponse response = Post("/api/game/mail/read", CListMails(), headers);
        EXPECT_EQ(response.status, 200);
        EXPECT_TRUE(list.ParseFromString(response.body));
        return list;
    }
    // Returns the raw response, because tests look at refusals as often as at successes. The
    // player is named by the headers alone; the request carries nothing but the mail's id.
    HttpResponse Claim(const std::string& mail_id, const std::vector<platform::HttpHeader>& headers) {
        CClaimMail claim;
        claim.set_mail_id(mail_id);
        return Post("/api/game/mail/claim", claim, headers);
    }
    // Mail expiry counts in seconds while the clock counts in milliseconds.
    std::uint64_t NowS() const { return clock.UtcNowMs() / 1000; }
};

TEST_F(MailRoutes, EachPlayerReadsItsOwnMailsAsTheyWereSentInTheOrderAdded) {
    const SLogin ann = Login("device-a"), bo = Login("device-b");
    // AddMail returns the id it gave the mail, or an empty string when there is no such player.
    // The ids are compared with the list afterwards, which shows both the order and that the right
    // mail went to the right player.
    const std::string first = server->AddMail(ann.player_id(), MakeMail("one", 0, 2));
    const std::string second = server->AddMail(ann.player_id(), MakeMail("two", NowS() + 3600));
    ASSERT_FALSE(first.empty());
    EXPECT_NE(first, second);
    EXPECT_TRUE(server->AddMail(9'999'999, MakeMail("nobody", 0)).empty()) << "no such player";
    const SListMails list = List(SignIn(ann));
    ASSERT_EQ(list.mails_size(), 2);
    EXPECT_EQ(list.mails(0).mail_id(), first);
    EXPECT_EQ(list.mails(0).player_id(), ann.player_id());
    EXPECT_EQ(list.mails(0).mail_info().title(), "one");
    EXPECT_EQ(list.mails(0).locale_mail_infos().at("de").title(), "Titel one");
    EXPECT_EQ(list.mails(0).rewards_size(), 2);
    EXPECT_EQ(list.mails(1).mail_id(), second);
    EXPECT_EQ(List(SignIn(bo)).mails_size(), 0);
    EXPECT_EQ(ErrorCodeOf(Claim(first, SignIn(bo))), PARAMETER_ERROR) << "another player's mail";
}

TEST_F(MailRoutes, AMailIsClaimedOnceAndThenLeavesTheList) {
    const auto headers = SignIn(Login("device-a"));
    // The second login of device-a is there for the player id. It gives the same player, and the
    // headers made from the first login stay valid beside it.
    const std::string id = server->AddMail(Login("device-a").player_id(), MakeMail("one", 0));
    EXPECT_EQ(Claim(id, headers).status, 200);
    // A claimed mail, an unknown mail and another player's mail are refused with one and the same
    // code. A client that repeats a claim after losing the answer therefore gets an error and no
    // second set of rewards.
    EXPECT_EQ(ErrorCodeOf(Claim(id, headers)), PARAMETER_ERROR);
    EXPECT_EQ(List(headers).mails_size(), 0);
    EXPECT_EQ(ErrorCodeOf(Claim("no-such-mail", headers)), PARAMETER_ERROR);
}

TEST_F(MailRoutes, AnExpiredMailIsNeitherListedNorClaimedByTheServersClock) {
    const SLogin login = Login("device-a");
    const auto headers = SignIn(login);
    // Expires 30 seconds from now. After the clock has moved by 30'000 ms the time equals the
    // expiry exactly, and the mail is already gone, so a mail lives while now is below its expiry
    // time.
    const std::string soon = server->AddMail(login.player_id(), MakeMail("soon", NowS() + 30));
    const std::string never = server->AddMail(login.player_id(), MakeMail("never", 0));
    EXPECT_EQ(List(headers).mails_size(), 2);
    clock.Advance(30'000);  // well within the token's minute
    const SListMails list = List(headers);
    ASSERT_EQ(list.mails_size(), 1);
    EXPECT_EQ(list.mails(0).mail_id(), never);
    EXPECT_EQ(ErrorCodeOf(Claim(soon, headers)), PARAMETER_ERROR);
    EXPECT_EQ(Claim(never, headers).status, 200);
}

TEST_F(MailRoutes, ADeletedAccountTakesItsMailsAlong) {
    const SLogin login = Login("device-a");
    ASSERT_FALSE(server->AddMail(login.player_id(), MakeMail("one", 0)).empty());
    // The account route is served for DELETE without the developers' routes being switched on. The
    // login after it makes a new player for the device, whose list has to start empty.
    ASSERT_EQ(Exchange(HttpMethod::Delete, "/api/debug/account", SignIn(login)).status, 200);
    EXPECT_EQ(List(SignIn(Login("device-a"))).mails_size(), 0);
}

TEST_F(GameServerTest, ATestMayPutUpAForcedProfile) {
    const SLogin login = Login("device-a");
    // The three values are the profile's text, its version and the forced flag. This goes straight
    // into the store, past the version check that the update route makes.
    ASSERT_TRUE(server->PutProfile(login.player_id(), {"{}", 9, true}));
    SGetProfile reply;
    ASSERT_TRUE(reply.ParseFromString(Post("/api/game/profile/read", CGetProfile(), SignIn(login)).body));
    EXPECT_EQ(reply.profile().version(), 9u);
    EXPECT_TRUE(reply.profile().force());
}

}  // namespace
}  // namespace tools

namespace tools {
namespace {

// A complaint as a client sends it. The player id inside has to be that of the signed-in player,
// so a caller passes another id just to provoke a refusal. The type is left at its default and the
// creation time unset.
CSendComplainMessage Complaint(std::uint64_t player_id, const std::string& text,
                               const std::string& email = "empty-email") {
    CSendComplainMessage request;
    ComplainMessage& message = *request.mutable_message();
    message.set_player_id(player_id);
    message.set_message(text);
    message.set_email(email);
    message.set_platform(PLATFORM_GOOGLE);
    return request;
}

TEST_F(GameServerTest, TheSupportThreadKeepsAPlayersMessagesAndRepliesInOrder) {
    const SLogin ann = Login("device-a");
    const SLogin bo = Login("device-b");
    CSendComplainMessage first = Complaint(ann.player_id(), "my coins are gone", "ann@example.test");
    first.mutable_message()->set_created_at(5);  // the client's own time is not taken
    ASSERT_EQ(Post("/api/game/complain/update", first, SignIn(ann)).status, 200);
    clock.Advance(1000);
    // A reply enters the same thread as the player's messages. The clock moves by a second on
    // either side of it, so the three entries have distinct times and their order can be checked
    // by time as well as by position. The markup in the text goes out as written.
    ASSERT_TRUE(server->AddSupportReply(ann.player_id(), "<b>We are on it</b>"));
    clock.Advance(1000);
    ASSERT_EQ(Post("/api/game/complain/update", Complaint(ann.player_id(), "thanks"), SignIn(ann)).status,
              200);
    EXPECT_FALSE(server->AddSupportReply(ann.player_id(), "")) << "an empty reply is no reply";
    EXPECT_FALSE(server->AddSupportReply(987654321, "hello?")) << "nobody to reply to";

    SListComplainMessage thread;
    const HttpResponse read = Post("/api/game/complain/read", CListComplainMessage(), SignIn(ann));
    ASSERT_EQ(read.status, 200);
    ASSERT_TRUE(thread.ParseFromString(read.body));
    ASSERT_EQ(thread.messages_size(), 3);
    struct Expected {
        const char* text;
        ComplainMessage::MessageType type;
        std::uint64_t at;
    };
    // The first entry has to carry kStart although the client sent 5 as its creation time, since
    // the server stamps messages by its own clock.
    const Expected expected[] = {{"my coins are gone", ComplainMessage::COMPLAIN, kStart},
                                 {"<b>We are on it</b>", ComplainMessage::REPLY, kStart + 1000},
                                 {"thanks", ComplainMessage::COMPLAIN, kStart + 2000}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(thread.messages(i).message(), expected[i].text);
        EXPECT_EQ(thread.messages(i).message_type(), expected[i].type);
        EXPECT_EQ(thread.messages(i).created_at(), expected[i].at);
        EXPECT_EQ(thread.messages(i).player_id(), ann.player_id());
    }
    EXPECT_EQ(thread.messages(0).email(), "ann@example.test");
    EXPECT_EQ(thread.messages(0).platform(), PLATFORM_GOOGLE);

    SListComplainMessage other;
    ASSERT_TRUE(
        other.ParseFromString(Post("/api/game/complain/read", CListComplainMessage(), SignIn(bo)).body));
    EXPECT_EQ(other.messages_size(), 0) << "a player sees only its own thread";
}

TEST_F(GameServerTest, ASupportMessageThatIsNotThePlayersOwnIsRefused) {
    const SLogin ann = Login("device-a");
    const SLogin bo = Login("device-b");
    struct Case {
        const char* name;
        CSendComplainMessage request;
    };
    // The text and player are in order here; the type alone makes it refused, because a player may
    // not write an entry that looks like a reply from support.
    CSendComplainMessage as_support = Complaint(ann.player_id(), "free diamonds for all");
    as_support.mutable_message()->set_message_type(ComplainMessage::REPLY);
    const Case cases[] = {
        {"no message at all", CSendComplainMessage()},
        {"an empty text", Complaint(ann.player_id(), "")},
        {"too long", Complaint(ann.player_id(), std::string(GameServer::MaxComplaintBytes + 1, 'x'))},
        {"in another player's name", Complaint(bo.player_id(), "it was me")},
        {"written as the support team", as_support},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ErrorCodeOf(Post("/api/game/complain/update", c.request, SignIn(ann))), PARAMETER_ERROR);
    }
    // The limit is inclusive: exactly MaxComplaintBytes are taken, while one byte more was refused
    // above. The count of one stored message afterwards shows that none of the refused ones left a
    // trace.
    EXPECT_EQ(Post("/api/game/complain/update",
                   Complaint(ann.player_id(), std::string(GameServer::MaxComplaintBytes, 'x')), SignIn(ann))
                  .status,
              200)
        << "the longest message is taken";
    EXPECT_EQ(server->Store().ComplaintsOf(ann.player_id()).size(), 1u);
    EXPECT_TRUE(server->Store().ComplaintsOf(bo.player_id()).empty());
}

TEST_F(GameServerTest, DeletingTheAccountRemovesThePlayerAndEverySignInOfIt) {
    // This player collects everything a deletion has to reach: a social binding, two sessions, a
    // stored profile and a complaint. Each is checked for itself afterwards, so state added to a
    // player later needs a line here too.
    CLogin social = LoginRequest("device-a");
    social.set_facebook_token("facebook-test-token-1");
    SLogin ann;
    ASSERT_TRUE(ann.ParseFromString(Post("/login", social).body));
    const SLogin second_session = Login("device-a");
    ASSERT_EQ(second_session.player_id(), ann.player_id());
    ASSERT_TRUE(server->PutProfile(ann.player_id(), {"{}", 4, false}));
    ASSERT_EQ(Post("/api/game/complain/update", Complaint(ann.player_id(), "bye"), SignIn(ann)).status, 200);
    const SLogin bo = Login("device-b");

    EXPECT_EQ(Exchange(HttpMethod::Delete, "/api/debug/account", SignIn(ann)).status, 200);
    EXPECT_FALSE(server->Store().HasPlayer(ann.player_id()));
    // Player ids are never 0, so a 0 from BoundPlayer means that the account is bound to nobody.
    // In the same way profile version 0 means that nothing is stored.
    EXPECT_EQ(server->Store().BoundPlayer(ServerStore::Provider::Facebook, "fb-100001"), 0u);
    EXPECT_EQ(server->Store().ProfileOf(ann.player_id()).version, 0u);
    EXPECT_TRUE(server->Store().ComplaintsOf(ann.player_id()).empty());
    for (const SLogin* session : std::initializer_list<const SLogin*>{&ann, &second_session}) {
        EXPECT_EQ(ErrorCodeOf(Post("/api/game/profile/read", CGetProfile(), SignIn(*session))),
                  AUTH_FAIL_ERROR)
            << "no session of the deleted player is left";
    }
    // The headers were valid a moment ago, but the session went with the player. Repeating the
    // deletion fails at the sign-in and does not succeed a second time.
    EXPECT_EQ(ErrorCodeOf(Exchange(HttpMethod::Delete, "/api/debug/account", SignIn(ann))), AUTH_FAIL_ERROR);
    // The other player is untouched; the device starts over as a new player, free to bind again.
    EXPECT_EQ(Post("/api/game/profile/read", CGetProfile(), SignIn(bo)).status, 200);
    SLogin again;
    ASSERT_TRUE(again.ParseFromString(Post("/login", social).body));
    // The device and the social account are the same as before, yet the player id has to be new. A
    // reused id would let old references to the deleted player point at the new one.
    EXPECT_NE(again.player_id(), ann.player_id());
    EXPECT_EQ(again.facebook_id(), "fb-100001");
}

// ---- the weekly tournament ----

constexpr std::uint64_t kNowS = kStart / 1000;

// A tournament that began an hour ago and runs for six more days. Two players fill a group, and
// each group starts with three rivals drawn from the seed. The id matters beyond its name: setting
// a week with another id starts a new tournament with new groups.
GameServer::Tournament Week(std::string id = "week-1") {
    GameServer::Tournament week;
    week.id = std::move(id);
    week.start_time = kNowS - 3600;
    week.end_time = kNowS + 6 * 86400;
    week.map_id = "3";
    // The targets add up to 5000, which is also the most a seeded rival may score. A player's
    // total may reach four times that, 20'000.
    week.level_targets = {500, 800, 1000, 1200, 1500};  // a ceiling of 4 x 5000
    week.group_size = 2;
    week.rivals = 3;
    week.seed = 7;
    return week;
}

class RankRoutes : public GameServerTest {
protected:
    // Asking for the status has a side effect that tests rely on: during a running tournament the
    // first request puts the player into a group. Some tests call it and ignore the result for
    // just that reason.
    SGetActivityStatus Status(const std::vector<platform::HttpHeader>& headers) {
        SGetActivityStatus reply;
        const HttpResponse response = Post("/api/game/activity/rank/status", CGetActivityStatus(), headers);
        EXPECT_EQ(response.status, 200);
        EXPECT_TRUE(reply.ParseFromString(response.body));
        return reply;
    }
    // A group that is not the caller's is answered with 200 and an empty board, not with an error,
    // so the status check holds for refused views as well. The entries are copied out, because the
    // reply ends with this call.
    std::vector<PlayerRankInfo> Board(const std::vector<platform::HttpHeader>& headers,
                                      const std::string& group) {
        CListRankActivity request;
        request.set_group_id(group);
        SListRankActivity reply;
        const HttpResponse response = Post("/api/game/activity/rank/read", request, headers);
        EXPECT_EQ(response.status, 200);
        EXPECT_TRUE(reply.ParseFromString(response.body));
        return {reply.players().begin(), reply.players().end()};
    }
    // The score is the player's own, a and b are those of its two bots. The response comes back
    // unchecked, as many tests expect a refusal.
    HttpResponse Update(const std::vector<platform::HttpHeader>& headers, const std::string& group,
                        std::uint64_t score, std::uint64_t a, std::uint64_t b) {
        CUpdateRankActivity request;
        request.set_group_id(group);
        request.set_player_name("Me");
        request.set_avatar_id("2");
        request.set_score(score);
        request.set_score_a(a);
        request.set_score_b(b);
        return Post("/api/game/activity/rank/update", request, headers);
    }
    // The entries of one player id on a board, as "player group id:score".
    static std::vector<std::string> EntriesOf(const std::vector<PlayerRankInfo>& board,
                                              std::uint64_t player) {
        std::vector<std::string> out;
        for (const PlayerRankInfo& e : board)
            if (e.player_id() == player) out.push_back(e.player_group_id() + ":" + std::to_string(e.score()));
        // The server's order within a board is not what these tests are about, so the entries are
        // sorted before they are compared. A colon sorts before an underscore, which puts the
        // player's own entry ahead of those ending in _A and _B.
        std::sort(out.begin(), out.end());
        return out;
    }
};

TEST_F(RankRoutes, TheStatusTellsWhetherATournamentRunsWithItsTimesMapAndGroup) {
    const auto headers = SignIn(Login("device-a"));
    struct Case {
        const char* name;
        bool any;
        std::uint64_t is_open;
        std::int64_t start_from_now_s, end_from_now_s;
        const char* map_id;
        std::uint64_t want_open;
        bool want_group;
    };
    // Times are offsets from now in seconds. An end offset of 0 means that the tournament ends at
    // this very second and already counts as over. The value 2 for is_open is passed through while
    // the tournament runs; outside its times the reply says 0 whatever was set.
    const Case cases[] = {
        {"none set", false, 1, 0, 0, "1", 0, false},
        {"running", true, 1, -3600, 86400, "3", 1, true},
        {"a map id that is not a number goes out as it is", true, 1, -3600, 86400, "map-x", 1, true},
        {"the server's own closed value", true, 2, -3600, 86400, "3", 2, true},
        {"not begun", true, 1, 60, 86400, "3", 0, false},
        {"ended", true, 1, -86400, 0, "3", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.any) {
            server->SetTournament(std::nullopt);
        } else {
            // Each case gets an id of its own, so the group given in one case cannot be found
            // again in the next.
            GameServer::Tournament week = Week(std::string("t-") + c.name);
            week.is_open = c.is_open;
            // The sum is done in signed numbers, because the offsets may be negative while the
            // stored times are unsigned.
            week.start_time =
                static_cast<std::uint64_t>(static_cast<std::int64_t>(kNowS) + c.start_from_now_s);
            week.end_time = static_cast<std::uint64_t>(static_cast<std::int64_t>(kNowS) + c.end_from_now_s);
            week.map_id = c.map_id;
            server->SetTournament(week);
        }
        const SGetActivityStatus status = Status(headers);
        EXPECT_EQ(status.is_open(), c.want_open);
        EXPECT_EQ(!status.group_id().empty(), c.want_group);
        // Id, map and end time go out before the start and after the end as well, so a client can
        // show when a tournament begins or that it is over. Without a tournament the id is empty.
        if (c.any) {
            EXPECT_EQ(status.id(), std::string("t-") + c.name);
            EXPECT_EQ(status.map_id(), c.map_id);
            EXPECT_EQ(static_cast<std::int64_t>(status.end_time()),
                      static_cast<std::int64_t>(kNowS) + c.end_from_now_s);
        } else {
            EXPECT_TRUE(status.id().empty());
        }
    }
}

TEST_F(RankRoutes, GroupsFillInOrderAndEachNewGroupGetsTheSameSeededRivals) {
    server->SetTournament(Week());
    const auto a = SignIn(Login("device-a"));
    const auto b = SignIn(Login("device-b"));
    const auto c = SignIn(Login("device-c"));
    // With a group size of two, device-a and device-b share the first group and device-c finds it
    // full. The second request of device-a must not count as another member, or device-b would be
    // pushed into the next group.
    const std::string group_a = Status(a).group_id();
    EXPECT_EQ(Status(a).group_id(), group_a) << "asking again keeps the group";
    EXPECT_EQ(Status(b).group_id(), group_a);
    const std::string group_c = Status(c).group_id();
    EXPECT_NE(group_c, group_a) << "a full group opens the next";

    const auto board_a = Board(a, group_a);
    const auto board_c = Board(c, group_c);
    ASSERT_EQ(board_a.size(), 3u) << "the rivals, before any player has a score";
    ASSERT_EQ(board_c.size(), 3u);
    for (const PlayerRankInfo& rival : board_a) {
        EXPECT_EQ(rival.group_id(), group_a);
        // Seeded scores are multiples of ten and stay within the sum of the level targets, so a
        // rival never stands above what those targets add up to.
        EXPECT_EQ(rival.score() % 10, 0u);
        EXPECT_LE(rival.score(), 5000u);
        EXPECT_FALSE(rival.player_name().empty());
    }

    // Another server with the same seed and tournament seeds the same rivals.
    client.reset();
    server->Stop();
    // Removing the data folder takes the players, groups and authority with it. The new server
    // thus has nothing to copy the rivals from, and equal rivals can only come from the seed and
    // the tournament. The new authority is also why the certificate file and the client are made
    // again.
    fs::remove_all(folder / "data");
    server = MakeServer();
    server->SetTournament(Week());
    ASSERT_TRUE(server->Start());
    ASSERT_TRUE(server->WriteCaFile((folder / "ca-out.pem").string()));
    client = std::make_unique<platform::CurlHttpClient>(
        platform::CurlHttpClient::Settings{(folder / "ca-out.pem").string()});
    const auto again = SignIn(Login("device-a"));
    // The group's id has to be the same on a fresh server too. Otherwise the board asked for on
    // the next line would be that of a foreign group and come back empty.
    ASSERT_EQ(Status(again).group_id(), group_a);
    const auto replayed = Board(again, group_a);
    ASSERT_EQ(replayed.size(), board_a.size());
    for (size_t i = 0; i < replayed.size(); ++i) {
        EXPECT_EQ(replayed[i].player_id(), board_a[i].player_id());
        EXPECT_EQ(replayed[i].score(), board_a[i].score());
        EXPECT_EQ(replayed[i].player_name(), board_a[i].player_name());
    }
}

TEST_F(RankRoutes, AnUpdateShowsThePlayerAndItsTwoBotsAndScoresOnlyRise) {
    GameServer::Tournament week = Week();
    week.rivals = 0;
    server->SetTournament(week);
    const SLogin login = Login("device-a");
    const auto headers = SignIn(login);
    const std::string group = Status(headers).group_id();
    EXPECT_TRUE(Board(headers, group).empty()) << "no rivals and no score yet: an empty board";

    // Within the limits for a score of 1000: bot A may have about 1030 and bot B about 1100. One
    // update makes three entries, all under the player's id and told apart by their group id with
    // the suffixes _A and _B.
    ASSERT_EQ(Update(headers, group, 1000, 950, 1080).status, 200);
    const std::vector<std::string> first = {group + ":1000", group + "_A:950", group + "_B:1080"};
    EXPECT_EQ(EntriesOf(Board(headers, group), login.player_id()), first);
    // A lower score is not an error: the update is answered with 200 and the best values stay.
    // This holds for the bots as well, where 500 does not replace 950 or 1080.
    ASSERT_EQ(Update(headers, group, 900, 500, 500).status, 200);
    EXPECT_EQ(EntriesOf(Board(headers, group), login.player_id()), first)
        << "a lower score never lowers the board";
    for (const PlayerRankInfo& e : Board(headers, group)) {
        EXPECT_EQ(e.player_name(), "Me");
        EXPECT_EQ(e.avatar_id(), "2");
    }

    // Equal scores stand side by side as stored.
    ASSERT_TRUE(server->PutRankEntry({week.id, group, 42, group, "Tie", "1", "", 1000}));
    EXPECT_EQ(EntriesOf(Board(headers, group), 42), std::vector<std::string>{group + ":1000"});
    EXPECT_EQ(Board(headers, group).size(), 4u);
}

TEST_F(RankRoutes, ScoresTheLevelsCannotGiveAndForeignGroupsAreRefused) {
    server->SetTournament(Week());
    const SLogin login = Login("device-a");
    const auto headers = SignIn(login);
    const std::string group = Status(headers).group_id();
    // Groups hold two players, so device-a and device-other fill the first one and device-third
    // has to open another. Its group gives a group id that is real but not the caller's.
    const auto other = SignIn(Login("device-other"));
    Status(other);
    Status(SignIn(Login("device-third")));  // opens a second group
    const std::string foreign = Status(SignIn(Login("device-third"))).group_id();
    ASSERT_NE(foreign, group);
    struct Case {
        const char* name;
        std::string group;
        std::uint64_t score, a, b;
    };
    // Just past each limit: 20'001 against 4 x 5000, and for a score of 2000 a bot A at 2062
    // against 2060 and a bot B at 2202 against 2200. The bots not under test are 0, so one rule
    // alone decides each case.
    const Case cases[] = {
        {"a total beyond four times the levels' targets", group, 20'001, 0, 0},
        {"bot A above 1.03 times the player", group, 2000, 2062, 0},
        {"bot B above 1.1 times the player", group, 2000, 0, 2202},
        {"a group that is not the player's", foreign, 100, 0, 0},
        {"no group at all", "", 100, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const HttpResponse response = Update(headers, c.group, c.score, c.a, c.b);
        EXPECT_EQ(response.status, 400);
        EXPECT_EQ(ErrorCodeOf(response), PARAMETER_ERROR);
    }
    EXPECT_TRUE(EntriesOf(Board(headers, group), login.player_id()).empty()) << "nothing refused was stored";
    // At the limits the update goes through: the bots may reach the first target plus 10 at least.
    EXPECT_EQ(Update(headers, group, 20'000, 20'600, 22'000).status, 200);
    EXPECT_EQ(Update(headers, group, 20'000, 20'600, 22'001).status, 200);
    EXPECT_EQ(Update(headers, group, 0, 510, 510).status, 200);

    server->SetTournament(std::nullopt);
    EXPECT_EQ(ErrorCodeOf(Update(headers, group, 1, 0, 0)), PARAMETER_ERROR) << "no tournament runs";
}

TEST_F(RankRoutes, ScoreUpdatesAreLimitedPerPlayerWithinTheWindow) {
    client.reset();
    server->Stop();
    // The settings are written out because MakeServer does not set an update limit. The token
    // lifetime is left at its default on purpose: with the fixture's 60'000 ms the session would
    // end at the same moment as the window, and the last update would fail at the sign-in.
    GameServer::Settings settings;
    settings.data_dir = (folder / "limited").string();
    settings.clock = &clock;
    settings.rank_update_limit = 3;
    settings.rank_update_window_ms = 60'000;
    settings.tournament = Week();
    server = std::make_unique<GameServer>(settings);
    ASSERT_TRUE(server->Start());
    ASSERT_TRUE(server->WriteCaFile((folder / "ca-out.pem").string()));
    client = std::make_unique<platform::CurlHttpClient>(
        platform::CurlHttpClient::Settings{(folder / "ca-out.pem").string()});
    const auto headers = SignIn(Login("device-a"));
    const auto second = SignIn(Login("device-b"));
    const std::string group = Status(headers).group_id();
    const std::string group_b = Status(second).group_id();
    // Three updates at one moment use up the limit. The scores rise by one each time, but it is
    // the number of requests that is counted.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Update(headers, group, 100u + i, 0, 0).status, 200) << i;
    EXPECT_EQ(ErrorCodeOf(Update(headers, group, 200, 0, 0)), PARAMETER_ERROR)
        << "the fourth within a minute";
    EXPECT_EQ(Update(second, group_b, 100, 0, 0).status, 200) << "another player has its own count";
    // At 59'999 ms the first three updates still lie within the 60'000 ms window; one millisecond
    // later they have left it and the next one is taken. The refusal uses PARAMETER_ERROR, the
    // same code as a wrong score.
    clock.Advance(59'999);
    EXPECT_EQ(ErrorCodeOf(Update(headers, group, 200, 0, 0)), PARAMETER_ERROR);
    clock.Advance(1);
    EXPECT_EQ(Update(headers, group, 200, 0, 0).status, 200) << "the window has moved on";
}

TEST_F(RankRoutes, OnlyTheCallersOwnGroupOfTheCurrentTournamentIsShown) {
    server->SetTournament(Week("week-1"));
    const auto a = SignIn(Login("device-a"));
    const auto b = SignIn(Login("device-b"));
    const auto c = SignIn(Login("device-c"));
    const std::string group_a = Status(a).group_id();
    Status(b);
    const std::string group_c = Status(c).group_id();
    // Two players are in this group but neither has a score yet, so the board shows the three
    // rivals alone.
    EXPECT_EQ(Board(a, group_a).size(), 3u);
    EXPECT_TRUE(Board(a, group_c).empty()) << "another group";
    server->SetTournament(Week("week-2"));
    // The player has not asked for the status of the new week yet and so has no group in it. The
    // old group must already be closed to it at this point, not just after a new group has been
    // given.
    EXPECT_TRUE(Board(a, group_a).empty()) << "last week's group";
    EXPECT_NE(Status(a).group_id(), group_a) << "a new week, a new group";
}

// ---- payments ----

class PaymentRoutes : public GameServerTest {
protected:
    using Headers = std::vector<platform::HttpHeader>;

    HttpResponse Prepare(const Headers& headers, const std::string& product_id) {
        CPreparePayment request;
        request.set_product_id(product_id);
        request.set_platform(PLATFORM_GOOGLE);
        request.set_device_id("device");
        return Post("/api/game/payment/prepare", request, headers);
    }
    // A prepared payment's id; empty when the server refused.
    std::string Prepared(const Headers& headers, const std::string& product_id) {
        // An empty id stands for a refusal, so tests that pass the result on without checking it
        // get a PAYMENT_NOT_EXISTS_ERROR later on and not a crash here.
        const HttpResponse response = Prepare(headers, product_id);
        SPreparePayment reply;
        if (response.status != 200 || !reply.ParseFromString(response.body)) return {};
        return reply.payment().payment_id();
    }
    // Signs a receipt as the store would, with the key the server checks against by default.
    // Passing another key gives a well-formed receipt whose signature does not match. The last
    // value is the time the purchase runs out, 0 for one that does not.
    static std::string Receipt(const std::string& transaction_id, const std::string& product_id,
                               std::string_view key = build_settings::StoreReceiptKey) {
        return platform::PurchaseReceipt{transaction_id, product_id, kStart, 0}.Sign(key);
    }
    HttpResponse Verify(const Headers& headers, const std::string& payment_id,
                        const std::string& transaction_id, const std::string& receipt) {
        // The transaction id is sent twice, as a field of its own and inside the signed receipt.
        // The server has to compare the two, and the tests send pairs that differ.
        CVerifyPayment request;
        request.set_payment_id(payment_id);
        request.set_transaction_id(transaction_id);
        request.set_receipt(receipt);
        request.set_iso_currency_code("USD");
        request.set_localized_price("4.99");
        return Post("/api/game/payment/verify", request, headers);
    }
    HttpResponse Fulfil(const Headers& headers, const std::string& payment_id) {
        CFulfillPayment request;
        request.set_payment_id(payment_id);
        // The path is spelled with a double l in the middle, as in the route table; the usual
        // spelling is answered with 404.
        return Post("/api/game/payment/fullfill", request, headers);
    }
    static Payment PaymentOf(const HttpResponse& response) {
        // Protobuf finds fields by number and not by message name, which is why one type can read
        // the replies of prepare, verify and fulfil. A body that does not parse leaves a default
        // payment, so callers check the status first where it matters.
        SVerifyPayment reply;  // every payment reply holds the payment as its first member
        reply.ParseFromString(response.body);
        return reply.payment();
    }
};

constexpr const char* kGems = "com.example.gems1";

TEST_F(PaymentRoutes, PrepareGivesEachPurchaseItsOwnPaymentOfThePlayer) {
    const SLogin login = Login("device-a");
    const HttpResponse response = Prepare(SignIn(login), kGems);
    ASSERT_EQ(response.status, 200);
    const Payment payment = PaymentOf(response);
    EXPECT_FALSE(payment.payment_id().empty());
    EXPECT_EQ(payment.status(), Payment::PREPARED);
    EXPECT_EQ(payment.product_id(), kGems);
    EXPECT_EQ(payment.player_id(), login.player_id());
    EXPECT_TRUE(payment.is_test()) << "the desktop store sells for no money";
    // Two prepares of the same product give two payments; preparing is not folded into an open
    // payment. A client that gives up leaves the older one standing as prepared.
    EXPECT_NE(Prepared(SignIn(login), kGems), payment.payment_id());
    const std::optional<ServerStore::Payment> stored = server->Store().PaymentById(payment.payment_id());
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->status, ServerStore::Payment::Status::Prepared);
    EXPECT_EQ(stored->created_at, kStart);

    // A product id must have between one and 128 characters: the empty one and the one of 129 are
    // both refused.
    EXPECT_EQ(ErrorCodeOf(Prepare(SignIn(login), "")), PARAMETER_ERROR);
    EXPECT_EQ(ErrorCodeOf(Prepare(SignIn(login), std::string(129, 'p'))), PARAMETER_ERROR);
    EXPECT_EQ(Prepare({}, kGems).status, 400) << "signed-in players only";
}

TEST_F(PaymentRoutes, VerifyBelievesOnlyAGenuineReceiptOfThePlayersOwnPayment) {
    const auto player = SignIn(Login("device-a"));
    const auto other = SignIn(Login("device-b"));
    const std::string payment = Prepared(player, kGems);
    const std::string others_payment = Prepared(other, kGems);
    struct Case {
        const char* name;
        std::string payment_id;
        std::string transaction_id;
        std::string receipt;
        int code;
    };
    // A payment of another player is answered like one that does not exist, so nobody learns from
    // the reply which ids are in use. The last case carries a correctly signed receipt for an
    // empty transaction id, which shows that a good signature alone is not enough.
    const Case cases[] = {
        {"unknown payment", "nope", "t-1", Receipt("t-1", kGems), PAYMENT_NOT_EXISTS_ERROR},
        {"another player's payment", others_payment, "t-1", Receipt("t-1", kGems), PAYMENT_NOT_EXISTS_ERROR},
        {"forged: signed with another key", payment, "t-1", Receipt("t-1", kGems, "forger"),
         PAYMENT_VERIFY_ERROR},
        {"no receipt", payment, "t-1", "", PAYMENT_VERIFY_ERROR},
        {"a receipt of another product", payment, "t-1", Receipt("t-1", "com.example.gems6"),
         PAYMENT_VERIFY_ERROR},
        {"a receipt of another transaction", payment, "t-1", Receipt("t-2", kGems), PAYMENT_VERIFY_ERROR},
        {"no transaction", payment, "", Receipt("", kGems), PAYMENT_VERIFY_ERROR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ErrorCodeOf(Verify(player, c.payment_id, c.transaction_id, c.receipt)), c.code);
    }
    // All the refused attempts ran against this same payment. It still has to be open, so that a
    // failed verification does not cost the player the purchase.
    EXPECT_EQ(server->Store().PaymentById(payment)->status, ServerStore::Payment::Status::Prepared)
        << "nothing refused changed the payment";

    // Moves the clock a little so that the time of verification can be told from the time of
    // preparation, which was kStart.
    clock.Advance(5);
    const HttpResponse verified = Verify(player, payment, "t-1", Receipt("t-1", kGems));
    ASSERT_EQ(verified.status, 200);
    EXPECT_EQ(PaymentOf(verified).status(), Payment::VERIFIED);
    EXPECT_FALSE(PaymentOf(verified).is_duplicate());
    const auto stored = server->Store().PaymentById(payment);
    EXPECT_EQ(stored->transaction_id, "t-1");
    EXPECT_EQ(stored->localized_price, "4.99");
    EXPECT_EQ(stored->iso_currency_code, "USD");
    EXPECT_EQ(stored->verified_at, kStart + 5);
}

// A transaction is verified once: the same verification asked again is told again as a duplicate
// (an answer lost on its way), the receipt sent with any other payment is refused.
TEST_F(PaymentRoutes, AReplayedReceiptIsRefused) {
    const auto player = SignIn(Login("device-a"));
    const auto other = SignIn(Login("device-b"));
    const std::string first = Prepared(player, kGems);
    const std::string receipt = Receipt("t-1", kGems);
    ASSERT_EQ(Verify(player, first, "t-1", receipt).status, 200);

    // The same payment, transaction and receipt once more. The server answers 200 with the
    // duplicate flag, so a client that lost the first answer can go on, and can tell that this was
    // not a new purchase.
    const HttpResponse again = Verify(player, first, "t-1", receipt);
    ASSERT_EQ(again.status, 200);
    EXPECT_TRUE(PaymentOf(again).is_duplicate());
    EXPECT_EQ(PaymentOf(again).payment_id(), first);

    const std::string second = Prepared(player, kGems);
    // The receipt is genuine and the payment belongs to the caller, but the transaction is already
    // tied to the first payment. Without this rule one purchase could be turned into any number of
    // payments, by the same player or by another.
    EXPECT_EQ(ErrorCodeOf(Verify(player, second, "t-1", receipt)), DATABASE_DUPLICATE_KEY_ERROR);
    EXPECT_EQ(ErrorCodeOf(Verify(other, Prepared(other, kGems), "t-1", receipt)),
              DATABASE_DUPLICATE_KEY_ERROR);
    EXPECT_EQ(server->Store().PaymentById(second)->status, ServerStore::Payment::Status::Prepared);
    EXPECT_EQ(ErrorCodeOf(Verify(player, first, "t-2", Receipt("t-2", kGems))), PAYMENT_VERIFY_ERROR)
        << "a verified payment does not take another purchase";
    EXPECT_EQ(server->Store().PaymentByTransaction("t-1")->payment_id, first);
}

TEST_F(PaymentRoutes, FulfilTakesOnlyAVerifiedPaymentAndOnlyOnce) {
    const auto player = SignIn(Login("device-a"));
    const auto other = SignIn(Login("device-b"));
    const std::string payment = Prepared(player, kGems);
    // The states run from prepared through verified to fulfilled, and no step can be left out.
    // Fulfilling too early is refused without changing the payment, which is verified normally on
    // the next line.
    EXPECT_EQ(ErrorCodeOf(Fulfil(player, payment)), PAYMENT_VERIFY_ERROR) << "not verified yet";
    ASSERT_EQ(Verify(player, payment, "t-1", Receipt("t-1", kGems)).status, 200);
    EXPECT_EQ(ErrorCodeOf(Fulfil(other, payment)), PAYMENT_NOT_EXISTS_ERROR);
    EXPECT_EQ(ErrorCodeOf(Fulfil(player, "nope")), PAYMENT_NOT_EXISTS_ERROR);
    const HttpResponse fulfilled = Fulfil(player, payment);
    ASSERT_EQ(fulfilled.status, 200);
    EXPECT_EQ(PaymentOf(fulfilled).status(), Payment::FULFILLED);
    // Goods are handed out on the successful answer, so a second fulfilment has to be an error
    // with its own code. A client can take it as a sign that the payment was completed earlier.
    EXPECT_EQ(ErrorCodeOf(Fulfil(player, payment)), PAYMENT_ALREADY_FULFILLED_ERROR);
    const HttpResponse verified_again = Verify(player, payment, "t-1", Receipt("t-1", kGems));
    EXPECT_EQ(PaymentOf(verified_again).status(), Payment::FULFILLED) << "told as it stands";
    EXPECT_TRUE(PaymentOf(verified_again).is_duplicate());
}

TEST_F(PaymentRoutes, PaymentsAndTheirTransactionsOutliveARestart) {
    const auto player = SignIn(Login("device-a"));
    const std::string payment = Prepared(player, kGems);
    ASSERT_EQ(Verify(player, payment, "t-1", Receipt("t-1", kGems)).status, 200);
    ASSERT_NO_FATAL_FAILURE(Restart());
    // The headers were made before the restart and still sign in, so sessions are stored along
    // with the payments. The transaction must be remembered too, or a restart would let a used
    // receipt be verified again.
    EXPECT_EQ(ErrorCodeOf(Verify(player, Prepared(player, kGems), "t-1", Receipt("t-1", kGems))),
              DATABASE_DUPLICATE_KEY_ERROR);
    EXPECT_EQ(Fulfil(player, payment).status, 200);
}

TEST_F(PaymentRoutes, ReceiptsNeverReachTheJournalsText) {
    const auto player = SignIn(Login("device-a"));
    const std::string payment = Prepared(player, kGems);
    // An unusual transaction id makes the search below meaningful. It is sent both as a field and
    // inside the receipt, so finding it anywhere in the decoded text would show that one of the
    // two was written out.
    ASSERT_EQ(Verify(player, payment, "t-secret-1", Receipt("t-secret-1", kGems)).status, 200);
    for (const GameServer::JournalEntry& entry : server->Journal()) {
        EXPECT_EQ(entry.decoded.find("t-secret-1"), std::string::npos) << entry.decoded;
        EXPECT_EQ(entry.decoded.find("Signature"), std::string::npos) << entry.decoded;
    }
}

// ---- membership ----

class MembershipRoutes : public PaymentRoutes {
protected:
    static constexpr const char* kWeekly = "com.quorvix.pantrova.membership";
    // 24 x 3600 x 1000 milliseconds; the matching number for the routes that count in seconds is
    // 86'400.
    static constexpr std::uint64_t kDayMs = 86'400'000;

    // A verified purchase of the weekly membership that runs `days` from now.
    void Subscribe(const Headers& player, const std::string& transaction_id, std::uint64_t days = 7) {
        const std::string payment = Prepared(player, kWeekly);
        const std::string receipt = platform::PurchaseReceipt{transaction_id, kWeekly, clock.UtcNowMs(),
                                                              clock.UtcNowMs() + days * kDayMs}
                                        .Sign(build_settings::StoreReceiptKey);
        ASSERT_EQ(Verify(player, payment, transaction_id, receipt).status, 200);
    }
    std::uint64_t NowS() const { return clock.UtcNowMs() / 1000; }
    // The product id sent here is not the one Subscribe buys, and the server must not go by it:
    // what counts is the verified purchase. The zone is given in whole hours east of UTC and the
    // time in seconds. A player id of 0 names nobody, which leaves the player to the headers.
    HttpResponse Read(const Headers& headers, std::int64_t timezone = 0,
                      std::optional<std::uint64_t> at_s = {}, std::uint64_t player_id = 0) {
        ReqQuerySubstitution request;
        request.set_player_id(player_id);
        request.set_app_id(std::string(build_settings::AppID));
        request.set_product_id("com.quorvix.pantrova.fake_membership_product_id");
        request.set_timestamp(at_s.value_or(NowS()));
        request.set_timezone(timezone);
        return Post("/api/game/subscription/read", request, headers);
    }
    // The claims the server counts for the day; -1 (with the code) when it refused.
    int ClaimCount(const Headers& headers, std::int64_t timezone = 0,
                   std::optional<std::uint64_t> at_s = {}) {
        const HttpResponse response = Read(headers, timezone, at_s);
        RespQuerySubstitution reply;
        // A refusal gives -1, so it cannot be mistaken for a member who has claimed nothing today,
        // which is 0.
        if (response.status != 200 || !reply.ParseFromString(response.body)) return -1;
        return static_cast<int>(reply.claimcount());
    }
    // Mirrors Read, with the details that are stored with a claim. The local day is worked out
    // from the time and the zone in the request, so tests pass an explicit time to repeat an older
    // claim.
    HttpResponse Claim(const Headers& headers, std::int64_t timezone = 0,
                       std::optional<std::uint64_t> at_s = {}, std::uint64_t player_id = 0) {
        ReqClaimSubstitution request;
        request.set_player_id(player_id);
        request.set_app_id(std::string(build_settings::AppID));
        request.set_platform(PLATFORM_GOOGLE);
        request.set_country("US");
        request.set_client_version("1.0.0");
        request.set_product_id("com.quorvix.pantrova.fake_membership_product_id");
        request.set_timestamp(at_s.value_or(NowS()));
        request.set_timezone(timezone);
        return Post("/api/game/subscription/claim", request, headers);
    }
};

// Entitlement is the server's: only a verified purchase of a membership product that has not run out
// makes the signed-in player a member, whatever the body says.
TEST_F(MembershipRoutes, OnlyAVerifiedSubscriptionInForceIsAMember) {
    const SLogin login = Login("device-a");
    const auto player = SignIn(login);
    EXPECT_EQ(ErrorCodeOf(Read(player)), PAYMENT_NOT_EXISTS_ERROR) << "never subscribed";
    EXPECT_EQ(ErrorCodeOf(Claim(player)), PAYMENT_NOT_EXISTS_ERROR);
    Prepared(player, kWeekly);
    EXPECT_EQ(ErrorCodeOf(Read(player)), PAYMENT_NOT_EXISTS_ERROR) << "a prepared payment is no purchase";

    ASSERT_NO_FATAL_FAILURE(Subscribe(player, "t-week", 7));
    EXPECT_EQ(ClaimCount(player), 0);
    const auto other = SignIn(Login("device-b"));
    EXPECT_EQ(ErrorCodeOf(Read(other)), PAYMENT_NOT_EXISTS_ERROR) << "another player's subscription";
    // Player device-b signs in correctly but names the member in the body. That is PARAMETER_ERROR
    // and not the answer for a player without a membership, because the body contradicts the
    // headers.
    EXPECT_EQ(ErrorCodeOf(Read(other, 0, {}, login.player_id())), PARAMETER_ERROR)
        << "a body naming the member is not believed";
    EXPECT_EQ(ErrorCodeOf(Claim(other, 0, {}, login.player_id())), PARAMETER_ERROR);

    // Lands exactly on the end written into the receipt, and the membership no longer counts. The
    // new login is needed because a week is far beyond the token's minute; with the old headers
    // the test would fail at the sign-in.
    clock.Advance(7 * kDayMs);
    EXPECT_EQ(ErrorCodeOf(Read(SignIn(Login("device-a")))), PAYMENT_NOT_EXISTS_ERROR) << "run out";
}

// One claim per player and local day: asked again (a lost answer), the day's claim is answered as it
// was and still counted once; the next day, or a zone whose day has turned, starts a new one.
TEST_F(MembershipRoutes, ClaimsAreKeptPerPlayerAndLocalDayAndAnsweredAgainAsTheyWere) {
    // Eight in the evening UTC is chosen so that one zone used below has already turned to the
    // 11th while another is still on the 10th.
    clock.Set(static_cast<std::uint64_t>(platform::UnixMsFromCivil({2026, 3, 10, 20, 0, 0, 0})));
    const SLogin login = Login("device-a");
    auto player = SignIn(login);
    ASSERT_NO_FATAL_FAILURE(Subscribe(player, "t-week", 7));
    ASSERT_EQ(ClaimCount(player), 0);
    ASSERT_EQ(Claim(player).status, 200);
    EXPECT_EQ(ClaimCount(player), 1);
    EXPECT_EQ(Claim(player).status, 200) << "the same claim, answered again";
    EXPECT_EQ(ClaimCount(player), 1);
    // Claims are stored under the number of the local day, seconds divided by 86'400. With zone 0
    // that is the UTC day. The claimed time has to be that of the clock, which has not moved
    // between the two requests.
    const auto claim = server->Store().FindMembershipClaim(login.player_id(), NowS() / 86'400);
    ASSERT_TRUE(claim);
    EXPECT_EQ(claim->claimed_at, clock.UtcNowMs());
    EXPECT_EQ(claim->country, "US");

    // 20:00 UTC is already the next day five hours east.
    EXPECT_EQ(ClaimCount(player, 5), 0);
    EXPECT_EQ(ClaimCount(player, -5), 1) << "15:00 of the same day five hours west";
    // This is a claim for the 11th, made while UTC is still on the 10th. It does not clash with
    // the one already stored, because player and local day together identify a claim.
    ASSERT_EQ(Claim(player, 5).status, 200);
    EXPECT_EQ(ClaimCount(player, 5), 1);

    ASSERT_NO_FATAL_FAILURE(Restart());
    player = SignIn(Login("device-a"));
    EXPECT_EQ(ClaimCount(player), 1) << "kept over a restart";
    // The claim made five hours east is the one of the 11th, wherever it is asked from.
    clock.Advance(2 * 86'400'000);
    player = SignIn(Login("device-a"));
    EXPECT_EQ(ClaimCount(player), 0) << "the 12th";
    // Two days on it is the evening of the 12th, with the membership still running. Going back
    // 86'400 seconds asks for the 11th, which was claimed from the eastern zone and now shows up
    // when asked with zone 0.
    EXPECT_EQ(ClaimCount(player, 0, NowS() - 86'400), 1) << "the 11th, asked by its time";
}

// A claim names the moment it was first sent: asked again after midnight it is still answered when the
// server holds it, but no day other than the server's today is claimed anew, and a request's time or
// zone outside what a clock can be is refused.
TEST_F(MembershipRoutes, OnlyTodayIsClaimedAnewAndOnlyWithATimeAndZoneAClockCanHave) {
    // Two minutes before midnight UTC, so that the three hours added below lead into the next day,
    // to 02:58 on the 11th.
    clock.Set(static_cast<std::uint64_t>(platform::UnixMsFromCivil({2026, 3, 10, 23, 58, 0, 0})));
    auto player = SignIn(Login("device-a"));
    ASSERT_NO_FATAL_FAILURE(Subscribe(player, "t-week", 7));
    const std::uint64_t sent = NowS();
    ASSERT_EQ(Claim(player, 0, sent).status, 200);
    clock.Advance(3 * 3'600'000);
    player = SignIn(Login("device-a"));
    // The request still carries the old moment and so names the 10th. It is answered because that
    // claim is stored. One day earlier, on the 9th, nothing is stored, and a past day may not be
    // claimed anew.
    EXPECT_EQ(Claim(player, 0, sent).status, 200) << "yesterday's claim asked again";
    EXPECT_EQ(ErrorCodeOf(Claim(player, 0, sent - 86'400)), PARAMETER_ERROR) << "a day never claimed";
    // Five minutes back is 02:53, still the same day, so this is a new claim for today. The count
    // of one afterwards belongs to the 11th and does not include the claim of the 10th.
    EXPECT_EQ(Claim(player, 0, NowS() - 300).status, 200) << "a clock a few minutes behind claims today";
    EXPECT_EQ(ClaimCount(player), 1);
    struct Case {
        const char* name;
        std::int64_t timezone;
        std::uint64_t at_s;
    };
    // Zones of -13 and 15 hours are refused, as are times three days off in either direction. The
    // last case would give a local time below zero: 0 seconds less twelve hours. Both routes must
    // refuse alike, so that reading cannot be used with values claiming does not accept.
    for (const Case& c : {Case{"west of every zone", -13, NowS()}, Case{"east of every zone", 15, NowS()},
                          Case{"three days ago", 0, NowS() - 3 * 86'400},
                          Case{"tomorrow and more", 0, NowS() + 3 * 86'400}, Case{"before 1970", -12, 0}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ErrorCodeOf(Read(player, c.timezone, c.at_s)), PARAMETER_ERROR);
        EXPECT_EQ(ErrorCodeOf(Claim(player, c.timezone, c.at_s)), PARAMETER_ERROR);
    }
}

TEST_F(MembershipRoutes, TheDebugDeletionIsServedOnlyWithTheDevelopersRoutesOn) {
    auto player = SignIn(Login("device-a"));
    ASSERT_NO_FATAL_FAILURE(Subscribe(player, "t-week", 7));
    ASSERT_EQ(Claim(player).status, 200);
    ReqDeleteSubstitution remove;
    // With the flag off the route does not exist at all: the answer is 404 even for a signed-in
    // player, and the claim stays where it was.
    EXPECT_EQ(Post("/api/debug/subscription/delete", remove, player).status, 404);
    EXPECT_EQ(ClaimCount(player), 1);

    // Setting the flag does nothing to the running server; it is read when the restart builds the
    // next one. Memberships and claims survive that restart, so the deletion has something to
    // delete.
    debug_routes = true;
    ASSERT_NO_FATAL_FAILURE(Restart());
    player = SignIn(Login("device-a"));
    const auto other = SignIn(Login("device-b"));
    ASSERT_NO_FATAL_FAILURE(Subscribe(other, "t-other", 7));
    ASSERT_EQ(Claim(other).status, 200);
    EXPECT_EQ(Post("/api/debug/subscription/delete", remove, player).status, 200);
    EXPECT_EQ(ClaimCount(player), 0) << "today's claim forgotten";
    EXPECT_EQ(ClaimCount(other), 1) << "only the caller's";
    // The deletion removes the claim and leaves the membership alone, so the same player can claim
    // the same day again. Were the purchase deleted too, this would be refused with
    // PAYMENT_NOT_EXISTS_ERROR.
    EXPECT_EQ(Claim(player).status, 200);
    EXPECT_EQ(ClaimCount(player), 1);
}

}  // namespace
}  // namespace tools
