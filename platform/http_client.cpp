#include "platform/http_client.h"

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <thread>

#include "platform/curl_library.h"
#include "platform/exchange_cpu.h"
#include "platform/trust_store.h"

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

// How many of a transfer's first polls wait for a pass of the network thread over it: the first starts
// it, the second sees what the network answered at once (a refused connection). Those answers so come
// in the same poll as when the frame itself drove every transfer; later ones come in the first poll
// after the thread has them.
constexpr int kPollsInStep = 2;

// The network thread's longest wait when nothing is under way; a hand-over or a stop wakes it at once.
constexpr int kIdleWaitMs = 1000;

// The key-exchange groups a TLS connection offers, the first one with its key share. X25519 costs a
// small part of what the system's first choice, P-384, costs at both ends of every handshake, resumed
// ones included; the others stay behind it, so a peer that speaks only one of them still agrees.
constexpr const char* kKeyExchangeGroups = "X25519:P-256:P-384:P-521";

}  // namespace

// One request. The main thread owns what it was asked and how it is handed back; the network thread
// owns the transfer itself until it has finished; what passes between them is under the core's lock.
struct Transfer {
    // The main thread's side.
    CurlHttpClient::Core* core = nullptr;  // null once the client is gone or the request was let go
    HttpRequestOptions options;            // not changed once handed over: both threads read it
    HttpHandlers handlers;
    std::string pending;              // streamed bytes taken from the network and not yet handed over
    int fragment_status = 0;          // the status the fragments are handed over with
    int stepped_polls = 0;            // polls that waited for the network thread's pass over it
    bool handed_over = false;         // the network thread has it (or had it)
    bool completed = false;           // the completion has been delivered (or the handle dropped)
    bool cancelled = false;           // Aborted is due in the next poll
    bool awaiting_transport = false;  // sent while the transport was loading: starts in a later poll
    bool failed_at_start = false;     // never handed over: `outcome` says why

    // The network thread's side.
    CurlHttpClient::Core* owner = nullptr;  // the client whose thread runs it, for its callbacks
    CURL* easy = nullptr;
    curl_slist* header_list = nullptr;
    std::vector<HttpHeader> headers;
    std::string body;
    char error_buffer[CURL_ERROR_SIZE] = {};

    // Between them, under the core's lock.
    int status = 0;         // a streamed reply's, from its first bytes
    std::string arrived;    // streamed bytes the main thread has not taken yet
    bool paused = false;    // the network thread paused it until the main thread takes the bytes
    bool finished = false;  // the transfer has ended (the main thread's side: failed_at_start)
    HttpResponse outcome;   // set before `finished`; the network thread leaves it alone afterwards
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
    // (the system's bundle and folder) and the extra ones (MakeTrustStore: the bundle is read when a
    // verification first needs it). Each TLS context takes a reference to it instead of libcurl
    // reading and parsing the system's bundle again for every connection. The network thread's
    // alone, as are the multi handle and the sessions once the thread runs.
    enum class Trust { Undecided, OneStore, PerConnection };
    Trust trust_mode = Trust::Undecided;
    std::optional<std::string> default_bundle;  // libcurl's own, where it has one
    std::optional<std::string> default_folder;
    X509_STORE* trust = nullptr;  // null until made
    std::string trust_error;      // why the last try to make it failed (the connection failed with it)

    // The main thread's: the requests in sending order, until completed or dropped.
    std::vector<std::shared_ptr<Transfer>> transfers;
    // Something for the next poll to do that no answer announces: a request to hand over or to step
    // with, a cancel, a failure at the start.
    bool poll_due = false;

    // The network thread libcurl's work runs on, started with the first request: it waits on the
    // transfers' sockets instead of the frame looking at them in every poll.
    enum class Order { Start, Stop, Resume };
    struct Command {
        Order order;
        std::shared_ptr<Transfer> transfer;
    };
    std::thread network;
    std::mutex lock;  // over the commands, the steps and the transfers' shared members
    std::condition_variable answered;
    std::vector<Command> commands;
    std::uint64_t steps_asked = 0;  // passes the main thread waits for
    std::uint64_t steps_done = 0;
    bool stopping = false;
    // Set in the child of a fork while the thread ran: the thread is the parent's alone, and the child's
    // first use of the client leaves what it held and starts anew (leave_parents_network).
    bool forked = false;
    // Set with every answer (an end, streamed bytes), cleared by the poll that takes it: the one thing
    // a poll reads while the network has nothing new.
    std::atomic<bool> news{false};

