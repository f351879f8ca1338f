#include "platform/http_client.h"

#include <arpa/inet.h>
#include <elf.h>
#include <gtest/gtest.h>
#include <link.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/exchange_cpu.h"
#include "platform/testing/http_test_server.h"
#include "platform/testing/poll_until.h"
#include "platform/testing/trusted_resource_server.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using testing::TestCertificates;
using testing::TestResourceServer;
using testing::TrustedResourceServer;

// What a request delivered: its fragments and completions, in order.
struct Record {
    std::vector<size_t> fragment_sizes;
    std::vector<int> fragment_statuses;
    std::string streamed;
    int completions = 0;
    HttpResponse response;

    HttpHandlers Handlers(bool streamed_body = false) {
        HttpHandlers h;
        if (streamed_body)
            h.on_fragment = [this](int status, std::span<const std::uint8_t> bytes) {
                fragment_sizes.push_back(bytes.size());
                fragment_statuses.push_back(status);
                streamed.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
            };
        h.on_complete = [this](const HttpResponse& r) {
            ++completions;
            response = r;
        };
        return h;
    }
};

// Whether libcurl is mapped into this process now.
bool CurlIsLoaded() {
    return dl_iterate_phdr(
               [](dl_phdr_info* info, size_t, void*) {
                   return info->dlpi_name &&
                                  std::string_view(info->dlpi_name).find("libcurl") != std::string_view::npos
                              ? 1
                              : 0;
               },
               nullptr) != 0;
}

// The libraries this program names for the loader to load at launch (its DT_NEEDED entries), read
// from its own file.
std::vector<std::string> LibrariesLoadedAtLaunch() {
    std::ifstream in("/proc/self/exe", std::ios::binary);
    const std::string elf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> names;
    if (elf.size() < sizeof(Elf64_Ehdr)) return names;
    Elf64_Ehdr header;
    std::memcpy(&header, elf.data(), sizeof header);
    auto section = [&](size_t index) {
        Elf64_Shdr s{};
        const size_t at = header.e_shoff + index * sizeof(Elf64_Shdr);
        if (at + sizeof s <= elf.size()) std::memcpy(&s, elf.data() + at, sizeof s);
        return s;
    };
    for (size_t i = 0; i < header.e_shnum; ++i) {
        const Elf64_Shdr dynamic = section(i);
        if (dynamic.sh_type != SHT_DYNAMIC) continue;
        const Elf64_Shdr strings = section(dynamic.sh_link);
        for (size_t at = dynamic.sh_offset; at + sizeof(Elf64_Dyn) <= dynamic.sh_offset + dynamic.sh_size;
             at += sizeof(Elf64_Dyn)) {
            Elf64_Dyn entry;
            std::memcpy(&entry, elf.data() + at, sizeof entry);
            if (entry.d_tag == DT_NULL) break;
            if (entry.d_tag == DT_NEEDED && strings.sh_offset + entry.d_un.d_val < elf.size())
                names.emplace_back(elf.c_str() + strings.sh_offset + entry.d_un.d_val);
        }
    }
    return names;
}

