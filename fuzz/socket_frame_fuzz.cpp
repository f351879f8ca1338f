// A frame from the socket layer: a two-byte little-endian message id, then the encoded message. Every
// type of the server schema can be carried; the message table (fuzz/socket_protocol_map.json, written
// with the seeds) gives the top-level ones ids.
#include <google/protobuf/message.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <utility>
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
    vexa::NetManager* net = nullptr;
};
Harness* g_harness = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::DropLogLines();
    fuzz::SilenceProtobufLog();
    auto* h = new Harness();
    g_harness = h;
    std::ifstream in(QB_FUZZ_DIR "/socket_protocol_map.json", std::ios::binary);
    h->map_text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    fuzz::Check(!h->map_text.empty(), "the message table reads");
    vexa::ProtocolManager::SetProtocolTypes(h->types.Types());
    vexa::ProtocolManager::SetTextAssetLoader([h](const std::string& path) -> std::optional<std::string> {
        if (path != kMapPath) return std::nullopt;
        return h->map_text;
    });
    h->framework.Context().ProtocolMapConfigPath = kMapPath;
    auto& net = h->root.AddComponent<vexa::NetManager>();
    h->engine.StartTask(net, net.Init(&h->framework, {}));
    for (int frame = 0; frame < 10 && !net.IsEnabled(); ++frame) h->engine.RunFrame(1.f / 60.f);
    fuzz::Check(net.IsEnabled(), "the socket layer starts");
    h->net = &net;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vexa::ProtocolManager* protocols = g_harness->net->ProtocolManager();
    protocols->OnReceivedBuffers(std::span<const std::uint8_t>(data, size));
    g_harness->net->TickDrive(1.f / 60.f);
    fuzz::Check(protocols->PendingWaitCount() == 0, "no reply is waited for");
    return 0;
}
