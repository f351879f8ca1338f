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
#include <charconv>
#include <concepts>
#include <cstddef>
#include <cstdint>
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

// Builds one compact JSON value: no blanks, members in the order they are written, 32-bit floats in
// their shortest round-trip form (whole values with ".0"), text escaped with invalid UTF-8 replaced.
// Non-finite numbers have no JSON form and are written as null.
class JsonWriter {
public:
    JsonWriter();
    JsonWriter(const JsonWriter&) = delete;
    JsonWriter& operator=(const JsonWriter&) = delete;
    ~JsonWriter();

    void BeginObject();
    void EndObject();
    void BeginArray();
    void EndArray();
    // Names the next value written inside an object.
    void Key(std::string_view name);
    // A name as Key writes it: quoted, escaped, with its colon; for names written again and again.
    static std::string RenderKey(std::string_view name);
    // As Key, from RenderKey's text of `size` bytes lying at the start of `rendered`, whose length is a
    // whole number of eight-byte words (the bytes past `size` are not written).
    void RenderedKey(std::string_view rendered, std::size_t size);

    // A record's member with a name made by RenderKey (laid out as RenderedKey takes it) and a value of
    // one of the plain kinds, so that a run of them is written in one call.
    struct Member {
        enum class Kind : std::uint8_t { Bool, Int, UInt, Float, Double, String };
        std::string_view rendered;
        std::size_t size;
        Kind kind;
        union {
            bool flag;
            float single;
            std::int64_t integer;
            std::uint64_t unsigned_integer;
            double real;
            const char* text;
        };
        std::size_t text_size;  // of a text
    };
    // The same text as RenderedKey and the value's own call, member by member.
    void Members(const Member* members, std::size_t count);
    void Null();
    void Bool(bool value);
    void Int(std::int64_t value);
    void UInt(std::uint64_t value);
    void Float(float value);
    void Double(double value);
    void String(std::string_view value);

    // The compact text of the value written so far ("null" when nothing was written).
    std::string Text() const;
    // As Text, handing over the writer's own buffer instead of a copy; the writer is empty afterwards.
    std::string TakeText();
    // Room for a text of `bytes` before it grows, for callers that know roughly how long it will be.
    void Reserve(std::size_t bytes);

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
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
class JsonWriter;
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
struct WrittenNames {
    struct Name {
        std::string_view name;  // as the field list gives it
        std::string rendered;   // RenderKey's text, padded with zeros to whole words
        std::size_t size;       // of RenderKey's text
    };
    std::vector<Name> names;  // in the order of the field list

    template <class T>
    static WrittenNames Of(const T& value) {
        WrittenNames made;
        auto collect = [&made](std::string_view name, const auto&) {
            std::string rendered = JsonWriter::RenderKey(name);
            const std::size_t size = rendered.size();
            rendered.resize((size + 7) / 8 * 8, '\0');
            made.names.push_back({name, std::move(rendered), size});
        };
        T::VisitFields(value, collect);
        return made;
    }
};

template <class T>
const WrittenNames& written_names_of(const T& value) {
    static const WrittenNames names = WrittenNames::Of(value);
    return names;
}
}  // namespace json_detail

// Writes each present field as one member, in the order the field list gives. With the type's written
// names, a name met where the list had it is copied as made, and runs of plain values (flags, numbers,
// text) are handed to the writer together, which Flush ends; any other name (a list that visits fields
// conditionally) is written afresh.
class JsonFieldWriter {
public:
    explicit JsonFieldWriter(JsonWriter& writer, const json_detail::WrittenNames* names = nullptr)
        : _writer(writer), _names(names) {}
    JsonFieldWriter(const JsonFieldWriter&) = delete;
    JsonFieldWriter& operator=(const JsonFieldWriter&) = delete;

    template <class F>
    void operator()(std::string_view name, const F& field) {
        const std::size_t index = _next++;
        if (JsonIsAbsent(field)) return;
        const json_detail::WrittenNames::Name* known = find(index, name);
        if (known && stage(*known, field)) return;
        Flush();
        if (known)
            _writer.RenderedKey(known->rendered, known->size);
        else
            _writer.Key(name);
        WriteJson(_writer, field);
    }
    // Writes the plain values still held; before the record's object is closed.
    void Flush() {
        if (_staged == 0) return;
        _writer.Members(reinterpret_cast<const JsonWriter::Member*>(_storage), _staged);
        _staged = 0;
    }

private:
    using Kind = JsonWriter::Member::Kind;

    const json_detail::WrittenNames::Name* find(std::size_t index, std::string_view name) const {
        if (!_names || index >= _names->names.size()) return nullptr;
        const json_detail::WrittenNames::Name& known = _names->names[index];
        const bool same =
            (known.name.data() == name.data() && known.name.size() == name.size()) || known.name == name;
        return same ? &known : nullptr;
    }

    // Left unmade until used: a record with few plain fields should not pay for the whole run.
    JsonWriter::Member& push(const json_detail::WrittenNames::Name& known, Kind kind) {
        if (_staged == kStaged) Flush();
        auto* member = reinterpret_cast<JsonWriter::Member*>(_storage) + _staged++;
        member->rendered = known.rendered;
        member->size = known.size;
        member->kind = kind;
        return *member;
    }

    // False for a value that is not of a plain kind: it is written by its own WriteJson.
    template <class F>
    bool stage(const json_detail::WrittenNames::Name& known, const F& value) {
        if constexpr (JsonAdapted<F>) {
            return false;
        } else if constexpr (std::same_as<F, bool>) {
            push(known, Kind::Bool).flag = value;
        } else if constexpr (std::signed_integral<F>) {
            push(known, Kind::Int).integer = value;
        } else if constexpr (std::unsigned_integral<F>) {
            push(known, Kind::UInt).unsigned_integer = value;
        } else if constexpr (std::same_as<F, float>) {
            push(known, Kind::Float).single = value;
        } else if constexpr (std::same_as<F, double>) {
            push(known, Kind::Double).real = value;
        } else if constexpr (std::convertible_to<const F&, std::string_view>) {
            const std::string_view text = value;
            JsonWriter::Member& member = push(known, Kind::String);
            member.text = text.data();
            member.text_size = text.size();
        } else if constexpr (json_detail::IsOptional<F>::value) {
            return stage(known, *value);  // present: absent ones were left out before
        } else {
            return false;
        }
        return true;
    }

    static constexpr std::size_t kStaged = 16;
    JsonWriter& _writer;
    const json_detail::WrittenNames* _names;
    std::size_t _next = 0;
    std::size_t _staged = 0;
    static_assert(std::is_trivially_copyable_v<JsonWriter::Member> &&
                  std::is_trivially_destructible_v<JsonWriter::Member>);
    alignas(JsonWriter::Member) unsigned char _storage[kStaged * sizeof(JsonWriter::Member)];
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
    } else if constexpr (JsonRecord<T>) {
        writer.BeginObject();
        JsonFieldWriter fields(writer, &json_detail::written_names_of(value));
        T::VisitFields(value, fields);
        fields.Flush();
        writer.EndObject();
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
