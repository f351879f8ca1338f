#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "framework/framework.h"
#include "framework/net/net_manager.h"
#include "framework/net/protocol_manager.h"
#include "framework/net/tests/proto/net_test.pb.h"
#include "framework/testing/headless_test.h"
#include "platform/testing/poll_until.h"

namespace vexa::testing {

// The test messages the socket layer may carry, and the message table that names them.
inline constexpr ProtocolType kTestProtocolTypes[] = {
    ProtocolTypeOf<nettest::Ping>("Ping"),     ProtocolTypeOf<nettest::Pong>("Pong"),
    ProtocolTypeOf<nettest::Notice>("Notice"), ProtocolTypeOf<nettest::Unmapped>("Unmapped"),
    ProtocolTypeOf<nettest::Score>("Score"),
};
inline constexpr const char* kProtocolMapPath = "Config/Net/protocol_map";
inline constexpr std::uint16_t kPingId = 258;
inline constexpr std::uint16_t kPongId = 259;
inline constexpr std::uint16_t kNoticeId = 7;

// A fresh engine with the socket layer started under a framework root that is never driven itself:
// the test drives NetManager (and with it ProtocolManager) once per frame.
class NetTest : public HeadlessTest {
protected:
    NetTest() {
        assets[kProtocolMapPath] = R"({"Ping": 258, "Pong": 259, "Notice": 7, "Score": 10, "Missing": 11})";
        ProtocolManager::SetProtocolTypes(kTestProtocolTypes);
        ProtocolManager::SetTextAssetLoader([this](const std::string& path) -> std::optional<std::string> {
            auto it = assets.find(path);
            if (it == assets.end()) return std::nullopt;
            return it->second;
        });
    }
    ~NetTest() override {
        ProtocolManager::SetProtocolTypes({});
        ProtocolManager::SetTextAssetLoader(nullptr);
    }

    static FrameworkContext TestContext() {
        FrameworkContext context;
        context.ProtocolMapConfigPath = kProtocolMapPath;
        return context;
    }

    NetManager& StartNet(FrameworkContext context = TestContext()) {
        auto& framework = root.AddComponent<Framework>();
        framework.Context() = std::move(context);
        auto& net = root.AddComponent<NetManager>();
        engine.StartTask(net, net.Init(&framework, {}));
        EXPECT_TRUE(RunUntil([&] { return net.IsEnabled(); })) << "NetManager did not start";
        drive(net);
        return net;
    }

    // Runs frames until `done` holds, for work that crosses threads and sockets; the pause between
    // frames lets them work. The frames take no game time: everything these waits wait for is on the
    // network, and how long it takes must not run out a reply's wait, which counts game time.
    bool RunUntilReal(const std::function<bool()>& done,
                      std::chrono::milliseconds limit = platform::testing::kRealWaitLimit) {
        return platform::testing::PollUntil(
            done,
            [&] {
                RunFrames(1, 0.f);
                platform::testing::PauseBriefly();
            },
            limit);
    }

    // A frame as the wire carries it.
    static std::vector<std::uint8_t> Frame(std::uint16_t id, const google::protobuf::Message& message) {
        const std::string body = message.SerializeAsString();
        std::vector<std::uint8_t> frame = {static_cast<std::uint8_t>(id & 0xFF),
                                           static_cast<std::uint8_t>(id >> 8)};
        frame.insert(frame.end(), body.begin(), body.end());
        return frame;
    }

    static nettest::Ping MakePing(int seq) {
        nettest::Ping ping;
        ping.set_seq(seq);
        return ping;
    }
    static nettest::Pong MakePong(int seq, const std::string& text = "pong") {
        nettest::Pong pong;
        pong.set_seq(seq);
        pong.set_text(text);
        return pong;
    }

    std::map<std::string, std::string> assets;
};

}  // namespace vexa::testing
