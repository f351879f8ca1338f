// The periodic reports of AccountManager: its timers, the common save fields, the persona upload,
// the client configuration, the analytics properties and ids, the audio switches, the save time and
// the two one-time migrations.
#include <filesystem>
#include <string>

#include "engine/engine.h"
#include "engine/log.h"
#include "framework/analytics/bi_manager.h"
#include "framework/api/enum_extension.h"
#include "framework/api/persona_rules.h"
#include "framework/api/proto/api/bi.pb.h"
#include "framework/api/proto/api/client_config.pb.h"
#include "framework/api/proto/api/persona.pb.h"
#include "framework/api/proto/common.pb.h"
#include "framework/api/proto/error_code.pb.h"
#include "framework/assets/version_manager.h"
#include "framework/audio/audio_manager.h"
#include "framework/core/environment.h"
#include "framework/core/service_registry.h"
#include "framework/core/utils.h"
#include "framework/device/native_manager.h"
#include "framework/gamedata/common_storage.h"
#include "framework/gamedata/cook_storage.h"
#include "framework/localize/localize_manager.h"
#include "framework/save/storage_manager.h"
#include "game/account/ab_test_manager.h"
#include "game/account/account_manager.h"
#include "game/account/api_manager.h"
#include "game/model/services/monetisation_services.h"
#include "game/model/zarn_currency_manager.h"
#include "game/model/zarn_manager.h"
#include "platform/analytics.h"
#include "platform/format.h"

