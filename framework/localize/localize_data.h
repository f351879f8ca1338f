#pragma once
#include <cstddef>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {
class JsonPaddedText;
}

namespace vexa {

// A language's texts by key. A table is made whole once and then only looked up, so it is one list
// sorted by key: no node per row to allocate, and a look-up is a binary search over adjacent rows.
// Every key and text lies in storage that the table owns (and its copies share, as it never changes):
// the text it was read from, or one piece holding the rest, rather than in a string of its own each.
// A null text is a row without a value.
class LocalizeData {
public:
    // A row as it is given.
    using Row = std::pair<std::string, std::optional<std::string>>;
    // A row as the table holds it: views of its storage, valid while the table (or a copy) lives.
    using value_type = std::pair<std::string_view, std::optional<std::string_view>>;
    using mapped_type = std::optional<std::string_view>;
    using const_iterator = std::vector<value_type>::const_iterator;
    using iterator = const_iterator;
    using size_type = std::size_t;

    LocalizeData() = default;
    // Rows in any order; of rows with the same key the last one given stands.
    explicit LocalizeData(const std::vector<Row>& rows);
    LocalizeData(std::initializer_list<Row> rows);
    // The same from views of texts kept elsewhere, which the table copies.
    static LocalizeData FromViews(std::vector<value_type> rows);
    // The same from views that lie mostly in `source`: the table holds the source itself rather than
    // copies of the texts found in it, and copies only those that lie elsewhere.
    static LocalizeData FromViews(std::vector<value_type> rows,
                                  std::shared_ptr<const engine::JsonPaddedText> source);

    const_iterator begin() const { return _rows.begin(); }
    const_iterator end() const { return _rows.end(); }
    size_type size() const { return _rows.size(); }
    bool empty() const { return _rows.empty(); }

    const_iterator find(std::string_view key) const;
    size_type count(std::string_view key) const { return find(key) != end() ? 1 : 0; }
    bool contains(std::string_view key) const { return find(key) != end(); }
    // The text of a key the table holds; std::out_of_range for any other, as a map's `at`.
    const mapped_type& at(std::string_view key) const;

    // By rows, whatever storage holds them.
    bool operator==(const LocalizeData& other) const { return _rows == other._rows; }

private:
    void keep(std::vector<value_type> rows, const engine::JsonPaddedText* source = nullptr);

    std::shared_ptr<const engine::JsonPaddedText> _source;  // the keys and texts the rows view in place
    std::shared_ptr<const std::string> _texts;              // every other key and text the rows view
    std::vector<value_type> _rows;                          // ascending by key, one row per key
};

}  // namespace vexa
