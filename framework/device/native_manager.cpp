#include "framework/device/native_manager.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <exception>
#include <vector>

#include "engine/engine.h"
#include "engine/key_value_store.h"
#include "engine/thread_owned.h"
#include "framework/core/logger.h"
#include "framework/device/native_bridge.h"
#include "platform/android_host.h"
#include "platform/crypto.h"
#include "platform/format.h"

namespace vexa {

namespace {

// A random identifier for an engine that gives none, so the install still gets one id for life. The
// id signs the install in to the game server, so it comes from the system's cryptographic source, not
// from the run's replayable one: two installs replaying one seed must not become one player.
std::string make_device_identifier() {
    std::array<std::uint8_t, 16> bytes{};
    if (!platform::CryptoRandomBytes(bytes)) return {};
    std::string id;
    static constexpr char digits[] = "0123456789abcdef";
    for (const std::uint8_t byte : bytes) {
        id += digits[byte >> 4];
        id += digits[byte & 0x0f];
    }
    return id;
}

// The parts of a link that may be written to the log: its scheme and host, and the names of its
// query parameters. Paths and values can carry invitation codes, tokens or personal ids.
struct LinkSummary {
    std::string address;
    std::string parameter_names;
};

LinkSummary summarise_link(std::string_view url) {
    LinkSummary summary;
    std::string_view rest = url;
    const size_t fragment = rest.find('#');
    if (fragment != std::string_view::npos) rest = rest.substr(0, fragment);
    std::string_view query;
    if (const size_t q = rest.find('?'); q != std::string_view::npos) {
        query = rest.substr(q + 1);
        rest = rest.substr(0, q);
    }
    if (const size_t scheme_end = rest.find("://"); scheme_end != std::string_view::npos) {
        const std::string_view after = rest.substr(scheme_end + 3);
        std::string_view host = after.substr(0, after.find('/'));
        if (const size_t at = host.rfind('@'); at != std::string_view::npos) host = host.substr(at + 1);
        summary.address = std::string(rest.substr(0, scheme_end + 3)) + std::string(host);
    } else if (const size_t colon = rest.find(':'); colon != std::string_view::npos) {
        summary.address = std::string(rest.substr(0, colon + 1));
    }
    std::vector<std::string> names;
    while (!query.empty()) {
        const size_t amp = query.find('&');
        const std::string_view pair = query.substr(0, amp);
        const std::string_view name = pair.substr(0, pair.find('='));
        if (!name.empty()) names.emplace_back(name);
        if (amp == std::string_view::npos) break;
        query = query.substr(amp + 1);
    }
    // Appended piece by piece: GCC 12 warns falsely when a literal is assigned to the string.
    summary.parameter_names.push_back('{');
    for (size_t i = 0; i < names.size(); ++i) {
        if (i) summary.parameter_names.append(", ");
        summary.parameter_names.append(names[i]);
    }
    summary.parameter_names.push_back('}');
    return summary;
}

}  // namespace

std::string ToString(DeviceOrientation value) {
    switch (value) {
        case DeviceOrientation::Unknown:
            return "Unknown";
        case DeviceOrientation::Portrait:
            return "Portrait";
        case DeviceOrientation::PortraitUpsideDown:
            return "PortraitUpsideDown";
        case DeviceOrientation::LandscapeLeft:
            return "LandscapeLeft";
        case DeviceOrientation::LandscapeRight:
            return "LandscapeRight";
        case DeviceOrientation::FaceUp:
            return "FaceUp";
        case DeviceOrientation::FaceDown:
            return "FaceDown";
    }
    return std::to_string(static_cast<int>(value));
}

void NativeManager::on_runtime_loaded() {
    Logger::Log("NativeManager.on_runtime_loaded");
    platform::CurrentAndroidHost().RequestAdvertisingId(&NativeManager::request_adid_callback);
}

void NativeManager::request_adid_callback(bool success, const std::string& id_or_error) {
    if (!success) {
        Logger::Warning("NativeManager.request_adid_callback failed: {0}", id_or_error);
        return;
    }
    _adid = id_or_error;
    // The advertising id identifies the person across apps: it is kept, never written to the log.
    Logger::Log("NativeManager.request_adid_callback success: id received");
}

namespace {

// The device id last read on this thread, with the store's revision taken before the read: every
// analytics event asks for it, and a read of the store's file costs a transaction of its own. Any
// write to the store renews the revision, so an id changed or deleted there is read afresh.
struct DeviceIdMemo {
    std::uint64_t revision = 0;  // no store answers 0
    std::string project_name;
    std::string device_id;
};

}  // namespace

std::string NativeManager::GetDeviceID(std::string_view project_name) {
    engine::Engine& engine = engine::Engine::Current();
    engine::KeyValueStore& store = engine.GetKeyValueStore();
    DeviceIdMemo& memo = engine::ThreadOwned<DeviceIdMemo>::Get();
    const std::uint64_t revision = store.Revision();
    if (memo.revision == revision && memo.project_name == project_name) return memo.device_id;
    const std::string key = platform::Format("{0}_DeviceID", project_name);
    std::string id = store.GetString(key);
    if (!id.empty()) {
        memo.revision = revision;
        memo.project_name.assign(project_name);
        memo.device_id = id;
        return id;
    }
    id = engine.GetDevice().unique_identifier;
    if (id.empty()) {
        id = make_device_identifier();
        if (id.empty()) {
            Logger::Error("NativeManager.GetDeviceID: the device gives no identifier and none can be drawn");
            return id;
        }
        Logger::Warning("NativeManager.GetDeviceID: the device gives no identifier, a random one is kept");
    }
    // Kept without a sync of its own: a new install's first save follows within a second and makes it
    // durable with its own sync, and the sign-in, which hands the id to the server, makes it durable
    // first when it comes before (AccountManager). Until then a process that dies keeps it too.
    store.SetStringSyncedLater(key, id);
    return id;
}

std::string NativeManager::GetDeviceID() const {
    return GetDeviceID(_main_module ? _main_module->Context().ProjectName : std::string());
}

namespace {

// The install id last made on this thread with what it was made from. Every analytics event asks for
// it: the device id is still asked for each time (anyone may change or delete it in the store), but
// the digest is made again only when the project or the id answered differs from the last one.
struct InstallIdMemo {
    bool made = false;
    std::string project_name;
    std::string device_id;
    std::string install_id;
};

}  // namespace

std::string NativeManager::GetInstallID(std::string_view project_name) {
    std::string device_id = GetDeviceID(project_name);
    InstallIdMemo& memo = engine::ThreadOwned<InstallIdMemo>::Get();
    if (!memo.made || memo.project_name != project_name || memo.device_id != device_id) {
        // A label of its own keeps the digest apart from every other use of the device id.
        memo.install_id = platform::Sha1Hex(platform::Format("{0}.install:", project_name) + device_id);
        memo.project_name.assign(project_name);
        memo.device_id = std::move(device_id);
        memo.made = true;
    }
    return memo.install_id;
}

std::string NativeManager::GetInstallID() const {
    return GetInstallID(_main_module ? _main_module->Context().ProjectName : std::string());
}

bool NativeManager::IsAppInstalled(const std::string& package_name) const {
    return NativeBridge::IsAppInstalled(package_name);
}
bool NativeManager::IsFacebookInstalled() const { return NativeBridge::IsFacebookInstalled(); }
bool NativeManager::IsNotificationEnabled() const { return NativeBridge::IsNotificationEnabled(); }

bool NativeManager::IsAdsTrackingOpened() const {
    // Only iOS 14.5 and later ask the user; this build never runs there.
    if (NativeBridge::IsIOSSAvailable14_5()) return GetATTStatus() == 3;
    return true;
}

void NativeManager::CheckAdsTracking() {
    if (!IsAdsTrackingOpened()) RequestTrackingAuthorization(GetObject().Name());
}

std::optional<std::int32_t> NativeManager::GetAndroidSDKVersion(std::string* error) const {
    return NativeBridge::GetAndroidSDKVersion(error);
}

std::string NativeManager::GetVersionName() const { return NativeBridge::GetVersionName(); }
std::int32_t NativeManager::GetVersionCode() const { return NativeBridge::GetVersionCode(); }
std::string NativeManager::GetDeviceType() const { return NativeBridge::GetDeviceType(); }

std::int32_t NativeManager::GetScreenOrientation() const {
    return static_cast<std::int32_t>(CurrentDeviceOrientation(GetEngine().GetScreen()));
}

void NativeManager::Copy(const std::string& text) { NativeBridge::Copy(text); }
std::string NativeManager::Paste() const { return NativeBridge::Paste(); }

void NativeManager::OpenPrivacy(const std::string& title, const std::string& message,
                                const std::string& link_title, const std::string& link_url,
                                const std::string& agree_text, const std::string& cancel_text,
                                const std::string& receiver_name) {
    NativeBridge::OpenPrivacy(title, message, link_title, link_url, agree_text, cancel_text, receiver_name);
}

void NativeManager::OpenFacebook(const std::string& url, const std::string& page_id) {
    NativeBridge::OpenFacebook(url, page_id);
}

float NativeManager::GetScreenRatio() const {
    const engine::Screen& screen = GetEngine().GetScreen();
    const int longer = std::max(screen.width, screen.height);
    const int shorter = std::min(screen.width, screen.height);
    if (shorter <= 0) return 0.f;
    return static_cast<float>(longer / shorter);
}

DeviceOrientation NativeManager::CurrentDeviceOrientation(const engine::Screen& screen) {
    if (screen.width <= 0 || screen.height <= 0) return DeviceOrientation::Unknown;
    return screen.width > screen.height ? DeviceOrientation::LandscapeLeft : DeviceOrientation::Portrait;
}

engine::Task NativeManager::on_init(ParamList) {
    NativeBridge::Start();
    _device_orientation = CurrentDeviceOrientation(GetEngine().GetScreen());
    CheckAdsTracking();
    try {
        engine::KeyValueStore& store = GetEngine().GetKeyValueStore();
        if (NativeBridge::IsIOSSAvailable14() && !store.HasKey(advertiser_tracking_enabled_key)) {
            NativeBridge::SetAdvertiserTrackingEnabled(true);
            store.SetInt(advertiser_tracking_enabled_key, 1);
        }
    } catch (const std::exception& e) {
        error("advertiser tracking set-up failed: {0}", e.what());
    }
    release_platform_hooks();
    platform::AndroidHost& host = platform::CurrentAndroidHost();
    _deep_link_listener = host.AddDeepLinkListener(&NativeManager::on_deep_link);
    // The engine raises the trips to the background at the start of the next frame, to every scene
    // and behaviour that listens.
    engine::Engine* engine = &GetEngine();
    _pause_listener = host.AddPauseListener([engine](bool paused) { engine->QueueApplicationPause(paused); });
    // The host answers (advertising id, deep links) arrive in its poll, once per frame.
    _poll_hook =
        GetEngine().AddFrameHook(engine::FramePhase::Poll, [] { platform::CurrentAndroidHost().Poll(); });
    return {};  // the module start then takes one frame
}

engine::Task NativeManager::on_cleanup() {
    release_platform_hooks();
    return {};
}

void NativeManager::OnDestroy() {
    release_platform_hooks();
    Module<Framework>::OnDestroy();
}

void NativeManager::release_platform_hooks() {
    if (_deep_link_listener != 0) platform::CurrentAndroidHost().RemoveDeepLinkListener(_deep_link_listener);
    _deep_link_listener = 0;
    if (_pause_listener != 0) platform::CurrentAndroidHost().RemovePauseListener(_pause_listener);
    _pause_listener = 0;
    if (_poll_hook != 0) GetEngine().RemoveFrameHook(_poll_hook);
    _poll_hook = 0;
}

void NativeManager::on_tick(float) {
    const engine::Screen& screen = GetEngine().GetScreen();
    const DeviceOrientation orientation = CurrentDeviceOrientation(screen);
    if (orientation != _device_orientation) [[unlikely]]
        turn_to(orientation, screen.safe_area);
}

// Out of line: the screen turns about never, and the tick, run every frame on cold code, then needs
// no registers saved around its compare.
[[gnu::noinline]] void NativeManager::turn_to(DeviceOrientation orientation,
                                              const engine::SafeArea& safe_area) {
    _device_orientation = orientation;  // first: the listener may read it
    OnScreenChanged.Emit(orientation, safe_area);
}

void NativeManager::on_deep_link(const std::string& url) {
    const LinkSummary summary = summarise_link(url);
    Logger::Log("DeepLink: Uri = " + summary.address);
    Logger::Log("DeepLink: QueryString = {0}", summary.parameter_names);
    Logger::Log(std::string("DeepLink: RawQueryString = (withheld)"));
}

}  // namespace vexa
