#include "platform/trust_store.h"

#include <openssl/err.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>

#include <cstdio>
#include <mutex>

namespace platform {

namespace {

// The bundle a store reads when first asked for what it lacks; owned by the store's lookup.
struct LaterBundle {
    std::string file;
    std::once_flag read;
};

// OpenSSL asks a store's lookups only for a name none of the certificates it holds bears (or for
// revocation lists, which no client here checks). At the first such question the whole bundle joins
// the store, as if it had been read when the store was made, and the answer is what the store then
// holds: the same as the eager store gives, whichever question came first.
int bundle_by_subject(X509_LOOKUP* lookup, X509_LOOKUP_TYPE type, const X509_NAME* name, X509_OBJECT* ret) {
    auto* bundle = static_cast<LaterBundle*>(X509_LOOKUP_get_method_data(lookup));
    X509_STORE* store = X509_LOOKUP_get_store(lookup);
    if (!bundle || !store) return 0;
    std::call_once(bundle->read, [&] {
        // Whatever the read reports stays out of the thread's error queue, which the TLS layer reads
        // to tell why a call failed.
        ERR_set_mark();
        X509_load_cert_crl_file(lookup, bundle->file.c_str(), X509_FILETYPE_PEM);
        ERR_pop_to_mark();
    });
    if (type != X509_LU_X509) return 0;
    if (!X509_STORE_lock(store)) return 0;
    int found = 0;
    if (X509_OBJECT* held = X509_OBJECT_retrieve_by_subject(X509_STORE_get0_objects(store), type, name)) {
        X509* cert = X509_OBJECT_get0_X509(held);
        // The caller takes a reference of its own to what a lookup answers: the one set1 took is
        // given back, and the store's keeps the certificate alive.
        if (cert && X509_OBJECT_set1_X509(ret, cert) == 1) {
            X509_free(cert);
            found = 1;
        }
    }
    X509_STORE_unlock(store);
    return found;
}

void free_bundle(X509_LOOKUP* lookup) {
    delete static_cast<LaterBundle*>(X509_LOOKUP_get_method_data(lookup));
    X509_LOOKUP_set_method_data(lookup, nullptr);
}

// One method for the process, never freed: every store made here refers to it until it is freed.
X509_LOOKUP_METHOD* bundle_method() {
    static X509_LOOKUP_METHOD* const method = [] {
        X509_LOOKUP_METHOD* made = X509_LOOKUP_meth_new("bundle read when first needed");
        if (made && (X509_LOOKUP_meth_set_get_by_subject(made, bundle_by_subject) != 1 ||
                     X509_LOOKUP_meth_set_free(made, free_bundle) != 1)) {
            X509_LOOKUP_meth_free(made);
            made = nullptr;
        }
        return made;
    }();
    return method;
}

bool readable(const std::string& file) {
    std::FILE* f = std::fopen(file.c_str(), "rb");
    if (!f) return false;
    std::fclose(f);
    return true;
}

// Hands the bundle to a lookup of the store; false when OpenSSL could not make one.
bool add_later_bundle(X509_STORE* store, const std::string& file) {
    X509_LOOKUP_METHOD* method = bundle_method();
    X509_LOOKUP* lookup = method ? X509_STORE_add_lookup(store, method) : nullptr;
    if (!lookup) return false;
    auto* bundle = new LaterBundle{file, {}};
    if (X509_LOOKUP_set_method_data(lookup, bundle) != 1) {
        delete bundle;
        return false;
    }
    return true;
}

}  // namespace

X509_STORE* MakeTrustStore(const std::optional<std::string>& bundle, const std::optional<std::string>& folder,
                           std::span<X509* const> extra, const std::string& extra_source,
                           std::string& error) {
    X509_STORE* store = X509_STORE_new();
    if (!store) {
        error = "cannot make a certificate store";
        return nullptr;
    }
    // libcurl's own words for the same failures.
    error.clear();
    // Added before the folder's lookup, so the bundle is asked first, as when its certificates were
    // in the store from the start.
    if (bundle && (!readable(*bundle) || !add_later_bundle(store, *bundle)))
        error = "error setting certificate file: " + *bundle;
    else if (folder && X509_STORE_load_path(store, folder->c_str()) != 1)
        error = "error setting certificate path: " + *folder;
    for (X509* cert : extra) {
        if (!error.empty()) break;
        if (X509_STORE_add_cert(store, cert) != 1 &&
            ERR_GET_REASON(ERR_peek_last_error()) != X509_R_CERT_ALREADY_IN_HASH_TABLE)
            error = "cannot trust the certificate authorities in " + extra_source;
    }
    ERR_clear_error();
    if (!error.empty()) {
        X509_STORE_free(store);
        return nullptr;
    }
    // As libcurl sets up its own stores: an intermediate in the store is an anchor too, and the
    // store's certificates are tried before those the server sends.
    X509_STORE_set_flags(store, X509_V_FLAG_PARTIAL_CHAIN | X509_V_FLAG_TRUSTED_FIRST);
    return store;
}

}  // namespace platform
