/*
 * Keeps one task per configured ad unit and moves it round a cycle: None, Loading, Loaded,
 * Showing, Closed and back to None. Init reads the units and starts the SDK, whose initialised
 * event builds the tasks. The tick starts the loads and hands out the closes; the SDK's events,
 * delivered by the frame's poll, make the other moves, and a show takes a unit from Loaded to
 * Showing. The tick sleeps while no task is in None or Closed, so code that puts a task into
 * either state outside the tick must call wake_ticks.
 */
#include "game/store/ads/ads_manager.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <utility>

#include "engine/engine.h"
#include "engine/resource.h"
#include "engine/resources.h"
#include "framework/core/logger.h"
#include "game/model/services/game_random.h"

namespace game {

namespace {

using vexa::Logger;

}  // namespace

std::string_view ToString(AdsType type) {
    switch (type) {
        case AdsType::None:
            return "None";
        case AdsType::Interstitial:
            return "Interstitial";
        case AdsType::RewardedVideo:
            return "RewardedVideo";
        case AdsType::Banner:
            return "Banner";
    }
    return "Unknown";
}

// The first bad item rejects the whole text, so a result never holds part of a list. A missing
// SDKKey or ConfigItemList is accepted and leaves that field empty. The numbers are cast to the
// enums without a range check; OnSdkInitialized later skips a platform or type it does not handle.
// The error text is written on failure only.
std::optional<AdsPluginConfiguration> AdsPluginConfiguration::Parse(std::string_view json,
                                                                    std::string* error) {
    auto fail = [&](std::string why) -> std::optional<AdsPluginConfiguration> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    // With exceptions off, malformed text gives a discarded value, which is not an object, so the
    // next test catches it as well.
    const nlohmann::json root = nlohmann::json::parse(json, nullptr, /*allow_exceptions=*/false);
    if (!root.is_object()) return fail("not a JSON object");
    AdsPluginConfiguration configuration;
    if (const auto key = root.find("SDKKey"); key != root.end()) {
        if (!key->is_string()) return fail("SDKKey is not a text");
        configuration.SDKKey = key->get<std::string>();
    }
    const auto items = root.find("ConfigItemList");
    if (items == root.end()) return configuration;
    if (!items->is_array()) return fail("ConfigItemList is not a list");
    for (const nlohmann::json& item : *items) {
        // In this library, find on a value that is not an object returns its end, so the three
        // lookups may come before the is_object test.
        const auto platform = item.find("AdsPlatform");
        const auto type = item.find("AdsType");
        const auto key = item.find("Key");
        if (!item.is_object() || platform == item.end() || !platform->is_number_integer() ||
            type == item.end() || !type->is_number_integer() || key == item.end() || !key->is_string())
            return fail("an item of ConfigItemList is not {AdsPlatform, AdsType, Key}");
        configuration.ConfigItemList.push_back({static_cast<AdsPlatform>(platform->get<int>()),
                                                static_cast<AdsType>(type->get<int>()),
                                                key->get<std::string>()});
    }
    return configuration;
}

// The list is moved out before the loop, so an action may add to or clear this same object without
// disturbing the iteration. With two actions of which the first adds a third, this call runs two
// and leaves the third in the list.
void AdsManager::MulticastAction::InvokeAndClear() {
    const std::vector<std::function<void()>> actions = std::exchange(_actions, {});
    for (const auto& action : actions) action();
}

// All the fields are set before the SDK is called, so an answer given inside the call would not be
// overwritten by Loading. Any type other than Interstitial loads as a rewarded ad, which holds
// because OnSdkInitialized makes tasks for those two types only.
void AdsManager::AdsTask::StartLoad(platform::AdsSdk& sdk) {
    EscapeTime = 0.f;
    Status = AdsTaskStatus::Loading;
    ++LoadAttemptTimes;
    if (ConfigItem.AdsType == AdsType::Interstitial)
        sdk.LoadInterstitial(ConfigItem.Key);
    else
        sdk.LoadRewardedAd(ConfigItem.Key);
}

AdsManager::AdsManager() = default;
AdsManager::~AdsManager() = default;

void AdsManager::OnDestroy() { leave_sdk(); }

engine::Task AdsManager::on_init(vexa::ParamList /*param_list*/) {
    // OnSdkInitialized builds tasks only into an empty list, so units left from an earlier run
    // would keep the new ones from being made.
    _ads_task_dict.clear();
    std::string why;
    const auto asset = engine::Resources::Load<engine::DataAsset>(AdsPluginConfigurationPath, &why);
    if (asset) _ads_plugin_configuration = AdsPluginConfiguration::Parse(asset->Json(), &why);
    // The start goes on without a configuration: the SDK still runs, but its initialised event
    // then makes no tasks, and every show is refused.
    if (!_ads_plugin_configuration)
        error("the ad units {0} cannot be read{1}; no ad is loaded", AdsPluginConfigurationPath,
              why.empty() ? std::string() : ": " + why);
    // The listener and the poll hook are in place before Initialize, so the initialised event, on
    // which all loading depends, cannot pass unheard.
    _sdk = &platform::CurrentAdsSdk();
    _sdk->AddListener(*this);
    // The SDK answers in its poll, once per frame on this thread.
    _poll_hook = GetEngine().AddFrameHook(engine::FramePhase::Poll, [sdk = _sdk] { sdk->Poll(); });
    _sdk->SetSdkKey(_ads_plugin_configuration ? _ads_plugin_configuration->SDKKey : std::string());
    _sdk->Initialize();
    co_await engine::NextFrame{};
}

engine::Task AdsManager::on_cleanup() {
    leave_sdk();
    co_return;
}

// Both on_cleanup and OnDestroy come here, in whichever order, so the hook id and the pointer are
// reset to make a second call do nothing. The tasks stay in the list, but with _sdk null the tick
// starts no load and try_show refuses.
void AdsManager::leave_sdk() {
    if (_poll_hook != 0) {
        GetEngine().RemoveFrameHook(_poll_hook);
        _poll_hook = 0;
    }
    if (_sdk) _sdk->RemoveListener(*this);
    _sdk = nullptr;
}

void AdsManager::SetUserId(const std::string& user_id) {
    if (_sdk) _sdk->SetUserId(user_id);
}

// The pointer is to the manager's own task and must not be kept across a new on_init, which
// destroys the tasks.
const AdsManager::AdsTask* AdsManager::FindTask(std::string_view key) const {
    for (const auto& task : _ads_task_dict)
        if (task->ConfigItem.Key == key) return task.get();
    return nullptr;
}

std::vector<const AdsManager::AdsTask*> AdsManager::Tasks() const {
    std::vector<const AdsTask*> tasks;
    for (const auto& task : _ads_task_dict) tasks.push_back(task.get());
    return tasks;
}

// This goes by the recorded status and does not ask the SDK, so try_show can still refuse after a
// yes from here.
bool AdsManager::any_loaded(AdsType type) const {
    return std::any_of(_ads_task_dict.begin(), _ads_task_dict.end(), [type](const auto& task) {
        return task->ConfigItem.AdsType == type && task->Status == AdsTaskStatus::Loaded;
    });
}

// Close callbacks run inside this loop, so they must not add or remove tasks. Starting another
// show from one is fine, since that changes only the fields of a task.
void AdsManager::on_tick(float dt) {
    bool waiting = false;  // some unit waits to load or to hand over its close
    for (const auto& owned : _ads_task_dict) {
        AdsTask& task = *owned;
        if (task.Status == AdsTaskStatus::None) {
            // StartLoad puts EscapeTime back to 0, so the wait is measured from the failure. After
            // two failures with ticks of 0.5 s it reads 0.5, 1.0 and 1.5, and the fourth tick
            // reaches 2.0 and loads. A fresh or just closed unit has a count of 0 and passes at
            // once.
            task.EscapeTime += dt;
            // After n failed loads in a row the next waits n seconds; the first starts at once.
            if (task.EscapeTime >= static_cast<float>(task.LoadAttemptTimes) && _sdk) task.StartLoad(*_sdk);
            // The status is read again because StartLoad may just have changed it to Loading.
            // Without an SDK the unit stays in None and the tick stays awake.
            waiting = waiting || task.Status == AdsTaskStatus::None;
        } else if (task.Status == AdsTaskStatus::Closed) {
            task.Status = AdsTaskStatus::None;  // first: the callback may show this unit's next ad
            task.AdsClosedCallback.InvokeAndClear();
            // The unit is back in None, and only another tick can start its next load.
            waiting = true;
        }
    }
    // Loading, loaded and showing units wait on the SDK, whose answers wake the tick where they leave
    // a unit to it (a failed load, a close); units made afresh wake it too.
    if (!waiting) sleep_ticks();
}

// Adding the callback after the show has begun is early enough, because a close is handed out by
// the tick and not by the SDK's event.
bool AdsManager::TryShowInterstitial(std::function<void()> ads_closed_callback, AdsTask*& ads_task) {
    if (!try_show(AdsType::Interstitial, ads_task)) return false;
    ads_task->AdsClosedCallback.Add(std::move(ads_closed_callback));
    return true;
}

bool AdsManager::TryShowRewardedVideo(std::function<void()> ads_closed_callback,
                                      std::function<void()> trigger_reward_callback, AdsTask*& ads_task) {
    if (!try_show(AdsType::RewardedVideo, ads_task)) return false;
    ads_task->AdsClosedCallback.Add(std::move(ads_closed_callback));
    ads_task->TriggerRewardCallback.Add(std::move(trigger_reward_callback));
    return true;
}

// Picks among the units marked Loaded, then asks the SDK whether the picked one is really ready.
// ads_task is cleared first, so every refusal leaves it null; it is set only once the show has
// been asked for.
bool AdsManager::try_show(AdsType type, AdsTask*& ads_task) {
    ads_task = nullptr;
    std::vector<AdsTask*> loaded;
    for (const auto& task : _ads_task_dict)
        if (task->ConfigItem.AdsType == type && task->Status == AdsTaskStatus::Loaded)
            loaded.push_back(task.get());
    // The draw below needs at least one unit: its upper bound is used as exclusive, so three
    // loaded units give an index from 0 to 2.
    if (loaded.empty() || !_sdk) return false;
    // With one unit there is no choice to draw, and the game's sequence is left as it is.
    const int index =
        loaded.size() == 1 ? 0 : Services().Get<GameRandom>().Range(0, static_cast<int>(loaded.size()));
    AdsTask& picked = *loaded[static_cast<std::size_t>(index)];
    const std::string& key = picked.ConfigItem.Key;
    const bool ready =
        type == AdsType::Interstitial ? _sdk->IsInterstitialReady(key) : _sdk->IsRewardedAdReady(key);
    // No other unit is tried: the picked one stays loaded for a later show.
    if (!ready) {
        log("try_show: {0} {1} was picked but is not ready", ToString(type), key);
        return false;
    }
    // Set before the SDK is called, since on_closed ignores a unit that is not Showing and a
    // display failure reported within the call would be lost.
    picked.Status = AdsTaskStatus::Showing;
    if (type == AdsType::Interstitial)
        _sdk->ShowInterstitial(key);
    else
        _sdk->ShowRewardedAd(key);
    ads_task = &picked;
    return true;
}

// Finds the unit and writes the event to the log in one step. An unknown unit id is logged as an
// error and gives null, which the handlers must test.
AdsManager::AdsTask* AdsManager::task_of(const std::string& unit_id, std::string_view event) {
    for (const auto& task : _ads_task_dict)
        if (task->ConfigItem.Key == unit_id) {
            Logger::Log("AdsManager {0}: {1}", event, unit_id);
            return task.get();
        }
    Logger::Error("AdsManager Not Found Ads Task: {0}", unit_id);
    return nullptr;
}

// ---- the SDK's events ----

void AdsManager::OnSdkInitialized() {
    log("the ads SDK has initialised");
    // Told twice, the SDK keeps the units it has: made afresh, a unit on the screen would lose its show.
    if (!_ads_task_dict.empty()) return;
    if (!_ads_plugin_configuration) return;
    for (const AdsConfigItem& item : _ads_plugin_configuration->ConfigItemList) {
        // The list may name units for several platforms; one meant for another is passed over
        // without a word, while an unsupported type is logged.
        if (item.AdsPlatform != AdsPlatform::Android) continue;
        if (item.AdsType != AdsType::Interstitial && item.AdsType != AdsType::RewardedVideo) {
            Logger::Warning("Not Support AdsType: {0}, Key={1}", ToString(item.AdsType), item.Key);
            continue;
        }
        auto task = std::make_unique<AdsTask>();
        task->ConfigItem = item;
        // A later item with the same key replaces the earlier one in its place.
        const auto same = std::find_if(_ads_task_dict.begin(), _ads_task_dict.end(),
                                       [&](const auto& kept) { return kept->ConfigItem.Key == item.Key; });
        // Items with the keys K, L, K give two tasks: K first, with the settings of the third
        // item, then L.
        if (same != _ads_task_dict.end())
            *same = std::move(task);
        else
            _ads_task_dict.push_back(std::move(task));
    }
    wake_ticks();  // the new units load from the next tick
}

// Clearing the callbacks here ends the previous show's claim on the unit, so nothing added for it
// can run for the next ad. The zeroed count lets the load after the next show start without a
// wait.
void AdsManager::on_loaded(const std::string& unit_id, std::string_view event) {
    AdsTask* task = task_of(unit_id, event);
    if (!task) return;
    task->AdsClosedCallback.Clear();
    task->AdsClickCallback.Clear();
    task->TriggerRewardCallback.Clear();
    task->Status = AdsTaskStatus::Loaded;
    task->LoadAttemptTimes = 0;
}

void AdsManager::on_load_failed(const std::string& unit_id, const platform::AdsError& error,
                                std::string_view event) {
    AdsTask* task = task_of(unit_id, event);
    if (!task) return;
    Logger::Log("AdsManager {0}: {1}, code {2}, message {3}, load failure {4}", event, unit_id,
                platform::ToString(error.code), error.message, error.load_failure_info);
    // The attempt count stays, so the next load waits a second longer.
    task->Status = AdsTaskStatus::None;
    // The reward callback is left alone: a reward that arrives late for the last show can still be
    // handed out until a load succeeds.
    task->AdsClickCallback.Clear();
    wake_ticks();
}

// Only marks the unit; the tick does the rest. After a failed display the close callback is kept,
// so a caller that waits for the ad to end still goes on.
void AdsManager::on_closed(const std::string& unit_id, std::string_view event, bool display_failed) {
    AdsTask* task = task_of(unit_id, event);
    if (!task) return;
    // An SDK that reports a show's end twice closes it once; a unit loading again stays so.
    if (task->Status != AdsTaskStatus::Showing) {
        Logger::Warning("AdsManager {0}: {1} is not showing; nothing to close", event, unit_id);
        return;
    }
    if (display_failed) {
        // An ad that never played earns nothing, whatever the SDK sends after.
        task->TriggerRewardCallback.Clear();
        task->AdsClickCallback.Clear();
    }
    task->Status = AdsTaskStatus::Closed;  // the close callback runs from the next tick
    // A showing unit does not keep the tick awake, so without this the close callback could wait
    // for ever.
    wake_ticks();
}

void AdsManager::on_clicked(const std::string& unit_id, std::string_view event) {
    if (AdsTask* task = task_of(unit_id, event)) task->AdsClickCallback.InvokeAndClear();
}

// The lookup is made for its log line alone; the task's state does not change.
void AdsManager::on_logged(const std::string& unit_id, std::string_view event) { task_of(unit_id, event); }

void AdsManager::OnInterstitialLoaded(const std::string& unit_id) {
    on_loaded(unit_id, "InterstitialLoaded");
}
void AdsManager::OnInterstitialLoadFailed(const std::string& unit_id, const platform::AdsError& error) {
    on_load_failed(unit_id, error, "InterstitialLoadFailed");
}
void AdsManager::OnInterstitialDisplayed(const std::string& unit_id) {
    on_logged(unit_id, "InterstitialDisplayed");
}
void AdsManager::OnInterstitialDisplayFailed(const std::string& unit_id, const platform::AdsError& error) {
    // The error is logged here because on_closed is told only that the display failed, not why.
    Logger::Log("AdsManager InterstitialDisplayFailed: {0}, code {1}, message {2}", unit_id,
                platform::ToString(error.code), error.message);
    on_closed(unit_id, "InterstitialDisplayFailed", /*display_failed=*/true);
}
void AdsManager::OnInterstitialClicked(const std::string& unit_id) {
    on_clicked(unit_id, "InterstitialClicked");
}
void AdsManager::OnInterstitialRevenuePaid(const std::string& unit_id, double /*revenue*/) {
    on_logged(unit_id, "InterstitialRevenuePaid");
}
void AdsManager::OnInterstitialHidden(const std::string& unit_id) {
    on_closed(unit_id, "InterstitialHidden", /*display_failed=*/false);
}

void AdsManager::OnRewardedAdLoaded(const std::string& unit_id) { on_loaded(unit_id, "RewardedAdLoaded"); }
void AdsManager::OnRewardedAdLoadFailed(const std::string& unit_id, const platform::AdsError& error) {
    on_load_failed(unit_id, error, "RewardedAdLoadFailed");
}
void AdsManager::OnRewardedAdDisplayed(const std::string& unit_id) {
    on_logged(unit_id, "RewardedAdDisplayed");
}
void AdsManager::OnRewardedAdDisplayFailed(const std::string& unit_id, const platform::AdsError& error) {
    Logger::Log("AdsManager RewardedAdDisplayFailed: {0}, code {1}, message {2}", unit_id,
                platform::ToString(error.code), error.message);
    on_closed(unit_id, "RewardedAdDisplayFailed", /*display_failed=*/true);
}
void AdsManager::OnRewardedAdClicked(const std::string& unit_id) { on_clicked(unit_id, "RewardedAdClicked"); }
void AdsManager::OnRewardedAdRevenuePaid(const std::string& unit_id, double /*revenue*/) {
    on_logged(unit_id, "RewardedAdRevenuePaid");
}
void AdsManager::OnRewardedAdHidden(const std::string& unit_id) {
    on_closed(unit_id, "RewardedAdHidden", /*display_failed=*/false);
}
// The reward runs within the event while the close waits for the tick, so when both arrive in one
// poll the reward comes first, whichever the SDK sent first.
void AdsManager::OnRewardedAdReceivedReward(const std::string& unit_id) {
    if (AdsTask* task = task_of(unit_id, "RewardedAdReceivedReward"))
        task->TriggerRewardCallback.InvokeAndClear();
}

}  // namespace game
