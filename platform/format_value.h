#pragma once
#include <string>
#include <string_view>

#include "platform/format.h"

namespace platform {

// Writes one value of a composite text with its pattern: texts and booleans as they are, numbers by a
// standard pattern (a letter and up to two digits: D, F, N, X, E, G, R…) or a custom one ("0.#",
// "#,##0,,M", up to three sections), or in their default form when the pattern is empty. Answers
// false for a pattern the value cannot take (such as "D2" on a float). The composite formatter is its
// one caller; it lives apart because the number rendering is most of the formatting code.
bool AppendFormattedValue(std::string& out, const FormatArg& arg, std::string_view spec);

}  // namespace platform
