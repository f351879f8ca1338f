#pragma once
#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

typedef struct evp_pkey_st EVP_PKEY;
typedef struct x509_st X509;

namespace httplib {
class SSLServer;
}

namespace platform::testing {

// A certificate authority of its own and a certificate for 127.0.0.1 signed by it, made in memory
// with OpenSSL for one test. Each instance is a different authority.
class TestCertificates {
public:
    TestCertificates();
    TestCertificates(const TestCertificates&) = delete;
    TestCertificates& operator=(const TestCertificates&) = delete;
    ~TestCertificates();

    // False (with the reason) when OpenSSL could not make them.
    bool Ok() const { return _error.empty(); }
    const std::string& Error() const { return _error; }
    // The authority's certificate as PEM, for a client to trust.
    const std::string& CaPem() const { return _ca_pem; }
    bool WriteCaFile(const std::string& path) const;
    X509* ServerCertificate() const { return _server_cert; }
    EVP_PKEY* ServerKey() const { return _server_key; }

private:
    std::string _error;
    EVP_PKEY* _ca_key = nullptr;
    X509* _ca_cert = nullptr;
    EVP_PKEY* _server_key = nullptr;
    X509* _server_cert = nullptr;
    std::string _ca_pem;
};

// An HTTPS resource server on 127.0.0.1 serving the files below a folder (GET, HEAD, ranges and
// "416" past the end). It records what it was asked, and can be told to hold replies, to cut a reply
// short, or to stall. All on loopback; it runs on its own threads until stopped.
class TestResourceServer {
public:
    struct Request {
        std::string method;
        std::string path;
        std::string range;  // the Range header, or empty
        std::string group;  // the key-exchange group the request's connection agreed on, OpenSSL's name
    };

    // On `port` when given (another server's, once that one has stopped), otherwise on any free one.
    TestResourceServer(std::string folder, const TestCertificates& certificates, int port = 0);
    TestResourceServer(const TestResourceServer&) = delete;
    TestResourceServer& operator=(const TestResourceServer&) = delete;
    ~TestResourceServer();

    bool Ok() const { return _port > 0; }
    int Port() const { return _port; }
    std::string BaseUrl() const;  // "https://127.0.0.1:<port>"
    void Stop();

    std::vector<Request> Requests() const;
    int Count(const std::string& method, const std::string& path) const;
    // TLS handshakes that resumed an earlier session instead of a full handshake.
    long ResumedHandshakes() const;
    // The key-exchange groups later connections may agree on, in OpenSSL's list form ("P-384:P-256");
    // false when OpenSSL takes none of them.
    bool AcceptOnlyGroups(const std::string& groups);

    // The next GET of `path` sends at most `bytes` of its body and then drops the connection.
    void CutNextAfter(const std::string& path, size_t bytes);
    // GETs of `path` wait before sending their body until Release (at most ten seconds).
    void Hold(const std::string& path);
    void Release(const std::string& path);
    // GETs whose body is being sent or held right now, and the most there ever were at once.
    int ActiveGets() const { return _active_gets.load(); }
    int MaxActiveGets() const { return _max_active_gets.load(); }
    // While set, every request waits before it is answered until the stall is lifted or the server
    // stops, so in a time-out test the client's time-out decides, never a race with a timer here.
    void SetStalled(bool stalled);

private:
    void wait_while_held(const std::string& path);

    std::string _folder;
    std::unique_ptr<httplib::SSLServer> _server;
    std::thread _thread;
    int _port = 0;
    mutable std::mutex _mutex;
    std::condition_variable _released;
    std::vector<Request> _requests;
    std::map<std::string, size_t> _cuts;
    std::set<std::string> _held;
    std::atomic<int> _active_gets{0};
    std::atomic<int> _max_active_gets{0};
    std::atomic<bool> _stalled{false};
    std::atomic<bool> _stopping{false};
};

// A GET the server holds back until the test's wait has looked `looks` times since the server began
// it: an answer as late as the test likes, counted in looks rather than in time, so whatever the
// machine's speed. It notes the game time (`game_time`) at the first look and at the release.
class HeldGet {
public:
    HeldGet(TestResourceServer& server, std::string path, int looks, std::function<double()> game_time)
        : _server(server), _path(std::move(path)), _looks(looks), _game_time(std::move(game_time)) {
        _server.Hold(_path);
    }
    ~HeldGet() { _server.Release(_path); }
    HeldGet(const HeldGet&) = delete;
    HeldGet& operator=(const HeldGet&) = delete;

    // One look, from the wait's check.
    void Look() {
        if (_released_at || _server.Count("GET", _path) == 0) return;
        if (!_held_from) _held_from = _game_time();
        if (++_looked < _looks) return;
        _released_at = _game_time();
        _server.Release(_path);
    }
    bool Released() const { return _released_at.has_value(); }
    double HeldFrom() const { return _held_from.value_or(-1.); }
    double ReleasedAt() const { return _released_at.value_or(-1.); }

private:
    TestResourceServer& _server;
    std::string _path;
    int _looks;
    std::function<double()> _game_time;
    int _looked = 0;
    std::optional<double> _held_from;
    std::optional<double> _released_at;
};

// A local port with nothing listening on it, for "server unreachable" cases.
int UnusedLoopbackPort();

}  // namespace platform::testing
