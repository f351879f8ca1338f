#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/key_value_store.h"
#include "framework/core/module.h"
#include "framework/core/rijndael_utils.h"
#include "framework/core/utils.h"
#include "framework/framework.h"
#include "framework/save/storage_manager.h"
#include "framework/save/storage_registry.h"
#include "framework/testing/headless_test.h"

namespace vexa::testing {

// Starts the framework root the way the entry behaviour does, with a save registry in its context,
// and reads back what the save store wrote to the device key-value store. Frames of kStep seconds put
// a check point on every fourth frame once aligned.
class StorageTest : public HeadlessTest {
protected:
    static constexpr float kStep = 0.25f;

    // The framework's parent: the entry behaviour's place in the tree.
    class Entry : public Module<VexaBehaviour> {};

    // Starts with `registry` as the save layout (null: none).
    StorageManager& StartFramework(const IStorageRegistry* registry) {
        return StartFramework([registry](FrameworkContext& context) { context.StorageRegistry = registry; });
    }
    // Starts with the settings `install` fills in.
    StorageManager& StartFramework(const std::function<void(FrameworkContext&)>& install) {
        auto& entry = root.AddComponent<Entry>();
        framework = &root.AddComponent<Framework>();
        drive(*framework);
        FrameworkContext context;
        install(context);
        engine.StartTask(*framework, framework->Init(std::move(context), &entry));
        EXPECT_TRUE(RunUntil([&] { return framework->IsStarted(); }, 500)) << "the framework did not start";
        storage = framework->StorageManager();
        EXPECT_NE(storage, nullptr);
        return *storage;
    }
    // Starts with the fixture's data layout: an empty save unless a fixture above installs its own.
    StorageManager& StartFramework() { return StartFramework(install_data_layout); }

    // Saves made since the counter was last cleared or replaced.
    std::uint64_t Saves() const { return storage->LocalStorageVersion(); }

    // Runs frames until a check point has just passed, so the next one is four frames away.
    void AlignToCheckPoint() {
        storage->Dirty(false);
        const std::uint64_t before = Saves();
        for (int i = 0; i < 8 && Saves() == before; ++i) RunFrames(1, kStep);
        ASSERT_NE(Saves(), before) << "no check point within two seconds";
    }

    // When a change gets written: "next tick", "check point" (the next one-second check point) or
    // "nothing" (not written at all).
    std::string WrittenAfter(const std::function<void()>& change) {
        AlignToCheckPoint();
        const std::uint64_t before = Saves();
        change();
        RunFrames(1, 0.01f);
        if (Saves() != before) return "next tick";
        RunFrames(4, kStep);
        return Saves() != before ? "check point" : "nothing";
    }

    // The plain text of a protected entry, or `missing` when there is none.
    std::string Stored(std::string_view key, std::string_view missing = "<missing>") {
        return Utils::SafeGetString(key, missing);
    }
    std::string StoredRaw(std::string_view key) {
        return engine.GetKeyValueStore().GetString(key, "<missing>");
    }
    void StoreProtected(std::string_view key, std::string_view plain) {
        ASSERT_TRUE(Utils::SafeSetString(key, plain));
    }

    // A save of no records.
    struct EmptyRegistry : IStorageRegistry {
        std::vector<std::shared_ptr<Storage>> GetRegisteredStorage() const override { return {}; }
    };
    EmptyRegistry empty_registry;
    std::function<void(FrameworkContext&)> install_data_layout = [this](FrameworkContext& context) {
        context.StorageRegistry = &empty_registry;
    };
    Framework* framework = nullptr;
    StorageManager* storage = nullptr;
};

}  // namespace vexa::testing
