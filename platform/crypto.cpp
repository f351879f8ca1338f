#include "platform/crypto.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <sys/random.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cstring>
#include <memory>

#include "platform/hash.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define QB_BASE64_SSSE3 1
#endif

namespace platform {
namespace {

constexpr std::size_t kBlock = 16;
// EVP takes int lengths; larger inputs go through in pieces of this size (a whole number of blocks).
constexpr std::size_t kPiece = std::size_t{1} << 30;

struct CipherCtxFree {
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};

bool fail(std::vector<std::uint8_t>& out, std::string* error, const char* why) {
    out.clear();
    if (error != nullptr) *error = why;
    return false;
}

// Fetched once: naming the cipher at every start walks the provider's tables (a tenth of a save's cipher
// time). The cipher lives as long as the program.
const EVP_CIPHER* aes_256_cbc() {
    static const EVP_CIPHER* const fetched = [] {
        const EVP_CIPHER* cipher = EVP_CIPHER_fetch(nullptr, "AES-256-CBC", nullptr);
        return cipher != nullptr ? cipher : EVP_aes_256_cbc();
    }();
    return fetched;
}

// Likewise the digest: the legacy handle makes every digest fetch it from the provider anew, under the
// provider's lock.
const EVP_MD* sha1() {
    static const EVP_MD* const fetched = [] {
        const EVP_MD* md = EVP_MD_fetch(nullptr, "SHA1", nullptr);
        return md != nullptr ? md : EVP_sha1();
    }();
    return fetched;
}

bool run_cipher(bool encrypt, std::span<const std::uint8_t> in, const AesKey256& key, const AesIv& iv,
                std::vector<std::uint8_t>& out, std::string* error) {
    if (error != nullptr) error->clear();
    std::unique_ptr<EVP_CIPHER_CTX, CipherCtxFree> ctx(EVP_CIPHER_CTX_new());
    if (!ctx) return fail(out, error, "AES: out of memory");
    // PKCS7 padding is EVP's default for CBC.
    if (EVP_CipherInit_ex(ctx.get(), aes_256_cbc(), nullptr, key.data(), iv.data(), encrypt ? 1 : 0) != 1)
        return fail(out, error, "AES-256-CBC is not available");
    out.resize(in.size() + kBlock);
    std::size_t written = 0;
    for (std::size_t at = 0; at < in.size(); at += kPiece) {
        const std::size_t size = std::min(kPiece, in.size() - at);
        int got = 0;
        if (EVP_CipherUpdate(ctx.get(), out.data() + written, &got, in.data() + at, static_cast<int>(size)) !=
            1)
            return fail(out, error, "AES: update failed");
        written += static_cast<std::size_t>(got);
    }
    int last = 0;
    if (EVP_CipherFinal_ex(ctx.get(), out.data() + written, &last) != 1)
        return fail(out, error,
                    encrypt ? "AES: final block failed"
                            : "AES: the cipher text is not whole blocks or its padding is wrong");
    out.resize(written + static_cast<std::size_t>(last));
    return true;
}

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::uint8_t kNotBase64 = 0xff;

// The value of each character in the alphabet; kNotBase64 for every other byte.
constexpr std::array<std::uint8_t, 256> make_sextets() {
    std::array<std::uint8_t, 256> table{};
    table.fill(kNotBase64);
    for (std::uint8_t i = 0; i < 64; ++i) table[static_cast<unsigned char>(kAlphabet[i])] = i;
    return table;
}
constexpr std::array<std::uint8_t, 256> kSextets = make_sextets();

// Two alphabet characters for every 12 bits, so a group of three bytes takes two look-ups.
struct Base64Pairs {
    std::array<std::array<char, 2>, 4096> pair{};
    constexpr Base64Pairs() {
        for (std::size_t i = 0; i < pair.size(); ++i) pair[i] = {kAlphabet[i >> 6], kAlphabet[i & 63]};
    }
};
constexpr Base64Pairs kBase64Pairs;

// The two characters of 12 bits as they lie in memory, read as one little-endian number.
std::uint64_t pair_bits(std::uint64_t twelve_bits) {
    std::uint16_t chars;
    std::memcpy(&chars, kBase64Pairs.pair[twelve_bits & 4095].data(), 2);
    return chars;
}

// Two groups of three bytes at a time: one load of eight bytes, four look-ups and one store of eight
// characters, where a group at a time takes three loads and two stores. The load reads two bytes
// past the pair of groups, so it stops eight bytes before the end.
std::size_t encode_pairs_of_groups(std::span<const std::uint8_t> bytes, char* out) {
    if constexpr (std::endian::native != std::endian::little) return 0;
    std::size_t at = 0;
    for (; at + 8 <= bytes.size(); at += 6, out += 8) {
        std::uint64_t word;
        std::memcpy(&word, bytes.data() + at, 8);
        const std::uint64_t bits = __builtin_bswap64(word) >> 16;  // the six bytes, the first one highest
        const std::uint64_t chars = pair_bits(bits >> 36) | pair_bits(bits >> 24) << 16 |
                                    pair_bits(bits >> 12) << 32 | pair_bits(bits) << 48;
        std::memcpy(out, &chars, 8);
    }
    return at;
}

#ifdef QB_BASE64_SSSE3
// Twelve bytes to sixteen characters per step in vector registers. Each group of three bytes is
// spread over one 32-bit lane, its four sextets cut out by two multiplies, and each sextet turned
// into its character by adding the offset of its range of the alphabet (A-Z, a-z, 0-9, '+', '/'),
// found through a 16-entry table. The load takes sixteen bytes for twelve, so it stops sixteen
// bytes before the end.
__attribute__((target("ssse3"))) std::size_t encode_vector_steps(std::span<const std::uint8_t> bytes,
                                                                 char* out) {
    const __m128i spread = _mm_set_epi8(10, 11, 9, 10, 7, 8, 6, 7, 4, 5, 3, 4, 1, 2, 0, 1);
    const __m128i offsets =
        _mm_setr_epi8('a' - 26, '0' - 52, '0' - 52, '0' - 52, '0' - 52, '0' - 52, '0' - 52, '0' - 52,
                      '0' - 52, '0' - 52, '0' - 52, '+' - 62, '/' - 63, 'A', 0, 0);
    std::size_t at = 0;
    for (; at + 16 <= bytes.size(); at += 12, out += 16) {
        __m128i in = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes.data() + at));
        in = _mm_shuffle_epi8(in, spread);
        const __m128i high =
            _mm_mulhi_epu16(_mm_and_si128(in, _mm_set1_epi32(0x0fc0fc00)), _mm_set1_epi32(0x04000040));
        const __m128i low =
            _mm_mullo_epi16(_mm_and_si128(in, _mm_set1_epi32(0x003f03f0)), _mm_set1_epi32(0x01000010));
        const __m128i sextets = _mm_or_si128(high, low);
        // Table index: 0 for 26..51, 1..10 for 52..61, 11 for 62, 12 for 63, 13 for 0..25.
        __m128i range = _mm_subs_epu8(sextets, _mm_set1_epi8(51));
        const __m128i upper = _mm_cmpgt_epi8(_mm_set1_epi8(26), sextets);
        range = _mm_or_si128(range, _mm_and_si128(upper, _mm_set1_epi8(13)));
        const __m128i chars = _mm_add_epi8(_mm_shuffle_epi8(offsets, range), sextets);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), chars);
    }
    return at;
}

