/*
 * Encrypts and decrypts data with RC4, either as raw bytes or as text. The text forms turn the
 * UTF-8 key and data into UTF-16 little-endian bytes, run the cipher and wrap the result in
 * Base64; decryption takes the same path backwards. Both byte forms and both text forms end in
 * EncryptOutput, which schedules a new state from the key on each call. Nothing is kept between
 * calls, so equal keys start the same keystream again.
 */
#include "game/view/rc4.h"

#include <numeric>
#include <utility>

#include "platform/crypto.h"

namespace game {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// The code point of the UTF-8 sequence at `at`, moving `at` past it; an invalid one is U+FFFD and
// one byte.
char32_t next_code_point(std::string_view text, std::size_t& at) {
    // The cast matters where char is signed: bytes from 0x80 up would turn negative and fail the
    // range tests below.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80) {
        ++at;
        return lead;
    }
    std::size_t length = 0;
    char32_t value = 0;
    char32_t least = 0;
    // 0xC0 and 0xC1 are left out because they could only begin overlong forms, and leads above
    // 0xF4 because they would pass U+10FFFF. `least` is the smallest value that needs the chosen
    // length.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1F;
        least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
        least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07;
        least = 0x10000;
    }
    // A length of zero means a stray continuation byte or an impossible lead. The size test stops
    // a sequence cut off at the end before the loop reads beyond the text.
    if (length == 0 || at + length > text.size()) {
        ++at;
        return kReplacement;
    }
    for (std::size_t i = 1; i < length; ++i) {
        const unsigned char c = byte(at + i);
        if ((c & 0xC0) != 0x80) {
            // Only the lead is skipped, so the byte that broke the sequence is read again as a
            // lead of its own: 0xC3 followed by "A" gives U+FFFD and then "A".
            ++at;
            return kReplacement;
        }
        // Each continuation byte adds six bits: 0xC3 0xA9 starts with 3 and becomes (3 << 6) |
        // 0x29 = 0xE9.
        value = (value << 6) | (c & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not text.
    if (value < least || (value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF) {
        ++at;
        return kReplacement;
    }
    at += length;
    return value;
}

// Does not check for surrogates; Utf8FromUtf16Le replaces unpaired ones before it calls this.
void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

void append_unit(RC4::Bytes& out, char16_t unit) {
    out.push_back(static_cast<std::uint8_t>(unit & 0xFF));
    out.push_back(static_cast<std::uint8_t>(unit >> 8));
}

std::span<const std::uint8_t> as_bytes(const RC4::Bytes& bytes) { return {bytes.data(), bytes.size()}; }

}  // namespace

RC4::Bytes Utf16LeBytes(std::string_view utf8) {
    RC4::Bytes out;
    // Two bytes out per byte in is the upper bound, reached by ASCII and by invalid bytes, so the
    // buffer does not grow again.
    out.reserve(utf8.size() * 2);
    for (std::size_t at = 0; at < utf8.size();) {
        const char32_t c = next_code_point(utf8, at);
        if (c < 0x10000) {
            append_unit(out, static_cast<char16_t>(c));
        } else {
            // For U+1F370, v is 0xF370: the upper ten bits, 0x3C, give 0xD83C and the lower ten,
            // 0x370, give 0xDF70.
            const char32_t v = c - 0x10000;
            append_unit(out, static_cast<char16_t>(0xD800 | (v >> 10)));
            append_unit(out, static_cast<char16_t>(0xDC00 | (v & 0x3FF)));
        }
    }
    return out;
}

std::string Utf8FromUtf16Le(std::span<const std::uint8_t> bytes) {
    std::string out;
    out.reserve(bytes.size());
    const std::size_t units = bytes.size() / 2;
    const auto unit = [&](std::size_t i) {
        return static_cast<char16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    };
    for (std::size_t i = 0; i < units; ++i) {
        const char16_t u = unit(i);
        // The test of i + 1 must come before the reads of the next unit, or a high surrogate at
        // the end would read past the bytes.
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units && unit(i + 1) >= 0xDC00 && unit(i + 1) <= 0xDFFF) {
            append_utf8(out, 0x10000 + ((static_cast<char32_t>(u - 0xD800) << 10) | (unit(i + 1) - 0xDC00)));
            ++i;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            // Takes one unit only, so whatever follows an unpaired high surrogate is still decoded
            // by itself.
            append_utf8(out, kReplacement);
        } else {
            append_utf8(out, u);
        }
    }
    if (bytes.size() % 2 != 0) append_utf8(out, kReplacement);
    return out;
}

std::array<std::uint8_t, 256> RC4::EncryptInitalize(std::span<const std::uint8_t> key) {
    std::array<std::uint8_t, 256> state{};
    std::iota(state.begin(), state.end(), std::uint8_t{0});
    // Returns the identity permutation; going on would take a remainder by zero.
    if (key.empty()) return state;
    for (std::size_t i = 0, j = 0; i < state.size(); ++i) {
        j = (j + state[i] + key[i % key.size()]) & 0xFF;
        // Values are only ever swapped, so the state stays a permutation of 0 to 255.
        std::swap(state[i], state[j]);
    }
    return state;
}

RC4::Bytes RC4::EncryptOutput(std::span<const std::uint8_t> key, std::span<const std::uint8_t> data) {
    if (key.empty()) return {};
    std::array<std::uint8_t, 256> state = EncryptInitalize(key);
    Bytes out;
    out.reserve(data.size());
    // Both indices run on through the whole of the data, so encrypting it in pieces with separate
    // calls gives other bytes than one call does.
    std::size_t i = 0, j = 0;
    for (const std::uint8_t byte : data) {
        i = (i + 1) & 0xFF;
        j = (j + state[i]) & 0xFF;
        std::swap(state[i], state[j]);
        // The index is summed after the swap; summing before it is not RC4's order.
        out.push_back(static_cast<std::uint8_t>(byte ^ state[(state[i] + state[j]) & 0xFF]));
    }
    return out;
}

RC4::Bytes RC4::Encrypt(std::span<const std::uint8_t> key, std::span<const std::uint8_t> data) {
    return EncryptOutput(key, data);
}

RC4::Bytes RC4::Decrypt(std::span<const std::uint8_t> key, std::span<const std::uint8_t> data) {
    return EncryptOutput(key, data);
}

std::string RC4::Encrypt(std::string_view key, std::string_view data) {
    const Bytes key_bytes = Utf16LeBytes(key);
    if (key_bytes.empty()) return {};
    const Bytes plain = Utf16LeBytes(data);
    return platform::Base64Encode(EncryptOutput(as_bytes(key_bytes), as_bytes(plain)));
}

std::string RC4::Decrypt(std::string_view key, std::string_view data) {
    const Bytes key_bytes = Utf16LeBytes(key);
    Bytes cipher;
    if (key_bytes.empty() || !platform::Base64Decode(data, cipher)) return {};
    return Utf8FromUtf16Le(as_bytes(EncryptOutput(as_bytes(key_bytes), as_bytes(cipher))));
}

}  // namespace game
