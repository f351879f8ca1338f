/*
 * Turns a message into one line of text by walking it with protobuf reflection and appending to a
 * single string. write_message lists the fields that are set, drops those IsLeftOut names, and
 * passes maps to write_map and other values to write_value. For a nested message write_value calls
 * write_message again, so the name check is repeated at each depth. Strings, enumeration names and
 * member names go through write_string, which escapes them and replaces malformed bytes. The
 * writers append in call order and never go back, so the order of the calls is the order of the
 * text.
 */
#include "framework/api/message_text.h"

#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include <fmt/format.h>

namespace vexa {

namespace {

using google::protobuf::FieldDescriptor;
using google::protobuf::Message;
using google::protobuf::Reflection;

// "json" carries a whole save (a profile) or configuration: a save holds the player's social names,
// e-mail and advertising ids, and is never a log line's business.
constexpr std::array<std::string_view, 12> kLeftOutNames = {
    "checksum",  "password",   "secret", "apple_authorization_code",
    "receipt",   "idfa",       "idfv",   "gps_adid",
    "adjust_id", "android_id", "mac",    "json",
};

// The length of the valid UTF-8 sequence at `at`, or 0 when the bytes there are not one (a stray
// continuation byte, a truncated or overlong sequence, a surrogate, beyond U+10FFFF).
std::size_t utf8_sequence_length(std::string_view text, std::size_t at) {
    // Where plain char is signed, a byte such as 0xC3 would be negative and pass the test below as
    // ASCII; the cast prevents that.
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80) return 1;
    std::size_t length = 0;
    std::uint32_t code = 0;
    // The high bits of the lead byte give the length and its low bits start the code. For E2 82 AC
    // the length is 3 and the code grows from 0x2 to 0x82 to 0x20AC.
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        code = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        code = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        code = lead & 0x07;
    } else {
        // Lead bytes 0x80 to 0xBF (continuation bytes) and 0xF8 and above end here.
        return 0;
    }
    // Must come before the loop, which reads up to text[at + length - 1] without a further check.
    if (at + length > text.size()) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[at + i]);
        if ((next & 0xC0) != 0x80) return 0;
        code = code << 6 | (next & 0x3F);
    }
    // Indexed by length, so the first two entries only fill places: a one-byte character has
    // already returned. C0 80 decodes to 0, below 0x80, and is refused as overlong.
    constexpr std::uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < kSmallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return length;
}

// Appends `text` as a quoted JSON string. Each round moves `at` on by at least one byte, so the
// loop ends on malformed input too.
void write_string(std::string& out, std::string_view text) {
    out += '"';
    for (std::size_t at = 0; at < text.size();) {
        const char c = text[at];
        const std::size_t length = utf8_sequence_length(text, at);
        if (length == 0) {
            // A log line stays valid UTF-8 whatever a message holds.
            out += "\\ufffd";
            // Skips a single byte, so a good character right behind a bad one survives: C3 28
            // becomes the replacement escape followed by "(".
            ++at;
            continue;
        }
        if (length > 1) {
            out.append(text.substr(at, length));
            at += length;
            continue;
        }
        // From here the character is one ASCII byte, and the switch needs to look at nothing but
        // `c`.
        ++at;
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
                if (static_cast<unsigned char>(c) < 0x20) {
                    out += fmt::format("\\u{0:04x}", static_cast<unsigned>(c));
                } else {
                    out += c;
                }
        }
    }
    out += '"';
}

// Three bytes make four digits of six bits each, and a short last group is filled up with '='. The
// single byte "a" (0x61) gives the group 0x610000, digits 24 and 16, hence "YQ==". Empty input
// gives empty text.
std::string base64(std::string_view bytes) {
    constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (std::size_t at = 0; at < bytes.size(); at += 3) {
        std::uint32_t group = static_cast<unsigned char>(bytes[at]) << 16;
        if (at + 1 < bytes.size()) group |= static_cast<unsigned char>(bytes[at + 1]) << 8;
        if (at + 2 < bytes.size()) group |= static_cast<unsigned char>(bytes[at + 2]);
        out += kDigits[group >> 18 & 63];
        out += kDigits[group >> 12 & 63];
        out += at + 1 < bytes.size() ? kDigits[group >> 6 & 63] : '=';
        out += at + 2 < bytes.size() ? kDigits[group & 63] : '=';
    }
    return out;
}

