#include "engine/sqlite_vfs.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "engine/key_value_store.h"
#include "engine/testing/temp_folder.h"

namespace {

// A file layer that passes every call on to the one below it and keeps what it sees: each file's
// bytes as written through it, each write call, and a copy of a file's bytes at every sync. Stacked
// above and below the gathering layer, it shows what SQLite asked for and what reached the file.
class Recorder {
public:
    struct Sync {
        bool log = false;
        std::string bytes;
        bool operator==(const Sync&) const = default;
    };

    Recorder(const char* name, sqlite3_vfs* below) : _name(name) {
        _vfs.iVersion = 1;
        _vfs.szOsFile = static_cast<int>(sizeof(File)) + below->szOsFile;
        _vfs.mxPathname = below->mxPathname;
        _vfs.zName = _name.c_str();
        _vfs.pAppData = this;
        _below = below;
        _vfs.xOpen = open;
        _vfs.xDelete = [](sqlite3_vfs* v, const char* n, int s) {
            return below_of(v).xDelete(&below_of(v), n, s);
        };
        _vfs.xAccess = [](sqlite3_vfs* v, const char* n, int f, int* r) {
            return below_of(v).xAccess(&below_of(v), n, f, r);
        };
        _vfs.xFullPathname = [](sqlite3_vfs* v, const char* n, int s, char* o) {
            return below_of(v).xFullPathname(&below_of(v), n, s, o);
        };
        _vfs.xRandomness = [](sqlite3_vfs* v, int s, char* o) {
            return below_of(v).xRandomness(&below_of(v), s, o);
        };
        _vfs.xSleep = [](sqlite3_vfs* v, int us) { return below_of(v).xSleep(&below_of(v), us); };
        _vfs.xCurrentTime = [](sqlite3_vfs* v, double* o) {
            return below_of(v).xCurrentTime(&below_of(v), o);
        };
        sqlite3_vfs_register(&_vfs, 0);
    }
    ~Recorder() { sqlite3_vfs_unregister(&_vfs); }
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    sqlite3_vfs* Vfs() { return &_vfs; }
    const std::vector<Sync>& Syncs() const { return _syncs; }
    int LogWrites() const { return _log_writes; }
    int LogSyncs() const {
        int count = 0;
        for (const Sync& sync : _syncs) count += sync.log ? 1 : 0;
        return count;
    }

private:
    struct File {
        sqlite3_file handle;
        sqlite3_file* real;
        Recorder* owner;
        bool log;
        std::string* bytes;
    };
    static sqlite3_vfs& below_of(sqlite3_vfs* vfs) { return *static_cast<Recorder*>(vfs->pAppData)->_below; }
    static File& file_of(sqlite3_file* handle) { return *reinterpret_cast<File*>(handle); }
    static const sqlite3_io_methods& real(sqlite3_file* handle) { return *file_of(handle).real->pMethods; }

    static int open(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* handle, int flags, int* out) {
        Recorder& self = *static_cast<Recorder*>(vfs->pAppData);
        File& file = file_of(handle);
        file.real = reinterpret_cast<sqlite3_file*>(&file + 1);
        file.real->pMethods = nullptr;
        file.owner = &self;
        file.log = (flags & SQLITE_OPEN_WAL) != 0;
        file.bytes = &self._files[name ? name : ""];
        const int rc = below_of(vfs).xOpen(&below_of(vfs), name, file.real, flags, out);
        handle->pMethods = file.real->pMethods ? &methods : nullptr;
        return rc;
    }

    static const sqlite3_io_methods methods;

