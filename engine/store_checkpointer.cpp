#include "engine/store_checkpointer.h"

#include <sqlite3.h>

#include <algorithm>
#include <utility>

namespace engine {

namespace {

// The connection's own syncs (full, for the store) at each step of the fold, as SQLite's fold makes them.
bool fold(sqlite3* db, const char* schema) {
    return sqlite3_wal_checkpoint_v2(db, schema, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr) == SQLITE_OK;
}

}  // namespace

StoreCheckpointer::StoreCheckpointer(std::mutex& store_lock, sqlite3* db)
    : _store_lock(store_lock), _db(db) {}

StoreCheckpointer::~StoreCheckpointer() {
    {
        std::lock_guard lock(_mutex);
        _stopping = true;
    }
    _changed.notify_all();
    if (_helper.joinable()) _helper.join();
}

void StoreCheckpointer::Attach() {
    sqlite3_stmt* statement = nullptr;
    int limit = 0;
    if (sqlite3_prepare_v2(_db, "PRAGMA wal_autocheckpoint", -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW)
        limit = sqlite3_column_int(statement, 0);
    sqlite3_finalize(statement);
    if (limit <= 0) return;
    _limit = limit;
    // Replaces SQLite's own hook, which is what runs the automatic fold.
    sqlite3_wal_hook(_db, on_commit, this);
}

// Runs inside a commit, under the store's lock.
int StoreCheckpointer::on_commit(void* context, sqlite3* db, const char* schema, int frames) {
    auto& self = *static_cast<StoreCheckpointer*>(context);
    // Woken early enough to fold before the log reaches the limit, and no earlier: each fold makes
    // the next commit start the log over, which costs that commit one more sync.
    if (frames < std::max(1, self._limit - self._limit / 8)) return SQLITE_OK;
    {
        std::lock_guard lock(self._mutex);
        if (frames < self._limit) {
            self._wanted = true;
            if (!self._helper.joinable()) self._helper = std::thread([&self] { self.run(); });
        } else {
            // The helper cannot be folding now (it would hold the store's lock); a wish it has not
            // acted on yet is met here.
            self._wanted = false;
            ++self._commit_folds;
        }
    }
    self._changed.notify_all();
    if (frames >= self._limit) fold(db, schema);
    return SQLITE_OK;
}

void StoreCheckpointer::run() {
    std::unique_lock lock(_mutex);
    for (;;) {
        _changed.wait(lock, [this] { return _wanted || _stopping; });
        if (_stopping) return;
        lock.unlock();
        {
            std::lock_guard store(_store_lock);
            lock.lock();
            // A commit may have folded meanwhile, or the store be closing.
            const bool still_wanted = std::exchange(_wanted, false) && !_stopping;
            _folding = still_wanted;
            lock.unlock();
            if (still_wanted) fold(_db, "main");
        }
        lock.lock();
        if (_folding) ++_helper_folds;
        _folding = false;
        _changed.notify_all();
    }
}

void StoreCheckpointer::WaitIdle() {
    std::unique_lock lock(_mutex);
    _changed.wait(lock, [this] { return (!_wanted && !_folding) || _stopping; });
}

int StoreCheckpointer::HelperFolds() const {
    std::lock_guard lock(_mutex);
    return _helper_folds;
}

int StoreCheckpointer::CommitFolds() const {
    std::lock_guard lock(_mutex);
    return _commit_folds;
}

}  // namespace engine
