#pragma once
#include <string>

// The device store's layout on disk, shared by the store and by the build's tool that writes out the
// bytes of a new, empty store (so that a first start writes them in one call rather than having SQLite
// make the file step by step).
namespace engine::store_layout {

// Pages of 16 KB rather than 4: a save of 100 KB goes to the log in a quarter of the writes, for a few
// more bytes. Only a new store takes the size (before its first table); an older one keeps its own.
inline constexpr const char* kPageSize = "PRAGMA page_size=16384;";
inline constexpr const char* kTable =
    "CREATE TABLE IF NOT EXISTS key_values (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value);";

// Makes an empty store at `path`, which must not exist yet: the table, and the store marked to keep
// its log beside it (write-ahead logging). Nothing is synced. False, leaving whatever was made for
// the caller to remove, when SQLite cannot make it.
bool MakeEmptyStore(const std::string& path);

}  // namespace engine::store_layout
