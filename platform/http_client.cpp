#include "platform/http_client.h"

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <mutex>

#include "platform/curl_library.h"

namespace platform {

std::string ToString(HttpMethod method) {
    switch (method) {
        case HttpMethod::Get:
            return "GET";
        case HttpMethod::Head:
            return "HEAD";
        case HttpMethod::Post:
            return "POST";
        case HttpMethod::Delete:
            return "DELETE";
    }
    return "GET";
}

std::string ToString(HttpResult result) {
    switch (result) {
        case HttpResult::Finished:
            return "Finished";
        case HttpResult::Error:
            return "Error";
        case HttpResult::Aborted:
            return "Aborted";
        case HttpResult::ConnectTimedOut:
            return "ConnectTimedOut";
        case HttpResult::TimedOut:
            return "TimedOut";
    }
    return "Unknown";
}

std::optional<std::string> HttpResponse::Header(std::string_view name) const {
    for (const auto& [key, value] : headers) {
        if (key.size() != name.size()) continue;
        if (std::equal(key.begin(), key.end(), name.begin(), [](char a, char b) {
                return std::tolower(static_cast<unsigned char>(a)) ==
                       std::tolower(static_cast<unsigned char>(b));
            }))
            return value;
    }
    return std::nullopt;
}

namespace {

// A streamed transfer keeps at most this much received and not yet handed over; beyond it the
// transfer pauses until the next poll has passed the fragments on, so memory stays bounded however
// fast the data comes.
size_t pending_limit(size_t fragment_size) { return std::max<size_t>(256 * 1024, 4 * fragment_size); }

bool same_name(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

bool has_header(const std::vector<HttpHeader>& headers, std::string_view name) {
    return std::any_of(headers.begin(), headers.end(),
                       [&](const HttpHeader& h) { return same_name(h.first, name); });
}

struct X509Free {
    void operator()(X509* cert) const { X509_free(cert); }
};

}  // namespace

struct Transfer {
    CurlHttpClient::Core* core = nullptr;  // null once the client is gone
    CURL* easy = nullptr;
    curl_slist* header_list = nullptr;
    HttpRequestOptions options;
    HttpHandlers handlers;
    int status = 0;
    std::vector<HttpHeader> headers;
    std::string body;
    std::string pending;  // streamed bytes not yet handed over
    bool paused = false;
    bool finished = false;            // the transfer itself has ended; its completion is due
    bool completed = false;           // the completion has been delivered (or the handle dropped)
    bool cancelled = false;           // Aborted is due in the next poll
    bool awaiting_transport = false;  // sent while the transport was loading: starts in a later poll
    HttpResponse outcome;             // set when finished
    char error_buffer[CURL_ERROR_SIZE] = {};
};

struct CurlHttpClient::Core {
    CURLM* multi = nullptr;  // made with the first request: a client that never sends never loads libcurl
    // The TLS sessions of the client's connections, so that a new connection to a server resumes the
    // session of an earlier one instead of a full handshake. Made with the multi handle.
    CURLSH* sessions = nullptr;
    Settings settings;
    std::vector<std::unique_ptr<X509, X509Free>> extra_cas;
    std::string extra_ca_error;  // why the extra authorities could not be read; every request fails then
    // What every connection trusts, made with the first TLS connection: libcurl's own authorities
    // (the system's bundle and folder) and the extra ones. Each TLS context takes a reference to it
    // instead of libcurl reading and parsing the system's bundle again for every connection.
    enum class Trust { Undecided, OneStore, PerConnection };
    Trust trust_mode = Trust::Undecided;
    std::optional<std::string> default_bundle;  // libcurl's own, where it has one
    std::optional<std::string> default_folder;
    X509_STORE* trust = nullptr;  // null until made
    std::string trust_error;      // why the last try to make it failed (the connection failed with it)
    std::vector<std::shared_ptr<Transfer>> transfers;  // in sending order, until completed or dropped

