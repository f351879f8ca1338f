#include "engine/json_fields.h"

#include "engine/json_scan.h"
#include "engine/thread_owned.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <deque>
#include <nlohmann/json.hpp>
#include <optional>
#include <utility>

namespace engine {

// One parsed value. A container's elements or members sit side by side in the document's node list;
// names, texts and the digits of fractions are views into the document's own text store.
struct JsonNode {
    JsonValue::Kind kind = JsonValue::Kind::Null;
    bool flag = false;
    std::size_t count = 0;               // elements or members
    std::size_t first = 0;               // index of the first of them while the document is built
    const JsonNode* children = nullptr;  // the first of them once it is built
    std::string_view name;               // a member's name
    std::string_view text;               // a string's content, or a fraction's own digits as written
    union {
        std::int64_t integer;
        std::uint64_t unsigned_integer;
        double real = 0.0;
    };
};

struct JsonDocument::Data {
    std::vector<JsonNode> nodes;  // every container's children in one run; the root last
    // Every name and text, each a copy of (or shorter than) its own stretch of the source text, so
    // reserving the source's length up front keeps the views into it stable.
    std::string store;
    std::deque<std::string> spill;  // only should the store ever run out of room
    // The text with simdjson's padding after it, for the fast reader: names and texts without
    // escapes are views into it.
    std::string source;
    const JsonNode* root = nullptr;

    std::size_t store_room = 0;  // what the store reserves at its first use

    std::string_view keep(std::string_view text) {
        if (text.empty()) return {};
        if (store.capacity() == 0) store.reserve(store_room);
        if (store.size() + text.size() > store.capacity()) return spill.emplace_back(text);
        const std::size_t at = store.size();
        store.append(text);
        return std::string_view(store.data() + at, text.size());
    }
};

namespace {

// ---- number and text forms ----

// A number in the form nlohmann-json writes: plain digits from 1e-4 up to 1e15, an exponent with at
// least two digits outside that, and ".0" on whole values, so every number reads back as a fraction.
template <class Real>
void append_real(std::string& out, Real value) {
    char buffer[48];
    // The shortest digits that give the value back, as d.ddde±x.
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    std::string_view text(buffer, static_cast<std::size_t>(written.ptr - buffer));
    if (text.front() == '-') {
        out += '-';
        text.remove_prefix(1);
    }
    const std::size_t e = text.find('e');
    std::string digits;
    digits += text[0];
    if (e > 1) digits.append(text.substr(2, e - 2));
    int exponent = 0;
    std::from_chars(text.data() + e + (text[e + 1] == '+' ? 2 : 1), text.data() + text.size(), exponent);
    const int length = static_cast<int>(digits.size());
    const int point = exponent + 1;  // digits before the decimal point
    if (length <= point && point <= 15) {
        out += digits;
        out.append(static_cast<std::size_t>(point - length), '0');
        out += ".0";
    } else if (0 < point && point <= 15) {
        out.append(digits, 0, static_cast<std::size_t>(point));
        out += '.';
        out.append(digits, static_cast<std::size_t>(point));
    } else if (-4 < point && point <= 0) {
        out += "0.";
        out.append(static_cast<std::size_t>(-point), '0');
        out += digits;
    } else {
        out += digits[0];
        if (length > 1) {
            out += '.';
            out.append(digits, 1);
        }
        out += exponent < 0 ? "e-" : "e+";
        const int magnitude = exponent < 0 ? -exponent : exponent;
        if (magnitude < 10) out += '0';
        out += std::to_string(magnitude);
    }
}

// The length of the valid UTF-8 sequence at `at`, or 0 when the bytes there are not one.
std::size_t utf8_sequence(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xbf;  // the range of the first continuation byte
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        if (lead == 0xe0) low = 0xa0;   // no overlong forms
        if (lead == 0xed) high = 0x9f;  // no surrogates
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        if (lead == 0xf0) low = 0x90;
        if (lead == 0xf4) high = 0x8f;  // nothing above U+10FFFF
    } else {
        return 0;
    }
    if (at + length > text.size()) return 0;
    if (byte(at + 1) < low || byte(at + 1) > high) return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (byte(at + i) < 0x80 || byte(at + i) > 0xbf) return 0;
    return length;
}

// True when none of the eight bytes at `at` is special: no control, quote, backslash or byte of a
// multi-byte sequence. (Each test below is exact for "is there such a byte", which is all it is asked.)
inline bool plain_word(const char* at) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ull, kHighs = 0x8080808080808080ull;
    std::uint64_t word;
    std::memcpy(&word, at, sizeof word);
    const auto has_zero = [](std::uint64_t x) { return (x - kOnes) & ~x & kHighs; };
    const std::uint64_t control = (word - kOnes * 0x20) & ~word & kHighs;
    const std::uint64_t quote = has_zero(word ^ (kOnes * '"'));
    const std::uint64_t backslash = has_zero(word ^ (kOnes * '\\'));
    return ((word & kHighs) | control | quote | backslash) == 0;
}

