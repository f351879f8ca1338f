/*
 * Runs a real client from DesktopWebSocketService against a loopback server in the same process
 * and checks what reaches the client's callbacks. Network work goes on in the background, while
 * callbacks and send completions are delivered from Poll on the test's own thread. A typical test
 * creates a service, a server and a socket, attaches a Journal, connects, and then polls until an
 * expected event is recorded. Server-side conditions are awaited without polling. The secure case
 * also writes a short-lived certificate to disk for both ends to read.
 */
#include "platform/web_socket.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/testing/poll_until.h"
#include "platform/testing/web_socket_test_server.h"

namespace {

using platform::DesktopWebSocketService;
using platform::WebSocket;
using platform::WebSocketState;
using platform::testing::LoopbackWebSocketServer;
using Bytes = std::vector<std::uint8_t>;
using namespace std::chrono_literals;

// Polls the service until `done` holds; a short pause between polls lets the network threads work.
bool PollUntil(platform::WebSocketService& service, const std::function<bool()>& done) {
    // The step polls first and pauses only when that poll did not bring the result. `done` is
    // evaluated here as well, so it must bear being called repeatedly.
    return platform::testing::PollUntil(done, [&] {
        service.Poll();
        if (!done()) platform::testing::PauseBriefly();
    });
}

// Waits without polling any service, so client callbacks stay silent meanwhile unless `done`
// itself polls. It suits conditions on the server's side.
bool WaitFor(const std::function<bool()>& done) {
    return platform::testing::PollUntil(done, platform::testing::PauseBriefly);
}

// What a client's callbacks saw, in order.
struct Journal {
    // Runs parallel to `threads`: the entry at one index in each comes from the same call of note.
    std::vector<std::string> events;
    std::vector<Bytes> messages;
    std::string error;
    int close_code = 0;
    std::string close_reason;
    std::vector<std::thread::id> threads;

