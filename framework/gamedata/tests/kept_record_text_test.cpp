#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/json_fields.h"
#include "framework/core/rijndael_utils.h"
#include "framework/gamedata/activity_data_storage.h"
#include "framework/gamedata/activity_group_data_storage.h"
#include "framework/gamedata/common_storage.h"
#include "framework/gamedata/cook_gallery_storage.h"
#include "framework/gamedata/cook_level_result_storage.h"
#include "framework/gamedata/cook_storage.h"
#include "framework/gamedata/cook_upgrade_storage.h"
#include "framework/testing/game_storage_test.h"

namespace vexa::testing {
namespace {

// The records keep the text they were last written as and write it again while nothing in them
// changed. These tests hold every save's text to the one records never written before give: the same
// seeded changes replayed onto fresh records, written once.

struct Records {
    std::shared_ptr<CommonStorage> common;
    std::shared_ptr<CookStorage> cook;
};

std::string Pick(std::mt19937& random, const char* prefix, int choices) {
    return prefix + std::to_string(std::uniform_int_distribution<int>(0, choices - 1)(random));
}
int Number(std::mt19937& random, int most) { return std::uniform_int_distribution<int>(0, most)(random); }

using Change = std::function<void(Records&, std::mt19937&)>;

// Changes at every depth and of every kind that reaches the text, a few that change nothing, and
// entries added without marking the save (EnsureGetValue) or by reading.
const std::vector<Change>& Changes() {
    static const std::vector<Change> changes = {
        [](Records& r, std::mt19937& g) { r.cook->SetEnergy(Number(g, 3)); },
        [](Records& r, std::mt19937& g) { r.common->SetPlayerID(static_cast<std::uint64_t>(Number(g, 2))); },
        [](Records& r, std::mt19937& g) {
            const auto upgrade = r.cook->UpgradeDict().EnsureGetValue(Pick(g, "map", 3));
            const std::string item = Pick(g, "item", 3);
            upgrade->UpgradeLevelDict().Set(item, Number(g, 2));
        },
        [](Records& r, std::mt19937& g) {
            r.cook->UpgradeDict()
                .EnsureGetValue(Pick(g, "map", 3))
                ->LevelResultDict()
                .EnsureGetValue(Pick(g, "level", 4))
                ->SetScore(Number(g, 2));
        },
        [](Records& r, std::mt19937& g) {
            // Read, and only added when missing: the new record is stored without marking the save.
            r.cook->UpgradeDict()
                .EnsureGetValue(Pick(g, "map", 3))
                ->LevelResultDict()
                .EnsureGetValue(Pick(g, "level", 4));
        },
        [](Records& r, std::mt19937& g) { r.cook->Coin().EnsureGetValue(Pick(g, "island", 3)); },
        [](Records& r, std::mt19937& g) { r.cook->UpgradeDict().Remove(Pick(g, "map", 3)); },
        [](Records& r, std::mt19937& g) {
            r.cook->UpgradeDict().Set(Pick(g, "map", 3), std::make_shared<CookUpgradeStorage>());
        },
        [](Records& r, std::mt19937& g) { r.cook->MapUnlockOrder().Add(Number(g, 9)); },
        [](Records& r, std::mt19937&) { r.cook->MapUnlockOrder().Sort(); },
        [](Records& r, std::mt19937&) { r.cook->MapUnlockOrder().RemoveAt(0); },
        [](Records& r, std::mt19937& g) {
            r.cook->Gallery().CardDict().EnsureGetValue(Number(g, 2))->SetCardId(Number(g, 3));
        },
        [](Records& r, std::mt19937& g) {
            // A nested record assigned over as a whole.
            CookGalleryStorage gallery;
            gallery.CardDict().EnsureGetValue(Number(g, 2))->SetCardId(Number(g, 3));
            r.cook->Gallery() = gallery;
        },
        [](Records& r, std::mt19937& g) {
            r.common->ActivityGroupDataDict()
                .EnsureGetValue(Pick(g, "group", 2))
                ->ActivityDataDict()
                .EnsureGetValue(Number(g, 2))
                ->SetStatus(Number(g, 2));
        },
        [](Records& r, std::mt19937& g) {
            const auto group = r.common->ActivityGroupDataDict().EnsureGetValue(Pick(g, "group", 2));
            const auto activity = group->ActivityDataDict().EnsureGetValue(Number(g, 2));
            const int key = Number(g, 2);
            activity->SubProgressDict().Set(key, Number(g, 2));
        },
        [](Records& r, std::mt19937& g) {
            r.common->ActivityGroupDataDict()
                .EnsureGetValue(Pick(g, "group", 2))
                ->TimePackLevelList()
                .Add(Number(g, 2));
        },
        [](Records& r, std::mt19937& g) {
            // A live record read into: its fields and its dictionary change without any setter.
            const auto upgrade = r.cook->UpgradeDict().EnsureGetValue(Pick(g, "map", 3));
            const bool plain_field = Number(g, 1) == 0;
            const std::string item = Pick(g, "item", 3);
            const std::string value = std::to_string(Number(g, 5));
            const std::string text = plain_field ? "{\"_mapid\":" + value + "}"
                                                 : "{\"_upgradeleveldict\":{\"" + item + "\":" + value + "}}";
            engine::JsonDocument document;
            ASSERT_TRUE(document.Parse(text));
            engine::JsonReadContext context;
            ASSERT_TRUE(upgrade->ReadJson(document.Root(), context));
        },
        [](Records&, std::mt19937&) {},  // a save with nothing changed since the last one
    };
    return changes;
}

void Apply(Records& records, std::uint32_t seed, int step) {
    std::mt19937 random(seed * 100'003u + static_cast<std::uint32_t>(step));
    const auto& changes = Changes();
    changes[std::uniform_int_distribution<std::size_t>(0, changes.size() - 1)(random)](records, random);
}

std::string SaveText(const Records& records) {
    engine::JsonWriter writer;
    writer.BeginObject();
    writer.Key("CommonStorage");
    records.common->WriteJson(writer);
    writer.Key("CookStorage");
    records.cook->WriteJson(writer);
    writer.EndObject();
    return writer.Text();
}

class KeptRecordText : public GameStorageTest {
protected:
    void SetUp() override { StartFramework(); }

    Records Live() const { return {storage->Storage<CommonStorage>(), storage->Storage<CookStorage>()}; }

    // Fresh records holding `start`, with the changes of steps 0 to `last` made on them, written once.
    std::string Replayed(const std::string& start, std::uint32_t seed, int last) const {
        Records fresh{storage->ParseStorage<CommonStorage>(start), storage->ParseStorage<CookStorage>(start)};
        for (int step = 0; step <= last; ++step) Apply(fresh, seed, step);
        return SaveText(fresh);
    }
};

TEST_F(KeptRecordText, EverySaveIsTheTextOfFreshRecords) {
    for (const std::uint32_t seed : {1u, 7u, 42u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        ASSERT_TRUE(storage->ReplaceStorage("{}"));
        Records live = Live();
        const std::string start = storage->SerializeStorage();
        for (int step = 0; step < 160; ++step) {
            Apply(live, seed, step);
            const std::string expected = Replayed(start, seed, step);
            ASSERT_EQ(storage->SerializeStorage(), expected) << "step " << step;
            // The stored form too: the cipher reads the text the records give.
            const auto stored = storage->EncryptedStorage();
            ASSERT_TRUE(stored.Ok()) << stored.error;
            ASSERT_EQ(std::string(stored.value), RijndaelUtils::EncryptToText(expected).value)
                << "step " << step;
        }
    }
}

}  // namespace
}  // namespace vexa::testing
