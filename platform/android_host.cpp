#include "platform/android_host.h"

#include <atomic>
#include <csignal>
#include <utility>

#include "platform/desktop_fallback.h"

namespace platform {

namespace {
std::atomic<AndroidHost*> g_current_host{nullptr};

// Set by the signal handlers, taken by the next poll: lock-free, so a handler may set them anywhere.
std::atomic<bool> g_stop_signalled{false};
std::atomic<bool> g_continue_signalled{false};
static_assert(std::atomic<bool>::is_always_lock_free);

extern "C" void on_stop_signal(int) { g_stop_signalled.store(true); }
extern "C" void on_continue_signal(int) { g_continue_signalled.store(true); }

// Hands `args` to every listener of `listeners`, walking the ids of a copy: a listener may remove
// itself or another while it runs.
template <class Listener, class... Args>
void deliver_to(std::map<int, Listener>& listeners, const Args&... args) {
    std::vector<int> ids;
    for (const auto& [id, listener] : listeners) ids.push_back(id);
    for (int id : ids) {
        auto it = listeners.find(id);
        if (it == listeners.end() || !it->second) continue;
        Listener listener = it->second;  // the entry may go while it runs
        listener(args...);
    }
}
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

int DesktopAndroidHost::AddPauseListener(PauseListener listener) {
    const int id = _next_listener_id++;
    _pause_listeners.emplace(id, std::move(listener));
    return id;
}

void DesktopAndroidHost::RemovePauseListener(int id) { _pause_listeners.erase(id); }

void DesktopAndroidHost::WatchStopSignals() {
    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    action.sa_handler = on_stop_signal;
    sigaction(SIGTSTP, &action, nullptr);
    action.sa_handler = on_continue_signal;
    sigaction(SIGCONT, &action, nullptr);
}

void DesktopAndroidHost::RaiseStopSignal() { on_stop_signal(SIGTSTP); }
void DesktopAndroidHost::RaiseContinueSignal() { on_continue_signal(SIGCONT); }

void DesktopAndroidHost::deliver_pause(bool paused) {
    if (paused == _in_background) return;
    _in_background = paused;
    deliver_to(_pause_listeners, paused);
}

void DesktopAndroidHost::take_signals() {
    if (g_stop_signalled.exchange(false) && !_in_background) {
        _pending_pauses.push_back(true);
        _stop_at_next_poll = true;
    }
    if (g_continue_signalled.exchange(false) && _in_background) _pending_pauses.push_back(false);
}

void DesktopAndroidHost::Poll() {
    // The usual frame: nothing queued and no signal came. Plain loads answer it, where taking the
    // signal flags would write both (a locked exchange each) and taking the queues make three. The
    // delivery is out of line, so this answer does not first set up the frame the delivery needs.
    if (!_stop_at_next_poll && _pending_pauses.empty() && _pending_adid.empty() && _pending_links.empty() &&
        !g_stop_signalled.load(std::memory_order_relaxed) &&
        !g_continue_signalled.load(std::memory_order_relaxed))
        return;
    deliver_queued();
}

[[gnu::noinline]] void DesktopAndroidHost::deliver_queued() {
    // The stop reported at the last poll has been seen by a frame: the process stops now, and the
    // continue that wakes it is reported below.
    if (std::exchange(_stop_at_next_poll, false) && _in_background && !g_continue_signalled.load()) {
        if (_settings.stop_process)
            _settings.stop_process();
        else
            std::raise(SIGSTOP);
    }
    take_signals();
    for (bool paused : std::exchange(_pending_pauses, {})) deliver_pause(paused);
    // Take the queues first: a callback may ask again, which is answered in the next poll.
    auto adid_callbacks = std::exchange(_pending_adid, {});
    for (auto& callback : adid_callbacks) {
        if (_settings.advertising_id.empty())
            callback(false, _settings.advertising_id_error);
        else
            callback(true, _settings.advertising_id);
    }
    for (const std::string& url : std::exchange(_pending_links, {})) deliver_to(_deep_link_listeners, url);
}

AndroidHost& CurrentAndroidHost() {
    // Made at the first call, whichever host is current then, as it always was.
    AndroidHost& desktop = DesktopFallback<AndroidHost, DesktopAndroidHost>::Get();
    AndroidHost* host = g_current_host.load(std::memory_order_acquire);
    return host != nullptr ? *host : desktop;
}

void SetCurrentAndroidHost(AndroidHost* host) { g_current_host.store(host, std::memory_order_release); }

}  // namespace platform
