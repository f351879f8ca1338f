// Kills a process that saves in a loop at random moments and checks, after every kill, that the
// device store holds one whole save whose counter matches it. The kill times come from a seed that
// the test prints; QB_SAVE_CRASH_SEED sets it to repeat a failing run, and QB_SAVE_CRASH_KILLS sets how
// many kills are made (a short run by default; scripts/fuzz makes a few hundred).
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>

#include "engine/engine.h"
#include "engine/json_fields.h"
#include "engine/key_value_store.h"
#include "engine/testing/temp_folder.h"
#include "framework/core/rijndael_utils.h"
#include "framework/framework.h"
#include "framework/gamedata/cook_level_result_storage.h"
#include "framework/gamedata/cook_storage.h"
#include "framework/gamedata/cook_upgrade_storage.h"
#include "framework/gamedata/game_data_layout.h"
#include "framework/save/storage_manager.h"
#include "framework/testing/headless_test.h"
#include "platform/testing/poll_until.h"

namespace vexa::testing {
namespace {

class Entry : public Module<VexaBehaviour> {};

// The child: its own engine on the store file (the parent holds no connection across the fork),
// the framework started as the game starts it, then saves as fast as it can. Every save records the
// counter it is made under in `_levelfailtimes` and grows by one level result, so a torn write would
// show as text that does not decrypt, does not parse, or disagrees with its counter.
[[noreturn]] void RunSaver(const std::string& store_path, int progress_fd) {
    engine::Engine engine;
    engine.SetKeyValueStore(std::make_unique<engine::KeyValueStore>(store_path));
    engine::Object& object = engine.CreateObject("Game");
    auto& entry = object.AddComponent<Entry>();
    auto& framework = object.AddComponent<Framework>();
    static const StorageRegistry registry;
    FrameworkContext context;
    context.StorageRegistry = &registry;
    engine.StartTask(framework, framework.Init(std::move(context), &entry));
    for (int frame = 0; frame < 1000 && !framework.IsStarted(); ++frame) engine.RunFrame(1.f / 60.f);
    StorageManager* storage = framework.StorageManager();
    if (!framework.IsStarted() || !storage) _exit(2);
    const auto cook = storage->Storage<CookStorage>();
    const auto upgrades = cook->UpgradeDict().EnsureGetValue("101");
    for (;;) {
        const std::uint64_t version = storage->LocalStorageVersion();
        cook->SetLevelFailTimes(static_cast<std::int32_t>(version));
        upgrades->LevelResultDict().EnsureGetValue(std::to_string(101000 + version))->SetSuccess(true);
        storage->ForceSave();
        const char done = 's';
        if (write(progress_fd, &done, 1) != 1) _exit(3);
    }
}

struct StoredSave {
    std::string error;  // empty when whole
    std::uint64_t version = 0;
    std::int32_t recorded = -1;
};

StoredSave ReadStore(const std::string& store_path) {
    StoredSave out;
    engine::KeyValueStore store(store_path);
    if (!store.HasKey(StorageManager::LocalStorageKey)) {
        out.error = "no save";
        return out;
    }
    auto json = RijndaelUtils::DecryptFromText(store.GetString(StorageManager::LocalStorageKey));
    auto version = RijndaelUtils::DecryptFromText(store.GetString(StorageManager::LocalStorageVersionKey));
    if (!json.Ok() || !version.Ok()) {
        out.error = "does not decrypt: " + json.error + version.error;
        return out;
    }
    out.version = std::stoull(version.value);
    CookStorage cook;
    engine::JsonDocument document;
    engine::JsonReadContext context;
    if (!document.Parse(json.value, &out.error)) return out;
    if (!cook.ReadJson(document.Root().Member("CookStorage"), context)) {
        out.error = context.Error();
        return out;
    }
    out.recorded = cook.LevelFailTimes();
    return out;
}

// A number from the environment, or `fallback` when the variable is unset or not a number.
std::uint64_t FromEnvironment(const char* name, std::uint64_t fallback) {
    const char* text = std::getenv(name);
    if (!text || !*text) return fallback;
    char* end = nullptr;
    const unsigned long long value = std::strtoull(text, &end, 10);
    return *end == '\0' ? value : fallback;
}

// The saver's start and saves take milliseconds; on a loaded machine far longer, never this long.
constexpr std::chrono::milliseconds kSaveWait = platform::testing::kRealWaitLimit;

class SaveCrash : public HeadlessTest {};

TEST_F(SaveCrash, AKillAtAnyMomentLeavesAWholeSave) {
    engine::testing::TempFolder folder;
    const std::string store_path = folder / "prefs.sqlite";
    // A new seed for every run unless one is given; printed either way, so a failure can be repeated.
    const auto seed =
        static_cast<std::uint32_t>(FromEnvironment("QB_SAVE_CRASH_SEED", std::random_device{}()));
    const int kills =
        static_cast<int>(std::clamp<std::uint64_t>(FromEnvironment("QB_SAVE_CRASH_KILLS", 24), 1, 100000));
    std::printf("SaveCrash: seed %u (QB_SAVE_CRASH_SEED=%u repeats it), %d kills\n", seed, seed, kills);
    RecordProperty("seed", std::to_string(seed));
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uint64_t last_version = 0;
    for (int kill_index = 0; kill_index < kills; ++kill_index) {
        SCOPED_TRACE("kill " + std::to_string(kill_index));
        int pipe_fds[2];
        ASSERT_EQ(pipe(pipe_fds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(pipe_fds[0]);
            RunSaver(store_path, pipe_fds[1]);
        }
        close(pipe_fds[1]);
        // Let a few saves land, timing them, then kill at a random point of a following save.
        const int saves_first = std::uniform_int_distribution<int>(2, 4)(random);
        int saves_seen = 0;
        auto first_save = std::chrono::steady_clock::now();
        auto last_save = first_save;
        while (saves_seen < saves_first) {
            pollfd ready{pipe_fds[0], POLLIN, 0};
            if (poll(&ready, 1, static_cast<int>(kSaveWait.count())) <= 0) break;
            char byte = 0;
            if (read(pipe_fds[0], &byte, 1) != 1) break;
            last_save = std::chrono::steady_clock::now();
            if (++saves_seen == 1) first_save = last_save;
        }
        const auto save_time = std::chrono::duration_cast<std::chrono::microseconds>(last_save - first_save) /
                               std::max(1, saves_seen - 1);
        std::this_thread::sleep_for(std::chrono::microseconds(
            std::uniform_int_distribution<long>(0, std::max<long>(1, save_time.count()))(random)));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        close(pipe_fds[0]);
        ASSERT_EQ(saves_seen, saves_first) << "the saver stopped before its first saves";
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saver ended by itself with " << WEXITSTATUS(status);

        const StoredSave stored = ReadStore(store_path);
        ASSERT_EQ(stored.error, "");
        // The counter and the save it counts come from the same commit.
        EXPECT_EQ(stored.version, static_cast<std::uint64_t>(stored.recorded) + 1);
        EXPECT_GE(stored.version, last_version + static_cast<std::uint64_t>(saves_first));
        last_version = stored.version;
    }
}

}  // namespace
}  // namespace vexa::testing
