#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/asset_bundle.h"
#include "engine/file_system.h"
#include "engine/resources.h"
#include "engine/testing/temp_folder.h"
#include "framework/assets/asset_version_file.h"
#include "framework/core/environment.h"
#include "framework/testing/headless_test.h"
#include "platform/hash.h"
#include "platform/http_client.h"
#include "platform/testing/http_test_server.h"
#include "platform/testing/poll_until.h"
#include "platform/testing/trusted_resource_server.h"

namespace vexa::testing {

// A headless engine whose packaged and writable folders are a fresh temporary folder, with helpers
// that write the built-in resources and bundles the asset managers read.
class AssetsTest : public HeadlessTest {
protected:
    AssetsTest() {
        engine::Application& app = engine.GetApplication();
        app.streaming_assets_path = temp / "package";
        app.persistent_data_path = temp / "data";
        engine::files::CreateDirectories(Environment::PackageDirectory());
        engine::files::CreateDirectories(Environment::PersistentDataDirectory());
        engine::Resources::SetRoot("");
    }

    static std::string Md5(const std::string& bytes) { return platform::Md5Hex(bytes); }

    void Write(const std::string& path, const std::string& bytes) {
        const size_t slash = path.find_last_of('/');
        ASSERT_TRUE(engine::files::CreateDirectories(path.substr(0, slash)));
        ASSERT_TRUE(engine::files::WriteAllText(path, bytes));
    }
    std::string Read(const std::string& path) {
        return engine::files::ReadAllText(path).value_or("<missing>");
    }

    // The settings file with one platform entry.
    void WriteSettings(const std::string& resource_url, const std::string& version = "1.0.0",
                       const std::string& atlas_list_path = "") {
        Write(temp / "package/Resources/ProjectConfiguration/AssetVersionFile.asset",
              R"({"PlatformConfigList": [{"PlatformName": "Android", "ResourceUrl": ")" + resource_url +
                  R"(", "Version": ")" + version + R"("}], "PlatformIndex": 0, "SpriteAtlasConfigPath": ")" +
                  atlas_list_path + R"("})");
    }
    void WriteLocalVersion(const AssetVersionData& data, const std::string& version = "1.0.0") {
        Write(temp / ("package/Resources/local_version." + version + ".txt"), data.ToJson());
    }

    // A bundle file's bytes, enciphered with the build's key: text assets by name.
    static std::string BundleBytes(const std::string& name, const std::map<std::string, std::string>& texts,
                                   const std::vector<std::pair<std::string, engine::AssetKind>>& others = {},
                                   const std::string& other_bytes = "") {
        engine::AssetBundleWriter writer(name);
        for (const auto& [asset, text] : texts) writer.Add(asset, engine::AssetKind::Text, text);
        for (const auto& [asset, kind] : others) writer.Add(asset, kind, other_bytes);
        return writer.Build(AssetVersionFile::BuildBundleKey());
    }
    // Lists a bundle's bytes in the version data under its name.
    static AssetBundleInfo Listed(AssetVersionData& data, const std::string& name, const std::string& bytes,
                                  std::vector<std::string> dependencies = {}) {
        AssetBundleInfo info{name, std::move(dependencies), platform::Md5Hex(bytes), engine::Crc32(bytes)};
        data.AssetBundleInfoDict[name] = info;
        return info;
    }
    std::string Packaged(const std::string& name) { return Environment::PackageDirectory() + "/" + name; }
    std::string Downloaded(const std::string& name) {
        return Environment::PersistentDataDirectory() + "/" + name;
    }

    engine::testing::TempFolder temp;
};

// Installs an HTTP client for one scope.
struct ScopedHttpClient {
    explicit ScopedHttpClient(platform::HttpClient& client) { platform::SetCurrentHttpClient(&client); }
    ~ScopedHttpClient() { platform::SetCurrentHttpClient(nullptr); }
    ScopedHttpClient(const ScopedHttpClient&) = delete;
    ScopedHttpClient& operator=(const ScopedHttpClient&) = delete;
};

// A scripted HTTP client: it keeps what was asked and lets the test answer.
class ScriptedHttpClient final : public platform::HttpClient {
public:
    struct Sent {
        platform::HttpRequestOptions options;
        platform::HttpHandlers handlers;
        bool cancelled = false;
    };
    class Request final : public platform::HttpRequest {
    public:
        explicit Request(std::shared_ptr<Sent> sent) : _sent(std::move(sent)) {}
        void Cancel() override { _sent->cancelled = true; }
        bool IsDone() const override { return false; }

    private:
        std::shared_ptr<Sent> _sent;
    };
    std::unique_ptr<platform::HttpRequest> Send(platform::HttpRequestOptions options,
                                                platform::HttpHandlers handlers) override {
        sent.push_back(std::make_shared<Sent>(Sent{std::move(options), std::move(handlers)}));
        return std::make_unique<Request>(sent.back());
    }
    void Poll() override {}
    int ActiveCount() const override { return static_cast<int>(sent.size()); }

    static void Reply(Sent& s, int status, std::vector<platform::HttpHeader> headers = {}) {
        s.handlers.on_complete(
            platform::HttpResponse{platform::HttpResult::Finished, status, std::move(headers), {}, {}});
    }
    static void Fail(Sent& s, platform::HttpResult result) {
        s.handlers.on_complete(platform::HttpResponse{result, 0, {}, {}, "scripted failure"});
    }
    static void Stream(Sent& s, int status, const std::string& bytes, size_t fragment) {
        for (size_t at = 0; at < bytes.size(); at += fragment) {
            const std::string part = bytes.substr(at, fragment);
            s.handlers.on_fragment(
                status, std::span(reinterpret_cast<const std::uint8_t*>(part.data()), part.size()));
        }
    }
    std::vector<std::shared_ptr<Sent>> sent;
};

// Adds a resource server on 127.0.0.1 over HTTPS (its own authority, trusted by the client it
// installs as the current one) serving the folder temp/server.
class ResourceServerTest : public AssetsTest {
protected:
    ResourceServerTest() { EXPECT_TRUE(network.Ok()) << network.Error(); }

    std::string Url(const std::string& path) const { return network.server->BaseUrl() + path; }
    void Serve(const std::string& path, const std::string& bytes) { Write(temp / ("server" + path), bytes); }

    // Runs frames until `done`, letting the network work between them; frames take no game time
    // while a request is on its way, so how long the server takes never moves the game's clock.
    bool RunUntilReal(const std::function<bool()>& done) {
        return platform::testing::FramesUntil(
            done, [&] { return network.client->ActiveCount() > 0; }, [&](float dt) { engine.RunFrame(dt); },
            [&] { network.client->Wait(2); });
    }

    platform::testing::TrustedResourceServer network{temp / "server", temp / "ca.pem"};
};

}  // namespace vexa::testing
