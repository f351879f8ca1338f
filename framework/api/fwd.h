#pragma once
// Generated from proto/error_code.proto and proto/common.proto; their .pb.h files hold the full types.
enum ErrorCode : int;
enum Platform : int;
class APIError;

namespace google::protobuf {
class Descriptor;
class EnumDescriptor;
class Message;
}  // namespace google::protobuf
