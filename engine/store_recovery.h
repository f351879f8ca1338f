#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// What the device store does with a store file it cannot open as one: the damaged file is kept aside
// whole, under a name of its own beside it, for whoever wants to look at it, and the rows that can
// still be read from it are handed to the new store that takes its place.
namespace engine::store_recovery {

// Why the file at `path` cannot be a store before SQLite is asked: a folder in its place, or a file of
// no bytes (a new store is never empty: it is written whole, see store_layout.h). Empty when neither.
std::string DamageSeenBeforeOpening(const std::string& path);

// Whether an SQLite result code (extended or primary) says the file is not a store, or a broken one,
// as opposed to one that cannot be reached or written.
bool IsDamageCode(int sqlite_result);

// Moves the damaged store at `path` aside, with its log and journal, to the first free name of
// "<path>.damaged", "<path>.damaged-2", ...; drops its index of shared memory, which the next open
// rebuilds. Answers the name it took, or none with `error` set when nothing could be moved (a
// folder that cannot be written).
std::optional<std::string> SetAside(const std::string& path, std::string& error);

// One row of the store's table, its value as SQLite held it.
struct Row {
    std::string key;
    int kind = 0;
    int type =
        0;  // the value's SQLite type: SQLITE_INTEGER, SQLITE_FLOAT, SQLITE_TEXT, SQLITE_BLOB or SQLITE_NULL
    std::int64_t integer = 0;
    double real = 0.0;
    std::string bytes;  // text or blob
};

// The rows of the set-aside store at `path` that SQLite can still read, with its log, read from a copy
// so that the store kept aside stays as it is: the table in order and backwards from its end, then
// every key the table's index still names, looked up one by one. A page cut in two is lost, never read
// with zeros for its missing end. Each key once; none from a file that SQLite does not take for a
// store at all.
std::vector<Row> ReadableRows(const std::string& path);

}  // namespace engine::store_recovery
