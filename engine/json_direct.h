#pragma once
// Reading records straight from a JSON text in one forward pass of the fast parser, with no document
// in between: for large texts read into fresh records (the configuration tables), where building a
// JsonDocument first costs more than the records themselves.
//
// The direct reader answers only "read, exactly as ReadJson over a JsonDocument would have read it"
// or "not read": it gives no error text. Anything it cannot vouch for (malformed text, a value of the
// wrong kind, a name a record would meet twice, a type read by an adapter without a direct form)
// makes it stop, and the caller reads the same text into a fresh record the general way, whose answer
// and error text stand. Its successes are therefore the general reader's successes, value for value.
//
// A record is read in document order, each member matched to the field of that name; unknown members
// are checked and passed over.
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/json_fields.h"
#include "engine/thread_owned.h"

namespace engine {

struct JsonDirectState;
namespace json_scan {
struct Number;
}

// A member name a reader looks for next, prepared once: a name of up to fifteen bytes is then told in
// the text, closing quote and all, by one masked comparison of two words, whatever its length (a
// comparison that branched on the length would be misjudged wherever names of different lengths
// alternate); a name of sixteen to thirty-one bytes, rarer, likewise by four words, in a path of its
// own, so that the short names' reads pay nothing for it. Empty, and matching nothing, when the name
// holds a quote or a backslash.
class JsonMemberName {
public:
    JsonMemberName() = default;
    explicit JsonMemberName(std::string_view name) {
        if (name.empty() || name.find_first_of("\"\\") != std::string_view::npos) return;
        _name = name;
        if (name.size() + 1 > sizeof _bytes) return;
        std::memcpy(_bytes, name.data(), name.size());
        _bytes[name.size()] = '"';
        std::memset(_mask, 0xFF, name.size() + 1);
        _short = name.size() + 1 <= kNarrow;
        _wide = !_short;
    }
    std::string_view View() const { return _name; }
    // Whether a name in a text, from `key` (after its opening quote) with `room` bytes readable from
    // there, is this one.
    bool Matches(const char* key, std::size_t room) const {
        return _short ? matches_short(key, room) : _wide ? matches_wide(key, room) : matches_long(key, room);
    }

private:
    friend class JsonDirectValue;
    static constexpr std::size_t kNarrow = 16;  // the bytes of the two words a short name is told by
    // For a name of up to fifteen bytes only.
    bool matches_short(const char* key, std::size_t room) const {
        if (room < kNarrow) return false;
        std::uint64_t text[2], want[2], mask[2];
        std::memcpy(text, key, sizeof text);
        std::memcpy(want, _bytes, sizeof want);
        std::memcpy(mask, _mask, sizeof mask);
        return (((text[0] ^ want[0]) & mask[0]) | ((text[1] ^ want[1]) & mask[1])) == 0;
    }
    // For a name of sixteen to thirty-one bytes only.
    bool matches_wide(const char* key, std::size_t room) const {
        if (room < sizeof _bytes) return false;
        std::uint64_t text[4], want[4], mask[4];
        std::memcpy(text, key, sizeof text);
        std::memcpy(want, _bytes, sizeof want);
        std::memcpy(mask, _mask, sizeof mask);
        return (((text[0] ^ want[0]) & mask[0]) | ((text[1] ^ want[1]) & mask[1]) |
                ((text[2] ^ want[2]) & mask[2]) | ((text[3] ^ want[3]) & mask[3])) == 0;
    }
    bool matches_long(const char* key, std::size_t room) const;

    std::string_view _name;
    bool _short = false;  // up to fifteen bytes: told by two words
    bool _wide = false;   // sixteen to thirty-one bytes: by four
    alignas(8) char _bytes[32] = {};
    alignas(8) unsigned char _mask[32] = {};
};

// One value of the text being read: read it once (its content, or its members or elements in order),
// or Skip it.
class JsonDirectValue {
public:
    // A read of the wrong kind, or of a number that does not fit, answers false and leaves the value
    // to be read otherwise; what breaks the text fails the whole read (Failed).
    enum class Kind { Broken, Null, Bool, Number, String, Array, Object };

    JsonDirectValue() = default;

