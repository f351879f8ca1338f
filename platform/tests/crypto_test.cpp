/*
 * Checks AES-256-CBC, Base64, SHA-1, SHA-256, HMAC-SHA256, random bytes and digest comparison.
 * Published vectors fix the exact output where they exist, and round trips over many lengths cover
 * the ends of the input. Base64 is also compared with a slow encoder written here, so a mistake
 * shared by the encoder and the decoder under test cannot hide in a round trip. The refusal tests
 * start from a filled output buffer, to see that a failed call empties it and sets the error text.
 */
#include "platform/crypto.h"

#include <gtest/gtest.h>

#include <random>
#include <span>
#include <string>
#include <vector>

#include "platform/hash.h"

namespace {

std::vector<std::uint8_t> FromHex(std::string_view hex) {
    std::vector<std::uint8_t> bytes;
    // Takes two digits at a time, so an odd last digit is ignored. std::stoi throws when a pair
    // does not start with a hex digit.
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<std::uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    return bytes;
}

template <std::size_t N>
std::array<std::uint8_t, N> ArrayFromHex(std::string_view hex) {
    std::array<std::uint8_t, N> out{};
    const auto bytes = FromHex(hex);
    std::copy(bytes.begin(), bytes.end(), out.begin());
    return out;
}

// NIST SP 800-38A, F.2.5 (CBC-AES256.Encrypt).
const platform::AesKey256 kNistKey =
    ArrayFromHex<32>("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4");
const platform::AesIv kNistIv = ArrayFromHex<16>("000102030405060708090a0b0c0d0e0f");
// 128 hex digits, so 64 bytes or four AES blocks. The digits must stay in lower case, because they
// are compared as text with the output of HexLower.
const char* kNistPlain =
    "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
    "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710";
const char* kNistCipher =
    "f58c4c04d6e5f1ba779eabfb5f7bfbd69cfc4e967edb808d679f777bc6702c7d"
    "39f23369a9d9bacfa530e26304231461b2eb05e2c39be9fcda6c19078c6a9d1b";

TEST(AesCbc, MatchesTheNistVectorAndAddsAWholePaddingBlock) {
    std::vector<std::uint8_t> cipher;
    std::string error;
    ASSERT_TRUE(platform::AesCbcEncrypt(FromHex(kNistPlain), kNistKey, kNistIv, cipher, &error)) << error;
    // Four whole blocks of input: PKCS7 adds a fifth block of padding after the NIST blocks.
    ASSERT_EQ(cipher.size(), 80u);
    // The published vector has no padding. Each CBC block depends only on the blocks before it, so
    // the padding block at the end leaves the first 64 bytes as published.
    EXPECT_EQ(platform::HexLower(std::span(cipher).first(64)), kNistCipher);

    std::vector<std::uint8_t> plain;
    ASSERT_TRUE(platform::AesCbcDecrypt(cipher, kNistKey, kNistIv, plain, &error)) << error;
    EXPECT_EQ(platform::HexLower(plain), kNistPlain);
}

TEST(AesCbc, EveryLengthRoundTripsToWholeBlocks) {
    for (std::size_t n = 0; n <= 48; ++n) {
        SCOPED_TRACE(n);
        std::vector<std::uint8_t> input(n);
        for (std::size_t i = 0; i < n; ++i) input[i] = static_cast<std::uint8_t>(i * 7 + 1);
        std::vector<std::uint8_t> cipher, plain;
        ASSERT_TRUE(platform::AesCbcEncrypt(input, kNistKey, kNistIv, cipher));
        // Padding always adds 1 to 16 bytes: 0 and 15 bytes of input give 16, while 16 bytes give
        // 32. The lengths up to 48 pass each of these edges several times.
        EXPECT_EQ(cipher.size(), (n / 16 + 1) * 16);
        ASSERT_TRUE(platform::AesCbcDecrypt(cipher, kNistKey, kNistIv, plain));
        EXPECT_EQ(plain, input);
    }
}

TEST(AesCbc, RefusesBrokenCipherTextWithoutThrowing) {
    std::vector<std::uint8_t> good;
    ASSERT_TRUE(
        platform::AesCbcEncrypt(platform::AsBytes("a text longer than one block"), kNistKey, kNistIv, good));
    // The text has 28 bytes, so the padding is four bytes of value 4. The flipped byte below
    // relies on this, so changing the text changes that calculation.
    ASSERT_EQ(good.size(), 32u);
    // In CBC a byte of one block flips the same byte of the next plain block: the padding length
    // 4 becomes 4 ^ 0x5a, above 16.
    std::vector<std::uint8_t> bad_padding = good;
    // Byte 15 ends the first block and so acts on byte 31 of the plain text, the last padding
    // byte. It becomes 0x5e, or 94, which no padding can have.
    bad_padding[15] ^= 0x5a;
    struct Case {
        const char* name;
        std::vector<std::uint8_t> cipher;
    };
    const Case cases[] = {
        {"empty", {}},
        {"not whole blocks", std::vector<std::uint8_t>(good.begin(), good.end() - 1)},
        {"bad padding", bad_padding},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Filled beforehand, so that the check for an empty result shows the call cleared it.
        std::vector<std::uint8_t> plain = {1, 2, 3};
        std::string error;
        EXPECT_FALSE(platform::AesCbcDecrypt(c.cipher, kNistKey, kNistIv, plain, &error));
        EXPECT_TRUE(plain.empty());
        EXPECT_FALSE(error.empty());
    }
}

TEST(Base64, EncodesTheStandardVectorsAndDecodesThemBack) {
    struct Case {
        std::vector<std::uint8_t> bytes;
        const char* text;
    };
    // The rows from one to six bytes end with two, one and no padding signs in turn. The bytes fb
    // ff split into the values 62, 63 and 60, which reach both signs of the alphabet, and the last
    // row gives the values 0 to 15 in order.
    const Case cases[] = {
        {{}, ""},
        {{'f'}, "Zg=="},
        {{'f', 'o'}, "Zm8="},
        {{'f', 'o', 'o'}, "Zm9v"},
        {{'f', 'o', 'o', 'b'}, "Zm9vYg=="},
        {{'f', 'o', 'o', 'b', 'a'}, "Zm9vYmE="},
        {{'f', 'o', 'o', 'b', 'a', 'r'}, "Zm9vYmFy"},
        {{0xfb, 0xff}, "+/8="},
        {{0x00, 0x10, 0x83, 0x10, 0x51, 0x87, 0x20, 0x92, 0x8b, 0x30, 0xd3, 0x8f}, "ABCDEFGHIJKLMNOP"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(platform::Base64Encode(c.bytes), c.text);
        std::vector<std::uint8_t> decoded;
        EXPECT_TRUE(platform::Base64Decode(c.text, decoded));
        EXPECT_EQ(decoded, c.bytes);
    }
    // No line breaks, however long the input.
    const std::string long_text = platform::Base64Encode(std::vector<std::uint8_t>(1000, 0xab));
    // 1000 bytes make 334 groups of three, the last one incomplete, and each group gives four
    // characters: 1336.
    EXPECT_EQ(long_text.size(), 1336u);
    EXPECT_EQ(long_text.find('\n'), std::string::npos);
}

// Six bits at a time from a stream of bits: a form too slow for the game, plain enough to trust.
std::string Base64BitByBit(const std::vector<std::uint8_t>& bytes) {
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    const std::size_t bits = bytes.size() * 8;
    for (std::size_t at = 0; at < bits; at += 6) {
        unsigned sextet = 0;
        for (std::size_t bit = at; bit < at + 6; ++bit) {
            const unsigned value = bit < bits ? (bytes[bit / 8] >> (7 - bit % 8)) & 1u : 0u;
            sextet = sextet << 1 | value;
        }
        text += kAlphabet[sextet];
    }
    while (text.size() % 4 != 0) text += '=';
    return text;
}

// Every length up to several times the widest step, so that each way the input can end after the
// wide steps is met, over bytes of every value.
TEST(Base64, EncodesEveryLengthAsTheBitStreamDoes) {
    for (std::size_t length :
         {0,  1,  2,  3,  5,  6,  7,  8,  9,  11, 12, 13,  14,  15,  16,   17,   18,   19,
          20, 23, 24, 25, 26, 31, 32, 33, 47, 48, 49, 255, 256, 257, 1000, 1001, 1002, 4099}) {
        SCOPED_TRACE(length);
        std::vector<std::uint8_t> bytes(length);
        // 167 is odd, so the low byte goes through all 256 values before it repeats, and the
        // lengths from 256 up meet each of them.
        for (std::size_t i = 0; i < length; ++i) bytes[i] = static_cast<std::uint8_t>(i * 167 + 13);
        const std::string text = platform::Base64Encode(bytes);
        EXPECT_EQ(text, Base64BitByBit(bytes));
        std::vector<std::uint8_t> decoded;
        EXPECT_TRUE(platform::Base64Decode(text, decoded));
        EXPECT_EQ(decoded, bytes);
    }
}

// Random bytes at random lengths and at every start within a word, so that each of the 64 values
// meets each place of the widest step and each way a text can end after it.
TEST(Base64, EncodesRandomBytesAsTheBitStreamDoes) {
    // The fixed seed gives the same bytes and lengths in each run, so a failure can be repeated.
    std::mt19937_64 random(20261228);
    std::vector<std::uint8_t> buffer(400);
    for (int round = 0; round < 300; ++round) {
        for (std::uint8_t& byte : buffer) byte = static_cast<std::uint8_t>(random());
        const std::size_t start = round % 8;
        // The length stays below what is left after the start, so the slice cannot pass the end of
        // the buffer. It may be zero.
        const std::size_t length = random() % (buffer.size() - start);
        SCOPED_TRACE(testing::Message() << "start " << start << ", length " << length);
        const std::vector<std::uint8_t> bytes(buffer.begin() + static_cast<std::ptrdiff_t>(start),
                                              buffer.begin() + static_cast<std::ptrdiff_t>(start + length));
        // Encodes a view into the buffer itself, which keeps the odd start address. The copy in
        // bytes begins at its own allocation and serves only as the reference.
        const std::string text =
            platform::Base64Encode(std::span<const std::uint8_t>(buffer).subspan(start, length));
        ASSERT_EQ(text, Base64BitByBit(bytes));
        std::vector<std::uint8_t> decoded;
        ASSERT_TRUE(platform::Base64Decode(text, decoded));
        ASSERT_EQ(decoded, bytes);
    }
}

TEST(Base64, RefusesTextOutsideTheStrictForm) {
    // Wrong length, data after padding, too much padding, a space, the two signs of the URL
    // alphabet, two encoded texts joined, and a trailing line break. A lenient decoder would
    // accept several of these.
    for (const char* text :
         {"Zg=", "Zg=a", "Z===", "====", "Zm9v YmFy", "Zm9-", "Zm9_", "Zg==Zg==", "Zm9v\n"}) {
        SCOPED_TRACE(text);
        std::vector<std::uint8_t> decoded = {7};
        std::string error;
        EXPECT_FALSE(platform::Base64Decode(text, decoded, &error));
        EXPECT_TRUE(decoded.empty());
        EXPECT_FALSE(error.empty());
    }
}

TEST(Sha1, KnownVectorsOfUtf8Text) {
    EXPECT_EQ(platform::Sha1Hex(""), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
    EXPECT_EQ(platform::Sha1Hex("abc"), "a9993e364706816aba3e25717850c26c9cd0d89d");
    EXPECT_EQ(platform::Sha1Hex("The quick brown fox jumps over the lazy dog"),
              "2fd4e1c67a2d28fced849ee1bb76e7391b93eb12");
    // The escapes spell the UTF-8 bytes of é and ö. A hex escape runs on as long as hex digits
    // follow, so it ends here only because the next letters are l and r.
    EXPECT_EQ(platform::Sha1Hex("h\xc3\xa9llo w\xc3\xb6rld"), "24e9f5c07847ff8a2a9fa77456655792f5bc7f9f");
}

}  // namespace

TEST(CryptoRandomBytes, FillsTheWholeBufferWithBytesThatVary) {
    std::vector<std::uint8_t> first(64, 0), second(64, 0);
    ASSERT_TRUE(platform::CryptoRandomBytes(first));
    ASSERT_TRUE(platform::CryptoRandomBytes(second));
    // 64 random bytes equal to another 64, or all zero, would take far more luck than a test run has.
    EXPECT_NE(first, second);
    EXPECT_NE(first, std::vector<std::uint8_t>(64, 0));
    // An empty buffer is a success, not an error.
    EXPECT_TRUE(platform::CryptoRandomBytes({}));
}

TEST(Sha256, KnownVectors) {
    EXPECT_EQ(platform::Sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(platform::Sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

// RFC 4231, test cases 1 and 2.
TEST(HmacSha256, MatchesTheRfcVectors) {
    platform::Sha256Digest digest{};
    // The key is twenty bytes of 0x0b, built by count. The same digest variable takes the second
    // result, so that call must overwrite it completely.
    ASSERT_TRUE(platform::HmacSha256(std::string(20, '\x0b'), "Hi There", digest));
    EXPECT_EQ(platform::HexLower(digest), "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7");
    ASSERT_TRUE(platform::HmacSha256("Jefe", "what do ya want for nothing?", digest));
    EXPECT_EQ(platform::HexLower(digest), "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
}

TEST(DigestsEqual, ComparesWholeDigestsOnly) {
    // c differs from a only in its last byte, so the comparison has to reach the end, and d is a
    // prefix of a, so the lengths must count too.
    const std::vector<std::uint8_t> a = {1, 2, 3}, b = {1, 2, 3}, c = {1, 2, 4}, d = {1, 2};
    EXPECT_TRUE(platform::DigestsEqual(a, b));
    EXPECT_FALSE(platform::DigestsEqual(a, c));
    EXPECT_FALSE(platform::DigestsEqual(a, d));
}
