/*
 * Sends POST and DELETE requests through the libcurl client to an HTTPS server in the same
 * process, and checks both what the server received and what came back. The server records each
 * request on its own threads under a mutex, then echoes the body. The fixture creates the
 * certificates first, starts the server with them, and writes the authority file before building
 * the client that reads it. Each test then drives the client by polling until its completion
 * handler has run.
 */
#include <gtest/gtest.h>
#include <httplib.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/http_client.h"
#include "platform/testing/http_test_server.h"
#include "platform/testing/poll_until.h"

namespace platform {
namespace {

// What the server saw of one request.
struct Seen {
    std::string method;
    std::string path;
    httplib::Headers headers;
    std::string body;
};

// An HTTPS server that records every request and answers it with the request's own body.
class EchoServer {
public:
    explicit EchoServer(const testing::TestCertificates& certificates)
        : _server(certificates.ServerCertificate(), certificates.ServerKey()) {
        // Records before the reply is filled in, so a client that holds the reply will find its
        // request in SeenRequests.
        auto record = [this](const httplib::Request& req, httplib::Response& res) {
            {
                std::lock_guard lock(_mutex);
                _seen.push_back({req.method, req.path, req.headers, req.body});
            }
            res.set_content(req.body, "application/octet-stream");
        };
        _server.Post(".*", record);
        _server.Delete(".*", record);
        _server.Get(".*", record);
        _server.set_keep_alive_timeout(1);
        // Binding happens before the thread starts, so the port chosen by the system is already
        // known when Url is first called.
        _port = _server.bind_to_any_port("127.0.0.1");
        _thread = std::thread([this] { _server.listen_after_bind(); });
        // Returning only once the server runs also matters to the destructor: a stop that came
        // before the listen loop could leave the join waiting.
        testing::PollUntil([this] { return _server.is_running(); }, testing::PauseBriefly);
    }
    ~EchoServer() {
        // Stopping makes the listen call return so the thread can be joined; destroying a thread
        // that is still joinable would terminate the process.
        _server.stop();
        if (_thread.joinable()) _thread.join();
    }
    std::string Url(const std::string& path) const {
        return "https://127.0.0.1:" + std::to_string(_port) + path;
    }
    // Returns a copy, so callers can inspect it without the lock while the server goes on
    // recording.
    std::vector<Seen> SeenRequests() const {
        std::lock_guard lock(_mutex);
        return _seen;
    }

private:
    httplib::SSLServer _server;
    std::thread _thread;
    int _port = 0;
    mutable std::mutex _mutex;
    std::vector<Seen> _seen;
};

class HttpClientMethodsTest : public ::testing::Test {
protected:
    HttpClientMethodsTest() {
        EXPECT_TRUE(certificates.Ok()) << certificates.Error();
        ca_file = ::testing::TempDir() + "http-methods-ca-" + std::to_string(::getpid()) + ".pem";
        EXPECT_TRUE(certificates.WriteCaFile(ca_file));
        client = std::make_unique<CurlHttpClient>(CurlHttpClient::Settings{ca_file});
    }
    ~HttpClientMethodsTest() override {
        client.reset();
        std::error_code ignored;
        std::filesystem::remove(ca_file, ignored);  // each test process writes its own
    }

    // Sends one request and polls until it completes, within the shared deadline of real waits.
    HttpResponse Exchange(HttpRequestOptions options) {
        HttpResponse response;
        bool done = false;
        HttpHandlers handlers;
        handlers.on_complete = [&](const HttpResponse& r) {
            response = r;
            done = true;
        };
        // Replaces any time-out the caller set.
        options.timeout_ms = 10000;
        // Declared after the locals its handlers refer to, so the handle is dropped first and no
        // late completion can write to them if polling gives up.
        auto request = client->Send(std::move(options), std::move(handlers));
        EXPECT_TRUE(testing::PollUntil([&] { return done; },
                                       [&] {
                                           // The completion handler runs inside Poll on this
                                           // thread, which is why a plain bool is enough for done.
                                           client->Poll();
                                           client->Wait(5);
                                       }))
            << "no completion";
        return response;
    }

    testing::TestCertificates certificates;
    std::string ca_file;
    // Must stay below the certificates: members are built in declaration order, and this one reads
    // them.
    EchoServer server{certificates};
    std::unique_ptr<CurlHttpClient> client;
};

TEST_F(HttpClientMethodsTest, BodiesGoAsRawBytesWithoutALabelOrAWait) {
    struct Case {
        const char* name;
        HttpMethod method;
        std::string body;
        const char* method_seen;
    };
    // The explicit length keeps the zero in the third byte; without it the string would end after
    // two bytes.
    const std::string binary("\x08\x01\x00\x12\x03\xff\xfe\x0a", 8);
    const std::string large(2 * 1024 * 1024 + 17, 'q');  // past the sizes at which libcurl would ask to wait
    const Case cases[] = {
        {"post with a body", HttpMethod::Post, binary, "POST"},
        {"post without a body", HttpMethod::Post, "", "POST"},
        {"large post", HttpMethod::Post, large, "POST"},
        {"delete without a body", HttpMethod::Delete, "", "DELETE"},
        {"delete with a body", HttpMethod::Delete, binary, "DELETE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The server lives through the whole loop and keeps earlier requests, so each case counts
        // from here: the third starts at 2 and expects 3.
        const size_t before = server.SeenRequests().size();
        const HttpResponse response = Exchange(
            {.method = c.method, .url = server.Url("/echo"), .headers = {{"token", "t1"}}, .body = c.body});
        EXPECT_EQ(response.result, HttpResult::Finished) << response.error;
        EXPECT_EQ(response.status, 200);
        // Compared as a bool so that a mismatch does not print two megabytes.
        EXPECT_TRUE(response.body == c.body) << "the echoed bytes differ";
        const auto seen = server.SeenRequests();
        ASSERT_EQ(seen.size(), before + 1);
        const Seen& last = seen.back();
        EXPECT_EQ(last.method, c.method_seen);
        EXPECT_TRUE(last.body == c.body);
        // libcurl labels a POST body as form data by default, so a count of zero shows that label
        // was suppressed.
        EXPECT_EQ(last.headers.count("Content-Type"), 0u);
        EXPECT_EQ(last.headers.count("Expect"), 0u);
        EXPECT_EQ(last.headers.count("token"), 1u);
        // A DELETE without a body may leave the length out or give it as zero; both tell the
        // server that nothing follows.
        if (c.method == HttpMethod::Delete && c.body.empty()) {
            const auto length = last.headers.find("Content-Length");
            EXPECT_TRUE(length == last.headers.end() || length->second == "0");
        }
    }
}

TEST_F(HttpClientMethodsTest, ACallersOwnContentTypeIsSent) {
    const HttpResponse response = Exchange({.method = HttpMethod::Post,
                                            .url = server.Url("/typed"),
                                            .headers = {{"Content-Type", "application/x-protobuf"}},
                                            .body = "abc"});
    EXPECT_EQ(response.status, 200);
    const auto seen = server.SeenRequests();
    // The fixture, and so the server's record, is new for each test, which makes this request the
    // only one.
    ASSERT_EQ(seen.size(), 1u);
    const auto type = seen[0].headers.find("Content-Type");
    ASSERT_NE(type, seen[0].headers.end());
    EXPECT_EQ(type->second, "application/x-protobuf");
}

}  // namespace
}  // namespace platform
