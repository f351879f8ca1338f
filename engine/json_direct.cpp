#include "engine/json_direct.h"

#include <array>
#include <bit>
#include <cstring>
#include <memory>

#include "engine/json_scan.h"
#include "engine/thread_owned.h"

namespace engine {

// The text being read on this thread: its padded copy and the places of its structural characters and
// scalars, as the fast parser's first stage finds them (which also checks the text as UTF-8 and every
// string as closed). The reading walks those places itself, in one forward pass, checking the grammar
// as it goes. The buffers are kept for the next text.
struct JsonDirectState {
    std::unique_ptr<simdjson::internal::dom_parser_implementation> stage;
    std::size_t capacity = 0;  // the longest text `stage` and `strings` hold room for
    std::string padded;
    std::unique_ptr<char[]> strings;  // texts with escapes, unescaped: each kept until the next text
    char* strings_at = nullptr;
    char* strings_end = nullptr;
    const char* text = nullptr;
    const char* end = nullptr;  // the padded copy's end
    std::uint32_t length = 0;
    const std::uint32_t* places = nullptr;
    std::uint32_t count = 0;  // places found
    std::uint32_t pos = 0;    // the next place to read
    bool busy = false;
    bool failed = false;
    int depth = 0;  // containers open, as the document counts them against its limit
    // No backslash lies from backslash_from up to next_backslash: a note of a search, kept beside the text.
    mutable std::uint32_t backslash_from = 1;
    mutable std::uint32_t next_backslash = 0;

