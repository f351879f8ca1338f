#include "engine/store_checkpointer.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <random>
#include <string>

#include "engine/sqlite_vfs.h"
#include "engine/testing/temp_folder.h"

namespace {

constexpr std::uintmax_t kFrame = 16384 + 24;
constexpr int kLimit = 40;  // frames
// Each commit below writes the row's leaf and three overflow pages.
constexpr int kFramesPerCommit = 4;

class StoreCheckpointerTest : public ::testing::Test {
protected:
    void SetUp() override {
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr),
                  SQLITE_OK);
        db.reset(raw);
        const std::string setup =
            "PRAGMA page_size=16384;PRAGMA journal_mode=WAL;PRAGMA synchronous=FULL;"
            "CREATE TABLE kv (key TEXT PRIMARY KEY NOT NULL, value);"
            "PRAGMA wal_autocheckpoint=" +
            std::to_string(kLimit) + ";";
        ASSERT_EQ(sqlite3_exec(db.get(), setup.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        checkpointer = std::make_unique<engine::StoreCheckpointer>(store_lock, db.get());
        checkpointer->Attach();
    }
    void TearDown() override {
        checkpointer.reset();
        db.reset();
    }

    // Under the store's lock, as the store commits.
    void Commit(int index) {
        std::lock_guard lock(store_lock);
        const std::string value(60000, static_cast<char>('a' + index % 26));
        const std::string sql = "INSERT INTO kv VALUES ('save', '" + value +
                                "') ON CONFLICT (key) DO UPDATE SET value = excluded.value";
        ASSERT_EQ(sqlite3_exec(db.get(), sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    }
    std::uintmax_t LogSize() const {
        std::error_code ec;
        const std::uintmax_t size = std::filesystem::file_size(path + "-wal", ec);
        return ec ? 0 : size;
    }

    struct Closer {
        void operator()(sqlite3* raw) const { sqlite3_close_v2(raw); }
    };
    engine::testing::TempFolder folder;
    std::string path = folder / "store.db";
    std::mutex store_lock;
    std::unique_ptr<sqlite3, Closer> db;
    std::unique_ptr<engine::StoreCheckpointer> checkpointer;
};

// With time between commits, as between a game's saves, the helper folds the log every time it nears
// the limit and the log starts over at the next commit: no commit folds, and the log never comes near
// the limit.
TEST_F(StoreCheckpointerTest, WithTimeBetweenCommitsTheHelperDoesEveryFold) {
    for (int i = 0; i < 60; ++i) {
        Commit(i);
        checkpointer->WaitIdle();
        ASSERT_LE(LogSize(), 32 + kFrame * (kLimit - kLimit / 8 + kFramesPerCommit)) << "after commit " << i;
    }
    EXPECT_EQ(checkpointer->CommitFolds(), 0);
    EXPECT_GE(checkpointer->HelperFolds(), 60 * kFramesPerCommit / kLimit);
    // What the helper folded is in the store file itself: a connection that never reads the log sees it.
    checkpointer.reset();
    db.reset();
    EXPECT_FALSE(std::filesystem::exists(path + "-wal")) << "the last close folds and removes the log";
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* statement = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(raw, "SELECT substr(value, 1, 1) FROM kv", -1, &statement, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)),
                 std::string(1, 'a' + 59 % 26).c_str());
    sqlite3_finalize(statement);
    sqlite3_close_v2(raw);
}

// Commits back to back from another thread leave the helper only the moments between them; whenever
// it gets the lock, the log never grows past the limit and one commit, as with SQLite's own fold, and
// every fold is either the helper's or a commit's.
TEST_F(StoreCheckpointerTest, CommitsBackToBackKeepTheLogWithinItsLimit) {
    for (int i = 0; i < 200; ++i) {
        Commit(i);
        ASSERT_LE(LogSize(), 32 + kFrame * (kLimit + kFramesPerCommit)) << "after commit " << i;
    }
    checkpointer->WaitIdle();
    EXPECT_GE(checkpointer->HelperFolds() + checkpointer->CommitFolds(),
              200 * kFramesPerCommit / (kLimit + kFramesPerCommit));
}

// A connection with its automatic fold turned off is left alone.
TEST_F(StoreCheckpointerTest, NoLimitMeansNoFold) {
    ASSERT_EQ(sqlite3_exec(db.get(), "PRAGMA wal_autocheckpoint=0", nullptr, nullptr, nullptr), SQLITE_OK);
    engine::StoreCheckpointer idle(store_lock, db.get());
    idle.Attach();
    for (int i = 0; i < 20; ++i) Commit(i);
    idle.WaitIdle();
    EXPECT_EQ(idle.HelperFolds() + idle.CommitFolds(), 0);
    EXPECT_GE(LogSize(), kFrame * 20 * kFramesPerCommit);
}

}  // namespace

