#pragma once
#include <span>

namespace vexa {

// The message descriptions are built when a message's description is first asked for, which the first
// request does, a few hundred microseconds into the start-up; this builds them all, meant for a helper
// thread beside the start-up.
void BuildMessageDescriptions();

// The schema's files by their description paths, for the warm-up and its test.
std::span<const char* const> MessageSchemaFiles();

}  // namespace vexa
