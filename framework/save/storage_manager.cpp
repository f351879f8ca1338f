/*
 * Keeps the game's root records in memory and mirrors them, as one encrypted JSON text with three
 * encrypted counters, in the engine's key-value store. Starting registers fresh records and then
 * fills them from the stored text; changes only set flags, which on_tick turns into a save at its
 * check points. A save runs the prepare callback, serialises, encrypts and commits everything as
 * one batch, and the local counter stays one higher when that succeeds. Replacing the save swaps
 * in new records first and puts the old ones back if the text cannot be read.
 */
#include "framework/save/storage_manager.h"

#include <charconv>

#include "engine/engine.h"
#include "engine/key_value_store.h"
#include "engine/time.h"
#include "framework/core/logger.h"
#include "framework/core/rijndael_utils.h"
#include "framework/core/utils.h"
#include "framework/framework.h"
#include "framework/save/storage_registry.h"

namespace vexa {

namespace {

// A counter's stored text: plain decimal digits; anything else reads as 0.
std::uint64_t parse_version(std::string_view text) {
    std::uint64_t value = 0;
    // The whole text has to be consumed: "12" gives 12, while "12a" stops early, "-1" is no
    // unsigned number and a value past 64 bits overflows, and each of these gives 0.
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || result.ec != std::errc() || result.ptr != text.data() + text.size()) return 0;
    return value;
}

std::uint64_t read_version(std::string_view key) { return parse_version(Utils::SafeGetString(key, {})); }

// Adds one protected entry to a batch, in the form Utils::SafeSetString writes.
bool add_protected(engine::KeyValueStore::Batch& batch, std::string_view key, std::string_view value) {
    // A false answer adds nothing to the batch, and callers then drop the batch uncommitted, so
    // the counters are not stored half updated.
    auto cipher = RijndaelUtils::EncryptToText(value);
    if (!cipher.Ok()) {
        Logger::Error("StorageManager: cannot encrypt {0}: {1}", key, cipher.error);
        return false;
    }
    batch.SetString(key, std::move(cipher.value));
    return true;
}

}  // namespace

engine::Task StorageManager::on_init(ParamList) {
    _live = this;
    _storage_dict.clear();
    // Records have to exist before load(), since fill_storage only fills what is registered; a
    // record without a stored member keeps its defaults.
    register_storage();
    load();
    co_await engine::NextFrame{};
}

engine::Task StorageManager::on_cleanup() {
    // Dropped without saving: the save is current to within a second of the last change.
    _storage_dict.clear();
    return {};
}

void StorageManager::on_tick(float) {
    // The engine's frame time, not the tick's own delta: the check points follow real frames.
    _escape_time += engine::Time::DeltaTime();
    // A forced change passes at the next tick, others wait: one made 0.3 s after a check point is
    // written about 0.7 s later.
    if (!_force_save && _escape_time < AutoSaveInterval) return;
    if (_dirty && save()) _dirty = false;
    // Dropped even after a failed save: save() leaves _dirty set, so the next try comes after a
    // full interval and not on every tick.
    _force_save = false;
    _escape_time = 0.f;
}

void StorageManager::Dirty(bool force_save) {
    _dirty = true;
    // Only ever raised here, so a later Dirty(false) cannot withdraw a force that is still
    // waiting.
    if (force_save) _force_save = true;
}

void StorageManager::ForceSave() {
    if (save()) _dirty = false;
}

void StorageManager::write_storage(engine::JsonWriter& writer) const {
    writer.BeginObject();
    for (const auto& [name, record] : _storage_dict) {
        writer.Key(name);
        record->WriteJson(writer);
    }
    writer.EndObject();
}

std::string StorageManager::SerializeStorage() const {
    engine::JsonWriter writer;
    // A little over the last length: a save mostly grows by a few fields at a time.
    if (_serialised_size > 0) writer.Reserve(_serialised_size + _serialised_size / 8);
    write_storage(writer);
    std::string text = writer.TakeText();
    // Remembered for the reserve above: after a text of 8000 bytes the next call asks for room for
    // 9000.
    _serialised_size = text.size();
    return text;
}

