// A download's reply as the download manager takes it: "<Content-Length>\n<status>\n<body>", the
// size the resource server announces for the file, the status of its ranged reply and the bytes it
// streams. The file's listed MD5 is the body's, so that a whole reply can succeed. Whatever the reply,
// the download reports once, and a file is saved only with the bytes the listed MD5 vouches for.
#include <stdlib.h>

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "engine/engine.h"
#include "engine/file_system.h"
#include "engine/object.h"
#include "framework/assets/download_manager.h"
#include "framework/framework.h"
#include "fuzz/fuzz_support.h"
#include "platform/hash.h"
#include "platform/http_client.h"

namespace {

// Answers every request, in the next poll, from the input: a HEAD with the announced size, a GET with
// the body in fragments of the asked size. A dropped request is never answered.
class AnsweringClient final : public platform::HttpClient {
public:
    std::string content_length;
    int status = 206;
    std::string body;

    std::unique_ptr<platform::HttpRequest> Send(platform::HttpRequestOptions options,
                                                platform::HttpHandlers handlers) override {
        auto pending = std::make_shared<Pending>(Pending{std::move(options), std::move(handlers)});
        _pending.push_back(pending);
        return std::make_unique<Request>(pending);
    }
    void Poll() override {
        while (!_pending.empty()) {
            std::shared_ptr<Pending> next = std::move(_pending.front());
            _pending.pop_front();
            if (next->dropped) continue;
            answer(*next);
        }
    }
    int ActiveCount() const override { return static_cast<int>(_pending.size()); }

private:
    struct Pending {
        platform::HttpRequestOptions options;
        platform::HttpHandlers handlers;
        bool dropped = false;
        bool cancelled = false;
        bool done = false;
    };
    class Request final : public platform::HttpRequest {
    public:
        explicit Request(std::shared_ptr<Pending> pending) : _pending(std::move(pending)) {}
        ~Request() override { _pending->dropped = true; }
        void Cancel() override { _pending->cancelled = true; }
        bool IsDone() const override { return _pending->done; }

    private:
        std::shared_ptr<Pending> _pending;
    };

    void answer(Pending& request) {
        platform::HttpResponse response;
        response.result = request.cancelled ? platform::HttpResult::Aborted : platform::HttpResult::Finished;
        if (!request.cancelled && request.options.method == platform::HttpMethod::Head) {
            response.status = 200;
            response.headers = {{"Content-Length", content_length}};
        } else if (!request.cancelled) {
            response.status = status;
            const std::size_t piece =
                request.options.fragment_size > 0 ? request.options.fragment_size : body.size();
            for (std::size_t at = 0; at < body.size() && !request.dropped && !request.cancelled && piece > 0;
                 at += piece) {
                const std::size_t n = std::min(piece, body.size() - at);
                if (request.handlers.on_fragment)
                    request.handlers.on_fragment(
                        status, std::span(reinterpret_cast<const std::uint8_t*>(body.data() + at), n));
            }
        }
        request.done = true;
        if (!request.dropped && request.handlers.on_complete) request.handlers.on_complete(response);
    }

    std::deque<std::shared_ptr<Pending>> _pending;
};

struct Harness {
    engine::Engine engine;
    engine::Object& root = engine.CreateObject("Game");
    vexa::Framework& framework = root.AddComponent<vexa::Framework>();
    AnsweringClient client;
    std::string folder;
};
Harness* g_harness = nullptr;

constexpr const char* kFileName = "fuzz/body.ab";

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::DropLogLines();
    g_harness = new Harness();
    std::string pattern = (std::filesystem::temp_directory_path() / "download-fuzz-XXXXXX").string();
    fuzz::Check(::mkdtemp(pattern.data()) != nullptr, "a folder for the downloads");
    g_harness->folder = pattern;
    // The downloads' folder goes with the process: a replay in the tests leaves nothing behind.
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(g_harness->folder, ec);
    });
    g_harness->engine.GetApplication().persistent_data_path = pattern;
    platform::SetCurrentHttpClient(&g_harness->client);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Harness& h = *g_harness;
    const fuzz::Split first = fuzz::SplitFirstLine(fuzz::AsText(data, size));
    const fuzz::Split second = fuzz::SplitFirstLine(first.rest);
    h.client.content_length = std::string(first.head);
    h.client.status = 206;
    if (int status = 0;
        std::from_chars(second.head.data(), second.head.data() + second.head.size(), status).ec ==
        std::errc())
        h.client.status = status;
    h.client.body = std::string(second.rest);
    std::filesystem::remove_all(std::filesystem::path(h.folder) / "Download");

    engine::Object& holder = h.engine.CreateObject("Downloads");
    auto& downloads = holder.AddComponent<vexa::DownloadManager>();
    h.engine.StartTask(downloads, downloads.Init(&h.framework, {}));
    for (int frame = 0; frame < 4 && !downloads.IsEnabled(); ++frame) h.engine.RunFrame(0.f);
    fuzz::Check(downloads.IsEnabled(), "the download manager starts");
    int reports = 0;
    vexa::DownloadResult result = vexa::DownloadResult::None;
    const std::string md5 = platform::Md5Hex(h.client.body);
    const auto download = downloads.StartDownload(kFileName, md5, "https://resources.invalid/body.ab",
                                                  [&](vexa::DownloadData& done) {
                                                      ++reports;
                                                      result = done.Result;
                                                  });
    // Every attempt and its retries are answered within a few polls each.
    for (int frame = 0; frame < 64 && reports == 0; ++frame) {
        h.client.Poll();
        downloads.TickDrive(1.f / 60.f);
    }
    fuzz::Check(reports == 1, "a download reports once");
    const std::optional<std::string> saved = engine::files::ReadAllText(download->SavePath);
    if (result == vexa::DownloadResult::Success)
        fuzz::Check(saved == h.client.body, "a download that succeeds saves the listed bytes");
    else
        fuzz::Check(!saved.has_value(), "a download that fails saves nothing");
    h.engine.DestroyImmediate(holder);
    h.engine.RunFrame(0.f);
    return 0;
}
