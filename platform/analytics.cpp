#include "platform/analytics.h"

#include <array>
#include <atomic>
#include <cassert>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/clock.h"
#include "platform/utf8.h"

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

// Writes an event line into storage that is known to be large enough (see `line_bound`), so that no
// byte written checks for room.
class LineWriter {
public:
    explicit LineWriter(char* at) : _at(at) {}
    char* End() const { return _at; }

    void Raw(std::string_view bytes) {
        std::memcpy(_at, bytes.data(), bytes.size());
        _at += bytes.size();
    }
    void Byte(char c) { *_at++ = c; }
    template <class Integer>
    void Number(Integer value) {
        _at = std::to_chars(_at, _at + kNumberBound, value).ptr;
    }
    void Text(std::string_view text);
    void Value(const AnalyticsValue& value);

    // The most a number or a flag takes: the longest double the document writes is 24 bytes.
    static constexpr std::size_t kNumberBound = 32;
    // A control character takes six bytes (\u001f), more than any other byte of a text.
    static constexpr std::size_t kTextBytesPerByte = 6;

private:
    void escape(unsigned char c);
    std::size_t multibyte(std::string_view text, std::size_t at);

    char* _at;
};

// Printable ASCII other than the quote and the backslash is copied as it is; the rest of ASCII is escaped
// and every byte from 0x80 up starts a UTF-8 check.
constexpr auto kPlainBytes = [] {
    std::array<bool, 256> plain{};
    for (int c = 0x20; c < 0x80; ++c) plain[c] = c != '"' && c != '\\';
    return plain;
}();

// Whether any of eight bytes is not plain. Each test is exact as a whole: a borrow can mark a byte
// above one that matches, never a word in which none does.
bool any_not_plain(std::uint64_t bytes) {
    constexpr std::uint64_t ones = 0x0101010101010101ull;
    constexpr std::uint64_t highs = 0x8080808080808080ull;
    const auto any_zero = [](std::uint64_t x) { return (x - ones) & ~x; };
    const std::uint64_t below_space = (bytes - ones * 0x20) & ~bytes;
    return ((below_space | any_zero(bytes ^ (ones * '"')) | any_zero(bytes ^ (ones * '\\')) | bytes) &
            highs) != 0;
}

void LineWriter::escape(unsigned char c) {
    switch (c) {
        case '"':
            Raw("\\\"");
            return;
        case '\\':
            Raw("\\\\");
            return;
        case '\b':
            Raw("\\b");
            return;
        case '\f':
            Raw("\\f");
            return;
        case '\n':
            Raw("\\n");
            return;
        case '\r':
            Raw("\\r");
            return;
        case '\t':
            Raw("\\t");
            return;
        default:
            break;
    }
    static constexpr char hex[] = "0123456789abcdef";
    const char escape[] = {'\\', 'u', '0', '0', hex[c >> 4], hex[c & 0xF]};
    Raw({escape, sizeof(escape)});
}

// A well-formed sequence is copied. A broken one becomes one U+FFFD for its longest well-formed start
// (at least the lead byte), and the byte that broke it is read again as the start of what follows, so
// a truncated sequence followed by ASCII keeps the ASCII. Answers the bytes consumed.
std::size_t LineWriter::multibyte(std::string_view text, std::size_t at) {
    constexpr std::string_view replacement = "\xEF\xBF\xBD";  // U+FFFD
    const Utf8Sequence sequence = Utf8SequenceAt(text, at);
    if (sequence.WellFormed()) {
        Raw(text.substr(at, sequence.length));
        return sequence.length;
    }
    Raw(replacement);
    return sequence.length == 0 ? 1 : sequence.well_formed;
}