// The longest a byte can become is six ("\u001f"); the replacement of a broken one is three.
constexpr std::size_t string_room(std::size_t size) { return size * 6 + 2; }

// Writes the text quoted and escaped at `out`, which has string_room of the text; returns its end.
char* put_string(char* out, std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    const std::size_t size = text.size();
    *out++ = '"';
    for (std::size_t at = 0; at < size;) {
        // Most text is plain and short (names, keys, numbers as text): copied as it is checked, eight
        // bytes at a time and then byte by byte, with no call to a copy of unknown length.
        while (at + 8 <= size && plain_word(text.data() + at)) {
            std::memcpy(out, text.data() + at, 8);
            out += 8;
            at += 8;
        }
        while (at < size && !json_detail::kSpecialByte[static_cast<unsigned char>(text[at])])
            *out++ = text[at++];
        if (at == size) break;
        const auto c = static_cast<unsigned char>(text[at]);
        if (c >= 0x80) {
            const std::size_t length = utf8_sequence(text, at);
            if (length == 0) {
                std::memcpy(out, "\xef\xbf\xbd", 3);  // U+FFFD, so that the text always parses again
                out += 3;
                ++at;
            } else {
                std::memcpy(out, text.data() + at, length);
                out += length;
                at += length;
            }
            continue;
        }
        *out++ = '\\';
        switch (c) {
            case '"':
                *out++ = '"';
                break;
            case '\\':
                *out++ = '\\';
                break;
            case '\b':
                *out++ = 'b';
                break;
            case '\f':
                *out++ = 'f';
                break;
            case '\n':
                *out++ = 'n';
                break;
            case '\r':
                *out++ = 'r';
                break;
            case '\t':
                *out++ = 't';
                break;
            default:
                *out++ = 'u';
                *out++ = '0';
                *out++ = '0';
                *out++ = kHex[c >> 4];
                *out++ = kHex[c & 0x0f];
        }
        ++at;
    }
    *out++ = '"';
    return out;
}

// ---- parsing into JsonNode ----

// Lays the nodes out as the parse reports them: open containers' children wait on a stack and move
// into the document, side by side, when their container closes.
class TreeBuilder {
public:
    explicit TreeBuilder(JsonDocument::Data& data) : _data(data) {}

    JsonNode& Add(JsonValue::Kind kind, std::string_view name) {
        JsonNode& node = _pending.emplace_back();
        node.kind = kind;
        node.name = name;
        return node;
    }
    // False when the container would nest deeper than the document allows.
    bool Open(JsonValue::Kind kind, std::string_view name) {
        if (_open.size() >= static_cast<std::size_t>(JsonDocument::kMaxDepth)) return false;
        Add(kind, name);
        _open.push_back(_pending.size());
        return true;
    }
    void Close() {
        const std::size_t start = _open.back();
        _open.pop_back();
        const std::size_t first = _data.nodes.size();
        _data.nodes.insert(_data.nodes.end(), _pending.begin() + static_cast<std::ptrdiff_t>(start),
                           _pending.end());
        _pending.resize(start);
        JsonNode& container = _pending.back();
        container.first = first;
        container.count = _data.nodes.size() - first;
    }
    bool InObject() const {
        return !_open.empty() && _pending[_open.back() - 1].kind == JsonValue::Kind::Object;
    }
    std::size_t Depth() const { return _open.size(); }
    // Moves the root into place and turns child indices into pointers; false unless exactly one
    // value was read.
    bool Finish() {
        if (!_open.empty() || _pending.size() != 1) return false;
        _data.nodes.push_back(_pending.back());
        _pending.clear();
        for (JsonNode& node : _data.nodes)
            if (node.count > 0) node.children = _data.nodes.data() + node.first;
        _data.root = &_data.nodes.back();
        return true;
    }

private:
    JsonDocument::Data& _data;
    std::vector<JsonNode> _pending;
    std::vector<std::size_t> _open;  // per open container: where its children start in _pending
};

// Receives nlohmann's parse events and builds the document.
class DocumentBuilder {
public:
    explicit DocumentBuilder(JsonDocument::Data& data) : _data(data), _tree(data) {}