    // The callbacks capture this journal by address, so it must neither move nor die while a poll
    // can still deliver to the socket. A test may replace single callbacks afterwards and keep the
    // others.
    void Attach(WebSocket& socket) {
        socket.OnOpen = [this] { note("open"); };
        socket.OnMessage = [this](const Bytes& data) {
            note("message");
            messages.push_back(data);
        };
        // The detail is appended only when there is one: "failed" with "refused" becomes "failed:
        // refused", and "failed" alone stays as it is.
        socket.OnError = [this](const std::string& message, const std::string& detail) {
            note("error");
            error = message + (detail.empty() ? "" : ": " + detail);
        };
        socket.OnClose = [this](int code, const std::string& reason) {
            note("close");
            close_code = code;
            close_reason = reason;
        };
    }
    bool Has(const std::string& event) const {
        return std::find(events.begin(), events.end(), event) != events.end();
    }
    // Records the thread along with the name, which lets a test prove afterwards where each
    // callback ran.
    void note(const std::string& event) {
        events.push_back(event);
        threads.push_back(std::this_thread::get_id());
    }
};

// Answers each message with one message holding its bytes backwards, so {1, 2, 3} comes back as
// {3, 2, 1}. A reply can thus be told from the client's own data handed back.
LoopbackWebSocketServer::Options Reversing() {
    LoopbackWebSocketServer::Options options;
    options.reply = [](const Bytes& message) {
        return std::vector<Bytes>{Bytes(message.rbegin(), message.rend())};
    };
    return options;
}

TEST(WebSocket, ExchangesBinaryMessagesWithALoopbackServerInPollOnTheCallingThread) {
    DesktopWebSocketService service;
    LoopbackWebSocketServer server(Reversing());
    // Zero is not a port a client can connect to, so the remaining checks would tell nothing.
    ASSERT_NE(server.Port(), 0);
    auto socket = service.Create(server.Address());
    Journal journal;
    journal.Attach(*socket);
    EXPECT_EQ(socket->State(), WebSocketState::Closed);

    socket->Connect();
    EXPECT_EQ(socket->State(), WebSocketState::Connecting);
    // The server sees the connection, but without a Poll the client hears nothing of it.
    ASSERT_TRUE(WaitFor([&] { return server.OpenConnections() == 1; }));
    // Gives a callback that wrongly fires from a network thread time to show up in the journal
    // before it is checked for being empty.
    std::this_thread::sleep_for(20ms);
    EXPECT_TRUE(journal.events.empty());
    EXPECT_EQ(socket->State(), WebSocketState::Connecting);
    ASSERT_TRUE(PollUntil(service, [&] { return journal.Has("open"); }));
    EXPECT_EQ(socket->State(), WebSocketState::Open);

    // The bytes include 0x00 and 0xff, so treating the payload as text or as a null-terminated
    // string would show. The reply expected is 10 ff 00 01 02.
    const Bytes sent = {0x02, 0x01, 0x00, 0xff, 0x10};
    int completions = 0;
    bool outcome = false;
    socket->SendAsync(sent, [&](bool ok) {
        ++completions;
        outcome = ok;
    });
    EXPECT_EQ(completions, 0);  // never from inside the call
    // Only the reply is waited for, so the checks that follow also demand that the send's
    // completion was delivered no later than the reply.
    ASSERT_TRUE(PollUntil(service, [&] { return journal.messages.size() == 1; }));
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(outcome);
    EXPECT_EQ(journal.messages[0], Bytes(sent.rbegin(), sent.rend()));
    ASSERT_EQ(server.Received().size(), 1u);
    EXPECT_EQ(server.Received()[0], sent);

    // A push from the server, larger than one receive buffer, arrives whole.
    Bytes big(10000);
    // The cast keeps the low byte: i = 37 gives 259, stored as 3. The pattern repeats every 256
    // bytes, so lost or swapped pieces of other lengths change the comparison.
    for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<std::uint8_t>(i * 7);
    server.SendToAll(big);
    ASSERT_TRUE(PollUntil(service, [&] { return journal.messages.size() == 2; }));
    EXPECT_EQ(journal.messages[1], big);

    // Callbacks must run on the thread that calls Poll, which is what lets the journal do without
    // a lock.
    for (const auto id : journal.threads) EXPECT_EQ(id, std::this_thread::get_id());
    EXPECT_EQ(journal.events, (std::vector<std::string>{"open", "message", "message"}));
}

// Closing is asynchronous: the state is Closing at once, and the close event comes from a later
// poll. The same socket object must then be able to open a second connection.
TEST(WebSocket, ClientCloseEndsNormallyAndTheClientCanConnectAgain) {
    DesktopWebSocketService service;
    LoopbackWebSocketServer server(Reversing());
    auto socket = service.Create(server.Address());
    Journal journal;
    journal.Attach(*socket);
    socket->Connect();
    ASSERT_TRUE(PollUntil(service, [&] { return journal.Has("open"); }));

    socket->Close();
    EXPECT_EQ(socket->State(), WebSocketState::Closing);
    socket->Close();  // a second close changes nothing
    ASSERT_TRUE(PollUntil(service, [&] { return journal.Has("close"); }));
    EXPECT_EQ(socket->State(), WebSocketState::Closed);
    EXPECT_EQ(journal.close_code, 1000);
    EXPECT_FALSE(journal.Has("error"));
    // The client has already reported its close, so the server's side is awaited on its own,
    // without further polls.
    EXPECT_TRUE(WaitFor([&] { return server.OpenConnections() == 0; }));

    socket->Connect();
    // Counts the opens because Has("open") is already true from the first connection and would end
    // the wait at once.
    ASSERT_TRUE(PollUntil(
        service, [&] { return std::count(journal.events.begin(), journal.events.end(), "open") == 2; }));
    EXPECT_EQ(server.ConnectionsAccepted(), 2);
    // Starts false and takes the completion's result, so the wait below ends only when the send
    // succeeded, not merely when it was answered.
    bool sent = false;
    socket->SendAsync({7}, [&](bool ok) { sent = ok; });
    ASSERT_TRUE(PollUntil(service, [&] { return sent; }));
}

// The code 4001 lies in the range the protocol leaves to applications, so it cannot be mistaken
// for an ordinary close such as 1000. The exact event list also shows that a close by the server
// is not reported as an error.
TEST(WebSocket, ServerCloseReportsItsCodeAndReason) {
    DesktopWebSocketService service;
    LoopbackWebSocketServer server;
    auto socket = service.Create(server.Address());
    Journal journal;
    journal.Attach(*socket);
    socket->Connect();
    ASSERT_TRUE(PollUntil(service, [&] { return journal.Has("open"); }));
    server.CloseAll(4001, "bye now");
    ASSERT_TRUE(PollUntil(service, [&] { return journal.Has("close"); }));
    EXPECT_EQ(journal.close_code, 4001);
    EXPECT_EQ(journal.close_reason, "bye now");
    EXPECT_EQ(socket->State(), WebSocketState::Closed);
    EXPECT_EQ(journal.events, (std::vector<std::string>{"open", "close"}));
}

TEST(WebSocket, ACallbackThatThrowsDoesNotStopLaterPolls) {
    DesktopWebSocketService service;
    LoopbackWebSocketServer server;
    auto socket = service.Create(server.Address());
    Journal journal;
    journal.Attach(*socket);
    // Replaces only OnOpen, after Attach, so messages and closes still reach the journal.
    socket->OnOpen = [&] {
        journal.note("open");
        throw std::runtime_error("listener fault");
    };
    socket->Connect();
    bool thrown = false;
    // The exception comes out of Poll, so the condition does the polling itself and catches it
    // there. PollUntil would call Poll outside this try block.
    ASSERT_TRUE(WaitFor([&] {
        try {
            service.Poll();
        } catch (const std::runtime_error&) {
            thrown = true;
        }
        return thrown;
    }));
    // The connection counts as open even though the callback that announced it threw.
    EXPECT_EQ(socket->State(), WebSocketState::Open);
    server.SendToAll({9});
    ASSERT_TRUE(PollUntil(service, [&] { return journal.messages.size() == 1; }));
    EXPECT_EQ(journal.messages[0], Bytes{9});
}

int UnusedLoopbackPort() {
    // A server's port, free again once the server is gone.
    LoopbackWebSocketServer server;
    // The number is read before `server` is destroyed on return, so the caller gets a port whose
    // listener has gone.
    return server.Port();
}

// One address fails on the network and two are unusable as they stand, yet the caller must see the
// same thing for all three: an error, then a close, both out of Poll.
TEST(WebSocket, AFailedConnectionReportsAnErrorThenItsClose) {
    struct Case {
        const char* name;
        std::string address;
    };
    const Case cases[] = {
        {"nobody listens", "ws://127.0.0.1:" + std::to_string(UnusedLoopbackPort()) + "/"},
        {"not a web socket scheme", "http://127.0.0.1:1/"},
        {"no host", "ws://"},
    };
    // Shared by the cases, so a failed connection must also leave the service able to serve the
    // next socket.
    DesktopWebSocketService service;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto socket = service.Create(c.address);
        Journal journal;
        journal.Attach(*socket);
        socket->Connect();
        ASSERT_TRUE(PollUntil(service, [&] { return journal.Has("close"); }));
        EXPECT_EQ(journal.events, (std::vector<std::string>{"error", "close"}));
        EXPECT_FALSE(journal.error.empty());
        EXPECT_EQ(socket->State(), WebSocketState::Closed);
        // Starts true, so the final check holds only if the completion really ran and reported
        // false. A single poll has to be enough for that.
        bool sent = true;
        socket->SendAsync({1}, [&](bool ok) { sent = ok; });
        service.Poll();
        EXPECT_FALSE(sent);
    }
}

