/*
 * Feeds tables of command-line texts to the checkers of the program's options and compares each
 * answer whole. A checker answers with an empty string for a text it takes and otherwise with the
 * message to show, so the wording and the bounds named in it are fixed here along with the
 * accepted range. Nothing is shared between the tests, so they can run in any order.
 */
#include "app/program_options.h"

#include <gtest/gtest.h>

#include <string>

namespace game::program_options {
namespace {

// In the server address test's table of refusals, `error` is only the end of the message, which is
// joined to a common beginning.
struct Case {
    const char* text;
    const char* error;  // empty: taken
};

// The largest seed is 2^64 - 1, and one more must be refused rather than wrap to 0. The forms with
// a sign, a leading space or a trailing letter matter because strtoull-style parsing would let
// them through: it reads "-1" as the largest seed and stops at the x of "7x".
TEST(ProgramOptions, ASeedIsAWholeNumberOfTheSeedsRange) {
    for (const Case& c :
         {Case{"0", ""}, Case{"7", ""}, Case{"18446744073709551615", ""},
          Case{"-1", "'-1' is not a seed: a whole number from 0 to 18446744073709551615"},
          Case{"18446744073709551616",
               "'18446744073709551616' is not a seed: a whole number from 0 to 18446744073709551615"},
          Case{"", "an empty value is not a seed: a whole number from 0 to 18446744073709551615"},
          Case{"+7", "'+7' is not a seed: a whole number from 0 to 18446744073709551615"},
          Case{" 7", "' 7' is not a seed: a whole number from 0 to 18446744073709551615"},
          Case{"7x", "'7x' is not a seed: a whole number from 0 to 18446744073709551615"},
          Case{"0x10", "'0x10' is not a seed: a whole number from 0 to 18446744073709551615"}}) {
        SCOPED_TRACE(c.text);
        // EXPECT_EQ lets the loop go on after a mismatch, so one run shows every failing row, told
        // apart by its trace.
        EXPECT_EQ(CheckSeed(c.text), c.error);
    }
}

// The twenty-digit row is too large even for 64 bits and must still get the ordinary range
// message.
TEST(ProgramOptions, AWholeNumberNamesItsBounds) {
    for (const Case& c :
         {Case{"0", ""}, Case{"2147483647", ""},
          Case{"-1", "'-1' is not a whole number from 0 to 2147483647"},
          Case{"2147483648", "'2147483648' is not a whole number from 0 to 2147483647"},
          Case{"99999999999999999999", "'99999999999999999999' is not a whole number from 0 to 2147483647"},
          Case{"1.5", "'1.5' is not a whole number from 0 to 2147483647"},
          Case{"", "an empty value is not a whole number from 0 to 2147483647"},
          Case{"-", "'-' is not a whole number from 0 to 2147483647"}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(CheckWholeNumber(c.text, 0, 2147483647), c.error);
    }
    // With a lower bound below zero a minus sign is accepted, so "-1" above is refused for its
    // range and not for its sign.
    EXPECT_EQ(CheckWholeNumber("-5", -10, 10), "");
}

// The value has to survive as a float: 1e40 is finite as a double but beyond the largest float,
// about 3.4e38, and 1e-50 rounds to 0 as a float. NaN needs its own care, since every ordered
// comparison with it is false.
TEST(ProgramOptions, AFrameTimeIsAFiniteNumberOfSecondsAboveZero) {
    for (const Case& c : {Case{"0.016666", ""}, Case{"1", ""}, Case{"1e-3", ""}, Case{"2.5", ""},
                          Case{"0", "'0' is not a finite number of seconds above 0"},
                          Case{"-0.5", "'-0.5' is not a finite number of seconds above 0"},
                          Case{"nan", "'nan' is not a finite number of seconds above 0"},
                          Case{"NaN", "'NaN' is not a finite number of seconds above 0"},
                          Case{"inf", "'inf' is not a finite number of seconds above 0"},
                          Case{"1e40", "'1e40' is not a finite number of seconds above 0"},
                          Case{"1e-50", "'1e-50' is not a finite number of seconds above 0"},
                          Case{"", "an empty value is not a finite number of seconds above 0"},
                          Case{"0.1s", "'0.1s' is not a finite number of seconds above 0"}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(CheckFrameTime(c.text), c.error);
    }
}

TEST(ProgramOptions, AServerAddressIsAHostAndAPortAndNothingElse) {
    // The parenthesis opened here is closed by each row's `error`, as in "(it names no host)".
    const std::string bad = "not https://host[:port] (";
    for (const Case& c : {Case{"https://127.0.0.1:8443", ""}, Case{"https://localhost", ""},
                          Case{"https://game.example.com:1", ""}, Case{"https://[::1]:8443", ""},
                          Case{"https://[::1]", ""}, Case{"https://h:65535", ""}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(CheckServerAddress(c.text), "");
    }
    // Everything after the host's colon counts as the port, so h:1:2 fails on the port "1:2".
    for (const Case& c : {Case{"http://127.0.0.1", "it must start with https://)"},
                          Case{"https://", "it names no host)"}, Case{"https://:8443", "it names no host)"},
                          Case{"https://127.0.0.1:65536", "the port must be a whole number from 1 to 65535)"},
                          Case{"https://127.0.0.1:0", "the port must be a whole number from 1 to 65535)"},
                          Case{"https://127.0.0.1:", "the port must be a whole number from 1 to 65535)"},
                          Case{"https://127.0.0.1:84x3", "the port must be a whole number from 1 to 65535)"},
                          Case{"https://[::1", "the IPv6 address has no closing ']')"},
                          Case{"https://[::g]:1", "'::g' is not an IPv6 address)"},
                          Case{"https://[::1]x", "only a port may follow the IPv6 address)"},
                          Case{"https://h/api", "nothing may follow the host and port, and '/' does)"},
                          Case{"https://h?x=1", "nothing may follow the host and port, and '?' does)"},
                          Case{"https://h#top", "nothing may follow the host and port, and '#' does)"},
                          Case{"https://user@h", "nothing may follow the host and port, and '@' does)"},
                          Case{"https://a_b", "'a_b' is not a host name or an IPv4 address)"},
                          Case{"https://h:1:2", "the port must be a whole number from 1 to 65535)"}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(CheckServerAddress(c.text), bad + c.error);
    }
}

}  // namespace
}  // namespace game::program_options