class HttpClientTest : public ::testing::Test {
protected:
    HttpClientTest()
        : folder(fs::temp_directory_path() / ("http-client-test-" + std::to_string(std::random_device{}()))) {
        fs::create_directories(folder / "files");
        Put("files/a.txt", "hello over TLS");
        big.resize(25000);
        for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>('a' + i % 26);
        Put("files/big.bin", big);
        network.emplace(folder / "files", folder / "ca.pem", TrustedResourceServer::ClientUse::Direct);
        EXPECT_TRUE(network->Ok()) << network->Error();
        server = network->server.get();
        client = network->client.get();
    }
    ~HttpClientTest() override {
        network.reset();
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
    void Put(const std::string& relative, const std::string& bytes) {
        std::ofstream(folder / relative, std::ios::binary) << bytes;
    }
    std::string Url(const std::string& path) const { return server->BaseUrl() + path; }

    // Polls as a frame loop would, waiting for the network in between.
    bool PollUntil(const std::function<bool()>& done, CurlHttpClient* c = nullptr) {
        CurlHttpClient& polled = c ? *c : *client;
        return testing::PollUntil(done, [&] {
            polled.Poll();
            if (!done()) polled.Wait(5);
        });
    }

    fs::path folder;
    std::string big;
    std::optional<TrustedResourceServer> network;
    // The peer's two halves, which every test uses.
    TestResourceServer* server = nullptr;
    CurlHttpClient* client = nullptr;
};

TEST_F(HttpClientTest, GetCollectsStatusHeadersAndBodyOnce) {
    Record record;
    auto request = client->Send({.url = Url("/a.txt"), .connect_timeout_ms = 5000, .timeout_ms = 10000},
                                record.Handlers());
    EXPECT_EQ(record.completions, 0);  // never from inside Send
    EXPECT_EQ(client->ActiveCount(), 1);
    ASSERT_TRUE(PollUntil([&] { return record.completions > 0; }));
    EXPECT_EQ(record.response.result, HttpResult::Finished);
    EXPECT_EQ(record.response.status, 200);
    EXPECT_EQ(record.response.body, "hello over TLS");
    EXPECT_EQ(record.response.Header("content-length"), "14");
    EXPECT_TRUE(request->IsDone());
    EXPECT_EQ(client->ActiveCount(), 0);
    for (int i = 0; i < 5; ++i) client->Poll();
    EXPECT_EQ(record.completions, 1);
}

TEST_F(HttpClientTest, HeadAnswersTheLengthWithoutABody) {
    Record record;
    auto request = client->Send({.method = HttpMethod::Head, .url = Url("/big.bin")}, record.Handlers());
    ASSERT_TRUE(PollUntil([&] { return record.completions > 0; }));
    EXPECT_EQ(record.response.result, HttpResult::Finished);
    EXPECT_EQ(record.response.status, 200);
    EXPECT_EQ(record.response.Header("Content-Length"), "25000");
    EXPECT_TRUE(record.response.body.empty());
    EXPECT_EQ(server->Count("HEAD", "/big.bin"), 1);
}

TEST_F(HttpClientTest, AStreamedRangeArrivesInFixedFragments) {
    struct Case {
        const char* range;
        std::vector<size_t> fragments;
        size_t first_byte;
    };
    for (const Case& c :
         {Case{"bytes=0-25000", {10240, 10240, 4520}, 0}, Case{"bytes=10240-25000", {10240, 4520}, 10240}}) {
        SCOPED_TRACE(c.range);
        Record record;
        auto request =
            client->Send({.url = Url("/big.bin"), .headers = {{"Range", c.range}}, .fragment_size = 10240},
                         record.Handlers(true));
        ASSERT_TRUE(PollUntil([&] { return record.completions > 0; }));
        EXPECT_EQ(record.response.result, HttpResult::Finished);
        EXPECT_EQ(record.response.status, 206);
        EXPECT_EQ(record.fragment_sizes, c.fragments);
        for (int status : record.fragment_statuses) EXPECT_EQ(status, 206);
        EXPECT_TRUE(record.streamed == big.substr(c.first_byte)) << "the streamed bytes differ";
        EXPECT_TRUE(record.response.body.empty());
        EXPECT_EQ(server->Requests().back().range, c.range);
    }
}

TEST_F(HttpClientTest, AnErrorStatusIsAReplyNotAFailure) {
    Record missing, past_end;
    auto a = client->Send({.url = Url("/none.txt")}, missing.Handlers());
    auto b = client->Send(
        {.url = Url("/big.bin"), .headers = {{"Range", "bytes=25000-25000"}}, .fragment_size = 10240},
        past_end.Handlers(true));
    ASSERT_TRUE(PollUntil([&] { return missing.completions > 0 && past_end.completions > 0; }));
    EXPECT_EQ(missing.response.result, HttpResult::Finished);
    EXPECT_EQ(missing.response.status, 404);
    EXPECT_EQ(past_end.response.result, HttpResult::Finished);
    EXPECT_EQ(past_end.response.status, 416);
}

TEST_F(HttpClientTest, CancelCompletesOnceAsAbortedInTheNextPoll) {
    server->Hold("/big.bin");
    Record record;
    auto request = client->Send({.url = Url("/big.bin"), .fragment_size = 10240}, record.Handlers(true));
    ASSERT_TRUE(PollUntil([&] { return server->ActiveGets() == 1; }));
    request->Cancel();
    request->Cancel();
    EXPECT_EQ(record.completions, 0);  // not inside Cancel
    client->Poll();
    EXPECT_EQ(record.completions, 1);
    EXPECT_EQ(record.response.result, HttpResult::Aborted);
    EXPECT_TRUE(request->IsDone());
    server->Release("/big.bin");
    for (int i = 0; i < 20; ++i) {
        client->Poll();
        client->Wait(5);
    }
    EXPECT_EQ(record.completions, 1);
    EXPECT_TRUE(record.fragment_sizes.empty());
}

TEST_F(HttpClientTest, DroppingTheHandleStopsEveryCall) {
    Record record;
    auto request = client->Send({.url = Url("/big.bin"), .fragment_size = 1024}, record.Handlers(true));
    request.reset();
    EXPECT_EQ(client->ActiveCount(), 0);
    for (int i = 0; i < 50; ++i) {
        client->Poll();
        client->Wait(5);
    }
    EXPECT_EQ(record.completions, 0);
    EXPECT_TRUE(record.fragment_sizes.empty());
}

TEST_F(HttpClientTest, AHandlerMayDropItsOwnRequestWhileAFragmentArrives) {
    std::unique_ptr<HttpRequest> request;
    int fragments = 0;
    HttpHandlers handlers;
    handlers.on_fragment = [&](int, std::span<const std::uint8_t>) {
        ++fragments;
        request.reset();
    };
    handlers.on_complete = [&](const HttpResponse&) {
        ADD_FAILURE() << "completed after the handle was dropped";
    };
    request = client->Send({.url = Url("/big.bin"), .fragment_size = 1024}, std::move(handlers));
    ASSERT_TRUE(PollUntil([&] { return fragments > 0; }));
    for (int i = 0; i < 20; ++i) client->Poll();
    EXPECT_EQ(fragments, 1);
}

// Addresses the transport refuses without a server's word: nothing listens, no such port, no HTTP.
struct FailingUrl {
    const char* name;
    std::string url;
};
std::vector<FailingUrl> FailingUrls() {
    return {
        {"nothing listening",
         "https://127.0.0.1:" + std::to_string(testing::UnusedLoopbackPort()) + "/a.txt"},
        {"not an address", "https://127.0.0.1:99999/a.txt"},
        {"another scheme", "file:///etc/hostname"},
    };
}

TEST_F(HttpClientTest, TransportFailuresAreErrorsWithAReason) {
    for (const FailingUrl& c : FailingUrls()) {
        SCOPED_TRACE(c.name);
        Record record;
        auto request = client->Send({.url = c.url, .connect_timeout_ms = 2000}, record.Handlers());
        ASSERT_TRUE(PollUntil([&] { return record.completions > 0; }));
        EXPECT_EQ(record.response.result, HttpResult::Error);
        EXPECT_FALSE(record.response.error.empty());
        EXPECT_EQ(record.completions, 1);
    }
}

TEST_F(HttpClientTest, CertificatesAreAlwaysVerified) {
    // The system's authorities do not know the test's own.
    CurlHttpClient plain;
    Record untrusted;
    auto a = plain.Send({.url = Url("/a.txt")}, untrusted.Handlers());
    ASSERT_TRUE(PollUntil([&] { return untrusted.completions > 0; }, &plain));
    EXPECT_EQ(untrusted.response.result, HttpResult::Error);
    EXPECT_EQ(untrusted.response.status, 0);

    // A server whose certificate another authority signed.
    TestCertificates other;
    TestResourceServer stranger((folder / "files").string(), other);
    ASSERT_TRUE(stranger.Ok());
    Record record;
    auto b = client->Send({.url = stranger.BaseUrl() + "/a.txt"}, record.Handlers());
    ASSERT_TRUE(PollUntil([&] { return record.completions > 0; }));
    EXPECT_EQ(record.response.result, HttpResult::Error);
    EXPECT_EQ(stranger.Count("GET", "/a.txt"), 0);
}

TEST_F(HttpClientTest, AnUnreadableAuthorityFileFailsEveryRequestInThePoll) {
    CurlHttpClient broken(CurlHttpClient::Settings{(folder / "missing.pem").string()});
    Record record;
    auto request = broken.Send({.url = Url("/a.txt")}, record.Handlers());
    EXPECT_EQ(record.completions, 0);
    broken.Poll();
    EXPECT_EQ(record.completions, 1);
    EXPECT_EQ(record.response.result, HttpResult::Error);
    EXPECT_NE(record.response.error.find("missing.pem"), std::string::npos);
}

// While the transport is still loading on its helper, a request waits in the client instead of the
// sending thread waiting for the load: polls before the load ends neither start it nor block, the
// first poll after the load starts it and it completes like any other; one cancelled meanwhile
// completes as aborted without ever reaching the network.
TEST_F(HttpClientTest, ARequestSentWhileTheTransportLoadsStartsInTheFirstPollAfterTheLoad) {
    bool loading = true;
    CurlHttpClient client_during_load(
        CurlHttpClient::Settings{(folder / "ca.pem").string(), [&loading] { return loading; }});
    Record record;
    Record cancelled;
    auto request = client_during_load.Send(
        {.url = Url("/a.txt"), .connect_timeout_ms = 5000, .timeout_ms = 10000}, record.Handlers());
    auto cancelled_request = client_during_load.Send({.url = Url("/big.bin")}, cancelled.Handlers());
    cancelled_request->Cancel();
    for (int i = 0; i < 3; ++i) client_during_load.Poll();
    EXPECT_EQ(record.completions, 0);
    EXPECT_EQ(client_during_load.ActiveCount(), 1);
    EXPECT_EQ(cancelled.completions, 1);
    EXPECT_EQ(cancelled.response.result, HttpResult::Aborted);
    EXPECT_EQ(server->Count("GET", "/a.txt"), 0);

    loading = false;
    ASSERT_TRUE(PollUntil([&] { return record.completions > 0; }, &client_during_load));
    EXPECT_EQ(record.response.result, HttpResult::Finished);
    EXPECT_EQ(record.response.body, "hello over TLS");
    EXPECT_EQ(server->Count("GET", "/a.txt"), 1);
    EXPECT_EQ(server->Count("GET", "/big.bin"), 0);
    EXPECT_EQ(cancelled.completions, 1);
}

TEST_F(HttpClientTest, AServerThatNeverAnswersTheHandshakeIsAConnectTimeOut) {
    // Connections are accepted into the backlog, but nobody ever speaks TLS on them.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof(addr);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)), 0);
    ASSERT_EQ(::listen(fd, 4), 0);
    ASSERT_EQ(::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &size), 0);
    Record record;
    auto request =
        client->Send({.url = "https://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/a.txt",
                      .connect_timeout_ms = 200},
                     record.Handlers());
    // The shared deadline is far below the transport's own connect time-out of minutes, so ending
    // within it shows the request's own limit took effect.
    ASSERT_TRUE(PollUntil([&] { return record.completions > 0; }));
    ::close(fd);
    EXPECT_EQ(record.response.result, HttpResult::ConnectTimedOut);
}

