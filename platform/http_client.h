#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

using HttpHeader = std::pair<std::string, std::string>;

enum class HttpMethod { Get, Head, Post, Delete };
std::string ToString(HttpMethod method);

// What one request asks for.
struct HttpRequestOptions {
    HttpMethod method = HttpMethod::Get;
    std::string url{};
    std::vector<HttpHeader> headers{};  // sent in this order
    int connect_timeout_ms = 0;         // until connected, TLS included; 0: the transport's own
    int timeout_ms = 0;                 // the whole request, a streamed body included; 0: none
    bool keep_alive = true;             // false: the connection is closed after the reply
    // Above 0: the body is handed over in fragments of exactly this many bytes (the last one may be
    // shorter) as it arrives, and is not kept in the response.
    size_t fragment_size = 0;
    // The raw bytes sent with a POST or a DELETE; empty: none. The client adds no Content-Type and no
    // "Expect: 100-continue" of its own: a caller that wants one names it in `headers`.
    std::string body{};
};

// How a request ended.
enum class HttpResult {
    Finished,         // a reply came: status, headers and (unless streamed) body
    Error,            // no reply: the message says why (refused, name not found, TLS check failed, ...)
    Aborted,          // cancelled by its owner
    ConnectTimedOut,  // no connection within the connect time-out
    TimedOut,         // connected, but the whole request took longer than its time-out
};
std::string ToString(HttpResult result);

struct HttpResponse {
    HttpResult result = HttpResult::Error;
    int status = 0;                   // 0 without a reply
    std::vector<HttpHeader> headers;  // of the final reply, in the order received
    std::string body;                 // empty when streamed
    std::string error;                // for Error and the time-outs
    int new_connections = 0;          // connections opened for it: 0 when it went over one kept open

    // The first header of that name, compared without case.
    std::optional<std::string> Header(std::string_view name) const;
};

// The calls a request makes back; all of them on the main thread, inside the client's Poll.
struct HttpHandlers {
    // A fragment of a streamed body, with the reply's status.
    std::function<void(int status, std::span<const std::uint8_t> bytes)> on_fragment;
    // Exactly once per request, after its last fragment (unless the request handle was dropped).
    std::function<void(const HttpResponse& response)> on_complete;
};

// A request in flight. Dropping the handle cancels the transfer without any further call.
class HttpRequest {
public:
    virtual ~HttpRequest() = default;
    // Stops the transfer; its completion (Aborted) comes in the next Poll. Nothing once completed.
    virtual void Cancel() = 0;
    // True once its completion has been delivered.
    virtual bool IsDone() const = 0;
};

// The HTTP service. Every handler runs inside Poll, which the installer calls once per frame on the
// main thread, never inside Send. Certificates of HTTPS servers are always verified.
class HttpClient {
public:
    virtual ~HttpClient() = default;
    virtual std::unique_ptr<HttpRequest> Send(HttpRequestOptions options, HttpHandlers handlers) = 0;
    virtual void Poll() = 0;
    // Requests sent and not yet completed.
    virtual int ActiveCount() const = 0;
};

// The desktop client on libcurl's multi interface. The transfers run on a thread of the client's own,
// started with its first request, which waits on their sockets; a poll hands the answers that thread
// has finished over, and with nothing new it costs one look at a flag. A request's first two polls
// wait for the thread's pass over it (the first starts it), so an answer the network gives at once,
// such as a refused connection, comes in the same poll as when every poll moved the transfers on.
class CurlHttpClient final : public HttpClient {
public:
    struct Settings {
        // A PEM file of certificate authorities trusted in addition to the system's (tests use their
        // own). Verification itself cannot be switched off.
        std::string extra_ca_file;
        // Whether the transport is still being loaded on PreloadCurl's helper (tests stand in for it).
        // Meanwhile a request waits in the client and starts in the first poll after the load, rather
        // than the sending thread waiting for the load.
        std::function<bool()> transport_loading = {};
    };
    CurlHttpClient();
    explicit CurlHttpClient(Settings settings);
    CurlHttpClient(const CurlHttpClient&) = delete;
    CurlHttpClient& operator=(const CurlHttpClient&) = delete;
    ~CurlHttpClient() override;

    std::unique_ptr<HttpRequest> Send(HttpRequestOptions options, HttpHandlers handlers) override;
    void Poll() override;
    int ActiveCount() const override;
    // Waits at most `timeout_ms` for an answer for the next poll to hand over (for tools and tests
    // that have nothing else to do between polls).
    void Wait(int timeout_ms);

    struct Core;

private:
    std::shared_ptr<Core> _core;
};

// Starts loading the desktop client's transport (libcurl) on a helper thread, so that the first
// request finds it ready while the start-up runs on. Once per process; later calls do nothing. Without
// it the first request loads it.
void PreloadCurl();

// True from PreloadCurl's start until its load has ended.
bool CurlPreloading();

// The client the program uses. Null restores the desktop one; the caller keeps its client alive
// while it is set.
HttpClient& CurrentHttpClient();
void SetCurrentHttpClient(HttpClient* client);

// Sets a client for one scope (tests); the desktop one is back afterwards.
class ScopedHttpClient {
public:
    explicit ScopedHttpClient(HttpClient& client) { SetCurrentHttpClient(&client); }
    ~ScopedHttpClient() { SetCurrentHttpClient(nullptr); }
    ScopedHttpClient(const ScopedHttpClient&) = delete;
    ScopedHttpClient& operator=(const ScopedHttpClient&) = delete;
};

}  // namespace platform
