#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "framework/core/module.h"
#include "framework/net/net_manager.h"
#include "framework/net/net_protocol_dispatcher.h"

namespace google::protobuf {
class Descriptor;
class Message;
}  // namespace google::protobuf

namespace vexa {

class FakeProtocolServer;

// One message type the socket layer can carry: the name the message table knows it by, and its
// generated prototype. The known types form a fixed table written in code; a name in the message
// table only selects from it.
struct ProtocolType {
    const char* Name;
    const google::protobuf::Message& (*Prototype)();
};

template <class T>
constexpr ProtocolType ProtocolTypeOf(const char* name) {
    return {name, +[]() -> const google::protobuf::Message& { return T::default_instance(); }};
}

// The message layer over NetManager: frames Protocol Buffers messages behind a two-byte little-endian
// message id, hands received messages to listeners by type once per tick, and matches a request with
// its reply within the waiting time. A connected FakeProtocolServer can stand in for the network.
class ProtocolManager : public Module<NetManager> {
public:
    static constexpr int ProtocolIDSize = 2;

    std::string TokenPropertyName;
    std::string InsertToken;
    float ProtocolWaitTime = 10.f;  // seconds; from the start-up context

    // The fixed table of message types that message tables may name; the game's is empty. The caller
    // keeps the table alive while it is set.
    static void SetProtocolTypes(std::span<const ProtocolType> types);
    static std::span<const ProtocolType> ProtocolTypes();
    // Reads a text asset by path; none when it does not exist. Until one is installed, nothing can
    // be read and a configured message table fails to load.
    using TextAssetLoader = std::function<std::optional<std::string>(const std::string& path)>;
    static void SetTextAssetLoader(TextAssetLoader loader);

    vexa::NetManager* NetManager() const { return _main_module; }
    vexa::Framework* Framework() const { return _main_module ? _main_module->Framework() : nullptr; }

    // The new callback runs before the ones already there. Returns the id that deregisters it.
    template <class T>
    int RegisterProtocolListener(std::function<void(const T&)> callback) {
        return _dispatcher.AddListener(T::descriptor(), AsProtocolListener<T>(std::move(callback)));
    }
    template <class T>
    bool DeregisterProtocolListener(int listener_id) {
        return _dispatcher.RemoveListener(T::descriptor(), listener_id);
    }

    // Sends `message` and waits for a reply of class T: exactly one of the callbacks runs, once.
    template <class T>
    void Send(const google::protobuf::Message& message, std::function<void(const T&)> on_success,
              std::function<void()> on_failed, std::shared_ptr<WebSocketConnection> connection = nullptr) {
        _dispatcher.SetWaiter(T::descriptor(),
                              AsProtocolWait<T>(std::move(on_success), std::move(on_failed)));
        Send(message, std::move(connection));
    }
    void Send(const google::protobuf::Message& message,
              std::shared_ptr<WebSocketConnection> connection = nullptr);
    void SendByUDP(const google::protobuf::Message& message);

    // A received frame: the id, then the message. Callable from any thread once started.
    void OnReceivedBuffers(std::span<const std::uint8_t> bytes);
    // Queues a message as if the network had delivered it (a copy is kept).
    void OnReceivedProtocol(const google::protobuf::Message& message);
    void OnReceivedProtocol(std::shared_ptr<const google::protobuf::Message> message);

    template <class T>
    engine::Task ConnectFakeProtocolServer() {
        co_await register_submodule<T>();
        on_fake_server_connected(submodule<T>());
    }
    template <class T>
    engine::Task DisconnectFakeProtocolServer() {
        FakeProtocolServer* server = submodule<T>();
        co_await deregister_submodule<T>();
        if (server && server == _fake_server) _fake_server = nullptr;
    }
    template <class T>
    T* GetFakeProtocolServer() const {
        return dynamic_cast<T*>(_fake_server);
    }

    // The frame of a message: its id in two little-endian bytes, then its encoding. False, with an
    // error logged, when its class has no id.
    bool try_convert_to_byte_array(const google::protobuf::Message& message,
                                   std::vector<std::uint8_t>& frame) const;
    // The message table's id of a type, if it has one.
    std::optional<std::uint16_t> ProtocolId(const google::protobuf::Descriptor* type) const;
    int PendingWaitCount() const { return _dispatcher.WaiterCount(); }

protected:
    engine::Task on_init(ParamList param_list) override;
    void on_tick(float dt) override;

private:
    void on_fake_server_connected(FakeProtocolServer* server);
    void load_protocol_map(const std::string& path);
    // A copy carrying the token when both token settings are set and the message has that text
    // field; null when the message goes as it is.
    std::unique_ptr<google::protobuf::Message> with_token(const google::protobuf::Message& message) const;

    NetProtocolDispatcher _dispatcher{"ProtocolManager"};
    std::unordered_map<std::uint16_t, const ProtocolType*> _id_to_type;
    std::unordered_map<const google::protobuf::Descriptor*, std::uint16_t> _type_to_id;
    FakeProtocolServer* _fake_server = nullptr;  // a child of this module, or none
};

}  // namespace vexa