// libcurl (and the twenty-odd libraries it brings) is no part of the launch: the program does not
// name it for the loader, a client that has sent nothing has not loaded it, and the first request
// loads it and goes out as any other.
TEST_F(HttpClientTest, TheTransportIsLoadedByTheFirstRequestNotAtLaunch) {
    const std::vector<std::string> at_launch = LibrariesLoadedAtLaunch();
    ASSERT_FALSE(at_launch.empty()) << "this program's own library list could not be read";
    for (const std::string& name : at_launch) EXPECT_EQ(name.find("libcurl"), std::string::npos) << name;
    // Each test runs in a process of its own; run together with the others, an earlier test's request
    // may have loaded it already.
    const bool loaded_before = CurlIsLoaded();
    {
        CurlHttpClient idle;
        idle.Poll();
        EXPECT_EQ(idle.ActiveCount(), 0);
        if (!loaded_before) {
            EXPECT_FALSE(CurlIsLoaded());
        }
    }
    Record record;
    auto request = client->Send({.url = Url("/a.txt"), .connect_timeout_ms = 5000, .timeout_ms = 10000},
                                record.Handlers());
    EXPECT_TRUE(CurlIsLoaded());
    ASSERT_TRUE(PollUntil([&] { return record.completions > 0; }));
    EXPECT_EQ(record.response.result, HttpResult::Finished);
    EXPECT_EQ(record.response.body, "hello over TLS");
}