    bool null() {
        add(JsonValue::Kind::Null);
        return true;
    }
    bool boolean(bool value) {
        add(JsonValue::Kind::Bool).flag = value;
        return true;
    }
    bool number_integer(std::int64_t value) {
        add(JsonValue::Kind::Integer).integer = value;
        return true;
    }
    bool number_unsigned(std::uint64_t value) {
        add(JsonValue::Kind::Unsigned).unsigned_integer = value;
        return true;
    }
    bool number_float(double value, const std::string& digits) {
        JsonNode& node = add(JsonValue::Kind::Float);
        node.real = value;
        node.text = _data.keep(digits);
        return true;
    }
    bool string(std::string& value) {
        add(JsonValue::Kind::String).text = _data.keep(value);
        return true;
    }
    bool binary(nlohmann::json::binary_t&) { return false; }  // not produced by the JSON format
    bool start_object(std::size_t) { return open(JsonValue::Kind::Object); }
    bool key(std::string& name) {
        _key = _data.keep(name);
        return true;
    }
    bool end_object() {
        _tree.Close();
        return true;
    }
    bool start_array(std::size_t) { return open(JsonValue::Kind::Array); }
    bool end_array() {
        _tree.Close();
        return true;
    }
    bool parse_error(std::size_t position, const std::string&, const nlohmann::json::exception&) {
        // The last token nlohmann read is not repeated: it can be part of a secret.
        _error = "not JSON (at byte " + std::to_string(position) + ")";
        return false;
    }

    const std::string& Error() const { return _error; }
    bool Finish() { return _tree.Finish(); }

private:
    JsonNode& add(JsonValue::Kind kind) { return _tree.Add(kind, name_for_next()); }
    bool open(JsonValue::Kind kind) {
        if (_tree.Open(kind, name_for_next())) return true;
        _error = "not JSON (nested deeper than " + std::to_string(JsonDocument::kMaxDepth) + ")";
        return false;
    }
    std::string_view name_for_next() {
        return _tree.InObject() ? std::exchange(_key, {}) : std::string_view();
    }

    JsonDocument::Data& _data;
    TreeBuilder _tree;
    std::string_view _key;
    std::string _error;
};

// Reads well-formed text with simdjson's on-demand parser into the same nodes the general parser
// makes, refusing whatever it would not read exactly as that one does (see json_scan.h).
class FastReader {
public:
    explicit FastReader(JsonDocument::Data& data) : _data(data), _tree(data) {}

    bool Read(std::string_view text) {
        simdjson::ondemand::parser& parser = ThreadOwned<simdjson::ondemand::parser>::Get();
        json_scan::Scan scan;
        simdjson::ondemand::value root;
        if (!scan.Begin(parser, _data.source, text, root)) return false;
        return json_scan::Walk(root, {}, scan.End(), *this) && scan.AtEnd() && _tree.Finish();
    }

    // The walk's sink.
    bool Open(bool object, std::string_view name) {
        return _tree.Open(object ? JsonValue::Kind::Object : JsonValue::Kind::Array, name);
    }
    void Close() { _tree.Close(); }
    // Unescaped names and texts lie in the parser's buffer, which the next text reuses.
    std::string_view Keep(std::string_view text, bool escaped) { return escaped ? _data.keep(text) : text; }
    void String(std::string_view name, std::string_view text) {
        _tree.Add(JsonValue::Kind::String, name).text = text;
    }
    void Number(std::string_view name, const json_scan::Number& number) {
        switch (number.kind) {
            case json_scan::Number::Kind::Float: {
                JsonNode& node = _tree.Add(JsonValue::Kind::Float, name);
                node.real = number.real;
                node.text = number.digits;
                return;
            }
            case json_scan::Number::Kind::Integer:
                _tree.Add(JsonValue::Kind::Integer, name).integer = number.integer;
                return;
            case json_scan::Number::Kind::Unsigned:
                _tree.Add(JsonValue::Kind::Unsigned, name).unsigned_integer = number.unsigned_integer;
                return;
        }
    }
    void Bool(std::string_view name, bool value) { _tree.Add(JsonValue::Kind::Bool, name).flag = value; }
    void Null(std::string_view name) { _tree.Add(JsonValue::Kind::Null, name); }

private:
    JsonDocument::Data& _data;
    TreeBuilder _tree;
};

}  // namespace

// ---- JsonWriter ----

