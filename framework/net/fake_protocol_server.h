#pragma once
#include <functional>
#include <memory>

#include "framework/core/module.h"
#include "framework/net/net_protocol_dispatcher.h"
#include "framework/net/protocol_manager.h"

namespace vexa {

// An in-process stand-in for the server behind ProtocolManager: while connected and enabled it
// receives the client's messages instead of the network, hands them to its own listeners once per
// tick, and answers by queueing messages on ProtocolManager as if they had arrived.
class FakeProtocolServer : public Module<ProtocolManager> {
public:
    vexa::ProtocolManager* ProtocolManager() const { return _main_module; }
    vexa::Framework* Framework() const { return _main_module ? _main_module->Framework() : nullptr; }

    // The concrete server registers its handlers of client messages here, once connected.
    virtual void OnRegisterProtocolReceiver() = 0;

    // A client message (a copy is kept). Any thread.
    void OnReceivedProtocol(const google::protobuf::Message& message);

    template <class T>
    int RegisterProtocolListener(std::function<void(const T&)> callback) {
        return _dispatcher.AddListener(T::descriptor(), AsProtocolListener<T>(std::move(callback)));
    }
    template <class T>
    bool DeregisterProtocolListener(int listener_id) {
        return _dispatcher.RemoveListener(T::descriptor(), listener_id);
    }
    // Waits for a client message of class T within ProtocolManager's waiting time.
    template <class T>
    void AddWaitProtocol(std::function<void(const T&)> on_success, std::function<void()> on_failed) {
        _dispatcher.SetWaiter(T::descriptor(),
                              AsProtocolWait<T>(std::move(on_success), std::move(on_failed)));
    }
    template <class T>
    void Send(const google::protobuf::Message& message, std::function<void(const T&)> on_success,
              std::function<void()> on_failed) {
        AddWaitProtocol<T>(std::move(on_success), std::move(on_failed));
        Send(message);
    }
    // Delivers a copy of `message` to ProtocolManager's received queue.
    void Send(const google::protobuf::Message& message);

protected:
    engine::Task on_init(ParamList param_list) override;
    void on_tick(float dt) override;

private:
    NetProtocolDispatcher _dispatcher{"FakeProtocolServer"};
};

}  // namespace vexa