TEST_F(HttpClientTest, ASlowReplyIsATimeOut) {
    // The server holds the reply until the test is done, so no timer there races the client's. The
    // time-out also covers the TLS handshake, which takes milliseconds on loopback: five seconds hold
    // on a machine loaded by a parallel build under the sanitizers.
    server->SetStalled(true);
    Record record;
    auto request = client->Send({.url = Url("/a.txt"), .timeout_ms = 5000}, record.Handlers());
    ASSERT_TRUE(PollUntil([&] { return record.completions > 0; }));
    server->SetStalled(false);
    EXPECT_EQ(record.response.result, HttpResult::TimedOut) << record.response.error;
    EXPECT_EQ(server->Count("GET", "/a.txt"), 1) << "the request was received and not answered";
}

TEST_F(HttpClientTest, ASlowReplyOnAReusedConnectionIsATimeOutToo) {
    Record first;
    auto warm = client->Send({.url = Url("/a.txt")}, first.Handlers());
    ASSERT_TRUE(PollUntil([&] { return first.completions > 0; }));
    ASSERT_EQ(first.response.result, HttpResult::Finished) << first.response.error;
    // The next request goes over the connection the first one left open.
    server->SetStalled(true);
    Record second;
    auto request = client->Send({.url = Url("/a.txt"), .timeout_ms = 5000}, second.Handlers());
    ASSERT_TRUE(PollUntil([&] { return second.completions > 0; }));
    server->SetStalled(false);
    EXPECT_EQ(second.response.result, HttpResult::TimedOut) << second.response.error;
}

