#pragma once
// Walks of the whole server schema for the api tests: its files, its message types, and a message of
// any type with every field set.
#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/api/proto/api/account.pb.h"
#include "framework/api/proto/api/activity.pb.h"
#include "framework/api/proto/api/bi.pb.h"
#include "framework/api/proto/api/client_config.pb.h"
#include "framework/api/proto/api/client_version.pb.h"
#include "framework/api/proto/api/complain.pb.h"
#include "framework/api/proto/api/mail.pb.h"
#include "framework/api/proto/api/payment.pb.h"
#include "framework/api/proto/api/persona.pb.h"
#include "framework/api/proto/api/profile.pb.h"
#include "framework/api/proto/api/subscription.pb.h"
#include "framework/api/proto/common.pb.h"
#include "framework/api/proto/error_code.pb.h"

namespace vexa::testing {

using Bytes = std::vector<std::uint8_t>;

inline std::string ToText(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }
inline Bytes ToBytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

// The 13 schema files, reached through one type of each so that every generated file is linked in.
inline std::vector<const google::protobuf::FileDescriptor*> SchemaFiles() {
    return {
        MailInfo::descriptor()->file(),
        APIError::descriptor()->file(),
        CLogin::descriptor()->file(),
        PlayerRankInfo::descriptor()->file(),
        CCreateBI::descriptor()->file(),
        SClientConfig::descriptor()->file(),
        CShouldUpdate::descriptor()->file(),
        CSendComplainMessage::descriptor()->file(),
        Mail::descriptor()->file(),
        Payment::descriptor()->file(),
        CUpdatePersona::descriptor()->file(),
        Profile::descriptor()->file(),
        ReqClaimSubstitution::descriptor()->file(),
    };
}

inline void CollectMessageTypes(const google::protobuf::Descriptor& type,
                                std::vector<const google::protobuf::Descriptor*>& out) {
    if (type.map_key()) return;
    out.push_back(&type);
    for (int i = 0; i < type.nested_type_count(); ++i) CollectMessageTypes(*type.nested_type(i), out);
}

// Every message type of the schema, nested ones included, map entries not.
inline std::vector<const google::protobuf::Descriptor*> SchemaMessageTypes() {
    std::vector<const google::protobuf::Descriptor*> types;
    for (const auto* file : SchemaFiles())
        for (int i = 0; i < file->message_type_count(); ++i)
            CollectMessageTypes(*file->message_type(i), types);
    return types;
}

inline std::unique_ptr<google::protobuf::Message> NewMessage(const google::protobuf::Descriptor& type) {
    return std::unique_ptr<google::protobuf::Message>(
        google::protobuf::MessageFactory::generated_factory()->GetPrototype(&type)->New());
}

// The text every text field gets from FillEveryField: unique per field, so a test can tell whether
// a printed line shows it.
inline std::string Marker(const google::protobuf::FieldDescriptor& field) {
    return "<" + field.full_name() + ">";
}

// Sets every field away from its default: texts to their marker, numbers to 1, flags to true,
// enumerations to 1, one element in each list and map, nested messages filled the same way.
inline void FillEveryField(google::protobuf::Message& message) {
    using google::protobuf::FieldDescriptor;
    const google::protobuf::Reflection& r = *message.GetReflection();
    const google::protobuf::Descriptor& type = *message.GetDescriptor();
    for (int i = 0; i < type.field_count(); ++i) {
        const FieldDescriptor* field = type.field(i);
        const bool repeated = field->is_repeated();
        switch (field->cpp_type()) {
            case FieldDescriptor::CPPTYPE_STRING:
                repeated ? r.AddString(&message, field, Marker(*field))
                         : r.SetString(&message, field, Marker(*field));
                break;
            case FieldDescriptor::CPPTYPE_UINT64:
                repeated ? r.AddUInt64(&message, field, 1) : r.SetUInt64(&message, field, 1);
                break;
            case FieldDescriptor::CPPTYPE_INT64:
                repeated ? r.AddInt64(&message, field, 1) : r.SetInt64(&message, field, 1);
                break;
            case FieldDescriptor::CPPTYPE_UINT32:
                repeated ? r.AddUInt32(&message, field, 1) : r.SetUInt32(&message, field, 1);
                break;
            case FieldDescriptor::CPPTYPE_BOOL:
                repeated ? r.AddBool(&message, field, true) : r.SetBool(&message, field, true);
                break;
            case FieldDescriptor::CPPTYPE_ENUM:
                repeated ? r.AddEnumValue(&message, field, 1) : r.SetEnumValue(&message, field, 1);
                break;
            case FieldDescriptor::CPPTYPE_MESSAGE:
                FillEveryField(repeated ? *r.AddMessage(&message, field)
                                        : *r.MutableMessage(&message, field));
                break;
            default:
                ADD_FAILURE() << field->full_name() << " is of a kind the schema does not use";
        }
    }
}

}  // namespace vexa::testing
