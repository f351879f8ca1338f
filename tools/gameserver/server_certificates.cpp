/*
 * Keeps a private certificate authority and a server certificate signed by it, reusing the four
 * files of a folder when they still fit together. LoadOrCreate first tries load(), which reads the
 * files and checks dates, signature and keys. If that fails, clear() drops whatever was read and
 * create() makes and writes a new set. The object owns the OpenSSL pointers until clear() or its
 * destructor frees them, so the accessors lend them out for no longer than that.
 */
#include "tools/gameserver/server_certificates.h"

#include "platform/testing/local_certificates.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <filesystem>

namespace tools {

namespace {

constexpr long kDay = 24 * 3600;
// Five years of 365 days, 157680000 seconds; longer than the server certificate's, which this
// authority signs.
constexpr long kCaLifetime = 5 * 365 * kDay;
constexpr long kServerLifetime = 365 * kDay;

std::string path_in(const std::string& folder, const char* name) {
    return (std::filesystem::path(folder) / name).string();
}

// Null when the file cannot be opened or holds no readable PEM certificate. The caller owns the
// result and frees it with X509_free.
X509* read_certificate(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return nullptr;
    X509* cert = PEM_read_X509(file, nullptr, nullptr, nullptr);
    std::fclose(file);
    return cert;
}

// Null on failure as above; the caller frees the key with EVP_PKEY_free.
EVP_PKEY* read_key(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return nullptr;
    EVP_PKEY* key = PEM_read_PrivateKey(file, nullptr, nullptr, nullptr);
    std::fclose(file);
    return key;
}

bool write_certificate(const std::string& path, X509* cert) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    const bool ok = PEM_write_X509(file, cert) == 1;
    // The close comes first in the condition so that it runs even after a failed write. Buffered
    // bytes may reach the disk only then, so its result counts too.
    return std::fclose(file) == 0 && ok;
}

// Private keys are readable by their owner only.
bool write_key(const std::string& path, EVP_PKEY* key) {
    // The mode given to open applies only to a file it creates; the fchmod below narrows one that
    // was already there.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0) return false;
    ::fchmod(fd, 0600);
    std::FILE* file = ::fdopen(fd, "wb");
    if (!file) {
        ::close(fd);
        return false;
    }
    const bool ok = PEM_write_PrivateKey(file, key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
    return std::fclose(file) == 0 && ok;
}

// Valid now and still for at least a day.
bool still_valid(X509* cert) {
    std::time_t tomorrow = std::time(nullptr) + kDay;
    // Both comparisons return 0 on an error, so the strict signs make an unreadable date count as
    // invalid. A certificate that ends in 23 hours fails the second test and is replaced.
    return X509_cmp_current_time(X509_get0_notBefore(cert)) < 0 &&
           X509_cmp_time(X509_get0_notAfter(cert), &tomorrow) > 0;
}

}  // namespace

ServerCertificates::~ServerCertificates() { clear(); }

// The free functions accept null, so this works on a half-filled set. Resetting the pointers keeps
// a later call, or the destructor, from freeing them twice.
void ServerCertificates::clear() {
    X509_free(_server_cert);
    X509_free(_ca_cert);
    EVP_PKEY_free(_server_key);
    EVP_PKEY_free(_ca_key);
    _server_cert = _ca_cert = nullptr;
    _server_key = _ca_key = nullptr;
    _ca_pem.clear();
}

bool ServerCertificates::LoadOrCreate(const std::string& folder, std::string* error) {
    if (load(folder)) return true;
    // A failed load can leave some pointers set; create() overwrites them, so they are freed
    // first.
    clear();
    return create(folder, error);
}

bool ServerCertificates::load(const std::string& folder) {
    _ca_cert = read_certificate(path_in(folder, "ca.pem"));
    _ca_key = read_key(path_in(folder, "ca.key"));
    _server_cert = read_certificate(path_in(folder, "server.pem"));
    _server_key = read_key(path_in(folder, "server.key"));
    if (!_ca_cert || !_ca_key || !_server_cert || !_server_key) return false;
    // Borrowed from the certificate, so it is not freed here.
    EVP_PKEY* ca_public = X509_get0_pubkey(_ca_cert);
    // Files that parse are not enough: the server certificate must carry this authority's
    // signature and both keys must belong to their certificates.
    const bool ok = still_valid(_ca_cert) && still_valid(_server_cert) && ca_public &&
                    X509_verify(_server_cert, ca_public) == 1 &&
                    X509_check_private_key(_server_cert, _server_key) == 1 &&
                    X509_check_private_key(_ca_cert, _ca_key) == 1;
    if (ok) _ca_pem = platform::testing::CertificatePem(_ca_cert);
    return ok;
}

bool ServerCertificates::create(const std::string& folder, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        clear();
        return false;
    };
    _ca_key = platform::testing::MakeLocalKey();
    _server_key = platform::testing::MakeLocalKey();
    if (!_ca_key || !_server_key) return fail("cannot make keys");
    _ca_cert = platform::testing::MakeLocalCertificate(_ca_key, "Quillbrook Local Game Server Authority",
                                                       nullptr, nullptr, kCaLifetime, true);
    if (!_ca_cert) return fail("cannot make the authority's certificate");
    _server_cert = platform::testing::MakeLocalCertificate(_server_key, "127.0.0.1", _ca_cert, _ca_key,
                                                           kServerLifetime, false);
    if (!_server_cert) return fail("cannot make the server's certificate");
    // Files written before a failure stay in the folder. A mixed set does no harm to the next run,
    // because load() finds that the parts do not match and a new set is made.
    if (!write_key(path_in(folder, "ca.key"), _ca_key) ||
        !write_certificate(path_in(folder, "ca.pem"), _ca_cert) ||
        !write_key(path_in(folder, "server.key"), _server_key) ||
        !write_certificate(path_in(folder, "server.pem"), _server_cert))
        return fail("cannot write the certificates into " + folder);
    _ca_pem = platform::testing::CertificatePem(_ca_cert);
    return true;
}

}  // namespace tools
