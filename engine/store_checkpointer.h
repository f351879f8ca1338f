#pragma once
#include <condition_variable>
#include <mutex>
#include <thread>

struct sqlite3;

namespace engine {

// Folds a store's write-ahead log back into the store file on a helper thread, in place of SQLite's
// automatic fold, which runs inside the commit that brings the log to its limit and adds two syncs to
// that save. A commit that brings the log to seven eighths of the limit only wakes the helper, which
// folds through the store's own connection under the store's own lock: no commit runs during a fold,
// so every fold takes the whole log and the next commit starts the log over (with the one sync of the
// log's new header that SQLite's own fold also leaves to it). Should the log reach the limit all the same
// (the helper has not had the lock yet), the committing connection folds it itself, as SQLite would have, so
// the log is never larger than before. The fold is SQLite's passive checkpoint with the connection's full
// syncs: a kill at any moment of it leaves the store as a kill during SQLite's own fold would.
class StoreCheckpointer {
public:
    // `store_lock` guards every use of `db`; the helper takes it for each fold.
    StoreCheckpointer(std::mutex& store_lock, sqlite3* db);
    StoreCheckpointer(const StoreCheckpointer&) = delete;
    StoreCheckpointer& operator=(const StoreCheckpointer&) = delete;
    // Waits for a fold under way, so the helper is done with the connection before it closes.
    ~StoreCheckpointer();

    // Takes the fold of the log over at the limit the connection has set (PRAGMA wal_autocheckpoint);
    // with no limit set, leaves the connection as it is. Called before the connection's first commit.
    void Attach();

    // Returns once no fold is wanted or under way (tests use it to reach a known state).
    void WaitIdle();
    int HelperFolds() const;
    int CommitFolds() const;

private:
    static int on_commit(void* self, sqlite3* db, const char* schema, int frames);
    void run();

    std::mutex& _store_lock;
    sqlite3* const _db;
    int _limit = 0;  // frames in the log from which a fold is wanted
    mutable std::mutex _mutex;
    std::condition_variable _changed;
    bool _wanted = false;
    bool _folding = false;
    bool _stopping = false;
    int _helper_folds = 0;
    int _commit_folds = 0;
    std::thread _helper;  // started at the first fold
};

}  // namespace engine
