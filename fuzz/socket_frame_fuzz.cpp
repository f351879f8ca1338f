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
#include "fuzz/fuzz_support.h"
#include "fuzz/schema_types.h"

namespace {

constexpr const char* kMapPath = "Config/Net/protocol_map";

struct Harness {
    std::vector<std::string> names;
    std::vector<vexa::ProtocolType> types;
    std::string map_text;
    engine::Engine engine;
    engine::Object& root = engine.CreateObject("Game");
    vexa::Framework& framework = root.AddComponent<vexa::Framework>();
    vexa::NetManager* net = nullptr;
};
Harness* g_harness = nullptr;

// The table of types holds one plain function per entry; these answer the prototypes by position.
std::vector<const google::protobuf::Message*> g_prototypes;
constexpr std::size_t kMaxTypes = 256;
template <std::size_t I>
const google::protobuf::Message& prototype_at() {
    return *g_prototypes[I];
}
template <std::size_t... I>
constexpr auto prototype_table(std::index_sequence<I...>) {
    return std::array<const google::protobuf::Message& (*)(), sizeof...(I)>{&prototype_at<I>...};
}
constexpr auto kPrototypeAt = prototype_table(std::make_index_sequence<kMaxTypes>());

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::DropLogLines();
    auto* h = new Harness();
    g_harness = h;
    const auto schema = fuzz::SchemaTypes();
    h->names.reserve(schema.size());
    for (const auto* type : schema) h->names.push_back(type->full_name());
    std::ifstream in(QB_FUZZ_DIR "/socket_protocol_map.json", std::ios::binary);
    h->map_text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    fuzz::Check(!h->map_text.empty(), "the message table reads");
    fuzz::Check(schema.size() <= kMaxTypes, "the schema fits the table of prototypes");
    for (const auto* type : schema)
        g_prototypes.push_back(google::protobuf::MessageFactory::generated_factory()->GetPrototype(type));
    for (std::size_t i = 0; i < schema.size(); ++i)
        h->types.push_back({h->names[i].c_str(), kPrototypeAt[i]});
    vexa::ProtocolManager::SetProtocolTypes(h->types);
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
