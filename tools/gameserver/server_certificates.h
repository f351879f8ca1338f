#pragma once
#include <string>

typedef struct evp_pkey_st EVP_PKEY;
typedef struct x509_st X509;

namespace tools {

// The local game server's own certificate authority and its certificate for 127.0.0.1 and localhost,
// kept as PEM files in the server's data folder: loaded when they are there and still valid for a
// day, made afresh otherwise. Clients are given the authority's certificate; nothing is left
// unverified on either side.
class ServerCertificates {
public:
    ServerCertificates() = default;
    ServerCertificates(const ServerCertificates&) = delete;
    ServerCertificates& operator=(const ServerCertificates&) = delete;
    ~ServerCertificates();

    // False with the reason when they could neither be loaded nor made.
    bool LoadOrCreate(const std::string& folder, std::string* error);

    const std::string& CaPem() const { return _ca_pem; }
    X509* ServerCertificate() const { return _server_cert; }
    EVP_PKEY* ServerKey() const { return _server_key; }

private:
    bool load(const std::string& folder);
    bool create(const std::string& folder, std::string* error);
    void clear();

    EVP_PKEY* _ca_key = nullptr;
    X509* _ca_cert = nullptr;
    EVP_PKEY* _server_key = nullptr;
    X509* _server_cert = nullptr;
    std::string _ca_pem;
};

}  // namespace tools
