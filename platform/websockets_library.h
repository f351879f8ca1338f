#pragma once
// Included only by the web socket layer's sources: it brings in libwebsockets' header for the types.
#include <libwebsockets.h>

#include <string>

namespace platform {

// libwebsockets' entry points the web socket client calls, found in the shared library when the
// socket service first starts instead of by the program loader at launch. The library needs libssl
// and libcap besides the libcrypto the program loads anyway, and a process that never opens a web
// socket (most starts: the socket layer is dormant) should pay for neither.
struct WebsocketsLibrary {
    decltype(&::lws_set_log_level) set_log_level = nullptr;
    decltype(&::lws_create_context) create_context = nullptr;
    decltype(&::lws_context_destroy) context_destroy = nullptr;
    decltype(&::lws_context_user) context_user = nullptr;
    decltype(&::lws_service) service = nullptr;
    decltype(&::lws_cancel_service) cancel_service = nullptr;
    decltype(&::lws_client_connect_via_info) client_connect_via_info = nullptr;
    decltype(&::lws_parse_uri) parse_uri = nullptr;
    decltype(&::lws_get_context) get_context = nullptr;
    decltype(&::lws_get_opaque_user_data) get_opaque_user_data = nullptr;
    decltype(&::lws_callback_on_writable) callback_on_writable = nullptr;
    decltype(&::lws_callback_http_dummy) callback_http_dummy = nullptr;
    decltype(&::lws_write) write = nullptr;
    decltype(&::lws_close_reason) close_reason = nullptr;
    decltype(&::lws_set_timeout) set_timeout = nullptr;
    decltype(&::lws_is_first_fragment) is_first_fragment = nullptr;
    decltype(&::lws_is_final_fragment) is_final_fragment = nullptr;
    decltype(&::lws_remaining_packet_payload) remaining_packet_payload = nullptr;

    // Empty when every entry point was found; otherwise why not, and every entry point is null.
    std::string error;
    bool Loaded() const { return error.empty(); }
};

// The build's library (its ABI name, libwebsockets.so.17 on Debian), loaded once per process; the
// first caller waits for it.
const WebsocketsLibrary& Websockets();

// Opens the library `name` as dlopen finds it and looks its entry points up; what Websockets() does
// once with the build's name. Nothing it opens is ever unloaded: connections and their callbacks may
// run until the process ends.
WebsocketsLibrary LoadWebsockets(const std::string& name);

}  // namespace platform
