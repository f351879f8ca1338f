#include "engine/store_recovery.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <string_view>
#include <utility>

#include "engine/sqlite_vfs.h"

namespace engine::store_recovery {

namespace {

// What SQLite keeps beside a store, moved with it or dropped.
constexpr const char* kMovedWithTheStore[] = {"-wal", "-journal"};
constexpr const char* kShm = "-shm";
constexpr int kMostAsideNames = 1000;

bool exists(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 || errno != ENOENT;
}

struct Closer {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct Finalizer {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, Finalizer>;

Statement prepare(sqlite3* db, const char* sql) {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &raw, nullptr) != SQLITE_OK) {
        sqlite3_finalize(raw);
        return nullptr;
    }
    return Statement(raw);
}

std::string column_bytes(sqlite3_stmt* statement, int column) {
    const void* data = sqlite3_column_blob(statement, column);
    const int size = sqlite3_column_bytes(statement, column);
    return data && size > 0 ? std::string(static_cast<const char*>(data), static_cast<std::size_t>(size))
                            : std::string();
}

// The value in `column`, with the kind in `kind_column`, as a row of `key`.
Row read_row(sqlite3_stmt* statement, std::string key, int kind_column, int value_column) {
    Row row;
    row.key = std::move(key);
    row.kind = sqlite3_column_int(statement, kind_column);
    row.type = sqlite3_column_type(statement, value_column);
    switch (row.type) {
        case SQLITE_INTEGER:
            row.integer = sqlite3_column_int64(statement, value_column);
            break;
        case SQLITE_FLOAT:
            row.real = sqlite3_column_double(statement, value_column);
            break;
        case SQLITE_TEXT:
        case SQLITE_BLOB:
            row.bytes = column_bytes(statement, value_column);
            break;
        default:
            break;
    }
    return row;
}

class Collector {
public:
    explicit Collector(sqlite3* db) : _db(db) {}

    // Every row a scan reaches before SQLite finds the damage that ends it.
    void Scan(const char* sql) {
        Statement scan = prepare(_db, sql);
        if (!scan) return;
        while (sqlite3_step(scan.get()) == SQLITE_ROW) {
            if (sqlite3_column_type(scan.get(), 0) != SQLITE_TEXT) continue;
            std::string key = column_bytes(scan.get(), 0);
            if (_seen.count(key)) continue;
            _seen.insert(key);
            _rows.push_back(read_row(scan.get(), std::move(key), 1, 2));
        }
    }

    // The keys the index still names whose rows no scan reached, each looked up on its own: a damaged
    // page of the table costs the rows on it, not every row after it.
    void LookUpIndexedKeys() {
        std::vector<std::string> keys;
        if (Statement names = prepare(_db, "SELECT key FROM key_values ORDER BY key")) {
            while (sqlite3_step(names.get()) == SQLITE_ROW)
                if (sqlite3_column_type(names.get(), 0) == SQLITE_TEXT)
                    keys.push_back(column_bytes(names.get(), 0));
        }
        Statement lookup = prepare(_db, "SELECT kind, value FROM key_values WHERE key = ?1");
        if (!lookup) return;
        for (std::string& key : keys) {
            if (_seen.count(key)) continue;
            sqlite3_bind_text64(lookup.get(), 1, key.data(), key.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
            if (sqlite3_step(lookup.get()) == SQLITE_ROW) {
                _seen.insert(key);
                _rows.push_back(read_row(lookup.get(), std::move(key), 0, 1));
            }
            sqlite3_reset(lookup.get());
            sqlite3_clear_bindings(lookup.get());
        }
    }

    std::vector<Row> Take() { return std::move(_rows); }

private:
    sqlite3* _db;
    std::set<std::string> _seen;
    std::vector<Row> _rows;
};

}  // namespace

std::string DamageSeenBeforeOpening(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return {};
    if (S_ISDIR(info.st_mode)) return "a folder stands in its place";
    if (S_ISREG(info.st_mode) && info.st_size == 0) return "the file is empty";
    return {};
}

bool IsDamageCode(int sqlite_result) {
    const int primary = sqlite_result & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

std::optional<std::string> SetAside(const std::string& path, std::string& error) {
    std::string aside;
    for (int n = 1; n <= kMostAsideNames && aside.empty(); ++n) {
        const std::string name = path + ".damaged" + (n == 1 ? std::string() : "-" + std::to_string(n));
        bool taken = exists(name);
        for (const char* suffix : kMovedWithTheStore) taken = taken || exists(name + suffix);
        if (!taken) aside = name;
    }
    if (aside.empty()) {
        error = "no free name to keep it aside under";
        return std::nullopt;
    }
    if (std::rename(path.c_str(), aside.c_str()) != 0) {
        error = "cannot keep it aside as '" + aside + "': " + std::strerror(errno);
        return std::nullopt;
    }
    // Its log and journal belong to it: left here, the new store would read them as its own. One of
    // no bytes holds nothing and goes.
    for (const char* suffix : kMovedWithTheStore) {
        const std::string from = path + suffix;
        struct stat info {};
        if (::lstat(from.c_str(), &info) != 0) continue;
        if ((S_ISREG(info.st_mode) && info.st_size == 0) ||
            std::rename(from.c_str(), (aside + suffix).c_str()) != 0)
            ::unlink(from.c_str());
    }
    ::unlink((path + kShm).c_str());
    return aside;
}

std::vector<Row> ReadableRows(const std::string& path) {
    // A file too short for the header holds nothing SQLite reads (and beside a file of no bytes it
    // throws the log away).
    constexpr std::uintmax_t kHeaderBytes = 100;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec) || std::filesystem::file_size(path, ec) < kHeaderBytes ||
        ec)
        return {};
    // Read from a copy: whatever SQLite does to a store it opens (its log folded or dropped, an index
    // made beside it) happens to the copy, and the store kept aside stays as it was.
    const std::string copy = path + ".reading";
    auto remove_copy = [&] {
        for (const char* suffix : {"", "-wal", "-shm", "-journal"}) ::unlink((copy + suffix).c_str());
    };
    remove_copy();
    std::vector<Row> rows;
    if (std::filesystem::copy_file(path, copy, ec) &&
        (!exists(path + "-wal") || std::filesystem::copy_file(path + "-wal", copy + "-wal", ec))) {
        sqlite3* raw = nullptr;
        const int rc = sqlite3_open_v2(copy.c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX,
                                       GatheringVfsName());
        std::unique_ptr<sqlite3, Closer> db(raw);
        // A file cut short: SQLite refuses it at its first read, as shorter than its header says,
        // unless the schema may be "written"; then it reads the pages that are there, and takes the
        // missing end of a page cut in two as zeros, unless that read fails instead. Nothing is
        // written through this read-only connection either way.
        int strict = 1;
        const bool ready =
            rc == SQLITE_OK &&
            sqlite3_file_control(db.get(), "main", kGatherStrictReadsControl, &strict) == SQLITE_OK &&
            sqlite3_exec(db.get(), "PRAGMA mmap_size=0;PRAGMA writable_schema=ON", nullptr, nullptr,
                         nullptr) == SQLITE_OK;
        if (ready) {
            Collector collector(db.get());
            collector.Scan("SELECT key, kind, value FROM key_values");
            collector.Scan("SELECT key, kind, value FROM key_values ORDER BY rowid DESC");
            collector.LookUpIndexedKeys();
            rows = collector.Take();
        }
    }
    remove_copy();
    return rows;
}

}  // namespace engine::store_recovery