    bool transport_loading() const {
        return settings.transport_loading ? settings.transport_loading() : CurlPreloading();
    }

    ~Core() {
        for (auto& t : transfers) release(*t);
        transfers.clear();
        // Every easy handle is gone before the handles they used.
        if (multi) Curl().multi_cleanup(multi);
        if (sessions) Curl().share_cleanup(sessions);
        if (trust) X509_STORE_free(trust);
    }

    void release(Transfer& t) {
        if (t.easy) {
            Curl().multi_remove_handle(multi, t.easy);
            Curl().easy_cleanup(t.easy);
            t.easy = nullptr;
        }
        if (t.header_list) Curl().slist_free_all(t.header_list);
        t.header_list = nullptr;
        t.core = nullptr;
    }
    // The multi handle, made when first needed; null when libcurl cannot be used.
    CURLM* ensure_multi() {
        if (multi || !Curl().Loaded()) return multi;
        multi = Curl().multi_init();
        // Without the share a connection simply does a full handshake: nothing else depends on it.
        if (multi && (sessions = Curl().share_init()) &&
            Curl().share_setopt(sessions, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION) != CURLSHE_OK) {
            Curl().share_cleanup(sessions);
            sessions = nullptr;
        }
        return multi;
    }
    // Whether connections take the one store: where libcurl's TLS layer is OpenSSL's and reports its
    // default authorities (found on `easy`); otherwise libcurl reads them itself for each connection.
    Trust decide_trust(CURL* easy);
    // Makes the store if it is not made yet; false (with trust_error) when the authorities cannot be
    // read, and the next connection tries again.
    bool make_trust();
    void forget(const Transfer& t) {
        std::erase_if(transfers, [&](const std::shared_ptr<Transfer>& p) { return p.get() == &t; });
    }
};

namespace {

size_t on_header(char* data, size_t size, size_t count, void* user) {
    auto& t = *static_cast<Transfer*>(user);
    const size_t n = size * count;
    std::string_view line(data, n);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
    if (line.starts_with("HTTP/")) {
        t.headers.clear();  // a new reply (after an interim one): only the last reply's headers count
        return n;
    }
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos) return n;
    std::string_view value = line.substr(colon + 1);
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
    t.headers.emplace_back(std::string(line.substr(0, colon)), std::string(value));
    return n;
}

size_t on_body(char* data, size_t size, size_t count, void* user) {
    auto& t = *static_cast<Transfer*>(user);
    const size_t n = size * count;
    if (t.options.fragment_size == 0) {
        t.body.append(data, n);
        return n;
    }
    if (t.pending.size() >= pending_limit(t.options.fragment_size)) {
        t.paused = true;  // curl keeps this chunk and hands it over again once resumed
        return CURL_WRITEFUNC_PAUSE;
    }
    if (t.status == 0) {
        long code = 0;
        Curl().easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &code);
        t.status = static_cast<int>(code);
    }
    t.pending.append(data, n);
    return n;
}

// The TLS context trusts the client's store made once (see Core::trust).
CURLcode on_ssl_context_trust(CURL*, void* ssl_ctx, void* user) {
    auto& core = *static_cast<CurlHttpClient::Core*>(user);
    if (!core.make_trust()) return CURLE_SSL_CACERT_BADFILE;
    Curl().ssl_ctx_set1_cert_store(static_cast<SSL_CTX*>(ssl_ctx), core.trust);
    return CURLE_OK;
}

// Without a store of its own: the extra authorities join the store libcurl filled for this context.
CURLcode on_ssl_context(CURL*, void* ssl_ctx, void* user) {
    auto& core = *static_cast<CurlHttpClient::Core*>(user);
    const auto cert_store = Curl().ssl_ctx_get_cert_store;
    if (!cert_store) return core.extra_cas.empty() ? CURLE_OK : CURLE_SSL_CERTPROBLEM;
    X509_STORE* store = cert_store(static_cast<SSL_CTX*>(ssl_ctx));
    for (const auto& cert : core.extra_cas)
        if (X509_STORE_add_cert(store, cert.get()) != 1) {
            // Already present in the store is harmless; anything else is a real failure.
            const unsigned long err = ERR_peek_last_error();
            if (ERR_GET_REASON(err) != X509_R_CERT_ALREADY_IN_HASH_TABLE) return CURLE_SSL_CERTPROBLEM;
            ERR_clear_error();
        }
    return CURLE_OK;
}

HttpResponse outcome_of(Transfer& t, CURLcode code) {
    HttpResponse r;
    long status = 0;
    Curl().easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    r.status = static_cast<int>(status);
    r.headers = std::move(t.headers);
    r.body = std::move(t.body);
    long new_connections = 0;
    Curl().easy_getinfo(t.easy, CURLINFO_NUM_CONNECTS, &new_connections);
    r.new_connections = static_cast<int>(new_connections);
    if (code == CURLE_OK) {
        r.result = HttpResult::Finished;
        return r;
    }
    if (code == CURLE_SSL_CACERT_BADFILE && t.core && !t.core->trust_error.empty())
        r.error = t.core->trust_error;
    else
        r.error = t.error_buffer[0] ? std::string(t.error_buffer) : std::string(Curl().easy_strerror(code));
    if (code == CURLE_OPERATION_TIMEDOUT) {
        // Timed out before the connection (TLS included) was up, or while the reply was coming.
        curl_off_t connected = 0;
        const bool tls = t.options.url.starts_with("https:");
        Curl().easy_getinfo(t.easy, tls ? CURLINFO_APPCONNECT_TIME_T : CURLINFO_CONNECT_TIME_T, &connected);
        // A reused connection was up before the transfer began, and curl gives it no connect time.
        r.result = connected > 0 || new_connections == 0 ? HttpResult::TimedOut : HttpResult::ConnectTimedOut;
    } else {
        r.result = HttpResult::Error;
    }
    return r;
}

class CurlRequest final : public HttpRequest {
public:
    explicit CurlRequest(std::shared_ptr<Transfer> transfer) : _t(std::move(transfer)) {}
    ~CurlRequest() override {
        _t->completed = true;  // no call after the handle is gone
        if (CurlHttpClient::Core* core = _t->core) {
            core->release(*_t);
            core->forget(*_t);
        }
    }
    void Cancel() override {
        if (_t->completed || _t->cancelled) return;
        _t->cancelled = true;
        if (_t->core && _t->easy) {
            Curl().multi_remove_handle(_t->core->multi, _t->easy);
            Curl().easy_cleanup(_t->easy);
            _t->easy = nullptr;
        }
    }
    bool IsDone() const override { return _t->completed; }

private:
    std::shared_ptr<Transfer> _t;
};

// Hands over the pending bytes in whole fragments (and, at the end, the rest); stops as soon as a
// handler cancels or drops the request.
void deliver_fragments(Transfer& t, bool all) {
    const size_t size = t.options.fragment_size;
    if (size == 0) return;
    size_t offset = 0;
    while (!t.completed && !t.cancelled) {
        const size_t left = t.pending.size() - offset;
        if (left == 0 || (left < size && !all)) break;
        const size_t n = std::min(size, left);
        // The handler may drop the request: hold the bytes in a local first.
        const std::string fragment = t.pending.substr(offset, n);
        offset += n;
        if (t.handlers.on_fragment)
            t.handlers.on_fragment(
                t.status, std::span(reinterpret_cast<const std::uint8_t*>(fragment.data()), fragment.size()));
    }
    if (!t.completed && !t.cancelled) t.pending.erase(0, offset);
}

void complete(CurlHttpClient::Core& core, Transfer& t, HttpResponse response) {
    t.completed = true;
    auto on_complete = std::move(t.handlers.on_complete);
    t.handlers = {};
    core.release(t);
    core.forget(t);
    if (on_complete) on_complete(response);
}

}  // namespace