// JSON has no number for NaN or the infinities, so they become quoted words. The template keeps a
// float a float: fmt prints the shortest text that reads back as the same value, 0.1 for 0.1f,
// where a widened double would show 0.10000000149011612.
template <class Float>
void write_float(std::string& out, Float value) {
    if (std::isnan(value)) {
        out += "\"NaN\"";
    } else if (std::isinf(value)) {
        out += value > 0 ? "\"Infinity\"" : "\"-Infinity\"";
    } else {
        out += fmt::format("{}", value);
    }
}

// Declared ahead because write_value and write_message call each other.
void write_message(std::string& out, const Message& message);

// One value of `field`: element `index` of a repeated field, the value of a singular one.
void write_value(std::string& out, const Message& message, const FieldDescriptor& field, int index) {
    const Reflection& r = *message.GetReflection();
    // Reflection has separate getters for repeated and singular fields and treats the wrong one as
    // a fatal error, so each case below chooses by this flag. `index` is ignored for a singular
    // field.
    const bool repeated = field.is_repeated();
    switch (field.cpp_type()) {
        case FieldDescriptor::CPPTYPE_INT32:
            out += std::to_string(repeated ? r.GetRepeatedInt32(message, &field, index)
                                           : r.GetInt32(message, &field));
            break;
        case FieldDescriptor::CPPTYPE_UINT32:
            out += std::to_string(repeated ? r.GetRepeatedUInt32(message, &field, index)
                                           : r.GetUInt32(message, &field));
            break;
        // 64-bit numbers are quoted: a JSON reader may hold numbers as doubles, which lose digits.
        case FieldDescriptor::CPPTYPE_INT64:
            out += '"';
            out += std::to_string(repeated ? r.GetRepeatedInt64(message, &field, index)
                                           : r.GetInt64(message, &field));
            out += '"';
            break;
        case FieldDescriptor::CPPTYPE_UINT64:
            out += '"';
            out += std::to_string(repeated ? r.GetRepeatedUInt64(message, &field, index)
                                           : r.GetUInt64(message, &field));
            out += '"';
            break;
        case FieldDescriptor::CPPTYPE_DOUBLE:
            write_float(
                out, repeated ? r.GetRepeatedDouble(message, &field, index) : r.GetDouble(message, &field));
            break;
        case FieldDescriptor::CPPTYPE_FLOAT:
            write_float(out,
                        repeated ? r.GetRepeatedFloat(message, &field, index) : r.GetFloat(message, &field));
            break;
        case FieldDescriptor::CPPTYPE_BOOL:
            out += (repeated ? r.GetRepeatedBool(message, &field, index) : r.GetBool(message, &field))
                       ? "true"
                       : "false";
            break;
        case FieldDescriptor::CPPTYPE_ENUM: {
            // Read as a plain number because a proto3 enumeration may hold one its schema doesn't
            // declare. Such a value has no name to find and is printed as the bare number.
            const int number =
                repeated ? r.GetRepeatedEnumValue(message, &field, index) : r.GetEnumValue(message, &field);
            if (const auto* value = field.enum_type()->FindValueByNumber(number)) {
                write_string(out, value->name());
            } else {
                out += std::to_string(number);
            }
            break;
        }
        case FieldDescriptor::CPPTYPE_STRING: {
            // The getter may build the string in `scratch` and return a reference to it, so
            // `scratch` has to live as long as `text`.
            std::string scratch;
            const std::string& text = repeated
                                          ? r.GetRepeatedStringReference(message, &field, index, &scratch)
                                          : r.GetStringReference(message, &field, &scratch);
            // Text and bytes fields share one C++ type; the schema type tells them apart. Bytes
            // need not be UTF-8, so they are printed as base64.
            if (field.type() == FieldDescriptor::TYPE_BYTES) {
                write_string(out, base64(text));
            } else {
                write_string(out, text);
            }
            break;
        }
        case FieldDescriptor::CPPTYPE_MESSAGE:
            write_message(
                out, repeated ? r.GetRepeatedMessage(message, &field, index) : r.GetMessage(message, &field));
            break;
    }
}

