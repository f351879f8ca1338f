#pragma once
// Mapping between C++ records and JSON through one field list per type.
//
// A record lists its fields once, in their declared order, with a static member template:
//
//     struct Row {
//         template <class Self, class Visitor>
//         static void VisitFields(Self& self, Visitor& visit) {
//             visit("Id", self.Id);
//             visit("Names", self.Names);
//         }
//         int Id = 0;
//         std::vector<std::string> Names;
//     };
//
// The same list serves the writer (members in that order), the reader (fills an existing object) and
// anything else that wants to walk the fields. Values may be flags, integers of any width, float and
// double, text, std::optional (absent values are left out), std::shared_ptr / std::unique_ptr to
// records (null is left out), nested records, std::vector (lists, lists of lists), map types with
// text or integer keys (written in the map's own iteration order, read in document order), and any
// type with a JsonAdapter specialisation.
//
// Reading ignores unknown members and keeps the current value for missing or null ones; a member of
// the wrong JSON type, an integer out of range or a key that does not parse stops the read and is
// reported with its path ("Save._energy: expected an integer, got text"). A name repeated in one
// object: a record's field takes the first, a map ends with the last.
//
// Text is parsed by nlohmann-json's parser into a small document of our own that keeps members in
// document order and the digits of every fraction, so a float reads back exactly as it was written;
// the writer emits the text directly. Both avoid building nlohmann's ordered objects, whose members
// are copied whenever an object grows.
#include <algorithm>
#include <array>
#include <charconv>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

struct JsonNode;

namespace json_detail {
// Bytes that cannot be copied into a JSON text as they are: controls, the quote, the backslash and
// every byte of a multi-byte sequence (which is checked before it is copied).
constexpr std::array<bool, 256> make_special_bytes() {
    std::array<bool, 256> table{};
    for (int c = 0; c < 256; ++c) table[c] = c < 0x20 || c == '"' || c == '\\' || c >= 0x80;
    return table;
}
inline constexpr std::array<bool, 256> kSpecialByte = make_special_bytes();

// A whole number's decimal digits at `out`, which has room for 20 of them and a sign. Most numbers in
// a save are a single digit, which skips the general conversion.
template <class Number>
char* put_integer(char* out, Number value) {
    if (static_cast<std::make_unsigned_t<Number>>(value) < 10) {
        *out = static_cast<char>('0' + value);
        return out + 1;
    }
    return std::to_chars(out, out + 21, value).ptr;
}

// What put_words may write and read past `size`.
inline constexpr std::size_t kWordsOver = 32;

// Copies a name made by JsonWriter::RenderKey in whole words: `out` has room for `size` bytes and
// kWordsOver more, and `from` is readable that far. Most names fit one fixed copy of 32 bytes.
inline char* put_words(char* out, const char* from, std::size_t size) {
    if (size <= 32) {
        std::memcpy(out, from, 32);
        return out + size;
    }
    for (std::size_t at = 0; at < size; at += 8) std::memcpy(out + at, from + at, 8);
    return out + size;
}
}  // namespace json_detail

// Builds one compact JSON value: no blanks, members in the order they are written, 32-bit floats in
// their shortest round-trip form (whole values with ".0"), text escaped with invalid UTF-8 replaced.
// Non-finite numbers have no JSON form and are written as null.
//
// The text grows in one buffer written through a pointer; the structural pieces, flags, integers
// and short plain names are written inline, so a save's many small values cost no call each.
class JsonWriter {
public:
    JsonWriter() = default;
    JsonWriter(const JsonWriter&) = delete;
    JsonWriter& operator=(const JsonWriter&) = delete;

    void BeginObject() { open('{'); }
    void EndObject() { close('}'); }
    void BeginArray() { open('['); }
    void EndArray() { close(']'); }
    // Names the next value written inside an object.
    void Key(std::string_view name) {
        // A short name with nothing to escape (a dictionary key, mostly) is copied here; any other
        // goes through the general escaping.
        if (name.size() <= kShortName) {
            char* const start = separator(room(kShortName + 4));
            char* out = start;
            *out++ = '"';
            for (const char c : name) {
                if (json_detail::kSpecialByte[static_cast<unsigned char>(c)]) return key_escaped(start, name);
                *out++ = c;
            }
            *out++ = '"';
            *out++ = ':';
            _at = out;
            _after_key = true;
            return;
        }
        key_escaped(separator(room(0)), name);
    }
    // A name as Key writes it: quoted, escaped, with its colon; for names written again and again.
    static std::string RenderKey(std::string_view name);
    // As Key, from RenderKey's text of `size` bytes at `rendered`, which is readable in whole words
    // past its end.
    void RenderedKey(const char* rendered, std::size_t size) {
        _at = json_detail::put_words(separator(room(size + json_detail::kWordsOver)), rendered, size);
        _after_key = true;
    }