// One connection carries request after request until a request asks for it to be closed; libcurl's
// count of the connections each request opened shows which went over a kept one.
TEST_F(HttpClientTest, ARequestGoesOverTheConnectionAnEarlierOneLeftOpen) {
    struct Step {
        const char* what;
        bool keep_alive;
        int new_connections;
    };
    const Step steps[] = {
        {"the first request opens a connection", true, 1},
        {"the next one goes over it", true, 0},
        {"one that closes it afterwards still goes over it", false, 0},
        {"the one after that opens a new connection", true, 1},
        {"which the next one goes over again", true, 0},
    };
    for (const Step& step : steps) {
        Record record;
        auto request = client->Send({.url = Url("/a.txt"), .keep_alive = step.keep_alive}, record.Handlers());
        ASSERT_TRUE(PollUntil([&] { return record.completions > 0; })) << step.what;
        ASSERT_EQ(record.response.result, HttpResult::Finished) << step.what << ": " << record.response.error;
        EXPECT_EQ(record.response.body, "hello over TLS") << step.what;
        EXPECT_EQ(record.response.new_connections, step.new_connections) << step.what;
    }
    EXPECT_EQ(server->Count("GET", "/a.txt"), 5);
}

// A new connection to a server the client spoke to before resumes that TLS session instead of a full
// handshake.
TEST_F(HttpClientTest, ANewConnectionResumesTheSessionOfAnEarlierOne) {
    for (int i = 0; i < 3; ++i) {
        Record record;
        auto request = client->Send({.url = Url("/a.txt"), .keep_alive = false}, record.Handlers());
        ASSERT_TRUE(PollUntil([&] { return record.completions > 0; }));
        ASSERT_EQ(record.response.result, HttpResult::Finished) << record.response.error;
        EXPECT_EQ(record.response.new_connections, 1) << "request " << i;
    }
    EXPECT_EQ(server->ResumedHandshakes(), 2);
}

// Connections agree on X25519 wherever the server takes it, whatever the server's own order, and still
// reach a server that takes only one of the other standard groups. Each request opens a connection of
// its own, so each case's handshake is its own.
TEST_F(HttpClientTest, ConnectionsAgreeOnX25519AndStillReachServersOfTheOtherGroups) {
    struct Case {
        const char* server_takes;  // empty: the server's defaults
        const char* agreed;
    };
    const Case cases[] = {
        {"", "x25519"},         {"P-384:P-521:P-256:X25519", "x25519"},
        {"P-384", "secp384r1"}, {"P-256", "secp256r1"},
        {"P-521", "secp521r1"}, {"X25519", "x25519"},
    };
    for (const Case& c : cases) {
        if (*c.server_takes) {
            ASSERT_TRUE(server->AcceptOnlyGroups(c.server_takes)) << c.server_takes;
        }
        const std::size_t before = server->Requests().size();
        Record record;
        auto request = client->Send({.url = Url("/a.txt"), .keep_alive = false}, record.Handlers());
        ASSERT_TRUE(PollUntil([&] { return record.completions > 0; })) << c.server_takes;
        ASSERT_EQ(record.response.result, HttpResult::Finished)
            << c.server_takes << ": " << record.response.error;
        EXPECT_EQ(record.response.body, "hello over TLS") << c.server_takes;
        EXPECT_EQ(record.response.new_connections, 1) << c.server_takes;
        const auto requests = server->Requests();
        ASSERT_EQ(requests.size(), before + 1) << c.server_takes;
        EXPECT_EQ(requests.back().group, c.agreed) << "server takes \"" << c.server_takes << "\"";
    }
}

