#include "engine/key_value_store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <bit>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "engine/file_system.h"
#include "engine/log.h"
#include "engine/testing/temp_folder.h"

namespace {

using engine::KeyValueStore;
using namespace std::string_literals;

// A second, plain connection to a store's file: it plays another program that shares the file.
class RawConnection {
public:
    explicit RawConnection(const std::string& path) {
        sqlite3* raw = nullptr;
        _rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
        _db.reset(raw);
    }
    bool Opened() const { return _rc == SQLITE_OK; }
    // The first column of the first row, or -1.
    long long Number(const std::string& sql) {
        sqlite3_stmt* raw = nullptr;
        if (sqlite3_prepare_v2(_db.get(), sql.c_str(), -1, &raw, nullptr) != SQLITE_OK) return -1;
        const long long value = sqlite3_step(raw) == SQLITE_ROW ? sqlite3_column_int64(raw, 0) : -1;
        sqlite3_finalize(raw);
        return value;
    }
    // The first column of the first row as text, or empty.
    std::string Text(const std::string& sql) {
        sqlite3_stmt* raw = nullptr;
        if (sqlite3_prepare_v2(_db.get(), sql.c_str(), -1, &raw, nullptr) != SQLITE_OK) return {};
        std::string value;
        if (sqlite3_step(raw) == SQLITE_ROW)
            if (const unsigned char* text = sqlite3_column_text(raw, 0))
                value = reinterpret_cast<const char*>(text);
        sqlite3_finalize(raw);
        return value;
    }
    // Empty when the SQL ran, else SQLite's reason.
    std::string Exec(const std::string& sql) {
        if (sqlite3_exec(_db.get(), sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK) return {};
        return sqlite3_errmsg(_db.get());
    }

private:
    struct Closer {
        void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
    };
    std::unique_ptr<sqlite3, Closer> _db;
    int _rc = SQLITE_ERROR;
};

class KeyValueStoreTest : public ::testing::Test {
protected:
    KeyValueStoreTest() { engine::SetLogSink(&sink); }
    ~KeyValueStoreTest() override { engine::SetLogSink(nullptr); }

    std::unique_ptr<KeyValueStore> Open() { return std::make_unique<KeyValueStore>(path); }
    bool LoggedError(std::string_view fragment) const {
        for (const auto& line : sink.Lines())
            if (line.severity == engine::LogSeverity::Error && line.text.find(fragment) != std::string::npos)
                return true;
        return false;
    }