    void Null() {
        char* out = separator(room(4));
        std::memcpy(out, "null", 4);
        _at = out + 4;
    }
    void Bool(bool value) {
        char* out = separator(room(5));
        // Five bytes either way; "true" then ends one short.
        std::memcpy(out, value ? "true " : "false", 5);
        _at = out + (value ? 4 : 5);
    }
    void Int(std::int64_t value) { _at = json_detail::put_integer(separator(room(21)), value); }
    void UInt(std::uint64_t value) { _at = json_detail::put_integer(separator(room(21)), value); }
    void Float(float value);
    void Double(double value);
    void String(std::string_view value);

    // For a writer that lays out several members of an object at once: room for `bytes` more after the
    // separator the next member needs, which EndPiece ends. Nothing else may be written in between.
    char* BeginPiece(std::size_t bytes) { return separator(room(bytes)); }
    void EndPiece(char* end) { _at = end; }
    // As BeginPiece for a whole value that may be given up: nothing counts as written, the separator
    // included, until CommitDraft; another write in between gives the draft up.
    char* Draft(std::size_t bytes) {
        char* out = room(bytes);
        return out + (!_after_key && _depth > 0 && _filled ? 1 : 0);
    }
    void CommitDraft(char* end) {
        separator(_at);
        _at = end;
    }

    // The compact text of the value written so far ("null" when nothing was written).
    std::string Text() const;
    // As Text, handing over the writer's own buffer instead of a copy; the writer is empty afterwards.
    std::string TakeText();
    // The text written so far, without a copy; valid until the next write.
    std::string_view View() const { return {_text.data(), used()}; }
    // As the next value, a whole value's compact text as this class wrote it before (a record's, kept).
    void Rendered(std::string_view text) {
        char* out = separator(room(text.size()));
        std::memcpy(out, text.data(), text.size());
        _at = out + text.size();
    }
    // Empties the writer and keeps its buffer, so that a writer used again and again for texts of
    // about one length allocates and clears its room only once.
    void Clear();
    // Room for a text of `bytes` before it grows, for callers that know roughly how long it will be.
    void Reserve(std::size_t bytes);

private:
    static constexpr std::size_t kShortName = 16;

    std::size_t used() const { return _text.empty() ? 0 : static_cast<std::size_t>(_at - _text.data()); }
    // Room for `bytes` more plus the separator before them; the pointer is valid until the next call.
    char* room(std::size_t bytes) {
        if (static_cast<std::size_t>(_limit - _at) < bytes + 1) grow(bytes + 1);
        return _at;
    }
    // Writes the separator that the next value (or key) needs at `out`, which has room for it.
    char* separator(char* out) {
        if (_after_key) {
            _after_key = false;
            return out;
        }
        if (_depth == 0) return out;
        if (_filled) *out++ = ',';
        _filled = true;
        return out;
    }
    void open(char bracket) {
        char* out = separator(room(1));
        *out = bracket;
        _at = out + 1;
        ++_depth;
        _filled = false;
    }
    void close(char bracket) {
        if (_depth == 0) return;
        --_depth;
        *room(1) = bracket;
        ++_at;
        _filled = true;
    }
    // Out of the way of the many small writes, which seldom need them.
    void grow(std::size_t bytes);
    void key_escaped(char* out, std::string_view name);

    std::string _text;  // its size is the room made so far; the text ends at _at
    char* _at = nullptr;
    char* _limit = nullptr;
    int _depth = 0;        // containers open
    bool _filled = false;  // the innermost open container has a value already
    bool _after_key = false;
};

// A read-only view of one value inside a parsed document; it lives as long as the document. A
// default-made view is Missing (the answer for a member that is not there).
class JsonValue {
public:
    enum class Kind { Missing, Null, Bool, Integer, Unsigned, Float, String, Array, Object };

    JsonValue() = default;

    Kind GetKind() const;
    bool IsMissingOrNull() const;
    bool IsObject() const { return GetKind() == Kind::Object; }
    bool IsArray() const { return GetKind() == Kind::Array; }
    // "object", "text", "integer", ... for error messages.
    const char* KindName() const;

