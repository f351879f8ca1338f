#include "engine/json_direct.h"

#include <array>
#include <cstring>
#include <new>

#include "engine/json_scan.h"

namespace engine {

// The text being read on this thread, with the parser and buffers kept for the next one.
struct JsonDirectState {
    simdjson::ondemand::parser parser;
    std::string padded;
    json_scan::Scan scan;
    bool busy = false;
    bool failed = false;
    int depth = 0;  // containers open, as the document counts them against its limit
};

namespace {

using simdjson::ondemand::array_iterator;
using simdjson::ondemand::object_iterator;
using ParsedValue = simdjson::ondemand::value;

JsonDirectState& thread_state() {
    thread_local JsonDirectState state;
    return state;
}

template <class T>
constexpr bool kFitsStorage =
    sizeof(T) <= 32 &&
    alignof(T) <= 8 && std::is_trivially_copyable_v<T>&& std::is_trivially_destructible_v<T>;
static_assert(kFitsStorage<ParsedValue> && kFitsStorage<object_iterator> && kFitsStorage<array_iterator>);

// Counts the containers a skipped value opens, against the same limit as a document.
class DepthSink {
public:
    explicit DepthSink(int& depth) : _depth(depth) {}
    bool Open(bool, std::string_view) {
        if (_depth >= JsonDocument::kMaxDepth) return false;
        ++_depth;
        return true;
    }
    void Close() { --_depth; }
    std::string_view Keep(std::string_view text, bool) { return text; }
    void String(std::string_view, std::string_view) {}
    void Number(std::string_view, const json_scan::Number&) {}
    void Bool(std::string_view, bool) {}
    void Null(std::string_view) {}

private:
    int& _depth;
};

// Names are short: compared a word at a time in place, the last word overlapping the one before,
// rather than through a call or a byte at a time.
bool same_bytes(const char* a, const char* b, std::size_t size) {
    const auto differ = [](const char* x, const char* y, auto word) {
        std::memcpy(&word, x, sizeof word);
        auto other = word;
        std::memcpy(&other, y, sizeof other);
        return word != other;
    };
    if (size >= 8) {
        for (std::size_t at = 0; at + 8 <= size; at += 8)
            if (differ(a + at, b + at, std::uint64_t{})) return false;
        return size % 8 == 0 || !differ(a + size - 8, b + size - 8, std::uint64_t{});
    }
    if (size >= 4)
        return !differ(a, b, std::uint32_t{}) && !differ(a + size - 4, b + size - 4, std::uint32_t{});
    for (std::size_t at = 0; at < size; ++at)
        if (a[at] != b[at]) return false;
    return true;
}

// A value's kind by the first character of its token, as the parser itself tells it; Broken for
// anything else, left to find_kind, which reports it.
constexpr auto kKindOfFirst = [] {
    std::array<JsonDirectValue::Kind, 256> kinds{};
    kinds.fill(JsonDirectValue::Kind::Broken);
    kinds['{'] = JsonDirectValue::Kind::Object;
    kinds['['] = JsonDirectValue::Kind::Array;
    kinds['"'] = JsonDirectValue::Kind::String;
    kinds['t'] = kinds['f'] = JsonDirectValue::Kind::Bool;
    kinds['n'] = JsonDirectValue::Kind::Null;
    kinds['-'] = JsonDirectValue::Kind::Number;
    for (char digit = '0'; digit <= '9'; ++digit)
        kinds[static_cast<unsigned char>(digit)] = JsonDirectValue::Kind::Number;
    return kinds;
}();

}  // namespace

bool JsonMemberName::Matches(const char* key, std::size_t room) const {
    if (_short) {
        if (room < sizeof _bytes) return false;
        std::uint64_t text[2], want[2], mask[2];
        std::memcpy(text, key, sizeof text);
        std::memcpy(want, _bytes, sizeof want);
        std::memcpy(mask, _mask, sizeof mask);
        return (((text[0] ^ want[0]) & mask[0]) | ((text[1] ^ want[1]) & mask[1])) == 0;
    }
    return !_name.empty() && room > _name.size() && key[_name.size()] == '"' &&
           same_bytes(key, _name.data(), _name.size());
}

// The storage holds a ParsedValue until a walk begins, then the walk's iterator.
#define QB_DIRECT_AS(T) (*std::launder(reinterpret_cast<T*>(_storage)))

bool JsonDirectValue::fail() {
    if (_state) _state->failed = true;
    return false;
}

bool JsonDirectValue::Failed() const { return !_state || _state->failed; }

// A fresh value of the text: its kind told by its first character, as the parser itself tells it.
// Inlined into the steps of a walk: it runs once per value.
[[gnu::always_inline]] inline void JsonDirectValue::start(JsonDirectState* state) {
    _state = state;
    _started = false;
    const std::string_view token = QB_DIRECT_AS(ParsedValue).raw_json_token();
    _kind = token.empty() ? Kind::Broken : kKindOfFirst[static_cast<unsigned char>(token.front())];
}

JsonDirectValue::Kind JsonDirectValue::find_kind() {
    if (Failed()) return Kind::Broken;
    simdjson::ondemand::json_type type;
    if (QB_DIRECT_AS(ParsedValue).type().get(type)) {
        fail();
        return Kind::Broken;
    }
    switch (type) {
        case simdjson::ondemand::json_type::object:
            return _kind = Kind::Object;
        case simdjson::ondemand::json_type::array:
            return _kind = Kind::Array;
        case simdjson::ondemand::json_type::string:
            return _kind = Kind::String;
        case simdjson::ondemand::json_type::number:
            return _kind = Kind::Number;
        case simdjson::ondemand::json_type::boolean:
            return _kind = Kind::Bool;
        case simdjson::ondemand::json_type::null:
            return _kind = Kind::Null;
    }
    fail();
    return Kind::Broken;
}

bool JsonDirectValue::ReadNull() {
    if (GetKind() != Kind::Null) return false;
    return json_scan::Token(QB_DIRECT_AS(ParsedValue)) == "null" || fail();
}

bool JsonDirectValue::ReadBool(bool& out) {
    if (GetKind() != Kind::Bool) return false;
    const std::string_view atom = json_scan::Token(QB_DIRECT_AS(ParsedValue));
    if (atom != "true" && atom != "false") return fail();
    out = atom == "true";
    return true;
}

// A value of another kind, or a number that does not fit, is only a "no": the text may still be sound.
// What breaks the grammar fails the whole read.
bool JsonDirectValue::read_number(json_scan::Number& number) {
    if (GetKind() != Kind::Number) return false;
    // Every token lies in the padded copy of the text.
    return json_scan::ShortInteger(QB_DIRECT_AS(ParsedValue).raw_json_token(), number) ||
           json_scan::ParseNumber(json_scan::Token(QB_DIRECT_AS(ParsedValue)), number) || fail();
}

bool JsonDirectValue::ReadInt(std::int64_t& out) {
    json_scan::Number number;
    return read_number(number) && json_scan::NumberAsInt(number, out);
}

bool JsonDirectValue::ReadUInt(std::uint64_t& out) {
    json_scan::Number number;
    return read_number(number) && json_scan::NumberAsUInt(number, out);
}

bool JsonDirectValue::ReadDouble(double& out) {
    json_scan::Number number;
    if (!read_number(number)) return false;
    if (number.kind == json_scan::Number::Kind::Float && !json_scan::FractionValue(number)) return fail();
    out = json_scan::NumberAsDouble(number);
    return true;
}

bool JsonDirectValue::ReadFloat(float& out) {
    json_scan::Number number;
    return read_number(number) && json_scan::NumberAsFloat(number, out);
}

bool JsonDirectValue::ReadString(std::string_view& out) {
    if (GetKind() != Kind::String) return false;
    bool escaped = false;
    return json_scan::String(QB_DIRECT_AS(ParsedValue), out, escaped) || fail();
}

bool JsonDirectValue::Skip() {
    if (Failed()) return false;
    DepthSink sink(_state->depth);
    if (!json_scan::Walk(QB_DIRECT_AS(ParsedValue), {}, _state->scan.End(), sink)) return fail();
    return true;
}

// Opens a container for a walk of its members or elements: the storage then holds the walk's iterator.
template <class Container, class Iterator, class Get>
bool JsonDirectValue::begin_walk(Kind kind, Get get) {
    if (GetKind() != kind) return false;
    if (_state->depth >= JsonDocument::kMaxDepth) return fail();
    Container container;
    Iterator begin;
    if (get(QB_DIRECT_AS(ParsedValue)).get(container) || container.begin().get(begin)) return fail();
    ++_state->depth;
    new (_storage) Iterator(begin);
    _started = false;
    return true;
}

// The walk's iterator on its next member or element; null at the end, which closes the container, or
// after a failure.
template <class Iterator>
[[gnu::always_inline]] inline Iterator* JsonDirectValue::step_walk() {
    if (Failed()) return nullptr;
    Iterator& it = QB_DIRECT_AS(Iterator);
    if (_started)
        ++it;
    else
        _started = true;
    // An iterator compares unequal to the end while its container is open.
    if (!(it != it)) {
        --_state->depth;
        return nullptr;
    }
    return &it;
}

bool JsonDirectValue::BeginObject() {
    return begin_walk<simdjson::ondemand::object, object_iterator>(
        Kind::Object, [](ParsedValue& v) { return v.get_object(); });
}

bool JsonDirectValue::NextMember(std::string_view& name, JsonDirectValue& value, const JsonMemberName& expected) {
    object_iterator* it = step_walk<object_iterator>();
    if (!it) return false;
    auto field = **it;
    if (field.error()) return fail();
    const char* key = field.value_unsafe().key().raw();
    const char* end = _state->scan.End();
    // The same bytes up to a closing quote: a name without escapes, and the one expected. The text is
    // padded well past sixteen bytes after any name in it.
    if (expected.Matches(key, static_cast<std::size_t>(end - key))) {
        name = expected.View();
    } else {
        bool escaped = false;
        if (!json_scan::Key(field.value_unsafe(), end, name, escaped)) return fail();
    }
    new (value._storage) ParsedValue(field.value_unsafe().value());
    value.start(_state);
    return true;
}

bool JsonDirectValue::BeginArray() {
    return begin_walk<simdjson::ondemand::array, array_iterator>(
        Kind::Array, [](ParsedValue& v) { return v.get_array(); });
}

bool JsonDirectValue::NextElement(JsonDirectValue& element) {
    array_iterator* it = step_walk<array_iterator>();
    if (!it) return false;
    ParsedValue item;
    if ((**it).get(item)) return fail();
    new (element._storage) ParsedValue(item);
    element.start(_state);
    return true;
}

#undef QB_DIRECT_AS

JsonDirectText::JsonDirectText() = default;

JsonDirectText::~JsonDirectText() {
    if (_state) _state->busy = false;
}

bool JsonDirectText::Begin(std::string_view text, JsonDirectValue& root) {
    JsonDirectState& state = thread_state();
    if (_state || state.busy) return false;
    _state = &state;
    state.busy = true;
    state.failed = false;
    state.depth = 0;
    ParsedValue value;
    if (!state.scan.Begin(state.parser, state.padded, text, value)) {
        state.failed = true;
        return false;
    }
    new (root._storage) ParsedValue(value);
    root.start(&state);
    return true;
}

bool JsonDirectText::Finish() {
    return _state && !_state->failed && _state->depth == 0 && _state->scan.AtEnd();
}

}  // namespace engine