// The socket was never connected. `outcome` starts true so that an answer that never came could
// not pass for a refusal.
TEST(WebSocket, SendingWhenNotOpenAnswersFalseInTheNextPoll) {
    DesktopWebSocketService service;
    auto socket = service.Create("ws://127.0.0.1:1/");
    int calls = 0;
    bool outcome = true;
    socket->SendAsync({1, 2}, [&](bool ok) {
        ++calls;
        outcome = ok;
    });
    EXPECT_EQ(calls, 0);
    service.Poll();
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(outcome);
}

// What a throwing callback leaves of its poll's events is put back for the next poll, which must see
// it without any new event arriving: the answers of sends on a socket that is not open come in
// order, one poll after the other.
TEST(WebSocket, EventsLeftByAThrowingCallbackComeInTheNextPoll) {
    DesktopWebSocketService service;
    auto socket = service.Create("ws://127.0.0.1:1/");
    std::vector<int> answered;
    socket->SendAsync({1}, [&](bool) {
        // Recorded before the throw, so the list shows that this answer was delivered although its
        // callback failed.
        answered.push_back(1);
        throw std::runtime_error("listener fault");
    });
    socket->SendAsync({2}, [&](bool) { answered.push_back(2); });
    EXPECT_THROW(service.Poll(), std::runtime_error);
    EXPECT_EQ(answered, std::vector<int>{1});
    service.Poll();
    // Had the answer that threw been put back with the rest, the list would read 1, 1, 2.
    EXPECT_EQ(answered, (std::vector<int>{1, 2}));
}

