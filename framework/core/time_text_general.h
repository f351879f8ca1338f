#pragma once
#include <cstdint>
#include <string>

namespace vexa::detail {

// The countdown text as the general format writes it, which Utils::FormatSecondToTimeString answers
// without reading a pattern: for tests, which see that both give one text.
std::string FormatSecondToTimeStringGenerally(std::int64_t second, bool full_format);

}  // namespace vexa::detail
