#include "game/account/profile_save.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/json_fields.h"
#include "framework/gamedata/api_auth_data_storage.h"
#include "platform/utf8.h"

namespace game {

namespace {

using Json = nlohmann::ordered_json;

constexpr const char* kCommonRecord = "CommonStorage";
constexpr const char* kSignInMember = "_apiauthdata";

std::optional<Json> parse_save(const std::string& json_text) {
    if (json_text.empty()) return Json::object();
    Json json = Json::parse(json_text, nullptr, /*allow_exceptions=*/false);
    if (!json.is_object()) return std::nullopt;
    if (auto common = json.find(kCommonRecord); common != json.end() && common->is_object())
        common->erase(kSignInMember);
    return json;
}

// Reads a text that is already in the form the document's compact writing gives, and finds where the
// sign-in member lies in it; gives up at the first thing that writing would give otherwise. A save is
// read so every few seconds of play against a server, and reading it into a document and writing it
// out again cost ten times this walk.
class CompactSave {
public:
    explicit CompactSave(std::string_view text, ProfileSaveMemo* memo = nullptr) : _text(text), _memo(memo) {}

    // The text with the member cut out; none where the text is not in that form.
    std::optional<std::string> WithoutSignIn() {
        // Names that come and go (a dictionary's keys) would let the memo grow without end.
        if (_memo && _memo->values.size() > kMostKeptValues) _memo->values.clear();
        if (!peek('{') || !object(0, /*common=*/false) || _at != _text.size()) return std::nullopt;
        std::string out;
        if (_cut_end == 0) return std::string(_text);
        out.reserve(_text.size() - (_cut_end - _cut_begin));
        out.append(_text.substr(0, _cut_begin));
        out.append(_text.substr(_cut_end));
        return out;
    }

private:
    static constexpr int kDeepest = 256;  // deeper than any save; the long way has no limit of its own
    static constexpr std::ptrdiff_t kFewNames = 8;
    // Shorter values are walked again rather than kept: the look-up would cost about as much.
    static constexpr std::size_t kKeptValueBytes = 64;
    // Members kept down to this depth: a record's, and theirs (a dictionary's entries).
    static constexpr int kDeepestKept = 2;
    static constexpr std::size_t kMostKeptValues = 4096;

    // The bytes a string holds as they are written: printable ASCII but the quote and the backslash.
    static constexpr std::array<bool, 256> kPlainByte = [] {
        std::array<bool, 256> plain{};
        for (int c = 0x20; c < 0x80; ++c) plain[static_cast<std::size_t>(c)] = c != '"' && c != '\\';
        return plain;
    }();

    static std::string_view unquoted(std::string_view key) { return key.substr(1, key.size() - 2); }
    bool peek(char c) const { return _at < _text.size() && _text[_at] == c; }
    bool take(char c) {
        if (!peek(c)) return false;
        ++_at;
        return true;
    }

    bool value(int depth) {
        if (_at >= _text.size()) return false;
        switch (_text[_at]) {
            case '{':
                return object(depth + 1, false);
            case '[':
                return array(depth + 1);
            case '"':
                return string();
            case 't':
                return word("true");
            case 'f':
                return word("false");
            case 'n':
                return word("null");
            default:
                return number();
        }
    }

    // `common`: the top object's save record whose sign-in member is left out.
    bool object(int depth, bool common) {
        if (depth > kDeepest) return false;
        ++_at;  // '{'
        const std::size_t first_key = _keys.size();
        bool first = true;
        while (!peek('}')) {
            if (!first && !take(',')) return false;
            const std::size_t member = _at;
            if (!peek('"') || !string()) return false;
            const std::string_view key = _text.substr(member, _at - member);  // quoted: unique as written
            _keys.push_back(key);
            if (!take(':')) return false;
            const bool is_common = depth == 0 && unquoted(key) == kCommonRecord && peek('{');
            if (depth == 0) _path.assign(key);
            if (_memo && depth >= 1 && depth <= kDeepestKept) {
                if (!kept_member(key, depth)) return false;
            } else if (is_common ? !object(depth + 1, true) : !value(depth)) {
                return false;
            }
            if (common && unquoted(key) == kSignInMember) {
                // Its comma goes with it: the one before it, or for the first member the one after.
                _cut_begin = first ? member : member - 1;
                _cut_end = first && peek(',') ? _at + 1 : _at;
            }
            first = false;
        }
        ++_at;  // '}'
        // A name given twice would be one member once read.
        const bool unique = names_unique(first_key);
        _keys.resize(first_key);
        return unique;
    }