    bool transport_loading() const {
        return settings.transport_loading ? settings.transport_loading() : CurlPreloading();
    }

    Core();
    ~Core() {
        leave_parents_network();
        unregister();
        if (network.joinable()) {
            {
                std::lock_guard hold(lock);
                stopping = true;
            }
            Curl().multi_wakeup(multi);
            network.join();
        }
        for (auto& t : transfers) t->core = nullptr;
        transfers.clear();
        // The thread let every easy handle go before the handles they used.
        if (multi) Curl().multi_cleanup(multi);
        if (sessions) Curl().share_cleanup(sessions);
        if (trust) X509_STORE_free(trust);
    }

    // The multi handle and its thread, made when first needed; false when libcurl cannot be used.
    bool ensure_network() {
        leave_parents_network();
        if (network.joinable()) return true;
        if (!Curl().Loaded() || !(multi = multi ? multi : Curl().multi_init())) return false;
        // Without the share a connection simply does a full handshake: nothing else depends on it.
        if ((sessions = Curl().share_init()) &&
            Curl().share_setopt(sessions, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION) != CURLSHE_OK) {
            Curl().share_cleanup(sessions);
            sessions = nullptr;
        }
        network = std::thread([this] { run(); });
        return true;
    }
    // Hands a stop or a resume of a transfer on the network to the thread.
    void order(Order what, std::shared_ptr<Transfer> t) {
        leave_parents_network();
        if (!t->handed_over) return;
        {
            std::lock_guard hold(lock);
            commands.push_back({what, std::move(t)});
        }
        Curl().multi_wakeup(multi);
    }
    void leave_parents_network();
    void unregister();
    void forget(const Transfer& t) {
        std::erase_if(transfers, [&](const std::shared_ptr<Transfer>& p) { return p.get() == &t; });
    }
    // Hands `starts` over and waits until the network thread has made a pass over every transfer after
    // this call: the pass starts the new ones and moves the others on as far as the network lets them.
    void step(std::vector<std::shared_ptr<Transfer>> starts);
    // Ends a transfer on the network thread, with what is handed back for it.
    void publish(Transfer& t, HttpResponse response);

    // The network thread's loop and what it does.
    void run();
    void start(const std::shared_ptr<Transfer>& t, std::vector<std::shared_ptr<Transfer>>& live);
    void release(Transfer& t);
    // Whether connections take the one store: where libcurl's TLS layer is OpenSSL's and reports its
    // default authorities (found on `easy`); otherwise libcurl reads them itself for each connection.
    Trust decide_trust(CURL* easy);
    // Makes the store if it is not made yet; false (with trust_error) when the authorities cannot be
    // read, and the next connection tries again.
    bool make_trust();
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
    CurlHttpClient::Core& core = *t.owner;
    std::lock_guard hold(core.lock);
    if (t.arrived.size() >= pending_limit(t.options.fragment_size)) {
        t.paused = true;  // curl keeps this chunk and hands it over again once resumed
        return CURL_WRITEFUNC_PAUSE;
    }
    if (t.status == 0) {
        long code = 0;
        Curl().easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &code);
        t.status = static_cast<int>(code);
    }
    t.arrived.append(data, n);
    core.news.store(true, std::memory_order_release);
    core.answered.notify_all();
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

HttpResponse outcome_of(const CurlHttpClient::Core& core, Transfer& t, CURLcode code) {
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
    if (code == CURLE_SSL_CACERT_BADFILE && !core.trust_error.empty())
        r.error = core.trust_error;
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
            _t->core = nullptr;
            core->order(CurlHttpClient::Core::Order::Stop, _t);
            core->forget(*_t);
        }
    }
    void Cancel() override {
        if (_t->completed || _t->cancelled) return;
        _t->cancelled = true;
        if (CurlHttpClient::Core* core = _t->core) {
            core->poll_due = true;
            core->order(CurlHttpClient::Core::Order::Stop, _t);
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
                t.fragment_status,
                std::span(reinterpret_cast<const std::uint8_t*>(fragment.data()), fragment.size()));
    }
    if (!t.completed && !t.cancelled) t.pending.erase(0, offset);
}

