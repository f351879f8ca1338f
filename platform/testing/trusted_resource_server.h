#pragma once
#include <filesystem>
#include <memory>
#include <string>

#include "platform/http_client.h"
#include "platform/testing/http_test_server.h"

namespace platform::testing {

// A resource server on 127.0.0.1 over HTTPS serving `folder` (made if missing) under its own
// authority, whose certificate is written to `ca_file`, and a client that trusts it, installed as the
// current HTTP client while this lives unless the test sends through it itself.
struct TrustedResourceServer {
    enum class ClientUse { Current, Direct };

    TrustedResourceServer(const std::filesystem::path& folder, const std::filesystem::path& ca_file,
                          ClientUse use = ClientUse::Current)
        : folder_made(make_folder(folder)),
          ca_written(certificates.Ok() && certificates.WriteCaFile(ca_file.string())),
          server(std::make_unique<TestResourceServer>(folder.string(), certificates)),
          client(std::make_unique<CurlHttpClient>(CurlHttpClient::Settings{ca_file.string()})),
          installed(use == ClientUse::Current) {
        if (installed) SetCurrentHttpClient(client.get());
    }
    TrustedResourceServer(const TrustedResourceServer&) = delete;
    TrustedResourceServer& operator=(const TrustedResourceServer&) = delete;
    ~TrustedResourceServer() {
        // The client first: its connections close, so the server's workers end at once.
        if (installed) SetCurrentHttpClient(nullptr);
        client.reset();
        server->Stop();
    }

    bool Ok() const { return folder_made && ca_written && server->Ok(); }
    // Why Ok() is false.
    std::string Error() const {
        if (!certificates.Ok()) return certificates.Error();
        if (!folder_made) return "the served folder could not be made";
        if (!ca_written) return "the authority's certificate could not be written";
        return server->Ok() ? std::string() : "the resource server did not start";
    }

    static bool make_folder(const std::filesystem::path& folder) {
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        return !ec;
    }

    // In this order: the server needs the authority, the client its certificate's file.
    TestCertificates certificates;
    const bool folder_made;
    const bool ca_written;
    std::unique_ptr<TestResourceServer> server;
    std::unique_ptr<CurlHttpClient> client;
    const bool installed;
};

}  // namespace platform::testing
