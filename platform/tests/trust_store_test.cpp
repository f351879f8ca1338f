/*
 * Checks the trust store that MakeTrustStore builds from a bundle file, a folder of hashed names
 * and extra certificates. Helpers create authorities and servers' certificates on the spot, put
 * the authorities in those places, and reduce each OpenSSL verification to a Verdict that can be
 * compared. One test uses a store that loads everything at once as the reference for the lazy one,
 * another replaces the bundle file after the store is made to see when it is read, and the last
 * covers a missing bundle and an absent folder.
 */
#include "platform/trust_store.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "platform/testing/local_certificates.h"

namespace platform {
namespace {

// These deleters hand each object back to the OpenSSL function that releases it; the default
// delete of unique_ptr would be wrong for them.
struct CertFree {
    void operator()(X509* cert) const { X509_free(cert); }
};
struct KeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct StoreFree {
    void operator()(X509_STORE* store) const { X509_STORE_free(store); }
};
using Cert = std::unique_ptr<X509, CertFree>;
using Key = std::unique_ptr<EVP_PKEY, KeyFree>;
using Store = std::unique_ptr<X509_STORE, StoreFree>;

// A folder of this test process's own, removed with it.
class Folder {
public:
    // The process id keeps test processes running at the same time apart. Anything left under the
    // same name is cleared first, because Append adds to existing files and old certificates would
    // otherwise be trusted too.
    explicit Folder(const std::string& name)
        : _path(std::filesystem::path(::testing::TempDir()) / (name + "-" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(_path);
        std::filesystem::create_directories(_path / "hashed");
    }
    ~Folder() {
        // The overload taking an error code is used so that a failed removal does not throw out of
        // the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(_path, ignored);
    }
    std::filesystem::path operator/(const std::string& name) const { return _path / name; }

private:
    std::filesystem::path _path;
};

struct Authority {
    Key key;
    Cert cert;
};

// A null issuer is how the tests ask for a root. The issuer is read only during the call, so the
// pointer need not outlive it.
Authority MakeAuthority(const std::string& name, const Authority* issuer) {
    Authority made{Key(testing::MakeLocalKey()), nullptr};
    made.cert.reset(
        testing::MakeLocalCertificate(made.key.get(), name.c_str(), issuer ? issuer->cert.get() : nullptr,
                                      issuer ? issuer->key.get() : nullptr, 86400, /*is_ca=*/true));
    return made;
}

// Append mode creates the file when needed and lets one bundle collect several certificates. The
// stream closes on return, so the text is in the file before a store reads it.
void Append(const std::filesystem::path& file, X509* cert) {
    std::ofstream out(file, std::ios::binary | std::ios::app);
    out << testing::CertificatePem(cert);
}

// Files a certificate in the folder under its subject's hash, as the system's folder holds them.
void FileByHash(const std::filesystem::path& folder, X509* cert) {
    char name[32];
    // The name is eight hex digits and a counter: a hash of 0x1a2b gives 00001a2b.0, and a second
    // certificate with that hash gets 00001a2b.1. The counter must leave no gaps, since OpenSSL's
    // lookup tries the numbers upward and stops at the first missing one.
    for (int n = 0;; ++n) {
        std::snprintf(name, sizeof name, "%08lx.%d", X509_subject_name_hash(cert), n);
        if (!std::filesystem::exists(folder / name)) break;
    }
    Append(folder / name, cert);
}

// The store as it was made before the bundle was read lazily: everything read in at once.
Store EagerStore(const std::string& bundle, const std::string& folder, const std::vector<X509*>& extra) {
    Store store(X509_STORE_new());
    EXPECT_EQ(X509_STORE_load_file(store.get(), bundle.c_str()), 1);
    EXPECT_EQ(X509_STORE_load_path(store.get(), folder.c_str()), 1);
    // The store takes its own reference to the certificate, so the caller still owns the one it
    // passed.
    for (X509* cert : extra) EXPECT_EQ(X509_STORE_add_cert(store.get(), cert), 1);
    // The first flag lets a chain end at any certificate in the store, so a stored intermediate is
    // enough without its root. The second looks for issuers in the store before those the server
    // sent. Both affect the chain, which the verdicts compare.
    X509_STORE_set_flags(store.get(), X509_V_FLAG_PARTIAL_CHAIN | X509_V_FLAG_TRUSTED_FIRST);
    return store;
}

Store LazyStore(const std::string& bundle, const std::string& folder, const std::vector<X509*>& extra) {
    std::string error;
    Store store(MakeTrustStore(bundle, folder, extra, "the test's authorities", error));
    EXPECT_TRUE(store) << error;
    return store;
}

// What a verification answers: whether it passed, why not, and the chain it built, top first.
struct Verdict {
    // These defaults are also the answer when the verification context cannot be set up: not
    // passed, error 0 and no chain.
    bool ok = false;
    int error = 0;
    std::vector<std::string> chain;
    bool operator==(const Verdict&) const = default;
};

std::string SubjectOf(X509* cert) {
    char text[256];
    X509_NAME_oneline(X509_get_subject_name(cert), text, sizeof text);
    return text;
}

// The stack only borrows the certificates in sent, so sk_X509_free releases the stack and leaves
// them to their owners. The chain belongs to the context, so its subjects are copied out before
// the context is freed. OpenSSL puts the leaf at index 0, and walking from the end lists the top
// first. A failed verification may still have a partial chain, which is recorded too.
Verdict Verify(X509_STORE* store, X509* leaf, const std::vector<X509*>& sent) {
    STACK_OF(X509)* untrusted = sk_X509_new_null();
    for (X509* cert : sent) sk_X509_push(untrusted, cert);
    X509_STORE_CTX* ctx = X509_STORE_CTX_new();
    Verdict verdict;
    if (X509_STORE_CTX_init(ctx, store, leaf, untrusted) == 1) {
        verdict.ok = X509_verify_cert(ctx) == 1;
        verdict.error = X509_STORE_CTX_get_error(ctx);
        if (STACK_OF(X509)* chain = X509_STORE_CTX_get0_chain(ctx))
            for (int i = sk_X509_num(chain) - 1; i >= 0; --i)
                verdict.chain.push_back(SubjectOf(sk_X509_value(chain, i)));
    }
    X509_STORE_CTX_free(ctx);
    sk_X509_free(untrusted);
    return verdict;
}

std::string Describe(const Verdict& v) {
    std::string text =
        v.ok ? "passed" : "failed (" + std::string(X509_verify_cert_error_string(v.error)) + ")";
    for (const std::string& subject : v.chain) text += " " + subject;
    return text;
}

// Authorities spread over the bundle, the hashed folder, the extra ones and nowhere; servers' certificates
// signed by roots and by intermediates, sent with their intermediate or without. A store that reads its
// bundle when first needed answers each the same as the store with everything read in at once, both when
// each verification is a fresh store's first question and when one store answers them all in turn.
TEST(TrustStore, VerifiesAsTheStoreWithTheWholeBundleReadInThroughSeededAuthorities) {
    for (const std::uint32_t seed : {1u, 7u, 42u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 random(seed);
        Folder folder("trust-store-" + std::to_string(seed));
        const std::string bundle = (folder / "bundle.pem").string();
        const std::string hashed = (folder / "hashed").string();
        enum Place { Bundle, Hashed, Extra, Nowhere };
        std::vector<Authority> authorities;
        std::vector<X509*> extra;
        // Nowhere matches no branch: such an authority still signs certificates, but no store is
        // told about it. The extra list holds plain pointers, which stay valid when the
        // authorities vector grows, because moving an Authority does not move the certificate it
        // owns.
        auto place = [&](X509* cert, int where) {
            if (where == Bundle) Append(bundle, cert);
            if (where == Hashed) FileByHash(hashed, cert);
            if (where == Extra) extra.push_back(cert);
        };
        constexpr int kRoots = 6;
        constexpr int kIntermediates = 4;
        for (int i = 0; i < kRoots; ++i) {
            authorities.push_back(MakeAuthority("Root " + std::to_string(i), nullptr));
            ASSERT_TRUE(authorities.back().cert);
            // The first root is always in the bundle: a bundle with no certificate is no bundle.
            place(authorities.back().cert.get(), i == 0 ? Bundle : static_cast<int>(random() % 4));
        }
        for (int i = 0; i < kIntermediates; ++i) {
            const Authority& issuer = authorities[random() % kRoots];
            // The issuer reference points into the same vector that grows here. The new authority
            // is finished before push_back can move the elements, and the reference is not used
            // afterwards.
            authorities.push_back(MakeAuthority("Intermediate " + std::to_string(i), &issuer));
            ASSERT_TRUE(authorities.back().cert);
            place(authorities.back().cert.get(), static_cast<int>(random() % 4));
        }
        struct Server {
            Key key;
            Cert cert;
            std::vector<X509*> sent;
        };
        std::vector<Server> servers;
        for (int i = 0; i < 16; ++i) {
            // Indexes 0 to 5 are roots and 6 to 9 are intermediates, so 7 means Intermediate 1
            // signs this server.
            const std::size_t by = random() % authorities.size();
            Server server{Key(testing::MakeLocalKey()), nullptr, {}};
            server.cert.reset(testing::MakeLocalCertificate(
                server.key.get(), ("Server " + std::to_string(i)).c_str(), authorities[by].cert.get(),
                authorities[by].key.get(), 86400, /*is_ca=*/false));
            ASSERT_TRUE(server.cert);
            // Only a server signed by an intermediate can send one, about half the time. When it
            // does not, the chain can be built only if a store knows that intermediate.
            if (by >= kRoots && random() % 2 == 0) server.sent.push_back(authorities[by].cert.get());
            servers.push_back(std::move(server));
        }
        std::shuffle(servers.begin(), servers.end(), random);

        const Store eager = EagerStore(bundle, hashed, extra);
        // This store is kept for all the servers, so whatever it has loaded for one question is
        // still there for the next.
        const Store lazy_for_all = LazyStore(bundle, hashed, extra);
        ASSERT_TRUE(eager && lazy_for_all);
        std::set<bool> outcomes;
        for (const Server& server : servers) {
            const Verdict expected = Verify(eager.get(), server.cert.get(), server.sent);
            outcomes.insert(expected.ok);
            // A new store for each server makes this its first question, with nothing loaded by an
            // earlier verification.
            const Store lazy_first = LazyStore(bundle, hashed, extra);
            ASSERT_TRUE(lazy_first);
            const Verdict first = Verify(lazy_first.get(), server.cert.get(), server.sent);
            const Verdict in_turn = Verify(lazy_for_all.get(), server.cert.get(), server.sent);
            EXPECT_EQ(first, expected) << SubjectOf(server.cert.get()) << ": " << Describe(first)
                                       << " against " << Describe(expected);
            EXPECT_EQ(in_turn, expected) << SubjectOf(server.cert.get()) << ": " << Describe(in_turn)
                                         << " against " << Describe(expected);
        }
        // Both passes and failures must occur among the expected verdicts; otherwise a store that
        // gave one answer to everything could agree on each outcome.
        EXPECT_EQ(outcomes.size(), 2u) << "the seed's servers all pass or all fail";
    }
}

// The bundle is read when a verification first needs it, not when the store is made: what the file holds
// then is what the store trusts. (The file is replaced here only to show when it is read.)
TEST(TrustStore, ReadsTheBundleOnlyWhenAVerificationFirstNeedsIt) {
    Folder folder("trust-store-later");
    const std::string bundle = (folder / "bundle.pem").string();
    const std::string hashed = (folder / "hashed").string();
    const Authority extra = MakeAuthority("Extra root", nullptr);
    const Authority at_start = MakeAuthority("Root in the bundle at the start", nullptr);
    const Authority at_need = MakeAuthority("Root in the bundle when needed", nullptr);
    ASSERT_TRUE(extra.cert && at_start.cert && at_need.cert);
    // The server's key is freed on return, as verification needs only the certificate.
    auto server_of = [](const Authority& issuer) {
        const Key key(testing::MakeLocalKey());
        return Cert(testing::MakeLocalCertificate(key.get(), "Server", issuer.cert.get(), issuer.key.get(),
                                                  86400,
                                                  /*is_ca=*/false));
    };
    Append(bundle, at_start.cert.get());
    const Store store = LazyStore(bundle, hashed, {extra.cert.get()});
    ASSERT_TRUE(store);
    // Removing the file first matters because Append would otherwise leave the starting root in
    // the bundle beside the new one.
    std::filesystem::remove(bundle);
    Append(bundle, at_need.cert.get());

    const Cert of_extra = server_of(extra);
    EXPECT_TRUE(Verify(store.get(), of_extra.get(), {}).ok) << "an extra authority needs no bundle";
    const Cert of_need = server_of(at_need);
    EXPECT_TRUE(Verify(store.get(), of_need.get(), {}).ok) << "the bundle is read at the first need";
    const Cert of_start = server_of(at_start);
    // This root was in the file when the store was made but gone when it was read, so the server's
    // issuer is found nowhere.
    const Verdict old = Verify(store.get(), of_start.get(), {});
    EXPECT_FALSE(old.ok);
    EXPECT_EQ(old.error, X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY);
}

TEST(TrustStore, AMissingBundleIsRefusedInLibcurlsWords) {
    Folder folder("trust-store-missing");
    const std::string bundle = (folder / "bundle.pem").string();
    const Authority root = MakeAuthority("Root", nullptr);
    ASSERT_TRUE(root.cert);
    Append(bundle, root.cert.get());
    std::string error;
    EXPECT_EQ(MakeTrustStore((folder / "none.pem").string(), std::nullopt, {}, "x", error), nullptr);
    EXPECT_EQ(error, "error setting certificate file: " + (folder / "none.pem").string());
    // The error string still holds the refusal from above, so finding it empty afterwards shows
    // that a successful call clears it. Passing no folder is allowed.
    Store without_folder(MakeTrustStore(bundle, std::nullopt, {}, "x", error));
    EXPECT_TRUE(without_folder) << error;
    EXPECT_EQ(error, "");
}

}  // namespace
}  // namespace platform