    std::string _name;
    sqlite3_vfs _vfs{};
    sqlite3_vfs* _below = nullptr;
    std::map<std::string, std::string> _files;
    std::vector<Sync> _syncs;
    int _log_writes = 0;
};

const sqlite3_io_methods Recorder::methods = {
    2,
    [](sqlite3_file* h) { return real(h).xClose(file_of(h).real); },
    [](sqlite3_file* h, void* out, int n, sqlite3_int64 at) {
        return real(h).xRead(file_of(h).real, out, n, at);
    },
    [](sqlite3_file* h, const void* data, int n, sqlite3_int64 at) {
        File& file = file_of(h);
        if (file.log) ++file.owner->_log_writes;
        const auto end = static_cast<std::size_t>(at) + static_cast<std::size_t>(n);
        if (file.bytes->size() < end) file.bytes->resize(end);
        file.bytes->replace(static_cast<std::size_t>(at), static_cast<std::size_t>(n),
                            static_cast<const char*>(data), static_cast<std::size_t>(n));
        return real(h).xWrite(file.real, data, n, at);
    },
    [](sqlite3_file* h, sqlite3_int64 size) {
        file_of(h).bytes->resize(static_cast<std::size_t>(size));
        return real(h).xTruncate(file_of(h).real, size);
    },
    [](sqlite3_file* h, int flags) {
        file_of(h).owner->_syncs.push_back({file_of(h).log, *file_of(h).bytes});
        return real(h).xSync(file_of(h).real, flags);
    },
    [](sqlite3_file* h, sqlite3_int64* size) { return real(h).xFileSize(file_of(h).real, size); },
    [](sqlite3_file* h, int level) { return real(h).xLock(file_of(h).real, level); },
    [](sqlite3_file* h, int level) { return real(h).xUnlock(file_of(h).real, level); },
    [](sqlite3_file* h, int* out) { return real(h).xCheckReservedLock(file_of(h).real, out); },
    [](sqlite3_file* h, int op, void* arg) { return real(h).xFileControl(file_of(h).real, op, arg); },
    [](sqlite3_file* h) { return real(h).xSectorSize(file_of(h).real); },
    [](sqlite3_file* h) { return real(h).xDeviceCharacteristics(file_of(h).real); },
    [](sqlite3_file* h, int region, int size, int extend, void volatile** out) {
        return real(h).xShmMap(file_of(h).real, region, size, extend, out);
    },
    [](sqlite3_file* h, int offset, int count, int flags) {
        return real(h).xShmLock(file_of(h).real, offset, count, flags);
    },
    [](sqlite3_file* h) { real(h).xShmBarrier(file_of(h).real); },
    [](sqlite3_file* h, int remove) { return real(h).xShmUnmap(file_of(h).real, remove); },
    nullptr,
    nullptr,
};

struct Closer {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Connection = std::unique_ptr<sqlite3, Closer>;

Connection Open(const std::string& path, const char* vfs) {
    sqlite3* raw = nullptr;
    sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, vfs);
    return Connection(raw);
}

bool Exec(sqlite3* db, const std::string& sql) {
    return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

// Writes `value` under `key` in one transaction of the store's shape.
bool Put(sqlite3* db, const std::string& key, const std::string& value) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(
            db,
            "INSERT INTO kv (key, value) VALUES (?1, ?2) ON CONFLICT (key) DO UPDATE SET value = "
            "excluded.value",
            -1, &statement, nullptr) != SQLITE_OK)
        return false;
    sqlite3_bind_text(statement, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(statement, 2, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    const bool done = sqlite3_step(statement) == SQLITE_DONE;
    sqlite3_finalize(statement);
    return done;
}

std::string Get(sqlite3* db, const std::string& key) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT value FROM kv WHERE key = ?1", -1, &statement, nullptr) != SQLITE_OK)
        return "<no statement>";
    sqlite3_bind_text(statement, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    std::string value = "<missing>";
    if (sqlite3_step(statement) == SQLITE_ROW)
        value.assign(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)),
                     static_cast<std::size_t>(sqlite3_column_bytes(statement, 0)));
    sqlite3_finalize(statement);
    return value;
}

std::string Text(std::mt19937& random, std::size_t size) {
    std::string text(size, ' ');
    for (char& c : text) c = static_cast<char>('A' + random() % 26);
    return text;
}

constexpr const char* kLayout =
    "PRAGMA page_size=16384;PRAGMA journal_mode=WAL;PRAGMA synchronous=FULL;"
    "CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY NOT NULL, value);";