// Neither a kept connection nor a kept session lets a server the client does not trust through: not
// one on another port, nor one that took the trusted server's port once that one stopped (its session
// cannot be resumed there, so its own certificate is checked).
TEST_F(HttpClientTest, AServerOfAnotherAuthorityIsRefusedAfterAConnectionWasReused) {
    auto get = [&](const std::string& url) {
        Record record;
        auto request = client->Send({.url = url, .connect_timeout_ms = 5000}, record.Handlers());
        EXPECT_TRUE(PollUntil([&] { return record.completions > 0; })) << url;
        return record.response;
    };
    ASSERT_EQ(get(Url("/a.txt")).result, HttpResult::Finished);
    const HttpResponse reused = get(Url("/a.txt"));
    ASSERT_EQ(reused.result, HttpResult::Finished) << reused.error;
    ASSERT_EQ(reused.new_connections, 0);

    TestCertificates other;
    TestResourceServer elsewhere((folder / "files").string(), other);
    ASSERT_TRUE(elsewhere.Ok());
    const HttpResponse refused = get(elsewhere.BaseUrl() + "/a.txt");
    EXPECT_EQ(refused.result, HttpResult::Error);
    EXPECT_EQ(refused.status, 0);
    EXPECT_EQ(elsewhere.Count("GET", "/a.txt"), 0);
    EXPECT_EQ(get(Url("/a.txt")).result, HttpResult::Finished) << "the trusted server is still reached";

    const int port = server->Port();
    server->Stop();
    TestResourceServer impostor((folder / "files").string(), other, port);
    ASSERT_TRUE(impostor.Ok()) << "port " << port << " could not be taken over";
    const HttpResponse on_the_same_port = get(impostor.BaseUrl() + "/a.txt");
    EXPECT_EQ(on_the_same_port.result, HttpResult::Error);
    EXPECT_EQ(on_the_same_port.status, 0);
    EXPECT_EQ(impostor.Count("GET", "/a.txt"), 0);
    EXPECT_EQ(impostor.ResumedHandshakes(), 0);
}

// What the exchanges cost is kept as they run: every request handed to a client is counted, the
// network thread's CPU joins the process's figure before the thread waits again, and the sending
// thread's time in Send and in the polls that hand answers over joins the callers' figure.
TEST_F(HttpClientTest, TheExchangesCostIsCountedAsTheyRun) {
    platform::ExchangeCosts& costs = platform::Exchanges();
    const std::uint64_t requests = costs.requests.load();
    const std::uint64_t caller = costs.caller.Nanoseconds();
    const std::uint64_t network = costs.network.Nanoseconds();
    Record first, second;
    auto a = client->Send({.url = Url("/a.txt"), .timeout_ms = 10000}, first.Handlers());
    auto b = client->Send({.url = Url("/big.bin"), .timeout_ms = 10000}, second.Handlers());
    EXPECT_EQ(costs.requests.load(), requests + 2);
    ASSERT_TRUE(PollUntil([&] { return first.completions > 0 && second.completions > 0; }));
    EXPECT_GT(costs.caller.Nanoseconds(), caller);
    EXPECT_TRUE(PollUntil([&] { return costs.network.Nanoseconds() > network; }))
        << "the network thread's pass over the transfers is counted";
    const std::uint64_t idle_caller = costs.caller.Nanoseconds();
    for (int i = 0; i < 100; ++i) client->Poll();
    EXPECT_EQ(costs.caller.Nanoseconds(), idle_caller) << "a poll with nothing to hand over is not timed";
}

// The transfers run on the client's own thread, yet what the network answers at once reaches the
// frame as soon as when every poll moved the transfers on itself: by the second poll after the send,
// with no wait in between.
TEST_F(HttpClientTest, AnAnswerTheNetworkGivesAtOnceComesByTheSecondPoll) {
    for (const FailingUrl& c : FailingUrls()) {
        SCOPED_TRACE(c.name);
        Record record;
        auto request = client->Send({.url = c.url, .connect_timeout_ms = 2000}, record.Handlers());
        client->Poll();
        client->Poll();
        EXPECT_EQ(record.completions, 1);
        EXPECT_EQ(record.response.result, HttpResult::Error);
        EXPECT_TRUE(request->IsDone());
    }
}

