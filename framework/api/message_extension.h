#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "framework/api/fwd.h"

namespace vexa {

// What every server message needs beyond its generated code: decoding that reports failure and never
// hands on half a message, and equality and hash by value, unknown fields included.
class MessageExtension {
public:
    // Replaces `message` with the message that `bytes` encode, read to exactly their end; empty bytes
    // give a message with every field at its default. On failure (`bytes` are not a message of that
    // type) `message` is left cleared and `error`, when given, says which type failed.
    static bool TryParse(google::protobuf::Message& message, std::string_view bytes,
                         std::string* error = nullptr);

    // Same type and every field equal: repeated fields element by element in order, maps by key, a
    // singular message field present or absent in both, and the unknown fields as a set (the order
    // between different field numbers does not count, the order under one number does).
    static bool Equals(const google::protobuf::Message& a, const google::protobuf::Message& b);
    // Equal messages have equal hashes; the values mean nothing beyond that and are never stored.
    static std::uint32_t GetHashCode(const google::protobuf::Message& message);
};

}  // namespace vexa
