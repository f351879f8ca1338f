#include "engine/key_value_store.h"

#include <fcntl.h>
#include <signal.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <variant>
#include <vector>

#include "engine/log.h"
#include "engine/sqlite_vfs.h"
#include "engine/store_checkpointer.h"

namespace engine {

namespace {

// Stored in the kind column; the numbers are on disk, so they never change.
enum class Kind : int { String = 0, Int = 1, Float = 2 };

constexpr const char* kMemoryPath = ":memory:";
// Another program holding the file's write lock gets this long before a write gives up.
constexpr int kBusyTimeoutMs = 1000;
constexpr int kLogBytes = 1000 * 4096;

struct StatementDeleter {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

struct DatabaseDeleter {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Database = std::unique_ptr<sqlite3, DatabaseDeleter>;

// The store's layout. Pages of 16 KB rather than 4: a save of 100 KB goes to the log in a quarter of the
// writes, for a few more bytes. Only a new store takes the size (before its first table); an older one
// keeps its own.
constexpr const char* kPageSize = "PRAGMA page_size=16384;";
constexpr const char* kTable =
    "CREATE TABLE IF NOT EXISTS key_values (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value);";

// The name a process makes a new store under: one per process, so two programs making the same
// store at once never share a half-made file.
constexpr std::string_view kSideInfix = ".new-";
constexpr const char* kStoreSuffixes[] = {"", "-wal", "-shm", "-journal"};

// A process that died while making a store leaves its half-made file (and that file's log, index or
// journal) beside the store under its side name. Those of processes that no longer run are swept; one
// of a running process may be making the store right now and is left alone. A sweep that misjudges (a
// process this one cannot see) costs that process only its quick way: its link of the vanished file
// fails, and it makes the store in place.
void sweep_dead_side_stores(const std::string& path) {
    namespace fs = std::filesystem;
    const fs::path store(path);
    const fs::path folder = store.parent_path().empty() ? fs::path(".") : store.parent_path();
    const std::string prefix = store.filename().string() + std::string(kSideInfix);
    std::vector<fs::path> dead;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!name.starts_with(prefix)) continue;
        const std::string_view rest = std::string_view(name).substr(prefix.size());
        pid_t pid = 0;
        const auto [digits_end, parsed] = std::from_chars(rest.data(), rest.data() + rest.size(), pid);
        if (parsed != std::errc() || digits_end == rest.data() || pid <= 0) continue;
        const std::string_view suffix(digits_end,
                                      static_cast<size_t>(rest.data() + rest.size() - digits_end));
        if (std::none_of(std::begin(kStoreSuffixes), std::end(kStoreSuffixes),
                         [&](const char* known) { return suffix == known; }))
            continue;
        // EPERM: the process runs, under another user.
        if (::kill(pid, 0) == 0 || errno != ESRCH) continue;
        dead.push_back(it->path());
    }
    for (const fs::path& file : dead) fs::remove(file, ec);
}

// The syncs made here rather than through the file layer (a new store's).
std::atomic<std::uint64_t> g_own_syncs{0};

// Background opens under way in this process. SyncCount waits for them, so that it counts a new
// store's making whichever thread made it, as it did when only constructors opened stores.
std::atomic<int> g_opening{0};

void end_opening() {
    g_opening.fetch_sub(1, std::memory_order_release);
    g_opening.notify_all();
}

bool sync_path(const std::string& path, int flags) {
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
    if (fd < 0) return false;
    g_own_syncs.fetch_add(1, std::memory_order_relaxed);
    const bool synced = ::fdatasync(fd) == 0;
    ::close(fd);
    return synced;
}

void remove_store_files(const std::string& path) {
    for (const char* suffix : kStoreSuffixes) ::unlink((path + suffix).c_str());
}

// A store that does not exist yet is made under its side name beside the final one, without syncing
// its steps (the switch to the log, the table), synced once as a whole and then linked into place. A
// crash on the way leaves either no store or a whole empty one, never a half-made one that would not
// open again. The folder is not synced here: nothing is stored in the new store before its first
// commit, whose first sync of the log also syncs the folder (SQLite does so for every log it opens),
// and that covers the link too; a link lost before then loses an empty store, which the next start
// makes again. Whatever goes wrong here leaves the store to be made in place, as before. Answers
// whether this process put a new store in place.
bool make_new_store(const std::string& path) {
    if (::access(path.c_str(), F_OK) == 0 || errno != ENOENT) return false;
    const std::string side = path + std::string(kSideInfix) + std::to_string(::getpid());
    remove_store_files(side);  // left by an earlier process of the same number that died here
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(side.c_str(), &raw,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    Database db(raw);
    // No journal while the table is made: the side file is nobody's until it is whole and linked, and a
    // crash leaves it to the sweep, so nothing needs rolling back. The switch to the log comes last; it
    // is kept in the file, and closing leaves no log behind.
    const std::string setup = std::string(kPageSize) + "PRAGMA synchronous=OFF;PRAGMA journal_mode=OFF;" +
                              kTable + "PRAGMA journal_mode=WAL;";
    bool made =
        rc == SQLITE_OK && sqlite3_exec(db.get(), setup.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    // Closing folds the log into the file (unsynced, as set above) and removes it.
    made = made && sqlite3_close(db.release()) == SQLITE_OK;
    made = made && sync_path(side, O_RDONLY);
    // A link never replaces a store that another program has made meanwhile, as a rename would.
    made = made && ::link(side.c_str(), path.c_str()) == 0;
    remove_store_files(side);
    return made;
}

// Resets a prepared statement when one use of it ends, whatever the outcome, so no read lock lingers
// and no binding leaks into the next use.
class StatementUse {
public:
    explicit StatementUse(sqlite3_stmt* statement) : _statement(statement) {}
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;
    ~StatementUse() {
        sqlite3_reset(_statement);
        sqlite3_clear_bindings(_statement);
    }
    sqlite3_stmt* get() const { return _statement; }

private:
    sqlite3_stmt* _statement;
};

void bind_text(sqlite3_stmt* statement, int index, std::string_view text) {
    // An empty view may carry no data pointer, which SQLite would bind as NULL instead of ''.
    static const char empty = '\0';
    // SQLITE_STATIC is safe: every use steps and resets the statement before `text` goes away.
    sqlite3_bind_text64(statement, index, text.empty() ? &empty : text.data(), text.size(), SQLITE_STATIC,
                        SQLITE_UTF8);
}

using Value = std::variant<std::string_view, int, float>;

void bind_value(sqlite3_stmt* statement, int kind_index, int value_index, const Value& value) {
    if (const auto* text = std::get_if<std::string_view>(&value)) {
        sqlite3_bind_int(statement, kind_index, static_cast<int>(Kind::String));
        bind_text(statement, value_index, *text);
    } else if (const int* integer = std::get_if<int>(&value)) {
        sqlite3_bind_int(statement, kind_index, static_cast<int>(Kind::Int));
        sqlite3_bind_int64(statement, value_index, *integer);
    } else {
        const float real = std::get<float>(value);
        sqlite3_bind_int(statement, kind_index, static_cast<int>(Kind::Float));
        // SQLite turns a NaN into NULL; its bit pattern as an integer keeps it, payload and sign.
        if (std::isnan(real))
            sqlite3_bind_int64(statement, value_index, std::bit_cast<std::uint32_t>(real));
        else
            sqlite3_bind_double(statement, value_index, real);  // a double holds every float exactly
    }
}

void report(std::string_view what, sqlite3* db) {
    std::string message = "KeyValueStore: ";
    message.append(what);
    message += ": ";
    message += sqlite3_errmsg(db);
    ReportMessage(LogSeverity::Error, message);
}

// Keys are names, never secrets, so they go into the log; values never do.
void report(std::string_view what, std::string_view key, sqlite3* db) {
    std::string subject(what);
    subject += " '";
    subject.append(key);
    subject += "'";
    report(subject, db);
}

}  // namespace

struct KeyValueStore::Impl {
    std::mutex mutex;
    // Declared before the statements, so they are finalised before the connection closes.
    Database db;
    // After the connection, so its helper has stopped before the connection closes.
    std::unique_ptr<StoreCheckpointer> checkpointer;
    bool persistent = false;
    // A write of SetStringSyncedLater that no sync has covered yet.
    bool unsynced = false;
    Statement select;
    Statement upsert;
    Statement erase_one;
    Statement erase_all;
    Statement begin;
    Statement commit;
    Statement rollback;

    // A background open: its helper and its outcome, which the first operation takes (settle). Until
    // `opening` reads false nothing but the helper touches the connection and the fields above.
    std::thread opener;
    std::atomic<bool> opening{false};
    std::mutex opening_mutex;  // one thread concludes the open; the others wait for it
    std::string opening_path;
    bool opened = false;
    std::string open_error;

    ~Impl() {
        if (opener.joinable()) opener.join();
    }

    void settle() {
        if (!opening.load(std::memory_order_acquire)) return;
        std::lock_guard lock(opening_mutex);
        if (!opening.load(std::memory_order_relaxed)) return;
        if (opener.joinable()) opener.join();
        conclude(opening_path, opened, open_error);
        opening.store(false, std::memory_order_release);
    }

    // Takes an open's outcome as a store's own: persistent when it opened a file, else the failure is
    // logged (on the calling thread, the one that asks something of the store) and the store goes on
    // in memory.
    void conclude(const std::string& path, bool ok, std::string error) {
        if (ok) {
            persistent = path != kMemoryPath;
            return;
        }
        if (path != kMemoryPath) {
            ReportMessage(LogSeverity::Error, "KeyValueStore: cannot open '" + path + "' (" + error +
                                                  "); values are kept in memory for this run only");
            if (open(kMemoryPath, error)) return;
        }
        ReportMessage(LogSeverity::Error,
                      "KeyValueStore: cannot open an in-memory store (" + error + "); values are not kept");
    }

    void close() {
        unsynced = false;  // closing folds the log with its syncs, or keeps it synced (Close)
        checkpointer.reset();
        select.reset();
        upsert.reset();
        erase_one.reset();
        erase_all.reset();
        begin.reset();
        commit.reset();
        rollback.reset();
        db.reset();
    }

    // Leaves the store either fully ready or closed, with `error` saying why.
    bool open(const std::string& path, std::string& error) {
        close();
        if (path != kMemoryPath) {
            sweep_dead_side_stores(path);
            make_new_store(path);
        }
        sqlite3* raw = nullptr;
        // The mutex above serialises every use of the connection, so SQLite's own is not needed.
        // Every commit syncs (below), so the log's writes of a commit may wait for that sync, gathered.
        const int rc = sqlite3_open_v2(path.c_str(), &raw,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                                       GatheringVfsName());
        db.reset(raw);  // a failed open still hands back a handle to close
        if (rc != SQLITE_OK) return fail(error);
        sqlite3_busy_timeout(db.get(), kBusyTimeoutMs);
        // WAL with a full sync makes each commit durable with one sync of the log. A file system that
        // cannot do WAL keeps its journal mode, which is as durable with synchronous=FULL.
        const std::string setup =
            std::string(kPageSize) + "PRAGMA journal_mode=WAL;PRAGMA synchronous=FULL;" + kTable;
        if (sqlite3_exec(db.get(), setup.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) return fail(error);
        if (!limit_log()) return fail(error);
        if (path != kMemoryPath) {
            // Folds the log back into the store on a thread of its own, not inside the save that fills it.
            checkpointer = std::make_unique<StoreCheckpointer>(mutex, db.get());
            checkpointer->Attach();
        }
        if (!prepare(select, "SELECT kind, value FROM key_values WHERE key = ?1") ||
            // An update keeps the row and writes its pages over in place; a replace would delete the
            // row first and free its overflow pages, which a SQLite built with secure delete writes
            // again as zeros.
            !prepare(
                upsert,
                "INSERT INTO key_values (key, kind, value) VALUES (?1, ?2, ?3) ON CONFLICT (key) DO UPDATE "
                "SET kind = excluded.kind, value = excluded.value") ||
            !prepare(erase_one, "DELETE FROM key_values WHERE key = ?1") ||
            !prepare(erase_all, "DELETE FROM key_values") || !prepare(begin, "BEGIN IMMEDIATE") ||
            !prepare(commit, "COMMIT") || !prepare(rollback, "ROLLBACK"))
            return fail(error);
        return true;
    }

    // The log is folded back into the store once it holds about 4 MB (SQLite's default of 1,000 pages of
    // 4 KB), whatever the store's page size, so that it grows no larger with larger pages.
    bool limit_log() {
        Statement size;
        if (!prepare(size, "PRAGMA page_size") || sqlite3_step(size.get()) != SQLITE_ROW) return false;
        const int page = sqlite3_column_int(size.get(), 0);
        if (page <= 0) return false;
        const std::string limit = "PRAGMA wal_autocheckpoint=" + std::to_string(kLogBytes / page);
        return sqlite3_exec(db.get(), limit.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    }

    bool fail(std::string& error) {
        error = db ? sqlite3_errmsg(db.get()) : "out of memory";
        close();
        return false;
    }

    bool prepare(Statement& statement, const char* sql) {
        sqlite3_stmt* raw = nullptr;
        const int rc = sqlite3_prepare_v3(db.get(), sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
        statement.reset(raw);
        return rc == SQLITE_OK;
    }

    // Runs a statement that returns no rows. The caller holds the mutex.
    bool run(sqlite3_stmt* statement) { return sqlite3_step(statement) == SQLITE_DONE; }

    bool put(std::string_view key, const Value& value) {
        StatementUse use(upsert.get());
        bind_text(use.get(), 1, key);
        bind_value(use.get(), 2, 3, value);
        if (run(use.get())) return true;
        report("cannot write", key, db.get());
        return false;
    }

    bool erase(std::string_view key) {
        StatementUse use(erase_one.get());
        bind_text(use.get(), 1, key);
        if (run(use.get())) return true;
        report("cannot delete", key, db.get());
        return false;
    }

    // Hands the value column to `take` when `key` holds `kind`; `take` answers whether it could use it.
    template <class Take>
    bool lookup(std::string_view key, Kind kind, Take&& take) {
        std::lock_guard lock(mutex);
        if (!db) return false;
        StatementUse use(select.get());
        bind_text(use.get(), 1, key);
        const int rc = sqlite3_step(use.get());
        if (rc == SQLITE_ROW)
            return sqlite3_column_int(use.get(), 0) == static_cast<int>(kind) && take(use.get());
        if (rc != SQLITE_DONE) report("cannot read", key, db.get());
        return false;
    }

    bool has(std::string_view key) {
        std::lock_guard lock(mutex);
        if (!db) return false;
        StatementUse use(select.get());
        bind_text(use.get(), 1, key);
        const int rc = sqlite3_step(use.get());
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) report("cannot read", key, db.get());
        return rc == SQLITE_ROW;
    }

    void set(std::string_view key, const Value& value) {
        std::lock_guard lock(mutex);
        if (db) put_synced(key, value);
    }

    // A sync of the log makes every write before it durable too. The file layer tells whether one
    // happened; through another layer, a commit that changed a row is taken to have synced.
    struct SyncMark {
        std::uint64_t syncs = 0;
        bool counted = false;
        sqlite3_int64 changes = 0;
    };
    SyncMark sync_mark() {
        SyncMark mark;
        mark.counted =
            sqlite3_file_control(db.get(), "main", kGatherSyncCountControl, &mark.syncs) == SQLITE_OK;
        mark.changes = sqlite3_total_changes64(db.get());
        return mark;
    }
    void note_synced_since(const SyncMark& before) {
        const SyncMark now = sync_mark();
        if (before.counted && now.counted ? now.syncs != before.syncs : now.changes != before.changes)
            unsynced = false;
    }
    template <class Write>
    bool synced_write(Write&& write) {
        if (!unsynced) return write();
        const SyncMark before = sync_mark();
        const bool ok = write();
        if (ok) note_synced_since(before);
        return ok;
    }
    bool put_synced(std::string_view key, const Value& value) {
        return synced_write([&] { return put(key, value); });
    }

    void put_unsynced(std::string_view key, std::string_view value) {
        if (!persistent ||
            sqlite3_exec(db.get(), "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr) != SQLITE_OK) {
            put_synced(key, value);
            return;
        }
        int on = 1;
        sqlite3_file_control(db.get(), "main", kGatherWriteThroughControl, &on);
        const sqlite3_int64 before = sqlite3_total_changes64(db.get());
        // A row changed in a commit that does not sync (the log's new header aside).
        if (put(key, value) && sqlite3_total_changes64(db.get()) != before) unsynced = true;
        int off = 0;
        sqlite3_file_control(db.get(), "main", kGatherWriteThroughControl, &off);
        if (sqlite3_exec(db.get(), "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr) != SQLITE_OK)
            report("cannot sync every commit again", db.get());
    }

    bool sync_now() {
        if (!unsynced) return true;
        // The log when there is one, else the store itself (a file system without the log).
        sqlite3_file* file = nullptr;
        if (sqlite3_file_control(db.get(), "main", SQLITE_FCNTL_JOURNAL_POINTER, &file) != SQLITE_OK ||
            !file || !file->pMethods)
            sqlite3_file_control(db.get(), "main", SQLITE_FCNTL_FILE_POINTER, &file);
        if (!file || !file->pMethods || file->pMethods->xSync(file, SQLITE_SYNC_NORMAL) != SQLITE_OK) {
            report("cannot sync", db.get());
            return false;
        }
        unsynced = false;
        return true;
    }

    void roll_back() {
        // Some failures (a full disk, an I/O error) have already rolled the transaction back.
        if (sqlite3_get_autocommit(db.get()) != 0) return;
        StatementUse use(rollback.get());
        if (!run(use.get())) report("cannot roll back a batch", db.get());
    }
};

KeyValueStore::KeyValueStore(const std::string& path) : _impl(std::make_unique<Impl>()) {
    std::string error = "no path given";
    const bool opened = !path.empty() && _impl->open(path, error);
    _impl->conclude(path, opened, std::move(error));
}

KeyValueStore::KeyValueStore() : _impl(std::make_unique<Impl>()) {}

std::unique_ptr<KeyValueStore> KeyValueStore::OpenInBackground(const std::string& path) {
    if (path.empty() || path == kMemoryPath) return std::make_unique<KeyValueStore>(path);
    std::unique_ptr<KeyValueStore> store(new KeyValueStore());
    Impl& impl = *store->_impl;
    impl.opening_path = path;
    impl.opening.store(true, std::memory_order_relaxed);  // published to other threads with the store
    g_opening.fetch_add(1, std::memory_order_relaxed);
    try {
        impl.opener = std::thread([&impl] {
            impl.opened = impl.open(impl.opening_path, impl.open_error);
            end_opening();
        });
    } catch (const std::system_error&) {
        // No thread to be had: the open runs here, and its outcome still waits for the first operation.
        impl.opened = impl.open(impl.opening_path, impl.open_error);
        end_opening();
    }
    return store;
}

KeyValueStore::~KeyValueStore() = default;

void KeyValueStore::FinishOpening() { _impl->settle(); }

void KeyValueStore::Close(CloseMode mode) {
    _impl->settle();
    std::lock_guard lock(_impl->mutex);
    if (!_impl->db) return;
    if (mode == CloseMode::KeepLog) {
        // A log kept for the next open holds every write durable, as a fold would leave them.
        _impl->sync_now();
        sqlite3_db_config(_impl->db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    }
    _impl->close();
    _impl->persistent = false;
}

bool KeyValueStore::IsPersistent() const {
    _impl->settle();
    return _impl->persistent;
}

std::uint64_t KeyValueStore::SyncCount() {
    for (int opening = g_opening.load(std::memory_order_acquire); opening != 0;
         opening = g_opening.load(std::memory_order_acquire))
        g_opening.wait(opening, std::memory_order_acquire);
    return g_own_syncs.load(std::memory_order_relaxed) + GatheredSyncCount();
}

bool KeyValueStore::HasKey(std::string_view key) const {
    _impl->settle();
    return _impl->has(key);
}

std::string KeyValueStore::GetString(std::string_view key, std::string_view default_value) const {
    _impl->settle();
    std::string result;
    const bool found = _impl->lookup(key, Kind::String, [&](sqlite3_stmt* row) {
        if (sqlite3_column_type(row, 1) != SQLITE_TEXT) return false;
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, 1));
        result.assign(text, static_cast<size_t>(sqlite3_column_bytes(row, 1)));
        return true;
    });
    return found ? result : std::string(default_value);
}

int KeyValueStore::GetInt(std::string_view key, int default_value) const {
    _impl->settle();
    int result = default_value;
    _impl->lookup(key, Kind::Int, [&](sqlite3_stmt* row) {
        if (sqlite3_column_type(row, 1) != SQLITE_INTEGER) return false;
        result = static_cast<int>(sqlite3_column_int64(row, 1));
        return true;
    });
    return result;
}

float KeyValueStore::GetFloat(std::string_view key, float default_value) const {
    _impl->settle();
    float result = default_value;
    _impl->lookup(key, Kind::Float, [&](sqlite3_stmt* row) {
        switch (sqlite3_column_type(row, 1)) {
            case SQLITE_FLOAT:
                result = static_cast<float>(sqlite3_column_double(row, 1));
                return true;
            case SQLITE_INTEGER:  // a NaN, kept as its bits
                result = std::bit_cast<float>(static_cast<std::uint32_t>(sqlite3_column_int64(row, 1)));
                return true;
            default:
                return false;
        }
    });
    return result;
}

void KeyValueStore::SetString(std::string_view key, std::string_view value) {
    _impl->settle();
    _impl->set(key, value);
}

void KeyValueStore::SetStringSyncedLater(std::string_view key, std::string_view value) {
    _impl->settle();
    std::lock_guard lock(_impl->mutex);
    if (_impl->db) _impl->put_unsynced(key, value);
}
void KeyValueStore::SetInt(std::string_view key, int value) {
    _impl->settle();
    _impl->set(key, value);
}
void KeyValueStore::SetFloat(std::string_view key, float value) {
    _impl->settle();
    _impl->set(key, value);
}

bool KeyValueStore::HasUnsyncedWrites() const {
    _impl->settle();
    std::lock_guard lock(_impl->mutex);
    return _impl->unsynced;
}

bool KeyValueStore::Sync() {
    _impl->settle();
    std::lock_guard lock(_impl->mutex);
    return !_impl->db || _impl->sync_now();
}

void KeyValueStore::DeleteKey(std::string_view key) {
    _impl->settle();
    std::lock_guard lock(_impl->mutex);
    if (_impl->db) _impl->synced_write([&] { return _impl->erase(key); });
}

void KeyValueStore::DeleteAll() {
    _impl->settle();
    std::lock_guard lock(_impl->mutex);
    if (!_impl->db) return;
    StatementUse use(_impl->erase_all.get());
    if (!_impl->synced_write([&] { return _impl->run(use.get()); }))
        report("cannot delete every key", _impl->db.get());
}

// No value means the write deletes the key.
struct KeyValueStore::Batch::Write {
    std::string key;
    std::variant<std::monostate, std::string, int, float, std::string_view> value;
};

KeyValueStore::Batch::Batch(KeyValueStore& store) : _store(store) {}
KeyValueStore::Batch::~Batch() = default;

KeyValueStore::Batch& KeyValueStore::Batch::SetString(std::string_view key, std::string_view value) {
    _writes.push_back({std::string(key), std::string(value)});
    return *this;
}

KeyValueStore::Batch& KeyValueStore::Batch::SetString(std::string_view key, std::string&& value) {
    _writes.push_back({std::string(key), std::move(value)});
    return *this;
}

KeyValueStore::Batch& KeyValueStore::Batch::SetStringInPlace(std::string_view key, std::string_view value) {
    _writes.push_back({std::string(key), value});
    return *this;
}

KeyValueStore::Batch& KeyValueStore::Batch::SetInt(std::string_view key, int value) {
    _writes.push_back({std::string(key), value});
    return *this;
}

KeyValueStore::Batch& KeyValueStore::Batch::SetFloat(std::string_view key, float value) {
    _writes.push_back({std::string(key), value});
    return *this;
}

KeyValueStore::Batch& KeyValueStore::Batch::DeleteKey(std::string_view key) {
    _writes.push_back({std::string(key), std::monostate{}});
    return *this;
}

bool KeyValueStore::Batch::Commit() {
    const std::vector<Write> writes = std::exchange(_writes, {});
    Impl& impl = *_store._impl;
    impl.settle();
    std::lock_guard lock(impl.mutex);
    if (!impl.db) return false;
    if (writes.empty()) return true;
    const Impl::SyncMark before = impl.unsynced ? impl.sync_mark() : Impl::SyncMark{};
    {
        StatementUse use(impl.begin.get());
        if (!impl.run(use.get())) {
            report("cannot start a batch", impl.db.get());
            return false;
        }
    }
    for (const Write& write : writes) {
        bool ok = false;
        if (const auto* text = std::get_if<std::string>(&write.value))
            ok = impl.put(write.key, std::string_view(*text));
        else if (const auto* kept = std::get_if<std::string_view>(&write.value))
            ok = impl.put(write.key, *kept);
        else if (const int* integer = std::get_if<int>(&write.value))
            ok = impl.put(write.key, *integer);
        else if (const float* real = std::get_if<float>(&write.value))
            ok = impl.put(write.key, *real);
        else
            ok = impl.erase(write.key);
        if (!ok) {
            impl.roll_back();
            return false;
        }
    }
    {
        StatementUse use(impl.commit.get());
        if (impl.run(use.get())) {
            if (impl.unsynced) impl.note_synced_since(before);
            return true;
        }
        report("cannot commit a batch", impl.db.get());
    }
    impl.roll_back();
    return false;
}

}  // namespace engine