    // A few names are compared with each other, which mostly stops at their lengths; more are told
    // apart by their hashes first, which sort as plain numbers, and only names whose hashes meet are
    // compared as texts.
    bool names_unique(std::size_t first_key) {
        const auto begin = _keys.begin() + static_cast<std::ptrdiff_t>(first_key);
        const auto count = _keys.end() - begin;
        if (count <= kFewNames) {
            for (auto it = begin; it != _keys.end(); ++it)
                if (std::find(it + 1, _keys.end(), *it) != _keys.end()) return false;
            return true;
        }
        _hashed.clear();
        for (auto it = begin; it != _keys.end(); ++it)
            _hashed.emplace_back(std::hash<std::string_view>{}(*it), *it);
        std::sort(_hashed.begin(), _hashed.end());
        return std::adjacent_find(_hashed.begin(), _hashed.end()) == _hashed.end();
    }

    // A member of a record (or of a record's member): passed over where the memo holds its very bytes
    // under the same names, else walked (and kept when it is long enough). Only values that end where
    // their bytes say (an object, an array, a string) are kept: a number's bytes may go on in the next
    // text ("12" and "123").
    bool kept_member(std::string_view member, int depth) {
        const std::size_t outer = _path.size();
        _path.append(member);
        if (auto kept = _memo->values.find(_path); kept != _memo->values.end()) {
            const std::string& bytes = kept->second;
            if (_text.compare(_at, bytes.size(), bytes) == 0) {
                _at += bytes.size();
                _path.resize(outer);
                return true;
            }
        }
        const std::size_t from = _at;
        if (!value(depth)) return false;
        const char first = _text[from];
        if (_at - from >= kKeptValueBytes && (first == '{' || first == '[' || first == '"'))
            _memo->values.insert_or_assign(_path, std::string(_text.substr(from, _at - from)));
        _path.resize(outer);
        return true;
    }

    bool array(int depth) {
        if (depth > kDeepest) return false;
        ++_at;  // '['
        bool first = true;
        while (!peek(']')) {
            if (!first && !take(',')) return false;
            if (!value(depth)) return false;
            first = false;
        }
        ++_at;
        return true;
    }

    // Escapes as the writing gives them (the short ones, and the six-character form in lower case for
    // the other control characters only), no raw control character, well-formed UTF-8.
    bool string() {
        ++_at;  // '"'
        while (_at < _text.size()) {
            // Most of a save's text is plain printable ASCII, which needs no look beyond its class.
            while (_at < _text.size() && kPlainByte[static_cast<unsigned char>(_text[_at])]) ++_at;
            if (_at >= _text.size()) break;
            const auto c = static_cast<unsigned char>(_text[_at]);
            if (c == '"') {
                ++_at;
                return true;
            }
            if (c < 0x20) return false;
            if (c == '\\') {
                if (++_at >= _text.size()) return false;
                const char e = _text[_at];
                if (e == 'u') {
                    if (_at + 4 >= _text.size() || _text[_at + 1] != '0' || _text[_at + 2] != '0')
                        return false;
                    const char high = _text[_at + 3];
                    const char low = _text[_at + 4];
                    const bool hex = (low >= '0' && low <= '9') || (low >= 'a' && low <= 'f');
                    if ((high != '0' && high != '1') || !hex) return false;
                    const int code = (high - '0') * 16 + (low <= '9' ? low - '0' : low - 'a' + 10);
                    if (code == '\b' || code == '\t' || code == '\n' || code == '\f' || code == '\r')
                        return false;
                    _at += 5;
                    continue;
                }
                if (e != '"' && e != '\\' && e != 'b' && e != 'f' && e != 'n' && e != 'r' && e != 't')
                    return false;
                ++_at;
                continue;
            }
            if (c < 0x80) {
                ++_at;
                continue;
            }
            if (!utf8_sequence()) return false;
        }
        return false;
    }

