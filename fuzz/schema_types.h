#pragma once
// Every message type of the server schema, nested ones included and map entries not, in the order of
// their full names, for the harnesses that decode server messages.
#include <google/protobuf/descriptor.h>

#include <algorithm>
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

namespace fuzz {

inline void CollectTypes(const google::protobuf::Descriptor& type,
                         std::vector<const google::protobuf::Descriptor*>& out) {
    if (type.map_key()) return;
    out.push_back(&type);
    for (int i = 0; i < type.nested_type_count(); ++i) CollectTypes(*type.nested_type(i), out);
}

inline std::vector<const google::protobuf::Descriptor*> SchemaTypes() {
    // One type of each file, so that every generated file is linked in.
    const google::protobuf::FileDescriptor* files[] = {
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
    std::vector<const google::protobuf::Descriptor*> types;
    for (const auto* file : files)
        for (int i = 0; i < file->message_type_count(); ++i) CollectTypes(*file->message_type(i), types);
    std::sort(types.begin(), types.end(),
              [](const auto* a, const auto* b) { return a->full_name() < b->full_name(); });
    return types;
}

}  // namespace fuzz
