#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace platform {

using Md5Digest = std::array<std::uint8_t, 16>;

Md5Digest Md5(std::span<const std::uint8_t> bytes);
Md5Digest Md5(std::string_view bytes);
// Bytes as lower-case hexadecimal, without separators.
std::string HexLower(std::span<const std::uint8_t> bytes);
std::string Md5Hex(std::string_view bytes);
// The lower-case MD5 of a file's bytes. Empty when the file is missing; empty too when it cannot be read,
// and then, and only then, `error` says why (it is cleared otherwise).
std::string Md5FileHex(const std::string& path, std::string* error = nullptr);

}  // namespace platform
