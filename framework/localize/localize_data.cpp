#include "framework/localize/localize_data.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <stdexcept>

namespace vexa {
namespace {
// Eight bytes of a key from `at`, zeros past its end, as a number that orders as the bytes do.
std::uint64_t big_endian_word(std::string_view key, std::size_t at) {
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

LocalizeData::LocalizeData(const std::vector<Row>& rows) {
    std::vector<value_type> views;
    views.reserve(rows.size());
    for (const Row& row : rows) views.emplace_back(row.first, row.second);
    keep(std::move(views));
}

LocalizeData::LocalizeData(std::initializer_list<Row> rows) : LocalizeData(std::vector<Row>(rows)) {}

LocalizeData LocalizeData::FromViews(std::vector<value_type> rows) {
    LocalizeData table;
    table.keep(std::move(rows));
    return table;
}

// Sorts and thins the rows, then copies the texts of those that stand into the table's storage.
void LocalizeData::keep(std::vector<value_type> rows) {
    const auto ascending = [&rows] {
        for (std::size_t i = 1; i < rows.size(); ++i)
            if (!(rows[i - 1].first < rows[i].first)) return false;
        return true;
    };
    if (ascending()) {
        _rows = std::move(rows);
    } else {
        // Rows are sorted by position, not moved about, and by the first twenty-four bytes of their keys
        // as three numbers: keys share long beginnings ("UI_button_"), and most comparisons end there
        // without a call. Keys that fit in those bytes are told apart by their lengths alone once the
        // numbers agree (the shorter is then the start of the longer), so that only long keys are ever
        // compared whole. Among equal keys the later row sorts last.
        constexpr std::uint32_t kInWords = 24;
        struct Place {
            std::uint64_t head, next, third;
            std::uint32_t index;
            std::uint32_t length;  // up to kInWords; past that, kInWords + 1
        };
        std::vector<Place> order(rows.size());
        for (std::size_t i = 0; i < order.size(); ++i) {
            const std::string_view key = rows[i].first;
            order[i] = {big_endian_word(key, 0), big_endian_word(key, 8), big_endian_word(key, 16),
                        static_cast<std::uint32_t>(i),
                        static_cast<std::uint32_t>(std::min<std::size_t>(key.size(), kInWords + 1))};
        }
        // For two places whose numbers agree: how their keys compare.
        const auto compare_rest = [&rows](const Place& a, const Place& b) {
            if (a.length <= kInWords && b.length <= kInWords)
                return a.length == b.length ? 0 : (a.length < b.length ? -1 : 1);
            return rows[a.index].first.compare(rows[b.index].first);
        };
        const auto same_key = [&compare_rest](const Place& a, const Place& b) {
            return a.head == b.head && a.next == b.next && a.third == b.third && compare_rest(a, b) == 0;
        };
        std::sort(order.begin(), order.end(), [&compare_rest](const Place& a, const Place& b) {
            if (a.head != b.head) return a.head < b.head;
            if (a.next != b.next) return a.next < b.next;
            if (a.third != b.third) return a.third < b.third;
            const int by_key = compare_rest(a, b);
            return by_key != 0 ? by_key < 0 : a.index < b.index;
        });
        _rows.reserve(rows.size());
        for (std::size_t i = 0; i < order.size(); ++i) {
            const bool superseded = i + 1 < order.size() && same_key(order[i], order[i + 1]);
            if (!superseded) _rows.push_back(rows[order[i].index]);
        }
    }
    std::size_t bytes = 0;
    for (const auto& [key, text] : _rows) bytes += key.size() + (text ? text->size() : 0);
    auto texts = std::make_shared<std::string>();
    texts->reserve(bytes);
    for (auto& [key, text] : _rows) {
        const std::size_t at = texts->size();
        texts->append(key);
        key = std::string_view(texts->data() + at, key.size());
        if (text) {
            const std::size_t text_at = texts->size();
            texts->append(*text);
            text = std::string_view(texts->data() + text_at, text->size());
        }
    }
    _texts = std::move(texts);
}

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