RijndaelUtils::Result<std::string_view> StorageManager::EncryptedStorage() const {
    _save_writer.Clear();
    write_storage(_save_writer);
    RijndaelUtils::Result<std::string_view> result;
    if (RijndaelUtils::EncryptToText(_save_writer.View(), _stored_text, result.error))
        result.value = _stored_text;
    return result;
}

bool StorageManager::ReplaceStorage(std::string_view str_json) {
    if (str_json.empty()) str_json = EmptyStorageContent;
    // The old records are moved aside whole, so the text is read into fresh ones and a refusal can
    // put the old ones back, even when reading stopped halfway.
    std::vector<StorageEntry> previous = std::exchange(_storage_dict, {});
    register_storage();
    std::string error;
    if (!fill_storage(str_json, error)) {
        // Taking an unreadable save would put defaults over the player's progress.
        Logger::Error("StorageManager: ReplaceStorage refused a save that cannot be read: {0}", error);
        _storage_dict = std::move(previous);
        return false;
    }
    save();  // the dirty flag stays as it was: a pending change is saved again at the next check point
    // Comes last, so a subscriber that calls Storage() gets the new records; a refused text
    // returns above and never reaches this.
    ResetStorageCallback.Emit();
    return true;
}

void StorageManager::ClearStorage() {
    // Zeroed before the replace, because its save() counts up and stores them: after a successful
    // clear the local counter is 1 and the other two are 0.
    _local_storage_version = 0;
    _sync_storage_version = 0;
    _send_sync_storage_version = 0;
    ReplaceStorage(EmptyStorageContent);
}

void StorageManager::SetLocalStorageVersion(std::uint64_t version, bool immediately_save) {
    Logger::Log("sync: LocalStorageVersion = {0}", version);
    _local_storage_version = version;
    if (immediately_save) write_versions();
}

void StorageManager::SetSyncStorageVersion(std::uint64_t version, bool immediately_save) {
    _sync_storage_version = version;
    if (immediately_save) write_versions();
}

void StorageManager::SetSendSyncStorageVersion(std::uint64_t version, bool immediately_save) {
    _send_sync_storage_version = version;
    if (immediately_save) write_versions();
}

void StorageManager::ConfirmSyncStorageVersion(std::uint64_t version) {
    _sync_storage_version = version;
    auto cipher = RijndaelUtils::EncryptToText(std::to_string(version));
    if (!cipher.Ok()) {
        Logger::Error("StorageManager: cannot encrypt {0}: {1}", SyncStorageVersionKey, cipher.error);
        write_versions();
        return;
    }
    // _written_versions is not updated here: with 5 written last and 6 confirmed, the next save
    // sees the difference and puts 6 in its own batch.
    GetEngine().GetKeyValueStore().SetStringSyncedLater(SyncStorageVersionKey, cipher.value);
    Logger::Log("sync: save version LocalStorageVersion = {0}, SyncStorageVersionKey = {1}",
                _local_storage_version, _sync_storage_version);
}

std::shared_ptr<vexa::Storage> StorageManager::find_storage(const std::string& name) const {
    for (const auto& [key, record] : _storage_dict)
        if (key == name) return record;
    return nullptr;
}

bool StorageManager::fill_parsed(vexa::Storage& record, const std::string& name,
                                 engine::JsonValue json_object) const {
    if (!json_object.IsObject()) {
        log_parse_failure(std::string("expected an object, got ") + json_object.KindName());
        return false;
    }
    engine::JsonReadContext context;
    if (record.ReadJson(json_object.Member(name), context)) return true;
    context.Enclose(name);
    log_parse_failure(context.Error());
    return false;
}

void StorageManager::log_parse_failure(const std::string& error) {
    Logger::Error("StorageManager: ParseStorage cannot read the save: {0}", error);
}

