#include "engine/json_fields.h"

#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>

namespace engine {

// One parsed value. Members and elements sit in vectors of their own, so growing one moves its
// entries rather than copying them.
struct JsonMember;
struct JsonNode {
    JsonValue::Kind kind = JsonValue::Kind::Null;
    bool flag = false;
    std::int64_t integer = 0;
    std::uint64_t unsigned_integer = 0;
    double real = 0.0;
    std::string text;  // a string's content, or a fraction's own digits as written
    std::vector<JsonNode> elements;
    std::vector<JsonMember> members;
};
struct JsonMember {
    std::string name;
    JsonNode value;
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

void append_string(std::string& out, std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    for (std::size_t at = 0; at < text.size();) {
        const auto c = static_cast<unsigned char>(text[at]);
        if (c >= 0x80) {
            const std::size_t length = utf8_sequence(text, at);
            if (length == 0) {
                out += "\xef\xbf\xbd";  // U+FFFD, so that the text always parses again
                ++at;
            } else {
                out.append(text, at, length);
                at += length;
            }
            continue;
        }
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20) {
                    out += "\\u00";
                    out += kHex[c >> 4];
                    out += kHex[c & 0x0f];
                } else {
                    out += static_cast<char>(c);
                }
        }
        ++at;
    }
    out += '"';
}

// ---- parsing into JsonNode ----

// Receives nlohmann's parse events and builds the document; the open containers are on a stack.
class DocumentBuilder {
public:
    explicit DocumentBuilder(JsonNode& root) : _root(root) {}

    bool null() { return add(JsonValue::Kind::Null) != nullptr; }
    bool boolean(bool value) {
        JsonNode* node = add(JsonValue::Kind::Bool);
        if (node) node->flag = value;
        return node != nullptr;
    }
    bool number_integer(std::int64_t value) {
        JsonNode* node = add(JsonValue::Kind::Integer);
        if (node) node->integer = value;
        return node != nullptr;
    }
    bool number_unsigned(std::uint64_t value) {
        JsonNode* node = add(JsonValue::Kind::Unsigned);
        if (node) node->unsigned_integer = value;
        return node != nullptr;
    }
    bool number_float(double value, const std::string& digits) {
        JsonNode* node = add(JsonValue::Kind::Float);
        if (!node) return false;
        node->real = value;
        node->text = digits;
        return true;
    }
    bool string(std::string& value) {
        JsonNode* node = add(JsonValue::Kind::String);
        if (node) node->text = std::move(value);
        return node != nullptr;
    }
    bool binary(nlohmann::json::binary_t&) { return false; }  // not produced by the JSON format
    bool start_object(std::size_t) { return open(JsonValue::Kind::Object); }
    bool key(std::string& name) {
        _key = std::move(name);
        return true;
    }
    bool end_object() {
        _open.pop_back();
        return true;
    }
    bool start_array(std::size_t) { return open(JsonValue::Kind::Array); }
    bool end_array() {
        _open.pop_back();
        return true;
    }
    bool parse_error(std::size_t position, const std::string&, const nlohmann::json::exception&) {
        // The last token nlohmann read is not repeated: it can be part of a secret.
        _error = "not JSON (at byte " + std::to_string(position) + ")";
        return false;
    }

    const std::string& Error() const { return _error; }

private:
    JsonNode* add(JsonValue::Kind kind) {
        JsonNode* node = nullptr;
        if (_open.empty()) {
            node = &_root;
        } else if (JsonNode& parent = *_open.back(); parent.kind == JsonValue::Kind::Array) {
            node = &parent.elements.emplace_back();
        } else {
            node = &parent.members.emplace_back(JsonMember{std::move(_key), {}}).value;
        }
        node->kind = kind;
        return node;
    }
    // While a container is open only it grows, so the pointers on the stack stay valid.
    bool open(JsonValue::Kind kind) {
        if (_open.size() >= static_cast<std::size_t>(JsonDocument::kMaxDepth)) {
            _error = "not JSON (nested deeper than " + std::to_string(JsonDocument::kMaxDepth) + ")";
            return false;
        }
        JsonNode* node = add(kind);
        _open.push_back(node);
        return true;
    }

    JsonNode& _root;
    std::vector<JsonNode*> _open;
    std::string _key;
    std::string _error;
};

}  // namespace

// ---- JsonWriter ----

struct JsonWriter::Impl {
    std::string out;
    std::vector<bool> first;  // per open container: nothing written in it yet
    bool after_key = false;

    // The separator before a value (or a key) in the container being written.
    void before_value() {
        if (after_key) {
            after_key = false;
            return;
        }
        if (first.empty()) return;
        if (!first.back()) out += ',';
        first.back() = false;
    }
};

JsonWriter::JsonWriter() : _impl(std::make_unique<Impl>()) {}
JsonWriter::~JsonWriter() = default;