    // The character a place starts with: none at the two places past the last one, which the first
    // stage (and begin) set to the text's end, where its padding starts. The reading stops at the first
    // character that is not what the grammar wants there, so it never looks further.
    char at(std::uint32_t place) const { return text[places[place]]; }
    // A scalar's token: from its place to the next one (blanks that follow it included).
    std::string_view token(std::uint32_t place) const {
        return {text + places[place], places[place + 1] - places[place]};
    }
    bool begin(std::string_view source);
    // Reads `size` bytes at `source`, padded as begin pads its copy, where they lie.
    bool begin_in_place(const char* source, std::size_t size);
    // The place of the first backslash at or after `from` (the text's length when none is), looked for
    // anew only past the one found last: strings are read in the text's order, so the searches together
    // pass over the text once. The note answers most strings, in line; the search is a call apart, so
    // that a string the note answers saves no registers around it.
    std::uint32_t backslash_after(std::uint32_t from) const {
        if (from < backslash_from || from > next_backslash) [[unlikely]]
            return find_backslash(from);
        return next_backslash;
    }
    [[gnu::noinline]] std::uint32_t find_backslash(std::uint32_t from) const {
        const void* found = std::memchr(text + from, '\\', length - from);
        next_backslash = found ? static_cast<std::uint32_t>(static_cast<const char*>(found) - text) : length;
        backslash_from = from;
        return next_backslash;
    }
    // The content of the string whose opening quote is at `quote`, its escapes undone, in `strings`.
    bool unescape(const char* quote, std::size_t source_size, std::string_view& out);
};

namespace {

// The depth of a reading that failed: no container is open at it.
constexpr int kFailedDepth = -(1 << 30);

JsonDirectState& thread_state() { return ThreadOwned<JsonDirectState>::Get(); }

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

// Whether a character is a blank: within a scalar's token, only blanks follow one.
constexpr bool is_blank(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

// The commonest fraction of a table ("4.5", "-0.25"): up to seven digits each side of the point, no
// exponent, read a word per side from its token (blanks may follow it) rather than a character at a
// time through the grammar's general walk. Its value is the general reader's for those digits: the
// whole number they make, divided once by the power of ten of the digits after the point, both exact
// floats. False for any other token, to be read in full (a leading zero before other digits included,
// which the grammar refuses). The padded text runs on past any token for the words read.
bool short_fraction(std::string_view token, float& out) {
    if constexpr (std::endian::native != std::endian::little) return false;
    const bool negative = token.front() == '-';
    const char* whole_digits = token.data() + negative;
    std::uint64_t whole_word = 0, fraction_word = 0;
    const unsigned whole_count = json_scan::LeadingDigits(whole_digits, whole_word);
    if (whole_count == 0 || whole_count == 8 || whole_digits[whole_count] != '.' ||
        (whole_digits[0] == '0' && whole_count > 1))
        return false;
    const char* fraction_digits = whole_digits + whole_count + 1;
    const unsigned fraction_count = json_scan::LeadingDigits(fraction_digits, fraction_word);
    if (fraction_count == 0 || fraction_count == 8) return false;
    const auto length = static_cast<std::size_t>(fraction_digits + fraction_count - token.data());
    const char next = token.data()[length];
    const bool ends =
        (length == token.size()) |
        ((length < token.size()) & ((next == ' ') | (next == '\n') | (next == '\r') | (next == '\t')));
    if (!ends) return false;
    constexpr std::uint32_t kScale[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000};
    constexpr float kPowers[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f, 1e6f, 1e7f};
    const std::uint64_t whole =
        std::uint64_t{json_scan::DigitsValue(whole_word, whole_count)} * kScale[fraction_count] +
        json_scan::DigitsValue(fraction_word, fraction_count);
    if (whole > (std::uint64_t{1} << 24)) return false;  // past where every whole number is a float
    const float value = static_cast<float>(whole) / kPowers[fraction_count];
    out = negative ? -value : value;
    return true;
}

// An integer of up to eight digits, from its token: a single digit told by two characters (most integer
// cells of the tables are one: flags, kinds, counts), the rest a word at a time. A blank after the
// digit ends the token (the first stage starts a new one at anything else after a blank).
[[gnu::always_inline]] inline bool short_int(std::string_view token, std::int64_t& out) {
    const auto digit = static_cast<unsigned char>(token[0] - '0');
    if (digit < 10 && (token.size() == 1 || is_blank(token[1]))) [[likely]] {
        out = digit;
        return true;
    }
    bool negative = false;
    std::uint32_t magnitude = 0;
    std::size_t length = 0;
    if (!json_scan::ShortIntegerParts(token, negative, magnitude, length)) return false;
    out = negative ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
    return true;
}

// The commonest fraction of the tables has one digit each side of the point ("4.5", "0.8"): told by
// three characters, its value made as short_fraction makes it from those digits.
[[gnu::always_inline]] inline bool tenths(std::string_view token, float& out) {
    if (token.size() < 3) return false;
    const auto whole = static_cast<unsigned char>(token[0] - '0');
    const auto tenth = static_cast<unsigned char>(token[2] - '0');
    if (!((whole < 10) & (tenth < 10) & (token[1] == '.')) || !(token.size() == 3 || is_blank(token[3])))
        return false;
    out = static_cast<float>(whole * 10 + tenth) / 1e1f;
    return true;
}

// A float cell in any of its common forms: a short fraction, or a short integer (whose float is the
// general reader's for it).
[[gnu::always_inline]] inline bool short_float(std::string_view token, float& out) {
    if (tenths(token, out) || short_fraction(token, out)) return true;
    bool negative = false;
    std::uint32_t magnitude = 0;
    std::size_t length = 0;
    if (!json_scan::ShortIntegerParts(token, negative, magnitude, length)) return false;
    out = static_cast<float>(negative ? -static_cast<std::int64_t>(magnitude)
                                      : static_cast<std::int64_t>(magnitude));
    return true;
}

// A list of short integers whose opening bracket is at `at`, checked and read whole: the place past its
// closing bracket, or 0 (nothing read) when it holds anything else, more than `room` of them, or lies
// deeper than a document may nest. The list is only looked at until it is known to be such a list, so
// that a refusal leaves it to the general walk, which reads or refuses it from its start.
[[gnu::always_inline]] inline std::uint32_t short_int_list(const JsonDirectState& state, std::uint32_t at,
                                                           std::int32_t* out, std::size_t room,
                                                           std::size_t& count) {
    if (state.at(at) != '[' || state.depth >= JsonDocument::kMaxDepth) return 0;
    std::uint32_t place = at + 1;
    if (state.at(place) == ']') {
        count = 0;
        return place + 1;
    }
    std::size_t read = 0;
    for (;;) {
        // A number's first character, so that the token is not empty (past the last place, where the
        // text's padding starts, none is).
        const char first = state.at(place);
        std::int64_t value = 0;
        if (read == room || !((first >= '0' && first <= '9') || first == '-') ||
            !short_int(state.token(place), value))
            return 0;
        out[read++] = static_cast<std::int32_t>(value);
        const char next = state.at(place + 1);
        place += 2;
        if (next == ']') break;
        if (next != ',') return 0;
    }
    count = read;
    return place;
}

}  // namespace

bool JsonMemberName::matches_long(const char* key, std::size_t room) const {
    return !_name.empty() && room > _name.size() && key[_name.size()] == '"' &&
           json_scan::SameBytes(key, _name.data(), _name.size());
}

namespace {
// The padding every text the reader reads is followed by: the parser's first stage and the word-wide
// reads of numbers and names read into it, and a string's closing quote is searched for up to its end.
void pad(std::string& padded, std::string_view text) {
    padded.reserve(text.size() + simdjson::SIMDJSON_PADDING);
    padded.assign(text);
    padded.append(simdjson::SIMDJSON_PADDING, '\0');
}
}  // namespace

JsonPaddedText::JsonPaddedText(std::string_view text) : _length(text.size()) { pad(_bytes, text); }

bool JsonDirectState::begin(std::string_view source) {
    if (source.empty() || source.size() > simdjson::SIMDJSON_MAXSIZE_BYTES) return false;
    pad(padded, source);
    return begin_in_place(padded.data(), source.size());
}

bool JsonDirectState::begin_in_place(const char* source, std::size_t size) {
    if (size == 0 || size > simdjson::SIMDJSON_MAXSIZE_BYTES) return false;
    if (!stage || capacity < size) {
        const bool made = stage ? stage->set_capacity(size) == simdjson::SUCCESS
                                : simdjson::get_active_implementation()->create_dom_parser_implementation(
                                      size, simdjson::DEFAULT_MAX_DEPTH, stage) == simdjson::SUCCESS;
        if (!made) {
            stage.reset();
            capacity = 0;
            return false;
        }
        // Unescaping never lengthens a string; the room past the last one is for the unescaper's wide
        // writes. Left unfilled: only what the unescaper writes is ever read, and zeroing room the size
        // of the text would touch every page of it, mostly never used, on each growth.
        strings = std::make_unique_for_overwrite<char[]>(size + simdjson::SIMDJSON_PADDING);
        strings_end = strings.get() + size + simdjson::SIMDJSON_PADDING;
        capacity = size;
    }
    text = source;
    end = source + size + simdjson::SIMDJSON_PADDING;
    length = static_cast<std::uint32_t>(size);
    strings_at = strings.get();
    backslash_from = 1;
    next_backslash = 0;
    pos = 0;
    count = 0;
    if (stage->stage1(reinterpret_cast<const std::uint8_t*>(text), size, simdjson::stage1_mode::regular) !=
        simdjson::SUCCESS)
        return false;
    // The places array has room for at least three places past the last one.
    std::uint32_t* found = stage->structural_indexes.get();
    count = stage->n_structural_indexes;
    found[count] = found[count + 1] = length;
    places = found;
    return true;
}

bool JsonDirectState::unescape(const char* quote, std::size_t source_size, std::string_view& out) {
    if (static_cast<std::size_t>(strings_end - strings_at) < source_size + simdjson::SIMDJSON_PADDING)
        return false;
    const auto* from = reinterpret_cast<const std::uint8_t*>(quote + 1);
    auto* to = reinterpret_cast<std::uint8_t*>(strings_at);
    const std::uint8_t* written = stage->parse_string(from, to);
    if (!written) return false;
    out = std::string_view(strings_at, static_cast<std::size_t>(written - to));
    strings_at += out.size();
    return json_scan::MakesCharacters(out);
}

namespace {

// A string's content from its token, done the long way: its escapes undone (or a view of the text when
// it has none). False where the general reader refuses the string.
[[gnu::noinline]] bool string_in_full(JsonDirectState& state, std::uint32_t place, std::string_view& out) {
    const std::string_view raw = json_scan::TrimToken(state.token(place));
    if (raw.size() < 2 || raw.front() != '"' || raw.back() != '"') return false;
    const std::string_view content = raw.substr(1, raw.size() - 2);
    if (!std::memchr(content.data(), '\\', content.size())) {
        out = content;
        return true;
    }
    return state.unescape(raw.data(), raw.size(), out);
}

// The same for the common string, without escapes. Its closing quote is the last character of its
// token but blanks (the first stage starts a new token at anything else after a closing quote), so it
// is found from the token's end: in the last eight bytes, or sixteen, the highest byte above a blank
// (every blank sorts below '!'), told by one masked addition per word whatever the string's length and
// however many blanks follow it. The string holds no escape when the text's next backslash from its
// start lies beyond that quote. Nothing here loops over the string's bytes, so nothing branches on its
// length, which changes from one string to the next.
[[gnu::always_inline]] inline bool plain_string_at(const JsonDirectState& state, std::uint32_t place,
                                                   std::string_view& out) {
    if constexpr (std::endian::native == std::endian::little) {
        const std::uint32_t open = state.places[place];
        const std::uint32_t end = state.places[place + 1];
        if (end >= 16 && state.text[open] == '"') [[likely]] {
            constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full, kHighs = 0x8080808080808080ull;
            constexpr std::uint64_t kAboveBlank = 0x5F5F5F5F5F5F5F5Full;  // 0x7F - ' '
            const auto above_blanks = [](std::uint64_t word) {
                return (((word & kLow7) + kAboveBlank) | word) & kHighs;
            };
            std::uint64_t word;
            std::memcpy(&word, state.text + end - 8, sizeof word);
            std::uint64_t found = above_blanks(word);
            std::uint32_t from = end - 8;
            if (!found) {
                std::memcpy(&word, state.text + end - 16, sizeof word);
                found = above_blanks(word);
                from = end - 16;
            }
            if (found) {
                const std::uint32_t quote =
                    from + static_cast<std::uint32_t>(63 - std::countl_zero(found)) / 8;
                if (quote > open && state.text[quote] == '"' && quote < state.backslash_after(open + 1)) {
                    out = std::string_view(state.text + open + 1, quote - open - 1);
                    return true;
                }
            }
        }
    }
    return false;
}

bool string_at(JsonDirectState& state, std::uint32_t place, std::string_view& out) {
    return plain_string_at(state, place, out) || string_in_full(state, place, out);
}

// A member's name from its token, whose opening quote the caller checked; likewise.
bool name_at(JsonDirectState& state, std::uint32_t place, std::string_view& out) {
    const char* quote = state.text + state.places[place];
    if (auto plain = json_scan::PlainString(quote + 1, state.end)) {
        out = *plain;
        return true;
    }
    return state.unescape(quote, state.token(place).size(), out);
}

// Checks the value at the reading's place and everything in it as the general reader would, and moves
// past it.
bool skip_value(JsonDirectState& state) {
    const std::uint32_t place = state.pos;
    const char first = state.at(place);
    if (first == '{' || first == '[') {
        if (state.depth >= JsonDocument::kMaxDepth) return false;
        ++state.depth;
        ++state.pos;
        const bool object = first == '{';
        const char close = object ? '}' : ']';
        if (state.at(state.pos) == close) {
            ++state.pos;
            --state.depth;
            return true;
        }
        for (;;) {
            if (object) {
                std::string_view name;
                if (state.at(state.pos) != '"' || state.at(state.pos + 1) != ':' ||
                    !name_at(state, state.pos, name))
                    return false;
                state.pos += 2;
            }
            if (!skip_value(state)) return false;
            const char next = state.at(state.pos++);
            if (next == close) break;
            if (next != ',') return false;
        }
        --state.depth;
        return true;
    }
    const std::string_view raw = json_scan::TrimToken(state.token(place));
    switch (kKindOfFirst[static_cast<unsigned char>(first)]) {
        case JsonDirectValue::Kind::String: {
            std::string_view text;
            if (!string_at(state, place, text)) return false;
            break;
        }
        case JsonDirectValue::Kind::Bool:
            if (raw != "true" && raw != "false") return false;
            break;
        case JsonDirectValue::Kind::Null:
            if (raw != "null") return false;
            break;
        case JsonDirectValue::Kind::Number: {
            json_scan::Number number;
            if (!json_scan::ParseNumber(raw, number)) return false;
            if (number.kind == json_scan::Number::Kind::Float && !json_scan::FractionValue(number))
                return false;
            break;
        }
        default:
            return false;
    }
    ++state.pos;
    return true;
}

}  // namespace

bool JsonDirectValue::fail() {
    if (_state) {
        _state->failed = true;
        _state->depth = kFailedDepth;
    }
    return false;
}

bool JsonDirectValue::Failed() const { return !_state || _state->failed; }

// A fresh value of the text: its kind told by its first character. Inlined into the steps of a walk: it
// runs once per value.
[[gnu::always_inline]] inline void JsonDirectValue::start(JsonDirectState* state, std::uint32_t at) {
    _state = state;
    _at = at;
    _walk = Walk::None;
    _kind = kKindOfFirst[static_cast<unsigned char>(state->at(at))];
}

// Anything else at a value's place is no value: the text is broken there.
JsonDirectValue::Kind JsonDirectValue::find_kind() {
    if (!Failed()) fail();
    return Kind::Broken;
}

// A scalar once read is passed over by the walk around it; it may still be read again, in another way.
[[gnu::always_inline]] inline void JsonDirectValue::mark_read() {
    if (_state->pos == _at) _state->pos = _at + 1;
}

bool JsonDirectValue::ReadNull() {
    if (GetKind() != Kind::Null) return false;
    if (json_scan::TrimToken(_state->token(_at)) != "null") return fail();
    mark_read();
    return true;
}

bool JsonDirectValue::ReadBool(bool& out) {
    if (GetKind() != Kind::Bool) return false;
    const std::string_view atom = json_scan::TrimToken(_state->token(_at));
    if (atom != "true" && atom != "false") return fail();
    out = atom == "true";
    mark_read();
    return true;
}

// A value of another kind, or a number that does not fit, is only a "no": the text may still be sound.
// What breaks the grammar fails the whole read.
bool JsonDirectValue::read_number(json_scan::Number& number) {
    if (GetKind() != Kind::Number) return false;
    // Every token lies in the padded copy of the text.
    const std::string_view raw = _state->token(_at);
    if (!json_scan::ShortInteger(raw, number) && !json_scan::ParseNumber(json_scan::TrimToken(raw), number))
        return fail();
    mark_read();
    return true;
}

bool JsonDirectValue::ReadInt(std::int64_t& out) {
    // The commonest forms with no frame, the wider reads below being a tail call away.
    if (GetKind() == Kind::Number) [[likely]] {
        const std::string_view token = _state->token(_at);
        const auto digit = static_cast<unsigned char>(token[0] - '0');
        if (digit < 10 && (token.size() == 1 || is_blank(token[1]))) {
            out = digit;
            mark_read();
            return true;
        }
    }
    return read_int_wider(out);
}

// The next commonest: a short integer, which every integer type holds as it is written. Everything
// else is read apart, so that this path keeps no frame of its own.
[[gnu::noinline]] bool JsonDirectValue::read_int_wider(std::int64_t& out) {
    bool negative = false;
    std::uint32_t magnitude = 0;
    std::size_t length = 0;
    if (GetKind() == Kind::Number &&
        json_scan::ShortIntegerParts(_state->token(_at), negative, magnitude, length)) [[likely]] {
        out = negative ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
        mark_read();
        return true;
    }
    return read_int_in_full(out);
}

[[gnu::noinline]] bool JsonDirectValue::read_int_in_full(std::int64_t& out) {
    json_scan::Number number;
    return read_number(number) && json_scan::NumberAsInt(number, out);
}

bool JsonDirectValue::ReadUInt(std::uint64_t& out) {
    json_scan::Number number;
    return read_number(number) && json_scan::NumberAsUInt(number, out);
}

bool JsonDirectValue::ReadDouble(double& out) {
    // Most numbers read as doubles are short integers (the atlases' rectangles): their value is the
    // integer's as the general reader keeps it, "-0" a signed zero that converts to +0.
    bool negative = false;
    std::uint32_t magnitude = 0;
    std::size_t length = 0;
    if (GetKind() == Kind::Number &&
        json_scan::ShortIntegerParts(_state->token(_at), negative, magnitude, length)) [[likely]] {
        const std::int64_t integer =
            negative ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
        out = static_cast<double>(integer);
        mark_read();
        return true;
    }
    return read_double_in_full(out);
}

[[gnu::noinline]] bool JsonDirectValue::read_double_in_full(double& out) {
    json_scan::Number number;
    if (!read_number(number)) return false;
    if (number.kind == json_scan::Number::Kind::Float && !json_scan::FractionValue(number)) return fail();
    out = json_scan::NumberAsDouble(number);
    return true;
}

bool JsonDirectValue::ReadFloat(float& out) {
    if (GetKind() == Kind::Number && tenths(_state->token(_at), out)) [[likely]] {
        mark_read();
        return true;
    }
    return read_float_wider(out);
}

[[gnu::noinline]] bool JsonDirectValue::read_float_wider(float& out) {
    if (GetKind() == Kind::Number && short_fraction(_state->token(_at), out)) [[likely]] {
        mark_read();
        return true;
    }
    return read_float_in_full(out);
}

[[gnu::noinline]] bool JsonDirectValue::read_float_in_full(float& out) {
    json_scan::Number number;
    return read_number(number) && json_scan::NumberAsFloat(number, out);
}

bool JsonDirectValue::ReadString(std::string_view& out) {
    if (GetKind() != Kind::String) return false;
    if (!string_at(*_state, _at, out)) return fail();
    mark_read();
    return true;
}

bool JsonDirectValue::Skip() {
    if (Failed()) return false;
    // Only a value neither read nor walked into is checked whole here.
    if (_state->pos != _at || !skip_value(*_state)) return fail();
    return true;
}

// Opens a container for a walk of its members or elements.
bool JsonDirectValue::begin_walk(Kind kind) {
    if (GetKind() != kind) return false;
    if (Failed() || _state->pos != _at || _state->depth >= JsonDocument::kMaxDepth) return fail();
    _state->pos = _at + 1;
    _depth = ++_state->depth;
    _walk = Walk::Begun;
    return true;
}

// Moves past the comma before the next member or element: false at the container's end, which closes
// it, or on a failure. The value handed out last was read, or walked to its end, or not touched at all
// (then it is checked as Skip does). A failure leaves the depth at a value no walk has, so that the
// common step (a value read, a comma) needs no other check; everything else is left to step_slow.
[[gnu::always_inline]] inline bool JsonDirectValue::step_walk(char close) {
    JsonDirectState* state = _state;
    const bool walking = _walk == Walk::Walking && state->pos != _child && state->depth == _depth;
    if (walking || (_walk == Walk::Begun && !state->failed)) [[likely]] {
        const char next = state->at(state->pos);
        if (walking && next == ',') [[likely]] {
            ++state->pos;
            return true;
        }
        if (next == close) {
            ++state->pos;
            --state->depth;
            _walk = Walk::Ended;
            return false;
        }
        if (!walking) {
            _walk = Walk::Walking;
            return true;
        }
    }
    return step_slow(close);
}

[[gnu::noinline]] bool JsonDirectValue::step_slow(char close) {
    if (Failed() || _walk == Walk::None || _walk == Walk::Ended) return false;
    JsonDirectState& state = *_state;
    const bool walking = _walk == Walk::Walking;
    if (walking && (state.pos == _child || state.depth != _depth)) {
        // A container inside it was left open, or the value was not touched.
        if (state.pos != _child || !skip_value(state)) return fail();
    }
    const char next = state.at(state.pos);
    _walk = Walk::Walking;
    if (next == close) {
        ++state.pos;
        --state.depth;
        _walk = Walk::Ended;
        return false;
    }
    if (walking) {
        if (next != ',') return fail();
        ++state.pos;
    }
    return true;
}

// A member's name other than the one expected, at `place`: false (and the reading failed) when the
// place holds no name and colon.
[[gnu::noinline]] bool JsonDirectValue::other_name(std::uint32_t place, std::string_view& name) {
    JsonDirectState& state = *_state;
    if (state.at(place) != '"' || state.at(place + 1) != ':' || !name_at(state, place, name)) return fail();
    return true;
}

bool JsonDirectValue::BeginObject() { return begin_walk(Kind::Object); }

// The value handed out last was read (or walked to its end), and the walk stands at its own level.
[[gnu::always_inline]] inline bool JsonDirectValue::past_child() const {
    return _walk == Walk::Walking && _state->pos != _child && _state->depth == _depth;
}

// Where the walk's next entry starts in its common step, with nothing changed: past the comma after a
// value handed out and read; first, anything but the end. False for every other case, which the full
// step takes.
[[gnu::always_inline]] inline bool JsonDirectValue::peek_next(char close, std::uint32_t& place) const {
    const JsonDirectState* state = _state;
    const bool walking = past_child();
    if (walking || (_walk == Walk::Begun && !state->failed)) [[likely]] {
        place = state->pos;
        const char first = state->at(place);
        if (walking ? first == ',' : first != close) {
            place += walking;
            return true;
        }
    }
    return false;
}

// The common step of a walk, with no call: the value handed out last read (or walked to its end), then
// a comma or the container's end; or, first, anything but the end. Anything else is left to the full
// step (Slow), which the callers reach by a tail call, so that their common case saves no registers.
[[gnu::always_inline]] inline JsonDirectValue::Step JsonDirectValue::quick_step(char close,
                                                                                std::uint32_t& place) {
    JsonDirectState* state = _state;
    if (past_child()) {
        place = state->pos;
        const char next = state->at(place);
        if (next == ',') {
            ++place;
            return Step::Next;
        }
        if (next != close) return Step::Slow;
        state->pos = place + 1;
        --state->depth;
        _walk = Walk::Ended;
        return Step::Ended;
    }
    if (_walk != Walk::Begun || state->failed || state->at(state->pos) == close) return Step::Slow;
    place = state->pos;
    return Step::Next;
}

// In the common case, the next member is the name expected.
bool JsonDirectValue::NextMember(std::string_view& name, JsonDirectValue& value,
                                 const JsonMemberName& expected) {
    std::uint32_t place = 0;
    const Step step = quick_step('}', place);
    if (step == Step::Ended) return false;
    JsonDirectState* state = _state;
    const char* key = step == Step::Next ? state->text + state->places[place] + 1 : nullptr;
    if (!key || key[-1] != '"' || state->at(place + 1) != ':' || !expected._short ||
        !expected.matches_short(key, static_cast<std::size_t>(state->end - key)))
        return next_member(name, value, expected);
    name = expected.View();
    _walk = Walk::Walking;
    state->pos = place + 2;
    _child = place + 2;
    value.start(state, place + 2);
    return true;
}

[[gnu::noinline]] bool JsonDirectValue::next_member(std::string_view& name, JsonDirectValue& value,
                                                    const JsonMemberName& expected) {
    if (!step_walk('}')) return false;
    JsonDirectState& state = *_state;
    const std::uint32_t place = state.pos;
    const char* key = state.text + state.places[place] + 1;
    // The same bytes up to a closing quote: a name without escapes, and the one expected. The text is
    // padded well past thirty-two bytes after any name in it.
    if (key[-1] == '"' && state.at(place + 1) == ':' &&
        expected.Matches(key, static_cast<std::size_t>(state.end - key))) {
        name = expected.View();
    } else if (!other_name(place, name)) {
        return false;
    }
    state.pos = place + 2;
    _child = place + 2;
    value.start(&state, place + 2);
    return true;
}

// The member at `place`, read by `read` when its name is `expected` (told by the compare of its
// length); false, with nothing changed, for anything the full step has to take.
template <bool kWide, class Read>
[[gnu::always_inline]] inline bool JsonDirectValue::read_member_at(std::uint32_t place,
                                                                   const JsonMemberName& expected,
                                                                   Read read) {
    JsonDirectState* state = _state;
    const char* key = state->text + state->places[place] + 1;
    const auto room = static_cast<std::size_t>(state->end - key);
    if (key[-1] == '"' && state->at(place + 1) == ':' &&
        (kWide ? expected.matches_wide(key, room) : expected.matches_short(key, room))) [[likely]] {
        const std::uint32_t at = place + 2;
        if (const std::uint32_t past = read(*state, at)) [[likely]] {
            _walk = Walk::Walking;
            _child = at;
            state->pos = past;
            return true;
        }
    }
    return false;
}

// A member found as NextMember finds it, and read by `read` (given the state and the value's place; it
// answers the place past the value, or 0 when it did not read it) when it is the one expected; the
// value then counts as read, as after a read of it handed out. The common case, such a member read, is
// checked first, with nothing set before the read succeeded: every other case is left to a call that
// looks again from the start and hands the member out (or ends the object), so that the common case
// keeps no state of the others.
template <class Read>
[[gnu::always_inline]] inline JsonDirectValue::MemberStep JsonDirectValue::next_member_read(
    const JsonMemberName& expected, std::string_view& name, JsonDirectValue& value, Read read) {
    std::uint32_t place = 0;
    if (expected._short && peek_next('}', place)) [[likely]] {
        if (read_member_at<false>(place, expected, read)) [[likely]]
            return MemberStep::Read;
    } else if (expected._wide) {
        return next_member_read_wide(expected, name, value, read);
    }
    return next_member(name, value, expected) ? MemberStep::Member : MemberStep::Ended;
}

// The same for a name of sixteen to thirty-one bytes, apart, so that the common case above keeps its
// form.
template <class Read>
[[gnu::noinline]] JsonDirectValue::MemberStep JsonDirectValue::next_member_read_wide(
    const JsonMemberName& expected, std::string_view& name, JsonDirectValue& value, Read read) {
    std::uint32_t place = 0;
    if (peek_next('}', place) && read_member_at<true>(place, expected, read)) return MemberStep::Read;
    return next_member(name, value, expected) ? MemberStep::Member : MemberStep::Ended;
}

// The integer reads are inlined whole (flatten): left to itself, the compiler keeps the read of a
// longer integer a call apart, which every integer of more than one digit then pays.
[[gnu::flatten]] JsonDirectValue::MemberStep JsonDirectValue::NextMemberInt(const JsonMemberName& expected,
                                                                            std::int64_t& out,
                                                                            std::string_view& name,
                                                                            JsonDirectValue& value) {
    return next_member_read(expected, name, value, [&out](const JsonDirectState& state, std::uint32_t at) {
        return short_int(state.token(at), out) ? at + 1 : 0;
    });
}

JsonDirectValue::MemberStep JsonDirectValue::NextMemberFloat(const JsonMemberName& expected, float& out,
                                                             std::string_view& name, JsonDirectValue& value) {
    return next_member_read(expected, name, value, [&out](const JsonDirectState& state, std::uint32_t at) {
        return short_float(state.token(at), out) ? at + 1 : 0;
    });
}

JsonDirectValue::MemberStep JsonDirectValue::NextMemberString(const JsonMemberName& expected,
                                                              std::string_view& out, std::string_view& name,
                                                              JsonDirectValue& value) {
    return next_member_read(expected, name, value, [&out](const JsonDirectState& state, std::uint32_t at) {
        return plain_string_at(state, at, out) ? at + 1 : 0;
    });
}

// Likewise.
[[gnu::flatten]] JsonDirectValue::MemberStep JsonDirectValue::NextMemberIntList(
    const JsonMemberName& expected, std::int32_t (&out)[kShortList], std::size_t& count,
    std::string_view& name, JsonDirectValue& value) {
    return next_member_read(expected, name, value, [&](const JsonDirectState& state, std::uint32_t at) {
        return short_int_list(state, at, out, kShortList, count);
    });
}

bool JsonDirectValue::ReadIntList(std::int32_t (&out)[kShortList], std::size_t& count) {
    if (Failed() || _walk != Walk::None || _state->pos != _at) return false;
    const std::uint32_t past = short_int_list(*_state, _at, out, kShortList, count);
    if (!past) return false;
    _state->pos = past;
    return true;
}

namespace {
// The name at `place` and its colon, when the name is `expected`: the value's place, or 0.
[[gnu::always_inline]] inline std::uint32_t named_value(const JsonDirectState& state, std::uint32_t place,
                                                        const JsonMemberName& expected) {
    const char* key = state.text + state.places[place] + 1;
    return key[-1] == '"' && state.at(place + 1) == ':' &&
                   expected.Matches(key, static_cast<std::size_t>(state.end - key))
               ? place + 2
               : 0;
}

// A short record's cell at `at`: the place past it, or 0.
[[gnu::always_inline]] inline std::uint32_t cell_at(const JsonDirectState& state, std::uint32_t at,
                                                    float& cell) {
    return short_float(state.token(at), cell) ? at + 1 : 0;
}
[[gnu::always_inline]] inline std::uint32_t cell_at(const JsonDirectState& state, std::uint32_t at,
                                                    std::int64_t& cell) {
    return short_int(state.token(at), cell) ? at + 1 : 0;
}
[[gnu::always_inline]] inline std::uint32_t cell_at(const JsonDirectState& state, std::uint32_t at,
                                                    JsonDirectValue::ShortIntList& cell) {
    return short_int_list(state, at, cell.values, JsonDirectValue::kShortList, cell.count);
}
}  // namespace

// A short record opens one container and its lists another: either is left to the long way when it
// would open past the depth a document may nest. Each member is looked at only once the one before it
// was read, up to its comma or, after the last, the closing brace. Every read it makes is inlined into
// it, the number reads included, which the compiler would otherwise leave as calls in a function this
// size.
template <class... Cells>
[[gnu::flatten]] bool JsonDirectValue::ReadCells(const JsonMemberName (&names)[sizeof...(Cells)],
                                                 Cells&... cells) {
    static_assert(sizeof...(Cells) > 0);
    if (Failed() || _walk != Walk::None) return false;
    const JsonDirectState& state = *_state;
    if (state.pos != _at || state.at(_at) != '{' || state.depth + 1 >= JsonDocument::kMaxDepth) return false;
    std::uint32_t place = _at + 1;
    std::size_t index = 0;
    const auto next = [&](auto& cell) {
        const std::size_t at = index++;
        const std::uint32_t value = named_value(state, place, names[at]);
        const std::uint32_t past = value != 0 ? cell_at(state, value, cell) : 0;
        place = past != 0 && state.at(past) == (at + 1 == sizeof...(Cells) ? '}' : ',') ? past + 1 : 0;
        return place != 0;
    };
    if (!(next(cells) && ...)) return false;
    _state->pos = place;
    return true;
}

template bool JsonDirectValue::ReadCells(const JsonMemberName (&)[3], float&, std::int64_t&,
                                         JsonDirectValue::ShortIntList&);

// An element found as NextElement finds it, and read by `read` (given the state and the element's
// place; it answers the place past the element, or 0 when it did not read it); the element then counts
// as read, as after a read of it handed out. As for a member, the common case is checked first with
// nothing set before the read succeeded, and anything else (an element handed out untouched, the end)
// is left to the full step.
template <class Read>
[[gnu::always_inline]] inline JsonDirectValue::MemberStep JsonDirectValue::next_element_read(
    JsonDirectValue& element, Read read) {
    JsonDirectState* state = _state;
    std::uint32_t place = 0;
    if (peek_next(']', place)) [[likely]] {
        if (const std::uint32_t past = read(*state, place)) [[likely]] {
            _walk = Walk::Walking;
            _child = place;
            state->pos = past;
            return MemberStep::Read;
        }
    }
    return next_element(element) ? MemberStep::Member : MemberStep::Ended;
}

JsonDirectValue::MemberStep JsonDirectValue::NextElementInt(std::int64_t& out, JsonDirectValue& element) {
    return next_element_read(element, [&out](JsonDirectState& state, std::uint32_t place) -> std::uint32_t {
        return short_int(state.token(place), out) ? place + 1 : 0;
    });
}

// Each place is looked at only once the one before it held what the grammar wants there, so that none
// past the two after the last place (set to the text's end) is ever read.
JsonDirectValue::MemberStep JsonDirectValue::NextElementStringPair(const JsonMemberName& first,
                                                                   const JsonMemberName& second,
                                                                   std::string_view& a, std::string_view& b,
                                                                   JsonDirectValue& element) {
    return next_element_read(element, [&](JsonDirectState& state, std::uint32_t place) -> std::uint32_t {
        const auto named = [&state](std::uint32_t at, const JsonMemberName& expected) {
            const char* key = state.text + state.places[at] + 1;
            return key[-1] == '"' && state.at(at + 1) == ':' && expected._short &&
                   expected.matches_short(key, static_cast<std::size_t>(state.end - key));
        };
        const bool pair = state.at(place) == '{' && state.depth < JsonDocument::kMaxDepth &&
                          named(place + 1, first) && plain_string_at(state, place + 3, a) &&
                          state.at(place + 4) == ',' && named(place + 5, second) &&
                          plain_string_at(state, place + 7, b) && state.at(place + 8) == '}';
        return pair ? place + 9 : 0;
    });
}

bool JsonDirectValue::BeginArray() { return begin_walk(Kind::Array); }

bool JsonDirectValue::NextElement(JsonDirectValue& element) {
    std::uint32_t place = 0;
    const Step step = quick_step(']', place);
    if (step == Step::Ended) return false;
    if (step == Step::Slow) return next_element(element);
    _walk = Walk::Walking;
    _state->pos = place;
    _child = place;
    element.start(_state, place);
    return true;
}

[[gnu::noinline]] bool JsonDirectValue::next_element(JsonDirectValue& element) {
    if (!step_walk(']')) return false;
    _child = _state->pos;
    element.start(_state, _state->pos);
    return true;
}

bool SkipWithin(JsonDirectValue& value, int containers) {
    const JsonDirectValue::Kind kind = value.GetKind();
    if (kind != JsonDirectValue::Kind::Object && kind != JsonDirectValue::Kind::Array) return value.Skip();
    if (containers <= 0) return false;
    JsonDirectValue inner;
    if (kind == JsonDirectValue::Kind::Object) {
        if (!value.BeginObject()) return false;
        std::string_view name;
        while (value.NextMember(name, inner))
            if (!SkipWithin(inner, containers - 1)) return false;
    } else {
        if (!value.BeginArray()) return false;
        while (value.NextElement(inner))
            if (!SkipWithin(inner, containers - 1)) return false;
    }
    return !value.Failed();
}

JsonDirectText::JsonDirectText() = default;

JsonDirectText::~JsonDirectText() {
    if (_state) _state->busy = false;
}

bool JsonDirectText::Begin(std::string_view text, JsonDirectValue& root) {
    JsonDirectState* state = claim();
    return state && started(root, state->begin(text));
}

bool JsonDirectText::Begin(const JsonPaddedText& text, JsonDirectValue& root) {
    JsonDirectState* state = claim();
    return state && started(root, state->begin_in_place(text._bytes.data(), text._length));
}

JsonDirectState* JsonDirectText::claim() {
    JsonDirectState& state = thread_state();
    if (_state || state.busy) return nullptr;
    _state = &state;
    state.busy = true;
    state.failed = false;
    state.depth = 0;
    return &state;
}

bool JsonDirectText::started(JsonDirectValue& root, bool read) {
    if (!read || (_state->at(0) != '{' && _state->at(0) != '[')) {
        _state->failed = true;
        return false;
    }
    root.start(_state, 0);
    return true;
}

bool JsonDirectText::Finish() {
    return _state && !_state->failed && _state->depth == 0 && _state->pos == _state->count;
}

}  // namespace engine
