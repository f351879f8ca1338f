/*
 * Finds a value's schema name through its descriptor, cuts the type-name prefix and recases the
 * words; the typed overloads only supply their enumeration's descriptor.
 */
#include "framework/api/enum_extension.h"

#include <google/protobuf/descriptor.h>

#include <cctype>
#include <string_view>

#include "framework/api/proto/common.pb.h"
#include "framework/api/proto/error_code.pb.h"

namespace vexa {

namespace {
std::string upper(std::string_view text) {
    std::string result(text);
    // The cast to unsigned char matters: toupper is undefined for a negative char.
    for (char& c : result) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return result;
}
}  // namespace

std::string EnumExtension::CodeName(const google::protobuf::EnumDescriptor& type, int number) {
    const google::protobuf::EnumValueDescriptor* value = type.FindValueByNumber(number);
    if (!value) return std::to_string(number);
    std::string_view name = value->name();
    // Upper-casing adds no underscores: Platform gives "PLATFORM_", ErrorCode gives "ERRORCODE_".
    // A name without the prefix is kept whole.
    const std::string prefix = upper(type.name()) + "_";
    if (name.starts_with(prefix)) name.remove_prefix(prefix.size());
    std::string result;
    bool word_start = true;
    for (char c : name) {
        // Underscores are dropped and only mark the next letter as a capital: UNKNOWN_ERROR
        // becomes UnknownError.
        if (c == '_') {
            word_start = true;
            continue;
        }
        const auto u = static_cast<unsigned char>(c);
        result += static_cast<char>(word_start ? std::toupper(u) : std::tolower(u));
        word_start = false;
    }
    return result;
}

std::string EnumExtension::CodeName(ErrorCode code) { return CodeName(*ErrorCode_descriptor(), code); }

std::string EnumExtension::CodeName(Platform platform) { return CodeName(*Platform_descriptor(), platform); }

}  // namespace vexa
