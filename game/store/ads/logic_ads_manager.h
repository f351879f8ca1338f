#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/ref.h"
#include "engine/signal.h"
#include "framework/core/scheduler_float.h"
#include "framework/core/service_registry.h"
#include "framework/subsystem_container.h"
#include "game/model/services/lobby_services.h"
#include "game/model/services/monetisation_services.h"

namespace vexa {
class BaseScene;
class CommonStorage;
class ConfigManager;
class CookStorage;
class PopupDataStorage;
class StorageManager;
struct AdsConfigGroup;
struct InterstitialConfig;
struct RewardVideoConfig;
}  // namespace vexa

namespace game {

class ABTestManager;
class AdsManager;

// The counter keys of the placements in the save's pop-up records.
struct LogicAdsExtension {
    // "ADS_RV_{0}" and "ADS_IS_{0}", with the placement's value in decimal.
    static std::string ToKey(LogicRewardedVideoPlacement placement);
    static std::string ToKey(LogicInterstitialPlacement placement);
};

// The ad placement rules: whether a rewarded video or an interstitial may be shown at a placement,
// by the placement's row of the ads configuration (the shipped table, replaced by the game server's
// copy, which is kept encrypted in the device store), the per-placement view counters in the save and
// a 60-second block of interstitials after each rewarded video; every shown ad is reported to the
// revenue analytics and the attribution service, and the scene music pauses while it plays. It
// registers the ads bridge and hands it every request that passes. Installed as AdsService (the
// features' videos) and LobbyAds (the lobby's interstitials and reward box).
class LogicAdsManager : public vexa::Subsystem, public AdsService, public LobbyAds {
public:
    static constexpr std::string_view LocalConfigKey = "AdsConfig";
    static constexpr std::string_view AdsConfigPath = "Common/ads.json";
    static constexpr float InterstitialBlockSeconds = 60.f;
    // The attribution event of each rewarded placement, by its value.
    static const std::array<std::string_view, 17> AttributionAdsPlacement;

    // The feature's row of a video, or null when the configuration lost it meanwhile.
    using RewardCallback = std::function<void(const vexa::RewardVideoConfig* row)>;

    LogicAdsManager();
    ~LogicAdsManager() override;
    LogicAdsManager(const LogicAdsManager&) = delete;
    LogicAdsManager& operator=(const LogicAdsManager&) = delete;

    // For the features' video buttons: shows a video when the rules allow, with the scene music paused
    // meanwhile; `reward_callback` runs at most once, only when the reward is earned. When no video
    // can be shown the not-ready notice opens.
    void QuickShowRewardedVideo(LogicRewardedVideoPlacement placement, RewardCallback reward_callback);
    // Rows 1 to 4 of the rewarded gates, then a loaded rewarded unit.
    bool IsRewardedVideoReady(LogicRewardedVideoPlacement placement);
    // For the lobby after a level: true when an interstitial started; `ads_closed_callback` then runs
    // once when it closes. On false nothing runs.
    bool QuickShowInterstitial(LogicInterstitialPlacement placement,
                               std::function<void()> ads_closed_callback, int level_id);

    // The gates and the show, without the music or the notice; either callback may be empty.
    bool TryShowRewardedVideo(LogicRewardedVideoPlacement placement,
                              std::function<void()> ads_closed_callback,
                              std::function<void()> trigger_reward_callback);
    bool TryShowInterstitial(LogicInterstitialPlacement placement, std::function<void()> ads_closed_callback,
                             int level_id);
    // The interstitial gates but the trigger level's, then a loaded interstitial unit.
    bool IsInterstitialReady(LogicInterstitialPlacement placement);
    void ShowDebugger();

    // The configuration in force: the server's copy when one was taken, else the shipped table.
    const vexa::AdsConfigGroup* AdsConfigGroup() const { return _ads_config_group; }
    // The placement's row in force; null when it has none.
    const vexa::RewardVideoConfig* FindConfig(LogicRewardedVideoPlacement placement) const;
    const vexa::InterstitialConfig* FindConfig(LogicInterstitialPlacement placement) const;
    // Interstitials wait for the end of the block a rewarded video started.
    bool IsInterstitialBlocked() const { return _interstitial_interval_scheduler.has_value(); }

    // AdsService.
    void UpdateAdsConfig(const std::string& config) override;
    void SetUserId(const std::string& user_id) override;
    bool IsPlacementReady(LogicRewardedVideoPlacement placement) override {
        return IsRewardedVideoReady(placement);
    }
    void QuickShowRewardedVideo(LogicRewardedVideoPlacement placement,
                                std::function<void()> on_reward) override;
    vexa::WindowUI* OpenAdsDiamondWindow() override;

    // LobbyAds.
    bool QuickShowInterstitial(InterstitialPlacement placement, LobbyNext next, int level_id) override;
    vexa::WindowUI* OpenAdsBoxWindow() override;

protected:
    engine::Task on_init(vexa::ParamList param_list) override;
    engine::Task on_cleanup() override;
    void on_tick(float dt) override;

private:
    // What one shown ad reports when it is rewarded, clicked or closed; each at most once.
    struct Show;

    void load_config();
    // The group a configuration text gives; null, with the reason logged, when it gives none.
    std::shared_ptr<const vexa::AdsConfigGroup> parse_config(std::string_view text) const;
    void on_reset_storage();
    void disconnect_reset();

    template <class Row, class Placement>
    bool TryFindConfig(Placement placement, const Row*& row) const;
    bool IsUnlocked(int unlock_level) const;
    // The gates both kinds pass on the placement's row, in order: unlocked, cooled down, views left.
    // The failing one's name; null when all pass.
    template <class Row>
    const char* counter_gate_failure(const Row& row, const std::string& key);
    bool is_cooldown(const std::string& key, std::uint64_t cooldown_ms);
    bool is_remain_times(const std::string& key, int max_time);
    void enter_cooldown(const std::string& key);
    // The passing gates of a rewarded placement up to its views left; the failing gate's line logged.
    const vexa::RewardVideoConfig* pass_rewarded_gates(LogicRewardedVideoPlacement placement,
                                                       std::string_view op);
    const vexa::InterstitialConfig* pass_interstitial_gates(LogicInterstitialPlacement placement,
                                                            std::string_view op, const int* level_id);
    std::shared_ptr<vexa::PopupDataStorage> popup(const std::string& key);

    void send_attribution(const std::string& name) const;
    std::map<std::string, std::string> getCommonEventPropertyStrForAttribution() const;

    vexa::BaseScene* current_scene() const;
    std::string current_music() const;
    // Resumes the scene music when the scene is still the one whose music was paused.
    void resume_music(const std::string& paused_music) const;
    void show_not_ready_notice() const;

    vexa::StorageManager* storage_manager() const;
    vexa::ConfigManager* configs() const;

    std::shared_ptr<vexa::CookStorage> _storage;
    std::shared_ptr<vexa::CommonStorage> _common_storage;
    const vexa::AdsConfigGroup* _ads_config_group = nullptr;
    std::shared_ptr<const vexa::AdsConfigGroup> _server_config;  // keeps the server's group alive
    AdsManager* _ads_manager = nullptr;
    ABTestManager* _ab_test_manager = nullptr;
    std::optional<vexa::SchedulerFloat> _interstitial_interval_scheduler;
    engine::Ref<vexa::StorageManager> _reset_owner;
    engine::Signal<>::Id _reset_id = 0;
    vexa::ServiceRegistry::Installation _ads_installation;
    vexa::ServiceRegistry::Installation _lobby_installation;
    vexa::ServiceRegistry::Installation _self_installation;
};

}  // namespace game