void LineWriter::Text(std::string_view text) {
    Byte('"');
    std::size_t i = 0;
    while (i < text.size()) {
        // Eight plain bytes at a time: most texts are plain throughout.
        if (text.size() - i >= 8) {
            std::uint64_t bytes;
            std::memcpy(&bytes, text.data() + i, 8);
            if (!any_not_plain(bytes)) {
                std::memcpy(_at, &bytes, 8);
                _at += 8;
                i += 8;
                continue;
            }
        }
        const auto byte = static_cast<unsigned char>(text[i]);
        if (kPlainBytes[byte]) {
            Byte(static_cast<char>(byte));
            ++i;
        } else if (byte < 0x80) {
            escape(byte);
            ++i;
        } else {
            i += multibyte(text, i);
        }
    }
    Byte('"');
}

void LineWriter::Value(const AnalyticsValue& value) {
    std::visit(
        [this](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::string>)
                Text(v);
            else if constexpr (std::is_same_v<T, bool>)
                Raw(v ? "true" : "false");
            else if constexpr (std::is_same_v<T, float>)
                // The document's own number format (and null for what is not finite): its shortest
                // digits are not those of std::to_chars for every double.
                Raw(Json(float_for_json(v)).dump());
            else
                Number(v);
        },
        value);
}

std::size_t text_bound(std::string_view text) { return LineWriter::kTextBytesPerByte * text.size() + 2; }

// The most bytes an event's line can take, its newline included.
std::size_t line_bound(const std::string& name, const AnalyticsProperties& properties,
                       const std::string& distinct_id, const std::string& user_id) {
    // The member names, braces, separators, the time and the newline take less than 128.
    std::size_t size = 128 + text_bound(name) + text_bound(distinct_id) + text_bound(user_id);
    for (const auto& [key, value] : properties) {
        const auto* text = std::get_if<std::string>(&value);
        // The key twice, the value, its quoted type name and the separators.
        size += 2 * text_bound(key) + (text ? text_bound(*text) : LineWriter::kNumberBound) + 16;
    }
    return size;
}

char* write_json_line(char* at, const std::string& name, const AnalyticsProperties& properties,
                      const std::string& distinct_id, const std::string& user_id, std::uint64_t time_ms) {
    LineWriter out(at);
    out.Raw(R"({"event":)");
    out.Text(name);
    out.Raw(R"(,"time":)");
    out.Number(time_ms);
    out.Raw(R"(,"distinct_id":)");
    out.Text(distinct_id);
    out.Raw(R"(,"user_id":)");
    out.Text(user_id);
    out.Raw(R"(,"properties":{)");
    std::string_view separator = "";  // never a null pointer for the copy
    for (const auto& [key, value] : properties) {
        out.Raw(separator);
        separator = ",";
        out.Text(key);
        out.Byte(':');
        out.Value(value);
    }
    out.Raw(R"(},"types":{)");
    separator = "";
    for (const auto& [key, value] : properties) {
        out.Raw(separator);
        separator = ",";
        out.Text(key);
        out.Raw(":\"");
        out.Raw(AnalyticsTypeName(value));
        out.Byte('"');
    }
    out.Raw("}}");
    return out.End();
}

