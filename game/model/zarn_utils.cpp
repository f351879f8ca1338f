#include "game/model/zarn_utils.h"

#include <algorithm>
#include <vector>

#include "engine/device.h"
#include "engine/engine.h"
#include "framework/config.h"
#include "framework/logger.h"
#include "platform/format.h"

namespace game {

namespace {
void replace_all(std::string& text, std::string_view token, std::string_view with) {
    for (size_t at = text.find(token); at != std::string::npos; at = text.find(token, at + with.size()))
        text.replace(at, token.size(), with);
}

// Replaces the long token (with a leading zero when asked) or else the short one; answers whether
// either was there.
bool fill(std::string& text, std::string_view long_token, std::string_view short_token, int value,
          bool zero) {
    const std::string digits = std::to_string(value);
    if (text.find(long_token) != std::string::npos) {
        replace_all(text, long_token, zero ? "0" + digits : digits);
        return true;
    }
    if (text.find(short_token) != std::string::npos) {
        replace_all(text, short_token, digits);
        return true;
    }
    return false;
}
}  // namespace

std::string ZarnUtils::GetTimeString(std::string_view format, int seconds) {
    std::string text(format);
    const int days = seconds / 86400;
    int hours = seconds / 3600;
    int minutes = seconds / 60;
    int secs = seconds;
    // The milliseconds wrap like the 32-bit product they are, computed without signed overflow.
    int millis = static_cast<int>(static_cast<std::uint32_t>(seconds) * 1000u);
    if (fill(text, "%dd", "%d", days, seconds <= 863999)) hours %= 24;
    if (fill(text, "%hh", "%h", hours, hours <= 9)) minutes %= 60;
    if (fill(text, "%mm", "%m", minutes, minutes <= 9)) secs %= 60;
    if (fill(text, "%ss", "%s", secs, secs <= 9)) millis %= 1000;
    replace_all(text, "%ms", std::to_string(millis));
    return text;
}

std::string ZarnUtils::PlayerIDToString(std::uint64_t player_id) {
    return platform::Format("{0:x}", player_id + 11715540u);
}

bool ZarnUtils::ParseStartEndValue(std::string_view value, int& start, int& end) {
    std::string text(value);
    std::erase(text, '[');
    std::erase(text, ']');
    std::vector<std::string_view> parts;
    std::string_view rest = text;
    for (size_t comma; (comma = rest.find(',')) != std::string_view::npos; rest.remove_prefix(comma + 1))
        parts.push_back(rest.substr(0, comma));
    parts.push_back(rest);
    if (vexa::Config::TryReadInt(parts, 0, start) && vexa::Config::TryReadInt(parts, 1, end)) return true;
    start = end = 0;
    vexa::Logger::Warning("ZarnUtils.ParseStartEndValue: not a range: {0}", value);
    return false;
}

bool ZarnUtils::IsWideScreenDevice() {
    const engine::Screen& screen = engine::Engine::Current().GetScreen();
    return screen.height > 0 && static_cast<float>(screen.width) / static_cast<float>(screen.height) <= 1.5f;
}

bool ZarnUtils::IsLE_16_10() {
    const engine::Screen& screen = engine::Engine::Current().GetScreen();
    const float longer = static_cast<float>(std::max(screen.width, screen.height));
    const float shorter = static_cast<float>(std::min(screen.width, screen.height));
    return shorter > 0.f && longer / shorter <= 1.605f;
}

}  // namespace game