CurlHttpClient::CurlHttpClient() : CurlHttpClient(Settings{}) {}

CurlHttpClient::CurlHttpClient(Settings settings) : _core(std::make_shared<Core>()) {
    _core->settings = std::move(settings);
    if (_core->settings.extra_ca_file.empty()) return;
    std::FILE* file = std::fopen(_core->settings.extra_ca_file.c_str(), "rb");
    if (!file) {
        _core->extra_ca_error = "cannot read the certificate authorities in " + _core->settings.extra_ca_file;
        return;
    }
    while (X509* cert = PEM_read_X509(file, nullptr, nullptr, nullptr)) _core->extra_cas.emplace_back(cert);
    ERR_clear_error();  // the read that ends the loop leaves an end-of-file error behind
    std::fclose(file);
    if (_core->extra_cas.empty())
        _core->extra_ca_error = "no certificate in " + _core->settings.extra_ca_file;
}

CurlHttpClient::~CurlHttpClient() = default;

CurlHttpClient::Core::Trust CurlHttpClient::Core::decide_trust(CURL* easy) {
    if (trust_mode != Trust::Undecided) return trust_mode;
    trust_mode = Trust::PerConnection;
    if (!Curl().ssl_ctx_set1_cert_store) return trust_mode;
    char* bundle = nullptr;
    char* folder = nullptr;
    if (Curl().easy_getinfo(easy, CURLINFO_CAINFO, &bundle) != CURLE_OK ||
        Curl().easy_getinfo(easy, CURLINFO_CAPATH, &folder) != CURLE_OK)
        return trust_mode;
    if (bundle) default_bundle = bundle;
    if (folder) default_folder = folder;
    return trust_mode = Trust::OneStore;
}

