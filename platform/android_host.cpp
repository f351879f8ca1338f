#include "platform/android_host.h"

#include <atomic>
#include <utility>

namespace platform {

namespace {
std::atomic<AndroidHost*> g_current_host{nullptr};
}  // namespace

bool DesktopAndroidHost::Initialize() {
    _initialized = _settings.has_current_activity;
    return _initialized;
}

bool DesktopAndroidHost::IsAppInstalled(const std::string& package_name) {
    return _settings.installed_apps.contains(package_name);
}

void DesktopAndroidHost::PopupPrivacy(const std::string& title, const std::string& message,
                                      const std::string& link_title, const std::string& link_url,
                                      const std::string& agree_text, const std::string& cancel_text,
                                      const std::string& receiver_name) {
    _privacy_popups.push_back(
        {{title, message, link_title, link_url, agree_text, cancel_text, receiver_name}});
}

void DesktopAndroidHost::OpenFacebookPage(const std::string& url, const std::string& page_id) {
    _opened_pages.push_back({url, page_id});
}

std::optional<std::int32_t> DesktopAndroidHost::GetSdkVersion(std::string& error) {
    if (!_settings.sdk_version_error.empty()) {
        error = _settings.sdk_version_error;
        return std::nullopt;
    }
    error.clear();
    return _settings.sdk_version;
}

void DesktopAndroidHost::RequestAdvertisingId(AdvertisingIdCallback callback) {
    if (callback) _pending_adid.push_back(std::move(callback));
}

void DesktopAndroidHost::ActivateDeepLink(std::string url) { _pending_links.push_back(std::move(url)); }

int DesktopAndroidHost::AddDeepLinkListener(DeepLinkListener listener) {
    const int id = _next_listener_id++;
    _deep_link_listeners.emplace(id, std::move(listener));
    return id;
}

void DesktopAndroidHost::RemoveDeepLinkListener(int id) { _deep_link_listeners.erase(id); }

void DesktopAndroidHost::Poll() {
    // Take the queues first: a callback may ask again, which is answered in the next poll.
    auto adid_callbacks = std::exchange(_pending_adid, {});
    for (auto& callback : adid_callbacks) {
        if (_settings.advertising_id.empty())
            callback(false, _settings.advertising_id_error);
        else
            callback(true, _settings.advertising_id);
    }
    auto links = std::exchange(_pending_links, {});
    for (const std::string& url : links) {
        // Walk the ids of a copy: a listener may remove itself or another during delivery.
        std::vector<int> ids;
        for (const auto& [id, listener] : _deep_link_listeners) ids.push_back(id);
        for (int id : ids) {
            auto it = _deep_link_listeners.find(id);
            if (it == _deep_link_listeners.end() || !it->second) continue;
            DeepLinkListener listener = it->second;  // the entry may go while it runs
            listener(url);
        }
    }
}

AndroidHost& CurrentAndroidHost() {
    static DesktopAndroidHost desktop_host;
    AndroidHost* host = g_current_host.load(std::memory_order_acquire);
    return host != nullptr ? *host : desktop_host;
}

void SetCurrentAndroidHost(AndroidHost* host) { g_current_host.store(host, std::memory_order_release); }

}  // namespace platform
