#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

// The device key-value store: strings, ints and floats by key, kept in one SQLite table. Every write
// is durable when it returns; a batch writes several keys in one transaction, so a crash leaves all
// of them or none. It encrypts nothing: callers encrypt what must not be read.
class KeyValueStore {
public:
    // What a store whose file cannot be opened does: it logs why and keeps its values in memory for
    // this run, or it stays closed (reads answer defaults, writes are dropped), logs nothing and
    // leaves the telling to its owner, who reads OpenFailure (a program that must not run unsaved).
    enum class OnFailure { KeepInMemory, StayClosed };

    // Opens (creating when missing) the store file; ":memory:" keeps it in memory. A file that is not
    // a store or a broken one, or a folder or an empty file in its place, is kept aside whole under a
    // name of its own (store_recovery.h) and a new store is made in its place, holding every row that
    // can still be read from it; one error line says so, naming the file kept aside. Any other failure
    // to open goes as `on_failure` says.
    explicit KeyValueStore(const std::string& path, OnFailure on_failure = OnFailure::KeepInMemory);
    // Opens the store as the constructor does, but on a helper thread, so that the caller goes on
    // meanwhile (making a new store waits for a sync of the disk). Its first operation, on whichever
    // thread, waits for the open if it has not ended yet; what the open has to tell (a failure, a
    // damaged store replaced) is logged at that operation, on that thread, and a store that failed to
    // open goes on as `on_failure` says from then on. ":memory:" and an empty path open here and now,
    // as the constructor opens them.
    static std::unique_ptr<KeyValueStore> OpenInBackground(const std::string& path,
                                                           OnFailure on_failure = OnFailure::KeepInMemory);
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;
    // Waits for a background open that is still under way, and reports nothing of it: a store that
    // nobody asked anything of has no failure to tell.
    ~KeyValueStore();

    // Waits for a background open as the first operation would, so that its failure is logged here
    // rather than later; returns at once for a store opened by the constructor, or once waited for.
    void FinishOpening();

    // How Close ends the connection. Every committed write is in the store's log, synced, when its
    // commit returns; folding the log back into the store costs two more syncs. A program about to end
    // may leave the log for the next open to read back (KeepLog), as a crash would leave it.
    enum class CloseMode { FoldLog, KeepLog };
    // Ends the connection at once (the destructor folds the log, as FoldLog does); afterwards reads
    // answer defaults and writes are dropped, as with a store that failed to open.
    void Close(CloseMode mode = CloseMode::FoldLog);

    bool IsPersistent() const;
    // Why a store left closed by OnFailure::StayClosed could not open its file; empty otherwise.
    std::string OpenFailure() const;

    // The durable syncs that the stores of this process have made so far: their commits', their folds'
    // and their making's, including those of every background open begun before the call, which it
    // waits for. Tests and benchmarks count what a start costs with it.
    static std::uint64_t SyncCount();
    // Renewed by every write, delete, open and close of this store, and never one another store of
    // this process has answered: a value read after the revision was R is still the stored one while
    // this answers R, so a reader may keep it rather than ask the file again. Writes through another
    // connection to the file are not seen; the program's store is the only one on its data folder,
    // whose lock it holds.
    std::uint64_t Revision() const;
    // A short row read once is answered from memory afterwards, until this store writes or deletes
    // its key or another connection commits anything to the file.
    bool HasKey(std::string_view key) const;
    // A missing key, or one that holds another kind, answers the default.
    std::string GetString(std::string_view key, std::string_view default_value = {}) const;
    int GetInt(std::string_view key, int default_value = 0) const;
    float GetFloat(std::string_view key, float default_value = 0.f) const;
    void SetString(std::string_view key, std::string_view value);
    // Writes as SetString does (every reader sees the value, and a process that dies keeps it) but
    // without the sync: the value becomes durable with the next write that syncs, or by Sync. For a
    // value nothing outside the process relies on until then, so that it shares the next commit's
    // sync (a new install's device id and its first save). A store in memory writes as SetString.
    void SetStringSyncedLater(std::string_view key, std::string_view value);
    // True while a write of SetStringSyncedLater is not yet durable.
    bool HasUnsyncedWrites() const;
    // Makes every write durable now: one sync when one is not yet, none otherwise. False when the
    // sync failed.
    bool Sync();
    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Several writes in one transaction, applied by Commit; a batch dropped uncommitted writes nothing.
    class Batch {
    public:
        explicit Batch(KeyValueStore& store);
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
        ~Batch();  // out of line: Write is complete only in the source
        Batch& SetString(std::string_view key, std::string_view value);
        // As above, taking the text over rather than copying it (a save is a long text).
        Batch& SetString(std::string_view key, std::string&& value);
        // As above, reading the text where it lies when the batch commits: it must stay unchanged
        // until Commit returns (a save's text in a buffer its owner keeps).
        Batch& SetStringInPlace(std::string_view key, std::string_view value);
        Batch& SetString(std::string_view key, const char* value) {
            return SetString(key, std::string_view(value));
        }
        Batch& SetInt(std::string_view key, int value);
        Batch& SetFloat(std::string_view key, float value);
        Batch& DeleteKey(std::string_view key);
        // True when every write landed; on failure nothing of the batch is kept. Either way the batch
        // is empty afterwards, ready for new writes.
        bool Commit();

    private:
        struct Write;
        KeyValueStore& _store;
        std::vector<Write> _writes;
    };

private:
    struct Impl;
    KeyValueStore();  // not open yet: OpenInBackground's
    std::unique_ptr<Impl> _impl;
};

}  // namespace engine