    engine::MemoryLogSink sink;
    engine::testing::TempFolder folder;
    std::string path = folder / "store.db";
};

std::uint32_t Bits(float value) { return std::bit_cast<std::uint32_t>(value); }

// Each kind's values go in through one store and come back out of the same store, and of a second
// one opened on the same file after the first closed: the reopen proves the write was on disk.
class RoundTrip : public KeyValueStoreTest, public ::testing::WithParamInterface<bool> {
protected:
    template <class Write, class Check>
    void Run(Write write, Check check) {
        auto store = Open();
        ASSERT_TRUE(store->IsPersistent());
        write(*store);
        if (GetParam()) {
            store.reset();
            store = Open();
        }
        check(*store);
        EXPECT_TRUE(sink.Lines().empty());
    }
};

TEST_P(RoundTrip, Strings) {
    const std::vector<std::string> values = {"",
                                             "plain",
                                             "with\0nul"s,
                                             "h\xc3\xa9llo \xe4\xbd\xa0\xe5\xa5\xbd",
                                             "'; DROP TABLE key_values; --",
                                             std::string(100000, 'x')};
    Run(
        [&](KeyValueStore& store) {
            for (size_t i = 0; i < values.size(); ++i) store.SetString("s" + std::to_string(i), values[i]);
            // A default view has no data pointer at all; it must still mean '', as a key and as a value.
            store.SetString(std::string_view{}, "empty key");
            store.SetString("no data", std::string_view{});
        },
        [&](KeyValueStore& store) {
            for (size_t i = 0; i < values.size(); ++i) {
                SCOPED_TRACE(i);
                EXPECT_EQ(store.GetString("s" + std::to_string(i), "default"), values[i]);
            }
            EXPECT_EQ(store.GetString(""), "empty key");
            EXPECT_TRUE(store.HasKey("no data"));
            EXPECT_EQ(store.GetString("no data", "default"), "");
        });
}

TEST_P(RoundTrip, Ints) {
    const std::vector<int> values = {0, 1, -1, INT_MAX, INT_MIN, 123456789};
    Run(
        [&](KeyValueStore& store) {
            for (size_t i = 0; i < values.size(); ++i) store.SetInt("i" + std::to_string(i), values[i]);
        },
        [&](KeyValueStore& store) {
            for (size_t i = 0; i < values.size(); ++i) {
                SCOPED_TRACE(values[i]);
                EXPECT_EQ(store.GetInt("i" + std::to_string(i), 42), values[i]);
            }
        });
}

TEST_P(RoundTrip, FloatsKeepEveryBit) {
    const std::vector<float> values = {
        0.1f,
        -0.f,
        1.f / 3.f,
        std::numeric_limits<float>::max(),
        std::numeric_limits<float>::lowest(),
        std::numeric_limits<float>::denorm_min(),
        std::numeric_limits<float>::infinity(),
        -std::numeric_limits<float>::infinity(),
        std::bit_cast<float>(0x7fc12345u),  // quiet NaN with a payload
        std::bit_cast<float>(0xffc00001u),  // negative NaN
    };
    Run(
        [&](KeyValueStore& store) {
            for (size_t i = 0; i < values.size(); ++i) store.SetFloat("f" + std::to_string(i), values[i]);
        },
        [&](KeyValueStore& store) {
            for (size_t i = 0; i < values.size(); ++i) {
                SCOPED_TRACE(values[i]);
                EXPECT_EQ(Bits(store.GetFloat("f" + std::to_string(i), 7.f)), Bits(values[i]));
            }
        });
}

INSTANTIATE_TEST_SUITE_P(Stores, RoundTrip, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "AfterReopen"s : "SameStore"s; });

TEST_F(KeyValueStoreTest, AKeyAnswersOnlyForTheKindItHolds) {
    struct Case {
        const char* name;
        std::function<void(KeyValueStore&)> write;
        bool has;
        std::string as_string;
        int as_int;
        float as_float;
    };
    // Defaults: "d", 7, 7.5f. Values that would convert ("12", 5) must still answer the default.
    const Case cases[] = {
        {"missing", [](KeyValueStore&) {}, false, "d", 7, 7.5f},
        {"string of digits", [](KeyValueStore& s) { s.SetString("k", "12"); }, true, "12", 7, 7.5f},
        {"int", [](KeyValueStore& s) { s.SetInt("k", 5); }, true, "d", 5, 7.5f},
        {"float", [](KeyValueStore& s) { s.SetFloat("k", 2.f); }, true, "d", 7, 2.f},
        {"int replaced by string",
         [](KeyValueStore& s) {
             s.SetInt("k", 5);
             s.SetString("k", "x");
         },
         true, "x", 7, 7.5f},
        {"string replaced by float",
         [](KeyValueStore& s) {
             s.SetString("k", "x");
             s.SetFloat("k", 0.25f);
         },
         true, "d", 7, 0.25f},
        {"deleted",
         [](KeyValueStore& s) {
             s.SetInt("k", 5);
             s.DeleteKey("k");
         },
         false, "d", 7, 7.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KeyValueStore store(":memory:");
        c.write(store);
        EXPECT_EQ(store.HasKey("k"), c.has);
        EXPECT_EQ(store.GetString("k", "d"), c.as_string);
        EXPECT_EQ(store.GetInt("k", 7), c.as_int);
        EXPECT_EQ(store.GetFloat("k", 7.5f), c.as_float);
    }
}

// Another program may have written rows whose value does not fit their kind; they read as missing.
TEST_F(KeyValueStoreTest, RowsWrittenByOthersMustMatchTheirKind) {
    auto store = Open();
    RawConnection other(path);
    ASSERT_TRUE(other.Opened());
    ASSERT_EQ(other.Exec("INSERT INTO key_values (key, kind, value) VALUES "
                         "('string as int', 0, 12), ('int as text', 1, 'x'), ('float as text', 2, 'y'), "
                         "('unknown kind', 9, 1), ('good', 1, 5)"),
              "");
    EXPECT_EQ(store->GetString("string as int", "d"), "d");
    EXPECT_EQ(store->GetInt("int as text", 7), 7);
    EXPECT_EQ(store->GetFloat("float as text", 7.5f), 7.5f);
    EXPECT_EQ(store->GetInt("unknown kind", 7), 7);
    EXPECT_EQ(store->GetInt("good", 7), 5);
}

TEST_F(KeyValueStoreTest, DeletesReachTheFile) {
    {
        KeyValueStore store(path);
        store.SetInt("a", 1);
        store.SetInt("b", 2);
        store.SetInt("c", 3);
        store.DeleteKey("b");
        store.DeleteKey("never there");
    }
    {
        KeyValueStore store(path);
        EXPECT_TRUE(store.HasKey("a"));
        EXPECT_FALSE(store.HasKey("b"));
        EXPECT_EQ(store.GetInt("c"), 3);
        store.DeleteAll();
    }
    KeyValueStore store(path);
    EXPECT_FALSE(store.HasKey("a"));
    EXPECT_FALSE(store.HasKey("c"));
    EXPECT_TRUE(sink.Lines().empty());
}

// A new store takes pages of 16 KB; a store made before with SQLite's default pages keeps them and works
// as before. Either way the log is folded back into the store at about 4 MB: many large writes leave
// it no larger than that and one more write.
TEST_F(KeyValueStoreTest, PagesAndTheLogsBoundDependOnWhenTheStoreWasMade) {
    struct Case {
        const char* name;
        bool made_before;
        long long page_size;
    };
    for (const Case& c : {Case{"new", false, 16384}, Case{"made with 4 KB pages", true, 4096}}) {
        SCOPED_TRACE(c.name);
        const std::string file = folder / (std::string(c.made_before ? "old" : "new") + ".db");
        if (c.made_before) {
            sqlite3* raw = nullptr;
            ASSERT_EQ(
                sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr),
                SQLITE_OK);
            const char* old_setup =
                "PRAGMA page_size=4096; PRAGMA journal_mode=WAL; CREATE TABLE key_values (key TEXT PRIMARY "
                "KEY NOT NULL, kind INTEGER NOT NULL, value); INSERT INTO key_values VALUES ('kept', 1, 7);";
            EXPECT_EQ(sqlite3_exec(raw, old_setup, nullptr, nullptr, nullptr), SQLITE_OK);
            sqlite3_close_v2(raw);
        }
        constexpr std::size_t kValue = 300 * 1024;
        {
            KeyValueStore store(file);
            ASSERT_TRUE(store.IsPersistent());
            if (c.made_before) {
                EXPECT_EQ(store.GetInt("kept"), 7);
            }
            for (int i = 0; i < 30; ++i) {
                store.SetString("save", std::string(kValue, static_cast<char>('a' + i % 26)));
                std::error_code ec;
                const std::uintmax_t log = std::filesystem::file_size(file + "-wal", ec);
                ASSERT_FALSE(ec);
                EXPECT_LE(log, 4'200'000u + kValue * 3 / 2) << "after write " << i;
            }
            EXPECT_EQ(store.GetString("save"), std::string(kValue, static_cast<char>('a' + 29 % 26)));
        }
        RawConnection reader(file);
        ASSERT_TRUE(reader.Opened());
        EXPECT_EQ(reader.Number("PRAGMA page_size"), c.page_size);
    }
    EXPECT_TRUE(sink.Lines().empty());
}

// A new store is made beside its final name and linked into place whole: afterwards the folder holds
// the store alone, a log store of 16 KB pages with its table, even where an earlier process of the same
// number died making one and left its half-made file behind.
TEST_F(KeyValueStoreTest, ANewStoreIsMadeWholeBesideItsNameAndPutInPlace) {
    const std::string side = path + ".new-" + std::to_string(::getpid());
    struct Case {
        const char* name;
        std::string left_behind;  // written under the side name first; empty: nothing
    };
    for (const Case& c :
         {Case{"a clean folder", ""}, Case{"a half-made store left behind", "SQLite format 3"}}) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(path);
        if (!c.left_behind.empty()) {
            ASSERT_TRUE(engine::files::WriteAllText(side, c.left_behind));
        }
        {
            KeyValueStore store(path);
            ASSERT_TRUE(store.IsPersistent());
            EXPECT_FALSE(std::filesystem::exists(side));
            store.SetInt("level", 12);
        }
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
            names.push_back(entry.path().filename().string());
        EXPECT_EQ(names, std::vector<std::string>{"store.db"});
        RawConnection reader(path);
        ASSERT_TRUE(reader.Opened());
        EXPECT_EQ(reader.Text("PRAGMA journal_mode"), "wal");
        EXPECT_EQ(reader.Number("PRAGMA page_size"), 16384);
        EXPECT_EQ(reader.Number("SELECT value FROM key_values WHERE key = 'level'"), 12);
    }
    EXPECT_TRUE(sink.Lines().empty());
}

