#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "build_settings/game_server.h"
#include "engine/canvas.h"
#include "engine/file_system.h"
#include "engine/key_value_store.h"
#include "engine/object_template.h"
#include "engine/ui_input.h"
#include "framework/gamedata/api_auth_data_storage.h"
#include "framework/gamedata/common_storage.h"
#include "framework/gamedata/cook_storage.h"
#include "framework/gamedata/game_data_layout.h"
#include "framework/localize/localize_config.h"
#include "framework/services/object_pool_manager.h"
#include "framework/subsystem_container.h"
#include "framework/ui/common_window.h"
#include "framework/ui/ui_manager.h"
#include "game/account/ab_test_manager.h"
#include "game/account/account_manager.h"
#include "game/account/api_manager.h"
#include "game/account/api_settings.h"
#include "game/testing/game_window_ui.h"
#include "game/testing/local_game_server.h"
#include "game/testing/ui_test_helpers.h"
#include "game/testing/zarn_manager_fixture.h"
#include "platform/crypto.h"
#include "platform/http_client.h"
#include "platform/social_sign_in.h"
#include "platform/testing/poll_until.h"
#include "tools/gameserver/game_server.h"

namespace game::testing {

// The account subsystem as the start-up registers it (the API client, the account with its
// analytics buffer and its two sign-in bridges, the A/B tests, the progression model), on a started
// framework with the shipped window templates and texts, against the local game server over real
// HTTPS. The server and the client read one settable clock; the social network and Sign in with
// Apple are their desktop stand-ins, which tests script.
class AccountTest : public ZarnManagerTest {
public:
    static constexpr const char* kProject = "Quillbrook1";
    // For the tables of cases, which script the engine and the server from outside the fixture.
    using vexa::testing::HeadlessTest::engine;

    AccountTest() {
        RegisterGameWindowComponents();
        input = &BuildGameUi(ui_root, layers);
        install_data_layout = [this](vexa::FrameworkContext& context) {
            vexa::InstallGameDataLayout(context);
            context.ProjectName = kProject;
            vexa::UIContext& ui = context.UIContext;
            ui.UIRoot = ui_root.GetComponent<engine::Canvas>();
            for (int i = 0; i < vexa::UILayerCount; ++i)
                ui.WindowUILayerDict[static_cast<vexa::UILayer>(i)] = layers[static_cast<size_t>(i)];
            ui.PrefabRootPath = "Prefab/UI";
            ui.CommonMessagePrefabPath = "Common/Base/CommonMessage";
            ui.CommonWindowPrefabPath = "Common/Base/Notice";
            ui.CommonWaitingPrefabPath = "Common/Base/Waiting";
            ui.CommonAnimationTransformName = "Content";
            vexa::LocalizeContext& localize = context.LocalizeContext;
            localize.RequireLocalizeDataFunc =
                [](const std::string& language) -> std::optional<vexa::LocalizeData> {
                auto text = engine::files::ReadAllText(std::string(QB_DATA_DIR) + "/" +
                                                       vexa::LocalizeConfig::TablePath(language) + ".json");
                if (!text) return std::nullopt;
                return vexa::LocalizeConfig::ParseTable(*text);
            };
            localize.SupportLocalNameList = {"cn", "en", "de", "fr", "jp", "kr", "hk"};
            localize.LocalizeKeyPrefix = "&key.";
        };
    }

    void SetUp() override {
        folder = FreshTestFolder("account-test");
        tools::GameServer::Settings settings;
        settings.clock = &clock;
        settings.ads_config = R"({"AdsConfigList": []})";
        ASSERT_NO_FATAL_FAILURE(StartLocalGameServer(folder, settings, server, http));
        // The save's folder for the download cache fix.
        engine.GetApplication().persistent_data_path = (folder / "device").string();
        SetDeviceId("device-a");
        ZarnManagerTest::SetUp();
        framework->ObjectPoolManager()->SetTemplateLoader(
            [](const std::string& path) { return ShippedTemplate(path, {}); });
    }
    void TearDown() override { StopLocalGameServer(folder, server, http); }

    // Starts the subsystems in their rows: the API client, the account, the A/B tests, the model.
    AccountManager& StartAccount(APISettings settings = {}) {
        if (!settings.Client) settings.Client = http.get();
        if (settings.Host.empty()) settings.Host = server->BaseUrl();
        vexa::SubsystemContainer* container = framework->SubsystemContainer();
        engine.StartTask(*container, container->RegisterSubsystem<APIManager>({settings}));
        EXPECT_TRUE(RunUntil([&] { return Started<APIManager>(); }));
        engine.StartTask(*container, container->RegisterSubsystem<AccountManager>());
        EXPECT_TRUE(RunUntil([&] { return Started<AccountManager>(); }));
        account_started_at = engine.Time().time;
        engine.StartTask(*container, container->RegisterSubsystem<ABTestManager>());
        EXPECT_TRUE(RunUntil([&] { return Started<ABTestManager>(); }));
        api = container->Subsystem<APIManager>();
        account = container->Subsystem<AccountManager>();
        ab = container->Subsystem<ABTestManager>();
        StartZarn();
        return *account;
    }
    template <class T>
    bool Started() const {
        T* subsystem = framework->SubsystemContainer()->Subsystem<T>();
        return subsystem && subsystem->IsEnabled();
    }