// The layer sits between two recorders: at every sync the file below holds exactly the bytes SQLite
// wrote above, syncs come in the same order, and a commit's frames reach the log in one write.
TEST(GatheringVfs, TheFileHoldsTheSameBytesAtEverySyncInOneWritePerSync) {
    engine::testing::TempFolder folder;
    sqlite3_initialize();
    Recorder below("test-below", sqlite3_vfs_find(nullptr));
    ASSERT_TRUE(engine::RegisterGatheringVfs("test-gather", below.Vfs()));
    Recorder above("test-above", sqlite3_vfs_find("test-gather"));
    std::mt19937 random(7);
    {
        Connection db = Open(folder / "store.db", "test-above");
        ASSERT_TRUE(db);
        // A small log limit, so the run folds the log back and starts it over several times.
        ASSERT_TRUE(Exec(db.get(), std::string(kLayout) + "PRAGMA wal_autocheckpoint=40;"));
        for (int commit = 0; commit < 30; ++commit) {
            ASSERT_TRUE(Exec(db.get(), "BEGIN IMMEDIATE"));
            // A save of the same length, one that grows, small counters, and now and then a delete.
            ASSERT_TRUE(Put(db.get(), "save", Text(random, 137000)));
            ASSERT_TRUE(Put(db.get(), "grows", Text(random, 1000 + 5000 * static_cast<std::size_t>(commit))));
            ASSERT_TRUE(Put(db.get(), "counter", std::to_string(commit)));
            if (commit % 7 == 6) {
                ASSERT_TRUE(Exec(db.get(), "DELETE FROM kv WHERE key = 'grows'"));
            }
            ASSERT_TRUE(Exec(db.get(), "COMMIT"));
            ASSERT_EQ(Get(db.get(), "counter"), std::to_string(commit));
        }
    }
    EXPECT_GE(above.LogSyncs(), 30);
    EXPECT_EQ(below.Syncs().size(), above.Syncs().size());
    EXPECT_TRUE(below.Syncs() == above.Syncs()) << "a sync made other bytes durable than SQLite wrote";
    // Above, two calls a frame; below, what was written before a sync of the log goes down in pieces
    // of up to 124 KB: two for a commit of up to fifteen pages, three for the larger ones.
    EXPECT_GT(above.LogWrites(), 2 * 9 * 30);
    EXPECT_LE(below.LogWrites(), 3 * below.LogSyncs());
    EXPECT_LT(below.LogWrites() * 5, above.LogWrites());
}

// A transaction larger than the page cache writes pages to the log before it commits and reads them
// back; those reads must see the gathered bytes. A transaction larger than what the layer gathers
// goes to the file in pieces. Either way the result is whole.
TEST(GatheringVfs, ReadsWithinATransactionSeeItsUnsyncedWrites) {
    engine::testing::TempFolder folder;
    const char* vfs = engine::GatheringVfsName();
    ASSERT_NE(vfs, nullptr);
    std::mt19937 random(11);
    std::vector<std::string> values;
    Connection db = Open(folder / "store.db", vfs);
    ASSERT_TRUE(Exec(db.get(), std::string(kLayout) + "PRAGMA cache_size=4;"));
    ASSERT_TRUE(Exec(db.get(), "BEGIN IMMEDIATE"));
    for (int i = 0; i < 40; ++i) {
        values.push_back(Text(random, 60000));
        ASSERT_TRUE(Put(db.get(), "k" + std::to_string(i), values.back()));
    }
    // Read back inside the transaction, where the early pages were spilled and must be read again.
    for (int i = 0; i < 40; ++i) ASSERT_TRUE(Get(db.get(), "k" + std::to_string(i)) == values[i]) << i;
    ASSERT_TRUE(Exec(db.get(), "COMMIT"));
    Connection other = Open(folder / "store.db", nullptr);
    for (int i = 0; i < 40; ++i) ASSERT_TRUE(Get(other.get(), "k" + std::to_string(i)) == values[i]) << i;
    sqlite3_stmt* check = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(other.get(), "PRAGMA integrity_check", -1, &check, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(check), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(check, 0)), "ok");
    sqlite3_finalize(check);
}

// Without a sync at each commit the layer still lands a commit's frames before the shared index
// publishes them: another connection, reading the file through its own handle, sees every commit.
TEST(GatheringVfs, ACommitIsVisibleToAnotherConnectionWithoutASync) {
    engine::testing::TempFolder folder;
    std::mt19937 random(13);
    Connection writer = Open(folder / "store.db", engine::GatheringVfsName());
    ASSERT_TRUE(Exec(writer.get(), std::string(kLayout) + "PRAGMA synchronous=NORMAL;"));
    Connection reader = Open(folder / "store.db", nullptr);
    for (int commit = 0; commit < 8; ++commit) {
        const std::string value = Text(random, 90000);
        ASSERT_TRUE(Put(writer.get(), "save", value));
        ASSERT_TRUE(Get(reader.get(), "save") == value) << commit;
    }
}

