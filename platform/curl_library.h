#pragma once
// Included only by the HTTP layer's sources: it brings in libcurl's header for the types.
#include <curl/curl.h>
#include <openssl/types.h>

#include <string>

namespace platform {

// libcurl's entry points the HTTP layer calls, found in the shared library when they are first
// needed instead of by the program loader at launch. Debian's libcurl brings in some twenty libraries
// of its own (TLS, Kerberos, LDAP, SSH, RTMP and more); loading them at launch is several
// milliseconds of every start, the ones that never send a request included.
struct CurlLibrary {
    CURLcode (*global_init)(long flags) = nullptr;
    CURL* (*easy_init)() = nullptr;
    CURLcode (*easy_setopt)(CURL* easy, CURLoption option, ...) = nullptr;
    CURLcode (*easy_getinfo)(CURL* easy, CURLINFO info, ...) = nullptr;
    CURLcode (*easy_pause)(CURL* easy, int bitmask) = nullptr;
    void (*easy_cleanup)(CURL* easy) = nullptr;
    const char* (*easy_strerror)(CURLcode code) = nullptr;
    CURLM* (*multi_init)() = nullptr;
    CURLMcode (*multi_add_handle)(CURLM* multi, CURL* easy) = nullptr;
    CURLMcode (*multi_remove_handle)(CURLM* multi, CURL* easy) = nullptr;
    CURLMcode (*multi_perform)(CURLM* multi, int* running) = nullptr;
    CURLMcode (*multi_poll)(CURLM* multi, curl_waitfd extra[], unsigned int count, int timeout_ms,
                            int* events) = nullptr;
    // Ends a multi_poll under way on another thread (or the next one, if none is under way).
    CURLMcode (*multi_wakeup)(CURLM* multi) = nullptr;
    CURLMsg* (*multi_info_read)(CURLM* multi, int* left) = nullptr;
    CURLMcode (*multi_cleanup)(CURLM* multi) = nullptr;
    curl_slist* (*slist_append)(curl_slist* list, const char* text) = nullptr;
    void (*slist_free_all)(curl_slist* list) = nullptr;
    CURLSH* (*share_init)() = nullptr;
    CURLSHcode (*share_setopt)(CURLSH* share, CURLSHoption option, ...) = nullptr;
    CURLSHcode (*share_cleanup)(CURLSH* share) = nullptr;
    // libssl's certificate store of a TLS context, where a client adds the authorities it trusts beside
    // the system's. Found in the libssl that libcurl's TLS layer loaded, so the program never loads
    // libssl itself; null when libcurl brought none (its TLS set-up then never asks for it).
    X509_STORE* (*ssl_ctx_get_cert_store)(const SSL_CTX* ctx) = nullptr;
    // Hands a TLS context a reference to a store made once, in place of the one libcurl filled for it.
    void (*ssl_ctx_set1_cert_store)(SSL_CTX* ctx, X509_STORE* store) = nullptr;

    // Empty when every entry point was found and libcurl initialised; otherwise why not, and every
    // entry point is null.
    std::string error;
    bool Loaded() const { return error.empty(); }
};

// The library, loaded and initialised once per process (the first caller waits for it, also while
// PreloadCurl's helper is loading it).
const CurlLibrary& Curl();

// PreloadCurl (http_client.h) starts loading it ahead of the first request.

}  // namespace platform
