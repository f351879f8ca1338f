#pragma once
#include <atomic>
#include <cstdint>
#include <string>

namespace platform {

// The device clock: UTC now, and the local zone's offset at a given moment.
class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds since 1970-01-01 00:00 UTC.
    virtual std::uint64_t UtcNowMs() const = 0;
    // Local time minus UTC at `utc_ms`, in milliseconds (daylight saving included).
    virtual std::int64_t LocalOffsetMs(std::uint64_t utc_ms) const = 0;
};

// The machine's real clock and zone.
class SystemClock final : public Clock {
public:
    std::uint64_t UtcNowMs() const override;
    std::int64_t LocalOffsetMs(std::uint64_t utc_ms) const override;
};

// A clock that tests set and advance by hand, with a fixed zone offset. Safe to read from any thread.
class ManualClock final : public Clock {
public:
    explicit ManualClock(std::uint64_t utc_ms = 0, std::int64_t offset_ms = 0)
        : _now(utc_ms), _offset(offset_ms) {}
    std::uint64_t UtcNowMs() const override { return _now.load(); }
    std::int64_t LocalOffsetMs(std::uint64_t) const override { return _offset.load(); }
    void Set(std::uint64_t utc_ms) { _now.store(utc_ms); }
    void Advance(std::uint64_t ms) { _now.fetch_add(ms); }
    void SetOffset(std::int64_t offset_ms) { _offset.store(offset_ms); }

private:
    std::atomic<std::uint64_t> _now;
    std::atomic<std::int64_t> _offset;
};

// The clock the program reads. Null restores the system clock; the caller keeps the clock alive
// while it is set.
Clock& CurrentClock();
void SetCurrentClock(Clock* clock);

// Sets a clock for one scope (tests).
class ScopedClock {
public:
    explicit ScopedClock(Clock& clock) { SetCurrentClock(&clock); }
    ~ScopedClock() { SetCurrentClock(nullptr); }
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;
};

// A calendar date and time of day, without a zone.
struct CivilTime {
    int year = 1970, month = 1, day = 1;  // month 1..12, day 1..31
    int hour = 0, minute = 0, second = 0, millisecond = 0;
    int weekday = 4;  // 0 = Sunday; 1970-01-01 was a Thursday
};

// The calendar time `ms` milliseconds after 1970-01-01 00:00 (negative: before).
CivilTime CivilFromUnixMs(std::int64_t ms);
// Milliseconds since 1970-01-01 00:00 of a calendar time (weekday ignored).
std::int64_t UnixMsFromCivil(const CivilTime& civil);

std::uint64_t UtcNowMs();
// UTC now in seconds, to the nearest second.
std::int32_t UtcNowSeconds();
CivilTime LocalNow();
// The local time of day as "HH:mm:ss.fff".
std::string LocalTimeOfDay();

}  // namespace platform
