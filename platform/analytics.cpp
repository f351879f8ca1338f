#include "platform/analytics.h"

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/clock.h"

namespace platform {

namespace {

using Json = nlohmann::ordered_json;

// The float's shortest round-trip text read back as a double, so 0.1f is written as 0.1 and not as
// the double nearest to the float.
double float_for_json(float value) {
    if (!std::isfinite(value)) return static_cast<double>(value);
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
    *result.ptr = '\0';
    return std::strtod(buffer, nullptr);
}

Json value_to_json(const AnalyticsValue& value) {
    return std::visit(
        [](const auto& v) -> Json {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, float>)
                return float_for_json(v);
            else
                return v;
        },
        value);
}

std::optional<AnalyticsValue> value_from_json(const Json& json, std::string_view type) {
    if (type == "text" && json.is_string()) return AnalyticsValue(json.get<std::string>());
    if (type == "bool" && json.is_boolean()) return AnalyticsValue(json.get<bool>());
    if (type == "int32" && json.is_number_integer()) {
        const auto v = json.get<std::int64_t>();
        if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
            return std::nullopt;
        return AnalyticsValue(static_cast<std::int32_t>(v));
    }
    if (type == "uint32" && json.is_number_unsigned()) {
        const auto v = json.get<std::uint64_t>();
        if (v > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
        return AnalyticsValue(static_cast<std::uint32_t>(v));
    }
    if (type == "uint64" && json.is_number_unsigned()) return AnalyticsValue(json.get<std::uint64_t>());
    if (type == "float" && json.is_number()) return AnalyticsValue(static_cast<float>(json.get<double>()));
    return std::nullopt;
}

std::atomic<Analytics*> g_current_analytics{nullptr};
std::atomic<Attribution*> g_current_attribution{nullptr};
std::atomic<GameServices*> g_current_game_services{nullptr};

}  // namespace

std::string_view AnalyticsTypeName(const AnalyticsValue& value) {
    static constexpr std::string_view names[] = {"text", "bool", "int32", "uint32", "uint64", "float"};
    return names[value.index()];
}

void AnalyticsProperties::Set(std::string_view key, AnalyticsValue value) {
    for (auto& entry : _entries) {
        if (entry.first != key) continue;
        entry.second = std::move(value);
        return;
    }
    _entries.emplace_back(std::string(key), std::move(value));
}

const AnalyticsValue* AnalyticsProperties::Find(std::string_view key) const {
    for (const auto& entry : _entries)
        if (entry.first == key) return &entry.second;
    return nullptr;
}

bool AnalyticsProperties::Erase(std::string_view key) {
    for (auto it = _entries.begin(); it != _entries.end(); ++it) {
        if (it->first != key) continue;
        _entries.erase(it);
        return true;
    }
    return false;
}

std::vector<std::string> AnalyticsProperties::Keys() const {
    std::vector<std::string> keys;
    keys.reserve(_entries.size());
    for (const auto& entry : _entries) keys.push_back(entry.first);
    return keys;
}

DesktopAnalytics::DesktopAnalytics(Options options) : _options(std::move(options)) {}

void DesktopAnalytics::Start(const AnalyticsSettings&) {
    std::lock_guard lock(_mutex);
    _started = true;
}

void DesktopAnalytics::Identify(const std::string& distinct_id) {
    std::lock_guard lock(_mutex);
    _distinct_id = distinct_id;
}

void DesktopAnalytics::EnableAutoEvents() {
    std::lock_guard lock(_mutex);
    _auto_events = true;
}

void DesktopAnalytics::Login(const std::string& user_id) {
    std::lock_guard lock(_mutex);
    _user_id = user_id;
}

void DesktopAnalytics::Track(const std::string& name, const AnalyticsProperties& properties) {
    std::lock_guard lock(_mutex);
    TrackedEvent event{name, properties, _distinct_id, _user_id, UtcNowMs()};
    ++_tracked;
    if (!_options.file_path.empty()) write_line(event);
    if (_options.record_in_memory) _events.push_back(std::move(event));
}

void DesktopAnalytics::write_line(const TrackedEvent& event) {
    if (!_file_opened) {
        _file_opened = true;  // one attempt: a folder that cannot be written stays so for the run
        _file.open(_options.file_path, std::ios::out | std::ios::app);
        if (!_file) _file_error = "cannot open " + _options.file_path + ": " + std::strerror(errno);
    }
    if (!_file.is_open()) return;
    _file << ToJsonLine(event) << '\n';
    _file.flush();  // a line is complete on disk before the next event, also when the run is cut short
    if (!_file && _file_error.empty()) _file_error = "cannot write " + _options.file_path;
}

std::string DesktopAnalytics::GetDistinctId() const {
    std::lock_guard lock(_mutex);
    return _distinct_id;
}

bool DesktopAnalytics::IsStarted() const {
    std::lock_guard lock(_mutex);
    return _started;
}

bool DesktopAnalytics::AutoEventsEnabled() const {
    std::lock_guard lock(_mutex);
    return _auto_events;
}

std::string DesktopAnalytics::UserId() const {
    std::lock_guard lock(_mutex);
    return _user_id;
}

std::string DesktopAnalytics::FileError() const {
    std::lock_guard lock(_mutex);
    return _file_error;
}

int DesktopAnalytics::TrackedCount() const {
    std::lock_guard lock(_mutex);
    return _tracked;
}

std::vector<TrackedEvent> DesktopAnalytics::Events() const {
    std::lock_guard lock(_mutex);
    return _events;
}

void DesktopAnalytics::ClearEvents() {
    std::lock_guard lock(_mutex);
    _events.clear();
}

std::string DesktopAnalytics::ToJsonLine(const TrackedEvent& event) {
    Json properties = Json::object();
    Json types = Json::object();
    for (const auto& [key, value] : event.properties) {
        properties[key] = value_to_json(value);
        types[key] = std::string(AnalyticsTypeName(value));
    }
    Json line = {{"event", event.name},
                 {"time", event.time_ms},
                 {"distinct_id", event.distinct_id},
                 {"user_id", event.user_id},
                 {"properties", std::move(properties)},
                 {"types", std::move(types)}};
    // Texts that are not valid UTF-8 are written with replacement characters rather than lost.
    return line.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::optional<TrackedEvent> DesktopAnalytics::ParseJsonLine(std::string_view line) {
    try {
        const Json json = Json::parse(line);
        if (!json.is_object() || !json.contains("event") || !json["event"].is_string()) return std::nullopt;
        const Json& properties = json.value("properties", Json::object());
        const Json& types = json.value("types", Json::object());
        if (!properties.is_object() || !types.is_object()) return std::nullopt;
        TrackedEvent event;
        event.name = json["event"].get<std::string>();
        event.time_ms = json.value("time", std::uint64_t{0});
        event.distinct_id = json.value("distinct_id", std::string());
        event.user_id = json.value("user_id", std::string());
        for (const auto& [key, value] : properties.items()) {
            if (!types.contains(key) || !types[key].is_string()) return std::nullopt;
            auto typed = value_from_json(value, types[key].get<std::string>());
            if (!typed) return std::nullopt;
            event.properties.Set(key, std::move(*typed));
        }
        return event;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

void DesktopAttribution::Init(const std::string& dev_key, const std::string& app_id,
                              ConversionListener* listener) {
    _dev_key = dev_key;
    _app_id = app_id;
    _listener = listener;
    _initialized = true;
}

void DesktopAttribution::SetAdditionalData(const std::map<std::string, std::string>& data) {
    for (const auto& [key, value] : data) _additional_data[key] = value;
}

void DesktopAttribution::Start() {
    if (_started) return;
    _started = true;
    _conversion_pending = true;
}

void DesktopAttribution::RemoveConversionListener(ConversionListener* listener) {
    if (_listener == listener) _listener = nullptr;
}

void DesktopAttribution::Poll() {
    if (!_conversion_pending) return;
    _conversion_pending = false;  // first: the listener may call back in
    if (!_listener) return;
    if (_options.conversion_error.empty())
        _listener->OnConversionDataSuccess(_options.conversion_data);
    else
        _listener->OnConversionDataFail(_options.conversion_error);
}

void DesktopGameServices::Initialize(const std::string& environment, InitializeCallback done) {
    _environment = environment;
    _done = std::move(done);
    _pending = true;
}

void DesktopGameServices::Poll() {
    if (!_pending) return;
    _pending = false;
    _initialized = _failure.empty();
    auto done = std::exchange(_done, nullptr);
    if (done) done(_initialized, _failure);
}

Analytics& CurrentAnalytics() {
    static DesktopAnalytics desktop_analytics;
    Analytics* analytics = g_current_analytics.load(std::memory_order_acquire);
    return analytics != nullptr ? *analytics : desktop_analytics;
}

void SetCurrentAnalytics(Analytics* analytics) {
    g_current_analytics.store(analytics, std::memory_order_release);
}

Attribution& CurrentAttribution() {
    static DesktopAttribution desktop_attribution;
    Attribution* attribution = g_current_attribution.load(std::memory_order_acquire);
    return attribution != nullptr ? *attribution : desktop_attribution;
}

void SetCurrentAttribution(Attribution* attribution) {
    g_current_attribution.store(attribution, std::memory_order_release);
}

GameServices& CurrentGameServices() {
    static DesktopGameServices desktop_game_services;
    GameServices* services = g_current_game_services.load(std::memory_order_acquire);
    return services != nullptr ? *services : desktop_game_services;
}

void SetCurrentGameServices(GameServices* services) {
    g_current_game_services.store(services, std::memory_order_release);
}

}  // namespace platform
