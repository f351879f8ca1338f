#include "tools/gameserver/server_certificates.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <filesystem>

namespace tools {

namespace {

constexpr long kDay = 24 * 3600;
constexpr long kCaLifetime = 5 * 365 * kDay;
constexpr long kServerLifetime = 365 * kDay;

std::string path_in(const std::string& folder, const char* name) {
    return (std::filesystem::path(folder) / name).string();
}

bool add_extension(X509* cert, X509* issuer, int nid, const char* value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    if (!ext) return false;
    const bool ok = X509_add_ext(cert, ext, -1) == 1;
    X509_EXTENSION_free(ext);
    return ok;
}

// A random positive serial, so certificates made on different runs never share one.
bool set_random_serial(X509* cert) {
    unsigned char bytes[16];
    if (RAND_bytes(bytes, sizeof bytes) != 1) return false;
    bytes[0] &= 0x7f;
    BIGNUM* number = BN_bin2bn(bytes, sizeof bytes, nullptr);
    const bool ok = number && BN_to_ASN1_INTEGER(number, X509_get_serialNumber(cert)) != nullptr;
    BN_free(number);
    return ok;
}

X509* make_certificate(EVP_PKEY* key, const char* common_name, X509* issuer, EVP_PKEY* issuer_key,
                       long lifetime, bool is_ca) {
    X509* cert = X509_new();
    if (!cert) return nullptr;
    X509_set_version(cert, 2);
    bool ok = set_random_serial(cert);
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), lifetime);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(common_name),
                               -1, -1, 0);
    X509_set_issuer_name(cert, issuer ? X509_get_subject_name(issuer) : name);
    X509* signer = issuer ? issuer : cert;
    ok = ok && add_extension(cert, signer, NID_subject_key_identifier, "hash");
    if (is_ca) {
        ok = ok && add_extension(cert, signer, NID_basic_constraints, "critical,CA:TRUE") &&
             add_extension(cert, signer, NID_key_usage, "critical,keyCertSign,cRLSign");
    } else {
        ok = ok && add_extension(cert, signer, NID_basic_constraints, "critical,CA:FALSE") &&
             add_extension(cert, signer, NID_key_usage, "critical,digitalSignature") &&
             add_extension(cert, signer, NID_ext_key_usage, "serverAuth") &&
             add_extension(cert, signer, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost") &&
             add_extension(cert, signer, NID_authority_key_identifier, "keyid:always");
    }
    if (!ok || X509_sign(cert, issuer_key ? issuer_key : key, EVP_sha256()) <= 0) {
        X509_free(cert);
        return nullptr;
    }
    return cert;
}

X509* read_certificate(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return nullptr;
    X509* cert = PEM_read_X509(file, nullptr, nullptr, nullptr);
    std::fclose(file);
    return cert;
}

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
    return std::fclose(file) == 0 && ok;
}

// Private keys are readable by their owner only.
bool write_key(const std::string& path, EVP_PKEY* key) {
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

std::string to_pem(X509* cert) {
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(bio, cert);
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    std::string pem(data, static_cast<size_t>(size));
    BIO_free(bio);
    return pem;
}

// Valid now and still for at least a day.
bool still_valid(X509* cert) {
    std::time_t tomorrow = std::time(nullptr) + kDay;
    return X509_cmp_current_time(X509_get0_notBefore(cert)) < 0 &&
           X509_cmp_time(X509_get0_notAfter(cert), &tomorrow) > 0;
}

}  // namespace

ServerCertificates::~ServerCertificates() { clear(); }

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
    clear();
    return create(folder, error);
}

bool ServerCertificates::load(const std::string& folder) {
    _ca_cert = read_certificate(path_in(folder, "ca.pem"));
    _ca_key = read_key(path_in(folder, "ca.key"));
    _server_cert = read_certificate(path_in(folder, "server.pem"));
    _server_key = read_key(path_in(folder, "server.key"));
    if (!_ca_cert || !_ca_key || !_server_cert || !_server_key) return false;
    EVP_PKEY* ca_public = X509_get0_pubkey(_ca_cert);
    const bool ok = still_valid(_ca_cert) && still_valid(_server_cert) && ca_public &&
                    X509_verify(_server_cert, ca_public) == 1 &&
                    X509_check_private_key(_server_cert, _server_key) == 1 &&
                    X509_check_private_key(_ca_cert, _ca_key) == 1;
    if (ok) _ca_pem = to_pem(_ca_cert);
    return ok;
}

bool ServerCertificates::create(const std::string& folder, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        clear();
        return false;
    };
    _ca_key = EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256");
    _server_key = EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256");
    if (!_ca_key || !_server_key) return fail("cannot make keys");
    _ca_cert = make_certificate(_ca_key, "Quillbrook Local Game Server Authority", nullptr, nullptr,
                                kCaLifetime, true);
    if (!_ca_cert) return fail("cannot make the authority's certificate");
    _server_cert = make_certificate(_server_key, "127.0.0.1", _ca_cert, _ca_key, kServerLifetime, false);
    if (!_server_cert) return fail("cannot make the server's certificate");
    if (!write_key(path_in(folder, "ca.key"), _ca_key) ||
        !write_certificate(path_in(folder, "ca.pem"), _ca_cert) ||
        !write_key(path_in(folder, "server.key"), _server_key) ||
        !write_certificate(path_in(folder, "server.pem"), _server_cert))
        return fail("cannot write the certificates into " + folder);
    _ca_pem = to_pem(_ca_cert);
    return true;
}

}  // namespace tools
