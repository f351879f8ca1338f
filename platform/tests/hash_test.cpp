/*
 * Checks the in-memory MD5 and hex functions against fixed digests, then checks the file version
 * against the in-memory one. The file tests share a fixture that makes a private folder, and they
 * tell three outcomes apart: a digest, an empty result for a missing file, and an empty result
 * with an error for one that cannot be read.
 */
#include "platform/hash.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The span borrows the text's storage, so the text must outlive every use of it.
std::span<const std::uint8_t> Bytes(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

TEST(Md5, KnownVectors) {
    struct Case {
        const char* input;
        const char* hex;
    };
    const std::vector<Case> cases = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(platform::Md5Hex(c.input), c.hex);
        // Takes the same input through the byte span and a separate hex step, so both routes must
        // give one digest.
        EXPECT_EQ(platform::HexLower(platform::Md5(Bytes(c.input))), c.hex);
    }
}

TEST(Md5, HashesEmbeddedZeroBytes) {
    // The explicit length keeps all three bytes; built from the literal alone, the string would
    // end at the zero and be just "a".
    const std::string with_zero("a\0b", 3);
    EXPECT_EQ(platform::Md5(with_zero), platform::Md5(Bytes(with_zero)));
    EXPECT_NE(platform::Md5Hex(with_zero), platform::Md5Hex("a"));
}

TEST(HexLower, WritesTwoLowerCaseDigitsPerByte) {
    // 0x0f must give "0f" and not "f", and 0x00 must give "00": a dropped leading zero would
    // shorten the result.
    const std::vector<std::uint8_t> bytes = {0x00, 0x0f, 0xa0, 0xff, 0x5c};
    EXPECT_EQ(platform::HexLower(bytes), "000fa0ff5c");
    EXPECT_EQ(platform::HexLower({}), "");
}

// A fresh folder per test, removed afterwards.
class Md5FileHexTest : public testing::Test {
protected:
    void SetUp() override {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        // Process id and test name together keep tests that run at the same time out of each
        // other's folders.
        _dir =
            fs::temp_directory_path() / ("platform_md5_" + std::to_string(::getpid()) + "_" + info->name());
        // Clears what an earlier run with the same process id may have left behind.
        fs::remove_all(_dir);
        fs::create_directories(_dir);
    }
    void TearDown() override { fs::remove_all(_dir); }

    std::string Write(const std::string& name, const std::string& content) {
        const fs::path path = _dir / name;
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before a caller reads it.
        std::ofstream(path, std::ios::binary) << content;
        return path.string();
    }

    fs::path _dir;
};

TEST_F(Md5FileHexTest, HashesTheFileBytes) {
    // Spans several read chunks and ends in a partial one.
    std::string large(3 * 64 * 1024 + 17, '\0');
    // The pattern repeats every 251 bytes, which does not divide 64 KiB, so swapped or repeated
    // chunks would change the digest.
    for (std::size_t i = 0; i < large.size(); ++i) large[i] = static_cast<char>((i * 131) % 251);
    struct Case {
        const char* name;
        std::string content;
    };
    const std::vector<Case> cases = {{"abc", "abc"}, {"empty", ""}, {"large", large}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts non-empty so that the check below proves a successful call clears it.
        std::string error = "stale";
        EXPECT_EQ(platform::Md5FileHex(Write(c.name, c.content), &error), platform::Md5Hex(c.content));
        EXPECT_EQ(error, "");
    }
    // Compares with a literal digest, since the loop would also pass if both functions were wrong
    // in the same way.
    EXPECT_EQ(platform::Md5FileHex(Write("known", "abc")), "900150983cd24fb0d6963f7d28e17f72");
}

TEST_F(Md5FileHexTest, MissingFileIsEmptyWithoutError) {
    std::string error = "stale";
    EXPECT_EQ(platform::Md5FileHex((_dir / "absent.bin").string(), &error), "");
    EXPECT_EQ(error, "");
    EXPECT_EQ(platform::Md5FileHex((_dir / "absent" / "deeper.bin").string(), &error), "");
    EXPECT_EQ(error, "");
}

TEST_F(Md5FileHexTest, UnreadableFileIsEmptyWithError) {
    // A folder opens but cannot be read, whoever runs the test (permission bits do not stop root).
    std::string error;
    EXPECT_EQ(platform::Md5FileHex(_dir.string(), &error), "");
    EXPECT_NE(error.find(_dir.string()), std::string::npos) << error;
    EXPECT_EQ(platform::Md5FileHex(_dir.string()), "");
}

}  // namespace
