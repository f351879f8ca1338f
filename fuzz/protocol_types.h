#pragma once
// The socket layer's table of message types for the harnesses: every type of the server schema, by
// its full name, each with a plain function that answers its prototype (the table holds function
// pointers, so one is made per position).
#include <google/protobuf/message.h>

#include <array>
#include <cstddef>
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

namespace fuzz {

namespace protocol_detail {
inline std::vector<const google::protobuf::Message*>& prototypes() {
    static std::vector<const google::protobuf::Message*> list;
    return list;
}
constexpr std::size_t kMaxTypes = 256;
template <std::size_t I>
const google::protobuf::Message& prototype_at() {
    return *prototypes()[I];
}
template <std::size_t... I>
constexpr auto prototype_table(std::index_sequence<I...>) {
    return std::array<const google::protobuf::Message& (*)(), sizeof...(I)>{&prototype_at<I>...};
}
inline constexpr auto kPrototypeAt = prototype_table(std::make_index_sequence<kMaxTypes>());
}  // namespace protocol_detail

// Made once per process: the prototypes it answers are the process's.
class ProtocolTypeTable {
public:
    ProtocolTypeTable() {
        const auto schema = SchemaTypes();
        Check(schema.size() <= protocol_detail::kMaxTypes, "the schema fits the table of prototypes");
        _names.reserve(schema.size());
        for (const auto* type : schema) {
            _names.push_back(type->full_name());
            protocol_detail::prototypes().push_back(
                google::protobuf::MessageFactory::generated_factory()->GetPrototype(type));
        }
        for (std::size_t i = 0; i < schema.size(); ++i)
            _types.push_back({_names[i].c_str(), protocol_detail::kPrototypeAt[i]});
    }
    ProtocolTypeTable(const ProtocolTypeTable&) = delete;
    ProtocolTypeTable& operator=(const ProtocolTypeTable&) = delete;

    std::span<const vexa::ProtocolType> Types() const { return _types; }
    const std::vector<std::string>& Names() const { return _names; }

private:
    std::vector<std::string> _names;
    std::vector<vexa::ProtocolType> _types;
};

// A headless engine with a framework root that is never started, whose socket layers read their
// message table from `map_text` through the table of every schema type.
struct SocketLayerHost {
    static constexpr const char* kMapPath = "Config/Net/protocol_map";

    ProtocolTypeTable types;
    std::string map_text;
    engine::Engine engine;
    engine::Object& root = engine.CreateObject("Game");
    vexa::Framework& framework = root.AddComponent<vexa::Framework>();

    SocketLayerHost() {
        vexa::ProtocolManager::SetProtocolTypes(types.Types());
        vexa::ProtocolManager::SetTextAssetLoader(
            [this](const std::string& path) -> std::optional<std::string> {
                if (path != kMapPath) return std::nullopt;
                return map_text;
            });
        framework.Context().ProtocolMapConfigPath = kMapPath;
    }
    SocketLayerHost(const SocketLayerHost&) = delete;
    SocketLayerHost& operator=(const SocketLayerHost&) = delete;

    // A socket layer on `holder`, started with the message table as `map_text` holds it now.
    vexa::NetManager& StartNet(engine::Object& holder) {
        auto& net = holder.AddComponent<vexa::NetManager>();
        engine.StartTask(net, net.Init(&framework, {}));
        for (int frame = 0; frame < 10 && !net.IsEnabled(); ++frame) engine.RunFrame(1.f / 60.f);
        Check(net.IsEnabled(), "the socket layer starts, whatever its table");
        return net;
    }
};

}  // namespace fuzz