void StorageManager::register_storage() {
    const Framework* framework = _main_module;
    const IStorageRegistry* registry = framework ? framework->Context().StorageRegistry : nullptr;
    if (!registry) {
        Logger::Error("StorageManager: StorageRegistry is null");
        return;
    }
    for (std::shared_ptr<vexa::Storage>& record : registry->GetRegisteredStorage()) {
        if (!record) continue;
        // The name comes from the object's actual class, not the base, and serves both as the
        // lookup key for Storage() and as the JSON member name.
        std::string name = engine::TypeName(typeid(*record));
        // A later record of the same class replaces an earlier one, in its place.
        bool replaced = false;
        // With records of classes A, B, A the result is the second A followed by B, so a member
        // name appears once in the JSON.
        for (auto& entry : _storage_dict)
            if (entry.first == name) {
                entry.second = record;
                replaced = true;
            }
        if (!replaced) _storage_dict.emplace_back(std::move(name), std::move(record));
    }
}

bool StorageManager::fill_storage(std::string_view json_text, std::string& error) {
    engine::JsonDocument document;
    if (!document.Parse(json_text, &error)) return false;
    const engine::JsonValue root = document.Root();
    if (!root.IsObject()) {
        error = std::string("the save is not a JSON object but ") + root.KindName();
        return false;
    }
    engine::JsonReadContext context;
    std::size_t cursor = 0;
    for (auto& [name, record] : _storage_dict) {
        const engine::JsonValue member = root.Member(name, cursor);
        // An absent or null member is no error: a record that the stored save does not have yet
        // keeps its defaults.
        if (member.IsMissingOrNull()) continue;
        if (record->ReadJson(member, context)) continue;
        context.Enclose(name);
        error = context.Error();
        // Earlier records are already filled at this point, so callers have to throw the whole set
        // away: load() registers anew, ReplaceStorage restores the old set.
        return false;
    }
    return true;
}

void StorageManager::load() {
    engine::KeyValueStore& store = GetEngine().GetKeyValueStore();
    std::string json_text(EmptyStorageContent);
    std::string stored;
    bool readable = true;
    if (store.HasKey(LocalStorageKey)) {
        stored = store.GetString(LocalStorageKey);
        auto plain = RijndaelUtils::DecryptFromText(stored);
        if (plain.Ok()) {
            json_text = std::move(plain.value);
        } else {
            Logger::Error("GetString error: {0}", plain.error);
            readable = false;
        }
    }
    std::string error;
    if (readable && !fill_storage(json_text, error)) {
        // Half-filled records are dropped: the game starts from defaults, as for an undecryptable save.
        Logger::Error("StorageManager: the stored save cannot be read: {0}", error);
        readable = false;
        _storage_dict.clear();
        register_storage();
    }
    if (!readable && !stored.empty()) {
        // Only held in memory here; the first save that commits writes it under its own key, in
        // the same batch that overwrites the original.
        _unreadable_storage = std::move(stored);
        Logger::Error("StorageManager: starting from a new save; the unreadable one is kept under \"{0}\"",
                      CorruptStorageKey);
    }
    _local_storage_version = read_version(LocalStorageVersionKey);
    _sync_storage_version = read_version(SyncStorageVersionKey);
    _send_sync_storage_version = read_version(SendSyncStorageVersionKey);
    // Versions without their save (a damaged device store gave back the one but not the other): they
    // would let the new save go up over the server's copy of the lost one as its next version. Known
    // to the server as nothing, the device takes the server's copy back at the next sign-in instead.
    if (!store.HasKey(LocalStorageKey) && (_sync_storage_version > 0 || _send_sync_storage_version > 0)) {
        Logger::Error(
            "StorageManager: the device store holds the versions of a save ({0} known to the server) but not "
            "the save; the server's copy is taken back at the next sign-in",
            _sync_storage_version);
        _sync_storage_version = 0;
        _send_sync_storage_version = 0;
    }
}

