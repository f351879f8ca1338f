#include "framework/net/fake_protocol_server.h"

#include <google/protobuf/message.h>

namespace vexa {

namespace {
std::shared_ptr<const google::protobuf::Message> clone(const google::protobuf::Message& message) {
    std::shared_ptr<google::protobuf::Message> copy(message.New());
    copy->CopyFrom(message);
    return copy;
}
}  // namespace

engine::Task FakeProtocolServer::on_init(ParamList) {
    _dispatcher.Clear();
    co_return;
}

void FakeProtocolServer::OnReceivedProtocol(const google::protobuf::Message& message) {
    _dispatcher.Enqueue(clone(message));
}

void FakeProtocolServer::Send(const google::protobuf::Message& message) {
    if (!ProtocolManager()) {
        error("Send error, not connected to a ProtocolManager");
        return;
    }
    ProtocolManager()->OnReceivedProtocol(clone(message));
}

void FakeProtocolServer::on_tick(float dt) {
    const float wait_time = ProtocolManager() ? ProtocolManager()->ProtocolWaitTime : 10.f;
    _dispatcher.Dispatch(dt, wait_time);
}

}  // namespace vexa
