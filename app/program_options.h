#pragma once
#include <cstdint>
#include <string>

// The checks of the program's command-line values, whole, before any is used: each answers what is
// wrong with the text in words (the command line puts the option's name in front), or nothing when it
// is fine. Bounds are written out as numbers.
namespace game::program_options {

// A whole number in decimal digits from `lowest` to `highest` (no sign, no blanks, no fraction).
std::string CheckWholeNumber(const std::string& text, std::int64_t lowest, std::int64_t highest);
// A seed: decimal digits for a number from 0 to 18446744073709551615, the whole range of the seed.
std::string CheckSeed(const std::string& text);
// Seconds of a frame: a finite number above 0 that stays above 0 as the frame time the game keeps.
std::string CheckFrameTime(const std::string& text);
// The game server's base address: "https://" and a host (a name, an IPv4 address or an IPv6 address
// in brackets) with an optional port from 1 to 65535, and nothing after them (no path, query,
// fragment or user).
std::string CheckServerAddress(const std::string& url);

}  // namespace game::program_options
