#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace vexa {

// The static calls into the Android host class "com.vexaframework.NativeBridge", with the app's
// version and device type read once at the bridge's start. When no host class could be bound (no
// current activity at the start), every host call answers its default and logs a warning. The
// iOS-only questions answer fixed values.
class NativeBridge {
public:
    // Binds the host class on the first call; later calls do nothing.
    static void Start();
    static bool IsBound();
    // Forgets the binding and the cached values, so that the next use binds again (a new host).
    static void Reset();

    static std::string GetVersionName();
    static std::int32_t GetVersionCode();
    static std::string GetDeviceType();

    static bool IsAppInstalled(const std::string& package_name);
    static bool IsFacebookInstalled();
    static bool IsNotificationEnabled();
    static std::string GetDeviceID();
    static void Copy(const std::string& text);
    static std::string Paste();
    static void OpenPrivacy(const std::string& title, const std::string& message,
                            const std::string& link_title, const std::string& link_url,
                            const std::string& agree_text, const std::string& cancel_text,
                            const std::string& receiver_name);
    static void OpenFacebook(const std::string& url, const std::string& page_id);
    // The system's API level; none, with the reason in `error` when given, when the read fails.
    static std::optional<std::int32_t> GetAndroidSDKVersion(std::string* error = nullptr);

    static bool IsIOSSAvailable14() { return false; }
    static bool IsIOSSAvailable14_5() { return false; }
    static void SetAdvertiserTrackingEnabled(bool) {}
};

}  // namespace vexa