    // Typed reads: false (value untouched) when the value is not of that kind or does not fit.
    bool TryGetBool(bool& out) const;
    bool TryGetInt(std::int64_t& out) const;
    bool TryGetUInt(std::uint64_t& out) const;
    bool TryGetDouble(double& out) const;
    // From the number's own digits, so the writer's text gives the float back bit for bit.
    bool TryGetFloat(float& out) const;
    bool TryGetString(std::string& out) const;
    std::string_view StringView() const;  // empty unless a text

    // Elements of an array or members of an object, in document order; 0 for anything else.
    std::size_t Size() const;
    JsonValue Element(std::size_t index) const;
    std::string_view MemberName(std::size_t index) const;
    JsonValue MemberValue(std::size_t index) const;
    JsonValue Member(std::string_view name) const;
    // As Member, searching from `cursor` on (wrapping round) and leaving it after the match, so a
    // record read in its declared order from a document in the same order finds each member at once.
    JsonValue Member(std::string_view name, std::size_t& cursor) const;

private:
    friend class JsonDocument;
    explicit JsonValue(const JsonNode* node) : _node(node) {}
    const JsonNode* _node = nullptr;
};

// Owns one parsed JSON text.
class JsonDocument {
public:
    JsonDocument();
    JsonDocument(JsonDocument&&) noexcept;
    JsonDocument& operator=(JsonDocument&&) noexcept;
    ~JsonDocument();

    // Deeper nesting is refused: nothing the game stores comes near it.
    static constexpr int kMaxDepth = 256;

    // False when the text is not one JSON value (or nests deeper than kMaxDepth); `error` then tells
    // where, without quoting the text (it may hold secrets).
    bool Parse(std::string_view text, std::string* error = nullptr);
    // As Parse, through the general parser alone. Parse reads well-formed text with a faster parser
    // and hands everything that one refuses to the general parser, whose answer and error text stand;
    // this is the reference the two are compared against.
    bool ParseWithGeneralParser(std::string_view text, std::string* error = nullptr);
    JsonValue Root() const;

    struct Data;

private:
    std::unique_ptr<Data> _data;
};

// Collects the first failure of a read together with the path to it.
class JsonReadContext {
public:
    bool Failed() const { return _failed; }
    // "<path>: <what>", or just "<what>" for a failure at the top.
    std::string Error() const;
    // Records the failure at the innermost point; later calls keep the first.
    void Fail(std::string what);
    // "expected <expected>, got <what the value is>".
    void FailKind(JsonValue json, const char* expected);
    // A member name that is not a key of the map's key type.
    void FailKey(std::string_view name);
    // Adds the member name or element index that the failure happened in, innermost first.
    void Enclose(std::string_view name);
    void EncloseIndex(std::size_t index);

private:
    bool _failed = false;
    std::string _what;
    std::vector<std::string> _path;  // innermost first
};

// Types that read and write themselves in their own way (containers with insertion rules of their
// own) specialise this with
//     static void Write(JsonWriter&, const T&);
//     static bool Read(JsonValue, T&, JsonReadContext&);  // the value is neither missing nor null
template <class T>
struct JsonAdapter;

namespace json_detail {
struct ProbeVisitor {
    template <class F>
    void operator()(std::string_view, F&) {}
};
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T>
struct IsSharedPtr : std::false_type {};
template <class T>
struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {};
template <class T>
struct IsUniquePtr : std::false_type {};
template <class T, class D>
struct IsUniquePtr<std::unique_ptr<T, D>> : std::true_type {};
template <class>
inline constexpr bool kAlwaysFalse = false;
}  // namespace json_detail

template <class T>
concept JsonRecord = requires(T& t, json_detail::ProbeVisitor& v) {
    T::VisitFields(t, v);
};

template <class T>
concept JsonAdapted = requires(JsonWriter& w, const T& c, JsonValue v, T& m, JsonReadContext& ctx) {
    JsonAdapter<T>::Write(w, c);
    { JsonAdapter<T>::Read(v, m, ctx) } -> std::same_as<bool>;
};

