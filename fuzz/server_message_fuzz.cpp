// The server's messages as the API client decodes them: "<message type>\n<encoded bytes>", the first
// line naming the schema type (every type, the replies among them) the bytes are decoded as.
#include <google/protobuf/message.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "framework/api/message_extension.h"
#include "framework/api/message_text.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/reply_support.h"
#include "fuzz/schema_types.h"

namespace {
std::map<std::string, const google::protobuf::Message*, std::less<>>* g_prototypes = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::DropLogLines();
    fuzz::SilenceProtobufLog();
    g_prototypes = new std::map<std::string, const google::protobuf::Message*, std::less<>>();
    for (const auto* type : fuzz::SchemaTypes())
        (*g_prototypes)[type->full_name()] =
            google::protobuf::MessageFactory::generated_factory()->GetPrototype(type);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fuzz::Split input = fuzz::SplitFirstLine(fuzz::AsText(data, size));
    auto found = g_prototypes->find(input.head);
    if (found == g_prototypes->end()) {
        // An unknown name picks a type by its length, so every input decodes as something.
        found = g_prototypes->begin();
        std::advance(found, input.head.size() % g_prototypes->size());
    }
    std::unique_ptr<google::protobuf::Message> message(found->second->New());
    std::string error;
    if (!vexa::MessageExtension::TryParse(*message, input.rest, &error)) {
        fuzz::Check(!error.empty(), "a refused message says why");
        fuzz::Check(message->ByteSizeLong() == 0, "a refused message is left cleared");
        return 0;
    }
    (void)vexa::MessageText::ToString(*message);
    std::unique_ptr<google::protobuf::Message> again(found->second->New());
    fuzz::Check(vexa::MessageExtension::TryParse(*again, message->SerializeAsString(), &error),
                "an encoded message decodes again");
    fuzz::Check(vexa::MessageExtension::Equals(*message, *again), "decode round trip");
    fuzz::Check(vexa::MessageExtension::GetHashCode(*message) == vexa::MessageExtension::GetHashCode(*again),
                "equal messages hash alike");
    return 0;
}
