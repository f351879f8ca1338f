#include "framework/localize/localize_data.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <stdexcept>

#include "engine/json_direct.h"
#include "engine/thread_owned.h"

namespace vexa {
namespace {

// The order the last language table read on a thread was sorted into.
struct LastOrder {
    std::vector<std::uint32_t> rows;
};

// Eight bytes of a text from `at` as a number that orders as the bytes do.
std::uint64_t ordered_word(const char* at) {
    std::uint64_t word;
    std::memcpy(&word, at, sizeof word);
    return std::endian::native == std::endian::little ? __builtin_bswap64(word) : word;
}

// The first twenty-four bytes of a key, zeros past its end, as three numbers that order as the bytes do.
// Each is read as one word from the key itself: a word that runs past the key's end is read as the
// eight bytes that end with it, moved up, since bytes copied one by one into a block and read back as a
// word would wait for every copy to land.
struct KeyHead {
    std::uint64_t words[3];
    explicit KeyHead(std::string_view key) {
        const std::size_t size = key.size();
        for (std::size_t i = 0; i < 3; ++i) {
            const std::size_t start = 8 * i;
            if (size >= start + 8)
                words[i] = ordered_word(key.data() + start);
            else if (size <= start)
                words[i] = 0;
            else if (size >= 8)
                words[i] = ordered_word(key.data() + size - 8) << (8 * (start + 8 - size));
            else
                words[i] = short_word(key);
        }
    }
    // A key of under eight bytes, a byte at a time.
    static std::uint64_t short_word(std::string_view key) {
        std::uint64_t word = 0;
        for (std::size_t at = 0; at < key.size(); ++at)
            word |= std::uint64_t{static_cast<unsigned char>(key[at])} << (56 - 8 * at);
        return word;
    }
};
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

LocalizeData LocalizeData::FromViews(std::vector<value_type> rows,
                                     std::shared_ptr<const engine::JsonPaddedText> source) {
    LocalizeData table;
    table.keep(std::move(rows), source.get());
    table._source = std::move(source);
    return table;
}

// Sorts and thins the rows, then copies the texts of those that stand, but those in `source`, into the
// table's storage.
void LocalizeData::keep(std::vector<value_type> rows, const engine::JsonPaddedText* source) {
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
        const auto place_of = [&rows](std::uint32_t index) {
            const std::string_view key = rows[index].first;
            const KeyHead words(key);
            return Place{words.words[0], words.words[1], words.words[2], index,
                         static_cast<std::uint32_t>(std::min<std::size_t>(key.size(), kInWords + 1))};
        };
        // For two places whose numbers agree: how their keys compare.
        const auto compare_rest = [&rows](const Place& a, const Place& b) {
            if (a.length <= kInWords && b.length <= kInWords)
                return a.length == b.length ? 0 : (a.length < b.length ? -1 : 1);
            return rows[a.index].first.compare(rows[b.index].first);
        };
        // The numbers are compared all three at once, with no branch: keys share their first bytes so
        // often that which number decides cannot be foretold.
        const auto same_words = [](const Place& a, const Place& b) {
            return (a.head == b.head) & (a.next == b.next) & (a.third == b.third);
        };
        const auto words_before = [](const Place& a, const Place& b) {
            return (a.head < b.head) |
                   ((a.head == b.head) & ((a.next < b.next) | ((a.next == b.next) & (a.third < b.third))));
        };
        // The order of the sort: by key, then by position.
        const auto sorts_before = [&compare_rest](const Place& a, const Place& b) {
            if (a.head != b.head) return a.head < b.head;
            if (a.next != b.next) return a.next < b.next;
            if (a.third != b.third) return a.third < b.third;
            const int by_key = compare_rest(a, b);
            return by_key != 0 ? by_key < 0 : a.index < b.index;
        };
        // Takes the rows in `order` (every position once) when it is the sort's order, each row but the
        // last of one key: in one pass, each row's place made as the pass comes to it.
        const auto take_in = [&](const std::vector<std::uint32_t>& order) {
            _rows.clear();
            _rows.reserve(rows.size());
            Place last = place_of(order[0]);
            for (std::size_t i = 1; i < order.size(); ++i) {
                const Place place = place_of(order[i]);
                const bool same = same_words(last, place);
                if (!(words_before(last, place) || (same && sorts_before(last, place)))) return false;
                if (!same || compare_rest(last, place) != 0) _rows.push_back(rows[last.index]);
                last = place;
            }
            _rows.push_back(rows[last.index]);
            return true;
        };
        // The tables of a game's languages list the same keys in the same order: the order the last
        // table on this thread sorted into is tried first, and taken when it puts every row before the
        // next (the order is total: it is then the one the sort would give).
        std::vector<std::uint32_t>& last_order = engine::ThreadOwned<LastOrder>::Get().rows;
        if (last_order.size() != rows.size() || !take_in(last_order)) {
            std::vector<Place> order(rows.size());
            for (std::size_t i = 0; i < order.size(); ++i) order[i] = place_of(static_cast<std::uint32_t>(i));
            std::sort(order.begin(), order.end(), sorts_before);
            last_order.resize(order.size());
            for (std::size_t i = 0; i < order.size(); ++i) last_order[i] = order[i].index;
            take_in(last_order);
        }
    }
    // Every key and text but those the source holds copied into one block of the right size, each to
    // its place. With a source, few rows have a text elsewhere (those with escapes, and empty texts):
    // they are noted in the pass that sizes the block, and only they are placed.
    const auto copied = [source](std::string_view text) { return !source || !source->Holds(text); };
    std::size_t bytes = 0;
    std::vector<std::size_t> elsewhere;
    for (std::size_t i = 0; i < _rows.size(); ++i) {
        const auto& [key, text] = _rows[i];
        const bool key_copied = copied(key), text_copied = text && copied(*text);
        if (key_copied) bytes += key.size();
        if (text_copied) bytes += text->size();
        if (source && (key_copied || text_copied)) elsewhere.push_back(i);
    }
    if (bytes == 0 && source) return;
    auto texts = std::make_shared<std::string>(bytes, '\0');
    char* at = texts->data();
    const auto place = [&](std::string_view from) {
        if (!copied(from)) return from;
        if (!from.empty()) std::memcpy(at, from.data(), from.size());
        const std::string_view placed(at, from.size());
        at += from.size();
        return placed;
    };
    const auto place_row = [&place](value_type& row) {
        row.first = place(row.first);
        if (row.second) row.second = place(*row.second);
    };
    if (source) {
        for (const std::size_t i : elsewhere) place_row(_rows[i]);
    } else {
        for (value_type& row : _rows) place_row(row);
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