void JsonWriter::grow(std::size_t bytes) {
    const std::size_t at = used();
    _text.resize(std::max(_text.size() * 2, at + bytes + 256));
    _at = _text.data() + at;
    _limit = _text.data() + _text.size();
}

void JsonWriter::key_escaped(char* out, std::string_view name) {
    _at = out;  // the separator stays; the room below may move the text
    out = put_string(room(string_room(name.size()) + 1), name);
    *out++ = ':';
    _at = out;
    _after_key = true;
}

std::string JsonWriter::RenderKey(std::string_view name) {
    std::string text(string_room(name.size()) + 1, '\0');
    char* out = put_string(text.data(), name);
    *out++ = ':';
    text.resize(static_cast<std::size_t>(out - text.data()));
    return text;
}

void JsonWriter::Float(float value) {
    if (!std::isfinite(value)) return Null();
    std::string text;
    append_real(text, value);
    char* out = separator(room(text.size()));
    std::memcpy(out, text.data(), text.size());
    _at = out + text.size();
}
void JsonWriter::Double(double value) {
    if (!std::isfinite(value)) return Null();
    std::string text;
    append_real(text, value);
    char* out = separator(room(text.size()));
    std::memcpy(out, text.data(), text.size());
    _at = out + text.size();
}
void JsonWriter::String(std::string_view value) {
    _at = put_string(separator(room(string_room(value.size()))), value);
}

std::string JsonWriter::Text() const { return used() == 0 ? "null" : _text.substr(0, used()); }

std::string JsonWriter::TakeText() {
    if (used() == 0) return "null";
    _text.resize(used());
    std::string text = std::exchange(_text, {});
    _at = _limit = nullptr;
    _depth = 0;
    _filled = false;
    _after_key = false;
    return text;
}

void JsonWriter::Clear() {
    _at = _text.data();
    _limit = _text.data() + _text.size();
    _depth = 0;
    _filled = false;
    _after_key = false;
}

void JsonWriter::Reserve(std::size_t bytes) {
    if (_text.size() >= bytes) return;
    const std::size_t at = used();
    _text.resize(bytes);
    _at = _text.data() + at;
    _limit = _text.data() + _text.size();
}

// ---- JsonValue ----

JsonValue::Kind JsonValue::GetKind() const { return _node ? _node->kind : Kind::Missing; }

bool JsonValue::IsMissingOrNull() const {
    const Kind kind = GetKind();
    return kind == Kind::Missing || kind == Kind::Null;
}

const char* JsonValue::KindName() const {
    switch (GetKind()) {
        case Kind::Missing:
            return "nothing";
        case Kind::Null:
            return "null";
        case Kind::Bool:
            return "a flag";
        case Kind::Integer:
        case Kind::Unsigned:
            return "an integer";
        case Kind::Float:
            return "a fraction";
        case Kind::String:
            return "text";
        case Kind::Array:
            return "an array";
        case Kind::Object:
            return "an object";
    }
    return "nothing";
}

bool JsonValue::TryGetBool(bool& out) const {
    if (GetKind() != Kind::Bool) return false;
    out = _node->flag;
    return true;
}

namespace {
// A node's number in the form the typed reads share with the direct reader; nothing for other kinds.
std::optional<json_scan::Number> number_of(const JsonNode* node) {
    json_scan::Number number;
    switch (node ? node->kind : JsonValue::Kind::Missing) {
        case JsonValue::Kind::Integer:
            number.kind = json_scan::Number::Kind::Integer;
            number.integer = node->integer;
            return number;
        case JsonValue::Kind::Unsigned:
            number.kind = json_scan::Number::Kind::Unsigned;
            number.unsigned_integer = node->unsigned_integer;
            return number;
        case JsonValue::Kind::Float:
            number.kind = json_scan::Number::Kind::Float;
            number.real = node->real;
            number.digits = node->text;
            return number;
        default:
            return std::nullopt;
    }
}
}  // namespace

bool JsonValue::TryGetInt(std::int64_t& out) const {
    const auto number = number_of(_node);
    return number && json_scan::NumberAsInt(*number, out);
}

bool JsonValue::TryGetUInt(std::uint64_t& out) const {
    const auto number = number_of(_node);
    return number && json_scan::NumberAsUInt(*number, out);
}

bool JsonValue::TryGetDouble(double& out) const {
    const auto number = number_of(_node);
    if (!number) return false;
    out = json_scan::NumberAsDouble(*number);
    return true;
}

bool JsonValue::TryGetFloat(float& out) const {
    const auto number = number_of(_node);
    return number && json_scan::NumberAsFloat(*number, out);
}

