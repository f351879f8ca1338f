/*
 * Exercises APIManager through real frames, mostly against a local game server over HTTPS, and
 * against an in-process scripted client where exact headers or transport results have to be
 * forced. The fixture brings up the server, the HTTP client and the framework, but a test calls
 * StartAPI itself before it sends anything, because the settings differ between tests. Requests
 * then go through Exchange, which runs frames until a callback fires, or SendCounting, which
 * returns at once so that a test can tell what happened inside Send. Both fill a Counts, and
 * during an Exchange the account hooks write into the same sequence as the callbacks, so their
 * order can be checked. SignIn puts a token into the save for the routes that need one and empties
 * the server's journal, so later journal checks start from the test's own requests.
 */
#include "game/account/api_manager.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <set>
#include <stdexcept>

#include "build_settings/game_server.h"
#include "engine/engine.h"
#include "framework/api/message_text.h"
#include "framework/api/proto/api/account.pb.h"
#include "framework/api/proto/api/client_config.pb.h"
#include "framework/api/proto/api/profile.pb.h"
#include "framework/api/proto/api/subscription.pb.h"
#include "framework/api/proto/common.pb.h"
#include "framework/api/proto/error_code.pb.h"
#include "framework/gamedata/api_auth_data_storage.h"
#include "framework/gamedata/common_storage.h"
#include "framework/testing/game_storage_test.h"
#include "game/testing/local_game_server.h"
#include "platform/crypto.h"
#include "platform/http_client.h"
#include "platform/testing/http_test_server.h"
#include "platform/testing/poll_until.h"
#include "tools/gameserver/game_server.h"

namespace game {
namespace {

namespace fs = std::filesystem;
using tools::GameServer;
using Fault = tools::GameServer::Fault;

// What one Send delivered.
struct Counts {
    int replies = 0;
    int errors = 0;
    // Stays -1 until an error callback runs. SUCCESS cannot serve as that mark, because an error
    // can carry it: a 400 without a body does so below.
    int code = -1;
    std::string text;
    std::vector<std::string> order;  // "reply", "error" and the hooks, as they happened
};
// Derives from Counts so that a table test can assign outcomes of different reply types to one
// Counts variable; the assignment drops the reply and keeps the counts, text and order.
template <class Reply>
struct Outcome : Counts {
    Reply reply;
};

// An HTTP client that records what it was asked and answers from a script in its next poll.
class ScriptedHttpClient final : public platform::HttpClient {
public:
    // Copies in the order of sending, kept for unscripted requests as well.
    std::vector<platform::HttpRequestOptions> sent;
    // Used up from the front, one response for each Send. With the script empty, a request is
    // answered with a default-constructed response.
    std::deque<platform::HttpResponse> script;

    // Only queues: the handlers run in a later Poll and never inside Send, which lets a test
    // separate failures found before sending from those of the transport. The response is bound
    // here and not in Poll, so script entries match requests in send order even if an earlier
    // request is dropped.
    std::unique_ptr<platform::HttpRequest> Send(platform::HttpRequestOptions options,
                                                platform::HttpHandlers handlers) override {
        sent.push_back(options);
        auto pending = std::make_shared<Pending>();
        pending->handlers = std::move(handlers);
        if (!script.empty()) {
            pending->response = script.front();
            script.pop_front();
        }
        _pending.push_back(pending);
        // The handle and the queue share the Pending, so either may go first. A request destroyed
        // by its owner leaves an entry marked as dropped, not a dangling pointer.
        return std::make_unique<Handle>(pending);
    }
    void Poll() override {
        // The list is taken out before any handler runs, because a handler may call Send, which
        // appends to _pending and could invalidate the iteration. A request sent that way waits
        // for the next Poll.
        auto due = std::exchange(_pending, {});
        // Whether a request was dropped is read when its turn comes, so one destroyed by an
        // earlier handler of the same Poll is skipped too.
        for (auto& p : due)
            if (!p->dropped && p->handlers.on_complete) {
                // Set first, so that IsDone already answers true inside the handler.
                p->done = true;
                p->handlers.on_complete(p->response);
            }
    }
    // Dropped requests still count until the next Poll takes the list.
    int ActiveCount() const override { return static_cast<int>(_pending.size()); }

private:
    struct Pending {
        platform::HttpHandlers handlers;
        platform::HttpResponse response;
        bool dropped = false;
        bool done = false;
    };
    struct Handle final : platform::HttpRequest {
        explicit Handle(std::shared_ptr<Pending> p) : pending(std::move(p)) {}
        // Destroying the handle is what silences a request; Cancel has no effect here, so a
        // cancelled request whose handle lives on still completes.
        ~Handle() override { pending->dropped = true; }
        void Cancel() override {}
        bool IsDone() const override { return pending->done; }
        std::shared_ptr<Pending> pending;
    };
    std::vector<std::shared_ptr<Pending>> _pending;
};

// A started framework with its save, the local game server on an ephemeral port, and the API client
// started as a subsystem, sending through a client that trusts the server's authority.
class APIManagerTest : public vexa::testing::GameStorageTest {
protected:
    void SetUp() override {
        folder = testing::FreshTestFolder("api-manager-test");
        GameServer::Settings settings;
        settings.clock = &server_clock;
        // A fatal failure in a helper returns only from that helper. The macro makes SetUp return
        // as well, so the framework is not started without its server.
        ASSERT_NO_FATAL_FAILURE(testing::StartLocalGameServer(folder, settings, server, http));
        StartFramework();
    }
    void TearDown() override { testing::StopLocalGameServer(folder, server, http); }