bool has_ssse3() {
    static const bool supported = __builtin_cpu_supports("ssse3");
    return supported;
}

// As encode_vector_steps, 24 bytes to 32 characters per step, two groups of twelve in the two halves
// of the register. The loads take sixteen bytes at the step's start and at its twelfth, so it stops
// 28 bytes before the end.
__attribute__((target("avx2"))) std::size_t encode_wide_vector_steps(std::span<const std::uint8_t> bytes,
                                                                     char* out) {
    const __m256i spread = _mm256_setr_epi8(1, 0, 2, 1, 4, 3, 5, 4, 7, 6, 8, 7, 10, 9, 11, 10,  //
                                            1, 0, 2, 1, 4, 3, 5, 4, 7, 6, 8, 7, 10, 9, 11, 10);
    const __m256i offsets =
        _mm256_setr_epi8('a' - 26, '0' - 52, '0' - 52, '0' - 52, '0' - 52, '0' - 52, '0' - 52, '0' - 52,
                         '0' - 52, '0' - 52, '0' - 52, '+' - 62, '/' - 63, 'A', 0, 0,  //
                         'a' - 26, '0' - 52, '0' - 52, '0' - 52, '0' - 52, '0' - 52, '0' - 52, '0' - 52,
                         '0' - 52, '0' - 52, '0' - 52, '+' - 62, '/' - 63, 'A', 0, 0);
    std::size_t at = 0;
    for (; at + 28 <= bytes.size(); at += 24, out += 32) {
        const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes.data() + at));
        const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes.data() + at + 12));
        __m256i in = _mm256_inserti128_si256(_mm256_castsi128_si256(low), high, 1);
        in = _mm256_shuffle_epi8(in, spread);
        const __m256i upper_bits = _mm256_mulhi_epu16(_mm256_and_si256(in, _mm256_set1_epi32(0x0fc0fc00)),
                                                      _mm256_set1_epi32(0x04000040));
        const __m256i lower_bits = _mm256_mullo_epi16(_mm256_and_si256(in, _mm256_set1_epi32(0x003f03f0)),
                                                      _mm256_set1_epi32(0x01000010));
        const __m256i sextets = _mm256_or_si256(upper_bits, lower_bits);
        __m256i range = _mm256_subs_epu8(sextets, _mm256_set1_epi8(51));
        const __m256i capital = _mm256_cmpgt_epi8(_mm256_set1_epi8(26), sextets);
        range = _mm256_or_si256(range, _mm256_and_si256(capital, _mm256_set1_epi8(13)));
        const __m256i chars = _mm256_add_epi8(_mm256_shuffle_epi8(offsets, range), sextets);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), chars);
    }
    return at;
}

