/*
 * Signs the player in to the game server and keeps the result in the account record of the save.
 * Start-up connects the save and audio signals, registers the analytics subsystem, connects the
 * API client and sets the timers, then registers the two social submodules and offers the common
 * event values. Device, Facebook and Apple logins each build a CLogin and meet in send_login,
 * whose reply passes through on_login_reply to on_login_success; RefreshToken is the shorter path
 * for a session that already exists. Both paths store the tokens first, then raise
 * OnAuthSuccessCallback and check the client configuration. Their callbacks hold an engine::Ref
 * instead of a bare this, since an answer can arrive after the manager is gone.
 */
#include "game/account/account_manager.h"

#include <limits>
#include <utility>

#include "build_settings/game_server.h"
#include "engine/engine.h"
#include "engine/key_value_store.h"
#include "engine/log.h"
#include "framework/analytics/bi_manager.h"
#include "framework/api/enum_extension.h"
#include "framework/api/proto/api/account.pb.h"
#include "framework/api/proto/api/profile.pb.h"
#include "framework/api/proto/error_code.pb.h"
#include "framework/audio/audio_manager.h"
#include "framework/core/service_registry.h"
#include "framework/core/utils.h"
#include "framework/device/native_manager.h"
#include "framework/framework.h"
#include "framework/gamedata/api_auth_data_storage.h"
#include "framework/gamedata/common_storage.h"
#include "framework/save/storage_manager.h"
#include "framework/ui/common_window.h"
#include "framework/ui/ui_manager.h"
#include "game/account/ab_test_manager.h"
#include "game/account/api_manager.h"
#include "game/account/apple_manager.h"
#include "game/account/facebook_manager.h"
#include "game/account/sign_in_reply.h"
#include "game/model/zarn_manager.h"
#include "platform/crypto.h"