    // Fills in only the client and the host, and only where the caller left them empty, so a test
    // can change one setting and keep the rest. The hooks are connected last because they need the
    // enabled instance.
    APIManager& StartAPI(APISettings settings = {}) {
        if (!settings.Client) settings.Client = http.get();
        if (settings.Host.empty()) settings.Host = server->BaseUrl();
        vexa::SubsystemContainer* container = framework->SubsystemContainer();
        engine.StartTask(*container, container->RegisterSubsystem<APIManager>({settings}));
        // The lambda stores the pointer on each pass, so api is set by the time the condition
        // holds. This is an EXPECT because gtest's ASSERT macros work only in functions that
        // return void.
        EXPECT_TRUE(RunUntil([&] {
            api = container->Subsystem<APIManager>();
            return api && api->IsEnabled();
        }));
        api->OnRequireLoginCallback.Connect([this] {
            ++require_login;
            // Null outside Exchange, so hooks fired by SendCounting or a bare Send are counted but
            // leave no place in a sequence.
            if (order) order->push_back("require login");
        });
        api->OnTokenExpireCallback.Connect([this] {
            ++token_expire;
            if (order) order->push_back("token expire");
        });
        return *api;
    }

    // Frames until `done`, letting the network move between them, within the shared deadline of real
    // waits; frames take no game time while an exchange is under way, so how long the server takes
    // never moves the game's clock.
    bool RunUntilSettled(const std::function<bool()>& done) {
        // The wait is on the curl client in http, even if StartAPI was given another one. Tests
        // with the scripted client step with RunFrames instead.
        return platform::testing::FramesUntil(
            done, [&] { return api && api->ExchangesInFlight() > 0; }, [&](float dt) { RunFrames(1, dt); },
            [&] { http->Wait(2); });
    }

    // Sends one request and waits for its outcome; a few frames more show that nothing follows it.
    template <class Request, class Reply>
    Outcome<Reply> Exchange(const Request& request, const vexa::APIAuthDataStorage* auth = nullptr) {
        // Both callbacks share ownership, so an answer that comes after the wait has given up
        // still writes to live memory.
        auto outcome = std::make_shared<Outcome<Reply>>();
        // Set before Send, because a failure found inside Send can fire a hook at once.
        order = &outcome->order;
        api->Send<Request, Reply>(
            request,
            [outcome](const Reply& reply) {
                ++outcome->replies;
                outcome->reply = reply;
                outcome->order.push_back("reply");
            },
            [outcome](ErrorCode code, const std::string& text) {
                ++outcome->errors;
                outcome->code = code;
                outcome->text = text;
                outcome->order.push_back("error");
            },
            auth);
        // The sum ends the wait on an error as well as on a reply.
        EXPECT_TRUE(RunUntilSettled([&] { return outcome->replies + outcome->errors > 0; })) << "no outcome";
        // A second callback in these frames would raise a count to 2, which the callers' checks
        // for exactly 1 then catch.
        RunFrames(3);
        // The pointer leads into this outcome, which may be gone once the callbacks are released,
        // so later hooks must not find it.
        order = nullptr;
        return *outcome;
    }

    // Sends and counts what arrives, without waiting.
    template <class Request, class Reply>
    void SendCounting(const Request& request, Counts& counts) {
        // The callbacks hold a reference to counts, so the caller has to keep it alive until the
        // answer has come.
        api->Send<Request, Reply>(
            request, [&counts](const Reply&) { ++counts.replies; },
            [&counts](ErrorCode code, const std::string& text) {
                ++counts.errors;
                counts.code = code;
                counts.text = text;
            });
    }

    // The checksum is the hex SHA-1 of the device id with the build's constant appended. Nothing
    // here varies between calls, so a test can rebuild the request for a device and compare it
    // with a journal body or look for its checksum in the log.
    static CLogin LoginRequest(const std::string& device_id) {
        CLogin login;
        login.set_device_id(device_id);
        login.set_checksum(platform::Sha1Hex(device_id + std::string(build_settings::LoginChecksumConstant)));
        login.set_app_id(APIManager::AppID);
        login.set_platform(APIManager::GetPlatform());
        return login;
    }
    // Looked up anew on each call, because ReplaceStorage makes a new record object and a
    // reference kept across it would belong to the old save.
    vexa::CommonStorage& Common() { return *storage->Storage<vexa::CommonStorage>(); }
    // Signs in through the client and stores the sign-in as the account would.
    SLogin SignIn(const std::string& device_id = "device-1") {
        const auto login = Exchange<CLogin, SLogin>(LoginRequest(device_id));
        EXPECT_EQ(login.replies, 1) << login.text;
        vexa::APIAuthDataStorage& auth = Common().APIAuthData();
        auth.SetToken(login.reply.token());
        auth.SetRefreshToken(login.reply.refresh_token());
        auth.SetPlayerID(std::to_string(login.reply.player_id()));
        auth.SetPlayerSecret(login.reply.secret());
        // Removes the login itself, so that entry 0 of the journal is the first request after the
        // sign-in.
        server->ClearJournal();
        return login.reply;
    }
    // The severity must match exactly: a line logged as Info is not found when Warning is asked
    // for, which the time-out test relies on.
    std::vector<std::string> LinesWith(std::string_view fragment, engine::LogSeverity severity) const {
        std::vector<std::string> out;
        for (const auto& line : log.Lines())
            if (line.severity == severity && line.text.find(fragment) != std::string::npos)
                out.push_back(line.text);
        return out;
    }

