// The cloud profile sync of AccountManager: the upload, the download and its decision, and the
// settling of a conflict.
#include <memory>
#include <utility>

#include "engine/engine.h"
#include "engine/json_fields.h"
#include "engine/log.h"
#include "framework/api/enum_extension.h"
#include "framework/api/proto/api/profile.pb.h"
#include "framework/api/proto/error_code.pb.h"
#include "framework/core/service_registry.h"
#include "framework/gamedata/api_auth_data_storage.h"
#include "framework/gamedata/common_storage.h"
#include "framework/save/storage_manager.h"
#include "framework/services/share_data_manager.h"
#include "framework/ui/common_window.h"
#include "framework/ui/ui_manager.h"
#include "game/account/account_manager.h"
#include "game/account/api_manager.h"
#include "game/account/choose_profile_window.h"
#include "game/account/profile_save.h"
#include "game/model/services/scene_router.h"
#include "platform/exchange_cpu.h"

namespace game {

namespace {

// Keeps the device's save and the server's profile in step by comparing version numbers: Local
// counts the device's save, Sync is the version agreed with the server, and SendSync is the one
// last sent. CheckSyncProfile uploads when Local is ahead of Sync; GetProfileFromServer downloads
// and leaves the choice to decide_profile. Either path can find a mismatch, which raises
// _in_profile_confliting and so stops uploads until ResolveProfileConflict keeps one of the two
// copies. Taking the server's copy goes through take_server_profile, which rolls the versions back
// if the save can't be replaced.
template <class Make>
void engine_log(Make&& make) {
    engine::WriteLogLine(engine::LogSeverity::Info, make);
}

}  // namespace

// The body of an upload: the serialized save passed through ProfileSaveWithoutSignIn. With no save
// store, or when that step yields nothing, the result is an empty JSON object, so the field still
// holds valid JSON.
std::string AccountManager::ProfileJson() const {
    vexa::StorageManager* storage = storage_manager();
    if (!storage) return "{}";
    return ProfileSaveWithoutSignIn(storage->SerializeStorage(), _profile_memo).value_or("{}");
}

// Sends the save when it is ahead of the agreed version. It can be called at any moment, from the
// timer or after a download, because every unmet condition just returns and leaves the state as it
// was.
void AccountManager::CheckSyncProfile() {
    // One upload at a time, and none during an open conflict: an upload then would change the
    // versions the pending choice is based on.
    if (_in_profile_confliting || _in_sync_profile || !IsLogin()) return;
    vexa::StorageManager* storage = storage_manager();
    APIManager* client = api();
    if (!storage || !client) return;
    // Nothing new to send. With Local 7 and Sync 5 the upload goes ahead; with both at 7 it stops
    // here.
    if (storage->SyncStorageVersion() >= storage->LocalStorageVersion()) return;
    // The save's encoding for the upload is part of what the exchange costs.
    const platform::CpuTally::Scope counted(platform::Exchanges().caller);

    _in_sync_profile = true;
    // The version is fixed here because the save may move on while the request is under way. The
    // answer is compared with this number, not with Local as it stands by then.
    const std::uint64_t sent = storage->LocalStorageVersion();
    CUpdateProfile request;
    request.mutable_profile()->set_json(ProfileJson());
    request.mutable_profile()->set_version(sent);
    // Tells the server which version this save was built on, so the request carries both ends of
    // the step, for example 5 to 7.
    request.set_old_version(storage->SyncStorageVersion());
    // Recorded before the request leaves. If the answer gets lost, decide_profile can still
    // recognise this version on the server as the device's own.
    storage->SetSendSyncStorageVersion(sent, true);
    engine::Ref<AccountManager> self(this);
    // Both handlers clear _in_sync_profile, since an exchange that left it set would block all
    // later uploads. The account is looked up again through self because it may be gone when the
    // answer arrives.
    client->Send<CUpdateProfile, SUpdateProfile>(
        request,
        [self, sent, generation = _save_generation](const SUpdateProfile& reply) {
            AccountManager* account = self.Get();
            if (!account) return;
            account->_in_sync_profile = false;
            // on_storage_reset raises the generation. An answer from before that belongs to the
            // earlier save, and confirming its version would mark the new save as uploaded.
            if (account->_save_generation != generation) {
                account->log(
                    "sync: the upload of version {0} was answered after its save was replaced; "
                    "the answer is not taken",
                    sent);
                return;
            }
            account->_last_received_server_profile = std::make_unique<Profile>(reply.profile());
            vexa::StorageManager* versions = account->storage_manager();
            // The server echoing the sent version means it took the upload: sent 7, answered 7, so
            // Sync becomes 7. Any other number, say 9, means it holds a different profile and a
            // conflict begins.
            if (reply.profile().version() == sent) {
                if (versions) versions->ConfirmSyncStorageVersion(sent);
                return;
            }
            // Raised before the listeners and the window run, because ResolveProfileConflict
            // refuses to work without it.
            account->_in_profile_confliting = true;
            account->OnProfileConflitingCallback.Emit(reply.profile());
            engine_log([&] {
                return "sync: check sync profile, version, mismatch, LastReceivedServerProfile.version = " +
                       std::to_string(reply.profile().version()) +
                       ", c2s.Profile.Version = " + std::to_string(sent);
            });
            account->open_choose_profile_window(reply.profile());
        },
        [self](ErrorCode, const std::string&) {
            // The next run of the timer sends again.
            if (AccountManager* account = self.Get()) account->_in_sync_profile = false;
        });
}

// Fetches the server's profile and reports the outcome through the callback, which may be empty.
// With new_auth_data the request and a later takeover use that sign-in instead of the stored one.
// A missing client or save store is reported at once, before anything is sent.
void AccountManager::GetProfileFromServer(ProfileCallback callback, bool auto_open_conflit_window,
                                          bool force_use_server_profile,
                                          const vexa::APIAuthDataStorage* new_auth_data) {
    APIManager* client = api();
    if (!client || !storage_manager()) {
        error("GetProfileFromServer failed: no API client or no save store");
        if (callback) callback(AccountProfileResult::Failed);
        return;
    }
    // The exchange outlives the caller's record: it is kept here until the answer is settled.
    std::shared_ptr<const vexa::APIAuthDataStorage> auth =
        new_auth_data ? std::make_shared<const vexa::APIAuthDataStorage>(*new_auth_data) : nullptr;
    // The success and the failure handler both need the callback, and it can be moved only once,
    // so they share it.
    auto done = std::make_shared<ProfileCallback>(std::move(callback));
    engine::Ref<AccountManager> self(this);
    client->Send<CGetProfile, SGetProfile>(
        CGetProfile(),
        [self, done, auth, auto_open_conflit_window, force_use_server_profile](const SGetProfile& reply) {
            AccountManager* account = self.Get();
            // With the account gone there is no save to decide about, but the caller still gets
            // its answer.
            if (!account) {
                if (*done) (*done)(AccountProfileResult::Failed);
                return;
            }
            const AccountProfileResult result = account->decide_profile(
                reply.profile(), auto_open_conflit_window, force_use_server_profile, auth.get());
            if (*done) (*done)(result);
        },
        [self, done](ErrorCode code, const std::string& text) {
            if (AccountManager* account = self.Get())
                account->error("GetProfileFromServer failed: code={0}, msg={1}",
                               vexa::EnumExtension::CodeName(code), text);
            if (*done) (*done)(AccountProfileResult::Failed);
        },
        auth.get());
}

// Chooses between the two copies. The order of the tests matters: an empty server first, then a
// forced takeover, then equal versions, and after that the conflicts that can be settled without
// the player. What remains is returned as Confliting with the conflict flag still raised, so
// uploads wait until ResolveProfileConflict is called.
AccountProfileResult AccountManager::decide_profile(const Profile& profile, bool auto_open_conflit_window,
                                                    bool force_use_server_profile,
                                                    const vexa::APIAuthDataStorage* new_auth_data) {
    _last_received_server_profile = std::make_unique<Profile>(profile);
    vexa::StorageManager* versions = storage_manager();
    if (!versions) return AccountProfileResult::Failed;
    vexa::StorageManager& storage = *versions;
    const std::uint64_t server_version = profile.version();
    const std::uint64_t sync = storage.SyncStorageVersion();
    // A server that holds no profile for this player (a new account, a server that lost or never had
    // this save) has nothing to give: taking its empty copy would wipe the device's save. The device's
    // copy stays and goes up to it instead, as that player's first version.
    if (server_version == 0 && (force_use_server_profile || sync > 0) && storage.LocalStorageVersion() > 0) {
        log("sync: GetProfileFromServer: the server holds no profile (SyncVersion={0}); the device's save is "
            "kept and uploaded",
            sync);
        // With Sync back at 0 and Local above 0, the test in CheckSyncProfile lets the save
        // through. SendSync is reset too, since no sent version is known to the server any more.
        storage.SetSyncStorageVersion(0, false);
        storage.SetSendSyncStorageVersion(0, true);
        // After an account switch the upload waits for the new sign-in, whose own download sends it.
        if (!force_use_server_profile) CheckSyncProfile();
        return AccountProfileResult::Success;
    }
    if (force_use_server_profile) {
        log("sync: GetProfileFromServer ForceUseServerProfile: SyncVersion={0}, ServerVersion={1}", sync,
            server_version);
        // ResolveProfileConflict demands an open conflict, so a forced takeover declares one even
        // when the versions agree.
        _in_profile_confliting = true;
        return ResolveProfileConflict(profile, true, new_auth_data) ? AccountProfileResult::Success
                                                                    : AccountProfileResult::Failed;
    }
    // The server has nothing newer than what this device last agreed on. Local may still be ahead,
    // as with server 5, Sync 5, Local 7, so an upload is tried.
    if (server_version == 0 || server_version == sync) {
        CheckSyncProfile();
        return AccountProfileResult::Success;
    }
    log("sync: GetProfileFromServer confliting: SyncVersion={0}, ServerVersion={1}", sync, server_version);
    _in_profile_confliting = true;
    // A profile marked force by the server wins without asking the player, even over unsent
    // progress on the device.
    if (profile.force())
        return ResolveProfileConflict(profile, true, new_auth_data) ? AccountProfileResult::Success
                                                                    : AccountProfileResult::Failed;
    // Asked before the unknown server version: an upload whose answer has not come back yet leaves Sync
    // at 0, and taking the server's copy then would take back this device's own older save.
    if (storage.SendSyncStorageVersion() == server_version) {
        engine_log([&] {
            return "sync: storage version equals last receive version, local memory send verison = " +
                   std::to_string(storage.SendSyncStorageVersion());
        });
        ResolveProfileConflict(profile, false, new_auth_data);
        return AccountProfileResult::Success;
    }
    // This save has never been matched with a server version, so the server's existing profile is
    // taken without a question.
    if (sync == 0)
        return ResolveProfileConflict(profile, true, new_auth_data) ? AccountProfileResult::Success
                                                                    : AccountProfileResult::Failed;
    if (auto_open_conflit_window) {
        engine_log([&] {
            return "sync: check sync profile, version, mismatch, LastReceivedServerProfile.version = " +
                   std::to_string(server_version) +
                   ", _storage_manager.SyncStorageVersion = " + std::to_string(sync);
        });
        open_choose_profile_window(profile);
    }
    return AccountProfileResult::Confliting;
}

// Ends an open conflict in favour of one copy. It returns false when no conflict is open, when
// there is no save store, or when the server's copy can't be taken; in that last case the device's
// save stays in use.
bool AccountManager::ResolveProfileConflict(const Profile& server_profile, bool use_server,
                                            const vexa::APIAuthDataStorage* new_auth_data) {
    if (!_in_profile_confliting) {
        error("ResolveProfileConflict failed, not in profile confliting!");
        return false;
    }
    vexa::StorageManager* storage = storage_manager();
    if (!storage) return false;
    const std::uint64_t server_version = server_profile.version();
    if (!use_server) {
        // Keeping the device's copy must leave Local above Sync, or it would never be uploaded.
        // With server 9 and Local 12, Sync becomes 9 and 12 goes up next. With server 9 and Local
        // 7, Local is lifted to 10.
        if (server_version < storage->LocalStorageVersion()) {
            storage->SetSyncStorageVersion(server_version, true);
        } else {
            storage->SetSyncStorageVersion(server_version, false);
            storage->SetLocalStorageVersion(server_version + 1, true);
        }
        _in_profile_confliting = false;
        return true;
    }

    const bool taken = take_server_profile(server_profile, new_auth_data);
    if (!taken) {
        // The device's save stays; the next upload meets the server's version and asks again.
        _in_profile_confliting = false;
        return false;
    }
    // Cleared only after the takeover has succeeded, so a failed one leaves the shared data
    // untouched.
    if (vexa::ShareDataManager* shared = Framework() ? Framework()->ShareDataManager() : nullptr)
        shared->ClearAllData();
    // In the login scene the new save needs neither the notice nor the way back into the lobby.
    if (in_login_scene()) {
        _in_profile_confliting = false;
        return true;
    }
    if (vexa::UIManager* ui = Framework() ? Framework()->UIManager() : nullptr) {
        vexa::CommonWindow::Data data;
        data.Content = "&key.UI_Found_profile";
        // Confirming is the sole way out of this window, because that is what enters the lobby
        // again on the replaced save.
        data.ShowCancel = false;
        data.ShowClose = false;
        data.CloseWhenClickOutside = false;
        vexa::ServiceRegistry* services = &Services();
        data.OnConfirm = [services] { services->Get<SceneRouter>().EnterLobby(false); };
        ui->OpenCommonWindow(std::move(data));
    }
    _in_profile_confliting = false;
    return true;
}

// Replaces the device's save with the server's, all or nothing: on false, the versions are what
// they were before. The JSON is prepared before any version is touched, so an unusable profile
// needs no rollback.
bool AccountManager::take_server_profile(const Profile& server_profile,
                                         const vexa::APIAuthDataStorage* new_auth_data) {
    vexa::StorageManager* versions = storage_manager();
    if (!versions) return false;
    vexa::StorageManager& storage = *versions;
    // The sign-in this device holds now is the live one, whatever the profile was saved with.
    vexa::APIAuthDataStorage live;
    // The sign-in passed by the caller comes before the one in the current save, which during an
    // account switch still belongs to the previous player.
    if (new_auth_data)
        live = *new_auth_data;
    else if (_storage)
        live = _storage->APIAuthData();
    const std::optional<std::string> json = ProfileSaveWithSignIn(server_profile.json(), live);
    if (!json) {
        error(
            "ResolveProfileConflict: the server's profile (version {0}) is not a save; the device's is kept",
            server_profile.version());
        return false;
    }
    const std::uint64_t local = storage.LocalStorageVersion();
    const std::uint64_t sync = storage.SyncStorageVersion();
    const std::uint64_t send_sync = storage.SendSyncStorageVersion();
    const std::uint64_t server_version = server_profile.version();
    // All three versions become the server's, so nothing counts as unsent afterwards. Taking
    // server 9 over Local 7, Sync 5, SendSync 7 gives 9, 9, 9; if the replacement fails, 7, 5, 7
    // are put back.
    storage.SetLocalStorageVersion(server_version);
    storage.SetSyncStorageVersion(server_version);
    storage.SetSendSyncStorageVersion(server_version);
    if (!storage.ReplaceStorage(*json)) {
        storage.SetLocalStorageVersion(local);
        storage.SetSyncStorageVersion(sync);
        storage.SetSendSyncStorageVersion(send_sync);
        error(
            "ResolveProfileConflict: the server's profile (version {0}) could not be taken; the device's is "
            "kept",
            server_version);
        return false;
    }
    return true;
}

// Puts the choice to the player. Without a window manager the conflict flag stays raised, so
// CheckSyncProfile sends nothing in the meantime.
void AccountManager::open_choose_profile_window(const Profile& server_profile) {
    vexa::UIManager* ui = Framework() ? Framework()->UIManager() : nullptr;
    if (!ui) {
        warning("open_choose_profile_window: no window manager; the conflict waits");
        return;
    }
    if (ChooseProfileWindow* window = ui->OpenWindow<ChooseProfileWindow>(vexa::UILayer::Common))
        window->Init(server_profile);
}

bool AccountManager::in_login_scene() const { return Services().Get<SceneRouter>().InLoginScene(); }

}  // namespace game
