#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ref.h"
#include "engine/signal.h"
#include "framework/analytics/analytics_events.h"
#include "framework/core/scheduler_float.h"
#include "framework/core/service_registry.h"
#include "framework/subsystem_container.h"
#include "game/account/account_attribution_listener.h"
#include "game/account/account_types.h"
#include "game/account/profile_save.h"

class CCreateBI;
class CLogin;
class Profile;
class SLogin;

namespace engine {
class Component;
}

namespace vexa {
class APIAuthDataStorage;
class BIManager;
class CommonStorage;
class CookStorage;
class StorageManager;
}  // namespace vexa

namespace game {

class ABTestManager;
class APIManager;
class AppleManager;
class FacebookManager;
class ZarnCurrencyManager;

// The account subsystem: keeps the player signed in to the game server (device, social-network and
// Apple logins, token refresh, re-authentication, binding), mirrors the save to the server as a
// versioned profile and settles conflicts, runs the periodic account reports and the client
// configuration check, and gives every analytics event its common properties.
class AccountManager : public vexa::Subsystem {
public:
    using ProfileCallback = std::function<void(AccountProfileResult)>;

    // The five timers, in seconds.
    static constexpr float CommonStoragePeriod = 1.f;
    static constexpr float ProfileSyncPeriod = 30.f;
    static constexpr float PersonaPeriod = 120.f;
    static constexpr float ClientConfigPeriod = 300.f;
    static constexpr float AutoAuthPeriod = 60.f;
    // The key the attribution service's install id is sent under among the common properties.
    static constexpr std::string_view AttributionIdKey = "appsflye_id";
    // The product an old save's purchases are recorded as by the purchase history migration.
    static constexpr std::string_view MigratedPurchaseProductId = "com.quorvix.pantrova.diamond2";
    // The downloaded files the download cache fix removes once per save.
    static const std::vector<std::string>& FixedDownloadPaths();

    AccountManager();
    ~AccountManager() override;
    AccountManager(const AccountManager&) = delete;
    AccountManager& operator=(const AccountManager&) = delete;

    // The account-level save record of the moment; null before the save store has one.
    vexa::CommonStorage* Storage() const { return _storage.get(); }

    // Sign-in state, by the stored sign-in record and the device clock.
    bool IsLogin() const;  // a token is stored (its expiry is not tested)
    bool IsTokenAvailable() const;
    bool IsRefreshTokenAvailable() const;
    bool IsBindFacebook() const;
    // Only where Sign in with Apple is offered: on this Android build a stored Apple id counts as none.
    bool IsBindApple() const;
    bool IsSupportAppleLogin() const;

    void DeviceIdLogin();
    void DeviceIdLogin(AccountOperationCallback login_callback);
    void RefreshToken();
    // Opens the busy window, then signs in the way the account is bound; the caller closes the busy
    // window in its callback.
    void QuickLogin(AccountOperationCallback login_callback);
    void LoginWithFacebook(AccountOperationCallback login_callback);
    void LoginWithApple(AccountOperationCallback login_callback);
    // Binding is signing in with the social account: the server links it to this player.
    void BindFacebook(AccountOperationCallback callback);
    void BindApple(AccountOperationCallback callback);
    // After a login of the login scene: Success enters the game; then finally_callback(result).
    void OnLoginResult(AccountOperationResult result, AccountOperationCallback finally_callback);
    void OnEnterGame();
    // The periodic re-authentication.
    void AutoAuth();

    FacebookManager* GetFacebookManager() const;
    AppleManager* GetAppleManager() const;

    // Raised after every successful login or refresh.
    engine::Signal<> OnAuthSuccessCallback;

    // Cloud profile sync.
    bool InProfileConfliting() const { return _in_profile_confliting; }
    bool InSyncProfile() const { return _in_sync_profile; }
    // The last profile received, by an upload reply or a download; null before any.
    const Profile* LastReceivedServerProfile() const { return _last_received_server_profile.get(); }
    // Raised when an upload meets another version than the one it sent.
    engine::Signal<const Profile&> OnProfileConflitingCallback;
    // Uploads the save when the server is not known to hold its version.
    void CheckSyncProfile();
    // Downloads the server's profile and decides which copy wins. `new_auth_data` signs this one
    // request in instead of the stored record (an account switch); it is copied, so the caller may
    // drop it.
    void GetProfileFromServer(ProfileCallback callback, bool auto_open_conflit_window,
                              bool force_use_server_profile, const vexa::APIAuthDataStorage* new_auth_data);
    // Takes the server's copy or keeps the device's, ending the conflict. Taking the server's copy
    // keeps the sign-in record this device holds (`new_auth_data` when given): a profile never
    // carries one. False when nothing was taken (not in a conflict, or a profile that cannot be read).
    bool ResolveProfileConflict(const Profile& server_profile, bool use_server,
                                const vexa::APIAuthDataStorage* new_auth_data);
    // The save as the profile upload sends it: everything but the sign-in record.
    std::string ProfileJson() const;