namespace {

// The child: commits forever with folds every few commits, each counted on `progress` once durable.
[[noreturn]] void CommitUntilKilled(const std::string& path, int progress) {
    sqlite3* raw = nullptr;
    if (sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                        engine::GatheringVfsName()) != SQLITE_OK)
        ::_exit(2);
    const char* setup =
        "PRAGMA page_size=16384;PRAGMA journal_mode=WAL;PRAGMA synchronous=FULL;"
        "CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY NOT NULL, value);"
        "PRAGMA wal_autocheckpoint=8;";
    if (sqlite3_exec(raw, setup, nullptr, nullptr, nullptr) != SQLITE_OK) ::_exit(3);
    std::mutex store_lock;
    engine::StoreCheckpointer checkpointer(store_lock, raw);
    checkpointer.Attach();
    for (int commit = 0;; ++commit) {
        {
            std::lock_guard lock(store_lock);
            const std::string value =
                std::to_string(commit) + ":" + std::string(60000, static_cast<char>('a' + commit % 26));
            const std::string sql = "INSERT INTO kv VALUES ('save', '" + value +
                                    "') ON CONFLICT (key) DO UPDATE SET value = excluded.value";
            if (sqlite3_exec(raw, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) ::_exit(4);
        }
        const char done = 'c';
        if (::write(progress, &done, 1) != 1) ::_exit(5);
    }
}

// Kills the child after numbers of commits drawn from a fixed seed, many of the kills inside a fold
// (every second commit wakes the helper): each time the store reads whole, holds every commit the child was
// told had landed, and passes SQLite's own check.
TEST(StoreCheckpointerCrash, AKillDuringAFoldLeavesTheStoreWhole) {
    engine::testing::TempFolder folder;
    const std::string path = folder / "store.db";
    std::mt19937 random(20261228);
    for (int kill = 0; kill < 16; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(fds[0]);
            CommitUntilKilled(path, fds[1]);
        }
        ::close(fds[1]);
        // Lets a number of commits land, drawn from the seed, then kills wherever the child is: in its
        // next commit, in a fold, or between them. What must hold does not depend on which.
        const int first = std::uniform_int_distribution<int>(2, 12)(random);
        char byte = 0;
        int seen = 0;
        while (seen < first && ::read(fds[0], &byte, 1) == 1) ++seen;
        ::kill(child, SIGKILL);
        while (::read(fds[0], &byte, 1) == 1) ++seen;
        int status = 0;
        ::waitpid(child, &status, 0);
        ::close(fds[0]);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself with " << WEXITSTATUS(status);
        ASSERT_GE(seen, first) << "the child stopped before its first commits";

        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        std::unique_ptr<sqlite3, void (*)(sqlite3*)> reader(raw, [](sqlite3* db) { sqlite3_close_v2(db); });
        sqlite3_stmt* statement = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(raw, "PRAGMA integrity_check", -1, &statement, nullptr), SQLITE_OK);
        ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
        EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)), "ok");
        sqlite3_finalize(statement);
        ASSERT_EQ(sqlite3_prepare_v2(raw, "SELECT value FROM kv WHERE key = 'save'", -1, &statement, nullptr),
                  SQLITE_OK);
        ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
        const std::string value(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)),
                                static_cast<std::size_t>(sqlite3_column_bytes(statement, 0)));
        sqlite3_finalize(statement);
        const std::size_t colon = value.find(':');
        ASSERT_NE(colon, std::string::npos);
        const int commit = std::stoi(value.substr(0, colon));
        EXPECT_TRUE(value.substr(colon + 1) == std::string(60000, static_cast<char>('a' + commit % 26)))
            << "commit " << commit << " is torn";
        // Each child counts from zero again; what it reported landed is there.
        EXPECT_GE(commit, seen - 1);
    }
}

}  // namespace