// After reset, neither the callbacks nor a completion still owed may run, since what they captured
// might be gone by then. The count stays at 1, from the open alone.
TEST(WebSocket, ADestroyedClientHearsNothingMoreAndItsConnectionCloses) {
    DesktopWebSocketService service;
    LoopbackWebSocketServer server(Reversing());
    auto socket = service.Create(server.Address());
    int heard = 0;
    socket->OnOpen = [&] { ++heard; };
    socket->Connect();
    ASSERT_TRUE(PollUntil(service, [&] { return heard == 1; }));
    // Set only once the connection is open, so that any later rise of `heard` past 1 comes from an
    // event after the open.
    socket->OnMessage = [&](const Bytes&) { ++heard; };
    socket->OnClose = [&](int, const std::string&) { ++heard; };
    bool completed = false;
    // No poll happens between this send and the reset, so its completion is still undelivered when
    // the socket goes.
    socket->SendAsync({1}, [&](bool) { completed = true; });
    socket.reset();
    EXPECT_TRUE(WaitFor([&] { return server.OpenConnections() == 0; }));
    // Lets late network events arrive before the one poll that would deliver them if they were
    // still bound to the socket.
    std::this_thread::sleep_for(10ms);
    service.Poll();
    EXPECT_EQ(heard, 1);
    EXPECT_FALSE(completed);
}

// Sends one message of exactly the limit, 64 bytes, and one of 65. The first must be delivered and
// the second must not: it ends the connection with an error, then a close.
TEST(WebSocket, AMessageBeyondTheLimitClosesTheConnectionWithAnError) {
    DesktopWebSocketService::Options options;
    options.max_message_bytes = 64;
    DesktopWebSocketService service(options);
    LoopbackWebSocketServer server;
    auto socket = service.Create(server.Address());
    Journal journal;
    journal.Attach(*socket);
    socket->Connect();
    ASSERT_TRUE(PollUntil(service, [&] { return journal.Has("open"); }));
    server.SendToAll(Bytes(64, 1));  // at the limit: fine
    server.SendToAll(Bytes(65, 2));
    ASSERT_TRUE(PollUntil(service, [&] { return journal.Has("close"); }));
    EXPECT_EQ(journal.events, (std::vector<std::string>{"open", "message", "error", "close"}));
    EXPECT_EQ(journal.messages.at(0).size(), 64u);
    // 1009 is the protocol's code for a message too big to process.
    EXPECT_EQ(journal.close_code, 1009);
}