// What a reader may keep rests on this count: it moves for every commit another connection makes,
// even one followed by a commit of the watching connection before it looks, and never for what the
// watching connection does itself, or for another's reads.
TEST(GatheringVfs, OnlyAnotherConnectionsCommitsCountAsForeign) {
    engine::testing::TempFolder folder;
    const std::string path = folder / "store.db";
    const char* vfs = engine::GatheringVfsName();
    ASSERT_NE(vfs, nullptr);
    Connection mine = Open(path, vfs);
    ASSERT_TRUE(Exec(mine.get(), kLayout));
    Connection other = Open(path, nullptr);
    ASSERT_TRUE(Put(other.get(), "seed", "0"));
    const auto count = [&](sqlite3* db) -> std::optional<std::uint64_t> {
        std::uint64_t foreign = 0;
        if (sqlite3_file_control(db, "main", engine::kGatherForeignCommitsControl, &foreign) != SQLITE_OK)
            return std::nullopt;
        return foreign;
    };
    {
        Connection fresh = Open(path, vfs);
        EXPECT_EQ(count(fresh.get()), std::nullopt) << "no shared index is mapped before a statement";
    }
    struct Case {
        const char* name;
        std::function<void()> act;
        bool moves;
    };
    std::mt19937 random(5);
    const Case cases[] = {
        {"a commit of its own", [&] { ASSERT_TRUE(Put(mine.get(), "a", Text(random, 20000))); }, false},
        {"a read of its own", [&] { (void)Get(mine.get(), "a"); }, false},
        {"a transaction of its own rolled back",
         [&] {
             ASSERT_TRUE(Exec(mine.get(), "BEGIN IMMEDIATE"));
             ASSERT_TRUE(Put(mine.get(), "a", "undone"));
             ASSERT_TRUE(Exec(mine.get(), "ROLLBACK"));
         },
         false},
        {"several commits of its own",
         [&] {
             for (int i = 0; i < 5; ++i) ASSERT_TRUE(Put(mine.get(), "b", std::to_string(i)));
         },
         false},
        {"a fold of its own, then a commit that starts the log over",
         [&] {
             ASSERT_EQ(
                 sqlite3_wal_checkpoint_v2(mine.get(), "main", SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr),
                 SQLITE_OK);
             ASSERT_TRUE(Put(mine.get(), "c", "after the fold"));
         },
         false},
        {"a read by the other", [&] { (void)Get(other.get(), "a"); }, false},
        {"a commit by the other", [&] { ASSERT_TRUE(Put(other.get(), "a", "theirs")); }, true},
        {"a commit by the other, then one of its own",
         [&] {
             ASSERT_TRUE(Put(other.get(), "a", "theirs again"));
             ASSERT_TRUE(Put(mine.get(), "b", "mine"));
         },
         true},
        {"a commit by the other, then a read of its own",
         [&] {
             ASSERT_TRUE(Put(other.get(), "d", "theirs"));
             ASSERT_EQ(Get(mine.get(), "d"), "theirs");
         },
         true},
        {"a commit of its own after all that", [&] { ASSERT_TRUE(Put(mine.get(), "a", "mine")); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<std::uint64_t> before = count(mine.get());
        ASSERT_TRUE(before.has_value());
        c.act();
        const std::optional<std::uint64_t> after = count(mine.get());
        ASSERT_TRUE(after.has_value());
        EXPECT_EQ(*after != *before, c.moves);
    }
}

// A commit that does not sync turns the layer's gathering off around it, so each of its writes reaches
// the file as it is made (and a failed one fails that commit); gathering resumes afterwards.
TEST(GatheringVfs, WritingThroughSendsEachWriteDownAsItComes) {
    engine::testing::TempFolder folder;
    sqlite3_initialize();
    Recorder below("through-below", sqlite3_vfs_find(nullptr));
    ASSERT_TRUE(engine::RegisterGatheringVfs("through-gather", below.Vfs()));
    std::mt19937 random(17);
    Connection db = Open(folder / "store.db", "through-gather");
    ASSERT_TRUE(Exec(db.get(), kLayout));
    ASSERT_TRUE(Put(db.get(), "save", Text(random, 50000)));
    // A commit of four pages: eight writes above (a header and a page each), one below when gathered.
    auto writes_of_a_commit = [&] {
        const int before = below.LogWrites();
        EXPECT_TRUE(Put(db.get(), "save", Text(random, 50000)));
        return below.LogWrites() - before;
    };
    EXPECT_LE(writes_of_a_commit(), 2);
    int on = 1;
    ASSERT_EQ(sqlite3_file_control(db.get(), "main", engine::kGatherWriteThroughControl, &on), SQLITE_OK);
    ASSERT_TRUE(Exec(db.get(), "PRAGMA synchronous=NORMAL;"));
    EXPECT_GE(writes_of_a_commit(), 8);
    int off = 0;
    ASSERT_EQ(sqlite3_file_control(db.get(), "main", engine::kGatherWriteThroughControl, &off), SQLITE_OK);
    ASSERT_TRUE(Exec(db.get(), "PRAGMA synchronous=FULL;"));
    EXPECT_LE(writes_of_a_commit(), 2) << "gathering resumes";
    Connection other = Open(folder / "store.db", nullptr);
    EXPECT_EQ(Get(other.get(), "save").size(), 50000u);
}

std::int64_t SizeOf(const std::string& path) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    return ec ? -1 : static_cast<std::int64_t>(size);
}

// Every row of `expected` and nothing else, read through a connection of its own on the plain layer.
void ExpectRows(sqlite3* db, const std::map<std::string, std::string>& expected, const char* what) {
    sqlite3_stmt* statement = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT key, value FROM kv ORDER BY key", -1, &statement, nullptr),
              SQLITE_OK)
        << what;
    std::map<std::string, std::string> rows;
    while (sqlite3_step(statement) == SQLITE_ROW)
        rows.emplace(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)),
                     std::string(reinterpret_cast<const char*>(sqlite3_column_text(statement, 1)),
                                 static_cast<std::size_t>(sqlite3_column_bytes(statement, 1))));
    sqlite3_finalize(statement);
    EXPECT_TRUE(rows == expected) << what << ": " << rows.size() << " rows against " << expected.size();
    ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &statement, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)), "ok") << what;
    sqlite3_finalize(statement);
}