// A record that keeps the text it was last written as, to write again while nothing in it has changed:
// its namespace provides JsonWriteKept(writer, record), found by argument-dependent lookup, which writes
// the kept text or, when it no longer holds, the record itself through WriteJsonRecord; and
// JsonForgetKept(record), which ReadJson calls before it fills the record.
template <class T>
concept JsonKeepsText = JsonRecord<T> && requires(JsonWriter& w, const T& c, T& m) {
    JsonWriteKept(w, c);
    JsonForgetKept(m);  // before the record is read into
};

template <class T>
concept JsonMap = requires(T& m, typename T::key_type k, typename T::mapped_type v) {
    m.begin();
    m.end();
    m.insert_or_assign(std::move(k), std::move(v));
};

template <class K>
concept JsonKey = std::same_as<K, std::string> ||(std::integral<K> && !std::same_as<K, bool>);

// A dictionary key as a member name: text as it is, integers in decimal digits.
template <JsonKey K>
std::string JsonKeyText(const K& key) {
    if constexpr (std::same_as<K, std::string>) {
        return key;
    } else {
        char buffer[24];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, key);
        return std::string(buffer, result.ptr);
    }
}

// Writes a dictionary key as a member name, without making a text of it first.
template <JsonKey K>
void WriteJsonKey(JsonWriter& writer, const K& key);

// A member name as a dictionary key; integers must be plain decimal digits (with "-" for negatives)
// that fit the key type.
template <JsonKey K>
bool JsonKeyParse(std::string_view text, K& key) {
    if constexpr (std::same_as<K, std::string>) {
        key.assign(text);
        return true;
    } else {
        K value{};
        const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
        if (text.empty() || result.ec != std::errc() || result.ptr != text.data() + text.size()) return false;
        key = value;
        return true;
    }
}

// A fresh value for a container entry before it is read: records held by pointer get a new record.
template <class V>
V JsonNewValue() {
    if constexpr (json_detail::IsSharedPtr<V>::value)
        return std::make_shared<typename V::element_type>();
    else if constexpr (json_detail::IsUniquePtr<V>::value)
        return std::make_unique<typename V::element_type>();
    else
        return V{};
}

// True for values that a record leaves out: absent optionals and null pointers.
template <class T>
bool JsonIsAbsent(const T& value) {
    if constexpr (json_detail::IsOptional<T>::value || json_detail::IsSharedPtr<T>::value ||
                  json_detail::IsUniquePtr<T>::value)
        return !value;
    else
        return false;
}

template <class T>
void WriteJson(JsonWriter& writer, const T& value);
template <class T>
bool ReadJson(JsonValue json, T& value, JsonReadContext& context);

namespace json_detail {
// A record type's member names as the writer puts them, made once per type: a record then copies each
// name in whole words instead of checking it byte by byte every time it is written.
// A flag or an integer: a value written in a record's own piece of text.
template <class F>
inline constexpr bool kInlineValue = std::same_as<F, bool> || (std::integral<F> && !JsonAdapted<F>);

// The digits of an integer or the word of a flag at `out`, which has room for 21 bytes (or 5 more).
template <class F>
char* put_inline_value(char* out, const F& value) {
    if constexpr (std::same_as<F, bool>) {
        std::memcpy(out, value ? "true " : "false", 5);
        return out + (value ? 4 : 5);
    } else if constexpr (std::signed_integral<F>) {
        return put_integer(out, static_cast<std::int64_t>(value));
    } else {
        return put_integer(out, static_cast<std::uint64_t>(value));
    }
}

struct WrittenNames {
    struct Name {
        std::string_view name;  // as the field list gives it
        std::string rendered;   // ',' and RenderKey's text, padded with zeros for put_words from either
        std::size_t size;       // of ',' and RenderKey's text
        bool same(std::string_view met) const {
            return (name.data() == met.data() && name.size() == met.size()) || name == met;
        }
    };
    std::vector<Name> names;  // in the order of the field list
    // Every field a flag or an integer: the record is written as one piece of at most `record_room`
    // bytes, opening with `opening` (the first name after '{' in place of ',').
    bool all_inline = true;
    std::size_t record_room = 1;
    std::string opening;

