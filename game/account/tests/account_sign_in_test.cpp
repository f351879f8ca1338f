#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "framework/analytics/item_change_param.h"
#include "framework/api/enum_extension.h"
#include "framework/api/proto/api/account.pb.h"
#include "framework/api/proto/error_code.pb.h"
#include "framework/device/native_manager.h"
#include "framework/save/storage_manager.h"
#include "game/testing/account_fixture.h"
#include "platform/http_client.h"

namespace game {
namespace {

using Fault = tools::GameServer::Fault;
using testing::AccountTest;

constexpr std::uint64_t kTokenLife = 2ull * 3600 * 1000;  // the server's default

class AccountSignInTest : public AccountTest {
protected:
    // Device A's guest, signed in and bound to the desktop social network's first test user.
    std::uint64_t SignInBoundOnDeviceA() {
        SetDeviceId("device-a");
        const std::uint64_t player = SignIn();
        facebook.GetSettings().login_token = "facebook-test-token-1";
        EXPECT_EQ(Login([&](AccountOperationCallback done) { account->BindFacebook(std::move(done)); }),
                  AccountOperationResult::Success);
        return player;
    }
};

TEST_F(AccountSignInTest, TheFirstDeviceLoginCreatesThePlayerAndKeepsItsSignIn) {
    StartAccount();
    int auth_success = 0;
    account->OnAuthSuccessCallback.Connect([&] { ++auth_success; });
    const std::uint64_t before = clock.UtcNowMs();
    const std::uint64_t player = SignIn();

    ASSERT_NE(player, 0u);
    EXPECT_EQ(auth_success, 1);
    // The login carries the device id, its checksum, the platform and the app id, and nothing else.
    const CLogin login = LastRequest<CLogin>("/login");
    EXPECT_EQ(login.device_id(), "device-a");
    EXPECT_EQ(login.checksum(),
              platform::Sha1Hex("device-a" + std::string(build_settings::LoginChecksumConstant)));
    EXPECT_EQ(login.platform(), PLATFORM_GOOGLE);
    EXPECT_EQ(login.app_id(), APIManager::AppID);
    CLogin only_those;
    only_those.set_device_id(login.device_id());
    only_those.set_checksum(login.checksum());
    only_those.set_platform(login.platform());
    only_those.set_app_id(login.app_id());
    EXPECT_EQ(login.SerializeAsString(), only_those.SerializeAsString());
    // The sign-in record holds the server's session; the reply's facts are kept.
    const auto session = server->Store().SessionByToken(Token());
    ASSERT_TRUE(session);
    EXPECT_EQ(session->player_id, player);
    EXPECT_EQ(Auth().PlayerID(), std::to_string(player));
    EXPECT_EQ(Auth().PlayerSecret(), session->secret);
    EXPECT_EQ(Auth().RefreshToken(), session->refresh_token);
    EXPECT_EQ(Auth().TokenExpireTime(), before + kTokenLife);
    EXPECT_EQ(Common().Country(), "US");
    EXPECT_EQ(Common().InstallTimestamp(), before);
    EXPECT_TRUE(account->IsLogin());
    EXPECT_TRUE(account->IsTokenAvailable());
    EXPECT_TRUE(log.Contains("LoginSuccess: PlayerID = 0 => " + std::to_string(player)));
    // Then the server's profile is read and the client configuration asked for.
    EXPECT_EQ(Requests("/api/game/profile/read"), 1);
    EXPECT_EQ(Requests("/api/game/config/read"), 1);
    // The device id signs the install in: no log line shows it.
    for (const auto& line : log.Lines())
        EXPECT_EQ(line.text.find("device-a"), std::string::npos) << line.text;

    // The same device signs in as the same player; the install time stays the first one.
    clock.Advance(60'000);
    EXPECT_EQ(SignIn(), player);
    EXPECT_EQ(Common().InstallTimestamp(), before);
}

// A new install's device id is written without a sync of its own; the sign-in hands it to the server,
// so by the time the request is out the id is durable, with the save of the tokens it cleared.
TEST_F(AccountSignInTest, ANewInstallsDeviceIdIsDurableBeforeTheServerHearsIt) {
    engine.SetKeyValueStore(std::make_unique<engine::KeyValueStore>((folder / "prefs.sqlite").string()));
    engine::KeyValueStore& store = engine.GetKeyValueStore();
    StartAccount();
    const std::string id = vexa::NativeManager::GetDeviceID(kProject);
    ASSERT_EQ(id.size(), 32u);
    ASSERT_TRUE(store.HasUnsyncedWrites());

    std::optional<AccountOperationResult> result;
    const std::uint64_t syncs = engine::KeyValueStore::SyncCount();
    account->DeviceIdLogin([&](AccountOperationResult r) { result = r; });
    EXPECT_FALSE(store.HasUnsyncedWrites()) << "the request went out with the id not yet durable";
    EXPECT_EQ(engine::KeyValueStore::SyncCount() - syncs, 1u) << "the save's sync, and no other";
    EXPECT_TRUE(store.HasKey(vexa::StorageManager::LocalStorageKey));
    ASSERT_TRUE(Settle([&] { return result.has_value(); }));
    EXPECT_EQ(result, AccountOperationResult::Success);
    EXPECT_EQ(LastRequest<CLogin>("/login").device_id(), id);
    engine::KeyValueStore reopened((folder / "prefs.sqlite").string());
    EXPECT_EQ(reopened.GetString(std::string(kProject) + "_DeviceID"), id);
}

TEST_F(AccountSignInTest, AnExpiredTokenIsRefreshedOn16AndTheNewOneIsKept) {
    StartAccount();
    const std::uint64_t player = SignIn();
    const std::string old_token = Token();
    const std::string old_secret = Auth().PlayerSecret().value_or("");
    int auth_success = 0;
    account->OnAuthSuccessCallback.Connect([&] { ++auth_success; });
    clock.Advance(kTokenLife + 1);
    EXPECT_FALSE(account->IsTokenAvailable());
    EXPECT_TRUE(account->IsRefreshTokenAvailable());
    server->ClearJournal();

    // Any signed-in request now meets 16, and the account refreshes.
    account->CheckSyncConfig();
    ASSERT_TRUE(Settle([&] { return Token() != old_token && !Token().empty(); }));
    Idle();
    EXPECT_EQ(Requests("/refresh"), 1);
    const CRefreshToken refresh = LastRequest<CRefreshToken>("/refresh");
    EXPECT_EQ(refresh.player_id(), player);
    EXPECT_EQ(refresh.secret(), old_secret);
    EXPECT_EQ(refresh.app_id(), APIManager::AppID);
    EXPECT_TRUE(account->IsTokenAvailable());
    EXPECT_EQ(Auth().PlayerSecret(), old_secret) << "a refresh keeps the player's secret";
    EXPECT_EQ(auth_success, 1);
    EXPECT_EQ(Requests("/api/game/profile/read"), 0) << "a refresh reads no profile";
    EXPECT_EQ(Requests("/login"), 0);
    // After the refresh the client configuration is asked for with the new token, and answered.
    EXPECT_GE(Requests("/api/game/config/read"), 2);
    EXPECT_EQ(LastStatus("/api/game/config/read"), 200);
}

struct RefusedRefreshCase {
    const char* name;
    bool bound;
    int logins;            // device logins that follow
    bool asks_the_player;  // the sign-in-again notice opens
};
// Cases print as their names in the test output.
void PrintTo(const RefusedRefreshCase& c, std::ostream* os) { *os << c.name; }

class RefusedRefresh : public AccountSignInTest, public ::testing::WithParamInterface<RefusedRefreshCase> {};

TEST_P(RefusedRefresh, AGuestSignsInAgainSilentlyAndABoundPlayerIsAsked) {
    const RefusedRefreshCase& c = GetParam();
    StartAccount();
    SignIn();
    if (c.bound) Common().SetFacebookID("fb-100001");
    // Past both lifetimes: the refresh is refused with 17.
    clock.Advance(31ull * 24 * 3600 * 1000);
    server->ClearJournal();
    account->RefreshToken();
    ASSERT_TRUE(Settle([&] { return Requests("/refresh") == 1 && api->ExchangesInFlight() == 0; }));
    Idle();
    EXPECT_EQ(Requests("/login"), c.logins);
    EXPECT_EQ(NoticeOpen(), c.asks_the_player);
    if (c.bound) {
        EXPECT_FALSE(account->IsLogin()) << "a refused refresh ends the sign-in";
        ASSERT_NE(Notice(), nullptr);
        EXPECT_EQ(Notice()->GetData().Content, "&key.UI_Login_expired");
        EXPECT_EQ(Notice()->GetData().Confirm, "Login");
    } else {
        EXPECT_TRUE(account->IsTokenAvailable()) << "the device login signed the guest in again";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, RefusedRefresh,
                         ::testing::Values(RefusedRefreshCase{"guest", false, 1, false},
                                           RefusedRefreshCase{"bound", true, 0, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AccountSignInTest, TheSignInAgainNoticeSignsTheBoundPlayerInWithTheSocialAccount) {
    StartAccount();
    facebook.GetSettings().login_token = "facebook-test-token-1";
    ASSERT_EQ(Login([&](AccountOperationCallback done) { account->BindFacebook(std::move(done)); }),
              AccountOperationResult::Success);
    const std::uint64_t player = Common().PlayerID();
    // The server no longer knows the token: 15 on the next request, and the notice asks.
    server->InjectFault("/api/game/config/read", Fault::WithError(400, AUTH_FAIL_ERROR, "unknown token"));
    account->CheckSyncConfig();
    ASSERT_TRUE(Settle([&] { return Notice() && Notice()->State() == vexa::WindowUI::WindowState::Opened; }));
    // Cancelled, it does nothing more and comes back with the next refusal.
    server->ClearJournal();
    Tap(PathOf(Notice()->GetObject()) + "/Content/Bottom/CancelButton");
    Idle();
    RunFrames(30);
    EXPECT_FALSE(NoticeOpen());
    EXPECT_EQ(Requests("/login"), 0);
    server->InjectFault("/api/game/config/read", Fault::WithError(400, REFRESH_TOKEN_EXPIRE_ERROR));
    account->CheckSyncConfig();
    ASSERT_TRUE(Settle([&] { return Notice() && Notice()->State() == vexa::WindowUI::WindowState::Opened; }));
    server->ClearJournal();
    Tap(PathOf(Notice()->GetObject()) + "/Content/Bottom/ConfirmButton");
    ASSERT_TRUE(Settle([&] { return Requests("/login") == 1 && api->ExchangesInFlight() == 0; }));
    Idle();
    const CLogin login = LastRequest<CLogin>("/login");
    EXPECT_EQ(login.facebook_token(), "facebook-test-token-1");
    EXPECT_EQ(Common().PlayerID(), player);
    EXPECT_TRUE(account->IsTokenAvailable());
    EXPECT_FALSE(framework->UIManager()->IsOpenWaitingWindow()) << "the busy window closes with the login";
}

struct TransientCase {
    const char* name;
    std::function<void(AccountTest&)> make;  // what goes wrong with the next refresh
    int code;
    bool kept;
};
// Cases print as their names in the test output.
void PrintTo(const TransientCase& c, std::ostream* os) { *os << c.name; }

// The client the account sends through, with a short time-out for the refresh alone: a delayed
// answer to it times out soon, while the sign-in before it keeps its route's own time-out, however
// slowly a loaded machine lets the local server answer.
class ShortRefreshTimeOut : public platform::HttpClient {
public:
    static constexpr int kRefreshTimeOutMs = 1500;
    explicit ShortRefreshTimeOut(platform::HttpClient& inner) : _inner(inner) {}
    std::unique_ptr<platform::HttpRequest> Send(platform::HttpRequestOptions options,
                                                platform::HttpHandlers handlers) override {
        if (options.url.ends_with("/refresh")) options.timeout_ms = kRefreshTimeOutMs;
        return _inner.Send(std::move(options), std::move(handlers));
    }
    void Poll() override { _inner.Poll(); }
    int ActiveCount() const override { return _inner.ActiveCount(); }

private:
    platform::HttpClient& _inner;
};

class RefreshFailure : public AccountSignInTest, public ::testing::WithParamInterface<TransientCase> {
protected:
    // Made with the fixture's client and dropped with the fixture, after the account has stopped using it.
    std::optional<ShortRefreshTimeOut> refresh_client;
};

TEST_P(RefreshFailure, EveryFailureButATimeOutEndsTheSignIn) {
    const TransientCase& c = GetParam();
    refresh_client.emplace(*http);
    APISettings settings;
    settings.Client = &*refresh_client;
    StartAccount(settings);
    SignIn();
    const std::string token = Token();
    const std::string refresh = Auth().RefreshToken().value_or("");
    c.make(*this);
    server->ClearJournal();
    account->RefreshToken();
    ASSERT_TRUE(Settle([&] { return api->ExchangesInFlight() == 0; }));
    engine.GetDevice().reachability = engine::NetworkReachability::ViaLocalAreaNetwork;
    server->ClearFaults();
    const std::string text = "send_refresh_token error[";
    if (c.kept) {
        EXPECT_EQ(Token(), token);
        EXPECT_EQ(Auth().RefreshToken(), refresh);
    } else {
        EXPECT_NE(Token(), token);
        EXPECT_NE(Auth().RefreshToken(), refresh);
    }
    if (c.code == HTTP_TIMEOUT_ERROR)
        EXPECT_TRUE(log.Contains("send_refresh_token timeout: "));
    else
        EXPECT_TRUE(log.Contains(text + vexa::EnumExtension::CodeName(static_cast<ErrorCode>(c.code)) + "]"));
}

void fault(AccountTest& t, Fault f) { t.server->InjectFault("/refresh", std::move(f)); }

INSTANTIATE_TEST_SUITE_P(
    Cases, RefreshFailure,
    ::testing::Values(
        TransientCase{"no_network",
                      [](AccountTest& t) {
                          t.engine.GetDevice().reachability = engine::NetworkReachability::NotReachable;
                      },
                      NETWORK_ERROR, false},
        TransientCase{"unreadable_answer",
                      [](AccountTest& t) { fault(t, Fault::Of(Fault::Kind::UndecodableBody)); },
                      UNKNOWN_ERROR, false},
        TransientCase{"bad_gateway", [](AccountTest& t) { fault(t, Fault::WithStatus(502)); }, HTTP_ERROR,
                      false},
        TransientCase{"empty_error_body", [](AccountTest& t) { fault(t, Fault::WithStatus(500)); }, SUCCESS,
                      false},
        TransientCase{"server_fault",
                      [](AccountTest& t) { fault(t, Fault::WithError(500, SERVER_INTERNAL_ERROR)); },
                      SERVER_INTERNAL_ERROR, false},
        // Only a time-out keeps the tokens for the next attempt; any other failure ends the sign-in, and
        // a guest is then signed in again by device (new tokens) rather than refreshing for ever.
        TransientCase{
            "time_out",
            [](AccountTest& t) { fault(t, Fault::Delayed(ShortRefreshTimeOut::kRefreshTimeOutMs + 2500)); },
            HTTP_TIMEOUT_ERROR, true},
        TransientCase{"refused_15", [](AccountTest& t) { fault(t, Fault::WithError(400, AUTH_FAIL_ERROR)); },
                      AUTH_FAIL_ERROR, false},
        TransientCase{"refused_16",
                      [](AccountTest& t) { fault(t, Fault::WithError(400, TOKEN_EXPIRE_ERROR)); },
                      TOKEN_EXPIRE_ERROR, false},
        TransientCase{"refused_17",
                      [](AccountTest& t) { fault(t, Fault::WithError(400, REFRESH_TOKEN_EXPIRE_ERROR)); },
                      REFRESH_TOKEN_EXPIRE_ERROR, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AccountSignInTest, ARefreshRefusedWith16StartsNoSecondRefresh) {
    StartAccount();
    SignIn();
    Common().SetFacebookID("fb-100001");  // bound: no device login follows the refusal
    server->InjectFault("/refresh", Fault::WithError(400, TOKEN_EXPIRE_ERROR), -1);
    server->ClearJournal();
    account->RefreshToken();
    ASSERT_TRUE(Settle([&] { return Requests("/refresh") >= 1 && api->ExchangesInFlight() == 0; }));
    RunFrames(30);
    Idle();
    EXPECT_EQ(Requests("/refresh"), 1);
    EXPECT_TRUE(log.Contains("RefreshToken: a refresh is already on its way"));
    EXPECT_FALSE(account->IsLogin());
}

struct AutoAuthCase {
    const char* name;
    bool signed_in;
    bool bound;
    std::uint64_t advance_ms;
    bool drop_refresh_token;
    const char* sends;  // "login", "refresh" or "nothing"
};
// Cases print as their names in the test output.
void PrintTo(const AutoAuthCase& c, std::ostream* os) { *os << c.name; }

class AutoAuth : public AccountSignInTest, public ::testing::WithParamInterface<AutoAuthCase> {};

TEST_P(AutoAuth, SignsInOrRefreshesByTheStoredState) {
    const AutoAuthCase& c = GetParam();
    StartAccount();
    if (c.signed_in) SignIn();
    if (c.bound) Common().SetFacebookID("fb-100001");
    if (c.drop_refresh_token) Auth().SetRefreshToken(std::nullopt);
    clock.Advance(c.advance_ms);
    server->ClearJournal();
    account->AutoAuth();
    Idle();
    const std::string sent = Requests("/login") ? "login" : Requests("/refresh") ? "refresh" : "nothing";
    EXPECT_EQ(sent, c.sends);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AutoAuth,
    ::testing::Values(AutoAuthCase{"guest_signed_out", false, false, 0, false, "login"},
                      AutoAuthCase{"bound_signed_out_waits", false, true, 0, false, "nothing"},
                      AutoAuthCase{"valid_token", true, false, 1000, false, "nothing"},
                      AutoAuthCase{"expired_token", true, false, kTokenLife, false, "refresh"},
                      AutoAuthCase{"expired_token_without_refresh_token", true, false, kTokenLife + 5, true,
                                   "nothing"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AccountSignInTest, BindingSignsInWithTheSocialAccountAndKeepsItsIds) {
    StartAccount();
    const std::uint64_t player = SignIn();
    facebook.GetSettings().login_token = "facebook-test-token-1";
    server->ClearJournal();
    EXPECT_EQ(Login([&](AccountOperationCallback done) { account->BindFacebook(std::move(done)); }),
              AccountOperationResult::Success);
    EXPECT_EQ(LastRequest<CLogin>("/login").facebook_token(), "facebook-test-token-1");
    EXPECT_EQ(Common().PlayerID(), player) << "the social account is bound to this player";
    EXPECT_EQ(Common().FacebookID(), "fb-100001");
    EXPECT_EQ(Common().FacebookName(), "Test Player One");
    EXPECT_EQ(Common().FacebookEmail(), "one@example.com");
    EXPECT_TRUE(account->IsBindFacebook());
    EXPECT_EQ(server->Store().BoundPlayer(tools::ServerStore::Provider::Facebook, "fb-100001"), player);
    // Bound already: nothing is sent.
    server->ClearJournal();
    EXPECT_EQ(Login([&](AccountOperationCallback done) { account->BindFacebook(std::move(done)); }),
              AccountOperationResult::Success);
    EXPECT_EQ(Requests("/login"), 0);
}

struct SocialRefusalCase {
    const char* name;
    bool apple;
    std::function<void(AccountTest&)> prepare;
    AccountOperationResult result;
    bool sent;
};
// Cases print as their names in the test output.
void PrintTo(const SocialRefusalCase& c, std::ostream* os) { *os << c.name; }

class SocialLogin : public AccountSignInTest, public ::testing::WithParamInterface<SocialRefusalCase> {};

TEST_P(SocialLogin, ATokenTheServerDoesNotKnowOrThatRanOutIsRefused) {
    const SocialRefusalCase& c = GetParam();
    StartAccount();
    SignIn();
    const std::string guest_token = Token();
    c.prepare(*this);
    server->ClearJournal();
    const auto result = Login([&](AccountOperationCallback done) {
        c.apple ? account->LoginWithApple(std::move(done)) : account->LoginWithFacebook(std::move(done));
    });
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(Requests("/login"), c.sent ? 1 : 0);
    EXPECT_FALSE(account->IsBindFacebook());
    EXPECT_FALSE(account->IsBindApple());
    // The guest's session that was up stays signed in, its requests answered.
    EXPECT_TRUE(account->IsLogin());
    EXPECT_EQ(Token(), guest_token);
    account->CheckSyncConfig();
    ASSERT_TRUE(Idle());
    EXPECT_EQ(LastStatus("/api/game/config/read"), 200);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SocialLogin,
    ::testing::Values(SocialRefusalCase{"expired_at_the_server", false,
                                        [](AccountTest& t) {
                                            t.facebook.GetSettings().login_token = "facebook-expired-token";
                                        },
                                        AccountOperationResult::Failed, true},
                      SocialRefusalCase{
                          "unknown_to_the_server", false,
                          [](AccountTest& t) { t.facebook.GetSettings().login_token = "made-up-token"; },
                          AccountOperationResult::Failed, true},
                      SocialRefusalCase{"the_player_cancels", false,
                                        [](AccountTest& t) { t.facebook.GetSettings().login_token.clear(); },
                                        AccountOperationResult::Cancelled, false},
                      SocialRefusalCase{"apple_is_not_offered_here", true, [](AccountTest&) {},
                                        AccountOperationResult::Cancelled, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AccountSignInTest, ATokenBoundToAnotherPlayerSwitchesTheAccountToThatPlayersSave) {
    StartAccount();
    // Device A plays and binds its account; its save is on the server.
    SetDeviceId("device-a");
    const std::uint64_t player_a = SignIn();
    Wallet().AddCoin(1234, vexa::ItemChangeParam(vexa::ItemReason::REASON_DEBUG));
    Common().SetPlayerName("Chef A");
    facebook.GetSettings().login_token = "facebook-test-token-1";
    ASSERT_EQ(Login([&](AccountOperationCallback done) { account->BindFacebook(std::move(done)); }),
              AccountOperationResult::Success);
    FlushSave();
    account->CheckSyncProfile();
    ASSERT_TRUE(Idle());
    const int coins_a = Wallet().Coin();
    ASSERT_NE(server->Store().ProfileOf(player_a).version, 0u);

    // Device B: a new install, a guest of its own.
    storage->ClearStorage();
    SetDeviceId("device-b");
    const std::uint64_t player_b = SignIn();
    ASSERT_NE(player_b, player_a);
    ASSERT_NE(Wallet().Coin(), coins_a);
    server->ClearJournal();

    EXPECT_EQ(Login([&](AccountOperationCallback done) { account->LoginWithFacebook(std::move(done)); }),
              AccountOperationResult::Success);
    EXPECT_EQ(Common().PlayerID(), player_a);
    EXPECT_EQ(Common().PlayerName(), "Chef A");
    EXPECT_EQ(Wallet().Coin(), coins_a);
    EXPECT_EQ(Common().FacebookID(), "fb-100001");
    // The sign-in is player A's new session, not B's and not one from the profile.
    const auto session = server->Store().SessionByToken(Token());
    ASSERT_TRUE(session);
    EXPECT_EQ(session->player_id, player_a);
    EXPECT_EQ(Auth().PlayerID(), std::to_string(player_a));
    EXPECT_TRUE(log.Contains("LoginSuccess: PlayerID = " + std::to_string(player_b) + " => " +
                             std::to_string(player_a)));
    EXPECT_TRUE(NoticeOpen()) << "the found-profile notice tells the player";
    EXPECT_EQ(Notice()->GetData().Content, "&key.UI_Found_profile");
    // The account goes on signed in as A: its next request is answered.
    account->CheckSyncConfig();
    ASSERT_TRUE(Idle());
    EXPECT_EQ(LastStatus("/api/game/config/read"), 200);
}

TEST_F(AccountSignInTest, AnUploadAnsweredAfterAnAccountSwitchLeavesTheNewSavesVersionsAlone) {
    StartAccount();
    const std::uint64_t player_a = SignInBoundOnDeviceA();
    FlushSave();
    account->CheckSyncProfile();
    ASSERT_TRUE(Idle());
    const std::uint64_t version_a = server->Store().ProfileOf(player_a).version;
    ASSERT_NE(version_a, 0u);

    // Device B's guest uploads a save whose answer comes late, after B has switched to A.
    storage->ClearStorage();
    SetDeviceId("device-b");
    SignIn();
    storage->SetLocalStorageVersion(77, false);
    storage->SetSyncStorageVersion(0, true);
    server->InjectFault("/api/game/profile/update", Fault::Delayed(1500));
    account->CheckSyncProfile();
    ASSERT_TRUE(account->InSyncProfile());
    EXPECT_EQ(Login([&](AccountOperationCallback done) { account->LoginWithFacebook(std::move(done)); }),
              AccountOperationResult::Success);
    ASSERT_EQ(Common().PlayerID(), player_a);
    const std::uint64_t sync_after_switch = storage->SyncStorageVersion();
    ASSERT_TRUE(Idle());
    EXPECT_FALSE(account->InSyncProfile());
    EXPECT_EQ(storage->SyncStorageVersion(), sync_after_switch) << "B's upload says nothing of A's save";
    EXPECT_NE(storage->SyncStorageVersion(), 77u);
    EXPECT_FALSE(account->InProfileConfliting());
}

// A save shown to a server that does not know it (a reset server, or another one): the device login
// makes a new player there, whose profile is empty. The save is kept, with its coins, and goes up to
// the new player.
TEST_F(AccountSignInTest, ASaveAServerDoesNotKnowIsKeptAndUploadedToItsNewPlayer) {
    StartAccount();
    const std::uint64_t known = SignIn();
    Wallet().AddCoin(44596, vexa::ItemChangeParam(vexa::ItemReason::REASON_DEBUG));
    Common().SetPlayerName("Chef A");
    FlushSave();
    account->CheckSyncProfile();
    ASSERT_TRUE(Idle());
    ASSERT_NE(server->Store().ProfileOf(known).version, 0u);
    const int coins = Wallet().Coin();

    // The server has never seen this install: its device login makes another player.
    SetDeviceId("an-install-this-server-never-saw");
    server->ClearJournal();
    const std::uint64_t other = SignIn();
    ASSERT_NE(other, known);
    EXPECT_EQ(Common().PlayerID(), other);
    EXPECT_EQ(Wallet().Coin(), coins) << "the save is not replaced by the new player's empty profile";
    EXPECT_EQ(Common().PlayerName(), "Chef A");
    EXPECT_EQ(Requests("/api/game/profile/update"), 1);
    const auto uploaded = server->Store().ProfileOf(other);
    EXPECT_EQ(uploaded.version, storage->LocalStorageVersion());
    EXPECT_NE(uploaded.json.find(R"("_playerName":"Chef A")"), std::string::npos);
    EXPECT_EQ(storage->SyncStorageVersion(), uploaded.version);
    EXPECT_FALSE(NoticeOpen());
}

TEST_F(AccountSignInTest, AnAccountSwitchWhoseProfileCannotBeReadFails) {
    StartAccount();
    const std::uint64_t player_a = SignInBoundOnDeviceA();
    ASSERT_TRUE(server->PutProfile(player_a, {"not a save", 9, false}));
    storage->ClearStorage();
    SetDeviceId("device-b");
    const std::uint64_t player_b = SignIn();
    EXPECT_EQ(Login([&](AccountOperationCallback done) { account->LoginWithFacebook(std::move(done)); }),
              AccountOperationResult::Failed);
    EXPECT_EQ(Common().PlayerID(), player_b) << "the device's save stays";
    EXPECT_TRUE(account->IsLogin()) << "and so does its sign-in: the switch's tokens were never kept";
    const auto session = server->Store().SessionByToken(Token());
    ASSERT_TRUE(session);
    EXPECT_EQ(session->player_id, player_b);
    EXPECT_FALSE(account->InProfileConfliting());
}

TEST_F(AccountSignInTest, AppleLoginsWhereTheyAreOfferedBindByTheIdentityTokenAndAskAfreshEachTime) {
    apple.GetSettings().supported = true;
    ScriptAppleSignIn("apple-test-token-1");
    StartAccount();
    const std::uint64_t player = SignIn();
    EXPECT_TRUE(account->IsSupportAppleLogin());
    server->ClearJournal();
    EXPECT_EQ(Login([&](AccountOperationCallback done) { account->BindApple(std::move(done)); }),
              AccountOperationResult::Success);
    const CLogin first = LastRequest<CLogin>("/login");
    EXPECT_EQ(first.apple_identity_token(), "apple-test-token-1");
    EXPECT_EQ(first.apple_authorization_code(), "code-1");
    EXPECT_EQ(Common().AppleAccountID(), "apple-000001");
    EXPECT_EQ(Common().PlayerID(), player);
    EXPECT_TRUE(account->IsBindApple());
    EXPECT_EQ(apple.FullLogins(), 1);
    EXPECT_EQ(apple.LastFullLoginOptions(), 3);
    // A second login asks the plug-in again and sends its new code, never the used one.
    platform::AppleCredential credential = *apple.GetSettings().full_login.credential;
    credential.authorization_code = "code-2";
    apple.GetSettings().quick_login.credential = credential;
    EXPECT_EQ(Login([&](AccountOperationCallback done) { account->LoginWithApple(std::move(done)); }),
              AccountOperationResult::Success);
    EXPECT_EQ(apple.QuickLogins(), 2);
    EXPECT_EQ(LastRequest<CLogin>("/login").apple_authorization_code(), "code-2");
}

TEST_F(AccountSignInTest, OnAndroidAStoredAppleIdIsNoBinding) {
    StartAccount();
    Common().SetAppleAccountID("apple-000001");
    EXPECT_FALSE(account->IsSupportAppleLogin());
    EXPECT_FALSE(account->IsBindApple());
    server->ClearJournal();
    account->AutoAuth();  // signed out and, here, unbound: a device login
    Idle();
    EXPECT_EQ(Requests("/login"), 1);
}

TEST_F(AccountSignInTest, TheLoginSceneResultEntersTheGameOnlyOnSuccess) {
    StartAccount();
    for (const AccountOperationResult result :
         {AccountOperationResult::Failed, AccountOperationResult::Cancelled,
          AccountOperationResult::Success}) {
        SCOPED_TRACE(ToString(result));
        routes.clear();
        std::vector<AccountOperationResult> finally;
        account->OnLoginResult(result, [&](AccountOperationResult r) { finally.push_back(r); });
        EXPECT_EQ(finally, std::vector<AccountOperationResult>{result});
        EXPECT_EQ(routes.empty(), result != AccountOperationResult::Success);
    }
}

}  // namespace
}  // namespace game
