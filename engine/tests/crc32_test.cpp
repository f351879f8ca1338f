#include "engine/crc32.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <span>
#include <vector>

namespace {

using engine::Crc32;

// The sum by its definition, a bit at a time: the reference both fast ways answer to.
std::uint32_t crc_by_bits(std::span<const std::uint8_t> bytes, std::uint32_t crc = 0) {
    crc = ~crc;
    for (const std::uint8_t byte : bytes) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit) crc = (crc & 1u) ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
    }
    return ~crc;
}

// Lengths around every step the fast way takes (16-byte folds, the 64-byte minimum, 64-byte strides,
// a tail of loose bytes), at every alignment, and long runs, each from a seeded draw.
TEST(Crc32Folding, AnswersAsTheDefinitionAtEveryLengthAndAlignment) {
    std::mt19937 random(20261228);
    std::vector<std::uint8_t> bytes(70000 + 16);
    for (std::uint8_t& byte : bytes) byte = static_cast<std::uint8_t>(random());
    std::vector<std::size_t> lengths;
    for (std::size_t n = 0; n <= 300; ++n) lengths.push_back(n);
    for (const std::size_t n : {1023u, 1024u, 1025u, 4096u + 15u, 65536u, 70000u}) lengths.push_back(n);
    for (int i = 0; i < 24; ++i) lengths.push_back(random() % 70000);
    for (const std::size_t n : lengths)
        for (std::size_t offset = 0; offset < 16; offset += (n > 4096 ? 5 : 1)) {
            const std::span<const std::uint8_t> part(bytes.data() + offset, n);
            const std::uint32_t expected = crc_by_bits(part);
            ASSERT_EQ(Crc32(part), expected) << n << " bytes at offset " << offset;
            ASSERT_EQ(engine::detail::Crc32ByTables(part), expected) << n << " bytes at offset " << offset;
        }
}

// A sum continued from an earlier one is the sum of the whole, wherever the split falls.
TEST(Crc32Folding, ContinuesAcrossAnySplit) {
    std::mt19937 random(7);
    std::vector<std::uint8_t> bytes(5000);
    for (std::uint8_t& byte : bytes) byte = static_cast<std::uint8_t>(random());
    const std::span<const std::uint8_t> all(bytes);
    const std::uint32_t whole = crc_by_bits(all);
    for (int i = 0; i < 200; ++i) {
        const std::size_t split = random() % (bytes.size() + 1);
        EXPECT_EQ(Crc32(all.subspan(split), Crc32(all.first(split))), whole) << "split at " << split;
    }
    // A register that holds bits beyond the first lane's low word is carried in whole.
    EXPECT_EQ(Crc32(all, 0xFFFFFFFFu), crc_by_bits(all, 0xFFFFFFFFu));
    EXPECT_EQ(Crc32(all, 0x80000001u), crc_by_bits(all, 0x80000001u));
}

}  // namespace