    // Reports and client configuration.
    // Raised with the ads part of the server's client configuration.
    engine::Signal<const std::string&> OnUpdateAdsConfig;
    void CheckSyncPersonal();
    void CheckSyncConfig();
    // The values of the common analytics properties as they stand now.
    vexa::CommonEventValues GetCommonEventValues();
    // Adds the common properties to `property_dict` (replacing keys of the same name).
    platform::AnalyticsProperties CreateCommonEventPropertyDict(
        platform::AnalyticsProperties property_dict = {});
    // Fills a server-side analytics record; its device id is the install id.
    void FillEventProperty(CCreateBI& record) const;
    // The attribution service's result callbacks as the account offers them: each only logs what the
    // service reports (the failures as errors). The start-up hands the service the entry behaviour's
    // listener instead.
    platform::ConversionListener& AttributionListener() { return _attribution_listener; }

protected:
    engine::Task on_init(vexa::ParamList param_list) override;
    engine::Task on_cleanup() override;
    void on_tick(float dt) override;
    void OnDestroy() override;

private:
    // The timers' work, out of the frame's own tick: a timer is due in a few frames of thousands.
    enum class Timer : unsigned char { CommonStorage, SyncProfile, SyncPersonal, SyncConfig, AutoAuth };
    void run_timer(Timer timer);

    AccountAttributionListener _attribution_listener;
    // A connection to a signal of another component; cut when either side goes.
    struct Connection {
        engine::Ref<engine::Component> owner;
        std::function<void()> disconnect;
        void Cut();
    };
    template <class Owner, class... Args>
    void connect(Owner* owner, engine::Signal<Args...>& signal, typename engine::Signal<Args...>::Slot slot);
    void disconnect_all();

    // The start's steps between its waits.
    void start_keeping_save();
    engine::Task register_bi_manager();
    void start_reaching_server();
    void finish_start();

    // Managers and subsystems, asked for each time (none is kept past its life).
    vexa::StorageManager* storage_manager() const;
    APIManager* api() const;
    vexa::BIManager* bi_manager() const;
    vexa::CookStorage* cook_storage() const;
    ZarnCurrencyManager* wallet();
    std::string device_id() const;

    // Sign-in.
    void send_login(CLogin request, AccountOperationCallback login_callback);
    void on_login_reply(const SLogin& reply, const AccountOperationCallback& login_callback);
    void on_login_success(const SLogin& reply);
    void on_refresh_failed(int code, const std::string& text);
    void on_token_expire();
    void on_require_login();
    void clear_tokens();

    // Profile sync.
    AccountProfileResult decide_profile(const Profile& profile, bool auto_open_conflit_window,
                                        bool force_use_server_profile,
                                        const vexa::APIAuthDataStorage* new_auth_data);
    bool take_server_profile(const Profile& server_profile, const vexa::APIAuthDataStorage* new_auth_data);
    void open_choose_profile_window(const Profile& server_profile);
    bool in_login_scene() const;

    // Reports.
    void refresh_common_storage();
    void update_analytics_ids();
    void on_storage_reset();
    void migrate_purchase_history();
    void fix_download_cache();
    void on_prepare_save();

    std::shared_ptr<vexa::CommonStorage> _storage;
    std::vector<Connection> _connections;
    bool _in_profile_confliting = false;
    bool _in_sync_profile = false;
    // Counts the saves laid in place (a start, a profile taken, an account switched or deleted): an
    // upload answered after another save took its place says nothing of the one live now.
    std::uint64_t _save_generation = 0;
    bool _in_refresh = false;
    // The upload's last walk over the save, so the next one passes over what has not changed since.
    mutable ProfileSaveMemo _profile_memo;
    std::unique_ptr<Profile> _last_received_server_profile;
    vexa::SchedulerFloat _common_storage_scheduler;
    vexa::SchedulerFloat _sync_profile_scheduler;
    vexa::SchedulerFloat _sync_personal_scheduler;
    vexa::SchedulerFloat _sync_config_scheduler;
    vexa::SchedulerFloat _auto_auth_scheduler;
    engine::Ref<ABTestManager> _ab_test_manager;
    engine::Ref<ZarnCurrencyManager> _currency;  // found once, when first available
    bool _provides_common_values = false;
    vexa::ServiceRegistry::Installation _installation;  // this manager, for the start-up and the windows
};

}  // namespace game
