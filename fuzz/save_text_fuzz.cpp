// The save text read back from the device store: the load at start (decrypted from the store) and a
// whole-save replacement (a profile from the server), both through the field mapping of the game's
// root records.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/engine.h"
#include "engine/key_value_store.h"
#include "engine/object.h"
#include "framework/core/rijndael_utils.h"
#include "framework/framework.h"
#include "framework/gamedata/game_data_layout.h"
#include "framework/save/storage_manager.h"
#include "fuzz/fuzz_support.h"

namespace {

struct Harness {
    engine::Engine engine;
    engine::Object& root = engine.CreateObject("Game");
    // Never started: it only carries the settings the save store reads, the game's save layout.
    vexa::Framework& framework = root.AddComponent<vexa::Framework>();
    Harness() { vexa::InstallGameDataLayout(framework.Context()); }

    // A save store started as the framework starts it, on whatever the device store holds now.
    vexa::StorageManager& StartStorage(engine::Object& holder) {
        auto& storage = holder.AddComponent<vexa::StorageManager>();
        engine.StartTask(storage, storage.Init(&framework, {}));
        return storage;
    }
};
Harness* g_harness = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::DropLogLines();
    g_harness = new Harness();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Harness& h = *g_harness;
    const std::string_view text = fuzz::AsText(data, size);
    engine::KeyValueStore& store = h.engine.GetKeyValueStore();
    store.DeleteAll();
    // The cipher takes no empty text: an empty entry then stands as it is, which is what a store
    // emptied by hand would hold.
    auto cipher = vexa::RijndaelUtils::EncryptToText(text);
    fuzz::Check(cipher.Ok() || text.empty(), "any text but the empty one encrypts");
    store.SetString(vexa::StorageManager::LocalStorageKey, cipher.value);

    engine::Object& holder = h.engine.CreateObject("Storage");
    vexa::StorageManager& storage = h.StartStorage(holder);
    // Whatever was loaded (the save or, for an unreadable one, the defaults) must save and read back.
    const std::string loaded = storage.SerializeStorage();
    fuzz::Check(storage.ReplaceStorage(loaded), "a save the store wrote reads back");
    fuzz::Check(storage.SerializeStorage() == loaded, "load round trip");

    if (storage.ReplaceStorage(text)) {
        const std::string replaced = storage.SerializeStorage();
        fuzz::Check(storage.ReplaceStorage(replaced), "a replaced save reads back");
        fuzz::Check(storage.SerializeStorage() == replaced, "replace round trip");
    }
    h.engine.DestroyImmediate(holder);
    h.engine.RunFrame(0.f);  // lets the engine forget the ended task and the destroyed behaviours
    return 0;
}
