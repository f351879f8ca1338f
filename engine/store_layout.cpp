#include "engine/store_layout.h"

#include <sqlite3.h>

#include <string>

namespace engine::store_layout {

bool MakeEmptyStore(const std::string& path) {
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(path.c_str(), &db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    // No journal while the table is made: nobody else opens the file before it is whole, so nothing
    // needs rolling back. The switch to the log comes last; it is kept in the file, and closing leaves
    // no log behind.
    const std::string setup = std::string(kPageSize) + "PRAGMA synchronous=OFF;PRAGMA journal_mode=OFF;" +
                              kTable + "PRAGMA journal_mode=WAL;";
    const bool made =
        rc == SQLITE_OK && sqlite3_exec(db, setup.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    // Closing folds the log into the file (unsynced, as set above) and removes it.
    return sqlite3_close(db) == SQLITE_OK && made;
}

}  // namespace engine::store_layout
