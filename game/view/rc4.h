#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace game {

// The published RC4 stream cipher: the key scheduled over a 256-byte state, then the keystream
// XORed with the data, so the same operation encrypts and decrypts. The text forms take the key and
// the data as UTF-16 little-endian bytes and carry the cipher text in Base64. Nothing in the game
// stores a key for it; callers pass one. An empty key has no defined result here: every form then
// gives an empty result.
class RC4 {
public:
    using Bytes = std::vector<std::uint8_t>;

    // UTF-8 text in, Base64 out.
    static std::string Encrypt(std::string_view key, std::string_view data);
    // Base64 in, UTF-8 text out; empty when the data is not Base64. Bytes that are no UTF-16 text
    // come out as U+FFFD.
    static std::string Decrypt(std::string_view key, std::string_view data);
    static Bytes Encrypt(std::span<const std::uint8_t> key, std::span<const std::uint8_t> data);
    static Bytes Decrypt(std::span<const std::uint8_t> key, std::span<const std::uint8_t> data);

    // The key scheduling: the state after the key bytes, used cyclically, have stirred it.
    static std::array<std::uint8_t, 256> EncryptInitalize(std::span<const std::uint8_t> key);
    // The keystream of `key` applied to `data`.
    static Bytes EncryptOutput(std::span<const std::uint8_t> key, std::span<const std::uint8_t> data);
};

// Text as UTF-16 little-endian bytes and back; an invalid UTF-8 sequence and an unpaired surrogate
// become U+FFFD, as does an odd last byte.
RC4::Bytes Utf16LeBytes(std::string_view utf8);
std::string Utf8FromUtf16Le(std::span<const std::uint8_t> bytes);

}  // namespace game