void JsonWriter::BeginObject() {
    _impl->before_value();
    _impl->out += '{';
    _impl->first.push_back(true);
}
void JsonWriter::EndObject() {
    if (_impl->first.empty()) return;
    _impl->first.pop_back();
    _impl->out += '}';
}
void JsonWriter::BeginArray() {
    _impl->before_value();
    _impl->out += '[';
    _impl->first.push_back(true);
}
void JsonWriter::EndArray() {
    if (_impl->first.empty()) return;
    _impl->first.pop_back();
    _impl->out += ']';
}
void JsonWriter::Key(std::string_view name) {
    _impl->before_value();
    append_string(_impl->out, name);
    _impl->out += ':';
    _impl->after_key = true;
}
void JsonWriter::Null() {
    _impl->before_value();
    _impl->out += "null";
}
void JsonWriter::Bool(bool value) {
    _impl->before_value();
    _impl->out += value ? "true" : "false";
}
void JsonWriter::Int(std::int64_t value) {
    _impl->before_value();
    char buffer[24];
    _impl->out.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
}
void JsonWriter::UInt(std::uint64_t value) {
    _impl->before_value();
    char buffer[24];
    _impl->out.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
}
void JsonWriter::Float(float value) {
    if (!std::isfinite(value)) return Null();
    _impl->before_value();
    append_real(_impl->out, value);
}
void JsonWriter::Double(double value) {
    if (!std::isfinite(value)) return Null();
    _impl->before_value();
    append_real(_impl->out, value);
}
void JsonWriter::String(std::string_view value) {
    _impl->before_value();
    append_string(_impl->out, value);
}

std::string JsonWriter::Text() const { return _impl->out.empty() ? "null" : _impl->out; }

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

bool JsonValue::TryGetInt(std::int64_t& out) const {
    switch (GetKind()) {
        case Kind::Integer:
            out = _node->integer;
            return true;
        case Kind::Unsigned:
            if (_node->unsigned_integer >
                static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
                return false;
            out = static_cast<std::int64_t>(_node->unsigned_integer);
            return true;
        default:
            return false;
    }
}

bool JsonValue::TryGetUInt(std::uint64_t& out) const {
    switch (GetKind()) {
        case Kind::Unsigned:
            out = _node->unsigned_integer;
            return true;
        case Kind::Integer:
            if (_node->integer < 0) return false;
            out = static_cast<std::uint64_t>(_node->integer);
            return true;
        default:
            return false;
    }
}

bool JsonValue::TryGetDouble(double& out) const {
    switch (GetKind()) {
        case Kind::Integer:
            out = static_cast<double>(_node->integer);
            return true;
        case Kind::Unsigned:
            out = static_cast<double>(_node->unsigned_integer);
            return true;
        case Kind::Float:
            out = _node->real;
            return true;
        default:
            return false;
    }
}

bool JsonValue::TryGetFloat(float& out) const {
    switch (GetKind()) {
        case Kind::Integer:
            out = static_cast<float>(_node->integer);
            return true;
        case Kind::Unsigned:
            out = static_cast<float>(_node->unsigned_integer);
            return true;
        case Kind::Float: {
            // Straight from the digits: going through a double first would round twice, and for a few
            // floats that lands one step beside the one written.
            const std::string& digits = _node->text;
            float value = 0.f;
            const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), value);
            if (result.ec != std::errc() || !std::isfinite(value)) return false;
            out = value;
            return true;
        }
        default:
            return false;
    }
}

bool JsonValue::TryGetString(std::string& out) const {
    if (GetKind() != Kind::String) return false;
    out = _node->text;
    return true;
}

std::string_view JsonValue::StringView() const {
    if (GetKind() != Kind::String) return {};
    return _node->text;
}

std::size_t JsonValue::Size() const {
    switch (GetKind()) {
        case Kind::Array:
            return _node->elements.size();
        case Kind::Object:
            return _node->members.size();
        default:
            return 0;
    }
}

JsonValue JsonValue::Element(std::size_t index) const {
    if (GetKind() != Kind::Array || index >= _node->elements.size()) return {};
    return JsonValue(&_node->elements[index]);
}

std::string_view JsonValue::MemberName(std::size_t index) const {
    if (GetKind() != Kind::Object || index >= _node->members.size()) return {};
    return _node->members[index].name;
}

JsonValue JsonValue::MemberValue(std::size_t index) const {
    if (GetKind() != Kind::Object || index >= _node->members.size()) return {};
    return JsonValue(&_node->members[index].value);
}

JsonValue JsonValue::Member(std::string_view name) const {
    std::size_t cursor = 0;
    return Member(name, cursor);
}

JsonValue JsonValue::Member(std::string_view name, std::size_t& cursor) const {
    if (GetKind() != Kind::Object) return {};
    const std::vector<JsonMember>& members = _node->members;
    const std::size_t size = members.size();
    if (size == 0) return {};
    if (cursor >= size) cursor = 0;
    // A repeated name is found at its first place from the start; from a cursor, at the next one.
    for (std::size_t step = 0, at = cursor; step < size; ++step, at = at + 1 == size ? 0 : at + 1) {
        if (members[at].name != name) continue;
        cursor = at + 1;
        return JsonValue(&members[at].value);
    }
    return {};
}

// ---- JsonDocument ----

JsonDocument::JsonDocument() = default;
JsonDocument::JsonDocument(JsonDocument&&) noexcept = default;
JsonDocument& JsonDocument::operator=(JsonDocument&&) noexcept = default;
JsonDocument::~JsonDocument() = default;

bool JsonDocument::Parse(std::string_view text, std::string* error) {
    if (error) error->clear();
    _root.reset();
    auto root = std::make_unique<JsonNode>();
    DocumentBuilder builder(*root);
    bool parsed = false;
    try {
        parsed = nlohmann::json::sax_parse(text.begin(), text.end(), &builder);
    } catch (const std::exception&) {
        parsed = false;  // the parser reports through parse_error; this is only a safety net
    }
    if (!parsed) {
        if (error) *error = builder.Error().empty() ? "not JSON" : builder.Error();
        return false;
    }
    _root = std::move(root);
    return true;
}

JsonValue JsonDocument::Root() const { return JsonValue(_root.get()); }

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