namespace game {

namespace {

// A missing value and an empty one count the same, so an empty stored token or id reads as not
// being there.
bool has_text(const std::optional<std::string>& value) { return value && !value->empty(); }

}  // namespace

void AccountManager::Connection::Cut() {
    // The signal lives in its owner: once the owner is gone there is nothing left to leave.
    if (owner.Get() && disconnect) disconnect();
    // With both members emptied, a second Cut on the same connection does nothing.
    disconnect = nullptr;
    owner = nullptr;
}

// The stored closure refers to the signal by reference, which is valid only as long as the
// signal's owner lives. The Ref kept beside it is how Cut finds out, so the signal passed in must
// belong to the owner passed in. A null owner connects nothing.
template <class Owner, class... Args>
void AccountManager::connect(Owner* owner, engine::Signal<Args...>& signal,
                             typename engine::Signal<Args...>::Slot slot) {
    if (!owner) return;
    const auto id = signal.Connect(std::move(slot));
    _connections.push_back({engine::Ref<engine::Component>(static_cast<engine::Component*>(owner)),
                            [&signal, id] { signal.Disconnect(id); }});
}

// Runs from cleanup, OnDestroy and the destructor alike; clearing the list leaves the later calls
// with nothing to cut.
void AccountManager::disconnect_all() {
    for (Connection& connection : _connections) connection.Cut();
    _connections.clear();
}

// Defined here because the header only forward-declares Profile, and the unique_ptr member needs
// the complete type wherever its destructor may be generated.
AccountManager::AccountManager() = default;

AccountManager::~AccountManager() { disconnect_all(); }

const std::vector<std::string>& AccountManager::FixedDownloadPaths() {
    static const std::vector<std::string> paths = {"config/worldconfig.ab", "spriteatlas/config.ab",
                                                   "prefab/ui/world1.ab", "audio/music/world1.ab"};
    return paths;
}

engine::Task AccountManager::on_init(vexa::ParamList /*param_list*/) {
    // The steps around each wait are plain functions: the waits themselves are all this task holds.
    start_keeping_save();
    co_await register_bi_manager();
    start_reaching_server();
    co_await register_submodule<FacebookManager>();
    co_await register_submodule<AppleManager>();
    finish_start();
}

void AccountManager::start_keeping_save() {
    engine::CurrentLogSink().Write(engine::LogSeverity::Info, "abtest: init AccountManager");
    _installation = Services().Install<AccountManager>(*this);
    // A missing save store is reported but does not stop the start: _storage stays null, and the
    // sign-in methods test it before they begin.
    vexa::StorageManager* storage = storage_manager();
    if (storage) {
        connect(storage, storage->ResetStorageCallback, [this] { on_storage_reset(); });
        connect(storage, storage->PrepareSaveStorageCallback, [this] { on_prepare_save(); });
        _storage = storage->Storage<vexa::CommonStorage>();
    } else {
        error("start: no save store; the account keeps nothing");
    }
    if (vexa::AudioManager* audio = Framework() ? Framework()->AudioManager() : nullptr) {
        connect(audio, audio->MusicOpenStatusUpdateCallback, [this](bool open) {
            // The record is looked up when the signal fires, so the setting lands in the one held
            // at that moment. Comparing first keeps a signal that repeats the current state from
            // writing to the save.
            if (_storage && _storage->MusicOpen() != open) _storage->SetMusicOpen(open);
        });
        connect(audio, audio->SoundOpenStatusUpdateCallback, [this](bool open) {
            if (_storage && _storage->SoundOpen() != open) _storage->SetSoundOpen(open);
        });
    }
}

// Hands back the registration's own task, so the waiting is done by on_init. Without a container
// it returns an empty task and the analytics subsystem is not registered.
engine::Task AccountManager::register_bi_manager() {
    vexa::SubsystemContainer* container = Container();
    if (!container) return engine::Task();
    vexa::BIContext context;
    context.PurchaseEventName = "purchase";
    context.LoginEventName = "social_login";
    vexa::ParamList params;
    params.emplace_back(std::move(context));
    return container->RegisterSubsystem<vexa::BIManager>(std::move(params));
}

void AccountManager::start_reaching_server() {
    if (APIManager* client = api()) {
        connect(client, client->OnTokenExpireCallback, [this] { on_token_expire(); });
        connect(client, client->OnRequireLoginCallback, [this] { on_require_login(); });
    } else {
        error("start: no API client; nothing reaches the game server");
    }
    // The timers are set up even when there is no API client, as the steps they drive look the
    // client up again when they need it.
    _common_storage_scheduler.Init(CommonStoragePeriod);
    _sync_profile_scheduler.Init(ProfileSyncPeriod);
    _sync_personal_scheduler.Init(PersonaPeriod);
    _sync_config_scheduler.Init(ClientConfigPeriod);
    _auto_auth_scheduler.Init(AutoAuthPeriod);
    _in_profile_confliting = false;
    _in_sync_profile = false;
}

void AccountManager::finish_start() {
    _ab_test_manager = nullptr;
    on_storage_reset();
    engine::Ref<AccountManager> self(this);
    // The provider is handed to a static function and could be asked after this manager is gone.
    // It therefore holds a Ref and answers nullopt once the manager can no longer be reached.
    vexa::AnalyticsEvents::SetCommonValuesProvider([self]() -> std::optional<vexa::CommonEventValues> {
        AccountManager* account = self.Get();
        if (!account) return std::nullopt;
        return account->GetCommonEventValues();
    });
    // Remembers that the provider is this manager's, so that teardown clears it only in that case.
    _provides_common_values = true;
}

engine::Task AccountManager::on_cleanup() {
    disconnect_all();
    if (_provides_common_values) vexa::AnalyticsEvents::ClearCommonValuesProvider();
    _provides_common_values = false;
    _installation = {};
    co_return;
}

// Repeats the release steps of on_cleanup for a destruction that comes without one. After a
// cleanup the connection list is empty and the flag is down, so a provider set by someone else in
// the meantime is left alone.
void AccountManager::OnDestroy() {
    disconnect_all();
    if (_provides_common_values) vexa::AnalyticsEvents::ClearCommonValuesProvider();
    _provides_common_values = false;
}

vexa::StorageManager* AccountManager::storage_manager() const {
    // Falls back to the global framework when this subsystem has none of its own, so the save can
    // still be reached for the forced save in send_login.
    vexa::Framework* framework = Framework() ? Framework() : vexa::Framework::Instance();
    return framework ? framework->StorageManager() : nullptr;
}

APIManager* AccountManager::api() const {
    return Container() ? Container()->Subsystem<APIManager>() : nullptr;
}

vexa::BIManager* AccountManager::bi_manager() const {
    return Container() ? Container()->Subsystem<vexa::BIManager>() : nullptr;
}

// Prefers the live native manager. Without it the static lookup takes the project name, which is
// empty when there is no framework either.
std::string AccountManager::device_id() const {
    vexa::Framework* framework = Framework();
    if (framework && framework->NativeManager()) return framework->NativeManager()->GetDeviceID();
    return vexa::NativeManager::GetDeviceID(framework ? framework->Context().ProjectName : std::string());
}

FacebookManager* AccountManager::GetFacebookManager() const { return submodule<FacebookManager>(); }
AppleManager* AccountManager::GetAppleManager() const { return submodule<AppleManager>(); }

bool AccountManager::IsLogin() const { return _storage && has_text(_storage->APIAuthData().Token()); }

bool AccountManager::IsTokenAvailable() const {
    // IsLogin has to come first: it also proves _storage is set before the second operand
    // dereferences it. The expiry instant itself counts as expired, so a token that expires at
    // 1000 is available at 999 and no longer at 1000.
    return IsLogin() && vexa::Utils::CurrentTimestamp() < _storage->APIAuthData().TokenExpireTime();
}

bool AccountManager::IsRefreshTokenAvailable() const {
    return _storage && has_text(_storage->APIAuthData().RefreshToken()) &&
           vexa::Utils::CurrentTimestamp() < _storage->APIAuthData().RefreshTokenExpireTime();
}

bool AccountManager::IsBindFacebook() const { return _storage && has_text(_storage->FacebookID()); }

bool AccountManager::IsBindApple() const {
    return IsSupportAppleLogin() && _storage && has_text(_storage->AppleAccountID());
}

bool AccountManager::IsSupportAppleLogin() const {
    const AppleManager* apple = GetAppleManager();
    return apple && apple->IsSupportAppleLogin();
}

// Only the two tokens go; the player id, the secret and the expiry times are not touched here.
// IsLogin turns false at once, yet send_login can put the old tokens back and they still stand
// beside their own expiry times.
void AccountManager::clear_tokens() {
    if (!_storage) return;
    _storage->APIAuthData().SetToken(std::nullopt);
    _storage->APIAuthData().SetRefreshToken(std::nullopt);
}

void AccountManager::DeviceIdLogin() { DeviceIdLogin(nullptr); }

void AccountManager::DeviceIdLogin(AccountOperationCallback login_callback) {
    send_login(CLogin(), std::move(login_callback));
}

// The common end of all three logins. The caller fills in only its social tokens, none for a
// device login, and this adds the app, device and install identifiers. Stored tokens are cleared
// before sending, so IsLogin is false while the request is on its way. Without an API client or a
// save the callback gets Failed at once and the stored tokens stay.
void AccountManager::send_login(CLogin request, AccountOperationCallback login_callback) {
    APIManager* client = api();
    if (!client || !_storage) {
        error("LoginFailed: no API client or no save to sign in with");
        if (login_callback) login_callback(AccountOperationResult::Failed);
        return;
    }
    const std::string id = device_id();
    request.set_app_id(APIManager::AppID);
    request.set_device_id(id);
    // The hash covers the device id followed by the build's constant, in that order, and must use
    // the same id text as the device_id field.
    request.set_checksum(platform::Sha1Hex(id + std::string(build_settings::LoginChecksumConstant)));
    request.set_platform(APIManager::GetPlatform());
    const vexa::CommonStorage& s = *_storage;
    if (has_text(s.AdjustID())) request.set_adjust_id(*s.AdjustID());
    if (has_text(s.InviteCode())) request.set_invite_code(*s.InviteCode());
    if (has_text(s.Idfa())) request.set_idfa(*s.Idfa());
    if (has_text(s.Idfv())) request.set_idfv(*s.Idfv());
    if (has_text(s.Gaid())) request.set_gps_adid(*s.Gaid());
    if (has_text(s.FirebaseInstanceID())) request.set_firebase_instance_id(*s.FirebaseInstanceID());
    engine::Ref<AccountManager> self(this);
    // A social sign-in that does not go through (the server refuses the token, or the account it
    // belongs to cannot be taken over) leaves the session that was up before it, a guest's, as it was:
    // the player is not signed out for trying.
    if (!request.facebook_token().empty() || !request.apple_identity_token().empty()) {
        const vexa::APIAuthDataStorage& before = s.APIAuthData();
        // The tokens are copied into the closure because `before` refers to the live record, which
        // clear_tokens empties a few lines further down. Moving that call above this block would
        // save two empty values.
        login_callback = [self, token = before.Token(), refresh_token = before.RefreshToken(),
                          callback = std::move(login_callback)](AccountOperationResult result) {
            AccountManager* account = self.Get();
            // The old tokens go back only into a record that has none, so a token stored by
            // another login in the meantime is kept. It happens before the caller's callback,
            // which then already sees the restored session. An account switch whose profile could
            // not be taken is covered too, since on_login_reply reports it through this same
            // callback.
            if (result != AccountOperationResult::Success && account && account->_storage &&
                !has_text(account->_storage->APIAuthData().Token())) {
                account->_storage->APIAuthData().SetToken(token);
                account->_storage->APIAuthData().SetRefreshToken(refresh_token);
            }
            if (callback) callback(result);
        };
    }
    clear_tokens();
    // The server binds the player to the device id: a new install's id, written without a sync of its
    // own (NativeManager::GetDeviceID), is durable before the request goes out, with the save of the
    // tokens just cleared.
    engine::KeyValueStore& store = GetEngine().GetKeyValueStore();
    if (store.HasUnsyncedWrites()) {
        if (vexa::StorageManager* storage = storage_manager()) storage->ForceSave();
        store.Sync();  // nothing more once the save has synced it
    }

    // The reply handler and the error handler both need the callback, so it is moved once into a
    // shared object that each of them holds.
    auto callback = std::make_shared<AccountOperationCallback>(std::move(login_callback));
    client->Send<CLogin, SLogin>(
        request,
        [self, callback](const SLogin& reply) {
            // When the manager is gone the reply cannot be stored, but the caller is still told
            // Failed instead of being left waiting.
            if (AccountManager* account = self.Get())
                account->on_login_reply(reply, *callback);
            else if (*callback)
                (*callback)(AccountOperationResult::Failed);
        },
        [self, callback](ErrorCode code, const std::string& text) {
            if (AccountManager* account = self.Get())
                account->error("LoginFailed: code={0}, msg={1}", vexa::EnumExtension::CodeName(code), text);
            if (*callback) (*callback)(AccountOperationResult::Failed);
        });
}

// Decides whether the reply belongs to the player of this save. With no stored id (0), or with 57
// stored and 57 in the reply, the sign-in is taken directly. With 57 stored and 80 in the reply it
// is an account switch: player 80's profile is fetched first, and Success is reported only once
// that profile is in place.
void AccountManager::on_login_reply(const SLogin& reply, const AccountOperationCallback& login_callback) {
    if (!_storage) {
        if (login_callback) login_callback(AccountOperationResult::Failed);
        return;
    }
    const std::uint64_t stored = _storage->PlayerID();
    log("LoginSuccess: PlayerID = {0} => {1}", stored, reply.player_id());
    if (stored == 0 || stored == reply.player_id()) {
        on_login_success(reply);
        if (login_callback) login_callback(AccountOperationResult::Success);
        return;
    }
    // Another player's account: its save replaces this one before the sign-in is kept.
    vexa::APIAuthDataStorage switched;
    // The new sign-in is kept in a local record and used for the one download, so this device's
    // record does not take over the other player's tokens if the download fails.
    TakeSignIn(reply, switched);
    engine::Ref<AccountManager> self(this);
    GetProfileFromServer(
        [self, reply, login_callback](AccountProfileResult result) {
            AccountManager* account = self.Get();
            if (account && result == AccountProfileResult::Success) {
                account->on_login_success(reply);
                if (login_callback) login_callback(AccountOperationResult::Success);
                return;
            }
            if (account)
                account->warning("LoginFailed: the profile of player {0} could not be taken",
                                 reply.player_id());
            if (login_callback) login_callback(AccountOperationResult::Failed);
        },
        /*auto_open_conflit_window=*/false, /*force_use_server_profile=*/true, &switched);
}

// Expects _storage to be set. The tokens and the player id are written before the signal is raised
// and before any request is started, so listeners and requests find the new session in the record.
void AccountManager::on_login_success(const SLogin& reply) {
    vexa::CommonStorage& s = *_storage;
    TakeSignIn(reply, s.APIAuthData());
    // Writes only when the id differs; in this function that means the first sign-in of a save
    // whose id was still 0, or a switch whose profile brought another id.
    if (s.PlayerID() != reply.player_id()) s.SetPlayerID(reply.player_id());
    // A login never clears a binding.
    if (!reply.facebook_id().empty()) s.SetFacebookID(reply.facebook_id());
    if (!reply.facebook_name().empty()) s.SetFacebookName(reply.facebook_name());
    if (!reply.facebook_email().empty()) s.SetFacebookEmail(reply.facebook_email());
    if (!reply.apple_account_id().empty()) s.SetAppleAccountID(reply.apple_account_id());
    // Zero means no install time has been recorded yet. Later logins find a value here and leave
    // it, so it stays at the server time of the first one.
    if (s.InstallTimestamp() == 0) s.SetInstallTimestamp(reply.timestamp());
    if (!has_text(s.ADID())) {
        const std::string adid = vexa::NativeManager::GetADID();
        if (!adid.empty()) s.SetADID(adid);
    }
    // Set even when the server sends none: an empty country marks that the first login has been.
    if (!has_text(s.Country())) s.SetCountry(reply.country());
    update_analytics_ids();
    OnAuthSuccessCallback.Emit();
    // No separate sign-in record is passed, so the request uses the one just stored, and the
    // server's copy is not forced on the player. After an account switch this is a second request,
    // following the forced one in on_login_reply.
    GetProfileFromServer(nullptr, /*auto_open_conflit_window=*/true, /*force_use_server_profile=*/false,
                         nullptr);
    CheckSyncConfig();
}

void AccountManager::LoginWithFacebook(AccountOperationCallback login_callback) {
    FacebookManager* facebook = GetFacebookManager();
    if (!facebook) {
        if (login_callback) login_callback(AccountOperationResult::Cancelled);
        return;
    }
    engine::Ref<AccountManager> self(this);
    facebook->RequireUserInfo([self, login_callback](const FacebookUserInfo* user) {
        AccountManager* account = self.Get();
        // No user info is reported as Cancelled, and so is an answer that comes after the manager
        // is gone. No request has been sent at this point, so the stored tokens are still as they
        // were.
        if (!user || !account) {
            if (login_callback) login_callback(AccountOperationResult::Cancelled);
            return;
        }
        CLogin request;
        request.set_facebook_token(user->Token);
        account->send_login(std::move(request), login_callback);
    });
}

void AccountManager::LoginWithApple(AccountOperationCallback login_callback) {
    AppleManager* apple = GetAppleManager();
    if (!apple) {
        if (login_callback) login_callback(AccountOperationResult::Cancelled);
        return;
    }
    engine::Ref<AccountManager> self(this);
    apple->RequireUserInfo([self, login_callback](const AppleUserInfo* user) {
        AccountManager* account = self.Get();
        if (!user || !account) {
            if (login_callback) login_callback(AccountOperationResult::Cancelled);
            return;
        }
        // Apple gives two values and both are sent; send_login recognises the social sign-in by
        // the identity token, which is what makes it keep the earlier session for a failure.
        CLogin request;
        request.set_apple_identity_token(user->IdentityToken);
        request.set_apple_authorization_code(user->AuthorizationCode);
        account->send_login(std::move(request), login_callback);
    });
}

void AccountManager::QuickLogin(AccountOperationCallback login_callback) {
    if (vexa::UIManager* ui = Framework() ? Framework()->UIManager() : nullptr) ui->OpenWaitingWindow(0.f);
    // Facebook is tested first, so a player bound to both signs in with Facebook. The device login
    // is left for a player bound to neither.
    if (IsBindFacebook())
        LoginWithFacebook(std::move(login_callback));
    else if (IsBindApple())
        LoginWithApple(std::move(login_callback));
    else
        DeviceIdLogin(std::move(login_callback));
}

void AccountManager::BindFacebook(AccountOperationCallback callback) {
    // An account that is already bound gets Success at once, without a request and without
    // touching the stored tokens.
    if (IsBindFacebook()) {
        if (callback) callback(AccountOperationResult::Success);
        return;
    }
    LoginWithFacebook(std::move(callback));
}

void AccountManager::BindApple(AccountOperationCallback callback) {
    if (IsBindApple()) {
        if (callback) callback(AccountOperationResult::Success);
        return;
    }
    LoginWithApple(std::move(callback));
}

// The game is entered before the callback runs, so the callback can rely on that step being over.
// It receives the login's own result unchanged, for failures and cancellations as well.
void AccountManager::OnLoginResult(AccountOperationResult result, AccountOperationCallback finally_callback) {
    if (result == AccountOperationResult::Success) {
        if (ZarnManager* zarn = Services().Find<ZarnManager>())
            zarn->EnterGame();
        else
            error("OnLoginResult: no progression manager to enter the game with");
    }
    if (finally_callback) finally_callback(result);
}

void AccountManager::OnEnterGame() { CheckSyncConfig(); }

// Trades the stored refresh token for new tokens. A missing API client, a missing save or a
// refresh already under way ends the call without a request.
void AccountManager::RefreshToken() {
    APIManager* client = api();
    if (!client || !_storage) {
        error("RefreshToken: no API client or no save");
        return;
    }
    // One refresh at a time: a refresh refused with 16 would otherwise start the next one at once.
    if (_in_refresh) {
        log("RefreshToken: a refresh is already on its way");
        return;
    }
    const vexa::APIAuthDataStorage& auth = _storage->APIAuthData();
    CRefreshToken request;
    request.set_player_id(_storage->PlayerID());
    // A secret or refresh token that is not stored is sent as empty text, as the message fields
    // take plain strings.
    request.set_secret(auth.PlayerSecret().value_or(std::string()));
    request.set_app_id(APIManager::AppID);
    request.set_refresh_token(auth.RefreshToken().value_or(std::string()));
    // Raised before Send, so an answer delivered during the call could still lower it. Both
    // handlers lower it before their other work: left up, it would turn away every later refresh,
    // including one started by a listener of OnAuthSuccessCallback.
    _in_refresh = true;
    engine::Ref<AccountManager> self(this);
    client->Send<CRefreshToken, SRefreshToken>(
        request,
        [self](const SRefreshToken& reply) {
            AccountManager* account = self.Get();
            if (!account) return;
            account->_in_refresh = false;
            if (!account->_storage) return;
            TakeRefreshedTokens(reply, account->_storage->APIAuthData());
            account->OnAuthSuccessCallback.Emit();
            account->CheckSyncConfig();
        },
        [self](ErrorCode code, const std::string& text) {
            if (AccountManager* account = self.Get()) {
                account->_in_refresh = false;
                account->on_refresh_failed(code, text);
            }
        });
}

void AccountManager::on_refresh_failed(int code, const std::string& text) {
    // A time-out says nothing about the tokens, so they are kept and a later AutoAuth can send the
    // same refresh again.
    if (code == HTTP_TIMEOUT_ERROR) {
        log("send_refresh_token timeout: {0}", text);
        return;
    }
    warning("send_refresh_token error[{0}]: {1}", vexa::EnumExtension::CodeName(static_cast<ErrorCode>(code)),
            text);
    // Anything but a time-out ends the sign-in: a refresh that keeps failing otherwise would be sent
    // again at every authentication check for ever, where a guest's device login starts afresh.
    clear_tokens();
}

// Picks the cheapest step that restores the session. Without a token a guest gets a new device
// login. With a token that expires at 1000 nothing is sent at 999, while at 1000 or later the
// refresh token is used if one is stored. After a refused refresh has cleared the tokens, the next
// run therefore takes the device login for a guest.
void AccountManager::AutoAuth() {
    if (!_storage) return;
    if (!IsLogin()) {
        // A bound account waits for the player to sign in with it.
        if (!IsBindApple() && !IsBindFacebook()) DeviceIdLogin();
        return;
    }
    const vexa::APIAuthDataStorage& auth = _storage->APIAuthData();
    if (vexa::Utils::CurrentTimestamp() >= auth.TokenExpireTime() && has_text(auth.RefreshToken()))
        RefreshToken();
}

void AccountManager::on_token_expire() { RefreshToken(); }

// A guest is signed in again by device without being asked. A bound player has to confirm in a
// window, because signing in with the social account needs the player.
void AccountManager::on_require_login() {
    if (!IsBindFacebook() && !IsBindApple()) {
        DeviceIdLogin();
        return;
    }
    vexa::UIManager* ui = Framework() ? Framework()->UIManager() : nullptr;
    if (!ui) {
        warning("on_require_login: no window manager to ask the player to sign in again");
        return;
    }
    vexa::CommonWindow::Data data;
    data.Content = "&key.UI_Login_expired";
    data.Confirm = "Login";
    engine::Ref<AccountManager> self(this);
    data.OnConfirm = [self] {
        AccountManager* account = self.Get();
        if (!account) return;
        // QuickLogin has opened the waiting window, so this callback closes it whatever the
        // result. The manager and its window manager are looked up again, since either may have
        // gone while the login was running.
        account->QuickLogin([self](AccountOperationResult) {
            AccountManager* again = self.Get();
            vexa::UIManager* windows =
                again && again->Framework() ? again->Framework()->UIManager() : nullptr;
            if (windows) windows->CloseWaitingWindow();
        });
    };
    ui->OpenCommonWindow(std::move(data));
}

}  // namespace game
