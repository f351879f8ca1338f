// A frame from the socket layer: a two-byte little-endian message id, then the encoded message. Every
// type of the server schema can be carried; the message table (fuzz/socket_protocol_map.json, written
// with the seeds) gives the top-level ones ids.
#include <google/protobuf/message.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <span>
#include <string>

#include "framework/net/net_manager.h"
#include "framework/net/protocol_manager.h"
#include "fuzz/protocol_types.h"
#include "fuzz/reply_support.h"

namespace {
fuzz::SocketLayerHost* g_host = nullptr;
vexa::NetManager* g_net = nullptr;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietReplies();
    g_host = new fuzz::SocketLayerHost();
    std::ifstream in(QB_FUZZ_DIR "/socket_protocol_map.json", std::ios::binary);
    g_host->map_text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    fuzz::Check(!g_host->map_text.empty(), "the message table reads");
    g_net = &g_host->StartNet(g_host->root);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vexa::ProtocolManager* protocols = g_net->ProtocolManager();
    protocols->OnReceivedBuffers(std::span<const std::uint8_t>(data, size));
    g_net->TickDrive(1.f / 60.f);
    fuzz::Check(protocols->PendingWaitCount() == 0, "no reply is waited for");
    return 0;
}
