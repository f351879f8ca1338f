#include "platform/testing/http_test_server.h"

#include "platform/testing/local_certificates.h"

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/testing/poll_until.h"

namespace platform::testing {

namespace {

// OpenSSL's name of the key-exchange group a connection agreed on; empty when there is none.
std::string agreed_group(const SSL* ssl) {
    if (!ssl) return {};
    SSL* connection = const_cast<SSL*>(ssl);  // OpenSSL's getters take it so, and only read it
    const char* name = SSL_group_to_name(connection, SSL_get_negotiated_group(connection));
    return name ? name : "";
}

}  // namespace

TestCertificates::TestCertificates() {
    constexpr long kLifetime = 24 * 3600;  // a test run is far shorter
    _ca_key = MakeLocalKey();
    _server_key = MakeLocalKey();
    if (!_ca_key || !_server_key) {
        _error = "cannot make keys";
        return;
    }
    _ca_cert = MakeLocalCertificate(_ca_key, "Quillbrook Test Authority", nullptr, nullptr, kLifetime, true);
    if (!_ca_cert) {
        _error = "cannot make the authority's certificate";
        return;
    }
    _server_cert = MakeLocalCertificate(_server_key, "127.0.0.1", _ca_cert, _ca_key, kLifetime, false);
    if (!_server_cert) {
        _error = "cannot make the server's certificate";
        return;
    }
    _ca_pem = CertificatePem(_ca_cert);
}

TestCertificates::~TestCertificates() {
    X509_free(_server_cert);
    X509_free(_ca_cert);
    EVP_PKEY_free(_server_key);
    EVP_PKEY_free(_ca_key);
}

bool TestCertificates::WriteCaFile(const std::string& path) const {
    std::ofstream out(path, std::ios::binary);
    out << _ca_pem;
    return static_cast<bool>(out);
}

TestResourceServer::TestResourceServer(std::string folder, const TestCertificates& certificates, int port)
    : _folder(std::move(folder)) {
    if (!certificates.Ok()) return;
    _server =
        std::make_unique<httplib::SSLServer>(certificates.ServerCertificate(), certificates.ServerKey());
    if (!_server->is_valid()) return;
    // Enough workers for held replies and idle kept-alive connections at once.
    _server->new_task_queue = [] { return new httplib::ThreadPool(32); };
    _server->set_keep_alive_timeout(1);
    _server->set_read_timeout(5);
    _server->set_write_timeout(5);

    auto serve = [this](const httplib::Request& req, httplib::Response& res) {
        const std::string path = req.path;
        {
            std::lock_guard lock(_mutex);
            _requests.push_back({req.method, path, req.get_header_value("Range"), agreed_group(req.ssl)});
        }
        if (_stalled.load()) {
            std::unique_lock lock(_mutex);
            _released.wait_for(lock, kRealWaitLimit, [this] { return !_stalled.load() || _stopping.load(); });
        }
        // Only plain relative paths inside the folder.
        const std::filesystem::path relative = std::filesystem::path(path.substr(1)).lexically_normal();
        if (path.size() < 2 || relative.is_absolute() || relative.string().starts_with("..")) {
            res.status = 404;
            return;
        }
        const std::filesystem::path file = std::filesystem::path(_folder) / relative;
        std::error_code ec;
        if (!std::filesystem::is_regular_file(file, ec)) {
            res.status = 404;
            return;
        }
        std::ifstream in(file, std::ios::binary);
        auto content = std::make_shared<std::string>((std::istreambuf_iterator<char>(in)),
                                                     std::istreambuf_iterator<char>());
        size_t cut = std::string::npos;
        {
            std::lock_guard lock(_mutex);
            if (req.method == "GET")
                if (auto it = _cuts.find(path); it != _cuts.end()) {
                    cut = it->second;
                    _cuts.erase(it);
                }
        }
        // The ranges are served here, exactly: the library's own range handling is switched off.
        const_cast<httplib::Request&>(req).ranges.clear();
        size_t first = 0, last = content->empty() ? 0 : content->size() - 1;
        const std::string range = req.get_header_value("Range");
        if (!range.empty()) {
            unsigned long long a = 0, b = 0;
            const int read = std::sscanf(range.c_str(), "bytes=%llu-%llu", &a, &b);
            if (read < 1 || a >= content->size()) {
                res.status = 416;
                res.set_header("Content-Range", "bytes */" + std::to_string(content->size()));
                return;
            }
            first = static_cast<size_t>(a);
            if (read == 2) last = std::min(last, static_cast<size_t>(b));
            if (last < first) {
                res.status = 416;
                return;
            }
            res.status = 206;
            res.set_header("Content-Range", "bytes " + std::to_string(first) + "-" + std::to_string(last) +
                                                "/" + std::to_string(content->size()));
        }
        const size_t length = content->empty() ? 0 : last - first + 1;
        if (req.method == "HEAD") {
            res.set_content(content->substr(first, length), "application/octet-stream");
            return;
        }
        const int now = ++_active_gets;
        for (int seen = _max_active_gets.load();
             now > seen && !_max_active_gets.compare_exchange_weak(seen, now);) {
        }
        res.set_content_provider(
            length, "application/octet-stream",
            [this, content, cut, path, first, sent = size_t{0}](size_t offset, size_t length,
                                                                httplib::DataSink& sink) mutable {
                if (sent == 0) wait_while_held(path);
                const size_t n =
                    std::min(length, cut == std::string::npos ? length : cut - std::min(cut, sent));
                if (n == 0) return false;  // cut short: the connection is dropped
                sink.write(content->data() + first + offset, n);
                sent += n;
                return n == length || cut == std::string::npos;
            },
            [this](bool) { --_active_gets; });
    };
    _server->Get(".*", serve);

    if (port > 0)
        _port = _server->bind_to_port("127.0.0.1", port) ? port : 0;
    else
        _port = _server->bind_to_any_port("127.0.0.1");
    if (_port <= 0) return;
    _thread = std::thread([this] { _server->listen_after_bind(); });
    // A stop before the accept loop runs would be lost and the join would never end: wait for it.
    PollUntil([this] { return _server->is_running(); }, PauseBriefly);
}

TestResourceServer::~TestResourceServer() { Stop(); }

void TestResourceServer::Stop() {
    {
        // Under the lock, so a waiter between its check and its wait cannot miss the stop.
        std::lock_guard lock(_mutex);
        _stopping.store(true);
        _held.clear();
    }
    _released.notify_all();
    if (_server) _server->stop();
    if (_thread.joinable()) _thread.join();
}

std::string TestResourceServer::BaseUrl() const { return "https://127.0.0.1:" + std::to_string(_port); }

long TestResourceServer::ResumedHandshakes() const {
    return _server ? SSL_CTX_sess_hits(_server->ssl_context()) : 0;
}

bool TestResourceServer::AcceptOnlyGroups(const std::string& groups) {
    return _server && SSL_CTX_set1_groups_list(_server->ssl_context(), groups.c_str()) == 1;
}

std::vector<TestResourceServer::Request> TestResourceServer::Requests() const {
    std::lock_guard lock(_mutex);
    return _requests;
}

int TestResourceServer::Count(const std::string& method, const std::string& path) const {
    std::lock_guard lock(_mutex);
    int n = 0;
    for (const Request& r : _requests)
        if (r.method == method && r.path == path) ++n;
    return n;
}

void TestResourceServer::CutNextAfter(const std::string& path, size_t bytes) {
    std::lock_guard lock(_mutex);
    _cuts[path] = bytes;
}

void TestResourceServer::SetStalled(bool stalled) {
    {
        std::lock_guard lock(_mutex);
        _stalled.store(stalled);
    }
    _released.notify_all();
}

void TestResourceServer::Hold(const std::string& path) {
    std::lock_guard lock(_mutex);
    _held.insert(path);
}

void TestResourceServer::Release(const std::string& path) {
    {
        std::lock_guard lock(_mutex);
        _held.erase(path);
    }
    _released.notify_all();
}

void TestResourceServer::wait_while_held(const std::string& path) {
    std::unique_lock lock(_mutex);
    _released.wait_for(lock, std::chrono::seconds(10),
                       [&] { return _stopping.load() || !_held.count(path); });
}

int UnusedLoopbackPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    socklen_t size = sizeof(addr);
    int port = 0;
    if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &size) == 0)
        port = ntohs(addr.sin_port);
    // Closed without listening: connections to it are refused.
    if (fd >= 0) ::close(fd);
    return port;
}

}  // namespace platform::testing
