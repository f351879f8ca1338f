#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/subsystem_container.h"
#include "platform/ads_sdk.h"

namespace game {

// The kinds of ad unit; the bridge serves interstitials and rewarded videos only.
enum class AdsType { None = 0, Interstitial = 1, RewardedVideo = 2, Banner = 3 };
// The device family an ad unit is for.
enum class AdsPlatform { None = 0, Android = 1, iOS = 2 };

std::string_view ToString(AdsType type);

// One ad unit of the SDK's account.
struct AdsConfigItem {
    game::AdsPlatform AdsPlatform = game::AdsPlatform::None;
    game::AdsType AdsType = game::AdsType::None;
    std::string Key;  // the SDK's unit id
};

// The SDK account and its ad units, as the built-in data asset holds them:
// {"SDKKey": text, "ConfigItemList": [{"AdsPlatform": 1, "AdsType": 2, "Key": text}, ...]}.
struct AdsPluginConfiguration {
    std::string SDKKey;
    std::vector<AdsConfigItem> ConfigItemList;

    // None, with `error`, for a text not of that shape.
    static std::optional<AdsPluginConfiguration> Parse(std::string_view json, std::string* error = nullptr);
};

// The thin subsystem between the game and the ads mediation SDK: one task per configured ad unit,
// each kept loaded and loaded again after a failure with a wait that grows by a second each time; a
// show picks one loaded unit of the asked type at random and hands the SDK's click, reward and close
// of that one show to the callbacks added for it, each at most once, the close from the next tick.
// It knows nothing of placements, counters or rewards.
class AdsManager : public vexa::Subsystem, private platform::AdsSdkListener {
public:
    static constexpr std::string_view AdsPluginConfigurationPath =
        "ProjectConfiguration/AdsPluginConfiguration";

    enum class AdsTaskStatus { None = 0, Loading = 1, Loaded = 2, Showing = 3, Closed = 4 };

    // The callbacks of one show of a unit, each run and then forgotten.
    class MulticastAction {
    public:
        void Add(std::function<void()> action) {
            if (action) _actions.push_back(std::move(action));
        }
        bool Empty() const { return _actions.empty(); }
        void Clear() { _actions.clear(); }
        // Runs every action once; an action added meanwhile waits for the next call.
        void InvokeAndClear();

    private:
        std::vector<std::function<void()>> _actions;
    };

    // One configured ad unit.
    struct AdsTask {
        AdsConfigItem ConfigItem;
        AdsTaskStatus Status = AdsTaskStatus::None;
        int LoadAttemptTimes = 0;  // loads since the last one that filled
        float EscapeTime = 0.f;    // seconds spent in None since the last load
        MulticastAction AdsClosedCallback;
        MulticastAction AdsClickCallback;
        MulticastAction TriggerRewardCallback;

        // The load step of the tick: the SDK loads the unit by its type.
        void StartLoad(platform::AdsSdk& sdk);
    };

    AdsManager();
    ~AdsManager() override;
    AdsManager(const AdsManager&) = delete;
    AdsManager& operator=(const AdsManager&) = delete;

    // Some unit of that type has an ad loaded.
    bool IsInterstitialReady() const { return any_loaded(AdsType::Interstitial); }
    bool IsRewardedVideoReady() const { return any_loaded(AdsType::RewardedVideo); }
    // Shows a loaded unit; on success the callbacks are added to that show's and its task is handed
    // back (for a click callback); on failure `ads_task` is null and nothing is kept.
    bool TryShowInterstitial(std::function<void()> ads_closed_callback, AdsTask*& ads_task);
    bool TryShowRewardedVideo(std::function<void()> ads_closed_callback,
                              std::function<void()> trigger_reward_callback, AdsTask*& ads_task);
    // The SDK's own debugging view; the desktop has none.
    void ShowDebugger() {}
    // The player the SDK shows ads to.
    void SetUserId(const std::string& user_id);

    // The task of a unit id; null when the unit has none.
    const AdsTask* FindTask(std::string_view key) const;
    // The tasks in the order their units were configured.
    std::vector<const AdsTask*> Tasks() const;
    const std::optional<AdsPluginConfiguration>& PluginConfiguration() const {
        return _ads_plugin_configuration;
    }

protected:
    engine::Task on_init(vexa::ParamList param_list) override;
    engine::Task on_cleanup() override;
    void on_tick(float dt) override;
    void OnDestroy() override;

private:
    bool any_loaded(AdsType type) const;
    bool try_show(AdsType type, AdsTask*& ads_task);
    AdsTask* task_of(const std::string& unit_id, std::string_view event);
    void leave_sdk();

    // The event handlers, shared by both types.
    void on_loaded(const std::string& unit_id, std::string_view event);
    void on_load_failed(const std::string& unit_id, const platform::AdsError& error, std::string_view event);
    void on_closed(const std::string& unit_id, std::string_view event, bool display_failed);
    void on_clicked(const std::string& unit_id, std::string_view event);
    void on_logged(const std::string& unit_id, std::string_view event);

    // platform::AdsSdkListener
    void OnSdkInitialized() override;
    void OnInterstitialLoaded(const std::string& unit_id) override;
    void OnInterstitialLoadFailed(const std::string& unit_id, const platform::AdsError& error) override;
    void OnInterstitialDisplayed(const std::string& unit_id) override;
    void OnInterstitialDisplayFailed(const std::string& unit_id, const platform::AdsError& error) override;
    void OnInterstitialClicked(const std::string& unit_id) override;
    void OnInterstitialRevenuePaid(const std::string& unit_id, double revenue) override;
    void OnInterstitialHidden(const std::string& unit_id) override;
    void OnRewardedAdLoaded(const std::string& unit_id) override;
    void OnRewardedAdLoadFailed(const std::string& unit_id, const platform::AdsError& error) override;
    void OnRewardedAdDisplayed(const std::string& unit_id) override;
    void OnRewardedAdDisplayFailed(const std::string& unit_id, const platform::AdsError& error) override;
    void OnRewardedAdClicked(const std::string& unit_id) override;
    void OnRewardedAdRevenuePaid(const std::string& unit_id, double revenue) override;
    void OnRewardedAdHidden(const std::string& unit_id) override;
    void OnRewardedAdReceivedReward(const std::string& unit_id) override;

    // By unit id, in the order the units were first configured.
    std::vector<std::unique_ptr<AdsTask>> _ads_task_dict;
    std::optional<AdsPluginConfiguration> _ads_plugin_configuration;
    platform::AdsSdk* _sdk = nullptr;  // the SDK this run started; outlives it
    int _poll_hook = 0;
};

}  // namespace game
