/*
 * Decodes, compares and hashes protobuf messages of any type through their descriptors and
 * reflection. The hash follows the same idea of equality as Equals, so a change to what one of
 * them counts has to be matched in the other. hash_message walks the fields that are set,
 * hash_value reads one value and goes back to hash_message for a nested message, and unknown
 * fields are folded in last.
 */
#include "framework/api/message_extension.h"

#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>
#include <google/protobuf/unknown_field_set.h>
#include <google/protobuf/util/message_differencer.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <vector>

#include <fmt/format.h>

namespace vexa {

namespace {

using google::protobuf::FieldDescriptor;
using google::protobuf::Message;
using google::protobuf::Reflection;
using google::protobuf::UnknownField;
using google::protobuf::UnknownFieldSet;

// Folds one more value into a hash; the order of the values counts.
std::uint64_t mix(std::uint64_t hash, std::uint64_t value) {
    // Multiplying carries bits only upwards, so the next step folds the high half back into the
    // low one. Zero folded into a zero hash stays zero.
    value *= 0x9E3779B97F4A7C15ull;
    value ^= value >> 32;
    return (hash ^ value) * 0x100000001B3ull;
}

// std::hash promises the same result only within one run of the program, so hashes built on it
// must not be stored or sent elsewhere.
std::uint64_t hash_text(const std::string& text) { return std::hash<std::string>{}(text); }

std::uint64_t hash_message(const Message& message);

std::uint64_t hash_unknown_fields(const UnknownFieldSet& fields) {
    // Equality matches unknown fields by tag and keeps the order only within one tag, so the hash
    // walks them sorted by tag with a stable sort.
    std::vector<const UnknownField*> sorted;
    sorted.reserve(fields.field_count());
    for (int i = 0; i < fields.field_count(); ++i) sorted.push_back(&fields.field(i));
    // Fields numbered 5, 3, 5 of one type are visited as 3, 5, 5, with the two fives in their
    // original order.
    std::stable_sort(sorted.begin(), sorted.end(), [](const UnknownField* a, const UnknownField* b) {
        if (a->number() != b->number()) return a->number() < b->number();
        return a->type() < b->type();
    });
    std::uint64_t hash = 0;
    for (const UnknownField* field : sorted) {
        // The type takes values from 0 to 4 and fits in the three low bits, so number and type
        // cannot overlap: number 5, length-delimited, gives 5 * 8 + 3 = 43.
        hash = mix(hash, static_cast<std::uint64_t>(field->number()) << 3 | field->type());
        switch (field->type()) {
            case UnknownField::TYPE_VARINT:
                hash = mix(hash, field->varint());
                break;
            case UnknownField::TYPE_FIXED32:
                hash = mix(hash, field->fixed32());
                break;
            case UnknownField::TYPE_FIXED64:
                hash = mix(hash, field->fixed64());
                break;
            case UnknownField::TYPE_LENGTH_DELIMITED:
                hash = mix(hash, hash_text(field->length_delimited()));
                break;
            case UnknownField::TYPE_GROUP:
                hash = mix(hash, hash_unknown_fields(field->group()));
                break;
        }
    }
    return hash;
}

// The index counts only for a repeated field; for a single one it is ignored and callers pass 0.
std::uint64_t hash_value(const Message& message, const FieldDescriptor& field, int index) {
    const Reflection& r = *message.GetReflection();
    const bool repeated = field.is_repeated();
    switch (field.cpp_type()) {
        case FieldDescriptor::CPPTYPE_INT32:
            // Negative numbers are sign-extended, so -1 becomes 64 set bits, the same on each
            // call.
            return static_cast<std::uint64_t>(repeated ? r.GetRepeatedInt32(message, &field, index)
                                                       : r.GetInt32(message, &field));
        case FieldDescriptor::CPPTYPE_INT64:
            return static_cast<std::uint64_t>(repeated ? r.GetRepeatedInt64(message, &field, index)
                                                       : r.GetInt64(message, &field));
        case FieldDescriptor::CPPTYPE_UINT32:
            return repeated ? r.GetRepeatedUInt32(message, &field, index) : r.GetUInt32(message, &field);
        case FieldDescriptor::CPPTYPE_UINT64:
            return repeated ? r.GetRepeatedUInt64(message, &field, index) : r.GetUInt64(message, &field);
        case FieldDescriptor::CPPTYPE_DOUBLE:
            return std::hash<double>{}(repeated ? r.GetRepeatedDouble(message, &field, index)
                                                : r.GetDouble(message, &field));
        case FieldDescriptor::CPPTYPE_FLOAT:
            return std::hash<float>{}(repeated ? r.GetRepeatedFloat(message, &field, index)
                                               : r.GetFloat(message, &field));
        case FieldDescriptor::CPPTYPE_BOOL:
            return repeated ? r.GetRepeatedBool(message, &field, index) : r.GetBool(message, &field);
        case FieldDescriptor::CPPTYPE_ENUM:
            // Reads the plain number, so a value the enumeration does not declare is hashed like
            // any other.
            return static_cast<std::uint64_t>(repeated ? r.GetRepeatedEnumValue(message, &field, index)
                                                       : r.GetEnumValue(message, &field));
        case FieldDescriptor::CPPTYPE_STRING: {
            // Reflection fills this only when the field is not stored as a std::string. The
            // returned reference may point to it, so the text is hashed while it is still in
            // scope.
            std::string scratch;
            return hash_text(repeated ? r.GetRepeatedStringReference(message, &field, index, &scratch)
                                      : r.GetStringReference(message, &field, &scratch));
        }
        case FieldDescriptor::CPPTYPE_MESSAGE:
            return hash_message(repeated ? r.GetRepeatedMessage(message, &field, index)
                                         : r.GetMessage(message, &field));
    }
    return 0;
}

std::uint64_t hash_message(const Message& message) {
    const Reflection& r = *message.GetReflection();
    std::vector<const FieldDescriptor*> fields;
    // Not listed is what equality treats as absent: scalars at their default, absent messages and
    // empty lists.
    r.ListFields(message, &fields);
    // Starting from the type's name keeps messages of different types apart even when their fields
    // match.
    std::uint64_t hash = hash_text(message.GetDescriptor()->full_name());
    for (const FieldDescriptor* field : fields) {
        // The number goes in before the value, so the same value in another field gives another
        // hash.
        hash = mix(hash, static_cast<std::uint64_t>(field->number()));
        if (field->is_map()) {
            // Maps are equal by key whatever their order, so their entries are summed. An entry is
            // its key and value alone: how it was built or read must not count.
            const FieldDescriptor& key = *field->message_type()->map_key();
            const FieldDescriptor& value = *field->message_type()->map_value();
            // Unsigned addition wraps and does not depend on order, so {a: 1, b: 2} gives the same
            // sum whichever entry is read first.
            std::uint64_t sum = 0;
            const int count = r.FieldSize(message, field);
            for (int i = 0; i < count; ++i) {
                const Message& entry = r.GetRepeatedMessage(message, field, i);
                // Key and value are folded in turn, so an entry 1 to 2 adds something other than
                // an entry 2 to 1.
                sum += mix(mix(0, hash_value(entry, key, 0)), hash_value(entry, value, 0));
            }
            hash = mix(hash, sum);
        } else if (field->is_repeated()) {
            const int count = r.FieldSize(message, field);
            // The order in a list counts, unlike in a map: [1, 2] and [2, 1] are different values.
            for (int i = 0; i < count; ++i) hash = mix(hash, hash_value(message, *field, i));
        } else {
            hash = mix(hash, hash_value(message, *field, 0));
        }
    }
    return mix(hash, hash_unknown_fields(r.GetUnknownFields(message)));
}

}  // namespace

bool MessageExtension::TryParse(Message& message, std::string_view bytes, std::string* error) {
    // The size is checked first because ParseFromArray takes an int, and a larger size would not
    // survive the cast. Such input counts as a failed parse without being read.
    const bool parsed = bytes.size() <= static_cast<std::size_t>(INT_MAX) &&
                        message.ParseFromArray(bytes.data(), static_cast<int>(bytes.size()));
    // On success the error text is left untouched, so callers go by the result and not by the
    // text.
    if (parsed) return true;
    // The parser may have filled part of the message before it met the fault.
    message.Clear();
    // A caller that does not need the reason may pass null.
    if (error) {
        *error = fmt::format("{0} could not be decoded from {1} bytes", message.GetDescriptor()->full_name(),
                             bytes.size());
    }
    return false;
}

bool MessageExtension::Equals(const Message& a, const Message& b) {
    if (&a == &b) return true;
    // The differencer expects two messages of one type, so different types are settled here as
    // unequal.
    if (a.GetDescriptor() != b.GetDescriptor()) return false;
    return google::protobuf::util::MessageDifferencer::Equals(a, b);
}

std::uint32_t MessageExtension::GetHashCode(const Message& message) {
    const std::uint64_t hash = hash_message(message);
    // Folds the high half into the low one so that all 64 bits count. Different messages may share
    // a result, so a match still needs Equals.
    return static_cast<std::uint32_t>(hash ^ hash >> 32);
}

}  // namespace vexa