void complete(CurlHttpClient::Core& core, Transfer& t, HttpResponse response) {
    t.completed = true;
    auto on_complete = std::move(t.handlers.on_complete);
    t.handlers = {};
    t.core = nullptr;
    core.forget(t);
    if (on_complete) on_complete(response);
}

// A request that cannot be handed over still completes, in the next poll like any other.
void fail_at_start(CurlHttpClient::Core& core, Transfer& t, std::string why) {
    t.failed_at_start = true;
    t.outcome.result = HttpResult::Error;
    t.outcome.error = std::move(why);
    core.poll_due = true;
}

// Every client alive, so that a fork hands its child clients whose locks are free.
std::mutex g_cores_lock;
std::vector<CurlHttpClient::Core*> g_cores;

}  // namespace

CurlHttpClient::Core::Core() {
    static std::once_flag fork_handlers;
    std::call_once(fork_handlers, [] {
        // Around a fork every client's lock is held, so the child finds none held by a thread it lacks.
        pthread_atfork(
            [] {
                g_cores_lock.lock();
                for (Core* core : g_cores) core->lock.lock();
            },
            [] {
                for (Core* core : g_cores) core->lock.unlock();
                g_cores_lock.unlock();
            },
            [] {
                for (Core* core : g_cores) {
                    core->forked = core->network.joinable();
                    core->lock.unlock();
                }
                g_cores_lock.unlock();
            });
    });
    std::lock_guard hold(g_cores_lock);
    g_cores.push_back(this);
}

void CurlHttpClient::Core::unregister() {
    std::lock_guard hold(g_cores_lock);
    std::erase(g_cores, this);
}

void CurlHttpClient::Core::leave_parents_network() {
    if (!forked) return;
    forked = false;
    // The parent's thread is not in this process: it is neither stopped nor joined, and what it held
    // (the multi handle, the sessions, the trust store, the transfers on the network) is left as the
    // fork found it, for the parent to end. Its handle is kept from being destroyed while joinable.
    static_cast<void>(new std::thread(std::move(network)));
    multi = nullptr;
    sessions = nullptr;
    trust = nullptr;
    trust_mode = Trust::Undecided;
    default_bundle.reset();
    default_folder.reset();
    commands.clear();
    steps_asked = steps_done = 0;
    news.store(false);
    // A request that was on the parent's network ends here as an error in the next poll, unless its
    // answer had come before the fork.
    for (const auto& t : transfers) {
        if (!t->handed_over || t->completed) continue;
        t->handed_over = false;
        t->failed_at_start = true;
        if (!t->finished) {
            t->outcome = HttpResponse{};
            t->outcome.error = "the request was on its way when the process was forked";
        }
        poll_due = true;
    }
}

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
    std::vector<X509*> extra;
    extra.reserve(extra_cas.size());
    for (const auto& cert : extra_cas) extra.push_back(cert.get());
    trust = MakeTrustStore(default_bundle, default_folder, extra, settings.extra_ca_file, trust_error);
    return trust != nullptr;
}

void CurlHttpClient::Core::publish(Transfer& t, HttpResponse response) {
    {
        std::lock_guard hold(lock);
        t.outcome = std::move(response);
        t.finished = true;
        news.store(true, std::memory_order_release);
    }
    answered.notify_all();
}

void CurlHttpClient::Core::release(Transfer& t) {
    if (t.easy) {
        Curl().multi_remove_handle(multi, t.easy);
        Curl().easy_cleanup(t.easy);
        t.easy = nullptr;
    }
    if (t.header_list) Curl().slist_free_all(t.header_list);
    t.header_list = nullptr;
}

