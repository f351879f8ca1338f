#include "framework/net/protocol_manager.h"

#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>
#include <google/protobuf/reflection.h>

#include <cstring>
#include <exception>
#include <nlohmann/json.hpp>

#include "engine/resource.h"
#include "framework/assets/resources_manager.h"
#include "framework/core/logger.h"
#include "framework/framework_context.h"
#include "framework/net/fake_protocol_server.h"

namespace vexa {

namespace {
// Main thread only: set by the program (or a test) before the layer starts.
std::span<const ProtocolType> g_protocol_types;
ProtocolManager::TextAssetLoader g_text_asset_loader;

const ProtocolType* find_type(const std::string& name) {
    for (const ProtocolType& type : g_protocol_types)
        if (type.Name && name == type.Name) return &type;
    return nullptr;
}
}  // namespace

void ProtocolManager::SetProtocolTypes(std::span<const ProtocolType> types) { g_protocol_types = types; }
std::span<const ProtocolType> ProtocolManager::ProtocolTypes() { return g_protocol_types; }
void ProtocolManager::SetTextAssetLoader(TextAssetLoader loader) { g_text_asset_loader = std::move(loader); }

engine::Task ProtocolManager::on_init(ParamList) {
    _id_to_type.clear();
    _type_to_id.clear();
    const FrameworkContext defaults;
    const FrameworkContext& context = Framework() ? Framework()->Context() : defaults;
    ProtocolWaitTime = context.ProtocolWaitTime;
    if (!context.ProtocolMapConfigPath.empty()) load_protocol_map(context.ProtocolMapConfigPath);
    co_return;
}

void ProtocolManager::load_protocol_map(const std::string& path) {
    std::optional<std::string> text;
    vexa::ResourcesManager* resources = Framework() ? Framework()->ResourcesManager() : nullptr;
    if (!g_text_asset_loader && resources) {
        if (auto asset = resources->LoadResource<engine::TextAsset>(path)) text = asset->Text();
    } else if (!g_text_asset_loader) {
        Logger::Warning("ProtocolManager on_init: no text asset loader is installed");
    } else {
        try {
            text = g_text_asset_loader(path);
        } catch (const std::exception& e) {
            Logger::Error("ProtocolManager on_init: reading [{0}] failed: {1}", path, e.what());
        }
    }
    if (!text) {
        Logger::Error("ProtocolManager on_init: protocol [{0}] load failed", path);
        return;
    }
    const nlohmann::json table = nlohmann::json::parse(*text, nullptr, /*allow_exceptions=*/false);
    if (table.is_discarded() || !table.is_object()) {
        Logger::Error("ProtocolManager on_init: protocol [{0}] is not a JSON object", path);
        return;
    }
    for (const auto& [name, value] : table.items()) {
        const ProtocolType* type = find_type(name);
        if (!type) {
            Logger::Warning("ProtocolManager on_init: no message type named {0}, skipped", name);
            continue;
        }
        if (!value.is_number_integer() || value.get<std::int64_t>() < 0 ||
            value.get<std::int64_t>() > 0xFFFF) {
            Logger::Error("ProtocolManager on_init: protocol {0} has no valid id, skipped", name);
            continue;
        }
        const auto id = static_cast<std::uint16_t>(value.get<std::int64_t>());
        const google::protobuf::Descriptor* descriptor = type->Prototype().GetDescriptor();
        // A second claim on an id or a type would make frames ambiguous: the first one keeps it.
        if (_id_to_type.contains(id) || _type_to_id.contains(descriptor)) {
            Logger::Error("ProtocolManager on_init: protocol {0} with id {1} is already taken, skipped", name,
                          id);
            continue;
        }
        _id_to_type.emplace(id, type);
        _type_to_id.emplace(descriptor, id);
    }
}

std::optional<std::uint16_t> ProtocolManager::ProtocolId(const google::protobuf::Descriptor* type) const {
    auto it = _type_to_id.find(type);
    if (it == _type_to_id.end()) return std::nullopt;
    return it->second;
}

std::unique_ptr<google::protobuf::Message> ProtocolManager::with_token(
    const google::protobuf::Message& message) const {
    if (TokenPropertyName.empty() || InsertToken.empty()) return nullptr;
    const google::protobuf::FieldDescriptor* field =
        message.GetDescriptor()->FindFieldByName(TokenPropertyName);
    if (!field || field->is_repeated() ||
        field->cpp_type() != google::protobuf::FieldDescriptor::CPPTYPE_STRING)
        return nullptr;
    std::unique_ptr<google::protobuf::Message> copy(message.New());
    copy->CopyFrom(message);
    copy->GetReflection()->SetString(copy.get(), field, InsertToken);
    return copy;
}

bool ProtocolManager::try_convert_to_byte_array(const google::protobuf::Message& message,
                                                std::vector<std::uint8_t>& frame) const {
    const google::protobuf::Descriptor* type = message.GetDescriptor();
    auto it = _type_to_id.find(type);
    if (it == _type_to_id.end()) {
        Logger::Error("ProtocolManager.Send error, not found protocol: {0}", type->full_name());
        return false;
    }
    std::string body;
    if (!message.SerializeToString(&body)) {
        Logger::Error("ProtocolManager.Send error, encoding failed: {0}", type->full_name());
        return false;
    }
    frame.resize(ProtocolIDSize + body.size());
    frame[0] = static_cast<std::uint8_t>(it->second & 0xFF);
    frame[1] = static_cast<std::uint8_t>(it->second >> 8);
    if (!body.empty()) std::memcpy(frame.data() + ProtocolIDSize, body.data(), body.size());
    return true;
}

void ProtocolManager::Send(const google::protobuf::Message& message,
                           std::shared_ptr<WebSocketConnection> connection) {
    const std::unique_ptr<google::protobuf::Message> tokened = with_token(message);
    const google::protobuf::Message& outgoing = tokened ? *tokened : message;
    if (_fake_server && _fake_server->IsEnabled()) {
        _fake_server->OnReceivedProtocol(outgoing);
        return;
    }
    std::vector<std::uint8_t> frame;
    if (!try_convert_to_byte_array(outgoing, frame)) return;
    if (!NetManager()) {
        Logger::Error("ProtocolManager.Send error, no NetManager");
        return;
    }
    NetManager()->SendWebSocketBuffers(
        std::move(frame), [](bool) {}, std::move(connection));
}

void ProtocolManager::SendByUDP(const google::protobuf::Message& message) {
    const std::unique_ptr<google::protobuf::Message> tokened = with_token(message);
    std::vector<std::uint8_t> frame;
    if (!try_convert_to_byte_array(tokened ? *tokened : message, frame)) return;
    if (!NetManager()) {
        Logger::Error("ProtocolManager.SendByUDP error, no NetManager");
        return;
    }
    NetManager()->SendUDPBuffers(frame);
}

void ProtocolManager::OnReceivedBuffers(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < static_cast<size_t>(ProtocolIDSize)) {
        Logger::Error("ProtocolManager.OnReceivedBuffers error, a frame of {0} bytes has no id",
                      bytes.size());
        return;
    }
    const auto id = static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8));
    auto it = _id_to_type.find(id);
    if (it == _id_to_type.end()) {
        Logger::Error("ProtocolManager.OnReceivedBuffers error, not found protocol: {0}", id);
        return;
    }
    std::unique_ptr<google::protobuf::Message> message(it->second->Prototype().New());
    const auto body = bytes.subspan(ProtocolIDSize);
    if (!message->ParseFromArray(body.data(), static_cast<int>(body.size()))) {
        Logger::Error("ProtocolManager.OnReceivedBuffers error, cannot decode protocol: {0}",
                      message->GetDescriptor()->full_name());
        return;
    }
    _dispatcher.Enqueue(std::move(message));
}

void ProtocolManager::OnReceivedProtocol(const google::protobuf::Message& message) {
    std::shared_ptr<google::protobuf::Message> copy(message.New());
    copy->CopyFrom(message);
    _dispatcher.Enqueue(std::move(copy));
}

void ProtocolManager::OnReceivedProtocol(std::shared_ptr<const google::protobuf::Message> message) {
    _dispatcher.Enqueue(std::move(message));
}

void ProtocolManager::on_fake_server_connected(FakeProtocolServer* server) {
    _fake_server = server;
    if (server) server->OnRegisterProtocolReceiver();
}

void ProtocolManager::on_tick(float dt) { _dispatcher.Dispatch(dt, ProtocolWaitTime); }

}  // namespace vexa
