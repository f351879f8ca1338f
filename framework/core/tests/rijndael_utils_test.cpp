/*
 * Checks that text and bytes survive encryption and decryption, and that Utils stores and reads
 * strings through the same cipher. The first tests call RijndaelUtils directly and compare its
 * text form with Base64 made separately from its byte form. The later ones run on the headless
 * fixture, where a value passes through Utils into the engine's key-value store and failures show
 * up in the captured log. Comparing stored texts for equality relies on encryption being
 * repeatable.
 */
#include "framework/core/rijndael_utils.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/key_value_store.h"
#include "framework/core/utils.h"
#include "framework/testing/headless_test.h"
#include "platform/crypto.h"

namespace vexa::testing {
namespace {

TEST(RijndaelUtils, TextRoundTripsThroughTheStoredForm) {
    const std::string long_text(100'000, 'x');
    for (const std::string& text :
         {std::string("{}"), std::string("1"), std::string("h\xc3\xa9llo, w\xc3\xb6rld"),
          std::string(16, 'a'), long_text}) {
        SCOPED_TRACE(text.substr(0, 20));
        const auto cipher = RijndaelUtils::EncryptToText(text);
        // Stops the test here on failure, since the checks below read the value.
        ASSERT_TRUE(cipher.Ok()) << cipher.error;
        // Standard Base64 of whole AES blocks, on one line.
        const std::size_t cipher_bytes = (text.size() / 16 + 1) * 16;
        // Padding adds at least one byte, so 16 letters fill two blocks: 32 bytes, and (32 + 2) /
        // 3 * 4 = 44 characters.
        EXPECT_EQ(cipher.value.size(), (cipher_bytes + 2) / 3 * 4);
        EXPECT_EQ(cipher.value.find_first_not_of(
                      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
                  std::string::npos);
        // A fixed key and initialisation vector: the same text always gives the same stored text.
        EXPECT_EQ(RijndaelUtils::EncryptToText(text).value, cipher.value);
        const auto plain = RijndaelUtils::DecryptFromText(cipher.value);
        ASSERT_TRUE(plain.Ok()) << plain.error;
        EXPECT_EQ(plain.value, text);
    }
}

#ifdef QB_SAVE_CIPHER_IS_DEVELOPMENT_DEFAULT
// Saves written by one development build must read in the next: these pin the development cipher.
TEST(RijndaelUtils, DevelopmentCipherGivesTheKnownStoredTexts) {
    EXPECT_EQ(RijndaelUtils::EncryptToText("{}").value, "y0OdNp2gLKCpoymuvM2iuw==");
    EXPECT_EQ(RijndaelUtils::EncryptToText("1").value, "bk6K2ttDydTUqpEaK4VtDw==");
    EXPECT_EQ(RijndaelUtils::EncryptToText("h\xc3\xa9llo, w\xc3\xb6rld").value, "Bkeu8/lHesaU9XMcee0jGg==");
    // Decrypts a literal: a round trip alone would still pass if both directions changed together.
    EXPECT_EQ(RijndaelUtils::DecryptFromText("y0OdNp2gLKCpoymuvM2iuw==").value, "{}");
}
#endif

TEST(RijndaelUtils, RefusesEmptyInputNamingTheParameter) {
    const std::vector<std::uint8_t> none;
    // A successful call would fail here too, as its error would not contain the name. The text
    // forms must report the same names as the byte forms.
    EXPECT_NE(RijndaelUtils::EncryptStringToBytes("").error.find("raw_text"), std::string::npos);
    EXPECT_NE(RijndaelUtils::DecryptStringFromBytes(none).error.find("cipherText"), std::string::npos);
    EXPECT_NE(RijndaelUtils::EncryptBytesToBytes(none).error.find("raw_bytes"), std::string::npos);
    EXPECT_NE(RijndaelUtils::DecryptBytesFromBytes(none).error.find("cipherBytes"), std::string::npos);
    EXPECT_NE(RijndaelUtils::EncryptToText("").error.find("raw_text"), std::string::npos);
    EXPECT_NE(RijndaelUtils::DecryptFromText("").error.find("cipherText"), std::string::npos);
}

TEST(RijndaelUtils, BytesRoundTripAndMatchTheTextForm) {
    // Zeros at both ends show that the length is kept and no byte is taken for a terminator.
    const std::vector<std::uint8_t> raw = {0, 1, 2, 250, 255, 0};
    const auto cipher = RijndaelUtils::EncryptBytesToBytes(raw);
    ASSERT_TRUE(cipher.Ok());
    EXPECT_EQ(cipher.value.size(), 16u);
    EXPECT_EQ(RijndaelUtils::DecryptBytesFromBytes(cipher.value).value, raw);
    EXPECT_EQ(platform::Base64Encode(RijndaelUtils::EncryptStringToBytes("abc").value),
              RijndaelUtils::EncryptToText("abc").value);
}

// The stored text is made a piece at a time from the cipher as it comes out; at every length around
// the seams between pieces it must be the Base64 of the cipher made whole.
TEST(RijndaelUtils, TheTextFormIsTheBase64OfTheWholeCipherAtEveryLength) {
    std::string text;
    // 37 shares no factor with 90, so the text runs through 90 printable characters before
    // repeating, and neighbouring blocks differ.
    for (std::size_t i = 0; i < 13'000; ++i) text += static_cast<char>('!' + (i * 37) % 90);
    // The lengths sit around multiples of 16, 48 and 3072. For example, 3071 characters pad to
    // 3072 bytes, while 3072 need another block and give 3088.
    for (std::size_t length : {1,    2,    15,   16,   17,   47,   48,   49,   3056, 3071,
                               3072, 3073, 3088, 3089, 6143, 6144, 6145, 9216, 9217, 12'999}) {
        SCOPED_TRACE(length);
        const std::string_view plain = std::string_view(text).substr(0, length);
        const auto whole = RijndaelUtils::EncryptStringToBytes(plain);
        ASSERT_TRUE(whole.Ok()) << whole.error;
        const auto stored = RijndaelUtils::EncryptToText(plain);
        ASSERT_TRUE(stored.Ok()) << stored.error;
        EXPECT_EQ(stored.value, platform::Base64Encode(whole.value));
    }
}

class SafeStringTest : public HeadlessTest {};

TEST_F(SafeStringTest, StoresEncryptedAndReadsBack) {
    ASSERT_TRUE(Utils::SafeSetString("AdsConfig", R"({"interval":30})"));
    // Reads the store directly, past the decryption in SafeGetString.
    const std::string stored = engine.GetKeyValueStore().GetString("AdsConfig");
    EXPECT_EQ(stored.find("interval"), std::string::npos);  // nothing in the clear
    EXPECT_EQ(stored, RijndaelUtils::EncryptToText(R"({"interval":30})").value);
    EXPECT_EQ(Utils::SafeGetString("AdsConfig", "default"), R"({"interval":30})");
    EXPECT_EQ(Utils::SafeGetString("Missing", "default"), "default");
    // Covers both reads above: a missing key gives the default without an error.
    EXPECT_FALSE(log.Contains("GetString error"));
}

TEST_F(SafeStringTest, AnEmptyValueIsRefusedAndStoresNothing) {
    EXPECT_FALSE(Utils::SafeSetString("Key", ""));
    EXPECT_FALSE(engine.GetKeyValueStore().HasKey("Key"));
    EXPECT_TRUE(log.Contains("raw_text"));
}

TEST_F(SafeStringTest, UndecodableTextGivesTheDefaultAndAnErrorLine) {
    // One block is 24 characters of Base64; without the last four, 20 remain, which decode cleanly
    // to 15 bytes, less than a block.
    const std::string one_block = RijndaelUtils::EncryptToText("x").value;
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(platform::Base64Decode(RijndaelUtils::EncryptToText(std::string(20, 'y')).value, bytes));
    // Twenty letters pad to 32 bytes, 12 of them padding. With chained blocks, changing the first
    // block's last byte flips the same bits in the second block's last plain byte, so 12 becomes
    // 86, more than a block holds.
    bytes[15] ^= 0x5a;  // the padding of the second block no longer checks out
    struct Case {
        const char* name;
        std::string stored;
    };
    const Case cases[] = {
        {"bad Base64", "not base64!"},
        {"wrong length", platform::Base64Encode(std::vector<std::uint8_t>(15, 1))},
        {"bad padding", platform::Base64Encode(bytes)},
        {"empty", ""},
        {"cut short", one_block.substr(0, one_block.size() - 4)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Otherwise the error line of an earlier case would satisfy the check below.
        log.Clear();
        // Written straight to the store, because SafeSetString would encrypt the text or refuse
        // the empty one. A key holding empty text counts as an error, unlike a missing key.
        engine.GetKeyValueStore().SetString("Key", c.stored);
        EXPECT_EQ(Utils::SafeGetString("Key", "fallback"), "fallback");
        EXPECT_TRUE(log.Contains("GetString error: "));
    }
}

}  // namespace
}  // namespace vexa::testing
