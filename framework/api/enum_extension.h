#pragma once
#include <string>

#include "framework/api/fwd.h"

namespace vexa {

// The names in code of the schema's enumeration values, as log texts and the analytics record show
// them: the schema name without the enumeration's own upper-case name as prefix, in PascalCase
// (UNKNOWN_ERROR of ErrorCode is "UnknownError", PLATFORM_GOOGLE of Platform is "Google").
class EnumExtension {
public:
    // The decimal digits when the enumeration declares no value of that number: the enumerations are
    // open, and a server may send a code this build does not know.
    static std::string CodeName(const google::protobuf::EnumDescriptor& type, int number);
    static std::string CodeName(ErrorCode code);
    static std::string CodeName(Platform platform);
};

}  // namespace vexa
