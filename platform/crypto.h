#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

using AesKey256 = std::array<std::uint8_t, 32>;
using AesIv = std::array<std::uint8_t, 16>;

// The bytes of a text as they are (UTF-8 stays UTF-8).
inline std::span<const std::uint8_t> AsBytes(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// AES-256 in CBC mode with PKCS7 padding (128-bit blocks). Each answers false, with `error` saying why
// and `out` empty, instead of throwing; decrypting fails on input that is not whole blocks or whose
// padding does not check out (which is what a wrong key usually gives).
bool AesCbcEncrypt(std::span<const std::uint8_t> plain, const AesKey256& key, const AesIv& iv,
                   std::vector<std::uint8_t>& out, std::string* error = nullptr);
bool AesCbcDecrypt(std::span<const std::uint8_t> cipher, const AesKey256& key, const AesIv& iv,
                   std::vector<std::uint8_t>& out, std::string* error = nullptr);

// As AesCbcEncrypt followed by Base64Encode, in one pass: the cipher text goes to the Base64 text a
// piece at a time, while it is still in the nearest cache, and is never held whole.
bool AesCbcEncryptToBase64(std::span<const std::uint8_t> plain, const AesKey256& key, const AesIv& iv,
                           std::string& out, std::string* error = nullptr);

// Standard Base64: the "+/" alphabet, "=" padding, no line breaks.
std::string Base64Encode(std::span<const std::uint8_t> bytes);
// Strict: whole groups of four from the standard alphabet, padding only in the last group, no
// blanks. False (with `error`, `out` empty) on anything else.
bool Base64Decode(std::string_view text, std::vector<std::uint8_t>& out, std::string* error = nullptr);

// Fills `out` with bytes from the system's cryptographic random source; false when the source fails.
bool CryptoRandomBytes(std::span<std::uint8_t> out);

// SHA-1 of the bytes (a UTF-8 text as it is) as 40 lower-case hexadecimal digits.
std::string Sha1Hex(std::string_view bytes);
// SHA-256 of the bytes as 64 lower-case hexadecimal digits.
std::string Sha256Hex(std::string_view bytes);
using Sha256Digest = std::array<std::uint8_t, 32>;
// HMAC-SHA256 of the bytes under `key`; false when the digest is not available.
bool HmacSha256(std::string_view key, std::string_view bytes, Sha256Digest& out);
// Compares two digests in time that does not depend on where they differ.
bool DigestsEqual(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b);

}  // namespace platform
