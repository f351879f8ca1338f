// How the local game server holds up beside other programs and clients: one server to a port, request
// bodies within a limit, and connections that never finish their TLS handshake not holding up others.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/http_client.h"
#include "tools/gameserver/game_server.h"

namespace tools {
namespace {

namespace fs = std::filesystem;

class ServerSetupTest : public ::testing::Test {
protected:
    ServerSetupTest()
        : folder(fs::path(::testing::TempDir()) / ("server-setup-test-" + std::to_string(::getpid()) + "-" +
                                                   std::to_string(std::random_device{}()))) {}
    ~ServerSetupTest() override {
        for (auto& server : servers) server->Stop();
        std::error_code ec;
        fs::remove_all(folder, ec);
    }

    GameServer& Start(GameServer::Settings settings, std::string* error = nullptr, bool expect_start = true) {
        settings.data_dir = (folder / ("data" + std::to_string(servers.size()))).string();
        servers.push_back(std::make_unique<GameServer>(settings));
        GameServer& server = *servers.back();
        std::string why;
        const bool started = server.Start(&why);
        EXPECT_EQ(started, expect_start) << why;
        if (error) *error = why;
        if (started) {
            const std::string ca = (folder / "ca.pem").string();
            EXPECT_TRUE(server.WriteCaFile(ca));
        }
        return server;
    }

    // A plain connection to the server's port; -1 when it cannot connect.
    static int Connect(int port) {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
            if (fd >= 0) ::close(fd);
            return -1;
        }
        timeval wait{20, 0};  // reads give up after this long: a server that waits for more answers nothing
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof(wait));
        return fd;
    }

    // A TLS connection to the server, its certificate checked against the server's authority; it
    // writes `request` and answers the first line of the reply (empty when none came).
    std::string FirstLineOfReply(int port, const std::string& request) {
        std::unique_ptr<SSL_CTX, decltype(&SSL_CTX_free)> context(SSL_CTX_new(TLS_client_method()),
                                                                  SSL_CTX_free);
        SSL_CTX_set_verify(context.get(), SSL_VERIFY_PEER, nullptr);
        EXPECT_EQ(SSL_CTX_load_verify_locations(context.get(), (folder / "ca.pem").c_str(), nullptr), 1);
        const int fd = Connect(port);
        EXPECT_GE(fd, 0);
        std::unique_ptr<SSL, decltype(&SSL_free)> ssl(SSL_new(context.get()), SSL_free);
        SSL_set_fd(ssl.get(), fd);
        SSL_set_tlsext_host_name(ssl.get(), "localhost");
        SSL_set1_host(ssl.get(), "127.0.0.1");
        std::string line;
        if (SSL_connect(ssl.get()) == 1) {
            for (size_t at = 0; at < request.size();) {
                const int n =
                    SSL_write(ssl.get(), request.data() + at, static_cast<int>(request.size() - at));
                if (n <= 0) break;
                at += static_cast<size_t>(n);
            }
            char buffer[256];
            const int n = SSL_read(ssl.get(), buffer, sizeof(buffer));
            if (n > 0) line.assign(buffer, static_cast<size_t>(n));
            line = line.substr(0, line.find("\r\n"));
        }
        ::close(fd);
        return line;
    }

    // One request through the client the game uses; the status, or 0 without an answer in 20 s.
    int Status(GameServer& server, const std::string& path) {
        platform::CurlHttpClient client(platform::CurlHttpClient::Settings{(folder / "ca.pem").string()});
        int status = 0;
        bool done = false;
        platform::HttpHandlers handlers;
        handlers.on_complete = [&](const platform::HttpResponse& r) {
            status = r.status;
            done = true;
        };
        auto request = client.Send(
            {.method = platform::HttpMethod::Post, .url = server.BaseUrl() + path, .timeout_ms = 20000},
            std::move(handlers));
        while (!done) {
            client.Poll();
            client.Wait(5);
        }
        return status;
    }

    fs::path folder;
    std::vector<std::unique_ptr<GameServer>> servers;
};

// A second server on a port in use fails to start, rather than sharing the port's connections (and
// their players) with the first; once the first has stopped, the port is free again.
TEST_F(ServerSetupTest, APortInUseIsRefused) {
    GameServer& first = Start({});
    GameServer::Settings same;
    same.port = first.Port();
    std::string error;
    Start(same, &error, /*expect_start=*/false);
    EXPECT_EQ(error, "cannot listen on 127.0.0.1:" + std::to_string(first.Port()));
    first.Stop();
    Start(same);
}

// A body above the limit is refused with 413 before it is read whole: a declared length at once, with
// the body still unsent, and a chunked body as soon as it passes the limit. One within it is served.
TEST_F(ServerSetupTest, ABodyAboveTheLimitIsRefusedBeforeItIsRead) {
    GameServer& server = Start({});
    const std::string head = "POST /login HTTP/1.1\r\nHost: localhost\r\n";
    EXPECT_EQ(FirstLineOfReply(server.Port(), head + "Content-Length: 10485760\r\n\r\nonly the start"),
              "HTTP/1.1 413 Payload Too Large");
    std::string chunked = head + "Transfer-Encoding: chunked\r\n\r\n";
    const std::string chunk(64 * 1024, 'x');
    for (int i = 0; i < 20; ++i) chunked += "10000\r\n" + chunk + "\r\n";  // 1.25 MB in all
    chunked += "0\r\n\r\n";
    EXPECT_EQ(FirstLineOfReply(server.Port(), chunked), "HTTP/1.1 413 Payload Too Large");
    // Within the limit the route answers (this body is no login, so it is refused as one).
    const std::string small(1000, 'x');
    EXPECT_NE(FirstLineOfReply(server.Port(), head + "Content-Length: 1000\r\n\r\n" + small),
              "HTTP/1.1 413 Payload Too Large");
    int refused = 0;
    for (const auto& entry : server.Journal()) refused += entry.status == 413;
    EXPECT_EQ(refused, 2) << "the refusals are in the journal";
}

// Connections that never begin their TLS handshake (as many as the old pool had workers, and more) do
// not hold up a client that asks meanwhile, though the server waits long for each of them.
TEST_F(ServerSetupTest, IdleHandshakesDoNotHoldUpOtherClients) {
    GameServer::Settings settings;
    settings.read_timeout_ms = 60'000;
    GameServer& server = Start(settings);
    std::vector<int> idle;
    for (int i = 0; i < 24; ++i) idle.push_back(Connect(server.Port()));
    for (int fd : idle) EXPECT_GE(fd, 0);
    EXPECT_EQ(Status(server, "/api/game/nothing"), 404) << "answered while the idle connections wait";
    for (int fd : idle)
        if (fd >= 0) ::close(fd);
}

}  // namespace
}  // namespace tools