bool CurlHttpClient::Core::make_trust() {
    if (trust) return true;
    X509_STORE* store = X509_STORE_new();
    if (!store) {
        trust_error = "cannot make a certificate store";
        return false;
    }
    // libcurl's own words for the same failures.
    trust_error.clear();
    if (default_bundle && X509_STORE_load_file(store, default_bundle->c_str()) != 1)
        trust_error = "error setting certificate file: " + *default_bundle;
    else if (default_folder && X509_STORE_load_path(store, default_folder->c_str()) != 1)
        trust_error = "error setting certificate path: " + *default_folder;
    for (const auto& cert : extra_cas) {
        if (!trust_error.empty()) break;
        if (X509_STORE_add_cert(store, cert.get()) != 1 &&
            ERR_GET_REASON(ERR_peek_last_error()) != X509_R_CERT_ALREADY_IN_HASH_TABLE)
            trust_error = "cannot trust the certificate authorities in " + settings.extra_ca_file;
    }
    ERR_clear_error();
    if (!trust_error.empty()) {
        X509_STORE_free(store);
        return false;
    }
    // As libcurl sets up its own stores: an intermediate in the store is an anchor too, and the
    // store's certificates are tried before those the server sends.
    X509_STORE_set_flags(store, X509_V_FLAG_PARTIAL_CHAIN | X509_V_FLAG_TRUSTED_FIRST);
    trust = store;
    return true;
}