// A temporary self-signed certificate (its own authority) for one host name or address.
class TestCertificate {
public:
    // Makes a fresh P-256 key and a certificate signed with it, and writes both as PEM files. The
    // paths are valid for as long as the object lives, so it must outlast whatever still has to
    // read them.
    explicit TestCertificate(const std::string& host) {
        // The process id keeps parallel test processes apart, and the counter keeps certificates
        // of one process apart.
        dir = std::filesystem::temp_directory_path() /
              ("qb_ws_cert_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        std::filesystem::create_directories(dir);
        cert_file = (dir / "cert.pem").string();
        key_file = (dir / "key.pem").string();

        EVP_PKEY* key = EVP_EC_gen("P-256");
        X509* cert = X509_new();
        // The field counts from zero, so 2 means X.509 version 3, the version that allows the
        // extensions added below.
        X509_set_version(cert, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
        // Valid from a minute ago until an hour ahead, so it is already in force when a handshake
        // follows at once.
        X509_gmtime_adj(X509_getm_notBefore(cert), -60);
        X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
        X509_set_pubkey(cert, key);
        X509_NAME* name = X509_get_subject_name(cert);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char*>(host.c_str()), -1, -1, 0);
        // Issuer and subject are the same name and the key signs itself, so the certificate can be
        // handed to a client as its own authority.
        X509_set_issuer_name(cert, name);
        const bool is_ip = host.find_first_not_of("0123456789.") == std::string::npos;
        const std::string alt = is_ip ? "IP:" + host + ",DNS:" + host : "DNS:" + host;
        add_extension(cert, NID_basic_constraints, "critical,CA:TRUE");
        add_extension(cert, NID_key_usage, "critical,digitalSignature,keyCertSign");
        add_extension(cert, NID_subject_alt_name, alt);
        // Signing comes last because the signature covers the names, dates, key and extensions set
        // above.
        X509_sign(cert, key, EVP_sha256());

        FILE* out = std::fopen(cert_file.c_str(), "w");
        PEM_write_X509(out, cert);
        std::fclose(out);
        out = std::fopen(key_file.c_str(), "w");
        PEM_write_PrivateKey(out, key, nullptr, nullptr, 0, nullptr, nullptr);
        std::fclose(out);
        X509_free(cert);
        EVP_PKEY_free(key);
    }
    ~TestCertificate() {
        // With an error code, a failed removal is ignored instead of throwing out of the
        // destructor.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    std::filesystem::path dir;
    std::string cert_file;
    std::string key_file;

private:
    static void add_extension(X509* cert, int nid, const std::string& value) {
        X509V3_CTX ctx;
        X509V3_set_ctx_nodb(&ctx);
        // The certificate stands as both issuer and subject, in keeping with its being
        // self-signed.
        X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
        X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value.c_str());
        // X509_add_ext stores a copy, at the end for -1, so the extension made here is still this
        // function's to free.
        X509_add_ext(cert, ext, -1);
        X509_EXTENSION_free(ext);
    }
    static inline int counter = 0;
};

// The two refusals each break one condition: the second case has the right host but no known
// authority, the third a known authority but the wrong host. Neither condition may make up for the
// other.
TEST(SecureWebSocket, OnlyATrustedCertificateForTheRightHostIsAccepted) {
    struct Case {
        const char* name;
        const char* certificate_host;
        bool trusted;  // the client is given the certificate as its authority
        bool opens;
    };
    const Case cases[] = {
        {"trusted, right host", "127.0.0.1", true, true},
        {"not trusted", "127.0.0.1", false, false},
        {"trusted, another host", "other.example", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestCertificate certificate(c.certificate_host);
        LoopbackWebSocketServer::Options server_options = Reversing();
        server_options.cert_file = certificate.cert_file;
        server_options.key_file = certificate.key_file;
        LoopbackWebSocketServer server(server_options);
        ASSERT_NE(server.Port(), 0);
        DesktopWebSocketService::Options client_options;
        // The certificate is its own authority, so giving it to the client is what makes it
        // trusted. In the other case the option keeps its default.
        if (c.trusted) client_options.ca_file = certificate.cert_file;
        DesktopWebSocketService service(client_options);

        auto socket = service.Create(server.Address());
        Journal journal;
        journal.Attach(*socket);
        socket->Connect();
        // Waits for either outcome, so an unexpected one fails in the comparison below instead of
        // using up the whole wait.
        ASSERT_TRUE(PollUntil(service, [&] { return journal.Has("open") || journal.Has("close"); }));
        EXPECT_EQ(journal.Has("open"), c.opens);
        if (!c.opens) {
            EXPECT_EQ(journal.events, (std::vector<std::string>{"error", "close"}));
            // The client refuses before the server counts a connection as accepted.
            EXPECT_EQ(server.ConnectionsAccepted(), 0);
            continue;
        }
        // A null completion is allowed: the message still goes out and its reversed reply comes
        // back.
        socket->SendAsync({1, 2, 3}, nullptr);
        ASSERT_TRUE(PollUntil(service, [&] { return !journal.messages.empty(); }));
        EXPECT_EQ(journal.messages[0], (Bytes{3, 2, 1}));
    }
}

}  // namespace
