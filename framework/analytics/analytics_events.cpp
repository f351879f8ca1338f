#include "framework/analytics/analytics_events.h"

#include <exception>
#include <memory>
#include <mutex>
#include <utility>

#include "engine/engine.h"
#include "engine/thread_owned.h"
#include "framework/core/logger.h"
#include "framework/core/utils.h"
#include "framework/device/native_bridge.h"
#include "framework/device/native_manager.h"
#include "platform/format.h"

namespace vexa {

namespace {

using platform::AnalyticsProperties;

// The provider is set and read on the main thread; the lock only keeps a stray other thread safe. It
// is shared rather than copied out for each event (a copy of the function allocates), and called
// outside the lock, so that it may set another provider.
std::mutex g_provider_mutex;
std::shared_ptr<const AnalyticsEvents::CommonValuesProvider> g_provider;

std::optional<CommonEventValues> current_common_values() {
    std::shared_ptr<const AnalyticsEvents::CommonValuesProvider> provider;
    {
        std::lock_guard lock(g_provider_mutex);
        provider = g_provider;
    }
    if (!provider) return std::nullopt;
    return (*provider)();
}

// A clock set before the install time counts as day 0 rather than wrapping round.
std::uint64_t days_since_install(const CommonEventValues& v, std::uint64_t now_ms) {
    const std::uint64_t installed = v.InstalledAt != 0 ? v.InstalledAt : now_ms;
    return now_ms > installed ? (now_ms - installed) / Utils::DayMillisecond : 0;
}

// The common set as last written into an empty dictionary, with what it was written from: events
// mostly start from nothing and follow one another with the same values, and a copy of the set costs
// far less than writing it key by key, each key looked for among those before it. Per thread, so
// nothing is shared, and held by ThreadOwned: a `thread_local` with a destructor would register its
// clean-up under the dynamic loader's lock at the first event, which the start's library load holds.
struct CommonSetMemo {
    std::optional<CommonEventValues> values;
    std::uint64_t days = 0;
    AnalyticsProperties dict;
};

// The screen's text as last made, for the same reason: the screen rarely changes between events.
struct ResolutionMemo {
    std::optional<engine::Screen> screen;
    std::string text;
};

const std::string& resolution_text(const engine::Screen& screen) {
    ResolutionMemo& memo = engine::ThreadOwned<ResolutionMemo>::Get();
    const auto same = [&](const engine::Screen& known) {
        return known.width == screen.width && known.height == screen.height &&
               known.refresh_rate == screen.refresh_rate;
    };
    if (!memo.screen || !same(*memo.screen)) {
        memo.text = platform::Format("{0} x {1} @ {2}Hz", screen.width, screen.height, screen.refresh_rate);
        memo.screen = screen;
    }
    return memo.text;
}

void set_if_not_empty(AnalyticsProperties& dict, std::string_view key, const std::string& value) {
    if (!value.empty()) dict.Set(key, value);
}

}  // namespace

CommonEventValues CommonEventValues::DeviceValues(std::string_view project_name) {
    CommonEventValues values;
    if (engine::Engine::CurrentOrNull()) values.DeviceId = NativeManager::GetInstallID(project_name);
    values.DeviceType = NativeBridge::GetDeviceType();
    values.ClientVersion = NativeBridge::GetVersionName();
    if (engine::Engine* engine = engine::Engine::CurrentOrNull()) {
        const engine::Screen& screen = engine->GetScreen();
        const engine::Device& device = engine->GetDevice();
        values.DeviceScreenResolution = resolution_text(screen);
        values.DeviceLanguage = device.system_language;
        values.DeviceMemory = std::to_string(device.system_memory_mb);
        values.DeviceSystem = device.operating_system;
        values.DeviceModel = device.model;
    }
    return values;
}

void AnalyticsEvents::SetCommonValuesProvider(CommonValuesProvider provider) {
    auto shared = provider ? std::make_shared<const CommonValuesProvider>(std::move(provider)) : nullptr;
    std::lock_guard lock(g_provider_mutex);
    g_provider = std::move(shared);
}

void AnalyticsEvents::WriteCommonProperties(const CommonEventValues& v, AnalyticsProperties& dict,
                                            std::uint64_t now_ms) {
    dict.Set("player_id", v.PlayerId);
    dict.Set("installed_at", v.InstalledAt);
    dict.Set("days", days_since_install(v, now_ms));
    set_if_not_empty(dict, "country", v.Country);
    dict.Set("platform", v.Platform);
    dict.Set("setting_language", v.SettingLanguage);
    dict.Set("device_id", v.DeviceId);
    dict.Set("device_type", v.DeviceType);
    dict.Set("device_screen_resolution", v.DeviceScreenResolution);
    dict.Set("device_language", v.DeviceLanguage);
    dict.Set("device_memory", v.DeviceMemory);
    dict.Set("device_system", v.DeviceSystem);
    dict.Set("device_model", v.DeviceModel);
    if (!v.AttributionIdKey.empty()) dict.Set(v.AttributionIdKey, v.AttributionId);
    set_if_not_empty(dict, "adid", v.Adid);
    set_if_not_empty(dict, "idfa", v.Idfa);
    set_if_not_empty(dict, "adjust_id", v.AdjustId);
    dict.Set("client_version", v.ClientVersion);
    dict.Set("client_res_version", v.ClientResVersion);
    set_if_not_empty(dict, "nickname", v.Nickname);
    set_if_not_empty(dict, "email", v.Email);
    set_if_not_empty(dict, "facebook_id", v.FacebookId);
    set_if_not_empty(dict, "facebook_email", v.FacebookEmail);
    set_if_not_empty(dict, "facebook_name", v.FacebookName);
    if (v.Coin) dict.Set("coin", *v.Coin);
    if (v.Diamond) dict.Set("diamond", *v.Diamond);
    dict.Set("iap_total", v.IapTotal);
    if (v.ABTestMap23) dict.Set("abtest_map23", *v.ABTestMap23);
}

AnalyticsProperties AnalyticsEvents::create_common_event_property_dict(AnalyticsProperties property_dict) {
    std::optional<CommonEventValues> values = current_common_values();
    if (!values) return property_dict;
    const std::uint64_t now_ms = Utils::CurrentTimestamp();
    if (!property_dict.Empty()) {
        WriteCommonProperties(*values, property_dict, now_ms);
        return property_dict;
    }
    // The set depends on the values and on the day count only.
    CommonSetMemo& memo = engine::ThreadOwned<CommonSetMemo>::Get();
    const std::uint64_t days = days_since_install(*values, now_ms);
    if (!memo.values || memo.days != days || *memo.values != *values) {
        memo.dict.Clear();
        WriteCommonProperties(*values, memo.dict, now_ms);
        memo.values = std::move(values);
        memo.days = days;
    }
    return memo.dict;
}

void AnalyticsEvents::TryAddProperty(AnalyticsProperties& dict, std::string_view key,
                                     std::string_view value) {
    if (!value.empty()) dict.Set(key, value);
}

void AnalyticsEvents::TryAddProperty(AnalyticsProperties& dict, std::string_view key, bool value) {
    if (value) dict.Set(key, true);
}

void AnalyticsEvents::TryAddProperty(AnalyticsProperties& dict, std::string_view key, std::int32_t value) {
    if (value != 0) dict.Set(key, value);
}

void AnalyticsEvents::track(const std::string& name, const AnalyticsProperties& dict) {
    // The service is outside the game: whatever it throws stays here, and the game goes on.
    try {
        platform::CurrentAnalytics().Track(name, dict);
    } catch (const std::exception& e) {
        Logger::Error("[BI] track {0} failed: {1}", name, e.what());
    }
}

void AnalyticsEvents::AddFTEEvent(FTEEvent evt, std::string_view data1, std::string_view data2) {
    Logger::Log("[BI] FTEEvent: {0}", evt);
    AnalyticsProperties dict = create_common_event_property_dict();
    dict.Set("event_name", ToString(evt));
    TryAddProperty(dict, "data1", data1);
    TryAddProperty(dict, "data2", data2);
    track("FTEEvent", dict);
}

void AnalyticsEvents::AddGameEvent(GameEventBI bi, bool is_auto, std::string_view data_1,
                                   std::string_view data_2) {
    Logger::Log("[BI] GameEvent: {0} => is_auto={1}, data_1={2}, data_2={3}", bi, is_auto, data_1, data_2);
    AnalyticsProperties dict = create_common_event_property_dict();
    dict.Set("event_name", ToString(bi));
    TryAddProperty(dict, "IsAuto", is_auto);
    TryAddProperty(dict, "Data1", data_1);
    TryAddProperty(dict, "Data2", data_2);
    track("GameEvent", dict);
}

void AnalyticsEvents::AddItemChangeEvent(Item item, const ItemChangeParam& param, std::int32_t offset,
                                         std::int32_t current) {
    Logger::Log("[BI] ItemChangeEvent: {0}, reason: {1}, offset: {2}, current: {3}", item, param.Reason,
                offset, current);
    AnalyticsProperties dict = create_common_event_property_dict();
    TryAddProperty(dict, "item", ToString(item));
    TryAddProperty(dict, "reason", ToString(param.Reason));
    TryAddProperty(dict, "amount", offset);
    TryAddProperty(dict, "current", current);
    TryAddProperty(dict, "currency", param.Currency);
    TryAddProperty(dict, "currency_amount", param.CurrencyCount);
    TryAddProperty(dict, "level_id", param.LevelID);
    TryAddProperty(dict, "data1", param.Data1.value_or(std::string()));
    TryAddProperty(dict, "data2", param.Data2.value_or(std::string()));
    track("ItemChange", dict);
}

void AnalyticsEvents::AddRevenueEvent(RevenueBI bi, const RevenueParam& param) {
    const std::string activity = param.Activity ? param.Activity->ActivityName : std::string();
    Logger::Log("[BI] RevenueEvent: {0} => {1}, {2}, {3}", bi, param.Placement, param.ShopConfigID, activity);
    AnalyticsProperties dict = create_common_event_property_dict();
    dict.Set("event_name", ToString(bi));
    TryAddProperty(dict, "Placement", param.Placement);
    TryAddProperty(dict, "GroupID", param.GroupID);
    TryAddProperty(dict, "ShopConfigID", param.ShopConfigID);
    TryAddProperty(dict, "PriceUs", param.PriceUs);
    TryAddProperty(dict, "ProductID", param.ProductID);
    TryAddProperty(dict, "OrderID", param.OrderID);
    // The receipt is the store's proof of payment: it goes to our server for verification only. The
    // order and product ids above identify the purchase for analytics.
    TryAddProperty(dict, "PaymentID", param.PaymentID);
    track("RevenueEvent", dict);
}

void AnalyticsEvents::AddActivityEvent(ActivityBI bi, std::string_view activity_name, bool is_auto,
                                       std::string_view reason, std::int32_t main_progress,
                                       std::int32_t shop_config_id) {
    Logger::Log("[BI] ActivityEvent: {0} => {1}", activity_name, bi);
    AnalyticsProperties dict = create_common_event_property_dict();
    dict.Set("event_name", ToString(bi));
    TryAddProperty(dict, "ActivityName", activity_name);
    TryAddProperty(dict, "IsAuto", is_auto);
    TryAddProperty(dict, "Reason", reason);
    TryAddProperty(dict, "MainProgress", main_progress);
    TryAddProperty(dict, "ShopConfigID", shop_config_id);
    track("ActivityEvent", dict);
}

void AnalyticsEvents::AddActivityEvent(ActivityBI bi, const ActivityParam& param,
                                       std::int32_t shop_config_id) {
    AddActivityEvent(bi, param.ActivityName, param.IsAuto, {}, 0, shop_config_id);
}

void AnalyticsEvents::AddGameGuideEvent(GameGuideBI bi, std::int32_t guide_id, std::int32_t step_id) {
    Logger::Log("[BI] GameGuideEvent: {0}, {1}, {2}", bi, guide_id, step_id);
    AnalyticsProperties dict = create_common_event_property_dict();
    dict.Set("event_name", ToString(bi));
    TryAddProperty(dict, "GuideID", guide_id);
    TryAddProperty(dict, "StepID", step_id);
    track("GameGuideEvent", dict);
}

void AnalyticsEvents::AddWorldGuideEvent(WorldGuideBI bi, std::string_view step_name, std::int32_t substep) {
    Logger::Log("[BI] WorldGuideEvent: {0}, {1}, {2}", bi, step_name, substep);
    AnalyticsProperties dict = create_common_event_property_dict();
    dict.Set("event_name", ToString(bi));
    TryAddProperty(dict, "Step", step_name);
    TryAddProperty(dict, "SubStep", substep);
    track("WorldGuideEvent", dict);
}

void AnalyticsEvents::AddIAPEvent(std::string_view purchase_state, std::string_view type,
                                  std::string_view payment_id, bool is_test, std::string_view log) {
    AnalyticsProperties dict = create_common_event_property_dict();
    TryAddProperty(dict, "state", purchase_state);
    TryAddProperty(dict, "type", type);
    TryAddProperty(dict, "paymentId", payment_id);
    TryAddProperty(dict, "isTest", is_test);
    TryAddProperty(dict, "log", log);
    track("IAPLog", dict);
}

void AnalyticsEvents::AddLevelInfoEvent(AnalyticsProperties property_dict) {
    Logger::Log("[BI] LevelInfo");
    // The common set replaces "coin" with the wallet balance; the level's own coins stay readable
    // under a key of their own.
    if (const platform::AnalyticsValue* coin = property_dict.Find("coin"))
        property_dict.Set(LevelCoinKey, platform::AnalyticsValue(*coin));
    AnalyticsProperties dict = create_common_event_property_dict(std::move(property_dict));
    track("LevelInfo", dict);
}

void AnalyticsEvents::TrackDeleteAccountEvent() {
    AnalyticsProperties dict = create_common_event_property_dict();
    dict.Set("event_name", "DeleteAccount");
    track("DeleteAccount", dict);
}

}  // namespace vexa