// Hands the transfer to libcurl.
void CurlHttpClient::Core::start(const std::shared_ptr<Transfer>& t,
                                 std::vector<std::shared_ptr<Transfer>>& live) {
    auto fail = [&](const char* why) {
        HttpResponse failed;
        failed.error = why;
        publish(*t, std::move(failed));
    };
    if (!(t->easy = Curl().easy_init())) return fail("cannot start a transfer");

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
    Curl().easy_setopt(e, CURLOPT_SSL_EC_CURVES, kKeyExchangeGroups);
    if (decide_trust(e) == Trust::OneStore) {
        // libcurl reads no authorities of its own: the context gets the store that holds them all.
        Curl().easy_setopt(e, CURLOPT_CAINFO, static_cast<char*>(nullptr));
        Curl().easy_setopt(e, CURLOPT_CAPATH, static_cast<char*>(nullptr));
        Curl().easy_setopt(e, CURLOPT_SSL_CTX_FUNCTION, on_ssl_context_trust);
        Curl().easy_setopt(e, CURLOPT_SSL_CTX_DATA, this);
    } else if (!extra_cas.empty()) {
        Curl().easy_setopt(e, CURLOPT_SSL_CTX_FUNCTION, on_ssl_context);
        Curl().easy_setopt(e, CURLOPT_SSL_CTX_DATA, this);
        // A shared cached store would not see the added authorities: each connection builds its own.
        Curl().easy_setopt(e, CURLOPT_CA_CACHE_TIMEOUT, 0L);
    }
    if (sessions) Curl().easy_setopt(e, CURLOPT_SHARE, sessions);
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
    if (Curl().multi_add_handle(multi, e) != CURLM_OK) {
        release(*t);
        return fail("cannot queue the transfer");
    }
    live.push_back(t);
}

void CurlHttpClient::Core::run() {
    pthread_setname_np(pthread_self(), "qb-http");
    // The transfers on the network, each held here until it has ended or was stopped.
    std::vector<std::shared_ptr<Transfer>> live;
    std::vector<Command> orders;
    // All of the thread's CPU goes to the exchanges' figure, added before each wait.
    std::uint64_t counted_cpu = 0;
    auto count_cpu = [&counted_cpu] {
        const std::uint64_t now = ThreadCpuNanoseconds();
        Exchanges().network.Add(now - counted_cpu);
        counted_cpu = now;
    };
    for (;;) {
        std::uint64_t step = 0;
        {
            std::lock_guard hold(lock);
            if (stopping) break;
            orders.swap(commands);
            step = steps_asked;
        }
        for (Command& c : orders) {
            Transfer& t = *c.transfer;
            switch (c.order) {
                case Order::Start:
                    start(c.transfer, live);
                    break;
                case Order::Stop:
                    release(t);
                    std::erase(live, c.transfer);
                    break;
                case Order::Resume:
                    if (t.easy) Curl().easy_pause(t.easy, CURLPAUSE_CONT);
                    break;
            }
        }
        orders.clear();
        int running = 0;
        Curl().multi_perform(multi, &running);
        int left = 0;
        while (CURLMsg* msg = Curl().multi_info_read(multi, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            Transfer* t = nullptr;
            Curl().easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&t));
            const auto held =
                std::find_if(live.begin(), live.end(), [&](const auto& p) { return p.get() == t; });
            if (held == live.end()) continue;
            const std::shared_ptr<Transfer> done = std::move(*held);
            live.erase(held);
            HttpResponse outcome = outcome_of(*this, *done, msg->data.result);
            // Let go before it is handed back: its connection is free for the next request at once.
            release(*done);
            publish(*done, std::move(outcome));
        }
        if (step != 0) {
            {
                std::lock_guard hold(lock);
                steps_done = std::max(steps_done, step);
            }
            answered.notify_all();
        }
        count_cpu();
        int events = 0;
        // libcurl waits less where one of its own timers (a time-out, a retry) is due sooner.
        Curl().multi_poll(multi, nullptr, 0, kIdleWaitMs, &events);
    }
    for (auto& t : live) release(*t);
    count_cpu();
}

void CurlHttpClient::Core::step(std::vector<std::shared_ptr<Transfer>> starts) {
    std::unique_lock hold(lock);
    for (auto& t : starts) commands.push_back({Order::Start, std::move(t)});
    const std::uint64_t asked = ++steps_asked;
    hold.unlock();
    Curl().multi_wakeup(multi);
    hold.lock();
    answered.wait(hold, [&] { return steps_done >= asked; });
}

std::unique_ptr<HttpRequest> CurlHttpClient::Send(HttpRequestOptions options, HttpHandlers handlers) {
    const CpuTally::Scope counted(Exchanges().caller);
    Exchanges().requests.fetch_add(1, std::memory_order_relaxed);
    Core& core = *_core;
    auto t = std::make_shared<Transfer>();
    t->core = &core;
    t->owner = &core;
    t->options = std::move(options);
    t->handlers = std::move(handlers);
    core.transfers.push_back(t);
    core.poll_due = true;
    if (!core.extra_ca_error.empty())
        fail_at_start(core, *t, core.extra_ca_error);
    else if (core.transport_loading())
        t->awaiting_transport = true;
    else if (!Curl().Loaded())  // loads it on this thread when nobody loads it ahead
        fail_at_start(core, *t, Curl().error);
    return std::make_unique<CurlRequest>(t);
}