    Kind GetKind() { return _kind != Kind::Broken ? _kind : find_kind(); }
    bool ReadNull();
    bool ReadBool(bool& out);
    // The number reads of JsonValue, with the same rules.
    bool ReadInt(std::int64_t& out);
    bool ReadUInt(std::uint64_t& out);
    bool ReadDouble(double& out);
    bool ReadFloat(float& out);
    // A view of the text, or of the text's own store of unescaped strings: valid until the next text
    // is begun on this thread.
    bool ReadString(std::string_view& out);
    // Checks the value and everything in it as a read would, keeping nothing.
    bool Skip();

    bool BeginObject();
    // The next member, or false at the end (or on a failure: see Failed). A member named `expected`
    // (the one the caller looks for next; it holds no quote or backslash) is told by one comparison,
    // and `name` is then that very view.
    bool NextMember(std::string_view& name, JsonDirectValue& value, const JsonMemberName& expected);
    bool NextMember(std::string_view& name, JsonDirectValue& value, std::string_view expected = {}) {
        return NextMember(name, value, JsonMemberName(expected));
    }
    bool BeginArray();
    bool NextElement(JsonDirectValue& element);
    bool Failed() const;

    // The commonest cells of a table, found and read in one step: the next member, when it is named
    // `expected` and holds its value in the commonest form for the kind (an integer of up to eight
    // digits; a fraction of up to seven digits each side of the point, or such an integer; a string
    // without escapes), is read into `out` (Read), exactly as the reads above would read it. Anything
    // else is handed out as NextMember hands it (Member: `name` and `value` set), or the object has
    // ended (Ended; see Failed).
    enum class MemberStep : std::uint8_t { Read, Member, Ended };
    MemberStep NextMemberInt(const JsonMemberName& expected, std::int64_t& out, std::string_view& name,
                             JsonDirectValue& value);
    MemberStep NextMemberFloat(const JsonMemberName& expected, float& out, std::string_view& name,
                               JsonDirectValue& value);
    MemberStep NextMemberString(const JsonMemberName& expected, std::string_view& out, std::string_view& name,
                                JsonDirectValue& value);
    // The same for an array's next element, an integer of up to eight digits.
    MemberStep NextElementInt(std::int64_t& out, JsonDirectValue& element);
    // The same for an array's next element that is an object of exactly two members, `first` and then
    // `second` (names of up to fifteen bytes), each a string without escapes: read whole into `a` and
    // `b` (a language table's row). Any other element is handed out untouched, as NextElement hands it
    // (Member).
    MemberStep NextElementStringPair(const JsonMemberName& first, const JsonMemberName& second,
                                     std::string_view& a, std::string_view& b, JsonDirectValue& element);
    // The same for a member that holds a list of up to kShortList such integers (or none), read whole
    // into `out` and `count`. A list of anything else, or of more, is handed out untouched (Member).
    static constexpr std::size_t kShortList = 32;
    MemberStep NextMemberIntList(const JsonMemberName& expected, std::int32_t (&out)[kShortList],
                                 std::size_t& count, std::string_view& name, JsonDirectValue& value);
    // This value read whole the same way, when it is such a list not yet read or walked into; false,
    // and the value untouched, for anything else.
    bool ReadIntList(std::int32_t (&out)[kShortList], std::size_t& count);

    // A short record read whole in one step: this value, not yet read or walked into, when it is an
    // object of exactly the members `names`, in that order, each holding its cell in the form the
    // one-step member reads above take (a float or an integer as those, a list as NextMemberIntList),
    // is read into `cells` as a walk of its members would read them. False, and the value untouched,
    // for anything else (the cells may then be partly written): it is read the long way from its start.
    struct ShortIntList {
        std::int32_t values[kShortList];
        std::size_t count = 0;
    };
    // Defined for the forms the tables use (see json_direct.cpp).
    template <class... Cells>
    bool ReadCells(const JsonMemberName (&names)[sizeof...(Cells)], Cells&... cells);

private:
    friend class JsonDirectText;
    enum class Walk : std::uint8_t { None, Begun, Walking, Ended };
    bool fail();
    Kind find_kind();
    void start(JsonDirectState* state, std::uint32_t at);
    bool read_number(json_scan::Number& number);
    bool read_int_wider(std::int64_t& out);
    bool read_int_in_full(std::int64_t& out);
    bool read_double_in_full(double& out);
    bool read_float_wider(float& out);
    bool read_float_in_full(float& out);
    bool read_text(std::string_view& out);
    void mark_read();
    bool begin_walk(Kind kind);
    enum class Step : std::uint8_t { Next, Ended, Slow };
    bool past_child() const;
    bool peek_next(char close, std::uint32_t& place) const;
    Step quick_step(char close, std::uint32_t& place);
    bool step_walk(char close);
    bool step_slow(char close);
    bool other_name(std::uint32_t place, std::string_view& name);
    bool next_member(std::string_view& name, JsonDirectValue& value, const JsonMemberName& expected);
    template <class Read>
    MemberStep next_member_read(const JsonMemberName& expected, std::string_view& name,
                                JsonDirectValue& value, Read read);
    template <bool kWide, class Read>
    bool read_member_at(std::uint32_t place, const JsonMemberName& expected, Read read);
    template <class Read>
    MemberStep next_member_read_wide(const JsonMemberName& expected, std::string_view& name,
                                     JsonDirectValue& value, Read read);
    bool next_element(JsonDirectValue& element);
    template <class Read>
    MemberStep next_element_read(JsonDirectValue& element, Read read);

