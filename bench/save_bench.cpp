// The cost of one save and one load of a save of realistic size: a CookStorage with 20 restaurants of
// upgrades and sublevel results, about 100 KB of JSON, written to an SQLite store on disk (every
// commit synced) and to one in memory. Each save changes one number near the start, so the whole
// cipher text differs from the last one, as it does in play. Beside each figure its floor, measured
// in the same run: one write and one fdatasync of the same stored bytes in the same folder for the
// save to disk, and AES-256-CBC alone for the save's CPU part (serialise, encrypt, Base64). The save to
// disk is timed twice: once the store's log has been folded back and is written over in place, as it is
// for most of a long run, and over a new log, as for the first saves of each run of the game.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/json_fields.h"
#include "engine/key_value_store.h"
#include "engine/object.h"
#include "framework/core/rijndael_utils.h"
#include "framework/framework.h"
#include "framework/gamedata/common_storage.h"
#include "framework/gamedata/cook_level_result_storage.h"
#include "framework/gamedata/cook_storage.h"
#include "framework/gamedata/cook_upgrade_storage.h"
#include "framework/gamedata/game_data_layout.h"
#include "framework/save/storage_manager.h"
#include "game/account/profile_save.h"
#include "platform/crypto.h"

namespace {

using namespace vexa;

class Entry : public Module<VexaBehaviour> {};

// Twenty restaurants, each with 12 upgrade items and 51 completed sublevels.
std::string RealisticSave() {
    CommonStorage common;
    CookStorage cook;
    for (int map = 1; map <= 20; ++map) {
        const auto upgrades = std::make_shared<CookUpgradeStorage>();
        for (int item = 0; item < 12; ++item) {
            const std::string id = std::to_string(map * 1000 + item * 10 + 1);
            upgrades->UpgradeLevelDict().Set(id, item % 5 + 1);
            upgrades->NewUpgradeIntroduce().Set(id, true);
            upgrades->CookerExpsDict().Set(id, item * 37);
            upgrades->CookerOneTimeUpgrade().Set(id, 0);
        }
        for (int level = 1; level <= 17; ++level)
            for (int sublevel = 1; sublevel <= 3; ++sublevel) {
                const auto result = std::make_shared<CookLevelResultStorage>();
                result->SetSuccess(true);
                upgrades->LevelResultDict().Set(std::to_string(map * 1000 + level * 10 + sublevel), result);
            }
        cook.UpgradeDict().Set(std::to_string(map), upgrades);
        cook.MapUnlockOrder().Add(map);
    }
    cook.Coin().Set("islandId_1", 123456);
    for (int i = 0; i < 40; ++i) cook.RechargedValues().Add(0.99f + static_cast<float>(i));
    engine::JsonWriter writer;
    writer.BeginObject();
    writer.Key("CommonStorage");
    common.WriteJson(writer);
    writer.Key("CookStorage");
    cook.WriteJson(writer);
    writer.EndObject();
    return writer.Text();
}

// An engine with the framework started on a store, holding the realistic save.
class World {
public:
    explicit World(const std::string& store_path) {
        _engine.SetKeyValueStore(std::make_unique<engine::KeyValueStore>(store_path));
        engine::Object& object = _engine.CreateObject("Game");
        auto& entry = object.AddComponent<Entry>();
        _framework = &object.AddComponent<Framework>();
        FrameworkContext context;
        context.StorageRegistry = &_registry;
        _engine.StartTask(*_framework, _framework->Init(std::move(context), &entry));
        for (int frame = 0; frame < 1000 && !_framework->IsStarted(); ++frame) _engine.RunFrame(1.f / 60.f);
        _storage = _framework->StorageManager();
        json = RealisticSave();
        _storage->ReplaceStorage(json);
    }
    StorageManager& Storage() { return *_storage; }
    // A new player id of the same length each time: the text keeps its length, its bytes change.
    void Change() { _storage->Storage<CommonStorage>()->SetPlayerID(1000000 + (++_changes % 9000000)); }
    engine::KeyValueStore& Store() { return _engine.GetKeyValueStore(); }
    // Closes the store (its last connection folds the log back and removes it) and opens it again, as
    // the next run of the game does.
    void ReopenStore(const std::string& store_path) {
        _engine.SetKeyValueStore(nullptr);
        _engine.SetKeyValueStore(std::make_unique<engine::KeyValueStore>(store_path));
    }
    std::string json;

private:
    StorageRegistry _registry;
    engine::Engine _engine;
    Framework* _framework = nullptr;
    StorageManager* _storage = nullptr;
    std::uint64_t _changes = 0;
};

// A folder of its own under the temporary folder, removed when the program ends.
class BenchFolder {
public:
    BenchFolder()
        : _path(std::filesystem::temp_directory_path() /
                ("save-bench-" + std::to_string(std::random_device{}()))) {
        std::filesystem::create_directories(_path);
    }
    ~BenchFolder() {
        std::error_code ec;
        std::filesystem::remove_all(_path, ec);
    }
    std::string File(const std::string& name) const { return (_path / name).string(); }

private:
    std::filesystem::path _path;
};

const BenchFolder& DiskFolder() {
    static const BenchFolder folder;
    return folder;
}

World& DiskWorld() {
    // The folder is made before the world, so it goes after it.
    static World world(DiskFolder().File("prefs.sqlite"));
    return world;
}

World& MemoryWorld() {
    static World world(":memory:");
    return world;
}

void BM_Serialise(benchmark::State& state) {
    World& world = MemoryWorld();
    for (auto _ : state) benchmark::DoNotOptimize(world.Storage().SerializeStorage());
    state.counters["json_bytes"] = static_cast<double>(world.json.size());
}

void BM_Encrypt(benchmark::State& state) {
    World& world = MemoryWorld();
    for (auto _ : state) benchmark::DoNotOptimize(RijndaelUtils::EncryptToText(world.json));
}

// The save as a profile upload carries it: the sign-in member cut out of the written text.
void BM_ProfileWithoutSignIn(benchmark::State& state) {
    World& world = MemoryWorld();
    if (!game::CompactProfileSaveWithoutSignIn(world.json)) {
        state.SkipWithError("the save is not in the written form: the upload would read and write it");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(game::ProfileSaveWithoutSignIn(world.json));
    state.counters["json_bytes"] = static_cast<double>(world.json.size());
}

// The upload's text of a save changed in one member since the last upload, as the account manager
// makes it: serialised, and cut with the memo of the last walk, which passes over what did not change.
void BM_ProfileUpload(benchmark::State& state) {
    World& world = MemoryWorld();
    game::ProfileSaveMemo memo;
    const bool kept = state.range(0) != 0;
    for (auto _ : state) {
        world.Change();
        const std::string text = world.Storage().SerializeStorage();
        if (kept)
            benchmark::DoNotOptimize(game::ProfileSaveWithoutSignIn(text, memo));
        else
            benchmark::DoNotOptimize(game::ProfileSaveWithoutSignIn(text));
    }
}

// Serialise, encrypt and Base64 the save as a save does: everything but the store.
void BM_SaveCpu(benchmark::State& state) {
    World& world = MemoryWorld();
    for (auto _ : state) {
        world.Change();
        benchmark::DoNotOptimize(world.Storage().EncryptedStorage());
    }
}

// The cipher alone over the same text, the part no serialiser can save.
void BM_SaveCpu_Floor(benchmark::State& state) {
    World& world = MemoryWorld();
    const auto bytes = platform::AsBytes(world.Storage().SerializeStorage());
    // The cipher's speed does not depend on its key.
    platform::AesKey256 key{};
    platform::AesIv iv{};
    for (std::size_t i = 0; i < key.size(); ++i) key[i] = static_cast<std::uint8_t>(i * 7 + 1);
    for (std::size_t i = 0; i < iv.size(); ++i) iv[i] = static_cast<std::uint8_t>(i * 13 + 5);
    std::vector<std::uint8_t> cipher;
    for (auto _ : state) {
        platform::AesCbcEncrypt(bytes, key, iv, cipher);
        benchmark::DoNotOptimize(cipher.data());
    }
}

// Serialise, encrypt and write the save with its three counters in one transaction.
void BM_SaveToDisk(benchmark::State& state) {
    World& world = DiskWorld();
    for (auto _ : state) {
        world.Change();
        world.Storage().ForceSave();
    }
    state.counters["json_bytes"] = static_cast<double>(world.json.size());
    state.counters["stored_bytes"] =
        static_cast<double>(world.Store().GetString(StorageManager::LocalStorageKey).size());
}

// One write and one fdatasync of the save's stored bytes, over the same file each time, in the folder
// of the store.
void BM_SaveToDisk_Floor(benchmark::State& state) {
    World& world = DiskWorld();
    const std::string stored = world.Store().GetString(StorageManager::LocalStorageKey);
    const std::string path = DiskFolder().File("floor.bin");
    const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        state.SkipWithError("cannot open the floor's file");
        return;
    }
    for (auto _ : state) {
        if (::pwrite(fd, stored.data(), stored.size(), 0) != static_cast<ssize_t>(stored.size()) ||
            ::fdatasync(fd) != 0) {
            state.SkipWithError("the floor's write failed");
            break;
        }
    }
    ::close(fd);
    state.counters["stored_bytes"] = static_cast<double>(stored.size());
}

// The first saves of a run of the game: the store's log was removed when the last run closed the store,
// so each save grows a new log file rather than writing over one, until the log is first folded back.
// Timed one save at a time; the store is closed and opened again, untimed, every `kSavesPerRun`.
void BM_SaveToDiskNewLog(benchmark::State& state) {
    constexpr int kSavesPerRun = 20;
    World& world = DiskWorld();
    const std::string path = DiskFolder().File("prefs.sqlite");
    int saves = kSavesPerRun;
    for (auto _ : state) {
        if (saves == kSavesPerRun) {
            world.ReopenStore(path);
            saves = 0;
        }
        world.Change();
        const auto start = std::chrono::steady_clock::now();
        world.Storage().ForceSave();
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        ++saves;
    }
    world.ReopenStore(path);
}

void BM_SaveToMemoryStore(benchmark::State& state) {
    World& world = MemoryWorld();
    for (auto _ : state) {
        world.Change();
        world.Storage().ForceSave();
    }
}

// Read the stored text, decrypt it, parse it and fill fresh root records, as the start-up does.
void Load(benchmark::State& state, World& world) {
    world.Storage().ForceSave();
    for (auto _ : state) {
        const std::string stored = world.Store().GetString(StorageManager::LocalStorageKey);
        auto plain = RijndaelUtils::DecryptFromText(stored);
        engine::JsonDocument document;
        if (!plain.Ok() || !document.Parse(plain.value)) state.SkipWithError("the stored save does not read");
        benchmark::DoNotOptimize(world.Storage().ParseStorage<CommonStorage>(document.Root()));
        benchmark::DoNotOptimize(world.Storage().ParseStorage<CookStorage>(document.Root()));
    }
}

// The sync counter written when the server confirms an upload, which rides on the next save's sync,
// beside the durable write of all three counters it stands in for (CPU time: the sync's own work in
// the kernel counts, the wait for the disk does not).
void ConfirmUpload(benchmark::State& state, bool synced) {
    World& world = DiskWorld();
    std::uint64_t version = world.Storage().SyncStorageVersion();
    for (auto _ : state) {
        if (synced)
            world.Storage().SetSyncStorageVersion(++version, true);
        else
            world.Storage().ConfirmSyncStorageVersion(++version);
    }
    world.Store().Sync();
}
void BM_ConfirmUpload(benchmark::State& state) { ConfirmUpload(state, false); }
void BM_ConfirmUpload_Synced(benchmark::State& state) { ConfirmUpload(state, true); }

void BM_LoadFromDisk(benchmark::State& state) { Load(state, DiskWorld()); }
void BM_LoadFromMemoryStore(benchmark::State& state) { Load(state, MemoryWorld()); }

BENCHMARK(BM_Serialise)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Encrypt)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ProfileWithoutSignIn)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ProfileUpload)->Unit(benchmark::kMicrosecond)->ArgName("memo")->Arg(0)->Arg(1);
BENCHMARK(BM_SaveCpu)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveCpu_Floor)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveToDisk)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_SaveToDisk_Floor)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_SaveToDiskNewLog)->Unit(benchmark::kMicrosecond)->UseManualTime();
BENCHMARK(BM_SaveToMemoryStore)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ConfirmUpload)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ConfirmUpload_Synced)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadFromDisk)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadFromMemoryStore)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