namespace game {

namespace {

// Drives the periodic work of the account and hands its data to other services. Each frame on_tick
// advances five timers and passes the due ones to run_timer, which calls the matching job:
// refreshing the common fields, uploading the save, persona or configuration exchange, or sign-in.
// The jobs read the save through _storage, which on_storage_reset fetches again whenever the save
// is reset, before it passes on ids and audio switches and runs the one-time migrations. The
// analytics methods gather their values from the same save and leave defaults where a source is
// absent.
void engine_log(const std::string& text) { engine::CurrentLogSink().Write(engine::LogSeverity::Info, text); }

// An unset optional and an empty text look the same to the reports that use this.
std::string text_or_empty(const std::optional<std::string>& value) { return value.value_or(std::string()); }

// The counters are signed in the save and unsigned in the request. A plain cast would turn -3 into
// 18446744073709551613; here it becomes 0.
std::uint64_t not_negative(std::int32_t value) { return value > 0 ? static_cast<std::uint64_t>(value) : 0; }

}  // namespace

// Several timers may be due in the same frame, and each is then run at once, before the next one
// is advanced.
void AccountManager::on_tick(float dt) {
    // In this order: a timer's work may look at the timers ticked after it.
    if (_common_storage_scheduler.Tick(dt, true)) [[unlikely]]
        run_timer(Timer::CommonStorage);
    if (_sync_profile_scheduler.Tick(dt, true)) [[unlikely]]
        run_timer(Timer::SyncProfile);
    if (_sync_personal_scheduler.Tick(dt, true)) [[unlikely]]
        run_timer(Timer::SyncPersonal);
    if (_sync_config_scheduler.Tick(dt, true)) [[unlikely]]
        run_timer(Timer::SyncConfig);
    if (_auto_auth_scheduler.Tick(dt, true)) [[unlikely]]
        run_timer(Timer::AutoAuth);
    // The A/B subsystem starts after this one.
    if (!_ab_test_manager && Container()) _ab_test_manager = Container()->Subsystem<ABTestManager>();
}

// Kept out of line, so that the tick's own frame is small and its few instructions lie together: it
// runs every frame on cold code, and a work inlined between the timers' checks would spread them.
[[gnu::noinline]] void AccountManager::run_timer(Timer timer) {
    // Has no default on purpose of coverage: every Timer that on_tick passes has its case here, so
    // a new timer needs both a check there and a case here.
    switch (timer) {
        case Timer::CommonStorage:
            return refresh_common_storage();
        case Timer::SyncProfile:
            return CheckSyncProfile();
        case Timer::SyncPersonal:
            return CheckSyncPersonal();
        case Timer::SyncConfig:
            return CheckSyncConfig();
        case Timer::AutoAuth:
            return AutoAuth();
    }
}

// The pointer is borrowed from the save store and may be null. Callers ask for it anew instead of
// keeping it, since the save can be replaced.
vexa::CookStorage* AccountManager::cook_storage() const {
    vexa::StorageManager* storage = storage_manager();
    return storage ? storage->Storage<vexa::CookStorage>().get() : nullptr;
}

// Looks the wallet up on first use and remembers it. While ZarnManager isn't registered the result
// is null and the next call searches again, so callers must test it.
ZarnCurrencyManager* AccountManager::wallet() {
    if (!_currency)
        if (ZarnManager* zarn = Services().Find<ZarnManager>()) _currency = zarn->Currency();
    return _currency.Get();
}

void AccountManager::refresh_common_storage() {
    if (!_storage) return;
    _storage->SetPlatform(static_cast<std::int32_t>(APIManager::GetPlatform()));
    vexa::NativeManager* native = Framework() ? Framework()->NativeManager() : nullptr;
    if (!native) return;
    const std::string version = std::to_string(native->GetVersionCode());
    // Written only when it differs, so an unchanged version doesn't touch the save on each run of
    // the timer.
    if (_storage->NativeVersion() != version) _storage->SetNativeVersion(version);
}

// Sends the player's public figures from the save. No answer is stored: success and failure are
// just logged, and the next run of the timer sends the current values again.
void AccountManager::CheckSyncPersonal() {
    APIManager* client = api();
    // No persona before the first login reply has told the country.
    if (!client || !_storage || !_storage->Country()) return;
    const vexa::CommonStorage& s = *_storage;
    const vexa::CookStorage* cook = cook_storage();
    CUpdatePersona request;
    request.set_country(*s.Country());
    request.set_name(vexa::PersonaRules::CleanName(s.PlayerName()));
    // The save holds the platform as a plain number, which may lie outside the enum. Such a value
    // is replaced by the platform of the running client.
    request.set_platform(Platform_IsValid(s.Platform()) ? static_cast<Platform>(s.Platform())
                                                        : APIManager::GetPlatform());
    request.set_avatar_id(s.PlayerPortrait());
    request.set_iap_count(s.RevenueTimes());
    request.set_iap_total(s.RevenueUSDCents());
    // The cook storage may be absent; stars and level are then reported as 0 rather than holding
    // back the whole persona.
    request.set_star_count(cook ? not_negative(cook->StarCount()) : 0);
    request.set_max_level(cook ? not_negative(cook->MaxLevel()) : 0);
    request.set_avatar_frame_id(s.PlayerPortraitFrame());
    engine::WriteLogLine(engine::LogSeverity::Info, [&] {
        return platform::Format("c.Country:{0} - c.Name:{1} - c.Platform:{2} ", request.country(),
                                request.name(), static_cast<int>(request.platform())) +
               platform::Format("- c.AvatarId:{0} - c.IapCount:{1} - c.IapTotal:{2} ", request.avatar_id(),
                                request.iap_count(), request.iap_total()) +
               platform::Format("- c.StarCount:{0} - c.MaxLevel:{1} - c.AvatarFrameId:{2} - ",
                                request.star_count(), request.max_level(), request.avatar_frame_id());
    });
    // These handlers touch nothing but the log, so unlike the other requests they hold no
    // reference to the account.
    client->Send<CUpdatePersona, SUpdatePersona>(
        request, [](const SUpdatePersona&) { engine_log("发送 CUpdatePersona 接口成功"); },
        [](ErrorCode code, const std::string& text) {
            engine::CurrentLogSink().Write(engine::LogSeverity::Error,
                                           "UpdatePersona" + vexa::EnumExtension::CodeName(code) + text);
        });
}

// Asks for the client configuration once signed in and passes its ads part on, first to the
// listeners of OnUpdateAdsConfig and then to AdsService.
void AccountManager::CheckSyncConfig() {
    APIManager* client = api();
    if (!client || !IsLogin()) return;
    engine::Ref<AccountManager> self(this);
    // No member set: the request goes without a body. Failures are the API client's to log.
    client->Send<CClientConfig, SClientConfig>(
        CClientConfig(),
        [self](const SClientConfig& reply) {
            // The account may be gone by the time the answer arrives, and both the event and the
            // services are reached through it.
            AccountManager* account = self.Get();
            if (!account) return;
            account->OnUpdateAdsConfig.Emit(reply.ads());
            account->Services().Get<AdsService>().UpdateAdsConfig(reply.ads());
        },
        nullptr);
}

// Collects a snapshot for analytics from the device, the framework, the save, the wallet and the
// A/B tests. Every source but the device may be missing, early in startup for instance, and its
// fields then keep their defaults. It can't be const, because wallet() remembers what it finds.
vexa::CommonEventValues AccountManager::GetCommonEventValues() {
    vexa::Framework* framework = Framework();
    vexa::CommonEventValues v =
        vexa::CommonEventValues::DeviceValues(framework ? framework->Context().ProjectName : std::string());
    v.Platform = vexa::EnumExtension::CodeName(APIManager::GetPlatform());
    if (vexa::LocalizeManager* localize = framework ? framework->LocalizeManager() : nullptr)
        v.SettingLanguage = text_or_empty(localize->LocalName());
    if (vexa::VersionManager* versions = framework ? framework->VersionManager() : nullptr)
        v.ClientResVersion = versions->GetDisplayVersion();
    v.AttributionIdKey = std::string(AttributionIdKey);
    v.AttributionId = platform::CurrentAttribution().GetInstallId();
    if (const vexa::CommonStorage* s = _storage.get()) {
        v.PlayerId = s->PlayerID();
        v.InstalledAt = s->InstallTimestamp();
        v.Country = text_or_empty(s->Country());
        v.Adid = text_or_empty(s->ADID());
        v.Idfa = text_or_empty(s->Idfa());
        v.AdjustId = text_or_empty(s->AdjustID());
        v.Nickname = text_or_empty(s->Nickname());
        v.Email = text_or_empty(s->Email());
        v.FacebookId = text_or_empty(s->FacebookID());
        v.FacebookEmail = text_or_empty(s->FacebookEmail());
        v.FacebookName = text_or_empty(s->FacebookName());
        v.IapTotal = s->RevenueUSDCents();
    }
    if (ZarnCurrencyManager* currency = wallet()) {
        v.Coin = currency->Coin();
        v.Diamond = currency->Diamond();
    }
    if (ABTestManager* ab = _ab_test_manager.Get()) {
        const std::string group = ab->Map2_3_ABTesting();
        // Set only for a real group, so that a player without one isn't reported with an empty
        // group name.
        if (!group.empty()) v.ABTestMap23 = group;
    }
    return v;
}

// The dictionary is taken by value, filled and returned, so the caller's own properties come back
// together with the common ones.
platform::AnalyticsProperties AccountManager::CreateCommonEventPropertyDict(
    platform::AnalyticsProperties property_dict) {
    vexa::AnalyticsEvents::WriteCommonProperties(GetCommonEventValues(), property_dict,
                                                 vexa::Utils::CurrentTimestamp());
    return property_dict;
}

void AccountManager::FillEventProperty(CCreateBI& record) const {
    vexa::Framework* framework = Framework();
    // Without a save the record carries 0, the same number update_analytics_ids treats as no
    // player.
    record.set_player_id(_storage ? _storage->PlayerID() : 0);
    record.set_device_id(
        vexa::NativeManager::GetInstallID(framework ? framework->Context().ProjectName : std::string()));
    record.set_platform(vexa::EnumExtension::CodeName(APIManager::GetPlatform()));
    // An unknown or empty country leaves the field unset instead of sending an empty text.
    if (_storage && _storage->Country() && !_storage->Country()->empty())
        record.set_country(*_storage->Country());
}

// Gives the analytics, BI, attribution and ads services the same id, the player's number as
// decimal text, so 1234 is "1234" in all four. Until the save has a player id nothing is sent, or
// players without one would be merged under "0".
void AccountManager::update_analytics_ids() {
    if (!_storage || _storage->PlayerID() == 0) return;
    const std::string id = std::to_string(_storage->PlayerID());
    platform::CurrentAnalytics().Login(id);
    if (vexa::BIManager* bi = bi_manager()) bi->SetAnalyticsUserID(id);
    platform::CurrentAttribution().SetAdditionalData({{"ta_account_id", id}});
    Services().Get<AdsService>().SetUserId(id);
}

// Binds the account to the save now in the store. _storage must be fetched first, since every
// later step reads from it.
void AccountManager::on_storage_reset() {
    // Raised before the early return, so an upload still under way for the former save is ignored
    // by its reply handler even when no new save is there.
    ++_save_generation;
    vexa::StorageManager* storage = storage_manager();
    _storage = storage ? storage->Storage<vexa::CommonStorage>() : nullptr;
    if (!_storage) return;
    update_analytics_ids();
    if (vexa::AudioManager* audio = Framework() ? Framework()->AudioManager() : nullptr) {
        // The switches live in the save, so the audio has to follow when another save takes its
        // place.
        audio->SetMusicOpen(_storage->MusicOpen());
        audio->SetSoundOpen(_storage->SoundOpen());
    }
    migrate_purchase_history();
    fix_download_cache();
}

// Stamps the save with the current time just before it is written, so the stamp becomes part of
// what is stored.
void AccountManager::on_prepare_save() {
    if (_storage) _storage->SetSaveTimestamp(vexa::Utils::CurrentTimestamp());
}

// Gives a save with earlier revenue one entry in its purchase history. _storage must not be null
// here; on_storage_reset has checked it.
void AccountManager::migrate_purchase_history() {
    if (_storage->PurchaseHistoryMigrated()) return;
    _storage->SetPurchaseHistoryMigrated(true);
    if (_storage->RevenueUSDCents() == 0) return;
    // The entry is keyed by the time of the migration, not of a purchase, and its fixed product id
    // sets it apart from real products.
    _storage->PurchaseHistory().Set(vexa::Utils::CurrentSecondTimestamp(),
                                    std::string(MigratedPurchaseProductId));
}

// Deletes a fixed list of downloaded files once per save. As the marker is kept in the save,
// taking over another save that lacks it runs the deletion again. _storage must not be null, as in
// migrate_purchase_history.
void AccountManager::fix_download_cache() {
    const bool migrated = _storage->DownloadMusicSpriteAtlasMigrated();
    log("fix149: call fix assets149");
    log("fix149: call fix assets149, migrated = {0}", migrated);
    if (migrated) return;
    // Set before the loop, so the list is gone through a single time, whatever happens to the
    // individual files.
    _storage->SetDownloadMusicSpriteAtlasMigrated(true);
    for (const std::string& relative : FixedDownloadPaths()) {
        const std::string path = vexa::UtilsExtension::ToDownloadPath(relative);
        // With an error code the filesystem calls report failures instead of throwing. One file
        // that can't be deleted gives a warning and the loop goes on to the next.
        std::error_code ec;
        // This is also false when the path can't be examined, so such a file is logged as not
        // existing and skipped.
        if (std::filesystem::exists(path, ec)) {
            log("fix149: delete {0}", path);
            std::filesystem::remove(path, ec);
            if (ec) warning("fix149: {0} could not be deleted: {1}", path, ec.message());
        } else {
            log("fix149: file not exist {0}", path);
        }
    }
}

}  // namespace game