    // One well-formed multi-byte sequence of UTF-8, as the reading checks it.
    bool utf8_sequence() {
        const platform::Utf8Sequence sequence = platform::Utf8SequenceAt(_text, _at);
        if (!sequence.WellFormed()) return false;
        _at += sequence.length;
        return true;
    }

    bool word(std::string_view w) {
        if (_text.substr(_at, w.size()) != w) return false;
        _at += w.size();
        return true;
    }

    bool digits() {
        const std::size_t from = _at;
        while (_at < _text.size() && _text[_at] >= '0' && _text[_at] <= '9') ++_at;
        return _at > from;
    }

    // A number in JSON's grammar that reads back as it is written: an integer in range and not "-0", or a
    // fraction whose shortest form, as the writing gives it, is this text.
    bool number() {
        const std::size_t from = _at;
        const bool negative = peek('-');
        if (negative) ++_at;
        if (peek('0'))
            ++_at;
        else if (!digits())
            return false;
        bool fraction = false;
        if (peek('.')) {
            ++_at;
            if (!digits()) return false;
            fraction = true;
        }
        if (peek('e') || peek('E')) {
            ++_at;
            if (peek('+') || peek('-')) ++_at;
            if (!digits()) return false;
            fraction = true;
        }
        const char* begin = _text.data() + from;
        const char* end = _text.data() + _at;
        if (!fraction) {
            if (negative) {
                std::int64_t n = 0;
                const auto [last, error] = std::from_chars(begin, end, n);
                return error == std::errc() && last == end && n != 0;
            }
            std::uint64_t n = 0;
            const auto [last, error] = std::from_chars(begin, end, n);
            return error == std::errc() && last == end;
        }
        double d = 0;
        const auto [last, error] = std::from_chars(begin, end, d);
        if (error != std::errc() || last != end || !std::isfinite(d)) return false;
        return Json(d).dump() == std::string_view(begin, static_cast<std::size_t>(end - begin));
    }

    std::string_view _text;
    std::size_t _at = 0;
    std::vector<std::string_view> _keys;  // the names of the objects open, innermost last
    std::vector<std::pair<std::size_t, std::string_view>> _hashed;  // one object's names, when many
    std::size_t _cut_begin = 0, _cut_end = 0;  // the sign-in member and its comma; none while 0
    ProfileSaveMemo* _memo = nullptr;
    std::string _path;  // the quoted names of the members being walked, outermost first
};

// The short way where the text allows it, with the memo where there is one; else the long way.
std::optional<std::string> without_sign_in(const std::string& save_json, ProfileSaveMemo* memo) {
    if (auto compact = CompactSave(save_json, memo).WithoutSignIn()) return compact;
    auto json = parse_save(save_json);
    if (!json) return std::nullopt;
    return json->dump();
}

}  // namespace

std::optional<std::string> CompactProfileSaveWithoutSignIn(std::string_view save_json) {
    return CompactSave(save_json).WithoutSignIn();
}

std::optional<std::string> CompactProfileSaveWithoutSignIn(std::string_view save_json,
                                                           ProfileSaveMemo& memo) {
    return CompactSave(save_json, &memo).WithoutSignIn();
}

std::optional<std::string> ProfileSaveWithoutSignIn(const std::string& save_json) {
    return without_sign_in(save_json, nullptr);
}

std::optional<std::string> ProfileSaveWithoutSignIn(const std::string& save_json, ProfileSaveMemo& memo) {
    return without_sign_in(save_json, &memo);
}

std::optional<std::string> ProfileSaveWithSignIn(const std::string& profile_json,
                                                 const vexa::APIAuthDataStorage& sign_in) {
    auto json = parse_save(profile_json);
    if (!json) return std::nullopt;
    Json& common = (*json)[kCommonRecord];
    if (!common.is_object()) common = Json::object();
    engine::JsonWriter writer;
    sign_in.WriteJson(writer);
    common[kSignInMember] = Json::parse(writer.Text());
    return json->dump();
}

}  // namespace game