bool StorageManager::save() {
    // Runs before serialising so that whatever subscribers write into their records is part of
    // this save, and Dirty calls they make are covered when the caller clears the flag.
    PrepareSaveStorageCallback.Emit();
    auto stored = EncryptedStorage();
    Logger::Log("sync: before call save version, LocalStorageVersion = {0}, SyncStorageVersionKey = {1}",
                _local_storage_version, SyncStorageVersionKey);
    // Counted up before the batch is built because the new number is stored with the save: 7
    // becomes 8, and a failure below returns it to 7.
    ++_local_storage_version;
    // One transaction: the save, its counter and a save kept aside land together or not at all.
    engine::KeyValueStore& store = GetEngine().GetKeyValueStore();
    // A counter is skipped on two conditions: the store has not changed since this manager's last
    // counter write, and the value is equal. With 7, 5, 5 written and the local counter now 8,
    // only that one is encrypted again; after another write to the store all three are.
    const bool versions_stored = _written_versions.known && store.Revision() == _written_versions.revision;
    engine::KeyValueStore::Batch batch(store);
    const auto add_version = [&](std::string_view key, std::uint64_t value, std::uint64_t written) {
        if (versions_stored && value == written) return true;
        return add_protected(batch, key, std::to_string(value));
    };
    if (_unreadable_storage) batch.SetString(CorruptStorageKey, *_unreadable_storage);
    // The stored text stays in its buffer, untouched, until the batch below has committed.
    if (stored.Ok())
        batch.SetStringInPlace(LocalStorageKey, stored.value);
    else
        Logger::Error("StorageManager: cannot encrypt {0}: {1}", LocalStorageKey, stored.error);
    const bool ready =
        stored.Ok() &&
        add_version(LocalStorageVersionKey, _local_storage_version, _written_versions.local) &&
        add_version(SyncStorageVersionKey, _sync_storage_version, _written_versions.sync) &&
        add_version(SendSyncStorageVersionKey, _send_sync_storage_version, _written_versions.send_sync);
    if (!ready || !batch.Commit()) {
        --_local_storage_version;
        _dirty = true;  // tried again at the next check point
        Logger::Error("StorageManager: the save could not be written");
        return false;
    }
    note_versions_written(store);
    // Let go only after the commit, so a failed save still has the text to keep aside next time.
    _unreadable_storage.reset();
    Logger::Log("sync: save version LocalStorageVersion = {0}, SyncStorageVersionKey = {1}",
                _local_storage_version, _sync_storage_version);
    Logger::Log("sync: after call save version, LocalStorageVersion = {0}, SyncStorageVersionKey = {1}",
                _local_storage_version, SyncStorageVersionKey);
    return true;
}

bool StorageManager::write_versions() {
    engine::KeyValueStore::Batch batch(GetEngine().GetKeyValueStore());
    const bool ready =
        add_protected(batch, LocalStorageVersionKey, std::to_string(_local_storage_version)) &&
        add_protected(batch, SyncStorageVersionKey, std::to_string(_sync_storage_version)) &&
        add_protected(batch, SendSyncStorageVersionKey, std::to_string(_send_sync_storage_version));
    if (!ready || !batch.Commit()) {
        // The counters in memory keep their new values, and the next save compares them with
        // _written_versions and stores them then.
        Logger::Error("StorageManager: the version counters could not be written");
        return false;
    }
    note_versions_written(GetEngine().GetKeyValueStore());
    Logger::Log("sync: save version LocalStorageVersion = {0}, SyncStorageVersionKey = {1}",
                _local_storage_version, _sync_storage_version);
    return true;
}

void StorageManager::note_versions_written(const engine::KeyValueStore& store) {
    // The revision has to be read right after the commit, before another write moves it; otherwise
    // that write would be taken for this manager's own.
    _written_versions = {true, store.Revision(), _local_storage_version, _sync_storage_version,
                         _send_sync_storage_version};
}

}  // namespace vexa
