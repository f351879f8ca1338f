#pragma once
#include <cstdint>

struct sqlite3_vfs;

namespace engine {

// An SQLite file layer over another that gathers a write-ahead log's writes between two syncs into
// one write, issued just before the sync. SQLite writes each log frame as two calls (a 24-byte header,
// then the page), so a save of nine pages costs eighteen system calls; gathered, it costs two (the
// layer below takes under 128 KB a call). The file
// receives the same bytes at the same offsets and is synced at the same points, so what a sync makes
// durable is unchanged. Bytes not yet written are never visible to a reader: a read, a size query, a
// truncation or a close writes them first, and so does the commit's publication to other connections
// (the barrier and locks of the shared index). Meant for connections that sync every commit
// (synchronous=FULL): with fewer syncs a failed late write could no longer fail its commit.
//
// Answers the name to pass to sqlite3_open_v2, registering the layer over the default one on first
// use; null when it cannot be registered (the caller then opens through the default).
const char* GatheringVfsName();

// Registers a gathering layer named `name` over `base` (tests stack it over layers of their own).
// `name` must outlive the process's use of SQLite. False when SQLite refuses it.
bool RegisterGatheringVfs(const char* name, sqlite3_vfs* base);

// A file control of a database opened through the layer (sqlite3_file_control on "main", with an int):
// nonzero sends its log's writes down as they come rather than gathered until the next sync, zero
// gathers again. Set around a commit that does not sync (synchronous=NORMAL), so that a write that
// fails fails that commit rather than a later call.
constexpr int kGatherWriteThroughControl = 0x51424754;
// A file control of a database opened through the layer (with an int): nonzero makes a read that finds
// fewer bytes than it asks for fail, where SQLite would take the missing ones as zeros. Set, before its
// first statement, on a connection that reads a file that may have been cut short, so that a page cut
// in two reads as lost rather than as a page whose end is zeros.
constexpr int kGatherStrictReadsControl = 0x51424752;
// A file control of a database opened through the layer (with an sqlite3_int64): a size in bytes to
// which its log is written out with zeros ahead of its frames, once the log is shorter at a sync this
// connection makes under the log's write lock (at its first commit, mostly, and again after the log
// was cut). The commits after it write over blocks the file already has, so their syncs make their
// frames durable without a new size for the file system to record each time. A log is read only
// up to its first frame that does not belong to it, so a log with zeros past its frames opens as
// one of that length does, as one that was started over with older frames past its end does.
// Zero (the default) leaves the log to grow frame by frame.
constexpr int kGatherLogReserveControl = 0x51424c52;
// A file control of such a database (with an std::uint64_t): the syncs its file and its log have made
// through the layer, so a caller can tell whether a commit synced.
constexpr int kGatherSyncCountControl = 0x51424753;

// A file control of such a database (with an std::uint64_t): how many times the layer has found the
// log's shared index rewritten by a commit of another connection, looking now and whenever this
// connection takes the log's write lock. What this connection writes itself never counts (a fold, the
// index rebuilt at its open and a log started over may count once, which costs a reader only a
// needless read). While the count stands, nothing another connection writes has reached the file since
// the last look, so a value read from it then still holds. SQLITE_NOTFOUND while no shared index is
// mapped (before the first statement, or without a log).
constexpr int kGatherForeignCommitsControl = 0x51424746;

// The syncs that files opened through any gathering layer have asked of the layer below, in this
// process: each is one durable sync (the first of a new log also syncs its folder). Tests and
// benchmarks count a start's syncs with it.
std::uint64_t GatheredSyncCount();

// Called after a gathered write has landed and before the sync that follows it, so a test can end
// the process in exactly that gap. Null (the default) calls nothing.
using GatheredWriteHook = void (*)();
void SetGatheredWriteHookForTesting(GatheredWriteHook hook);

}  // namespace engine