// Requests of every kind, sent in bursts and cancelled or dropped at seeded moments while others are
// on their way, polled with seeded pauses: every request still in hand is answered exactly once, with
// the bytes of the file it asked for in whole fragments, a cancelled one as aborted with nothing after
// its cancel, a dropped one never again; so no answer the network thread finishes is missed by a poll
// that finds nothing new to look at. The large stream outruns what the client keeps for it, so its
// transfer is paused and resumed on the way.
TEST_F(HttpClientTest, EveryAnswerIsHandedOverOnceThroughSeededBurstsCancelsAndDrops) {
    std::string huge(1 << 20, '\0');
    for (size_t i = 0; i < huge.size(); ++i) huge[i] = static_cast<char>((i * 7919) % 251);
    Put("files/huge.bin", huge);
    const std::string refused_url =
        "https://127.0.0.1:" + std::to_string(testing::UnusedLoopbackPort()) + "/a.txt";
    enum class Kind { Small, Head, Stream, Huge, Missing, Refused };
    struct Sent {
        Kind kind;
        size_t fragment = 0;
        Record record;
        std::unique_ptr<HttpRequest> request;
        bool cancelled = false;  // while it was still on its way
        bool dropped = false;
        size_t fragments_when_stopped = 0;
    };
    for (const std::uint32_t seed : {7u, 59u, 2026u}) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        auto draw = [&](int below) { return static_cast<int>(random() % static_cast<std::uint32_t>(below)); };
        std::vector<std::unique_ptr<Sent>> sent;
        constexpr int kRequests = 40;
        auto on_their_way = [&] {
            return static_cast<int>(std::count_if(sent.begin(), sent.end(), [](const auto& s) {
                return !s->dropped && s->record.completions == 0;
            }));
        };
        const bool all_answered = testing::PollUntil(
            [&] { return static_cast<int>(sent.size()) == kRequests && on_their_way() == 0; },
            [&] {
                for (int burst = draw(4); burst > 0 && static_cast<int>(sent.size()) < kRequests; --burst) {
                    auto s = std::make_unique<Sent>();
                    s->kind = static_cast<Kind>(draw(6));
                    HttpRequestOptions options{.connect_timeout_ms = 5000};
                    switch (s->kind) {
                        case Kind::Small:
                            options.url = Url("/a.txt");
                            break;
                        case Kind::Head:
                            options.method = HttpMethod::Head;
                            options.url = Url("/big.bin");
                            break;
                        case Kind::Stream:
                            options.url = Url("/big.bin");
                            s->fragment = std::array<size_t, 3>{1000, 4096, 10240}[draw(3)];
                            break;
                        case Kind::Huge:
                            options.url = Url("/huge.bin");
                            s->fragment = 1024;
                            break;
                        case Kind::Missing:
                            options.url = Url("/none.txt");
                            break;
                        case Kind::Refused:
                            options.url = refused_url;
                            break;
                    }
                    options.fragment_size = s->fragment;
                    s->request = client->Send(std::move(options), s->record.Handlers(s->fragment > 0));
                    sent.push_back(std::move(s));
                }
                // Now and then one still on its way is cancelled or dropped.
                if (!sent.empty() && draw(5) == 0) {
                    Sent& s = *sent[draw(static_cast<int>(sent.size()))];
                    if (!s.dropped && s.record.completions == 0) {
                        s.fragments_when_stopped = s.record.fragment_sizes.size();
                        if (draw(2) == 0) {
                            s.cancelled = true;
                            s.request->Cancel();
                        } else {
                            s.dropped = true;
                            s.request.reset();
                        }
                    }
                }
                EXPECT_EQ(client->ActiveCount(), on_their_way());
                client->Poll();
                if (const int pause = draw(3)) client->Wait(pause);
            });
        ASSERT_TRUE(all_answered);
        for (int i = 0; i < 10; ++i) client->Poll();
        EXPECT_EQ(client->ActiveCount(), 0);

        // And one answer that comes once nothing else moves: only the thread's word can bring it.
        server->Hold("/big.bin");
        Record last;
        auto last_request = client->Send({.url = Url("/big.bin")}, last.Handlers());
        ASSERT_TRUE(PollUntil([&] { return server->ActiveGets() == 1; }));
        server->Release("/big.bin");
        ASSERT_TRUE(PollUntil([&] { return last.completions > 0; }));
        EXPECT_EQ(last.response.result, HttpResult::Finished);
        EXPECT_TRUE(last.response.body == big) << "the body differs";

        for (size_t i = 0; i < sent.size(); ++i) {
            const Sent& s = *sent[i];
            SCOPED_TRACE("request " + std::to_string(i) + " of kind " +
                         std::to_string(static_cast<int>(s.kind)));
            const Record& r = s.record;
            if (s.dropped) {
                EXPECT_EQ(r.completions, 0);
                EXPECT_EQ(r.fragment_sizes.size(), s.fragments_when_stopped);
                continue;
            }
            ASSERT_EQ(r.completions, 1);
            if (s.cancelled) {
                EXPECT_EQ(r.response.result, HttpResult::Aborted);
                EXPECT_EQ(r.fragment_sizes.size(), s.fragments_when_stopped);
                continue;
            }
            if (s.kind == Kind::Refused) {
                EXPECT_EQ(r.response.result, HttpResult::Error);
                continue;
            }
            ASSERT_EQ(r.response.result, HttpResult::Finished) << r.response.error;
            switch (s.kind) {
                case Kind::Small:
                    EXPECT_EQ(r.response.body, "hello over TLS");
                    break;
                case Kind::Head:
                    EXPECT_EQ(r.response.Header("Content-Length"), "25000");
                    EXPECT_TRUE(r.response.body.empty());
                    break;
                case Kind::Stream:
                case Kind::Huge: {
                    const std::string& file = s.kind == Kind::Huge ? huge : big;
                    EXPECT_EQ(r.response.status, 200);
                    EXPECT_TRUE(r.streamed == file) << "the streamed bytes differ";
                    const size_t whole = file.size() / s.fragment, rest = file.size() % s.fragment;
                    std::vector<size_t> expected(whole, s.fragment);
                    if (rest > 0) expected.push_back(rest);
                    EXPECT_EQ(r.fragment_sizes, expected);
                    EXPECT_TRUE(r.response.body.empty());
                    break;
                }
                case Kind::Missing:
                    EXPECT_EQ(r.response.status, 404);
                    break;
                case Kind::Refused:
                    break;
            }
        }
    }
}

