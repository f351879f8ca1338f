#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/device.h"
#include "engine/signal.h"
#include "framework/core/module.h"
#include "framework/framework.h"

namespace vexa {

enum class DeviceOrientation {
    Unknown = 0,
    Portrait = 1,
    PortraitUpsideDown = 2,
    LandscapeLeft = 3,
    LandscapeRight = 4,
    FaceUp = 5,
    FaceDown = 6
};
std::string ToString(DeviceOrientation value);

// The framework's device services: the install's device id, the advertising id, tracking
// authorisation, the orientation callback, deep-link logging, and the Android host calls.
class NativeManager : public Module<Framework> {
public:
    static constexpr const char* advertiser_tracking_enabled_key = "AdvertiserTrackingEnabled";

    // Raised on the frame after the device orientation changed, with the new one and the safe area;
    // the in-level and lobby HUDs both lay themselves out again on it.
    engine::Signal<DeviceOrientation, const engine::SafeArea&> OnScreenChanged;

    // The program's runtime has loaded, before the first scene: asks for the advertising id.
    static void on_runtime_loaded();

    // The install's device id under "{project_name}_DeviceID" in the device store: the first call of
    // an install stores the engine's device identifier, and every later call answers that text. The
    // first call's write is durable with the store's next synced write (KeyValueStore::Sync makes it
    // so at once), so code that hands the id beyond the device syncs the store first.
    static std::string GetDeviceID(std::string_view project_name);
    // The same with the framework's project name.
    std::string GetDeviceID() const;
    // The install as analytics may count it: a one-way digest of the device id, stable for the
    // install. The device id signs the install in, so it never goes to analytics itself.
    static std::string GetInstallID(std::string_view project_name);
    std::string GetInstallID() const;
    static std::string GetADID() { return _adid; }

    bool IsAppInstalled(const std::string& package_name) const;
    bool IsFacebookInstalled() const;
    bool IsNotificationEnabled() const;
    bool IsNeedTrackingAuthorization() const { return false; }
    std::int32_t GetATTStatus() const { return -1; }
    void RequestTrackingAuthorization(std::string_view /*receiver_name*/) {}
    // True unless the platform is iOS 14.5 or later and tracking was not authorised.
    bool IsAdsTrackingOpened() const;
    void CheckAdsTracking();
    // None, with the reason in `error` when given, when the platform cannot be read.
    std::optional<std::int32_t> GetAndroidSDKVersion(std::string* error = nullptr) const;
    std::string GetVersionName() const;
    std::int32_t GetVersionCode() const;
    std::string GetDeviceType() const;
    // The engine's current screen orientation (DeviceOrientation numbering, Portrait to LandscapeRight).
    std::int32_t GetScreenOrientation() const;
    void Copy(const std::string& text);
    std::string Paste() const;
    void OpenSetting() {}
    void OpenAppStoreRate(const std::string& /*rate_url*/) {}
    void OpenRateUs(const std::string& /*url*/, const std::string& /*title*/, const std::string& /*message*/,
                    const std::string& /*rate_text*/, const std::string& /*later_text*/,
                    const std::string& /*no_text*/, const std::string& /*receiver_name*/) {}
    void OpenPrivacy(const std::string& title, const std::string& message, const std::string& link_title,
                     const std::string& link_url, const std::string& agree_text,
                     const std::string& cancel_text, const std::string& receiver_name);
    std::string GetKeyChainData(const std::string& /*key*/) const { return {}; }
    void SetKeyChainData(const std::string& /*key*/, const std::string& /*data*/) {}
    void OpenFacebook(const std::string& url, const std::string& page_id);
    // The whole-number quotient of the longer screen side by the shorter; 0 when a side is 0.
    float GetScreenRatio() const;

    // The orientation the engine's screen shows now.
    static DeviceOrientation CurrentDeviceOrientation(const engine::Screen& screen);

    void OnDestroy() override;

protected:
    engine::Task on_init(ParamList params) override;
    engine::Task on_cleanup() override;
    void on_tick(float dt) override;

private:
    static void request_adid_callback(bool success, const std::string& id_or_error);
    static void on_deep_link(const std::string& url);
    void release_platform_hooks();
    void turn_to(DeviceOrientation orientation, const engine::SafeArea& safe_area);

    static inline std::string _adid;
    DeviceOrientation _device_orientation = DeviceOrientation::Unknown;
    int _deep_link_listener = 0;  // 0: none
    int _pause_listener = 0;      // 0: none
    int _poll_hook = 0;           // 0: none
};

}  // namespace vexa
