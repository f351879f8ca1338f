/*
 * Decides whether a placement may show an ad now, and does the counting, reporting and music
 * around one that does. A request finds the placement's row in the ads configuration, passes the
 * gates for level, cooldown and daily count, and only then goes to AdsManager, which picks the
 * unit. The callbacks of a show share one Show record, so each report is made once. The counters
 * live in the account save, so views count across runs; the server's configuration, when one is
 * stored, takes the place of the built-in table. A rewarded video also blocks interstitials for a
 * while, which the tick counts down.
 */
#include "game/store/ads/logic_ads_manager.h"

#include <algorithm>
#include <type_traits>
#include <utility>
#include <variant>

#include "engine/log.h"
#include "framework/analytics/analytics_events.h"
#include "framework/config/config_manager.h"
#include "framework/core/logger.h"
#include "framework/core/utils.h"
#include "framework/framework.h"
#include "framework/gamedata/ads_config_group.h"
#include "framework/gamedata/common_storage.h"
#include "framework/gamedata/cook_storage.h"
#include "framework/gamedata/game_data_layout.h"
#include "framework/gamedata/popup_data_storage.h"
#include "framework/save/storage_manager.h"
#include "framework/scenes/base_scene.h"
#include "framework/scenes/scene_manager.h"
#include "framework/ui/ui_manager.h"
#include "game/account/ab_test_manager.h"
#include "game/model/zarn_manager.h"
#include "game/store/ads/ads_manager.h"
#include "game/store/ads/ads_reward_windows.h"
#include "platform/analytics.h"
#include "platform/format.h"