namespace {

// A request that cannot start still completes, in the next poll like any other.
void fail_at_start(Transfer& t, std::string why) {
    t.finished = true;
    t.outcome.result = HttpResult::Error;
    t.outcome.error = std::move(why);
}

// Hands the transfer to libcurl (loading it first if it is not yet).
void start(CurlHttpClient::Core& core, const std::shared_ptr<Transfer>& t) {
    if (!Curl().Loaded()) return fail_at_start(*t, Curl().error);
    if (!core.ensure_multi() || !(t->easy = Curl().easy_init()))
        return fail_at_start(*t, "cannot start a transfer");

    CURL* e = t->easy;
    const HttpRequestOptions& o = t->options;
    Curl().easy_setopt(e, CURLOPT_URL, o.url.c_str());
    Curl().easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    Curl().easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    Curl().easy_setopt(e, CURLOPT_ERRORBUFFER, t->error_buffer);
    Curl().easy_setopt(e, CURLOPT_HEADERFUNCTION, on_header);
    Curl().easy_setopt(e, CURLOPT_HEADERDATA, t.get());
    Curl().easy_setopt(e, CURLOPT_WRITEFUNCTION, on_body);
    Curl().easy_setopt(e, CURLOPT_WRITEDATA, t.get());
    // Certificates are always checked: nothing in the client's settings turns this off.
    Curl().easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    Curl().easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    if (core.decide_trust(e) == CurlHttpClient::Core::Trust::OneStore) {
        // libcurl reads no authorities of its own: the context gets the store that holds them all.
        Curl().easy_setopt(e, CURLOPT_CAINFO, static_cast<char*>(nullptr));
        Curl().easy_setopt(e, CURLOPT_CAPATH, static_cast<char*>(nullptr));
        Curl().easy_setopt(e, CURLOPT_SSL_CTX_FUNCTION, on_ssl_context_trust);
        Curl().easy_setopt(e, CURLOPT_SSL_CTX_DATA, &core);
    } else if (!core.extra_cas.empty()) {
        Curl().easy_setopt(e, CURLOPT_SSL_CTX_FUNCTION, on_ssl_context);
        Curl().easy_setopt(e, CURLOPT_SSL_CTX_DATA, &core);
        // A shared cached store would not see the added authorities: each connection builds its own.
        Curl().easy_setopt(e, CURLOPT_CA_CACHE_TIMEOUT, 0L);
    }
    if (core.sessions) Curl().easy_setopt(e, CURLOPT_SHARE, core.sessions);
    if (o.connect_timeout_ms > 0)
        Curl().easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(o.connect_timeout_ms));
    if (o.timeout_ms > 0) Curl().easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(o.timeout_ms));
    if (!o.keep_alive) Curl().easy_setopt(e, CURLOPT_FORBID_REUSE, 1L);
    switch (o.method) {
        case HttpMethod::Head:
            Curl().easy_setopt(e, CURLOPT_NOBODY, 1L);
            break;
        case HttpMethod::Get:
            Curl().easy_setopt(e, CURLOPT_HTTPGET, 1L);
            break;
        case HttpMethod::Post:
        case HttpMethod::Delete:
            if (o.method == HttpMethod::Post || !o.body.empty()) {
                // The bytes stay in the transfer's own options for the transfer's whole life.
                Curl().easy_setopt(e, CURLOPT_POSTFIELDS, o.body.data());
                Curl().easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(o.body.size()));
            }
            if (o.method == HttpMethod::Delete) Curl().easy_setopt(e, CURLOPT_CUSTOMREQUEST, "DELETE");
            break;
    }
    if (o.fragment_size > 0)
        Curl().easy_setopt(e, CURLOPT_BUFFERSIZE,
                           static_cast<long>(std::clamp<size_t>(o.fragment_size, 1024, 512 * 1024)));
    for (const auto& [name, value] : o.headers) {
        const std::string line = value.empty() ? name + ";" : name + ": " + value;
        t->header_list = Curl().slist_append(t->header_list, line.c_str());
    }
    if (o.method == HttpMethod::Post || o.method == HttpMethod::Delete) {
        // libcurl would label a body as a form and ask large ones to wait for "100 Continue"; a body here
        // is raw bytes that go at once. A bare "Name:" line takes libcurl's own header away.
        for (const char* own : {"Content-Type", "Expect"})
            if (!has_header(o.headers, own))
                t->header_list = Curl().slist_append(t->header_list, (std::string(own) + ":").c_str());
    }
    if (t->header_list) Curl().easy_setopt(e, CURLOPT_HTTPHEADER, t->header_list);
    Curl().easy_setopt(e, CURLOPT_PRIVATE, t.get());
    if (Curl().multi_add_handle(core.multi, e) != CURLM_OK) {
        Curl().easy_cleanup(e);
        t->easy = nullptr;
        fail_at_start(*t, "cannot queue the transfer");
    }
}

