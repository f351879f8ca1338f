#include "platform/clock.h"

#include <chrono>
#include <ctime>

namespace platform {
namespace {

constexpr std::int64_t kMsPerDay = 86'400'000;

std::atomic<Clock*> g_current_clock{nullptr};

// Division and remainder that round toward negative infinity, so that times before 1970 land on the
// day they belong to rather than the one after.
constexpr std::int64_t floor_div(std::int64_t a, std::int64_t b) {
    const std::int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}
constexpr std::int64_t floor_mod(std::int64_t a, std::int64_t b) { return a - floor_div(a, b) * b; }

// Days since 1970-01-01 of a proleptic Gregorian date. Counting years from March puts the leap day
// at the end of the year, which makes the month lengths a fixed pattern.
constexpr std::int64_t days_from_civil(std::int64_t y, int m, int d) {
    y -= m <= 2 ? 1 : 0;
    const std::int64_t era = floor_div(y, 400);
    const std::int64_t yoe = y - era * 400;                                    // [0, 399]
    const std::int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;  // [0, 365]
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;            // [0, 146096]
    return era * 146097 + doe - 719468;
}

void civil_from_days(std::int64_t days, CivilTime& out) {
    const std::int64_t z = days + 719468;
    const std::int64_t era = floor_div(z, 146097);
    const std::int64_t doe = z - era * 146097;                                       // [0, 146096]
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;  // [0, 399]
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);                // [0, 365]
    const std::int64_t mp = (5 * doy + 2) / 153;                                     // [0, 11], March first
    out.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    out.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    out.year = static_cast<int>(yoe + era * 400 + (out.month <= 2 ? 1 : 0));
}

void write_digits(std::string& out, int value, int width) {
    char digits[8];
    for (int i = width - 1; i >= 0; --i) {
        digits[i] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
    out.append(digits, static_cast<std::size_t>(width));
}

}  // namespace

std::uint64_t SystemClock::UtcNowMs() const {
    const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(since_epoch).count());
}

std::int64_t SystemClock::LocalOffsetMs(std::uint64_t utc_ms) const {
    // The offset of the instant asked about, not of now: daylight saving may differ between the two.
    const std::time_t seconds = static_cast<std::time_t>(utc_ms / 1000);
    std::tm local{};
    if (localtime_r(&seconds, &local) == nullptr) return 0;
    return static_cast<std::int64_t>(local.tm_gmtoff) * 1000;
}

Clock& CurrentClock() {
    static SystemClock system_clock;
    Clock* clock = g_current_clock.load(std::memory_order_acquire);
    return clock != nullptr ? *clock : system_clock;
}

void SetCurrentClock(Clock* clock) { g_current_clock.store(clock, std::memory_order_release); }

CivilTime CivilFromUnixMs(std::int64_t ms) {
    // Split without multiplying back, which could overflow at the ends of the range.
    std::int64_t days = ms / kMsPerDay;
    std::int64_t in_day = ms % kMsPerDay;
    if (in_day < 0) {
        in_day += kMsPerDay;
        --days;
    }
    CivilTime civil;
    civil_from_days(days, civil);
    civil.hour = static_cast<int>(in_day / 3'600'000);
    civil.minute = static_cast<int>(in_day / 60'000 % 60);
    civil.second = static_cast<int>(in_day / 1000 % 60);
    civil.millisecond = static_cast<int>(in_day % 1000);
    civil.weekday = static_cast<int>(floor_mod(days + 4, 7));
    return civil;
}

std::int64_t UnixMsFromCivil(const CivilTime& civil) {
    // Fields past their range carry over (month 13 is January of the next year, day 0 the last day of the
    // month before), so callers may add to a field and convert.
    const std::int64_t month0 = static_cast<std::int64_t>(civil.month) - 1;
    const std::int64_t year = civil.year + floor_div(month0, 12);
    const int month = static_cast<int>(floor_mod(month0, 12)) + 1;
    const std::int64_t days = days_from_civil(year, month, 1) + (static_cast<std::int64_t>(civil.day) - 1);
    // Unsigned arithmetic: a date far outside the representable range wraps instead of overflowing.
    const std::uint64_t ms =
        static_cast<std::uint64_t>(days) * static_cast<std::uint64_t>(kMsPerDay) +
        static_cast<std::uint64_t>(static_cast<std::int64_t>(civil.hour) * 3'600'000 +
                                   static_cast<std::int64_t>(civil.minute) * 60'000 +
                                   static_cast<std::int64_t>(civil.second) * 1000 + civil.millisecond);
    return static_cast<std::int64_t>(ms);
}

std::uint64_t UtcNowMs() { return CurrentClock().UtcNowMs(); }

std::int32_t UtcNowSeconds() {
    const std::uint64_t seconds = (UtcNowMs() + 500) / 1000;
    // The 32-bit form runs out in 2038; it wraps there rather than saturating, as the field it stands
    // for does. Callers that need more read the milliseconds.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(seconds));
}

CivilTime LocalNow() {
    // One clock for both reads, so a clock swapped in meanwhile cannot pair one clock's time with
    // another's zone.
    const Clock& clock = CurrentClock();
    const std::uint64_t utc = clock.UtcNowMs();
    return CivilFromUnixMs(static_cast<std::int64_t>(utc) + clock.LocalOffsetMs(utc));
}

std::string LocalTimeOfDay() {
    const CivilTime now = LocalNow();
    std::string text;
    text.reserve(12);
    write_digits(text, now.hour, 2);
    text += ':';
    write_digits(text, now.minute, 2);
    text += ':';
    write_digits(text, now.second, 2);
    text += '.';
    write_digits(text, now.millisecond, 3);
    return text;
}

}  // namespace platform
