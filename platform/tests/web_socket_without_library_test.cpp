// A process whose libwebsockets cannot be opened: this binary's client looks for a library no system
// has, so every connection fails the way one fails when the service cannot start.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/web_socket.h"
#include "platform/websockets_library.h"

namespace {

using platform::DesktopWebSocketService;
using platform::WebSocket;
using platform::WebSocketState;

// Serves only the expectations below. Setting it does not change which library the client looks
// for, so the two names have to agree.
constexpr const char* kAbsent = "libqb-absent-websockets.so.17";

// What a client's callbacks and send completions saw, in order.
struct Journal {
    std::vector<std::string> events;
    std::string error;
    int close_code = 0;

    // The callbacks hold this journal's address, so it must stay alive and in place while the
    // service can still be polled.
    void Attach(WebSocket& socket) {
        socket.OnOpen = [this] { events.push_back("open"); };
        socket.OnMessage = [this](const std::vector<std::uint8_t>&) { events.push_back("message"); };
        socket.OnError = [this](const std::string& message, const std::string& detail) {
            events.push_back("error");
            error = message + (detail.empty() ? "" : ": " + detail);
        };
        socket.OnClose = [this](int code, const std::string&) {
            events.push_back("close");
            close_code = code;
        };
    }
    // Send answers go into the same list as the socket's callbacks, so a test can check the order
    // between the two kinds.
    std::function<void(bool)> SendDone() {
        return [this](bool ok) { events.push_back(ok ? "sent" : "not sent"); };
    }
};

using Steps = void (*)(platform::WebSocketService& service, WebSocket& socket, Journal& journal);

// `steps` runs before the test's final poll, and `events` is the complete list expected after it,
// including what a poll within the steps delivered.
struct Case {
    const char* name;
    Steps steps;
    std::vector<std::string> events;
};

// Counts matches that do not overlap, since the search resumes after each match: "aa" occurs twice
// in "aaaa". `part` must not be empty, or the search would never advance.
std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
    return n;
}

// Standard error is captured across all four cases, each with its own service. One log line in
// total therefore means once for the process, not once per service.
TEST(WebSocketWithoutLibrary, EveryConnectFailsAsUnavailableAndTheReasonIsLoggedOnce) {
    const Case cases[] = {
        {"a connect", [](auto&, WebSocket& socket, Journal&) { socket.Connect(); }, {"error", "close"}},
        {"a send while the connect is failing",
         [](auto&, WebSocket& socket, Journal& journal) {
             socket.Connect();
             // Queued behind the failure already waiting for a poll, so its answer comes after the
             // close.
             socket.SendAsync({3}, journal.SendDone());
         },
         {"error", "close", "not sent"}},
        {"a connect again after the failure",
         [](platform::WebSocketService& service, WebSocket& socket, Journal&) {
             socket.Connect();
             // Delivers the first failure, so the second connect starts from a closed socket and
             // earns an error and a close of its own.
             service.Poll();
             socket.Connect();
         },
         {"error", "close", "error", "close"}},
        {"a close while the connect is failing",
         [](auto&, WebSocket& socket, Journal&) {
             socket.Connect();
             // The failing connect already owes a close event, and this call must not add a second
             // one.
             socket.Close();
         },
         {"error", "close"}},
    };
    ::testing::internal::CaptureStderr();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DesktopWebSocketService service;  // a fresh one each time: each starts its service anew
        auto socket = service.Create("ws://127.0.0.1:9/");
        Journal journal;
        journal.Attach(*socket);
        c.steps(service, *socket, journal);
        service.Poll();  // the failure is known at once: one poll delivers all of it
        EXPECT_EQ(journal.events, c.events);
        EXPECT_EQ(socket->State(), WebSocketState::Closed);
        EXPECT_EQ(journal.error, "web socket service unavailable");
        // 1006 is the protocol's code for a connection that ended without a close frame.
        EXPECT_EQ(journal.close_code, 1006);
    }
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(
        Count(log, "DesktopWebSocketService: no web sockets: cannot load " + std::string(kAbsent) + ": "), 1u)
        << log;
}

TEST(WebSocketWithoutLibrary, TheLoaderSaysWhichLibraryItCouldNotOpen) {
    const platform::WebsocketsLibrary& lws = platform::Websockets();
    EXPECT_FALSE(lws.Loaded());
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix
    // and leaves the system's own wording open.
    EXPECT_EQ(lws.error.rfind("cannot load " + std::string(kAbsent) + ": ", 0), 0u) << lws.error;
    EXPECT_EQ(lws.create_context, nullptr);
}

}  // namespace