    template <class T>
    static WrittenNames Of(const T& value) {
        WrittenNames made;
        auto collect = [&made]<class F>(std::string_view name, const F&) {
            std::string rendered(1, ',');
            rendered += JsonWriter::RenderKey(name);
            const std::size_t size = rendered.size();
            rendered.resize(size + 1 + kWordsOver, '\0');
            made.names.push_back({name, std::move(rendered), size});
            made.all_inline = made.all_inline && kInlineValue<F>;
            made.record_room += size + kWordsOver + 24;
        };
        T::VisitFields(value, collect);
        made.all_inline = made.all_inline && !made.names.empty();
        if (made.all_inline) {
            made.opening = made.names.front().rendered;
            made.opening[0] = '{';
        }
        return made;
    }
};

// Lays out a record whose fields are all flags and integers straight into a draft of the writer's
// text; gives up (ok false) on a field list that does not follow the one the names were made from.
class InlineRecordWriter {
public:
    InlineRecordWriter(const WrittenNames& names, char* out)
        : _out(out),
          _next(names.names.data()),
          _end(names.names.data() + names.names.size()),
          _opening(names.opening.data()) {}

    template <class F>
    void operator()(std::string_view name, const F& field) {
        if constexpr (kInlineValue<F>) {
            if (_next == _end || !_next->same(name)) {
                _next = _end + 1;
                return;
            }
            const char* rendered = _opening ? _opening : _next->rendered.data();
            _opening = nullptr;
            _out = put_inline_value(put_words(_out, rendered, _next->size), field);
            ++_next;
        } else {
            _next = _end + 1;
        }
    }
    // The end of the record's text, or null when it was given up.
    char* Finish() {
        if (_next != _end) return nullptr;
        *_out = '}';
        return _out + 1;
    }

private:
    char* _out;
    const WrittenNames::Name* _next;
    const WrittenNames::Name* _end;
    const char* _opening;
};

template <class T>
const WrittenNames& written_names_of(const T& value) {
    static const WrittenNames names = WrittenNames::Of(value);
    return names;
}
}  // namespace json_detail

// Writes each present field as one member, in the order the field list gives. With the type's written
// names, a name met where the list had it is copied as made, and flags and integers are laid out
// straight into the writer's text, a run of them in one piece, which Flush ends; any other name (a list
// that visits fields conditionally) is written afresh.
class JsonFieldWriter {
public:
    explicit JsonFieldWriter(JsonWriter& writer, const json_detail::WrittenNames* names = nullptr)
        : _writer(writer), _names(names) {}
    JsonFieldWriter(const JsonFieldWriter&) = delete;
    JsonFieldWriter& operator=(const JsonFieldWriter&) = delete;
    ~JsonFieldWriter() { Flush(); }

    template <class F>
    void operator()(std::string_view name, const F& field) {
        const std::size_t index = _next++;
        if (JsonIsAbsent(field)) return;
        const json_detail::WrittenNames::Name* known = find(index, name);
        if (known && put_plain(*known, field)) return;
        Flush();
        if (known)
            _writer.RenderedKey(known->rendered.data() + 1, known->size - 1);
        else
            _writer.Key(name);
        WriteJson(_writer, field);
    }
    // Ends the piece being laid out; before anything else is written, such as the record's closing.
    void Flush() {
        if (_out == nullptr) return;
        _writer.EndPiece(_out);
        _out = _limit = nullptr;
    }

private:
    // What one member may take past its name: the longest integer, and the words its name is copied in.
    static constexpr std::size_t kValueRoom = json_detail::kWordsOver + 24;
    // What a piece asks for at least, so that a record's few plain members share one.
    static constexpr std::size_t kPieceRoom = 256;

    const json_detail::WrittenNames::Name* find(std::size_t index, std::string_view name) const {
        if (!_names || index >= _names->names.size()) return nullptr;
        const json_detail::WrittenNames::Name& known = _names->names[index];
        return known.same(name) ? &known : nullptr;
    }

    // The member's name, with the comma before it unless it opens a piece (whose own start writes the
    // separator); answers where its value goes.
    char* member(const json_detail::WrittenNames::Name& known) {
        const std::size_t need = known.size + kValueRoom;
        const bool opens = static_cast<std::size_t>(_limit - _out) < need;
        if (opens) {
            Flush();
            const std::size_t bytes = std::max(need, kPieceRoom);
            _out = _writer.BeginPiece(bytes);
            _limit = _out + bytes;
        }
        const std::size_t skip = opens ? 1 : 0;
        return json_detail::put_words(_out, known.rendered.data() + skip, known.size - skip);
    }

    // False for a value that is not a flag or an integer: it is written by its own WriteJson.
    template <class F>
    bool put_plain(const json_detail::WrittenNames::Name& known, const F& value) {
        if constexpr (json_detail::kInlineValue<F>) {
            _out = json_detail::put_inline_value(member(known), value);
            return true;
        } else if constexpr (json_detail::IsOptional<F>::value) {
            return put_plain(known, *value);  // present: absent ones were left out before
        } else {
            return false;
        }
    }

