#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "framework/analytics/analytics_enums.h"
#include "framework/analytics/item_change_param.h"
#include "framework/analytics/revenue_param.h"
#include "platform/analytics.h"

namespace vexa {

// The values of the common property set of every analytics event: the player's stored account
// fields and the device's facts. The account subsystem fills them; DeviceValues gives the device part.
struct CommonEventValues {
    std::uint64_t PlayerId = 0;     // 0 before the first sign-in
    std::uint64_t InstalledAt = 0;  // UTC milliseconds; 0 when not stored
    std::string Country;            // left out when empty
    std::string Platform = "Google";
    std::string SettingLanguage;
    std::string DeviceId;
    std::string DeviceType;
    std::string DeviceScreenResolution;
    std::string DeviceLanguage;
    std::string DeviceMemory;
    std::string DeviceSystem;
    std::string DeviceModel;
    std::string AttributionIdKey;  // the key the account subsystem sends the attribution id under
    std::string AttributionId;
    std::string Adid, Idfa, AdjustId;  // each left out when empty
    std::string ClientVersion;
    std::string ClientResVersion;
    std::string Nickname, Email, FacebookId, FacebookEmail, FacebookName;  // each left out when empty
    std::optional<std::int32_t> Coin;                                      // present once the wallet exists
    std::optional<std::int32_t> Diamond;                                   // present once the wallet exists
    std::uint64_t IapTotal = 0;                                            // US cents
    std::optional<std::string> ABTestMap23;  // present once the A/B groups are known

    // The device part: the install id (never the device id, which signs the install in; keyed by the
    // project name), the host's device type
    // and version name, and the engine's screen, language, memory, system and model.
    static CommonEventValues DeviceValues(std::string_view project_name);

    friend bool operator==(const CommonEventValues&, const CommonEventValues&) = default;
};

// The game's analytics events, one function per event name. Each writes its log line, starts from
// the common property set, adds its own keys by the dropping rule (texts only when not empty,
// integers only when not 0, flags only when true) and tracks the event on the current analytics
// service. The entry behaviour's functions of the same names forward here.
class AnalyticsEvents {
public:
    // Answers the common values while the account subsystem is registered, none otherwise; without a
    // provider, or with an answer of none, events carry their own keys only.
    using CommonValuesProvider = std::function<std::optional<CommonEventValues>()>;
    static void SetCommonValuesProvider(CommonValuesProvider provider);
    static void ClearCommonValuesProvider() { SetCommonValuesProvider(nullptr); }

    // The level's coins, which the common "coin" (the wallet balance) replaces in "LevelInfo".
    static constexpr const char* LevelCoinKey = "level_coin";

    static void AddFTEEvent(FTEEvent evt, std::string_view data1 = {}, std::string_view data2 = {});
    static void AddGameEvent(GameEventBI bi, bool is_auto, std::string_view data_1 = {},
                             std::string_view data_2 = {});
    static void AddItemChangeEvent(Item item, const ItemChangeParam& param, std::int32_t offset,
                                   std::int32_t current);
    static void AddRevenueEvent(RevenueBI bi, const RevenueParam& param);
    static void AddActivityEvent(ActivityBI bi, std::string_view activity_name, bool is_auto,
                                 std::string_view reason, std::int32_t main_progress,
                                 std::int32_t shop_config_id);
    static void AddActivityEvent(ActivityBI bi, const ActivityParam& param, std::int32_t shop_config_id);
    static void AddGameGuideEvent(GameGuideBI bi, std::int32_t guide_id, std::int32_t step_id);
    // The step is sent by its name; the tutorial's step enumeration gives it through ToString.
    static void AddWorldGuideEvent(WorldGuideBI bi, std::string_view step_name, std::int32_t substep);
    template <class Step>
    requires requires(const Step& s) {
        { ToString(s) } -> std::convertible_to<std::string>;
    }
    static void AddWorldGuideEvent(WorldGuideBI bi, const Step& step, std::int32_t substep) {
        AddWorldGuideEvent(bi, std::string_view(ToString(step)), substep);
    }
    static void AddIAPEvent(std::string_view purchase_state, std::string_view type,
                            std::string_view payment_id, bool is_test, std::string_view log);
    static void AddLevelInfoEvent(platform::AnalyticsProperties property_dict);
    static void TrackDeleteAccountEvent();

    // The given properties filled with the common set (replacing keys of the same name); unchanged
    // while no account subsystem answers.
    static platform::AnalyticsProperties create_common_event_property_dict(
        platform::AnalyticsProperties property_dict = {});
    // Writes the common set by its rules; "days" counts whole days from the install to `now_ms`.
    static void WriteCommonProperties(const CommonEventValues& values, platform::AnalyticsProperties& dict,
                                      std::uint64_t now_ms);

    // The dropping rule: a text only when not empty, an integer only when not 0, a flag only when true.
    static void TryAddProperty(platform::AnalyticsProperties& dict, std::string_view key,
                               std::string_view value);
    static void TryAddProperty(platform::AnalyticsProperties& dict, std::string_view key,
                               const std::string& value) {
        TryAddProperty(dict, key, std::string_view(value));
    }
    template <class Char>
    requires std::same_as<Char, char>
    static void TryAddProperty(platform::AnalyticsProperties& dict, std::string_view key, const Char* value) {
        TryAddProperty(dict, key, std::string_view(value ? value : ""));
    }
    static void TryAddProperty(platform::AnalyticsProperties& dict, std::string_view key, bool value);
    static void TryAddProperty(platform::AnalyticsProperties& dict, std::string_view key, std::int32_t value);

private:
    static void track(const std::string& name, const platform::AnalyticsProperties& dict);
};

}  // namespace vexa
