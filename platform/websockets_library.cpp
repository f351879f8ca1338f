/*
 * Opens libwebsockets at run time and gathers its functions into one table of pointers.
 * LoadWebsockets does the opening and the lookups and reports a failure in the table's error text;
 * Websockets keeps the result of one such load for the whole process. A table is either complete
 * or, after any failure, entirely null apart from its error.
 */
#include "platform/websockets_library.h"

#include <dlfcn.h>

#include <mutex>

namespace platform {

namespace {

#ifndef QB_WEBSOCKETS_LIBRARY
#define QB_WEBSOCKETS_LIBRARY "libwebsockets.so.17"
#endif

template <class F>
void find(void* library, const std::string& name, const char* symbol, F& entry, std::string& error) {
    // F is deduced from the table's field, so the pointer takes the signature the header declares
    // for that function.
    entry = reinterpret_cast<F>(::dlsym(library, symbol));
    // Only the first missing symbol is named; later misses leave the message as it is.
    if (!entry && error.empty()) error = name + " has no " + symbol;
}

}  // namespace

WebsocketsLibrary LoadWebsockets(const std::string& name) {
    WebsocketsLibrary api;
    // RTLD_NOW makes unresolved functions fail here, where they can be reported, instead of at a
    // first call; RTLD_LOCAL keeps the library's symbols out of later global lookups.
    void* library = ::dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char* why = ::dlerror();
        api.error = "cannot load " + name + ": " + (why ? why : "unknown reason");
        return api;
    }
    std::string& e = api.error;
    find(library, name, "lws_set_log_level", api.set_log_level, e);
    find(library, name, "lws_create_context", api.create_context, e);
    find(library, name, "lws_context_destroy", api.context_destroy, e);
    find(library, name, "lws_context_user", api.context_user, e);
    find(library, name, "lws_service", api.service, e);
    find(library, name, "lws_cancel_service", api.cancel_service, e);
    find(library, name, "lws_client_connect_via_info", api.client_connect_via_info, e);
    find(library, name, "lws_parse_uri", api.parse_uri, e);
    find(library, name, "lws_get_context", api.get_context, e);
    find(library, name, "lws_get_opaque_user_data", api.get_opaque_user_data, e);
    find(library, name, "lws_callback_on_writable", api.callback_on_writable, e);
    find(library, name, "lws_callback_http_dummy", api.callback_http_dummy, e);
    find(library, name, "lws_write", api.write, e);
    find(library, name, "lws_close_reason", api.close_reason, e);
    find(library, name, "lws_set_timeout", api.set_timeout, e);
    find(library, name, "lws_is_first_fragment", api.is_first_fragment, e);
    find(library, name, "lws_is_final_fragment", api.is_final_fragment, e);
    find(library, name, "lws_remaining_packet_payload", api.remaining_packet_payload, e);
    if (!e.empty()) {
        // The reference e points into api, so the message is moved out before api is reset and
        // then put back.
        std::string why = std::move(e);
        api = WebsocketsLibrary{};
        api.error = std::move(why);
    }
    return api;
}

namespace {
// At namespace scope rather than in the function: a service kept in a static ends its connections at
// exit through these entry points, after function statics made later than it are gone.
std::once_flag g_loaded;
WebsocketsLibrary g_library;
}  // namespace

const WebsocketsLibrary& Websockets() {
    // A failed load is kept as well: later callers get the same error, with no second attempt.
    std::call_once(g_loaded, [] { g_library = LoadWebsockets(QB_WEBSOCKETS_LIBRARY); });
    return g_library;
}

}  // namespace platform