    JsonWriter& _writer;
    const json_detail::WrittenNames* _names;
    std::size_t _next = 0;
    char* _out = nullptr;  // the end of the piece laid out so far; null when none is open
    char* _limit = nullptr;
};

// Fills each field whose member is present and not null; stops at the first failure.
class JsonFieldReader {
public:
    JsonFieldReader(JsonValue object, JsonReadContext& context) : _object(object), _context(context) {}
    template <class F>
    void operator()(std::string_view name, F& field) {
        if (!_ok) return;
        const JsonValue member = _object.Member(name, _cursor);
        if (member.IsMissingOrNull()) return;
        if (ReadJson(member, field, _context)) return;
        _context.Enclose(name);
        _ok = false;
    }
    bool Ok() const { return _ok; }

private:
    JsonValue _object;
    JsonReadContext& _context;
    std::size_t _cursor = 0;
    bool _ok = true;
};

namespace json_detail {
template <class T>
bool read_integer(JsonValue json, T& value, JsonReadContext& context) {
    if constexpr (std::signed_integral<T>) {
        std::int64_t wide = 0;
        if (json.TryGetInt(wide)) {
            if (wide < std::numeric_limits<T>::min() || wide > std::numeric_limits<T>::max()) {
                context.Fail("integer out of range");
                return false;
            }
            value = static_cast<T>(wide);
            return true;
        }
    } else {
        std::uint64_t wide = 0;
        if (json.TryGetUInt(wide)) {
            if (wide > std::numeric_limits<T>::max()) {
                context.Fail("integer out of range");
                return false;
            }
            value = static_cast<T>(wide);
            return true;
        }
    }
    const JsonValue::Kind kind = json.GetKind();
    if (kind == JsonValue::Kind::Integer || kind == JsonValue::Kind::Unsigned)
        context.Fail("integer out of range");
    else
        context.FailKind(json, "an integer");
    return false;
}

inline bool fail_kind(JsonValue json, const char* expected, JsonReadContext& context) {
    context.FailKind(json, expected);
    return false;
}
}  // namespace json_detail

template <JsonRecord T>
void WriteJsonRecord(JsonWriter& writer, const T& value) {
    const json_detail::WrittenNames& names = json_detail::written_names_of(value);
    if (names.all_inline) {
        json_detail::InlineRecordWriter record(names, writer.Draft(names.record_room));
        T::VisitFields(value, record);
        if (char* end = record.Finish()) return writer.CommitDraft(end);
    }
    writer.BeginObject();
    JsonFieldWriter fields(writer, &names);
    T::VisitFields(value, fields);
    fields.Flush();
    writer.EndObject();
}

template <class T>
void WriteJson(JsonWriter& writer, const T& value) {
    if constexpr (JsonAdapted<T>) {
        JsonAdapter<T>::Write(writer, value);
    } else if constexpr (std::same_as<T, bool>) {
        writer.Bool(value);
    } else if constexpr (std::signed_integral<T>) {
        writer.Int(value);
    } else if constexpr (std::unsigned_integral<T>) {
        writer.UInt(value);
    } else if constexpr (std::same_as<T, float>) {
        writer.Float(value);
    } else if constexpr (std::same_as<T, double>) {
        writer.Double(value);
    } else if constexpr (std::convertible_to<const T&, std::string_view>) {
        writer.String(value);
    } else if constexpr (json_detail::IsOptional<T>::value || json_detail::IsSharedPtr<T>::value ||
                         json_detail::IsUniquePtr<T>::value) {
        if (value)
            WriteJson(writer, *value);
        else
            writer.Null();
    } else if constexpr (JsonKeepsText<T>) {
        JsonWriteKept(writer, value);
    } else if constexpr (JsonRecord<T>) {
        WriteJsonRecord(writer, value);
    } else if constexpr (json_detail::IsVector<T>::value) {
        writer.BeginArray();
        for (const auto& item : value) WriteJson(writer, item);
        writer.EndArray();
    } else if constexpr (JsonMap<T>) {
        writer.BeginObject();
        for (const auto& [key, item] : value) {
            WriteJsonKey(writer, key);
            WriteJson(writer, item);
        }
        writer.EndObject();
    } else {
        static_assert(json_detail::kAlwaysFalse<T>, "this type has no JSON mapping");
    }
}