bool has_avx2() {
    static const bool supported = __builtin_cpu_supports("avx2");
    return supported;
}
#endif

// The whole groups that the widest step this machine has can take; the rest is left to the caller.
std::size_t encode_wide_steps(std::span<const std::uint8_t> bytes, char* out) {
    std::size_t at = 0;
#ifdef QB_BASE64_SSSE3
    if (has_avx2()) at = encode_wide_vector_steps(bytes, out);
    if (has_ssse3()) at += encode_vector_steps(bytes.subspan(at), out + at / 3 * 4);
#endif
    return at + encode_pairs_of_groups(bytes.subspan(at), out + at / 3 * 4);
}

}  // namespace

bool AesCbcEncrypt(std::span<const std::uint8_t> plain, const AesKey256& key, const AesIv& iv,
                   std::vector<std::uint8_t>& out, std::string* error) {
    return run_cipher(true, plain, key, iv, out, error);
}

bool AesCbcDecrypt(std::span<const std::uint8_t> cipher, const AesKey256& key, const AesIv& iv,
                   std::vector<std::uint8_t>& out, std::string* error) {
    if (cipher.empty() || cipher.size() % kBlock != 0) {
        if (error != nullptr) error->clear();
        return fail(out, error, "AES: the cipher text is not whole blocks or its padding is wrong");
    }
    return run_cipher(false, cipher, key, iv, out, error);
}

namespace {
constexpr std::size_t base64_size(std::size_t bytes) { return (bytes + 2) / 3 * 4; }

// Writes the Base64 of `bytes` at `text`, which has base64_size of them, padding included.
void encode_base64(std::span<const std::uint8_t> bytes, char* text) {
    std::size_t at = encode_wide_steps(bytes, text);
    char* out = text + at / 3 * 4;
    for (; at + 3 <= bytes.size(); at += 3, out += 4) {
        const std::uint32_t v =
            (std::uint32_t{bytes[at]} << 16) | (std::uint32_t{bytes[at + 1]} << 8) | bytes[at + 2];
        std::memcpy(out, kBase64Pairs.pair[v >> 12].data(), 2);
        std::memcpy(out + 2, kBase64Pairs.pair[v & 4095].data(), 2);
    }
    const std::size_t rest = bytes.size() - at;
    if (rest > 0) {
        std::uint32_t v = std::uint32_t{bytes[at]} << 16;
        if (rest == 2) v |= std::uint32_t{bytes[at + 1]} << 8;
        out[0] = kAlphabet[(v >> 18) & 63];
        out[1] = kAlphabet[(v >> 12) & 63];
        out[2] = rest == 2 ? kAlphabet[(v >> 6) & 63] : '=';
        out[3] = '=';
    }
}
}  // namespace

std::string Base64Encode(std::span<const std::uint8_t> bytes) {
    std::string text(base64_size(bytes.size()), '\0');
    encode_base64(bytes, text.data());
    return text;
}