    JsonDirectState* _state = nullptr;
    std::uint32_t _at = 0;     // the token the value starts at
    std::uint32_t _child = 0;  // while walked: the token of the member's or element's value handed out last
    int _depth = 0;            // while walked: the containers open, this one the innermost
    Walk _walk = Walk::None;
    Kind _kind = Kind::Broken;  // once asked; Broken until then
};

// A text copied once into the form the direct reader reads in place (followed by the room its parser
// reads past the end), for records that keep views of their texts: the views of texts without escapes
// then lie in this block, which such records can hold in place of copies of them.
class JsonPaddedText {
public:
    explicit JsonPaddedText(std::string_view text);
    // Whether `part` lies within the text (an empty view anywhere does not). Asked of every text a
    // table keeps: in line, as a call would cost as much as the comparisons.
    bool Holds(std::string_view part) const {
        const auto from = reinterpret_cast<std::uintptr_t>(_bytes.data());
        const auto at = reinterpret_cast<std::uintptr_t>(part.data());
        return !part.empty() && at >= from && at - from <= _length && part.size() <= _length - (at - from);
    }

private:
    friend class JsonDirectText;
    std::string _bytes;
    std::size_t _length;
};

// One text read directly; one at a time per thread (a second one on the same thread refuses to begin).
class JsonDirectText {
public:
    JsonDirectText();
    JsonDirectText(const JsonDirectText&) = delete;
    JsonDirectText& operator=(const JsonDirectText&) = delete;
    ~JsonDirectText();

    // False when the text cannot be read directly: it does not start as an object or an array, or
    // another text is being read on this thread.
    bool Begin(std::string_view text, JsonDirectValue& root);
    // The same, read where it lies rather than from the reader's copy: a string read without escapes
    // is then a view of `text`, valid as long as it lives.
    bool Begin(const JsonPaddedText& text, JsonDirectValue& root);
    // True when the root was read whole, nothing failed and nothing follows it.
    bool Finish();

private:
    // This thread's reader, when it is free; then taken by this text.
    JsonDirectState* claim();
    // Ends the beginning, whose first stage has `read` the text or not.
    bool started(JsonDirectValue& root, bool read);
    JsonDirectState* _state = nullptr;
};

template <class T>
bool ReadJsonDirect(JsonDirectValue& json, T& value);

// Checks the value and everything in it as Skip does, while it opens at most `containers` containers
// one inside another (a scalar opens none). False when the text is broken there or nests deeper: for
// readers whose general form refuses a text past some depth, which the direct reader then leaves to it.
bool SkipWithin(JsonDirectValue& value, int containers);

namespace json_detail {
template <class T>
concept DirectAdapted = requires(JsonDirectValue& v, T& m) {
    { JsonAdapter<T>::ReadDirect(v, m) } -> std::same_as<bool>;
};

// The members already met in one object, by field index.
class FieldsSeen {
public:
    // False when the field was met before.
    bool Mark(std::size_t index) {
        if (index >= 64) return mark_high(index - 64);
        const std::uint64_t bit = std::uint64_t{1} << index;
        if (_low & bit) return false;
        _low |= bit;
        return true;
    }

private:
    bool mark_high(std::size_t index) {
        if (_high.size() <= index) _high.resize(index + 1);
        if (_high[index]) return false;
        _high[index] = true;
        return true;
    }