// Fills `value` from `json`. Missing and null leave the value as it is. False (with the failure in
// `context`) on a value of the wrong kind; the value may then be partly filled.
template <class T>
bool ReadJson(JsonValue json, T& value, JsonReadContext& context) {
    if (json.IsMissingOrNull()) return true;
    if constexpr (JsonAdapted<T>) {
        return JsonAdapter<T>::Read(json, value, context);
    } else if constexpr (std::same_as<T, bool>) {
        return json.TryGetBool(value) || json_detail::fail_kind(json, "a flag", context);
    } else if constexpr (std::integral<T>) {
        return json_detail::read_integer(json, value, context);
    } else if constexpr (std::same_as<T, float>) {
        if (json.TryGetFloat(value)) return true;
        const JsonValue::Kind kind = json.GetKind();
        if (kind == JsonValue::Kind::Float || kind == JsonValue::Kind::Integer ||
            kind == JsonValue::Kind::Unsigned) {
            context.Fail("number out of the float range");
            return false;
        }
        return json_detail::fail_kind(json, "a number", context);
    } else if constexpr (std::same_as<T, double>) {
        return json.TryGetDouble(value) || json_detail::fail_kind(json, "a number", context);
    } else if constexpr (std::same_as<T, std::string>) {
        return json.TryGetString(value) || json_detail::fail_kind(json, "text", context);
    } else if constexpr (json_detail::IsOptional<T>::value) {
        if (!value) value.emplace();
        return ReadJson(json, *value, context);
    } else if constexpr (json_detail::IsSharedPtr<T>::value || json_detail::IsUniquePtr<T>::value) {
        if (!value) value = JsonNewValue<T>();
        return ReadJson(json, *value, context);
    } else if constexpr (JsonRecord<T>) {
        if (!json.IsObject()) return json_detail::fail_kind(json, "an object", context);
        if constexpr (JsonKeepsText<T>) JsonForgetKept(value);
        JsonFieldReader fields(json, context);
        T::VisitFields(value, fields);
        return fields.Ok();
    } else if constexpr (json_detail::IsVector<T>::value) {
        if (!json.IsArray()) return json_detail::fail_kind(json, "an array", context);
        value.clear();
        const std::size_t size = json.Size();
        value.reserve(size);
        for (std::size_t i = 0; i < size; ++i) {
            auto item = JsonNewValue<typename T::value_type>();
            if (!ReadJson(json.Element(i), item, context)) {
                context.EncloseIndex(i);
                return false;
            }
            value.push_back(std::move(item));
        }
        return true;
    } else if constexpr (JsonMap<T>) {
        if (!json.IsObject()) return json_detail::fail_kind(json, "an object", context);
        const std::size_t size = json.Size();
        for (std::size_t i = 0; i < size; ++i) {
            const std::string_view name = json.MemberName(i);
            typename T::key_type key{};
            if (!JsonKeyParse(name, key)) {
                context.FailKey(name);
                return false;
            }
            auto item = JsonNewValue<typename T::mapped_type>();
            if (!ReadJson(json.MemberValue(i), item, context)) {
                context.Enclose(name);
                return false;
            }
            value.insert_or_assign(std::move(key), std::move(item));
        }
        return true;
    } else {
        static_assert(json_detail::kAlwaysFalse<T>, "this type has no JSON mapping");
        return false;
    }
}

template <JsonKey K>
void WriteJsonKey(JsonWriter& writer, const K& key) {
    if constexpr (std::same_as<K, std::string>) {
        writer.Key(key);
    } else {
        char buffer[24];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, key);
        writer.Key(std::string_view(buffer, static_cast<std::size_t>(result.ptr - buffer)));
    }
}

// The compact JSON text of a value.
template <class T>
std::string ToJsonText(const T& value) {
    JsonWriter writer;
    WriteJson(writer, value);
    return writer.TakeText();
}

// Parses `text` and fills `value` from it; false with `error` when the text is not JSON or a member
// has the wrong type.
template <class T>
bool FromJsonText(std::string_view text, T& value, std::string* error = nullptr) {
    JsonDocument document;
    if (!document.Parse(text, error)) return false;
    JsonReadContext context;
    if (ReadJson(document.Root(), value, context)) return true;
    if (error) *error = context.Error();
    return false;
}

}  // namespace engine
