#pragma once
// Included only by the HTTP layer's sources and their tests: it names OpenSSL's types.
#include <openssl/types.h>

#include <optional>
#include <span>
#include <string>

namespace platform {

// The certificate store every TLS connection of a client trusts: the system's bundle and folder of
// authorities (libcurl's defaults) and the client's extra ones. Verification sees the same
// authorities as a store with the whole bundle read in; the bundle, though, is read only when a
// verification first asks the store for an authority it does not hold yet, so a client that only
// talks to servers of its extra authorities never decodes the system's hundred-odd certificates
// (the biggest part of a client's TLS cost against the local game server). The folder is looked in
// by name, as OpenSSL always does. Null, with `error` in libcurl's words, when a source cannot be
// used; the caller frees the store with X509_STORE_free.
X509_STORE* MakeTrustStore(const std::optional<std::string>& bundle, const std::optional<std::string>& folder,
                           std::span<X509* const> extra, const std::string& extra_source, std::string& error);

}  // namespace platform