    void SetDeviceId(const std::string& id) {
        engine.GetKeyValueStore().SetString(std::string(kProject) + "_DeviceID", id);
    }

    // Frames until `done`, letting the network move between them, within the shared deadline of real
    // waits. A frame takes `dt` of game time only while no exchange is under way: how long the server
    // takes in real time must not move the game's clock, or a toast fades, a period comes round or a
    // window's time runs out on a loaded machine and not on a quiet one.
    bool Settle(const std::function<bool()>& done, float dt = 1.f / 60.f) {
        return platform::testing::FramesUntil(
            done, [&] { return ExchangeUnderWay(); }, [&](float frame_dt) { RunFrames(1, frame_dt); },
            [&] { http->Wait(2); }, dt);
    }
    bool ExchangeUnderWay() const { return api && api->ExchangesInFlight() > 0; }
    // Until no exchange is under way; a few frames more show that none follows.
    bool Idle() {
        bool idle = false;
        for (int round = 0; round < 3; ++round) {
            idle = Settle([&] { return api->ExchangesInFlight() == 0; });
            RunFrames(2);
        }
        return idle && api->ExchangesInFlight() == 0;
    }

    // A device login of the account, waited for.
    std::uint64_t SignIn() {
        std::optional<AccountOperationResult> result;
        account->DeviceIdLogin([&](AccountOperationResult r) { result = r; });
        EXPECT_TRUE(Settle([&] { return result.has_value(); }));
        EXPECT_EQ(result, AccountOperationResult::Success);
        EXPECT_TRUE(Idle());
        return Common().PlayerID();
    }
    // Runs the login and answers its result once it has one.
    std::optional<AccountOperationResult> Login(const std::function<void(AccountOperationCallback)>& start) {
        std::optional<AccountOperationResult> result;
        start([&](AccountOperationResult r) { result = r; });
        EXPECT_TRUE(Settle([&] { return result.has_value(); })) << "the login never answered";
        Idle();
        return result;
    }
    // Sign in with Apple as a player of this device answers it: the quick sign-in has nothing, the
    // full one hands over the local server's test token `identity_token`.
    void ScriptAppleSignIn(const std::string& identity_token) {
        platform::AppleCredential credential;
        credential.user = "u-1";
        credential.identity_token = identity_token;
        credential.authorization_code = "code-1";
        apple.GetSettings().quick_login.error = platform::AppleAuthorizationError::NotHandled;
        apple.GetSettings().full_login.credential = credential;
    }
    // Lets the save be written, so that its counters stand still.
    void FlushSave() {
        storage->ForceSave();
        RunFrames(1);
    }

    vexa::APIAuthDataStorage& Auth() { return Common().APIAuthData(); }
    std::string Token() { return Auth().Token().value_or(""); }
    // The status of the last request of `path`; 0 when there was none.
    int LastStatus(const std::string& path) const {
        int status = 0;
        for (const auto& entry : server->Journal())
            if (entry.path == path) status = entry.status;
        return status;
    }
    // The decoded body of the last request of `path`; an empty message when there was none.
    template <class Message>
    Message LastRequest(const std::string& path) const {
        Message message;
        for (const auto& entry : server->Journal())
            if (entry.path == path) message.ParseFromString(entry.body);
        return message;
    }
    // Requests of `path` in the server's journal.
    int Requests(const std::string& path) const {
        int count = 0;
        for (const auto& entry : server->Journal())
            if (entry.path == path) ++count;
        return count;
    }
    // "SendRequest[<type>]" lines: sent by the client at once, whatever the network does.
    int Sent(const std::string& type) const {
        int count = 0;
        for (const auto& line : log.Lines())
            if (line.text.find("SendRequest[" + type + "]") != std::string::npos) ++count;
        return count;
    }
    template <class W>
    W* Window() const {
        return FindGameWindow<W>(*framework->UIManager());
    }
    vexa::CommonWindow* Notice() const {
        return framework->UIManager()->FindWindow<vexa::CommonWindow>(std::string());
    }
    bool NoticeOpen() const {
        vexa::CommonWindow* notice = Notice();
        return notice && (notice->State() == vexa::WindowUI::WindowState::Opened ||
                          notice->State() == vexa::WindowUI::WindowState::OpenAnimation);
    }
    void Tap(const std::string& path) {
        input->TapNode(path);
        RunFrames(1);
    }
    static std::string PathOf(const engine::Object& node) {
        std::string path = node.Name();
        for (const engine::Object* above = node.Parent(); above; above = above->Parent())
            path = above->Name() + "/" + path;
        return path;
    }

    std::filesystem::path folder;
    std::unique_ptr<tools::GameServer> server;
    std::unique_ptr<platform::CurlHttpClient> http;
    platform::DesktopAttribution attribution;
    platform::ScopedAttribution attribution_scope{attribution};
    platform::DesktopFacebookSdk facebook;
    platform::ScopedFacebookSdk facebook_scope{facebook};
    platform::DesktopAppleSignIn apple;
    platform::ScopedAppleSignIn apple_scope{apple};
    engine::Object& ui_root = root.CreateChild("UI");
    std::vector<engine::Object*> layers;
    engine::UiInput* input = nullptr;
    APIManager* api = nullptr;
    AccountManager* account = nullptr;
    ABTestManager* ab = nullptr;
    double account_started_at = 0.;  // the engine's time once the account had started
};

}  // namespace game::testing