// A client let go with requests on their way (one of them held by the server) stops its thread and ends
// them without any call; the handles it gave out stay safe to use.
TEST_F(HttpClientTest, AClientLetGoWithRequestsOnTheirWayEndsThemWithoutACall) {
    server->Hold("/big.bin");
    auto own = std::make_unique<CurlHttpClient>(CurlHttpClient::Settings{(folder / "ca.pem").string()});
    Record held, other;
    auto a = own->Send({.url = Url("/big.bin"), .fragment_size = 1024}, held.Handlers(true));
    auto b = own->Send({.url = Url("/a.txt")}, other.Handlers());
    ASSERT_TRUE(PollUntil([&] { return server->ActiveGets() == 1 && other.completions == 1; }, own.get()));
    own.reset();
    server->Release("/big.bin");
    EXPECT_EQ(held.completions, 0);
    EXPECT_TRUE(held.fragment_sizes.empty());
    EXPECT_FALSE(a->IsDone());
    a->Cancel();  // the handles outlive their client harmlessly
    a.reset();
    b.reset();
}

// A child of a fork has none of its parent's threads: the client it inherits sends through a network
// thread of its own, and a request that was on the parent's network ends there as an error, while the
// parent's goes on.
TEST_F(HttpClientTest, AForkedChildSendsThroughANetworkThreadOfItsOwn) {
    Record warm;
    auto first = client->Send({.url = Url("/a.txt")}, warm.Handlers());
    ASSERT_TRUE(PollUntil([&] { return warm.completions > 0; }));
    server->Hold("/big.bin");
    Record held;
    auto on_its_way = client->Send({.url = Url("/big.bin")}, held.Handlers());
    ASSERT_TRUE(PollUntil([&] { return server->ActiveGets() == 1; }));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::alarm(60);  // a child that waits for the parent's thread ends here rather than never
        Record record;
        auto request = client->Send({.url = Url("/a.txt")}, record.Handlers());
        const bool answered = PollUntil([&] { return record.completions > 0 && held.completions > 0; });
        const bool as_expected = answered && record.response.result == HttpResult::Finished &&
                                 record.response.body == "hello over TLS" &&
                                 held.response.result == HttpResult::Error;
        ::_exit(as_expected ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status)) << "the child did not end by itself";
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0);
    EXPECT_EQ(held.completions, 0);
    server->Release("/big.bin");
    ASSERT_TRUE(PollUntil([&] { return held.completions > 0; }));
    EXPECT_EQ(held.response.result, HttpResult::Finished);
    EXPECT_TRUE(held.response.body == big) << "the body differs";
}

TEST(CurrentHttpClient, IsTheDesktopOneUnlessSet) {
    HttpClient& desktop = CurrentHttpClient();
    EXPECT_NE(dynamic_cast<CurlHttpClient*>(&desktop), nullptr);
    CurlHttpClient mine;
    SetCurrentHttpClient(&mine);
    EXPECT_EQ(&CurrentHttpClient(), &mine);
    SetCurrentHttpClient(nullptr);
    EXPECT_EQ(&CurrentHttpClient(), &desktop);
}

}  // namespace
}  // namespace platform
