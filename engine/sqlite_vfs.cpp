#include "engine/sqlite_vfs.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

namespace engine {

namespace {

// A transaction larger than this goes to the file in pieces of about this size; a save is far smaller.
constexpr std::size_t kMostGathered = 1 << 20;
// The platform's layer below takes at most 128 KB less one byte in one call (it never sees more from
// SQLite itself), so gathered bytes go down in pieces of whole 4 KB blocks under that.
constexpr std::size_t kMostPerWrite = 31 * 4096;

// The shared index's header: the first of its two copies of the log's state (frames, checksums, salts
// and a change counter), rewritten by every commit under the log's write lock, which is lock slot 0.
constexpr std::size_t kIndexHeaderBytes = 48;
constexpr int kWriteLockSlot = 0;

// What a log is written out with ahead of its frames. Never written, so its pages stay the system's
// shared page of zeros and cost the process no memory.
unsigned char zero_bytes[kMostPerWrite];

std::atomic<GatheredWriteHook> gathered_write_hook{nullptr};
std::atomic<std::uint64_t> sync_count{0};

// One open file: SQLite's handle first, the wrapped file's handle in the same allocation after it.
struct GatherFile {
    sqlite3_file handle;
    sqlite3_file* real = nullptr;
    bool gathers = false;  // only a write-ahead log gathers
    // A database links to its log, so the log's bytes land before the database's shared index
    // publishes them; the log links back to undo that when it closes.
    GatherFile* log = nullptr;
    GatherFile* database = nullptr;
    std::vector<unsigned char> pending;
    sqlite3_int64 pending_offset = 0;
    // A late write that failed where no error could be returned, answered by the next call that can.
    int deferred_error = SQLITE_OK;
    // Set on a database: its log writes through (kGatherWriteThroughControl).
    bool write_through = false;
    // Set on a database: a short read fails (kGatherStrictReadsControl).
    bool strict_reads = false;
    std::uint64_t syncs = 0;
    // Set on a database while its shared index is mapped: the index's first region, which opens with
    // the header every commit rewrites (kGatherForeignCommitsControl).
    const volatile unsigned char* index_header = nullptr;
    std::array<unsigned char, kIndexHeaderBytes> seen_header{};
    bool seen_header_valid = false;
    bool holds_write_lock = false;
    std::uint64_t foreign_commits = 0;
    // Set on a database: the bytes its log is written out to ahead of its frames
    // (kGatherLogReserveControl); 0 for none.
    sqlite3_int64 log_reserve = 0;
};

constexpr std::size_t real_offset() { return (sizeof(GatherFile) + 7) & ~std::size_t{7}; }

GatherFile& self(sqlite3_file* file) { return *reinterpret_cast<GatherFile*>(file); }
const sqlite3_io_methods& real_methods(const GatherFile& file) { return *file.real->pMethods; }

int write_pending(GatherFile& file) {
    if (file.pending.empty()) return file.deferred_error;
    int rc = SQLITE_OK;
    for (std::size_t done = 0; done < file.pending.size() && rc == SQLITE_OK;) {
        const std::size_t piece = std::min(kMostPerWrite, file.pending.size() - done);
        rc = real_methods(file).xWrite(file.real, file.pending.data() + done, static_cast<int>(piece),
                                       file.pending_offset + static_cast<sqlite3_int64>(done));
        done += piece;
    }
    file.pending.clear();
    if (file.pending.capacity() > kMostGathered) file.pending.shrink_to_fit();
    if (rc != SQLITE_OK) file.deferred_error = rc;
    return file.deferred_error;
}

// Zeros from the log's end out to the size its database reserves, so that the commits that follow
// write over blocks the file already has and their syncs need not make a new size durable. Only under
// the log's write lock, when no other connection can be writing frames past the end; the frames there
// are then all that lies before the end. The size is asked at every such sync, as another connection
// may have cut the log since. A failure only leaves the rest of the log to grow as it would.
void reserve_log(GatherFile& log) {
    const GatherFile* const database = log.database;
    if (!database || database->log_reserve <= 0 || !database->holds_write_lock) return;
    sqlite3_int64 size = 0;
    if (real_methods(log).xFileSize(log.real, &size) != SQLITE_OK) return;
    while (size < database->log_reserve) {
        const auto piece =
            static_cast<int>(std::min<sqlite3_int64>(sizeof(zero_bytes), database->log_reserve - size));
        if (real_methods(log).xWrite(log.real, zero_bytes, piece, size) != SQLITE_OK) return;
        size += piece;
    }
}

// Takes a late write's failure once, so the call that reports it is the one SQLite acts on.
int take_error(GatherFile& file) { return std::exchange(file.deferred_error, SQLITE_OK); }

int flush(GatherFile& file) {
    write_pending(file);
    return take_error(file);
}

std::array<unsigned char, kIndexHeaderBytes> index_header_now(const GatherFile& database) {
    std::array<unsigned char, kIndexHeaderBytes> header;
    // Another process writes the index as it likes: a copy torn by its commit only reads as a change.
    std::atomic_thread_fence(std::memory_order_acquire);
    for (std::size_t i = 0; i < header.size(); ++i) header[i] = database.index_header[i];
    return header;
}

// Counts a commit of another connection when the header differs from the one this connection last
// saw. False while no index is mapped.
bool look_at_index(GatherFile& database) {
    if (!database.index_header) return false;
    const std::array<unsigned char, kIndexHeaderBytes> now = index_header_now(database);
    if (!database.seen_header_valid || now != database.seen_header) {
        ++database.foreign_commits;
        database.seen_header = now;
        database.seen_header_valid = true;
    }
    return true;
}

int gather_close(sqlite3_file* handle) {
    GatherFile& file = self(handle);
    const int written = flush(file);
    if (file.database) file.database->log = nullptr;
    if (file.log) file.log->database = nullptr;
    const int rc = real_methods(file).xClose(file.real);
    file.~GatherFile();
    return written != SQLITE_OK ? written : rc;
}

int gather_read(sqlite3_file* handle, void* out, int amount, sqlite3_int64 offset) {
    GatherFile& file = self(handle);
    const sqlite3_int64 pending_end = file.pending_offset + static_cast<sqlite3_int64>(file.pending.size());
    if (!file.pending.empty() && offset < pending_end && offset + amount > file.pending_offset)
        if (const int rc = flush(file); rc != SQLITE_OK) return rc;
    const int rc = real_methods(file).xRead(file.real, out, amount, offset);
    return rc == SQLITE_IOERR_SHORT_READ && file.strict_reads ? SQLITE_IOERR_READ : rc;
}

int gather_write(sqlite3_file* handle, const void* data, int amount, sqlite3_int64 offset) {
    GatherFile& file = self(handle);
    if (!file.gathers) return real_methods(file).xWrite(file.real, data, amount, offset);
    if (file.deferred_error != SQLITE_OK) return take_error(file);
    if (file.database && file.database->write_through) {
        if (const int rc = flush(file); rc != SQLITE_OK) return rc;
        return real_methods(file).xWrite(file.real, data, amount, offset);
    }
    const auto size = static_cast<std::size_t>(amount);
    const bool follows = offset == file.pending_offset + static_cast<sqlite3_int64>(file.pending.size());
    // Only a write that carries on where the gathered bytes end joins them; any other lands them first,
    // so later bytes always land after earlier ones at the same place.
    if (!file.pending.empty() && (!follows || file.pending.size() + size > kMostGathered))
        if (const int rc = flush(file); rc != SQLITE_OK) return rc;
    if (size >= kMostGathered) return real_methods(file).xWrite(file.real, data, amount, offset);
    if (file.pending.empty()) file.pending_offset = offset;
    const auto* bytes = static_cast<const unsigned char*>(data);
    file.pending.insert(file.pending.end(), bytes, bytes + size);
    return SQLITE_OK;
}

int gather_truncate(sqlite3_file* handle, sqlite3_int64 size) {
    GatherFile& file = self(handle);
    if (const int rc = flush(file); rc != SQLITE_OK) return rc;
    return real_methods(file).xTruncate(file.real, size);
}

int gather_sync(sqlite3_file* handle, int flags) {
    GatherFile& file = self(handle);
    const bool wrote = !file.pending.empty();
    if (const int rc = flush(file); rc != SQLITE_OK) return rc;
    if (file.gathers) reserve_log(file);
    if (wrote)
        if (const GatheredWriteHook hook = gathered_write_hook.load()) hook();
    sync_count.fetch_add(1, std::memory_order_relaxed);
    ++file.syncs;
    return real_methods(file).xSync(file.real, flags);
}

int gather_file_size(sqlite3_file* handle, sqlite3_int64* size) {
    GatherFile& file = self(handle);
    if (const int rc = flush(file); rc != SQLITE_OK) return rc;
    return real_methods(file).xFileSize(file.real, size);
}

int gather_lock(sqlite3_file* handle, int level) {
    GatherFile& file = self(handle);
    return real_methods(file).xLock(file.real, level);
}

int gather_unlock(sqlite3_file* handle, int level) {
    GatherFile& file = self(handle);
    return real_methods(file).xUnlock(file.real, level);
}

int gather_check_reserved_lock(sqlite3_file* handle, int* reserved) {
    GatherFile& file = self(handle);
    return real_methods(file).xCheckReservedLock(file.real, reserved);
}

int gather_file_control(sqlite3_file* handle, int op, void* argument) {
    GatherFile& file = self(handle);
    if (op == kGatherWriteThroughControl) {
        file.write_through = *static_cast<const int*>(argument) != 0;
        return file.log ? flush(*file.log) : SQLITE_OK;
    }
    if (op == kGatherLogReserveControl) {
        file.log_reserve = std::max<sqlite3_int64>(0, *static_cast<const sqlite3_int64*>(argument));
        return SQLITE_OK;
    }
    if (op == kGatherStrictReadsControl) {
        file.strict_reads = *static_cast<const int*>(argument) != 0;
        return SQLITE_OK;
    }
    if (op == kGatherForeignCommitsControl) {
        if (!look_at_index(file)) return SQLITE_NOTFOUND;
        *static_cast<std::uint64_t*>(argument) = file.foreign_commits;
        return SQLITE_OK;
    }
    if (op == kGatherSyncCountControl) {
        *static_cast<std::uint64_t*>(argument) = file.syncs + (file.log ? file.log->syncs : 0);
        return SQLITE_OK;
    }
    return real_methods(file).xFileControl(file.real, op, argument);
}

int gather_sector_size(sqlite3_file* handle) {
    GatherFile& file = self(handle);
    return real_methods(file).xSectorSize(file.real);
}

int gather_device_characteristics(sqlite3_file* handle) {
    GatherFile& file = self(handle);
    return real_methods(file).xDeviceCharacteristics(file.real);
}

// The shared index lives with the database file. Whatever a connection does with it may let another
// connection see frames of the log, so the log's gathered bytes land first. A failure stays with the
// log for the next call that can report it.
void land_log(GatherFile& database) {
    if (database.log) write_pending(*database.log);
}

int gather_shm_map(sqlite3_file* handle, int region, int size, int extend, void volatile** out) {
    GatherFile& file = self(handle);
    if (real_methods(file).iVersion < 2 || !real_methods(file).xShmMap) return SQLITE_IOERR_SHMMAP;
    const int rc = real_methods(file).xShmMap(file.real, region, size, extend, out);
    if (rc == SQLITE_OK && region == 0 && *out && size >= static_cast<int>(kIndexHeaderBytes))
        file.index_header = static_cast<const volatile unsigned char*>(*out);
    return rc;
}

int gather_shm_lock(sqlite3_file* handle, int offset, int count, int flags) {
    GatherFile& file = self(handle);
    if (real_methods(file).iVersion < 2 || !real_methods(file).xShmLock) return SQLITE_IOERR_SHMLOCK;
    land_log(file);
    if (file.log && file.log->deferred_error != SQLITE_OK && (flags & SQLITE_SHM_LOCK))
        return take_error(*file.log);
    const bool write_lock =
        (flags & SQLITE_SHM_EXCLUSIVE) && offset <= kWriteLockSlot && kWriteLockSlot < offset + count;
    if (write_lock && (flags & SQLITE_SHM_UNLOCK) && file.holds_write_lock) {
        // Nobody else can have written the header while this connection held the lock: what it holds
        // now is this connection's own.
        file.holds_write_lock = false;
        if (file.index_header) {
            file.seen_header = index_header_now(file);
            file.seen_header_valid = true;
        }
    }
    const int rc = real_methods(file).xShmLock(file.real, offset, count, flags);
    if (rc == SQLITE_OK && write_lock && (flags & SQLITE_SHM_LOCK)) {
        // Commits of others since the last look are told apart from the one this lock is taken for.
        look_at_index(file);
        file.holds_write_lock = true;
    }
    return rc;
}

void gather_shm_barrier(sqlite3_file* handle) {
    GatherFile& file = self(handle);
    land_log(file);  // a failure cannot be returned here (see the header)
    if (real_methods(file).iVersion >= 2 && real_methods(file).xShmBarrier)
        real_methods(file).xShmBarrier(file.real);
}

int gather_shm_unmap(sqlite3_file* handle, int delete_flag) {
    GatherFile& file = self(handle);
    file.index_header = nullptr;
    file.seen_header_valid = false;
    if (real_methods(file).iVersion < 2 || !real_methods(file).xShmUnmap) return SQLITE_OK;
    return real_methods(file).xShmUnmap(file.real, delete_flag);
}

int gather_fetch(sqlite3_file* handle, sqlite3_int64 offset, int amount, void** out) {
    GatherFile& file = self(handle);
    *out = nullptr;
    // A mapped page would bypass the gathered bytes; a gathering file is read through calls only.
    if (file.gathers || real_methods(file).iVersion < 3 || !real_methods(file).xFetch) return SQLITE_OK;
    return real_methods(file).xFetch(file.real, offset, amount, out);
}

int gather_unfetch(sqlite3_file* handle, sqlite3_int64 offset, void* page) {
    GatherFile& file = self(handle);
    if (real_methods(file).iVersion < 3 || !real_methods(file).xUnfetch) return SQLITE_OK;
    return real_methods(file).xUnfetch(file.real, offset, page);
}

const sqlite3_io_methods gather_methods = {
    3,
    gather_close,
    gather_read,
    gather_write,
    gather_truncate,
    gather_sync,
    gather_file_size,
    gather_lock,
    gather_unlock,
    gather_check_reserved_lock,
    gather_file_control,
    gather_sector_size,
    gather_device_characteristics,
    gather_shm_map,
    gather_shm_lock,
    gather_shm_barrier,
    gather_shm_unmap,
    gather_fetch,
    gather_unfetch,
};

sqlite3_vfs& base_of(sqlite3_vfs* vfs) { return *static_cast<sqlite3_vfs*>(vfs->pAppData); }

int gather_open(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* handle, int flags, int* out_flags) {
    auto* file = new (handle) GatherFile;
    file->real = reinterpret_cast<sqlite3_file*>(reinterpret_cast<unsigned char*>(handle) + real_offset());
    file->real->pMethods = nullptr;
    const int rc = base_of(vfs).xOpen(&base_of(vfs), name, file->real, flags, out_flags);
    // SQLite closes a handle whose methods are set, even after a failed open, so both stay in step.
    if (!file->real->pMethods) {
        file->~GatherFile();
        handle->pMethods = nullptr;
        return rc;
    }
    handle->pMethods = &gather_methods;
    if (rc == SQLITE_OK && (flags & SQLITE_OPEN_WAL) && name) {
        file->gathers = true;
        sqlite3_file* database = sqlite3_database_file_object(name);
        if (database && database->pMethods == &gather_methods) {
            file->database = &self(database);
            file->database->log = file;
        }
    }
    return rc;
}

int gather_delete(sqlite3_vfs* vfs, const char* name, int sync_folder) {
    return base_of(vfs).xDelete(&base_of(vfs), name, sync_folder);
}
int gather_access(sqlite3_vfs* vfs, const char* name, int flags, int* result) {
    return base_of(vfs).xAccess(&base_of(vfs), name, flags, result);
}
int gather_full_pathname(sqlite3_vfs* vfs, const char* name, int size, char* out) {
    return base_of(vfs).xFullPathname(&base_of(vfs), name, size, out);
}
void* gather_dl_open(sqlite3_vfs* vfs, const char* name) { return base_of(vfs).xDlOpen(&base_of(vfs), name); }
void gather_dl_error(sqlite3_vfs* vfs, int size, char* out) {
    base_of(vfs).xDlError(&base_of(vfs), size, out);
}
void (*gather_dl_sym(sqlite3_vfs* vfs, void* library, const char* symbol))(void) {
    return base_of(vfs).xDlSym(&base_of(vfs), library, symbol);
}
void gather_dl_close(sqlite3_vfs* vfs, void* library) { base_of(vfs).xDlClose(&base_of(vfs), library); }
int gather_randomness(sqlite3_vfs* vfs, int size, char* out) {
    return base_of(vfs).xRandomness(&base_of(vfs), size, out);
}
int gather_sleep(sqlite3_vfs* vfs, int microseconds) {
    return base_of(vfs).xSleep(&base_of(vfs), microseconds);
}
int gather_current_time(sqlite3_vfs* vfs, double* out) {
    return base_of(vfs).xCurrentTime(&base_of(vfs), out);
}
int gather_last_error(sqlite3_vfs* vfs, int size, char* out) {
    return base_of(vfs).xGetLastError ? base_of(vfs).xGetLastError(&base_of(vfs), size, out) : 0;
}
int gather_current_time_int64(sqlite3_vfs* vfs, sqlite3_int64* out) {
    if (base_of(vfs).iVersion >= 2 && base_of(vfs).xCurrentTimeInt64)
        return base_of(vfs).xCurrentTimeInt64(&base_of(vfs), out);
    double days = 0;
    const int rc = base_of(vfs).xCurrentTime(&base_of(vfs), &days);
    *out = static_cast<sqlite3_int64>(days * 86400000.0);
    return rc;
}

}  // namespace

bool RegisterGatheringVfs(const char* name, sqlite3_vfs* base) {
    if (!name || !base || sqlite3_initialize() != SQLITE_OK) return false;
    // SQLite keeps the layer for the process's life, so it is never freed.
    auto* vfs = new sqlite3_vfs{};
    vfs->iVersion = 2;
    vfs->szOsFile = static_cast<int>(real_offset()) + base->szOsFile;
    vfs->mxPathname = base->mxPathname;
    vfs->zName = name;
    vfs->pAppData = base;
    vfs->xOpen = gather_open;
    vfs->xDelete = gather_delete;
    vfs->xAccess = gather_access;
    vfs->xFullPathname = gather_full_pathname;
    vfs->xDlOpen = gather_dl_open;
    vfs->xDlError = gather_dl_error;
    vfs->xDlSym = gather_dl_sym;
    vfs->xDlClose = gather_dl_close;
    vfs->xRandomness = gather_randomness;
    vfs->xSleep = gather_sleep;
    vfs->xCurrentTime = gather_current_time;
    vfs->xGetLastError = gather_last_error;
    vfs->xCurrentTimeInt64 = gather_current_time_int64;
    if (sqlite3_vfs_register(vfs, 0) == SQLITE_OK) return true;
    delete vfs;
    return false;
}

const char* GatheringVfsName() {
    static constexpr const char* kName = "engine-gather";
    static const bool registered = [] {
        if (sqlite3_initialize() != SQLITE_OK) return false;
        sqlite3_vfs* base = sqlite3_vfs_find(nullptr);
        return base && RegisterGatheringVfs(kName, base);
    }();
    return registered ? kName : nullptr;
}

void SetGatheredWriteHookForTesting(GatheredWriteHook hook) { gathered_write_hook.store(hook); }

std::uint64_t GatheredSyncCount() { return sync_count.load(std::memory_order_relaxed); }

}  // namespace engine