// The files of the store's folder, by name, in order.
std::vector<std::string> FolderNames(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A process that died while making a store leaves its half-made files under its side name; the next
// open sweeps those of processes that are gone, whether the store was made meanwhile or not, and
// leaves those of a running process and every other name alone.
TEST_F(KeyValueStoreTest, HalfMadeStoresOfEndedProcessesAreSweptAtOpen) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) _exit(0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    const std::string ended = std::to_string(child);
    const std::string running = std::to_string(::getppid());
    const std::vector<std::string> swept = {"store.db.new-" + ended, "store.db.new-" + ended + "-wal",
                                            "store.db.new-" + ended + "-shm",
                                            "store.db.new-" + ended + "-journal"};
    const std::vector<std::string> kept = {"other.db.new-" + ended, "store.db.new-" + ended + ".bak",
                                           "store.db.new-" + running, "store.db.new-x"};
    for (const bool store_made_before : {false, true}) {
        SCOPED_TRACE(store_made_before ? "beside a store" : "before the store is made");
        std::filesystem::remove(path);
        if (store_made_before) KeyValueStore(path).SetInt("kept", 3);
        for (const auto& names : {swept, kept})
            for (const std::string& name : names)
                ASSERT_TRUE(engine::files::WriteAllText(folder / name, "x"));
        {
            KeyValueStore store(path);
            ASSERT_TRUE(store.IsPersistent());
            EXPECT_EQ(store.GetInt("kept"), store_made_before ? 3 : 0);
            store.SetInt("level", 4);
        }
        std::vector<std::string> expected = kept;
        expected.push_back("store.db");
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(FolderNames(folder.Path()), expected);
        for (const std::string& name : kept) std::filesystem::remove(folder / name);
    }
    EXPECT_TRUE(sink.Lines().empty());
}