namespace game {

namespace {

using vexa::Logger;

constexpr std::uint64_t kDayMs = vexa::Utils::DayMillisecond;

// A value outside the enum falls through to None.
LogicInterstitialPlacement logic_placement(InterstitialPlacement placement) {
    switch (placement) {
        case InterstitialPlacement::BackToLobby:
            return LogicInterstitialPlacement::BackToLobby;
        case InterstitialPlacement::LevelQuit:
            return LogicInterstitialPlacement::LevelQuit;
        case InterstitialPlacement::LevelFailed:
            return LogicInterstitialPlacement::LevelFailed;
        case InterstitialPlacement::LevelCompleted:
            return LogicInterstitialPlacement::LevelCompleted;
    }
    return LogicInterstitialPlacement::None;
}

// A property's value as the attribution service takes it: its text form.
std::string text_of(const platform::AnalyticsValue& value) {
    return std::visit(
        [](const auto& v) -> std::string {
            using T = std::decay_t<decltype(v)>;
            // The bool case stands before the general one so that it is written as True or False
            // and does not fall to the formatter.
            if constexpr (std::is_same_v<T, std::string>)
                return v;
            else if constexpr (std::is_same_v<T, bool>)
                return v ? "True" : "False";
            else
                return platform::Format("{0}", v);
        },
        value);
}

}  // namespace

// Indexed by the number of the rewarded placement, so the order must follow that enum: an entry
// inserted in the middle would shift the event names of all the later placements.
const std::array<std::string_view, 17> LogicAdsManager::AttributionAdsPlacement = {
    "None",
    "game_boost_rewardAd",
    "refresh_daily_task_rewardAd",
    "end_double_rewardAd",
    "ask_for_energy_rewardAd",
    "sign_rewardAd",
    "close_store_rewardAd",
    "level_start_rewardAd",
    "box_from_level_rewardAd",
    "spin_instead_of_coin_rewardAd",
    "more_chance_rewardAd",
    "watch_rewardAd",
    "level_retry_rewardAd",
    "achievement_rewardAd",
    "beginner_aid_rewardAd",
    "tryout_prop_rewardAd",
    "turntable_rewardAd",
};

// The keys name counter records in the account save, so renumbering a placement gives it another
// one's history. A placement numbered 6 counts under ADS_RV_6, and the separate prefix keeps an
// interstitial with the same number apart.
std::string LogicAdsExtension::ToKey(LogicRewardedVideoPlacement placement) {
    return "ADS_RV_" + std::to_string(static_cast<int>(placement));
}
std::string LogicAdsExtension::ToKey(LogicInterstitialPlacement placement) {
    return "ADS_IS_" + std::to_string(static_cast<int>(placement));
}

// One shown ad: the row's group it was started with (a configuration taken meanwhile does not change
// its records) and whether each of its reports has been made.
struct LogicAdsManager::Show {
    std::string placement_name;
    // Names the save record in which this show is counted as a view.
    std::string key;
    vexa::RevenueParam revenue;
    std::string attribution;  // the placement's own attribution event; empty for an interstitial
    bool rewarded = false;
    bool clicked = false;
    bool closed = false;
};

LogicAdsManager::LogicAdsManager() = default;
// The reset callback holds a bare this, so it must be cut here too in case the clean-up has not
// run.
LogicAdsManager::~LogicAdsManager() { disconnect_reset(); }

// ---- start and clean-up ----

engine::Task LogicAdsManager::on_init(vexa::ParamList /*param_list*/) {
    engine::CurrentLogSink().Write(engine::LogSeverity::Info, "abtest: init LogicAdsManager");
    vexa::SubsystemContainer* container = Container();
    // Awaited before the lookup below, so that the bridge is registered when it is asked for.
    if (container) co_await container->RegisterSubsystem<AdsManager>();
    _ads_manager = container ? container->Subsystem<AdsManager>() : nullptr;
    if (!_ads_manager) error("start: no ads bridge; no ad is shown");
    _ab_test_manager = container ? container->Subsystem<ABTestManager>() : nullptr;
    if (!_ab_test_manager) warning("start: no A/B test groups; interstitials stay switched on");
    _interstitial_interval_scheduler.reset();
    load_config();
    if (vexa::StorageManager* storage = storage_manager()) {
        // The manager connected to is remembered, because the disconnect must go to that same one
        // and not to whichever the framework holds later.
        _reset_owner = storage;
        _reset_id = storage->ResetStorageCallback.Connect([this] { on_reset_storage(); });
    }
    // The connection reports later resets only, so the first lookup of the save records is made by
    // hand.
    on_reset_storage();
    // Installed last, once the configuration and the save records are in place, so that nobody
    // reaches a half-started manager through these services. The clean-up removes them in the
    // opposite order.
    _ads_installation = Services().Install<AdsService>(*this);
    _lobby_installation = Services().Install<LobbyAds>(*this);
    _self_installation = Services().Install<LogicAdsManager>(*this);
}

engine::Task LogicAdsManager::on_cleanup() {
    disconnect_reset();
    _self_installation.Remove();
    _lobby_installation.Remove();
    _ads_installation.Remove();
    co_return;
}

// Runs from both the clean-up and the destructor. The owner is cleared at the end, so the second
// call finds nothing to disconnect.
void LogicAdsManager::disconnect_reset() {
    if (vexa::StorageManager* storage = _reset_owner.Get())
        storage->ResetStorageCallback.Disconnect(_reset_id);
    _reset_owner = nullptr;
}

vexa::StorageManager* LogicAdsManager::storage_manager() const {
    return Framework() ? Framework()->StorageManager() : nullptr;
}

// The progression's tables come first and the framework's are the fallback; null when neither is
// there.
vexa::ConfigManager* LogicAdsManager::configs() const {
    const ZarnManager* progression = Services().Find<ZarnManager>();
    if (vexa::ConfigManager* tables = progression ? progression->ConfigManager() : nullptr) return tables;
    return Framework() ? Framework()->ConfigManager() : nullptr;
}

// Looks the records up anew on every reset, so that the counters are read from and written to the
// storage now in force. With no account record, is_cooldown and is_remain_times both answer no, so
// no ad passes the gates.
void LogicAdsManager::on_reset_storage() {
    vexa::StorageManager* storage = storage_manager();
    _storage = storage ? storage->Storage<vexa::CookStorage>() : nullptr;
    _common_storage = storage ? storage->Storage<vexa::CommonStorage>() : nullptr;
    if (!_common_storage) error("on_reset_storage: no account save record; no view is counted");
}

void LogicAdsManager::on_tick(float dt) {
    // Nothing to count until a video blocks the interstitials, which wakes the ticks.
    if (!_interstitial_interval_scheduler) return sleep_ticks();
    // The scheduler's mere presence is the block that pass_interstitial_gates tests, so it is
    // removed as soon as its time is up.
    if (_interstitial_interval_scheduler->Tick(dt, /*auto_reset=*/false))
        _interstitial_interval_scheduler.reset();
}

// ---- the configuration ----

void LogicAdsManager::load_config() {
    // _ads_config_group is a bare pointer that may point into the group released here. Each way
    // out of this method sets it again, and nothing may look up a row before that.
    _server_config.reset();
    const std::string stored = vexa::Utils::SafeGetString(LocalConfigKey, "");
    // A stored text that can no longer be read gives null, and the built-in table is used instead.
    if (!stored.empty()) _server_config = parse_config(stored);
    if (_server_config) {
        _ads_config_group = _server_config.get();
        return;
    }
    vexa::ConfigManager* tables = configs();
    _ads_config_group = tables ? tables->SingleConfigGroup<vexa::AdsConfigGroup>() : nullptr;
    if (!_ads_config_group) error("load_config: no ads table; no ad is shown");
}

// The registry entry of the ads table tells the deserializer what to build. A failed read and a
// group of another type both end as null in the cast, and the error text tells them apart.
std::shared_ptr<const vexa::AdsConfigGroup> LogicAdsManager::parse_config(std::string_view text) const {
    vexa::ConfigManager* tables = configs();
    const vexa::ConfigRegistryItem* item =
        tables && tables->Registry() ? tables->Registry()->FindItem(AdsConfigPath) : nullptr;
    if (!item) {
        error("the registry has no entry {0}; the ads configuration cannot be read", AdsConfigPath);
        return nullptr;
    }
    std::string why;
    const std::shared_ptr<vexa::ConfigGroup> group =
        vexa::ConfigManager::DeserializeConfigGroup(vexa::GameConfigGroups(), *item, text, &why);
    auto ads = std::dynamic_pointer_cast<const vexa::AdsConfigGroup>(group);
    if (!ads) error("the ads configuration cannot be read: {0}", why.empty() ? "not an ads table" : why);
    return ads;
}

void LogicAdsManager::UpdateAdsConfig(const std::string& config) {
    if (config.empty()) return;
    std::shared_ptr<const vexa::AdsConfigGroup> group = parse_config(config);
    if (!group) return;  // the configuration in force and the stored text stay
    // This may free the group in force until now, so the bare pointer must follow at once. Rows
    // found earlier point into the old group and must not be used after an update.
    _server_config = std::move(group);
    _ads_config_group = _server_config.get();
    // The text is stored as received, and load_config parses it again at the next start. It is
    // written only after it has parsed, so a broken update cannot replace a good one.
    if (!vexa::Utils::SafeSetString(LocalConfigKey, config))
        error("UpdateAdsConfig: the configuration is in force but could not be kept for the next start");
    log("UpdateAdsConfig: the server's ads configuration is in force");
}

template <class Row, class Placement>
bool LogicAdsManager::TryFindConfig(Placement placement, const Row*& row) const {
    // The row points into the configuration in force and is good only until that changes. If two
    // rows share a placement name, the first wins.
    row = nullptr;
    if (!_ads_config_group) return false;
    const auto* list = [&]() {
        if constexpr (std::is_same_v<Row, vexa::RewardVideoConfig>)
            return &_ads_config_group->RewardVideoConfigList;
        else
            return &_ads_config_group->InterstitialConfigList;
    }();
    // The list is held through a pointer that may be null, which counts as a placement without a
    // row.
    if (!*list) return false;
    const std::string_view name = ToString(placement);
    for (const Row& candidate : **list)
        if (candidate.Placement == name) {
            row = &candidate;
            return true;
        }
    return false;
}

const vexa::RewardVideoConfig* LogicAdsManager::FindConfig(LogicRewardedVideoPlacement placement) const {
    const vexa::RewardVideoConfig* row = nullptr;
    TryFindConfig(placement, row);
    return row;
}

const vexa::InterstitialConfig* LogicAdsManager::FindConfig(LogicInterstitialPlacement placement) const {
    const vexa::InterstitialConfig* row = nullptr;
    TryFindConfig(placement, row);
    return row;
}

// ---- the counters ----

std::shared_ptr<vexa::PopupDataStorage> LogicAdsManager::popup(const std::string& key) {
    if (!_common_storage) return nullptr;
    return _common_storage->CommonPopupDataDict().EnsureGetValue(key);
}

// Without the progression every placement counts as locked.
bool LogicAdsManager::IsUnlocked(int unlock_level) const {
    const ZarnManager* zarn = Services().Find<ZarnManager>();
    return zarn && zarn->IsSublevelCompleted(unlock_level);
}

bool LogicAdsManager::is_cooldown(const std::string& key, std::uint64_t cooldown_ms) {
    const auto record = popup(key);
    // With the last view at 10,000 ms and a cooldown of 5,000, a request at 14,000 has waited
    // 4,000 and is refused, while one at 15,000 passes. With the clock set back to 9,000 the
    // difference wraps round to a huge number and passes.
    if (!record) return false;
    // Unsigned on purpose: a device clock set back before the last view counts as cooled down.
    return vexa::Utils::CurrentTimestamp() - record->LastPopupTimestamp() >= cooldown_ms;
}

bool LogicAdsManager::is_remain_times(const std::string& key, int max_time) {
    const auto record = popup(key);
    if (!record) return false;
    // The division cuts both times to whole day numbers, so the count starts again at a day
    // boundary and not 24 hours after the last view: a view one second before the boundary no
    // longer counts one second after it. Merely asking can therefore write to the save. A clock
    // set back to an earlier day resets nothing.
    if (record->LastPopupTimestamp() / kDayMs < vexa::Utils::CurrentTimestamp() / kDayMs)
        record->SetPopupTimes(0);
    return record->PopupTimes() < max_time;
}

// Stamps the time and adds the view together, since the two gates above read one each from the
// same record.
void LogicAdsManager::enter_cooldown(const std::string& key) {
    const auto record = popup(key);
    if (!record) return;
    record->SetLastPopupTimestamp(vexa::Utils::CurrentTimestamp());
    record->SetPopupTimes(record->PopupTimes() + 1);
}

template <class Row>
const char* LogicAdsManager::counter_gate_failure(const Row& row, const std::string& key) {
    // The first failed gate gives the reason that is logged. The daily count comes last, so its
    // reset of an old count happens only once the level and the cooldown have passed.
    if (!IsUnlocked(row.UnlockLevel)) return "Not Unlocked";
    // Interval is in seconds, and it is widened to 64 bits before the multiplication: 3,000,000
    // seconds make 3,000,000,000 ms, which is more than a 32-bit int holds.
    if (!is_cooldown(key, static_cast<std::uint64_t>(static_cast<std::int64_t>(row.Interval) * 1000)))
        return "Not Cooldown";
    if (!is_remain_times(key, row.MaxCount)) return "Not Remain Times";
    return nullptr;
}

// ---- rewarded videos ----

const vexa::RewardVideoConfig* LogicAdsManager::pass_rewarded_gates(LogicRewardedVideoPlacement placement,
                                                                    std::string_view op) {
    const vexa::RewardVideoConfig* row = nullptr;
    // The row is dereferenced only when the lookup has succeeded. These gates ask neither for the
    // A/B switch nor for the purchase that removes ads; both hold back interstitials only.
    const char* failed = TryFindConfig(placement, row)
                             ? counter_gate_failure(*row, LogicAdsExtension::ToKey(placement))
                             : "Not Find Config";
    if (!failed) return row;
    Logger::Log("{0}: {1} failed, {2}", op, ToString(placement), failed);
    return nullptr;
}

bool LogicAdsManager::IsRewardedVideoReady(LogicRewardedVideoPlacement placement) {
    if (!pass_rewarded_gates(placement, "IsRewardedVideoReady")) return false;
    return _ads_manager && _ads_manager->IsRewardedVideoReady();
}

// True means the show has been handed to the SDK, not that it was watched. On false neither
// callback will run, so the caller must go on by itself.
bool LogicAdsManager::TryShowRewardedVideo(LogicRewardedVideoPlacement placement,
                                           std::function<void()> ads_closed_callback,
                                           std::function<void()> trigger_reward_callback) {
    const vexa::RewardVideoConfig* row = pass_rewarded_gates(placement, "TryShowRewardedVideo");
    if (!row) return false;
    // Shared by both callbacks, so that the record lives as long as either of them is kept.
    auto show = std::make_shared<Show>();
    show->placement_name = std::string(ToString(placement));
    show->key = LogicAdsExtension::ToKey(placement);
    show->revenue = MakeAdsRevenueParam(placement, row->GroupId);
    // The bounds test lets a placement added to the enum but not to the table send no event of its
    // own, since send_attribution skips an empty name.
    const auto index = static_cast<std::size_t>(placement);
    show->attribution =
        index < AttributionAdsPlacement.size() ? std::string(AttributionAdsPlacement[index]) : "";
    const engine::Ref<LogicAdsManager> self(this);
    // The view is counted when the reward comes and not at the close, so a video left early uses
    // up neither the cooldown nor the daily count. It is counted before the caller's reward runs,
    // so code there already sees the placement cooling down. If this manager is gone, the caller's
    // reward does not run either.
    auto on_reward = [self, show, reward = std::move(trigger_reward_callback)] {
        LogicAdsManager* me = self.Get();
        if (!me || show->rewarded) return;
        show->rewarded = true;
        vexa::AnalyticsEvents::AddRevenueEvent(vexa::RevenueBI::REVENUE_EVENT_ADS_RV_REWARD, show->revenue);
        me->enter_cooldown(show->key);
        if (reward) reward();
    };
    // The close sends two attribution events, one common to all rewarded videos and one for the
    // placement, both after the caller's own callback has run.
    auto on_close = [self, show, closed = std::move(ads_closed_callback)] {
        LogicAdsManager* me = self.Get();
        if (!me || show->closed) return;
        show->closed = true;
        vexa::AnalyticsEvents::AddRevenueEvent(vexa::RevenueBI::REVENUE_EVENT_ADS_RV_CLOSE, show->revenue);
        if (closed) closed();
        me->send_attribution("any_closed_rewardAd");
        me->send_attribution(show->attribution);
    };
    AdsManager::AdsTask* task = nullptr;
    const bool shown =
        _ads_manager && _ads_manager->TryShowRewardedVideo(std::move(on_close), std::move(on_reward), task);
    Logger::Log("TryShowRewardedVideo: {0} Result {1}", show->placement_name, shown ? "True" : "False");
    if (!shown) return false;
    // A new block, replacing one that runs: interstitials wait a minute after every video.
    _interstitial_interval_scheduler.emplace().Init(InterstitialBlockSeconds);
    // The tick puts itself to sleep while there is no block, so without this the new one would
    // never run out.
    wake_ticks();
    vexa::AnalyticsEvents::AddRevenueEvent(vexa::RevenueBI::REVENUE_EVENT_ADS_RV_TAP, show->revenue);
    return true;
}

void LogicAdsManager::QuickShowRewardedVideo(LogicRewardedVideoPlacement placement,
                                             RewardCallback reward_callback) {
    // Read before the ad starts, so that the close can tell whether the scene still has the same
    // music.
    const std::string music = current_music();
    const engine::Ref<LogicAdsManager> self(this);
    const bool shown = TryShowRewardedVideo(
        placement,
        [self, music] {
            if (LogicAdsManager* me = self.Get()) me->resume_music(music);
        },
        [self, placement, reward = std::move(reward_callback)] {
            LogicAdsManager* me = self.Get();
            // The row as it stands now: the configuration may have changed while the video played.
            if (me && reward) reward(me->FindConfig(placement));
        });
    if (shown) {
        log("try rewarded video succeed");
        // Pausing after the show has begun cannot overtake the resume, as the close callback waits
        // for a later tick. A refused show leaves the music playing.
        if (vexa::BaseScene* scene = current_scene()) scene->PauseMusic();
        return;
    }
    log("try rewarded video failed");
    show_not_ready_notice();
}

// Wraps the plain callback in one that drops the row. Naming RewardCallback makes the call pick
// the other overload and not this one again.
void LogicAdsManager::QuickShowRewardedVideo(LogicRewardedVideoPlacement placement,
                                             std::function<void()> on_reward) {
    QuickShowRewardedVideo(placement,
                           RewardCallback([reward = std::move(on_reward)](const vexa::RewardVideoConfig*) {
                               if (reward) reward();
                           }));
}

// ---- interstitials ----

const vexa::InterstitialConfig* LogicAdsManager::pass_interstitial_gates(LogicInterstitialPlacement placement,
                                                                         std::string_view op,
                                                                         const int* level_id) {
    const vexa::InterstitialConfig* row = nullptr;
    const char* failed = nullptr;
    // The switches that hold for every placement come first and save the row lookup. With no A/B
    // manager, interstitials count as switched on.
    if (_ab_test_manager && !_ab_test_manager->IsOpenInterstitial())
        failed = "IsOpenInterstitial = false";
    else if (_interstitial_interval_scheduler)
        failed = "_interstitial_interval_scheduler != null";
    else if (!TryFindConfig(placement, row))
        failed = "Not Find Config";
    else
        failed = counter_gate_failure(*row, LogicAdsExtension::ToKey(placement));
    // Past the row's gates, the row is there.
    if (!failed && level_id && !row->TriggerLevelList.empty() &&
        std::find(row->TriggerLevelList.begin(), row->TriggerLevelList.end(), *level_id) ==
            row->TriggerLevelList.end())
        failed = "Not Contain TriggerLevel";
    // Asked last, so the log gives the purchase as the reason only when the ad would otherwise
    // have been allowed.
    if (!failed && Services().Get<StoreService>().IsRemoveAds()) failed = "IAP RemoveAds";
    if (!failed) return row;
    Logger::Log("{0}: {1} failed, {2}", op, ToString(placement), failed);
    return nullptr;
}

bool LogicAdsManager::IsInterstitialReady(LogicInterstitialPlacement placement) {
    // No level is passed, so the trigger list is not tested, and TryShowInterstitial may still
    // refuse a level that the row does not list. An empty list accepts every level.
    if (!pass_interstitial_gates(placement, "IsInterstitialReady", nullptr)) return false;
    return _ads_manager && _ads_manager->IsInterstitialReady();
}

bool LogicAdsManager::TryShowInterstitial(LogicInterstitialPlacement placement,
                                          std::function<void()> ads_closed_callback, int level_id) {
    const vexa::InterstitialConfig* row =
        pass_interstitial_gates(placement, "TryShowInterstitial", &level_id);
    if (!row) return false;
    auto show = std::make_shared<Show>();
    show->placement_name = std::string(ToString(placement));
    show->key = LogicAdsExtension::ToKey(placement);
    show->revenue = MakeAdsRevenueParam(placement, row->GroupId);
    const engine::Ref<LogicAdsManager> self(this);
    // An interstitial has no reward event, so its view is counted at the close. That is done
    // before the caller's callback, so an interstitial asked for from there already meets the new
    // cooldown.
    auto on_close = [self, show, closed = std::move(ads_closed_callback)] {
        LogicAdsManager* me = self.Get();
        if (!me || show->closed) return;
        show->closed = true;
        vexa::AnalyticsEvents::AddRevenueEvent(vexa::RevenueBI::REVENUE_EVENT_ADS_ITS_CLOSE, show->revenue);
        me->send_attribution("any_closed_interstitial");
        me->enter_cooldown(show->key);
        if (closed) closed();
    };
    AdsManager::AdsTask* task = nullptr;
    const bool shown = _ads_manager && _ads_manager->TryShowInterstitial(std::move(on_close), task);
    Logger::Log("TryShowInterstitial: {0} Result {1}", show->placement_name, shown ? "True" : "False");
    if (!shown || !task) return false;
    vexa::AnalyticsEvents::AddRevenueEvent(vexa::RevenueBI::REVENUE_EVENT_ADS_ITS_SHOW, show->revenue);
    // Added through the task because the bridge's show call takes only a close callback. The
    // bridge clears it at the unit's next successful load, so it cannot report a click on a later
    // ad. It needs nothing of this manager and so holds only the record.
    task->AdsClickCallback.Add([show] {
        if (show->clicked) return;
        show->clicked = true;
        vexa::AnalyticsEvents::AddRevenueEvent(vexa::RevenueBI::REVENUE_EVENT_ADS_ITS_TAP, show->revenue);
    });
    return true;
}

bool LogicAdsManager::QuickShowInterstitial(LogicInterstitialPlacement placement,
                                            std::function<void()> ads_closed_callback, int level_id) {
    const std::string music = current_music();
    const engine::Ref<LogicAdsManager> self(this);
    const bool shown = TryShowInterstitial(
        placement,
        [self, music, closed = std::move(ads_closed_callback)] {
            if (LogicAdsManager* me = self.Get()) me->resume_music(music);
            if (closed) closed();
        },
        level_id);
    // On false the callback is dropped without being run, so a caller that waits for it to move on
    // must do so itself.
    if (!shown) return false;
    if (vexa::BaseScene* scene = current_scene()) scene->PauseMusic();
    return true;
}

bool LogicAdsManager::QuickShowInterstitial(InterstitialPlacement placement, LobbyNext next, int level_id) {
    // The converted placement type selects the overload above, which does the work.
    return QuickShowInterstitial(logic_placement(placement), std::move(next), level_id);
}

void LogicAdsManager::ShowDebugger() {
    if (_ads_manager) _ads_manager->ShowDebugger();
}

void LogicAdsManager::SetUserId(const std::string& user_id) {
    if (_ads_manager) _ads_manager->SetUserId(user_id);
}

// ---- the windows ----

vexa::WindowUI* LogicAdsManager::OpenAdsBoxWindow() {
    vexa::UIManager* ui = Framework() ? Framework()->UIManager() : nullptr;
    // Null when there is no UI manager, so the caller cannot count on a window.
    return ui ? ui->OpenWindow<AdsBoxWindow>(vexa::UILayer::Common) : nullptr;
}

vexa::WindowUI* LogicAdsManager::OpenAdsDiamondWindow() {
    vexa::UIManager* ui = Framework() ? Framework()->UIManager() : nullptr;
    return ui ? ui->OpenWindow<AdsDiamondWindow>(vexa::UILayer::Common) : nullptr;
}

void LogicAdsManager::show_not_ready_notice() const {
    vexa::UIManager* ui = Framework() ? Framework()->UIManager() : nullptr;
    if (!ui) return;
    vexa::CommonWindow::Data data;
    data.Content = "&key.UI_ads_not_ready";
    data.ShowCancel = false;
    data.ShowClose = false;
    ui->OpenCommonWindow(std::move(data));
}

// ---- music and attribution ----

vexa::BaseScene* LogicAdsManager::current_scene() const {
    vexa::SceneManager* scenes = Framework() ? Framework()->SceneManager() : nullptr;
    return scenes ? scenes->CurrentScene() : nullptr;
}

std::string LogicAdsManager::current_music() const {
    const vexa::BaseScene* scene = current_scene();
    return scene ? scene->SceneMusicName : std::string();
}

void LogicAdsManager::resume_music(const std::string& paused_music) const {
    vexa::BaseScene* scene = current_scene();
    // If the scene has changed during the ad and its music has another name, the music is left
    // alone: what was paused belonged to the scene before.
    if (scene && scene->SceneMusicName == paused_music) scene->ResumeMusic();
}

std::map<std::string, std::string> LogicAdsManager::getCommonEventPropertyStrForAttribution() const {
    std::map<std::string, std::string> values;
    // Built afresh for each event, so the values are those of the moment it is sent.
    for (const auto& [key, value] : vexa::AnalyticsEvents::create_common_event_property_dict())
        values[key] = text_of(value);
    return values;
}

void LogicAdsManager::send_attribution(const std::string& name) const {
    // A rewarded placement beyond the attribution table carries an empty name, and nothing is sent
    // for it.
    if (name.empty()) return;
    platform::CurrentAttribution().LogEvent(name, getCommonEventPropertyStrForAttribution());
}

}  // namespace game
