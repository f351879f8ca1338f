#include "framework/save/storage_manager.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>

#include "engine/json_fields.h"
#include "engine/key_value_store.h"
#include "engine/testing/temp_folder.h"
#include "framework/gamedata/common_storage.h"
#include "framework/gamedata/cook_storage.h"
#include "framework/testing/game_storage_test.h"
#include "platform/crypto.h"

namespace vexa::testing {
namespace {

std::string FreshSave() {
    auto read = [](const char* file) {
        std::ifstream in(std::string(QB_SAVE_TEST_DATA_DIR) + "/" + file);
        std::string text;
        std::getline(in, text);
        return text;
    };
    return R"({"CommonStorage":)" + read("common_storage_fresh.json") + R"(,"CookStorage":)" +
           read("cook_storage_fresh.json") + "}";
}

class StorageManagerTest : public GameStorageTest {};

TEST_F(StorageManagerTest, AFirstStartHasDefaultsAndWritesNothingUntilAChange) {
    StartFramework();
    EXPECT_EQ(storage->SerializeStorage(), FreshSave());
    RunFrames(12, kStep);  // three check points with nothing dirty
    EXPECT_FALSE(engine.GetKeyValueStore().HasKey(StorageManager::LocalStorageKey));
    EXPECT_EQ(Saves(), 0u);

    storage->Storage<CookStorage>()->SetEnergy(5);
    RunFrames(4, kStep);
    EXPECT_EQ(Saves(), 1u);
    EXPECT_EQ(Stored(StorageManager::LocalStorageKey), storage->SerializeStorage());
    EXPECT_EQ(Stored(StorageManager::LocalStorageVersionKey), "1");
    EXPECT_EQ(Stored(StorageManager::SyncStorageVersionKey), "0");
    EXPECT_EQ(Stored(StorageManager::SendSyncStorageVersionKey), "0");
    // Nothing of the save is stored in the clear.
    EXPECT_EQ(StoredRaw(StorageManager::LocalStorageKey).find("CookStorage"), std::string::npos);
}

TEST_F(StorageManagerTest, WithoutARegistryThereAreNoRecords) {
    StartFramework(nullptr);
    EXPECT_TRUE(log.Contains("StorageManager: StorageRegistry is null"));
    EXPECT_EQ(storage->Storage<CommonStorage>(), nullptr);
    EXPECT_EQ(storage->Storage<CookStorage>(), nullptr);
    EXPECT_EQ(storage->SerializeStorage(), "{}");
}

TEST_F(StorageManagerTest, LoadFillsTheRecordsWithoutMarkingTheSave) {
    StoreProtected(
        StorageManager::LocalStorageKey,
        R"({"Unknown":{"x":1},"CookStorage":{"_energy":7,"_new_member":[1],)"
        R"("_upgradedict":{"101":{"_upgradeleveldict":{"9001":3}}},"_rechargedvalues":[0.99,4.99]},)"
        R"("CommonStorage":{"_playerid":12,"_commonpopupdatadict":{"RateUs":{"_state":1}}}})");
    StoreProtected(StorageManager::LocalStorageVersionKey, "41");
    StoreProtected(StorageManager::SyncStorageVersionKey, "40");
    StoreProtected(StorageManager::SendSyncStorageVersionKey, "not a number");
    StartFramework();

    const auto cook = storage->Storage<CookStorage>();
    const auto common = storage->Storage<CommonStorage>();
    EXPECT_EQ(cook->Energy(), 7);
    EXPECT_EQ(cook->UpgradeDict()["101"]->UpgradeLevelDict()["9001"], 3);
    EXPECT_EQ(cook->RechargedValues().Items(), (std::vector<float>{0.99f, 4.99f}));
    EXPECT_EQ(common->PlayerID(), 12u);
    EXPECT_EQ(common->CommonPopupDataDict()["RateUs"]->State(), 1);
    EXPECT_EQ(storage->LocalStorageVersion(), 41u);
    EXPECT_EQ(storage->SyncStorageVersion(), 40u);
    EXPECT_EQ(storage->SendSyncStorageVersion(), 0u);

    RunFrames(12, kStep);
    EXPECT_EQ(Saves(), 41u);  // loading marked nothing

    // The unknown members are dropped by the next save.
    storage->ForceSave();
    const std::string saved = Stored(StorageManager::LocalStorageKey);
    EXPECT_EQ(saved.find("Unknown"), std::string::npos);
    EXPECT_EQ(saved.find("_new_member"), std::string::npos);
    EXPECT_TRUE(saved.starts_with(R"({"CommonStorage":{"_playerid":12,)")) << saved;
}

TEST_F(StorageManagerTest, TwoChangesWithinASecondMakeOneSave) {
    StartFramework();
    AlignToCheckPoint();
    const auto before = Saves();
    const auto cook = storage->Storage<CookStorage>();
    cook->SetEnergy(1);
    RunFrames(1, kStep);
    cook->SetEnergy(2);
    RunFrames(2, kStep);
    EXPECT_EQ(Saves(), before);
    RunFrames(1, kStep);  // the check point, one second after the last one
    EXPECT_EQ(Saves(), before + 1);
    EXPECT_NE(Stored(StorageManager::LocalStorageKey).find(R"("_energy":2)"), std::string::npos);
    RunFrames(8, kStep);
    EXPECT_EQ(Saves(), before + 1);
}

TEST_F(StorageManagerTest, AForcedChangeIsWrittenOnTheNextTickAndRestartsTheCount) {
    StartFramework();
    AlignToCheckPoint();
    const auto before = Saves();
    RunFrames(3, kStep);  // just before a check point
    storage->Storage<CommonStorage>()->SetPlayerID(7);
    RunFrames(1, 0.01f);
    EXPECT_EQ(Saves(), before + 1);
    // A plain change now waits a whole second from the forced save, not for the old check point.
    storage->Storage<CookStorage>()->SetEnergy(3);
    RunFrames(3, kStep);
    EXPECT_EQ(Saves(), before + 1);
    RunFrames(1, kStep);
    EXPECT_EQ(Saves(), before + 2);
}

TEST_F(StorageManagerTest, ACheckPointWithNothingDirtyStillRestartsTheCount) {
    StartFramework();
    AlignToCheckPoint();
    const auto before = Saves();
    RunFrames(6, kStep);  // a check point with nothing to write passes after the fourth frame
    storage->Storage<CookStorage>()->SetEnergy(3);
    RunFrames(1, kStep);
    EXPECT_EQ(Saves(), before);  // the count restarted there: two more frames to go
    RunFrames(1, kStep);
    EXPECT_EQ(Saves(), before + 1);
}

TEST_F(StorageManagerTest, ForceSaveWritesAtOnceAndLeavesTheCountAlone) {
    StartFramework();
    const auto cook = storage->Storage<CookStorage>();
    AlignToCheckPoint();
    const auto before = Saves();
    cook->SetEnergy(9);
    storage->ForceSave();
    EXPECT_EQ(Saves(), before + 1);
    EXPECT_NE(Stored(StorageManager::LocalStorageKey).find(R"("_energy":9)"), std::string::npos);
    RunFrames(8, kStep);  // two check points: the dirty flag went with the save
    EXPECT_EQ(Saves(), before + 1);

    // The count goes on through ForceSave: a change after it waits only for the old check point.
    AlignToCheckPoint();
    const auto aligned = Saves();
    RunFrames(2, kStep);
    storage->ForceSave();
    cook->SetEnergy(10);
    RunFrames(1, kStep);
    EXPECT_EQ(Saves(), aligned + 1);
    RunFrames(1, kStep);
    EXPECT_EQ(Saves(), aligned + 2);

    // A pending force flag survives ForceSave: the next tick is a check point with nothing to write,
    // and the count starts again from there.
    AlignToCheckPoint();
    RunFrames(1, kStep);
    storage->Dirty(true);
    storage->ForceSave();
    const auto forced = Saves();
    RunFrames(1, 0.01f);
    EXPECT_EQ(Saves(), forced);
    storage->Dirty(false);
    RunFrames(3, kStep);
    EXPECT_EQ(Saves(), forced);
    RunFrames(1, kStep);
    EXPECT_EQ(Saves(), forced + 1);
}

// A write the device store refuses loses nothing: the save stays marked as changed and the next
// check point writes it, with no change made in between.
struct FailedWriteCase {
    const char* name;
    std::function<void(StorageManager&)> change;
    const char* written;  // in the save once it is written
};

TEST_F(StorageManagerTest, ASaveTheStoreCouldNotWriteIsWrittenAtTheNextCheckPoint) {
    const FailedWriteCase cases[] = {
        {"a change", [](StorageManager& s) { s.Storage<CookStorage>()->SetEnergy(5); }, R"("_energy":5)"},
        {"a change saved at once",
         [](StorageManager& s) {
             s.Storage<CookStorage>()->SetEnergy(6);
             s.ForceSave();
         },
         R"("_energy":6)"},
        {"a profile taken from the server",
         [](StorageManager& s) { EXPECT_TRUE(s.ReplaceStorage(R"({"CookStorage":{"_energy":8}})")); },
         R"("_energy":8)"},
    };
    for (const FailedWriteCase& c : cases) {
        SCOPED_TRACE(c.name);
        log.Clear();
        engine::testing::TempFolder folder;
        const std::string path = folder / "store.db";
        engine.SetKeyValueStore(std::make_unique<engine::KeyValueStore>(path));
        StartFramework();
        AlignToCheckPoint();
        const auto before = Saves();

        engine.GetKeyValueStore().Close();  // from here every write fails
        c.change(*storage);
        RunFrames(4, kStep);  // a check point passes with the store still failing
        EXPECT_EQ(Saves(), before);
        EXPECT_TRUE(log.Contains("StorageManager: the save could not be written"));

        engine.SetKeyValueStore(std::make_unique<engine::KeyValueStore>(path));  // the store works again
        EXPECT_EQ(Stored(StorageManager::LocalStorageKey).find(c.written), std::string::npos)
            << "the failed writes left the previous save";
        RunFrames(4, kStep);
        EXPECT_EQ(Saves(), before + 1);
        EXPECT_NE(Stored(StorageManager::LocalStorageKey).find(c.written), std::string::npos);
        EXPECT_EQ(Stored(StorageManager::LocalStorageVersionKey), std::to_string(before + 1));
        RunFrames(8, kStep);
        EXPECT_EQ(Saves(), before + 1) << "written once, it is no longer marked";

        engine::Destroy(*framework);
        RunFrames(1);
        engine.SetKeyValueStore(std::make_unique<engine::KeyValueStore>(":memory:"));
    }
}

TEST_F(StorageManagerTest, TheStampBeforeEachSaveGoesIntoThatSave) {
    StartFramework();
    std::uint64_t stamped = 0;
    storage->PrepareSaveStorageCallback.Connect(
        [&] { storage->Storage<CommonStorage>()->SetSaveTimestamp(++stamped + 1000); });
    AlignToCheckPoint();
    const auto before = Saves();
    EXPECT_NE(Stored(StorageManager::LocalStorageKey).find(R"("_savetimestamp":1001)"), std::string::npos);
    // The stamp's own mark is cleared with the save: no save follows from it.
    RunFrames(8, kStep);
    EXPECT_EQ(Saves(), before);
}

TEST_F(StorageManagerTest, TheSaveLogsItsVersions) {
    StartFramework();
    storage->SetSyncStorageVersion(4, false);
    storage->ForceSave();
    EXPECT_TRUE(
        log.Contains("sync: before call save version, LocalStorageVersion = 0, SyncStorageVersionKey = "
                     "SyncStorageVersion"));
    EXPECT_TRUE(log.Contains("sync: save version LocalStorageVersion = 1, SyncStorageVersionKey = 4"));
    EXPECT_TRUE(
        log.Contains("sync: after call save version, LocalStorageVersion = 1, SyncStorageVersionKey = "
                     "SyncStorageVersion"));
}

TEST_F(StorageManagerTest, CountersAreWrittenTogetherOnlyWhenAsked) {
    StartFramework();
    storage->SetLocalStorageVersion(5, false);
    EXPECT_TRUE(log.Contains("sync: LocalStorageVersion = 5"));
    EXPECT_EQ(Stored(StorageManager::LocalStorageVersionKey), "<missing>");
    storage->SetSendSyncStorageVersion(5, true);
    EXPECT_EQ(Stored(StorageManager::LocalStorageVersionKey), "5");
    EXPECT_EQ(Stored(StorageManager::SyncStorageVersionKey), "0");
    EXPECT_EQ(Stored(StorageManager::SendSyncStorageVersionKey), "5");
    EXPECT_EQ(Stored(StorageManager::LocalStorageKey), "<missing>");
    storage->SetSyncStorageVersion(5, true);
    EXPECT_EQ(Stored(StorageManager::SyncStorageVersionKey), "5");
}

// A save leaves a counter that has not moved as it stands in the store, but only while nothing has
// written the store since the counters were last written. Seeded steps move the counters, write the
// counters' keys behind the manager's back, empty or replace the store, and save in every way; after
// each save the store must hold exactly what writing all three counters every time leaves.
TEST_F(StorageManagerTest, ASaveLeavesTheStoreHoldingEveryCounterItWouldHaveWritten) {
    StartFramework();
    std::mt19937 random(20261230);
    const std::string_view keys[] = {StorageManager::LocalStorageVersionKey,
                                     StorageManager::SyncStorageVersionKey,
                                     StorageManager::SendSyncStorageVersionKey};
    const auto counter = [&](std::size_t i) {
        return i == 0 ? storage->LocalStorageVersion()
                      : i == 1 ? storage->SyncStorageVersion() : storage->SendSyncStorageVersion();
    };
    const auto expect_counters_stored = [&](int step) {
        for (std::size_t i = 0; i < std::size(keys); ++i)
            ASSERT_EQ(Stored(keys[i]), std::to_string(counter(i))) << "step " << step << ", " << keys[i];
    };
    std::uint64_t energy = 0;
    for (int step = 0; step < 400; ++step) {
        const auto pick = random() % 12;
        engine::KeyValueStore& store = engine.GetKeyValueStore();
        switch (pick) {
            case 0:  // another writer puts its own text under a counter's key
                StoreProtected(keys[random() % 3], std::to_string(random() % 5));
                break;
            case 1:
                store.DeleteKey(keys[random() % 3]);
                break;
            case 2:
                store.SetString("Unrelated", std::to_string(random()));
                break;
            case 3:
                store.DeleteAll();
                break;
            case 4:  // the counters move without being written
                storage->SetSyncStorageVersion(random() % 3, false);
                storage->SetSendSyncStorageVersion(random() % 3, false);
                break;
            case 5:
                storage->SetSendSyncStorageVersion(random() % 4, /*immediately_save=*/true);
                expect_counters_stored(step);
                break;
            case 6:
                storage->ConfirmSyncStorageVersion(random() % 4);
                break;
            case 7: {  // a new store in the engine, holding something of its own under a key
                engine.SetKeyValueStore(std::make_unique<engine::KeyValueStore>(":memory:"));
                if (random() % 2) StoreProtected(keys[random() % 3], "7");
                break;
            }
            case 8:
                storage->Storage<CookStorage>()->SetEnergy(static_cast<int>(++energy));
                RunFrames(4, kStep);  // saved at the check point
                expect_counters_stored(step);
                break;
            default:
                storage->Storage<CookStorage>()->SetEnergy(static_cast<int>(++energy));
                storage->ForceSave();
                expect_counters_stored(step);
                break;
        }
    }
}

TEST_F(StorageManagerTest, ReplaceBuildsNewRecordsSavesAndTellsTheSubscribers) {
    StartFramework();
    const auto old_cook = storage->Storage<CookStorage>();
    old_cook->SetEnergy(50);
    storage->ForceSave();
    int resets = 0;
    std::shared_ptr<CookStorage> fetched;
    storage->ResetStorageCallback.Connect([&] {
        ++resets;
        fetched = storage->Storage<CookStorage>();
    });

    ASSERT_TRUE(storage->ReplaceStorage(R"({"CookStorage":{"_energy":8,"_extra":true}})"));
    EXPECT_EQ(resets, 1);
    ASSERT_NE(fetched, nullptr);
    EXPECT_NE(fetched, old_cook);
    EXPECT_EQ(fetched->Energy(), 8);
    EXPECT_EQ(old_cook->Energy(), 50);  // a holder's old record is detached, not changed
    EXPECT_EQ(storage->Storage<CommonStorage>()->PlayerPortrait(), "portrait_1");
    EXPECT_EQ(Saves(), 2u);
    EXPECT_EQ(Stored(StorageManager::LocalStorageKey), storage->SerializeStorage());
    EXPECT_EQ(Stored(StorageManager::LocalStorageKey).find("_extra"), std::string::npos);
}

TEST_F(StorageManagerTest, ReplacingWithEmptyTextIsReplacingWithAnEmptyObject) {
    for (const char* text : {"", "{}"}) {
        SCOPED_TRACE(text);
        engine.GetKeyValueStore().DeleteAll();
        StartFramework();
        storage->Storage<CookStorage>()->SetEnergy(50);
        ASSERT_TRUE(storage->ReplaceStorage(text));
        EXPECT_EQ(storage->SerializeStorage(), FreshSave());
        EXPECT_EQ(Stored(StorageManager::LocalStorageKey), FreshSave());
        EXPECT_EQ(Saves(), 1u);
        engine::Destroy(*framework);
        RunFrames(1);
    }
}

TEST_F(StorageManagerTest, AnUnreadableReplacementIsRefusedAndChangesNothing) {
    StartFramework();
    const auto cook = storage->Storage<CookStorage>();
    cook->SetEnergy(50);
    int resets = 0;
    storage->ResetStorageCallback.Connect([&] { ++resets; });
    for (const char* text : {"not json", "[1,2]", R"({"CookStorage":{"_energy":"lots"}})"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(storage->ReplaceStorage(text));
        EXPECT_EQ(storage->Storage<CookStorage>(), cook);
    }
    EXPECT_EQ(resets, 0);
    EXPECT_EQ(Saves(), 0u);
    EXPECT_TRUE(log.Contains("StorageManager: ReplaceStorage refused a save that cannot be read"));
}

TEST_F(StorageManagerTest, ClearLeavesTheCountersAtOneZeroZeroAndDefaults) {
    StoreProtected(StorageManager::LocalStorageKey, R"({"CookStorage":{"_energy":7}})");
    StoreProtected(StorageManager::LocalStorageVersionKey, "30");
    StoreProtected(StorageManager::SyncStorageVersionKey, "29");
    StoreProtected(StorageManager::SendSyncStorageVersionKey, "29");
    StartFramework();
    int resets = 0;
    storage->ResetStorageCallback.Connect([&] { ++resets; });
    storage->ClearStorage();
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(Stored(StorageManager::LocalStorageVersionKey), "1");
    EXPECT_EQ(Stored(StorageManager::SyncStorageVersionKey), "0");
    EXPECT_EQ(Stored(StorageManager::SendSyncStorageVersionKey), "0");
    EXPECT_EQ(Stored(StorageManager::LocalStorageKey), FreshSave());
}

TEST_F(StorageManagerTest, ParseStorageBuildsADetachedRecord) {
    StartFramework();
    engine::JsonDocument document;
    ASSERT_TRUE(document.Parse(R"({"CookStorage":{"_cookingdiamond":77}})"));
    AlignToCheckPoint();
    const auto before = Saves();
    const auto parsed = storage->ParseStorage<CookStorage>(document.Root());
    ASSERT_NE(parsed, nullptr);
    EXPECT_EQ(parsed->CookingDiamond(), 77);
    EXPECT_NE(parsed, storage->Storage<CookStorage>());
    EXPECT_EQ(storage->Storage<CookStorage>()->CookingDiamond(), 0);
    // Without its member: defaults, not null.
    const auto common = storage->ParseStorage<CommonStorage>(document.Root());
    ASSERT_NE(common, nullptr);
    EXPECT_EQ(common->PlayerPortraitFrame(), "portrait_frame_1");
    // The text form, and text that does not parse: defaults with an error line.
    EXPECT_EQ(storage->ParseStorage<CookStorage>(R"({"CookStorage":{"_energy":3}})")->Energy(), 3);
    EXPECT_EQ(storage->ParseStorage<CookStorage>("{broken")->Energy(), 0);
    EXPECT_TRUE(log.Contains("StorageManager: ParseStorage cannot read the save"));
    RunFrames(8, kStep);
    EXPECT_EQ(Saves(), before);
}

struct CorruptCase {
    const char* name;
    std::function<std::string()> stored;  // the raw text under "Storage"
};

std::string Encrypted(std::string_view plain) { return RijndaelUtils::EncryptToText(plain).value; }

TEST_F(StorageManagerTest, ACorruptSaveIsKeptAsideAndTheGameStartsFromDefaults) {
    const CorruptCase cases[] = {
        {"bad Base64", [] { return std::string("%%% not base64 %%%"); }},
        {"wrong length", [] { return platform::Base64Encode(std::vector<std::uint8_t>(20, 7)); }},
        {"bad padding", [] { return platform::Base64Encode(std::vector<std::uint8_t>(32, 7)); }},
        {"not JSON", [] { return Encrypted(R"({"CookStorage":{"_energy":)"); }},
        {"not an object", [] { return Encrypted("[1,2,3]"); }},
        {"a record of the wrong type", [] { return Encrypted(R"({"CookStorage":5})"); }},
        {"a field of the wrong type",
         [] { return Encrypted(R"({"CommonStorage":{"_playerid":12},"CookStorage":{"_energy":"x"}})"); }},
        {"a nested field of the wrong type",
         [] {
             return Encrypted(
                 R"({"CookStorage":{"_upgradedict":{"1":{"_levelresultdict":{"2":{"_success":1}}}}}})");
         }},
    };
    for (const CorruptCase& c : cases) {
        SCOPED_TRACE(c.name);
        log.Clear();
        engine.GetKeyValueStore().DeleteAll();
        const std::string stored = c.stored();
        engine.GetKeyValueStore().SetString(StorageManager::LocalStorageKey, stored);
        StoreProtected(StorageManager::LocalStorageVersionKey, "12");

        StartFramework();
        EXPECT_TRUE(framework->IsStarted());
        EXPECT_EQ(storage->SerializeStorage(), FreshSave());  // no half-filled record
        EXPECT_EQ(storage->LocalStorageVersion(), 12u);
        EXPECT_TRUE(
            log.Contains("StorageManager: starting from a new save; the unreadable one is kept under "
                         "\"Storage.corrupt\""));
        // Kept aside by the first save, in the same transaction that overwrites it.
        EXPECT_FALSE(engine.GetKeyValueStore().HasKey(StorageManager::CorruptStorageKey));
        storage->Storage<CookStorage>()->SetCookingDiamond(1);
        RunFrames(1, 0.01f);
        EXPECT_EQ(StoredRaw(StorageManager::CorruptStorageKey), stored);
        EXPECT_EQ(Stored(StorageManager::LocalStorageVersionKey), "13");
        EXPECT_NE(Stored(StorageManager::LocalStorageKey).find(R"("_cookingdiamond":1)"), std::string::npos);
        engine::Destroy(*framework);
        RunFrames(1);
    }
}

// A device store that gave back the save's versions but not the save: the versions the server is
// known to hold are forgotten, so that the new save does not go up over the server's copy as its
// next version and the server's copy comes back at the next sign-in; the local count stays.
TEST_F(StorageManagerTest, VersionsWithoutTheirSaveForgetWhatTheServerHolds) {
    StoreProtected(StorageManager::LocalStorageVersionKey, "40");
    StoreProtected(StorageManager::SyncStorageVersionKey, "38");
    StoreProtected(StorageManager::SendSyncStorageVersionKey, "39");
    StartFramework();
    EXPECT_EQ(storage->LocalStorageVersion(), 40u);
    EXPECT_EQ(storage->SyncStorageVersion(), 0u);
    EXPECT_EQ(storage->SendSyncStorageVersion(), 0u);
    EXPECT_TRUE(
        log.Contains("StorageManager: the device store holds the versions of a save (38 known to the "
                     "server) but not the save; the server's copy is taken back at the next sign-in"));
    storage->Storage<CookStorage>()->SetCookingDiamond(1);
    RunFrames(4, kStep);
    EXPECT_EQ(Stored(StorageManager::LocalStorageVersionKey), "41");
    EXPECT_EQ(Stored(StorageManager::SyncStorageVersionKey), "0");
    EXPECT_EQ(Stored(StorageManager::SendSyncStorageVersionKey), "0");
}

// A save with its versions, or a new install with none, keeps them as they are.
TEST_F(StorageManagerTest, VersionsWithTheirSaveStay) {
    StoreProtected(StorageManager::LocalStorageKey, R"({"CookStorage":{"_energy":3}})");
    StoreProtected(StorageManager::LocalStorageVersionKey, "40");
    StoreProtected(StorageManager::SyncStorageVersionKey, "38");
    StartFramework();
    EXPECT_EQ(storage->SyncStorageVersion(), 38u);
    EXPECT_FALSE(log.Contains("but not the save"));
}

TEST_F(StorageManagerTest, AnUndecryptableSaveLogsTheGetStringError) {
    engine.GetKeyValueStore().SetString(StorageManager::LocalStorageKey, "AAAA");
    StartFramework();
    EXPECT_TRUE(log.Contains("GetString error: "));
    EXPECT_EQ(storage->Storage<CookStorage>()->TileMatchLastPlayLevel(), 1);
}

}  // namespace
}  // namespace vexa::testing
