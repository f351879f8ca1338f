// The socket layer's message table as its protocol manager loads it: a JSON object from a message
// type's name to its two-byte id. Whatever the table says, every type it names frames and reads back
// under its id, and a type it leaves out has none.
#include <google/protobuf/message.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/object.h"
#include "framework/framework.h"
#include "framework/net/net_manager.h"
#include "framework/net/protocol_manager.h"
#include "fuzz/protocol_types.h"
#include "fuzz/reply_support.h"

namespace {

constexpr const char* kMapPath = "Config/Net/protocol_map";

struct Harness {
    fuzz::ProtocolTypeTable types;
    std::string map_text;
    engine::Engine engine;
    engine::Object& root = engine.CreateObject("Game");
    vexa::Framework& framework = root.AddComponent<vexa::Framework>();
};
Harness* g_harness = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::DropLogLines();
    fuzz::SilenceProtobufLog();
    auto* h = new Harness();
    g_harness = h;
    vexa::ProtocolManager::SetProtocolTypes(h->types.Types());
    vexa::ProtocolManager::SetTextAssetLoader([h](const std::string& path) -> std::optional<std::string> {
        if (path != kMapPath) return std::nullopt;
        return h->map_text;
    });
    h->framework.Context().ProtocolMapConfigPath = kMapPath;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Harness& h = *g_harness;
    h.map_text = std::string(fuzz::AsText(data, size));
    engine::Object& holder = h.engine.CreateObject("Net");
    auto& net = holder.AddComponent<vexa::NetManager>();
    h.engine.StartTask(net, net.Init(&h.framework, {}));
    for (int frame = 0; frame < 10 && !net.IsEnabled(); ++frame) h.engine.RunFrame(1.f / 60.f);
    fuzz::Check(net.IsEnabled(), "the socket layer starts, whatever its table");
    const vexa::ProtocolManager* protocols = net.ProtocolManager();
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
