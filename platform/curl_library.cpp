/*
 * Loads libcurl with dlopen the first time it is needed and gathers its entry points into one
 * process-wide table. Curl() and the helper thread that PreloadCurl starts go through the same
 * once-flag, so the load runs a single time whichever comes first, and the other waits for it. A
 * load that fails is not tried again: the table then holds only the reason, so callers must check
 * Loaded() before they use a pointer.
 */
#include "platform/curl_library.h"

#include <dlfcn.h>
// For the declaration only, to check the entry point's type against it: nothing of libssl is linked.
#include <openssl/ssl.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <type_traits>

namespace platform {

namespace {

#ifndef QB_CURL_LIBRARY
#define QB_CURL_LIBRARY "libcurl.so.4"
#endif
#ifndef QB_SSL_LIBRARY
#define QB_SSL_LIBRARY "libssl.so.3"
#endif

// dlsym gives untyped addresses, so these checks are what ties the members' types to OpenSSL's own
// declarations. decltype does not evaluate its operand, so no reference to the functions is left
// to link.
static_assert(
    std::is_same_v<decltype(&::SSL_CTX_get_cert_store), decltype(CurlLibrary::ssl_ctx_get_cert_store)>);
static_assert(
    std::is_same_v<decltype(&::SSL_CTX_set1_cert_store), decltype(CurlLibrary::ssl_ctx_set1_cert_store)>);

template <class F>
bool find(void* library, const char* name, F& entry, std::string& error) {
    entry = reinterpret_cast<F>(::dlsym(library, name));
    // Keeps the first missing name only, so load() can look up the whole list and test the error
    // once at the end.
    if (!entry && error.empty()) error = std::string("libcurl has no ") + name;
    return entry != nullptr;
}

CurlLibrary load() {
    CurlLibrary api;
    // Never unloaded: transfers and their callbacks may run until the process ends.
    void* library = ::dlopen(QB_CURL_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char* why = ::dlerror();
        api.error = std::string("cannot load " QB_CURL_LIBRARY ": ") + (why ? why : "unknown reason");
        return api;
    }
    std::string& e = api.error;
    find(library, "curl_global_init", api.global_init, e);
    find(library, "curl_easy_init", api.easy_init, e);
    find(library, "curl_easy_setopt", api.easy_setopt, e);
    find(library, "curl_easy_getinfo", api.easy_getinfo, e);
    find(library, "curl_easy_pause", api.easy_pause, e);
    find(library, "curl_easy_cleanup", api.easy_cleanup, e);
    find(library, "curl_easy_strerror", api.easy_strerror, e);
    find(library, "curl_multi_init", api.multi_init, e);
    find(library, "curl_multi_add_handle", api.multi_add_handle, e);
    find(library, "curl_multi_remove_handle", api.multi_remove_handle, e);
    find(library, "curl_multi_perform", api.multi_perform, e);
    find(library, "curl_multi_poll", api.multi_poll, e);
    find(library, "curl_multi_wakeup", api.multi_wakeup, e);
    find(library, "curl_multi_info_read", api.multi_info_read, e);
    find(library, "curl_multi_cleanup", api.multi_cleanup, e);
    find(library, "curl_slist_append", api.slist_append, e);
    find(library, "curl_slist_free_all", api.slist_free_all, e);
    find(library, "curl_share_init", api.share_init, e);
    find(library, "curl_share_setopt", api.share_setopt, e);
    find(library, "curl_share_cleanup", api.share_cleanup, e);
    // The error is tested first because global_init may be null when a lookup failed.
    if (e.empty() && api.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) e = "libcurl did not initialise";
    // Only a libssl already loaded with libcurl: never one loaded anew beside it.
    if (void* ssl = e.empty() ? ::dlopen(QB_SSL_LIBRARY, RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD) : nullptr) {
        // A miss here sets no error: the pointer stays null and libcurl still counts as loaded.
        api.ssl_ctx_get_cert_store =
            reinterpret_cast<decltype(api.ssl_ctx_get_cert_store)>(::dlsym(ssl, "SSL_CTX_get_cert_store"));
        api.ssl_ctx_set1_cert_store =
            reinterpret_cast<decltype(api.ssl_ctx_set1_cert_store)>(::dlsym(ssl, "SSL_CTX_set1_cert_store"));
    }
    // e refers to api.error, so the reason is moved out before the reset that would wipe it. The
    // reset also drops the pointers that were found, so a partly filled table is never handed out.
    if (!e.empty()) {
        std::string why = std::move(e);
        api = CurlLibrary{};
        api.error = std::move(why);
    }
    return api;
}

std::once_flag g_loaded;
CurlLibrary g_library;
std::atomic<bool> g_preloading{false};

void load_once() {
    std::call_once(g_loaded, [] { g_library = load(); });
}

// The helper is joined when the process ends, so it never runs on while the loader is torn down.
struct Preloader {
    std::thread thread;
    ~Preloader() {
        if (thread.joinable()) thread.join();
    }
};

}  // namespace

const CurlLibrary& Curl() {
    load_once();
    return g_library;
}

void PreloadCurl() {
    static std::once_flag started;
    static Preloader preloader;
    std::call_once(started, [] {
        // Set before the thread exists, so the helper's final false cannot be overwritten by this
        // true.
        g_preloading.store(true);
        preloader.thread = std::thread([] {
            load_once();  // or found loaded by a caller that came first
            g_preloading.store(false);
        });
    });
}

bool CurlPreloading() { return g_preloading.load(); }

}  // namespace platform