// Writes the line, with a newline when `newline`, at the start of `buffer` and answers its length. The
// buffer grows to the line's bound and keeps its size, so that a reused one is not filled again.
std::size_t write_json_line(std::string& buffer, const std::string& name,
                            const AnalyticsProperties& properties, const std::string& distinct_id,
                            const std::string& user_id, std::uint64_t time_ms, bool newline) {
    const std::size_t bound = line_bound(name, properties, distinct_id, user_id);
    if (buffer.size() < bound) buffer.resize(bound);
    char* end = write_json_line(buffer.data(), name, properties, distinct_id, user_id, time_ms);
    if (newline) *end++ = '\n';
    const auto length = static_cast<std::size_t>(end - buffer.data());
    assert(length <= bound);
    return length;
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

void DesktopAnalytics::Start(const AnalyticsSettings& settings) {
    std::lock_guard lock(_mutex);
    _started = true;
    _settings = settings;
}

AnalyticsFacts DesktopAnalytics::Facts() const {
    std::lock_guard lock(_mutex);
    const bool file = !_options.file_path.empty();
    const bool memory = _options.record_in_memory;
    return {_distinct_id,
            _settings.app_id,
            _settings.server_url,
            file && memory ? "FileAndMemory"
            : file         ? "File"
            : memory       ? "Memory"
                           : "Discard",
            "UTC",
            "Etc/UTC"};
}

void DesktopAnalytics::Flush() {
    std::lock_guard lock(_mutex);
    ++_flushes;
    if (_file.is_open()) _file.flush();
}

int DesktopAnalytics::FlushCount() const {
    std::lock_guard lock(_mutex);
    return _flushes;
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
    const std::uint64_t time_ms = UtcNowMs();
    ++_tracked;
    // The line is written from the caller's values: the event is copied only when it is kept.
    if (!_options.file_path.empty()) write_line(name, properties, time_ms);
    if (_options.record_in_memory) _events.push_back({name, properties, _distinct_id, _user_id, time_ms});
}

void DesktopAnalytics::write_line(const std::string& name, const AnalyticsProperties& properties,
                                  std::uint64_t time_ms) {
    if (!_file_opened) {
        _file_opened = true;  // one attempt: a folder that cannot be written stays so for the run
        _file.open(_options.file_path, std::ios::out | std::ios::app);
        if (!_file) _file_error = "cannot open " + _options.file_path + ": " + std::strerror(errno);
    }
    if (!_file.is_open()) return;
    const std::size_t length =
        write_json_line(_line, name, properties, _distinct_id, _user_id, time_ms, true);
    _file.write(_line.data(), static_cast<std::streamsize>(length));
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
    std::string line;
    line.resize(write_json_line(line, event.name, event.properties, event.distinct_id, event.user_id,
                                event.time_ms, false));
    return line;
}

std::string detail::ToJsonLineThroughDocument(const TrackedEvent& event) {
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

void DesktopAttribution::LogPurchase(const AttributionPurchase& purchase) {
    AnalyticsProperties properties;
    for (const auto& [key, value] : {std::pair<const char*, const std::string*>{"revenue", &purchase.revenue},
                                     {"currency", &purchase.currency},
                                     {"quantity", &purchase.quantity},
                                     {"content_id", &purchase.content_id},
                                     {"order_id", &purchase.order_id},
                                     {"receipt_id", &purchase.receipt_id}})
        if (!value->empty()) properties.Set(key, *value);
    CurrentAnalytics().Track("attribution_purchase", properties);
}

void DesktopAttribution::LogEvent(const std::string& name, const std::map<std::string, std::string>& values) {
    AnalyticsProperties properties;
    for (const auto& [key, value] : values) properties.Set(key, value);
    CurrentAnalytics().Track("attribution_" + name, properties);
}

void DesktopAttribution::Start() {
    if (_started) return;
    _started = true;
    _conversion_pending = true;
}

void DesktopAttribution::RemoveConversionListener(ConversionListener* listener) {
    if (_listener == listener) _listener = nullptr;
}

void DesktopAttribution::OpenByLink(std::map<std::string, std::string> data) {
    _link_opens.push_back({std::move(data), {}});
}

void DesktopAttribution::FailLinkOpen(std::string error) { _link_opens.push_back({{}, std::move(error)}); }

void DesktopAttribution::Poll() {
    // The usual frame: nothing to hand over. The delivery is out of line, so this answer does not
    // first set up the frame the delivery needs.
    if (_conversion_pending || !_link_opens.empty()) deliver();
}

[[gnu::noinline]] void DesktopAttribution::deliver() {
    // Taken first: the listener may call back in.
    const bool conversion = std::exchange(_conversion_pending, false);
    std::vector<LinkOpen> opens = std::exchange(_link_opens, {});
    if (!_listener) return;
    if (conversion) {
        if (_options.conversion_error.empty())
            _listener->OnConversionDataSuccess(_options.conversion_data);
        else
            _listener->OnConversionDataFail(_options.conversion_error);
    }
    for (const LinkOpen& open : opens) {
        if (!_listener) return;  // removed by the listener itself
        if (open.error.empty())
            _listener->OnAppOpenAttribution(open.data);
        else
            _listener->OnAttributionFailure(open.error);
    }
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
