/*
 * Tests command-line values as text and answers an empty string for a good one, or words saying
 * what is wrong. The number checks let std::from_chars convert the text, then require that it
 * succeeded and used every character. The server address is cut into host and port, and the port
 * goes back through the whole-number check.
 */
#include "app/program_options.h"

#include <arpa/inet.h>

#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>
#include <system_error>

namespace game::program_options {

namespace {

bool all_digits(std::string_view text) {
    if (text.empty()) return false;
    // The cast matters: std::isdigit is undefined for a negative char, which a non-ASCII byte can
    // be.
    for (const char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

std::string shown(const std::string& text) {
    return text.empty() ? std::string("an empty value") : "'" + text + "'";
}

}  // namespace

std::string CheckWholeNumber(const std::string& text, std::int64_t lowest, std::int64_t highest) {
    const std::string wanted =
        "a whole number from " + std::to_string(lowest) + " to " + std::to_string(highest);
    std::int64_t value = 0;
    // A leading minus is set aside so that only digits may follow it; a lone "-" leaves an empty
    // view, which all_digits refuses.
    const std::string_view digits =
        !text.empty() && text.front() == '-' ? std::string_view(text).substr(1) : text;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // On overflow std::from_chars leaves value at 0, so without the error test
    // 99999999999999999999 would pass in a range that holds 0.
    if (!all_digits(digits) || error != std::errc() || end != text.data() + text.size() || value < lowest ||
        value > highest)
        return shown(text) + " is not " + wanted;
    return {};
}

std::string CheckSeed(const std::string& text) {
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (!all_digits(text) || error != std::errc() || end != text.data() + text.size())
        return shown(text) + " is not a seed: a whole number from 0 to " +
               std::to_string(std::numeric_limits<std::uint64_t>::max());
    return {};
}

std::string CheckFrameTime(const std::string& text) {
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    const bool read = !text.empty() && error == std::errc() && end == text.data() + text.size();
    // The game keeps its frame time in single precision: a value that is 0 or infinite there is refused.
    const float kept = read && std::isfinite(value) ? static_cast<float>(value) : 0.f;
    // 1e-50 is a good double but becomes 0 as a float; "inf" and "nan" parse, then fail because
    // kept is set to 0.
    if (!read || !std::isfinite(kept) || !(kept > 0.f))
        return shown(text) + " is not a finite number of seconds above 0";
    return {};
}

std::string CheckServerAddress(const std::string& url) {
    const auto refused = [](const std::string& why) { return "not https://host[:port] (" + why + ")"; };
    constexpr std::string_view kScheme = "https://";
    if (!url.starts_with(kScheme)) return refused("it must start with https://");
    const std::string_view rest = std::string_view(url).substr(kScheme.size());
    if (const size_t extra = rest.find_first_of("/?#@\\"); extra != std::string_view::npos)
        return refused(std::string("nothing may follow the host and port, and '") + rest[extra] + "' does");
    std::string_view host = rest;
    std::string_view after;
    if (rest.starts_with('[')) {
        const size_t close = rest.find(']');
        if (close == std::string_view::npos) return refused("the IPv6 address has no closing ']'");
        // For [::1]:8443 the bracket closes at index 4, so host becomes ::1 and after becomes
        // :8443.
        host = rest.substr(1, close - 1);
        after = rest.substr(close + 1);
        in6_addr address{};
        if (::inet_pton(AF_INET6, std::string(host).c_str(), &address) != 1)
            return refused("'" + std::string(host) + "' is not an IPv6 address");
        if (!after.empty() && after.front() != ':') return refused("only a port may follow the IPv6 address");
    } else {
        // The first colon ends the host: example.com:8443 gives example.com and :8443, while a
        // bare ::1 leaves an empty host and is refused.
        const size_t colon = rest.find(':');
        host = rest.substr(0, colon);
        after = colon == std::string_view::npos ? std::string_view() : rest.substr(colon);
        if (host.empty()) return refused("it names no host");
        for (const char c : host)
            if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '.')
                return refused("'" + std::string(host) + "' is not a host name or an IPv4 address");
    }
    if (after.empty()) return {};
    // Both branches leave a colon at the front of after, so dropping one character gives the port;
    // "host:" gives an empty one, which the number check refuses.
    const std::string port(after.substr(1));
    if (!CheckWholeNumber(port, 1, 65535).empty())
        return refused("the port must be a whole number from 1 to 65535");
    return {};
}

}  // namespace game::program_options