    fs::path folder;
    // The server gets a pointer to this clock, so it is declared before the server: members are
    // destroyed in reverse order, and the clock goes last.
    platform::ManualClock server_clock{1'700'000'000'000ull};
    std::unique_ptr<GameServer> server;
    std::unique_ptr<platform::CurlHttpClient> http;
    // Null until StartAPI has run; the subsystem container owns the object.
    APIManager* api = nullptr;
    // This counter and the next add up over the whole test, so loops over cases set them back to 0
    // themselves.
    int require_login = 0;
    int token_expire = 0;
    std::vector<std::string>* order = nullptr;
};

TEST_F(APIManagerTest, StartsWithItsSettingsAndTheSaveRecord) {
    StartAPI();
    EXPECT_TRUE(log.Contains("abtest: init APIManager"));
    EXPECT_EQ(api->Host(), server->BaseUrl());
    EXPECT_EQ(api->Storage(), &Common());
    EXPECT_EQ(APIManager::GetPlatform(), PLATFORM_GOOGLE);
    EXPECT_EQ(APIManager::AppID, build_settings::AppID);
    EXPECT_EQ(APIManager::AppID.size(), 16u);
    // A replaced save is a new record object, which the client reads again.
    ASSERT_TRUE(storage->ReplaceStorage("{}"));
    // Common() finds the new record, so equality means that the client did not hold on to the
    // pointer from its start.
    EXPECT_EQ(api->Storage(), &Common());
}

// Route paths begin with a slash and are appended to the host, so an address may carry neither a
// trailing slash nor a path. A refused address does not stop the manager from starting: it is
// named in the log and the default host is used.
TEST_F(APIManagerTest, AnAddressThatIsNotPlainHttpsIsRefused) {
    for (const char* host :
         {"http://127.0.0.1:1", "https://127.0.0.1:1/", "https://127.0.0.1:1/api", "https://"}) {
        SCOPED_TRACE(host);
        APISettings settings;
        settings.Host = host;
        settings.Client = http.get();
        // Added as a plain component and not through StartAPI, so that one test can start a
        // separate manager for each address.
        auto& manager = root.AddComponent<APIManager>();
        engine.StartTask(manager, manager.Init(nullptr, {settings}));
        ASSERT_TRUE(RunUntil([&] { return manager.IsEnabled(); }));
        EXPECT_EQ(manager.Host(), APIManager::DefaultHost);
        EXPECT_TRUE(log.Contains(std::string("the server address ") + host));
    }
}

TEST_F(APIManagerTest, FailuresFoundBeforeSendingArriveBeforeSendReturns) {
    StartAPI();
    struct Case {
        const char* name;
        // The effects carry over from case to case: the second restores the network that the first
        // took away, and the third depends on that.
        std::function<void()> prepare;
        std::function<void(Counts&)> send;
        int code;
        std::string text;
        int require_login;
    };
    CBindFacebook bind;
    // A recognisable value, to be looked for in the printed message at the end.
    bind.set_facebook_token("fb-token-value");
    // No sign-in comes before these cases. The login needs none, and the last case depends on
    // there being no token: Send refuses the profile read and asks for a login through the hook.
    const Case cases[] = {
        {"no network",
         [this] { engine.GetDevice().reachability = engine::NetworkReachability::NotReachable; },
         [this](Counts& counts) { SendCounting<CLogin, SLogin>(LoginRequest("device-1"), counts); },
         NETWORK_ERROR, "Network Was NotReachable", 0},
        {"no route",
         [this] { engine.GetDevice().reachability = engine::NetworkReachability::ViaLocalAreaNetwork; },
         [this, &bind](Counts& counts) { SendCounting<CBindFacebook, SBindFacebook>(bind, counts); },
         API_NOT_EXISTS_ERROR, "api mapping not found: " + vexa::MessageText::ToString(bind), 0},
        {"no token", [] {},
         [this](Counts& counts) { SendCounting<CGetProfile, SGetProfile>(CGetProfile(), counts); },
         REFRESH_TOKEN_EXPIRE_ERROR, "APIAuthData Token Was Null", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        require_login = 0;
        c.prepare();
        Counts outcome;
        c.send(outcome);
        EXPECT_EQ(outcome.errors, 1);  // inside Send
        EXPECT_EQ(outcome.code, c.code);
        EXPECT_EQ(outcome.text, c.text);
        EXPECT_EQ(require_login, c.require_login);
        // Frames in which a late second outcome would show; the total must stay at the one that
        // came inside Send.
        RunFrames(5);
        EXPECT_EQ(outcome.errors + outcome.replies, 1);
    }
    // The text of the "no route" error is built from this same string, so the check covers that
    // error too.
    EXPECT_EQ(std::string(vexa::MessageText::ToString(bind)).find("fb-token-value"), std::string::npos);
    EXPECT_TRUE(server->Journal().empty());
}

TEST_F(APIManagerTest, SignInHeadersGoOnEveryRouteButLoginAndRefresh) {
    StartAPI();
    const SLogin login = SignIn();
    const std::string player = std::to_string(login.player_id());

    // The outer parentheses keep the comma between the template arguments from splitting the
    // macro's arguments.
    EXPECT_EQ((Exchange<CGetProfile, SGetProfile>(CGetProfile()).replies), 1);
    // Another device's session, refreshed: the stored sign-in stays for the deletion, which comes last
    // because it ends the player's sessions.
    const auto other = Exchange<CLogin, SLogin>(LoginRequest("device-2"));  // a token is stored meanwhile
    EXPECT_EQ(other.replies, 1);
    CRefreshToken refresh;
    refresh.set_player_id(other.reply.player_id());
    refresh.set_secret(other.reply.secret());
    refresh.set_app_id(APIManager::AppID);
    refresh.set_refresh_token(other.reply.refresh_token());
    EXPECT_EQ((Exchange<CRefreshToken, SRefreshToken>(refresh).replies), 1);
    EXPECT_EQ((Exchange<CDeleteAccount, SDeleteAccount>(CDeleteAccount()).replies), 1);

    const auto journal = server->Journal();
    // Each Exchange ends before the next begins, so the journal order is the send order: profile
    // read, login, refresh, deletion. The table below depends on it, and the ASSERT guards its
    // indexing.
    ASSERT_EQ(journal.size(), 4u);
    struct Seen {
        const char* method;
        const char* path;
        bool signed_in;
    };
    const Seen expected[] = {{"POST", "/api/game/profile/read", true},
                             {"POST", "/login", false},
                             {"POST", "/refresh", false},
                             {"DELETE", "/api/debug/account", true}};
    for (size_t i = 0; i < journal.size(); ++i) {
        const auto& entry = journal[i];
        SCOPED_TRACE(entry.path);
        EXPECT_EQ(entry.method, expected[i].method);
        EXPECT_EQ(entry.path, expected[i].path);
        EXPECT_EQ(entry.status, 200);
        if (expected[i].signed_in) {
            // These are the values of device-1 even after device-2 has logged in, because a login
            // reply stores nothing by itself; only SignIn wrote to the save.
            EXPECT_EQ(entry.Header("token"), login.token());
            EXPECT_EQ(entry.Header("appId"), APIManager::AppID);
            EXPECT_EQ(entry.Header("playerId"), player);
            EXPECT_EQ(entry.Header("playerSecret"), login.secret());
        } else {
            for (const char* name : {"token", "appId", "playerId", "playerSecret"})
                EXPECT_FALSE(entry.Header(name).has_value()) << name;
        }
        // Left to itself, libcurl gives a POST a form Content-Type and can add Expect to larger
        // bodies; neither may reach the server.
        EXPECT_FALSE(entry.Header("Content-Type").has_value());
        EXPECT_FALSE(entry.Header("Expect").has_value());
        // Nothing of the client's own beyond the sign-in headers: only the transport's standard ones.
        for (const auto& [name, value] : entry.headers) {
            // One set serves all four entries, so it admits the sign-in names on login and refresh
            // as well; the branch above rules them out there.
            static const std::set<std::string> known = {
                "token",          "appId",       "playerId",    "playerSecret", "Host",      "Accept",
                "Content-Length", "REMOTE_ADDR", "REMOTE_PORT", "LOCAL_ADDR",   "LOCAL_PORT"};
            EXPECT_TRUE(known.count(name)) << "unexpected header " << name;
        }
    }
    // The empty requests go without a body; the DELETE has none at all.
    EXPECT_TRUE(journal[0].body.empty());
    EXPECT_TRUE(journal[3].body.empty());
    // A missing length and a length of 0 are equally good for a request without a body.
    EXPECT_EQ(journal[3].Header("Content-Length").value_or("0"), "0");
    EXPECT_EQ(journal[1].body, LoginRequest("device-2").SerializeAsString());
    EXPECT_EQ(journal[2].body, refresh.SerializeAsString());
}

TEST_F(APIManagerTest, TheHeadersGoInOrderWithTheRoutesMethodAndTimeOut) {
    ScriptedHttpClient scripted;
    APISettings settings;
    settings.Client = &scripted;
    // The scripted client opens no connection, so the host need not exist; it only has to pass the
    // address check, or the default host would appear in the URLs.
    settings.Host = "https://game.example.test";
    StartAPI(settings);
    vexa::APIAuthDataStorage& auth = Common().APIAuthData();
    auth.SetToken("stored-token");
    auth.SetPlayerID("77");
    auth.SetPlayerSecret("stored-secret");
    vexa::APIAuthDataStorage other;
    other.SetToken("switch-token");
    other.SetPlayerID("88");
    other.SetPlayerSecret("switch-secret");

    CClientConfig no_version;
    api->Send<CClientConfig, SClientConfig>(no_version, nullptr, nullptr);
    api->Send<CGetProfile, SGetProfile>(CGetProfile(), nullptr, nullptr, &other);
    ReqQuerySubstitution query;
    query.set_player_id(77);
    api->Send<ReqQuerySubstitution, RespQuerySubstitution>(query, nullptr, nullptr);
    // No frame has run since the sends, so this also shows that Send hands a request to the client
    // before it returns.
    ASSERT_EQ(scripted.sent.size(), 3u);

    using H = std::vector<platform::HttpHeader>;
    EXPECT_EQ(scripted.sent[0].url, "https://game.example.test/api/game/config/read");
    EXPECT_EQ(scripted.sent[0].method, platform::HttpMethod::Post);
    // Comparing whole vectors fixes the order of the headers and leaves no room for an extra one,
    // which lookups by name in the journal cannot show.
    EXPECT_EQ(scripted.sent[0].headers, (H{{"token", "stored-token"},
                                           {"appId", APIManager::AppID},
                                           {"playerId", "77"},
                                           {"playerSecret", "stored-secret"}}));
    EXPECT_TRUE(scripted.sent[0].body.empty());
    // The limit in milliseconds when the settings leave TimeoutMs alone.
    EXPECT_EQ(scripted.sent[0].timeout_ms, 10000);
    EXPECT_EQ(scripted.sent[0].connect_timeout_ms, 0);  // the transport's own
    // A record of its own replaces the stored one for that request only.
    EXPECT_EQ(scripted.sent[1].headers, (H{{"token", "switch-token"},
                                           {"appId", APIManager::AppID},
                                           {"playerId", "88"},
                                           {"playerSecret", "switch-secret"}}));
    EXPECT_EQ(scripted.sent[2].headers[0].second, "stored-token");
    EXPECT_EQ(scripted.sent[2].body, query.SerializeAsString());
    RunFrames(3);  // unscripted answers are transport errors: nothing is left waiting
}

TEST_F(APIManagerTest, TransportOutcomesMapToCodes) {
    ScriptedHttpClient scripted;
    APISettings settings;
    settings.Client = &scripted;
    // StartAPI fills in the real server's address here, but nothing arrives there because the
    // scripted client takes the requests.
    StartAPI(settings);
    // Any token will do, as the scripted client checks nothing. A request refused inside Send for
    // want of one would leave its scripted answer in the queue for the next case.
    Common().APIAuthData().SetToken("t");
    using platform::HttpResult;
    struct Case {
        const char* name;
        platform::HttpResponse response;
        int code;
        const char* text;
    };
    // The last field of a response is the transport's message. An Error passes it on, or a fixed
    // text if it is empty, while both kinds of time-out ignore it: the "t" given there appears in
    // no expected text.
    const Case cases[] = {
        {"finished without a reply", {HttpResult::Finished, 0, {}, {}, {}}, HTTP_ERROR, "Empty Response"},
        {"error with a message",
         {HttpResult::Error, 0, {}, {}, "Connection refused"},
         UNKNOWN_ERROR,
         "Connection refused"},
        {"error without one",
         {HttpResult::Error, 0, {}, {}, {}},
         UNKNOWN_ERROR,
         "HttpRequest Error With No Exception"},
        {"aborted", {HttpResult::Aborted, 0, {}, {}, {}}, HTTP_ERROR, "HttpRequest Aborted"},
        {"no connection in time",
         {HttpResult::ConnectTimedOut, 0, {}, {}, "t"},
         HTTP_TIMEOUT_ERROR,
         "HttpRequest Timeout"},
        {"reply too slow", {HttpResult::TimedOut, 0, {}, {}, "t"}, HTTP_TIMEOUT_ERROR, "HttpRequest Timeout"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scripted.script.push_back(c.response);
        Counts outcome;
        SendCounting<CClientConfig, SClientConfig>(CClientConfig(), outcome);
        EXPECT_EQ(outcome.errors, 0);  // never inside Send once it went out
        RunFrames(3);
        EXPECT_EQ(outcome.replies, 0);
        EXPECT_EQ(outcome.errors, 1);
        EXPECT_EQ(outcome.code, c.code);
        EXPECT_EQ(outcome.text, c.text);
    }
}

TEST_F(APIManagerTest, StatusesAndFaultsOfTheServerMapToOutcomes) {
    StartAPI();
    SignIn();
    const std::string profile_read = "/api/game/profile/read";
    struct Case {
        const char* name;
        std::string path;
        Fault fault;
        int code;  // -1: the success callback
        // Only a prefix is compared, and an empty one accepts any text, as for the closed
        // connection, whose wording is left open.
        std::string text_starts;
        int require_login = 0;
        int token_expire = 0;
    };
    // A 400 or 500 delivers the code and text from its APIError body, even a code unknown to this
    // build such as 999. An empty body decodes as an APIError with default fields, so SUCCESS
    // arrives through the error callback. If the body cannot be decoded, or the status is another
    // such as 304 or 502, the code is HTTP_ERROR and the text starts with the status. The server's
    // codes 15 and 17 ask for a login, and 16 reports an expired token.
    const Case cases[] = {
        {"200 with a reply", profile_read, Fault::Delayed(0), -1, ""},
        {"unknown fields are kept, not refused", profile_read, Fault::Of(Fault::Kind::UnknownFields), -1, ""},
        {"an empty body where the reply must carry a profile", profile_read,
         Fault::Of(Fault::Kind::EmptyBody), UNKNOWN_ERROR, "SGetProfile came without its profile"},
        {"an empty configuration is a configuration", "/api/game/config/read",
         Fault::Of(Fault::Kind::EmptyBody), -1, ""},
        {"an undecodable reply", profile_read, Fault::Of(Fault::Kind::UndecodableBody), UNKNOWN_ERROR,
         "SGetProfile could not be decoded"},
        {"304 is no reply", "/api/game/subscription/read", Fault::WithStatus(304), HTTP_ERROR, "304"},
        {"304 deletes nothing", "/api/debug/account", Fault::WithStatus(304), HTTP_ERROR, "304"},
        {"400 with an error", profile_read, Fault::WithError(400, PARAMETER_ERROR, "bad field"),
         PARAMETER_ERROR, "bad field"},
        {"500 with an error", profile_read, Fault::WithError(500, SERVER_MAINTAINING_ERROR, "later"),
         SERVER_MAINTAINING_ERROR, "later"},
        {"an error of a code this build does not know", profile_read, Fault::WithError(400, 999, "new"), 999,
         "new"},
        {"400 without a body", profile_read, Fault::WithStatus(400), SUCCESS, ""},
        {"500 with an undecodable body", profile_read, Fault::WithStatus(500, "\xff\xff"), HTTP_ERROR,
         "500 With Exception: APIError could not be decoded"},
        {"401", profile_read, Fault::WithStatus(401), HTTP_ERROR, "401"},
        {"404", profile_read, Fault::WithStatus(404), HTTP_ERROR, "404"},
        {"502", profile_read, Fault::WithStatus(502), HTTP_ERROR, "502"},
        {"the server's 15", profile_read, Fault::WithError(400, AUTH_FAIL_ERROR), AUTH_FAIL_ERROR, "", 1, 0},
        {"the server's 16", profile_read, Fault::WithError(400, TOKEN_EXPIRE_ERROR), TOKEN_EXPIRE_ERROR, "",
         0, 1},
        {"the server's 17", profile_read, Fault::WithError(400, REFRESH_TOKEN_EXPIRE_ERROR),
         REFRESH_TOKEN_EXPIRE_ERROR, "", 1, 0},
        {"a connection closed mid-reply", profile_read, Fault::Of(Fault::Kind::CloseMidReply), UNKNOWN_ERROR,
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        require_login = token_expire = 0;
        // One injection answers one request, so each case brings its own. For the 304 on the
        // account route it stands in for the real deletion, which would end the session that later
        // cases use.
        server->InjectFault(c.path, c.fault);
        Counts outcome;
        // Send takes its message types at compile time, so the path selects the call here. A new
        // path in the table needs its own branch, or it falls through to the subscription request.
        if (c.path == profile_read)
            outcome = Exchange<CGetProfile, SGetProfile>(CGetProfile());
        else if (c.path == "/api/game/config/read")
            outcome = Exchange<CClientConfig, SClientConfig>(CClientConfig());
        else if (c.path == "/api/debug/account")
            outcome = Exchange<CDeleteAccount, SDeleteAccount>(CDeleteAccount());
        else
            outcome = Exchange<ReqQuerySubstitution, RespQuerySubstitution>(ReqQuerySubstitution());
        if (c.code < 0) {
            EXPECT_EQ(outcome.replies, 1) << outcome.text;
            EXPECT_EQ(outcome.errors, 0);
        } else {
            EXPECT_EQ(outcome.replies, 0);
            EXPECT_EQ(outcome.errors, 1);
            EXPECT_EQ(outcome.code, c.code);
            EXPECT_TRUE(outcome.text.starts_with(c.text_starts)) << outcome.text;
        }
        EXPECT_EQ(require_login, c.require_login);
        EXPECT_EQ(token_expire, c.token_expire);
        if (c.require_login + c.token_expire > 0) {
            // With a hook expected, the sequence is the hook followed by "error"; an empty one
            // would make front() undefined.
            ASSERT_FALSE(outcome.order.empty());
            EXPECT_EQ(outcome.order.front(),
                      c.require_login ? "require login" : "token expire");  // before the caller
        }
    }
    // An undecodable reply is logged as Error, whereas the tests below find a time-out at Info and
    // a failed connection at Warning.
    EXPECT_GT(
        LinesWith("Send[CGetProfile] exception: SGetProfile could not be decoded", engine::LogSeverity::Error)
            .size(),
        0u);
}

TEST_F(APIManagerTest, AnEmptyReplyWithNothingRequiredHasEveryFieldAtItsDefault) {
    StartAPI();
    SignIn();
    // Protobuf leaves default values off the wire, so zero bytes are a valid message. The
    // subscription reply accepts that, unlike SGetProfile, which is refused without its profile.
    server->InjectFault("/api/game/subscription/read", Fault::Of(Fault::Kind::EmptyBody));
    const auto outcome = Exchange<ReqQuerySubstitution, RespQuerySubstitution>(ReqQuerySubstitution());
    EXPECT_EQ(outcome.replies, 1);
    EXPECT_EQ(outcome.reply.claimcount(), 0u);
    // The server's own answer to a fresh profile read carries a profile at version 0.
    const auto profile = Exchange<CGetProfile, SGetProfile>(CGetProfile());
    ASSERT_EQ(profile.replies, 1);
    EXPECT_TRUE(profile.reply.has_profile());
    EXPECT_EQ(profile.reply.profile().version(), 0u);
}

TEST_F(APIManagerTest, ATimeOutIsCodeSevenLoggedQuietlyWithoutHooks) {
    APISettings settings;
    // Far below the server's delay, and far above what a sign-in takes on a loaded machine.
    settings.TimeoutMs = 2000;
    StartAPI(settings);
    SignIn();
    server->InjectFault("/api/game/profile/read", Fault::Delayed(60'000));  // cut short when the server stops
    const auto outcome = Exchange<CGetProfile, SGetProfile>(CGetProfile());
    EXPECT_EQ(outcome.errors, 1);
    EXPECT_EQ(outcome.code, HTTP_TIMEOUT_ERROR);
    EXPECT_EQ(outcome.text, "HttpRequest Timeout");
    // Both counters only go up, so a sum of 0 means that neither hook fired.
    EXPECT_EQ(require_login + token_expire, 0);
    EXPECT_EQ(LinesWith("APIManager Send[CGetProfile] error: HttpTimeoutError, HttpRequest Timeout",
                        engine::LogSeverity::Info)
                  .size(),
              1u);
    // The fragment is shorter than the one above, so a warning with any other code or text would
    // be found too.
    EXPECT_TRUE(LinesWith("Send[CGetProfile] error", engine::LogSeverity::Warning).empty());
}

// The game's clock stands still while an answer is on its way: a sign-in the server answers late
// takes as much game time as a prompt one (the frames around it), however long the server takes.
TEST_F(APIManagerTest, ASlowAnswerTakesNoMoreGameTimeThanAPromptOne) {
    StartAPI();
    const double before_prompt = engine.Time().time;
    EXPECT_EQ((Exchange<CLogin, SLogin>(LoginRequest("device-1")).replies), 1);
    const double prompt = engine.Time().time - before_prompt;
    // The 400 ms pass in real time only. If waiting moved the game's clock, the second figure
    // would come out about 0.4 seconds larger than the first.
    server->InjectFault("/login", Fault::Delayed(400));
    const double before_slow = engine.Time().time;
    EXPECT_EQ((Exchange<CLogin, SLogin>(LoginRequest("device-2")).replies), 1);
    const double slow = engine.Time().time - before_slow;
    // Rules out a clock that never moves, for which the comparison below would hold without
    // showing anything.
    EXPECT_GT(prompt, 0.);
    // The same frames, summed from another start: equal up to the rounding of the sums.
    EXPECT_NEAR(slow, prompt, 1e-9);
}

TEST_F(APIManagerTest, NoServerIsATransportError) {
    APISettings settings;
    // The address has the form the client accepts, so the failure comes from the connection and
    // the default host is not used instead.
    settings.Host = "https://127.0.0.1:" + std::to_string(platform::testing::UnusedLoopbackPort());
    StartAPI(settings);
    // A login needs no stored token, so Send does not refuse it before it reaches the transport.
    const auto outcome = Exchange<CLogin, SLogin>(LoginRequest("device-1"));
    EXPECT_EQ(outcome.errors, 1);
    EXPECT_EQ(outcome.code, UNKNOWN_ERROR);
    EXPECT_FALSE(outcome.text.empty());
    // The fragment stops after the code because the rest is the transport's own wording.
    EXPECT_EQ(LinesWith("APIManager Send[CLogin] error: UnknownError, ", engine::LogSeverity::Warning).size(),
              1u);
}

TEST_F(APIManagerTest, LogLinesShowTheMessagesWithoutCredentials) {
    StartAPI();
    const SLogin login = SignIn();
    CRefreshToken refresh;
    refresh.set_player_id(login.player_id());
    refresh.set_secret(login.secret());
    refresh.set_app_id(APIManager::AppID);
    refresh.set_refresh_token(login.refresh_token());
    const auto renewed = Exchange<CRefreshToken, SRefreshToken>(refresh);
    ASSERT_EQ(renewed.replies, 1);
    // The update then goes out under the renewed token, which must stay out of the log just like
    // the first.
    Common().APIAuthData().SetToken(renewed.reply.token());
    CUpdateProfile update;
    update.mutable_profile()->set_json(R"({"CommonStorage":{}})");
    update.mutable_profile()->set_version(3);
    ASSERT_EQ((Exchange<CUpdateProfile, SUpdateProfile>(update).replies), 1);

    const std::string url = server->BaseUrl();
    // SignIn empties the server's journal but not the log, so the lines of its login are still
    // here. The fragment ends at the brace because the content holds credentials, whereas the
    // update below has none and is compared in full.
    EXPECT_EQ(LinesWith("APIManager SendRequest[CLogin]: url=" + url + "/login, content={",
                        engine::LogSeverity::Info)
                  .size(),
              1u);
    EXPECT_EQ(LinesWith("APIManager ReceivedResponse[SLogin]: {", engine::LogSeverity::Info).size(), 1u);
    EXPECT_EQ(LinesWith("APIManager SendRequest[CUpdateProfile]: url=" + url +
                            "/api/game/profile/update, content=" + vexa::MessageText::ToString(update),
                        engine::LogSeverity::Info)
                  .size(),
              1u);
    EXPECT_EQ(LinesWith("ReceivedResponse[SUpdateProfile]: ", engine::LogSeverity::Info).size(), 1u);
    const std::string checksum = LoginRequest("device-1").checksum();
    // Lines of every severity are searched. Finding an empty string succeeds at position 0, so a
    // secret that came back empty fails the check and does not slip through.
    for (const auto& line : log.Lines()) {
        for (const std::string& secret : {checksum, login.token(), login.refresh_token(), login.secret(),
                                          renewed.reply.token(), renewed.reply.refresh_token()})
            EXPECT_EQ(line.text.find(secret), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find(build_settings::LoginChecksumConstant), std::string::npos) << line.text;
    }
}

TEST_F(APIManagerTest, ASuccessCallbackThatThrowsIsLoggedAndEndsThere) {
    StartAPI();
    SignIn();
    int replies = 0;
    int errors = 0;
    // Sent directly because the callbacks of Exchange only record, and this one has to throw.
    api->Send<CGetProfile, SGetProfile>(
        CGetProfile(),
        [&](const SGetProfile&) {
            ++replies;
            throw std::runtime_error("listener fault");
        },
        [&](ErrorCode, const std::string&) { ++errors; });
    ASSERT_TRUE(RunUntilSettled([&] { return replies > 0; }));
    // Gives the client time to turn the exception into a call of the error callback, which must
    // not happen: the request already had its one outcome.
    RunFrames(5);
    EXPECT_EQ(replies, 1);
    EXPECT_EQ(errors, 0);
    EXPECT_EQ(LinesWith("APIManager Send[CGetProfile] exception: runtime_error: listener fault",
                        engine::LogSeverity::Error)
                  .size(),
              1u);

    // A failing error callback is logged too, and the client goes on serving.
    server->InjectFault("/api/game/profile/read", Fault::WithStatus(502));
    api->Send<CGetProfile, SGetProfile>(CGetProfile(), nullptr, [&](ErrorCode, const std::string&) {
        ++errors;
        throw std::logic_error("error listener fault");
    });
    ASSERT_TRUE(RunUntilSettled([&] { return errors > 0; }));
    EXPECT_TRUE(
        log.Contains("Send[CGetProfile] error callback exception: logic_error: error listener fault"));
    // The injected 502 was used up by the request before, so this one gets the server's own
    // answer.
    EXPECT_EQ((Exchange<CGetProfile, SGetProfile>(CGetProfile()).replies), 1);
}

TEST_F(APIManagerTest, AReplyReadAsAnotherTypeIsCodeOne) {
    StartAPI();
    SignIn();
    // The protobuf wire format does not name its message type, so the bytes of one reply may well
    // decode as another. The mismatch is therefore reported from the types, naming both.
    const auto outcome = Exchange<CGetProfile, SUpdateProfile>(CGetProfile());
    EXPECT_EQ(outcome.replies, 0);
    EXPECT_EQ(outcome.errors, 1);
    EXPECT_EQ(outcome.code, UNKNOWN_ERROR);
    EXPECT_EQ(outcome.text, "the route answers SGetProfile, not SUpdateProfile");
}

TEST_F(APIManagerTest, ExchangesRunSideBySideAndNullCallbacksAreSkipped) {
    StartAPI();
    SignIn();
    int replies = 0;
    // No frame runs between these sends, so all four are under way together.
    for (int i = 0; i < 4; ++i)
        api->Send<CGetProfile, SGetProfile>(
            CGetProfile(), [&](const SGetProfile&) { ++replies; }, nullptr);
    api->Send<CGetProfile, SGetProfile>(CGetProfile(), nullptr, nullptr);
    // A failure with no error callback still tells the account.
    server->InjectFault("/api/game/config/read", Fault::WithError(400, AUTH_FAIL_ERROR));
    api->Send<CClientConfig, SClientConfig>(CClientConfig(), nullptr, nullptr);
    // Six journal entries are the four counted reads, the read without callbacks and the
    // configuration request. The journal is the only sign that the read without callbacks went
    // out, so the wait includes it.
    ASSERT_TRUE(
        RunUntilSettled([&] { return replies == 4 && require_login == 1 && server->Journal().size() == 6; }));
    RunFrames(5);
    EXPECT_EQ(replies, 4);
    EXPECT_EQ(require_login, 1);
}

TEST_F(APIManagerTest, TheStoredSignInIsReadFromTheSaveOfTheMoment) {
    StartAPI();
    const SLogin login = SignIn();
    const std::string saved = storage->SerializeStorage();
    ASSERT_TRUE(storage->ReplaceStorage("{}"));  // a cleared save has no token
    // This failure comes inside Send, so Exchange finds its outcome already there when it begins
    // to wait.
    EXPECT_EQ((Exchange<CGetProfile, SGetProfile>(CGetProfile()).code), REFRESH_TOKEN_EXPIRE_ERROR);
    ASSERT_TRUE(storage->ReplaceStorage(saved));
    const auto outcome = Exchange<CGetProfile, SGetProfile>(CGetProfile());
    EXPECT_EQ(outcome.replies, 1) << outcome.text;
    // The last journal entry belongs to the read just made. Its token came back with the restored
    // save, with no new login in between.
    EXPECT_EQ(server->Journal().back().Header("token"), login.token());
}

}  // namespace
}  // namespace game