namespace {

[[gnu::noinline]] void poll_transfers(CurlHttpClient::Core& core) {
    core.leave_parents_network();
    // Nothing came and nothing is due: one look at a flag while the network works on its own.
    if (!core.poll_due && !core.news.load(std::memory_order_acquire)) return;
    const CpuTally::Scope counted(Exchanges().caller);
    core.poll_due = false;
    core.news.store(false, std::memory_order_relaxed);
    // Work on a copy: handlers may send, cancel or drop requests while it runs. Requests sent during
    // this poll wait for the next one.
    const std::vector<std::shared_ptr<Transfer>> snapshot = core.transfers;

    const bool loading = core.transport_loading();
    std::vector<std::shared_ptr<Transfer>> starts;
    bool in_step = false;
    for (const auto& t : snapshot) {
        if (t->completed || t->cancelled || t->failed_at_start) continue;
        if (t->awaiting_transport) {
            if (loading) continue;
            t->awaiting_transport = false;
        }
        if (t->stepped_polls >= kPollsInStep) continue;
        if (!t->handed_over) {
            if (!Curl().Loaded() || !core.ensure_network()) {
                fail_at_start(core, *t, Curl().Loaded() ? "cannot start a transfer" : Curl().error);
                continue;
            }
            t->handed_over = true;
            starts.push_back(t);
        }
        ++t->stepped_polls;
        in_step = true;
    }
    if (in_step) core.step(std::move(starts));

    for (const auto& t : snapshot) {
        if (t->completed || !t->cancelled) continue;
        HttpResponse aborted;
        aborted.result = HttpResult::Aborted;
        complete(core, *t, std::move(aborted));
    }

    bool resume = false;
    for (const auto& t : snapshot) {
        if (t->completed || t->cancelled) continue;
        bool finished = t->failed_at_start;
        if (t->handed_over) {
            std::lock_guard hold(core.lock);
            finished = t->finished;
            t->pending.append(t->arrived);
            t->arrived.clear();
            t->fragment_status = t->status;
            if (t->paused) {
                // Everything it kept has been taken: the transfer may go on.
                t->paused = false;
                core.commands.push_back({CurlHttpClient::Core::Order::Resume, t});
                resume = true;
            }
        }
        if (!finished) {
            deliver_fragments(*t, /*all=*/false);
            continue;
        }
        deliver_fragments(*t, /*all=*/true);
        if (t->completed || t->cancelled) continue;
        complete(core, *t, std::move(t->outcome));
    }
    if (resume) Curl().multi_wakeup(core.multi);

    // Whatever still waits for its turn or for the transport looks again in the next poll.
    for (const auto& t : core.transfers)
        if (!t->completed && (t->awaiting_transport || (t->handed_over && t->stepped_polls < kPollsInStep)))
            core.poll_due = true;
}

}  // namespace

void CurlHttpClient::Poll() {
    // An idle frame costs one look at the list: the work, with the frame its locals and copies need
    // set up, is entered only when a request is held, as the client is polled in every frame.
    if (!_core->transfers.empty()) poll_transfers(*_core);
}

int CurlHttpClient::ActiveCount() const {
    return static_cast<int>(std::count_if(_core->transfers.begin(), _core->transfers.end(),
                                          [](const auto& t) { return !t->completed; }));
}

void CurlHttpClient::Wait(int timeout_ms) {
    if (timeout_ms <= 0) return;
    Core& core = *_core;
    core.leave_parents_network();
    // Requests sent during the load go out in the next poll from here, whatever the load says then
    // (this waits for the load).
    if (std::any_of(core.transfers.begin(), core.transfers.end(),
                    [](const auto& t) { return t->awaiting_transport; }) &&
        Curl().Loaded())
        for (const auto& t : core.transfers) t->awaiting_transport = false;
    std::unique_lock hold(core.lock);
    core.answered.wait_for(hold, std::chrono::milliseconds(timeout_ms),
                           [&] { return core.poll_due || core.news.load(std::memory_order_relaxed); });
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
