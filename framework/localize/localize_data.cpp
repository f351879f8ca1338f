#include "framework/localize/localize_data.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <stdexcept>

namespace vexa {
namespace {
// Eight bytes of a key from `at`, zeros past its end, as a number that orders as the bytes do.
std::uint64_t big_endian_word(const std::string& key, std::size_t at) {
    std::uint64_t word = 0;
    if (std::endian::native == std::endian::little && at + 8 <= key.size()) {
        std::memcpy(&word, key.data() + at, 8);
        return __builtin_bswap64(word);
    }
    for (std::size_t i = 0; i < 8; ++i) {
        word <<= 8;
        if (at + i < key.size()) word |= static_cast<unsigned char>(key[at + i]);
    }
    return word;
}
}  // namespace

LocalizeData::LocalizeData(std::vector<value_type> rows) {
    // A list that comes sorted, as a copy of another table does, is kept as it came.
    const auto ascending = [&rows] {
        for (std::size_t i = 1; i < rows.size(); ++i)
            if (!(rows[i - 1].first < rows[i].first)) return false;
        return true;
    };
    if (ascending()) {
        _rows = std::move(rows);
        return;
    }
    // Rows are sorted by position, not moved about, and by the first twenty-four bytes of their keys as
    // three numbers: keys share long beginnings ("UI_button_"), and most comparisons end there without a
    // call. Keys that fit in those bytes are told apart by their lengths alone once the numbers agree
    // (the shorter is then the start of the longer), so that only long keys are ever compared whole.
    // Among equal keys the later row sorts last.
    constexpr std::uint32_t kInWords = 24;
    struct Place {
        std::uint64_t head, next, third;
        std::uint32_t length;  // up to kInWords; past that, kInWords + 1
    };
    const std::size_t count = rows.size();
    std::vector<Place> places(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::string& key = rows[i].first;
        places[i] = {big_endian_word(key, 0), big_endian_word(key, 8), big_endian_word(key, 16),
                     static_cast<std::uint32_t>(std::min<std::size_t>(key.size(), kInWords + 1))};
    }
    // How the keys of two rows whose numbers agree compare.
    const auto compare_rest = [&rows, &places](std::uint32_t a, std::uint32_t b) {
        if (places[a].length <= kInWords && places[b].length <= kInWords)
            return places[a].length == places[b].length ? 0 : (places[a].length < places[b].length ? -1 : 1);
        return rows[a].first.compare(rows[b].first);
    };
    // Whether row a's key sorts before row b's, worked out without a branch on the numbers: which way a
    // comparison of two keys goes cannot be foreseen, and a sort that branches on it pays a misspent
    // pipeline for every second comparison.
    const auto before = [&places, &compare_rest](std::uint32_t a, std::uint32_t b) {
        const Place& x = places[a];
        const Place& y = places[b];
        const bool head_same = x.head == y.head;
        const bool next_same = x.next == y.next;
        const bool less = (x.head < y.head) | (head_same & ((x.next < y.next) | (next_same & (x.third < y.third))));
        if (head_same & next_same & (x.third == y.third)) [[unlikely]]
            return compare_rest(a, b) < 0;
        return less;
    };
    // A merge sort from the bottom up, which keeps rows of one key in the order they came; each merge
    // step takes from one side or the other by the comparison's value rather than by a jump.
    std::vector<std::uint32_t> indices(2 * count);
    std::uint32_t* from = indices.data();
    std::uint32_t* to = from + count;
    for (std::size_t i = 0; i < count; ++i) from[i] = static_cast<std::uint32_t>(i);
    for (std::size_t width = 1; width < count; width *= 2) {
        for (std::size_t low = 0; low < count; low += 2 * width) {
            const std::size_t middle = std::min(low + width, count);
            const std::size_t high = std::min(low + 2 * width, count);
            std::size_t left = low, right = middle, out = low;
            while (left < middle && right < high) {
                const bool take_right = before(from[right], from[left]);
                to[out++] = take_right ? from[right] : from[left];
                right += take_right;
                left += !take_right;
            }
            while (left < middle) to[out++] = from[left++];
            while (right < high) to[out++] = from[right++];
        }
        std::swap(from, to);
    }
    const auto same_key = [&places, &compare_rest](std::uint32_t a, std::uint32_t b) {
        return places[a].head == places[b].head && places[a].next == places[b].next &&
               places[a].third == places[b].third && compare_rest(a, b) == 0;
    };
    _rows.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const bool superseded = i + 1 < count && same_key(from[i], from[i + 1]);
        if (!superseded) _rows.push_back(std::move(rows[from[i]]));
    }
}

LocalizeData::LocalizeData(std::initializer_list<value_type> rows)
    : LocalizeData(std::vector<value_type>(rows)) {}

LocalizeData::const_iterator LocalizeData::find(std::string_view key) const {
    const auto it = std::lower_bound(_rows.begin(), _rows.end(), key,
                                     [](const value_type& row, std::string_view k) { return row.first < k; });
    return it != _rows.end() && it->first == key ? it : _rows.end();
}

const LocalizeData::mapped_type& LocalizeData::at(std::string_view key) const {
    const auto it = find(key);
    if (it == _rows.end()) throw std::out_of_range("LocalizeData::at: no key " + std::string(key));
    return it->second;
}

}  // namespace vexa