// The text of a map key: JSON member names are strings whatever the key's kind.
std::string key_text(const Message& entry, const FieldDescriptor& key) {
    std::string text;
    write_value(text, entry, key, 0);
    // A string key has already been quoted and escaped by write_value; quoting it again would
    // escape its quotes.
    if (key.cpp_type() == FieldDescriptor::CPPTYPE_STRING) return text;
    // A 64-bit key arrives quoted and a 32-bit or bool key bare. Stripping the quotes first gives
    // both the same form: 7 ends up as "7" either way.
    if (text.starts_with('"')) text = text.substr(1, text.size() - 2);
    std::string quoted;
    write_string(quoted, text);
    return quoted;
}

// Reflection shows a map as a repeated field of entry messages, each with a singular key and
// value, hence the index 0 in the calls for them.
void write_map(std::string& out, const Message& message, const FieldDescriptor& field) {
    const Reflection& r = *message.GetReflection();
    const FieldDescriptor& key = *field.message_type()->map_key();
    const FieldDescriptor& value = *field.message_type()->map_value();
    // A map keeps no order of its own; sorted keys make the same map print the same line.
    std::vector<std::pair<std::string, const Message*>> entries;
    const int count = r.FieldSize(message, &field);
    for (int i = 0; i < count; ++i) {
        const Message& entry = r.GetRepeatedMessage(message, &field, i);
        // The pointers borrow the entries from `message`, which must stay unchanged until the loop
        // below has printed them.
        entries.emplace_back(key_text(entry, key), &entry);
    }
    // Keys are compared as text, so the number 10 comes before 9. The order is stable from line to
    // line, not numeric.
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    out += "{ ";
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (i > 0) out += ", ";
        out += entries[i].first;
        out += ": ";
        write_value(out, *entries[i].second, value, 0);
    }
    out += " }";
}

void write_message(std::string& out, const Message& message) {
    const Reflection& r = *message.GetReflection();
    std::vector<const FieldDescriptor*> fields;
    // Listed are exactly the members to show: scalars not at their default, present messages and
    // lists with elements, in field-number order. Unknown fields are never listed.
    r.ListFields(message, &fields);
    out += "{ ";
    bool first = true;
    for (const FieldDescriptor* field : fields) {
        // Tests the schema name (device_id), not the JSON name (deviceId), since the rules are
        // written with underscores. Skipping here, before the comma and the name, drops the member
        // without a trace, nested content included.
        if (MessageText::IsLeftOut(field->name())) continue;
        if (!first) out += ", ";
        // Set by the first member shown, not the first listed, so a skipped leading field leaves
        // no stray comma.
        first = false;
        write_string(out, field->json_name());
        out += ": ";
        // Has to be asked before is_repeated(), which is true for a map as well.
        if (field->is_map()) {
            write_map(out, message, *field);
        } else if (field->is_repeated()) {
            out += "[ ";
            const int count = r.FieldSize(message, field);
            for (int i = 0; i < count; ++i) {
                if (i > 0) out += ", ";
                write_value(out, message, *field, i);
            }
            out += " ]";
        } else {
            write_value(out, message, *field, 0);
        }
    }
    // The opening brace already brought a space, so a message with nothing to show prints as "{
    // }".
    out += first ? "}" : " }";
}

}  // namespace

std::string MessageText::ToString(const Message& message) {
    std::string out;
    write_message(out, message);
    return out;
}

// Compares a lower-case copy, so the case of the schema name doesn't matter. The list holds whole
// names: "mac" is left out, "machine" is shown. The endings catch families of names:
// "refresh_token" is left out, "token_count" is not.
bool MessageText::IsLeftOut(std::string_view field_name) {
    std::string name(field_name);
    // std::tolower is undefined for negative values, hence the cast to unsigned char first.
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const std::string_view n = name;
    if (std::find(kLeftOutNames.begin(), kLeftOutNames.end(), n) != kLeftOutNames.end()) return true;
    // A store's transaction id is what a receipt is claimed by: it goes to the game server and nowhere else.
    return n.ends_with("token") || n == "email" || n.ends_with("_email") || n == "device_id" ||
           n.ends_with("_device_id") || n.ends_with("transaction_id");
}

}  // namespace vexa