// Starts the requests that were sent while the transport was loading, once it has loaded.
void start_awaiting(CurlHttpClient::Core& core, const std::vector<std::shared_ptr<Transfer>>& transfers) {
    for (const auto& t : transfers) {
        if (!t->awaiting_transport || t->completed || t->cancelled) continue;
        t->awaiting_transport = false;
        start(core, t);
    }
}

}  // namespace

std::unique_ptr<HttpRequest> CurlHttpClient::Send(HttpRequestOptions options, HttpHandlers handlers) {
    auto t = std::make_shared<Transfer>();
    t->core = _core.get();
    t->options = std::move(options);
    t->handlers = std::move(handlers);
    _core->transfers.push_back(t);
    if (!_core->extra_ca_error.empty())
        fail_at_start(*t, _core->extra_ca_error);
    else if (_core->transport_loading())
        t->awaiting_transport = true;
    else
        start(*_core, t);
    return std::make_unique<CurlRequest>(t);
}

void CurlHttpClient::Poll() {
    Core& core = *_core;
    if (core.transfers.empty()) return;  // an idle frame costs nothing
    // Work on a copy: handlers may send, cancel or drop requests while it runs. Requests sent during
    // this poll wait for the next one.
    const std::vector<std::shared_ptr<Transfer>> snapshot = core.transfers;
    if (!core.transport_loading()) start_awaiting(core, snapshot);

    for (const auto& t : snapshot) {
        if (t->completed || !t->cancelled) continue;
        HttpResponse aborted;
        aborted.result = HttpResult::Aborted;
        complete(core, *t, std::move(aborted));
    }

    // No multi handle: every request so far failed at its start, and is completed below.
    if (core.multi) {
        int running = 0;
        Curl().multi_perform(core.multi, &running);
        int left = 0;
        while (CURLMsg* msg = Curl().multi_info_read(core.multi, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            Transfer* t = nullptr;
            Curl().easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&t));
            if (!t || t->finished) continue;
            t->finished = true;
            t->outcome = outcome_of(*t, msg->data.result);
        }
    }

    for (const auto& t : snapshot) {
        if (t->completed || t->cancelled) continue;
        if (!t->finished) {
            deliver_fragments(*t, /*all=*/false);
            if (t->paused && !t->completed && !t->cancelled && t->easy &&
                t->pending.size() < pending_limit(t->options.fragment_size)) {
                t->paused = false;
                Curl().easy_pause(t->easy, CURLPAUSE_CONT);
            }
            continue;
        }
        deliver_fragments(*t, /*all=*/true);
        if (t->completed || t->cancelled) continue;
        complete(core, *t, std::move(t->outcome));
    }
}

int CurlHttpClient::ActiveCount() const {
    return static_cast<int>(std::count_if(_core->transfers.begin(), _core->transfers.end(),
                                          [](const auto& t) { return !t->completed; }));
}

void CurlHttpClient::Wait(int timeout_ms) {
    if (timeout_ms <= 0) return;
    if (!_core->ensure_multi()) return;  // waits for the transport's load
    // Requests sent during the load are on the network from here, so the wait sees their activity.
    start_awaiting(*_core, std::vector(_core->transfers));
    int events = 0;
    Curl().multi_poll(_core->multi, nullptr, 0, timeout_ms, &events);
}

namespace {
std::atomic<HttpClient*> g_current{nullptr};
}

HttpClient& CurrentHttpClient() {
    if (HttpClient* set = g_current.load()) return *set;
    static CurlHttpClient desktop;
    return desktop;
}

void SetCurrentHttpClient(HttpClient* client) { g_current.store(client); }

}  // namespace platform
