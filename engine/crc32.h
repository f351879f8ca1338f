#pragma once
#include <cstdint>
#include <span>
#include <string_view>

namespace engine {

// CRC-32 (the common IEEE polynomial, as zip and PNG use it), continuing from `crc`.
std::uint32_t Crc32(std::span<const std::uint8_t> bytes, std::uint32_t crc = 0);
std::uint32_t Crc32(std::string_view bytes, std::uint32_t crc = 0);

namespace detail {
// The same sum by lookup tables alone, as processors without carry-less multiplication take it; for
// tests, which hold the two ways to one answer.
std::uint32_t Crc32ByTables(std::span<const std::uint8_t> bytes, std::uint32_t crc = 0);
// True when this processor takes the carry-less multiplication way.
bool Crc32HasFolding();
}  // namespace detail

}  // namespace engine
