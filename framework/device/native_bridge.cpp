/*
 * Forwards static calls to the current Android host and keeps one process-wide record of whether
 * that host was bound, with the version and device type read at binding. Calls that need the host
 * class go through host_for, which starts the bridge on demand and hands back either the host or
 * null. The cached getters start the bridge too, but then answer from the record without calling
 * the host. A failed start is remembered like a successful one, so binding is tried again only
 * after Reset.
 */
#include "framework/device/native_bridge.h"

#include <mutex>

#include "framework/core/logger.h"
#include "platform/android_host.h"

namespace vexa {

namespace {

// The bridge's state; it is used on the main thread, the lock keeps a stray other thread safe.
struct BridgeState {
    std::recursive_mutex mutex;
    // Means that a start was attempted, not that it worked; bound holds the outcome.
    bool started = false;
    bool bound = false;  // the host class handle
    std::string version_name;
    std::int32_t version_code = 0;
    std::string device_type;
};

BridgeState& state() {
    static BridgeState s;
    return s;
}

// The host when bound; otherwise none, after a warning that names the call.
platform::AndroidHost* host_for(const char* call) {
    // Must come before the test of bound, which is false until a start has run.
    NativeBridge::Start();
    if (state().bound) return &platform::CurrentAndroidHost();
    Logger::Warning("NativeBridge.{0}: the host class is not bound, answering the default", call);
    return nullptr;
}

}  // namespace

void NativeBridge::Start() {
    BridgeState& s = state();
    std::lock_guard lock(s.mutex);
    if (s.started) return;
    // Set before Initialize, so a nested Start on this thread returns at once and a failed attempt
    // is not repeated by each later call.
    s.started = true;
    s.bound = false;
    platform::AndroidHost& host = platform::CurrentAndroidHost();
    if (!host.Initialize()) {
        Logger::Warning("NativeBridge: no current activity, {0} is not bound",
                        platform::AndroidHost::HostClassName);
        return;
    }
    s.bound = true;
    // Reached only once bound; after a failed start the names stay empty and the code 0.
    s.version_name = host.GetVersionName();
    s.version_code = host.GetVersionCode();
    s.device_type = host.GetDeviceType();
}

bool NativeBridge::IsBound() {
    Start();
    return state().bound;
}

void NativeBridge::Reset() {
    BridgeState& s = state();
    std::lock_guard lock(s.mutex);
    s.started = false;
    s.bound = false;
    s.version_name.clear();
    s.version_code = 0;
    s.device_type.clear();
}

// Unlike the host_for calls, an unbound bridge gives the empty text here without a warning of its
// own.
std::string NativeBridge::GetVersionName() {
    Start();
    return state().version_name;
}

std::int32_t NativeBridge::GetVersionCode() {
    Start();
    return state().version_code;
}

std::string NativeBridge::GetDeviceType() {
    Start();
    return state().device_type;
}

// False can also mean that the host is not bound; IsBound tells the two apart.
bool NativeBridge::IsAppInstalled(const std::string& package_name) {
    auto* host = host_for("IsAppInstalled");
    return host ? host->IsAppInstalled(package_name) : false;
}

bool NativeBridge::IsFacebookInstalled() {
    auto* host = host_for("IsFacebookInstalled");
    return host ? host->IsFacebookInstalled() : false;
}

bool NativeBridge::IsNotificationEnabled() {
    auto* host = host_for("IsNotificationEnabled");
    return host ? host->IsUserNotificationEnabled() : false;
}

std::string NativeBridge::GetDeviceID() {
    auto* host = host_for("GetDeviceID");
    return host ? host->GetDeviceId() : std::string();
}

// When unbound, the text is dropped and only the warning tells of it.
void NativeBridge::Copy(const std::string& text) {
    if (auto* host = host_for("Copy")) host->Copy(text);
}

std::string NativeBridge::Paste() {
    auto* host = host_for("Paste");
    return host ? host->Paste() : std::string();
}

void NativeBridge::OpenPrivacy(const std::string& title, const std::string& message,
                               const std::string& link_title, const std::string& link_url,
                               const std::string& agree_text, const std::string& cancel_text,
                               const std::string& receiver_name) {
    if (auto* host = host_for("OpenPrivacy"))
        host->PopupPrivacy(title, message, link_title, link_url, agree_text, cancel_text, receiver_name);
}

void NativeBridge::OpenFacebook(const std::string& url, const std::string& page_id) {
    if (auto* host = host_for("OpenFacebook")) host->OpenFacebookPage(url, page_id);
}

std::optional<std::int32_t> NativeBridge::GetAndroidSDKVersion(std::string* error) {
    // Read from the system's build record, not from the host class: it needs no binding.
    std::string reason;
    auto version = platform::CurrentAndroidHost().GetSdkVersion(reason);
    // Written on success too, so a text left from an earlier call does not survive.
    if (error) *error = reason;
    return version;
}

}  // namespace vexa
