#pragma once
#include <cstddef>
#include <string_view>

namespace platform {

// The UTF-8 sequence that starts at `at` (which lies inside `text`): the length its lead byte gives it
// (0 for a byte no well-formed sequence starts with), and how many of its bytes, from the lead on,
// form a well-formed start before the text ends or a byte breaks it. The second byte's range is the
// narrower one where a wider one would let an overlong form, a surrogate or a code point past U+10FFFF
// through. The sequence is well formed when both counts are equal and not 0.
struct Utf8Sequence {
    std::size_t length = 0;
    std::size_t well_formed = 0;
    bool WellFormed() const { return length != 0 && well_formed == length; }
};

inline Utf8Sequence Utf8SequenceAt(std::string_view text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80) return {1, 1};
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // of the byte after the lead
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return {0, 0};
    }
    std::size_t good = 1;
    for (; good < length && at + good < text.size(); ++good) {
        const auto byte = static_cast<unsigned char>(text[at + good]);
        if (good == 1 ? byte < low || byte > high : byte < 0x80 || byte > 0xBF) break;
    }
    return {length, good};
}

}  // namespace platform
