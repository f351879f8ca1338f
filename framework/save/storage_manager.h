#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/json_fields.h"
#include "engine/ref.h"
#include "engine/signal.h"
#include "engine/type_name.h"
#include "framework/core/module.h"
#include "framework/core/rijndael_utils.h"
#include "framework/framework.h"
#include "framework/save/storage.h"

namespace engine {
class KeyValueStore;
}

namespace vexa {

// Owns the save: loads the root records from the device key-value store at start, writes them back
// at the one-second check points when something changed (on the next tick when a change forces it),
// and keeps the three version counters of the cloud profile sync. The save, its counters and any
// text kept aside go to the store in one transaction, so a crash leaves the old save or the new one.
class StorageManager : public Module<Framework> {
public:
    static constexpr std::string_view LocalStorageKey = "Storage";
    static constexpr std::string_view LocalStorageVersionKey = "StorageVersion";
    static constexpr std::string_view SyncStorageVersionKey = "SyncStorageVersion";
    static constexpr std::string_view SendSyncStorageVersionKey = "SendSyncStorageVersion";
    // A stored save that cannot be read is kept here, as it was stored, by the save that replaces it.
    static constexpr std::string_view CorruptStorageKey = "Storage.corrupt";
    static constexpr float AutoSaveInterval = 1.f;  // seconds of engine frame time
    static constexpr std::string_view EmptyStorageContent = "{}";
    static constexpr std::string_view OnceKey = "Once";

    // Run at the start of every save, before serialising.
    engine::Signal<> PrepareSaveStorageCallback;
    // Run after the whole save was replaced or cleared: subscribers fetch their records again.
    engine::Signal<> ResetStorageCallback;

    // The manager whose save the records mark dirty: the one started last, while it lives.
    static StorageManager* Live() { return _live.Get(); }

    // The live root record of class T; null when none is registered. Holding the pointer keeps a
    // record alive after a replace, detached from the save, until its holder fetches the new one.
    template <class T>
    std::shared_ptr<T> Storage() const {
        return std::dynamic_pointer_cast<T>(find_storage(class_name<T>()));
    }

    void Dirty(bool force_save);
    // Saves at once; the dirty flag is cleared when the save was written. The force flag and the time
    // count stay as they were.
    void ForceSave();
    // The save JSON of the live records: compact, one member per root record in registry order.
    std::string SerializeStorage() const;
    // The save as the store keeps it: SerializeStorage's text, encrypted and in Base64. Both texts are
    // built in buffers kept from one save to the next (the cipher reads the first as it stands), so the
    // answer holds until the next call.
    RijndaelUtils::Result<std::string_view> EncryptedStorage() const;
    // Replaces every live record by fresh ones read from `str_json` (empty counts as "{}"), saves and
    // runs ResetStorageCallback. A text that is not a JSON object, or has a member of the wrong type,
    // is refused with an error line and changes nothing (false).
    bool ReplaceStorage(std::string_view str_json);
    // All three counters to 0, then the save replaced by "{}".
    void ClearStorage();

    // A fresh record of class T filled from the member named after T of a parsed JSON object (defaults
    // when there is none). Touches nothing live and marks nothing; a member that cannot be read gives
    // the defaults and an error line.
    template <class T>
    std::shared_ptr<T> ParseStorage(engine::JsonValue json_object) const {
        auto record = std::make_shared<T>();
        if (!fill_parsed(*record, class_name<T>(), json_object)) record = std::make_shared<T>();
        return record;
    }
    template <class T>
    std::shared_ptr<T> ParseStorage(std::string_view json_text) const {
        engine::JsonDocument document;
        std::string error;
        if (!document.Parse(json_text, &error)) {
            log_parse_failure(error);
            return std::make_shared<T>();
        }
        return ParseStorage<T>(document.Root());
    }

    std::uint64_t LocalStorageVersion() const { return _local_storage_version; }
    std::uint64_t SyncStorageVersion() const { return _sync_storage_version; }
    std::uint64_t SendSyncStorageVersion() const { return _send_sync_storage_version; }
    // Plain property writes: no log, nothing written.
    void SetLocalStorageVersion(std::uint64_t version) { _local_storage_version = version; }
    void SetSyncStorageVersion(std::uint64_t version) { _sync_storage_version = version; }
    void SetSendSyncStorageVersion(std::uint64_t version) { _send_sync_storage_version = version; }
    // Sets one counter; with immediately_save all three are written at once.
    void SetLocalStorageVersion(std::uint64_t version, bool immediately_save);
    void SetSyncStorageVersion(std::uint64_t version, bool immediately_save);
    void SetSendSyncStorageVersion(std::uint64_t version, bool immediately_save);
    // Sets the sync counter to a version the server has confirmed and writes it as every reader and a
    // process that dies see it, durable with the store's next sync (the next save) rather than a sync
    // of its own. Lost to a machine that went down before that, it leaves the send counter, already
    // durable, naming the version the server holds: the next sign-in's download takes it as this
    // device's own upload, as it takes one whose answer never came.
    void ConfirmSyncStorageVersion(std::uint64_t version);

protected:
    engine::Task on_init(ParamList param_list) override;
    engine::Task on_cleanup() override;
    void on_tick(float dt) override;

private:
    using StorageEntry = std::pair<std::string, std::shared_ptr<vexa::Storage>>;

    template <class T>
    static const std::string& class_name() {
        static const std::string name = engine::TypeName(typeid(T));
        return name;
    }
    std::shared_ptr<vexa::Storage> find_storage(const std::string& name) const;
    bool fill_parsed(vexa::Storage& record, const std::string& name, engine::JsonValue json_object) const;
    static void log_parse_failure(const std::string& error);

    void write_storage(engine::JsonWriter& writer) const;
    void register_storage();
    bool fill_storage(std::string_view json_text, std::string& error);
    void load();
    bool save();
    bool write_versions();
    void note_versions_written(const engine::KeyValueStore& store);

    static inline engine::Ref<StorageManager> _live;

    std::vector<StorageEntry> _storage_dict;  // registry order
    bool _force_save = false;
    bool _dirty = false;
    float _escape_time = 0.f;  // since the last check point
    std::uint64_t _local_storage_version = 0;
    std::uint64_t _sync_storage_version = 0;
    std::uint64_t _send_sync_storage_version = 0;
    // The counters as this manager last wrote them, with the store's revision just after that commit.
    // While the store still answers that revision nothing has been written to it since, so a counter
    // that has not moved holds the same stored text already and is neither encrypted nor written again
    // (the cipher is deterministic: its text would be the same bytes).
    struct WrittenVersions {
        bool known = false;
        std::uint64_t revision = 0;
        std::uint64_t local = 0;
        std::uint64_t sync = 0;
        std::uint64_t send_sync = 0;
    };
    WrittenVersions _written_versions;
    // The stored text of a save that could not be read, until a save has kept it aside.
    std::optional<std::string> _unreadable_storage;
    // The length of the last text written, so the next one is built without growing its buffer.
    mutable std::size_t _serialised_size = 0;
    // Where each save's text and its stored form are built; they keep their room, so a save neither
    // allocates nor clears them.
    mutable engine::JsonWriter _save_writer;
    mutable std::string _stored_text;
};

}  // namespace vexa
