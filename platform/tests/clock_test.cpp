/*
 * Checks the conversion between milliseconds since the Unix epoch and calendar fields, and the
 * clock that the program's time functions read. The conversion tests compare fixed dates first and
 * then walk through consecutive days with a simple calendar as the reference. Tests of the time
 * functions install a ManualClock through a ScopedClock, so the test sets both the time and the
 * zone offset they see. The system clock tests depend on real process state: one group changes TZ
 * and restores it, and the last test brackets a reading between two readings of std::chrono.
 */
#include "platform/clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

namespace {

using platform::CivilTime;

constexpr std::int64_t kDayMs = 86'400'000;

// Uses EXPECT rather than ASSERT for the fields, so one wrong conversion reports each field that
// differs. The weekday is compared too, so the wanted value has to spell it out.
void ExpectCivil(const CivilTime& got, const CivilTime& want) {
    EXPECT_EQ(got.year, want.year);
    EXPECT_EQ(got.month, want.month);
    EXPECT_EQ(got.day, want.day);
    EXPECT_EQ(got.hour, want.hour);
    EXPECT_EQ(got.minute, want.minute);
    EXPECT_EQ(got.second, want.second);
    EXPECT_EQ(got.millisecond, want.millisecond);
    EXPECT_EQ(got.weekday, want.weekday);
}

TEST(CivilFromUnixMs, KnownDatesAndBack) {
    struct Case {
        const char* name;
        std::int64_t ms;
        CivilTime civil;
    };
    // The last field is the weekday, counted from Sunday as 0, so the epoch's 4 is a Thursday.
    // Times before the epoch must round down to the earlier day: -1 belongs to day -1 with
    // 86'399'999 ms gone, which gives 23:59:59.999, while a division that truncates towards zero
    // would put it on 1 January.
    const std::vector<Case> cases = {
        {"epoch is a Thursday", 0, {1970, 1, 1, 0, 0, 0, 0, 4}},
        {"one ms before the epoch", -1, {1969, 12, 31, 23, 59, 59, 999, 3}},
        {"leap day of a year divisible by 400", 951'782'400'000, {2000, 2, 29, 0, 0, 0, 0, 2}},
        {"leap day with a time", 1'709'210'096'789, {2024, 2, 29, 12, 34, 56, 789, 4}},
        {"1900 is not a leap year", -2'203'891'200'000, {1900, 3, 1, 0, 0, 0, 0, 4}},
        {"end of February 1900", -2'203'977'600'000, {1900, 2, 28, 0, 0, 0, 0, 3}},
        {"2100 is not a leap year", 4'107'542'400'000, {2100, 3, 1, 0, 0, 0, 0, 1}},
        {"leap day 1600", -11'670'998'400'000, {1600, 2, 29, 0, 0, 0, 0, 2}},
        {"first Gregorian day", -12'187'756'800'000, {1583, 10, 15, 0, 0, 0, 0, 6}},
        {"year 1", -62'135'596'800'000, {1, 1, 1, 0, 0, 0, 0, 1}},
        {"year 0 is a leap year", -62'167'219'200'000, {0, 1, 1, 0, 0, 0, 0, 6}},
        {"last ms of year 9999", 253'402'300'799'999, {9999, 12, 31, 23, 59, 59, 999, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectCivil(platform::CivilFromUnixMs(c.ms), c.civil);
        EXPECT_EQ(platform::UnixMsFromCivil(c.civil), c.ms);
    }
}

bool IsLeap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// The month must be 1 to 12, because it indexes the table after subtracting one. February of a
// leap year is decided before the table is used.
int DaysIn(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeap(year) ? 29 : kDays[month - 1];
}

// Walks day by day over about 4400 years around the epoch, checking each date against the one before
// it by the month lengths, and every conversion against its inverse.
TEST(CivilFromUnixMs, ConsecutiveDaysFollowTheCalendar) {
    constexpr std::int64_t kFirstDay = -800'000;
    constexpr std::int64_t kLastDay = 800'000;
    std::optional<CivilTime> previous;
    int failures = 0;
    // The walk stops after five failures, so a broken conversion does not print a message for each
    // of 1.6 million days.
    for (std::int64_t day = kFirstDay; day <= kLastDay && failures < 5; ++day) {
        // Gives each day another time of day, 7919 ms later than the day before it, wrapped at 24
        // hours. The remainder is negative for days before the epoch, so a day is added: day -1
        // gives -7919, then 86'392'081 ms, which is 23:59:52.081 on 1969-12-31.
        const std::int64_t in_day = (day * 7919) % kDayMs;
        const std::int64_t ms = day * kDayMs + (in_day < 0 ? in_day + kDayMs : in_day);
        const CivilTime civil = platform::CivilFromUnixMs(ms);
        const std::int64_t expected_in_day = ms - day * kDayMs;
        const std::int64_t got_in_day =
            ((civil.hour * 60 + civil.minute) * 60 + civil.second) * 1000LL + civil.millisecond;
        bool ok = got_in_day == expected_in_day && platform::UnixMsFromCivil(civil) == ms;
        // The first day has no neighbour, so only its time of day and its way back are checked.
        // Later days are compared with the previous date plus one, carrying into the month and the
        // year: 2023-12-31 becomes day 32, then month 13, then 2024-01-01.
        if (previous) {
            CivilTime next = *previous;
            if (++next.day > DaysIn(next.year, next.month)) {
                next.day = 1;
                if (++next.month > 12) {
                    next.month = 1;
                    ++next.year;
                }
            }
            // The remainder by 7 takes Saturday, 6, to Sunday, 0.
            ok = ok && civil.year == next.year && civil.month == next.month && civil.day == next.day &&
                 civil.weekday == (previous->weekday + 1) % 7;
        }
        if (!ok) {
            ++failures;
            ADD_FAILURE() << "day " << day << ": " << civil.year << "-" << civil.month << "-" << civil.day
                          << " weekday " << civil.weekday;
        }
        // Kept even after a failure, so the next day is compared with what the conversion returned
        // and not with a corrected date.
        previous = civil;
    }
    ASSERT_TRUE(previous.has_value());
    // Ties the walk to an absolute year, since the steps before only compare neighbours: 800'000
    // days are about 2190.3 years of 365.2425 days, and 1970 + 2190 is 4160. A walk cut short by
    // failures ends on an earlier day.
    EXPECT_EQ(previous->year, 4160);
}

// Both sides go through the same conversion, so this checks only that the two spellings mean one
// instant. Day 0 of March 2024 has to land on 29 February, which needs the leap year rule as well
// as the carry.
TEST(UnixMsFromCivil, FieldsPastTheirRangeCarryOver) {
    struct Case {
        const char* name;
        CivilTime given;
        CivilTime same_as;
    };
    const std::vector<Case> cases = {
        {"month 13", {2023, 13, 1}, {2024, 1, 1}},
        {"month 0", {2024, 0, 1}, {2023, 12, 1}},
        {"day 0 is the day before", {2024, 3, 0}, {2024, 2, 29}},
        {"day 32", {2023, 1, 32}, {2023, 2, 1}},
        {"hour 24", {2023, 12, 31, 24}, {2024, 1, 1}},
        {"negative minutes", {2024, 1, 1, 0, -1}, {2023, 12, 31, 23, 59}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(platform::UnixMsFromCivil(c.given), platform::UnixMsFromCivil(c.same_as));
    }
}

TEST(ManualClock, IsWhatTheProgramReadsWhileScoped) {
    platform::ManualClock clock(1'000, 3'600'000);
    {
        // The inner block ends the scope before the last two checks, which expect a SystemClock to
        // be current again. The manual clock is declared outside it and so outlives the scope that
        // refers to it.
        platform::ScopedClock scoped(clock);
        EXPECT_EQ(&platform::CurrentClock(), &clock);
        EXPECT_EQ(platform::UtcNowMs(), 1'000u);
        clock.Advance(500);
        EXPECT_EQ(platform::UtcNowMs(), 1'500u);
        clock.Set(86'400'000);
        EXPECT_EQ(platform::UtcNowMs(), 86'400'000u);
        EXPECT_EQ(platform::CurrentClock().LocalOffsetMs(0), 3'600'000);
        clock.SetOffset(-1'800'000);
        // A manual clock gives the offset it was set to, whatever instant is asked about: 0 before
        // and 123 here.
        EXPECT_EQ(platform::CurrentClock().LocalOffsetMs(123), -1'800'000);
    }
    EXPECT_NE(&platform::CurrentClock(), &clock);
    EXPECT_NE(dynamic_cast<platform::SystemClock*>(&platform::CurrentClock()), nullptr);
}

// A half second rounds up, so 499 ms gives 0 and 500 ms gives 1. The large rows check the same
// edge at a present-day size, where the milliseconds no longer fit in 32 bits but the seconds
// still do.
TEST(UtcNowSeconds, RoundsToTheNearestSecond) {
    struct Case {
        std::uint64_t ms;
        std::int32_t seconds;
    };
    const std::vector<Case> cases = {
        {0, 0},
        {499, 0},
        {500, 1},
        {999, 1},
        {1'499, 1},
        {1'500, 2},
        {1'700'000'000'499, 1'700'000'000},
        {1'700'000'000'500, 1'700'000'001},
    };
    platform::ManualClock clock;
    platform::ScopedClock scoped(clock);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ms);
        clock.Set(c.ms);
        EXPECT_EQ(platform::UtcNowSeconds(), c.seconds);
    }
}

TEST(LocalTimeOfDay, AddsTheZoneOffsetToUtc) {
    const std::uint64_t late =
        static_cast<std::uint64_t>(platform::UnixMsFromCivil({2024, 3, 10, 23, 30, 5, 7}));
    const std::uint64_t afternoon =
        static_cast<std::uint64_t>(platform::UnixMsFromCivil({2024, 3, 10, 13, 14, 15, 16}));
    struct Case {
        const char* name;
        std::uint64_t utc;
        std::int64_t offset;
        const char* expected;
    };
    // Positive offsets are east of UTC. 23:30 plus two hours wraps to 01:30, and the last row
    // takes the local time below zero, which has to wrap back to the end of the day although the
    // UTC reading is unsigned.
    const std::vector<Case> cases = {
        {"epoch in UTC", 0, 0, "00:00:00.000"},
        {"afternoon keeps 24-hour digits", afternoon, 0, "13:14:15.016"},
        {"east of UTC past midnight", late, 2 * 3'600'000, "01:30:05.007"},
        {"west of UTC", late, -5 * 3'600'000, "18:30:05.007"},
        {"half-hour zone", afternoon, 5 * 3'600'000 + 1'800'000, "18:44:15.016"},
        {"one ms west of the epoch", 0, -1, "23:59:59.999"},
    };
    platform::ManualClock clock;
    platform::ScopedClock scoped(clock);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clock.Set(c.utc);
        clock.SetOffset(c.offset);
        EXPECT_EQ(platform::LocalTimeOfDay(), c.expected);
    }
}

// The offset must be added before the date is split into fields: 23:00 on 28 February plus two
// hours is 01:00 on the 29th, so the day and the weekday change along with the hour.
TEST(LocalNow, MovesToTheLocalDate) {
    platform::ManualClock clock(static_cast<std::uint64_t>(platform::UnixMsFromCivil({2024, 2, 28, 23, 0})),
                                2 * 3'600'000);
    platform::ScopedClock scoped(clock);
    ExpectCivil(platform::LocalNow(), {2024, 2, 29, 1, 0, 0, 0, 4});
}

// Sets the process zone for one test and puts the previous one back.
class ZoneTest : public testing::Test {
protected:
    void SetUp() override {
        // The value is copied, because the text getenv points to may be gone after setenv. An
        // empty optional means TZ was not set at all, and TearDown then removes it instead of
        // setting it to something.
        if (const char* tz = std::getenv("TZ")) _saved = tz;
    }
    void TearDown() override {
        if (_saved) {
            setenv("TZ", _saved->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        // The C library reads TZ again here, so later tests in this process do not keep the zone
        // of this one.
        tzset();
    }
    static void UseZone(const char* tz) {
        setenv("TZ", tz, 1);
        tzset();
    }

private:
    std::optional<std::string> _saved;
};

TEST_F(ZoneTest, SystemClockOffsetIsTheOneAtTheInstant) {
    const std::uint64_t winter = static_cast<std::uint64_t>(platform::UnixMsFromCivil({2024, 1, 15, 12}));
    const std::uint64_t summer = static_cast<std::uint64_t>(platform::UnixMsFromCivil({2024, 7, 15, 12}));
    platform::SystemClock clock;
    // In POSIX zone strings the sign counts hours west, so CET-1 is one hour east of UTC, and the
    // rules start summer time on the last Sunday of March and end it on the last Sunday of
    // October. January therefore gives 3'600'000 and July 7'200'000, and "<-0330>3:30" gives a
    // negative offset.
    UseZone("CET-1CEST,M3.5.0,M10.5.0/3");
    EXPECT_EQ(clock.LocalOffsetMs(winter), 3'600'000);
    EXPECT_EQ(clock.LocalOffsetMs(summer), 7'200'000);
    UseZone("<-0330>3:30");
    EXPECT_EQ(clock.LocalOffsetMs(winter), -(3 * 3'600'000 + 1'800'000));
    UseZone("UTC0");
    EXPECT_EQ(clock.LocalOffsetMs(summer), 0);
}

TEST(SystemClock, ReadsMillisecondsSinceTheEpoch) {
    using std::chrono::duration_cast;
    using std::chrono::milliseconds;
    using std::chrono::system_clock;
    // The reading has to lie between two others taken around it, so the test needs no tolerance.
    // All three are cut to whole milliseconds, and equal values pass.
    const auto before = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    const std::uint64_t now = platform::SystemClock().UtcNowMs();
    const auto after = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    EXPECT_GE(now, static_cast<std::uint64_t>(before));
    EXPECT_LE(now, static_cast<std::uint64_t>(after));
}

}  // namespace
