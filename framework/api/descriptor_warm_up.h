#pragma once
#include <span>

namespace vexa {

// The message descriptions are built when a message's description is first asked for, which the first
// request does, a few hundred microseconds into the start-up; this builds them all, meant for a helper
// thread beside the start-up.
void BuildMessageDescriptions();

// Registers every schema file's encoded description (and each file it imports) with the library's
// pool, building none: what the generated files did before main() until the build dropped it. The
// library registers a file without the lock its look-ups hold, while a look-up reads and reorders the
// same index, so a first description asked for on one thread beside BuildMessageDescriptions on another
// corrupted the heap. Once every file is registered, no request registers anything again. Call on the
// main thread before the helper that builds the descriptions starts, while no other thread uses them.
void RegisterMessageDescriptions();

// True once every schema file and each file it imports is registered.
bool MessageDescriptionsRegistered();

// The schema's files by their description paths, for the warm-up and its test.
std::span<const char* const> MessageSchemaFiles();

}  // namespace vexa