// A connection that reserves its log's room writes zeros past the log's frames. Through seeded commits
// of both connections, folds of every kind by either (some cutting the log to nothing), reopenings and
// copies of the files as a kill would leave them, the other connection and every copy must read
// exactly the rows committed. The log must hold its reserved size after each of the reserving
// connection's commits, and that connection's passive folds, made without the log's write lock, must
// leave its size alone (another connection may be writing frames past its end).
TEST(GatheringVfs, AReservedLogReadsAsTheCommitsItHoldsThroughSeededCommitsFoldsAndCuts) {
    constexpr sqlite3_int64 kReserve = 32 + 20 * (16384 + 24);
    for (const unsigned seed : {1u, 7u, 42u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        engine::testing::TempFolder folder;
        const std::string path = folder / "store.db";
        std::mt19937 random(seed);
        const auto open_reserving = [&] {
            Connection db = Open(path, engine::GatheringVfsName());
            EXPECT_TRUE(Exec(db.get(), std::string(kLayout) + "PRAGMA wal_autocheckpoint=30;"));
            sqlite3_int64 reserve = kReserve;
            EXPECT_EQ(sqlite3_file_control(db.get(), "main", engine::kGatherLogReserveControl, &reserve),
                      SQLITE_OK);
            return db;
        };
        Connection mine = open_reserving();
        Connection other = Open(path, nullptr);
        ASSERT_TRUE(Exec(other.get(), std::string(kLayout) + "PRAGMA wal_autocheckpoint=0;"));
        std::map<std::string, std::string> rows;
        const auto commit = [&](sqlite3* db) {
            ASSERT_TRUE(Exec(db, "BEGIN IMMEDIATE"));
            for (int n = 1 + static_cast<int>(random() % 3); n > 0; --n) {
                const std::string key = "k" + std::to_string(random() % 8);
                if (random() % 6 == 0) {
                    ASSERT_TRUE(Exec(db, "DELETE FROM kv WHERE key = '" + key + "'"));
                    rows.erase(key);
                    continue;
                }
                std::string value = Text(random, random() % 40000);
                ASSERT_TRUE(Put(db, key, value));
                rows[key] = std::move(value);
            }
            ASSERT_TRUE(Exec(db, "COMMIT"));
        };
        int own_commits = 0, cuts = 0, copies = 0, held_folds = 0;
        for (int step = 0; step < 250; ++step) {
            SCOPED_TRACE("step " + std::to_string(step));
            const std::uint32_t pick = random() % 100;
            const std::string log = path + "-wal";
            if (pick < 40) {
                commit(mine.get());
                ++own_commits;
                EXPECT_GE(SizeOf(log), kReserve) << "the log does not hold its reserved room";
            } else if (pick < 62) {
                commit(other.get());
            } else if (pick < 72) {
                // Now and then over a log the other connection has just cut and written again.
                if (random() % 2 == 0) {
                    ASSERT_EQ(sqlite3_wal_checkpoint_v2(other.get(), "main", SQLITE_CHECKPOINT_TRUNCATE,
                                                        nullptr, nullptr),
                              SQLITE_OK);
                    ++cuts;
                    commit(other.get());
                }
                const std::int64_t before = SizeOf(log);
                ASSERT_EQ(sqlite3_wal_checkpoint_v2(mine.get(), "main", SQLITE_CHECKPOINT_PASSIVE, nullptr,
                                                    nullptr),
                          SQLITE_OK);
                EXPECT_EQ(SizeOf(log), before) << "a fold without the write lock wrote past the log's end";
                held_folds += before < kReserve ? 1 : 0;
            } else if (pick < 82) {
                static constexpr int kModes[] = {SQLITE_CHECKPOINT_PASSIVE, SQLITE_CHECKPOINT_FULL,
                                                 SQLITE_CHECKPOINT_RESTART, SQLITE_CHECKPOINT_TRUNCATE};
                const int mode = kModes[random() % 4];
                cuts += mode == SQLITE_CHECKPOINT_TRUNCATE ? 1 : 0;
                ASSERT_EQ(sqlite3_wal_checkpoint_v2(other.get(), "main", mode, nullptr, nullptr), SQLITE_OK);
            } else if (pick < 92) {
                // The store file and its log as they are now, without the shared index: what a kill
                // would leave for the next program to open.
                engine::testing::TempFolder copy_folder;
                const std::string copy = copy_folder / "store.db";
                std::filesystem::copy_file(path, copy);
                if (SizeOf(log) >= 0) std::filesystem::copy_file(log, copy + "-wal");
                Connection reader = Open(copy, nullptr);
                ExpectRows(reader.get(), rows, "a copy of the files");
                ++copies;
            } else {
                mine.reset();
                mine = open_reserving();
            }
            ExpectRows(other.get(), rows, "the other connection");
            if (::testing::Test::HasFailure()) return;
        }
        // The run met what it is meant to: logs cut by the other connection, and folds of the reserving
        // one over a log shorter than its room.
        EXPECT_GT(own_commits, 60);
        EXPECT_GT(cuts, 3);
        EXPECT_GT(copies, 10);
        EXPECT_GT(held_folds, 3);
    }
}

// The child process ends itself in the gap between a gathered write and its sync, at the n-th such
// gap of its run of saves (among them the log's restarts after it is folded back).
[[noreturn]] void SaveUntilKilled(const std::string& path, int kill_at) {
    static int gaps = 0;
    static int kill_at_gap = 0;
    kill_at_gap = kill_at;
    engine::KeyValueStore store(path);
    std::mt19937 random(17);
    engine::SetGatheredWriteHookForTesting([] {
        if (++gaps == kill_at_gap) ::raise(SIGKILL);
    });
    for (int save = 0;; ++save) {
        engine::KeyValueStore::Batch batch(store);
        const std::string text = Text(random, 137000);
        // The counter is written into the text, so a whole save and its counter must agree.
        batch.SetString("save", std::to_string(save) + ":" + text).SetInt("counter", save);
        if (!batch.Commit()) ::_exit(3);
    }
}

TEST(GatheringVfs, AKillBetweenTheGatheredWriteAndItsSyncLeavesAWholeSave) {
    for (const int kill_at : {1, 2, 5, 26, 27, 28, 29, 30, 60}) {
        SCOPED_TRACE("killed at gap " + std::to_string(kill_at));
        engine::testing::TempFolder folder;
        const std::string path = folder / "prefs.sqlite";
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) SaveUntilKilled(path, kill_at);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the saver ended with " << status;
        engine::KeyValueStore store(path);
        ASSERT_TRUE(store.IsPersistent());
        const int counter = store.GetInt("counter", -1);
        const std::string save = store.GetString("save");
        // The first gap is the new log's header, synced before any frame: nothing was saved yet.
        if (kill_at == 1) {
            EXPECT_EQ(counter, -1);
            EXPECT_FALSE(store.HasKey("save"));
            continue;
        }
        ASSERT_GE(counter, 0);
        EXPECT_EQ(save.substr(0, save.find(':')), std::to_string(counter));
        EXPECT_EQ(save.size(), std::to_string(counter).size() + 1 + 137000);
        // Every gap but the log's headers (the first, and one after each fold) belongs to one save, and
        // the save killed in its gap stands: its bytes were written whole, only not yet synced.
        EXPECT_LE(counter, kill_at - 2);
        EXPECT_GE(counter, kill_at - 5);
    }
}

}  // namespace