bool JsonValue::TryGetString(std::string& out) const {
    if (GetKind() != Kind::String) return false;
    out.assign(_node->text);
    return true;
}

std::string_view JsonValue::StringView() const {
    if (GetKind() != Kind::String) return {};
    return _node->text;
}

std::size_t JsonValue::Size() const {
    switch (GetKind()) {
        case Kind::Array:
        case Kind::Object:
            return _node->count;
        default:
            return 0;
    }
}

JsonValue JsonValue::Element(std::size_t index) const {
    if (GetKind() != Kind::Array || index >= _node->count) return {};
    return JsonValue(&_node->children[index]);
}

std::string_view JsonValue::MemberName(std::size_t index) const {
    if (GetKind() != Kind::Object || index >= _node->count) return {};
    return _node->children[index].name;
}

JsonValue JsonValue::MemberValue(std::size_t index) const {
    if (GetKind() != Kind::Object || index >= _node->count) return {};
    return JsonValue(&_node->children[index]);
}

JsonValue JsonValue::Member(std::string_view name) const {
    std::size_t cursor = 0;
    return Member(name, cursor);
}

JsonValue JsonValue::Member(std::string_view name, std::size_t& cursor) const {
    if (GetKind() != Kind::Object) return {};
    const JsonNode* members = _node->children;
    const std::size_t size = _node->count;
    if (size == 0) return {};
    if (cursor >= size) cursor = 0;
    // A repeated name is found at its first place from the start; from a cursor, at the next one.
    for (std::size_t step = 0, at = cursor; step < size; ++step, at = at + 1 == size ? 0 : at + 1) {
        if (members[at].name != name) continue;
        cursor = at + 1;
        return JsonValue(&members[at]);
    }
    return {};
}

// ---- JsonDocument ----

JsonDocument::JsonDocument() = default;
JsonDocument::JsonDocument(JsonDocument&&) noexcept = default;
JsonDocument& JsonDocument::operator=(JsonDocument&&) noexcept = default;
JsonDocument::~JsonDocument() = default;

namespace {
std::unique_ptr<JsonDocument::Data> fresh_data(std::string_view text) {
    auto data = std::make_unique<JsonDocument::Data>();
    data->store_room = text.size();
    // Tables run to a node every ten to twenty bytes; room for most of them saves the list's growth.
    data->nodes.reserve(text.size() / 16 + 1);
    return data;
}
}  // namespace

bool JsonDocument::Parse(std::string_view text, std::string* error) {
    if (error) error->clear();
    _data.reset();
    auto data = fresh_data(text);
    if (FastReader(*data).Read(text)) {
        _data = std::move(data);
        return true;
    }
    return ParseWithGeneralParser(text, error);
}

bool JsonDocument::ParseWithGeneralParser(std::string_view text, std::string* error) {
    if (error) error->clear();
    _data.reset();
    auto data = fresh_data(text);
    DocumentBuilder builder(*data);
    bool parsed = false;
    try {
        parsed = nlohmann::json::sax_parse(text.begin(), text.end(), &builder) && builder.Finish();
    } catch (const std::exception&) {
        parsed = false;  // the parser reports through parse_error; this is only a safety net
    }
    if (!parsed) {
        if (error) *error = builder.Error().empty() ? "not JSON" : builder.Error();
        return false;
    }
    _data = std::move(data);
    return true;
}

JsonValue JsonDocument::Root() const { return JsonValue(_data ? _data->root : nullptr); }

// ---- JsonReadContext ----

std::string JsonReadContext::Error() const {
    std::string path;
    for (auto it = _path.rbegin(); it != _path.rend(); ++it) {
        if (!path.empty() && !it->starts_with("[")) path += '.';
        path += *it;
    }
    return path.empty() ? _what : path + ": " + _what;
}

void JsonReadContext::Fail(std::string what) {
    if (_failed) return;
    _failed = true;
    _what = std::move(what);
}

void JsonReadContext::FailKind(JsonValue json, const char* expected) {
    std::string what = "expected ";
    what += expected;
    what += ", got ";
    what += json.KindName();
    Fail(std::move(what));
}

void JsonReadContext::FailKey(std::string_view name) {
    std::string what = "the key \"";
    what += name;
    what += "\" is not an integer of the key type";
    Fail(std::move(what));
}

void JsonReadContext::Enclose(std::string_view name) { _path.emplace_back(name); }

void JsonReadContext::EncloseIndex(std::size_t index) {
    std::string segment = "[";
    segment += std::to_string(index);
    segment += ']';
    _path.push_back(std::move(segment));
}

}  // namespace engine
