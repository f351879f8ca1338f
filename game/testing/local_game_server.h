#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <system_error>

#include "platform/http_client.h"
#include "tools/gameserver/game_server.h"

namespace game::testing {

// A folder of its own under the test's temporary folder, named `name` and made unique per process and
// per call, so tests running side by side never share one.
inline std::filesystem::path FreshTestFolder(const std::string& name) {
    return std::filesystem::path(::testing::TempDir()) /
           (name + "-" + std::to_string(::getpid()) + "-" + std::to_string(std::random_device{}()));
}

// Starts the local game server on an ephemeral port with its data in `folder`/server, and an HTTP
// client that trusts the server's authority (written to `folder`/ca.pem). Wrap the call in
// ASSERT_NO_FATAL_FAILURE: a server that does not start fails there.
inline void StartLocalGameServer(const std::filesystem::path& folder, tools::GameServer::Settings settings,
                                 std::unique_ptr<tools::GameServer>& server,
                                 std::unique_ptr<platform::CurlHttpClient>& http) {
    settings.data_dir = (folder / "server").string();
    server = std::make_unique<tools::GameServer>(settings);
    std::string error;
    ASSERT_TRUE(server->Start(&error)) << error;
    ASSERT_TRUE(server->WriteCaFile((folder / "ca.pem").string()));
    http = std::make_unique<platform::CurlHttpClient>(
        platform::CurlHttpClient::Settings{(folder / "ca.pem").string()});
}

// The client first, which may still hold requests to the server, then the server, then its folder.
inline void StopLocalGameServer(const std::filesystem::path& folder,
                                std::unique_ptr<tools::GameServer>& server,
                                std::unique_ptr<platform::CurlHttpClient>& http) {
    http.reset();
    if (server) server->Stop();
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}

}  // namespace game::testing
