// The socket layer's message table as its protocol manager loads it: a JSON object from a message
// type's name to its two-byte id. Whatever the table says, the layer starts, every type it gives an id
// frames under that id alone, and a type it gives none does not frame.
#include <google/protobuf/message.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/object.h"
#include "framework/net/protocol_manager.h"
#include "fuzz/protocol_types.h"
#include "fuzz/reply_support.h"

namespace {
fuzz::SocketLayerHost* g_host = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietReplies();
    g_host = new fuzz::SocketLayerHost();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::SocketLayerHost& h = *g_host;
    h.map_text = std::string(fuzz::AsText(data, size));
    engine::Object& holder = h.engine.CreateObject("Net");
    const vexa::ProtocolManager* protocols = h.StartNet(holder).ProtocolManager();
    fuzz::Check(protocols != nullptr, "the socket layer has its message layer");
    std::vector<std::uint16_t> ids;
    for (const vexa::ProtocolType& type : h.types.Types()) {
        const google::protobuf::Message& prototype = type.Prototype();
        const std::optional<std::uint16_t> id = protocols->ProtocolId(prototype.GetDescriptor());
        std::vector<std::uint8_t> frame;
        const bool framed = protocols->try_convert_to_byte_array(prototype, frame);
        fuzz::Check(framed == id.has_value(), "a type frames exactly when the table gives it an id");
        if (!id) continue;
        fuzz::Check(frame.size() >= 2 && (frame[0] | frame[1] << 8) == *id, "a frame starts with its id");
        for (const std::uint16_t other : ids) fuzz::Check(other != *id, "no two types share an id");
        ids.push_back(*id);
    }
    h.engine.DestroyImmediate(holder);
    h.engine.RunFrame(0.f);
    return 0;
}