    std::uint64_t _low = 0;
    std::vector<bool> _high;
};

// A string cell written from the text. A row's strings are mostly fresh, empty ones: appended to, such a
// string takes a short text straight into its own room, where an assignment first works out what of the
// old content to keep.
inline void set_text(std::string& cell, std::string_view text) {
    if (cell.empty())
        cell.append(text);
    else
        cell.assign(text);
}

// Small items of a list (a timeline's entries, pairs of numbers, texts), gathered here before the list
// is stored: a list read item by item regrows every few items while it is short, and most lists are.
// Kept per thread and per item type with their room; one list of a type at a time (a list of items that
// hold lists of the same type reads those the plain way).
template <class Item>
concept GathersItems = sizeof(Item) <= 64 && std::is_nothrow_move_constructible_v<Item> &&
                       !IsSharedPtr<Item>::value && !IsUniquePtr<Item>::value;
template <class Item>
struct GatheredItems {
    std::vector<Item> items;
    bool busy = false;
};

// The lists whose commonest form (short integers) is read in one step.
template <class T>
concept IsIntList = std::same_as<T, std::vector<int>> || std::same_as<T, std::vector<std::int64_t>>;

// One copy per field type, called by every record type that has such a field: a copy of each field's
// reading inside every record's reading would fill the instruction cache.
template <class F>
[[gnu::noinline]] bool read_field_at(void* field, JsonDirectValue& json) {
    return ReadJsonDirect(json, *static_cast<F*>(field));
}

// A record type's fields by where they lie in the record, so that a member finds its field by one look
// at the next name in order (members mostly come in field order) rather than by a walk of the list.
struct DirectField {
    std::string_view name;
    std::size_t offset;
    bool (*read)(void* field, JsonDirectValue& json);
    JsonMemberName expected;
};

struct DirectFields {
    std::vector<DirectField> fields;
    // False when the record cannot be read member by member: it names two fields alike (the general
    // reader would read one member into both), or a field lies outside the record.
    bool usable = true;

