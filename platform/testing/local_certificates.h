#pragma once
#include <string>

typedef struct evp_pkey_st EVP_PKEY;
typedef struct x509_st X509;

namespace platform::testing {

// Keys and certificates for the project's own peers on loopback (the test servers and the local game
// server): an authority of their own and a server certificate it signs for 127.0.0.1 and localhost.
// The caller owns what these return (EVP_PKEY_free, X509_free); each answers null when OpenSSL could
// not make it.
EVP_PKEY* MakeLocalKey();
// Signed by `issuer` with `issuer_key`, or self-signed when `issuer` is null; valid from an hour ago
// for `lifetime_seconds`, with a random serial so certificates of different runs never share one.
X509* MakeLocalCertificate(EVP_PKEY* key, const char* common_name, X509* issuer, EVP_PKEY* issuer_key,
                           long lifetime_seconds, bool is_ca);
std::string CertificatePem(X509* cert);

}  // namespace platform::testing