// Closing folds the log back into the store, or leaves it for the next open, as a program about to
// end does: every committed write is read back either way, the store is whole, and the closed store
// answers defaults and drops writes.
TEST_F(KeyValueStoreTest, ACloseKeepingTheLogLosesNoCommittedWrite) {
    struct Case {
        const char* name;
        KeyValueStore::CloseMode mode;
        bool log_left;
    };
    for (const Case& c : {Case{"fold the log", KeyValueStore::CloseMode::FoldLog, false},
                          Case{"keep the log", KeyValueStore::CloseMode::KeepLog, true}}) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(path);
        {
            KeyValueStore store(path);
            store.SetInt("level", 12);
            KeyValueStore::Batch batch(store);
            ASSERT_TRUE(batch.SetString("save", std::string(40'000, 's')).SetFloat("volume", 0.5f).Commit());
            store.Close(c.mode);
            EXPECT_FALSE(store.IsPersistent());
            EXPECT_EQ(store.GetInt("level", -1), -1);
            store.SetInt("level", 13);  // dropped: the store is closed
            KeyValueStore::Batch late(store);
            EXPECT_FALSE(late.SetInt("late", 1).Commit());
            store.Close(c.mode);  // closing twice does nothing more
        }
        EXPECT_EQ(std::filesystem::exists(path + "-wal"), c.log_left);
        {
            KeyValueStore reopened(path);
            EXPECT_EQ(reopened.GetInt("level"), 12);
            EXPECT_EQ(reopened.GetString("save"), std::string(40'000, 's'));
            EXPECT_EQ(reopened.GetFloat("volume"), 0.5f);
            EXPECT_FALSE(reopened.HasKey("late"));
        }
        RawConnection reader(path);
        ASSERT_TRUE(reader.Opened());
        EXPECT_EQ(reader.Text("PRAGMA integrity_check"), "ok");
    }
    EXPECT_TRUE(sink.Lines().empty());
}

// A write synced later is in the store at once, for this store, another on the file and a process
// that dies without closing, and costs no sync; the next write that changes a row syncs it with its
// own, and one that changes nothing does not count as one. Sync syncs only what is not yet synced.
TEST_F(KeyValueStoreTest, AWriteSyncedLaterSharesTheNextSync) {
    auto syncs_of = [](const std::function<void()>& step) {
        const std::uint64_t before = KeyValueStore::SyncCount();
        step();
        return KeyValueStore::SyncCount() - before;
    };
    KeyValueStore store(path);
    store.SetInt("level", 1);  // the log and its header exist: later writes cost only their own syncs
    EXPECT_FALSE(store.HasUnsyncedWrites());
    EXPECT_EQ(syncs_of([&] { store.SetInt("level", 2); }), 1u);

    EXPECT_EQ(syncs_of([&] { store.SetStringSyncedLater("id", "d-1"); }), 0u);
    EXPECT_TRUE(store.HasUnsyncedWrites());
    EXPECT_EQ(store.GetString("id"), "d-1");
    EXPECT_EQ(KeyValueStore(path).GetString("id"), "d-1") << "another store on the file reads it";
    EXPECT_EQ(syncs_of([&] { store.DeleteKey("absent"); }), 0u);
    EXPECT_TRUE(store.HasUnsyncedWrites()) << "a write that changed nothing synced nothing";
    // Writing a value over itself may leave the pages as they were, and then syncs nothing either.
    const std::uint64_t same = syncs_of([&] { store.SetInt("level", 2); });
    EXPECT_EQ(store.HasUnsyncedWrites(), same == 0);
    KeyValueStore::Batch save(store);
    EXPECT_EQ(syncs_of([&] { EXPECT_TRUE(save.SetString("save", "s").SetInt("version", 1).Commit()); }), 1u);
    EXPECT_FALSE(store.HasUnsyncedWrites());
    EXPECT_EQ(syncs_of([&] { EXPECT_TRUE(store.Sync()); }), 0u) << "nothing left to sync";

    store.SetStringSyncedLater("id", "d-2");
    EXPECT_EQ(syncs_of([&] { EXPECT_TRUE(store.Sync()); }), 1u);
    EXPECT_FALSE(store.HasUnsyncedWrites());
    store.SetStringSyncedLater("id", "d-3");
    EXPECT_EQ(syncs_of([&] { store.Close(KeyValueStore::CloseMode::KeepLog); }), 1u)
        << "a log kept for the next open is synced first";
    EXPECT_EQ(KeyValueStore(path).GetString("id"), "d-3");

    // A process that dies right after the write leaves it in the store.
    std::filesystem::remove(path);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        auto* dying = new KeyValueStore(path);  // never closed: the process ends under it
        dying->SetInt("level", 5);
        dying->SetStringSyncedLater("id", "d-4");
        _exit(dying->HasUnsyncedWrites() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    KeyValueStore reopened(path);
    EXPECT_EQ(reopened.GetString("id"), "d-4");
    EXPECT_EQ(reopened.GetInt("level"), 5);
    EXPECT_TRUE(sink.Lines().empty());
}

// In memory there is nothing to sync: the write is an ordinary one.
TEST_F(KeyValueStoreTest, AWriteSyncedLaterInMemoryIsAPlainWrite) {
    KeyValueStore store(":memory:");
    store.SetStringSyncedLater("id", "d-1");
    EXPECT_EQ(store.GetString("id"), "d-1");
    EXPECT_FALSE(store.HasUnsyncedWrites());
    EXPECT_TRUE(store.Sync());
}

TEST_F(KeyValueStoreTest, TwoStoresOnOneFileSeeEachOthersWrites) {
    KeyValueStore first(path);
    KeyValueStore second(path);
    first.SetString("name", "ada");
    EXPECT_EQ(second.GetString("name"), "ada");
    second.SetInt("level", 9);
    second.DeleteKey("name");
    EXPECT_EQ(first.GetInt("level"), 9);
    EXPECT_FALSE(first.HasKey("name"));
}

TEST_F(KeyValueStoreTest, ACommittedBatchLandsWhole) {
    auto store = Open();
    store->SetString("old", "gone soon");
    store->SetInt("coins", 10);
    store->SetString("note", "before");
    const std::string kept(70'000, 'k');  // longer than a page: the text is read where it lies
    {
        KeyValueStore::Batch batch(*store);
        batch.SetInt("coins", 25).SetString("name", "ada").SetFloat("volume", 0.75f).DeleteKey("old");
        batch.SetInt("level", 1).SetInt("level", 2);  // the later write wins
        batch.SetStringInPlace("kept", kept).SetStringInPlace("note", std::string_view());
        EXPECT_EQ(store->GetInt("coins"), 10) << "nothing lands before Commit";
        EXPECT_FALSE(store->HasKey("name"));
        EXPECT_TRUE(batch.Commit());

        // Commit empties the batch: committing again must not bring "old" back or reset "coins".
        store->SetInt("coins", 30);
        EXPECT_TRUE(batch.Commit());
    }
    store.reset();
    store = Open();
    EXPECT_EQ(store->GetInt("coins"), 30);
    EXPECT_EQ(store->GetString("name"), "ada");
    EXPECT_EQ(store->GetFloat("volume"), 0.75f);
    EXPECT_EQ(store->GetInt("level"), 2);
    EXPECT_EQ(store->GetString("kept"), kept);
    EXPECT_TRUE(store->HasKey("note"));
    EXPECT_EQ(store->GetString("note", "missing"), "");
    EXPECT_FALSE(store->HasKey("old"));
    EXPECT_TRUE(sink.Lines().empty());
}

TEST_F(KeyValueStoreTest, ABatchDroppedUncommittedWritesNothing) {
    auto store = Open();
    store->SetInt("coins", 10);
    {
        KeyValueStore::Batch batch(*store);
        batch.SetInt("coins", 99).SetString("name", "ada").DeleteKey("coins");
    }
    store.reset();
    store = Open();
    EXPECT_EQ(store->GetInt("coins"), 10);
    EXPECT_FALSE(store->HasKey("name"));
}

// The file's owner adds a trigger that rejects one key, so a write in the middle of a batch fails
// after others in it have already run: all of them must be undone.
TEST_F(KeyValueStoreTest, AWriteFailingMidBatchUndoesTheWholeBatch) {
    auto store = Open();
    store->SetString("kept", "before");
    store->SetInt("doomed", 1);
    RawConnection other(path);
    ASSERT_TRUE(other.Opened());
    ASSERT_EQ(other.Exec("CREATE TRIGGER reject_poison BEFORE INSERT ON key_values WHEN NEW.key = 'poison' "
                         "BEGIN SELECT RAISE(ABORT, 'poison is refused'); END;"),
              "");

    KeyValueStore::Batch batch(*store);
    batch.SetInt("fresh", 1)
        .SetString("kept", "after")
        .DeleteKey("doomed")
        .SetInt("poison", 1)
        .SetInt("late", 2);
    EXPECT_FALSE(batch.Commit());
    EXPECT_TRUE(LoggedError("poison is refused"));

    EXPECT_FALSE(store->HasKey("fresh"));
    EXPECT_EQ(store->GetString("kept"), "before");
    EXPECT_EQ(store->GetInt("doomed"), 1);
    EXPECT_FALSE(store->HasKey("late"));

    // The transaction is over: a later single write is committed and seen by another store.
    store->SetInt("after", 3);
    KeyValueStore second(path);
    EXPECT_EQ(second.GetInt("after"), 3);
    EXPECT_FALSE(second.HasKey("fresh"));

    sink.Clear();
    store->SetInt("poison", 5);
    EXPECT_TRUE(LoggedError("'poison'"));
    EXPECT_FALSE(store->HasKey("poison"));
}

TEST_F(KeyValueStoreTest, ABatchFailsWhileAnotherProgramHoldsTheWriteLock) {
    auto store = Open();
    RawConnection other(path);
    ASSERT_TRUE(other.Opened());
    ASSERT_EQ(other.Exec("BEGIN IMMEDIATE"), "");

    KeyValueStore::Batch batch(*store);
    batch.SetInt("a", 1).SetInt("b", 2);
    EXPECT_FALSE(batch.Commit());
    EXPECT_TRUE(LoggedError("batch"));

    ASSERT_EQ(other.Exec("COMMIT"), "");
    EXPECT_FALSE(store->HasKey("a"));
    EXPECT_FALSE(store->HasKey("b"));
    EXPECT_TRUE(batch.Commit()) << "the failed writes were dropped, the empty batch now succeeds";
    EXPECT_FALSE(store->HasKey("a"));
}

TEST_F(KeyValueStoreTest, AnUnusablePathFallsBackToMemory) {
    const std::string folder_path = folder / "a folder";
    const std::string not_a_database = folder / "notes.txt";
    const std::string garbage(4096, 'g');
    ASSERT_TRUE(engine::files::CreateDirectories(folder_path));
    ASSERT_TRUE(engine::files::WriteAllText(not_a_database, garbage));

    struct Case {
        const char* name;
        std::string path;
    };
    const Case cases[] = {
        {"missing parent folder", folder / "no/such/folder/store.db"},
        {"a folder", folder_path},
        {"not a database", not_a_database},
        {"empty path", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sink.Clear();
        KeyValueStore store(c.path);
        EXPECT_FALSE(store.IsPersistent());
        EXPECT_TRUE(LoggedError("KeyValueStore: cannot open '" + c.path + "'"));
        store.SetString("still", "works");
        EXPECT_EQ(store.GetString("still"), "works");
        KeyValueStore::Batch batch(store);
        EXPECT_TRUE(batch.SetInt("n", 4).Commit());
        EXPECT_EQ(store.GetInt("n"), 4);
    }
    EXPECT_EQ(engine::files::ReadAllText(not_a_database), garbage) << "someone else's file is left alone";
}

TEST_F(KeyValueStoreTest, OnlyAFileStoreIsPersistent) {
    EXPECT_FALSE(KeyValueStore(":memory:").IsPersistent());
    EXPECT_TRUE(KeyValueStore(path).IsPersistent());
    EXPECT_TRUE(sink.Lines().empty());
}

// How a store comes to be open: by its constructor, or on a helper thread that its first operation
// waits for.
enum class Opening { Constructor, Background };

std::unique_ptr<KeyValueStore> OpenBy(Opening how, const std::string& path) {
    return how == Opening::Constructor ? std::make_unique<KeyValueStore>(path)
                                       : KeyValueStore::OpenInBackground(path);
}

// What a caller sees of one store: each step's answers and syncs, then, once the store is gone, the
// folder's files and what a new store on the file reads back. The log is kept apart, since a
// background open logs its failure at the first operation rather than at once.
class BackgroundOpenTest : public KeyValueStoreTest {
protected:
    struct Folder {
        const char* name;
        std::string path;                                 // the store's, in `folder`
        std::function<void(const std::string&)> prepare;  // what the folder holds first
    };
    struct FirstUse {
        const char* name;
        std::function<void(KeyValueStore&, std::vector<std::string>&)> use;  // records what it answers
        bool asks_something = true;  // false: the store is dropped unused
    };
    struct Session {
        std::vector<std::string> seen;
        std::vector<std::string> log;
    };

    Session Run(Opening how, const Folder& where, const FirstUse& first) {
        std::filesystem::remove_all(folder.Path());
        std::filesystem::create_directories(folder.Path());
        if (where.prepare) where.prepare(where.path);
        sink.Clear();
        Session session;
        std::vector<std::string>& seen = session.seen;
        const std::uint64_t before = KeyValueStore::SyncCount();
        auto store = OpenBy(how, where.path);
        first.use(*store, seen);
        seen.push_back("syncs of the open and the first use: " +
                       std::to_string(KeyValueStore::SyncCount() - before));
        if (first.asks_something) {
            auto step = [&](const char* name, const std::function<std::string()>& run) {
                const std::uint64_t at = KeyValueStore::SyncCount();
                const std::string answer = run();
                seen.push_back(std::string(name) + ": " + answer + ", syncs " +
                               std::to_string(KeyValueStore::SyncCount() - at));
            };
            step("persistent", [&] { return std::to_string(store->IsPersistent()); });
            step("level", [&] { return std::to_string(store->GetInt("level", -1)); });
            step("name", [&] { return store->GetString("name", "-"); });
            step("set", [&] {
                store->SetInt("level", 8);
                return std::to_string(store->GetInt("level", -1));
            });
            step("batch", [&] {
                KeyValueStore::Batch batch(*store);
                return std::to_string(batch.SetString("name", "bo").SetFloat("volume", 0.25f).Commit());
            });
        }
        store.reset();
        for (const auto& line : sink.Lines()) session.log.push_back(line.text);
        for (const std::string& name : FolderNames(folder.Path())) seen.push_back("file " + name);
        if (std::filesystem::is_regular_file(where.path)) {
            KeyValueStore reader(where.path);
            seen.push_back("kept: " + std::to_string(reader.IsPersistent()) + " " +
                           std::to_string(reader.GetInt("level", -1)) + " " + reader.GetString("name", "-") +
                           " " + reader.GetString("id", "-"));
        }
        return session;
    }
};

// Whatever the folder holds and whichever operation comes first (or none), a store opened in the
// background answers, syncs and leaves on disk exactly what one opened by its constructor does, and
// logs the same lines, a failure to open among them, unless nothing was ever asked of it.
TEST_F(BackgroundOpenTest, AnswersAsAStoreOpenedByItsConstructor) {
    const std::string store_path = path;
    auto fill = [](const std::string& at, KeyValueStore::CloseMode mode) {
        KeyValueStore store(at);
        store.SetInt("level", 7);
        store.SetString("name", "ada");
        store.Close(mode);
    };
    const Folder folders[] = {
        {"a new store", store_path, nullptr},
        {"a store with values", store_path,
         [&](const std::string& at) { fill(at, KeyValueStore::CloseMode::FoldLog); }},
        {"a store with its log kept", store_path,
         [&](const std::string& at) { fill(at, KeyValueStore::CloseMode::KeepLog); }},
        {"a missing parent folder", folder / "no/such/folder/store.db", nullptr},
        {"a folder", folder / "a folder",
         [](const std::string& at) { std::filesystem::create_directories(at); }},
        {"not a database", folder / "notes.txt",
         [](const std::string& at) { engine::files::WriteAllText(at, std::string(4096, 'g')); }},
    };
    using Seen = std::vector<std::string>;
    const FirstUse first_uses[] = {
        {"IsPersistent",
         [](KeyValueStore& s, Seen& seen) { seen.push_back(std::to_string(s.IsPersistent())); }},
        {"HasKey", [](KeyValueStore& s, Seen& seen) { seen.push_back(std::to_string(s.HasKey("level"))); }},
        {"GetString", [](KeyValueStore& s, Seen& seen) { seen.push_back(s.GetString("name", "-")); }},
        {"GetInt",
         [](KeyValueStore& s, Seen& seen) { seen.push_back(std::to_string(s.GetInt("level", -1))); }},
        {"GetFloat",
         [](KeyValueStore& s, Seen& seen) { seen.push_back(std::to_string(s.GetFloat("volume", -1.f))); }},
        {"SetString", [](KeyValueStore& s, Seen&) { s.SetString("name", "cy"); }},
        {"SetInt", [](KeyValueStore& s, Seen&) { s.SetInt("level", 3); }},
        {"SetFloat", [](KeyValueStore& s, Seen&) { s.SetFloat("volume", 1.5f); }},
        {"SetStringSyncedLater",
         [](KeyValueStore& s, Seen& seen) {
             s.SetStringSyncedLater("id", "d-1");
             seen.push_back(std::to_string(s.HasUnsyncedWrites()));
         }},
        {"HasUnsyncedWrites",
         [](KeyValueStore& s, Seen& seen) { seen.push_back(std::to_string(s.HasUnsyncedWrites())); }},
        {"Sync", [](KeyValueStore& s, Seen& seen) { seen.push_back(std::to_string(s.Sync())); }},
        {"DeleteKey", [](KeyValueStore& s, Seen&) { s.DeleteKey("name"); }},
        {"DeleteAll", [](KeyValueStore& s, Seen&) { s.DeleteAll(); }},
        {"a batch",
         [](KeyValueStore& s, Seen& seen) {
             KeyValueStore::Batch batch(s);
             seen.push_back(std::to_string(batch.SetInt("level", 4).DeleteKey("name").Commit()));
         }},
        {"FinishOpening", [](KeyValueStore& s, Seen&) { s.FinishOpening(); }},
        {"Close folding the log",
         [](KeyValueStore& s, Seen&) { s.Close(KeyValueStore::CloseMode::FoldLog); }},
        {"Close keeping the log",
         [](KeyValueStore& s, Seen&) { s.Close(KeyValueStore::CloseMode::KeepLog); }},
        {"nothing before it is destroyed", [](KeyValueStore&, Seen&) {}, false},
    };
    for (const Folder& where : folders) {
        for (const FirstUse& first : first_uses) {
            SCOPED_TRACE(std::string(where.name) + ", first " + first.name);
            const Session constructed = Run(Opening::Constructor, where, first);
            const Session background = Run(Opening::Background, where, first);
            EXPECT_EQ(background.seen, constructed.seen);
            if (first.asks_something)
                EXPECT_EQ(background.log, constructed.log);
            else
                EXPECT_EQ(background.log, std::vector<std::string>{}) << "nothing was asked of it";
        }
    }
}

// A log sink that notes which thread wrote each line.
class ThreadNotingSink final : public engine::LogSink {
public:
    struct Line {
        std::thread::id thread;
        std::string text;
    };
    void Write(engine::LogSeverity, std::string_view line) override {
        std::lock_guard lock(_mutex);
        _lines.push_back({std::this_thread::get_id(), std::string(line)});
    }
    std::vector<Line> Lines() const {
        std::lock_guard lock(_mutex);
        return _lines;
    }

private:
    mutable std::mutex _mutex;
    std::vector<Line> _lines;
};

// A failed background open reports nothing by itself, even once its helper is done: the thread of the
// first operation logs it, once, however many threads ask at the same moment, and every one of them
// then uses the same values in memory. A good open is shared alike.
TEST_F(KeyValueStoreTest, ABackgroundOpenIsConcludedOnceByItsFirstUsersThread) {
    struct Case {
        const char* name;
        std::string path;
        bool persistent;
    };
    ASSERT_TRUE(engine::files::CreateDirectories(folder / "a folder"));
    for (const Case& c : {Case{"a new store", path, true}, Case{"a folder", folder / "a folder", false},
                          Case{"a missing parent folder", folder / "no/such/store.db", false}}) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(path);
        ThreadNotingSink noting;
        engine::SetLogSink(&noting);
        auto store = KeyValueStore::OpenInBackground(c.path);
        KeyValueStore::SyncCount();  // waits for every background open: the helper is done
        EXPECT_TRUE(noting.Lines().empty()) << "nothing is logged before the first use";

        constexpr int kUsers = 4;
        std::vector<std::thread::id> users(kUsers);
        std::vector<int> read_back(kUsers, -1);
        std::vector<int> persistent(kUsers, -1);  // not bools: each thread writes its own element
        {
            std::vector<std::jthread> threads;
            for (int i = 0; i < kUsers; ++i)
                threads.emplace_back([&, i] {
                    users[i] = std::this_thread::get_id();
                    store->SetInt("user " + std::to_string(i), i);
                    read_back[i] = store->GetInt("user " + std::to_string(i), -1);
                    persistent[i] = store->IsPersistent();
                });
        }
        engine::SetLogSink(&sink);
        for (int i = 0; i < kUsers; ++i) {
            EXPECT_EQ(read_back[i], i);
            EXPECT_EQ(persistent[i], c.persistent ? 1 : 0);
            EXPECT_EQ(store->GetInt("user " + std::to_string(i), -1), i) << "one store for every thread";
        }
        const auto lines = noting.Lines();
        if (c.persistent) {
            EXPECT_TRUE(lines.empty());
            continue;
        }
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_TRUE(lines[0].text.starts_with("KeyValueStore: cannot open '" + c.path + "' ("))
            << lines[0].text;
        EXPECT_TRUE(lines[0].text.ends_with("); values are kept in memory for this run only"))
            << lines[0].text;
        EXPECT_NE(std::find(users.begin(), users.end(), lines[0].thread), users.end())
            << "logged by a thread that used the store, not by the helper";
    }
}

// Only a file is opened in the background: an empty path fails, and logs it, at once, and ":memory:"
// is ready at once, as their constructors are.
TEST_F(KeyValueStoreTest, ABackgroundOpenOfNoFileIsAnOpenHereAndNow) {
    auto failed = KeyValueStore::OpenInBackground("");
    EXPECT_TRUE(LoggedError("KeyValueStore: cannot open '' (no path given)"));
    EXPECT_FALSE(failed->IsPersistent());
    sink.Clear();
    auto memory = KeyValueStore::OpenInBackground(":memory:");
    EXPECT_FALSE(memory->IsPersistent());
    memory->SetString("still", "works");
    EXPECT_EQ(memory->GetString("still"), "works");
    EXPECT_TRUE(sink.Lines().empty());
}

}  // namespace