bool AesCbcEncryptToBase64(std::span<const std::uint8_t> plain, const AesKey256& key, const AesIv& iv,
                           std::string& out, std::string* error) {
    if (error != nullptr) error->clear();
    const auto failed = [&](const char* why) {
        out.clear();
        if (error != nullptr) *error = why;
        return false;
    };
    std::unique_ptr<EVP_CIPHER_CTX, CipherCtxFree> ctx(EVP_CIPHER_CTX_new());
    if (!ctx) return failed("AES: out of memory");
    if (EVP_EncryptInit_ex(ctx.get(), aes_256_cbc(), nullptr, key.data(), iv.data()) != 1)
        return failed("AES-256-CBC is not available");
    // PKCS7 always adds between 1 and 16 bytes, to whole blocks.
    const std::size_t cipher_size = (plain.size() / kBlock + 1) * kBlock;
    out.resize(base64_size(cipher_size));
    // Whole blocks and whole groups of three, so each piece's Base64 follows the last one's without a
    // seam; small enough to stay in the nearest cache between the two passes.
    constexpr std::size_t kChunk = 3 * kBlock * 64;
    std::array<std::uint8_t, kChunk + kBlock> cipher;
    char* text = out.data();
    std::size_t at = 0;
    for (; plain.size() - at > kChunk; at += kChunk, text += kChunk / 3 * 4) {
        int got = 0;
        if (EVP_EncryptUpdate(ctx.get(), cipher.data(), &got, plain.data() + at, static_cast<int>(kChunk)) !=
                1 ||
            static_cast<std::size_t>(got) != kChunk)
            return failed("AES: update failed");
        encode_base64(std::span<const std::uint8_t>(cipher.data(), kChunk), text);
    }
    // The rest, at most one piece, and the padding block.
    int got = 0, last = 0;
    if (EVP_EncryptUpdate(ctx.get(), cipher.data(), &got, plain.data() + at,
                          static_cast<int>(plain.size() - at)) != 1)
        return failed("AES: update failed");
    if (EVP_EncryptFinal_ex(ctx.get(), cipher.data() + got, &last) != 1)
        return failed("AES: final block failed");
    const std::size_t rest = static_cast<std::size_t>(got) + static_cast<std::size_t>(last);
    if (at + rest != cipher_size) return failed("AES: final block failed");
    encode_base64(std::span<const std::uint8_t>(cipher.data(), rest), text);
    return true;
}

bool Base64Decode(std::string_view text, std::vector<std::uint8_t>& out, std::string* error) {
    if (error != nullptr) error->clear();
    out.clear();
    if (text.size() % 4 != 0) return fail(out, error, "Base64: the length is not a multiple of 4");
    if (text.empty()) return true;
    // Only the last group may carry padding: "xx==" or "xxx=".
    std::size_t pad = 0;
    if (text.back() == '=') pad = text[text.size() - 2] == '=' ? 2 : 1;
    out.resize(text.size() / 4 * 3);
    std::uint8_t* to = out.data();
    const auto* from = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t groups = text.size() / 4;
    for (std::size_t g = 0; g < groups; ++g, from += 4, to += 3) {
        const bool last = g + 1 == groups;
        const std::uint8_t a = kSextets[from[0]], b = kSextets[from[1]];
        const std::uint8_t c = last && pad == 2 ? 0 : kSextets[from[2]];
        const std::uint8_t d = last && pad >= 1 ? 0 : kSextets[from[3]];
        if (((a | b | c | d) & 0xc0) != 0) {  // every sextet is below 64; kNotBase64 is not
            const bool padding = std::memchr(from, '=', last ? 4 - pad : 4) != nullptr;
            return fail(
                out, error,
                padding ? "Base64: padding before the end" : "Base64: a character outside the alphabet");
        }
        const std::uint32_t v =
            (std::uint32_t{a} << 18) | (std::uint32_t{b} << 12) | (std::uint32_t{c} << 6) | d;
        to[0] = static_cast<std::uint8_t>(v >> 16);
        to[1] = static_cast<std::uint8_t>(v >> 8);
        to[2] = static_cast<std::uint8_t>(v);
    }
    out.resize(out.size() - pad);
    return true;
}

std::string Sha1Hex(std::string_view bytes) {
    // SHA-1 sits in OpenSSL's default provider; a broken install leaves the digest all zeros.
    std::array<std::uint8_t, 20> digest{};
    unsigned int size = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest.data(), &size, sha1(), nullptr);
    return HexLower(digest);
}

std::string Sha256Hex(std::string_view bytes) {
    Sha256Digest digest{};
    unsigned int size = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest.data(), &size, EVP_sha256(), nullptr);
    return HexLower(digest);
}

bool HmacSha256(std::string_view key, std::string_view bytes, Sha256Digest& out) {
    unsigned int size = 0;
    const unsigned char* done =
        HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
             reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), out.data(), &size);
    return done != nullptr && size == out.size();
}

bool DigestsEqual(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b) {
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

// Straight from the kernel's generator, which OpenSSL's own is seeded from: building OpenSSL's
// generator (its algorithm look-ups and first seeding) costs a start-up far more than the few bytes it
// is asked for.
bool CryptoRandomBytes(std::span<std::uint8_t> out) {
    for (std::size_t done = 0; done < out.size();) {
        const ssize_t n = ::getrandom(out.data() + done, out.size() - done, 0);
        if (n < 0) {
            if (errno == EINTR) continue;  // a signal before any byte: ask again
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace platform
