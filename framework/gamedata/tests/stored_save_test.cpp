// The bytes a save leaves in the device store, pinned: a save written by one build must be the same
// text in the next, whatever the writer, cipher or store do inside.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "framework/gamedata/common_storage.h"
#include "framework/gamedata/cook_level_result_storage.h"
#include "framework/gamedata/cook_storage.h"
#include "framework/gamedata/cook_upgrade_storage.h"
#include "framework/testing/game_storage_test.h"
#include "platform/crypto.h"

namespace vexa::testing {
namespace {

// Fills the live records with a save that reaches every form the writer has: nested records, maps
// with text and integer keys, lists of fractions, text that needs escapes, text in several scripts
// and bytes that are not UTF-8.
void FillWithEveryForm(StorageManager& storage) {
    CommonStorage& common = *storage.Storage<CommonStorage>();
    CookStorage& cook = *storage.Storage<CookStorage>();
    common.SetPlayerID(1234567);
    common.SetUUID(std::string("quote \" backslash \\ slash / controls \b\f\n\r\t\x01\x1f end"));
    common.SetDeviceID(
        std::string("caf\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac \xf0\x9f\x8d\x9c \xff\xfe broken \xe2\x82"));
    for (int map = 1; map <= 3; ++map) {
        const auto upgrades = std::make_shared<CookUpgradeStorage>();
        for (int item = 0; item < 5; ++item) {
            const std::string id = std::to_string(map * 1000 + item * 10 + 1);
            upgrades->UpgradeLevelDict().Set(id, item % 5 + 1);
            upgrades->NewUpgradeIntroduce().Set(id, item % 2 == 0);
            upgrades->CookerExpsDict().Set(id, item * 37 - 20);
        }
        for (int level = 1; level <= 4; ++level) {
            const auto result = std::make_shared<CookLevelResultStorage>();
            result->SetSuccess(level % 3 != 0);
            result->SetScore(level * 1111);
            upgrades->LevelResultDict().Set(std::to_string(map * 1000 + level * 10 + 1), result);
        }
        cook.UpgradeDict().Set(std::to_string(map), upgrades);
        cook.MapUnlockOrder().Add(map);
    }
    cook.Coin().Set("islandId_1", -123456);
    cook.SetEnergy(2147483647);
    for (float value : {0.99f, 1.f, 1e-7f, 123456789.f, 3.4e38f, -2.5f, 0.1f, 1e16f})
        cook.RechargedValues().Add(value);
}

class StoredSaveTest : public GameStorageTest {};

TEST_F(StoredSaveTest, TheSaveTextAndItsStoredFormAreTheKnownOnes) {
    StartFramework();
    FillWithEveryForm(*storage);
    storage->ForceSave();
    const std::string json = storage->SerializeStorage();
    const std::string stored = StoredRaw(StorageManager::LocalStorageKey);
    EXPECT_EQ(json.size(), 6847u);
    EXPECT_EQ(platform::Sha1Hex(json), "a7e2485236c6bc97adc2509b4f98600f18323fcf");
    // Under any cipher the stored text reads back as the save.
    EXPECT_EQ(Stored(StorageManager::LocalStorageKey), json);
#ifdef QB_SAVE_CIPHER_IS_DEVELOPMENT_DEFAULT
    EXPECT_EQ(stored.size(), 9132u);
    EXPECT_EQ(platform::Sha1Hex(stored), "646f55d63e165e21d7758fb30b5700db603f1645");
#endif
}

}  // namespace
}  // namespace vexa::testing
