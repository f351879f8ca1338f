/*
 * Checks the RC4 byte forms against known results, the key scheduling by its properties, and the
 * text forms and UTF-16 conversions with valid and broken input. Ascii and Hex build the byte
 * vectors that the cases compare.
 */
#include "game/view/rc4.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace game {
namespace {

RC4::Bytes Ascii(std::string_view text) { return RC4::Bytes(text.begin(), text.end()); }

RC4::Bytes Hex(std::string_view hex) {
    RC4::Bytes out;
    // Takes two digits at a time, so "bbf3" gives 0xBB and 0xF3; a single digit left at the end is
    // ignored.
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<std::uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    return out;
}

TEST(RC4, ReproducesThePublishedTestVectors) {
    struct Case {
        RC4::Bytes key;
        RC4::Bytes plain;
        RC4::Bytes cipher;
    };
    const Case cases[] = {
        {Ascii("Key"), Ascii("Plaintext"), Hex("bbf316e8d940af0ad3")},
        {Ascii("Wiki"), Ascii("pedia"), Hex("1021bf0420")},
        {Ascii("Secret"), Ascii("Attack at dawn"), Hex("4543cb48deea40ac797757fb1333")},
        // RFC 6229, the 40-bit key: the keystream itself, over zeros.
        {Hex("0102030405"), RC4::Bytes(16, 0), Hex("b2396305f03dc027ccc3524a0a1118a8")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.plain.begin(), c.plain.end()));
        EXPECT_EQ(RC4::Encrypt(c.key, c.plain), c.cipher);
        EXPECT_EQ(RC4::Decrypt(c.key, c.cipher), c.plain) << "the same operation decrypts";
        EXPECT_EQ(RC4::EncryptOutput(c.key, c.plain), c.cipher);
    }
}

TEST(RC4, KeySchedulingUsesTheKeyCyclically) {
    const auto once = RC4::EncryptInitalize(Ascii("ab"));
    // Position i takes key[i % 2] in one and key[i % 8] in the other, which is the same letter for
    // every i.
    const auto repeated = RC4::EncryptInitalize(Ascii("abababab"));
    EXPECT_EQ(once, repeated) << "256 is a multiple of both lengths";
    EXPECT_NE(once, RC4::EncryptInitalize(Ascii("ba")));
    // Counts how often each value occurs; 256 counts of exactly one mean that none is lost or
    // doubled.
    std::vector<int> seen(256, 0);
    for (std::uint8_t b : once) ++seen[b];
    EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), 256) << "the state stays a permutation";
}

TEST(RC4, TheTextFormIsUtf16LittleEndianInBase64) {
    // The key "Key" is six key bytes in this form, not three.
    EXPECT_EQ(RC4::Encrypt("Key", "Plaintext"), "ciGSrUgfhagN2zHmdYJ50p3W");
    // The text becomes three units, 0x00E9, 0xD83C and 0xDF70, so six bytes and eight Base64
    // characters without padding.
    EXPECT_EQ(RC4::Encrypt("k", "\xC3\xA9\xF0\x9F\x8D\xB0"), "JHW0g4FT");  // é and a surrogate pair
    for (const char* text : {"Plaintext", "", "\xC3\xA9t\xC3\xA9 \xF0\x9F\x8D\xB0", "line\nbreak"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(RC4::Decrypt("secret", RC4::Encrypt("secret", text)), text);
    }
    EXPECT_NE(RC4::Decrypt("other", RC4::Encrypt("secret", "Plaintext")), "Plaintext");
    EXPECT_EQ(RC4::Decrypt("secret", "not base64!"), "");
}

TEST(RC4, AnEmptyKeyGivesNothing) {
    EXPECT_EQ(RC4::Encrypt("", "Plaintext"), "");
    // The data is well-formed Base64, so the empty result comes from the key and not from a failed
    // decode.
    EXPECT_EQ(RC4::Decrypt("", "cGxhaW4="), "");
    EXPECT_TRUE(RC4::Encrypt(RC4::Bytes{}, Ascii("Plaintext")).empty());
}

TEST(Utf16Le, InvalidTextBecomesTheReplacementCharacter) {
    struct Case {
        const char* name;
        RC4::Bytes utf16;
        std::string utf8;
    };
    // Units are written low byte first, so 0x3C, 0xD8 is 0xD83C. The "A" after an escape stands in
    // a literal of its own because a hex escape would take it as another digit.
    const Case cases[] = {
        {"a pair", {0x3C, 0xD8, 0x70, 0xDF}, "\xF0\x9F\x8D\xB0"},
        {"a lone high surrogate",
         {0x3C, 0xD8, 0x41, 0x00},
         "\xEF\xBF\xBD"
         "A"},
        {"a lone low surrogate", {0x70, 0xDF}, "\xEF\xBF\xBD"},
        {"an odd last byte", {0x41, 0x00, 0x42}, "A\xEF\xBF\xBD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Utf8FromUtf16Le(c.utf16), c.utf8);
    }
    EXPECT_EQ(Utf16LeBytes("\xFF"
                           "A"),
              (RC4::Bytes{0xFD, 0xFF, 0x41, 0x00}));
    // The three bytes decode to 0xD800 and are refused; only the first is skipped, and the other
    // two then fail as leads, which makes three replacements.
    EXPECT_EQ(Utf16LeBytes("\xED\xA0\x80"), (RC4::Bytes{0xFD, 0xFF, 0xFD, 0xFF, 0xFD, 0xFF}))
        << "an encoded surrogate is no text";
}

}  // namespace
}  // namespace game
