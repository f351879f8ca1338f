#pragma once
#include <string>
#include <string_view>

#include "framework/api/fwd.h"

namespace vexa {

// The one-line text form of a server message that request and reply logs print: the proto3 JSON
// mapping, "{ \"playerId\": \"7\", \"country\": \"us\" }", members in field-number order and only
// those not at their default. It is the only text form there is: members that carry credentials or
// personal data are left out at every depth, so no log line can show them.
class MessageText {
public:
    static std::string ToString(const google::protobuf::Message& message);
    // Whether a member of this schema name is never shown: credentials (the checksum, passwords,
    // secrets, the Apple authorisation code, anything whose name ends in "token"), store receipts and
    // transaction ids, e-mail addresses, advertising and device identifiers, and the JSON texts of saves.
    static bool IsLeftOut(std::string_view field_name);
};

}  // namespace vexa
