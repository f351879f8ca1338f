#pragma once
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace platform {

// One property value as the analytics service receives it; the value keeps its type.
using AnalyticsValue = std::variant<std::string, bool, std::int32_t, std::uint32_t, std::uint64_t, float>;

// "text", "bool", "int32", "uint32", "uint64" or "float".
std::string_view AnalyticsTypeName(const AnalyticsValue& value);

// An event's properties: text keys to typed values, in the order the keys were first set. Setting a
// key that is present replaces its value in place.
class AnalyticsProperties {
public:
    using Entry = std::pair<std::string, AnalyticsValue>;

    void Set(std::string_view key, AnalyticsValue value);
    // Anything that reads as a text is kept as a text (a bare pointer would otherwise pick the flag).
    // A template, so that a literal 0 stays a number.
    template <class T>
    requires(std::is_convertible_v<const T&, std::string_view> && !std::is_arithmetic_v<T> &&
             !std::is_null_pointer_v<T>) void Set(std::string_view key, const T& text) {
        if constexpr (std::is_pointer_v<T>)
            Set(key, AnalyticsValue(std::string(text ? std::string_view(text) : std::string_view())));
        else
            Set(key, AnalyticsValue(std::string(std::string_view(text))));
    }

    const AnalyticsValue* Find(std::string_view key) const;
    template <class T>
    const T* Get(std::string_view key) const {
        const AnalyticsValue* value = Find(key);
        return value ? std::get_if<T>(value) : nullptr;
    }
    bool Contains(std::string_view key) const { return Find(key) != nullptr; }
    bool Erase(std::string_view key);
    void Clear() { _entries.clear(); }

    std::size_t Size() const { return _entries.size(); }
    bool Empty() const { return _entries.empty(); }
    std::vector<std::string> Keys() const;
    std::vector<Entry>::const_iterator begin() const { return _entries.begin(); }
    std::vector<Entry>::const_iterator end() const { return _entries.end(); }

    friend bool operator==(const AnalyticsProperties&, const AnalyticsProperties&) = default;

private:
    std::vector<Entry> _entries;
};

// The analytics service's start-up settings (build settings of the program).
struct AnalyticsSettings {
    std::string app_id;
    std::string server_url;
};

// What the analytics service says about itself, for a developer to look at: the device it counts, the
// settings it was started with, and its mode and time zone by its own names.
struct AnalyticsFacts {
    std::string device_id;
    std::string app_id;
    std::string server_url;
    std::string mode;
    std::string time_zone;
    std::string time_zone_id;
};

// The analytics service: who the device and the player are, and the events they raise. No callbacks.
class Analytics {
public:
    virtual ~Analytics() = default;
    virtual void Start(const AnalyticsSettings& settings) = 0;
    // Counts this device under `distinct_id` from now on.
    virtual void Identify(const std::string& distinct_id) = 0;
    // Switches on the service's own automatic events (app start, end, install).
    virtual void EnableAutoEvents() = 0;
    // Ties the events from now on to the signed-in player.
    virtual void Login(const std::string& user_id) = 0;
    virtual void Track(const std::string& name, const AnalyticsProperties& properties) = 0;
    virtual std::string GetDistinctId() const = 0;
    // The key under which another service (attribution) should pass the distinct id along.
    virtual std::string DistinctIdKey() const = 0;
    virtual AnalyticsFacts Facts() const = 0;
    // Hands every event kept back over now.
    virtual void Flush() = 0;
};

// One tracked event as the desktop analytics keeps it.
struct TrackedEvent {
    std::string name;
    AnalyticsProperties properties;
    std::string distinct_id;
    std::string user_id;
    std::uint64_t time_ms = 0;  // UTC milliseconds when it was tracked

    friend bool operator==(const TrackedEvent&, const TrackedEvent&) = default;
};

// The desktop analytics: appends each event as one JSON line to a file, and keeps it in memory when
// asked (tests). A line is {"event", "time", "distinct_id", "user_id", "properties", "types"}, where
// "types" names each property's value type so that the file reads back without loss.
class DesktopAnalytics final : public Analytics {
public:
    struct Options {
        std::string file_path;  // empty: no file
        bool record_in_memory = false;
    };

    DesktopAnalytics() = default;
    explicit DesktopAnalytics(Options options);
    DesktopAnalytics(const DesktopAnalytics&) = delete;
    DesktopAnalytics& operator=(const DesktopAnalytics&) = delete;

    void Start(const AnalyticsSettings& settings) override;
    void Identify(const std::string& distinct_id) override;
    void EnableAutoEvents() override;
    void Login(const std::string& user_id) override;
    void Track(const std::string& name, const AnalyticsProperties& properties) override;
    std::string GetDistinctId() const override;
    std::string DistinctIdKey() const override { return "analytics_distinct_id"; }
    // Mode "File", "Memory", "FileAndMemory" or "Discard" by where events go; events are stamped in UTC.
    AnalyticsFacts Facts() const override;
    // Every line is written as it comes: a flush only makes sure the file has it.
    void Flush() override;

    bool IsStarted() const;
    int FlushCount() const;
    bool AutoEventsEnabled() const;
    std::string UserId() const;
    const std::string& FilePath() const { return _options.file_path; }
    // Why the file could not be opened or written; empty while it is fine.
    std::string FileError() const;
    int TrackedCount() const;
    std::vector<TrackedEvent> Events() const;
    void ClearEvents();

    static std::string ToJsonLine(const TrackedEvent& event);
    // None for a line that is not one this class wrote.
    static std::optional<TrackedEvent> ParseJsonLine(std::string_view line);

private:
    void write_line(const std::string& name, const AnalyticsProperties& properties, std::uint64_t time_ms);

    Options _options;
    mutable std::mutex _mutex;
    bool _started = false;
    AnalyticsSettings _settings;
    int _flushes = 0;
    bool _auto_events = false;
    std::string _distinct_id;
    std::string _user_id;
    std::ofstream _file;
    bool _file_opened = false;
    std::string _file_error;
    std::string _line;  // kept between events so that its storage is reused
    int _tracked = 0;
    std::vector<TrackedEvent> _events;
};

namespace detail {
// The event line as a JSON document's dump makes it: the reference that the direct writer's bytes are
// checked against.
std::string ToJsonLineThroughDocument(const TrackedEvent& event);
}  // namespace detail

// Receives the attribution service's conversion data of this install, and the attribution of each
// opening of the app by an attribution link, on the main thread.
class ConversionListener {
public:
    virtual ~ConversionListener() = default;
    virtual void OnConversionDataSuccess(const std::map<std::string, std::string>& data) = 0;
    virtual void OnConversionDataFail(const std::string& error) = 0;
    virtual void OnAppOpenAttribution(const std::map<std::string, std::string>& data) = 0;
    virtual void OnAttributionFailure(const std::string& error) = 0;
};

// The attribution service's standard purchase event, every value as text.
struct AttributionPurchase {
    std::string revenue;  // a plain decimal number: "4.99"
    std::string currency;
    std::string quantity;
    std::string content_id;
    std::string order_id;
    std::string receipt_id;
};

// The attribution service: where the install came from, and the purchases it is told of.
class Attribution {
public:
    virtual ~Attribution() = default;
    // The service's purchase event; the desktop service tracks it on the analytics sink as
    // "attribution_purchase", beside the analytics events.
    virtual void LogPurchase(const AttributionPurchase& purchase) = 0;
    // A named in-app event with text values; the desktop service tracks it on the analytics sink as
    // "attribution_" followed by the name, beside the analytics events.
    virtual void LogEvent(const std::string& name, const std::map<std::string, std::string>& values) = 0;
    // An empty app id means none. The listener must outlive the service or be removed first.
    virtual void Init(const std::string& dev_key, const std::string& app_id,
                      ConversionListener* listener) = 0;
    virtual void SetAdditionalData(const std::map<std::string, std::string>& data) = 0;
    virtual void SetDebug(bool debug) = 0;
    // Starts the service; the conversion data reaches the listener in a later Poll.
    virtual void Start() = 0;
    virtual std::string GetInstallId() const = 0;
    virtual void RemoveConversionListener(ConversionListener* listener) = 0;
    virtual void Poll() = 0;
};

// The desktop attribution: answers an organic install, or the failure it is given.
class DesktopAttribution final : public Attribution {
public:
    struct Options {
        std::string install_id = "desktop-install";
        std::map<std::string, std::string> conversion_data{{"status", "Organic"},
                                                           {"is_first_launch", "true"}};
        std::string conversion_error;  // not empty: the conversion data fails with this text
    };

    DesktopAttribution() = default;
    explicit DesktopAttribution(Options options) : _options(std::move(options)) {}

    void Init(const std::string& dev_key, const std::string& app_id, ConversionListener* listener) override;
    void SetAdditionalData(const std::map<std::string, std::string>& data) override;
    void SetDebug(bool debug) override { _debug = debug; }
    void LogPurchase(const AttributionPurchase& purchase) override;
    void LogEvent(const std::string& name, const std::map<std::string, std::string>& values) override;
    void Start() override;
    std::string GetInstallId() const override { return _options.install_id; }
    void RemoveConversionListener(ConversionListener* listener) override;
    void Poll() override;

    // The app opened by an attribution link, with the link's data, or with a failure to read it; the
    // listener hears it in the next poll.
    void OpenByLink(std::map<std::string, std::string> data);
    void FailLinkOpen(std::string error);

    bool IsInitialized() const { return _initialized; }
    bool IsStarted() const { return _started; }
    bool IsDebug() const { return _debug; }
    const std::string& DevKey() const { return _dev_key; }
    const std::string& AppId() const { return _app_id; }
    const std::map<std::string, std::string>& AdditionalData() const { return _additional_data; }

private:
    Options _options;
    bool _initialized = false;
    bool _started = false;
    bool _debug = false;
    bool _conversion_pending = false;
    std::string _dev_key;
    std::string _app_id;
    ConversionListener* _listener = nullptr;
    std::map<std::string, std::string> _additional_data;
    struct LinkOpen {
        std::map<std::string, std::string> data;
        std::string error;  // not empty: the opening failed
    };
    std::vector<LinkOpen> _link_opens;
    void deliver();
};

// The platform's game services layer, initialised once with an environment name.
class GameServices {
public:
    using InitializeCallback = std::function<void(bool success, const std::string& error)>;
    virtual ~GameServices() = default;
    // The callback, when given, runs once in a later Poll.
    virtual void Initialize(const std::string& environment, InitializeCallback done) = 0;
    virtual void Poll() = 0;
};

class DesktopGameServices final : public GameServices {
public:
    explicit DesktopGameServices(std::string failure = {}) : _failure(std::move(failure)) {}
    void Initialize(const std::string& environment, InitializeCallback done) override;
    void Poll() override;
    const std::string& Environment() const { return _environment; }
    bool IsInitialized() const { return _initialized; }

private:
    std::string _failure;  // not empty: initialising fails with this text
    std::string _environment;
    bool _initialized = false;
    bool _pending = false;
    InitializeCallback _done;
};

// The services the program talks to. Null restores the desktop ones (which keep nothing: no file, no
// memory); the caller keeps a service alive while it is set.
Analytics& CurrentAnalytics();
void SetCurrentAnalytics(Analytics* analytics);
Attribution& CurrentAttribution();
void SetCurrentAttribution(Attribution* attribution);
GameServices& CurrentGameServices();
void SetCurrentGameServices(GameServices* services);

// Set one service for one scope (tests); the desktop one is back afterwards.
class ScopedAnalytics {
public:
    explicit ScopedAnalytics(Analytics& analytics) { SetCurrentAnalytics(&analytics); }
    ~ScopedAnalytics() { SetCurrentAnalytics(nullptr); }
    ScopedAnalytics(const ScopedAnalytics&) = delete;
    ScopedAnalytics& operator=(const ScopedAnalytics&) = delete;
};
class ScopedAttribution {
public:
    explicit ScopedAttribution(Attribution& attribution) { SetCurrentAttribution(&attribution); }
    ~ScopedAttribution() { SetCurrentAttribution(nullptr); }
    ScopedAttribution(const ScopedAttribution&) = delete;
    ScopedAttribution& operator=(const ScopedAttribution&) = delete;
};
class ScopedGameServices {
public:
    explicit ScopedGameServices(GameServices& services) { SetCurrentGameServices(&services); }
    ~ScopedGameServices() { SetCurrentGameServices(nullptr); }
    ScopedGameServices(const ScopedGameServices&) = delete;
    ScopedGameServices& operator=(const ScopedGameServices&) = delete;
};

}  // namespace platform