    std::size_t Find(std::string_view name, std::size_t cursor) const {
        if (cursor < fields.size() && fields[cursor].name == name) return cursor;
        for (std::size_t i = 0; i < fields.size(); ++i)
            if (fields[i].name == name) return i;
        return fields.size();
    }
};

// Made once per type from the first record read: every record of the type has its fields at the same
// places.
template <class T>
const DirectFields& direct_fields_of(T& value) {
    static const DirectFields table = [&value] {
        DirectFields made;
        // Counted first, so that the list is made at its size rather than regrown as it fills: dozens of
        // record types make theirs at start.
        std::size_t count = 0;
        auto counter = [&count](std::string_view, auto&) { ++count; };
        T::VisitFields(value, counter);
        made.fields.reserve(count);
        const auto* base = reinterpret_cast<const unsigned char*>(std::addressof(value));
        auto collect = [&](std::string_view name, auto& field) {
            using F = std::remove_reference_t<decltype(field)>;
            const auto* at = reinterpret_cast<const unsigned char*>(std::addressof(field));
            if (at < base || at + sizeof(F) > base + sizeof(T)) made.usable = false;
            made.fields.push_back(
                {name, static_cast<std::size_t>(at - base), &read_field_at<F>, JsonMemberName(name)});
        };
        T::VisitFields(value, collect);
        for (std::size_t i = 0; i < made.fields.size(); ++i)
            for (std::size_t j = i + 1; j < made.fields.size(); ++j)
                if (made.fields[i].name == made.fields[j].name) made.usable = false;
        return made;
    }();
    return table;
}
}  // namespace json_detail

// Fills the fields of a record from an object, member by member. Members mostly come in field order:
// while they do, each is read where its field is visited, by a direct call to the reader of its type
// (no look-up, no call through a pointer that one place shares for every field, one branch per field
// that the processor learns per record type); from the first member out of order on, the rest are
// matched through the record's field table.
template <JsonRecord T>
bool ReadJsonRecordDirect(JsonDirectValue& json, T& value) {
    const json_detail::DirectFields& table = json_detail::direct_fields_of(value);
    if (!table.usable || !json.BeginObject()) return false;
    if constexpr (JsonKeepsText<T>) JsonForgetKept(value);
    std::string_view name;
    JsonDirectValue member;
    std::size_t cursor = 0;  // fields read in order so far
    enum class Step { InOrder, Pending, Ended, Failed } step = Step::InOrder;
    auto in_order = [&](std::string_view, auto& field) {
        if (step != Step::InOrder) return;
        // Every record of a type visits the same fields as the one its table was made from.
        if (cursor >= table.fields.size()) {
            step = Step::Failed;
            return;
        }
        const JsonMemberName& expected = table.fields[cursor].expected;
        using F = std::remove_reference_t<decltype(field)>;
        using MemberStep = JsonDirectValue::MemberStep;
        MemberStep got = MemberStep::Member;
        // The commonest cells are read where the member is found, with no call of their own.
        if constexpr (std::same_as<F, int> || std::same_as<F, std::int64_t>) {
            std::int64_t read = 0;
            got = json.NextMemberInt(expected, read, name, member);
            if (got == MemberStep::Read) field = static_cast<F>(read);
        } else if constexpr (std::same_as<F, float>) {
            got = json.NextMemberFloat(expected, field, name, member);
        } else if constexpr (std::same_as<F, std::string>) {
            std::string_view read;
            got = json.NextMemberString(expected, read, name, member);
            if (got == MemberStep::Read) json_detail::set_text(field, read);
        } else if constexpr (json_detail::IsIntList<F>) {
            std::int32_t read[JsonDirectValue::kShortList];
            std::size_t count = 0;
            got = json.NextMemberIntList(expected, read, count, name, member);
            if (got == MemberStep::Read) field.assign(read, read + count);
        } else if (!json.NextMember(name, member, expected)) {
            got = MemberStep::Ended;
        }
        if (got == MemberStep::Read) {
            ++cursor;
            return;
        }
        if (got == MemberStep::Ended) {
            step = Step::Ended;
            return;
        }
        if (expected.View().empty() || name.data() != expected.View().data()) {
            step = Step::Pending;
            return;
        }
        if (!json_detail::read_field_at<F>(std::addressof(field), member)) {
            step = Step::Failed;
            return;
        }
        ++cursor;
    };
    T::VisitFields(value, in_order);
    if (step == Step::Failed) return false;
    if (step == Step::Ended) return !json.Failed();
    const std::size_t count = table.fields.size();
    const JsonMemberName none;
    const auto next = [&] {
        return json.NextMember(name, member, cursor < count ? table.fields[cursor].expected : none);
    };
    // `member` still holds the member that broke the order, if one did; after every field in order the
    // object mostly ends there.
    if (step == Step::InOrder && !next()) return !json.Failed();
    json_detail::FieldsSeen seen;
    for (std::size_t i = 0; i < cursor; ++i) seen.Mark(i);
    auto* base = reinterpret_cast<unsigned char*>(std::addressof(value));
    for (bool have = true; have; have = next()) {
        const bool expected =
            cursor < count && !name.empty() && name.data() == table.fields[cursor].name.data();
        const std::size_t index = expected ? cursor : table.Find(name, cursor);
        if (index == count) {
            if (!member.Skip()) return false;
            continue;
        }
        // The general reader would take one of two such members by where it stands: leave it to it.
        if (!seen.Mark(index)) return false;
        const json_detail::DirectField& field = table.fields[index];
        if (!field.read(base + field.offset, member)) return false;
        cursor = index + 1;
    }
    return !json.Failed();
}

// As ReadJson, from a value of a text read directly; see the top of this file.
template <class T>
bool ReadJsonDirect(JsonDirectValue& json, T& value) {
    const JsonDirectValue::Kind kind = json.GetKind();
    if (kind == JsonDirectValue::Kind::Broken) return false;
    if (kind == JsonDirectValue::Kind::Null) return json.ReadNull();
    if constexpr (json_detail::DirectAdapted<T>) {
        return JsonAdapter<T>::ReadDirect(json, value);
    } else if constexpr (JsonAdapted<T>) {
        return false;
    } else if constexpr (std::same_as<T, bool>) {
        return json.ReadBool(value);
    } else if constexpr (std::signed_integral<T>) {
        std::int64_t wide = 0;
        if (!json.ReadInt(wide) || wide < std::numeric_limits<T>::min() ||
            wide > std::numeric_limits<T>::max())
            return false;
        value = static_cast<T>(wide);
        return true;
    } else if constexpr (std::unsigned_integral<T>) {
        std::uint64_t wide = 0;
        if (!json.ReadUInt(wide) || wide > std::numeric_limits<T>::max()) return false;
        value = static_cast<T>(wide);
        return true;
    } else if constexpr (std::same_as<T, float>) {
        return json.ReadFloat(value);
    } else if constexpr (std::same_as<T, double>) {
        return json.ReadDouble(value);
    } else if constexpr (std::same_as<T, std::string>) {
        std::string_view text;
        if (!json.ReadString(text)) return false;
        json_detail::set_text(value, text);
        return true;
    } else if constexpr (json_detail::IsOptional<T>::value) {
        if (!value) value.emplace();
        return ReadJsonDirect(json, *value);
    } else if constexpr (json_detail::IsSharedPtr<T>::value || json_detail::IsUniquePtr<T>::value) {
        if (!value) value = JsonNewValue<T>();
        return ReadJsonDirect(json, *value);
    } else if constexpr (JsonRecord<T>) {
        return ReadJsonRecordDirect(json, value);
    } else if constexpr (json_detail::IsVector<T>::value) {
        using Item = typename T::value_type;
        if constexpr (json_detail::IsIntList<T>) {
            std::int32_t read[JsonDirectValue::kShortList];
            std::size_t count = 0;
            if (json.ReadIntList(read, count)) {
                value.assign(read, read + count);
                return true;
            }
        }
        if (!json.BeginArray()) return false;
        value.clear();
        JsonDirectValue element;
        if constexpr (std::is_arithmetic_v<Item>) {
            // Lists of numbers are mostly short: gathered here first, they are stored with one allocation
            // of their size rather than a regrowth every few elements.
            constexpr std::size_t kGathered = 16;
            Item gathered[kGathered];
            std::size_t count = 0;
            for (;;) {
                JsonDirectValue::MemberStep got = JsonDirectValue::MemberStep::Member;
                std::int64_t read = 0;
                if constexpr (std::same_as<Item, int> || std::same_as<Item, std::int64_t>)
                    got = json.NextElementInt(read, element);
                else if (!json.NextElement(element))
                    got = JsonDirectValue::MemberStep::Ended;
                if (got == JsonDirectValue::MemberStep::Ended) break;
                if (count == kGathered) {
                    value.insert(value.end(), gathered, gathered + count);
                    count = 0;
                }
                if (got == JsonDirectValue::MemberStep::Read) {
                    gathered[count++] = static_cast<Item>(read);
                    continue;
                }
                gathered[count] = JsonNewValue<Item>();
                if (!ReadJsonDirect(element, gathered[count])) return false;
                ++count;
            }
            value.insert(value.end(), gathered, gathered + count);
        } else {
            if constexpr (json_detail::GathersItems<Item>) {
                auto& gathered = ThreadOwned<json_detail::GatheredItems<Item>>::Get();
                if (!gathered.busy) {
                    struct Release {
                        json_detail::GatheredItems<Item>& gathered;
                        ~Release() {
                            gathered.items.clear();
                            gathered.busy = false;
                        }
                    } release{gathered};
                    gathered.busy = true;
                    while (json.NextElement(element)) {
                        gathered.items.emplace_back();
                        if (!ReadJsonDirect(element, gathered.items.back())) return false;
                    }
                    value.reserve(gathered.items.size());
                    value.insert(value.end(), std::make_move_iterator(gathered.items.begin()),
                                 std::make_move_iterator(gathered.items.end()));
                    return !json.Failed();
                }
            }
            while (json.NextElement(element)) {
                // A row is made where the list keeps it, rather than made beside, moved in and let go.
                if constexpr (json_detail::IsSharedPtr<Item>::value || json_detail::IsUniquePtr<Item>::value)
                    value.push_back(JsonNewValue<Item>());
                else
                    value.emplace_back();
                if (!ReadJsonDirect(element, value.back())) return false;
            }
        }
        return !json.Failed();
    } else if constexpr (JsonMap<T>) {
        if (!json.BeginObject()) return false;
        std::string_view name;
        JsonDirectValue member;
        while (json.NextMember(name, member)) {
            typename T::key_type key{};
            if (!JsonKeyParse(name, key)) return false;
            auto item = JsonNewValue<typename T::mapped_type>();
            if (!ReadJsonDirect(member, item)) return false;
            value.insert_or_assign(std::move(key), std::move(item));
        }
        return !json.Failed();
    } else {
        static_assert(json_detail::kAlwaysFalse<T>, "this type has no JSON mapping");
        return false;
    }
}

// Reads a whole text into `value` directly; false when it could not (the value may then be partly
// filled: read the text into a fresh one with FromJsonText).
template <class T>
bool ReadJsonTextDirect(std::string_view text, T& value) {
    JsonDirectText reader;
    JsonDirectValue root;
    return reader.Begin(text, root) && ReadJsonDirect(root, value) && reader.Finish();
}

}  // namespace engine
