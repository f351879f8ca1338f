// The composite "{0}" formatter as game texts reach it (localisation values and table cells), with
// arguments of every kind; and the date patterns of the same formatter.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>

#include "fuzz/fuzz_support.h"
#include "platform/clock.h"
#include "platform/format.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::DropLogLines();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::AsText(data, size);
    // Placeholders {0} to {11} have an argument and {12} is the first without one. The eleventh is
    // cut from the input itself, so an inserted value can contain braces too; substr from 0
    // accepts a text shorter than 16 bytes, even an empty one.
    const platform::FormatArg args[] = {
        0,
        -1234567,
        std::numeric_limits<std::int64_t>::min(),
        std::numeric_limits<std::uint64_t>::max(),
        3.14159f,
        -1e300,
        1e-7,
        std::numeric_limits<float>::max(),
        true,
        "t\xC3\xA9xt",
        std::string_view(text.substr(0, 16)),
        static_cast<std::int8_t>(-1),
    };
    std::string out;
    std::string error;
    if (platform::TryFormatList(text, args, out, &error)) {
        fuzz::Check(out.size() <= platform::kMaxFormattedLength, "the formatted text stays within its bound");
    } else {
        // A failure part of the way through must not leave the pieces already written in out.
        fuzz::Check(out.empty() && !error.empty(), "a refused text leaves nothing and says why");
    }
    // The limit is the larger of the two sizes because a text already longer than
    // kMaxFormattedLength may come back at its own length.
    const std::string shown = platform::FormatList(text, args);
    fuzz::Check(shown.size() <= std::max(text.size(), platform::kMaxFormattedLength), "FormatList's bound");
    (void)platform::FormatList(text, {});

    // Here the input serves as the date pattern and the time is fixed. The fields agree with each
    // other: 29 February exists in 2024 and was a Thursday, day 4 counting from Sunday as 0.
    platform::CivilTime time;
    time.year = 2024;
    time.month = 2;
    time.day = 29;
    time.hour = 23;
    time.minute = 59;
    time.second = 58;
    time.millisecond = 987;
    time.weekday = 4;
    (void)platform::FormatDateTime(time, text);
    return 0;
}
